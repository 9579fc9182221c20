#include "gamecore/ZarnoC/ScrambledFile.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

void BuildScrambleKey(uint8_t (&abKey)[SCRAMBLE_KEY_BYTES])
{
    // A byte sequence of a small linear generator: no table of the key exists in the program.
    uint32_t nState = 0x51A7E5u;
    for (uint8_t& nByte : abKey) {
        nState = nState * 1103515245u + 12345u;
        nByte = static_cast<uint8_t>(nState >> 16);
    }
}

void UnscrambleBuffer(SFileBuffer& buffer, const uint8_t (&abKey)[SCRAMBLE_KEY_BYTES])
{
    for (int32_t i = 0; i < buffer.m_nSize; ++i)
        buffer.m_pData[i] ^= abKey[i % SCRAMBLE_KEY_BYTES];
}

int ReadScrambledContents(c_MX_FILE& file, SFileBuffer& buffer, const char* szName)
{
    uint8_t abKey[SCRAMBLE_KEY_BYTES];
    BuildScrambleKey(abKey);
    const int nSize = file.GetSize();
    buffer.m_nSize = nSize;
    if (nSize <= 0)
        return 1;
    auto* pData = static_cast<uint8_t*>(MEM_ALLOC(nSize));
    buffer.m_pData = pData;
    if (!pData)
        return 0;
    // A file that ends early is damaged: a font made of its first part would fail later, far away.
    const int nRead = file.Read(pData, nSize);
    if (nRead != nSize) {
        REPORT_ERROR("Scrambled file %s: %d of %d bytes read", szName ? szName : "", nRead, nSize);
        ThreadFree(pData);
        buffer.m_pData = nullptr;
        buffer.m_nSize = 0;
        return 0;
    }
    UnscrambleBuffer(buffer, abKey);
    return 1;
}

int ReadScrambledFile(SFileBuffer* pBuffer, const char* szName)
{
    if (!pBuffer)
        return 0;
    c_MX_FILE* pFile = OpenResourceFile(szName, true, false);
    if (!pFile)
        return 0;
    const int nResult = ReadScrambledContents(*pFile, *pBuffer, szName);
    pFile->Release();
    return nResult;
}

/*
 * Streams sample bytes to disk behind a fixed 56-byte header whose sizes are known only at the
 * end. Create writes the header with placeholders, Write appends and counts the bytes, and Close
 * seeks back to patch three header fields from that count. The destructor also closes but drops
 * the result, so call Close directly to learn of a failure.
 */
#include "platform/audio/WaveFileWriter.h"

#include <cstring>

namespace {
constexpr long FACT_VALUE_OFFSET = 44;
constexpr uint32_t HEADER_BYTES = 56;

void Put16(uint8_t* p, uint16_t n)
{
    p[0] = uint8_t(n);
    p[1] = uint8_t(n >> 8);
}

void Put32(uint8_t* p, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(n >> (8 * i));
}

// Moves the file position into the header, so no sample data may be appended after it.
bool WriteAt(FILE* pFile, long nOffset, uint32_t nValue)
{
    uint8_t ab[4];
    Put32(ab, nValue);
    return std::fseek(pFile, nOffset, SEEK_SET) == 0 && std::fwrite(ab, 1, 4, pFile) == 4;
}
} // namespace

CWaveFileWriter::~CWaveFileWriter()
{
    Close();
}

bool CWaveFileWriter::Create(const char* szPath, const SWaveFormat& format)
{
    Close();
    m_pFile = std::fopen(szPath, "wb");
    if (!m_pFile)
        return false;
    uint8_t ab[HEADER_BYTES];
    std::memcpy(ab, "RIFF", 4);
    // The RIFF size leaves out its own tag and size field, hence 56 - 8 = 48 for a file without
    // samples.
    Put32(ab + 4, HEADER_BYTES - 8);
    std::memcpy(ab + 8, "WAVEfmt ", 8);
    Put32(ab + 16, 16);
    Put16(ab + 20, 1);
    Put16(ab + 22, format.nChannels);
    Put32(ab + 24, format.nSampleRate);
    Put32(ab + 28, format.GetBytesPerSecond());
    Put16(ab + 32, format.GetBlockAlign());
    Put16(ab + 34, format.nBitsPerSample);
    std::memcpy(ab + 36, "fact", 4);
    Put32(ab + 40, 4);
    Put32(ab + 44, 0xFFFFFFFFu);
    std::memcpy(ab + 48, "data", 4);
    Put32(ab + 52, 0);
    m_nDataBytes = 0;
    if (std::fwrite(ab, 1, sizeof(ab), m_pFile) != sizeof(ab)) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
        return false;
    }
    return true;
}

bool CWaveFileWriter::Write(const void* pBytes, uint32_t nCount)
{
    if (!m_pFile || (!pBytes && nCount))
        return false;
    // Nothing to write: no call with a block that may be null.
    if (nCount == 0)
        return true;
    if (std::fwrite(pBytes, 1, nCount, m_pFile) != nCount)
        return false;
    m_nDataBytes += nCount;
    return true;
}

bool CWaveFileWriter::Close()
{
    if (!m_pFile)
        return false;
    // With 1000 data bytes the RIFF size becomes 1048 and the data size 1000. A failed patch skips
    // the remaining ones, but the file is closed all the same.
    const bool bOk = WriteAt(m_pFile, 4, HEADER_BYTES - 8 + m_nDataBytes) && WriteAt(m_pFile, FACT_VALUE_OFFSET, 0) &&
                     WriteAt(m_pFile, HEADER_BYTES - 4, m_nDataBytes);
    const bool bClosed = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    return bOk && bClosed;
}

/*
 * Derives a fixed repeating key and applies it by exclusive or, both to bytes in memory and to a
 * file that is read whole before it is unscrambled in place.
 */
#include "enginecore/ResourceSystem/ScrambledFile.h"

#include "enginecore/ResourceSystem/WDFile.h"

namespace {

// Built at run time from a seed so that the key does not stand in the binary as one string.
const uint8_t* ScrambleKey()
{
    // Filled once, on the first call; later calls return the same array.
    static const auto s_arrKey = [] {
        struct SKey {
            uint8_t arrBytes[SCRAMBLE_KEY_LENGTH];
        } key{};
        uint32_t nState = 0x51E11A00u;
        for (uint8_t& nByte : key.arrBytes) {
            nState = nState * 214013u + 2531011u;
            nByte = uint8_t(nState >> 16);
        }
        return key;
    }();
    return s_arrKey.arrBytes;
}

} // namespace

void ScrambleBytes(uint8_t* pData, size_t nSize, size_t nOffset)
{
    const uint8_t* pKey = ScrambleKey();
    // With nOffset a file can be handled in pieces: a piece starting at 30 begins with key byte 6.
    for (size_t i = 0; i < nSize; ++i)
        pData[i] ^= pKey[(nOffset + i) % SCRAMBLE_KEY_LENGTH];
}

bool LoadScrambledFile(std::vector<uint8_t>& arrImage, const char* szName)
{
    arrImage.clear();
    CSWDFile file(szName, STREAM_READ);
    const int nSize = file.IsOk() ? file.GetDataSize() : -1;
    if (nSize < 0)
        return false;
    arrImage.resize(size_t(nSize));
    if (nSize > 0 && file.Read(arrImage.data(), nSize) != nSize) {
        arrImage.clear();
        return false;
    }
    ScrambleBytes(arrImage.data(), arrImage.size());
    return true;
}

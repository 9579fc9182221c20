/*
 * Converts bytes to base 64 text and back by passing bits through one accumulator. Encoding pushes
 * 8 bits and takes out 6, decoding pushes 6 and takes out 8. Both directions use the same members
 * and reset them before they start.
 */
#include "enginecore/Misc/Base64.h"

#include "enginecore/StdLib/StringA.h"

#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 0xFF;
constexpr uint8_t kSkip = 0xFE;

// Value of each character (taken modulo 128), kInvalid outside the alphabet, kSkip for the padding.
struct SDecodeMap {
    uint8_t arrValue[128];

    // The fill with kInvalid has to come first, because the alphabet and padding entries overwrite
    // it.
    constexpr SDecodeMap() : arrValue()
    {
        for (uint8_t& v : arrValue)
            v = kInvalid;
        for (int i = 0; i < 64; ++i)
            arrValue[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
        arrValue[static_cast<unsigned char>('=')] = kSkip;
    }
};
constexpr SDecodeMap kDecodeMap;

}  // namespace

void CBase64::ResetAccumulator()
{
    m_nBitCount = 0;
    m_nBitBuffer = 0;
}

CSStringA CBase64::Encode(const void* pData, int nSize)
{
    CSStringA strOut;
    if (pData == nullptr || nSize <= 0)
        return strOut;

    m_pInput = static_cast<const uint8_t*>(pData);
    m_nInputSize = nSize;
    ResetAccumulator();
    // Four bytes are 32 bits: (32 + 5) / 6 = 6 groups, rounded up to 8 characters. The product is
    // 64-bit because nSize * 8 overflows an int from 268435456 bytes on.
    const int nGroups = static_cast<int>((static_cast<int64_t>(nSize) * 8 + 5) / 6);
    const int nLength = (nGroups + 3) / 4 * 4;
    char* pOut = strOut.AllocBody(nLength);
    if (pOut == nullptr)
        return CSStringA();

    int nWritten = 0;
    for (int i = 0; i < m_nInputSize; ++i) {
        m_nBitBuffer = (m_nBitBuffer << 8) | m_pInput[i];
        m_nBitCount += 8;
        while (m_nBitCount >= 6) {
            m_nBitCount -= 6;
            pOut[nWritten++] = kAlphabet[(m_nBitBuffer >> m_nBitCount) & 0x3F];
        }
    }
    // A single byte 0x4D gives 010011 ('T') and leaves the bits 01; shifted left by 4 they become
    // 010000 ('Q'), so the text is "TQ==".
    if (m_nBitCount > 0)  // the last group, padded with zero bits
        pOut[nWritten++] = kAlphabet[(m_nBitBuffer << (6 - m_nBitCount)) & 0x3F];
    while (nWritten < nLength)
        pOut[nWritten++] = '=';
    ResetAccumulator();
    return strOut;
}

int CBase64::Decode(const char* szText, uint8_t* pOut)
{
    if (szText == nullptr || pOut == nullptr || szText[0] == 0)
        return 0;

    m_pInput = reinterpret_cast<const uint8_t*>(szText);
    m_nInputSize = static_cast<int>(std::strlen(szText));
    std::memset(pOut, 0, static_cast<size_t>(m_nInputSize) + 1);
    ResetAccumulator();
    int nWritten = 0;
    for (int i = 0; i < m_nInputSize; ++i) {
        const uint8_t nValue = kDecodeMap.arrValue[m_pInput[i] & 0x7F];
        // Spaces and line breaks are outside the alphabet too, so wrapped text returns 0. Bytes
        // decoded before that point stay in pOut.
        if (nValue == kInvalid)
            return 0;
        if (nValue == kSkip)
            continue;
        m_nBitBuffer = ((m_nBitBuffer << 6) | nValue) & 0xFFFFFF;
        m_nBitCount += 6;
        if (m_nBitCount >= 8) {
            m_nBitCount -= 8;
            // The cast drops older bits above the new byte. For "TQ==" the 12 bits 010011010000
            // shifted right by 4 give 0x4D, and the 4 bits left over are discarded.
            pOut[nWritten++] = static_cast<uint8_t>(m_nBitBuffer >> m_nBitCount);
        }
    }
    return nWritten;
}

#pragma once
#include <cstdint>

class CSStringA;

// Base64 with the RFC 4648 alphabet and "=" padding. An object keeps its bit accumulator, so it belongs
// to one thread.
class CBase64 {
public:
    virtual ~CBase64() = default;
    // Decodes szText into pOut after clearing strlen(szText) + 1 bytes of it (pOut must have room for
    // them); returns the bytes written, 0 for a null or empty text or a character outside the alphabet.
    virtual int Decode(const char* szText, uint8_t* pOut);
    // Base64 text of nSize bytes; null data gives the empty string.
    virtual CSStringA Encode(const void* pData, int nSize);

private:
    void ResetAccumulator();

    const uint8_t* m_pInput = nullptr;
    int m_nInputSize = 0;
    int m_nBitCount = 0;
    uint32_t m_nBitBuffer = 0;
};

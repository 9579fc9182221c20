#pragma once
// Numbers in files and packets are stored little-endian at any byte offset: these read and write them
// byte by byte, whatever the host's order and alignment.
#include <cstdint>
#include <vector>

inline uint16_t LoadLE16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t LoadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void StoreLE16(uint8_t* p, uint16_t nValue)
{
    p[0] = uint8_t(nValue);
    p[1] = uint8_t(nValue >> 8);
}

inline void StoreLE32(uint8_t* p, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(nValue >> (8 * i));
}

// Appends a 32-bit number to a message being built.
inline void AppendLE32(std::vector<uint8_t>& arr, uint32_t nValue)
{
    arr.resize(arr.size() + 4);
    StoreLE32(arr.data() + arr.size() - 4, nValue);
}

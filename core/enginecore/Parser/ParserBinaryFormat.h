#pragma once
// Layout constants of binary key files, shared by their reader and writer: the magic, then one section
// record (the root, id -1) running to the end of the file. A section record is marker 2, size (u32, from
// the size field to the section's end) and id (i32), then key and section records freely mixed. A key
// record is marker 1, size (u32, from the size field to the record's end), type code (u8), name length
// n (u32), the name without terminator and the value. All little-endian.
#include <cstdint>
#include <cstring>

#include "platform/io/LittleEndian.h"

constexpr uint32_t PARSER_BINARY_MAGIC = 0xF666999Fu;
constexpr uint8_t PARSER_MARKER_KEY = 1;
constexpr uint8_t PARSER_MARKER_SECTION = 2;
// Bytes from a key record's size field to its name: size, type code, name length.
constexpr uint32_t PARSER_KEY_HEADER_SIZE = 9;
// Bytes from a section record's size field to its content: size, id.
constexpr uint32_t PARSER_SECTION_HEADER_SIZE = 8;
constexpr int32_t PARSER_ROOT_SECTION = -1;

// Type codes of the binary form (VECTOR and MATRIX before STRING, unlike the token types).
constexpr uint8_t PARSER_CODE_BOOL = 0x11;
constexpr uint8_t PARSER_CODE_INT = 0x12;
constexpr uint8_t PARSER_CODE_FLOAT = 0x13;
constexpr uint8_t PARSER_CODE_VECTOR = 0x14;
constexpr uint8_t PARSER_CODE_MATRIX = 0x15;
constexpr uint8_t PARSER_CODE_STRING = 0x16;
constexpr uint8_t PARSER_CODE_DATA = 0x17;

// nCount floats into 4 * nCount bytes.
inline void StoreFloatsLE(uint8_t* pDest, const float* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        uint32_t nBits;
        std::memcpy(&nBits, &pValues[i], 4);
        StoreLE32(pDest + 4 * i, nBits);
    }
}

inline void LoadFloatsLE(float* pValues, const uint8_t* pSource, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        const uint32_t nBits = LoadLE32(pSource + 4 * i);
        std::memcpy(&pValues[i], &nBits, 4);
    }
}

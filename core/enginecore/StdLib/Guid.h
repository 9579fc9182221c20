#pragma once
#include <cstdint>

// A 16-byte globally unique id (script units, network sessions, archive records), in its stored byte
// order: one 32-bit, two 16-bit little-endian fields and eight bytes.
struct SGuid {
    uint32_t nData1;
    uint16_t nData2;
    uint16_t nData3;
    uint8_t abData4[8];
};
static_assert(sizeof(SGuid) == 16, "a GUID is 16 bytes");

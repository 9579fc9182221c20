#pragma once
#include "enginecore/Misc/Math3D.h"

#include <cstdint>

// Lookup tables of the game logic's fixed-point geometry and of the 3D code. Built once on first use
// (thread-safe) and read-only afterwards, so they are valid even from other start-up code.
struct SMathTables {
    // round(atan(i / 256) * 128 / pi): 0 at i = 0, 32 (an eighth of a turn) at i = 256.
    int32_t arrArcTan[257];
    // tan(i * 2pi / 256) in 16.16, truncated; a value beyond 32 bits is the most negative integer.
    int32_t arrTanFixed[256];
    // floor(16 * sqrt(i)), at most 255: seeds of the integer square root.
    uint8_t arrSqrtSeed[256];
    // Float sine, cosine and tangent of i * 2pi / 256, with the zero crossings exactly 0.
    float arrSin[256];
    float arrCos[256];
    float arrTan[256];
    // The classic C generator seeded with 17: entry i = rand() * 255 / 32767, in call order.
    uint8_t arrRandomByte[256];
    c_MATRIX mIdentity;
};

// The process-wide tables.
const SMathTables& MathTables();

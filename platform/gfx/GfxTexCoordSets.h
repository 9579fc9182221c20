#pragma once
// Texture sets of one to four floats in an FVF code: the size bits of set n sit in two bits from bit
// 16 + 2n (0 two floats, 1 three, 2 four, 3 one), as the vertex stride and the GL attribute layout read
// them.
#include <cstdint>

constexpr uint32_t GfxFvfTexCoordSize(uint32_t nSet, uint32_t nFloats)
{
    return (nFloats == 1 ? 3u : nFloats == 3 ? 1u : nFloats == 4 ? 2u : 0u) << (16 + 2 * nSet);
}

// Floats of texture set nSet of an FVF code (1 to 4).
uint32_t GfxFvfTexCoordFloats(uint32_t nFvf, uint32_t nSet);

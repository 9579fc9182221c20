#pragma once
// Small numeric helpers shared by the mesh parameters, the object code and the rules bridge.
#include <cstdint>

// The 16.16 product of a and b: the 64-bit product shifted right arithmetically by 16 (rounds toward
// minus infinity), low 32 bits kept. No overflow check.
inline int32_t FixedMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(a) * b >> 16)));
}

// A value clamped to the 16-bit range.
inline int16_t ClampToShort(int32_t nValue)
{
    return static_cast<int16_t>(nValue < -32768 ? -32768 : (nValue > 32767 ? 32767 : nValue));
}

#pragma once
// Direction bytes and the fixed-point geometry of the world: 256 steps to a full turn, direction 0 along
// +y and 64 along +x; every turn goes through the 256-entry 16.16 sine, cosine and tangent tables.
// Integer-only and bit-exact on every machine, since peers of a network game must compute the same
// world; each operation says which rounding it uses (floor FixedMul or truncating product).
#include <cstdint>

#include "enginecore/Misc/Math3D.h"
#include "gamecore/Graph/GameMeshParamsBox.h"

// 16.16 sine, cosine and tangent of direction d (d * pi / 128 radians).
int32_t SinTable256(uint8_t d);
int32_t CosTable256(uint8_t d);
int32_t TanTable256(uint8_t d);
// The 64-bit product divided by 65536 with truncation toward zero.
int32_t FixedMulTrunc(int32_t a, int32_t b);

// Turns (x, y) in place by d with floor products; direction 0 leaves it untouched.
void RotateByDirection(uint8_t d, int32_t& x, int32_t& y);
// point.xy = origin.xy + (point.xy - origin.xy) turned by d; z untouched.
void RotatePointAround(CSPoint3D& point, const CSPoint3D& origin, uint8_t d);
// The same, written to out (out.z = point.z).
void GetPointRotatedAround(CSPoint3D& out, const CSPoint3D& point, const CSPoint3D& origin, uint8_t d);
// A box-local point turned by the box's own yaw about its centre, then by d about the origin.
void RotateBoxPoint(int32_t& x, int32_t& y, const SMeshParamsBox& box, uint8_t d);
// The inverse of RotateBoxPoint: brings an offset from the object into the box's own frame.
void UnrotateBoxPoint(int32_t& x, int32_t& y, const SMeshParamsBox& box, uint8_t d);
// The vector of length along d: (0, length) for d = 0, else floor products of sine and cosine.
void DirectionToVector(uint8_t d, int32_t nLength, int32_t& x, int32_t& y);
// A direction between d and d + 1 (fraction in hundredths of a step, 0..99); |length| < 32768.
void DirectionToVectorFine(int32_t nLength, uint8_t d, int nFraction, int32_t& x, int32_t& y);
// out = origin moved by length along d (z kept).
void OffsetByDirection(CSPoint3D& out, const CSPoint3D& origin, uint8_t d, int32_t nLength);
// point moved by length along d in place.
void AddVectorInDirection(CSPoint3D& point, uint8_t d, int32_t nLength);

// A 3 x 3 16.16 rotation matrix of up to three direction bytes.
struct SDirectionMatrix {
    int32_t m[3][3];
};
// Fills the shared matrix from the bytes and turns (x, y, z) in place as a row vector times it
// (truncating products, 32-bit sums). The shared matrix is overwritten by every call.
void BuildDirectionMatrix(uint8_t nRoll, uint8_t nPitch, int32_t& x, int32_t& y, int32_t& z, uint8_t nYaw);
// The matrix of the last BuildDirectionMatrix.
const SDirectionMatrix& GetDirectionMatrix();

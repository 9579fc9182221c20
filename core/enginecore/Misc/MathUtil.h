#pragma once
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <numbers>

// Integer geometry of the game logic (angles are bytes, 256 steps to a full turn; lengths in world units)
// and float box and ray tests of the 3D code.

inline constexpr float PI = std::numbers::pi_v<float>;
inline constexpr float HALF_PI = PI / 2;
inline constexpr float TWO_PI = PI * 2;
// One step of a byte angle, in radians.
inline constexpr float TWO_PI_OVER_256 = TWO_PI / 256;

// Direction of (x1 - x2, y1 - y2): 0 along +y, 64 along +x, 128 along -y, 192 along -x.
uint8_t GetAngleFromTo(int x1, int y1, int x2, int y2);
// Elevation of a rise h over a horizontal distance d >= 0: 0 level, 64 straight up, -64 straight down.
int8_t GetAngleOfVector(int d, int h);
// Direction of (x, y) with 0 along +x and 64 along +y.
uint8_t GetAngleOfSlope(int x, int y);

// Integer lengths; beyond 32-bit squares they fall back to max + min / 2 (GetLength3D then ignores z).
int GetLength2D(int x, int y);
int GetLength3D(int x, int y, int z);
// Largest r with r * r <= n.
uint32_t ISqrtTable(uint32_t n);

// Cheap distances: max + min / 2 of the absolute deltas of two points (x and y only).
int ApproxDistance2D(const CSPoint3D& p, const CSPoint3D& q);
// max + min / 2 of two non-negative deltas.
int ApproxLength2D(int a, int b);
// max + mid / 2 + min / 4 of three non-negative components.
int ApproxDistance3(int a, int b, int c);

// 1 when on every axis the centres are at most half the summed sizes apart.
int BoxesOverlap(const SBoundingBox& a, const SBoundingBox& b);
// Replaces the box by the bounds of its 8 corners transformed by the matrix (w = 1).
void TransformAABB(SBoundingBox& box, const c_MATRIX& m);
// The same with the box mirrored in x first.
void TransformAABB2(SBoundingBox& box, const c_MATRIX& m);
// 0 when all 8 corners, in clip space, lie outside one and the same plane (x, y, z against -w and +w).
int ClipTestBox(const SBoundingBox& box, const c_MATRIX& m);
// ClipTestBox of the box grown by fMargin on every side, the corners carried by mWorld and then mViewProj.
int ClipTestBoxExpanded(const c_MATRIX& mWorld, const c_MATRIX& mViewProj, const SBoundingBox& box, float fMargin);

// Ray parameter t of the hit with the plane, or -1 when the ray runs parallel to it.
float IntersectRayPlane(const SRay& ray, const SPlane& plane);

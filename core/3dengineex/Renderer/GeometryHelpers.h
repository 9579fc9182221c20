#pragma once
// Small numeric routines of the renderer, the camera and the meshes: a 4x4 matrix inverse and transpose,
// the length of
// a 3D vector, the union of two boxes and a two-sided ray-triangle test. Pure functions of their
// arguments, callable on any thread; none allocates or reports.
#include "enginecore/Misc/Math3D.h"

// Replaces the matrix (16 floats, any alignment) by its inverse. Always true; a singular matrix gives
// non-finite elements, which no caller checks.
bool InvertMatrix4x4(float* pMatrix);
bool InvertMatrix4x4(c_MATRIX& matrix);
// The matrix with rows and columns exchanged: the layout a shader's dp4 per row reads.
c_MATRIX TransposeMatrix(const c_MATRIX& matrix);
// sqrt(x*x + y*y + z*z), exactly 0 for the zero vector; w is not read.
float VectorLength3(const c_VECTOR& v);
// Grows box (in place, all four lanes) by other; returns box.
SBoundingBox& MergeBoundingBox(SBoundingBox& box, const SBoundingBox& other);
// The squared distance from the point to the box: per axis the distance to the nearer face when the point
// lies outside that slab; 0 inside the box.
float SquaredDistanceToBox(const c_VECTOR& p, const SBoundingBox& box);
// Ray parameter t of the hit with the triangle (either side), or -1 when the ray misses it or runs
// parallel to it (|det| < 0.0001). t is in multiples of the direction's length and may be negative for a
// triangle behind the origin. Points are three floats each.
float IntersectRayTriangle(const float* pFirst, const float* pSecond, const float* pThird, const SRay& ray);
// t * t of the same hit, or -1.
float IntersectRayTriangleSquared(const float* pFirst, const float* pSecond, const float* pThird, const SRay& ray);

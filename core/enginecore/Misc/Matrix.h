#pragma once
#include "enginecore/Misc/Math3D.h"

// Matrix builders of the 3D code. Matrices are row-major for row vectors (translation in the last row).

inline constexpr c_MATRIX IDENTITY_MATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// out = b x a: each row of b carried through a (points go through b first, then a). out may alias.
void MatrixMultiply(c_MATRIX& out, const c_MATRIX& a, const c_MATRIX& b);
// Orientation whose third row is vDir, first row the normalised up x dir, second row dir x first
// (a zero-length cross product stays unnormalised); no translation.
void MatrixFromDirUp(c_MATRIX& out, const c_VECTOR& vDir, const c_VECTOR& vUp);
// Rotation of three angles in radians in the engine's Euler order.
void MatrixRotationEuler(c_MATRIX& out, float p, float q, float r);
// Rotations by an angle in radians about the x, y and z axes, for row vectors (x turns y towards z,
// y turns z towards x, z turns x towards y).
void MatrixRotationX(c_MATRIX& out, float fAngle);
void MatrixRotationY(c_MATRIX& out, float fAngle);
void MatrixRotationZ(c_MATRIX& out, float fAngle);
// Translation by (x, y, z) in the fourth row.
void MatrixTranslation(c_MATRIX& out, float x, float y, float z);
// Blend from first (t = 0) to last (t = 1): scale and translation linearly, rotation by quaternion slerp;
// element by element when either matrix does not decompose.
void MatrixInterpolate(c_MATRIX& out, const c_MATRIX& first, const c_MATRIX& last, float t);
// Right-handed look-at view matrix.
void MatrixLookAtRH(c_MATRIX& out, const c_VECTOR& vEye, const c_VECTOR& vTarget, const c_VECTOR& vUp);
// Right-handed perspective projection; the field of view is vertical, in degrees.
void MatrixPerspectiveFovRH(c_MATRIX& out, float fFovDegrees, float fAspect, float fNear, float fFar);

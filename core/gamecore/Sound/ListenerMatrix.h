#pragma once
// The 4x4 helpers the listener is built with (row-major floats, row vectors); MatrixMultiply is the
// engine core's.
#include "enginecore/Misc/Math3D.h"

// x * row 0 + y * row 1 + z * row 2 + w * row 3.
c_VECTOR MatrixTransformVec4(const c_MATRIX& matrix, const c_VECTOR& vector);
// (Y(gamma) * X(beta)) * Z(alpha) in the row convention: X turns about x by beta, Y about y by gamma,
// Z about z by alpha.
void MatrixRotationAngles(c_MATRIX& out, float fAlpha, float fBeta, float fGamma);

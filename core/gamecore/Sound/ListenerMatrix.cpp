/*
 * Builds the listener's rotation from three angles and applies it to row vectors.
 * MatrixRotationAngles makes one matrix per axis and combines them in a fixed order, on which the
 * result depends.
 */
#include "gamecore/Sound/ListenerMatrix.h"

#include "enginecore/Misc/Matrix.h"

#include <cmath>

c_VECTOR MatrixTransformVec4(const c_MATRIX& matrix, const c_VECTOR& vector)
{
    const float afIn[4] = {vector.x, vector.y, vector.z, vector.w};
    float afOut[4] = {0, 0, 0, 0};
    for (int nRow = 0; nRow < 4; ++nRow) {
        // Each input component scales its row, so (0, -1, 0, 0) yields row 1 negated.
        for (int nColumn = 0; nColumn < 4; ++nColumn)
            afOut[nColumn] += afIn[nRow] * matrix.m[nRow][nColumn];
    }
    return {afOut[0], afOut[1], afOut[2], afOut[3]};
}

void MatrixRotationAngles(c_MATRIX& out, float fAlpha, float fBeta, float fGamma)
{
    const float ca = std::cos(fAlpha), sa = std::sin(fAlpha);
    const float cb = std::cos(fBeta), sb = std::sin(fBeta);
    const float cg = std::cos(fGamma), sg = std::sin(fGamma);
    const c_MATRIX x = {{{1, 0, 0, 0}, {0, cb, -sb, 0}, {0, sb, cb, 0}, {0, 0, 0, 1}}};
    const c_MATRIX y = {{{cg, 0, sg, 0}, {0, 1, 0, 0}, {-sg, 0, cg, 0}, {0, 0, 0, 1}}};
    const c_MATRIX z = {{{ca, -sa, 0, 0}, {sa, ca, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    c_MATRIX t;
    // The x and y turns are combined first, in a temporary, and the z turn is joined last.
    MatrixMultiply(t, x, y);
    MatrixMultiply(out, z, t);
}

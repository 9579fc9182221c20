/*
 * Provides the constructors shared by all nodes and worlds, plus the matrix helpers the wrapper
 * uses to pass between engine matrices and simulation poses. The engine multiplies row vectors and
 * keeps the translation in row 3, whereas a pose stores the transposed rotation and a separate
 * translation. Each crossing therefore has to go through the conversions here.
 */
#include "physiclib/Wraper/PhysicWorld.h"

#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

c_PHYSIC_ENTITY::c_PHYSIC_ENTITY(const char* szName, int nKind) : m_nKind(nKind), m_strName(szName ? szName : "")
{
}

c_PHYSIC_WORLD::c_PHYSIC_WORLD(const char* szName, int bMainWorld) : m_nPaused(1), m_nBusy(0), m_bMainWorld(bMainWorld)
{
    if (szName && *szName)
        m_strName = szName;
    else
        m_strName = "<physic world 2>";
}

uint32_t PackSignedVectorToColor(float x, float y, float z, float w)
{
    // The result is cut off, not rounded: -1 gives 0, 0 gives 127 (from 127.5) and 1 gives 255.
    const auto byte = [](float v) { return uint32_t((std::clamp(v, -1.0f, 1.0f) * 0.5f + 0.5f) * 255.0f); };
    return byte(w) << 24 | byte(x) << 16 | byte(y) << 8 | byte(z);
}

void MatrixTransformNormal(const c_MATRIX& matrix, const c_VECTOR& in, c_VECTOR& out)
{
    // Copied first because out may be the same vector as in; otherwise the new x would spoil the
    // sums for y and z.
    const float x = in.x, y = in.y, z = in.z;
    out.x = x * matrix.m[0][0] + y * matrix.m[1][0] + z * matrix.m[2][0];
    out.y = x * matrix.m[0][1] + y * matrix.m[1][1] + z * matrix.m[2][1];
    out.z = x * matrix.m[0][2] + y * matrix.m[1][2] + z * matrix.m[2][2];
    out.w = 1.0f;
}

c_VECTOR MatrixTransformPoint(const c_MATRIX& m, const c_VECTOR& p)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2], 1.0f};
}

SPhysicsPose MatrixToNxMat33(const c_MATRIX& matrix)
{
    SPhysicsPose pose;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            pose.r[i][j] = matrix.m[j][i];
    return pose;
}

SPhysicsPose MatrixToNxMat34(const c_MATRIX& matrix)
{
    SPhysicsPose pose = MatrixToNxMat33(matrix);
    for (int i = 0; i < 3; ++i)
        pose.t[i] = matrix.m[3][i];
    return pose;
}

// Undoes MatrixToNxMat34: transposing the rotation a second time restores the engine's layout.
c_MATRIX NxMat34ToMatrix(const SPhysicsPose& pose)
{
    c_MATRIX matrix;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            matrix.m[i][j] = pose.r[j][i];
        matrix.m[i][3] = 0.0f;
        matrix.m[3][i] = pose.t[i];
    }
    matrix.m[3][3] = 1.0f;
    return matrix;
}

c_MATRIX IdentityMatrix()
{
    c_MATRIX matrix = {};
    for (int i = 0; i < 4; ++i)
        matrix.m[i][i] = 1.0f;
    return matrix;
}

bool IsIdentityMatrix(const c_MATRIX& matrix)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(matrix.m[i][j] - (i == j ? 1.0f : 0.0f)) > 0.0001f)
                return false;
    return true;
}

c_MATRIX RotationAboutAxis(float fAngle, float x, float y, float z)
{
    const float fLength = std::sqrt(x * x + y * y + z * z);
    // Too short an axis has no usable direction, and dividing by its length would blow up the
    // values.
    if (fLength < 0.0001f)
        return IdentityMatrix();
    x /= fLength;
    y /= fLength;
    z /= fLength;
    const float c = std::cos(fAngle), s = std::sin(fAngle), t = 1.0f - c;
    // A positive angle about +z turns x towards y: at 90 degrees row 0 becomes (0, 1, 0), so the
    // point (1, 0, 0) lands on (0, 1, 0).
    return c_MATRIX{{{t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0},
                     {t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0},
                     {t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0},
                     {0, 0, 0, 1}}};
}

c_MATRIX ScaleMatrix(float x, float y, float z)
{
    c_MATRIX matrix = IdentityMatrix();
    matrix.m[0][0] = x;
    matrix.m[1][1] = y;
    matrix.m[2][2] = z;
    return matrix;
}

c_MATRIX TranslationMatrix(const c_VECTOR& v)
{
    c_MATRIX matrix = IdentityMatrix();
    matrix.m[3][0] = v.x;
    matrix.m[3][1] = v.y;
    matrix.m[3][2] = v.z;
    return matrix;
}

c_MATRIX ThenMatrix(const c_MATRIX& a, const c_MATRIX& b)
{
    c_MATRIX out;
    // The operands go in swapped so that a acts first; matrix products do not commute, and the
    // other order would apply b first.
    MatrixMultiply(out, b, a);
    return out;
}

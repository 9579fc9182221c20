/*
 * Builds and combines 4x4 transforms for row vectors: rotations, translations, object and camera
 * frames, and the projection. Interpolation is the longest path: each matrix is split into scale,
 * quaternion and translation, the parts are blended separately, and the result is put back
 * together, with a plain element-wise blend when a split is impossible. The quaternion helpers
 * share one sign convention and the order x, y, z, w, so a change to one direction of the
 * conversion must be matched in the other. No state is kept between calls.
 */
#include "enginecore/Misc/Matrix.h"

#include <cmath>

namespace {

struct SVec3 {
    float x, y, z;
};

SVec3 ToVec3(const c_VECTOR& v)
{
    return {v.x, v.y, v.z};
}

SVec3 Cross(const SVec3& a, const SVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const SVec3& a, const SVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Unit vector; a zero vector stays as it is.
SVec3 NormalizedOrSame(const SVec3& v)
{
    const float fLength = std::sqrt(Dot(v, v));
    // Only an exact zero length is caught, to avoid dividing by it. Callers with parallel vectors
    // therefore get a zero axis, not NaN.
    if (fLength == 0.0f)
        return v;
    return {v.x / fLength, v.y / fLength, v.z / fLength};
}

SVec3 Subtract(const SVec3& a, const SVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

void SetRow(c_MATRIX& m, int nRow, const SVec3& v, float w)
{
    m.m[nRow][0] = v.x;
    m.m[nRow][1] = v.y;
    m.m[nRow][2] = v.z;
    m.m[nRow][3] = w;
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Scale, rotation (unit quaternion x, y, z, w) and translation of an affine matrix without reflection.
struct SDecomposed {
    // Lengths of the first three rows; the scale acts before the rotation.
    float arrScale[3];
    float arrQuat[4];
    float arrTranslation[3];
};

void QuaternionFromRotation(const float r[3][3], float q[4])
{
    // r is row-major for row vectors, i.e. the transpose of the column-vector rotation.
    const float fTrace = r[0][0] + r[1][1] + r[2][2];
    // In each branch s is four times the component set from 0.25 * s, and the others are divided
    // by s. Choosing a component of size at least 1/2 keeps s at 2 or more, so rounding is not
    // magnified. The identity has trace 3, s = 4 and w = 1; a half turn about x has trace -1,
    // takes the next branch and gives x = 1, w = 0.
    if (fTrace > 0.0f) {
        const float s = std::sqrt(fTrace + 1.0f) * 2.0f;
        q[3] = 0.25f * s;
        q[0] = (r[1][2] - r[2][1]) / s;
        q[1] = (r[2][0] - r[0][2]) / s;
        q[2] = (r[0][1] - r[1][0]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const float s = std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2.0f;
        q[3] = (r[1][2] - r[2][1]) / s;
        q[0] = 0.25f * s;
        q[1] = (r[1][0] + r[0][1]) / s;
        q[2] = (r[2][0] + r[0][2]) / s;
    } else if (r[1][1] > r[2][2]) {
        const float s = std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2.0f;
        q[3] = (r[2][0] - r[0][2]) / s;
        q[0] = (r[1][0] + r[0][1]) / s;
        q[1] = 0.25f * s;
        q[2] = (r[2][1] + r[1][2]) / s;
    } else {
        const float s = std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2.0f;
        q[3] = (r[0][1] - r[1][0]) / s;
        q[0] = (r[2][0] + r[0][2]) / s;
        q[1] = (r[2][1] + r[1][2]) / s;
        q[2] = 0.25f * s;
    }
}

// Inverse of QuaternionFromRotation, valid for a unit quaternion only; Slerp normalizes its result
// for this reason.
void RotationFromQuaternion(const float q[4], float r[3][3])
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    r[0][0] = 1.0f - 2.0f * (y * y + z * z);
    r[0][1] = 2.0f * (x * y + z * w);
    r[0][2] = 2.0f * (x * z - y * w);
    r[1][0] = 2.0f * (x * y - z * w);
    r[1][1] = 1.0f - 2.0f * (x * x + z * z);
    r[1][2] = 2.0f * (y * z + x * w);
    r[2][0] = 2.0f * (x * z + y * w);
    r[2][1] = 2.0f * (y * z - x * w);
    r[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

bool Decompose(const c_MATRIX& m, SDecomposed& d)
{
    // Exact comparison: any projective part makes the matrix unsuitable. On every false return d
    // may be partly filled and must not be used.
    if (m.m[0][3] != 0.0f || m.m[1][3] != 0.0f || m.m[2][3] != 0.0f || m.m[3][3] != 1.0f)
        return false;
    float r[3][3];
    for (int i = 0; i < 3; ++i) {
        const SVec3 row = {m.m[i][0], m.m[i][1], m.m[i][2]};
        d.arrScale[i] = std::sqrt(Dot(row, row));
        // A row of almost no length has no direction, and the division below would blow up.
        if (d.arrScale[i] < 1e-12f)
            return false;
        for (int j = 0; j < 3; ++j)
            r[i][j] = m.m[i][j] / d.arrScale[i];
        d.arrTranslation[i] = m.m[3][i];
    }
    const SVec3 r0 = {r[0][0], r[0][1], r[0][2]}, r1 = {r[1][0], r[1][1], r[1][2]}, r2 = {r[2][0], r[2][1], r[2][2]};
    // The triple product is the determinant of the normalized rows; zero is refused as well, since
    // rows lying in one plane are no rotation.
    if (Dot(Cross(r0, r1), r2) <= 0.0f)  // a reflection has no quaternion
        return false;
    QuaternionFromRotation(r, d.arrQuat);
    return true;
}

void Slerp(const float a[4], const float bIn[4], float t, float out[4])
{
    float b[4] = {bIn[0], bIn[1], bIn[2], bIn[3]};
    float fCos = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // q and -q are the same rotation, so flipping one input when the dot product is negative
    // changes only the path taken.
    if (fCos < 0.0f) {  // the shorter way round
        fCos = -fCos;
        for (float& v : b)
            v = -v;
    }
    float wa = 1.0f - t, wb = t;
    // Nearly equal rotations keep the linear weights: the sine would be close to 0 in the
    // division, and a dot product rounded above 1 would make acos return NaN.
    if (fCos < 0.9995f) {
        const float fAngle = std::acos(fCos);
        const float fSin = std::sin(fAngle);
        wa = std::sin((1.0f - t) * fAngle) / fSin;
        wb = std::sin(t * fAngle) / fSin;
    }
    // Linear weights cut across the arc and leave the result slightly short of unit length, so it
    // is normalized in both cases.
    float fLengthSq = 0.0f;
    for (int i = 0; i < 4; ++i) {
        out[i] = wa * a[i] + wb * b[i];
        fLengthSq += out[i] * out[i];
    }
    const float fLength = std::sqrt(fLengthSq);
    for (int i = 0; i < 4; ++i)
        out[i] /= fLength;
}

}  // namespace

void MatrixMultiply(c_MATRIX& out, const c_MATRIX& a, const c_MATRIX& b)
{
    // Computes b * a, so a row vector goes through b first and then a. The local result lets out
    // be the same object as a or b.
    c_MATRIX result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            result.m[i][j] = b.m[i][0] * a.m[0][j] + b.m[i][1] * a.m[1][j] + b.m[i][2] * a.m[2][j] + b.m[i][3] * a.m[3][j];
    out = result;
}

void MatrixFromDirUp(c_MATRIX& out, const c_VECTOR& vDir, const c_VECTOR& vUp)
{
    const SVec3 dir = ToVec3(vDir);
    // The up vector only has to point roughly upwards: side is made perpendicular to it and dir,
    // and up is then rebuilt from those two. If vUp is parallel to vDir, both rows become zero.
    const SVec3 side = NormalizedOrSame(Cross(ToVec3(vUp), dir));
    const SVec3 up = NormalizedOrSame(Cross(dir, side));
    SetRow(out, 0, side, 0.0f);
    SetRow(out, 1, up, 0.0f);
    // The direction is stored with the length it came with; only the other two rows are
    // normalized.
    SetRow(out, 2, dir, 0.0f);
    SetRow(out, 3, {0.0f, 0.0f, 0.0f}, 1.0f);
}

void MatrixRotationEuler(c_MATRIX& out, float p, float q, float r)
{
    const float cp = std::cos(p), sp = std::sin(p);
    const float cq = std::cos(q), sq = std::sin(q);
    const float cr = std::cos(r), sr = std::sin(r);
    // Equals a turn by r about y, then q about x, then -p about z, in the order a row vector meets
    // them. The sign of p is thus opposite to MatrixRotationZ, while q and r agree with the X and
    // Y functions.
    SetRow(out, 0, {cr * cp + sq * sp * sr, sq * cp * sr - cr * sp, -cq * sr}, 0.0f);
    SetRow(out, 1, {sp * cq, cq * cp, sq}, 0.0f);
    SetRow(out, 2, {cp * sr - sq * sp * cr, -sq * cp * cr - sr * sp, cr * cq}, 0.0f);
    SetRow(out, 3, {0.0f, 0.0f, 0.0f}, 1.0f);
}

namespace {

// Identity with the 2x2 rotation block on rows and columns a and b.
void PlaneRotation(c_MATRIX& out, int a, int b, float fAngle)
{
    const float c = std::cos(fAngle), s = std::sin(fAngle);
    // A translation by zero serves as the identity; only the four cells of the block differ from
    // it.
    MatrixTranslation(out, 0.0f, 0.0f, 0.0f);
    out.m[a][a] = c;
    out.m[a][b] = s;
    out.m[b][a] = -s;
    out.m[b][b] = c;
}

}  // namespace

void MatrixRotationX(c_MATRIX& out, float fAngle)
{
    PlaneRotation(out, 1, 2, fAngle);
}

void MatrixRotationY(c_MATRIX& out, float fAngle)
{
    // The axis order is 2, 0 and not 0, 2, which keeps the cycle x, y, z, x; swapping them would
    // turn the other way.
    PlaneRotation(out, 2, 0, fAngle);
}

void MatrixRotationZ(c_MATRIX& out, float fAngle)
{
    PlaneRotation(out, 0, 1, fAngle);
}

void MatrixTranslation(c_MATRIX& out, float x, float y, float z)
{
    out = c_MATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

void MatrixInterpolate(c_MATRIX& out, const c_MATRIX& first, const c_MATRIX& last, float t)
{
    SDecomposed a, b;
    // Scale, rotation and translation cannot be separated for one of the two, so the elements are
    // blended directly. Each cell is read before it is written, so out may be one of the inputs.
    if (!Decompose(first, a) || !Decompose(last, b)) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                out.m[i][j] = Lerp(first.m[i][j], last.m[i][j], t);
        return;
    }
    float q[4];
    Slerp(a.arrQuat, b.arrQuat, t, q);
    float r[3][3];
    RotationFromQuaternion(q, r);
    for (int i = 0; i < 3; ++i) {
        // The scale multiplies whole rows, undoing the division in Decompose. Scales 1 and 3 at t
        // = 0.5 give 2. t is not clamped.
        const float fScale = Lerp(a.arrScale[i], b.arrScale[i], t);
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = r[i][j] * fScale;
        out.m[i][3] = 0.0f;
        out.m[3][i] = Lerp(a.arrTranslation[i], b.arrTranslation[i], t);
    }
    out.m[3][3] = 1.0f;
}

void MatrixLookAtRH(c_MATRIX& out, const c_VECTOR& vEye, const c_VECTOR& vTarget, const c_VECTOR& vUp)
{
    const SVec3 eye = ToVec3(vEye);
    // Points from the target back to the eye, so the camera looks along -z.
    const SVec3 zAxis = NormalizedOrSame(Subtract(eye, ToVec3(vTarget)));
    const SVec3 xAxis = NormalizedOrSame(Cross(ToVec3(vUp), zAxis));
    // No normalization needed: the cross product of two perpendicular unit vectors already has
    // length 1.
    const SVec3 yAxis = Cross(zAxis, xAxis);
    // The axes go into columns because the view matrix is the inverse of the camera's frame, and a
    // rotation's inverse is its transpose. The last row moves the eye to the origin: with the eye
    // at (0, 0, 10) and the target at the origin, the target ends up at z = -10.
    SetRow(out, 0, {xAxis.x, yAxis.x, zAxis.x}, 0.0f);
    SetRow(out, 1, {xAxis.y, yAxis.y, zAxis.y}, 0.0f);
    SetRow(out, 2, {xAxis.z, yAxis.z, zAxis.z}, 0.0f);
    SetRow(out, 3, {-Dot(xAxis, eye), -Dot(yAxis, eye), -Dot(zAxis, eye)}, 1.0f);
}

void MatrixPerspectiveFovRH(c_MATRIX& out, float fFovDegrees, float fAspect, float fNear, float fFar)
{
    // Dividing by 360 both halves the angle and converts it to radians: 90 degrees gives tan(45
    // degrees) = 1. The angle is the vertical one; the width follows from fAspect.
    const float fScaleY = 1.0f / std::tan(fFovDegrees * 3.14159265358979f / 360.0f);
    out = {};
    out.m[0][0] = fScaleY / fAspect;
    out.m[1][1] = fScaleY;
    // With w = -z from the next line, z = -fNear gives depth 0 and z = -fFar gives fFar / fFar =
    // 1. fNear and fFar must differ, or this divides by zero.
    out.m[2][2] = fFar / (fNear - fFar);
    out.m[2][3] = -1.0f;
    out.m[3][2] = fNear * fFar / (fNear - fFar);
}

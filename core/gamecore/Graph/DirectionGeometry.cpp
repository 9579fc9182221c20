/*
 * Rotates points and builds direction vectors in integer arithmetic, with angles of 256 steps to a
 * turn and factors where 65536 stands for 1. Sines and cosines come from tables built on first
 * use, and the rotation, box and vector functions all rest on them. Direction 0 points along +y
 * and 64 along +x. BuildDirectionMatrix also leaves its matrix in a shared static, which
 * GetDirectionMatrix exposes until the next build overwrites it.
 */
#include "gamecore/Graph/DirectionGeometry.h"

#include <array>
#include <cmath>

#include "enginecore/Misc/MathTables.h"
#include "gamecore/Graph/MeshHelpers.h"

namespace {

struct SSinCosTables {
    std::array<int32_t, 256> arrSin;
    std::array<int32_t, 256> arrCos;
};

// Entry i: the angle i * pi / 128 formed in single precision, its sine (cosine) in double precision
// times 65536, rounded to single precision and truncated. The cosine is computed entry by entry, not
// shifted from the sine: the two differ by one unit in places (cos 183 = -14358, sin 247 = -14359).
SSinCosTables BuildSinCosTables()
{
    SSinCosTables tables{};
    const float fPi = static_cast<float>(M_PI);
    for (int i = 0; i < 256; ++i) {
        const float fAngle = fPi * static_cast<float>(i) / 128.0f;
        tables.arrSin[i] = static_cast<int32_t>(static_cast<float>(std::sin(static_cast<double>(fAngle)) * 65536.0));
        tables.arrCos[i] = static_cast<int32_t>(static_cast<float>(std::cos(static_cast<double>(fAngle)) * 65536.0));
    }
    return tables;
}

const SSinCosTables& SinCos()
{
    static const SSinCosTables s_tables = BuildSinCosTables();
    return s_tables;
}

SDirectionMatrix s_directionMatrix;

// Adds through unsigned values so that an overflow wraps around; signed overflow would be
// undefined behaviour.
int32_t Add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t Sub32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t Neg32(int32_t a)
{
    return Sub32(0, a);
}

void SetMatrixRows(SDirectionMatrix& m, const int32_t (&rows)[9])
{
    for (int i = 0; i < 9; ++i)
        m.m[i / 3][i % 3] = rows[i];
}

void BuildMatrix(SDirectionMatrix& m, uint8_t nRoll, uint8_t nPitch, uint8_t nYaw)
{
    const int32_t sy = SinTable256(nYaw), cy = CosTable256(nYaw);
    // Pitch enters negated: 16 becomes 240, and 0 becomes 256, which the cast wraps back to 0.
    const uint8_t nPitchNeg = static_cast<uint8_t>(256 - nPitch);
    const int32_t sp = SinTable256(nPitchNeg), cp = CosTable256(nPitchNeg);
    const int32_t sr = SinTable256(nRoll), cr = CosTable256(nRoll);
    auto t = FixedMulTrunc;
    // The shortcuts give the same values as the last branch, because sine 0 is 0 and cosine 0 is
    // exactly 65536, a factor FixedMulTrunc passes through unchanged. They save multiplications.
    if (nPitch == 0 && nRoll == 0) {
        SetMatrixRows(m, {cy, Neg32(sy), 0, sy, cy, 0, 0, 0, 65536});
    } else if (nRoll == 0) {
        SetMatrixRows(m, {cy, Neg32(sy), 0, t(sy, cp), t(cy, cp), Neg32(sp), t(sy, sp), t(cy, sp), cp});
    } else if (nPitch == 0) {
        SetMatrixRows(m, {t(cy, cr), Neg32(t(sy, cr)), Neg32(sr), sy, cy, 0, t(cy, sr), Neg32(t(sy, sr)), cr});
    } else {
        const int32_t sysp = t(sy, sp), cysp = t(cy, sp);
        SetMatrixRows(m, {Sub32(t(cr, cy), t(sysp, sr)), Sub32(Neg32(t(sy, cr)), t(cysp, sr)), Neg32(t(cp, sr)),
                          t(cp, sy), t(cp, cy), Neg32(sp),
                          Add32(t(sr, cy), t(cr, sysp)), Sub32(t(cysp, cr), t(sr, sy)), t(cp, cr)});
    }
}

} // namespace

int32_t SinTable256(uint8_t d)
{
    return SinCos().arrSin[d];
}

int32_t CosTable256(uint8_t d)
{
    return SinCos().arrCos[d];
}

int32_t TanTable256(uint8_t d)
{
    return MathTables().arrTanFixed[d];
}

int32_t FixedMulTrunc(int32_t a, int32_t b)
{
    // The product is formed in 64 bits and divided, not shifted, so it rounds toward zero: -1 *
    // 32768 gives 0 where a shift would give -1. The low 32 bits are kept.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(a) * b / 65536)));
}

void RotateByDirection(uint8_t d, int32_t& x, int32_t& y)
{
    if (d == 0)
        return;
    const int32_t s = SinTable256(d), c = CosTable256(d);
    // Both results need both inputs, so the old pair is kept. With d = 64 the point (0, 100)
    // becomes (100, 0).
    const int32_t x0 = x, y0 = y;
    x = Add32(FixedMul(x0, c), FixedMul(y0, s));
    y = Sub32(FixedMul(y0, c), FixedMul(x0, s));
}

void RotatePointAround(CSPoint3D& point, const CSPoint3D& origin, uint8_t d)
{
    GetPointRotatedAround(point, point, origin, d);
}

void GetPointRotatedAround(CSPoint3D& out, const CSPoint3D& point, const CSPoint3D& origin, uint8_t d)
{
    int32_t x = point.x - origin.x;
    int32_t y = point.y - origin.y;
    RotateByDirection(d, x, y);
    // Written in one step at the end, so out may be the same object as point, as RotatePointAround
    // passes it. Height is unchanged.
    out = {origin.x + x, origin.y + y, point.z};
}

namespace {

void TurnAboutBoxCentre(int32_t& x, int32_t& y, const SMeshParamsBox& box, uint8_t d)
{
    // Integer division cuts an odd sum, so 0..5 has its centre at 2. Turning and turning back use
    // the same centre and cancel out apart from rounding.
    const int32_t cx = (box.x0 + box.x1) / 2;
    const int32_t cy = (box.y0 + box.y1) / 2;
    x -= cx;
    y -= cy;
    RotateByDirection(d, x, y);
    x += cx;
    y += cy;
}

} // namespace

void RotateBoxPoint(int32_t& x, int32_t& y, const SMeshParamsBox& box, uint8_t d)
{
    // The box's own yaw about its centre comes first, then the turn d about the origin;
    // UnrotateBoxPoint must undo them in the reverse order.
    if (box.yaw != 0)
        TurnAboutBoxCentre(x, y, box, box.yaw);
    RotateByDirection(d, x, y);
}

void UnrotateBoxPoint(int32_t& x, int32_t& y, const SMeshParamsBox& box, uint8_t d)
{
    // The opposite turn is 256 - d: 64 becomes 192, and 0 wraps back to 0.
    RotateByDirection(static_cast<uint8_t>(256 - d), x, y);
    if (box.yaw != 0)
        TurnAboutBoxCentre(x, y, box, static_cast<uint8_t>(256 - box.yaw));
}

void DirectionToVector(uint8_t d, int32_t nLength, int32_t& x, int32_t& y)
{
    if (d == 0) {
        x = 0;
        y = nLength;
        return;
    }
    x = FixedMul(nLength, SinTable256(d));
    y = FixedMul(nLength, CosTable256(d));
}

void DirectionToVectorFine(int32_t nLength, uint8_t d, int nFraction, int32_t& x, int32_t& y)
{
    if (nFraction == 0) {
        DirectionToVector(d, nLength, x, y);
        return;
    }
    // Interpolates in hundredths between d and the next step; the cast wraps 255 to 0. For d = 0,
    // fraction 50 and length 1000, the sine is half of 1608 = 804 and the cosine 65526, giving
    // (12, 999).
    const uint8_t dNext = static_cast<uint8_t>(d + 1);
    const int32_t s = SinTable256(d) + nFraction * (SinTable256(dNext) - SinTable256(d)) / 100;
    const int32_t c = CosTable256(d) + nFraction * (CosTable256(dNext) - CosTable256(d)) / 100;
    // The product keeps 32 bits here, so lengths up to 32767 fit with a factor of 65536.
    x = static_cast<int32_t>(static_cast<uint32_t>(nLength) * static_cast<uint32_t>(s)) >> 16;
    y = static_cast<int32_t>(static_cast<uint32_t>(nLength) * static_cast<uint32_t>(c)) >> 16;
}

void OffsetByDirection(CSPoint3D& out, const CSPoint3D& origin, uint8_t d, int32_t nLength)
{
    int32_t x = 0, y = 0;
    DirectionToVector(d, nLength, x, y);
    out = {origin.x + x, origin.y + y, origin.z};
}

void AddVectorInDirection(CSPoint3D& point, uint8_t d, int32_t nLength)
{
    // The point is both origin and output, which works because OffsetByDirection assigns its
    // result last.
    OffsetByDirection(point, point, d, nLength);
}

void BuildDirectionMatrix(uint8_t nRoll, uint8_t nPitch, int32_t& x, int32_t& y, int32_t& z, uint8_t nYaw)
{
    SDirectionMatrix& m = s_directionMatrix;
    BuildMatrix(m, nRoll, nPitch, nYaw);
    const int32_t x0 = x, y0 = y, z0 = z;
    auto t = FixedMulTrunc;
    // The point is multiplied as a row vector, so x uses the matrix's first column. With yaw alone
    // this is the same turn as RotateByDirection.
    x = Add32(Add32(t(m.m[0][0], x0), t(m.m[1][0], y0)), t(m.m[2][0], z0));
    y = Add32(Add32(t(m.m[0][1], x0), t(m.m[1][1], y0)), t(m.m[2][1], z0));
    z = Add32(Add32(t(m.m[0][2], x0), t(m.m[1][2], y0)), t(m.m[2][2], z0));
}

const SDirectionMatrix& GetDirectionMatrix()
{
    // A reference to the shared matrix, not a copy: the next BuildDirectionMatrix changes what the
    // caller sees.
    return s_directionMatrix;
}

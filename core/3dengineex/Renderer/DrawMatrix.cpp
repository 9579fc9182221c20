/*
 * Keeps one shared draw matrix, with a stack to save it, and projects points through it to the
 * screen. Callers usually push, set the angles and the position, refresh the combined matrix with
 * UpdateDrawWorldViewProj, project, and pop. The combined matrix doesn't follow changes of the
 * draw matrix by itself, so a skipped refresh projects with the old one. The screen mapping and
 * camera angles have to be set beforehand, as projection and billboards read them from the same
 * state. Angles are counted in 256 steps to a full turn.
 */
#include "3dengineex/Renderer/DrawMatrix.h"

#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathTables.h"

#include <algorithm>
#include <cmath>

namespace {

// This is 2 * pi / 256, and the next constant is its inverse, so 64 steps make a quarter turn.
constexpr float ANGLE_TO_RADIANS = 0.024543693f;
constexpr float RADIANS_TO_ANGLE = 40.743664f;
constexpr float DRAW_UNITS = 40.0f;
constexpr float HEIGHT_OFFSET = 16.0f;

// Sine and cosine of an angle, from the tables (8-bit) or the processor (float).
struct SSinCos {
    float s, c;
};

SSinCos Table(int nAngle)
{
    // The mask wraps negative angles and those beyond a full turn into the table, so -64 reads
    // entry 192.
    const int i = nAngle & 255;
    return {MathTables().arrSin[i], MathTables().arrCos[i]};
}

SSinCos Processor(float fAngle)
{
    // Fractions of a step count here, unlike in the table version, which knows whole steps only.
    return {std::sin(fAngle * ANGLE_TO_RADIANS), std::cos(fAngle * ANGLE_TO_RADIANS)};
}

// The rotation rows of yaw y, pitch -p (given as sine and cosine of -p) and roll r.
void WriteRotation(c_MATRIX& m, SSinCos y, SSinCos np, SSinCos r, bool bPitch, bool bRoll)
{
    float rows[3][3];
    // The shorter forms are the full product with the sine of the missing angle set to 0 and its
    // cosine to 1. They have to be kept in step with the last form when it changes.
    if (!bPitch && !bRoll) {
        const float f[3][3] = {{y.c, -y.s, 0}, {y.s, y.c, 0}, {0, 0, 1}};
        std::copy(&f[0][0], &f[0][0] + 9, &rows[0][0]);
    } else if (!bRoll) {
        const float f[3][3] = {{y.c, -y.s, 0}, {np.c * y.s, np.c * y.c, -np.s}, {np.s * y.s, np.s * y.c, np.c}};
        std::copy(&f[0][0], &f[0][0] + 9, &rows[0][0]);
    } else if (!bPitch) {
        const float f[3][3] = {{r.c * y.c, -r.c * y.s, -r.s}, {y.s, y.c, 0}, {r.s * y.c, -r.s * y.s, r.c}};
        std::copy(&f[0][0], &f[0][0] + 9, &rows[0][0]);
    } else {
        const float f[3][3] = {{r.c * y.c - np.s * y.s * r.s, -(np.s * y.c * r.s + r.c * y.s), -r.s * np.c},
                               {np.c * y.s, np.c * y.c, -np.s},
                               {np.s * y.s * r.c + r.s * y.c, np.s * y.c * r.c - r.s * y.s, r.c * np.c}};
        std::copy(&f[0][0], &f[0][0] + 9, &rows[0][0]);
    }
    // Only the upper 3x3 part is written, so a translation already in the matrix survives a change
    // of angles.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = rows[i][j];
}

void SetTranslation(float x, float y, float z)
{
    c_MATRIX& m = DrawMatrixState().mDraw;
    // Only the fourth row is written, so position and angles can be set in either order.
    m.m[3][0] = x * DRAW_UNITS;
    m.m[3][1] = y * DRAW_UNITS;
    m.m[3][2] = z * DRAW_UNITS;
    m.m[3][3] = 1.0f;
}

} // namespace

SDrawMatrixState& DrawMatrixState()
{
    static SDrawMatrixState s_state = [] {
        // The state is built on first use with identity matrices throughout, so projecting before
        // any setup still reads defined values.
        SDrawMatrixState state;
        state.mDraw = state.mWorldViewProj = MathTables().mIdentity;
        std::fill(std::begin(state.arrStack), std::end(state.arrStack), MathTables().mIdentity);
        return state;
    }();
    return s_state;
}

void SetDrawScreenMapping(int nLeft, int nTop, int nRight, int nBottom, float fCameraYaw, float fCameraPitch,
                          int bPreview, float fCameraX, float fCameraY, float fCameraZ)
{
    SDrawMatrixState& s = DrawMatrixState();
    s.fCentreX = float(nLeft + nRight) * 0.5f;
    s.fCentreY = float(nTop + nBottom) * 0.5f;
    s.fHalfWidth = float(nRight - nLeft) * 0.5f;
    // The widths cancel out, leaving minus half the height: for 800 by 600 it is 0.75 * -800 * 0.5
    // = -300. The sign turns y over, as screen y grows downwards. The width must not be zero.
    s.fMinusHalfHeight = float(nBottom - nTop) / float(nRight - nLeft) * float(nLeft - nRight) * 0.5f;
    // The camera angles come in radians and are stored in 256ths of a turn, the unit
    // SetDrawMatrixBillboard computes in.
    s.fCameraYaw = fCameraYaw * RADIANS_TO_ANGLE;
    s.fCameraPitch = fCameraPitch * RADIANS_TO_ANGLE;
    s.bPreview = bPreview;
    s.vCamera = {fCameraX, fCameraY, fCameraZ, 0.0f};
}

void UpdateDrawWorldViewProj()
{
    c_RENDERER* pRenderer = GetRenderer();
    // Without a renderer the view is taken as identity, and the combined matrix is then just the
    // draw matrix.
    const c_MATRIX mViewProj = pRenderer ? pRenderer->GetCameraViewProjMatrix() : MathTables().mIdentity;
    DrawMatrixState().mWorldViewProj = MatrixThen(DrawMatrixState().mDraw, mViewProj);
}

void ProjectDrawPointToScreen(c_VECTOR& v, int bClamp)
{
    const SDrawMatrixState& s = DrawMatrixState();
    const c_MATRIX& m = s.mWorldViewProj;
    // Points use the same factor of 40 as the translations, so both have to change together.
    const float p[4] = {v.x * DRAW_UNITS, v.y * DRAW_UNITS, v.z * DRAW_UNITS, 1.0f};
    float r[4];
    for (int c = 0; c < 4; ++c)
        r[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + p[3] * m.m[3][c];
    const float q = 1.0f / r[3];
    float z = r[2] * q;
    if (bClamp)
        z = std::clamp(z, 0.0001f, 0.9999f);
    // After the division by w, (0, 0) falls on the centre. On an 800 by 600 screen starting at 0,
    // (0.5, 0.5) goes to x = 600 and y = 150. The undivided w is kept in the result for the
    // caller.
    v = {r[0] * q * s.fHalfWidth + s.fCentreX, r[1] * q * s.fMinusHalfHeight + s.fCentreY, z, r[3]};
}

void PushDrawMatrix()
{
    SDrawMatrixState& s = DrawMatrixState();
    // An unpaired push beyond the stack would write past it: refused and reported.
    if (s.nDepth >= DRAW_MATRIX_STACK) {
        REPORT_ERROR(nullptr);
        return;
    }
    s.arrStack[s.nDepth++] = s.mDraw;
}

void PopDrawMatrix()
{
    SDrawMatrixState& s = DrawMatrixState();
    // A pop without a matching push is reported and leaves the draw matrix as it is.
    if (s.nDepth <= 0) {
        REPORT_ERROR(nullptr);
        return;
    }
    s.mDraw = s.arrStack[--s.nDepth];
}

void MultiplyDrawMatrixByTop()
{
    SDrawMatrixState& s = DrawMatrixState();
    // This places the current matrix inside the one saved last. The saved matrix stays on the
    // stack and still needs its pop.
    if (s.nDepth > 0)
        s.mDraw = MatrixThen(s.mDraw, s.arrStack[s.nDepth - 1]);
}

void SetDrawMatrixPosition(float x, float y, float z)
{
    // Places the origin 16 draw units lower than SetDrawMatrixTranslation does for the same z.
    SetTranslation(x, y, z - HEIGHT_OFFSET);
}

void SetDrawMatrixTranslation(float x, float y, float z)
{
    SetTranslation(x, y, z);
}

void ScaleDrawMatrixAxes(float sx, float sy, float sz)
{
    c_MATRIX& m = DrawMatrixState().mDraw;
    const float arrScale[3] = {sx, sy, sz};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] *= arrScale[i];
}

void RotateByDrawMatrix(c_VECTOR& v)
{
    const c_MATRIX& m = DrawMatrixState().mDraw;
    // The inputs are copied first, as each result needs all three old components. The translation
    // and v.w take no part.
    const float x = v.x, y = v.y, z = v.z;
    v.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0];
    v.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1];
    v.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2];
}

c_MATRIX& BuildRotationMatrix8(int nRoll, int nPitch, c_MATRIX& out, int nYaw)
{
    // 256 minus the pitch is its negative within a turn: 64 becomes 192, and 0 becomes 256, which
    // the table mask turns back into 0. The flags test the masked values, so a full turn counts as
    // no rotation.
    WriteRotation(out, Table(nYaw), Table(256 - (nPitch & 255)), Table(nRoll), (nPitch & 255) != 0,
                  (nRoll & 255) != 0);
    return out;
}

c_MATRIX& BuildRotationMatrixF(c_MATRIX& out, float fYaw, float fPitch, float fRoll)
{
    WriteRotation(out, Processor(fYaw), Processor(-fPitch), Processor(fRoll), fPitch != 0.0f, fRoll != 0.0f);
    return out;
}

void SetDrawMatrixAngles(int nRoll, int nPitch, int nYaw)
{
    SDrawMatrixState& s = DrawMatrixState();
    // The angles are remembered beside the matrix because SetDrawMatrixBillboard needs the yaw
    // again and can't read it from the matrix.
    s.fYaw = float(nYaw), s.fPitch = float(nPitch), s.fRoll = float(nRoll);
    BuildRotationMatrix8(nRoll, nPitch, s.mDraw, nYaw);
}

void SetDrawMatrixAnglesF(float fYaw, float fPitch, float fRoll)
{
    SDrawMatrixState& s = DrawMatrixState();
    s.fYaw = fYaw, s.fPitch = fPitch, s.fRoll = fRoll;
    BuildRotationMatrixF(s.mDraw, fYaw, fPitch, fRoll);
}

void SetDrawMatrixAngle(int nYaw)
{
    SetDrawMatrixAngles(0, 0, nYaw);
}

void SetDrawMatrixAngleF(float fYaw)
{
    SetDrawMatrixAnglesF(fYaw, 0.0f, 0.0f);
}

void SetDrawMatrixBillboard()
{
    SDrawMatrixState& s = DrawMatrixState();
    // This relies on the yaw set last and on the camera angles from SetDrawScreenMapping. At a
    // camera pitch of 64, b is zero and only the turn about the vertical axis remains.
    const SSinCos a = Processor(s.fYaw - s.fCameraYaw), b = Processor(s.fCameraPitch - 64.0f);
    c_MATRIX r = MathTables().mIdentity;
    const float rows[3][3] = {
        {a.s * b.c, -a.c * b.c, -b.s}, {a.c, a.s, 0.0f}, {a.s * b.s, -a.c * b.s, b.c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = rows[i][j];
    // The turn is applied before the existing draw matrix, so the object turns about its own
    // origin and keeps its position.
    s.mDraw = MatrixThen(r, s.mDraw);
}

SBoundingBox& ExtendBoundingBox(SBoundingBox& box, const c_VECTOR& v)
{
    // All four components are extended, w included. An empty box gets no special treatment, so the
    // caller has to start with bounds that the first point can replace.
    box.vMin = {std::min(box.vMin.x, v.x), std::min(box.vMin.y, v.y), std::min(box.vMin.z, v.z),
                std::min(box.vMin.w, v.w)};
    box.vMax = {std::max(box.vMax.x, v.x), std::max(box.vMax.y, v.y), std::max(box.vMax.z, v.z),
                std::max(box.vMax.w, v.w)};
    return box;
}

// Particles drawn as single quads: camera-facing, turned, horizontal and stretched quads (kinds 1, 2, 3, 7),
// quads laid on the terrain (kind 4) and beams from the effect's target (kind 6).
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/ParticleEx/ParticleDraw.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "3dengineex/ParticleEx/ParticlesRenderer.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace {

// Relies on the world-view-projection built by the last UpdateDrawWorldViewProj, so callers
// refresh it after they change the draw matrix and before they project through here.
c_VECTOR ProjectLocal(float x, float y, float z)
{
    c_VECTOR v{x, y, z, 0};
    ProjectDrawPointToScreen(v, 0);
    return v;
}

// Projects a local point of the current frame through a frame placed at it without rotation.
c_VECTOR ProjectAxisPoint(float x, float y, float z, float r, float& fHalfWidth)
{
    // ProjectWithHalfWidth measures at the frame's origin, so the origin is moved to the axis
    // point first. It also overwrites the matrix's rotation, which the push and pop keep from the
    // caller.
    PushDrawMatrix();
    DrawMatrixState().mDraw = MathTables().mIdentity;
    SetDrawMatrixTranslation(x, y, z);
    MultiplyDrawMatrixByTop();
    const c_VECTOR p = ProjectWithHalfWidth(r, fHalfWidth);
    PopDrawMatrix();
    return p;
}

} // namespace

void WidenScreenLine(const c_VECTOR& p0, float w0, const c_VECTOR& p1, float w1, c_VECTOR (&c)[4])
{
    // Scaling by 1000 before the cut to int keeps the direction of lines only a few pixels long.
    const int d = GetAngleFromTo(int(p0.x * 1000.0f), int(p0.y * 1000.0f), int(p1.x * 1000.0f), int(p1.y * 1000.0f));
    // The two angles are 128 steps apart, half a turn, so corners 0 and 2 fall on opposite sides
    // of p0 and 1 and 3 on opposite sides of p1. With d = 0 they are 64 and 192.
    const int a = (64 - d) & 255, b = (-64 - d) & 255;
    const SMathTables& t = MathTables();
    c[0] = {p0.x + w0 * t.arrSin[a], p0.y - w0 * t.arrCos[a], p0.z, p0.w};
    c[2] = {p0.x + w0 * t.arrSin[b], p0.y - w0 * t.arrCos[b], p0.z, p0.w};
    c[1] = {p1.x + w1 * t.arrSin[a], p1.y - w1 * t.arrCos[a], p1.z, p1.w};
    c[3] = {p1.x + w1 * t.arrSin[b], p1.y - w1 * t.arrCos[b], p1.z, p1.w};
}

// Projects the current frame's origin, then turns the frame to the billboard orientation and
// projects a point r along its local y; the horizontal screen distance between the two is the half
// width. The draw matrix stays changed, so call it between a push and a pop.
c_VECTOR ProjectWithHalfWidth(float r, float& fHalfWidth)
{
    UpdateDrawWorldViewProj();
    const c_VECTOR p = ProjectLocal(0, 0, 0);
    SetDrawMatrixAngles(0, 0, 0);
    SetDrawMatrixBillboard();
    UpdateDrawWorldViewProj();
    const c_VECTOR q = ProjectLocal(0, r, 0);
    fHalfWidth = std::fabs(p.x - q.x);
    return p;
}

// Returns 1 when a quad was handed over and 0 when drawing is switched off or the colour step
// rejects the particle. Both rejections come before the frame is pushed, so the matrix stack stays
// balanced.
int DrawQuadParticle(const SParticleDrawContext& ctx, const CParticle& p)
{
    if (!EngineVars().ParticleDrawQuads)
        return 0;
    const CParticleParams& P = *ctx.pParticle;
    SParticleLook look;
    if (!ParticleColour(ctx, p, look.afColour, true))
        return 0;
    float v[3], a[3], s[3];
    ParticlePosition(ctx, p, true, v);
    ParticleAngles(P, p, a);
    ParticleSizes(P, p, s);
    const float M = P.fWidth * s[0] * 0.5f, N = P.fHeight * s[1] * 0.5f;
    const float A = P.bPivotsScale ? P.fPivot1 * s[0] : P.fPivot1;
    const float B = P.bPivotsScale ? P.fPivot2 * s[1] : P.fPivot2;
    const int nKind = P.nKind;

    // Kind 3 keeps only the first angle and stays flat, kind 1 takes none because it spins in its
    // own plane below, and the other kinds use all three.
    float afFrame[3] = {0, 0, 0};
    if (nKind == 3)
        afFrame[0] = a[0];
    else if (nKind != 1)
        std::copy(a, a + 3, afFrame);
    PushParticleFrame(ctx, v, afFrame[0], afFrame[1], afFrame[2]);
    if (P.nSpace == PARTICLE_SPACE_WORLD && nKind != 1)
        SetDrawMatrixAnglesF(afFrame[0], afFrame[1], afFrame[2]);
    if (nKind == 1) {
        SetDrawMatrixAngles(0, 0, 0);
        SetDrawMatrixBillboard();
    }

    c_VECTOR c[4];
    // Only the axis of a kind 7 quad is projected. Each end gets its own half width, so
    // perspective can taper the quad, and the widening happens on the screen, across the axis.
    if (nKind == 7) {
        float w0 = 0, w1 = 0;
        const c_VECTOR p0 = ProjectAxisPoint(-A, B + N, 0, M, w0);
        const c_VECTOR p1 = ProjectAxisPoint(-A, B - N, 0, M, w1);
        WidenScreenLine(p0, w0, p1, w1, c);
    } else {
        float local[4][3];
        if (nKind == 1) {
            const float q[4][2] = {{A - M, B + N}, {A - M, B - N}, {A + M, B + N}, {A + M, B - N}};
            const float fSpin = (P.nParticleFlags & PF_STATIC_ANGLES) ? 0.0f
                                                                         : ParticlePairAt(P, PP_YAW, p.nLife, p.nAge, p.anRandoms);
            // Angles run 256 steps to a turn. The quad's centre is (A, B), so it spins in place: a
            // spin of 64 gives th = -pi/2 and moves the offset (1, 0) to (0, -1).
            const float th = -fSpin * TWO_PI_OVER_256;
            const float cs = std::cos(th), sn = std::sin(th);
            for (int i = 0; i < 4; ++i) {
                const float dy = q[i][0] - A, dz = q[i][1] - B;
                local[i][0] = 0;
                local[i][1] = fSpin != 0 ? A + (cs * dy - sn * dz) : q[i][0];
                local[i][2] = fSpin != 0 ? B + (sn * dy + cs * dz) : q[i][1];
            }
        } else {
            // Only kind 3 is raised along local z by the depth offset. These kinds subtract A,
            // where kind 1 adds it.
            const float h = nKind == 3 ? P.fDepthOffset : 0.0f;
            const float q[4][2] = {{-M - A, B + N}, {-M - A, B - N}, {M - A, B + N}, {M - A, B - N}};
            for (int i = 0; i < 4; ++i)
                local[i][0] = q[i][0], local[i][1] = q[i][1], local[i][2] = h;
        }
        UpdateDrawWorldViewProj();
        for (int i = 0; i < 4; ++i)
            c[i] = ProjectLocal(local[i][0], local[i][1], local[i][2]);
    }
    PopDrawMatrix();
    ParticleTextureRect(ctx, p, look);
    HandParticleQuad(ctx, c, look, look.afColour);
    return 1;
}

int DrawGroundParticle(const SParticleDrawContext& ctx, const CParticle& p)
{
    if (!EngineVars().ParticleDrawGround || (ctx.nPass & PARTICLE_PASS_PREVIEW))
        return 0;
    const CParticleParams& P = *ctx.pParticle;
    float colour[4];
    float raw[4];
    if (!ParticleRawColour(P, p, raw, false))
        return 0;
    // An explicit colour of 0xFFFFFFFF means none is set, and the tint applies. Otherwise red,
    // green and blue are read from bits 16, 8 and 0: 0x00FF8040 gives 255, 128 and 64. An untinted
    // particle ignores both.
    const uint32_t x = ctx.nExplicitColour;
    for (int i = 0; i < 3; ++i) {
        const float fScale = P.bUntinted ? 255.0f : x == 0xFFFFFFFF ? ctx.afTint[i] * 255.0f : float((x >> (16 - 8 * i)) & 255);
        colour[i] = raw[i] * fScale;
        if (P.nBlendGroup == 0)
            colour[i] *= raw[3];
    }
    colour[3] = raw[3] * 255.0f;

    float v[3], s[3], a[3];
    ParticlePosition(ctx, p, false, v);
    // Turns the effect-space offset by the ground yaw before it is placed; a yaw of 64 takes (1,
    // 0) to (0, 1).
    if (P.nSpace == PARTICLE_SPACE_EFFECT) {
        const int g = ctx.nGroundYaw & 255;
        const float sn = MathTables().arrSin[g], cs = MathTables().arrCos[g];
        const float x0 = v[0], y0 = v[1];
        v[0] = x0 * cs - y0 * sn;
        v[1] = x0 * sn + y0 * cs;
    }
    ParticleSizes(P, p, s);
    ParticleAngles(P, p, a);
    const float hw = P.fWidth * s[0] * 0.5f, hh = P.fHeight * s[1] * 0.5f;
    const float P1 = -(P.bPivotsScale ? P.fPivot1 * s[0] : P.fPivot1);
    const float P2 = P.bPivotsScale ? P.fPivot2 * s[1] : P.fPivot2;

    PushDrawMatrix();
    c_MATRIX& m = DrawMatrixState().mDraw;
    if (P.nSpace == PARTICLE_SPACE_WORLD) {
        // 0.15625 is 40 / 256, and the later factor 0.1 turns matrix units into grid cells: a
        // position of 256 becomes 40, then 4 cells of 64.
        m.m[3][0] = v[0] * 0.15625f;
        m.m[3][1] = v[1] * 0.15625f;
        SetDrawMatrixAngleF(a[0]);
    } else {
        DrawMatrixState().mDraw = MathTables().mIdentity;
        SetDrawMatrixTranslation(v[0] / 256.0f, v[1] / 256.0f, v[2] / 256.0f);
        SetDrawMatrixAngleF(a[0] + float(ctx.nGroundYaw));
        MultiplyDrawMatrixByTop();
    }
    const float lx[2] = {P2 - hw, P2 + hw}, ly[2] = {P1 - hh, P1 + hh};
    // The box must hold the rotated quad, so all four corners go through the matrix. Unrotated at
    // translation 40, extents of -0.5 and 0.5 give 2 and 6.
    float fMinX = 1e30f, fMinY = 1e30f, fMaxX = -1e30f, fMaxY = -1e30f;
    for (float px : lx)
        for (float py : ly) {
            const float wx = (px * 40 * m.m[0][0] + py * 40 * m.m[1][0] + m.m[3][0]) * 0.1f;
            const float wy = (px * 40 * m.m[0][1] + py * 40 * m.m[1][1] + m.m[3][1]) * 0.1f;
            fMinX = std::min(fMinX, wx), fMaxX = std::max(fMaxX, wx);
            fMinY = std::min(fMinY, wy), fMaxY = std::max(fMaxY, wy);
        }
    // m refers to the live draw matrix, so its translation has to be read before the pop restores
    // the previous one.
    const float afCorner[2] = {m.m[3][0] * 0.1f, m.m[3][1] * 0.1f};
    PopDrawMatrix();
    // Takes the next grid index only when the fraction exceeds 0.01, so rounding noise adds no
    // extra row: 6.005 stays 6, 6.2 becomes 7.
    const auto RoundUp = [](float f) { return int(f) + (f - std::trunc(f) > 0.01f ? 1 : 0); };

    SParticleLook look;
    ParticleTextureRect(ctx, p, look);
    GetParticlesRenderer().AddTerrainMappedParticle(
        look.pTexture, look.pSecondTexture, P.bMirrorV, P.bMirrorU, ctx.pEffect, int(fMinX), int(fMinY),
        RoundUp(fMaxX), RoundUp(fMaxY), afCorner[0] + (P2 + hw) * 4.0f, afCorner[1] + (P1 + hh) * 4.0f,
        int(a[0]) & 255, (P2 - hw) * 4, (P1 - hh) * 4, (P2 + hw) * 4, (P1 + hh) * 4, colour, P.nBlendGroup,
        P.nDrawLayer);
    return 1;
}

// The beam runs from the origin of the enclosing frame to the particle's position, which is
// measured in a frame placed at the target and turned by the angle from the target to that origin.
int DrawBeamParticle(const SParticleDrawContext& ctx, const CParticle& p)
{
    if (!EngineVars().ParticleDrawBeams)
        return 0;
    const CParticleParams& P = *ctx.pParticle;
    SParticleLook look;
    if (!ParticleColour(ctx, p, look.afColour, false))
        return 0;
    float v[3], s[3];
    ParticlePosition(ctx, p, false, v);
    ParticleSizes(P, p, s);
    const float r0 = P.fStripWidth * s[0] * 0.5f, r1 = P.fStripWidth * s[1] * 0.5f;

    PushDrawMatrix();
    DrawMatrixState().mDraw = MathTables().mIdentity;
    MultiplyDrawMatrixByTop();
    // Dividing by 40 undoes the matrix scale; the factor 256 below then brings the origin to the
    // target's units, so a translation of 80 becomes 2 and then 512.
    const float afOrigin[2] = {DrawMatrixState().mDraw.m[3][0] * 0.025f, DrawMatrixState().mDraw.m[3][1] * 0.025f};
    float w0 = 0, w1 = 0;
    const c_VECTOR p0 = ProjectWithHalfWidth(r0, w0);
    PopDrawMatrix();

    const int32_t* t = ctx.anTarget;
    const int a = GetAngleFromTo(t[0], t[1], int(afOrigin[0] * 256.0f), int(afOrigin[1] * 256.0f));
    PushDrawMatrix();
    SetDrawMatrixPosition(float(t[0]) / 256.0f, float(t[1]) / 256.0f, float(t[2]) / 256.0f);
    SetDrawMatrixAngle(a);
    // The second push nests the particle's offset inside the target frame, hence the two pops
    // after the projection.
    PushDrawMatrix();
    DrawMatrixState().mDraw = MathTables().mIdentity;
    SetDrawMatrixTranslation(v[0] / 256.0f, v[1] / 256.0f, v[2] / 256.0f);
    MultiplyDrawMatrixByTop();
    const c_VECTOR p1 = ProjectWithHalfWidth(r1, w1);
    PopDrawMatrix();
    PopDrawMatrix();

    int nWidth = 0, nHeight = 0;
    if (const auto* pState = &DrawMatrixState()) {
        nWidth = int(pState->fCentreX * 2.0f);
        nHeight = int(pState->fCentreY * 2.0f);
    }
    const auto OffScreen = [&](const c_VECTOR& q) {
        return q.x < 0 || q.x >= float(nWidth) || q.y < 0 || q.y >= float(nHeight);
    };
    // With an end off the screen, the beam is kept only if its screen direction agrees with its
    // world direction less the camera yaw, within 64 steps of 128. A sum of 150 is drawn; 200 is
    // 72 away and is dropped.
    if (OffScreen(p0) || OffScreen(p1)) {
        const int b = GetAngleFromTo(int(p1.x), int(p1.y), int(p0.x), int(p0.y));
        const int c = (b + a - int(DrawMatrixState().fCameraYaw)) & 255;
        if (std::abs(c - 128) > 64)
            return 0;
    }
    c_VECTOR c[4];
    WidenScreenLine(p0, w0, p1, w1, c);
    ParticleTextureRect(ctx, p, look);
    // Must follow ParticleTextureRect, because it replaces the V range that call has set.
    ParticleRepeatRect(P, p, 1, look.afRect);
    HandParticleQuad(ctx, c, look, look.afColour);
    return 1;
}

void ParticleRepeatRect(const CParticleParams& P, const CParticle& p, int nLinks, float (&r)[4])
{
    // These cases keep the rectangle they came with.
    if (P.nTextureMode == 1 || P.arrTextures.size() > 1 || P.fVRepeat == 1.0f)
        return;
    const int C = std::max(1, P.nAtlasColumns), R = std::max(1, P.nAtlasRows);
    // The integer division gives the atlas row, and the id shifts the start so that, with one
    // link, the next id begins where this one ends. Frame 5 of 4 columns, id 2, repeat 0.5 and 2
    // rows give (1 + 2) * 0.25 = 0.75, so V runs from 0.75 to 1.0.
    const float x = (float(std::max(0, int(p.nFrame)) / C) + float(p.nId)) * (P.fVRepeat / float(R));
    r[1] = x - std::trunc(x);
    r[3] = r[1] + float(nLinks) * P.fVRepeat / float(R);
}

// The shadow map pass: the depth of the casters around the camera, seen from the sun, drawn once per
// frame into the renderer's shadow map, and the light matrices the terrain and material shaders sample it
// with.
#include "3dengineex/Renderer/ShadowMapPass.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Renderer/FramePasses.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Red is 0xFF, so an R32F map is cleared to 1.0, the farthest depth, which means no occluder.
constexpr uint32_t SHADOW_CLEAR_COLOUR = 0x00FFFFFF;

// Entries not listed stay 0. The matrices are for row vectors (v x M), which is why translations
// sit in the fourth row. The caller must pass at most four rows of four, as nothing checks the
// count.
c_MATRIX Rows(std::initializer_list<std::initializer_list<float>> rows)
{
    c_MATRIX m{};
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (float f : row)
            m.m[r][c++] = f;
        ++r;
    }
    return m;
}

// a x b: a applied first.
c_MATRIX Then(const c_MATRIX& a, const c_MATRIX& b)
{
    // MatrixMultiply takes the transform applied last as its first operand, hence the swap.
    // GenerateShadowMap calls it directly in that same order.
    c_MATRIX m;
    MatrixMultiply(m, b, a);
    return m;
}

c_MATRIX Translation(float x, float y, float z)
{
    c_MATRIX m = IDENTITY_MATRIX;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// A positive angle turns +y towards +z.
c_MATRIX RotationX(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return Rows({{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}});
}

// A positive angle turns +z towards +x.
c_MATRIX RotationY(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return Rows({{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}});
}

// A number whose exponent bits are all zero (zero or denormal) takes no part in the slope search.
bool IsZeroish(float f)
{
    // Copying the bits avoids an aliasing cast. The mask keeps only the exponent, so -0 counts as
    // zero too.
    uint32_t n;
    std::memcpy(&n, &f, 4);
    return (n & 0x7F800000u) == 0;
}

} // namespace

// Treats v as a point: its own w is ignored and taken as 1. The result is divided by the
// transformed w, with 1 in place of a w of 0 so that the division stays defined.
c_VECTOR TransformCoord(const c_VECTOR& v, const c_MATRIX& m)
{
    float r[4];
    for (int c = 0; c < 4; ++c)
        r[c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c] + m.m[3][c];
    const float w = r[3] != 0.0f ? r[3] : 1.0f;
    return {r[0] / w, r[1] / w, r[2] / w, 1.0f};
}

// Moves the camera to the origin, then turns about y, then about x, without scaling, so distances
// stay in world units. Tilts are in degrees, sun angles in radians. With tilts 30 and 0, a fSunA
// of 0 gives a -30 degree turn about x and none about y; a fSunA of pi/2 gives the reverse.
c_MATRIX BuildShadowLightView(const c_VECTOR& vCamera, float fTilt1, float fTilt2, float fSunA, float fSunB)
{
    const float a = fTilt1 * PI / 180.0f, b = fTilt2 * PI / 180.0f;
    const c_MATRIX mTranslate = Translation(-vCamera.x, -vCamera.y, -vCamera.z);
    const c_MATRIX mY = RotationY(-(a * std::sin(fSunA) + b * std::sin(fSunB)));
    const c_MATRIX mX = RotationX(-(a * std::cos(fSunA) + b * std::cos(fSunB)));
    return Then(Then(mTranslate, mY), mX);
}

// Looks down -z and maps depth to 0..1: z = -zn gives 0 and z = -zf gives 1, while x = l gives -1
// and x = r gives 1. Opposite planes must differ, or the scales divide by zero.
c_MATRIX OrthoOffCenterRH(float l, float r, float b, float t, float zn, float zf)
{
    return Rows({{2.0f / (r - l), 0, 0, 0},
                 {0, 2.0f / (t - b), 0, 0},
                 {0, 0, 1.0f / (zn - zf), 0},
                 {(l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1}});
}

// Builds a projective warp, applied after the light's view-projection, that gives the part of the
// view near the camera more of the map. The first four corners must be the near side and the last
// four the far side. The steps accumulate in W, and each later step measures the corners as W has
// left them.
c_MATRIX ComputeTrapezoidWarp(float fNear, float fFar, const c_MATRIX& mLightViewProj, const c_VECTOR arrCorners[8])
{
    c_VECTOR arrLight[8];
    for (int i = 0; i < 8; ++i)
        arrLight[i] = TransformCoord(arrCorners[i], mLightViewProj);
    // The centre line from the far side to the near side, turned onto +x.
    float nx = 0, ny = 0, fx = 0, fy = 0;
    for (int i = 0; i < 4; ++i) {
        nx += arrLight[i].x * 0.25f;
        ny += arrLight[i].y * 0.25f;
        fx += arrLight[4 + i].x * 0.25f;
        fy += arrLight[4 + i].y * 0.25f;
    }
    const float cx = (nx + fx) * 0.5f, cy = (ny + fy) * 0.5f;
    // Half the distance between the two side centres. When they coincide there is no direction,
    // and +x is used instead of dividing by zero.
    const float fLength = std::sqrt((nx - cx) * (nx - cx) + (ny - cy) * (ny - cy));
    const float ux = fLength > 0.0f ? (nx - cx) / fLength : 1.0f, uy = fLength > 0.0f ? (ny - cy) / fLength : 0.0f;
    c_MATRIX W = Then(Translation(-cx, -cy, 0.0f), Rows({{ux, -uy, 0, 0}, {uy, ux, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));

    c_VECTOR vMin{1e8f, 1e8f, 1e8f, 1e8f}, vMax{-1e8f, -1e8f, -1e8f, -1e8f};
    for (const c_VECTOR& p : arrLight) {
        const c_VECTOR q = TransformCoord(p, W);
        vMin = {std::min(vMin.x, q.x), std::min(vMin.y, q.y), std::min(vMin.z, q.z), vMin.w};
        vMax = {std::max(vMax.x, q.x), std::max(vMax.y, q.y), std::max(vMax.z, q.z), vMax.w};
    }
    // Scaling by the larger absolute value keeps the midpoint of the centre line at the origin. An
    // x range of -4..2 gives sx = 4 and becomes -1..0.5, so fLambda is 1.5.
    const float sx = std::max(std::fabs(vMax.x), std::fabs(vMin.x));
    const float sy = std::max(std::fabs(vMax.y), std::fabs(vMin.y));
    W = Then(W, Rows({{1.0f / sx, 0, 0, 0}, {0, 1.0f / sy, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));

    const float fMaxX = vMax.x / sx, fMinX = vMin.x / sx, fMaxY = vMax.y / sy, fMinY = vMin.y / sy;
    const float fLambda = fMaxX - fMinX;
    const float fDelta = fLambda * EngineVars().TShadowDelta;
    const float fXi = EngineVars().TShadowFocus;
    // fEta is how far beyond the near edge the centre of projection lies, chosen so that the point
    // fDelta behind that edge lands at x = fXi in the map. With fLambda 2, TShadowDelta 0.25 and
    // fXi 0, fDelta is 0.5 and fEta is 1: the nearest quarter of the range fills half the map. It
    // is finite and positive only while 1 - fXi exceeds 2 * TShadowDelta.
    const float fEta = (1.0f + fXi) * fDelta * fLambda / ((1.0f - fXi) * fLambda - 2.0f * fDelta);
    const float q = fMaxX + fEta;

    // Slopes of the lines from the projection centre (q, 0) to the corners; the extremes bound the
    // view as seen from there. A corner at x = q would divide by zero and is skipped.
    float fMaxS = -1e8f, fMinS = 1e8f;
    for (const c_VECTOR& p : arrLight) {
        const c_VECTOR s = TransformCoord(p, W);
        if (IsZeroish(s.y) || IsZeroish(s.x - q))
            continue;
        const float fSlope = s.y / (s.x - q);
        fMaxS = std::max(fMaxS, fSlope);
        fMinS = std::min(fMinS, fSlope);
    }
    // Mirrors x and moves the projection centre to the origin: the near edge is now at x = fEta
    // and the far edge at fEta + fLambda.
    W = Then(W, Rows({{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {q, 0, 0, 1}}));
    const float t = (std::fabs(fMinS) - fMaxS) * 0.5f, s = fMaxS + t;
    W = Then(W, Rows({{1, t, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
    const float k = (fFar - fNear) / (fMaxY - fMinY);
    // The last column copies x into w, which makes this a perspective along x. After the divide
    // the near edge is at 0 and the far edge at 1; in the example above, x = 1.5 gives 1.5 * (1 -
    // 1 / 1.5) = 0.5.
    W = Then(W, Rows({{(fEta + fLambda) / fLambda, 0, 0, 1},
                      {0, 1.0f / s, 0, 0},
                      {0, 0, 1.0f / (k * s), 0},
                      {-(fEta + fLambda) * fEta / fLambda, 0, 0, 0}}));
    // Turns 0..1 into 1..-1, so the near edge ends at x = 1. The 1 in the last row is multiplied
    // by w, so the step is right before the divide.
    return Then(W, Rows({{-2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}}));
}

// ---- the pass ----

void c_RENDERER::BuildTrapezoidalShadowMatrix(float fNear, float fFar)
{
    // Set first, so that the early return leaves m_mShadowMatrix equal to the plain light
    // view-projection.
    m_mShadowTrapezoid = IDENTITY_MATRIX;
    if (!EngineVars().ShadowMatrixKeep || !m_pFrameCamera)
        return;
    // Nine points are filled in, and the warp takes the eight from index 1. m_mShadowLightViewProj
    // must already be this frame's.
    c_VECTOR arrPoints[9];
    m_pFrameCamera->GetShadowFrustumCorners(arrPoints);
    m_mShadowTrapezoid = ComputeTrapezoidWarp(fNear, fFar, m_mShadowLightViewProj, arrPoints + 1);
}

// On success the caller must go on to FinishShadowMap, which turns colour writes back on. On
// failure no render state has been changed yet.
bool c_RENDERER::BindShadowTargets()
{
    c_D3DINTERFACE& owner = *GetD3DInterface();
    if (!m_pShadowColour || !m_pShadowColour->m_pSurface || !m_pShadowDepth || !m_pShadowDepth->m_pSurface ||
        owner.SetRenderTarget(m_pShadowColour->m_pSurface) != GFX_OK ||
        owner.SetDepthStencilSurface(m_pShadowDepth->m_pSurface) != GFX_OK) {
        REPORT_ERROR(nullptr);
        return false;
    }
    // With hardware shadow mapping the map is the depth alone: the colour target is never written nor
    // read, so clearing it would only cost the rasteriser a pass over the whole map.
    const bool bDepthOnly = EngineSettings().m_bHardwareDepthTexture != 0;
    if (bDepthOnly)
        owner.SetRenderState(GFXRS_COLORWRITEENABLE, 0);
    owner.GetDevice()->Clear(bDepthOnly ? GFXCLEAR_ZBUFFER : GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, SHADOW_CLEAR_COLOUR,
                             1.0f, 0);
    ReadViewportBack();
    return true;
}

// Puts the light in the camera's place in the frame record, so the camera accessors answer the
// light while casters are drawn. The pass does not load the camera's matrices back afterwards.
void c_RENDERER::LoadShadowLightRecord(const c_VECTOR& vCamera, const c_MATRIX& mProjection, float fDepthRange)
{
    m_record.mProjection = m_mCurrentProjection = mProjection;
    m_record.mView = m_mShadowLightView;
    m_record.mInverseView = IDENTITY_MATRIX;
    m_record.mViewProjection = m_mShadowLightViewProj;
    // InvertMatrix4x4 works in place, so the matrix is copied first.
    m_record.mInverseViewProjection = m_mShadowLightViewProj;
    InvertMatrix4x4(m_record.mInverseViewProjection);
    m_record.vPosition = {vCamera.x, vCamera.y, EngineVars().ShadowPassParamB, 1.0f};
    m_record.fFar = fDepthRange;
    m_mCurrentViewProjection = m_record.mViewProjection;
    m_mCurrentInverseViewProjection = m_record.mInverseViewProjection;
}

// Order matters: the light view comes first, then the box and projection, then the record and the
// warp, which read their product, and only then the targets and the draws. The wait at the top is
// needed because the terrain nodes drawn below come from the worker step.
void c_RENDERER::GenerateShadowMap()
{
    const SEngineVariables& vars = EngineVars();
    WaitForWorker();
    if (!EngineSettings().m_bDynamicShadows || vars.MapRenderMode || m_bModelPreview || !GetD3DInterface())
        return;
    // No casters are drawn here, but the map is still cleared, so no earlier frame's shadows stay
    // in it. m_bShadowMapDrawn is not set.
    if (!m_pFrameCamera || m_bInterior || m_bDungeon) {
        if (BindShadowTargets())
            FinishShadowMap();
        return;
    }
    m_bShadowMapPass = 1;
    c_VECTOR arrPoints[9];
    m_pFrameCamera->GetShadowFrustumCorners(arrPoints);
    const c_VECTOR P = m_pFrameCamera->m_vPosition;
    const float d = std::min(EngineSettings().m_fViewFadeStart, vars.ShadowRange);
    const c_LEVEL_MANAGER* pManager = GetLevelManager();
    const float fSunA = pManager ? pManager->m_fSunAzimuth : 0.0f, fSunB = pManager ? pManager->m_fSunElevation : 0.0f;
    m_mShadowLightView =
        BuildShadowLightView(P, EngineSettings().m_arrTiltAngles[0], EngineSettings().m_arrTiltAngles[1], fSunA, fSunB);

    // Bounds of the nine points relative to the camera, along the world x and y axes, because the
    // light view has the camera at its origin.
    c_VECTOR vMin{1e8f, 1e8f, 1e8f, 1e8f}, vMax{-1e8f, -1e8f, -1e8f, -1e8f};
    for (const c_VECTOR& p : arrPoints) {
        vMin = {std::min(vMin.x, p.x - P.x), std::min(vMin.y, p.y - P.y), 0, 0};
        vMax = {std::max(vMax.x, p.x - P.x), std::max(vMax.y, p.y - P.y), 0, 0};
    }
    // The margin of 150 lets in casters just outside the view, and d caps the reach on each side.
    // With d = 1000, a minimum of -2000 gives l = -1000 and a maximum of 300 gives r = 450.
    const float l = std::clamp(vMin.x - 150.0f, -d, d), r = std::clamp(vMax.x + 150.0f, -d, d);
    const float b = std::clamp(vMin.y - 150.0f, -d, d), t = std::clamp(vMax.y + 150.0f, -d, d);
    const float fNear = vars.ShadowPassParamA, fFar = vars.ShadowPassParamB;
    const c_MATRIX mProjection = OrthoOffCenterRH(l, r, b, t, fNear, fFar);
    MatrixMultiply(m_mShadowLightViewProj, mProjection, m_mShadowLightView);
    // The texture's real width is preferred to the setting, and the lower limit of 1 keeps the
    // reciprocals below finite.
    const float fSize =
        float(std::max(1, m_pShadowColour ? m_pShadowColour->m_nWidth : EngineSettings().m_nShadowMapSize));
    // Texel size in x and y, then the depth span: a 2048 map gives about 0.000488 for each of the
    // first two.
    m_vShadowMapParams = {1.0f / fSize, 1.0f / fSize, fFar - fNear, 0.0f};

    LoadShadowLightRecord(P, mProjection, fFar - fNear);
    BuildTrapezoidalShadowMatrix(fNear, fFar);
    MatrixMultiply(m_mShadowMatrix, m_mShadowTrapezoid, m_mShadowLightViewProj);
    if (!BindShadowTargets()) {
        m_bShadowMapPass = 0;
        return;
    }
    if (EngineSettings().m_bShadowMapPass && !m_bInterior)
        GetFramePasses().RenderTerrainShadows(m_arrVisibleTerrainNodes);
    DrawShaderQueuesShadow();
    // The flag drops before FinishShadowMap, so the border is not drawn as part of the caster
    // pass.
    m_bShadowMapPass = 0;
    m_bShadowMapDrawn = 1;
    FinishShadowMap();
}

void c_RENDERER::FinishShadowMap()
{
    c_D3DINTERFACE& owner = *GetD3DInterface();
    if (EngineSettings().m_bHardwareDepthTexture) {
        // 15 is the red, green, blue and alpha write bits together, undoing the 0 set in
        // BindShadowTargets.
        owner.SetRenderState(GFXRS_COLORWRITEENABLE, 15);
    } else {
        DrawShadowMapBorder();
    }
    ApplyDefaultRenderStates();
}

// Called only on the colour-map path, after BindShadowTargets has succeeded, so m_pShadowColour
// exists and is still bound.
void c_RENDERER::DrawShadowMapBorder()
{
    // A two-texel frame of "no occluder" along the edges, so that lookups clamped to the border find no
    // shadow there.
    c_D3DINTERFACE& owner = *GetD3DInterface();
    const float S = float(m_pShadowColour->m_nWidth);
    owner.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    owner.SetRenderState(GFXRS_ZENABLE, 0);
    owner.SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
    // One and zero replace the old texel outright, so the corners, where two strips overlap, come
    // out the same.
    owner.SetRenderState(GFXRS_SRCBLEND, GFXBLEND_ONE);
    owner.SetRenderState(GFXRS_DESTBLEND, GFXBLEND_ZERO);
    owner.SetRenderState(GFXRS_ALPHATESTENABLE, 0);
    owner.SetVertexShader(nullptr);
    CGfxShader* pClear = owner.LoadPixelShader("clear.psh");
    if (!pClear || owner.SetPixelShader(pClear) != GFX_OK)
        REPORT_ERROR(nullptr);
    // Positions are already in pixels, so no matrix applies. SVertex must keep this field order:
    // position with rhw, colour, one texture coordinate pair.
    owner.SetFVF(GFXFVF_XYZRHW | GFXFVF_DIFFUSE | GFXFVF_TEX1);
    struct SVertex {
        float x, y, z, rhw;
        uint32_t nColour;
        float u, v;
    };
    // Left, top, right, bottom of each strip. With S = 1024 the right strip covers x 1022..1024.
    const float arrStrips[4][4] = {{0, 0, S, 2}, {0, 0, 2, S}, {S - 2, 0, S, S}, {0, S - 2, S, S}};
    // Four strips of two triangles: 24 vertices, the 8 triangles drawn below.
    SVertex arrVertices[24];
    int n = 0;
    for (const auto& rc : arrStrips) {
        const SVertex a{rc[0], rc[1], 0.5f, 1, 0, 0, 0}, b{rc[2], rc[1], 0.5f, 1, 0, 1, 0};
        const SVertex c{rc[0], rc[3], 0.5f, 1, 0, 0, 1}, d{rc[2], rc[3], 0.5f, 1, 0, 1, 1};
        for (const SVertex& v : {a, b, c, b, d, c})
            arrVertices[n++] = v;
    }
    owner.DrawPrimitiveUP(GFXPT_TRIANGLELIST, 8, arrVertices, sizeof(SVertex));
    owner.SetFVF(0);
    owner.SetPixelShader(nullptr);
}

void c_RENDERER::CreateShadowTargets()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    const int S = std::max(1, EngineSettings().m_nShadowMapSize);
    // With hardware shadow mapping the colour target only completes the target pair (colour writes are
    // off): a device that takes no R5G6B5 target gets an A8R8G8B8 one.
    const uint32_t nHardwareColour =
        pInterface->GetDevice()->CheckTextureFormat(GFXUSAGE_RENDERTARGET, GFXFMT_R5G6B5) ? GFXFMT_R5G6B5 : GFXFMT_A8R8G8B8;
    m_pShadowColour = pInterface->CreateRenderTarget(
        S, S, EngineSettings().m_bHardwareDepthTexture ? nHardwareColour : GFXFMT_R32F, 1, 0);
    // With hardware mapping this texture is the map itself; otherwise it only serves the depth
    // test while R32F holds the depths.
    m_pShadowDepth = EngineSettings().m_bHardwareDepthTexture ? pInterface->CreateDepthStencil(S, S, GFXFMT_D16, 0)
                                                              : pInterface->CreateDepthStencil(S, S, GFXFMT_D24X8, 1);
}

c_D3DTEXTURE* c_RENDERER::GetShadowMapTexture() const
{
    // Must see the same setting CreateShadowTargets saw, since that decided which texture holds
    // the depths.
    return EngineSettings().m_bHardwareDepthTexture ? m_pShadowDepth : m_pShadowColour;
}

/*
 * Draws the level's sun flares as additive screen quads along the line from the sun through the
 * screen centre, dimmed by how much of the sun is visible. RenderSunFlares projects the sun, reads
 * the pixel count of an earlier occlusion query, then issues the query again around a small quad
 * at the first flare. The count becomes a measured visibility, which StepSunVisibility blends into
 * the value kept in the sky box. Brightness comes from that kept value before it is stepped, so a
 * new measurement shows from the next call on.
 */
#include "3dengineex/SkyBox/SunFlares.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Positions are already in screen pixels, so no vertex transform applies to them.
constexpr uint32_t FLARE_FVF = GFXFVF_XYZRHW | GFXFVF_TEX1;
// The query quad sits just in front of the far plane, so anything drawn hides it.
constexpr float QUERY_DEPTH = 0.99999988f;
constexpr float QUERY_SCALE = 0.333f;
// A blocking read gives up after this many 10 ms polls and keeps the count of the frame before.
constexpr int BLOCKING_POLLS = 50;
// Eight of 255 in each channel: the quad is really drawn, and blended additively it brightens the
// picture by about 3 percent at most.
constexpr uint32_t QUERY_COLOUR = 0x08080808;

int s_nFlareDraws = 0;

#pragma pack(push, 1)
struct SFlareVertex {
    float x, y, z, rhw, u, v;
};
#pragma pack(pop)
static_assert(sizeof(SFlareVertex) == 24);

// Corners run top left, top right, bottom left, bottom right, and the two triangles share the edge
// between corners 1 and 2.
const uint16_t QUAD_INDICES[6] = {0, 1, 2, 2, 1, 3};

void DrawFlareQuad(c_D3DINTERFACE& owner, c_D3DTEXTURE* pTexture, float cx, float cy, float hw, float hh, float z)
{
    // hw and hh are half sizes: a centre of 100 with hw 20 covers 80 to 120.
    const SFlareVertex arrQuad[4] = {{cx - hw, cy - hh, z, 1, 0, 0}, {cx + hw, cy - hh, z, 1, 1, 0},
                                     {cx - hw, cy + hh, z, 1, 0, 1}, {cx + hw, cy + hh, z, 1, 1, 1}};
    // A texture that is not ready leaves the stage empty but the quad is still drawn, so the
    // occlusion count does not depend on loading.
    owner.SetTexture(0, pTexture && pTexture->IsReady() ? pTexture->m_pTexture : nullptr);
    owner.DrawIndexedPrimitiveUP(4, 2, QUAD_INDICES, arrQuad, sizeof(SFlareVertex));
    ++s_nFlareDraws;
}

void SetFlareStates(c_D3DINTERFACE& owner)
{
    owner.InvalidateStateCache(0);
    owner.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    owner.SetRenderState(GFXRS_ZENABLE, 0);
    // Depth writes stay off even while the query turns depth testing on, so its quad leaves no
    // trace in the depth buffer.
    owner.SetRenderState(GFXRS_ZWRITEENABLE, 0);
    owner.SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
    owner.SetRenderState(GFXRS_SRCBLEND, GFXBLEND_ONE);
    owner.SetRenderState(GFXRS_DESTBLEND, GFXBLEND_ONE);
    owner.SetRenderState(GFXRS_ALPHATESTENABLE, 0);
    owner.SetVertexShader(nullptr);
    owner.BeginShaderText();
    // The texture is multiplied by constant register 10, which is why the colour calls below pass
    // 10.
    for (const char* szLine : {"ps_2_0", "dcl t0.xy", "dcl_2d s0", "texld r0, t0, s0", "mul r0, r0, c10", "mov oC0, r0"})
        owner.AddShaderLine(szLine);
    owner.SetPixelShader(owner.EndPixelShaderText());
    owner.SetSamplerState(0, GFXSAMP_MAGFILTER, GFXTEXF_LINEAR);
    owner.SetSamplerState(0, GFXSAMP_MINFILTER, GFXTEXF_LINEAR);
    owner.SetSamplerState(0, GFXSAMP_MIPFILTER, GFXTEXF_NONE);
    owner.SetSamplerState(0, GFXSAMP_ADDRESSU, GFXTADDRESS_CLAMP);
    owner.SetSamplerState(0, GFXSAMP_ADDRESSV, GFXTADDRESS_CLAMP);
    owner.SetFVF(FLARE_FVF);
}

// The previous frame's count: without waiting (a count not ready keeps the stored one), or waiting with
// 10 ms polls, bounded so that a query that never answers cannot stall the frame for good.
uint32_t TakeQueryCount(c_D3DQUERY& query, c_SKYBOX& sky)
{
    uint32_t nPixels = 0;
    if (EngineVars().AsyncOcclusionQuery) {
        if (query.GetData(&nPixels) != GFX_OK)
            nPixels = sky.m_nSunPixels;
        sky.m_nSunPixels = nPixels;
        return nPixels;
    }
    GfxResult nResult = query.GetData(&nPixels);
    // Fifty polls of 10 ms bound the wait to roughly half a second.
    for (int nPoll = 0; nResult != GFX_OK && nPoll < BLOCKING_POLLS; ++nPoll) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        nResult = query.GetData(&nPixels);
    }
    return nResult == GFX_OK ? nPixels : sky.m_nSunPixels;
}

// The sun's place on the screen in pixels and its clip w and depth; false behind the camera.
bool ProjectSun(const c_RENDERER& renderer, float W, float H, float& sx, float& sy)
{
    const c_ENTITY_CAMERA* pCamera = GetLevelManager() ? GetLevelCamera() : nullptr;
    // The sun is placed at the camera's far distance. Without a camera the scale is 0 and the
    // point collapses onto the eye, where a perspective w is about 0 and the test below rejects
    // it.
    const float f = pCamera ? pCamera->m_fFar : 0.0f;
    const c_VECTOR camera = renderer.GetCameraPosition();
    const c_MATRIX mPlace{{{f, 0, 0, 0}, {0, f, 0, 0}, {0, 0, f, 0}, {camera.x, camera.y, camera.z, 1}}};
    c_MATRIX mFull;
    // The transform applied last is passed first, because points are row vectors here: placement,
    // then view, then projection. The second call uses mFull as both input and output.
    MatrixMultiply(mFull, renderer.GetViewMatrix(), mPlace);
    MatrixMultiply(mFull, renderer.GetProjectionMatrix(), mFull);
    c_VECTOR sun = GetLevelManager() ? *GetSunDirection() : c_VECTOR{};
    const float fLength = std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
    if (fLength > 0)
        sun = {sun.x / fLength, sun.y / fLength, sun.z / fLength, 0};
    // The point is lowered by 0.45 of the far distance after scaling, so a sun straight overhead
    // lands 0.55 of that distance above the camera.
    const float p[4] = {sun.x, sun.y, sun.z - 0.45f, 1.0f};
    float out[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            out[j] += p[i] * mFull.m[i][j];
    const float w = out[3];
    if (w <= 0.0001f || out[2] / w <= 0.0f)
        return false;
    // Maps -1..1 to pixels with y flipped: at 1920 x 1080, a projected (0.5, 0.5) becomes (1440,
    // 270). A sun outside the screen still returns true, with coordinates beyond its edges.
    sx = (0.5f * out[0] / w + 0.5f) * W;
    sy = (-0.5f * out[1] / w + 0.5f) * H;
    return true;
}

} // namespace

float SunVisibilityFromPixels(uint32_t nPixels, float hw, float hh)
{
    if (nPixels < 2)
        return 0.0f;
    // Full visibility needs only 93 percent of the quad's area. With hw 10 and hh 5 the area is
    // 200, which gives 186, so 93 pixels mean 0.5. A quad too small to reach one whole pixel
    // counts as fully visible.
    const float fFull = std::trunc((2.0f * hw * 2.0f * hh + 1.0f) * 0.93f);
    return fFull > 0 ? std::clamp(float(nPixels) / fFull, 0.0f, 1.0f) : 1.0f;
}

void StepSunVisibility(c_SKYBOX& sky, float fMeasured, uint32_t nNow)
{
    // The first call only records the time. The unsigned difference stays right when the
    // millisecond counter wraps.
    const uint32_t dt = sky.m_nSunVisibilityTime ? nNow - sky.m_nSunVisibilityTime : 0;
    sky.m_nSunVisibilityTime = nNow;
    // The share of the gap closed grows with time and reaches 1 after 500 ms: 100 ms closes a
    // fifth, moving 0 towards 1 as far as 0.2.
    const float u = std::min(float(dt) * 0.002f, 1.0f);
    sky.m_fSunVisibility = std::clamp(sky.m_fSunVisibility + (fMeasured - sky.m_fSunVisibility) * u, 0.0f, 1.0f);
}

int GetSunFlareDrawCount()
{
    return s_nFlareDraws;
}

void RenderSunFlares(c_SKYBOX* pSky)
{
    c_LEVEL_MANAGER* pManager = GetLevelManager();
    if (!pSky || !EngineVars().SunFlaresEnabled || !pManager || pManager->m_arrSunFlares.empty())
        return;
    c_RENDERER* pRenderer = GetRenderer();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    SGfxViewport viewport;
    if (pRenderer)
        pRenderer->GetViewport(viewport);
    const float W = float(viewport.nWidth), H = float(viewport.nHeight);
    float sx = 0, sy = 0;
    float fMeasured = 0.0f;
    // The engine clock keeps the smoothing the same in every run of a recorded game.
    const uint32_t nNow = uint32_t(GetEngineTimeMs());
    // ProjectSun comes last because it needs the renderer tested before it. At night or with the
    // sun behind the camera the measurement is 0, so the visibility fades out instead of stopping
    // at its old value.
    if (!pRenderer || !pInterface || pSky->m_fDayFlag <= 0.5f || !ProjectSun(*pRenderer, W, H, sx, sy)) {
        StepSunVisibility(*pSky, fMeasured, nNow);
        return;
    }
    c_D3DINTERFACE& owner = *pInterface;
    // This is the sun mirrored through the screen centre. Position 0 puts a flare on the sun, 0.5
    // on the centre and 1 on the mirrored point: with width 1000 and the sun at 200, position 0.5
    // gives 500.
    const float mx = W - sx, my = H - sy;
    const auto centre = [&](const SSunFlare& flare, float& cx, float& cy) {
        cx = sx + flare.fPosition * (mx - sx);
        cy = sy + flare.fPosition * (my - sy);
    };
    SetFlareStates(owner);
    const float fLevelFade = pSky->m_vColorFade.w;
    float F = 0.0f;
    if (c_D3DQUERY* pQuery = pRenderer->GetSunOcclusionQuery()) {
        owner.SetRenderState(GFXRS_ZENABLE, 1);
        owner.SetRenderState(GFXRS_ZFUNC, GFXCMP_LESSEQUAL);
        owner.SetPixelShaderConstantColor(QUERY_COLOUR, 10);
        // The old count has to be read before the query is issued again below.
        const uint32_t nPixels = TakeQueryCount(*pQuery, *pSky);
        const SSunFlare& first = pManager->m_arrSunFlares.front();
        const float hw = first.fSize * W * QUERY_SCALE, hh = first.fSize * H * QUERY_SCALE;
        float cx = 0, cy = 0;
        centre(first, cx, cy);
        pQuery->Issue(false);
        DrawFlareQuad(owner, first.pTexture, cx, cy, hw, hh, QUERY_DEPTH);
        owner.SetFVF(0);
        owner.SetFVF(FLARE_FVF);
        pQuery->Issue(true);
        owner.SetRenderState(GFXRS_ZENABLE, 0);
        fMeasured = SunVisibilityFromPixels(nPixels, hw, hh);
        if (pSky->m_fSunVisibility >= 0.0001f)
            F = (1.0f - fLevelFade) * pSky->m_fSunVisibility;
    } else {
        // Without a query nothing measures the sun, so only the level fade dims the flares.
        F = 1.0f - fLevelFade;
    }
    if (F >= 0.0001f) {
        F = std::min(F, 1.0f);
        const c_VECTOR diffuse = *GetSunDiffuse();
        const auto channel = [F](float f, int nShift) {
            // Clamping before scaling keeps a bright channel from spilling into its neighbour: 0.5
            // at F 0.8 gives 102.
            return uint32_t(std::clamp(f * F, 0.0f, 1.0f) * 255.0f) << nShift;
        };
        owner.SetPixelShaderConstantColor(
            channel(diffuse.w, 24) | channel(diffuse.x, 16) | channel(diffuse.y, 8) | channel(diffuse.z, 0), 10);
        for (const SSunFlare& flare : pManager->m_arrSunFlares) {
            float cx = 0, cy = 0;
            centre(flare, cx, cy);
            // Sizes are fractions of the screen used as half extents, so 0.1 at width 1000 is 200
            // pixels wide.
            DrawFlareQuad(owner, flare.pTexture, cx, cy, flare.fSize * W, flare.fSize * H, 1.0f);
        }
        owner.SetFVF(0);
    }
    owner.SetPixelShader(nullptr);
    StepSunVisibility(*pSky, fMeasured, nNow);
}

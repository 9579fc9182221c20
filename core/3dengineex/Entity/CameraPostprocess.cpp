/*
 * Draws a camera's full-screen work as pre-transformed triangles taken from memory: one effect
 * chosen by mode, which reads the scene target through vpost.efx, and overlays laid over the
 * current viewport. LoadVpostEffect fills the shared record s_vpost, where the effect's setters
 * and drawing code find their handles, and ReleaseVpostEffect empties it again. The overlays
 * bypass the effect: each sets its render states, pixel shader and texture if it has one, builds
 * its vertices and ends in DrawOverlay, which clears the vertex format and shader. Later overlays
 * cover earlier ones, so the letterbox bars lie on top of the fade.
 */
#include "3dengineex/Entity/CameraPostprocess.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/ShaderLines.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* VPOST_FILE = "vpost.efx";
// The three formats must match their vertex structs field for field: x, y, z, rhw, then the
// colour, then one, two or no pairs of texture coordinates.
constexpr uint32_t QUAD_FVF = GFXFVF_XYZRHW | GFXFVF_DIFFUSE | GFXFVF_TEX1;
constexpr uint32_t DISTORT_FVF = GFXFVF_XYZRHW | GFXFVF_DIFFUSE | GFXFVF_TEX2;
constexpr uint32_t SOLID_FVF = GFXFVF_XYZRHW | GFXFVF_DIFFUSE;
// An overlay whose amount is at or below this is skipped whole, so it costs no state changes and
// no draw call.
constexpr float ON_THRESHOLD = 0.0001f;

// Loading order: the three screen-effect techniques come first, the HDR ones after the noise shader.
const char* const TECHNIQUE_NAMES[VPOST_TECHNIQUES] = {
    "RenderSimple", "RenderBlur", "RenderDissort", "RenderHDRBase", "RenderHDRBase_DOF", "RenderHDR_LDR",
    "RenderHDRX", "RenderHDRY", "RenderPRTDIS", "RenderHDRBase_DRM", "RenderHDRBase_DOF_DRM", "RenderPRTDIS_DRM",
    "HDRCalculateLuminance", "RenderOutOfFocus", "RenderHDRBase_DOFHalf", "RenderHDRBase_DOFHalf_DRM",
};
// The first HDR technique's enum value doubles as the count of those before it, here 3. The name
// table is indexed by the same enum, so a new technique needs its name at the matching place.
constexpr int SCREEN_TECHNIQUES = VPOST_HDR_BASE;

// Indexed by EVpostParameter, so both lists must keep the same order; a swapped pair would send
// values to the wrong parameter without any error.
const char* const PARAMETER_NAMES[VPOST_PARAMETERS] = {
    "IN_RendertargetTexture", "IN_Color", "IN_RendertargetSize", "IN_DissortTexture", "IN_DissortScale",
    "IN_DissortColor", "IN_HDRBaseTextureA", "IN_HDRBaseTextureB", "IN_HDRBaseTextureAP", "IN_HDRBaseTextureBP",
    "IN_HDRBlurOffset", "IN_ExposureLevel", "IN_GammaCtrl", "IN_HDRDefog", "IN_HDRCutoff", "IN_BloomTable",
    "IN_GlowMull", "IN_HDRSaturation", "IN_DreamlandFactor", "IN_PencilTexture",
};
// Six parameters, indices 0 to 5, serve the screen effects; the HDR ones start at index 6.
constexpr int SCREEN_PARAMETERS = VP_HDR_TEXTURE_A;

// Texture times vertex colour; texture colour times vertex colour with the vertex's alpha; vertex colour.
const char* const SHADER_TEXTURED[] = {"ps_2_0", "dcl t0.xy", "dcl v0.xyzw", "dcl_2d s0", "texld r0, t0, s0",
                                       "mul r0, r0, v0", "mov oC0, r0"};
const char* const SHADER_GRAIN[] = {"ps_2_0",           "dcl t0.xy",         "dcl v0.xyzw",     "dcl_2d s0",
                                    "texld r0, t0, s0", "mul r0.rgb, r0, v0", "mov r0.a, v0.a", "mov oC0, r0"};
const char* const SHADER_SOLID[] = {"ps_2_0", "dcl v0.xyzw", "mov r0, v0", "mov oC0, r0"};

// Holds references to the noise shader, the pencil and the read-back texture, which must be given
// back before their pointers are overwritten.
SVpostResources s_vpost;

// The row count N comes from the array's type, so a shader table can gain or lose a line without a
// count to keep in step.
template <size_t N>
CGfxShader* ShaderFromLines(c_D3DINTERFACE& owner, const char* const (&arrLines)[N])
{
    return PixelShaderFromLines(owner, arrLines, int(N));
}

// A fresh jitter in -1..1 from the C library's generator.
float Jitter()
{
    // A generator value of 16383 gives 0 and a value of 0 gives about -0.99997.
    return float(CrtRand() - 16383) / 16383.5f;
}

// Alphas sent to the shaders stay strictly between 0 and 1.
float ClampAlpha(float f)
{
    return std::clamp(f, 0.01f, 0.99f);
}

// The range is half open: 0 to 3 loads indices 0, 1 and 2, and the next call starts at 3. The
// effect must already be in s_vpost.pEffect.
void LoadTechniques(int nFirst, int nEnd)
{
    for (int i = nFirst; i < nEnd; ++i)
        s_vpost.arrTechniques[i] = GetEffectTechnique(s_vpost.pEffect, TECHNIQUE_NAMES[i], 1, VPOST_FILE);
}

void LoadParameters(int nFirst, int nEnd)
{
    for (int i = nFirst; i < nEnd; ++i)
        s_vpost.arrParameters[i] = GetEffectParameter(s_vpost.pEffect, PARAMETER_NAMES[i], 1);
}

void CreateLuminanceReadback(c_D3DINTERFACE& owner)
{
    if (s_vpost.pLuminanceReadback)
        s_vpost.pLuminanceReadback->Release();
    // Cleared before the creation, so that a failure cannot leave the pointer on the texture just
    // released.
    s_vpost.pLuminanceReadback = nullptr;
    if (owner.CreateTexture(16, 16, 0, GFXFMT_R32F, GFXPOOL_SYSTEMMEM, &s_vpost.pLuminanceReadback) != GFX_OK)
        REPORT_ERROR(nullptr);
}

// Stage 0 reads the texture with linear filtering, no mipmaps, wrapping in u and v.
void BindOverlayTexture(c_D3DINTERFACE& owner, c_D3DTEXTURE* pTexture)
{
    owner.SetTexture(0, pTexture ? pTexture->m_pTexture : nullptr);
    owner.SetSamplerState(0, GFXSAMP_MAGFILTER, GFXTEXF_LINEAR);
    owner.SetSamplerState(0, GFXSAMP_MINFILTER, GFXTEXF_LINEAR);
    owner.SetSamplerState(0, GFXSAMP_MIPFILTER, GFXTEXF_NONE);
    // Wrapping is required: the overlays' coordinates run past 1 to tile the texture, and jitter
    // can push them below 0.
    owner.SetSamplerState(0, GFXSAMP_ADDRESSU, GFXTADDRESS_WRAP);
    owner.SetSamplerState(0, GFXSAMP_ADDRESSV, GFXTADDRESS_WRAP);
}

void SetOverlayStates(c_D3DINTERFACE& owner, bool bBlend)
{
    // The vertices already stand in screen pixels, so program and vertex shader are taken off;
    // culling and the depth test go too, so neither winding nor the fixed z of 0.5 can hide a
    // quad.
    owner.SetProgram(nullptr);
    owner.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    owner.SetRenderState(GFXRS_ZENABLE, 0);
    owner.SetVertexShader(nullptr);
    owner.SetRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    owner.SetRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    // The blend factors are set either way but count only with blending on; without it the quad
    // replaces what lies beneath.
    owner.SetRenderState(GFXRS_ALPHABLENDENABLE, bBlend ? 1 : 0);
    owner.SetRenderState(GFXRS_ALPHATESTENABLE, 0);
}

// Expects three vertices for each triangle and the pixel shader already set. Format and shader are
// cleared afterwards, so each overlay has to set its own again and later drawing does not inherit
// them.
void DrawOverlay(c_D3DINTERFACE& owner, const void* pVertices, uint32_t nTriangles, uint32_t nFvf, uint32_t nStride)
{
    owner.SetFVF(nFvf);
    owner.DrawPrimitiveUP(GFXPT_TRIANGLELIST, nTriangles, pVertices, nStride);
    owner.SetFVF(0);
    owner.SetPixelShader(nullptr);
}

// A quad over the viewport whose texture coordinates are u' = fScaleU u + fOffsetU (v likewise).
void BuildScaledQuad(const SGfxViewport& viewport, uint32_t nColour, float fScaleU, float fOffsetU, float fScaleV,
                     float fOffsetV, SScreenQuadVertex arrOut[6])
{
    BuildScreenQuad(viewport, 1.0f, nColour, 0.0f, 0.0f, arrOut);
    for (int i = 0; i < 6; ++i) {
        // The base quad runs from 0 to 1, so a scale of 5 with an offset of 0.25 gives coordinates
        // from 0.25 to 5.25.
        arrOut[i].u = fScaleU * arrOut[i].u + fOffsetU;
        arrOut[i].v = fScaleV * arrOut[i].v + fOffsetV;
    }
}

void DrawNoiseTint(c_D3DINTERFACE& owner, const c_ENTITY_CAMERA& camera, const SGfxViewport& viewport)
{
    c_RENDERER* pRenderer = GetRenderer();
    SetOverlayStates(owner, true);
    BindOverlayTexture(owner, pRenderer ? pRenderer->UseGreyNoiseTexture() : nullptr);
    const c_VECTOR& c = camera.m_vNoiseTint;
    // Separate declarators are evaluated left to right, so r1 takes the first random number; as
    // arguments of one call their order would be unspecified.
    const float r1 = Jitter(), r2 = Jitter();
    const float tu = camera.m_arrNoiseTintScale[0], tv = camera.m_arrNoiseTintScale[1];
    SScreenQuadVertex arrQuad[6];
    // The jitter is multiplied by the tiling: with tu 4 and r1 0.5 the offset is 2 and u runs from
    // 2 to 6. New numbers on each draw make the noise jump.
    BuildScaledQuad(viewport, PackColourARGB(c.x, c.y, c.z, c.w), tu, tu * r1, tv, tv * r2, arrQuad);
    owner.SetPixelShader(ShaderFromLines(owner, SHADER_TEXTURED));
    DrawOverlay(owner, arrQuad, 2, QUAD_FVF, sizeof(SScreenQuadVertex));
}

void DrawScrollingLayers(c_D3DINTERFACE& owner, const c_ENTITY_CAMERA& camera, const SGfxViewport& viewport)
{
    // Seconds, starting again from 0 after an hour: 3601500 ms gives 1.5. The reduction is done in
    // double, since a float would lose the fine steps of a large millisecond count.
    const float T = float(std::fmod(double(GetEngineTimeMs()) * 0.001, 3600.0));
    // Both layers are drawn once either is above the threshold; a layer with alpha 0 then goes out
    // with the lower limit 0.01.
    for (int k = 0; k < 2; ++k) {
        SetOverlayStates(owner, true);
        BindOverlayTexture(owner, camera.m_pPostTexture2);
        const float* pScroll = camera.m_arrLayerScroll[k];
        const float* pScale = camera.m_arrLayerScale[k];
        SScreenQuadVertex arrQuad[6];
        // The remainder keeps the offset smaller in size than the scale: a scroll of 0.5 at T = 5
        // with scale 2 gives 2.5, cut to 0.5, so u runs from 0.5 to 2.5.
        BuildScaledQuad(viewport, 0xFFFFFFFF, pScale[0], std::fmod(pScroll[0] * T, pScale[0]), pScale[1],
                        std::fmod(pScroll[1] * T, pScale[1]), arrQuad);
        // The pointer is tested as well as the result, so a shader that did not load is reported
        // even if setting null succeeds.
        if (owner.SetPixelShader(s_vpost.pNoiseShader) != GFX_OK || !s_vpost.pNoiseShader)
            REPORT_ERROR(nullptr);
        const c_VECTOR& colour = camera.m_arrLayerColour[k];
        const float arrColour[4] = {colour.x, colour.y, colour.z, ClampAlpha(camera.m_arrLayerAlpha[k])};
        // Layer 0 sends 0, 1, 0, 0 and layer 1 sends 0, 0, 1, 0; this vector goes to register 2
        // and the colour with its alpha to register 0.
        const float arrSelect[4] = {0.0f, k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, 0.0f};
        owner.SetPixelShaderConstantF(0, arrColour, 1);
        owner.SetPixelShaderConstantF(2, arrSelect, 1);
        DrawOverlay(owner, arrQuad, 2, QUAD_FVF, sizeof(SScreenQuadVertex));
    }
}

void DrawGrain(c_D3DINTERFACE& owner, const c_ENTITY_CAMERA& camera, const SGfxViewport& viewport)
{
    c_RENDERER* pRenderer = GetRenderer();
    SetOverlayStates(owner, true);
    BindOverlayTexture(owner, pRenderer ? pRenderer->UseGreyNoiseTexture() : nullptr);
    // The amount has to stay within 0..1, because the mask wraps instead of clamping: 0.5 gives
    // 127, but 1.01 gives 257, which becomes 1.
    const uint32_t nAlpha = uint32_t(int(camera.m_fGrainAmount * 255.0f)) & 0xFF;
    const float r1 = Jitter(), r2 = Jitter();
    SScreenQuadVertex arrQuad[6];
    // The shift binds tighter than the OR, so this is white with the grain amount as alpha. The
    // noise is tiled 5 times across and 6 times down, moved by a fresh jitter.
    BuildScaledQuad(viewport, nAlpha << 24 | 0xFFFFFF, 5.0f, r1, 6.0f, r2, arrQuad);
    owner.SetPixelShader(ShaderFromLines(owner, SHADER_GRAIN));
    DrawOverlay(owner, arrQuad, 2, QUAD_FVF, sizeof(SScreenQuadVertex));
}

// 20 bytes without padding, as SOLID_FVF lays them out; the struct's size is passed as the stride.
struct SSolidVertex {
    float x, y, z, rhw;
    uint32_t nColour;
};

// A full-width band from t0 to t1 of the viewport (one pixel beyond its edges), six vertices.
void BuildBand(const SGfxViewport& viewport, float t0, float t1, uint32_t nColour, SSolidVertex* pOut)
{
    // Borrowed for the x positions and the corner order; v then tells top corners from bottom
    // ones. With a zero offset it is exactly 0 or 1, so the comparison with 0.0f below is exact.
    SScreenQuadVertex arrQuad[6];
    BuildScreenQuad(viewport, 1.0f, nColour, 0.0f, 0.0f, arrQuad);
    // Repeats the one-pixel border of the quad: with nY 0 and a height of 720, t = 0 lands at -1
    // and t = 1 at 721.
    const float y0 = float(viewport.nY) - 1.0f, fHeight = float(viewport.nHeight) + 2.0f;
    for (int i = 0; i < 6; ++i)
        pOut[i] = {arrQuad[i].x, y0 + fHeight * (arrQuad[i].v == 0.0f ? t0 : t1), 0.5f, 1.0f, nColour};
}

void DrawFade(c_D3DINTERFACE& owner, const c_ENTITY_CAMERA& camera, const SGfxViewport& viewport)
{
    const float f = camera.m_fFadeAmount;
    const c_VECTOR& c = camera.m_vFadeColour;
    SSolidVertex arrQuad[6];
    // The amount scales colour and alpha alike, and blending multiplies by alpha again. White with
    // w = 1 at amount 0.5 therefore adds about a quarter of white while half of the picture
    // remains.
    BuildBand(viewport, 0.0f, 1.0f, PackColourARGB(c.x * f, c.y * f, c.z * f, c.w * f), arrQuad);
    SetOverlayStates(owner, true);
    owner.SetPixelShader(ShaderFromLines(owner, SHADER_SOLID));
    DrawOverlay(owner, arrQuad, 2, SOLID_FVF, sizeof(SSolidVertex));
}

void DrawLetterbox(c_D3DINTERFACE& owner, const c_ENTITY_CAMERA& camera, const SGfxViewport& viewport)
{
    // Each bar takes a tenth of the height per unit of size: size 1 on a 720-pixel viewport gives
    // a top bar from -1 to 71.2.
    const float b = 0.1f * camera.m_fLetterboxSize;
    SSolidVertex arrBars[12];
    BuildBand(viewport, 0.0f, b, 0xFF000000, arrBars);
    // The second bar fills vertices 6 to 11, so both go out in one call of four triangles.
    BuildBand(viewport, 1.0f - b, 1.0f, 0xFF000000, arrBars + 6);
    SetOverlayStates(owner, false);
    owner.SetPixelShader(ShaderFromLines(owner, SHADER_SOLID));
    DrawOverlay(owner, arrBars, 4, SOLID_FVF, sizeof(SSolidVertex));
}

// 36 bytes, matching DISTORT_FVF. The first coordinate pair is scaled and jittered for the
// distortion texture, the second is the plain position in the scene.
struct SDistortVertex {
    float x, y, z, rhw;
    uint32_t nColour;
    float u0, v0, u1, v1;
};

} // namespace

const SVpostResources& GetVpostResources()
{
    return s_vpost;
}

uint32_t PackColourARGB(float r, float g, float b, float a)
{
    // The cut comes before the clamp: 0.5 gives 127, 2.0 gives 510 and is held at 255, and a
    // negative value gives 0. Red 1, green 0.5, blue 0, alpha 1 packs to 0xFFFF7F00.
    const auto byte = [](float f) { return uint32_t(std::clamp(int(f * 255.0f), 0, 255)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// May run again for a reload: the shader, pencil and read-back texture of the earlier load are
// released before new ones take their place. Without an interface the record is left as it was.
void LoadVpostEffect()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    // Has to come first, since every handle below is looked up in this effect.
    s_vpost.pEffect = LoadEffect(VPOST_FILE);
    LoadTechniques(0, SCREEN_TECHNIQUES);
    LoadParameters(0, SCREEN_PARAMETERS);
    if (s_vpost.pNoiseShader)
        s_vpost.pNoiseShader->Release();
    s_vpost.pNoiseShader = pInterface->LoadPixelShader("noise.psh");
    LoadTechniques(SCREEN_TECHNIQUES, VPOST_TECHNIQUES);
    LoadParameters(SCREEN_PARAMETERS, VPOST_PARAMETERS);
    if (s_vpost.pPencil)
        pInterface->ReleaseTexture(s_vpost.pPencil, 1);
    s_vpost.pPencil = pInterface->LoadTexture("System/pencil.dds", 0, 0, 0, 0, 0, 0);
    CreateLuminanceReadback(*pInterface);
}

void ReleaseVpostEffect()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (pInterface && s_vpost.pPencil)
        pInterface->ReleaseTexture(s_vpost.pPencil, 1);
    if (s_vpost.pNoiseShader)
        s_vpost.pNoiseShader->Release();
    if (s_vpost.pLuminanceReadback)
        s_vpost.pLuminanceReadback->Release();
    // Zeroes the handles as well, which turns the parameter setters into no-ops and lets a second
    // release find nothing to give back.
    s_vpost = SVpostResources();
}

void BuildScreenQuad(const SGfxViewport& viewport, float fBorder, uint32_t nColour, float fOffsetU, float fOffsetV,
                     SScreenQuadVertex arrOut[6])
{
    // Two triangles sharing the diagonal from top right to bottom left. The same 0 or 1 pairs
    // serve as position factors and as texture coordinates.
    static const float s_arrCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    const float x0 = float(viewport.nX) - fBorder, y0 = float(viewport.nY) - fBorder;
    // The border counts on both sides: 1280 pixels with a border of 1 become 1282, from -1 to
    // 1281, and the 0..1 coordinates stretch over that whole width.
    const float fWidth = float(viewport.nWidth) + 2.0f * fBorder, fHeight = float(viewport.nHeight) + 2.0f * fBorder;
    for (int i = 0; i < 6; ++i) {
        const float s = s_arrCorners[i][0], t = s_arrCorners[i][1];
        arrOut[i] = {x0 + fWidth * s, y0 + fHeight * t, 0.5f, 1.0f, nColour, s + fOffsetU, t + fOffsetV};
    }
}

bool DrawVpostTechnique(int nTechnique, const void* pVertices, uint32_t nTriangles, uint32_t nFvf, uint32_t nStride)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    uint32_t nPasses = 0;
    // Handle 0 means the technique was not found and is refused before EffectBegin runs. Once that
    // call succeeds, End must follow, so there is no early return further down.
    if (!pInterface || !nTechnique || EffectBegin(s_vpost.pEffect, nTechnique, nPasses) != GFX_OK)
        return false;
    CGfxEffect& effect = *s_vpost.pEffect->m_pEffect;
    for (uint32_t nPass = 0; nPass < nPasses; ++nPass) {
        effect.BeginPass(nPass);
        // Hands over the parameter values before the draw; they must have been set before this
        // function is called.
        effect.CommitChanges();
        pInterface->SetFVF(nFvf);
        pInterface->DrawPrimitiveUP(GFXPT_TRIANGLELIST, nTriangles, pVertices, nStride);
        pInterface->SetFVF(0);
        effect.EndPass();
    }
    effect.End();
    return true;
}

void SetVpostVector(EVpostParameter eParameter, float x, float y, float z, float w)
{
    const float arrValues[4] = {x, y, z, w};
    // The handle is declared in the condition, so 0 skips the call and an effect without this
    // parameter is tolerated.
    if (const int nHandle = s_vpost.arrParameters[eParameter])
        EffectSetVector(s_vpost.pEffect, nHandle, arrValues, 4);
}

void SetVpostFloat(EVpostParameter eParameter, float fValue)
{
    if (const int nHandle = s_vpost.arrParameters[eParameter])
        EffectSetVector(s_vpost.pEffect, nHandle, &fValue, 1);
}

void SetVpostTexture(EVpostParameter eParameter, c_D3DTEXTURE* pTexture)
{
    if (const int nHandle = s_vpost.arrParameters[eParameter])
        EffectSetTexture(s_vpost.pEffect, nHandle, pTexture);
}

void RenderCameraScreenEffect(const SGfxViewport& viewport, c_ENTITY_CAMERA* pCamera, c_D3DTEXTURE* pSceneTarget)
{
    if (!s_vpost.pEffect || !pSceneTarget || !pCamera)
        return;
    const float W = float(pSceneTarget->m_nWidth), H = float(pSceneTarget->m_nHeight);
    SScreenQuadVertex arrQuad[6];
    BuildScreenQuad(viewport, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f, arrQuad);
    SetVpostTexture(VP_RENDERTARGET_TEXTURE, pSceneTarget);
    // Only modes 1 to 3 draw; any other value, 0 included, is reported, so the caller must ask for
    // this only while an effect is on.
    switch (pCamera->m_nScreenEffectMode) {
    case 1:
        DrawVpostTechnique(s_vpost.arrTechniques[VPOST_SIMPLE], arrQuad, 2, QUAD_FVF, sizeof(SScreenQuadVertex));
        break;
    case 2:
        // Size and texel step of the scene target, not of the viewport: 1280 x 720 gives 1280,
        // 720, about 0.00078 and about 0.00139.
        SetVpostVector(VP_RENDERTARGET_SIZE, W, H, 1.0f / W, 1.0f / H);
        DrawVpostTechnique(s_vpost.arrTechniques[VPOST_BLUR], arrQuad, 2, QUAD_FVF, sizeof(SScreenQuadVertex));
        break;
    case 3: {
        SDistortVertex arrDistort[6];
        // Drawn once before the loop, so all six vertices move by the same amount; a jitter per
        // vertex would tear the two triangles apart.
        const float ju = pCamera->m_arrDistortJitter[0] * Jitter();
        const float jv = pCamera->m_arrDistortJitter[1] * Jitter();
        for (int i = 0; i < 6; ++i) {
            const SScreenQuadVertex& q = arrQuad[i];
            arrDistort[i] = {q.x, q.y, q.z, q.rhw, q.nColour, pCamera->m_arrDistortTexScale[0] * q.u + ju,
                             pCamera->m_arrDistortTexScale[1] * q.v + jv, q.u, q.v};
        }
        SetVpostTexture(VP_DISSORT_TEXTURE, pCamera->m_pPostTexture1);
        SetVpostVector(VP_RENDERTARGET_SIZE, W, H, 1.0f / W, 1.0f / H);
        const c_VECTOR& c = pCamera->m_vDistortColour;
        SetVpostVector(VP_DISSORT_COLOR, c.x, c.y, c.z, ClampAlpha(pCamera->m_fDistortAlpha));
        SetVpostVector(VP_DISSORT_SCALE, pCamera->m_arrDistortScale[0], pCamera->m_arrDistortScale[1], 0.0f, 0.0f);
        DrawVpostTechnique(s_vpost.arrTechniques[VPOST_DISSORT], arrDistort, 2, DISTORT_FVF, sizeof(SDistortVertex));
        break;
    }
    default:
        REPORT_ERROR(nullptr);
        break;
    }
}

void RenderCameraOverlays(c_ENTITY_CAMERA* pCamera)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    if (!pInterface || !pCamera || !pRenderer)
        return;
    c_D3DINTERFACE& owner = *pInterface;
    const c_ENTITY_CAMERA& camera = *pCamera;
    SGfxViewport viewport;
    // Read once, so that all overlays cover the same rectangle.
    pRenderer->GetViewport(viewport);
    if (camera.m_vNoiseTint.w > ON_THRESHOLD)
        DrawNoiseTint(owner, camera, viewport);
    if (camera.m_arrLayerAlpha[0] > ON_THRESHOLD || camera.m_arrLayerAlpha[1] > ON_THRESHOLD)
        DrawScrollingLayers(owner, camera, viewport);
    if (camera.m_fGrainAmount > ON_THRESHOLD)
        DrawGrain(owner, camera, viewport);
    if (camera.m_fFadeAmount > ON_THRESHOLD)
        DrawFade(owner, camera, viewport);
    if (camera.m_bLetterbox)
        DrawLetterbox(owner, camera, viewport);
}

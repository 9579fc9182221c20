/*
 * Runs the scene target through a series of full-screen quads: a bright pass into pHalf2, an
 * optional measurement that writes new tone values into the engine settings, two blur stages that
 * carry the picture to pHalf1 and back, then a composite into the target bound on entry. Effect
 * parameters persist between draws, so textures, offsets and the bloom table are set right before
 * the stage that needs them. DrawStage puts the previous target back, which lets the composite
 * land in the right place. A stage that fails before the composite ends the chain without a
 * picture.
 */
#include "3dengineex/Renderer/HdrChain.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/CameraPostprocess.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Renderer/FramePasses.h"
#include "3dengineex/Renderer/PassCosts.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>
#include <cmath>

namespace {

// Fade and focus values at or below this count as off, so a float residue near zero does not
// switch a technique variant.
constexpr float ON_THRESHOLD = 0.0001f;
// XYZRHW marks positions as already transformed to pixels, so the quads skip the vertex transform.
// The flags must match the layout of SScreenQuadVertex.
constexpr uint32_t QUAD_FVF = GFXFVF_XYZRHW | GFXFVF_DIFFUSE | GFXFVF_TEX1;
// Side of the square read-back: MeasureLuminance walks this many rows and columns, and
// AdaptExposure divides by its square, 256. The luminance target and its read-back texture have to
// fit this size.
constexpr int LUMINANCE_SIZE = 16;

// Indices into the current post-processing values.
enum { TONE_EXPOSURE, TONE_GAMMA, TONE_DEFOG, TONE_CUTOFF, TONE_GLOW };

int Technique(EVpostTechnique eTechnique)
{
    return GetVpostResources().arrTechniques[eTechnique];
}

bool InterfaceFading()
{
    return EngineVars().InterfaceFade > ON_THRESHOLD;
}

// Binds one picture to two texture parameters, so a technique sees the same source through both.
// DrawComposite departs from this when the second parameter has to hold the out-of-focus scene.
void SetSourceTextures(EVpostParameter eFirst, EVpostParameter eMirror, c_D3DTEXTURE* pSource)
{
    SetVpostTexture(eFirst, pSource);
    SetVpostTexture(eMirror, pSource);
}

void SetSaturationAndFade()
{
    // The shader vector takes PostParam2 in x and PostParam1 in y, so the order here is not that
    // of the names.
    const SEngineVariables& vars = EngineVars();
    SetVpostVector(VP_HDR_SATURATION, vars.PostParam2, vars.PostParam1, vars.PostParam3, 0.0f);
    SetVpostFloat(VP_DREAMLAND_FACTOR, vars.InterfaceFade);
}

void SetBloomTable(int nTexels)
{
    // The kernel goes up as 16 vectors of four floats, 64 floats in one call. A zero handle skips
    // the upload.
    float arrTable[BLOOM_TAPS][4];
    BuildBloomTable(arrTable, nTexels);
    const SVpostResources& vpost = GetVpostResources();
    if (const int nHandle = vpost.arrParameters[VP_BLOOM_TABLE])
        EffectSetVector(vpost.pEffect, nHandle, &arrTable[0][0], BLOOM_TAPS * 4);
}

// One stage into its own target: the target is bound without depth, the stage quad drawn with half a
// texel of the source as offset, and the previous target, depth surface and viewport put back. False
// (reported) when the target cannot be bound; the caller then ends the chain.
bool DrawStage(c_D3DTEXTURE* pTarget, int nTechnique, const c_D3DTEXTURE* pSource)
{
    c_D3DINTERFACE& owner = *GetD3DInterface();
    SGfxViewport saved;
    // Saved before the target changes, because binding a render target in Direct3D 9 resets the
    // viewport to the whole of that target.
    owner.GetViewport(saved);
    CGfxSurface* pSavedTarget = nullptr;
    owner.GetRenderTarget(&pSavedTarget);
    if (!pTarget->m_pSurface || owner.SetRenderTarget(pTarget->m_pSurface) != GFX_OK) {
        REPORT_ERROR(nullptr);
        ReleaseSurface(pSavedTarget);
        owner.SetViewport(saved);
        return false;
    }
    CGfxSurface* pSavedDepth = nullptr;
    owner.GetDepthStencilSurface(&pSavedDepth);
    owner.SetDepthStencilSurface(nullptr);
    ApplyDefaultRenderStates();
    // Set after the defaults, which could otherwise leave the depth test on; no depth surface is
    // bound to test against.
    owner.SetRenderState(GFXRS_ZENABLE, 0);
    SGfxViewport whole;
    // Read after the bind, when the viewport spans the new target, so the quad fills it whatever
    // its size. The texture offset follows the source instead: a source 1024 wide gives 0.5 /
    // 1024, about 0.00049.
    owner.GetViewport(whole);
    SScreenQuadVertex arrQuad[6];
    BuildScreenQuad(whole, 0.5f, 0, 0.5f / float(pSource->m_nWidth), 0.5f / float(pSource->m_nHeight), arrQuad);
    DrawVpostTechnique(nTechnique, arrQuad, 2, QUAD_FVF, sizeof(SScreenQuadVertex));
    // The target goes back first and the viewport last, since binding the target would overwrite a
    // viewport restored earlier.
    if (pSavedTarget)
        owner.SetRenderTarget(pSavedTarget);
    owner.SetDepthStencilSurface(pSavedDepth);
    ReleaseSurface(pSavedTarget);
    ReleaseSurface(pSavedDepth);
    owner.SetViewport(saved);
    return true;
}

// A stage whose picture only this frame's composite reads, into a target that an earlier stage of the
// frame drew for the luminance measure: an unseen frame skips this stage's pixels alone.
bool DrawFrameOnlyStage(c_D3DTEXTURE* pTarget, int nTechnique, const c_D3DTEXTURE* pSource)
{
    CGfxTexture* pTexture = pTarget->m_pTexture;
    // The flag is raised for this one draw and then put back. The bright pass draws into the same
    // texture earlier in the frame, and the luminance measure needs those pixels even when the
    // frame is not seen.
    const bool bWasRedrawn = pTexture && pTexture->m_bRedrawnEachFrame;
    if (pTexture)
        pTexture->m_bRedrawnEachFrame = true;
    const bool bDrawn = DrawStage(pTarget, nTechnique, pSource);
    if (pTexture)
        pTexture->m_bRedrawnEachFrame = bWasRedrawn;
    return bDrawn;
}

// Reads the luminance target back and adapts the exposure; false (reported) when the read-back fails.
bool MeasureLuminance(c_D3DTEXTURE* pLuminance)
{
    // Without a read-back texture the measurement counts as done, and the chain goes on with the
    // tone values already in the settings.
    CGfxTexture* pReadback = GetVpostResources().pLuminanceReadback;
    if (!pReadback)
        return true;
    c_D3DINTERFACE& owner = *GetD3DInterface();
    CGfxSurface* pSurface = pReadback->GetSurfaceLevel(0);
    SGfxLockedRect locked;
    // The checks stop at the first failure. The copy has to succeed before the lock, and the lock
    // comes last, so the error path has no lock to undo.
    if (!pSurface || !pLuminance->m_pSurface || owner.GetRenderTargetData(pLuminance->m_pSurface, pSurface) != GFX_OK ||
        pSurface->LockRect(locked, nullptr, 0) != GFX_OK) {
        REPORT_ERROR(nullptr);
        ReleaseSurface(pSurface);
        return false;
    }
    float fSum = 1.0f;
    for (int y = 0; y < LUMINANCE_SIZE; ++y) {
        // Rows are found through the pitch, which may be larger than 16 floats. A texel is read as
        // a single float.
        const auto* pRow = reinterpret_cast<const float*>(static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch);
        for (int x = 0; x < LUMINANCE_SIZE; ++x)
            fSum += pRow[x];
    }
    pSurface->UnlockRect();
    ReleaseSurface(pSurface);
    const SHdrAdaptation adaptation = AdaptExposure(fSum);
    // Exposure and glow go into the array DrawComposite reads, so they take effect in this frame.
    // The cutoff goes to m_arrHdrToneValues; this frame's bright pass has already been drawn by
    // then.
    EngineSettings().m_arrToneValues[TONE_EXPOSURE] = adaptation.fExposure;
    EngineSettings().m_arrToneValues[TONE_GLOW] = adaptation.fGlow;
    EngineSettings().m_arrHdrToneValues[TONE_CUTOFF] = adaptation.fCutoff;
    return true;
}

void DrawDistortionOnly(c_D3DTEXTURE* pScene, const SGfxViewport& viewport)
{
    // This path draws straight into the target bound on entry, so no half-size stage runs and no
    // target has to be saved or restored.
    ApplyDefaultRenderStates();
    const float W0 = float(pScene->m_nWidth), H0 = float(pScene->m_nHeight);
    SetSourceTextures(VP_HDR_TEXTURE_A, VP_HDR_TEXTURE_AP, pScene);
    SetVpostTexture(VP_PENCIL_TEXTURE, GetVpostResources().pPencil);
    // The depth-of-field pass drew the distortion particles into the screen mask.
    const c_RENDERER* pRenderer = GetRenderer();
    SetVpostTexture(VP_DISSORT_TEXTURE, pRenderer ? pRenderer->GetScreenMaskTexture() : nullptr);
    // Here z and w hold the scene size itself, whereas the composite puts the size of one bloom
    // texel there.
    SetVpostVector(VP_HDR_BLUR_OFFSET, 1.0f / W0, 1.0f / H0, W0, H0);
    SScreenQuadVertex arrQuad[6];
    BuildScreenQuad(viewport, 0.5f, 0, 0.0f, 0.0f, arrQuad);
    DrawVpostTechnique(Technique(InterfaceFading() ? VPOST_PRTDIS_DRM : VPOST_PRTDIS), arrQuad, 2, QUAD_FVF,
                       sizeof(SScreenQuadVertex));
}

bool DepthOfFieldAsked(const c_ENTITY_CAMERA* pCamera)
{
    // A null camera counts as focus 0, so the engine-wide switch or distortion particles can still
    // ask for the effect. Particles count because the depth-of-field composites also read the
    // screen mask.
    const float fFocus = pCamera ? pCamera->m_fDepthOfFieldFocus : 0.0f;
    return fFocus > ON_THRESHOLD || DepthOfFieldEveryFrame() || GetFramePasses().DistortionParticlesPresent();
}

// The scene as out-of-focus pixels show it, blurred into the half-size target once; false (reported)
// when the target cannot be bound.
bool DrawOutOfFocusScene(c_D3DTEXTURE* pScene, c_D3DTEXTURE* pOutOfFocus)
{
    SetSourceTextures(VP_HDR_TEXTURE_A, VP_HDR_TEXTURE_AP, pScene);
    SetVpostVector(VP_HDR_BLUR_OFFSET, 1.0f / float(pScene->m_nWidth), 1.0f / float(pScene->m_nHeight), 0.0f, 0.0f);
    return DrawStage(pOutOfFocus, Technique(VPOST_OUT_OF_FOCUS), pScene);
}

// The half-size variants belong to depth of field, so bHalfSize has no effect without it. A fade
// of 0.5 with both flags set gives VPOST_HDR_BASE_DOF_HALF_DRM.
EVpostTechnique CompositeTechnique(bool bDepthOfField, bool bHalfSize)
{
    const bool bFade = InterfaceFading();
    if (!bDepthOfField)
        return bFade ? VPOST_HDR_BASE_DRM : VPOST_HDR_BASE;
    if (bHalfSize)
        return bFade ? VPOST_HDR_BASE_DOF_HALF_DRM : VPOST_HDR_BASE_DOF_HALF;
    return bFade ? VPOST_HDR_BASE_DOF_DRM : VPOST_HDR_BASE_DOF;
}

void DrawComposite(const c_ENTITY_CAMERA* pCamera, const SHdrTargets& targets, const SGfxViewport& viewport)
{
    const bool bDepthOfField = DepthOfFieldAsked(pCamera);
    // Drawn first, because this stage changes render states, source textures and the blur offset
    // that the composite sets below. If it fails, bHalfSize is false and the composite falls back
    // to the full-size variant instead of being dropped.
    const bool bHalfSize = bDepthOfField && targets.pOutOfFocus && DrawOutOfFocusScene(targets.pScene, targets.pOutOfFocus);
    ApplyDefaultRenderStates();
    const float fFocus = pCamera ? pCamera->m_fDepthOfFieldFocus : 0.0f;
    c_D3DTEXTURE* pScene = targets.pScene;
    c_D3DTEXTURE* pHalf2 = targets.pHalf2;
    SetSaturationAndFade();
    SetVpostTexture(VP_HDR_TEXTURE_A, pScene);
    // The depth-of-field composites read the out-of-focus scene through the second scene texture.
    SetVpostTexture(VP_HDR_TEXTURE_AP, bHalfSize ? targets.pOutOfFocus : pScene);
    SetVpostTexture(VP_PENCIL_TEXTURE, GetVpostResources().pPencil);
    SetSourceTextures(VP_HDR_TEXTURE_B, VP_HDR_TEXTURE_BP, pHalf2);
    if (bDepthOfField) {
        const c_RENDERER* pRenderer = GetRenderer();
        SetVpostTexture(VP_DISSORT_TEXTURE, pRenderer ? pRenderer->GetScreenMaskTexture() : nullptr);
        const float d = EngineVars().DepthOfFieldDivisor;
        // The engine-wide setting wins over the camera. A focus above the threshold implies a
        // camera, so the second case never reads a null pointer; a focus of 20 gives y = 20 and z
        // = 0.05. The last case serves distortion particles alone.
        if (DepthOfFieldEveryFrame())
            SetVpostVector(VP_DISSORT_SCALE, 0.33f, d, 1.0f / d, 0.0f);
        else if (fFocus > ON_THRESHOLD)
            SetVpostVector(VP_DISSORT_SCALE, pCamera->m_fDepthOfFieldRange, fFocus, 1.0f / fFocus, 0.0f);
        else
            SetVpostVector(VP_DISSORT_SCALE, 0.0f, 1.0f, 1.0f, 0.0f);
    }
    // The composite samples two sizes: a 1920 x 1080 scene with 960 x 540 bloom gives 1/1920,
    // 1/1080, 1/960 and 1/540.
    SetVpostVector(VP_HDR_BLUR_OFFSET, 1.0f / float(pScene->m_nWidth), 1.0f / float(pScene->m_nHeight),
                   1.0f / float(pHalf2->m_nWidth), 1.0f / float(pHalf2->m_nHeight));
    // Read from the settings at this late point, so values measured earlier in the same frame are
    // the ones used.
    SetVpostFloat(VP_EXPOSURE_LEVEL, EngineSettings().m_arrToneValues[TONE_EXPOSURE]);
    SetVpostFloat(VP_GAMMA_CTRL, EngineSettings().m_arrToneValues[TONE_GAMMA]);
    SetVpostFloat(VP_HDR_DEFOG, EngineSettings().m_arrToneValues[TONE_DEFOG]);
    SetVpostFloat(VP_GLOW_MULL, EngineSettings().m_arrToneValues[TONE_GLOW]);
    SScreenQuadVertex arrQuad[6];
    BuildScreenQuad(viewport, 0.5f, 0, 0.0f, 0.0f, arrQuad);
    DrawVpostTechnique(Technique(CompositeTechnique(bDepthOfField, bHalfSize)), arrQuad, 2, QUAD_FVF,
                       sizeof(SScreenQuadVertex));
}

} // namespace

void BuildBloomTable(float arrTable[BLOOM_TAPS][4], int nTexels)
{
    // The factor is about 0.266, and 18 is twice the squared deviation of 3. At 3 texels the
    // weight is 0.266 * exp(-0.5), about 0.161. The 15 weights add up to slightly less than 2.
    const double fNorm = 2.0 / std::sqrt(18.0 * 3.14159265358979323846);
    // A size of 0 or less gives offset 0 for the taps instead of a division by zero.
    const float fInverse = nTexels > 0 ? 1.0f / float(nTexels) : 0.0f;
    const auto weight = [fNorm](int i) { return float(fNorm * std::exp(-double(i * i) / 18.0)); };
    const float w0 = weight(0);
    arrTable[0][0] = arrTable[0][1] = arrTable[0][2] = w0;
    arrTable[0][3] = 0.0f;
    for (int i = 1; i <= 7; ++i) {
        const float w = weight(i);
        for (int nSide = 0; nSide < 2; ++nSide) {
            // Side 0 fills entries 1..7 and side 1 fills 8..14. With 256 texels, i = 3 writes
            // offset 3/256 to entry 3 and -3/256 to entry 10, with the same weight.
            float* pEntry = arrTable[i + 7 * nSide];
            pEntry[0] = pEntry[1] = pEntry[2] = w;
            pEntry[3] = (nSide ? -float(i) : float(i)) * fInverse;
        }
    }
    // The kernel has 15 taps but the table 16. SetBloomTable passes an uninitialised array, so the
    // spare entry must be cleared before the upload.
    for (float& f : arrTable[15])
        f = 0.0f;
}

SHdrAdaptation AdaptExposure(float fTexelSum)
{
    SHdrAdaptation result;
    // With 256 texels at 0.5 the sum is 129: luminance 0.504, a = 0.496, exposure 2.74, glow 0.248
    // and cutoff about 1.0.
    result.fLuminance = fTexelSum / float(LUMINANCE_SIZE * LUMINANCE_SIZE);
    // A luminance of 1 or more clamps a to 0, leaving exposure at its floor of 1.5 and no glow.
    // Near black, a approaches 1 and the exposure 4.
    const float a = std::clamp(1.0f - result.fLuminance, 0.0f, 1.0f);
    result.fExposure = 1.5f + 2.5f * a;
    result.fGlow = 0.5f * a;
    result.fCutoff = 0.95f + 0.1f * result.fLuminance;
    return result;
}

void RenderHDRChain(c_ENTITY_CAMERA* pCamera, const SHdrTargets& targets, const SGfxViewport& viewport)
{
    c_D3DTEXTURE *pScene = targets.pScene, *pHalf1 = targets.pHalf1, *pHalf2 = targets.pHalf2;
    c_D3DTEXTURE* pLuminance = targets.pLuminance;
    // The luminance and out-of-focus targets are not tested here, since their steps are skipped
    // when they are null.
    if (!GetVpostResources().pEffect || !GetD3DInterface() || !pScene || !pHalf1 || !pHalf2)
        return;
    const SEngineVariables& vars = EngineVars();
    if (!vars.PostEffectEnabled && GetFramePasses().DistortionParticlesPresent()) {
        DrawDistortionOnly(pScene, viewport);
        return;
    }
    const float W0 = float(pScene->m_nWidth), H0 = float(pScene->m_nHeight);
    SetSaturationAndFade();
    SetSourceTextures(VP_HDR_TEXTURE_A, VP_HDR_TEXTURE_AP, pScene);
    SetVpostTexture(VP_PENCIL_TEXTURE, GetVpostResources().pPencil);
    SetVpostFloat(VP_HDR_CUTOFF, EngineSettings().m_arrToneValues[TONE_CUTOFF]);
    SetVpostVector(VP_HDR_BLUR_OFFSET, 1.0f / W0, 1.0f / H0, 0.0f, 0.0f);
    if (!DrawStage(pHalf2, Technique(VPOST_HDR_LDR), pScene))
        return;

    const float W2 = float(pHalf2->m_nWidth), H2 = float(pHalf2->m_nHeight);
    // This belongs between the bright pass and the blur: it reads the bright pass from pHalf2,
    // which the vertical blur later overwrites.
    if (vars.PostSwitch && pLuminance) {
        SetSourceTextures(VP_HDR_TEXTURE_A, VP_HDR_TEXTURE_AP, pHalf2);
        SetVpostVector(VP_HDR_BLUR_OFFSET, 1.0f / W2, 1.0f / H2, 0.0f, 0.0f);
        if (!DrawStage(pLuminance, Technique(VPOST_LUMINANCE), pHalf2) || !MeasureLuminance(pLuminance))
            return;
    }

    SetSaturationAndFade();
    SetSourceTextures(VP_HDR_TEXTURE_A, VP_HDR_TEXTURE_AP, pHalf2);
    SetVpostTexture(VP_PENCIL_TEXTURE, GetVpostResources().pPencil);
    SetVpostVector(VP_HDR_BLUR_OFFSET, 1.0f / W2, 1.0f / H2, 0.0f, 0.0f);
    // The horizontal blur steps along the width of pHalf2, the texture it reads.
    SetBloomTable(pHalf2->m_nWidth);
    if (!DrawStage(pHalf1, Technique(VPOST_HDRX), pHalf2))
        return;

    SetSourceTextures(VP_HDR_TEXTURE_A, VP_HDR_TEXTURE_AP, pHalf1);
    SetVpostVector(VP_HDR_BLUR_OFFSET, 1.0f / float(pHalf1->m_nWidth), 1.0f / float(pHalf1->m_nHeight), 0.0f, 0.0f);
    // The vertical blur reads pHalf1 but takes its step from the height of pHalf2; the offsets fit
    // because both targets are half size.
    SetBloomTable(pHalf2->m_nHeight);
    // The bloom can go back into pHalf2 because the horizontal stage moved the picture to pHalf1;
    // a stage must not read the target it draws into.
    if (!DrawFrameOnlyStage(pHalf2, Technique(VPOST_HDRY), pHalf1))
        return;
    EndPassCost("bloom");

    DrawComposite(pCamera, targets, viewport);
}

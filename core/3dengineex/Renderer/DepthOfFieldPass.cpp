// The depth-of-field pass: at the end of a post-processed frame, the visible terrain and the queued
// objects are drawn again with their depth-of-field techniques into the screen mask, whose red channel
// then tells the tone-mapping composite how far out of focus each pixel is (cleared to white: the sky
// and whatever nothing covers count as far away). While distortion particles are active they are drawn
// last into the same mask, replacing what lies under them.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/ParticleEx/DistortionParticles.h"
#include "3dengineex/Renderer/FramePasses.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"

namespace {

// A frame camera focus below this requests no redraw.
constexpr float FOCUS_THRESHOLD = 0.0001f;

} // namespace

void c_RENDERER::GenerateDepthOfField()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (EngineVars().MapRenderMode) {
        REPORT_ERROR(nullptr);
        return;
    }
    if (!pInterface || !m_pFrameCamera)
        return;
    SGfxViewport savedViewport;
    pInterface->GetViewport(savedViewport);
    CGfxSurface* pSavedTarget = nullptr;
    CGfxSurface* pSavedDepth = nullptr;
    pInterface->GetRenderTarget(&pSavedTarget);
    pInterface->GetDepthStencilSurface(&pSavedDepth);
    if (m_pScreenMask && m_pScreenMaskDepth && pInterface->SetRenderTarget(m_pScreenMask->m_pSurface) == GFX_OK &&
        pInterface->SetDepthStencilSurface(m_pScreenMaskDepth->m_pSurface) == GFX_OK) {
        ApplyDefaultRenderStates();
        pInterface->GetDevice()->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER | GFXCLEAR_STENCIL, 0xFFFFFFFF, 1.0f, 0);
        ReadViewportBack();
        LoadFrameRecord();
        if (EngineVars().DepthOfFieldAlways || m_pFrameCamera->m_fDepthOfFieldFocus > FOCUS_THRESHOLD ||
            DepthOfFieldEveryFrame()) {
            GetFramePasses().RenderTerrainDOF(m_arrVisibleTerrainNodes);
            DrawShaderQueuesDOF();
        }
        if (GetFramePasses().DistortionParticlesPresent())
            DrawDistortionParticles();
    } else {
        REPORT_ERROR(nullptr);
    }
    if (pSavedTarget)
        pInterface->SetRenderTarget(pSavedTarget);
    pInterface->SetDepthStencilSurface(pSavedDepth);
    ReleaseSurface(pSavedTarget);
    ReleaseSurface(pSavedDepth);
    ApplyDefaultRenderStates();
    pInterface->SetViewport(savedViewport);
    ReadViewportBack();
}

/*
 * Holds the one pointer through which callers reach the frame's drawing steps, and the base class
 * bodies those steps fall back on. GetFramePasses reads the pointer at each call, so passes
 * installed by SetFramePasses apply from the next call on, while a reference kept from before
 * still names the old object. The bodies mainly pass their arguments on to free renderer
 * functions.
 */
#include "3dengineex/Renderer/FramePasses.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Entity/CameraPostprocess.h"
#include "3dengineex/MeshManager/ObjectHLight.h"
#include "3dengineex/MeshManager/ObjectTree.h"
#include "3dengineex/Renderer/HdrChain.h"
#include "3dengineex/Renderer/WeaponTrail.h"
#include "enginecore/Misc/SeamSlot.h"

namespace {

IFramePasses s_standIn;
IFramePasses* s_pPasses = &s_standIn;

} // namespace

IFramePasses& GetFramePasses()
{
    return *s_pPasses;
}

IFramePasses* SetFramePasses(IFramePasses* pPasses)
{
    return ExchangeSeam(s_pPasses, pPasses, &s_standIn);
}

void IFramePasses::RenderSky(const c_MATRIX&, const c_MATRIX&)
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->Clear(GFXCLEAR_TARGET, STANDIN_SKY_COLOUR);
}

// The leading :: names the free function; without it the call would find this method first and
// recurse without end.
void IFramePasses::RenderTrees()
{
    ::RenderTrees();
}

void IFramePasses::AddSpawnedEntities()
{
    SubmitSpawnedEntities();
}

void IFramePasses::UpdateWeaponTrails()
{
    for (WeaponTrail* pTrail : GetWeaponTrails())
        UpdateWeaponTrail(pTrail);
}

void IFramePasses::DrawWeaponTrails()
{
    ::DrawWeaponTrails();
}

void IFramePasses::RenderHLights()
{
    ::RenderHLights();
}

void IFramePasses::RenderCameraScreenEffect(const SGfxViewport& viewport, c_ENTITY_CAMERA* pCamera,
                                            c_D3DTEXTURE* pVideoTarget)
{
    ::RenderCameraScreenEffect(viewport, pCamera, pVideoTarget);
}

void IFramePasses::RenderHDRChain(c_ENTITY_CAMERA* pCamera, const SHdrTargets& targets, const SGfxViewport& viewport)
{
    if (GetVpostResources().pEffect) {
        ::RenderHDRChain(pCamera, targets, viewport);
        return;
    }
    c_D3DTEXTURE* pScene = targets.pScene;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !pScene)
        return;
    const float x0 = float(viewport.nX), y0 = float(viewport.nY);
    // Stretches the whole texture (0 to 1 both ways) over the viewport: one at (10, 20) of 640 by
    // 480 gives corners (10, 20) and (650, 500).
    pInterface->DrawTexturedQuad(pScene, x0, y0, x0 + float(viewport.nWidth), y0 + float(viewport.nHeight), 0.0f,
                                 0.0f, 1.0f, 1.0f, 0xFFFFFFFF, 0, 1, 0, 0);
}

void IFramePasses::RenderCameraOverlays(c_ENTITY_CAMERA* pCamera)
{
    ::RenderCameraOverlays(pCamera);
}

/*
 * Draws one model, with an optional effect entity, as a small separate scene, either into a
 * rectangle of the screen or into a target texture. RenderModelPreview drives the steps in a fixed
 * order: aim the camera, set light and fog, make the preview camera the level camera, prepare the
 * frame, add the model, draw, then put the previous level camera back. The camera and the mesh
 * provider are module-wide state, and the camera must have been created before the first preview.
 * Camera and model positions are both built around the same scene centre, which is what keeps the
 * model in view.
 */
#include "gamecore/Graph/ModelPreview.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Not owned: nothing here deletes it. While it is null, previews are still drawn, but without
// model or effect.
IPreviewMeshes* s_pPreviewMeshes = nullptr;
std::unique_ptr<c_ENTITY_CAMERA> s_pPreviewCamera;

// One map unit in engine units; the preview scene's centre lies at (16, 16, 0) map units.
constexpr float PREVIEW_MAP_UNIT = 40.0f;
constexpr float PREVIEW_CENTRE = 16.0f;
// Yaw in radians to 1/256 turns, subtracted.
constexpr float PREVIEW_YAW_TO_STEPS = -40.743664f;
// 40 engine units divided by 256 steps per map unit, so a position in 1/256 map units becomes
// engine units.
constexpr float PREVIEW_WORLD_TO_ENGINE = 0.15625f;
constexpr float PREVIEW_TWO_PI = 6.2831855f;
// The preview's fog lies beyond anything it shows.
constexpr float PREVIEW_FOG_START = 40960.0f;
constexpr float PREVIEW_FOG_END = 81920.0f;

// The lowest byte becomes the first component and the top byte is ignored. Division is by 256, so
// a full byte 0xFF gives 0.996, not 1.
c_VECTOR ColourOfBytes(uint32_t nColour)
{
    return {float(nColour & 0xFF) / 256.0f, float((nColour >> 8) & 0xFF) / 256.0f,
            float((nColour >> 16) & 0xFF) / 256.0f, 1.0f};
}

// The camera looks from the distance at the scene's centre, from the given direction.
void AimPreviewCamera(c_ENTITY_CAMERA& camera, const SModelPreview& p)
{
    const float fSinPitch = std::sin(p.fPitch), fCosPitch = std::cos(p.fPitch);
    const float fSinYaw = std::sin(p.fYaw), fCosYaw = std::cos(p.fYaw);
    // The position is the centre minus direction times distance, so the centre stays on the view
    // axis at any angle. With pitch 0 and distance 10 the camera is at (640, 640, 400) and looks
    // straight down, direction (0, 0, -1).
    camera.m_vPosition = {(PREVIEW_CENTRE - fSinPitch * fSinYaw * p.fDistance) * PREVIEW_MAP_UNIT,
                          (PREVIEW_CENTRE - fSinPitch * fCosYaw * p.fDistance) * PREVIEW_MAP_UNIT,
                          fCosPitch * p.fDistance * PREVIEW_MAP_UNIT, 1.0f};
    camera.m_vDirection = {fSinPitch * fSinYaw, fSinPitch * fCosYaw, -fCosPitch, 0.0f};
    camera.UpdateView();
    camera.m_fFar = EngineSettings().m_fViewDistance;
    camera.m_fFov = p.pTarget ? PresentationVars().PreviewFieldOfViewTarget : PresentationVars().PreviewFieldOfViewScreen;
    camera.UpdateProjection();
}

void SetPreviewLights(const SModelPreview& p, int32_t nSunAzimuth)
{
    SetSunAmbient(ColourOfBytes(p.nAmbientColour));
    SetSunDiffuse(ColourOfBytes(p.nDiffuseColour));
    SetSunAngles(float(nSunAzimuth), float(p.nSunElevation));
    // The sky box is asked for only when a level manager exists; a preview can also be drawn
    // without one.
    if (c_SKYBOX* pSky = GetLevelManager() ? GetLevelSkyBox() : nullptr) {
        pSky->m_fRainIntensity = 0.0f;
        pSky->m_fSnowIntensity = 0.0f;
    }
    SetLevelFog(PREVIEW_FOG_START, PREVIEW_FOG_END, 0.0f, 0, 0.0f);
}

void PreparePreviewFrame(c_RENDERER& renderer, c_ENTITY_CAMERA& camera, const SModelPreview& p)
{
    const int32_t* r = p.arrRect;
    // The aspect depends on the preview's rectangle, so the projection is computed again after
    // AimPreviewCamera has set the field of view.
    camera.m_fAspect = PreviewAspect(p, 1.0f);
    camera.UpdateProjection();
    if (p.pTarget) {
        // A target is drawn from its own origin, so only the rectangle's size counts here, not its
        // place.
        SetDrawScreenMapping(0, 0, r[2] - r[0], r[3] - r[1], p.fYaw, p.fPitch, 1, PREVIEW_CENTRE, PREVIEW_CENTRE,
                             PREVIEW_CENTRE);
        renderer.PrepareFrame(nullptr, FRAME_TARGET_PREVIEW, 1, 0, 0);
    } else {
        SetDrawScreenMapping(r[0], r[1], r[2], r[3], p.fYaw, p.fPitch, 1, PREVIEW_CENTRE, PREVIEW_CENTRE,
                             PREVIEW_CENTRE);
        SGfxViewport viewport;
        renderer.GetViewport(viewport);
        // Clamped before the cast, since a negative value would turn into a huge unsigned one.
        viewport.nX = uint32_t(std::max(r[0], 0));
        viewport.nY = uint32_t(std::max(r[1], 0));
        viewport.nWidth = uint32_t(std::max(r[2] - r[0], 0));
        viewport.nHeight = uint32_t(std::max(r[3] - r[1], 0));
        // Set for screen previews only; DrawPreview clears it once the frame is committed.
        renderer.m_bModelPreview = 1;
        renderer.PrepareFrame(&viewport, FRAME_TARGET_MAIN, 0, 0, 0);
    }
    renderer.SetFrameCamera(&camera);
}

// The model stands at its position around the scene's centre, its own centre point on it.
void AddPreviewModel(SCharacterMesh& mesh, const SModelPreview& p)
{
    IPreviewMeshes* pMeshes = GetPreviewMeshes();
    if (!pMeshes)
        return;
    pMeshes->EnsurePartsLoaded(mesh);
    // The angle as 1/256 turns, cut toward zero and wrapped to a byte: -1.0 radian gives -40,
    // stored as 216.
    const uint8_t nHeading = uint8_t(int(p.fAngleA * 256.0f / PREVIEW_TWO_PI));
    int32_t cx = 0, cy = 0;
    if (!pMeshes->GetCenterOffset(mesh, nHeading, cx, cy))
        cx = cy = 0;
    const float X = (p.x + PREVIEW_CENTRE) * 256.0f + float(cx);
    const float Y = (p.y + PREVIEW_CENTRE) * 256.0f + float(cy);
    // 4096 is 16 * 256 and cancels the centre added before it, because the scene's centre has
    // height 0. A model at (0, 0, 0) without offset thus lands at (640, 640, 0).
    const float Z = (p.z + PREVIEW_CENTRE) * 256.0f - 4096.0f;
    const c_VECTOR vPosition{X * PREVIEW_WORLD_TO_ENGINE, Y * PREVIEW_WORLD_TO_ENGINE, Z * PREVIEW_WORLD_TO_ENGINE, 1.0f};
    pMeshes->AddToFrame(mesh, p.fAngleA, p.fAngleB, p.fAngleC, vPosition);
    if (p.pEffect) {
        // The effect shares the model's position, which has to be set before the matrix is updated
        // from it.
        p.pEffect->m_vPosition = vPosition;
        p.pEffect->UpdateMatrix();
        p.pEffect->OnMoved();
        GetRenderer()->AddEntity(p.pEffect);
    }
}

// A preview drawn inside the device's frame uses that frame's scene; outside it opens its own.
void DrawPreview(c_D3DINTERFACE& device, c_RENDERER& renderer, const SModelPreview& p)
{
    if (p.pTarget)
        device.SetMultisampleAntialias(0);
    // Direct3D scenes can't be nested, so only a scene begun here is ended here.
    const bool bOwnScene = !IsInFrame();
    if (bOwnScene)
        device.BeginScene();
    renderer.CommitFrame(0);
    renderer.m_bModelPreview = 0;
    if (bOwnScene)
        device.EndScene();
    if (p.pTarget)
        device.SetMultisampleAntialias(1);
}

} // namespace

IPreviewMeshes* GetPreviewMeshes()
{
    return s_pPreviewMeshes;
}

// Returns the previous provider so that a caller can put it back later.
IPreviewMeshes* SetPreviewMeshes(IPreviewMeshes* pMeshes)
{
    IPreviewMeshes* pOld = s_pPreviewMeshes;
    s_pPreviewMeshes = pMeshes;
    return pOld;
}

// A second call destroys the earlier camera, and pointers obtained from GetPreviewCamera then
// dangle.
void CreatePreviewCamera()
{
    s_pPreviewCamera = std::make_unique<c_ENTITY_CAMERA>();
}

void DeletePreviewCamera()
{
    s_pPreviewCamera.reset();
}

c_ENTITY_CAMERA* GetPreviewCamera()
{
    return s_pPreviewCamera.get();
}

int32_t PreviewSunAzimuth(int32_t nSunAzimuth, float fYaw)
{
    return nSunAzimuth + int32_t(fYaw * PREVIEW_YAW_TO_STEPS);
}

float PreviewAspect(const SModelPreview& p, float fInterfaceScale)
{
    const float fWidth = float(p.arrRect[2] - p.arrRect[0]);
    // At least 1, so an empty or inverted rectangle can't cause a division by zero.
    const float fHeight = std::max(1.0f, float(p.arrRect[3] - p.arrRect[1]));
    // A target ignores the interface scale. A 200 by 100 rectangle gives 2 with bKeepAspect and 1
    // without; on the screen it gives 2 at scale 1 and 1 at scale 2.
    if (p.pTarget)
        return p.bKeepAspect ? fWidth / fHeight : 1.0f;
    return fWidth / (fHeight * fInterfaceScale);
}

// Returns 1 when the preview was drawn and 0 when it was not; both early exits come before any
// render state is changed. A null pMesh still draws the scene, but the effect is then left out
// too, as AddPreviewModel adds it.
int RenderModelPreview(const SModelPreview& preview, SCharacterMesh* pMesh)
{
    // Outside a running game the preview waits until no mesh tasks are pending, so a caller that
    // gets 0 can try again later.
    if (!GetSession().m_bGameRunning && c_MESH_MANAGER::GetPendingTaskCount() > 0)
        return 0;
    const int32_t nSunAzimuth = PreviewSunAzimuth(preview.nSunAzimuth, preview.fYaw);
    c_ENTITY_CAMERA* pCamera = GetPreviewCamera();
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    if (!pCamera || !pDevice || !pRenderer) {
        REPORT_ERROR("GameRenderer: a model preview without %s", !pCamera ? "its camera" : "a render device");
        return 0;
    }
    AimPreviewCamera(*pCamera, preview);
    SetPreviewLights(preview, nSunAzimuth);
    // Saved before the swap, so that the level gets its own camera back after drawing.
    c_ENTITY_CAMERA* pLevelCamera = GetLevelCamera();
    SetLevelCamera(pCamera);
    PreparePreviewFrame(*pRenderer, *pCamera, preview);
    if (pMesh)
        AddPreviewModel(*pMesh, preview);
    DrawPreview(*pDevice, *pRenderer, preview);
    SetLevelCamera(pLevelCamera);
    // Sets the game camera's mapping to the whole screen, whatever rectangle the preview used.
    SetGameCameraScreenMapping(0, 0, GetScreenWidth(), GetScreenHeight());
    // Runs after DrawPreview, as it works on the frame just drawn.
    if (preview.pTarget)
        pRenderer->Postprocess(preview.pTarget, uint32_t(preview.nPost1), preview.nPost2, uint32_t(preview.nPost3));
    return 1;
}

// The stencil shadows of the frame's dynamic lights: the casters' shadow volumes mark the stencil of the
// screen mask, and then the terrain and the material queues add each light where the stencil allows.
// The main scene reads the mask afterwards (GetScreenMaskTexture, GetShadowMaskTexture).
#include "3dengineex/Renderer/StencilShadows.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/Renderer/FramePasses.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"

#include <cmath>

int s_bHighQualityShadows = 0;

namespace {

constexpr const char* SSHADOW_EFFECT = "sshadow.efx";
const char* const SSHADOW_TECHNIQUES[ST_COUNT] = {"RenderMain", "RenderMainSkin", "RenderMainRestore"};
const char* const SSHADOW_PARAMETERS[SP_COUNT] = {"IN_WorldMatrix",      "IN_CameraMatrix",   "IN_ProjectionMatrix",
                                          "IN_CameraProjectionMatrix", "IN_LightPosition", "IN_SkinMatrix",
                                          "IN_InvertedCamera",   "IN_STCParameters"};
// The skin upload reads 34 whole matrices, 34 * 16 = 544 floats, from an entry's pBones whatever
// the mesh uses, so a bone array handed to the queue has to be at least that long.
constexpr int SKIN_MATRICES = 34;
// Light filters, against the frame camera's far distance: a light whose nearest lit object is this far
// into its range lights nothing worth a pass; lights farther than the first fraction are skipped, and
// only those nearer than the second throw volumes.
constexpr float LIGHT_RATIO_LIMIT = 0.95f;
// Both fractions are compared with DistanceBeyondReach, not with the distance to the light's
// centre. With a far distance of 1000, a light of range 200 at distance 800 gives 600 and throws
// volumes, at 1000 it gives 800 and still lights but without volumes, and at 1150 it gives 950 and
// is skipped.
constexpr float LIGHT_PASS_DISTANCE = 0.9f;
constexpr float LIGHT_VOLUME_DISTANCE = 0.7f;

SStencilShadowEffect s_effect;
bool s_bLoaded = false;
// The casters of the light being drawn; keeps its capacity from frame to frame.
std::vector<SQueueEntry*> s_arrLightCasters;

// How far the light's reach stays from the camera (negative when the camera is inside it).
float DistanceBeyondReach(const c_ENTITY_LIGHT& light, const c_VECTOR& vCamera)
{
    const c_VECTOR& p = light.m_vLightPosition;
    const float dx = p.x - vCamera.x, dy = p.y - vCamera.y, dz = p.z - vCamera.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) - light.m_fRange;
}

// One technique over the entries (skinned or rigid), each with its world matrix and its volume.
void DrawVolumes(int nTechnique, bool bSkinned)
{
    // The holder and its effect are used unchecked here: RenderStencilShadows only gets this far
    // once StencilShadowsRun has found both.
    CGfxEffect* pEffect = s_effect.pHolder->m_pEffect;
    uint32_t nPasses = 0;
    if (EffectBegin(s_effect.pHolder, nTechnique, nPasses) != GFX_OK)
        return;
    for (uint32_t p = 0; p < nPasses; ++p) {
        pEffect->BeginPass(p);
        for (const SQueueEntry* pEntry : s_arrLightCasters) {
            // A bone pointer is what marks an entry as skinned. The list mixes both kinds, so each
            // technique walks all of it and leaves the other kind to the other call.
            if ((pEntry->pBones != nullptr) != bSkinned)
                continue;
            EffectSetMatrix(s_effect.pHolder, s_effect.arrParameters[SP_WORLD_MATRIX], pEntry->mWorld);
            if (bSkinned)
                EffectSetVector(s_effect.pHolder, s_effect.arrParameters[SP_SKIN_MATRIX], &pEntry->pBones[0].m[0][0],
                                SKIN_MATRICES * 16);
            // The matrices change while the pass is open, so they have to be committed before the
            // draw, or the mesh would use the previous entry's values.
            pEffect->CommitChanges();
            pEntry->pMesh->DrawShadowMesh();
        }
        pEffect->EndPass();
    }
    pEffect->End();
}

} // namespace

void LoadStencilShadowEffect()
{
    // Set before the load is tried, so an effect that fails to load is not looked for again each
    // frame; only ForgetStencilShadowEffect allows another attempt.
    s_bLoaded = true;
    s_effect.pHolder = LoadEffect(SSHADOW_EFFECT);
    for (int i = 0; i < ST_COUNT; ++i)
        s_effect.arrTechniques[i] = GetEffectTechnique(s_effect.pHolder, SSHADOW_TECHNIQUES[i], 1, SSHADOW_EFFECT);
    for (int i = 0; i < SP_COUNT; ++i)
        s_effect.arrParameters[i] = GetEffectParameter(s_effect.pHolder, SSHADOW_PARAMETERS[i], 1);
}

const SStencilShadowEffect& GetStencilShadowEffect()
{
    if (!s_bLoaded)
        LoadStencilShadowEffect();
    return s_effect;
}

void ForgetStencilShadowEffect()
{
    // Only the handles are dropped; nothing is released here. Clearing the flag as well is what
    // makes the next GetStencilShadowEffect load again.
    s_effect = SStencilShadowEffect{};
    s_bLoaded = false;
}

void CollectLightCasters(const std::vector<SQueueEntry*>& arrCasters, const c_ENTITY_LIGHT* pLight,
                         std::vector<SQueueEntry*>& arrOut)
{
    for (SQueueEntry* pEntry : arrCasters) {
        c_ENTITY_LIGHT* const* arrLights = EntryLights(*pEntry);
        for (int nSlot = 0; nSlot < 3; ++nSlot) {
            if (arrLights[nSlot] == pLight)
                arrOut.push_back(pEntry);
        }
    }
}

bool c_RENDERER::StencilShadowsRun() const
{
    // Asking for the effect comes first, so this test may load it even when one of the settings
    // below then turns the pass down. The last condition concerns an interior without terrain,
    // which needs ShadowsThisFrame; outdoors, and in an interior with terrain, that flag does not
    // stop the pass.
    const SStencilShadowEffect& effect = GetStencilShadowEffect();
    return effect.pHolder && effect.pHolder->m_pEffect && !m_bModelPreview && !EngineVars().MapRenderMode &&
           EngineSettings().m_bDynamicShadowsActive &&
           !(m_bInterior && !m_bInteriorTerrain && !EngineVars().ShadowsThisFrame);
}

void c_RENDERER::PrepareStencilShadows()
{
    // The light list is tested first, so a frame without lights does not load the effect from
    // here.
    if (m_arrLights.empty() || !StencilShadowsRun())
        return;
    m_bStencilPass = 1;
    LoadFrameRecord();
    // DrawShadowVolumes later picks each light's casters out of this list, so this step has to
    // come before RenderStencilShadows in the frame. The pass flag is raised only around the queue
    // walk.
    DrawShaderQueuesStencilPrep(m_arrStencilCasters);
    m_bStencilPass = 0;
}

int c_RENDERER::DrawShadowVolumes(c_ENTITY_LIGHT& light)
{
    // Returns how many casters were collected, 0 when no volume was drawn; RenderStencilShadows
    // relies on that to know whether the stencil needs cleaning. The shared list is cleared before
    // the early return so that it never carries over the previous light's casters.
    s_arrLightCasters.clear();
    if (!light.m_bCastShadows || DistanceBeyondReach(light, m_record.vPosition) >= LIGHT_VOLUME_DISTANCE * m_record.fFar)
        return 0;
    CollectLightCasters(m_arrStencilCasters, &light, s_arrLightCasters);
    if (s_arrLightCasters.empty())
        return 0;
    const c_MATRIX mProjection = GetProjectionMatrix(), mView = GetViewMatrix(), mViewProjection = GetCameraViewProjMatrix();
    const c_VECTOR& p = light.m_vLightPosition;
    // The range travels in w, next to the light's position.
    const c_VECTOR vLight{p.x, p.y, p.z, light.m_fRange};
    const c_VECTOR vParameters{EngineVars().StencilShadowParam1, EngineVars().StencilShadowParam2, 0, 0};
    // These values are the same for every caster of the light; the world matrix and the bones
    // differ per entry and are set in DrawVolumes.
    const auto setCommon = [&] {
        EffectSetMatrix(s_effect.pHolder, s_effect.arrParameters[SP_PROJECTION_MATRIX], mProjection);
        EffectSetMatrix(s_effect.pHolder, s_effect.arrParameters[SP_CAMERA_MATRIX], mView);
        EffectSetMatrix(s_effect.pHolder, s_effect.arrParameters[SP_CAMERA_PROJECTION_MATRIX], mViewProjection);
        EffectSetVector(s_effect.pHolder, s_effect.arrParameters[SP_LIGHT_POSITION], &vLight.x, 4);
        EffectSetVector(s_effect.pHolder, s_effect.arrParameters[SP_STC_PARAMETERS], &vParameters.x, 4);
    };
    setCommon();
    DrawVolumes(s_effect.arrTechniques[ST_MAIN], false);
    // One skinned caster is enough to run the skin technique, because DrawVolumes goes through the
    // whole list itself; without the break it would be drawn again for each further one.
    for (const SQueueEntry* pEntry : s_arrLightCasters) {
        if (pEntry->pBones) {
            // The skin technique is set once per light, for exactly the skinned casters.
            setCommon();
            DrawVolumes(s_effect.arrTechniques[ST_MAIN_SKIN], true);
            break;
        }
    }
    return int(s_arrLightCasters.size());
}

void c_RENDERER::RenderStencilShadows()
{
    if (!StencilShadowsRun())
        return;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // Both surfaces must be bound before anything is cleared or drawn. On failure the function
    // leaves before m_bStencilMaskDrawn and m_bStencilPass are set.
    if (!m_pScreenMask || !m_pScreenMaskDepth || pInterface->SetRenderTarget(m_pScreenMask->m_pSurface) != GFX_OK ||
        pInterface->SetDepthStencilSurface(m_pScreenMaskDepth->m_pSurface) != GFX_OK) {
        REPORT_ERROR(nullptr);
        return;
    }
    ReadViewportBack();
    pInterface->GetDevice()->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER | GFXCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    // Set as soon as the mask is cleared, so a frame in which no light passes the filters still
    // counts as drawn, with an opaque black mask.
    m_bStencilMaskDrawn = 1;
    m_bStencilPass = 1;
    LoadFrameRecord();

    IFramePasses& passes = GetFramePasses();
    const bool bOutdoor = !m_bInterior || m_bInteriorTerrain;
    // This gates the material queues only. Outdoors the terrain still gets its base and its light
    // passes when one of these settings is off.
    const bool bLitQueues =
        EngineVars().ShadowsThisFrame && EngineSettings().m_bDynamicLights && EngineSettings().m_bDynamicShadows;
    if (bOutdoor)
        passes.RenderTerrainSBase(m_arrVisibleTerrainNodes);
    if (!m_arrLights.empty() && bLitQueues)
        DrawShaderQueuesStencil();
    for (c_ENTITY_LIGHT* pLight : m_arrLights) {
        if (pLight->m_fNearestObjectRatio > LIGHT_RATIO_LIMIT)
            continue;
        if (DistanceBeyondReach(*pLight, m_record.vPosition) > LIGHT_PASS_DISTANCE * m_record.fFar)
            continue;
        // The volumes go first, since the terrain and queue passes below light according to the
        // stencil they leave.
        const int nVolumes = DrawShadowVolumes(*pLight);
        if (bOutdoor)
            passes.RenderTerrainSShadow(m_arrVisibleTerrainNodes, pLight);
        if (bLitQueues)
            DrawShaderQueuesStencil2(pLight);
        // The next light must start from a stencil of 0. Only the stencil is cleared, so the light
        // added so far and the depth remain. A light without volumes left the stencil untouched
        // and needs no cleaning: for volume counts of 2, 0 and 5 this block runs twice.
        if (nVolumes > 0) {
            RunEffectRestore(s_effect.pHolder, s_effect.arrTechniques[ST_RESTORE]);
            pInterface->SetRenderState(GFXRS_STENCILENABLE, 0);
            pInterface->GetDevice()->Clear(GFXCLEAR_STENCIL, 0, 1.0f, 0);
        }
    }
    ApplyDefaultRenderStates();
    m_bStencilPass = 0;
}

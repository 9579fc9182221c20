// The reflection pass: the scene mirrored in each water group's plane, drawn into that group's reflection
// map for the water render to sample. A group whose water showed at least REFLECTION_MIN_PIXELS pixels in
// the previous frame (its occlusion query) gets the full mirrored scene; smaller or hidden water gets the
// mirrored sky and distant land only, or nothing where the settings ask for reflections of visible water only.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/DistantLand.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/TerrainNodes.h"
#include "3dengineex/Renderer/FramePasses.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cmath>

namespace {

// The count given for a group that has no query. As it is not 0, such a group is not skipped as
// hidden water.
constexpr uint32_t NO_OCCLUSION_RECORD_PIXELS = 65535;
// Clip plane bits of GFXRS_CLIPPLANEENABLE: the water plane, and the water plane with a distance plane.
constexpr uint32_t CLIP_WATER = 1, CLIP_WATER_AND_DISTANCE = 3;

// True only when both textures have a surface and both calls succeed. If the colour target is
// refused, the depth surface is not set.
bool BindTargets(c_D3DTEXTURE* pTarget, c_D3DTEXTURE* pDepth)
{
    c_D3DINTERFACE& owner = *GetD3DInterface();
    return pTarget && pTarget->m_pSurface && pDepth && pDepth->m_pSurface &&
           owner.SetRenderTarget(pTarget->m_pSurface) == GFX_OK &&
           owner.SetDepthStencilSurface(pDepth->m_pSurface) == GFX_OK;
}

// The reflection in the plane z = h (row vectors).
c_MATRIX MirrorMatrix(float h)
{
    // A point at z = 13 mirrored in h = 10 gets -13 + 2 x 10 = 7, and a point on the plane stays
    // where it is.
    c_MATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[3][3] = 1.0f;
    m.m[2][2] = -1.0f;
    m.m[3][2] = 2.0f * h;
    return m;
}

} // namespace

// The plane is (a, b, c, d) with ax + by + cz + d = 0 in world space. It is converted with the
// matrix current at the time of the call, so the mirrored matrices must be in place first, and a
// plane set earlier does not follow a later change of view.
void c_RENDERER::SetWorldClipPlane(uint32_t nIndex, const float arrWorld[4])
{
    // Carried into clip space by the inverse transpose of the view-projection (row vectors: plane' =
    // VP^-1 x plane as a column).
    const c_MATRIX& m = m_mCurrentInverseViewProjection;
    float arrClip[4];
    for (int i = 0; i < 4; ++i)
        arrClip[i] = m.m[i][0] * arrWorld[0] + m.m[i][1] * arrWorld[1] + m.m[i][2] * arrWorld[2] + m.m[i][3] * arrWorld[3];
    GetD3DInterface()->GetDevice()->SetClipPlane(nIndex, arrClip);
}

// Uses plane 1 each time, so a second call replaces the first distance. It enables plane 0 along
// with it, which DrawReflection has to have set before.
void c_RENDERER::SetViewClipPlane(float fDistance, bool bFarther)
{
    float arrWorld[4];
    BuildViewPlane(fDistance, bFarther, arrWorld);
    SetWorldClipPlane(1, arrWorld);
    GetD3DInterface()->SetRenderState(GFXRS_CLIPPLANEENABLE, CLIP_WATER_AND_DISTANCE);
}

uint32_t c_RENDERER::ReadWaterPixels(SWaterOcclusion& occlusion) const
{
    if (!occlusion.pQuery)
        return NO_OCCLUSION_RECORD_PIXELS;
    uint32_t nPixels = 0;
    // The previous frame's query answers soon (an unissued one answers 0 at once); one that does not
    // answer keeps the last count.
    const GfxResult nStatus = EngineVars().OcclusionQueries ? occlusion.pQuery->GetData(&nPixels)
                                                            : occlusion.pQuery->WaitForData(&nPixels);
    if (nStatus == GFX_OK)
        occlusion.nCachedPixels = nPixels;
    return occlusion.nCachedPixels;
}

// The first terrain in list order with visible distant water decides the height. On false the
// height is 0.
bool c_RENDERER::FindDistantLandWater(float& fHeight)
{
    fHeight = 0.0f;
    for (const c_LEVEL_TERRAIN* pTerrain : m_arrTerrains) {
        if (HasVisibleDistantWater(*pTerrain)) {
            fHeight = GetDistantWaterHeight(*pTerrain);
            return true;
        }
    }
    return false;
}

void c_RENDERER::GenerateReflections()
{
    // Both groups are reset before any early return, so an interior or map frame leaves no mode
    // from the previous frame behind. nCachedPixels is kept, since ReadWaterPixels falls back on
    // it.
    for (SWaterOcclusion& occlusion : m_arrWaterOcclusion)
        occlusion.nReflectionMode = int(occlusion.nPixels = 0);
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (m_bInterior || !pInterface)
        return;
    // The map mode draws no mirrored scene: only the first reflection map is filled, with opaque
    // blue.
    if (EngineVars().MapRenderMode) {
        if (BindTargets(m_arrReflectionMaps[0], m_pReflectionDepth)) {
            ApplyDefaultRenderStates();
            pInterface->GetDevice()->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        }
        return;
    }
    const bool bNoSurfaces =
        m_arrDistantWater.empty() && m_arrWaterGroups[0].arrSurfaces.empty() && m_arrWaterGroups[1].arrSurfaces.empty();
    float fDistantHeight = 0.0f;
    bool bDistantLandWater = false;
    // Without any water surface, the water of the distant land is the one remaining reason for a
    // reflection, and it counts only while the far layer is visible.
    if (bNoSurfaces) {
        if (!IsFarLayerVisible())
            return;
        bDistantLandWater = FindDistantLandWater(fDistantHeight);
        if (!bDistantLandWater)
            return;
    }
    for (int i = 0; i < 2; ++i) {
        SWaterGroup& group = m_arrWaterGroups[i];
        SWaterOcclusion& occlusion = m_arrWaterOcclusion[i];
        bool bFull = !group.arrSurfaces.empty();
        // Group 0 also serves the distant water, so it can go on without surfaces of its own.
        // Group 1 is skipped when it has none.
        if (!bFull && !(i == 0 && (!m_arrDistantWater.empty() || bDistantLandWater)))
            continue;
        if (bFull) {
            occlusion.nPixels = ReadWaterPixels(occlusion);
            // A count of 0 skips the group only under this setting. Otherwise it falls below the
            // minimum like any small count and gets the reduced reflection.
            if (occlusion.nPixels == 0 && EngineSettings().m_bReflectVisibleWaterOnly)
                continue;
            bFull = occlusion.nPixels >= REFLECTION_MIN_PIXELS;
        }
        float fHeight = group.fLevel;
        if (!bFull) {
            fHeight = !m_arrDistantWater.empty() ? m_arrDistantWater.front()->m_fWaterHeight : fDistantHeight;
            // Apart from the sky, a reduced reflection holds nothing but the far layer. Skipping
            // it before the targets are bound leaves the group's map untouched.
            if (!IsFarLayerVisible())
                continue;
        }
        if (!BindTargets(m_arrReflectionMaps[i], m_pReflectionDepth)) {
            REPORT_ERROR(nullptr);
            return;
        }
        DrawReflection(i, bFull, fHeight);
    }
}

// Expects the group's targets to be bound already. The view settings and the camera's far distance
// are shared with other code, so they are changed only for the drawing and put back at the end; an
// early return added in between would leave them altered.
void c_RENDERER::DrawReflection(int nGroup, bool bFull, float fHeight)
{
    c_D3DINTERFACE& owner = *GetD3DInterface();
    ApplyDefaultRenderStates();
    owner.GetDevice()->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0, 1.0f, 0);
    ReadViewportBack();
    m_bReflectionPass = 1;

    const float fSavedFadeStart = EngineSettings().m_fViewFadeStart, fSavedFadeEnd = EngineSettings().m_fViewFadeEnd;
    const float fSavedDistance = EngineSettings().m_fViewDistance, fSavedFar = m_pFrameCamera->m_fFar;
    const float fFar = EngineSettings().m_fDistantLandRange;
    EngineSettings().m_fViewDistance = m_pFrameCamera->m_fFar = fFar;
    m_pFrameCamera->UpdateProjection();
    // The fade becomes a band of two units around the far distance, 4999 to 5001 for a range of
    // 5000, so practically nothing before the range is faded.
    EngineSettings().m_fViewFadeStart = fFar - 1.0f;
    EngineSettings().m_fViewFadeEnd = fFar + 1.0f;
    MirrorFrameRecord(fHeight);
    // Set after MirrorFrameRecord because that function loads the record anew.
    m_record.fFar = fFar;

    // The plane lies 2.5 units below the water: for a height of 10 its value is z - 7.5, zero at
    // 7.5 and positive above. The margin keeps geometry just under the surface in the picture. It
    // must follow MirrorFrameRecord, whose matrices SetWorldClipPlane uses.
    const float arrWater[4] = {0.0f, 0.0f, 1.0f, -(fHeight - 2.5f)};
    SetWorldClipPlane(0, arrWater);
    owner.SetRenderState(GFXRS_CLIPPLANEENABLE, CLIP_WATER);
    if (m_bDrawSky) {
        c_SKYBOX* pSkyBox = GetLevelManager() ? GetLevelSkyBox() : nullptr;
        if (!GetLevelManager())
            REPORT_ERROR(nullptr);
        else if (pSkyBox)
            RenderSky(1, pSkyBox, m_record.mView, m_mCurrentProjection);
    }
    // With the switch off the map holds just the cleared background and the sky, if drawn, and the
    // group's mode stays 0.
    if (EngineVars().ReflectionObjectsSwitch) {
        m_arrWaterOcclusion[nGroup].nReflectionMode = bFull ? REFLECTION_FULL : REFLECTION_DISTANT_LAND;
        DrawReflectedScene(bFull);
    }

    EngineSettings().m_fViewFadeStart = fSavedFadeStart;
    EngineSettings().m_fViewFadeEnd = fSavedFadeEnd;
    EngineSettings().m_fViewDistance = fSavedDistance;
    m_pFrameCamera->m_fFar = fSavedFar;
    m_pFrameCamera->UpdateProjection();
    // Writing 0 turns off the water plane and the distance plane together.
    owner.SetRenderState(GFXRS_CLIPPLANEENABLE, 0);
    m_bReflectionPass = 0;
    ApplyDefaultRenderStates();
}

void c_RENDERER::MirrorFrameRecord(float fHeight)
{
    // The steps below change the record in place, so it is loaded afresh; otherwise the second
    // group would be mirrored on top of the first.
    LoadFrameRecord();
    const c_MATRIX mMirror = MirrorMatrix(fHeight);
    c_MATRIX mView;
    // MatrixMultiply is given the transform that acts last first, as with projection and view
    // below. Points are thus mirrored in world space and then taken through the ordinary view.
    MatrixMultiply(mView, m_record.mView, mMirror);
    m_record.mView = mView;
    // The eye moves to the other side of the plane: from z = 13 over water at 10 it goes to 7.
    m_record.vPosition.z = 2.0f * fHeight - m_record.vPosition.z;
    m_record.mInverseView = mView;
    InvertMatrix4x4(m_record.mInverseView);
    MatrixMultiply(m_record.mViewProjection, m_record.mProjection, mView);
    m_record.mInverseViewProjection = m_record.mViewProjection;
    InvertMatrix4x4(m_record.mInverseViewProjection);
    // The record's matrices use the record's projection, these use the current one. The clip
    // planes are converted with the inverse made here, so it has to be rebuilt together with the
    // view.
    MatrixMultiply(m_mCurrentViewProjection, m_mCurrentProjection, mView);
    m_mCurrentInverseViewProjection = m_mCurrentViewProjection;
    InvertMatrix4x4(m_mCurrentInverseViewProjection);
}

void c_RENDERER::DrawReflectedScene(bool bFull)
{
    IFramePasses& passes = GetFramePasses();
    const SEngineVariables& vars = EngineVars();
    // The reduced reflection draws in one go, clipped by the water plane alone.
    if (!bFull) {
        passes.RenderDistantLand(m_arrTerrains, 1, 0, 1, 1);
        return;
    }
    SetDepthRange(vars.CommitConst2, 1.0f);
    // The far part starts 150 units before ReflectionRange and the near part ends 100 units after
    // it, so they overlap by 250 and leave no gap. For a range of 1000 that is from 850 on and up
    // to 1100. A range under 151 puts the far plane at 1, never at or behind the eye.
    SetViewClipPlane(std::max(1.0f, vars.ReflectionRange - 150.0f), true);
    passes.RenderDistantLand(m_arrTerrains, 1, 0, 1, 1);
    // The near part keeps the far part's minimum depth; only the maximum is set again.
    SetDepthRange(vars.CommitConst2, 1.0f);
    SetViewClipPlane(vars.ReflectionRange + 100.0f, false);
    passes.RenderTerrainMain(m_arrTerrainNodes);
    if (vars.ReflectionQueueFlush)
        FlushShaderQueues(1);
    passes.RenderTerrainGrassAndLava(m_arrTerrainNodes);
    for (c_ENTITY* pEntity : m_arrEffectEntities) {
        const int nType = pEntity->GetType();
        // Text entities are passed over entirely, their owner's notification included. The others
        // notify their owner even when nothing was drawn for them.
        if (nType == ENTITY_TEXT || nType == ENTITY_TEXT_SCREEN)
            continue;
        if (nType == ENTITY_PARTICLES && pEntity->HasParticleEmitter() && IsBoxVisible(pEntity->m_box))
            passes.RenderParticleEmitter(pEntity);
        pEntity->NotifyOwner(1);
    }
    for (c_ENTITY* pModel : m_arrDrawnModels)
        pModel->NotifyOwner(1);
    passes.DrawTerrainMappedParticles();
    if (vars.ReflectionQueueFlush) {
        passes.DrawParticleTriangleBuffers();
        FlushShaderQueues(0);
    }
    DrawSpotLightCones();
    // Runs whether or not the buffers were drawn above, so particles gathered for this reflection
    // do not carry over into later drawing.
    passes.ResetParticleBuffers();
    if (vars.ReflectionSwitch)
        passes.RenderRainAndSnow();
}

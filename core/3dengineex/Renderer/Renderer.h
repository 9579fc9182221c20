#pragma once
// The single frame renderer: the lists of one frame (terrains, entities, lights, effect entities, terrain
// nodes, drawn models, stencil casters), a copy of the frame camera's matrices, the render targets of the
// frame passes, a pool of temporary lights, the water groups and the far-layer occlusion test. One
// instance behind GetRenderer(), null before Init and after Destroy; every operation on a missing
// renderer reports an error without text and gives its neutral value.
//
// Per frame: PrepareFrame -> AddTerrain / AddEntity / SetFrameCamera -> CommitFrame (FrameCommit.cpp).
// Inside the commit the camera accessors answer the frame record; outside they answer the level camera.
//
// Threads: the main thread prepares and commits. The render worker step (RenderWorker.cpp) adds terrain
// nodes and water surfaces between the commit's dispatch and WaitForWorker; the main thread reads those
// lists only after the wait, so no lock is taken.
#include "3dengineex/Entity/Entity.h"
#include "enginecore/Misc/Math3D.h"
#include "platform/gfx/GfxTypes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class c_D3DTEXTURE;
class c_D3DQUERY;
class c_ENTITY_CAMERA;
class c_LEVEL_TERRAIN;
class CGfxBuffer;
class CGfxSurface;
class CGfxTexture;
class CGfxVolumeTexture;
class CParticlesEmiter;
struct SQueueEntry;
struct STerrainNode;

constexpr int TEMPORARY_LIGHTS = 512;

// The renderer's water lists hold the terrain's sub-patch records (TerrainNodes.h); the terrain owns them.
class c_LEVEL_TERRAIN_NODE_SMALL;
using CTerrainSubPatch = c_LEVEL_TERRAIN_NODE_SMALL;

// Releases a surface reference the renderer took to restore it later, and forgets it.
void ReleaseSurface(CGfxSurface*& pSurface);

// A water sub-patch's world box: its box moved by its terrain's origin, z from level - 1 to level + 1.
SBoundingBox GetWaterSurfaceBox(const CTerrainSubPatch& subPatch);

struct SWaterGroup {
    int nIndex = 0;
    float fLevel = 0;
    SBoundingBox box{};
    int bHasType0 = 0, bHasType2 = 0;
    std::vector<CTerrainSubPatch*> arrSurfaces;
};

// A water group's occlusion record and what the reflection pass made of its answer.
struct SWaterOcclusion {
    c_D3DQUERY* pQuery = nullptr;
    CGfxBuffer* pVertices = nullptr;  // the group's rectangles as triangles (12-byte positions)
    uint32_t nVertices = 0;
    uint32_t nPixels = 0;        // visible pixels read this frame
    uint32_t nCachedPixels = 0;  // the last ready answer
    int nReflectionMode = 0;     // REFLECTION_NONE, _FULL or _DISTANT_LAND
};

enum EReflectionMode { REFLECTION_NONE = 0, REFLECTION_FULL = 1, REFLECTION_DISTANT_LAND = 2 };
// A water group gets the full mirrored scene only when the previous frame showed this many of its pixels.
constexpr uint32_t REFLECTION_MIN_PIXELS = 1024;

// The frame camera's matrices as the commit copied them.
struct SFrameCameraRecord {
    c_MATRIX mProjection, mView, mInverseView, mViewProjection, mInverseViewProjection;
    c_VECTOR vPosition;
    float fFar;
};

enum EFrameTargetMode { FRAME_TARGET_MAIN = 0, FRAME_TARGET_PREVIEW = 1, FRAME_TARGET_VIDEO = 2 };

class c_RENDERER {
public:
    // ---- life ----
    static void Init();
    static void Destroy();
    // Loads the effects of the frame passes again (the effect cache is in its reload mode): post
    // processing, light sprites, trees, weapon trails, the light-map, stencil-shadow and water effects.
    static void ReloadEffects();
    void OnLostDevice();
    void OnResetDevice();

    // ---- frame building (outside the commit) ----
    void PrepareFrame(const SGfxViewport* pViewport, int nMode, int bClearColour, int bDrawSky, int bDungeon);
    // Marks the prepared frame as a backdrop behind screens without a world (a menu frame); PrepareFrame
    // clears the mark. A bare backdrop (nothing but the sky, no fade, no distortion) is one colour over
    // the screen once the post-processing chain has drawn it: that colour is read back, and once two bare
    // backdrops in a row were drawn in it, the next BACKDROP_REUSE_FRAMES are cleared to it instead of
    // drawn; then one is drawn again.
    void SetBackdropFrame() { m_bBackdropFrame = 1; }
    static constexpr int BACKDROP_REUSE_FRAMES = 15;
    void AddTerrain(c_LEVEL_TERRAIN* pTerrain);
    void AddEntity(c_ENTITY* pEntity);
    void SetFrameCamera(c_ENTITY_CAMERA* pCamera);
    void AddLight(c_ENTITY_LIGHT* pLight);
    void AddEffectEntity(c_ENTITY* pEntity);
    // A running particle effect without an entity of its own (a marker over an object), placed by its own
    // position and angles; the effect pass draws it after the effect entities.
    void AddParticleEffect(const CParticlesEmiter* pEffect);
    // Worker thread, during the commit.
    void AddTerrainNode(STerrainNode* pNode);
    void AddWaterSurface(CTerrainSubPatch* pSurface);
    void ResetWaterGroups();
    // Brings an entity up to date now (its update, world matrix and visibility, explicitly); nothing in
    // the reflection pass, which draws what the main scene already updated.
    void UpdateEntityImmediately(c_ENTITY* pEntity) const;
    // A pool light for this frame, or null after TEMPORARY_LIGHTS ("Too many temporary lights !").
    c_ENTITY_LIGHT* AllocTemporaryLight();
    void AddDrawnModel(c_ENTITY* pModel) { m_arrDrawnModels.push_back(pModel); }
    // Fills the three slots with the lights of the frame that reach the box, nearest last-out: lights of
    // the kind (LIGHT_FLAG_STUDIO set or not), the nearest three when more reach it (AffectingLights.cpp).
    // Each chosen light's nearest-object ratio drops to the box's ratio when that is lower.
    void FindAffectingLights(const SBoundingBox& box, c_ENTITY_LIGHT* arrSlots[3], int nKind) const;

    // Brings the preview target's picture into a 64 x 64 A8R8G8B8 texture, with a halo of the colour
    // (halo 0: none) blurred nBlurPasses times and a tint (PREVIEW_NO_TINT: none) (PreviewPostprocess.cpp).
    void Postprocess(c_D3DTEXTURE* pDestination, uint32_t nHaloColour, int nBlurPasses, uint32_t nTint);
    c_D3DTEXTURE* GetPreviewTarget() const { return m_pPreviewTarget; }

    // ---- the commit (FrameCommit.cpp) ----
    void CommitFrame(int bAddSpawnedEntities);
    void StartWorker();
    void StopWorker();
    // Returns when no worker step is pending; without a worker the step already ran inline.
    void WaitForWorker();

    // ---- queries ----
    c_ENTITY_CAMERA* GetFrameCamera() const { return m_pFrameCamera; }
    // The query the sun flares measure the sun's visible pixels with (null after a loss).
    c_D3DQUERY* GetSunOcclusionQuery() const { return m_arrQueries[0]; }
    c_VECTOR GetCameraPosition() const;
    c_MATRIX GetViewMatrix() const;
    c_MATRIX GetViewProjectionMatrix() const;
    c_MATRIX GetInverseViewMatrix() const;
    c_MATRIX GetProjectionMatrix() const;
    c_MATRIX GetCameraViewProjMatrix() const;
    // The level's sun direction in camera axes (dot products with the camera's unit axes); w lights the
    // lit side a little even with the sun below the horizon: min(max(z, 0) + 0.7, 1).
    c_VECTOR GetViewSpaceSunDirection() const;
    // The texture of the spot lights' visible cones ("system/lightcone.dds").
    c_D3DTEXTURE* GetLightConeTexture();
    const c_MATRIX* GetInverseViewProjectionMatrix() const;
    const float* GetMapProjectionParams() const { return &m_arrMapArea.x; }
    void GetViewport(SGfxViewport& viewport) const { viewport = m_currentViewport; }
    int IsReflectionPass() const { return m_bReflectionPass; }
    int IsInsideCommit() const { return m_bInsideCommit; }
    int IsDungeon() const { return m_bDungeon; }
    int IsBoxVisible(const SBoundingBox& box) const;
    static int IsBoxVisibleFrom(const c_VECTOR& vPoint, const SBoundingBox& box, const c_MATRIX& mViewProjection);
    int SelectLodLevel(const c_MATRIX* pMatrix, const c_ENTITY* pEntity, float fBias, float fSize) const;
    // 1 while the far layer counts as visible; every call counts.
    int IsFarLayerVisible();
    c_MATRIX GetDistantLandProjection(int bNear) const;
    // The camera's projection out to the horizon: near max(10, view fade start - 333), far fFar + 2500.
    c_MATRIX GetHorizonProjection(float fFar) const;

    // ---- shadow map (ShadowMapPass.cpp) ----
    // The pass: called by the frame commit only (through the frame passes).
    void GenerateShadowMap();
    // Fills the trapezoidal warp from the frame camera's shadow frustum (identity with the warp off).
    void BuildTrapezoidalShadowMatrix(float fNear, float fFar);
    const c_MATRIX& GetShadowLightView() const { return m_mShadowLightView; }
    const c_MATRIX& GetShadowLightViewProj() const { return m_mShadowLightViewProj; }
    const c_MATRIX& GetShadowTrapezoidMatrix() const { return m_mShadowTrapezoid; }
    const c_MATRIX& GetShadowMatrix() const { return m_mShadowMatrix; }
    const c_VECTOR& GetShadowMapParams() const { return m_vShadowMapParams; }
    // The depth texture with hardware shadow mapping, else the colour target.
    c_D3DTEXTURE* GetShadowMapTexture() const;
    int IsShadowMapPass() const { return m_bShadowMapPass; }
    // 1 once the shadow map pass has drawn the casters this frame (receivers sample the map only then).
    int IsShadowMapDrawn() const { return m_bShadowMapDrawn; }

    // ---- stencil shadows (StencilShadows.cpp) ----
    // Collects the frame's casters (after the visibility step).
    void PrepareStencilShadows();
    // The lights' shadow volumes and lit passes into the screen mask (after the border pass).
    void RenderStencilShadows();
    const std::vector<SQueueEntry*>& GetStencilCasters() const { return m_arrStencilCasters; }
    int IsStencilPass() const { return m_bStencilPass; }
    // Whether the stencil shadows filled the screen mask with this frame's dynamic light.
    int IsStencilMaskDrawn() const { return m_bStencilMaskDrawn; }
    // The screen mask the stencil shadows drew this frame, as the material draw paths read it.
    c_D3DTEXTURE* GetShadowMaskTexture() const { return m_pScreenMask; }

    // ---- water (WaterRender.cpp), reflections (ReflectionPass.cpp), border map (BorderPass.cpp) ----
    // Draws the frame's lava, distant water and water groups, collecting each group's query triangles.
    void RenderWaterSurfaces();
    // One occlusion query per group with query triangles; the next frame's reflection pass reads it.
    void IssueWaterQueries();
    // Mirrors the scene in each water group's plane into its reflection map.
    void GenerateReflections();
    // The top-down map of the water near the camera (where water meets the shore).
    void GenerateBorderMap();
    c_D3DTEXTURE* GetReflectionMap(int i) const { return m_arrReflectionMaps[i & 1]; }
    // The first reflection map, which the distant water mirrors; null without a renderer.
    static c_D3DTEXTURE* GetReflectionTexture();
    const SWaterOcclusion& GetWaterOcclusion(int i) const { return m_arrWaterOcclusion[i & 1]; }
    c_D3DTEXTURE* GetBorderMap() const { return m_pBorderMap; }
    // The dynamic light on the ground (light footprints, lava glow), top-down over the map area
    // (LightMapPass.cpp).
    void GenerateLightMap();
    c_D3DTEXTURE* GetLightMapTexture() const { return m_pLightMap; }
    int IsLightMapEmpty() const { return m_bLightMapEmpty; }
    // 1 once light footprints or glow were drawn this frame.
    int IsLightMapDrawn() const { return m_bLightMapDrawn; }
    // The frame drawn again into the screen mask with its depth-of-field techniques (DepthOfFieldPass.cpp).
    void GenerateDepthOfField();
    // The screen-sized mask the depth of field writes and the tone-mapping composite reads.
    c_D3DTEXTURE* GetScreenMaskTexture() const { return m_pScreenMask; }
    // The local fog around the camera, top-down over the map area (FogMapPass.cpp).
    void GenerateFogMap();
    c_D3DTEXTURE* GetFogMapTexture() const { return m_pFogMap; }
    int IsFogMapEmpty() const { return m_bFogMapEmpty; }
    const c_VECTOR& GetBorderMapArea() const { return m_arrBorderMapArea; }

    // ---- frame context (set by the game) ----
    int m_bInterior = 0;
    int m_bInteriorTerrain = 0;
    int m_bModelPreview = 0;
    // Called after the scene with its argument (the game's post-scene drawing).
    void (*m_pfnPostScene)(int) = nullptr;
    int m_nPostSceneArgument = 0;

    // ---- what the tests and the passes read ----
    const std::vector<c_ENTITY*>& GetEntities() const { return m_arrEntities; }
    const std::vector<c_LEVEL_TERRAIN*>& GetTerrains() const { return m_arrTerrains; }
    const std::vector<c_ENTITY_LIGHT*>& GetLights() const { return m_arrLights; }
    const std::vector<c_ENTITY*>& GetEffectEntities() const { return m_arrEffectEntities; }
    const std::vector<const CParticlesEmiter*>& GetParticleEffects() const { return m_arrParticleEffects; }
    const std::vector<STerrainNode*>& GetTerrainNodes() const { return m_arrTerrainNodes; }
    const std::vector<STerrainNode*>& GetVisibleTerrainNodes() const { return m_arrVisibleTerrainNodes; }
    const SWaterGroup& GetWaterGroup(int i) const { return m_arrWaterGroups[i]; }
    const std::vector<CTerrainSubPatch*>& GetLavaList() const { return m_arrLava; }
    const std::vector<CTerrainSubPatch*>& GetDistantWaterList() const { return m_arrDistantWater; }
    float GetLowestTerrainHeight() const { return m_fLowestVisibleTerrainHeight; }
    int GetFrameTargetMode() const { return m_nFrameTargetMode; }
    c_D3DTEXTURE* GetSceneTarget() const { return m_pSceneTarget; }
    // The 32 x 32 x 32 volume of random bytes the water, lava, force-field and material effects sample.
    CGfxVolumeTexture* GetNoiseVolumeTexture() const { return m_pNoiseVolume; }
    // System textures of the effects, loaded on their first use: the materials' light noise
    // ("system/lnoise.dds") and the water's and lava's shore borders ("system/wborder.dds", "system/lborder.dds").
    c_D3DTEXTURE* GetLightNoiseTexture() { return SystemTexture(m_pLightNoise, "system/lnoise.dds"); }
    c_D3DTEXTURE* GetWaterBorderTexture() { return SystemTexture(m_pWaterBorder, "system/wborder.dds"); }
    c_D3DTEXTURE* GetLavaBorderTexture() { return SystemTexture(m_pLavaBorder, "system/lborder.dds"); }
    // The clouds' shadow on the ground ("Clouds/shadow/CLOUDS.dds"), which the fog map and the distant
    // land move with the sky's cloud drift; null when the file is missing.
    c_D3DTEXTURE* GetCloudsTexture() { return SystemTexture(m_pCloudShadow, "Clouds/shadow/CLOUDS.dds"); }
    // The 128 x 128 grey-noise texture of the overlays, filled with fresh noise for each use (or null).
    c_D3DTEXTURE* UseGreyNoiseTexture();
    // Edge-mask texture i of the pass texture list (GrassMask.h), or null.
    c_D3DTEXTURE* GetPassTexture(int i) const
    {
        return i >= 0 && i < int(m_arrPassTextures.size()) ? m_arrPassTextures[size_t(i)] : nullptr;
    }
    // The lava's edge mask of a sub-patch's neighbour index (the same edge masks); an index outside the
    // list is reported and gives null.
    c_D3DTEXTURE* GetLavaMaskTexture(int nIndex) const;
    const SFrameCameraRecord& GetFrameRecord() const { return m_record; }
    // The lowest visible terrain height of the frame; 1e8 without a renderer (no report).
    static float GetLowestVisibleTerrainHeight();

private:
    c_RENDERER() = default;
    ~c_RENDERER();
    void CreateTargets();
    void ReleaseTargets();
    void CreateDeviceObjects();
    void CreateNoiseVolume();
    void ReleaseDeviceObjects();
    void ResetFrameMatrices();
    void ResetShadowMatrices();
    // Reports and returns false inside the commit or before PrepareFrame.
    bool CheckFrameBuilding() const;

    // ---- commit steps (FrameCommit.cpp) ----
    void LoadFrameRecord();
    bool IsPostProcessingActive() const;
    // A backdrop frame of the main target with no entity, terrain or effect to draw, no fade and no video.
    bool IsBareBackdrop() const;
    // Clears a bare backdrop to the colour last read while one may be reused (and counts it); false when
    // the frame is to be drawn.
    bool ClearToKnownBackdrop();
    // After a drawn frame: reads a bare backdrop's colour, when the whole picture is one colour, and lets
    // the next backdrops reuse it when the one drawn before had the same.
    void LearnBackdropColour();
    void UpdateEntities();
    // With deferred material textures: the textures of every loaded model of the entity list, once the
    // entities' updates are done.
    void LoadDeferredTextures();
    void RunOffscreenPasses();
    bool BindFrameTarget();
    void DrawMainScene(bool bOutdoor);
    void RunFarLayerTest();
    void DrawFarLayerTestQuad(float fDepth);
    void DrawOverlaysAndEffects();
    void FinishFrame();
    void RestoreSavedTargets();
    void SetDepthRange(float fMin, float fMax);
    void SetDistantClipPlane(float fDistance);
    void DisableClipPlane();
    void ReadViewportBack();
    // StencilShadows.cpp
    bool StencilShadowsRun() const;
    // Draws the casters' volumes for one light (rigid, then skinned); the number collected.
    int DrawShadowVolumes(c_ENTITY_LIGHT& light);
    // ShadowMapPass.cpp
    void CreateShadowTargets();
    bool BindShadowTargets();
    void LoadShadowLightRecord(const c_VECTOR& vCamera, const c_MATRIX& mProjection, float fDepthRange);
    void FinishShadowMap();
    void DrawShadowMapBorder();
    // WaterRender.cpp
    void CreateWaterRenderResources();
    void ReleaseWaterRenderResources();
    // The water effect again, when it was loaded.
    void ReloadWaterEffect();
    void SetWaterSharedBlock(bool bFull);
    void DrawWaterList(const std::vector<CTerrainSubPatch*>& arrList, int nType, bool bInstanced,
                       std::vector<float>* pQuery);
    // The passes of the begun technique over the groups holding water of the type (0 or 2), with each
    // group's reflection map and box; ends the technique.
    void DrawWaterGroups(int nType, bool bInstanced, uint32_t nPasses);
    void FillWaterQueryBuffers();
    // LightMapPass.cpp
    bool BindLightMap();
    // Draws the collected light-map vertices with a "lightgen.efx" technique; true when it drew.
    bool DrawLightMapVertices(int nTechnique, c_D3DTEXTURE* pSpot, c_D3DTEXTURE* pOmni);
    bool DrawLightFootprints();
    bool DrawGlowingGround();
    bool DrawAmbientBlobs();
    // A system texture of the map passes, loaded on its first use and kept until the targets go.
    c_D3DTEXTURE* SystemTexture(c_D3DTEXTURE*& pSlot, const char* szName);
    // LightCones.cpp: the cones of the frame's spot lights; nothing at all without one.
    void DrawSpotLightCones();
    // FogMapPass.cpp
    bool BindFogMap();
    void ClearFogMapOnce();
    // Fills the map box and area from the frame's terrain nodes unless a pass did this frame.
    void FillMapArea();
    // ReflectionPass.cpp
    uint32_t ReadWaterPixels(SWaterOcclusion& occlusion) const;
    bool FindDistantLandWater(float& fHeight);
    void DrawReflection(int nGroup, bool bFull, float fHeight);
    void MirrorFrameRecord(float fHeight);
    void DrawReflectedScene(bool bFull);
    // Puts a world-space plane (a, b, c, d) into clip space through the current view-projection.
    void SetWorldClipPlane(uint32_t nIndex, const float arrWorld[4]);
    // Clip plane 1 at distance d along the view direction (clip planes 0 and 1 on): what lies farther
    // survives, or what lies nearer.
    void SetViewClipPlane(float fDistance, bool bFarther);
    // The world plane at distance d along the camera's view direction, facing forward or back.
    void BuildViewPlane(float fDistance, bool bFarther, float arrWorld[4]) const;
    // RenderWorker.cpp
    void RunWorkerStep();
    void WakeWorker();
    void WorkerThread();

    // ---- frame lists ----
    std::vector<c_ENTITY*> m_arrEntities;
    std::vector<c_LEVEL_TERRAIN*> m_arrTerrains;
    std::vector<c_ENTITY_LIGHT*> m_arrLights;
    std::vector<c_ENTITY*> m_arrEffectEntities;
    std::vector<const CParticlesEmiter*> m_arrParticleEffects;
    std::vector<STerrainNode*> m_arrTerrainNodes;
    std::vector<STerrainNode*> m_arrVisibleTerrainNodes;
    std::vector<c_ENTITY*> m_arrDrawnModels;
    std::vector<SQueueEntry*> m_arrStencilCasters;
    float m_fLowestVisibleTerrainHeight = 1e8f;
    SWaterGroup m_arrWaterGroups[2];
    std::vector<CTerrainSubPatch*> m_arrLava;
    std::vector<CTerrainSubPatch*> m_arrDistantWater;
    std::unique_ptr<c_ENTITY_LIGHT[]> m_pLightPool;
    int m_nTemporaryLights = 0;

    // ---- frame set-up ----
    c_ENTITY_CAMERA* m_pFrameCamera = nullptr;
    int m_nFrameTargetMode = FRAME_TARGET_MAIN;
    int m_bClearColour = 1, m_bClearDepth = 1, m_bDrawSky = 1;
    int m_bBackdropFrame = 0;
    int m_nBackdropReuses = 0;
    uint32_t m_nBackdropColour = 0;
    uint32_t m_nClearColour = 0;
    int m_bDungeon = 0;
    c_VECTOR m_arrMapBox[2]{};
    c_VECTOR m_arrMapArea{};
    c_VECTOR m_arrBorderMapArea{};
    SBoundingBox m_arrBorderMapBox{};
    SGfxViewport m_defaultViewport, m_frameViewport, m_currentViewport;

    // ---- matrices ----
    SFrameCameraRecord m_record{};
    c_MATRIX m_mCurrentProjection{}, m_mCurrentViewProjection{}, m_mCurrentInverseViewProjection{};

    // ---- state flags ----
    int m_bInsideCommit = 0;
    int m_bFramePrepared = 0;
    int m_bReflectionPass = 0;
    int m_bShadowMapPass = 0;
    int m_bShadowMapDrawn = 0;
    int m_bStencilPass = 0;
    int m_bStencilMaskDrawn = 0;

    // ---- targets and device objects ----
    c_D3DTEXTURE* m_pSceneTarget = nullptr;
    c_D3DTEXTURE* m_pSceneDepth = nullptr;
    c_D3DTEXTURE* m_pPreviewTarget = nullptr;
    c_D3DTEXTURE* m_pPreviewDepth = nullptr;
    // The preview target's picture read back into system memory.
    CGfxTexture* m_pPreviewCopy = nullptr;
    c_D3DTEXTURE* m_pVideoTarget = nullptr;
    c_D3DTEXTURE* m_pVideoDepth = nullptr;
    c_D3DTEXTURE* m_arrHalfScene[2] = {};
    c_D3DTEXTURE* m_pLuminance = nullptr;
    // Half size in the HDR format, only with the half-size depth of field; else null.
    c_D3DTEXTURE* m_pOutOfFocus = nullptr;
    c_D3DTEXTURE* m_pGreyNoise = nullptr;
    int m_bGreyNoiseRefill = 1;
    c_D3DQUERY* m_arrQueries[2] = {};
    std::vector<c_D3DTEXTURE*> m_arrPassTextures;
    c_D3DTEXTURE* m_pShadowColour = nullptr;
    c_D3DTEXTURE* m_pShadowDepth = nullptr;
    c_D3DTEXTURE* m_arrReflectionMaps[2] = {};
    c_D3DTEXTURE* m_pReflectionDepth = nullptr;
    c_D3DTEXTURE* m_pBorderMap = nullptr;
    c_D3DTEXTURE* m_pFogMap = nullptr;
    c_D3DTEXTURE* m_pCloudShadow = nullptr;
    c_D3DTEXTURE* m_pLightMap = nullptr;
    c_D3DTEXTURE* m_pScreenMask = nullptr;
    c_D3DTEXTURE* m_pScreenMaskDepth = nullptr;
    c_D3DTEXTURE* m_pSpotTexture = nullptr;
    c_D3DTEXTURE* m_pOmniTexture = nullptr;
    c_D3DTEXTURE* m_pLavaTexture = nullptr;
    c_D3DTEXTURE* m_pAmbientTexture = nullptr;
    c_D3DTEXTURE* m_pLightConeTexture = nullptr;
    c_D3DTEXTURE* m_pWaterBorder = nullptr;
    c_D3DTEXTURE* m_pLavaBorder = nullptr;
    c_D3DTEXTURE* m_pLightNoise = nullptr;
    CGfxVolumeTexture* m_pNoiseVolume = nullptr;
    int m_bLightMapEmpty = 0;
    int m_bLightMapDrawn = 0;
    int m_bFogMapEmpty = 0;
    SWaterOcclusion m_arrWaterOcclusion[2];

    // ---- shadow map matrices ----
    c_MATRIX m_mShadowLightView{}, m_mShadowLightViewProj{}, m_mShadowTrapezoid{}, m_mShadowMatrix{};
    c_VECTOR m_vShadowMapParams{};

    // ---- far-layer occlusion test ----
    uint32_t m_nVisiblePixels = 0;
    uint32_t m_nPixelTotal = 0;
    uint32_t m_nPreviousResult = 0;
    c_VECTOR m_vTestPosition{}, m_vTestDirection{};
    int m_nHiddenFrames = 0;

    // ---- commit state ----
    SGfxViewport m_savedViewport;
    CGfxSurface* m_pSavedTarget = nullptr;
    CGfxSurface* m_pSavedDepth = nullptr;
    CGfxSurface* m_pKeptTarget = nullptr;
    CGfxSurface* m_pKeptDepth = nullptr;
    bool m_bVideo = false;

    // ---- render worker ----
    std::thread m_worker;
    std::atomic<int> m_nStop{0};
    std::atomic<int> m_nRequest{0};
    std::atomic<int> m_nMainPassDone{0};
    bool m_bWorkerRunning = false;
    std::mutex m_workerLock;
    std::condition_variable m_workerWake;  // the commit's request, or stop
    std::condition_variable m_workerDone;  // the request word went back to 0
};

// The one renderer, or null.
c_RENDERER* GetRenderer();

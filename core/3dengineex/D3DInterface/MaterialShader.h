#pragma once
// The material shader's draw paths: the shader manager calls them at fixed points of the frame, and each
// walks the shader's queued materials and their entries, chooses a technique of the effect, sets the
// effect's parameters and draws each accepted entry through its mesh, or several copies of one mesh at
// once with hardware instancing (batches of up to INSTANCE_BATCH entries). The main path draws near
// opaque entries first, then far entries with the effect's far technique, then highlighted entries with
// its highlight technique; translucent entries are drawn by the translucent flush, ghosts by their own
// pass.
//
// Threads: main thread only, inside the frame commit; the batch scratch and the shared instancing
// resources are module-wide, so the paths run one at a time.
#include "3dengineex/D3DInterface/Shader.h"

#include <cstdint>

class CGfxBuffer;
class c_RENDERER;
class CGfxVertexDeclaration;

// Entries one instanced draw of the main path takes at most.
constexpr int INSTANCE_BATCH = 10;
// Instance records of the shared instance buffer, and their size.
constexpr int INSTANCE_RECORDS = 64;
constexpr int INSTANCE_RECORD_SIZE = 64;
// Entries one instanced draw of the shadow, depth-of-field and stencil paths takes at most.
constexpr int MATRIX_BATCH = INSTANCE_RECORDS - 1;

// Owner flags read by the draw paths.
constexpr uint32_t OWNER_FADES = 0x2;  // fades out at the view range
constexpr uint32_t OWNER_INDOORS = 0x4;
constexpr uint32_t OWNER_LIGHT_MAP_QUAD = 0x8;
constexpr uint32_t OWNER_CASTS_SUN_SHADOW = 0x20000;
constexpr uint32_t OWNER_RECEIVES_SHADOW = 0x40000;
constexpr uint32_t OWNER_CASTS_STENCIL_SHADOW = 0x80000;
constexpr uint32_t OWNER_GHOST = 0x200000;

// Dynamic lights an entry is lit by at once.
constexpr int LIGHT_SLOTS = 3;
// Lights an instanced batch's light list holds at most: the empty light and three per instance.
constexpr int BATCH_LIGHTS = 1 + LIGHT_SLOTS * INSTANCE_BATCH;

class c_MATERIAL_SHADER : public c_SHADER {
public:
    explicit c_MATERIAL_SHADER(const char* szEffectName);
    ~c_MATERIAL_SHADER() override;

    // ---- queue steps ----
    void PrepareFrame() override;
    void BeginFrame() override;
    void UpdateInstances(int bOnlyFlagged) override;
    void SortQueue() override;
    void DrawShadowMap() override;
    void DrawDOF() override;
    void DrawEarlyZ() override;
    void DrawQueue(int bOpaque, int bTranslucent) override;
    void DrawGhosts() override;
    void CollectStencilCasters(std::vector<SQueueEntry*>& arrCasters) override;
    void CollectForceFieldEntries(std::vector<SQueueEntry*>& arrEntries) override;
    void CollectLightmapQuads(int& nVertices, float* pVertices) override;
    void RenderStencilBase() override;
    void RenderStencilLight(c_ENTITY_LIGHT* pLight) override;
    void SplitStencilMaterials(std::vector<c_MATERIAL*>& arrUnskinned, std::vector<c_MATERIAL*>& arrSkinned) override;
    void RenderStencilBaseList(const std::vector<c_MATERIAL*>& arrMaterials) override;
    void RenderStencilLightList(const std::vector<c_MATERIAL*>& arrMaterials, c_ENTITY_LIGHT* pLight) override;
    bool HasMarkedInstances() const override;
    void ClearQueue() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void ReloadEffect() override;

    // ---- draw paths ----
    void RenderScene(int bOpaque, int bTranslucent);
    void RenderMain(int bOpaque, int bTranslucent, int bHighlightPass, int bFarPass);
    void RenderGhosts();
    // The casters' depth seen from the sun, inside the shadow map pass.
    void RenderShadowMap();
    // The entries in view into the screen mask, inside the depth-of-field pass.
    void RenderDepthOfField();
    // Lays the depth of large opaque models near the camera before the scene (only while
    // Engine.DebugShaderSwitch is set); no material set-up.
    void RenderEarlyZ();

    // Statistics since the last reset: of the scene paths (main, early depth, ghosts), and of the other
    // passes (shadow map, depth of field, stencil).
    int GetObjectsDrawn() const { return m_scene.nObjects; }
    int GetDrawCalls() const { return m_scene.nCalls; }
    int GetOtherObjectsDrawn() const { return m_other.nObjects; }
    int GetOtherDrawCalls() const { return m_other.nCalls; }
    void ResetCounters() override { m_scene = m_other = {}; }
    bool HasRepeatedMesh() const { return m_bRepeatedMesh; }
    int GetQueueSize() const { return int(m_arrQueue.size()); }

private:
    // What one walk of the queue does with its accepted entries.
    struct SWalk;
    struct SBatch;
    struct SMatrixBatch;
    struct SCounters {
        int nObjects = 0, nCalls = 0;
    };
    // A path's technique, its instanced variant (0: none) and its restore (0: none).
    struct STechniques {
        int nBase = 0, nInstanced = 0, nRestore = 0;
    };
    // Whether the main path draws with the variants that read the stencil shadows' screen mask.
    static bool ReadsStencilMask(const c_RENDERER* pRenderer);
    enum ETechnique {
        TECH_MAIN, TECH_MAIN_DIST, TECH_MAIN_INST, TECH_MAIN_INST_DIST, TECH_RESTORE, TECH_NOISE,
        TECH_NOISE_RESTORE, TECH_DUNGEON, TECH_GHOST, TECH_GHOST_RESTORE, TECH_SHADOW, TECH_SHADOW_RESTORE, TECH_DOF,
        TECH_SBASE, TECH_SBASE_RESTORE, TECH_SLIGHT, TECH_SLIGHT_RESTORE, TECH_MAIN_STC, TECH_MAIN_INST_STC,
        TECH_EARLY_Z, TECH_EARLY_Z_RESTORE, TECH_DEPTH, TECH_WATER, TECH_WATER_INST, TECH_WATER_RESTORE,
        TECH_DUNGEON_INST, TECH_DUNGEON_RESTORE, TECH_DOF_INST, TECH_SHADOW_INST, TECH_SBASE_INST, TECH_SLIGHT_INST,
        TECH_COUNT
    };
    enum EParameter {
        PARAM_WORLD, PARAM_CAMERA, PARAM_PROJECTION, PARAM_CAMERA_PROJECTION, PARAM_OBSERVER, PARAM_AMBIENT,
        PARAM_DIFFUSE, PARAM_LIGHT_POSITION, PARAM_SPECULAR, PARAM_DESTRUCTION, PARAM_COLOR0, PARAM_COLOR1,
        PARAM_COLOR2, PARAM_COLOR3, PARAM_NOISE_COLOR, PARAM_TIME, PARAM_WORLD_INST, PARAM_INST_COLOR0,
        PARAM_TEXTURE0, PARAM_TEXTURE1, PARAM_TEXTURE2, PARAM_TEXTURE3, PARAM_HW_SKIN, PARAM_SHADOW_MATRIX,
        PARAM_SHADOW_LIGHT_MATRIX, PARAM_SHADOW_TRAPEZOID, PARAM_SHADOW_TEXTURE, PARAM_SHADOW_VECTOR,
        PARAM_SHADOWMAP_SIZE, PARAM_WIND_MATRIX, PARAM_WIND_ANGLE, PARAM_PROJECTED_SHADOW_MAP, PARAM_HUMAN_LM,
        // The near fade: the distance from the camera over which the material's models fade out.
        PARAM_NEAR_FADE, PARAM_INVERSE_CAMERA,
        // The level's fog, the renderer's light and fog maps, the viewport, the vegetation's light and the
        // far shaders' fade.
        PARAM_FOG_FACTORS, PARAM_FOG_COLOR, PARAM_LIGHTMAP, PARAM_LOCAL_FOG_TEXTURE, PARAM_VIEWPORT_SIZE,
        PARAM_TREE_LIGHT, PARAM_NEAR_LEAVES_FADE, PARAM_DISTANT_FADER, PARAM_SHADOWMAP_FILTER,
        // The material's frame bits: dynamic lights reach it, local fog covers it, and both as one mask.
        PARAM_USE_DYNAMIC_LIGHTING, PARAM_USE_LOCAL_FOG, PARAM_LIGHT_FOG_MASK,
        // The fur shells' factor and offset, and the material's destruction tiles.
        PARAM_FUR_FACTOR, PARAM_FUR_NS, PARAM_DESTRUCTION_TILES,
        // Scene-wide: the sun in camera axes, the map projection, the level-of-detail band and the leaf
        // counts.
        PARAM_CONST_L_VECTOR, PARAM_MAP_SCALERS, PARAM_LOD_FADER, PARAM_LEAFS_COUNT,
        // Per drawing: the view-range fade, the alpha test value and the slot 0 texture's proportion.
        PARAM_ALPHA_FADER, PARAM_ALPHA_TEST, PARAM_TEXTURE_PROPORTION,
        // Per instance batch: the other three colours and the highlight colours.
        PARAM_INST_COLOR1, PARAM_INST_COLOR2, PARAM_INST_COLOR3, PARAM_INST_NOISE_COLOR,
        // The water's fog where the drawing stands.
        PARAM_WATER_FOG_COLOR, PARAM_WATER_FOG_HEIGHT,
        // Per drawing: the terrain's local fog where it stands.
        PARAM_LOCAL_FOG_ABC,
        // Per instance batch: the batch's light list as arrays (position, direction, colour, angle).
        PARAM_DLIGHT_INST,
        // Per light slot: position, direction, colour and angle of slot 0, then slot 1, then slot 2.
        PARAM_DLIGHT = PARAM_DLIGHT_INST + 4,
        PARAM_COUNT = PARAM_DLIGHT + 4 * LIGHT_SLOTS
    };

    void FetchHandles();
    // Runs one technique over the queue; false when a draw path must end (primitive limit).
    bool Walk(int nTechnique, bool bInstanced, SWalk& walk);
    bool AcceptEntry(const SQueueEntry& entry, SWalk& walk);
    bool AcceptShadowCaster(const SQueueEntry& entry) const;
    // Draws the entries of the materials that the filter accepts, per entry after the hook; the shared walk
    // of the shadow, depth-of-field, stencil and early-depth paths. With hardware instancing and an
    // instanced technique, consecutive entries of one mesh go in one draw (the hook runs before it).
    template <typename Accept, typename PerEntry>
    void DrawFiltered(const std::vector<c_MATERIAL*>& arrMaterials, STechniques techniques, SCounters& counters,
                      Accept accept, PerEntry perEntry, bool bApplyMaterials = true);
    bool FlushMatrixBatch(SMatrixBatch& batch, SCounters& counters);
    // The stencil passes over the materials: the base pass marks what it draws, the light pass draws the
    // marked entries that the light lights.
    void DrawStencilBase(const std::vector<c_MATERIAL*>& arrMaterials);
    void DrawStencilLight(const std::vector<c_MATERIAL*>& arrMaterials, c_ENTITY_LIGHT* pLight);
    // The light's vectors into a dynamic light slot, unless the slot holds it already. No light zeroes
    // only the colour: the other vectors stay as last computed.
    void ApplyDynamicLight(const c_ENTITY_LIGHT* pLight, int nSlot);
    // Every slot is set again by its next ApplyDynamicLight (after an effect begins).
    void ForgetLightSlots();
    // The entry's three lights into slots 0, 1 and 2.
    void ApplyEntryLights(const SQueueEntry& entry);
    // The level's wind as the swaying effects read it.
    void ApplyWind();
    // A skinned entry's bone matrices (its 34 of the frame's pool) into the effect; an entry without them
    // is reported and leaves the effect's last ones.
    void ApplyEntryBones(const SQueueEntry& entry);
    void DrawEntry(const SQueueEntry& entry);
    // The reflection's mirrored camera turns every triangle's winding around, so models are culled the
    // other way there; point sprites and flags are seen from both sides anyway.
    void ApplyReflectionCull();
    // A fur effect's entry: one shell after the other, each further out (one only where detail is cut), or
    // all shells as instances of one draw. False when the draw path must end (primitive limit).
    bool DrawFurShells(const SQueueEntry& entry, const c_MATERIAL& material, bool bOneShell, bool bInstanced);
    bool DrawInstancedShells(const SQueueEntry& entry, const c_VECTOR& vFur, int nShells);
    // The per-drawing values of the view-range fade, the alpha test and the water fog.
    void ApplyEntryFades(const SQueueEntry& entry);
    // Adds an accepted entry to the batch, drawing the batch first when the entry cannot join it; false
    // when the draw path must end (primitive limit).
    bool AddToBatch(const SQueueEntry& entry, SBatch& batch);
    bool FlushBatch(SBatch& batch);
    // The water's fog colour and height where the entry stands; false (nothing computed) when the effect
    // reads neither.
    bool EntryWaterFog(const SQueueEntry& entry, c_VECTOR& vColour, c_VECTOR& vHeight) const;
    void ApplyMaterial(c_MATERIAL& material);
    void ApplyEntryColours(const SQueueEntry& entry, const c_MATERIAL& material);
    // The owner's light map for people (a character's skin) when the effect reads one, else null; an
    // instanced batch holds entries of one such texture.
    c_D3DTEXTURE* HumanLightMapOf(const SQueueEntry& entry) const;
    void ApplyHumanLightMap(c_D3DTEXTURE* pTexture);
    // The camera's position and matrices.
    void ApplyCameraParameters(const c_RENDERER& renderer);
    void ApplySceneParameters();
    // The scene-wide values of the level and the renderer's maps (those the effect declares).
    void ApplyLevelParameters(const c_RENDERER& renderer);
    // The shadow matrices; the shadow map itself only for drawings that sample it.
    void ApplyShadowParameters(bool bWithMap);
    // IN_ShadowVector of an entry: the shadow map parameters, z 0 where the entry takes sun shadow (a
    // ghost always does).
    void ApplyEntryShadowVector(const SQueueEntry& entry, bool bGhost);
    // IN_ShadowVector: the renderer's shadow map parameters with the given z and w.
    void ApplyShadowVector(float z, float w);
    static float GetShadowMapW();
    void ApplyLighting(bool bStudio, float fAmbientW);
    void RunRestore(int nTechnique);
    // The terrain's local fog at the entry's box centre; none indoors, except for a ghost.
    void ApplyEntryLocalFog(const SQueueEntry& entry, bool bGhost);
    void SetTextureParameter(int nParameter, c_D3DTEXTURE* pTexture);
    void SetVector(int nParameter, const float* pValues, uint32_t nCount);
    void SetMatrix(int nParameter, const c_MATRIX& matrix);

    int m_arrTechniques[TECH_COUNT] = {};
    int m_arrParameters[PARAM_COUNT] = {};
    std::vector<c_MATERIAL*> m_arrQueue;
    bool m_bRepeatedMesh = false;
    bool m_bGhostSeen = false;
    bool m_bOwnsInstancing = false;
    // The effect draws fur shells ("fur.efx", "fur_hs.efx").
    bool m_bFur = false;
    // The effect draws flags ("metal_flag.efx"), seen from both sides.
    bool m_bFlag = false;
    const c_ENTITY_LIGHT* m_arrSlotLights[LIGHT_SLOTS] = {};
    bool m_arrSlotSet[LIGHT_SLOTS] = {};
    c_VECTOR m_arrSlotVectors[LIGHT_SLOTS][4] = {};
    SCounters m_scene, m_other;
};

// The wind's sway of the level: identity without wind, else a rotation by sin(0.09 t) x clamp(w, 5, 15) x
// 0.009 radians about (cos(0.02 t), 0, sin(0.02 t)); t the wind time, w the wind strength.
c_MATRIX ComputeWindMatrix(float fTime, float fStrength);
// (w, sin(0.06 t) x clamp(w, 5, 10) x 0.05, 0, fParam) with wind, else zero.
c_VECTOR ComputeWindAngle(float fTime, float fStrength, float fParam);

// The alpha test value of a drawing whose box centre lies at the distance squared from the camera: 192
// near the camera, falling with the distance squared over the view distance squared (at most 0.33 of
// it) to 128.
int ComputeAlphaTestValue(float fDistanceSq, float fViewDistance);

// The shared instancing resources (tests).
CGfxBuffer* GetInstanceBuffer();
CGfxVertexDeclaration* GetStaticInstanceDeclaration();
CGfxVertexDeclaration* GetSkinnedInstanceDeclaration();

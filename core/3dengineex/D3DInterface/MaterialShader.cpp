/*
 * Draws the queued entries of one effect's materials through several paths: the scene, ghosts, the
 * shadow map, depth of field, early depth and the stencil light passes. PrepareFrame gathers the
 * materials into m_arrQueue for the paths to walk, so it comes first and ClearQueue last.
 * RenderScene goes through RenderMain and Walk, which draw entries singly or collect neighbours
 * with the same mesh into a batch; most other paths share DrawFiltered. The instance buffer and
 * its declarations are shared between shaders and counted in s_instancing. A mesh above the
 * device's primitive limit ends its path early, which the bool results report.
 */
#include "3dengineex/D3DInterface/MaterialShader.h"

#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/LocalFog.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/StencilShadows.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/PathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The level-of-detail test: the owner's object chooses the level its entries draw at, and an entry
// draws only when its mesh has that level. Point-sprite meshes share their vertices between levels, so
// the object maps the choice to the nearest level they have. Without an owning model the entry stands
// for level 0.
bool PassesLevelOfDetail(const SQueueEntry& entry)
{
    if (!entry.pMesh)
        return false;
    // The cast of a null owner gives null, so entries without an owner and entries whose owner is
    // no model both take the level 0 branch.
    const auto* pModel = dynamic_cast<const c_ENTITY_MODEL*>(entry.pOwner);
    if (!pModel)
        return entry.pMesh->GetLODLevel() == 0;
    int nLevel = SelectEntityLOD(entry, *pModel, (entry.nFlags & ENTRY_RELIGHT) != 0);
    if (entry.pMesh->IsPointSprite())
        nLevel = GetEntityNearestLOD(*pModel, nLevel);
    return nLevel == entry.pMesh->GetLODLevel();
}

constexpr uint32_t HIGHLIGHT_WHITE = 3;

// The order must match the TECH_ enumerators, because FetchHandles pairs names and handles by
// index; its static_assert checks the number of names but not their order.
const char* const s_arrTechniqueNames[] = {
    "MainTechnique", "MainTechniqueDIST", "MainTechniqueINST", "MainTechniqueINSTDIST", "MainTechniqueRestore",
    "MainTechniqueNoise", "MainTechniqueNoiseRestore", "MainTechniqueDungeon", "RenderGhostShader",
    "RenderGhostShaderRestore", "MainTechniqueShadow", "MainTechniqueShadowRestore", "MainDOF",
    "MainTechniqueSBase", "MainTechniqueSBaseRestore", "MainTechniqueSLight", "MainTechniqueSLightRestore",
    "MainTechniqueSTC", "MainTechniqueINSTSTC", "MainTechnEarlyZ", "MainTechnEarlyZRestore",
    "DepthTechnique", "MainTechniqueWater", "MainTechniqueWaterINST", "MainTechniqueWaterRestore",
    "MainTechniqueDungeonINST", "MainTechniqueDungeonRestore", "MainDOFINST", "MainTechniqueShadowINST",
    "MainTechniqueSBaseINST", "MainTechniqueSLightINST",
};

// The order must match the PARAM_ enumerators. Some groups are also reached by an offset from
// their first member: the colour factors, the texture slots, and the dynamic lights in fours of
// position, direction, colour and angle. The members of such a group have to stay adjacent.
const char* const s_arrParameterNames[] = {
    "IN_WorldMatrix", "IN_CameraMatrix", "IN_ProjectionMatrix", "IN_CameraProjectionMatrix", "IN_ObserverPosition",
    "IN_AmbientColor", "IN_DiffuseColor", "IN_LightPosition", "IN_SpecularColor", "IN_DestructionColor",
    "IN_ColorFactor0", "IN_ColorFactor1", "IN_ColorFactor2", "IN_ColorFactor3", "IN_NoiseColor", "IN_Time",
    "IN_WorldMatrixINST", "IN_INST_Color0", "IN_TextureSlots_0", "IN_TextureSlots_1", "IN_TextureSlots_2",
    "IN_TextureSlots_3", "IN_HWSkinMatrixArray", "IN_ShadowMatrix", "IN_ShadowLightMatrix",
    "IN_ShadowTrapezoidalMatrix", "IN_ShadowTexture", "IN_ShadowVector", "IN_ShadowmapSize", "IN_WindMatrix",
    "IN_WindAngle", "IN_ProjectedShadowMap", "IN_HumanLMTexture", "IN_NearFade", "IN_InversedCameraMatrix",
    "IN_FogFactors", "IN_FogColor", "IN_LightmapTexture", "IN_LocalFogTexture", "IN_ViewportSize", "IN_TreeLighVector",
    "IN_NearLeafsFade", "IN_DistantShadersFader", "IN_UseShadowmapFilter", "IN_UseDynamicLighting", "IN_UseLocalFog",
    "IN_IntLFLGMask", "IN_FurFactor", "IN_FurNS", "IN_DestructionTilesFactor", "IN_ConstLVector", "IN_LghScallers",
    "IN_LODFader", "IN_LeafsCount", "IN_AlphaFader", "IN_AlphaTestVal", "IN_TextureProportion", "IN_INST_Color1",
    "IN_INST_Color2", "IN_INST_Color3", "IN_INST_NoiseColor", "IN_WaterFogColor", "IN_WaterFogHeight",
    "IN_LocalFogABC", "IN_DLight_PositionINST",
    "IN_DLight_DirectionINST",
    "IN_DLight_ColorINST", "IN_DLight_AngleINST", "IN_DLight_Position0", "IN_DLight_Direction0", "IN_DLight_Color0", "IN_DLight_Angle0",
    "IN_DLight_Position1", "IN_DLight_Direction1", "IN_DLight_Color1", "IN_DLight_Angle1", "IN_DLight_Position2",
    "IN_DLight_Direction2", "IN_DLight_Color2", "IN_DLight_Angle2",
};

// The shared instancing resources and the number of shaders that use them.
struct SInstancing {
    CGfxBuffer* pBuffer = nullptr;
    CGfxVertexDeclaration* pStatic = nullptr;
    CGfxVertexDeclaration* pSkinned = nullptr;
    int nUsers = 0;
} s_instancing;

// Stream 0 is the mesh's 36-byte vertex; stream 1 is the 64-byte instance record, read as four
// vectors through texture coordinates 2 to 5. The offsets have to agree with the records that
// AddToBatch, DrawInstancedShells and the matrix batches write.
const SGfxVertexElement s_arrStaticInstanced[] = {
    {0, 0, GFXDECLTYPE_FLOAT3, 0, GFXDECLUSAGE_POSITION, 0},  {0, 12, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 0},
    {0, 16, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 1},  {0, 20, GFXDECLTYPE_FLOAT2, 0, GFXDECLUSAGE_TEXCOORD, 0},
    {0, 28, GFXDECLTYPE_FLOAT2, 0, GFXDECLUSAGE_TEXCOORD, 1}, {1, 0, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_TEXCOORD, 2},
    {1, 16, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_TEXCOORD, 3}, {1, 32, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_TEXCOORD, 4},
    {1, 48, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_TEXCOORD, 5},
};

// The skinned meshes' 48-byte vertex with the same instance record.
const SGfxVertexElement s_arrSkinnedInstanced[] = {
    {0, 0, GFXDECLTYPE_FLOAT3, 0, GFXDECLUSAGE_POSITION, 0},  {0, 12, GFXDECLTYPE_FLOAT3, 0, GFXDECLUSAGE_BLENDWEIGHT, 0},
    {0, 24, GFXDECLTYPE_UBYTE4, 0, GFXDECLUSAGE_BLENDINDICES, 0}, {0, 28, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 0},
    {0, 32, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 1},  {0, 36, GFXDECLTYPE_FLOAT2, 0, GFXDECLUSAGE_TEXCOORD, 0},
    {0, 44, GFXDECLTYPE_FLOAT2, 0, GFXDECLUSAGE_TEXCOORD, 1}, {1, 0, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_TEXCOORD, 2},
    {1, 16, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_TEXCOORD, 3}, {1, 32, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_TEXCOORD, 4},
    {1, 48, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_TEXCOORD, 5},
};

// The buffer comes first: without it no declaration is made, and PrepareInstancedDraw later
// refuses the batches because pBuffer is null. A declaration that fails is reported and leaves the
// other objects in place.
void CreateInstancingResources()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    CGfxDevice* pDevice = pInterface ? pInterface->GetDevice() : nullptr;
    if (!pDevice ||
        pDevice->CreateVertexBuffer(INSTANCE_RECORDS * INSTANCE_RECORD_SIZE, GFXUSAGE_DYNAMIC, 0, &s_instancing.pBuffer) !=
            GFX_OK) {
        REPORT_ERROR("Cannot create instance data buffer !");
        return;
    }
    if (pDevice->CreateVertexDeclaration(s_arrStaticInstanced, int(std::size(s_arrStaticInstanced)),
                                         &s_instancing.pStatic) != GFX_OK)
        REPORT_ERROR("Cannot create vertex declaration for instanced object !");
    if (pDevice->CreateVertexDeclaration(s_arrSkinnedInstanced, int(std::size(s_arrSkinnedInstanced)),
                                         &s_instancing.pSkinned) != GFX_OK)
        REPORT_ERROR("Cannot create vertex declaration for instanced object !");
}

// Leaves the user count alone and clears the pointers. That lets it run twice without harm and
// lets OnResetDevice see from the null buffer that the objects must be made again.
void ReleaseInstancingObjects()
{
    if (s_instancing.pBuffer)
        s_instancing.pBuffer->Release();
    if (s_instancing.pStatic)
        s_instancing.pStatic->Release();
    if (s_instancing.pSkinned)
        s_instancing.pSkinned->Release();
    s_instancing.pBuffer = nullptr;
    s_instancing.pStatic = nullptr;
    s_instancing.pSkinned = nullptr;
}

// The first shader creates the objects and the last one destroys them. The postfix increment tests
// the old count, so only the caller that finds 0 goes on to create.
void AcquireInstancingResources()
{
    if (s_instancing.nUsers++ > 0)
        return;
    CreateInstancingResources();
}

void ReleaseInstancingResources()
{
    if (--s_instancing.nUsers > 0)
        return;
    s_instancing.nUsers = 0;
    ReleaseInstancingObjects();
}

// Takes the bytes as alpha, red, green, blue from the top and returns them as x red, y green, z
// blue, w alpha in 0 to 1. For example 0x80FF0000 gives 1, 0, 0 and 0.502.
c_VECTOR ColourVector(uint32_t nColour)
{
    return {float((nColour >> 16) & 0xFF) / 255.0f, float((nColour >> 8) & 0xFF) / 255.0f, float(nColour & 0xFF) / 255.0f,
            float(nColour >> 24) / 255.0f};
}

// The highlight colour an entity's draw uses: white while highlights are forced white.
c_VECTOR GetDrawItemColor(const c_ENTITY& entity)
{
    return EngineVars().ForceWhiteHighlight ? c_VECTOR{1, 1, 1, 1} : ColourVector(entity.m_nHighlightColour);
}

// The sun as the level lights the scene: the level manager's, which the day cycle moves. Without one (a
// bare engine) the direction follows the settings' azimuth and elevation (a morning sun when both are
// unset) and the colours are fixed.
void GetSunLighting(c_VECTOR& vAmbient, c_VECTOR& vDiffuse, c_VECTOR& vDirection)
{
    if (GetLevelManager()) {
        vAmbient = *GetSunAmbient();
        vDiffuse = *GetSunDiffuse();
        vDirection = *GetSunDirection();
        return;
    }
    float fAzimuth = EngineSettings().m_fSunAzimuth, fElevation = EngineSettings().m_fSunElevation;
    // Only both angles at zero count as unset; an elevation of 0 with some other azimuth is used
    // as it stands. The substitutes 0.6 and 0.8 give a direction of about (0.575, 0.393, 0.717),
    // which has unit length like any result of the formula below.
    if (fAzimuth == 0.0f && fElevation == 0.0f) {
        fAzimuth = 0.6f;
        fElevation = 0.8f;
    }
    vAmbient = {0.38f, 0.38f, 0.42f, 1.0f};
    vDiffuse = {0.85f, 0.8f, 0.7f, 1.0f};
    vDirection = {std::cos(fElevation) * std::cos(fAzimuth), std::cos(fElevation) * std::sin(fAzimuth),
                  std::sin(fElevation), 0.0f};
}

// A handle is the effect's parameter number plus one, which leaves 0 free to mean a missing
// parameter. Callers must rule out 0 before they come here.
void BindCubeMap(SEffectHolder* pEffect, int nHandle, const c_D3DCUBEMAP* pCube)
{
    if (pEffect && pEffect->m_pEffect)
        pEffect->m_pEffect->SetTexture(nHandle - 1, pCube ? pCube->m_pCubeTexture : nullptr);
}

// The level's sky cube map, marked as used this frame; null without a sky box or its cube map.
c_D3DCUBEMAP* UseSkyCubeMap()
{
    c_SKYBOX* pSky = GetLevelManager() ? GetLevelSkyBox() : nullptr;
    return pSky ? pSky->UseCubeMap() : nullptr;
}

// The leaf-count vector: the scene's shading factor (Engine.DrawConstB), or the reduced one
// (Engine.DrawConstA) where detail is cut (the reflection, the low preset) and for the shadow map; the
// third factor beside it.
c_VECTOR LeafsCount(bool bReduced)
{
    const float* f = EngineSettings().m_arrShadingFactors;
    return {bReduced ? f[0] : f[1], f[2], 0, 0};
}

// Point sprites are leaves and grass tufts: a shading factor this small draws none of them.
constexpr float NO_SPRITES = 0.0001f;

// Mode 0 stands for no highlight, which is also the answer for an entry without an owner. The
// forced mode therefore reaches owned entries only.
int HighlightMode(const c_ENTITY* pOwner)
{
    if (!pOwner)
        return 0;
    return EngineVars().ForceWhiteHighlight ? int(HIGHLIGHT_WHITE) : pOwner->m_nHighlightMode;
}

// Writes the records into the shared instance buffer; false when it cannot be locked (reported without
// text: the batch is dropped).
bool WriteInstanceRecords(const void* pRecords, int nCount)
{
    void* pData = nullptr;
    // The discard lock abandons the old contents, so the device can go on reading the previous
    // batch while this one is written from the start of the buffer. The count must not exceed
    // INSTANCE_RECORDS, the number the buffer was created for.
    if (s_instancing.pBuffer->Lock(0, 0, &pData, GFXLOCK_DISCARD) != GFX_OK || !pData) {
        REPORT_ERROR(nullptr);
        return false;
    }
    std::memcpy(pData, pRecords, size_t(nCount) * INSTANCE_RECORD_SIZE);
    s_instancing.pBuffer->Unlock();
    return true;
}

// The mesh's raw form with its copies' records in the instance buffer, ready for DrawInstances on
// *ppInterface; null when the mesh cannot be drawn instanced (no shared geometry, no instance buffer, no
// device) or the records did not go in: the batch is then dropped.
SRawMesh* PrepareInstancedDraw(c_MESH* pMesh, const void* pRecords, int nCount, c_D3DINTERFACE** ppInterface)
{
    SRawMesh* pRaw = pMesh ? pMesh->GetRawMesh() : nullptr;
    *ppInterface = GetD3DInterface();
    if (!pRaw || !pRaw->pShared || !pRaw->pIndices || !s_instancing.pBuffer || !*ppInterface)
        return nullptr;
    (*ppInterface)->InvalidateStateCache(0);
    return WriteInstanceRecords(pRecords, nCount) ? pRaw : nullptr;
}

// One draw of nCount copies of the mesh, each reading its record of the instance buffer. False, reported,
// when the mesh has more triangles than the device draws at once: the draw path ends there, since
// splitting would break the instancing it exists for.
bool DrawInstances(c_D3DINTERFACE& device, const SRawMesh& raw, int nCount,
                   CGfxVertexDeclaration* pDeclaration = s_instancing.pStatic)
{
    // The count in stream 0's frequency repeats the indexed mesh nCount times, and the 1 on stream
    // 1 moves it on by one record per copy. Both settings stay on the device, so the callers put
    // them back to 1, also after a false result, since the streams are already set up by then.
    device.SetStreamSourceFreq(0, GFX_STREAMSOURCE_INDEXEDDATA | uint32_t(nCount));
    device.SetStreamSource(0, raw.pShared->pBuffer, uint32_t(raw.pShared->nFirstVertex * raw.nStride),
                           uint32_t(raw.nStride));
    device.SetStreamSourceFreq(1, GFX_STREAMSOURCE_INSTANCEDATA | 1);
    device.SetStreamSource(1, s_instancing.pBuffer, 0, INSTANCE_RECORD_SIZE);
    // The default argument is evaluated at each call, so it names the declaration that exists now
    // and not one from before a device reset.
    device.SetVertexDeclaration(pDeclaration);
    device.SetIndices(raw.pIndices);
    SGfxCaps caps;
    device.GetDeviceCaps(caps);
    const uint32_t nPrimitives = uint32_t(raw.nIndices) / 3;
    // A reported limit of 0 is taken as no limit. The triangles of one copy are compared, not
    // those of the whole batch: 36 indices count as 12 however many instances are drawn.
    if (caps.nMaxPrimitiveCount && nPrimitives > caps.nMaxPrimitiveCount) {
        REPORT_ERROR("Cannot draw mode than [%i] primitives at once !", int(caps.nMaxPrimitiveCount));
        return false;
    }
    device.DrawIndexedPrimitive(0, uint32_t(raw.nVertices), nPrimitives);
    return true;
}

}  // namespace

CGfxBuffer* GetInstanceBuffer()
{
    return s_instancing.pBuffer;
}

CGfxVertexDeclaration* GetStaticInstanceDeclaration()
{
    return s_instancing.pStatic;
}

CGfxVertexDeclaration* GetSkinnedInstanceDeclaration()
{
    return s_instancing.pSkinned;
}

// One instanced draw being collected.
struct c_MATERIAL_SHADER::SBatch {
    // The keys every instance of the batch shares.
    c_MESH* pMesh = nullptr;
    bool bStudio = false;
    c_D3DTEXTURE* pHumanLightMap = nullptr;
    c_VECTOR vWaterFogColour{}, vWaterFogHeight{};
    int nCount = 0;
    c_MATRIX arrWorld[INSTANCE_BATCH];
    uint8_t arrRecords[INSTANCE_BATCH][INSTANCE_RECORD_SIZE];
    // The entries' four colours, colour by colour, and their highlight colours.
    c_VECTOR arrColours[4][INSTANCE_BATCH];
    c_VECTOR arrNoise[INSTANCE_BATCH];
    float fAmbientW = 1.0f;
    // The lights the instances name by index; entry 0 is the empty light.
    const c_ENTITY_LIGHT* arrLights[BATCH_LIGHTS] = {};
    int nLights = 1;

    // The light's index in the list, appended when missing.
    int LightIndex(const c_ENTITY_LIGHT* pLight)
    {
        // The search begins at entry 0, so a null light finds the empty one. Lights A, B and A
        // again get the indices 1, 2 and 1. BATCH_LIGHTS has to cover LIGHT_SLOTS lights for each
        // of INSTANCE_BATCH instances and the empty light.
        for (int i = 0; i < nLights; ++i) {
            if (arrLights[i] == pLight)
                return i;
        }
        arrLights[nLights] = pLight;
        return nLights++;
    }
};

// What one call of a path accepts, and what it defers to the later calls.
struct c_MATERIAL_SHADER::SWalk {
    // The selectors are set by the caller before the walk. With bFar set only far entries are
    // taken; without it they are taken as well, unless bFarDeferral puts them off.
    int bOpaque = 0, bTranslucent = 0, bHighlight = 0, bFar = 0, bGhosts = 0;
    // Fur shells are drawn as instances of one draw per entry.
    bool bInstancedShells = false;
    bool bFarDeferral = false;
    // These two are results: AcceptEntry raises them during the walk, and RenderMain reads them
    // afterwards to see whether another call is needed.
    bool bDeferredFar = false, bDeferredHighlight = false;
};

c_MATERIAL_SHADER::c_MATERIAL_SHADER(const char* szEffectName) : c_SHADER(szEffectName)
{
    AcquireInstancingResources();
    m_bOwnsInstancing = true;
    FetchHandles();
}

c_MATERIAL_SHADER::~c_MATERIAL_SHADER()
{
    if (m_bOwnsInstancing)
        ReleaseInstancingResources();
}

// Looks up each technique and parameter by name and stores its handle under its index; 0 marks one
// the effect lacks, and SetVector, SetMatrix and SetTextureParameter skip those. Only the main
// technique is requested as required. The handles belong to the loaded effect, so ReloadEffect has
// to call this again before anything is drawn.
void c_MATERIAL_SHADER::FetchHandles()
{
    static_assert(std::size(s_arrTechniqueNames) == TECH_COUNT);
    static_assert(std::size(s_arrParameterNames) == PARAM_COUNT);
    SEffectHolder* pEffect = GetEffect();
    const char* szName = GetEffectName().GetText();
    for (int i = 0; i < TECH_COUNT; ++i)
        m_arrTechniques[i] = GetEffectTechnique(pEffect, s_arrTechniqueNames[i], i == TECH_MAIN, szName);
    // A missing far technique draws far entries with the near one.
    if (!m_arrTechniques[TECH_MAIN_DIST])
        m_arrTechniques[TECH_MAIN_DIST] = m_arrTechniques[TECH_MAIN];
    if (!m_arrTechniques[TECH_MAIN_INST_DIST])
        m_arrTechniques[TECH_MAIN_INST_DIST] = m_arrTechniques[TECH_MAIN_INST];
    // Without a water technique the reflection is drawn, and restored, as the scene is.
    if (!m_arrTechniques[TECH_WATER]) {
        m_arrTechniques[TECH_WATER] = m_arrTechniques[TECH_MAIN];
        m_arrTechniques[TECH_WATER_RESTORE] = m_arrTechniques[TECH_RESTORE];
    }
    if (!m_arrTechniques[TECH_DUNGEON])
        m_arrTechniques[TECH_DUNGEON_RESTORE] = 0;
    m_bFur = ComparePaths(szName, "fur.efx") == 0 || ComparePaths(szName, "fur_hs.efx") == 0;
    m_bFlag = ComparePaths(szName, "metal_flag.efx") == 0;
    for (int i = 0; i < PARAM_COUNT; ++i) {
        m_arrParameters[i] = GetEffectParameter(pEffect, s_arrParameterNames[i], 0);
        // Skinning on the card cannot work without the bone matrices.
        if (!m_arrParameters[i] && i == PARAM_HW_SKIN && HasSkinSupport() && pEffect && pEffect->m_pEffect &&
            !pEffect->m_pEffect->IsFlatColour())
            REPORT_ERROR("FXShader: Required parameter not found [%s] !", s_arrParameterNames[i]);
    }
}

void c_MATERIAL_SHADER::ReloadEffect()
{
    c_SHADER::ReloadEffect();
    FetchHandles();
}

void c_MATERIAL_SHADER::OnLostDevice()
{
    // The user count is untouched, so after the reset the objects can be rebuilt for the same
    // shaders.
    ReleaseInstancingObjects();
}

void c_MATERIAL_SHADER::OnResetDevice()
{
    // The objects are shared: the first shader that gets this call makes them again, and the next
    // ones find the buffer and do nothing.
    if (!s_instancing.pBuffer)
        CreateInstancingResources();
}

// ---- queue upkeep ----

void c_MATERIAL_SHADER::PrepareFrame()
{
    // The list is a snapshot. A material added to m_arrMaterials later is not reached by the loops
    // over m_arrQueue until the next call.
    m_arrQueue.clear();
    for (c_MATERIAL* pMaterial : m_arrMaterials) {
        if (pMaterial)
            m_arrQueue.push_back(pMaterial);
    }
}

void c_MATERIAL_SHADER::BeginFrame()
{
    for (c_MATERIAL* pMaterial : m_arrQueue)
        pMaterial->ResetQueue();
}

// Has to run before the drawing, because batches gather neighbouring entries only. One repeated
// mesh in one material sets m_bRepeatedMesh, which lets RenderMain use the instanced technique for
// the whole queue.
void c_MATERIAL_SHADER::SortQueue()
{
    m_bRepeatedMesh = false;
    for (c_MATERIAL* pMaterial : m_arrQueue) {
        pMaterial->SortEntries();
        if (pMaterial->GetFlags() & QUEUE_REPEATED_MESH)
            m_bRepeatedMesh = true;
    }
}

bool c_MATERIAL_SHADER::HasMarkedInstances() const
{
    return std::any_of(m_arrQueue.begin(), m_arrQueue.end(),
                       [](const c_MATERIAL* pMaterial) { return (pMaterial->GetFlags() & QUEUE_TRANSLUCENT) != 0; });
}

// The order matters: the entries go first, then the list, and the released materials last.
// FreeReleasedMaterials may delete materials, and by then m_arrQueue must hold no pointer to them.
void c_MATERIAL_SHADER::ClearQueue()
{
    for (c_MATERIAL* pMaterial : m_arrQueue)
        pMaterial->ResetQueue();
    m_arrQueue.clear();
    FreeReleasedMaterials();
}

void c_MATERIAL_SHADER::DrawQueue(int bOpaque, int bTranslucent)
{
    RenderScene(bOpaque, bTranslucent);
}

void c_MATERIAL_SHADER::DrawGhosts()
{
    RenderGhosts();
}

// ---- the paths ----

void c_MATERIAL_SHADER::RenderScene(int bOpaque, int bTranslucent)
{
    // This is the factor that LeafsCount(false) hands to the effect, so the whole walk is skipped
    // when it would show no sprite.
    if (IsPointSpriteEffect() && EngineSettings().m_arrShadingFactors[1] < NO_SPRITES)
        return;
    // Only the opaque call starts the search for ghosts anew. AcceptEntry raises the flag and
    // RenderGhosts reads it later, so a translucent call in between must not lose it.
    if (bOpaque)
        m_bGhostSeen = false;
    // The setting is global and may be switched off below for the length of this call. RenderMain
    // reads it from there, so it is saved here and put back at the end, whatever RenderMain did.
    const int bInstancing = EngineSettings().m_bInstancing;
    c_RENDERER* pRenderer = GetRenderer();
    const bool bReflection = pRenderer && pRenderer->IsReflectionPass();
    // Studio-lit entries are drawn one by one while dynamic shadows are on.
    if (!bReflection && EngineSettings().m_bDynamicShadows == 1 && !IsPointSpriteEffect() && !IsWind() &&
        std::any_of(m_arrQueue.begin(), m_arrQueue.end(),
                    [](const c_MATERIAL* pMaterial) { return (pMaterial->GetFlags() & QUEUE_STUDIO_LIT) != 0; }))
        EngineSettings().m_bInstancing = 0;
    // The reflection is seen at a distance and blurred by the water: anisotropy would buy nothing there.
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!bReflection && pInterface)
        pInterface->ApplyAnisotropy();
    RenderMain(bOpaque, bTranslucent, 0, 0);
    if (!bReflection && pInterface)
        pInterface->ResetAnisotropy();
    EngineSettings().m_bInstancing = bInstancing;
}

// Makes one walk over the queue and calls itself for what that walk put off. The first call leaves
// far and highlighted entries aside where they have techniques of their own; a second call draws
// the far ones and a third the highlighted ones. The recursion is one level deep: the far call
// returns before the follow-up calls, and the highlight call defers nothing.
void c_MATERIAL_SHADER::RenderMain(int bOpaque, int bTranslucent, int bHighlightPass, int bFarPass)
{
    const bool bDepthOnly = EngineVars().DebugSkipDetails != 0;
    if (m_arrQueue.empty() || !m_arrTechniques[TECH_MAIN] ||
        (bDepthOnly && (!m_arrTechniques[TECH_DEPTH] || bHighlightPass)))
        return;
    c_RENDERER* pRenderer = GetRenderer();
    const bool bReflection = pRenderer && pRenderer->IsReflectionPass();
    if (bHighlightPass && bReflection)
        return;
    SWalk walk;
    walk.bOpaque = bOpaque;
    walk.bTranslucent = bTranslucent;
    walk.bHighlight = bHighlightPass;
    walk.bFar = bFarPass;
    // FetchHandles copies the near handle into a missing far one. The handles then compare equal,
    // nothing is put off, and far entries are drawn in this walk together with the near ones.
    walk.bFarDeferral = (m_arrTechniques[TECH_MAIN] != m_arrTechniques[TECH_MAIN_DIST] ||
                         m_arrTechniques[TECH_MAIN_INST] != m_arrTechniques[TECH_MAIN_INST_DIST]) &&
                        !bReflection && !bDepthOnly && bOpaque && !bTranslucent && !bHighlightPass;
    int nBase = m_arrTechniques[bFarPass ? TECH_MAIN_DIST : TECH_MAIN];
    int nInstanced = m_arrTechniques[bFarPass ? TECH_MAIN_INST_DIST : TECH_MAIN_INST];
    if (!bFarPass && ReadsStencilMask(pRenderer)) {
        // An effect without a stencil variant keeps the technique chosen above. The far call keeps
        // its distance techniques even while the mask can be read.
        nBase = m_arrTechniques[TECH_MAIN_STC] ? m_arrTechniques[TECH_MAIN_STC] : nBase;
        nInstanced = m_arrTechniques[TECH_MAIN_INST_STC] ? m_arrTechniques[TECH_MAIN_INST_STC] : nInstanced;
    }
    // The reflection (seen through the water, with the mirrored camera) and the low preset draw with the
    // water variants.
    const bool bWaterChoice = bReflection || EngineSettings().m_bSimpleShading;
    const bool bInstancing = EngineSettings().m_bInstancing != 0;
    int nTechnique = bWaterChoice ? m_arrTechniques[TECH_WATER] : nBase;
    bool bInstanced = false;
    if (bDepthOnly) {
        nTechnique = m_arrTechniques[TECH_DEPTH];
    } else if (bHighlightPass) {
        nTechnique = m_arrTechniques[TECH_NOISE];
    } else if (m_bFur && !bWaterChoice) {
        // Fur draws entry by entry; with instancing each entry's shells are copies of one draw.
        walk.bInstancedShells = bInstancing && nInstanced;
        nTechnique = walk.bInstancedShells ? nInstanced : nBase;
    } else if (bInstancing && !HasSkinSupport() && !IsPointSprite() && !m_bFur && m_bRepeatedMesh) {
        // Reached only if some material queued the same mesh twice; without a repeat each batch
        // would hold a single entry. Skinned entries stay out because each brings bone matrices of
        // its own, which are set for a whole draw.
        const int nBatched = bWaterChoice ? m_arrTechniques[TECH_WATER_INST] : nInstanced;
        if (nBatched) {
            nTechnique = nBatched;
            bInstanced = true;
        }
    }
    if (!nTechnique)
        return;
    ApplySceneParameters();
    // A walk stopped at the primitive limit ends the path: no restore, no later calls.
    if (!Walk(nTechnique, bInstanced, walk))
        return;
    RunRestore(m_arrTechniques[bHighlightPass ? TECH_NOISE_RESTORE : bReflection ? TECH_WATER_RESTORE : TECH_RESTORE]);
    if (bFarPass)
        return;
    if (walk.bDeferredFar)
        RenderMain(1, 0, 0, 1);
    if (!bHighlightPass && walk.bDeferredHighlight)
        RenderMain(bOpaque, bTranslucent, 1, 0);
}

bool c_MATERIAL_SHADER::ReadsStencilMask(const c_RENDERER* pRenderer)
{
    // The mask holds the dynamic light in the frame camera's screen space: the reflection's camera and a
    // frame whose stencil pass did not run cannot use it.
    return pRenderer && pRenderer->IsStencilMaskDrawn() && !pRenderer->IsReflectionPass() &&
           !pRenderer->m_bModelPreview && EngineVars().ShadowsThisFrame && EngineSettings().m_bDynamicLights &&
           EngineSettings().m_bDynamicShadows;
}

void c_MATERIAL_SHADER::RenderGhosts()
{
    // Relies on an opaque RenderScene earlier in the frame, whose walk raises the flag when it
    // meets a ghost. Without that walk nothing is drawn here.
    if (!m_bGhostSeen || EngineVars().DebugSkipDetails || !m_arrTechniques[TECH_GHOST])
        return;
    SWalk walk;
    walk.bGhosts = 1;
    ApplySceneParameters();
    Walk(m_arrTechniques[TECH_GHOST], false, walk);
    RunRestore(m_arrTechniques[TECH_GHOST_RESTORE]);
}

void c_MATERIAL_SHADER::DrawShadowMap()
{
    RenderShadowMap();
}

void c_MATERIAL_SHADER::DrawDOF()
{
    RenderDepthOfField();
}

// Consecutive entries of one mesh drawn by one instanced draw of the shadow, depth-of-field and stencil
// paths; each record is an instance's world matrix, transposed.
struct c_MATERIAL_SHADER::SMatrixBatch {
    c_MESH* pMesh = nullptr;
    int nCount = 0;
    c_MATRIX arrRecords[MATRIX_BATCH];
};

// Walks the materials pass by pass. The accept callback decides whether an entry is drawn and may
// also mark it; perEntry sets parameters right before each draw or batch. With instancing an
// accepted entry only joins the batch, which is drawn when the mesh changes, when it is full, or
// at the end of the pass. No batch is carried over into the next pass or material, whose state it
// would otherwise be drawn with.
template <typename Accept, typename PerEntry>
void c_MATERIAL_SHADER::DrawFiltered(const std::vector<c_MATERIAL*>& arrMaterials, STechniques techniques,
                                     SCounters& counters, Accept accept, PerEntry perEntry, bool bApplyMaterials)
{
    const bool bInstanced = techniques.nInstanced && EngineSettings().m_bInstancing && !HasSkinSupport() &&
                            !IsPointSprite();
    const int nTechnique = bInstanced ? techniques.nInstanced : techniques.nBase;
    uint32_t nPasses = 0;
    if (arrMaterials.empty() || !nTechnique || EffectBegin(GetEffect(), nTechnique, nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *GetEffect()->m_pEffect;
    SMatrixBatch batch;
    bool bGoOn = true;
    for (auto itMaterial = arrMaterials.begin(); itMaterial != arrMaterials.end() && bGoOn; ++itMaterial) {
        c_MATERIAL* pMaterial = *itMaterial;
        if (pMaterial->GetEntryCount() == 0)
            continue;
        for (uint32_t nPass = 0; nPass < nPasses && bGoOn; ++nPass) {
            effect.BeginPass(nPass);
            bool bApplied = false;
            for (int i = 0; i < pMaterial->GetEntryCount() && bGoOn; ++i) {
                SQueueEntry& entry = pMaterial->GetEntry(i);
                if (!accept(entry))
                    continue;
                // Waits for the first accepted entry, so a material with nothing to show costs no
                // texture loading and no parameter changes. It is done again in each pass.
                if (!bApplied && bApplyMaterials) {
                    ApplyMaterial(*pMaterial);
                    bApplied = true;
                }
                if (bInstanced) {
                    // For meshes A, A, B the first two records are drawn when B arrives, and B
                    // itself at the end of the pass. The callback runs before the flush, because
                    // the flush commits the parameters.
                    if (batch.nCount > 0 && (batch.pMesh != entry.pMesh || batch.nCount == MATRIX_BATCH)) {
                        perEntry(*pMaterial);
                        bGoOn = FlushMatrixBatch(batch, counters);
                    }
                    batch.pMesh = entry.pMesh;
                    batch.arrRecords[batch.nCount++] = TransposeMatrix(entry.mWorld);
                    continue;
                }
                perEntry(*pMaterial);
                SetMatrix(PARAM_WORLD, entry.mWorld);
                ApplyEntryBones(entry);
                effect.CommitChanges();
                entry.pMesh->Draw(IsPointSprite());
                ++counters.nObjects;
                ++counters.nCalls;
            }
            if (bGoOn && batch.nCount > 0) {
                perEntry(*pMaterial);
                bGoOn = FlushMatrixBatch(batch, counters);
            }
            effect.EndPass();
        }
    }
    if (bInstanced) {
        // Puts the frequencies back to 1; otherwise the next ordinary draw would still be treated
        // as instanced.
        GetD3DInterface()->SetStreamSourceFreq(0, 1);
        GetD3DInterface()->SetStreamSourceFreq(1, 1);
    }
    effect.End();
    // A path stopped at the primitive limit ends without its restore.
    if (bGoOn)
        RunRestore(techniques.nRestore);
}

// The count is cleared first, so a batch that cannot be drawn is dropped and does not mix with the
// next entries. A dropped batch still returns true and the path goes on; only the primitive limit
// returns false.
bool c_MATERIAL_SHADER::FlushMatrixBatch(SMatrixBatch& batch, SCounters& counters)
{
    const int nCount = batch.nCount;
    batch.nCount = 0;
    c_D3DINTERFACE* pInterface = nullptr;
    SRawMesh* pRaw = PrepareInstancedDraw(batch.pMesh, batch.arrRecords, nCount, &pInterface);
    if (!pRaw)
        return true;
    GetEffect()->m_pEffect->CommitChanges();
    if (!DrawInstances(*pInterface, *pRaw, nCount))
        return false;
    counters.nObjects += nCount;
    ++counters.nCalls;
    return true;
}

void c_MATERIAL_SHADER::RenderShadowMap()
{
    if (IsPointSpriteEffect() && EngineSettings().m_arrShadingFactors[0] < NO_SPRITES)
        return;
    if (const c_RENDERER* pRenderer = GetRenderer())
        ApplyCameraParameters(*pRenderer);
    ApplyShadowParameters(false);
    // Uses the same reduced factor that was tested at the top of this method, not the one of the
    // scene.
    const c_VECTOR vLeafs = LeafsCount(true);
    SetVector(PARAM_LEAFS_COUNT, &vLeafs.x, 4);
    const c_VECTOR vZero{};
    DrawFiltered(
        m_arrQueue, {m_arrTechniques[TECH_SHADOW], m_arrTechniques[TECH_SHADOW_INST], m_arrTechniques[TECH_SHADOW_RESTORE]},
        m_other, [this](const SQueueEntry& entry) { return AcceptShadowCaster(entry); },
        [this, &vZero](const c_MATERIAL&) { SetVector(PARAM_SHADOW_VECTOR, &vZero.x, 4); });
}

void c_MATERIAL_SHADER::RenderDepthOfField()
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (pRenderer)
        ApplyCameraParameters(*pRenderer);
    const c_VECTOR vLeafs = LeafsCount(false);
    SetVector(PARAM_LEAFS_COUNT, &vLeafs.x, 4);
    DrawFiltered(
        m_arrQueue, {m_arrTechniques[TECH_DOF], m_arrTechniques[TECH_DOF_INST], 0}, m_other,
        [this, pRenderer](const SQueueEntry& entry) {
            if (entry.pOwner && (entry.pOwner->m_nFlags & OWNER_GHOST))
                return false;
            const SBoundingBox box{entry.vBoxMin, entry.vBoxMax};
            return (!pRenderer || ClipTestBox(box, pRenderer->GetViewProjectionMatrix())) && PassesLevelOfDetail(entry);
        },
        [this](const c_MATERIAL& material) {
            // In this path the material's factor travels in the ambient vector's x; the scene's
            // ApplyLighting puts it in w.
            const c_VECTOR vAmbient{material.GetAFactor(), 0, 0, 0};
            SetVector(PARAM_AMBIENT, &vAmbient.x, 4);
        });
}

void c_MATERIAL_SHADER::DrawEarlyZ()
{
    RenderEarlyZ();
}

void c_MATERIAL_SHADER::RenderEarlyZ()
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!EngineVars().DebugShaderSwitch || !pRenderer)
        return;
    ApplyCameraParameters(*pRenderer);
    SetMatrix(PARAM_INVERSE_CAMERA, pRenderer->GetInverseViewMatrix());
    if (pRenderer->IsReflectionPass())
        GetD3DInterface()->SetRenderState(GFXRS_CULLMODE, GFXCULL_CCW);
    const c_VECTOR vCamera = pRenderer->GetCameraPosition();
    const float fFadeStart = EngineSettings().m_fViewFadeStart;
    // No instanced technique is given, so the entries are drawn one by one, and the final false
    // leaves the materials unapplied: no textures or colours are set. The draws are counted with
    // the scene's.
    DrawFiltered(
        m_arrQueue, {m_arrTechniques[TECH_EARLY_Z], 0, m_arrTechniques[TECH_EARLY_Z_RESTORE]}, m_scene,
        [&](const SQueueEntry& entry) {
            if ((entry.nFlags & ENTRY_TRANSLUCENT) || !entry.pOwner || (entry.pOwner->m_nFlags & OWNER_GHOST))
                return false;
            // Only what is large for its distance hides enough to pay for a second draw.
            const SBoundingBox box{entry.vBoxMin, entry.vBoxMax};
            // Half of the summed extents times 0.33 is roughly the mean half extent: a box of 10
            // by 10 by 10 gives 4.95.
            const float fSize = ((box.vMax.x - box.vMin.x) + (box.vMax.y - box.vMin.y) + (box.vMax.z - box.vMin.z)) *
                                0.5f * 0.33f;
            if (fSize < EngineVars().VisibilityMargin)
                return false;
            // The clamp is needed because the reach is squared below, which would turn a negative
            // one into a positive distance. With a fade start of 100 and a size of 4.95 the reach
            // is 87.625. At a reach of 0 the strict comparison refuses every entry, even one whose
            // box holds the camera.
            const float fReach = std::max(fFadeStart - fSize * 2.5f, 0.0f);
            return SquaredDistanceToBox(vCamera, box) < fReach * fReach &&
                   ClipTestBox(box, pRenderer->GetViewProjectionMatrix());
        },
        [](const c_MATERIAL&) {}, false);
}

void c_MATERIAL_SHADER::UpdateInstances(int bOnlyFlagged)
{
    for (c_MATERIAL* pMaterial : m_arrQueue)
        pMaterial->AssignLights(bOnlyFlagged);
}

// Hands out pointers into the materials' queues. They hold good only until a queue is appended to,
// sorted or reset, so the caller has to finish with them before that.
void c_MATERIAL_SHADER::CollectStencilCasters(std::vector<SQueueEntry*>& arrCasters)
{
    if (m_arrQueue.empty() || !IsSolid() || IsPointSprite() || IsPointSpriteEffect() || IsWind())
        return;
    for (c_MATERIAL* pMaterial : m_arrQueue) {
        for (int i = 0; i < pMaterial->GetEntryCount(); ++i) {
            SQueueEntry& entry = pMaterial->GetEntry(i);
            const c_ENTITY* pOwner = entry.pOwner;
            if (!pOwner || (pOwner->m_nFlags & OWNER_GHOST) || !(pOwner->m_nFlags & OWNER_CASTS_STENCIL_SHADOW) ||
                (entry.nFlags & ENTRY_TRANSLUCENT) || !entry.pMesh || entry.pMesh->IsPointSprite())
                continue;
            c_ENTITY_LIGHT* const* arrLights = EntryLights(entry);
            const bool bShadowLight = std::any_of(arrLights, arrLights + LIGHT_SLOTS,
                                                  [](const c_ENTITY_LIGHT* pLight) { return pLight && pLight->m_bCastShadows; });
            // Materials are shared by many objects: an entry no shadow-casting light reaches says nothing
            // of the next one, which is examined all the same.
            if (!bShadowLight)
                continue;
            // Done before the level test, so a mesh whose level is not chosen at the moment gets
            // its shadow mesh too.
            entry.pMesh->LoadShadowMesh();
            if (PassesLevelOfDetail(entry))
                arrCasters.push_back(&entry);
        }
    }
}

void c_MATERIAL_SHADER::CollectForceFieldEntries(std::vector<SQueueEntry*>& arrEntries)
{
    if (IsPointSprite() || IsPointSpriteEffect() || IsWind())
        return;
    const c_RENDERER* pRenderer = GetRenderer();
    for (c_MATERIAL* pMaterial : m_arrQueue) {
        for (int i = 0; i < pMaterial->GetEntryCount(); ++i) {
            SQueueEntry& entry = pMaterial->GetEntry(i);
            const c_ENTITY* pOwner = entry.pOwner;
            if (!pOwner || (pOwner->m_nFlags & OWNER_GHOST) || !pOwner->m_nForceFieldStyle || !entry.pMesh ||
                entry.pMesh->IsPointSprite())
                continue;
            // Entries outside the view are left out here. The collection of stencil casters has no
            // such test, since an object outside the view can still throw its shadow into it.
            if (pRenderer && !ClipTestBox(SBoundingBox{entry.vBoxMin, entry.vBoxMax}, pRenderer->GetViewProjectionMatrix()))
                continue;
            if (PassesLevelOfDetail(entry))
                arrEntries.push_back(&entry);
        }
    }
}

// Appends two triangles per accepted entry to the caller's buffer. The count is both the starting
// point and the result, so several shaders can fill one buffer in turn. A vertex is x, y, z and
// two texture coordinates, with z left at 0.
void c_MATERIAL_SHADER::CollectLightmapQuads(int& nVertices, float* pVertices)
{
    // Only the sprite and wind materials (vegetation) lay soft light under their objects.
    const char* szName = GetEffectName().GetText();
    if (m_arrQueue.empty() || !IsSolid() || HasSkinSupport() || IsPointSprite() ||
        (ComparePaths(szName, "pointsprite.efx") != 0 && ComparePaths(szName, "metal_wind.efx") != 0))
        return;
    const float fMinExtent = EngineVars().PointSpriteMinExtent, fScale = EngineVars().DrawParam1;
    for (c_MATERIAL* pMaterial : m_arrQueue) {
        for (int i = 0; i < pMaterial->GetEntryCount(); ++i) {
            const SQueueEntry& entry = pMaterial->GetEntry(i);
            const c_ENTITY* pOwner = entry.pOwner;
            if (!pOwner || !(pOwner->m_nFlags & OWNER_LIGHT_MAP_QUAD) || (pOwner->m_nFlags & OWNER_INDOORS))
                continue;
            const c_VECTOR& a = entry.vBoxMin;
            const c_VECTOR& b = entry.vBoxMax;
            if (b.x - a.x < fMinExtent || b.y - a.y < fMinExtent || b.z - a.z < fMinExtent)
                continue;
            // Stops the whole collection once another quad would bring the count up to
            // LIGHT_MAP_QUAD_VERTICES; the quads written so far remain.
            if (nVertices + 6 >= LIGHT_MAP_QUAD_VERTICES)
                return;
            const float cx = (a.x + b.x) * 0.5f, cy = (a.y + b.y) * 0.5f;
            // The quad keeps the box's centre and scales its half widths: a box from 10 to 14 with
            // a scale of 1.5 gives a centre of 12, a half width of 3 and a quad from 9 to 15.
            const float hx = (b.x - a.x) * 0.5f * fScale, hy = (b.y - a.y) * 0.5f * fScale;
            const float x0 = cx - hx, x1 = cx + hx, y0 = cy - hy, y1 = cy + hy;
            const float arrQuad[6][LIGHT_MAP_QUAD_FLOATS] = {{x0, y1, 0, 0, 0}, {x1, y1, 0, 1, 0}, {x1, y0, 0, 1, 1},
                                                             {x0, y1, 0, 0, 0}, {x1, y0, 0, 1, 1}, {x0, y0, 0, 0, 1}};
            std::memcpy(pVertices + size_t(nVertices) * LIGHT_MAP_QUAD_FLOATS, arrQuad, sizeof(arrQuad));
            nVertices += 6;
        }
    }
}

void c_MATERIAL_SHADER::RenderStencilBase()
{
    DrawStencilBase(m_arrQueue);
}

void c_MATERIAL_SHADER::RenderStencilBaseList(const std::vector<c_MATERIAL*>& arrMaterials)
{
    DrawStencilBase(arrMaterials);
}

void c_MATERIAL_SHADER::RenderStencilLight(c_ENTITY_LIGHT* pLight)
{
    DrawStencilLight(m_arrQueue, pLight);
}

void c_MATERIAL_SHADER::RenderStencilLightList(const std::vector<c_MATERIAL*>& arrMaterials, c_ENTITY_LIGHT* pLight)
{
    DrawStencilLight(arrMaterials, pLight);
}

void c_MATERIAL_SHADER::SplitStencilMaterials(std::vector<c_MATERIAL*>& arrUnskinned,
                                              std::vector<c_MATERIAL*>& arrSkinned)
{
    // Both techniques are required, because the light passes shade only what the base pass has
    // marked. Skinning is a property of the shader, so one call adds to just one of the two lists.
    if (m_arrQueue.empty() || !m_arrTechniques[TECH_SBASE] || !m_arrTechniques[TECH_SLIGHT])
        return;
    for (c_MATERIAL* pMaterial : m_arrQueue) {
        if (pMaterial->GetEntryCount() > 0)
            (HasSkinSupport() ? arrSkinned : arrUnskinned).push_back(pMaterial);
    }
}

void c_MATERIAL_SHADER::DrawStencilBase(const std::vector<c_MATERIAL*>& arrMaterials)
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (pRenderer)
        ApplyCameraParameters(*pRenderer);
    DrawFiltered(
        arrMaterials, {m_arrTechniques[TECH_SBASE], m_arrTechniques[TECH_SBASE_INST], m_arrTechniques[TECH_SBASE_RESTORE]},
        m_other, [pRenderer](SQueueEntry& entry) {
            if ((entry.nFlags & (ENTRY_FAR | ENTRY_TRANSLUCENT)) || !PassesLevelOfDetail(entry) ||
                (entry.pOwner && (entry.pOwner->m_nFlags & OWNER_GHOST)))
                return false;
            if (pRenderer && !ClipTestBox(SBoundingBox{entry.vBoxMin, entry.vBoxMax}, pRenderer->GetViewProjectionMatrix()))
                return false;
            // The accept callback leaves this mark on purpose: DrawStencilLight takes only marked
            // entries, so the base pass has to run before the light passes. Nothing in these
            // passes clears it, so it serves every light that follows.
            entry.nStencilMark = 1;
            return true;
        },
        [](const c_MATERIAL&) {});
}

void c_MATERIAL_SHADER::DrawStencilLight(const std::vector<c_MATERIAL*>& arrMaterials, c_ENTITY_LIGHT* pLight)
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pLight)
        return;
    if (pRenderer)
        ApplyCameraParameters(*pRenderer);
    // The slot cache compares pointers alone. Emptying it makes sure that this light's vectors are
    // sent even if slot 0 already names the same light.
    ForgetLightSlots();
    ApplyDynamicLight(pLight, 0);
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    DrawFiltered(
        arrMaterials, {m_arrTechniques[TECH_SLIGHT], m_arrTechniques[TECH_SLIGHT_INST], m_arrTechniques[TECH_SLIGHT_RESTORE]},
        m_other, [pLight](SQueueEntry& entry) {
            if (!entry.nStencilMark)
                return false;
            // High-quality shadows let a light shade every marked entry it reaches, beyond the three
            // lights an entry keeps.
            if (s_bHighQualityShadows)
                return LightBoxFalloff(SBoundingBox{entry.vBoxMin, entry.vBoxMax}, *pLight) >= 0.0f;
            // Without high-quality shadows the light must be one of the entry's chosen lights, so
            // an entry is shaded by at most LIGHT_SLOTS lights.
            c_ENTITY_LIGHT* const* arrLights = EntryLights(entry);
            return std::find(arrLights, arrLights + LIGHT_SLOTS, pLight) != arrLights + LIGHT_SLOTS;
        },
        [pLight, pInterface](const c_MATERIAL&) {
            // A light without volumes has nothing in the stencil to test against.
            if (!pLight->m_bCastShadows && pInterface)
                pInterface->SetRenderState(GFXRS_STENCILENABLE, 0);
        });
}

// Sends a light to one of the effect's slots, four parameters each: slot 2 starts at PARAM_DLIGHT
// + 8. A slot that already holds the same pointer is skipped, which saves work for neighbouring
// entries with the same lights. A light changed in the middle of a walk is therefore not sent
// again until ForgetLightSlots.
void c_MATERIAL_SHADER::ApplyDynamicLight(const c_ENTITY_LIGHT* pLight, int nSlot)
{
    const int nFirst = PARAM_DLIGHT + 4 * nSlot;
    if (!m_arrParameters[nFirst] || (m_arrSlotSet[nSlot] && m_arrSlotLights[nSlot] == pLight))
        return;
    m_arrSlotSet[nSlot] = true;
    m_arrSlotLights[nSlot] = pLight;
    c_VECTOR* arrVectors = m_arrSlotVectors[nSlot];
    // For an empty slot a black colour is enough; position, direction and angle keep what the slot
    // last held. The empty slot is cached like a light, so a run of unlit entries sends it once.
    if (pLight)
        ComputeDynamicLightVectors(*pLight, arrVectors);
    else
        arrVectors[2] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        SetVector(nFirst + i, &arrVectors[i].x, 4);
}

void c_MATERIAL_SHADER::ForgetLightSlots()
{
    for (bool& bSet : m_arrSlotSet)
        bSet = false;
}

void c_MATERIAL_SHADER::ApplyEntryLights(const SQueueEntry& entry)
{
    c_ENTITY_LIGHT* const* arrLights = EntryLights(entry);
    for (int i = 0; i < LIGHT_SLOTS; ++i)
        ApplyDynamicLight(arrLights[i], i);
}

bool c_MATERIAL_SHADER::AcceptShadowCaster(const SQueueEntry& entry) const
{
    const c_ENTITY* pOwner = entry.pOwner;
    if (entry.nFlags & ENTRY_STUDIO_LIT)
        return false;
    // An entry without an owner passes this test and counts as a caster; with an owner, the
    // owner's flags decide.
    if (pOwner && ((pOwner->m_nFlags & OWNER_GHOST) || !(pOwner->m_nFlags & OWNER_CASTS_SUN_SHADOW) ||
                   (pOwner->m_nFlags & OWNER_INDOORS)))
        return false;
    // The box grows so that a caster just outside the light's window still throws its shadow in.
    const float fGrow = EngineVars().TerrainMapOffset;
    const SBoundingBox box{{entry.vBoxMin.x - fGrow, entry.vBoxMin.y - fGrow, entry.vBoxMin.z - fGrow, 0},
                           {entry.vBoxMax.x + fGrow, entry.vBoxMax.y + fGrow, entry.vBoxMax.z + fGrow, 0}};
    c_RENDERER* pRenderer = GetRenderer();
    if (pRenderer && !ClipTestBox(box, pRenderer->GetViewProjectionMatrix()))
        return false;
    return PassesLevelOfDetail(entry);
}

// Decides whether this walk draws the entry, and leaves notes while doing so: m_bGhostSeen for
// RenderGhosts and the two deferral flags for RenderMain. The notes are made before the view and
// level tests, so a later call can find nothing left to draw.
bool c_MATERIAL_SHADER::AcceptEntry(const SQueueEntry& entry, SWalk& walk)
{
    const c_ENTITY* pOwner = entry.pOwner;
    const bool bGhost = pOwner && (pOwner->m_nFlags & OWNER_GHOST);
    if (walk.bGhosts) {
        if (!bGhost)
            return false;
    } else if (bGhost) {
        m_bGhostSeen = true;
        return false;
    }
    const bool bIndoors = pOwner && (pOwner->m_nFlags & OWNER_INDOORS);
    const int nHighlight = HighlightMode(pOwner);
    const bool bTranslucent = (entry.nFlags & ENTRY_TRANSLUCENT) != 0;
    const bool bFar = (entry.nFlags & ENTRY_FAR) != 0;
    if (!walk.bGhosts) {
        if (walk.bFar && !bFar)
            return false;
        // Translucent entries need a walk that takes them and never join the highlight call.
        // Opaque ones need an opaque walk and, in the highlight call, a highlight of their own.
        if (bTranslucent ? (!walk.bTranslucent || walk.bHighlight) : (!walk.bOpaque || (walk.bHighlight && !nHighlight)))
            return false;
        // The highlight is decided before the distance. A far entry that is highlighted is left to
        // the highlight call alone: the first walk puts it off here, and the far walk refuses it
        // here again, so it is not drawn twice.
        if (m_arrTechniques[TECH_NOISE] && !walk.bHighlight && !bTranslucent && nHighlight) {
            walk.bDeferredHighlight = true;
            return false;
        }
        if (walk.bFarDeferral && !walk.bFar && bFar) {
            walk.bDeferredFar = true;
            return false;
        }
    }
    c_RENDERER* pRenderer = GetRenderer();
    const SBoundingBox box{entry.vBoxMin, entry.vBoxMax};
    if (pRenderer && !ClipTestBox(box, pRenderer->GetViewProjectionMatrix()))
        return false;
    if (!walk.bHighlight && m_arrTechniques[TECH_DUNGEON] && bIndoors && nHighlight == 0)
        return false;
    return PassesLevelOfDetail(entry);
}

// Draws the accepted entries with one technique. False means that the primitive limit stopped it;
// a technique that cannot begin returns true, so RenderMain goes on to the restore and the
// deferred calls.
bool c_MATERIAL_SHADER::Walk(int nTechnique, bool bInstanced, SWalk& walk)
{
    SEffectHolder* pEffect = GetEffect();
    uint32_t nPasses = 0;
    if (EffectBegin(pEffect, nTechnique, nPasses) != GFX_OK)
        return true;
    // The cache knows lights by pointer, so one that moved since the last walk would look
    // unchanged. Each walk therefore starts with empty slots.
    ForgetLightSlots();
    CGfxEffect& effect = *pEffect->m_pEffect;
    if (bInstanced)
        ApplyShadowVector(0.0f, 0.0f);
    bool bGoOn = true;
    for (c_MATERIAL* pMaterial : m_arrQueue) {
        if (pMaterial->GetEntryCount() == 0)
            continue;
        if (bInstanced) {
            c_VECTOR vDestruction = pMaterial->GetDestColor();
            vDestruction.w = 0.0f;
            SetVector(PARAM_DESTRUCTION, &vDestruction.x, 4);
        }
        for (uint32_t nPass = 0; nPass < nPasses && bGoOn; ++nPass) {
            effect.BeginPass(nPass);
            bool bApplied = false;
            // A batch lives for one pass of one material, because its instances share the textures
            // and colours that ApplyMaterial sets. The same mesh under two materials makes two
            // draws.
            SBatch batch;
            batch.fAmbientW = pMaterial->GetAFactor();
            for (int i = 0; i < pMaterial->GetEntryCount() && bGoOn; ++i) {
                const SQueueEntry& entry = pMaterial->GetEntry(i);
                if (!AcceptEntry(entry, walk))
                    continue;
                if (!bApplied) {
                    ApplyMaterial(*pMaterial);
                    bApplied = true;
                }
                if (!bInstanced) {
                    // A ghost is a see-through shape: it always takes shadow and the terrain's local fog
                    // (even indoors), and draws no skin light map and no fur shells.
                    const bool bGhost = walk.bGhosts != 0;
                    ApplyEntryShadowVector(entry, bGhost);
                    ApplyEntryFades(entry);
                    ApplyEntryLocalFog(entry, bGhost);
                    ApplyEntryColours(entry, *pMaterial);
                    if (!bGhost)
                        ApplyHumanLightMap(HumanLightMapOf(entry));
                    ApplyLighting((entry.nFlags & ENTRY_STUDIO_LIT) != 0, pMaterial->GetAFactor());
                    ApplyEntryLights(entry);
                    SetMatrix(PARAM_WORLD, entry.mWorld);
                    // A far or highlighted fur entry is drawn with a single shell. The result can
                    // stop the walk, since instanced shells are subject to the primitive limit.
                    if (m_bFur && !bGhost)
                        bGoOn = DrawFurShells(entry, *pMaterial, walk.bHighlight || (entry.nFlags & ENTRY_FAR),
                                              walk.bInstancedShells);
                    else
                        DrawEntry(entry);
                    continue;
                }
                bGoOn = AddToBatch(entry, batch);
            }
            // Draws what the last entries left in the batch; it must happen before EndPass, while
            // the pass's state is still set.
            if (bGoOn && batch.nCount > 0)
                bGoOn = FlushBatch(batch);
            if (!bGoOn)
                break;
            effect.EndPass();
        }
        if (!bGoOn)
            break;
    }
    if (bInstanced) {
        c_D3DINTERFACE* pInterface = GetD3DInterface();
        pInterface->SetStreamSourceFreq(0, 1);
        pInterface->SetStreamSourceFreq(1, 1);
    }
    // A stopped walk leaves the loops with its pass still open. Closing it here keeps BeginPass
    // and EndPass paired before End.
    if (!bGoOn)
        effect.EndPass();
    effect.End();
    return bGoOn;
}

// The mirrored camera reverses the winding of the triangles, so the side that is culled has to
// change too. The state goes straight to the device before each draw, inside the pass. Point
// sprites and the flag effect keep their own culling.
void c_MATERIAL_SHADER::ApplyReflectionCull()
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (pRenderer && pRenderer->IsReflectionPass() && !IsPointSpriteEffect() && !m_bFlag)
        GetD3DInterface()->SetRenderState(GFXRS_CULLMODE, GFXCULL_CCW);
}

void c_MATERIAL_SHADER::ApplyEntryBones(const SQueueEntry& entry)
{
    const int nHandle = m_arrParameters[PARAM_HW_SKIN];
    if (!nHandle)
        return;
    if (!entry.pBones) {
        REPORT_ERROR(nullptr);
        return;
    }
    // The count is in floats, 16 to a matrix, so pBones must point at BONE_BLOCK_MATRICES matrices
    // at least.
    EffectSetVector(GetEffect(), nHandle, &entry.pBones[0].m[0][0], BONE_BLOCK_MATRICES * 16);
}

void c_MATERIAL_SHADER::DrawEntry(const SQueueEntry& entry)
{
    ApplyEntryBones(entry);
    ApplyReflectionCull();
    GetEffect()->m_pEffect->CommitChanges();
    entry.pMesh->Draw(IsPointSprite());
    ++m_scene.nObjects;
    ++m_scene.nCalls;
}

bool c_MATERIAL_SHADER::DrawFurShells(const SQueueEntry& entry, const c_MATERIAL& material, bool bOneShell,
                                       bool bInstanced)
{
    const c_RENDERER* pRenderer = GetRenderer();
    const bool bCutDetail = (pRenderer && pRenderer->IsReflectionPass()) || EngineSettings().m_bSimpleShading ||
                            EngineVars().DebugSkipDetails;
    const c_VECTOR& vFur = material.GetFurParams();
    // This branch need not look at bCutDetail: RenderMain asks for instanced shells only outside
    // the reflection, simple shading and depth-only drawing.
    if (bInstanced) {
        // The upper bound is the size of both the record array and the instance buffer. The lower
        // bound draws the skin even when a material names zero layers.
        const int nShells = bOneShell ? 1 : std::clamp(material.GetFurLayers(), 1, INSTANCE_RECORDS);
        return DrawInstancedShells(entry, vFur, nShells);
    }
    const int nShells = bOneShell || bCutDetail ? 1 : std::max(material.GetFurLayers(), 1);
    float fOffset = 0.0f;
    for (int i = 0; i < nShells; ++i) {
        // The first shell is the skin: only it takes the fur's full factor.
        const c_VECTOR vShell{vFur.x, vFur.y, vFur.z, i == 0 ? 1.0f : 0.0f};
        SetVector(PARAM_FUR_FACTOR, &vShell.x, 4);
        SetVector(PARAM_FUR_NS, &fOffset, 1);
        DrawEntry(entry);
        // Shell i ends up at i times the fur's w: with four layers and a w of 0.1 the offsets are
        // 0, 0.1, 0.2 and 0.3. DrawInstancedShells computes the same values by multiplication.
        fOffset += vFur.w;
    }
    return true;
}

bool c_MATERIAL_SHADER::DrawInstancedShells(const SQueueEntry& entry, const c_VECTOR& vFur, int nShells)
{
    // Each shell's record: its factor (the skin, shell 0, with the full factor), then its offset.
    float arrRecords[INSTANCE_RECORDS][INSTANCE_RECORD_SIZE / 4] = {};
    for (int i = 0; i < nShells; ++i) {
        float* pRecord = arrRecords[i];
        pRecord[0] = vFur.x;
        pRecord[1] = vFur.y;
        pRecord[2] = vFur.z;
        pRecord[3] = i == 0 ? 1.0f : 0.0f;
        pRecord[4] = float(i) * vFur.w;
    }
    c_D3DINTERFACE* pInterface = nullptr;
    SRawMesh* pRaw = PrepareInstancedDraw(entry.pMesh, arrRecords, nShells, &pInterface);
    if (!pRaw)
        return true;
    GetEffect()->m_pEffect->CommitChanges();
    const bool bDrawn = DrawInstances(*pInterface, *pRaw, nShells,
                                      HasSkinSupport() ? s_instancing.pSkinned : s_instancing.pStatic);
    // Put back at once, before the result is looked at, because the walk around this call draws
    // other entries without instancing and may also end here.
    pInterface->SetStreamSourceFreq(0, 1);
    pInterface->SetStreamSourceFreq(1, 1);
    if (!bDrawn)
        return false;
    m_scene.nObjects += nShells;
    ++m_scene.nCalls;
    return true;
}

namespace {

bool NearlyEqual(const c_VECTOR& a, const c_VECTOR& b)
{
    return std::fabs(a.x - b.x) <= 0.0001f && std::fabs(a.y - b.y) <= 0.0001f && std::fabs(a.z - b.z) <= 0.0001f &&
           std::fabs(a.w - b.w) <= 0.0001f;
}

}  // namespace

// Adds the entry to the batch, drawing the collected one first when the entry does not fit. The
// result is that of this flush; it is true when no flush was needed.
bool c_MATERIAL_SHADER::AddToBatch(const SQueueEntry& entry, SBatch& batch)
{
    const bool bStudio = (entry.nFlags & ENTRY_STUDIO_LIT) != 0;
    c_D3DTEXTURE* pHumanLightMap = HumanLightMapOf(entry);
    c_VECTOR vFogColour{}, vFogHeight{};
    EntryWaterFog(entry, vFogColour, vFogHeight);
    bool bGoOn = true;
    // These values are set as effect parameters for the whole draw, so an entry that differs in
    // one of them has to start a new batch. Colours, lights, shadow and fade may differ, since
    // they travel in the per-instance arrays or in the record.
    if (batch.nCount > 0 && (batch.pMesh != entry.pMesh || batch.bStudio != bStudio ||
                             batch.pHumanLightMap != pHumanLightMap || !NearlyEqual(batch.vWaterFogColour, vFogColour) ||
                             !NearlyEqual(batch.vWaterFogHeight, vFogHeight) || batch.nCount == INSTANCE_BATCH))
        bGoOn = FlushBatch(batch);
    // Also true right after a flush, which sets the count to 0. Setting nLights to 1 drops the old
    // lights and keeps only the empty one.
    if (batch.nCount == 0) {
        batch.pMesh = entry.pMesh;
        batch.bStudio = bStudio;
        batch.pHumanLightMap = pHumanLightMap;
        batch.vWaterFogColour = vFogColour;
        batch.vWaterFogHeight = vFogHeight;
        batch.nLights = 1;
    }
    const c_ENTITY* pOwner = entry.pOwner;
    const int n = batch.nCount++;
    batch.arrWorld[n] = entry.mWorld;
    for (int c = 0; c < 4; ++c)
        batch.arrColours[c][n] = ColourVector(entry.arrColours[c]);
    batch.arrNoise[n] = pOwner ? GetDrawItemColor(*pOwner) : c_VECTOR{};
    float arrRecord[INSTANCE_RECORD_SIZE / 4] = {};
    c_ENTITY_LIGHT* const* arrLights = EntryLights(entry);
    for (int nSlot = 0; nSlot < LIGHT_SLOTS; ++nSlot) {
        const c_ENTITY_LIGHT* pLight = arrLights[nSlot];
        // The record holds floats only, so the index is stored as one; 0 names the empty light.
        // For an entry lit by the batch's first light alone the three values are 1, 0 and 0.
        arrRecord[nSlot] = pLight ? float(batch.LightIndex(pLight)) : 0.0f;
    }
    // The instance's place in arrWorld, arrColours and arrNoise, which are sent as arrays beside
    // the records.
    arrRecord[3] = float(n);
    // 0 lets the instance take shadow and 1 keeps it out, the same meaning as z in
    // ApplyShadowVector.
    arrRecord[4] = EngineSettings().m_bDynamicShadows && pOwner && (pOwner->m_nFlags & OWNER_RECEIVES_SHADOW) &&
                           !(pOwner->m_nFlags & OWNER_INDOORS)
                       ? 0.0f
                       : 1.0f;
    // Bytes 32 to 47: the destruction amount (owners carry none here), then the local fog's z and w.
    if (const c_RENDERER* pRenderer = GetRenderer()) {
        const c_VECTOR vFog = GetEntryLocalFog(*pRenderer, entry);
        arrRecord[10] = vFog.z;
        arrRecord[11] = vFog.w;
    }
    // Bytes 48 to 63: the view-range fade, its w whether the instance fades there.
    const c_VECTOR vFade = GetLevelManager() ? GetViewRangeFadeFactors() : c_VECTOR{};
    arrRecord[12] = vFade.x;
    arrRecord[13] = vFade.y;
    arrRecord[14] = vFade.z;
    arrRecord[15] = !pOwner || (pOwner->m_nFlags & OWNER_FADES) ? 1.0f : 0.0f;
    std::memcpy(batch.arrRecords[n], arrRecord, INSTANCE_RECORD_SIZE);
    return bGoOn;
}

// Sends the batch's shared values and arrays, then draws it in one call. As in FlushMatrixBatch,
// the count is cleared first, a batch that cannot be prepared is dropped with true, and false
// means the primitive limit.
bool c_MATERIAL_SHADER::FlushBatch(SBatch& batch)
{
    const int nCount = batch.nCount;
    batch.nCount = 0;
    c_D3DINTERFACE* pInterface = nullptr;
    SRawMesh* pRaw = PrepareInstancedDraw(batch.pMesh, batch.arrRecords, nCount, &pInterface);
    if (!pRaw)
        return true;
    // Only the filled part of each array is sent: 10 instances make 160 floats of matrices and 40
    // floats for each colour.
    SetVector(PARAM_WORLD_INST, &batch.arrWorld[0].m[0][0], uint32_t(nCount) * 16);
    const int arrColourParameters[4] = {PARAM_INST_COLOR0, PARAM_INST_COLOR1, PARAM_INST_COLOR2, PARAM_INST_COLOR3};
    for (int c = 0; c < 4; ++c)
        SetVector(arrColourParameters[c], &batch.arrColours[c][0].x, uint32_t(nCount) * 4);
    SetVector(PARAM_INST_NOISE_COLOR, &batch.arrNoise[0].x, uint32_t(nCount) * 4);
    if (m_arrParameters[PARAM_DLIGHT_INST]) {
        c_VECTOR arrVectors[4][BATCH_LIGHTS] = {};
        // Rearranges the vectors from light by light to kind by kind, since each parameter is an
        // array over all the lights. Index 0 is passed over and stays zero, so instances that name
        // the empty light get no colour from it.
        for (int i = 1; i < batch.nLights; ++i) {
            c_VECTOR arrLight[4];
            ComputeDynamicLightVectors(*batch.arrLights[i], arrLight);
            for (int v = 0; v < 4; ++v)
                arrVectors[v][i] = arrLight[v];
        }
        for (int v = 0; v < 4; ++v)
            SetVector(PARAM_DLIGHT_INST + v, &arrVectors[v][0].x, uint32_t(batch.nLights) * 4);
    }
    ApplyLighting(batch.bStudio, batch.fAmbientW);
    if (batch.bStudio)
        ApplyShadowVector(1.0f, 0.0f);
    else
        ApplyShadowVector(EngineSettings().m_bDynamicShadows ? 0.0f : 1.0f, GetShadowMapW());
    SetVector(PARAM_WATER_FOG_COLOR, &batch.vWaterFogColour.x, 4);
    SetVector(PARAM_WATER_FOG_HEIGHT, &batch.vWaterFogHeight.x, 4);
    ApplyHumanLightMap(batch.pHumanLightMap);
    ApplyReflectionCull();
    GetEffect()->m_pEffect->CommitChanges();
    if (!DrawInstances(*pInterface, *pRaw, nCount))
        return false;
    m_scene.nObjects += nCount;
    ++m_scene.nCalls;
    return true;
}

// ---- shared steps ----

void c_MATERIAL_SHADER::ApplyCameraParameters(const c_RENDERER& renderer)
{
    const c_VECTOR vCamera = renderer.GetCameraPosition();
    SetVector(PARAM_OBSERVER, &vCamera.x, 4);
    SetMatrix(PARAM_CAMERA, renderer.GetViewMatrix());
    SetMatrix(PARAM_PROJECTION, renderer.GetProjectionMatrix());
    SetMatrix(PARAM_CAMERA_PROJECTION, renderer.GetCameraViewProjMatrix());
}

void c_MATERIAL_SHADER::ApplySceneParameters()
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    ApplyCameraParameters(*pRenderer);
    // The time in seconds, starting again every 108 seconds. The remainder is taken on the
    // integer, so the float stays between 0 and 107.999 and keeps its precision however long the
    // engine runs.
    const float arrTime[4] = {float(GetEngineTimeMs() % 108000) * 0.001f, 0, 0, 0};
    SetVector(PARAM_TIME, arrTime, 4);
    ApplyShadowParameters(true);
    ApplyWind();
    // Uses the same test as RenderMain's choice of the stencil techniques. The two must stay in
    // step, or a technique that reads the mask would run without it.
    if (m_arrParameters[PARAM_PROJECTED_SHADOW_MAP])
        EffectSetTexture(GetEffect(), m_arrParameters[PARAM_PROJECTED_SHADOW_MAP],
                         ReadsStencilMask(pRenderer) ? pRenderer->GetShadowMaskTexture() : nullptr);
    // Only the frame camera fades what stands before it: a mirrored or preview camera sees other things.
    const bool bFrameCamera = !pRenderer->IsReflectionPass() && !pRenderer->m_bModelPreview;
    const c_VECTOR vNearFade{bFrameCamera ? std::max(0.0f, EngineVars().NearFade) : 0.0f, 0, 0, 0};
    SetVector(PARAM_NEAR_FADE, &vNearFade.x, 4);
    SetMatrix(PARAM_INVERSE_CAMERA, pRenderer->GetInverseViewMatrix());
    ApplyLevelParameters(*pRenderer);
}

void c_MATERIAL_SHADER::ApplyLevelParameters(const c_RENDERER& renderer)
{
    if (GetLevelManager()) {
        const c_VECTOR vFog = GetLevelFogFactors();
        SetVector(PARAM_FOG_FACTORS, &vFog.x, 4);
        SetVector(PARAM_FOG_COLOR, &GetLevelFogColor()->x, 4);
    }
    SetTextureParameter(PARAM_LIGHTMAP, renderer.GetLightMapTexture());
    SetTextureParameter(PARAM_LOCAL_FOG_TEXTURE, renderer.GetFogMapTexture());
    SGfxViewport viewport{};
    renderer.GetViewport(viewport);
    // At least 1 in each direction, so the reciprocals stay finite. A viewport of 1920 by 1080
    // gives 1920, 1080, 1/1920 and 1/1080.
    const float fWidth = float(std::max<uint32_t>(viewport.nWidth, 1)), fHeight = float(std::max<uint32_t>(viewport.nHeight, 1));
    const c_VECTOR vViewport{fWidth, fHeight, 1.0f / fWidth, 1.0f / fHeight};
    SetVector(PARAM_VIEWPORT_SIZE, &vViewport.x, 4);
    const c_VECTOR vTree = ReadTreeLightVector();
    SetVector(PARAM_TREE_LIGHT, &vTree.x, 4);
    const float fLeaves = EngineVars().CameraDistanceParam;
    // A distance of 0 yields 0 in place of a division by zero; a distance of 50 yields 1/2500,
    // that is 0.0004.
    const c_VECTOR vLeaves{fLeaves, fLeaves != 0.0f ? 1.0f / (fLeaves * fLeaves) : 0.0f, EngineVars().DrawLightParam, 0};
    SetVector(PARAM_NEAR_LEAVES_FADE, &vLeaves.x, 4);
    // The distance is cut by 200 and then squared: 1200 gives 1000000, and anything up to 200
    // gives 0 instead of the square of a negative number.
    const float fDetail = std::max(ObjectDetailDistance() - 200.0f, 0.0f);
    const c_VECTOR vDistant{fDetail * fDetail, 0.000025f, 0, 0};
    SetVector(PARAM_DISTANT_FADER, &vDistant.x, 4);
    const float fFilterOn = 1.0f;
    SetVector(PARAM_SHADOWMAP_FILTER, &fFilterOn, 1);
    const c_VECTOR vSun = renderer.GetViewSpaceSunDirection();
    SetVector(PARAM_CONST_L_VECTOR, &vSun.x, 4);
    SetVector(PARAM_MAP_SCALERS, renderer.GetMapProjectionParams(), 4);
    const float fBand = EngineVars().ObjectFadeBand;
    // A band of 50 becomes 0.02. A band of 0 becomes 0, not a division by zero, and the same
    // factor serves the near and the far limit.
    const float fInverseBand = fBand != 0.0f ? 1.0f / fBand : 0.0f;
    const c_VECTOR vLod{EngineSettings().m_fNearDetailDistance, fInverseBand, EngineSettings().m_fFarDetailDistance,
                        fInverseBand};
    SetVector(PARAM_LOD_FADER, &vLod.x, 4);
    const c_VECTOR vLeafs = LeafsCount(renderer.IsReflectionPass() || EngineSettings().m_bSimpleShading);
    SetVector(PARAM_LEAFS_COUNT, &vLeafs.x, 4);
}

// Lowers the threshold with the distance. At the camera it is 192, at half the view distance the
// ratio is 0.25 and the result 144, and from a ratio of 0.33 on it stays at 128. A view distance
// of 0 is treated like the far end and gives 128 as well.
int ComputeAlphaTestValue(float fDistanceSq, float fViewDistance)
{
    const float fRange = fViewDistance * fViewDistance;
    const float v = std::clamp(fRange > 0.0f ? fDistanceSq / fRange : 0.33f, 0.0f, 0.33f);
    return int((1.0f - v) * 192.0f);
}

void c_MATERIAL_SHADER::ApplyEntryFades(const SQueueEntry& entry)
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    const c_ENTITY* pOwner = entry.pOwner;
    c_VECTOR vFade = GetLevelManager() ? GetViewRangeFadeFactors() : c_VECTOR{};
    // Unlike the record in AddToBatch, a translucent entry fades here even if its owner does not
    // carry OWNER_FADES.
    vFade.w = !pOwner || (pOwner->m_nFlags & OWNER_FADES) || (entry.nFlags & ENTRY_TRANSLUCENT) ? 1.0f : 0.0f;
    SetVector(PARAM_ALPHA_FADER, &vFade.x, 4);
    if (m_arrParameters[PARAM_ALPHA_TEST]) {
        const c_VECTOR vCamera = pRenderer->GetCameraPosition();
        const float dx = vCamera.x - 0.5f * (entry.vBoxMin.x + entry.vBoxMax.x);
        const float dy = vCamera.y - 0.5f * (entry.vBoxMin.y + entry.vBoxMax.y);
        const float dz = vCamera.z - 0.5f * (entry.vBoxMin.z + entry.vBoxMax.z);
        // An int of the effect: the effect layer holds every value as floats.
        const float fAlphaTest =
            float(ComputeAlphaTestValue(dx * dx + dy * dy + dz * dz, EngineSettings().m_fViewDistance));
        SetVector(PARAM_ALPHA_TEST, &fAlphaTest, 1);
    }
    c_VECTOR vColour, vHeight;
    if (EntryWaterFog(entry, vColour, vHeight)) {
        SetVector(PARAM_WATER_FOG_COLOR, &vColour.x, 4);
        SetVector(PARAM_WATER_FOG_HEIGHT, &vHeight.x, 4);
    }
}

// Returns false and leaves both outputs as they were when the effect takes neither parameter.
// AddToBatch passes zeroed vectors, so for such effects the fog never splits a batch.
bool c_MATERIAL_SHADER::EntryWaterFog(const SQueueEntry& entry, c_VECTOR& vColour, c_VECTOR& vHeight) const
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer || (!m_arrParameters[PARAM_WATER_FOG_COLOR] && !m_arrParameters[PARAM_WATER_FOG_HEIGHT]))
        return false;
    // The two box corners serve as the ends of the segment, so the values are taken at the middle
    // of the box.
    const c_VECTOR arrSegment[2] = {entry.vBoxMin, entry.vBoxMax};
    GetTerrainValuesAtMidpoint(*pRenderer, arrSegment, vColour, vHeight);
    return true;
}

void c_MATERIAL_SHADER::ApplyWind()
{
    const float fTime = GetWindTime(), fStrength = GetLevelSwayStrength();
    SetMatrix(PARAM_WIND_MATRIX, ComputeWindMatrix(fTime, fStrength));
    const c_VECTOR vAngle = ComputeWindAngle(fTime, fStrength, EngineVars().ShaderParam1);
    SetVector(PARAM_WIND_ANGLE, &vAngle.x, 4);
}

c_MATRIX ComputeWindMatrix(float fTime, float fStrength)
{
    c_MATRIX m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    if (fStrength <= 0.0001f)
        return m;
    // The angle swings between plus and minus 0.135 at most, reached with a strength of 15 or
    // more. Weak wind above the threshold is raised to 5, so it still sways visibly; below the
    // threshold the matrix stays the identity.
    const float fAngle = std::sin(0.09f * fTime) * std::clamp(fStrength, 5.0f, 15.0f) * 0.009f;
    // The axis turns slowly in the plane of x and z. Cosine and sine keep its length at 1, which
    // the rotation formula below needs.
    const float x = std::cos(0.02f * fTime), y = 0.0f, z = std::sin(0.02f * fTime);
    const float c = std::cos(fAngle), s = std::sin(fAngle), t = 1.0f - c;
    m.m[0][0] = c + x * x * t;
    m.m[0][1] = x * y * t + z * s;
    m.m[0][2] = x * z * t - y * s;
    m.m[1][0] = x * y * t - z * s;
    m.m[1][1] = c + y * y * t;
    m.m[1][2] = y * z * t + x * s;
    m.m[2][0] = x * z * t + y * s;
    m.m[2][1] = y * z * t - x * s;
    m.m[2][2] = c + z * z * t;
    return m;
}

// The first value is the strength as given, while the second swings with the time: a strength of
// 10 or more gives at most 0.5 either way, and a weak wind counts as 5. No wind gives four zeros,
// the parameter included.
c_VECTOR ComputeWindAngle(float fTime, float fStrength, float fParam)
{
    if (fStrength <= 0.0001f)
        return {0, 0, 0, 0};
    return {fStrength, std::sin(0.06f * fTime) * std::clamp(fStrength, 5.0f, 10.0f) * 0.05f, 0.0f, fParam};
}

void c_MATERIAL_SHADER::ApplyShadowParameters(bool bWithMap)
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    SetMatrix(PARAM_SHADOW_MATRIX, pRenderer->GetShadowMatrix());
    SetMatrix(PARAM_SHADOW_LIGHT_MATRIX, pRenderer->GetShadowLightViewProj());
    SetMatrix(PARAM_SHADOW_TRAPEZOID, pRenderer->GetShadowTrapezoidMatrix());
    // The map drawn this frame, or none; a drawing into the map never samples it.
    c_D3DTEXTURE* pMap = bWithMap && pRenderer->IsShadowMapDrawn() ? pRenderer->GetShadowMapTexture() : nullptr;
    if (m_arrParameters[PARAM_SHADOW_TEXTURE])
        EffectSetTexture(GetEffect(), m_arrParameters[PARAM_SHADOW_TEXTURE], pMap);
    // Without a map the size is 0 by 0, in step with the null texture set above.
    const float arrSize[4] = {pMap ? float(pMap->m_nWidth) : 0.0f, pMap ? float(pMap->m_nHeight) : 0.0f, 0, 0};
    SetVector(PARAM_SHADOWMAP_SIZE, arrSize, 4);
}

void c_MATERIAL_SHADER::ApplyEntryShadowVector(const SQueueEntry& entry, bool bGhost)
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    if (entry.nFlags & ENTRY_STUDIO_LIT) {
        ApplyShadowVector(1.0f, 0.0f);
        return;
    }
    const c_ENTITY* pOwner = entry.pOwner;
    // Shadow needs the setting, an owner that receives it and stands outdoors, and no model
    // preview. An entry without an owner takes none, unless it is drawn as a ghost.
    const bool bReceives = EngineSettings().m_bDynamicShadows && pOwner && (pOwner->m_nFlags & OWNER_RECEIVES_SHADOW) &&
                           !(pOwner->m_nFlags & OWNER_INDOORS) && !pRenderer->m_bModelPreview;
    ApplyShadowVector(bReceives || bGhost ? 0.0f : 1.0f, GetShadowMapW());
}

float c_MATERIAL_SHADER::GetShadowMapW()
{
    const c_RENDERER* pRenderer = GetRenderer();
    return pRenderer ? pRenderer->GetShadowMapParams().w : 0.0f;
}

// Keeps x and y of the renderer's shadow parameters and replaces the other two: a z of 0 takes
// shadow and a z of 1 does not. Returns without effect if the effect lacks the parameter.
void c_MATERIAL_SHADER::ApplyShadowVector(float z, float w)
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer || !m_arrParameters[PARAM_SHADOW_VECTOR])
        return;
    c_VECTOR v = pRenderer->GetShadowMapParams();
    v.z = z;
    v.w = w;
    SetVector(PARAM_SHADOW_VECTOR, &v.x, 4);
}

// Sets what the entries of one material share. The flags and textures are brought up to date
// first, because the bindings and the lighting switches below read them; with deferred loading
// this is where the textures arrive.
void c_MATERIAL_SHADER::ApplyMaterial(c_MATERIAL& material)
{
    material.UpdateFrameFlags();
    material.LoadTextures();
    SEffectHolder* pEffect = GetEffect();
    for (int i = 0; i < MATERIAL_TEXTURE_SLOTS; ++i) {
        const int nHandle = m_arrParameters[PARAM_TEXTURE0 + i];
        if (!nHandle)
            continue;
        // The shader states for each slot what it wants there: nothing, the material's texture or
        // cube map, or one of the renderer's or level's textures. A slot whose parameter the
        // effect lacks was passed over above.
        switch (GetTextureRequest(i)) {
        case 0:
            EffectSetTexture(pEffect, nHandle, nullptr);
            break;
        case 1:
            EffectSetTexture(pEffect, nHandle, material.GetTexture(i));
            break;
        case 2:
            BindCubeMap(pEffect, nHandle, material.GetCubeTexture(i));
            break;
        case 4:
            // A material that reflects a cube of its own keeps it in place of the sky's.
            BindCubeMap(pEffect, nHandle,
                        (material.GetFlags() & MATERIAL_REF_FROM_SKY) ? material.GetCubeTexture(i) : UseSkyCubeMap());
            break;
        case 3:
            EffectSetResource(pEffect, nHandle, GetRenderer() ? GetRenderer()->GetNoiseVolumeTexture() : nullptr);
            break;
        case 5:
            EffectSetTexture(pEffect, nHandle, GetRenderer() ? GetRenderer()->GetLightNoiseTexture() : nullptr);
            break;
        default:
            REPORT_ERROR(nullptr);
            break;
        }
    }
    SetVector(PARAM_SPECULAR, &material.GetSpecColor().x, 4);
    SetVector(PARAM_DESTRUCTION_TILES, &material.GetDestParams().x, 4);
    // A starting value only: DrawFurShells sends the vector again for each shell with w as the
    // skin's factor, while the w sent here is the offset between shells.
    SetVector(PARAM_FUR_FACTOR, &material.GetFurParams().x, 4);
    // Four times the slot 0 texture's height over its width; 4 without one.
    const c_D3DTEXTURE* pFirst = GetTextureRequest(0) == 1 ? material.GetTexture(0) : nullptr;
    // A texture 512 wide and 256 high gives 4 * 256 / 512 = 2. The test of the width keeps an
    // empty texture from dividing by zero.
    const float fProportion =
        pFirst && pFirst->m_nWidth > 0 ? 4.0f * float(pFirst->m_nHeight) / float(pFirst->m_nWidth) : 4.0f;
    SetVector(PARAM_TEXTURE_PROPORTION, &fProportion, 1);
    const bool bLit = (material.GetFlags() & QUEUE_DYNAMIC_LIGHTING) != 0;
    const bool bFogged = (material.GetFlags() & QUEUE_LOCAL_FOG) != 0;
    const float fLit = bLit ? 1.0f : 0.0f, fFogged = bFogged ? 1.0f : 0.0f;
    // 0: lit and fogged, 1: lit only, 2: fogged only, 3: neither.
    const float fMask = float((bLit ? 0 : 2) + (bFogged ? 0 : 1));
    SetVector(PARAM_USE_DYNAMIC_LIGHTING, &fLit, 1);
    SetVector(PARAM_USE_LOCAL_FOG, &fFogged, 1);
    SetVector(PARAM_LIGHT_FOG_MASK, &fMask, 1);
}

void c_MATERIAL_SHADER::ApplyEntryColours(const SQueueEntry& entry, const c_MATERIAL& material)
{
    for (int i = 0; i < 4; ++i) {
        const c_VECTOR vColour = ColourVector(entry.arrColours[i]);
        SetVector(PARAM_COLOR0 + i, &vColour.x, 4);
    }
    const bool bTranslucent = (entry.nFlags & ENTRY_TRANSLUCENT) != 0;
    c_VECTOR vNoise{};
    // Translucent entries and entries without an owner send a zero highlight colour, so the colour
    // of the entry drawn before does not carry over.
    if (!bTranslucent && entry.pOwner)
        vNoise = GetDrawItemColor(*entry.pOwner);
    SetVector(PARAM_NOISE_COLOR, &vNoise.x, 4);
    c_VECTOR vDestruction = material.GetDestColor();
    vDestruction.w = 0.0f;
    SetVector(PARAM_DESTRUCTION, &vDestruction.x, 4);
}

c_D3DTEXTURE* c_MATERIAL_SHADER::HumanLightMapOf(const SQueueEntry& entry) const
{
    // Returns null when the effect has no such parameter, so entries that differ only in their
    // skin texture can still share a batch.
    if (!m_arrParameters[PARAM_HUMAN_LM])
        return nullptr;
    // People are model entities; their skin texture is the light map the skin effects lay over them.
    const auto* pModel = dynamic_cast<const c_ENTITY_MODEL*>(entry.pOwner);
    return pModel ? pModel->GetSkinTexture() : nullptr;
}

void c_MATERIAL_SHADER::ApplyHumanLightMap(c_D3DTEXTURE* pTexture)
{
    if (m_arrParameters[PARAM_HUMAN_LM])
        EffectSetTexture(GetEffect(), m_arrParameters[PARAM_HUMAN_LM], pTexture);
}

// Sends the sun, or the fixed studio light in its place. Either way the ambient colour's w is
// replaced by the material's factor, so the level's own w never reaches the effect.
void c_MATERIAL_SHADER::ApplyLighting(bool bStudio, float fAmbientW)
{
    c_VECTOR vAmbient, vDiffuse, vLight;
    GetSunLighting(vAmbient, vDiffuse, vLight);
    if (bStudio) {
        const float* c = EngineVars().MaterialConst;
        vAmbient = {c[0], c[1], c[2], 1.0f};
        vDiffuse = {c[3], c[4], c[5], vDiffuse.w};
        // Values 6 to 8 are a direction of any length, brought to length 1: (0, 3, 4) has length 5
        // and becomes (0, 0.6, 0.8). A zero direction cannot be scaled and is replaced by the z
        // axis.
        const float fLength = std::sqrt(c[6] * c[6] + c[7] * c[7] + c[8] * c[8]);
        vLight = fLength > 0 ? c_VECTOR{c[6] / fLength, c[7] / fLength, c[8] / fLength, 0} : c_VECTOR{0, 0, 1, 0};
    }
    vAmbient.w = fAmbientW;
    SetVector(PARAM_AMBIENT, &vAmbient.x, 4);
    SetVector(PARAM_DIFFUSE, &vDiffuse.x, 4);
    SetVector(PARAM_LIGHT_POSITION, &vLight.x, 4);
}

void c_MATERIAL_SHADER::RunRestore(int nTechnique)
{
    RunEffectRestore(GetEffect(), nTechnique);
}

// The count is in floats, not in vectors: 4 for one vector, 16 for a matrix. Parameters the effect
// lacks are skipped, so the callers can set everything without asking first.
void c_MATERIAL_SHADER::SetVector(int nParameter, const float* pValues, uint32_t nCount)
{
    if (m_arrParameters[nParameter])
        EffectSetVector(GetEffect(), m_arrParameters[nParameter], pValues, nCount);
}

void c_MATERIAL_SHADER::ApplyEntryLocalFog(const SQueueEntry& entry, bool bGhost)
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (!m_arrParameters[PARAM_LOCAL_FOG_ABC] || !pRenderer)
        return;
    // The ghost flag is passed on, since a ghost takes the terrain's local fog even when its owner
    // is indoors.
    const c_VECTOR vFog = GetEntryLocalFog(*pRenderer, entry, bGhost);
    SetVector(PARAM_LOCAL_FOG_ABC, &vFog.x, 4);
}

void c_MATERIAL_SHADER::SetTextureParameter(int nParameter, c_D3DTEXTURE* pTexture)
{
    if (m_arrParameters[nParameter])
        EffectSetTexture(GetEffect(), m_arrParameters[nParameter], pTexture);
}

void c_MATERIAL_SHADER::SetMatrix(int nParameter, const c_MATRIX& matrix)
{
    if (m_arrParameters[nParameter])
        EffectSetMatrix(GetEffect(), m_arrParameters[nParameter], matrix);
}

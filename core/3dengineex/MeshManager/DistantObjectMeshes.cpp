/*
 * Loads far-away objects as sets of level-0 meshes, queues those meshes with world matrices and
 * draws one of the two queues with a shared effect. A distant object is created empty, filled by a
 * task that may run on the loader thread, and published by m_bReady, which queueing and
 * destruction check first; a horizon object is filled before its load call returns. Both kinds go
 * through the same reading, box and queueing helpers. Queued entries hold plain pointers into an
 * object's mesh list, so an object has to outlive its entries.
 */
#include "3dengineex/MeshManager/DistantObjectMeshes.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/DistantLandPass.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/DistantMesh.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Parser/Parser.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <thread>

namespace {

// Drops one reference of an object the mesh manager shares by name; at zero the manager removes it, and
// a count below zero (one release too many) is reported.
template <typename T>
void ReleaseSharedObject(T* pObject, void (*pfnRemove)(T*))
{
    if (!pObject)
        return;
    if (--pObject->m_nRefs < 0) {
        REPORT_ERROR(nullptr);
        return;
    }
    // Objects start with one reference, so a sole owner's release goes from 1 to 0 and reaches the
    // removal; from 2 the count falls to 1 and the object stays.
    if (pObject->m_nRefs == 0)
        pfnRemove(pObject);
}

constexpr const char* DOBJECT_EFFECT = "dobject.efx";
constexpr int MESH_GROWTH = 16;
constexpr size_t FILE_NAME_MAX = 512;
const char* const NO_SKELETON = "<none>";
constexpr int32_t NODE_TYPE_MESH = 1;

// These values index both DOBJECT_TECHNIQUES and arrTechniques, so a new technique needs its name
// at the same position; without one, the lookup in InitDistantObjectEffect would get a null name.
enum EDistantTechnique { DT_MAIN, DT_MAIN_SKN, DT_MAIN_OCC, DT_MAIN_SKN_OCC, DT_RESTORE, DT_COUNT };
const char* const DOBJECT_TECHNIQUES[DT_COUNT] = {"RenderMain", "RenderMainSKN", "RenderMainOCC", "RenderMainSKNOCC",
                                          "RenderMainRestore"};
// Same order as DOBJECT_PARAMETERS: DP_FOG_PARAMS is 2 and the third name is IN_GlobalFogParams. A
// value inserted in one list alone would shift the later handles onto the wrong parameters.
enum EDistantParameter {
    DP_WORLD_VIEW_PROJ, DP_TEXTURE, DP_FOG_PARAMS, DP_FOG_COLOR, DP_SUN_DIRECTION, DP_SUN_AMBIENT, DP_SUN_DIFFUSE,
    DP_OBSERVER, DP_CLOUDS, DP_CLOUD_FACTORS, DP_SKIN_PALETTE, DP_WORLD, DP_ALPHA_FADE, DP_COUNT
};
const char* const DOBJECT_PARAMETERS[DP_COUNT] = {
    "IN_WorldViewProj", "IN_Texture",       "IN_GlobalFogParams", "IN_GlobalFogColor",       "IN_SunDirection",
    "IN_SunAmbient",    "IN_SunDiffuse",    "IN_ObserverPosition", "IN_CloudsTexture",       "IN_CloudsTextureFactors",
    "IN_SkinPalette",   "IN_WorldMatrix",   "IN_AlphaFadeFactors"};

struct SDistantObjectEffect {
    // Says that a load was tried, not that it worked: pHolder may still be null while this is set,
    // so the draw tests both.
    bool bLoaded = false;
    SEffectHolder* pHolder = nullptr;
    int arrTechniques[DT_COUNT] = {};
    int arrParameters[DP_COUNT] = {};
};
SDistantObjectEffect s_effect;
std::vector<SDistantMeshInstance> s_arrDistantQueue;
std::vector<SDistantMeshInstance> s_arrHorizonQueue;

bool IsCharacterMesh(const std::string& strFile)
{
    // The length test keeps the suffix pointer from falling before the start of a name shorter
    // than four characters. Case is ignored, so "A.CHV" matches too.
    return strFile.size() >= 4 && strcasecmp(strFile.c_str() + strFile.size() - 4, ".chv") == 0;
}

// The folder part of a models-relative name, with its separator ("" when there is none).
std::string FolderOf(const std::string& strFile)
{
    // Either separator counts, and the last one wins: "units/tower.x" has it at index 5, so the
    // first 6 characters, "units/", are returned.
    const size_t nSlash = strFile.find_last_of("/\\");
    return nSlash == std::string::npos ? std::string() : strFile.substr(0, nSlash + 1);
}

// The level-0 mesh nodes of the file, its skeleton bound; the message names the object kind for a node
// of another level of detail. A file that cannot be opened is reported by the reader and gives nothing.
void ReadDistantMeshes(const std::string& strFile, const TextureExchangeList& arrExchange, const char* szKind,
                       std::vector<std::unique_ptr<c_MESH_DIST>>& arrMeshes, c_ANIMATION_TREE*& pSkeleton)
{
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, strFile.c_str(), DATA_MODELS, szPath);
    std::unique_ptr<c_PARSER> pParser(CreateBinaryReadParser(szPath, nullptr));
    char szSkeleton[FILE_NAME_MAX] = {};
    pParser->GetString("AniFileName", szSkeleton, int(sizeof(szSkeleton)), 0);
    arrMeshes.reserve(MESH_GROWTH / 2);
    // Sections are tried by index up to the first missing one; a section that exists but cannot be
    // entered is reported and skipped without ending the loop.
    for (int i = 0; pParser->HasSection(i); ++i) {
        int32_t nType = -1, nLOD = 0;
        if (!pParser->BeginSection(i)) {
            REPORT_ERROR(nullptr);
            continue;
        }
        pParser->GetInt("Type", &nType, 1);
        pParser->GetInt("LODLevel", &nLOD, 0);
        // The section is left before the mesh is built, because the mesh gets the reader together
        // with index i, which counts sections at the outer level.
        pParser->EndSection();
        if (nLOD != 0 || nType != NODE_TYPE_MESH)
            continue;
        arrMeshes.push_back(std::make_unique<c_MESH_DIST>(*pParser, i, arrExchange));
        if (arrMeshes.back()->m_nLODLevel != 0)
            REPORT_ERROR("Invalid LOD number in %s mesh [%s] (should have only 0 lod !).", szKind, pParser->GetFileName());
    }
    pParser.reset();
    // The skeleton is looked for beside the object file: "units/tower.x" naming "tower.ani" asks
    // for "units/tower.ani". With NO_SKELETON the pointer keeps the null of a new object and the
    // meshes are left unbound.
    if (std::strcmp(szSkeleton, NO_SKELETON) != 0)
        pSkeleton = c_MESH_MANAGER::GetAnimation((FolderOf(strFile) + szSkeleton).c_str());
    if (pSkeleton) {
        for (const auto& pMesh : arrMeshes)
            pMesh->GetBone(pSkeleton);
    }
}

void ComputeMeshesBox(const std::vector<std::unique_ptr<c_MESH_DIST>>& arrMeshes, SBoundingBox& box)
{
    // Starts inside out, minimum above maximum, so that the first merged box replaces both
    // corners. Starting from zeros would wrongly pull the origin into the union.
    box = SBoundingBox{{1e8f, 1e8f, 1e8f, 1e8f}, {-1e8f, -1e8f, -1e8f, -1e8f}};
    for (const auto& pMesh : arrMeshes)
        MergeBoundingBox(box, pMesh->m_box);
    TransformAABB(box, *reinterpret_cast<const c_MATRIX*>(EngineSettings().m_arrBaseOrientation));
}

void ReleaseSkeleton(c_ANIMATION_TREE*& pSkeleton)
{
    if (pSkeleton)
        pSkeleton->Release();
    // The pointer is taken by reference and cleared, so a second call releases nothing.
    pSkeleton = nullptr;
}

// Queues the meshes at W = axis conversion x world: meshes bound to a bone go at the bone's matrix
// relative to its parent (identity for skinned ones); a barrel bone is not supported here.
void QueueMeshes(const std::vector<std::unique_ptr<c_MESH_DIST>>& arrMeshes, c_ANIMATION_TREE* pSkeleton,
                 const c_MATRIX& mWorld, int bFullRange, std::vector<SDistantMeshInstance>& arrQueue)
{
    static const c_MATRIX s_mIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // The bone matrices read in the loop come from the pose set here, so the tree must be
    // evaluated first; once serves all the meshes.
    if (pSkeleton)
        EvaluateAnimationTree(*pSkeleton, 1.0f, 0);
    c_MATRIX W;
    // Translation sits in row 3, so the left factor acts first: a vertex is turned into engine
    // axes and then placed in the world. Swapping the factors would turn the world position as
    // well.
    MatrixProduct(W, *reinterpret_cast<const c_MATRIX*>(EngineSettings().m_arrBaseOrientation), mWorld);
    for (const auto& pMesh : arrMeshes) {
        SDistantMeshInstance instance;
        instance.pMesh = pMesh.get();
        instance.bFullRange = uint8_t(bFullRange ? 1 : 0);
        instance.mWorld = W;
        if (const c_ANIMATION_NODE* pBone = pMesh->m_pNode) {
            if (pBone->GetFlags() & ANIM_NODE_BARREL) {
                REPORT_ERROR("Barrel type not supported here !");
                // Only this mesh is dropped; the object's other meshes are still queued.
                continue;
            }
            c_MATRIX mBone = s_mIdentity;
            if (!pMesh->m_bSkinned)
                GetRelativeNodeMatrix(*pBone, mBone);
            // Replaces the plain W set above, which a mesh without a bone keeps. The bone's matrix
            // is on the left and therefore applies before the axis conversion and the world
            // placement.
            MatrixProduct(instance.mWorld, mBone, W);
        }
        PushDistantMeshInstance(arrQueue, instance);
    }
}

void SetVector(int nParameter, const c_VECTOR& v)
{
    // Passes x, y, z and w as four floats starting at x, so c_VECTOR must keep them adjacent and
    // in that order.
    EffectSetVector(s_effect.pHolder, s_effect.arrParameters[nParameter], &v.x, 4);
}

void SetClipPlanes(c_D3DINTERFACE& device, uint32_t nPlanes)
{
    device.SetRenderState(GFXRS_CLIPPLANEENABLE, nPlanes);
}

} // namespace

// ---- distant objects ----

c_DLAND_OBJECT::~c_DLAND_OBJECT()
{
    ReleaseSkeleton(m_pSkeleton);
}

void c_DLAND_OBJECT::Run()
{
    // Does the same work as the direct call in LoadDistantMesh, so an object ends up in the same
    // state whichever way it is loaded.
    DistantMeshLoadTask(*this);
}

c_DLAND_OBJECT* LoadDistantMesh(const char* szName)
{
    auto* pObject = new c_DLAND_OBJECT();
    pObject->m_strName = szName ? szName : "";
    std::string strFile;
    int nColour = -1;
    // m_strName keeps the whole name, while strFile receives the file part. The texture exchanges
    // go into the object itself because the load task needs them after this function may have
    // returned.
    ParseXchTextureNames(pObject->m_strName.c_str(), strFile, pObject->m_arrExchange, nColour);
    // Cuts an overlong name to 511 characters, one less than FILE_NAME_MAX; a name of 600 loses
    // its last 89.
    if (strFile.size() >= FILE_NAME_MAX)
        strFile.resize(FILE_NAME_MAX - 1);
    // An object that will never load is ready at once: its release must not wait for it.
    if (IsCharacterMesh(strFile)) {
        REPORT_ERROR("Object type not supported !");
        pObject->m_bReady.store(1);
        return pObject;
    }
    // Must be set before the task is queued, since the loader may start on the object immediately.
    pObject->m_strPath = strFile;
    // When the task is not accepted, the load runs here on the calling thread and the object is
    // already ready on return.
    if (!c_MESH_MANAGER::QueueTask({MESH_TASK_DISTANT_MESH, static_cast<c_ASYNCTASK_ITEM*>(pObject)}))
        DistantMeshLoadTask(*pObject);
    return pObject;
}

void DistantMeshLoadTask(c_DLAND_OBJECT& object)
{
    // Ready on every path, so that a release never waits for a load that failed.
    ReadDistantMeshes(object.m_strPath, object.m_arrExchange, "dland", object.m_arrMeshes, object.m_pSkeleton);
    object.m_strPath.clear();
    ComputeDLandObjectBox(object);
    // Stays the last write: whoever sees 1 here reads the meshes, box and skeleton without a lock,
    // so all of them must be complete by then.
    object.m_bReady.store(1);
}

void ComputeDLandObjectBox(c_DLAND_OBJECT& object)
{
    ComputeMeshesBox(object.m_arrMeshes, object.m_box);
}

void ComputeHorizonObjectBox(c_HORIZON_OBJECT& object)
{
    ComputeMeshesBox(object.m_arrMeshes, object.m_box);
}

void ReleaseDistantObject(c_DLAND_OBJECT* pObject)
{
    ReleaseSharedObject(pObject, c_MESH_MANAGER::RemoveDObject);
}

void DestroyDistantObject(c_DLAND_OBJECT* pObject)
{
    if (!pObject)
        return;
    // The loader may still be writing into the object, so freeing it earlier would pull the memory
    // from under the task. The test is repeated because progress of the loader need not mean that
    // this object is done.
    while (!pObject->IsReady())
        c_MESH_MANAGER::WaitForLoaderProgress();
    delete pObject;
}

void QueueDLandObject(const c_DLAND_OBJECT& object, const c_MATRIX& mWorld, int bFullRange)
{
    // An object still loading is passed over without a report; it appears once a later call finds
    // it ready.
    if (object.IsReady())
        QueueMeshes(object.m_arrMeshes, object.m_pSkeleton, mWorld, bFullRange, s_arrDistantQueue);
}

// ---- horizon objects ----

c_HORIZON_OBJECT::~c_HORIZON_OBJECT()
{
    ReleaseSkeleton(m_pSkeleton);
}

c_HORIZON_OBJECT* LoadHorizonMesh(const char* szName)
{
    auto* pObject = new c_HORIZON_OBJECT();
    pObject->m_strName = szName ? szName : "";
    std::string strFile;
    TextureExchangeList arrExchange;
    int nColour = -1;
    // The exchange list can be a local here, unlike for distant objects, because the meshes are
    // read before this function returns.
    ParseXchTextureNames(pObject->m_strName.c_str(), strFile, arrExchange, nColour);
    if (IsCharacterMesh(strFile)) {
        REPORT_ERROR("Object type not supported !");
        // The caller gets an object, not null, with no meshes and a zero box; queueing it adds
        // nothing.
        return pObject;
    }
    ReadDistantMeshes(strFile, arrExchange, "horizon", pObject->m_arrMeshes, pObject->m_pSkeleton);
    ComputeHorizonObjectBox(*pObject);
    return pObject;
}

void DestroyHorizonObject(c_HORIZON_OBJECT* pObject)
{
    delete pObject;
}

void ReleaseHorizonObject(c_HORIZON_OBJECT* pObject)
{
    ReleaseSharedObject(pObject, c_MESH_MANAGER::RemoveHorizonObject);
}

void QueueHorizonObject(const c_VECTOR& vOffset, const c_MATRIX& mMatrix, const c_HORIZON_OBJECT& object,
                        const c_MATRIX& mViewProjection)
{
    c_MATRIX mWorld = mMatrix;
    // The offset is added to the translation row only, leaving rotation and scale alone: a
    // translation of (100, 0, 50) with offset (0, 0, -10) becomes (100, 0, 40).
    mWorld.m[3][0] += vOffset.x;
    mWorld.m[3][1] += vOffset.y;
    mWorld.m[3][2] += vOffset.z;
    c_MATRIX W;
    MatrixProduct(W, *reinterpret_cast<const c_MATRIX*>(EngineSettings().m_arrBaseOrientation), mWorld);
    // Works on a copy, since TransformAABB changes the box in place and the object's own box is
    // needed again for the next call.
    SBoundingBox box = object.m_box;
    TransformAABB(box, W);
    if (!ClipTestBox(box, mViewProjection))
        return;
    // Passes mWorld and not W, because QueueMeshes applies the axis conversion itself and would
    // otherwise apply it twice.
    QueueMeshes(object.m_arrMeshes, object.m_pSkeleton, mWorld, 0, s_arrHorizonQueue);
}

// ---- queues and drawing ----

void PushDistantMeshInstance(std::vector<SDistantMeshInstance>& arrQueue, const SDistantMeshInstance& instance)
{
    // A full queue asks for 16 more places at a time: an empty one reserves 16, and one full at 16
    // reserves 32.
    if (arrQueue.size() == arrQueue.capacity())
        arrQueue.reserve(arrQueue.size() + MESH_GROWTH);
    arrQueue.push_back(instance);
}

std::vector<SDistantMeshInstance>& GetDistantMeshQueue()
{
    return s_arrDistantQueue;
}

std::vector<SDistantMeshInstance>& GetHorizonMeshQueue()
{
    return s_arrHorizonQueue;
}

void InitDistantObjectEffect()
{
    // Set whatever the outcome, so a failed load is not tried again at every draw;
    // ForgetDistantObjectEffect clears it.
    s_effect.bLoaded = true;
    s_effect.pHolder = LoadEffect(DOBJECT_EFFECT);
    for (int i = 0; i < DT_COUNT; ++i)
        s_effect.arrTechniques[i] = GetEffectTechnique(s_effect.pHolder, DOBJECT_TECHNIQUES[i], 1, DOBJECT_EFFECT);
    // GetDistantObjectParameter looks in s_effect.pHolder, so the holder has to be stored before
    // this loop.
    for (int i = 0; i < DP_COUNT; ++i)
        s_effect.arrParameters[i] = GetDistantObjectParameter(DOBJECT_PARAMETERS[i]);
}

int GetDistantObjectParameter(const char* szName)
{
    return GetEffectParameter(s_effect.pHolder, szName, 1);
}

void DrawDistantMeshQueue()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // Tested before the effect is loaded, so nothing is loaded while the queue stays empty.
    if (s_arrDistantQueue.empty() || !pInterface)
        return;
    if (!s_effect.bLoaded)
        InitDistantObjectEffect();
    uint32_t nPasses = 0;
    if (!s_effect.pHolder || !s_effect.pHolder->m_pEffect)
        return;
    // Full-range instances switch the clip planes off, so the caller's mask is kept to be used for
    // the other instances and put back at the end.
    const uint32_t nSavedPlanes = pInterface->GetDevice()->GetState().arrRenderStates[GFXRS_CLIPPLANEENABLE];
    pInterface->ApplyAnisotropy();
    const c_RENDERER* pRenderer = GetRenderer();
    // Holds the camera's view and projection only, shared by the whole queue; each instance's own
    // placement goes in through DP_WORLD.
    EffectSetMatrix(s_effect.pHolder, s_effect.arrParameters[DP_WORLD_VIEW_PROJ],
                    pRenderer ? pRenderer->GetCameraViewProjMatrix() : c_MATRIX{});
    SetVector(DP_FOG_PARAMS, GetDistantFogFactors());
    SetVector(DP_FOG_COLOR, *GetLevelFogColor());
    SetVector(DP_SUN_DIRECTION, *GetSunDirection());
    SetVector(DP_SUN_AMBIENT, *GetSunAmbient());
    SetVector(DP_SUN_DIFFUSE, *GetSunDiffuse());
    SetVector(DP_OBSERVER, pRenderer ? pRenderer->GetCameraPosition() : c_VECTOR{});
    const c_VECTOR vFade = GetDistantLandFadeFactors(0), vFullFade = GetDistantLandFadeFactors(1);
    SetVector(DP_ALPHA_FADE, vFade);
    // The clouds' shadow moves with the sky's cloud drift; none without a renderer or a sky.
    c_RENDERER* pClouds = GetRenderer();
    EffectSetTexture(s_effect.pHolder, s_effect.arrParameters[DP_CLOUDS],
                     pClouds ? pClouds->GetCloudsTexture() : nullptr);
    SetVector(DP_CLOUD_FACTORS, DistantCloudsFactors());
    if (EffectBegin(s_effect.pHolder, s_effect.arrTechniques[DT_MAIN], nPasses) == GFX_OK) {
        CGfxEffect& effect = *s_effect.pHolder->m_pEffect;
        for (uint32_t p = 0; p < nPasses; ++p) {
            effect.BeginPass(p);
            for (const SDistantMeshInstance& instance : s_arrDistantQueue) {
                c_MESH_DIST& mesh = *instance.pMesh;
                // Skinned meshes are queued like the others but passed over here, which is why
                // DP_SKIN_PALETTE is not set in this function.
                if (mesh.m_bSkinned)
                    continue;
                // Fade and clip planes are set for each instance, as the one before may have been
                // of the other kind and its values would carry over.
                SetVector(DP_ALPHA_FADE, instance.bFullRange ? vFullFade : vFade);
                SetClipPlanes(*pInterface, instance.bFullRange ? 0 : nSavedPlanes);
                EffectSetMatrix(s_effect.pHolder, s_effect.arrParameters[DP_WORLD], instance.mWorld);
                EffectSetTexture(s_effect.pHolder, s_effect.arrParameters[DP_TEXTURE], mesh.m_pTexture);
                // The parameters above changed after BeginPass, so they must be committed before
                // the draw or the mesh would use the previous instance's values.
                effect.CommitChanges();
                if (pRenderer && pRenderer->IsReflectionPass())
                    pInterface->SetRenderState(GFXRS_CULLMODE, GFXCULL_CCW);
                DrawRawMesh(0, mesh.m_rawMesh);
            }
            effect.EndPass();
        }
        effect.End();
    }
    SetClipPlanes(*pInterface, nSavedPlanes);
    pInterface->ResetAnisotropy();
    RunEffectRestore(s_effect.pHolder, s_effect.arrTechniques[DT_RESTORE]);
}

void ForgetDistantObjectEffect()
{
    // Clears bLoaded along with the handles; left set, it would keep the next draw from loading
    // the effect.
    s_effect = SDistantObjectEffect{};
}

bool DataFileExists(const char* szFileName)
{
    if (!szFileName)
        return false;
    const char* szRoot = GetEngineDataRoot();
    const size_t nRoot = szRoot ? std::strlen(szRoot) : 0;
    // With the root "data/" of 5 characters, "Data\models\a.x" matches on "data" and is looked up
    // as "models\a.x"; a name outside the root keeps its full text.
    const char* szName = szFileName;
    // The root is compared without its last character, so that either separator may follow it.
    if (nRoot > 1 && strncasecmp(szFileName, szRoot, nRoot - 1) == 0)
        szName = szFileName + nRoot;
    std::string strName(szName, std::min(std::strlen(szName), FILE_NAME_MAX));
    // Only this copy gets backslashes; szFileName stays as given for the second lookup.
    std::replace(strName.begin(), strName.end(), '/', '\\');
    // The archive index knows the data-relative name; a loose file is found by the name as given.
    return ResourceFileExists(strName.c_str()) || ResourceFileExists(szFileName);
}

/*
 * Makes, places, advances and saves the models and particle effects of a cut-scene. Meshes name
 * their parent by its index in the shared list, so a parent must come before its children and the
 * list must keep its order. Adding, showing again and restoring all make the entity from the
 * stored path and then place it; a mesh whose entity could not be made stays in the list as a bare
 * record. After that, UpdateCutsceneMesh decides at each tick whether the entity is drawn and how
 * far its animation or effect has run.
 */
#include "gamecore/Graph/CutsceneMesh.h"

#include "3dengineex/Entity/Entity.h"
#include "3dengineex/ParticleEx/EntityParticleEx.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/StdLib/Stream.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/CutsceneHost.h"
#include "gamecore/Session/PresentationWorld.h"

#include <algorithm>

namespace {

// The end of a mesh that has no end of its own; it stays until the cut-scene is cleared.
constexpr int32_t MESH_OPEN_END = 0x7FFFFFFF;
// World units to engine units, and the engine's height origin (as WorldToEngine counts them).
constexpr float CUTSCENE_ENGINE_SCALE = 0.15625f;
constexpr int32_t CUTSCENE_HEIGHT_ORIGIN = 4096;
// A direction byte divides the full circle into 256 steps: 64 is a quarter turn.
constexpr float DIRECTION_STEP = 3.14159265f / 128.0f;
// Lengths above this in a stored block are damage.
constexpr uint32_t MAX_STORED_PATH = 1024;

// A track position word pair: cell and offset; x and y sit at the middle of the cell.
int32_t CellPosition(uint32_t nCell, uint32_t nOffset)
{
    // Cell 3 with offset 10 is 3 * 256 + 10 = 778.
    return int32_t(nCell) * 256 + int32_t(nOffset);
}

// The type is checked before the cast; null for a plain model and for a mesh without an entity.
c_ENTITY_PARTICLEEX* EffectOf(const CCutsceneMesh& mesh)
{
    c_ENTITY* pEntity = mesh.m_pEntity.get();
    return pEntity && pEntity->GetType() == ENTITY_PARTICLES ? static_cast<c_ENTITY_PARTICLEEX*>(pEntity) : nullptr;
}

bool HasEmitter(const CCutsceneMesh& mesh)
{
    return mesh.m_pEntity && mesh.m_pEntity->HasParticleEmitter();
}

// A binary search, so the slots must be sorted by locatorKind. Null when there are no parameters
// or no slot of that kind.
const CGameMeshParams::SSlot* FindSlot(const CGameMeshParams* pParams, int nKind)
{
    if (!pParams)
        return nullptr;
    const auto& slots = pParams->slots;
    const CGameMeshParams::SSlot* pSlot = std::lower_bound(
        slots.begin(), slots.end(), nKind, [](const CGameMeshParams::SSlot& slot, int k) { return slot.locatorKind < k; });
    return pSlot != slots.end() && pSlot->locatorKind == nKind ? pSlot : nullptr;
}

bool HasLevel()
{
    int nWidth = 0, nHeight = 0;
    IPresentationWorld* pHost = GetPresentationWorld();
    return pHost && pHost->GetLevelSize(nWidth, nHeight);
}

// Outside the world the entity gets a zero position and rotation, so that only the parent's
// placement counts.
void PlaceEntity(c_ENTITY& entity, const CCutsceneMesh& mesh, bool bInWorld)
{
    if (bInWorld) {
        const int arrPosition[3] = {mesh.m_nX, mesh.m_nY, mesh.m_nZ};
        entity.m_vPosition = WorldToEngine(arrPosition);
        entity.m_vRotation = c_VECTOR{float(mesh.m_anDirection[0]) * DIRECTION_STEP,
                                      float(mesh.m_anDirection[1]) * DIRECTION_STEP,
                                      float(mesh.m_anDirection[2]) * DIRECTION_STEP, 0.0f};
    } else {
        entity.m_vPosition = c_VECTOR{0.0f, 0.0f, 0.0f, 1.0f};
        entity.m_vRotation = c_VECTOR{0.0f, 0.0f, 0.0f, 0.0f};
    }
    entity.UpdateMatrix();
    entity.OnMoved();
}

void PlaceCutsceneMesh(std::vector<CCutsceneMesh>& arrMeshes, int i)
{
    CCutsceneMesh& mesh = arrMeshes[size_t(i)];
    c_ENTITY* pEntity = mesh.m_pEntity.get();
    if (!pEntity)
        return;
    // An attached mesh that does not follow an effect is carried by its parent from the origin.
    PlaceEntity(*pEntity, mesh, mesh.m_nParent < 0 || mesh.m_bFollowsParentEffect);
    if (mesh.m_bAttached && mesh.m_nLocatorKind >= 0 && mesh.m_nParent >= 0) {
        const CCutsceneMesh& parent = arrMeshes[size_t(mesh.m_nParent)];
        const CGameMeshParams::SSlot* pSlot = FindSlot(parent.m_pMeshParams, mesh.m_nLocatorKind);
        // -1 when the parent has no slot of that kind.
        pEntity->SetParentByIndex(parent.m_pEntity.get(), pSlot ? pSlot->locatorIndex : -1);
    }
    pEntity->m_nFlags &= ~ENTITY_OWNER_UNSET;
    pEntity->m_fAnimTime = float(mesh.m_nAnimationTime);
}

// Makes the mesh's entity from its path and resolves its mesh parameters; false without a game or for
// a path that would leave the data folders.
bool CreateMeshEntity(CCutsceneMesh& mesh)
{
    if (!IsSafeRelativeName(mesh.m_strModelPath.GetText())) {
        REPORT_ERROR("Cutscene: model path '%s' leaves the data folders", mesh.m_strModelPath.GetText());
        return false;
    }
    ICutsceneHost* pHost = GetCutsceneHost();
    SCutsceneEntity made;
    // On failure the mesh is left as it was, with its path kept for a later try.
    if (!pHost || !pHost->CreateCutsceneEntity(mesh.m_strModelPath.GetText(), made))
        return false;
    // The mesh now owns the entity and deletes it. The parameters are only pointed to and are not
    // freed here.
    mesh.m_pEntity.reset(made.m_pEntity);
    mesh.m_pMeshParams = made.m_pMeshParams;
    return true;
}

// Ground under a point of the current level as the track's heights count it; 0 without a level.
int32_t CutsceneGround(int32_t x, int32_t y)
{
    IPresentationWorld* pHost = GetPresentationWorld();
    float fHeight = 0.0f;
    // Also covers a null host, since HasLevel is false without one.
    if (!HasLevel())
        return 0;
    pHost->GetGroundHeight(x, y, 1, fHeight);
    // Drops the fraction and keeps the low 16 bits: 300.7 gives 300, and -2 would give 65534.
    return int32_t(uint16_t(int32_t(fHeight)));
}

// Follows the parent's running effect: the mesh goes where the effect is now.
void FollowParentEffect(std::vector<CCutsceneMesh>& arrMeshes, int i)
{
    CCutsceneMesh& mesh = arrMeshes[size_t(i)];
    const c_ENTITY_PARTICLEEX* pEffect = EffectOf(arrMeshes[size_t(mesh.m_nParent)]);
    // Without a running effect or a level the mesh stays where it was last.
    if (!pEffect || !pEffect->GetEffect() || !HasLevel())
        return;
    const c_MATRIX& world = pEffect->GetEffectWorld();
    // Turns engine units back into world units, the reverse of the placing: 15.625 / 0.15625 =
    // 100. Height also gets its origin back, so an engine height of 0 is 4096.
    mesh.m_nX = int32_t(world.m[3][0] / CUTSCENE_ENGINE_SCALE);
    mesh.m_nY = int32_t(world.m[3][1] / CUTSCENE_ENGINE_SCALE);
    mesh.m_nZ = int32_t(world.m[3][2] / CUTSCENE_ENGINE_SCALE) + CUTSCENE_HEIGHT_ORIGIN;
    if (mesh.m_pEntity)
        PlaceEntity(*mesh.m_pEntity, mesh, true);
}

void HideMesh(CCutsceneMesh& mesh)
{
    // Only the flag goes; the entity is kept, so the mesh can come back without being loaded
    // again.
    if (mesh.m_pEntity)
        mesh.m_pEntity->m_nFlags &= ~ENTITY_SPAWNED;
}

} // namespace

void SCutsceneEntityDeleter::operator()(c_ENTITY* pEntity) const
{
    delete pEntity;
}

CSStringA MakeCutsceneModelPath(const char* szName, const CSStringA& strFolder)
{
    // A leading backslash marks a path that ignores the track's folder: "\Models\a" becomes
    // "Models\a".
    return szName[0] == '\\' ? CSStringA(szName + 1) : JoinVfsPath(strFolder.GetText(), szName);
}

void AddCutsceneMesh(std::vector<CCutsceneMesh>& arrMeshes, const CCutsceneMeshData& event,
                     const CSStringA& strFolder, int nParent)
{
    CCutsceneMesh mesh;
    mesh.m_strModelPath = MakeCutsceneModelPath(event.m_strName.GetText(), strFolder);
    // The result is not needed. The record is added even without an entity, because later meshes
    // refer to their parents by index.
    CreateMeshEntity(mesh);
    mesh.m_bAttached = int32_t(event.m_nWord);
    mesh.m_nParent = nParent;
    // Points into the list, so it must not be used after the push_back below, which may move the
    // items.
    CCutsceneMesh* pParent = nParent >= 0 ? &arrMeshes[size_t(nParent)] : nullptr;
    if (mesh.m_bAttached && !event.m_strLocator.IsEmpty()) {
        const int nKind = GetLocatorSlotIndex(event.m_strLocator.GetText());
        // A locator the parent's model does not have is not taken over, and the mesh then hangs
        // from none.
        if (nKind >= 0 && pParent && FindSlot(pParent->m_pMeshParams, nKind))
            mesh.m_nLocatorKind = nKind;
    }
    if (mesh.m_nLocatorKind >= 0 && HasEmitter(mesh))
        pParent->m_bChildEffect = 1;
    // A child of an effect takes its place from the effect's position at each tick and not from a
    // fixed locator.
    mesh.m_bFollowsParentEffect = mesh.m_bAttached && pParent && HasEmitter(*pParent);

    const uint32_t* w = event.m_anWords;
    mesh.m_nX = CellPosition(w[3], w[4]) + 128;
    mesh.m_nY = CellPosition(w[5], w[6]) + 128;
    // The stored height is counted from the ground, so x and y must be known first.
    mesh.m_nZ = CellPosition(w[7], w[8]) + CutsceneGround(mesh.m_nX, mesh.m_nY);
    for (int k = 0; k < 3; ++k)
        mesh.m_anDirection[k] = uint8_t(w[9 + k]);
    mesh.m_nStart = int32_t(w[0]);
    // The animation cannot begin before the mesh appears.
    mesh.m_nAnimationStart = std::max(int32_t(w[1]), mesh.m_nStart);
    mesh.m_nEnd = int32_t(w[2]);
    if (mesh.m_nEnd == 0) {
        // An open model ends with its animation.
        const int nLength = mesh.m_pMeshParams ? mesh.m_pMeshParams->animLength : 0;
        // With the animation starting at 120 and 60 ticks long, the end is 180. Effects and models
        // without an animation stay open.
        mesh.m_nEnd = !HasEmitter(mesh) && nLength != 0 ? mesh.m_nAnimationStart + nLength : MESH_OPEN_END;
    }
    mesh.m_nSpare = int32_t(w[12]);
    arrMeshes.push_back(std::move(mesh));
    // Placing works on the list by index, so it has to follow the push; the local mesh has been
    // moved from by then.
    PlaceCutsceneMesh(arrMeshes, int(arrMeshes.size()) - 1);
}

void UpdateCutsceneMesh(std::vector<CCutsceneMesh>& arrMeshes, int i, int t)
{
    CCutsceneMesh& mesh = arrMeshes[size_t(i)];
    // The end tick is already outside: with start 10 and end 20 the mesh shows from 10 to 19.
    if (t < mesh.m_nStart || t >= mesh.m_nEnd) {
        HideMesh(mesh);
        return;
    }
    if (mesh.m_bFollowsParentEffect)
        FollowParentEffect(arrMeshes, i);
    // An effect is stepped once on its first tick, then waits for its animation start. With start
    // 10 and animation start 15 it steps at 10, 15, 16 and so on.
    if (c_ENTITY_PARTICLEEX* pEffect = EffectOf(mesh); pEffect && (t >= mesh.m_nAnimationStart || t == mesh.m_nStart)) {
        if (!pEffect->StepEffect(1)) {
            // A finished effect ends its mesh for good: later ticks fail the range test above, and
            // the shortened end is saved with the record.
            mesh.m_nEnd = t;
            HideMesh(mesh);
            return;
        }
    }
    c_ENTITY* pEntity = mesh.m_pEntity.get();
    if (!pEntity)
        return;
    // A mesh hanging from no locator has nowhere to be drawn.
    if (mesh.m_nParent < 0 || mesh.m_bFollowsParentEffect || mesh.m_nLocatorKind >= 0)
        pEntity->m_nFlags |= ENTITY_SPAWNED;
    if (!HasEmitter(mesh) && t >= mesh.m_nAnimationStart) {
        const int nLength = mesh.m_pMeshParams ? mesh.m_pMeshParams->animLength : 0;
        // Stops at the last frame: from 120 with length 60, tick 150 gives 30 and tick 200 gives
        // 60.
        pEntity->m_fAnimTime = float(std::min(t - mesh.m_nAnimationStart, nLength));
    }
}

bool IsCutsceneMeshShown(const CCutsceneMesh& mesh)
{
    // Having an entity is not enough, since a hidden mesh keeps its own.
    return mesh.m_pEntity && (mesh.m_pEntity->m_nFlags & ENTITY_SPAWNED);
}

void ShowCutsceneMesh(std::vector<CCutsceneMesh>& arrMeshes, int i, bool bShow)
{
    CCutsceneMesh& mesh = arrMeshes[size_t(i)];
    // The record stays, with its path, ticks and parent, so the entity can be made again from it.
    if (!bShow) {
        mesh.m_pEntity.reset();
        mesh.m_pMeshParams = nullptr;
        return;
    }
    if (mesh.m_pEntity || mesh.m_strModelPath.IsEmpty() || !CreateMeshEntity(mesh))
        return;
    // Placing does not turn drawing on; UpdateCutsceneMesh does that at the next new tick.
    PlaceCutsceneMesh(arrMeshes, i);
}

// The entity and its parameters are not written, as both come back from the path. The field order
// must match RestoreCutsceneMesh.
void StoreCutsceneMesh(CSStream& stream, const CCutsceneMesh& mesh)
{
    mesh.m_strModelPath.Write(stream);
    for (int32_t n : {mesh.m_bAttached, mesh.m_bFollowsParentEffect, mesh.m_nLocatorKind, mesh.m_nParent,
                      mesh.m_bChildEffect, mesh.m_nX, mesh.m_nY, mesh.m_nZ})
        stream.WriteI32(n);
    stream.Write(mesh.m_anDirection, 3);
    for (int32_t n : {mesh.m_nStart, mesh.m_nAnimationStart, mesh.m_nEnd, mesh.m_nSpare, mesh.m_nAnimationTime})
        stream.WriteI32(n);
}

bool RestoreCutsceneMesh(CSStream& stream, std::vector<CCutsceneMesh>& arrMeshes, bool bBuild)
{
    // Filled apart from the list, so a damaged record adds nothing to it.
    CCutsceneMesh mesh;
    int32_t* apWords[] = {&mesh.m_bAttached, &mesh.m_bFollowsParentEffect, &mesh.m_nLocatorKind, &mesh.m_nParent,
                          &mesh.m_bChildEffect, &mesh.m_nX, &mesh.m_nY, &mesh.m_nZ};
    bool bOk = mesh.m_strModelPath.Read(stream) && mesh.m_strModelPath.GetLength() <= int(MAX_STORED_PATH);
    for (int32_t* pWord : apWords)
        bOk = bOk && stream.ReadI32(*pWord);
    bOk = bOk && stream.Read(mesh.m_anDirection, 3) == 3;
    for (int32_t* pWord : {&mesh.m_nStart, &mesh.m_nAnimationStart, &mesh.m_nEnd, &mesh.m_nSpare, &mesh.m_nAnimationTime})
        bOk = bOk && stream.ReadI32(*pWord);
    // A parent comes before its children; a model path from a save stays inside the data folders.
    const int nIndex = int(arrMeshes.size());
    // The third record, index 2, may have -1, 0 or 1 as its parent. This keeps the parent index
    // within the meshes already read when it is used for placing.
    bOk = bOk && mesh.m_nParent >= -1 && mesh.m_nParent < nIndex && mesh.m_nLocatorKind >= -1 &&
          mesh.m_nLocatorKind < LOCATOR_KIND_COUNT &&
          (mesh.m_strModelPath.IsEmpty() || IsSafeRelativeName(mesh.m_strModelPath.GetText()));
    if (!bOk)
        return false;
    // A model that cannot be made is no damage: its record still joins the list, so the indices of
    // the later ones hold.
    if (bBuild)
        CreateMeshEntity(mesh);
    arrMeshes.push_back(std::move(mesh));
    if (bBuild)
        PlaceCutsceneMesh(arrMeshes, nIndex);
    return true;
}

/*
 * Turns world positions, model names and direction bytes into items of a level terrain, and keeps
 * the handles needed to move or remove them later. Passive objects of the still world hold their
 * own handle. The mesh lists of distant levels and distant-land pieces share one placing routine,
 * and a record per source holds the first and last handle and the offset used. That offset must
 * stay in step with the items, because a later move shifts them by the difference between the new
 * offset and the recorded one.
 */
#include "gamecore/Gameplay/World/TerrainScenery.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "3dengineex/Level/DistantObjects.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "enginecore/Misc/Matrix.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectEntity.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/LevelTables.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"

namespace {

// One square of 256 world units is 40 engine units (256 * 0.15625).
constexpr float ENGINE_UNITS_PER_WORLD_UNIT = 0.15625f;
// World height 4096 is engine height 0; a height of 4352 comes out as 40.
constexpr int WORLD_GROUND_ZERO = 4096;
constexpr int WORLD_UNITS_PER_SQUARE = 256;
constexpr uint32_t PASSIVE_CLASS_BITS = 0x812;
constexpr const char TREE_PREFIX[] = "TREE::";
constexpr int TREE_TEXTURE_MAX = 259;
// A full turn is 256 steps: byte 64 is a quarter turn and 128 half a turn.
constexpr float DIRECTION_BYTE_RADIANS = 3.14159265358979f / 128.0f;

// The terrain numbers its items from 0, while a handle of 0 means none here: a handle is key + 1.
uint32_t HandleOfKey(uint32_t nKey)
{
    // A key of 0xFFFFFFFF wraps round to handle 0, which reads as nothing placed.
    return nKey + 1;
}

uint32_t KeyOfHandle(uint32_t hItem)
{
    // Callers test for handle 0 first, as it would wrap to key 0xFFFFFFFF.
    return hItem - 1;
}

bool IsPassiveClass(uint32_t nClassId)
{
    // All bits of the mask must be set: 0x1812 passes, 0x810 does not.
    return (nClassId & PASSIVE_CLASS_BITS) == PASSIVE_CLASS_BITS;
}

// "TREE::texture:first:second[:0xcolour]" after the prefix; false when malformed.
struct STreeName {
    // The extra byte stays zero even for the longest accepted name, which keeps the copied text
    // terminated.
    char szTexture[TREE_TEXTURE_MAX + 1] = {};
    int nFirst = 0, nSecond = 0;
    uint32_t nColour = 0xFFFFFFFF;
};

// "oak:300:400:0xFF00FF00" gives texture "oak", the numbers 300 and 400 and that colour. A missing
// or unreadable colour is no error and leaves the default. The tree must come in fresh, since the
// copy writes no terminator of its own.
bool ParseTreeName(const char* szRest, STreeName& tree)
{
    const char* pColon = std::strchr(szRest, ':');
    if (!pColon || pColon - szRest > TREE_TEXTURE_MAX)
        return false;
    std::memcpy(tree.szTexture, szRest, size_t(pColon - szRest));
    if (std::sscanf(pColon + 1, "%d", &tree.nFirst) != 1)
        return false;
    pColon = std::strchr(pColon + 1, ':');
    if (!pColon || std::sscanf(pColon + 1, "%d", &tree.nSecond) != 1)
        return false;
    unsigned nColour = 0;
    if ((pColon = std::strchr(pColon + 1, ':')) && std::sscanf(pColon + 1, "0x%X", &nColour) == 1)
        tree.nColour = nColour;
    return true;
}

// Places a source's meshes at offset, extending its record's handle range.
void PlaceMeshes(CDistantLandData& record, const CArray<CDistantLandMesh>& arrMeshes, uint8_t nKind)
{
    c_LEVEL_TERRAIN* pTerrain = GetLevelTerrainSlots().arrTerrains[0];
    for (const CDistantLandMesh& mesh : arrMeshes) {
        const uint32_t nId = GetUpdateIdByName(mesh.m_strName);
        const CUpdateInfo* pParams = nId ? GetUpdateInfo(nId) : nullptr;
        // An unknown name, a class that is not passive or an empty model skips just this mesh; the
        // rest of the list is still placed.
        if (!pParams || !IsPassiveClass(pParams->GetWord(PARAMS_WORD_CLASS_ID)))
            continue;
        int nScale = 100;
        const CSStringA strModel = GetParamsModelName(nId, mesh.m_nVariant1, mesh.m_nVariant2, nScale);
        if (strModel.IsEmpty())
            continue;
        const uint32_t hItem = PlaceSceneryModel(pTerrain, record.m_ptOffset, strModel,
                                                 {mesh.m_nX, mesh.m_nY, mesh.m_nZ}, nKind, mesh.m_anDir, nScale);
        if (!hItem)
            continue;
        // Only the two ends are kept, and removing or moving takes everything numbered between
        // them. One source's items must therefore be placed in one go, with no other source's
        // items in between.
        if (!record.m_hFirstScenery)
            record.m_hFirstScenery = hItem;
        record.m_hLastScenery = hItem;
    }
}

void RemoveMeshes(CDistantLandData* pRecord)
{
    if (!pRecord || !pRecord->m_hLastScenery)
        return;
    RemoveDistantObjectsInRange(*GetLevelTerrainSlots().arrTerrains[0], KeyOfHandle(pRecord->m_hFirstScenery),
                                KeyOfHandle(pRecord->m_hLastScenery));
    // With both ends cleared, a second removal does nothing and the next placement starts a new
    // range.
    pRecord->m_hFirstScenery = pRecord->m_hLastScenery = 0;
}

// The main level's offset to a distant level in world units; false when they are not linked closely.
bool DistantLevelOffset(const CWorld& level, const CWorld& main, CSPoint3D& offset)
{
    int dx = 0, dy = 0;
    if (!level.FindNeighbourOffset(&main, dx, dy, 2))
        return false;
    // An offset of 3 and -2 squares becomes 768 and -512 world units; levels are not offset in
    // height.
    offset = {dx * WORLD_UNITS_PER_SQUARE, dy * WORLD_UNITS_PER_SQUARE, 0};
    return true;
}

} // namespace

c_VECTOR SceneryEnginePosition(const CSPoint3D& offset, const CSPoint3D& position)
{
    // The sums are made in integers before the change to float. Without an offset, world (512,
    // 256, 4352) becomes engine (80, 40, 40).
    return {float(offset.x + position.x) * ENGINE_UNITS_PER_WORLD_UNIT,
            float(offset.y + position.y) * ENGINE_UNITS_PER_WORLD_UNIT,
            float(offset.z + position.z - WORLD_GROUND_ZERO) * ENGINE_UNITS_PER_WORLD_UNIT, 1.0f};
}

c_MATRIX SceneryModelMatrix(const uint8_t anDir[3], int nScale, const c_VECTOR& vPosition)
{
    c_MATRIX m{};
    MatrixRotationEuler(m, float(anDir[0]) * DIRECTION_BYTE_RADIANS, float(anDir[1]) * DIRECTION_BYTE_RADIANS,
                        float(anDir[2]) * DIRECTION_BYTE_RADIANS);
    // The scale is the same on all three axes, so its order against the rotation makes no
    // difference; 150 percent gives the factor 1.5.
    if (nScale != 100) {
        c_MATRIX scaling{};
        const float fScale = float(nScale) * 0.01f;
        scaling.m[0][0] = scaling.m[1][1] = scaling.m[2][2] = fScale;
        scaling.m[3][3] = 1.0f;
        MatrixMultiply(m, m, scaling);
    }
    // The position is written after the scaling, so that the scale cannot stretch it.
    m.m[3][0] = vPosition.x;
    m.m[3][1] = vPosition.y;
    m.m[3][2] = vPosition.z;
    m.m[3][3] = 1.0f;
    return m;
}

uint32_t PlaceSceneryModel(c_LEVEL_TERRAIN* pTerrain, const CSPoint3D& offset, const char* szModel,
                           const CSPoint3D& position, uint8_t nKind, const uint8_t anDir[3], int nScale)
{
    if (!pTerrain || !szModel)
        return 0;
    const c_VECTOR vPosition = SceneryEnginePosition(offset, position);
    // The prefix is compared without regard to case. A tree takes no direction or scale, and a
    // malformed tree name places nothing instead of being tried as a mesh name.
    if (strncasecmp(szModel, TREE_PREFIX, sizeof(TREE_PREFIX) - 1) == 0) {
        STreeName tree;
        if (!ParseTreeName(szModel + sizeof(TREE_PREFIX) - 1, tree))
            return 0;
        return HandleOfKey(AddDistantBillboardObject(vPosition, *pTerrain, float(tree.nFirst), float(tree.nSecond),
                                                     tree.szTexture, tree.nColour, nKind));
    }
    return HandleOfKey(AddDistantMeshObject(*pTerrain, SceneryModelMatrix(anDir, nScale, vPosition), szModel, nKind));
}

void SetSceneryModelTransform(c_LEVEL_TERRAIN* pTerrain, const CSPoint3D& offset, uint32_t hItem,
                              const CSPoint3D& position, const uint8_t anDir[3], int nScale)
{
    // The matrix is built anew from the given direction and scale, so repeated updates do not add
    // up.
    if (pTerrain && hItem)
        SetDistantObjectMatrix(*pTerrain, KeyOfHandle(hItem),
                               SceneryModelMatrix(anDir, nScale, SceneryEnginePosition(offset, position)));
}

void MoveSceneryModel(c_LEVEL_TERRAIN* pTerrain, uint32_t hItem, const CSPoint3D& position)
{
    if (pTerrain && hItem)
        SetDistantObjectPosition(*pTerrain, KeyOfHandle(hItem), SceneryEnginePosition({0, 0, 0}, position));
}

CSStringA GetParamsModelName(uint32_t nParamsId, int32_t nVariantByte, int32_t nVariantValue, int& nScale)
{
    // Set before the checks, so a caller that gets an empty name still holds a usable percentage.
    nScale = 100;
    const CUpdateInfo* pParams = nParamsId ? GetUpdateInfo(nParamsId) : nullptr;
    if (!pParams || !IsPassiveClass(pParams->GetWord(PARAMS_WORD_CLASS_ID)))
        return CSStringA();
    const char* szName = pParams->GetString(PARAMS_WORD_MODEL_NAME);
    if (!szName || !*szName)
        return CSStringA();
    // The variant byte picks the variant within the name's range (255: the lowest), the 16-bit value
    // asks for a scale within the name's scale range (-1: its minimum).
    int nVariant = int8_t(nVariantByte);
    SResolvedModelName resolved;
    if (!ResolveEntityMeshName(szName, nVariant, resolved))
        return CSStringA();
    // The scale comes from the name in the params, not from the resolved one. Narrowing to 16 bits
    // keeps the sign: 65535 becomes -1.
    nScale = ResolveModelScale(szName, int16_t(nVariantValue));
    return resolved.strMeshParamsName;
}

namespace {

// The terrain of the object's level, when the still world draws its passive objects as scenery.
c_LEVEL_TERRAIN* SceneryTerrainOf(const CSimplePassive& object)
{
    if (GetSession().m_nGameKind != GAME_KIND_STILL || !object.GetLevel())
        return nullptr;
    return object.GetLevel()->GetLevelTerrain();
}

// The model name and scale of the object's params with its entity's variant and scale.
CSStringA ObjectModelName(const CSimplePassive& object, int& nScale)
{
    const SObjectEntity& holder = object.GetEntityHolder();
    return GetParamsModelName(object.GetParamsId(), holder.GetVariant(), holder.GetScale(), nScale);
}

} // namespace

void AddObjectScenery(CSimplePassive& object)
{
    c_LEVEL_TERRAIN* pTerrain = SceneryTerrainOf(object);
    if (!pTerrain)
        return;
    // The object holds a single handle. Overwriting it would leave the old item on the terrain
    // with nothing to remove it by.
    RemoveObjectScenery(object);
    int nScale = 100;
    const CSStringA strModel = ObjectModelName(object, nScale);
    if (strModel.IsEmpty())
        return;
    object.SetSceneryHandle(PlaceSceneryModel(pTerrain, {0, 0, 0}, strModel.GetText(), object.GetPosition(),
                                              SCENERY_KIND_LEVEL, object.GetDirection(), nScale));
}

void UpdateObjectScenery(CSimplePassive& object)
{
    c_LEVEL_TERRAIN* pTerrain = SceneryTerrainOf(object);
    if (!pTerrain || !object.GetSceneryHandle())
        return;
    if (TerrainSettings().SceneryMoveOnly) {
        MoveSceneryModel(pTerrain, object.GetSceneryHandle(), object.GetPosition());
        return;
    }
    int nScale = 100;
    // The name is resolved only to get the scale; when it is empty, the item stays as it was.
    if (ObjectModelName(object, nScale).IsEmpty())
        return;
    SetSceneryModelTransform(pTerrain, {0, 0, 0}, object.GetSceneryHandle(), object.GetPosition(),
                             object.GetDirection(), nScale);
}

void RemoveObjectScenery(CSimplePassive& object)
{
    c_LEVEL_TERRAIN* pTerrain = SceneryTerrainOf(object);
    if (pTerrain && object.GetSceneryHandle())
        RemoveDistantObjectsByKey(*pTerrain, KeyOfHandle(object.GetSceneryHandle()));
    // The handle is cleared even when no terrain was found. To take the item off the terrain, this
    // must run while the object still has its level; afterwards the handle is lost.
    object.SetSceneryHandle(0);
}

void RemoveLevelObjectScenery(CWorld& level)
{
    if (GetSession().m_nGameKind != GAME_KIND_STILL || !level.AreCellsLoaded())
        return;
    VisitObjectsInCells(level, SCellRange{0, GetCellColumns(level) - 1, 0, GetCellRows(level) - 1}, false,
                        [](CStoreable* pObject, void*) {
        // The cells hand out general storeables, so the class is checked before the cast.
        if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_SIMPLE_PASSIVE))
            RemoveObjectScenery(*static_cast<CSimplePassive*>(pObject));
        return true;
    }, nullptr);
}

void PlaceDistantLevelObjects(CWorld* pLevel, const CArray<CDistantLandMesh>& arrMeshes)
{
    CWorld* pMain = GetMainTerrainLevel();
    CDistantLandData* pRecord = pLevel ? FindDistantLandOfLevel(pLevel->GetLevelNumber()) : nullptr;
    // The offset is written straight into the record, before PlaceMeshes reads it from there. When
    // the two levels are not linked closely the record keeps its old offset and nothing is placed.
    if (!pRecord || !pMain || !DistantLevelOffset(*pLevel, *pMain, pRecord->m_ptOffset))
        return;
    PlaceMeshes(*pRecord, arrMeshes, SCENERY_KIND_LEVEL);
}

void RemoveDistantLevelObjects(CWorld* pLevel)
{
    if (pLevel)
        RemoveMeshes(FindDistantLandOfLevel(pLevel->GetLevelNumber()));
}

void MoveDistantLevelObjects()
{
    CWorld* pMain = GetMainTerrainLevel();
    if (GetSession().m_nGameKind == GAME_KIND_STILL || !pMain)
        return;
    c_LEVEL_TERRAIN* pTerrain = GetLevelTerrainSlots().arrTerrains[0];
    // These records are const here, so each is looked up again by its source to get one that can
    // be written. A source that is not an index into the level list is passed over.
    for (const CDistantLandData& constRecord : GetLevelTerrainSlots().arrDistantLand) {
        const CArray<CWorld*>& arrLevels = GetGameLevels();
        CWorld* pSource = constRecord.m_iSource >= 0 && constRecord.m_iSource < arrLevels.GetSize()
                              ? arrLevels[constRecord.m_iSource]
                              : nullptr;
        CDistantLandData* pRecord = pSource ? FindDistantLandOfLevel(constRecord.m_iSource) : nullptr;
        CSPoint3D offset;
        if (!pRecord || !DistantLevelOffset(*pSource, *pMain, offset))
            continue;
        if (pRecord->m_hLastScenery) {
            // Only the difference is applied: a recorded x of 512 and a new one of 768 shift the
            // items by 256 world units, which is 40 engine units. The last component is 0 because
            // this is a displacement and not a point.
            const c_VECTOR vBy = {float(offset.x - pRecord->m_ptOffset.x) * ENGINE_UNITS_PER_WORLD_UNIT,
                                  float(offset.y - pRecord->m_ptOffset.y) * ENGINE_UNITS_PER_WORLD_UNIT,
                                  float(0 - pRecord->m_ptOffset.z) * ENGINE_UNITS_PER_WORLD_UNIT, 0.0f};
            MoveDistantObjectsInRange(*pTerrain, KeyOfHandle(pRecord->m_hFirstScenery),
                                      KeyOfHandle(pRecord->m_hLastScenery), vBy);
        }
        // The next change is measured from here; with the old offset left in place, the same shift
        // would be applied again.
        pRecord->m_ptOffset = offset;
    }
}

void PlaceDistantLandPieceObjects(CWorld* pCurrent, int iPiece, const CArray<CDistantLandMesh>& arrMeshes)
{
    CDistantLandData* pRecord = FindDistantLandOfPiece(iPiece);
    if (!pCurrent || !pRecord || iPiece >= pCurrent->GetNeighbourDistantLands().GetSize())
        return;
    const CNeighbourDistantLand& piece = pCurrent->GetNeighbourDistantLands()[iPiece];
    pRecord->m_ptOffset = {piece.m_nOffsetX * WORLD_UNITS_PER_SQUARE, piece.m_nOffsetY * WORLD_UNITS_PER_SQUARE, 0};
    PlaceMeshes(*pRecord, arrMeshes, SCENERY_KIND_PIECE);
}

void RemoveDistantLandPieceObjects(int iPiece)
{
    RemoveMeshes(FindDistantLandOfPiece(iPiece));
}

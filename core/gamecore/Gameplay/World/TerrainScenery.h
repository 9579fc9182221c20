#pragma once
// Scenery on the terrain: passive objects drawn by a level terrain itself instead of as object
// entities: a tree billboard for a "TREE::texture:size:size[:0xcolour]" model name, a placed model
// otherwise. Distant levels and distant-land pieces (LevelTerrainSlots.h) get their objects placed
// this way on slot 0's terrain; the items of one source are one range of handles. Nothing here
// reports: a name that places nothing gives handle 0. Main thread only.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"

class c_LEVEL_TERRAIN;
class CSimplePassive;
class CWorld;
struct CDistantLandMesh;

// Item kinds the terrain is given: objects of levels, objects of distant-land pieces.
constexpr uint8_t SCENERY_KIND_LEVEL = 0;
constexpr uint8_t SCENERY_KIND_PIECE = 1;

// The engine position of a world position p placed at offset o (world units).
c_VECTOR SceneryEnginePosition(const CSPoint3D& offset, const CSPoint3D& position);
// Rotation of the three direction bytes, scaled by nScale percent when it is not 100, moved to vPosition.
c_MATRIX SceneryModelMatrix(const uint8_t anDir[3], int nScale, const c_VECTOR& vPosition);
// Places a model or tree; its handle, 0 when nothing was placed.
uint32_t PlaceSceneryModel(c_LEVEL_TERRAIN* pTerrain, const CSPoint3D& offset, const char* szModel,
                           const CSPoint3D& position, uint8_t nKind, const uint8_t anDir[3], int nScale);
void SetSceneryModelTransform(c_LEVEL_TERRAIN* pTerrain, const CSPoint3D& offset, uint32_t hItem,
                              const CSPoint3D& position, const uint8_t anDir[3], int nScale);
void MoveSceneryModel(c_LEVEL_TERRAIN* pTerrain, uint32_t hItem, const CSPoint3D& position);
// The model name of a passive params id with the variant applied (empty when none), and its scale.
CSStringA GetParamsModelName(uint32_t nParamsId, int32_t nVariantByte, int32_t nVariantValue, int& nScale);

// The still world (game kind 2) draws passive objects as scenery items of their level's terrain. Add
// places the object's model as its item (replacing an item it had), update moves the item with the
// object (turned and scaled as the object is, unless the terrain's scenery-move-only switch is on),
// remove takes it away; outside the still world, or without a terrain, they do nothing.
void AddObjectScenery(CSimplePassive& object);
void UpdateObjectScenery(CSimplePassive& object);
void RemoveObjectScenery(CSimplePassive& object);
// Takes every passive object's item of the level away.
void RemoveLevelObjectScenery(CWorld& level);

void PlaceDistantLevelObjects(CWorld* pLevel, const CArray<CDistantLandMesh>& arrMeshes);
void RemoveDistantLevelObjects(CWorld* pLevel);
// Every distant level's items follow a change of slot 0's level.
void MoveDistantLevelObjects();
void PlaceDistantLandPieceObjects(CWorld* pCurrent, int iPiece, const CArray<CDistantLandMesh>& arrMeshes);
void RemoveDistantLandPieceObjects(int iPiece);

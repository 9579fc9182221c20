#pragma once
// The level-terrain slots: the terrain objects the terrain engine draws levels through, one per slot,
// each showing one level. Slot 0 holds the main level (the first one built while slot 0 was free);
// everything seen beyond its edges hangs on its terrain as distant land: levels of the world that are
// wanted around the hero, and the distant-land pieces the level names (files read in the background).
// Objects standing on distant land are placed as the terrain's scenery (TerrainScenery.h).
//
// A slot keeps its terrain object when its level lets go, so a level of the same size reuses it;
// slot 0 handed to a level of another size forgets all distant land. Module state lives for the whole
// process; the main thread alone uses it. Levels are known by their number (the game's level slot).
#include <cstdint>
#include <vector>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"

class c_LEVEL_TERRAIN;
class CWorld;
struct SDistantLandData;
struct SLevelTerrainBlock;
class CLevelHeader;
class CSArchive;

// One distant land on slot 0's terrain.
struct CDistantLandData {
    int32_t m_iObject = -1;         // index in slot 0's distant-land list
    int32_t m_iSource = -1;         // level number, or -1 - piece index
    CSPoint3D m_ptOffset = {0, 0, 0}; // the source's origin from slot 0's level, world units
    uint32_t m_hFirstScenery = 0;   // scenery items placed for the source, 0: none
    uint32_t m_hLastScenery = 0;
};

// What the game logic wants shown this update: flags by level number and by piece index of the
// current level's neighbour distant land, and the number of background loads that may wait at once.
struct SLevelTerrainWants {
    std::vector<uint8_t> arrLevels;
    std::vector<uint8_t> arrPieces;
    int nLoadLimit = 3;
};

// A terrain whose ground a level built, set aside while a load replaces the game.
struct SKeptLevelGround {
    CSStringA strGroundKey;
    c_LEVEL_TERRAIN* pTerrain = nullptr;
};

// The whole module, for inspection.
struct SLevelTerrainSlots {
    CArray<c_LEVEL_TERRAIN*> arrTerrains;
    CArray<int32_t> arrLevels;            // -1: a free slot
    CArray<CSStringA> arrGroundKeys;      // the ground key the slot's terrain nodes were built from
    std::vector<SKeptLevelGround> arrKept;
    bool bKeepGround = false;             // a load is replacing the game
    CArray<CDistantLandData> arrDistantLand;
    CArray<int32_t> arrDistantLandOfLevel; // record index by level number, -1 none
    CArray<int32_t> arrDistantLandOfPiece; // record index by piece index, -1 none
    CArray<CSStringA> arrPendingPieceNames; // non-empty: queued with the background loader
};
const SLevelTerrainSlots& GetLevelTerrainSlots();

// Gives the level a slot (the first free one) with a terrain over its data; nothing without loaded
// data. A level that has a slot gets a fresh one. bProgress is passed on to the level's terrain refresh.
void BuildLevelTerrainSlot(CWorld* pLevel, int bProgress);
// Frees the level's slot, keeping its terrain object for reuse; releasing slot 0 drops its pieces.
void ReleaseLevelTerrainSlot(CWorld* pLevel);
// Deletes every terrain and forgets all distant land (game end). While a load keeps the levels'
// ground, terrains built from a level file are set aside instead, for the loaded game's levels.
void FreeLevelTerrainSlots();
// Between the two, a game that ends keeps its levels' built ground (LevelTerrain.h, SetGroundAside): a
// level of the next game whose file is the same (name, size and bytes) takes it back instead of
// building its terrain again. The end deletes what no level took.
void BeginKeepingLevelGround();
void EndKeepingLevelGround();
// Adds and removes distant land by the wants, starting at most nLoadLimit background loads while
// others are pending and none while a level's own data loads; bForce starts the current level's and
// pending ones regardless. Nothing in a still game.
void UpdateLevelTerrainSlots(CWorld* pCurrent, int bForce, const SLevelTerrainWants& wants);
// The record of a level (number 0 or more), or -1; grows the per-level index on demand.
int GetDistantLandIndexOfLevel(int nLevel);
void AddDistantLandLevel(CWorld* pLevel);
void RemoveDistantLandLevel(CWorld* pLevel);
void BuildDistantLandPiece(CWorld* pCurrent, int iPiece);
void ReleaseDistantLandPiece(int iPiece);
void CancelPendingDistantLandPieces();
// True when the piece has a record or is queued.
bool IsDistantLandPieceActive(int iPiece);
// Moves every level's distant land to its place around slot 0's level.
void RefreshDistantLandOrigins();
// The level in slot 0 when that level exists in the game, else null.
CWorld* GetMainTerrainLevel();
// The record of a level or piece source; null when it has none.
CDistantLandData* FindDistantLandOfLevel(int nLevel);
CDistantLandData* FindDistantLandOfPiece(int iPiece);

// The terrain engine's view of a level's ground tables (tables of the wrong size left out).
SDistantLandData DistantLandDataOf(const SLevelTerrainBlock& ground, int nWidth, int nHeight);
// Header and terrain block of a level file held in memory (as the background loader delivers it);
// false when damaged (reported).
bool ReadLevelGroundFromBytes(uint8_t*& pData, int& nSize, int bCompressed, CLevelHeader& header,
                              SLevelTerrainBlock& ground);
// Header and terrain block from an open level-file archive.
bool ReadLevelGround(CSArchive& archive, CLevelHeader& header, SLevelTerrainBlock& ground);

#pragma once
// One level of the world map: a rectangle of W x H terrain squares (256 world units each) with its
// terrain tables, its objects in one list per 1024-unit object cell, its markers, map signs and
// neighbour links, and the bookkeeping of loading. The game keeps one per level of the campaign; a
// level is opened from its header, loaded in full when the player comes near, and unloaded again.
//
// Frames and units: x runs east, y south, from the level's north-west corner; altitude samples lie
// every 64 units (4 per square side), footprint squares every 32 units (8 per square side).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/BitArray2.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/SortArray.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/World/LevelFile.h"

#include <memory>

class c_LEVEL_TERRAIN;
class CTrailControl;
class CWorld;

// World units to terrain squares (256 units to a square side).
constexpr int TERRAIN_SQUARE_SHIFT = 8;
// World units along a terrain square.
constexpr int32_t LEVEL_SQUARE_SIZE = 1 << TERRAIN_SQUARE_SHIFT;

// The objects of one group of a level (a group params id, params word 9), sorted by their group index.
class CNumberedObjects : public CSortArray<CRef<CStoreable>> {
public:
    CNumberedObjects() { SetLess(&IndexLess); }
    // The index of the object numbered nNumber, or -1.
    int FindNumber(int32_t nNumber) const;

private:
    static bool IndexLess(const CRef<CStoreable>* pElement, const CRef<CStoreable>& key);
};

// The ten neighbour links of a level, in the order of its link table.
enum ELevelLink {
    LEVEL_LINK_SAME_FRAME_1,
    LEVEL_LINK_SAME_FRAME_2,
    LEVEL_LINK_WEST,
    LEVEL_LINK_EAST,
    LEVEL_LINK_NORTH,
    LEVEL_LINK_SOUTH,
    LEVEL_LINK_NORTH_WEST,
    LEVEL_LINK_NORTH_EAST,
    LEVEL_LINK_SOUTH_WEST,
    LEVEL_LINK_SOUTH_EAST,
    LEVEL_LINK_COUNT
};

// The altitude every height query answers where a level has no terrain data.
constexpr unsigned LEVEL_NEUTRAL_ALTITUDE = 4096;
// The distance between positions of two levels that are not neighbours.
constexpr int LEVEL_DISTANCE_UNREACHABLE = 1000000;

// Margins of the edge bands in world units (left, top, right, bottom).
struct SEdgeBand {
    int32_t nLeft = 640, nTop = 640, nRight = 640, nBottom = 640;
};
// Process-wide world values: the activity radius in world units (below 1024 every cell of a level is
// updated every turn) and the two edge bands; the game session sets and saves them.
int GetActiveRadius();
void SetActiveRadius(int nRadius);
SEdgeBand& GetEdgeBand();
SEdgeBand& GetWideEdgeBand();
// The level's world script objects belong to the game session, which installs this hook to update them
// (bTimers: with their timers) and drop those that finished; none is installed while no session runs
// scripts.
using LevelScriptTickFn = void (*)(CWorld& level, int bTimers);
void SetLevelScriptTick(LevelScriptTickFn pfnTick);
// The session also stores and loads them with their level, in the array form of object references;
// without a hook a level stores none and loads only an empty list. The loader answers false for data
// that cannot be right.
struct SLevelScriptStore {
    void (*pfnStore)(CWorld& level, CSArchive& archive) = nullptr;
    bool (*pfnLoad)(CWorld& level, CSArchive& archive) = nullptr;
};
void SetLevelScriptStore(const SLevelScriptStore& store);
// World events raised by every level of this run.
int GetWorldEventCount();
// The level header cache: replaced by the file's records (false, and an empty cache, when the file
// cannot be read); levels are opened from it while they were never fully loaded.
bool LoadLevelHeaderCache(const char* szPath);
// The grass kind that burning leaves (0: burning leaves grass alone); 8 at start.
int GetScorchedGrassKind();
void SetScorchedGrassKind(int nKind);
void ClearLevelHeaderCache();

// The object cells of a level: width x height lists, row-major.
class CObjectCellGrid {
public:
    CObjectCellGrid() = default;
    ~CObjectCellGrid() { Free(); }
    CObjectCellGrid(const CObjectCellGrid&) = delete;
    CObjectCellGrid& operator=(const CObjectCellGrid&) = delete;

    // Replaces the grid by nWidth x nHeight empty lists (the old lists release their objects).
    bool SetSize(int nWidth, int nHeight);
    void Free();

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    bool IsEmpty() const { return m_pLists == nullptr; }
    // The list of cell (x, y); null outside the grid.
    CObjectsList* GetCell(int x, int y) const;

    // Stored form: i32 width, i32 height, then each list's stored form.
    bool Load(CSArchive& archive);
    void Store(CSArchive& archive) const;

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    CObjectsList* m_pLists = nullptr;
};

// An entry of the level's teleport list: the portal, four values (the second is the map sign's index, the
// third and fourth the time-of-day window in which the sign shows, -1 leaving a side open) and a name.
struct CTeleportListItem {
    CRef<CStoreable> m_pObject;
    int32_t m_anValues[4] = {-1, -1, -1, -1};
    CSStringA m_strName;
};

struct SLevelRect {
    int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
};

class CWorld : public CSObject {
public:
    CWorld();
    ~CWorld() override;
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    // The level in a save game: number, neighbour links, frame offsets, file name, load flags, the level
    // body (header, markers and, while fully loaded, the object cells), parked objects, skipped numbers,
    // world script objects, turn, the explored map and the square tables, map signs, distant lands,
    // active cells and the edge flag. Rows that older saves lack get their defaults. A stored file name
    // that would leave the data folders is refused and fails the archive's level.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;
    // The cell visit: AttachToLevel(nValue) on every object of the cells once (footprint parts through
    // their owner), so that objects read from a save bind to the level again. Nothing while the level
    // is not loaded.
    void VisitCells(int nValue);
    // The save reader's after-load call, once for every level after every field of the save was read, so
    // that whatever an object binds to (players, script objects, other levels) exists by then.
    void FinishLoad(int nValue) { VisitCells(nValue); }

    // Reads a level file: header and markers; with bFull also the terrain block, the object cells and
    // the objects of the object block. 0 (reported) when any part is damaged: the level then keeps no
    // half-read tables and is not fully loaded.
    int ReadLevelFile(CSArchive& archive, bool bFull);
    // Opens the level: number, header and markers, from the header cache when it holds the file and
    // the level was never fully loaded. False when the file does not exist or cannot be read.
    bool OpenLevel(int nLevelNumber, const char* szPath);
    // Reads the level file at szPath: header and markers, with bFull the whole level (the file is
    // taken from the background loader, waiting for it). 1 on success, 0 when the file does not exist,
    // cannot be opened or is damaged (reported).
    int LoadLevelFile(const char* szPath, bool bFull);
    // Loads the whole level unless it is loaded: with bAsync only once the background loader has the
    // file (IsFullLoadPending until then; call again later). A level file found damaged by a full load
    // is not read again by later calls: it was reported once and stays unloaded.
    void LoadFullLevel(bool bAsync);
    bool IsFullLoadPending() const { return m_bFullLoadPending != 0; }
    bool IsLevelFileDamaged() const { return m_bFileDamaged != 0; }
    // Gives up the terrain and the cells; objects that must survive are parked, objects held elsewhere
    // leave the level hidden. Asked for during the level's update, it runs when the update ends.
    void UnloadLevelData();
    // Writes header, markers and, with bFull, the object cells.
    int WriteLevelBody(CSArchive& archive, bool bFull);
    // Reads what WriteLevelBody wrote; 0 (reported) when damaged.
    int ReadLevelBody(CSArchive& archive, bool bFull);

    // The object cells: an object goes into the list of the cell at its position, at the front or the
    // back as its InsertAtCellFront says. False when the cells are not loaded or the position lies
    // outside the level.
    bool AreCellsLoaded() const { return m_bFullyLoaded && !m_arrObjectsLists.IsEmpty(); }
    bool InsertObject(CStoreable* pObject);
    bool RemoveObject(CStoreable* pObject, int nCellX, int nCellY);
    CObjectsList* GetCell(int nCellX, int nCellY) const { return m_arrObjectsLists.GetCell(nCellX, nCellY); }
    // Objects that belong to the level while its cells are not loaded.
    CArray<CRef<CStoreable>>& GetParkedObjects() { return m_arrParkedObjects; }
    bool RemoveParkedObject(CStoreable* pObject);
    // Numbered objects of the level file that were removed and must not come back.
    // The per-turn update: the level's world script objects tick (a script may unload the level, which
    // ends the update), then the active cells are recomputed from the players' heroes and every object
    // in them is updated once (a -1 from an object ends the visit of its cell). Nothing while the level
    // is not loaded.
    void UpdateTurn();
    // Updates the level's world script objects (with their timers when bTimers is set) and drops those
    // that finished; the turn does it first, with timers.
    void UpdateScriptObjects(int bTimers);
    // Forgets the heroes' cells: the next update recomputes the active area.
    void ResetActiveCells();
    bool IsCellActive(int nCellX, int nCellY) const;
    // The level keeps active-cell bits (made at its first turn after a full load).
    bool HasActiveCells() const;
    int32_t GetTurn() const { return m_nTurn; }
    // Objects given an update in the last UpdateTurn.
    int GetUpdatedObjectCount() const { return m_nUpdatedObjects; }
    // Cell links of loaded levels: a negative cell x means the object's own cell; the list holds a
    // reference. Removal first steps a walk standing on the object back to its predecessor.
    bool AddToCell(CStoreable* pObject, int nCellX, int nCellY, bool bAtHead);
    bool RemoveFromCell(CStoreable* pObject, int nCellX, int nCellY, bool bFromHead);
    // Keeps a unit with a level that is not loaded: at the position with z 0, hidden.
    void ParkObject(CStoreable* pObject, const CSPoint3D& position, uint8_t nDirection);
    // Broadcasts to every object of the cells once and then to every parked object.
    void NotifyShowHide(int nShow);
    void NotifyLevelShift(CWorld* pOld, CWorld* pNew, int bSuppress);
    void NotifyLevelLoaded(CWorld* pLevel);
    void NotifyLevelRemoved(CWorld* pLevel);
    void NotifyPlayerLeft(int nPlayer);
    void NotifyPlayerSlotCleared(int nPlayer);
    // OnShowHide(0) to the objects of the cells (not the parked ones); releases the terrain node.
    void HideAllObjects();

    // Trail controls the level keeps after their owners went away, each for a lifetime in turns (a
    // negative one counts down for as long as a trail remains). The level owns them.
    void AddTrailControl(CTrailControl* pControl, int32_t nLifeTime);
    int GetTrailControlCount() const { return m_arrTrailControls.GetSize(); }
    // One turn: a control whose lifetime ran out or whose trails are all empty is deleted.
    void UpdateTrailControls();
    void DestroyTrailControls();

    // Terrain heights (world units): the altitude interpolated from the 64-unit samples, and the
    // water surface where the water table has water (bInWater set) or the altitude elsewhere. Outside
    // the level the nearest edge sample; LEVEL_NEUTRAL_ALTITUDE without terrain data.
    unsigned GetAltitude(int x, int y) const;
    uint16_t GetSurfaceHeight(int x, int y, int& bInWater) const;
    // The level of the water pool of the square at (x, y); false without a pool or terrain data.
    bool GetWaterPoolLevel(int x, int y, int32_t& nLevel) const;
    // The terrain tables are loaded and have the sizes the header gives.
    bool HasTerrainData() const;

    // Occupancy of the 32-unit squares by solid footprints. Counted: where footprints overlap, the
    // square stays occupied until the last of them is cleared. A square is free when it is passable,
    // not disabled and not occupied. Writes outside the map or before it exists are ignored.
    bool HasOccupancyMap() const { return m_arrOccupied.GetData() != nullptr; }
    void SetSquareOccupied(int x, int y, bool bSet);
    bool IsSquareOccupied(int x, int y) const { return m_arrOccupied.Get(x, y) != 0; }
    bool IsSquareFree(int x, int y) const { return m_arrFree.Get(x, y) != 0; }
    // Objects whose footprints cover 32-unit squares only partly (boxes that are not solid now, as an
    // open gate's), one a square, with a coarse bit per terrain square so that movement tests one bit
    // in the common case. Setting replaces the square's object; clearing drops it and the coarse bit
    // when no other square of that terrain square is left.
    void SetSquareObject(bool bSet, int nSquareX, int nSquareY, CStoreable* pObject);
    // The object registered for the square (not a new reference); null for none.
    CStoreable* GetObjectAt(int nSquareX, int nSquareY) const;
    // The terrain square that holds the square has a partly covered square.
    bool HasSquareObjectsInBlock(int nSquareX, int nSquareY) const;
    // The walking map that routes are searched on is the free-square bits (IsSquareFree; 0 outside the
    // level); it exists once the terrain is read. Sizes in 32-unit squares and in object cells.
    bool HasPassabilityMap() const { return m_arrFree.GetData() != nullptr; }
    int GetSquareCountX() const { return m_nSquares32X; }
    int GetSquareCountY() const { return m_nSquares32Y; }
    int GetCellCountX() const { return m_nCellsX; }
    int GetCellCountY() const { return m_nCellsY; }
    // House squares: one bit per terrain square that a house's footprint meets, so that the house
    // search answers at once where no house stands. The first house placed while the level has data
    // makes them; nothing clears a bit while the level stays loaded; saves carry them.
    bool HasHouseSquares() const { return m_arrSavedBits.GetData() != nullptr; }
    void MarkHouseSquare(int nSquareX, int nSquareY);
    bool IsHouseSquare(int nSquareX, int nSquareY) const { return m_arrSavedBits.Get(nSquareX, nSquareY) != 0; }
    // Units counted in each object cell (a byte that wraps); ignored outside the mask.
    void AddToCellMask(int nCellX, int nCellY, int nDelta);
    int GetCellMask(int nCellX, int nCellY) const;

    // The terrain node: the level takes a terrain slot when its data are loaded and gives it back
    // with them (LevelTerrainSlots.h owns the terrain objects).
    c_LEVEL_TERRAIN* GetLevelTerrain() const { return m_pLevelTerrain; }
    void BuildLevelTerrain();
    void ReleaseLevelTerrain();
    // A new terrain object over this level's tables, or one of the same size pointed at them.
    c_LEVEL_TERRAIN* MakeLevelTerrain(int bDistantLand) const;
    void PointTerrainAtLevel(c_LEVEL_TERRAIN& terrain) const;
    // Hands a terrain set aside with this level's ground (the same ground key) back over its tables.
    void ReturnGroundToLevel(c_LEVEL_TERRAIN& terrain) const;
    // Makes pTerrain the level's terrain (null: none) and hands it the level's ground layers and origin.
    void AttachLevelTerrain(c_LEVEL_TERRAIN* pTerrain);
    // Hands the terrain the level's water, grass and liquids, texture weights and fog over the update
    // rectangle again (each upload reports and does nothing without a terrain), reporting each finished
    // part to the running load with bProgress; then, unless bSkipTerrain, the terrain rebuilds its nodes
    // over the rectangle.
    void RefreshLevelManagerData(bool bSkipTerrain, bool bProgress);
    // The level's ground for drawing from afar: its own tables while loaded, else its file through the
    // background loader. DISTANT_DATA_PENDING while the file is still on its way (asked for again at
    // the next call), DISTANT_DATA_FAILED when it cannot be read (reported).
    enum EDistantData { DISTANT_DATA_FAILED, DISTANT_DATA_READY, DISTANT_DATA_PENDING };
    EDistantData GetDistantLandData(SLevelTerrainBlock& scratch, const SLevelTerrainBlock*& pGround);
    bool IsDistantDataPending() const { return m_bDistantDataPending != 0; }
    // Forgets the background request for the distant-land data (the load goes on when the level's own
    // full load waits for the same file).
    void CancelDistantData();
    // Uploads of the level's layers to the node over a rectangle of squares (clipped to the level);
    // without a node each reports and does nothing.
    void ApplyWaterToTerrain();
    void ApplyGrassToTerrain(const SLevelRect& rect);
    void ApplyTextureWeightsToTerrain(const SLevelRect& rect);
    void ApplyFogToTerrain(const SLevelRect& rect);
    // The terrain's overlay marks show (nMode non-zero) where the level blocks movement: for every
    // square of the update rectangle, its 8 x 8 footprint squares that are disabled, occupied or not
    // passable (all of them while the level is not fully loaded). Nothing without a terrain.
    void ShowBlockingMarks(int nMode);
    // Burnt grass: both grass kinds of the square become the scorched kind (see SetScorchedGrassKind).
    void ScorchGrass(int nSquareY, int nSquareX);
    bool HasGrazingGrass(int nSquareX, int nSquareY) const;
    // Free squares: passable and not disabled (and with bOccupied, not occupied).
    void RebuildFreeSquares(bool bOccupied);
    // Points unused terrain texture slots (of the first 16) at the first used one.
    static void PruneTerrainTextures(CArray<CSStringA>& arrNames, const CDynamicArrayRaw2<uint32_t>& arrSlots, int nWidth,
                                     int nHeight);
    // Completes a texture set to its 44 slots (16 terrain, 8 grass, 4 liquid textures, 16 mesh files)
    // with the default name of each missing slot's kind; slots present stay as they are.
    static void FillDefaultTextureSet(CArray<CSStringA>& arrNames);

    // Neighbours. Links are made from the neighbour names of the headers of the given levels.
    void LoadNeighbourLevels(const CArray<CWorld*>& arrLevels);
    void UnlinkNeighbour(const CWorld* pLevel);
    CWorld* GetNeighbour(int nLink) const { return m_apNeighbours[nLink]; }
    void SetNeighbour(int nLink, CWorld* pLevel) { m_apNeighbours[nLink] = pLevel; }
    // The name names the level: a name with a backslash its whole path, else its file name (no case).
    static bool MatchesLevelName(const char* szName, const CWorld& level);
    // This level is pOther or one of pOther's eight neighbours.
    bool IsSelfOrNeighbourOf(const CWorld* pOther) const;
    // Into the frame of neighbour nLink (LEVEL_LINK_WEST ...): false without it (the position copied),
    // or with bCheck when the result lies outside the neighbour.
    bool ToNeighbourFrame(int nLink, CSPoint3D& out, const CSPoint3D& position, bool bCheck) const;
    // From pSource's frame into pTarget's: true when pTarget is pSource or one of its eight neighbours.
    static bool ConvertPosition(CSPoint3D& out, const CSPoint3D& position, const CWorld* pTarget, const CWorld* pSource);
    // The level that holds a position of this level's frame: this one, or a neighbour beyond the edge
    // it crosses. False when none does: this level, with the position clamped into it.
    bool FindLevelAt(CSPoint3D& out, const CSPoint3D& position, CWorld*& pOutLevel, bool bSkipClosed);
    bool FindLevelAtSquare(int nSquareX, int nSquareY, CWorld*& pOutLevel, int& nOutX, int& nOutY, bool bSkipClosed);
    // The translation in terrain squares from this level's frame into pTarget's, searching links
    // nDepth deep.
    bool FindNeighbourOffset(const CWorld* pTarget, int& nDx, int& nDy, int nDepth) const;
    // The offset to the current level (world units, squares, cells); moves the terrain node.
    void UpdateFrameOffset(const CWorld* pCurrent);
    // The shared stretch of this level's edge with the neighbour there (squares).
    bool GetEdgeSpan(int nLink, int& nStart, int& nLength) const;
    // Distances from a position of level A to one of level B; LEVEL_DISTANCE_UNREACHABLE unless B is A
    // or one of A's neighbours.
    static int GetDistance(const CWorld* pA, const CSPoint3D& a, const CSPoint3D& b, const CWorld* pB);
    static int GetDistance3D(const CWorld* pB, const CWorld* pA, const CSPoint3D& a, const CSPoint3D& b);
    static int GetExactDistance(const CWorld* pA, const CSPoint3D& a, const CSPoint3D& b, const CWorld* pB);
    // Closed edge bands: near an edge with no open neighbour (bNarrow: the narrow band).
    bool IsInClosedEdgeBand(const CSPoint3D& position, bool bNarrow) const;
    bool CanMoveInEdgeBand(const CSPoint3D& from, const CSPoint3D& to) const;
    // Closed for crossings (a script sets it).
    bool IsClosed() const { return m_nEdgeFlag != 0; }
    void SetClosed(bool bClosed) { m_nEdgeFlag = bClosed ? 1 : 0; }
    // The whole word scripts keep with the level (saved with it); any value but 0 closes the level.
    int32_t GetScriptWord() const { return m_nEdgeFlag; }
    void SetScriptWord(int32_t nWord) { m_nEdgeFlag = nWord; }
    int32_t GetLevelNumber() const { return m_nLevelNumber; }
    // The two pairs of setting words scripts keep with the level (saved with the frame offsets).
    void SetSettingWords(int nPair, int32_t a, int32_t b)
    {
        m_anFrameWords[2 * nPair] = a;
        m_anFrameWords[2 * nPair + 1] = b;
    }
    int32_t GetSettingWord(int nWord) const { return m_anFrameWords[nWord]; }
    // Names a level file whose terrain is shown from afar with this level, x, y squares from its origin.
    void AddNeighbourDistantLand(const char* szFile, int32_t x, int32_t y);
    const CArray<CNeighbourDistantLand>& GetNeighbourDistantLands() const { return m_arrNeighbourDistantLands; }
    // A teleport finished its departure: the update's end completes the journeys.
    void RequestTeleportArrivals() { m_bRefreshTeleports = 1; }

    bool IsSkippedObjectNumber(int32_t nNumber) const { return m_arrSkippedObjectNumbers.Find(nNumber) >= 0; }
    void AddSkippedObjectNumber(int32_t nNumber) { m_arrSkippedObjectNumbers.AddUnique(nNumber); }
    // Calls pfnVisit on every object of every cell once (footprint parts through their owner).
    void VisitObjectsOnce(void (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext);
    // Objects in the cells, counted along the lists.
    int CountObjects() const;

    int GetWidth() const { return m_levelHeader.m_nWidth; }
    int GetHeight() const { return m_levelHeader.m_nHeight; }
    const CLevelHeader& GetHeader() const { return m_levelHeader; }
    // The level-type word (the header's second value): 0 for a level under the open sky, anything else
    // for one under ground, which is dark at all hours, has no closed edge bands and no weather.
    int32_t GetLevelType() const { return m_levelHeader.m_nHeaderValue2; }
    CLevelMarkersArray& GetMarkers() { return m_arrMarkers; }
    const SLevelTerrainBlock& GetTerrain() const { return m_terrain; }
    const CSStringA& GetFileName() const { return m_strFileName; }
    // What the loaded terrain tables were read from: the level file's name, size and a hash of its
    // bytes; empty while no terrain is loaded. Two levels with the same key read the same tables.
    const CSStringA& GetGroundKey() const { return m_strGroundKey; }
    // The rectangle of squares the terrain refresh and the world map work on (the whole level).
    const SLevelRect& GetUpdateRect() const { return m_rcUpdate; }
    void SetFileName(const char* szName) { m_strFileName = szName; }
    bool IsFullyLoaded() const { return m_bFullyLoaded != 0; }
    bool WasFullyLoaded() const { return m_bWasFullyLoaded != 0; }
    const CSPoint3D& GetFrameOffset() const { return m_ptFrameOffset; }
    // The explored-map mask: one bit per terrain square, rows of (W + 7) / 8 bytes.
    const CDynamicArrayRaw2<uint8_t>& GetSquareBits() const { return m_arrSquareBits; }
    int32_t GetNextMapSignId() const { return m_nNextMapSignId; }

    // Markers (WorldMarkers.cpp): named points kept sorted by name without case, then number. A null
    // name finds nothing.
    // The index of the marker (name, number), or -1.
    int FindMarkerExact(const char* szName, int32_t nNumber) const;
    // The first marker of the name at or after nStart (with bLast the last of that run), or -1.
    int FindMarker(const char* szName, int nStart, bool bLast) const;
    // The numbers of the name's markers, in marker order (the array is emptied first).
    void GetMarkersByName(CArray<int32_t>& arrOut, const char* szName) const;
    int CountMarkers(const char* szName) const;
    // Markers of the name strictly closer than the radius (planar length).
    int CountMarkersInRange(const char* szName, int x, int y, int nRadius) const;
    // For each name in turn, its markers at most the radius away (inclusive) are appended, each name
    // searched from where the previous one ended.
    void FindMarkersInNamesInRange(const CArray<CSStringA>& arrNames, int x, int y, int nRadius,
                                   CArray<CSStringA>& arrOutNames, CArray<int32_t>& arrOutNumbers, bool bClear) const;
    bool GetMarkerPosition(const char* szName, int32_t nNumber, CSPoint3D& out, uint8_t& nDirection) const;
    bool SetMarkerTexts(const char* szName, int32_t nNumber, const char* szText1, const char* szText2);
    void RemoveMarker(const char* szName, int32_t nNumber);
    // Renames and renumbers a marker in place (position and direction kept, texts cleared); false when
    // the marker does not exist. When the new marker exists already, the old one just goes.
    bool ReplaceMarker(const char* szName, int32_t nNumber, const char* szNewName, int32_t nNewNumber);
    // Script edits: each does nothing for a name that is not an item or update name of the parameters.
    // AddMarker adds nothing when the marker exists; the others change only an existing one.
    void AddMarker(const char* szName, int32_t nNumber, const CSPoint3D& position, uint8_t nDirection,
                   const char* szText1);
    void SetMarkerXY(const char* szName, int32_t nNumber, int x, int y);
    void SetMarkerPlacement(const char* szName, int32_t nNumber, const CSPoint3D& position, uint8_t nDirection);
    void SetMarkerText(const char* szName, int32_t nNumber, const char* szText1);

    // Object groups: an object with a group index of 0 or more and a group params id (params word 9)
    // belongs to its group's sorted array; units join when placed and leave when removed.
    CNumberedObjects* GetNumberedObjects(uint32_t nGroupId, bool bCreate);
    void AddNumberedObject(CStoreable* pObject);
    void RemoveNumberedObject(CStoreable* pObject);
    // The object a marker designates: the marker (type name, number) must exist and the type name be a
    // params name; in the marker's cell the first object that is not a unit, of that group and number,
    // else the group's numbered object. Only while the level is loaded.
    CStoreable* FindObjectsByMarkerName(const char* szTypeName, int32_t nNumber);

    // World events (WorldEvents.cpp): happenings scripts may react to, raised with their event number on
    // the campaign script object, this level's world script objects and the global script objects, each
    // only where its script has the event.
    // 20: a unit came into the level (value: its kind).
    void RaiseUnitEvent(CStoreable* pUnit, int32_t nValue);
    // 21: a unit left the level or died (other: its killer, or null).
    void RaiseUnitEvent2(CStoreable* pUnit, CStoreable* pOther);
    // 22: a passive object was destroyed (other: the attacker).
    void RaisePassiveEvent(CStoreable* pPassive, CStoreable* pOther);
    void RaiseObjectEvent(CStoreable* pObject);
    // 24: a teleport left the level.
    void RaiseTeleportEvent(CStoreable* pTeleport);
    // 25: true as soon as one script answers non-zero; with b 0 nobody is asked and the answer is false.
    bool AskScripts(int32_t a, int32_t b);
    // 31 and 32: a player opened or closed the trade window with another player (the player's hero);
    // player commands raise them, so every peer does in the same turn.
    void RaisePlayerCommandEvent31(CStoreable* pHero);
    void RaisePlayerCommandEvent32(CStoreable* pHero);
    // Command 21 (not an event) with the text, on the same receivers; nothing for a null text. The text
    // must lie in the guest arena (a heap string, never a literal).
    void RaiseStringCommand(const char* szText);
    // 10: an object was used (an artefact taken or touched): the script object numbered nTarget answers
    // alone when nTarget is above 0, else the largest answer of all (negative answers count as 0).
    int RaiseUseEvent(int32_t nTarget, CStoreable* pFirst, CStoreable* pSecond, int32_t nValue);

    // Map signs, in the order they were added. Ids grow and are never reused within a level.
    int32_t AddMapSign(int nSquareX, int nSquareY, int32_t nKind, int32_t nLifeTime, int32_t bObject, int32_t nOwner);
    // Moves the first sign with the id; nothing when none has it.
    void UpdateMapSign(int32_t nId, int nSquareX, int nSquareY);
    // Removes the first sign at the square that is not an object's.
    void RemoveMapSignAt(int nSquareY, int nSquareX);
    void RemoveMapSign(int32_t nId);
    // Every sign a player placed (nPlayer -1), or those of one player.
    void RemovePlayerMapSigns(int nPlayer = -1);
    // After a turn: a sign with a lifetime loses one turn and goes at 0 or less.
    void AgeMapSigns();
    const CArray<CMapSign>& GetMapSigns() const { return m_arrMapSigns; }

    // The teleport list (WorldTeleportList.cpp): one item per portal that the map dialog may show, in
    // the order they were first set. Setting an object's item again overwrites its five values; a null
    // object changes nothing.
    void SetTeleportListItem(CStoreable* pTeleport, int32_t nFirst, int32_t nSecond, const char* szName,
                             int32_t nThird, int32_t nFourth);
    void RemoveTeleportListItem(CStoreable* pTeleport);
    const std::vector<CTeleportListItem>& GetTeleportListItems() const { return m_arrTeleports; }

    // The explored map: a set bit is a square not seen yet.
    bool IsSquareExplored(int nSquareX, int nSquareY) const;
    int CountExploredSquares() const;
    void RevealExploredMap();
    void ResetExploredMap();
    // Uncovers the squares of a disc of the radius around the square, in this level and in the
    // neighbours the disc reaches (closed neighbours skipped); the number of squares uncovered.
    int RevealAround(int nSquareX, int nSquareY, int nRadius);
    // The local player's hero, while linked in its level, uncovers the disc of its mean sight (the
    // mean of its sight and close ranges) around its square; any other object uncovers nothing.
    int RevealAroundHero(const CStoreable& hero);

private:
    // The rows of the save form behind the level body, and the frame offsets and links before it.
    void StoreLinksAndFrame(CSArchive& archive);
    bool LoadLinksAndFrame(CSArchive& archive);
    void StoreLevelState(CSArchive& archive);
    bool LoadLevelState(CSArchive& archive);
    // Removes the signs for which pfnMatch is true, from the end of the list.
    void RemoveMapSigns(bool (*pfnMatch)(const CMapSign& sign, int32_t nValue), int32_t nValue, bool bFirstOnly);
    // Uncovers one square of this level; false when it was seen already or lies outside the level.
    bool RevealSquare(int nSquareX, int nSquareY);
    // Sizes that follow W and H, and the tables a read of the level creates (the explored mask once;
    // with bFull the cell mask and the occupancy and free bits).
    void ApplyLevelSize(bool bFromFile, bool bFull);
    // Frees the terrain tables and the cells (objects in them are released).
    void FreeLoadedData();
    // Objects of the object block, made and placed one line after the other.
    void CreateObjectsFromLines(const CArray<CSStringA>& arrLines, bool bFilter);
    // Header and markers from the header cache; false when it does not hold the file.
    bool LoadLevelFromHeaderCache(const char* szPath);
    // The texture set of freshly read terrain: unused terrain slots pruned (outside a still game), then
    // completed with the default names.
    void FinishTextureSet();
    // Rereads the terrain block of the level file (a level from a save game); false (reported) when the
    // file cannot be opened or is damaged.
    bool ReloadTerrainFromFile();
    // The object groups (count, then each group's params id as its name and its sorted array) and the
    // square-object map (count, then x and y as 16-bit values and the object) in their saved forms.
    void StoreObjectGroups(CSArchive& archive);
    bool LoadObjectGroups(CSArchive& archive);
    void StoreSquareObjects(CSArchive& archive);
    bool LoadSquareObjects(CSArchive& archive);
    // The teleport list in its saved array form.
    void StoreTeleportList(CSArchive& archive);
    bool LoadTeleportList(CSArchive& archive);
    // Parked objects whose cells are loaded again go back to their places.
    void PlaceParkedObjects();
    // Recomputes the active cells from the heroes' cells.
    void UpdateActiveCells();
    // The objects of the cells out of the active area that this pass has not reached get their look
    // update (CGeneric::UpdateVisual) instead of the turn.
    void UpdateDormantLooks(CStoreableOnceListIterator& once);
    bool CollectHeroCells(CArray<CSPoint3D>& arrCells) const;
    // The per-object decision of an unload (park, hide or let go with the cell).
    void ReleaseOnUnload(CStoreable* pObject);
    // Visits every object once (owners for parts), then the parked objects.
    void Broadcast(void (*pfnCall)(CStoreable* pObject, void* pContext), void* pContext);
    // The terrain square clipped rectangle, row by row.
    SLevelRect ClipToUpdateRect(const SLevelRect& rect) const;
    uint16_t GetWaterSample(int nWaterX, int nWaterY) const;
    unsigned GetAltitudeSample(int sx, int sy) const;

    c_LEVEL_TERRAIN* m_pLevelTerrain = nullptr;
    CLevelHeader m_levelHeader;
    CLevelMarkersArray m_arrMarkers;
    // The terrain tables, as the level file's terrain block holds them.
    SLevelTerrainBlock m_terrain;
    CObjectCellGrid m_arrObjectsLists;
    // Objects of a saved level whose file could not be read that only its cells held. The archive that
    // read them may still resolve later references to them, so they are let go at the next turn.
    std::vector<CRef<CStoreable>> m_arrUnreadableObjects;
    SLevelRect m_rcUpdate;
    int32_t m_nCellsX = 0, m_nCellsY = 0;
    int32_t m_nSquares32X = 0, m_nSquares32Y = 0;
    int32_t m_nSizeX = 0, m_nSizeY = 0;
    int32_t m_nLevelNumber = 0;
    CWorld* m_apNeighbours[10] = {};
    CSPoint3D m_ptFrameOffset = {0, 0, 0};
    CSPoint3D m_ptFrameOffsetSquares = {0, 0, 0};
    CSPoint3D m_ptFrameOffsetCells = {0, 0, 0};
    int32_t m_anFrameWords[4] = {};
    CSStringA m_strFileName;
    CSStringA m_strGroundKey;
    int32_t m_bFullyLoaded = 0;
    int32_t m_bWasFullyLoaded = 0;
    int32_t m_bFullLoadPending = 0;
    int32_t m_bFileDamaged = 0;
    int32_t m_bDistantDataPending = 0;
    int32_t m_bSlotLoadPending = 0;
    CArray<CRef<CStoreable>> m_arrParkedObjects;
    CValueSortArray<int32_t> m_arrSkippedObjectNumbers;
    int32_t m_nTurn = 0;
    int32_t m_bScriptsStarted = 0;
    int32_t m_bInUpdate = 0;
    int32_t m_bUnloadRequested = 0;
    int32_t m_bRefreshTeleports = 0;
    CDynamicArrayRaw2<uint8_t> m_arrSquareBits;
    CDynamicArrayRaw2<uint8_t> m_arrCellMask;
    CDynamicBitArray2 m_arrOccupied;
    // Footprints beyond the first on an occupied square (square index y * width + x -> count).
    std::unordered_map<uint32_t, uint32_t> m_mapOccupancyOverlaps;
    CDynamicBitArray2 m_arrFree;
    // The house squares (W x H).
    CDynamicBitArray2 m_arrSavedBits;
    CArray<CMapSign> m_arrMapSigns;
    std::vector<CTeleportListItem> m_arrTeleports;
    std::unordered_map<uint32_t, std::unique_ptr<CNumberedObjects>> m_mapObjectMarkers;
    int32_t m_nNextMapSignId = 1;
    CArray<CNeighbourDistantLand> m_arrNeighbourDistantLands;
    CDynamicBitArray2 m_bitsSquareObjects;
    // Keyed by the square's 16-bit x and y: (x << 16) | y.
    std::unordered_map<uint32_t, CRef<CStoreable>> m_mapSquareObjects;
    CDynamicBitArray2 m_bitsActiveCells;
    CArray<CSPoint3D> m_arrActiveCentres;
    CArray<CTrailControl*> m_arrTrailControls;
    CArray<int32_t> m_arrTrailLifetimes;
    int m_nUpdatedObjects = 0;
    int32_t m_nEdgeFlag = 0;
};

#pragma once
// One level of the world map: a rectangle of W x H terrain squares (256 world units each) with its
// terrain tables, its objects in one list per 1024-unit object cell, its markers, map signs and
// neighbour links, and the bookkeeping of loading. The game keeps one per level of the campaign; a
// level is opened from its header, loaded in full when the player comes near, and unloaded again.
//
// Frames and units: x runs east, y south, from the level's north-west corner; altitude samples lie
// every 64 units (4 per square side), footprint squares every 32 units (8 per square side).
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/BitArray2.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/SortArray.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/World/LevelFile.h"

class c_LEVEL_TERRAIN;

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

struct SLevelRect {
    int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
};

class CWorld : public CSObject {
public:
    CWorld();
    ~CWorld() override;
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    // The level in a save game: its file name, the load flags and the level body (header, markers and,
    // while fully loaded, the object cells). A stored file name that would leave the data folders is
    // refused and fails the archive's level.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // Reads a level file: header and markers; with bFull also the terrain block, the object cells and
    // the objects of the object block. 0 (reported) when any part is damaged: the level then keeps no
    // half-read tables and is not fully loaded.
    int ReadLevelFile(CSArchive& archive, bool bFull);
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
    bool IsSkippedObjectNumber(int32_t nNumber) const { return m_arrSkippedObjectNumbers.Find(nNumber) >= 0; }
    void AddSkippedObjectNumber(int32_t nNumber) { m_arrSkippedObjectNumbers.AddUnique(nNumber); }
    // Calls pfnVisit on every object of every cell once (footprint parts through their owner).
    void VisitObjectsOnce(void (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext);
    // Objects in the cells, counted along the lists.
    int CountObjects() const;

    int GetWidth() const { return m_levelHeader.m_nWidth; }
    int GetHeight() const { return m_levelHeader.m_nHeight; }
    const CLevelHeader& GetHeader() const { return m_levelHeader; }
    CLevelMarkersArray& GetMarkers() { return m_arrMarkers; }
    const SLevelTerrainBlock& GetTerrain() const { return m_terrain; }
    const CSStringA& GetFileName() const { return m_strFileName; }
    void SetFileName(const char* szName) { m_strFileName = szName; }
    bool IsFullyLoaded() const { return m_bFullyLoaded != 0; }
    bool WasFullyLoaded() const { return m_bWasFullyLoaded != 0; }
    const CSPoint3D& GetFrameOffset() const { return m_ptFrameOffset; }
    // The explored-map mask: one bit per terrain square, rows of (W + 7) / 8 bytes.
    const CDynamicArrayRaw2<uint8_t>& GetSquareBits() const { return m_arrSquareBits; }
    int32_t GetNextMapSignId() const { return m_nNextMapSignId; }

private:
    // Sizes that follow W and H, and the tables a read of the level creates (the explored mask once;
    // with bFull the cell mask and the occupancy and free bits).
    void ApplyLevelSize(bool bFromFile, bool bFull);
    // Frees the terrain tables and the cells (objects in them are released).
    void FreeLoadedData();
    // Objects of the object block, made and placed one line after the other.
    void CreateObjectsFromLines(const CArray<CSStringA>& arrLines, bool bFilter);

    c_LEVEL_TERRAIN* m_pLevelTerrain = nullptr;
    CLevelHeader m_levelHeader;
    CLevelMarkersArray m_arrMarkers;
    // The terrain tables, as the level file's terrain block holds them.
    SLevelTerrainBlock m_terrain;
    CObjectCellGrid m_arrObjectsLists;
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
    int32_t m_bFullyLoaded = 0;
    int32_t m_bWasFullyLoaded = 0;
    int32_t m_bFullLoadPending = 0;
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
    CDynamicBitArray2 m_arrFree;
    CDynamicBitArray2 m_arrSavedBits;
    CArray<CMapSign> m_arrMapSigns;
    int32_t m_nNextMapSignId = 1;
    CArray<CNeighbourDistantLand> m_arrNeighbourDistantLands;
    CDynamicBitArray2 m_bitsSquareObjects;
    CDynamicBitArray2 m_bitsActiveCells;
    int32_t m_nEdgeFlag = 0;
};

// A level in a save game. The level body is the level file's own header and markers (with the object
// cells while loaded); the terrain is never saved but read again from the level file. Rows that older
// saves lack are guarded by the archive's version.
#include "gamecore/Gameplay/World/World.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Session/ParamFile.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Static storage starts with both hooks null, so until SetLevelScriptStore is called the script
// row is stored and read as an empty array.
SLevelScriptStore s_levelScriptStore;

// Version words (kind 1) from which the later rows are stored.
constexpr uint32_t LEVEL_SAVE_VERSION_SQUARE_OBJECTS = 0x02010000;
// Each threshold gates its rows in LoadLevelState alone; the store side writes all rows
// regardless.
constexpr uint32_t LEVEL_SAVE_VERSION_ACTIVE_CELLS = 0x12010000;
constexpr uint32_t LEVEL_SAVE_VERSION_EDGE_FLAG = 0x23010000;

// Without a script session a level keeps no world script objects: their array is stored empty (a count
// and a growth step of 0), and reading one that is not empty is refused.
void StoreEmptyArray(CSArchive& archive)
{
    // The two words must stay in step with the two that LoadEmptyArray reads, or all later rows
    // would be read from the wrong place.
    archive.WriteI32(0);
    archive.WriteI32(0);
}

bool LoadEmptyArray(CSArchive& archive, const char* szWhat)
{
    int32_t nCount = 0;
    int32_t nGrowBy = 0;
    if (!archive.ReadI32(nCount) || !archive.ReadI32(nGrowBy))
        return false;
    // Elements would follow a count other than 0, and with nothing to read them the next row would
    // start in the middle of their data. The growth step is read just to pass over it.
    if (nCount != 0) {
        REPORT_ERROR("Saved level holds %d %s, which this program does not keep", nCount, szWhat);
        return false;
    }
    return true;
}

// The keys of a map in ascending order: maps are written in that order, so that a level loaded and saved
// again writes the same bytes whatever order the map keeps.
template <class TMap> std::vector<uint32_t> SortedKeys(const TMap& map)
{
    std::vector<uint32_t> arrKeys;
    for (const auto& entry : map)
        arrKeys.push_back(entry.first);
    std::sort(arrKeys.begin(), arrKeys.end());
    return arrKeys;
}

void StorePoint(CSArchive& archive, const CSPoint3D& point)
{
    archive.WriteI32(point.x);
    archive.WriteI32(point.y);
}

bool LoadPoint(CSArchive& archive, CSPoint3D& point)
{
    // Height is not stored, so it is set to 0 here and does not keep an earlier value.
    point.z = 0;
    return archive.ReadI32(point.x) && archive.ReadI32(point.y);
}

} // namespace

void SetLevelScriptStore(const SLevelScriptStore& store)
{
    // Copied by value, so the caller's struct may go away, though the functions it names must
    // remain. Saves and loads that run before this call use the empty form.
    s_levelScriptStore = store;
}

void CWorld::StoreLinksAndFrame(CSArchive& archive)
{
    // LoadLinksAndFrame reads the same fields in this order with no tags between them, so both
    // methods have to change together.
    archive.WriteI32(m_nLevelNumber);
    for (CWorld* pNeighbour : m_apNeighbours)
        archive.WriteObjectRef(pNeighbour);
    StorePoint(archive, m_ptFrameOffset);
    StorePoint(archive, m_ptFrameOffsetSquares);
    StorePoint(archive, m_ptFrameOffsetCells);
    for (int32_t nWord : m_anFrameWords)
        archive.WriteI32(nWord);
}

bool CWorld::LoadLinksAndFrame(CSArchive& archive)
{
    if (!archive.ReadI32(m_nLevelNumber))
        return false;
    for (CWorld*& pNeighbour : m_apNeighbours) {
        CSObject* pObject = nullptr;
        archive.ReadObjectRef(pObject, CLASS_ID_WORLD);
        // The cast turns a null reference, or an object that is not a level, into a null
        // neighbour.
        pNeighbour = dynamic_cast<CWorld*>(pObject);
    }
    if (!LoadPoint(archive, m_ptFrameOffset) || !LoadPoint(archive, m_ptFrameOffsetSquares) ||
        !LoadPoint(archive, m_ptFrameOffsetCells))
        return false;
    // The results of the single reads are not looked at here; the archive's state at the end tells
    // whether one of them failed.
    for (int32_t& nWord : m_anFrameWords)
        archive.ReadI32(nWord);
    return archive.IsOk();
}

void CWorld::StoreObjectGroups(CSArchive& archive)
{
    const std::vector<uint32_t> arrGroups = SortedKeys(m_mapObjectMarkers);
    archive.WriteI32(static_cast<int32_t>(arrGroups.size()));
    for (uint32_t nGroupId : arrGroups) {
        // The group goes out by name and not by number, and LoadObjectGroups turns the name back
        // into an id. The order in the file still follows the numeric ids.
        WriteUpdateIdAsName(nGroupId, archive);
        m_mapObjectMarkers[nGroupId]->Store(archive);
    }
}

bool CWorld::LoadObjectGroups(CSArchive& archive)
{
    m_mapObjectMarkers.clear();
    int32_t nCount = 0;
    if (!archive.ReadI32(nCount) || !CheckStoredCount(archive, nCount, 8, 16, "object groups"))
        return false;
    for (int32_t i = 0; i < nCount; ++i) {
        uint32_t nGroupId = 0;
        auto pObjects = std::make_unique<CNumberedObjects>();
        if (!ReadUpdateIdByName(archive, nGroupId))
            return false;
        // Load gives no result, so the archive is asked. A group that failed midway is freed with
        // pObjects before it enters the map, while groups read earlier stay in it.
        pObjects->Load(archive);
        if (!archive.IsOk())
            return false;
        // If a group id occurs twice in the archive, the later group replaces the earlier one.
        m_mapObjectMarkers[nGroupId] = std::move(pObjects);
    }
    return true;
}

void CWorld::StoreSquareObjects(CSArchive& archive)
{
    const std::vector<uint32_t> arrKeys = SortedKeys(m_mapSquareObjects);
    archive.WriteI32(static_cast<int32_t>(arrKeys.size()));
    for (uint32_t nKey : arrKeys) {
        // The key holds x in its high 16 bits and y in the low 16: square (3, 5) has key 196613
        // and is written as 3, then 5. Ascending keys therefore run by x, then by y.
        archive.WriteU16(static_cast<uint16_t>(nKey >> 16));
        archive.WriteU16(static_cast<uint16_t>(nKey));
        StoreElement(archive, m_mapSquareObjects[nKey]);
    }
}

// Adds to the map without clearing it; LoadLevelState does that first, also for saves that lack
// these rows.
bool CWorld::LoadSquareObjects(CSArchive& archive)
{
    int32_t nCount = 0;
    if (!archive.ReadI32(nCount) || !CheckStoredCount(archive, nCount, 8, 16, "square objects"))
        return false;
    for (int32_t i = 0; i < nCount; ++i) {
        uint16_t nX = 0;
        uint16_t nY = 0;
        CRef<CStoreable> object;
        // The reads must run in this order, and the first failure ends the chain. An entry with a
        // null object fails the load, so loaded entries have an object behind them.
        if (!archive.ReadU16(nX) || !archive.ReadU16(nY) || !LoadElement(archive, object) || !object)
            return false;
        m_mapSquareObjects[static_cast<uint32_t>(nX) << 16 | nY] = std::move(object);
    }
    return true;
}

// The sequence of calls is the file format and must match LoadLevelState row by row. A new row
// needs a version threshold on the load side so that saves without it can still be read.
void CWorld::StoreLevelState(CSArchive& archive)
{
    m_arrParkedObjects.Store(archive);
    m_arrSkippedObjectNumbers.Store(archive);
    if (s_levelScriptStore.pfnStore)
        s_levelScriptStore.pfnStore(*this, archive);
    else
        StoreEmptyArray(archive);
    archive.WriteI32(m_bScriptsStarted);
    archive.WriteI32(m_nTurn);
    m_arrSquareBits.Write(archive);
    m_arrCellMask.Write(archive);
    m_arrOccupied.Store(archive);
    m_arrSavedBits.Store(archive);
    m_arrMapSigns.Store(archive);
    archive.WriteI32(m_nNextMapSignId);
    StoreObjectGroups(archive);
    StoreTeleportList(archive);
    m_arrNeighbourDistantLands.Store(archive);
    StoreSquareObjects(archive);
    m_bitsSquareObjects.Store(archive);
    m_bitsActiveCells.Store(archive);
    m_arrActiveCentres.Store(archive);
    archive.WriteI32(m_nEdgeFlag);
}

bool CWorld::LoadLevelState(CSArchive& archive)
{
    m_arrParkedObjects.Load(archive);
    m_arrSkippedObjectNumbers.Load(archive);
    // The hook must consume exactly what the store hook wrote, because the next word is read as
    // m_bScriptsStarted.
    const bool bScripts = s_levelScriptStore.pfnLoad ? s_levelScriptStore.pfnLoad(*this, archive)
                                                     : LoadEmptyArray(archive, "world script objects");
    if (!bScripts || !archive.ReadI32(m_bScriptsStarted) || !archive.ReadI32(m_nTurn) || !m_arrSquareBits.Read(archive) ||
        !m_arrCellMask.Read(archive))
        return false;
    m_arrOccupied.Load(archive);
    m_arrSavedBits.Load(archive);
    // Runs after the occupied and saved bits have been read, and just for a level whose cells are
    // loaded and an archive that has not failed so far.
    if (m_bFullyLoaded && archive.IsOk())
        RebuildFreeSquares(true);
    m_arrMapSigns.Load(archive);
    if (!archive.ReadI32(m_nNextMapSignId) || !LoadObjectGroups(archive) || !LoadTeleportList(archive))
        return false;
    m_arrNeighbourDistantLands.Load(archive);
    // Cleared outside the version test, so an older save does not leave square objects from before
    // the load.
    m_mapSquareObjects.clear();
    if (IsArchiveVersionAtLeast(archive, LEVEL_SAVE_VERSION_SQUARE_OBJECTS)) {
        if (!LoadSquareObjects(archive))
            return false;
        m_bitsSquareObjects.Load(archive);
    } else {
        m_bitsSquareObjects.Free();
    }
    if (IsArchiveVersionAtLeast(archive, LEVEL_SAVE_VERSION_ACTIVE_CELLS)) {
        m_bitsActiveCells.Load(archive);
        m_arrActiveCentres.Load(archive);
    } else {
        // No bits means every cell active, and no centres: the next turn recomputes the active area.
        m_bitsActiveCells.Free();
        m_arrActiveCentres.RemoveAll();
    }
    // Set before the version test, so saves without this row end up with 0.
    m_nEdgeFlag = 0;
    if (IsArchiveVersionAtLeast(archive, LEVEL_SAVE_VERSION_EDGE_FLAG))
        archive.ReadI32(m_nEdgeFlag);
    return archive.IsOk();
}

// Attaches each object of a fully loaded level once, giving it nValue; a level whose cells are not
// loaded is left alone. The address of the parameter can serve as context because the visit ends
// within this call.
void CWorld::VisitCells(int nValue)
{
    if (!m_bFullyLoaded)
        return;
    VisitObjectsOnce([](CStoreable* pObject, void* pValue) { pObject->AttachToLevel(*static_cast<int*>(pValue)); },
                     &nValue);
}

void CWorld::Store(CSArchive& archive)
{
    StoreLinksAndFrame(archive);
    m_strFileName.Write(archive);
    // Written ahead of the body because Load needs this flag to know whether the body includes the
    // object cells.
    archive.WriteI32(m_bFullyLoaded);
    archive.WriteI32(m_bWasFullyLoaded);
    WriteLevelBody(archive, m_bFullyLoaded != 0);
    StoreLevelState(archive);
}

void CWorld::Load(CSArchive& archive)
{
    NoteReadLevel(this);
    // The saved flag is read into a local and passed to ReadLevelBody, not put into m_bFullyLoaded
    // here.
    int32_t bFull = 0;
    if (!LoadLinksAndFrame(archive) || !m_strFileName.Read(archive) || !archive.ReadI32(bFull) ||
        !archive.ReadI32(m_bWasFullyLoaded)) {
        archive.MarkFailed();
        return;
    }
    // The terrain is read again from the level file named here: only names inside the data folders.
    if (!m_strFileName.IsEmpty() && !IsAcceptableLevelFileName(m_strFileName)) {
        REPORT_ERROR("Saved level names the file %.200s outside the data folders", m_strFileName.GetText());
        // The refused name is blanked so that the level does not keep it after the failed load.
        m_strFileName = "";
        archive.MarkFailed();
        return;
    }
    // Load returns nothing, so a failure reaches the caller through the archive's failed mark. The
    // level state is read after the body and is not tried when the body fails.
    if (!ReadLevelBody(archive, bFull != 0) || !LoadLevelState(archive))
        archive.MarkFailed();
}

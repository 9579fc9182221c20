/*
 * Opens levels, loads them fully, and saves and restores them. A light open takes only the header
 * and markers, from the header cache where it can. A full load gets the whole file from the async
 * loader, parses the terrain and object blocks, creates the objects line by line and then builds
 * the terrain. A saved level goes another way: header, markers and object cells come from the
 * save, the terrain from the level file. The object cells are the shared state that the insert,
 * remove, visit and count methods work on.
 */
#include "gamecore/Gameplay/World/World.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "3dengineex/Level/LevelTerrain.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/AsyncFileLoader.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/DisplayNames.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/LevelLoadSteps.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/GameLoadProgress.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"

REGISTER_STOREABLE_CLASS(CWorld, CLASS_ID_WORLD);

namespace {

// Largest object-cell grid a stored level may claim (a 4096 x 4096 level has 1024 x 1024 cells).
constexpr int64_t MAX_OBJECT_CELLS = 1024 * 1024;
// Level files are read with the file system's decompression and a small buffer.
constexpr int LEVEL_FILE_MODE = STREAM_READ | StreamZlibLevel(6);
constexpr int LEVEL_FILE_BUFFER = 256;

// The level header cache of the running game (header and markers of many levels by file name).
CLevelHeaderCacheArray& HeaderCache()
{
    // Created at first use, so it does not depend on the start-up order of other globals.
    static CLevelHeaderCacheArray s_cache;
    return s_cache;
}

// A linear search that ignores case. The pointer leads into the cache array, so it must not be
// kept across a reload or clearing of the cache.
const CLevelHeaderCache* FindInHeaderCache(const char* szPath)
{
    for (const CLevelHeaderCache& record : HeaderCache()) {
        if (strcasecmp(record.m_strFileName.GetText(), szPath) == 0)
            return &record;
    }
    return nullptr;
}

// The ground key of a level file's bytes (see CWorld::GetGroundKey).
CSStringA GroundKeyOf(const char* szPath, const uint8_t* pBytes, int nSize, int bCompressed)
{
    // std::hash promises equal results only within one run of the program, so keys are good for
    // comparing while the game runs, not for keeping in a file. A negative size counts as 0.
    const size_t nHash = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(pBytes), static_cast<size_t>(std::max(nSize, 0))));
    CSStringA strKey;
    strKey.Format("%s|%d|%d|%016zX", szPath, nSize, bCompressed, nHash);
    return strKey;
}

} // namespace

bool CObjectCellGrid::SetSize(int nWidth, int nHeight)
{
    // The old cells go first, so a refused size also leaves the grid empty.
    Free();
    // The product is formed in 64 bits: 65536 x 65536 does not fit an int and could otherwise slip
    // past the limit.
    const int64_t nCount = static_cast<int64_t>(nWidth) * nHeight;
    // A size of 0 or less is a valid empty grid and not an error.
    if (nWidth <= 0 || nHeight <= 0)
        return true;
    if (nCount > MAX_OBJECT_CELLS) {
        REPORT_ERROR("Object cell grid of %d x %d is beyond the level limits", nWidth, nHeight);
        return false;
    }
    m_pLists = new CObjectsList[static_cast<size_t>(nCount)];
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return true;
}

void CObjectCellGrid::Free()
{
    delete[] m_pLists;
    m_pLists = nullptr;
    m_nWidth = m_nHeight = 0;
}

// Cells lie row by row: in a grid 32 wide, cell (5, 2) is entry 2 * 32 + 5 = 69. A place outside
// the grid, or a grid without cells, gives null, which callers use as their range check.
CObjectsList* CObjectCellGrid::GetCell(int x, int y) const
{
    if (!m_pLists || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return nullptr;
    return &m_pLists[static_cast<int64_t>(y) * m_nWidth + x];
}

bool CObjectCellGrid::Load(CSArchive& archive)
{
    int32_t nWidth = 0, nHeight = 0;
    if (!ReadLevelInt(archive, nWidth, "object cells") || !ReadLevelInt(archive, nHeight, "object cells"))
        return false;
    // The claimed count is checked before SetSize allocates anything. The product is capped at
    // INT32_MAX, so that narrowing it cannot turn a huge claim into a small or negative one.
    if (nWidth > 0 && nHeight > 0 &&
        !CheckLevelRecordCount(archive, static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(nWidth) * nHeight,
                                                                               INT32_MAX)),
                               4, "object cells"))
        return false;
    if (!SetSize(nWidth, nHeight))
        return false;
    for (int64_t i = 0; i < static_cast<int64_t>(m_nWidth) * m_nHeight; ++i) {
        m_pLists[i].Load(archive);
        if (!archive.IsOk()) {
            REPORT_ERROR("Object cells end in cell %lld", static_cast<long long>(i));
            // A grid that breaks off is dropped whole, so no caller sees one with only some of its
            // cells filled.
            Free();
            return false;
        }
    }
    return true;
}

// Writes the layout Load expects: width, height, then the cells in row order. An empty grid is two
// zeros. The two methods must change together.
void CObjectCellGrid::Store(CSArchive& archive) const
{
    archive.WriteI32(m_nWidth);
    archive.WriteI32(m_nHeight);
    for (int64_t i = 0; i < static_cast<int64_t>(m_nWidth) * m_nHeight; ++i)
        m_pLists[i].Store(archive);
}

bool LoadLevelHeaderCache(const char* szPath)
{
    HeaderCache().RemoveAll();
    CSArchiveOnStream archive(new CSWDFile(szPath, STREAM_READ, -1));
    const bool bOk = archive.IsOk() && ReadLevelHeaderCacheFile(archive, HeaderCache());
    // A failed read may have added some records; clearing them means the cache holds a whole file
    // or nothing.
    if (!bOk)
        HeaderCache().RemoveAll();
    return bOk;
}

void ClearLevelHeaderCache()
{
    HeaderCache().RemoveAll();
}

// ---------------------------------------------------------------------------------------------------

CWorld::CWorld() = default;

// The visit walks the object cells, so it has to come before FreeLoadedData drops them at the end.
CWorld::~CWorld()
{
    ForgetReadLevel(this);
    m_arrTeleports.clear();
    // Objects that outlive the level (held elsewhere) must neither point at it nor count as linked.
    VisitObjectsOnce(
        [](CStoreable* pObject, void* pLevel) {
            pObject->ReleaseEntity(0);
            // An object that already names another level keeps it.
            if (pObject->GetLevel() == pLevel)
                pObject->SetLevel(nullptr);
            pObject->SetFlags(pObject->GetFlags() & ~OBJECT_FLAG_LINKED);
        },
        this);
    for (CRef<CStoreable>& parked : m_arrParkedObjects) {
        if (parked)
            parked->ReleaseEntity(0);
    }
    m_arrParkedObjects.RemoveAll();
    m_arrUnreadableObjects.clear();
    DestroyTrailControls();
    ReleaseLevelTerrain();
    FreeLoadedData();
}

unsigned CWorld::GetClassId() const
{
    return CLASS_ID_WORLD;
}

// Drops what a full load brought in. The header, markers and file name stay, so the level is still
// known by its light data. The ground key goes with the terrain it was made for.
void CWorld::FreeLoadedData()
{
    m_mapObjectMarkers.clear();
    m_arrObjectsLists.Free();
    m_terrain = SLevelTerrainBlock();
    m_strGroundKey = CSStringA();
}

// Grids are made only for data that comes from the level file or the header cache; a save passes
// false and gets just the derived sizes. A header of 128 x 128 squares gives 32 x 32 cells, 1024 x
// 1024 fine squares and 32768 x 32768 world units.
void CWorld::ApplyLevelSize(bool bFromFile, bool bFull)
{
    const int W = m_levelHeader.m_nWidth;
    const int H = m_levelHeader.m_nHeight;
    // Filled only while still empty, so that bits changed since the level was opened survive the
    // full load.
    if (bFromFile && m_arrSquareBits.IsEmpty()) {
        // One bit per square: a row needs (W + 7) / 8 bytes when W is not a multiple of 8.
        m_arrSquareBits.SetSize((W + 7) / 8, H);
        m_arrSquareBits.Fill(GetSession().m_nGameKind == GAME_KIND_STILL ? 0x00 : 0xFF);
    }
    if (bFromFile && bFull) {
        m_arrCellMask.SetSize(W >> 2, H >> 2);
        m_arrCellMask.Fill(0);
        m_arrOccupied.Create(8 * W, 8 * H);
        m_mapOccupancyOverlaps.clear();
        m_arrFree.Create(8 * W, 8 * H);
        for (int y = 0; y < 8 * H; ++y)
            for (int x = 0; x < 8 * W; ++x)
                m_arrFree.Set(x, y, 1);
    }
    m_rcUpdate = {0, 0, W, H};
    m_nCellsX = W >> 2;
    m_nCellsY = H >> 2;
    m_nSquares32X = 8 * W;
    m_nSquares32Y = 8 * H;
    m_nSizeX = 256 * W;
    m_nSizeY = 256 * H;
}

// Reads the header and markers into locals and gives them to the level only when the later checks
// pass, so a damaged file leaves the old header in place. Answers 1 on success, 0 otherwise.
int CWorld::ReadLevelFile(CSArchive& archive, bool bFull)
{
    // Taken before the flag is set further down: the first full load is unfiltered, and a later
    // one is filtered outside the still world.
    const bool bFilter = m_bWasFullyLoaded && GetSession().m_nGameKind != GAME_KIND_STILL;
    CLevelHeader header;
    CLevelMarkersArray arrMarkers;
    if (!ReadLevelHeaderAndMarkers(archive, header, arrMarkers)) {
        REPORT_ERROR("Level %s: damaged header or markers", m_strFileName.GetText());
        // Only a failed full load marks the file as damaged, which stops LoadFullLevel from trying
        // it again; a failed light open leaves the mark as it was.
        m_bFileDamaged = bFull ? 1 : m_bFileDamaged;
        return 0;
    }
    // The header sizes the level's grids: it is taken only once its tables agree with it.
    const auto adoptHeader = [&]() {
        m_levelHeader = header;
        ApplyLevelSize(true, bFull);
        // A full load keeps the markers the level has had since it was opened (they may have changed).
        if (!bFull || GetSession().m_nGameKind == GAME_KIND_STILL || m_arrMarkers.IsEmpty())
            m_arrMarkers = arrMarkers;
        ReportLoadStage(LEVEL_LOAD_HEADER);
    };
    if (!bFull) {
        if (!CheckLevelHeaderAgainstTables(archive, header)) {
            REPORT_ERROR("Level %s: damaged header or terrain block", m_strFileName.GetText());
            return 0;
        }
        adoptHeader();
        return 1;
    }

    CArray<CSStringA> arrLines;
    // The chain stops at the first failure, so the object block is not read from a stream that
    // broke off in the terrain. One object cell covers 4 x 4 squares: a level 256 squares wide has
    // 64 cells in a row.
    if (!ReadLevelTerrainBlock(archive, m_terrain, header.m_nWidth, header.m_nHeight) ||
        !ReadLevelObjectBlock(archive, arrLines) || !m_arrObjectsLists.SetSize(header.m_nWidth >> 2, header.m_nHeight >> 2)) {
        REPORT_ERROR("Level %s: damaged terrain or object block; it stays unloaded", m_strFileName.GetText());
        FreeLoadedData();
        m_bFullyLoaded = 0;
        m_bFileDamaged = 1;
        return 0;
    }
    adoptHeader();
    m_bFullyLoaded = 1;
    m_bWasFullyLoaded = 1;
    ReportLoadStage(LEVEL_LOAD_TERRAIN_TABLES);
    RebuildFreeSquares(false);
    FinishTextureSet();
    CreateObjectsFromLines(arrLines, bFilter);
    ReportLoadStage(LEVEL_LOAD_OBJECTS);
    BuildLevelTerrain();
    ReportLoadStep(LOAD_STEP_LEVEL_MANAGER);
    return 1;
}

void CWorld::CreateObjectsFromLines(const CArray<CSStringA>& arrLines, bool bFilter)
{
    int nCounter = 0;
    for (const CSStringA& strLine : arrLines)
        ParseStoreableLine(strLine, *this, bFilter, nCounter);
    // Parked objects go into the cells first, so that the visit below, which walks the cells,
    // links them too.
    PlaceParkedObjects();
    VisitObjectsOnce([](CStoreable* pObject, void*) { pObject->LinkAfterLoad(); }, nullptr);
}

void CWorld::PlaceParkedObjects()
{
    // The list is copied and emptied before the walk, so placing an object can change the member
    // list without disturbing this loop. The references in the copy keep the objects alive
    // meanwhile.
    CArray<CRef<CStoreable>> arrParked;
    arrParked = m_arrParkedObjects;
    m_arrParkedObjects.RemoveAll();
    for (CRef<CStoreable>& parked : arrParked) {
        CStoreable* pObject = parked.Get();
        // An object that was unlinked or given to another level since it was parked is left out
        // and does not go back to the list.
        if (!pObject || !pObject->HasFlag(OBJECT_FLAG_LINKED) || pObject->GetLevel() != this)
            continue;
        // A stored height of 0 means the object is fitted to the ground where it lands.
        const CSPoint3D position = pObject->GetPosition();
        pObject->OnShowHide(1);
        pObject->SetFlags(pObject->GetFlags() & ~OBJECT_FLAG_LINKED);
        pObject->PlaceInLevel(this, position, pObject->GetDirection(), 1, 0, 0);
        // Tests the height read before placing, whatever placing has done to the object's own
        // position.
        if (position.z == 0)
            pObject->FitToGround(0);
    }
}

bool CWorld::LoadLevelFromHeaderCache(const char* szPath)
{
    const CLevelHeaderCache* pRecord = FindInHeaderCache(szPath);
    if (!pRecord)
        return false;
    m_strFileName = szPath;
    m_bFullyLoaded = 0;
    // The header goes in before ApplyLevelSize, which takes the width and height from it.
    m_levelHeader = pRecord->m_header;
    ApplyLevelSize(true, false);
    m_arrMarkers = pRecord->m_arrMarkers;
    return true;
}

bool CWorld::OpenLevel(int nLevelNumber, const char* szPath)
{
    m_nLevelNumber = nLevelNumber;
    return LoadLevelFile(szPath, false) == 1;
}

int CWorld::LoadLevelFile(const char* szPath, bool bFull)
{
    // This comes before the cache, so a cached header does not stand in for a level file that is
    // gone.
    if (!szPath || CFileManager::GetFileTime(szPath) == 0)
        return 0;
    // The cache serves only light opens of levels not yet fully loaded, outside the still world.
    // On a miss the file itself is read.
    if (!bFull && GetSession().m_nGameKind != GAME_KIND_STILL && !m_bWasFullyLoaded && HeaderCache().GetSize() > 0 &&
        LoadLevelFromHeaderCache(szPath))
        return 1;

    CSStream* pStream = nullptr;
    uint8_t* pData = nullptr;
    int nSize = 0;
    if (bFull) {
        int bCompressed = 0;
        if (!FileAsyncLoaderQueue(szPath, &pData, &nSize, &bCompressed, 1))
            return 0;
        m_bFullLoadPending = 0;
        // Set before parsing: when the terrain or object block turns out damaged, ReadLevelFile
        // clears the key again with the rest of the loaded data.
        m_strGroundKey = GroundKeyOf(szPath, pData, nSize, bCompressed);
        pStream = new CSBuffer(&pData, &nSize, bCompressed ? LEVEL_FILE_MODE : STREAM_READ);
    } else {
        pStream = new CSWDFile(szPath, LEVEL_FILE_MODE, LEVEL_FILE_BUFFER);
    }
    int nResult = 0;
    {
        // The inner scope ends the archive before the buffer it reads from is freed below.
        CSArchiveOnStream archive(pStream);
        if (archive.IsOk()) {
            m_strFileName = szPath;
            nResult = ReadLevelFile(archive, bFull);
        } else {
            REPORT_ERROR("Level file %s cannot be opened", szPath);
        }
    }
    // A light open reads through a file stream and leaves pData null.
    if (pData)
        ThreadFree(pData);
    return nResult;
}

void CWorld::LoadFullLevel(bool bAsync)
{
    if (m_bFullyLoaded || m_bFileDamaged || m_strFileName.IsEmpty() || CFileManager::GetFileTime(m_strFileName) == 0)
        return;
    if (bAsync) {
        // When the queue answers false, this call only marks the load as pending and returns. When
        // it answers true, the load goes on at once.
        if (!FileAsyncLoaderQueue(m_strFileName, nullptr, nullptr, nullptr, 0)) {
            m_bFullLoadPending = 1;
            return;
        }
        m_bFullLoadPending = 0;
    }
    GetScriptSession().StopFastForward();
    // Read before the load, which sets the flag; afterwards a first load could not be told from a
    // reload.
    const bool bFirst = !m_bWasFullyLoaded;
    // A level coming near the hero in a running game has no load of its own around it: it shows one.
    CRef<CGameLoadProgress> ownProgress;
    if (!GetGameLoadProgress()) {
        IGameInterface* pGame = GetGameInterface();
        CGameLoadProgress* pProgress = pGame ? pGame->NewGameLoadProgress(1, 0, nullptr) : nullptr;
        ownProgress.Attach(pProgress ? pProgress : new CGameLoadProgress(nullptr));
        PrepareLevelLoadProgress(*ownProgress, 1);
        SetGameLoadProgress(ownProgress.Get());
        ownProgress->SetCaption(GetNameOrTranslation(m_levelHeader.m_strDisplayName));
    }
    // The load assigns m_strFileName from the path it is given. The temporary copy keeps that path
    // from pointing into the string being overwritten.
    if (LoadLevelFile(CSStringA(m_strFileName), true))
        GameLevelLoaded(this, bFirst);
    // Takes away only the progress set above; one that a caller set, or that has replaced it
    // since, stays.
    if (ownProgress && GetGameLoadProgress() == ownProgress.Get())
        SetGameLoadProgress(nullptr);
    // The request is dropped whether or not the load worked.
    m_bUnloadRequested = 0;
}

// Nothing in the stream tells a light body from a full one, so ReadLevelBody must be called with
// the same bFull.
int CWorld::WriteLevelBody(CSArchive& archive, bool bFull)
{
    if (!WriteLevelHeaderAndMarkers(archive, m_levelHeader, m_arrMarkers))
        return 0;
    if (bFull)
        m_arrObjectsLists.Store(archive);
    return archive.IsOk() ? 1 : 0;
}

int CWorld::ReadLevelBody(CSArchive& archive, bool bFull)
{
    if (!ReadLevelHeaderAndMarkers(archive, m_levelHeader, m_arrMarkers))
        return 0;
    ApplyLevelSize(false, bFull);
    if (!bFull)
        return 1;
    m_bFullyLoaded = 1;
    m_bWasFullyLoaded = 1;
    // Broken cells end with 0, as the archive no longer stands at a known place. An unreadable
    // level file further down still ends with 1, because the save itself was read to its proper
    // end.
    if (!m_arrObjectsLists.Load(archive)) {
        m_bFullyLoaded = 0;
        return 0;
    }
    // The terrain is never saved: it comes from the level file again. A level whose file cannot be
    // read is not loaded (its objects are let go); the rest of the save goes on.
    if (!ReloadTerrainFromFile()) {
        REPORT_ERROR("Saved level %s: its level file cannot be read; the level stays unloaded",
                     m_strFileName.GetText());
        // Objects that other parts of the save hold outlive the cells: they no longer count as linked.
        // Those only the cells hold stay until the next turn, as the rest of the save may refer to them.
        VisitObjectsOnce(
            [](CStoreable* pObject, void* pContext) {
                pObject->SetFlags(pObject->GetFlags() & ~OBJECT_FLAG_LINKED);
                if (pObject->GetRefCount() == 1)
                    static_cast<std::vector<CRef<CStoreable>>*>(pContext)->emplace_back().Share(pObject);
            },
            &m_arrUnreadableObjects);
        m_bFullyLoaded = 0;
        // Freed only after the visit above, which needs the cells.
        FreeLoadedData();
    }
    return 1;
}

bool CWorld::ReloadTerrainFromFile()
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    int bCompressed = 0;
    if (m_strFileName.IsEmpty() || !FileAsyncLoaderQueue(m_strFileName, &pData, &nSize, &bCompressed, 1))
        return false;
    bool bRead = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, bCompressed ? LEVEL_FILE_MODE : STREAM_READ));
        // This header and these markers only bring the stream to the terrain block and serve the
        // size check; the saved ones stay in use.
        CLevelHeader header;
        CLevelMarkersArray arrMarkers;
        // The saved cells were laid out for the saved size, so a file of another size is refused:
        // a saved 128 x 128 level does not take terrain from a 256 x 128 file. The terrain block
        // is read only after that match.
        bRead = archive.IsOk() && ReadLevelHeaderAndMarkers(archive, header, arrMarkers) &&
                header.m_nWidth == m_levelHeader.m_nWidth && header.m_nHeight == m_levelHeader.m_nHeight &&
                ReadLevelTerrainBlock(archive, m_terrain, header.m_nWidth, header.m_nHeight);
    }
    // The key is of the bytes as read: the stream may have changed what it was handed.
    m_strGroundKey = bRead ? GroundKeyOf(m_strFileName, pData, nSize, bCompressed) : CSStringA();
    ThreadFree(pData);
    if (!bRead) {
        // A read that broke off may have filled some of the tables.
        m_terrain = SLevelTerrainBlock();
        return false;
    }
    FinishTextureSet();
    BuildLevelTerrain();
    return true;
}

// Answers false, with the object not added, when the cells are not loaded or the object's cell
// lies outside the grid.
bool CWorld::InsertObject(CStoreable* pObject)
{
    if (!AreCellsLoaded())
        return false;
    CObjectsList* pCell = GetCell(pObject->GetCellX(), pObject->GetCellY());
    if (!pCell)
        return false;
    pCell->Insert(pObject, pObject->InsertAtCellFront());
    return true;
}

// The cell comes from the caller and not from the object, which may by then report another one.
bool CWorld::RemoveObject(CStoreable* pObject, int nCellX, int nCellY)
{
    CObjectsList* pCell = GetCell(nCellX, nCellY);
    return pCell && pCell->Remove(pObject, pObject->InsertAtCellFront());
}

bool CWorld::RemoveParkedObject(CStoreable* pObject)
{
    for (int i = 0; i < m_arrParkedObjects.GetSize(); ++i) {
        if (m_arrParkedObjects[i].Get() == pObject) {
            // Removing shifts the later entries down, so the loop ends here; one call takes out
            // one entry.
            m_arrParkedObjects.RemoveAt(i);
            return true;
        }
    }
    return false;
}

// Walks the cells row by row and hands each object to the callback once, even when it is listed in
// several cells. Without cells both loops are empty, so it can be called on a level that is not
// loaded.
void CWorld::VisitObjectsOnce(void (*pfnVisit)(CStoreable* pObject, void* pContext), void* pContext)
{
    CStoreableOnceListIterator once;
    for (int y = 0; y < m_arrObjectsLists.GetHeight(); ++y) {
        for (int x = 0; x < m_arrObjectsLists.GetWidth(); ++x) {
            CObjectsListIterator iterator(*m_arrObjectsLists.GetCell(x, y), true);
            while (CStoreable* pObject = iterator.Next()) {
                if (CStoreable* pVisited = once.Visit(pObject))
                    pfnVisit(pVisited, pContext);
            }
        }
    }
}

// Adds up the cell lists with no filter for repeats, so an object listed in two cells counts
// twice, unlike in VisitObjectsOnce.
int CWorld::CountObjects() const
{
    int nCount = 0;
    for (int y = 0; y < m_arrObjectsLists.GetHeight(); ++y)
        for (int x = 0; x < m_arrObjectsLists.GetWidth(); ++x)
            nCount += m_arrObjectsLists.GetCell(x, y)->GetCount();
    return nCount;
}

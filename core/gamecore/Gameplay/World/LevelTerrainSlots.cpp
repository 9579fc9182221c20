/*
 * Keeps one process-wide table of terrain slots and attaches, reuses or deletes the terrain object
 * that shows each level. UpdateLevelTerrainSlots drives the distant land around slot 0: it drops
 * what is no longer wanted, then adds what is, calling the same add functions again on later
 * updates until background data has arrived. Each distant land is a record tied to an object on
 * slot 0's terrain, and two index arrays find records by level number or by piece index. Removing
 * a record shifts the ones behind it, so index arrays, records and the terrain's object list have
 * to change together. When the main level changes, the placements are worked out again from the
 * neighbour offsets.
 */
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"

#include <algorithm>

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/DistantLand.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/AsyncFileLoader.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/TerrainScenery.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/Session.h"

namespace {

// Terrain squares to engine units.
constexpr float ENGINE_UNITS_PER_SQUARE = 40.0f;
// Neighbour links searched between a distant level and slot 0's level.
constexpr int DISTANT_LAND_LINK_DEPTH = 2;
// Used for level bytes that the loader reports as compressed; other bytes are read with plain
// STREAM_READ.
constexpr int TERRAIN_LEVEL_FILE_MODE = STREAM_READ | StreamZlibLevel(6);

// The state is built on the first call, so it does not depend on the order in which globals of
// different source files are initialised.
SLevelTerrainSlots& Slots()
{
    static SLevelTerrainSlots s_slots;
    return s_slots;
}

bool IsStillGame()
{
    return GetSession().m_nGameKind == GAME_KIND_STILL;
}

// Numbers that name no level give null. That covers the -1 of a free slot and the negative source
// numbers of pieces, so callers pass both in without testing first. An entry in range can be null
// too.
CWorld* LevelOfNumber(int nLevel)
{
    const CArray<CWorld*>& arrLevels = GetGameLevels();
    return nLevel >= 0 && nLevel < arrLevels.GetSize() ? arrLevels[nLevel] : nullptr;
}

// The slot that shows the level, or -1. Found by the level's terrain, which is its slot's alone: a
// level read from a save may take its number after its terrain.
int SlotOfLevel(const CWorld* pLevel)
{
    const SLevelTerrainSlots& slots = Slots();
    for (int i = 0; i < slots.arrLevels.GetSize(); ++i) {
        // A free slot still holds its old terrain object, so the -1 test has to come before a
        // terrain match can count.
        if (slots.arrLevels[i] != -1 && slots.arrTerrains[i] == pLevel->GetLevelTerrain())
            return i;
    }
    return -1;
}

// The index arrays grow only on demand, so an index past their end is normal and means the same as
// a stored -1: no record.
int IndexIn(const CArray<int32_t>& arrIndex, int i)
{
    return i >= 0 && i < arrIndex.GetSize() ? arrIndex[i] : -1;
}

// i must be 0 or more. With 2 entries and i = 4, three entries of -1 are added and the last of
// them then takes nValue.
void SetIndexGrowing(CArray<int32_t>& arrIndex, int i, int32_t nValue)
{
    while (arrIndex.GetSize() <= i)
        arrIndex.Add(-1);
    arrIndex[i] = nValue;
}

// Identity with the offset in the fourth row, the layout for row vectors; the height offset stays
// 0.
c_MATRIX Translation(float x, float y)
{
    c_MATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

c_LEVEL_TERRAIN* MainTerrain()
{
    const SLevelTerrainSlots& slots = Slots();
    return slots.arrTerrains.IsEmpty() ? nullptr : slots.arrTerrains[0];
}

// Removes a record: later records move down, and every index past it, into the records and into
// the terrain's piece list, closes the gap.
void RemoveDistantLandRecord(int nRecord)
{
    SLevelTerrainSlots& slots = Slots();
    // Read before the record goes, because the object index is needed both to remove the object
    // and to close the gap in the remaining records.
    const int32_t iObject = slots.arrDistantLand[nRecord].m_iObject;
    if (c_LEVEL_TERRAIN* pTerrain = MainTerrain())
        RemoveDistantLandObject(iObject, *pTerrain);
    slots.arrDistantLand.RemoveAt(nRecord);
    // With records 0, 1 and 2, removing 1 turns an index of 2 into 1. An index equal to the
    // removed record is left as it is, so a caller that goes on using the arrays must set its own
    // entry to -1 first.
    for (CArray<int32_t>* pIndex : {&slots.arrDistantLandOfLevel, &slots.arrDistantLandOfPiece}) {
        for (int32_t& nIndex : *pIndex) {
            if (nIndex > nRecord)
                --nIndex;
        }
    }
    // The terrain's object list closes up separately from the record list, so object indices are
    // compared with the removed object, not with the removed record.
    for (CDistantLandData& record : slots.arrDistantLand) {
        if (record.m_iObject > iObject)
            --record.m_iObject;
    }
}

// Slot 0 given to a level of another size: its distant land cannot stay.
void ForgetDistantLand()
{
    SLevelTerrainSlots& slots = Slots();
    // Has to come before the names are dropped, since the names are what the loader's requests are
    // cancelled by.
    CancelPendingDistantLandPieces();
    slots.arrDistantLand.RemoveAll();
    slots.arrDistantLandOfLevel.RemoveAll();
    slots.arrDistantLandOfPiece.RemoveAll();
    slots.arrPendingPieceNames.RemoveAll();
}

// The slot itself stays in the arrays, with a null terrain and an empty key. For slot 0 the
// records' object indices referred to the deleted terrain, so they are dropped with it.
void DeleteSlotTerrain(int nSlot)
{
    SLevelTerrainSlots& slots = Slots();
    delete slots.arrTerrains[nSlot];
    slots.arrTerrains[nSlot] = nullptr;
    slots.arrGroundKeys[nSlot] = CSStringA();
    if (nSlot == 0)
        ForgetDistantLand();
}

// The first free slot, its terrain gone when it does not fit the level (or bEmpty); a new slot when
// none is free.
int TakeFreeSlot(const CWorld& level, bool bEmpty)
{
    SLevelTerrainSlots& slots = Slots();
    for (int i = 0; i < slots.arrLevels.GetSize(); ++i) {
        if (slots.arrLevels[i] != -1)
            continue;
        const c_LEVEL_TERRAIN* pTerrain = slots.arrTerrains[i];
        // With bEmpty the caller already holds a terrain for this slot; the old one is deleted
        // here because the caller overwrites the pointer. A slot without a terrain passes through
        // unchanged.
        if (pTerrain && (bEmpty || pTerrain->m_nWidth != level.GetWidth() || pTerrain->m_nHeight != level.GetHeight()))
            DeleteSlotTerrain(i);
        return i;
    }
    slots.arrTerrains.Add(nullptr);
    slots.arrGroundKeys.Add(CSStringA());
    // The three per-slot arrays grow together, so one index is valid in all of them. The level
    // stays -1 until the caller enters its number.
    return slots.arrLevels.Add(-1);
}

// The terrain set aside with the level's ground, taken out of the kept ones; null when none fits.
c_LEVEL_TERRAIN* TakeKeptGround(const CWorld& level)
{
    // Ownership passes to the caller with the returned pointer. If several kept terrains match,
    // the first is taken and the others stay for later levels with the same key.
    std::vector<SKeptLevelGround>& arrKept = Slots().arrKept;
    const int bDistantLand = IsStillGame() ? 1 : 0;
    for (auto it = arrKept.begin(); it != arrKept.end(); ++it) {
        c_LEVEL_TERRAIN* pTerrain = it->pTerrain;
        if (it->strGroundKey == level.GetGroundKey() && pTerrain->m_nWidth == level.GetWidth() &&
            pTerrain->m_nHeight == level.GetHeight() && pTerrain->m_bDistantLand == bDistantLand) {
            // Erasing invalidates the iterator, so the terrain pointer was copied out beforehand
            // and the loop is left at once.
            arrKept.erase(it);
            return pTerrain;
        }
    }
    return nullptr;
}

// The slot's terrain keeps the level's tables no more, nor its name; the object stays for reuse, and
// while a load keeps the levels' ground, so does its built ground.
void DetachTerrain(int nSlot)
{
    SLevelTerrainSlots& slots = Slots();
    c_LEVEL_TERRAIN& terrain = *slots.arrTerrains[nSlot];
    // The key stays with the slot on this path, and by it FreeLevelTerrainSlots later recognises a
    // free slot whose ground is worth keeping.
    if (slots.bKeepGround && !slots.arrGroundKeys[nSlot].IsEmpty()) {
        terrain.SetGroundAside();
        return;
    }
    terrain.ReuseForLevel(STerrainTables{}, "", nullptr, 0);
    slots.arrGroundKeys[nSlot] = CSStringA();
}

int CountLoadingLevels()
{
    int nCount = 0;
    for (CWorld* pLevel : GetGameLevels())
        nCount += pLevel && pLevel->IsFullLoadPending() ? 1 : 0;
    return nCount;
}

// Counts level reads and queued pieces together, since both share one load limit. Levels with a
// full load pending are left out; CountLoadingLevels counts those.
int CountPendingLoads()
{
    int nCount = 0;
    for (CWorld* pLevel : GetGameLevels())
        nCount += pLevel && pLevel->IsDistantDataPending() && !pLevel->IsFullLoadPending() ? 1 : 0;
    for (const CSStringA& strName : Slots().arrPendingPieceNames)
        nCount += strName.IsEmpty() ? 0 : 1;
    return nCount;
}

// An index beyond the flags counts as not wanted, so a level added after the wants were made
// starts nothing.
bool IsWanted(const std::vector<uint8_t>& arrWanted, int i)
{
    return i >= 0 && i < int(arrWanted.size()) && arrWanted[i];
}

// Only the upper bound is checked, so iPiece must be 0 or more.
bool HasPendingName(int iPiece)
{
    const CArray<CSStringA>& arrNames = Slots().arrPendingPieceNames;
    return iPiece < arrNames.GetSize() && !arrNames[iPiece].IsEmpty();
}

} // namespace

const SLevelTerrainSlots& GetLevelTerrainSlots()
{
    return Slots();
}

// Null when there are no slots yet, when slot 0 is free, or when its number no longer names a
// level.
CWorld* GetMainTerrainLevel()
{
    const SLevelTerrainSlots& slots = Slots();
    return slots.arrLevels.IsEmpty() ? nullptr : LevelOfNumber(slots.arrLevels[0]);
}

// The pointer leads into the record array. Removing a record moves later ones down, so do not hold
// it across calls that add or remove distant land.
CDistantLandData* FindDistantLandOfLevel(int nLevel)
{
    const int nRecord = IndexIn(Slots().arrDistantLandOfLevel, nLevel);
    return nRecord >= 0 ? &Slots().arrDistantLand[nRecord] : nullptr;
}

CDistantLandData* FindDistantLandOfPiece(int iPiece)
{
    const int nRecord = IndexIn(Slots().arrDistantLandOfPiece, iPiece);
    return nRecord >= 0 ? &Slots().arrDistantLand[nRecord] : nullptr;
}

void BuildLevelTerrainSlot(CWorld* pLevel, int bProgress)
{
    if (!pLevel || !pLevel->HasTerrainData())
        return;
    // Frees the level's present slot first, which makes that slot available to TakeFreeSlot again
    // and keeps a level from occupying two.
    ReleaseLevelTerrainSlot(pLevel);
    SLevelTerrainSlots& slots = Slots();
    c_LEVEL_TERRAIN* pKept = pLevel->GetGroundKey().IsEmpty() ? nullptr : TakeKeptGround(*pLevel);
    const int nSlot = TakeFreeSlot(*pLevel, pKept != nullptr);
    // A reference to the array element, so the assignments below store the terrain in the slot
    // itself.
    c_LEVEL_TERRAIN*& pTerrain = slots.arrTerrains[nSlot];
    // A terrain just made, or given back its own ground, has its nodes built from the level's tables.
    const bool bBuilt = !pTerrain;
    // TakeFreeSlot was told to empty the slot in this case, so no terrain is lost by this
    // assignment.
    if (pKept) {
        pTerrain = pKept;
        pLevel->ReturnGroundToLevel(*pTerrain);
    } else if (!pTerrain) {
        pTerrain = pLevel->MakeLevelTerrain(IsStillGame() ? 1 : 0);
    } else {
        pLevel->PointTerrainAtLevel(*pTerrain);
    }
    slots.arrLevels[nSlot] = pLevel->GetLevelNumber();
    slots.arrGroundKeys[nSlot] = pLevel->GetGroundKey();
    pLevel->AttachLevelTerrain(pTerrain);
    pLevel->RefreshLevelManagerData(bBuilt, bProgress != 0);
    // Releasing slot 0 drops its pieces but leaves the distant land of levels. If the terrain was
    // reused, those records still have offsets from the former main level and must be placed anew.
    if (nSlot == 0) {
        RefreshDistantLandOrigins();
        MoveDistantLevelObjects();
    }
}

void ReleaseLevelTerrainSlot(CWorld* pLevel)
{
    if (!pLevel || !pLevel->GetLevelTerrain())
        return;
    // The slot is found through the level's terrain pointer, so this must happen before that
    // pointer is cleared below.
    const int nSlot = SlotOfLevel(pLevel);
    if (nSlot < 0)
        return;
    SLevelTerrainSlots& slots = Slots();
    if (nSlot == 0) {
        // A piece may be only queued or may already have a record, and the two arrays grow
        // independently; the longer one covers both kinds.
        const int nPieces = std::max(slots.arrDistantLandOfPiece.GetSize(), slots.arrPendingPieceNames.GetSize());
        for (int i = 0; i < nPieces; ++i)
            ReleaseDistantLandPiece(i);
    }
    slots.arrLevels[nSlot] = -1;
    pLevel->AttachLevelTerrain(nullptr);
    DetachTerrain(nSlot);
}

void FreeLevelTerrainSlots()
{
    CancelPendingDistantLandPieces();
    SLevelTerrainSlots& slots = Slots();
    // Other levels' distant land leaves slot 0's terrain, which may be kept.
    while (slots.bKeepGround && !slots.arrDistantLand.IsEmpty())
        RemoveDistantLandRecord(slots.arrDistantLand.GetSize() - 1);
    // Moved out because the whole state is reset below; terrains kept from before would otherwise
    // lose their only pointer.
    std::vector<SKeptLevelGround> arrKept = std::move(slots.arrKept);
    for (int i = 0; i < slots.arrTerrains.GetSize(); ++i) {
        c_LEVEL_TERRAIN* pTerrain = slots.arrTerrains[i];
        CWorld* pLevel = LevelOfNumber(slots.arrLevels[i]);
        // The number may by now belong to a level with another terrain, and that level's pointer
        // must be left alone.
        if (pLevel && pLevel->GetLevelTerrain() == pTerrain)
            pLevel->AttachLevelTerrain(nullptr);
        // Free slots pass through here as well: DetachTerrain leaves them their key while ground
        // is being kept.
        if (pTerrain && slots.bKeepGround && !slots.arrGroundKeys[i].IsEmpty()) {
            pTerrain->SetGroundAside();
            arrKept.push_back({slots.arrGroundKeys[i], pTerrain});
        } else {
            delete pTerrain;
        }
    }
    const bool bKeepGround = slots.bKeepGround;
    // Resets all state in one step; the kept terrains and the flag are put back, so keeping goes
    // on until EndKeepingLevelGround.
    slots = SLevelTerrainSlots();
    slots.arrKept = std::move(arrKept);
    slots.bKeepGround = bKeepGround;
}

void BeginKeepingLevelGround()
{
    Slots().bKeepGround = true;
}

void EndKeepingLevelGround()
{
    SLevelTerrainSlots& slots = Slots();
    slots.bKeepGround = false;
    for (SKeptLevelGround& kept : slots.arrKept)
        delete kept.pTerrain;
    slots.arrKept.clear();
}

int GetDistantLandIndexOfLevel(int nLevel)
{
    if (nLevel < 0)
        return -1;
    CArray<int32_t>& arrIndex = Slots().arrDistantLandOfLevel;
    // Grows to the full level count at once: with 5 levels, asking for level 2 gives 5 entries. A
    // result of 0 or more also guarantees the entry exists, which RemoveDistantLandLevel relies on
    // when it writes to it directly.
    const int nWanted = std::max(nLevel + 1, GetGameLevels().GetSize());
    while (arrIndex.GetSize() < nWanted)
        arrIndex.Add(-1);
    return arrIndex[nLevel];
}

void AddDistantLandLevel(CWorld* pLevel)
{
    CWorld* pMain = GetMainTerrainLevel();
    c_LEVEL_TERRAIN* pTerrain = MainTerrain();
    if (!pLevel || !pMain || !pTerrain || GetDistantLandIndexOfLevel(pLevel->GetLevelNumber()) >= 0)
        return;
    SLevelTerrainBlock scratch;
    const SLevelTerrainBlock* pGround = nullptr;
    // Data that is not ready leaves no record. While the level reports its data as pending, later
    // updates call this function again to pick it up.
    if (pLevel->GetDistantLandData(scratch, pGround) != CWorld::DISTANT_DATA_READY)
        return;
    int dx = 0, dy = 0;
    // A level not linked to the main one within the search depth has no known place and gets no
    // distant land.
    if (!pLevel->FindNeighbourOffset(pMain, dx, dy, DISTANT_LAND_LINK_DEPTH))
        return;
    SDistantLandData data = DistantLandDataOf(*pGround, pLevel->GetWidth(), pLevel->GetHeight());
    // Offsets are in squares: dx = 50 and dy = -25 give a shift of 2000 and -1000 units.
    data.mPlacement = Translation(float(dx) * ENGINE_UNITS_PER_SQUARE, float(dy) * ENGINE_UNITS_PER_SQUARE);
    CDistantLandData record;
    record.m_iObject = AddDistantLandObject(*pTerrain, pLevel->GetFileName(), pLevel->GetWidth(), pLevel->GetHeight(),
                                            data);
    record.m_iSource = pLevel->GetLevelNumber();
    SLevelTerrainSlots& slots = Slots();
    // The record is indexed before the objects are placed, so FindDistantLandOfLevel already finds
    // it during that call.
    SetIndexGrowing(slots.arrDistantLandOfLevel, pLevel->GetLevelNumber(), slots.arrDistantLand.Add(record));
    PlaceDistantLevelObjects(pLevel, pGround->arrDistantLand);
}

void RemoveDistantLandLevel(CWorld* pLevel)
{
    if (!pLevel)
        return;
    // Comes before the record test because a level still waiting for its data has no record, yet
    // its read must be stopped.
    pLevel->CancelDistantData();
    const int nRecord = GetDistantLandIndexOfLevel(pLevel->GetLevelNumber());
    if (nRecord < 0)
        return;
    RemoveDistantLevelObjects(pLevel);
    // Cleared before the record goes, because the gap closing skips an equal index. Left at 1, the
    // entry would afterwards name the former record 2.
    Slots().arrDistantLandOfLevel[pLevel->GetLevelNumber()] = -1;
    RemoveDistantLandRecord(nRecord);
}

// Works over several calls: the first usually queues the file and returns, and a later one
// collects the bytes and builds the record.
void BuildDistantLandPiece(CWorld* pCurrent, int iPiece)
{
    c_LEVEL_TERRAIN* pTerrain = MainTerrain();
    if (!pCurrent || !pTerrain || iPiece < 0 || iPiece >= pCurrent->GetNeighbourDistantLands().GetSize())
        return;
    const CNeighbourDistantLand& piece = pCurrent->GetNeighbourDistantLands()[iPiece];
    if (CFileManager::GetFileTime(piece.m_strName) == 0)
        return;
    SLevelTerrainSlots& slots = Slots();
    uint8_t* pBytes = nullptr;
    int nSize = 0, bCompressed = 0;
    if (!FileAsyncLoaderQueue(piece.m_strName, &pBytes, &nSize, &bCompressed, 0)) {
        while (slots.arrPendingPieceNames.GetSize() <= iPiece)
            slots.arrPendingPieceNames.Add(CSStringA());
        // The stored name marks the piece as pending, which makes later updates call again and
        // lets the request be cancelled.
        slots.arrPendingPieceNames[iPiece] = piece.m_strName;
        return;
    }
    // The request is finished once the bytes arrive, so the mark goes even if reading them fails
    // below.
    if (iPiece < slots.arrPendingPieceNames.GetSize())
        slots.arrPendingPieceNames[iPiece] = CSStringA();
    CLevelHeader header;
    SLevelTerrainBlock ground;
    const bool bRead = ReadLevelGroundFromBytes(pBytes, nSize, bCompressed, header, ground);
    // Freed only after ReadLevelGroundFromBytes has returned and its archive, which reads from
    // these bytes, is gone.
    if (pBytes)
        ThreadFree(pBytes);
    if (!bRead)
        return;
    SDistantLandData data = DistantLandDataOf(ground, header.m_nWidth, header.m_nHeight);
    data.mPlacement = Translation(float(piece.m_nOffsetX) * ENGINE_UNITS_PER_SQUARE,
                                  float(piece.m_nOffsetY) * ENGINE_UNITS_PER_SQUARE);
    CDistantLandData record;
    record.m_iObject = AddDistantLandObject(*pTerrain, piece.m_strName, header.m_nWidth, header.m_nHeight, data);
    // Piece 0 becomes -1 and piece 3 becomes -4, so pieces never collide with level numbers, which
    // start at 0.
    record.m_iSource = -1 - iPiece;
    SetIndexGrowing(slots.arrDistantLandOfPiece, iPiece, slots.arrDistantLand.Add(record));
    PlaceDistantLandPieceObjects(pCurrent, iPiece, ground.arrDistantLand);
}

void ReleaseDistantLandPiece(int iPiece)
{
    SLevelTerrainSlots& slots = Slots();
    // The update pass queues a piece only while it has no record, so cancelling the request is all
    // there is to undo.
    if (HasPendingName(iPiece)) {
        FileAsyncLoaderCancel(slots.arrPendingPieceNames[iPiece]);
        slots.arrPendingPieceNames[iPiece] = CSStringA();
        return;
    }
    const int nRecord = IndexIn(slots.arrDistantLandOfPiece, iPiece);
    if (nRecord < 0)
        return;
    RemoveDistantLandPieceObjects(iPiece);
    slots.arrDistantLandOfPiece[iPiece] = -1;
    RemoveDistantLandRecord(nRecord);
}

void CancelPendingDistantLandPieces()
{
    for (CSStringA& strName : Slots().arrPendingPieceNames) {
        if (!strName.IsEmpty())
            FileAsyncLoaderCancel(strName);
        strName = CSStringA();
    }
}

bool IsDistantLandPieceActive(int iPiece)
{
    return IndexIn(Slots().arrDistantLandOfPiece, iPiece) >= 0 || HasPendingName(iPiece);
}

void RefreshDistantLandOrigins()
{
    CWorld* pMain = GetMainTerrainLevel();
    c_LEVEL_TERRAIN* pTerrain = MainTerrain();
    if (IsStillGame() || !pMain || !pTerrain)
        return;
    // The pieces are placed with the terrain's origin too, which moves with the current level.
    const CArray<CNeighbourDistantLand>& arrPieces = pMain->GetNeighbourDistantLands();
    for (const CDistantLandData& record : Slots().arrDistantLand) {
        CWorld* pSource = LevelOfNumber(record.m_iSource);
        // Undoes the coding of the source: -4 gives piece 3. For a level number the result is
        // negative, so a record whose level is gone matches neither branch below and is skipped.
        const int iPiece = -1 - record.m_iSource;
        int dx = 0, dy = 0;
        // Without a link to the new main level the object keeps its former placement.
        if (pSource && !pSource->FindNeighbourOffset(pMain, dx, dy, DISTANT_LAND_LINK_DEPTH))
            continue;
        if (!pSource && iPiece >= 0 && iPiece < arrPieces.GetSize()) {
            dx = arrPieces[iPiece].m_nOffsetX;
            dy = arrPieces[iPiece].m_nOffsetY;
        } else if (!pSource) {
            continue;
        }
        const c_MATRIX mPlace = Translation(float(dx) * ENGINE_UNITS_PER_SQUARE, float(dy) * ENGINE_UNITS_PER_SQUARE);
        SetDistantLandObjectMatrix(mPlace, *pTerrain, record.m_iObject);
    }
}

void UpdateLevelTerrainSlots(CWorld* pCurrent, int bForce, const SLevelTerrainWants& wants)
{
    // A renderer that does not know its data folder yet (early in a game's start) could not find the
    // textures distant land is seen by; a later update adds it.
    const bool bRendererWithoutData = GetD3DInterface() && !*GetEngineDataRoot();
    if (IsStillGame() || bRendererWithoutData)
        return;
    SLevelTerrainSlots& slots = Slots();
    // Slot 0 free while another slot shows a loaded level: that level becomes the main one.
    if (!slots.arrLevels.IsEmpty() && slots.arrLevels[0] == -1) {
        // BuildLevelTerrainSlot releases the level's slot and takes the first free one, which is
        // slot 0. The loop stops there because slot 0 is now filled.
        for (int i = 1; i < slots.arrLevels.GetSize(); ++i) {
            CWorld* pLevel = LevelOfNumber(slots.arrLevels[i]);
            if (pLevel && pLevel->IsFullyLoaded()) {
                BuildLevelTerrainSlot(pLevel, 0);
                break;
            }
        }
    }
    const int nLoading = CountLoadingLevels();
    // Counted before anything is dropped, so loads cancelled in this pass still use up the limit
    // until the next update.
    int nPending = CountPendingLoads();
    const CArray<CWorld*>& arrLevels = GetGameLevels();
    // Only levels covered by the flags are dropped; one beyond them keeps its distant land.
    for (int i = 0; i < int(wants.arrLevels.size()) && i < arrLevels.GetSize(); ++i) {
        CWorld* pLevel = arrLevels[i];
        if (pLevel && (GetDistantLandIndexOfLevel(i) >= 0 || pLevel->IsDistantDataPending()) && !wants.arrLevels[i])
            RemoveDistantLandLevel(pLevel);
    }
    for (int i = 0; i < arrLevels.GetSize(); ++i) {
        CWorld* pLevel = arrLevels[i];
        if (!pLevel || GetDistantLandIndexOfLevel(i) >= 0 || !IsWanted(wants.arrLevels, i))
            continue;
        const bool bPending = pLevel->IsDistantDataPending();
        // A pending level always passes, since calling again is how its data is collected. With a
        // limit of 3 and 2 loads waiting, one new level may start; if it stays without a record
        // the count is 3 and the next is refused.
        const bool bStart = bForce ? pLevel == pCurrent || bPending
                                   : (nLoading == 0 && nPending < wants.nLoadLimit) || bPending;
        if (!bStart)
            continue;
        AddDistantLandLevel(pLevel);
        // A level that gets its record at once uses no place under the limit.
        if (GetDistantLandIndexOfLevel(i) < 0 && !bPending)
            ++nPending;
    }
    // Unwanted pieces go first, in their own loop, before new ones are queued.
    for (int i = 0; i < int(wants.arrPieces.size()); ++i) {
        if (!wants.arrPieces[i])
            ReleaseDistantLandPiece(i);
    }
    for (int i = 0; i < int(wants.arrPieces.size()); ++i) {
        if (!wants.arrPieces[i] || IndexIn(slots.arrDistantLandOfPiece, i) >= 0)
            continue;
        const bool bPending = HasPendingName(i);
        // bForce has no effect on pieces; a new one waits for the loading levels and the shared
        // limit.
        if (!((nLoading == 0 && nPending < wants.nLoadLimit) || bPending))
            continue;
        BuildDistantLandPiece(pCurrent, i);
        if (HasPendingName(i) && !bPending)
            ++nPending;
    }
}

// The result holds pointers into the tables of ground, not copies, so ground must outlive every
// use of it.
SDistantLandData DistantLandDataOf(const SLevelTerrainBlock& ground, int nWidth, int nHeight)
{
    SDistantLandData data;
    // Altitudes come as 4 values per square in each direction, so a level of 100 by 80 squares
    // needs a table of 400 by 320; another size leaves the pointer null.
    const bool bSized = ground.arrAltitudes.GetWidth() == 4 * nWidth && ground.arrAltitudes.GetHeight() == 4 * nHeight;
    data.pAltitudes = bSized ? ground.arrAltitudes.GetData() : nullptr;
    const CDynamicArrayRaw1& bottom = ground.arrAltitudesBottom;
    const CDynamicArrayRaw1& right = ground.arrAltitudesRight;
    // The extra row needs more than 4 values per square, at least 401 for a width of 100, and is
    // otherwise left out. The extra column follows the same rule with the height.
    data.pExtraRow = bottom.GetCount() > 4 * nWidth ? bottom.GetData() : nullptr;
    data.pExtraColumn = right.GetCount() > 4 * nHeight ? right.GetData() : nullptr;
    data.mPlacement = Translation(0.0f, 0.0f);
    return data;
}

bool ReadLevelGround(CSArchive& archive, CLevelHeader& header, SLevelTerrainBlock& ground)
{
    // The markers are not used, but they are read along with the header to bring the archive to
    // the terrain block. The block comes last because its size is taken from the header.
    CLevelMarkersArray arrMarkers;
    return archive.IsOk() && ReadLevelHeaderAndMarkers(archive, header, arrMarkers) &&
           ReadLevelTerrainBlock(archive, ground, header.m_nWidth, header.m_nHeight);
}

bool ReadLevelGroundFromBytes(uint8_t*& pData, int& nSize, int bCompressed, CLevelHeader& header,
                              SLevelTerrainBlock& ground)
{
    CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, bCompressed ? TERRAIN_LEVEL_FILE_MODE : STREAM_READ));
    if (ReadLevelGround(archive, header, ground))
        return true;
    REPORT_ERROR("Distant land data cannot be read (%d bytes) !", nSize);
    return false;
}

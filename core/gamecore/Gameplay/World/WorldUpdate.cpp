// The per-turn update of a level, its active cells, the broadcasts to all its objects, parking and
// the unload of its data.
#include <cstdlib>

#include "3dengineex/Level/LevelTerrain.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/TrailControl.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/ImpactBursts.h"
#include "gamecore/Session/GamePlayers.h"

namespace {

// Given in position units and shifted down to whole cells when used. A radius of less than one
// cell, 0 included, leaves the active cells as they are.
int s_nActiveRadius = 0;
LevelScriptTickFn s_pfnLevelScriptTick = nullptr;

// Objects that survive an unload of their level: params word 5 bit, or placed by the loader.
constexpr uint32_t PARAMS_FLAG_SURVIVES_UNLOAD = 0x1000;
// Overrides both reasons for survival, but not the rule that dead units are kept.
constexpr uint32_t OBJECT_FLAG_NO_SURVIVAL = 0x80;

} // namespace

int GetActiveRadius()
{
    return s_nActiveRadius;
}

void SetActiveRadius(int nRadius)
{
    s_nActiveRadius = nRadius;
}

void SetLevelScriptTick(LevelScriptTickFn pfnTick)
{
    s_pfnLevelScriptTick = pfnTick;
}

void CWorld::UpdateScriptObjects(int bTimers)
{
    if (s_pfnLevelScriptTick)
        s_pfnLevelScriptTick(*this, bTimers);
}

// Runs one turn: script, active cells, objects in active cells, looks of the others, trails,
// teleport arrivals, map signs, and last an unload that was asked for on the way. The two resets
// at the top happen even for a level that is not loaded.
void CWorld::UpdateTurn()
{
    m_nUpdatedObjects = 0;
    m_arrUnreadableObjects.clear();
    if (!m_bFullyLoaded)
        return;
    ++m_nTurn;
    ClearSearchResults();
    if (s_pfnLevelScriptTick) {
        UpdateScriptObjects(1);
        // The script may have unloaded the level. m_bInUpdate is not set yet at this point, so
        // such an unload takes effect at once and the cells are gone.
        if (!m_bFullyLoaded)
            return;
    }
    // From here on UnloadLevelData only notes the request, since the cell lists are being walked.
    m_bInUpdate = 1;
    UpdateActiveCells();
    {
        // An object may be linked into several cells; Visit returns null for one already seen this
        // turn, so it is updated once.
        CStoreableOnceListIterator once;
        for (int y = 0; y < m_arrObjectsLists.GetHeight(); ++y) {
            for (int x = 0; x < m_arrObjectsLists.GetWidth(); ++x) {
                CObjectsList* pCell = m_arrObjectsLists.GetCell(x, y);
                if (!pCell->GetFirst() || !m_bitsActiveCells.Get(x, y))
                    continue;
                CObjectsListIterator iterator(*pCell, true);
                while (CStoreable* pObject = iterator.Next()) {
                    CStoreable* pVisited = once.Visit(pObject);
                    if (!pVisited)
                        continue;
                    ++m_nUpdatedObjects;
                    // A result of -1 ends the walk through this cell only; the next cell goes on
                    // as usual.
                    if (pVisited->UpdateTurn() == -1)
                        break;
                    // Effects are presentation: they draw only from the particle generators.
                    pVisited->GetEntityHolder().StepParticleEffect();
                }
            }
        }
        // Uses the same visited set, so an object that lies in both an active and a dormant cell
        // gets its full update and not a second, visual one. For that it has to run after the loop
        // above.
        UpdateDormantLooks(once);
        UpdateTrailControls();
    }
    if (m_bRefreshTeleports) {
        // Cleared before the call, so that a request made during the arrivals is kept for the next
        // turn.
        m_bRefreshTeleports = 0;
        CompleteTeleportArrivals(*this);
    }
    AgeMapSigns();
    // Must be cleared before the unload below, which would otherwise only set the request again.
    m_bInUpdate = 0;
    if (m_bUnloadRequested) {
        UnloadLevelData();
        m_bUnloadRequested = 0;
    }
}

void CWorld::UpdateDormantLooks(CStoreableOnceListIterator& once)
{
    for (int y = 0; y < m_arrObjectsLists.GetHeight(); ++y) {
        for (int x = 0; x < m_arrObjectsLists.GetWidth(); ++x) {
            CObjectsList* pCell = m_arrObjectsLists.GetCell(x, y);
            if (!pCell->GetFirst() || m_bitsActiveCells.Get(x, y))
                continue;
            CObjectsListIterator iterator(*pCell, true);
            while (CStoreable* pObject = iterator.Next()) {
                CStoreable* pVisited = once.Visit(pObject);
                if (pVisited && pVisited->UpdateVisual() == -1)
                    break;
            }
        }
    }
}

bool CWorld::IsCellActive(int nCellX, int nCellY) const
{
    return m_bitsActiveCells.Get(nCellX, nCellY) != 0;
}

bool CWorld::HasActiveCells() const
{
    return m_bitsActiveCells.GetData() != nullptr;
}

// Starts with all cells active if there is no bitmap yet. Dropping the centres makes the next
// CollectHeroCells see the heroes as new, so the area is worked out again.
void CWorld::ResetActiveCells()
{
    if (m_bFullyLoaded && s_nActiveRadius < 1024 && !m_bitsActiveCells.GetData()) {
        m_bitsActiveCells.Create(m_arrObjectsLists.GetWidth(), m_arrObjectsLists.GetHeight());
        for (int y = 0; y < m_arrObjectsLists.GetHeight(); ++y)
            for (int x = 0; x < m_arrObjectsLists.GetWidth(); ++x)
                m_bitsActiveCells.Set(x, y, 1);
    }
    m_arrActiveCentres.RemoveAll();
}

// Brings arrCells in line with the cells of the heroes that can be placed in this level's
// coordinates, and returns whether anything differed. Entries go by order found and not by slot:
// if the first of two heroes leaves, the second one's cell is compared with the first entry and
// the list shrinks to one.
bool CWorld::CollectHeroCells(CArray<CSPoint3D>& arrCells) const
{
    const IGamePlayers& players = GetGamePlayers();
    bool bChanged = false;
    int nFound = 0;
    for (int i = 0; i < players.GetSlotCount(); ++i) {
        const CStoreable* pHero = players.GetHero(i);
        CSPoint3D position;
        if (!pHero || !ConvertPosition(position, pHero->GetPosition(), this, pHero->GetLevel()))
            continue;
        const CSPoint3D cell = {position.x >> OBJECT_CELL_SHIFT, position.y >> OBJECT_CELL_SHIFT, 0};
        if (nFound >= arrCells.GetSize()) {
            arrCells.Add(cell);
            bChanged = true;
        } else if (arrCells[nFound].x != cell.x || arrCells[nFound].y != cell.y) {
            arrCells[nFound] = cell;
            bChanged = true;
        }
        ++nFound;
    }
    if (nFound != arrCells.GetSize()) {
        arrCells.SetSize(nFound);
        bChanged = true;
    }
    return bChanged;
}

void CWorld::UpdateActiveCells()
{
    const int nWidth = m_arrObjectsLists.GetWidth();
    const int nHeight = m_arrObjectsLists.GetHeight();
    // A new bitmap starts fully active, so cells out of range go through the deactivation below
    // and their objects are told.
    if (!m_bitsActiveCells.GetData()) {
        m_bitsActiveCells.Create(nWidth, nHeight);
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x)
                m_bitsActiveCells.Set(x, y, 1);
    }
    // The test for 0 comes first, so without a radius the centres are not even collected.
    const int R = s_nActiveRadius >> OBJECT_CELL_SHIFT;
    // Only a hero that changed cell, or a change in the number of heroes, moves the area.
    if (R == 0 || !CollectHeroCells(m_arrActiveCentres))
        return;
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            bool bInRange = false;
            for (const CSPoint3D& centre : m_arrActiveCentres) {
                if (ApproxLength2D(std::abs(x - centre.x), std::abs(y - centre.y)) <= R) {
                    bInRange = true;
                    break;
                }
            }
            if (bInRange) {
                m_bitsActiveCells.Set(x, y, 1);
                continue;
            }
            // Only a cell that goes from active to dormant notifies its objects; one that was
            // dormant already is passed over. If the last hero leaves, no centre is left and each
            // active cell takes this path.
            if (!m_bitsActiveCells.Get(x, y))
                continue;
            m_bitsActiveCells.Set(x, y, 0);
            CObjectsListIterator iterator(*m_arrObjectsLists.GetCell(x, y), true);
            while (CStoreable* pObject = iterator.Next()) {
                if (!IsClassIdOf(pObject->GetClassId(), CLASS_ID_VIRTUAL) && pObject->OnCellDeactivated() == -1)
                    break;
            }
        }
    }
}

// Takes over the control, which is deleted here in the class once its time is up or the trails are
// destroyed. The lifetime sits at the same index in a second array, so both arrays must always
// change together.
void CWorld::AddTrailControl(CTrailControl* pControl, int32_t nLifeTime)
{
    if (!pControl)
        return;
    m_arrTrailControls.Add(pControl);
    m_arrTrailLifetimes.Add(nLifeTime);
}

void CWorld::UpdateTrailControls()
{
    int i = 0;
    while (i < m_arrTrailControls.GetSize()) {
        // A control goes when its lifetime reaches 0 or it is empty. With a lifetime of 2 it stays
        // through two updates and is deleted in the third.
        if (m_arrTrailLifetimes[i] != 0 && !m_arrTrailControls[i]->IsEmpty()) {
            --m_arrTrailLifetimes[i];
            ++i;
            continue;
        }
        delete m_arrTrailControls[i];
        // The next control moves into index i, so i is not advanced after a removal.
        m_arrTrailControls.RemoveAt(i);
        m_arrTrailLifetimes.RemoveAt(i);
    }
}

void CWorld::DestroyTrailControls()
{
    for (CTrailControl* pControl : m_arrTrailControls)
        delete pControl;
    m_arrTrailControls.RemoveAll();
    m_arrTrailLifetimes.RemoveAll();
}

// A negative nCellX stands for the object's own cell, and nCellY is then ignored. Returns false if
// the level is not loaded or the cell does not exist.
bool CWorld::AddToCell(CStoreable* pObject, int nCellX, int nCellY, bool bAtHead)
{
    if (!m_bFullyLoaded || !pObject)
        return false;
    if (nCellX < 0) {
        nCellX = pObject->GetCellX();
        nCellY = pObject->GetCellY();
    }
    CObjectsList* pCell = GetCell(nCellX, nCellY);
    if (!pCell)
        return false;
    pCell->Insert(pObject, bAtHead);
    return true;
}

// Finds the cell as AddToCell does. An object linked under explicit cell numbers has to be removed
// with the same numbers.
bool CWorld::RemoveFromCell(CStoreable* pObject, int nCellX, int nCellY, bool bFromHead)
{
    if (!m_bFullyLoaded || !pObject)
        return false;
    if (nCellX < 0) {
        nCellX = pObject->GetCellX();
        nCellY = pObject->GetCellY();
    }
    CObjectsList* pCell = GetCell(nCellX, nCellY);
    return pCell && pCell->Remove(pObject, bFromHead);
}

// Keeps an object for a level whose cells are not loaded; a loaded level ignores the call. The
// loader flag set here also makes the object count as surviving when ReleaseOnUnload later decides
// about it.
void CWorld::ParkObject(CStoreable* pObject, const CSPoint3D& position, uint8_t nDirection)
{
    if (!pObject || m_bFullyLoaded)
        return;
    m_arrParkedObjects.Add(CRef<CStoreable>());
    m_arrParkedObjects[m_arrParkedObjects.GetSize() - 1].Share(pObject);
    pObject->SetLevel(this);
    // Only the first direction value is replaced; the other two are carried over from the object.
    const uint8_t anDir[3] = {nDirection, pObject->GetDirection()[1], pObject->GetDirection()[2]};
    // The level's cells are not loaded, so the move links nothing; it sets and pushes the position.
    pObject->SetPosition({position.x, position.y, 0}, anDir);
    pObject->SetFlags(pObject->GetFlags() | OBJECT_FLAG_LINKED | OBJECT_FLAG_PLACED_BY_LOADER);
    pObject->OnShowHide(0);
}

// Calls pfnCall for the objects in the cells, if the level is loaded, and then for the parked ones
// in any case. It is finished on return, so callers may pass the address of a local variable as
// the context.
void CWorld::Broadcast(void (*pfnCall)(CStoreable* pObject, void* pContext), void* pContext)
{
    if (m_bFullyLoaded)
        VisitObjectsOnce(pfnCall, pContext);
    // A call may drop a parked object: walk a copy of the references.
    CArray<CRef<CStoreable>> arrParked;
    arrParked = m_arrParkedObjects;
    for (CRef<CStoreable>& parked : arrParked) {
        if (parked)
            pfnCall(parked.Get(), pContext);
    }
}

void CWorld::NotifyShowHide(int nShow)
{
    // When showing, the terrain is built before the objects are told. When hiding, the order is
    // reversed: the objects hear of it while the terrain still exists.
    if (nShow && m_bFullyLoaded && !m_pLevelTerrain)
        BuildLevelTerrain();
    Broadcast([](CStoreable* pObject, void* p) { pObject->OnShowHide(*static_cast<int*>(p)); }, &nShow);
    if (!nShow) {
        if (m_bFullyLoaded)
            ReleaseLevelTerrain();
        DestroyTrailControls();
    EndImpactBursts(this);
    }
}

// Tells the objects how far positions move when the reference level changes from pOld to pNew. The
// frame offset is updated even if the two are the same or one is null.
void CWorld::NotifyLevelShift(CWorld* pOld, CWorld* pNew, int bSuppress)
{
    if (bSuppress)
        return;
    UpdateFrameOffset(pNew);
    if (!pOld || !pNew || pOld == pNew)
        return;
    int nOldX = 0, nOldY = 0, nNewX = 0, nNewY = 0;
    // A level that is not found as a neighbour counts as lying at offset 0, 0.
    if (!FindNeighbourOffset(pOld, nOldX, nOldY, 1))
        nOldX = nOldY = 0;
    if (!FindNeighbourOffset(pNew, nNewX, nNewY, 1))
        nNewX = nNewY = 0;
    struct SShift {
        CWorld* pOld;
        CWorld* pNew;
        int nDx, nDy;
    } shift = {pOld, pNew, 256 * (nNewX - nOldX), 256 * (nNewY - nOldY)};
    auto call = [](CStoreable* pObject, void* p) {
        const SShift& s = *static_cast<SShift*>(p);
        pObject->OnLevelShift(s.pOld, s.pNew, s.nDx, s.nDy);
    };
    Broadcast(call, &shift);
    // Heroes not linked into a cell are missed by the walk over the cells. Only the new level
    // calls them, so they are not shifted again by each other level that gets this call.
    if (pNew != this)
        return;
    const IGamePlayers& players = GetGamePlayers();
    for (int i = 0; i < players.GetSlotCount(); ++i) {
        CStoreable* pHero = players.GetHero(i);
        if (pHero && !pHero->HasFlag(OBJECT_FLAG_LINKED))
            call(pHero, &shift);
    }
}

void CWorld::NotifyLevelLoaded(CWorld* pLevel)
{
    Broadcast([](CStoreable* pObject, void* p) { pObject->OnLevelLoaded(static_cast<CWorld*>(p)); }, pLevel);
}

void CWorld::NotifyLevelRemoved(CWorld* pLevel)
{
    Broadcast([](CStoreable* pObject, void* p) { pObject->OnLevelRemoved(static_cast<CWorld*>(p)); }, pLevel);
}

void CWorld::NotifyPlayerLeft(int nPlayer)
{
    // A negative index has no signs to remove, but the objects are still told.
    if (nPlayer >= 0)
        RemovePlayerMapSigns(nPlayer);
    Broadcast([](CStoreable* pObject, void* p) { pObject->OnPlayerLeft(*static_cast<int*>(p)); }, &nPlayer);
}

void CWorld::NotifyPlayerSlotCleared(int nPlayer)
{
    Broadcast([](CStoreable* pObject, void* p) { pObject->OnPlayerSlotCleared(*static_cast<int*>(p)); }, &nPlayer);
}

// Unlike NotifyShowHide with 0, this releases the terrain before the objects are told and does not
// reach the parked ones.
void CWorld::HideAllObjects()
{
    if (!m_pLevelTerrain || !m_bFullyLoaded)
        return;
    ReleaseLevelTerrain();
    DestroyTrailControls();
    VisitObjectsOnce([](CStoreable* pObject, void*) { pObject->OnShowHide(0); }, nullptr);
}

// Decides what becomes of an object in a cell about to be freed: it goes with the cell, is parked
// for the next load, or is cut loose from the level because something else still holds it.
void CWorld::ReleaseOnUnload(CStoreable* pObject)
{
    const uint32_t nClassId = pObject->GetClassId();
    if (IsClassIdOf(nClassId, CLASS_ID_VIRTUAL))
        return;
    // Missiles and passing effects that only the cell holds go with it; a lasting follower stays.
    if (pObject->GetRefCount() == 1 && IsClassIdOf(nClassId, CLASS_ID_MISSILE))
        return;
    if (pObject->GetRefCount() == 1 && IsClassIdOf(nClassId, CLASS_ID_DYNAMIC)) {
        const auto* pDynamic = dynamic_cast<const CDynamic*>(pObject);
        // An object that is not a CDynamic after all gets lifetime 0 and so counts as a passing
        // effect.
        const int16_t nLifeTime = pDynamic ? pDynamic->GetLifeTime() : 0;
        if (nLifeTime >= 0 && nLifeTime != DYNAMIC_LIFETIME_ENDLESS)
            return;
    }
    const uint32_t nFlags = pObject->GetFlags();
    const bool bSurvives = (pObject->GetParamsWord(PARAMS_WORD_PLACEMENT_FLAGS) & PARAMS_FLAG_SURVIVES_UNLOAD) ||
                           (nFlags & OBJECT_FLAG_PLACED_BY_LOADER);
    // A dead unit is parked whatever its survival flags say.
    const bool bDeadUnit = IsClassIdOf(nClassId, CLASS_ID_UNIT_BASE) && !(nFlags & OBJECT_FLAG_ALIVE);
    if ((bSurvives && !(nFlags & OBJECT_FLAG_NO_SURVIVAL)) || bDeadUnit) {
        m_arrParkedObjects.Add(CRef<CStoreable>());
        m_arrParkedObjects[m_arrParkedObjects.GetSize() - 1].Share(pObject);
        pObject->OnShowHide(0);
        return;
    }
    // Held by something besides the cell: it outlives the cell grid, so it must no longer count as
    // alive and linked into a cell that is about to be freed. As at the level's own end (which no longer
    // finds it in a cell) it lets go of what it holds, or objects holding each other (a mount and its
    // rider, a hero and its companions) would never be freed, and it no longer points at the level,
    // which its holder may outlive.
    if (pObject->GetRefCount() > 1) {
        pObject->SetFlags(nFlags & ~(OBJECT_FLAG_LINKED | OBJECT_FLAG_ALIVE));
        pObject->OnShowHide(0);
        pObject->ReleaseEntity(0);
        // The level pointer is cleared only if it still points here, as the object may belong to
        // another level by now.
        if (pObject->GetLevel() == this)
            pObject->SetLevel(nullptr);
    }
}

// Frees all that belongs to the loaded state; the objects to be kept move to m_arrParkedObjects
// first. During an update it only notes the request, and UpdateTurn calls it again at the end of
// the turn.
void CWorld::UnloadLevelData()
{
    if (!m_bFullyLoaded)
        return;
    if (m_bInUpdate) {
        m_bUnloadRequested = 1;
        return;
    }
    // Found objects must not outlive their level through the lists that hold them.
    ClearSearchResults();
    GetFoundTargets().RemoveAll();
    GameLevelRemoved(this);
    ReleaseLevelTerrain();
    DestroyTrailControls();
    // Has to run while the grid still exists, since the objects are reached and held through its
    // cells.
    for (int y = 0; y < m_arrObjectsLists.GetHeight(); ++y) {
        for (int x = 0; x < m_arrObjectsLists.GetWidth(); ++x) {
            CObjectsListIterator iterator(*m_arrObjectsLists.GetCell(x, y), true);
            while (CStoreable* pObject = iterator.Next())
                ReleaseOnUnload(pObject);
        }
    }
    // Cleared before the data is freed, so that AddToCell and RemoveFromCell refuse any call made
    // while objects are being released.
    m_bFullyLoaded = 0;
    FreeLoadedData();
    m_arrCellMask.Free();
    m_arrOccupied.Free();
    m_mapOccupancyOverlaps.clear();
    m_arrFree.Free();
    m_arrSavedBits.Free();
    m_bitsSquareObjects.Free();
    m_mapSquareObjects.clear();
    // With no bitmap left, ResetActiveCells or UpdateActiveCells makes a new one sized for the
    // grid of the next load.
    m_bitsActiveCells.Free();
    m_arrActiveCentres.RemoveAll();
    // The signs of the objects go with them; script and player signs stay.
    RemoveMapSigns([](const CMapSign& sign, int32_t) { return sign.m_anValues[MAP_SIGN_OBJECT] == 1; }, 0, false);
}

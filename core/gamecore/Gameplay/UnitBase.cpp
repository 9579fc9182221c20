/*
 * Holds the state and life cycle that units share: setup from params, placing in and removal from
 * a level, and saving. BindParams gives hit points, radius and script; PlaceInLevel works out the
 * standing height, enters the unit in the level and raises its event; RemoveFromLevel undoes this
 * and, for a full removal, lets ReleaseEntity drop the links to other objects. Those links are
 * counted references, so each path that ends a unit or a level has to release them. Store and Load
 * mirror each other value by value, and the level and player callbacks are passed on to the
 * companion.
 */
#include "gamecore/Gameplay/UnitBase.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/GroundFit.h"
#include "gamecore/Gameplay/Movement/UnitFlyable.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"
#include "gamecore/Gameplay/Movement/UnitPhysicsCharacters.h"
#include "gamecore/Gameplay/Movement/UnitTeleport.h"
#include "gamecore/Gameplay/PointArchive.h"
#include "gamecore/Gameplay/StoredValue.h"
#include "gamecore/Gameplay/Units/UnitIdleSound.h"
#include "gamecore/Gameplay/World/LevelTables.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

REGISTER_STOREABLE_CLASS(CUnitBase, CLASS_ID_UNIT_BASE);

namespace {

// Height of a flyer placed without a place of its own, above the surface.
constexpr int32_t FLYER_PLACEMENT_HEIGHT = 640;
// BindParams starts from this radius, so a unit without a mesh gets 16.
constexpr int16_t MIN_UNIT_RADIUS = 16;
// Written after each list's count. The loaders read it only to step over it.
constexpr int32_t LIST_GROW_BY = 4;

// Releases first, so loading over a used unit does not keep the old object.
template <class T> void ReadRef(CSArchive& archive, CRef<T>& ref)
{
    ref.Release();
    LoadElement(archive, ref);
}

// An empty reference lives in no level, so the cleanup in OnLevelRemoved leaves orders and actions
// without a target alone.
bool LivesIn(const CStoreable* pObject, const CWorld* pLevel)
{
    return pObject && pObject->GetLevel() == pLevel;
}

} // namespace

bool CScriptCall::Load(CSArchive& archive)
{
    ReadValue(archive, m_nKind);
    for (int32_t& nParam : m_anParams)
        archive.ReadI32(nParam);
    // The item id is stored by name, so the stored size of a call is not fixed and the caller can
    // only check the count against a minimum size.
    ReadUpdateIdByName(archive, m_nItemId);
    ReadRef(archive, m_pTarget);
    return archive.IsOk();
}

void CScriptCall::Store(CSArchive& archive) const
{
    WriteValue(archive, m_nKind);
    for (int32_t nParam : m_anParams)
        archive.WriteI32(nParam);
    WriteUpdateIdAsName(m_nItemId, archive);
    archive.WriteObjectRef(m_pTarget.Get());
}

// ---------------------------------------------------------------------------------------------------

CUnitBase::CUnitBase() = default;

CUnitBase::~CUnitBase()
{
    DropScript();
}

int GetRunningGameKind()
{
    return GetSession().m_nGameKind;
}

unsigned CUnitBase::GetClassId() const
{
    return CLASS_ID_UNIT_BASE;
}

void CUnitBase::StoreOrders(CSArchive& archive)
{
    archive.WriteObjectRef(m_pCurrentOrder.Get());
    archive.WriteI32(static_cast<int32_t>(m_arrOrders.size()));
    archive.WriteI32(LIST_GROW_BY);
    for (const CRef<CCommand>& order : m_arrOrders)
        archive.WriteObjectRef(order.Get());
    WriteValue(archive, m_nOrderIndex);
    archive.WriteObjectRef(m_pListedOrder.Get());
    ScriptInstance::Store(m_pScript, archive);
}

bool CUnitBase::LoadOrders(CSArchive& archive)
{
    ReadRef(archive, m_pCurrentOrder);
    int32_t nCount = 0, nGrowBy = 0;
    archive.ReadI32(nCount);
    archive.ReadI32(nGrowBy);
    m_arrOrders.clear();
    // The count has to pass this check before the cast to size_t below, which would turn -1 into
    // an enormous size.
    if (!archive.IsOk() || !CheckStoredCount(archive, nCount, 4, static_cast<int>(sizeof(CRef<CCommand>)), "unit orders")) {
        archive.MarkFailed();
        return false;
    }
    m_arrOrders.resize(static_cast<size_t>(nCount));
    for (CRef<CCommand>& order : m_arrOrders)
        LoadElement(archive, order);
    ReadValue(archive, m_nOrderIndex);
    ReadRef(archive, m_pListedOrder);
    // The old script is dropped before Restore puts the loaded one into m_pScript.
    DropScript();
    if (!ScriptInstance::Restore(archive, m_pScript, this)) {
        archive.MarkFailed();
        return false;
    }
    return archive.IsOk();
}

// The order of these writes is the stored format, and Load reads by position alone. A new value
// has to go into both methods at the same place, and behind a version test in Load if earlier
// saves are to stay readable, as with the linked unit and the level number at the end.
void CUnitBase::Store(CSArchive& archive)
{
    CStoreable::Store(archive);
    StoreOrders(archive);
    WriteValue(archive, m_nScriptEventPeriod);
    WriteValue(archive, m_nScriptEventCountdown);
    WriteValue(archive, m_nActionState);
    m_action.Store(archive);
    archive.WriteI32(static_cast<int32_t>(m_arrActions.size()));
    archive.WriteI32(LIST_GROW_BY);
    for (const CScriptCall& action : m_arrActions)
        action.Store(archive);
    archive.WriteObjectRef(m_pMoveCtrl.Get());
    WriteValue(archive, m_nMoveMode);
    WriteValue(archive, m_nRadius);
    WriteValue(archive, m_nGaitFlags);
    WriteValue(archive, m_nGaitDelay);
    WriteValue(archive, m_nSpeed);
    WriteValue(archive, m_nWantedSpeed);
    WriteValue(archive, m_nLeanPercent);
    for (int32_t nGoal : m_anMoveGoal)
        archive.WriteI32(nGoal);
    for (int16_t nValue : {m_nAnim, m_nPendingFrom, m_nPendingTo, m_nPendingLength, m_nIdleSoundTimer})
        WriteValue(archive, nValue);
    WriteValue(archive, m_nStateAnim);
    WriteValue(archive, m_nLastHeading);
    WriteValue(archive, m_nTurnLean);
    WriteValue(archive, m_nSpareA);
    WriteValue(archive, m_nDamageReportTimer);
    archive.WriteI32(m_nDamageTotal);
    archive.WriteObjectRef(m_pLastAttacker.Get());
    WriteValue(archive, m_nMapSignKind);
    WriteValue(archive, m_nCorpseTimer);
    WriteUpdateIdAsName(m_nRemainsParams, archive);
    m_arrPartyNums.Store(archive);
    WriteValue(archive, m_nNextAnimEvent);
    m_arrAnimEvents.Store(archive);
    WriteValue(archive, m_nTeleportTimer);
    archive.WriteI32(m_ptTeleport.x);
    archive.WriteI32(m_ptTeleport.y);
    archive.WriteI32(m_ptTeleport.z);
    WriteValue(archive, m_nTeleportHeading);
    WriteValue(archive, m_nTeleportLevel);
    WriteValue(archive, m_nSpareB);
    archive.WriteObjectRef(m_pMount.Get());
    archive.WriteObjectRef(m_pRider.Get());
    WriteValue(archive, m_nTimedEffect);
    WriteValue(archive, m_nTimedEffectParam);
    WriteValue(archive, m_nTimedEffectTimer);
    archive.WriteI32(m_nUnitSoundTurn);
    WriteValue(archive, m_nSpareC);
    WriteValue(archive, m_nLeanForward);
    WriteValue(archive, m_nLeanSide);
    archive.WriteObjectRef(m_pCompanion.Get());
    WriteValue(archive, m_shift.nDirection);
    WriteValue(archive, m_shift.nRelative);
    for (int16_t nValue : {m_shift.nDistance, m_shift.nFirst, m_shift.nLast})
        WriteValue(archive, nValue);
    WriteValue(archive, m_shift.nCarryX);
    WriteValue(archive, m_shift.nCarryY);
    StoreItems(archive, m_arrLoot);
    archive.WriteI32(m_nLootNextId);
    archive.WriteI32(m_nLootScript);
    archive.WriteU32(m_nLootTakenMask);
    StoreItems(archive, m_arrLoot2);
    archive.WriteI32(m_nLoot2Script);
    archive.WriteU32(m_nLoot2TakenMask);
    archive.WriteObjectRef(m_pLinkedUnit.Get());
    WriteValue(archive, m_nLevelNumber);
}

void CUnitBase::Load(CSArchive& archive)
{
    CStoreable::Load(archive);
    // On failure the rest of the unit is left unread, since the position in the archive no longer
    // means anything.
    if (!LoadOrders(archive))
        return;
    ReadValue(archive, m_nScriptEventPeriod);
    ReadValue(archive, m_nScriptEventCountdown);
    ReadValue(archive, m_nActionState);
    m_action.Load(archive);
    int32_t nActions = 0, nGrowBy = 0;
    archive.ReadI32(nActions);
    archive.ReadI32(nGrowBy);
    m_arrActions.clear();
    // An action takes at least 37 bytes: a count beyond the data is damage, not a size to allocate.
    if (nActions < 0 || !CheckLevelRecordCount(archive, nActions, 37, "unit actions")) {
        archive.MarkFailed();
        return;
    }
    m_arrActions.resize(static_cast<size_t>(nActions));
    for (CScriptCall& action : m_arrActions) {
        if (!action.Load(archive))
            return;
    }
    ReadRef(archive, m_pMoveCtrl);
    ReadValue(archive, m_nMoveMode);
    ReadValue(archive, m_nRadius);
    ReadValue(archive, m_nGaitFlags);
    ReadValue(archive, m_nGaitDelay);
    ReadValue(archive, m_nSpeed);
    ReadValue(archive, m_nWantedSpeed);
    ReadValue(archive, m_nLeanPercent);
    for (int32_t& nGoal : m_anMoveGoal)
        archive.ReadI32(nGoal);
    // Goes through pointers because a braced list holds copies: reading into its elements would
    // leave the members unchanged. The order is that of the list in Store.
    for (int16_t* pValue : {&m_nAnim, &m_nPendingFrom, &m_nPendingTo, &m_nPendingLength, &m_nIdleSoundTimer})
        ReadValue(archive, *pValue);
    ReadValue(archive, m_nStateAnim);
    ReadValue(archive, m_nLastHeading);
    ReadValue(archive, m_nTurnLean);
    ReadValue(archive, m_nSpareA);
    ReadValue(archive, m_nDamageReportTimer);
    archive.ReadI32(m_nDamageTotal);
    ReadRef(archive, m_pLastAttacker);
    ReadValue(archive, m_nMapSignKind);
    ReadValue(archive, m_nCorpseTimer);
    ReadUpdateIdByName(archive, m_nRemainsParams);
    m_arrPartyNums.Load(archive);
    ReadValue(archive, m_nNextAnimEvent);
    m_arrAnimEvents.Load(archive);
    ReadValue(archive, m_nTeleportTimer);
    ReadPoint3D(archive, m_ptTeleport);
    ReadValue(archive, m_nTeleportHeading);
    ReadValue(archive, m_nTeleportLevel);
    ReadValue(archive, m_nSpareB);
    ReadRef(archive, m_pMount);
    ReadRef(archive, m_pRider);
    ReadValue(archive, m_nTimedEffect);
    ReadValue(archive, m_nTimedEffectParam);
    ReadValue(archive, m_nTimedEffectTimer);
    archive.ReadI32(m_nUnitSoundTurn);
    ReadValue(archive, m_nSpareC);
    ReadValue(archive, m_nLeanForward);
    ReadValue(archive, m_nLeanSide);
    ReadRef(archive, m_pCompanion);
    ReadValue(archive, m_shift.nDirection);
    ReadValue(archive, m_shift.nRelative);
    ReadValue(archive, m_shift.nDistance);
    ReadValue(archive, m_shift.nFirst);
    ReadValue(archive, m_shift.nLast);
    ReadValue(archive, m_shift.nCarryX);
    ReadValue(archive, m_shift.nCarryY);
    if (!LoadItems(archive, m_arrLoot))
        return;
    archive.ReadI32(m_nLootNextId);
    archive.ReadI32(m_nLootScript);
    archive.ReadU32(m_nLootTakenMask);
    if (!LoadItems(archive, m_arrLoot2))
        return;
    archive.ReadI32(m_nLoot2Script);
    archive.ReadU32(m_nLoot2TakenMask);
    // Released outside the version test, so a unit loaded from an archive without this reference
    // does not keep an earlier one.
    m_pLinkedUnit.Release();
    if (IsArchiveVersionAtLeast(archive, UNIT_VERSION_LINKED_UNIT))
        ReadRef(archive, m_pLinkedUnit);
    // The value for archives that hold no level number.
    m_nLevelNumber = -1;
    if (IsArchiveVersionAtLeast(archive, UNIT_VERSION_LEVEL_NUMBER))
        ReadValue(archive, m_nLevelNumber);
    // Reached only when the orders, actions and both loot lists were accepted; the early returns
    // above skip it.
    RefreshAnimTable();
}

void CUnitBase::BindParams(uint32_t nParamsId)
{
    CStoreable::BindParams(nParamsId);
    SetHitPoints(GetMaxHitPoints());
    m_nFlags |= OBJECT_FLAG_ALIVE;
    m_nRadius = MIN_UNIT_RADIUS;
    if (const CGameMeshParams* pMesh = m_entity.GetMeshParams()) {
        // The radius is the farthest side of the box from the origin in x or y. Sides of -40, 30,
        // -20 and 25 give 40; a box within 16 on every side leaves the minimum.
        const SMeshParamsBox& bounds = pMesh->unionBox;
        for (int nSide : {bounds.x0, bounds.x1, bounds.y0, bounds.y1})
            m_nRadius = std::max<int16_t>(m_nRadius, static_cast<int16_t>(std::abs(nSide)));
    }
    RefreshAnimTable();
    int nKind = 0;
    // A unit whose class has no script gets null here and keeps the script state it had.
    if (const char* szScript = GetUnitClassScript(nParamsId, nKind))
        SetScript(szScript, 0);
}

// Returns the height to place the unit at and may also turn anDir to suit the ground. Take a unit
// that only flies, a surface at 100 and a depth of 20. From 100 + 20 + 32 = 152 upwards its own
// height is kept. Below that, on a free square of a fully loaded level, it is fitted to the
// terrain and raised by 20; elsewhere it goes to 100 + 640 = 740. A unit that only swims is fitted
// at any height.
int32_t CUnitBase::StandingHeight(CWorld& level, const CSPoint3D& position, uint8_t (&anDir)[3]) const
{
    const uint32_t nMoves = GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS);
    const bool bSwims = (nMoves & UNIT_MOVES_SWIMMING) != 0;
    const bool bFlies = (nMoves & UNIT_MOVES_FLYING) != 0;
    int bInWaterTable = 0;
    const int32_t nSurface = level.GetSurfaceHeight(position.x, position.y, bInWaterTable);
    const CGameMeshParams* pMesh = GetFootprintParams();
    // How far the first footprint box reaches from the unit's origin at its bottom side; 0 without
    // a mesh or boxes.
    const int32_t nDepth = pMesh && pMesh->boxes.GetSize() > 0 ? std::abs(pMesh->boxes[0].bottom) : 0;
    bool bInWater = false;
    if (bSwims && bFlies)
        bInWater = nSurface + 64 >= position.z;
    else if (bFlies)
        bInWater = nSurface + nDepth + 64 >= position.z && level.IsFullyLoaded() &&
                   level.IsSquareFree(position.x >> 5, position.y >> 5);
    if (!(bSwims && !bFlies) && position.z >= nSurface + nDepth + 32)
        return position.z;
    // Without a movement controller of its own a flyer hovers above the surface.
    if (bFlies && !bSwims && !bInWater)
        return nSurface + FLYER_PLACEMENT_HEIGHT;
    // Works on a copy because the fit changes the point, and the caller's position is const.
    CSPoint3D fitted = position;
    int32_t anCorners[4];
    FitFootprintToTerrain(level, pMesh, GetTerrainFitFlags(), fitted, anDir, GetHeightOffset(),
                          false, anCorners);
    return fitted.z + (bFlies ? nDepth : 0);
}

void CUnitBase::PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                             int nFlag)
{
    CSPoint3D at = position;
    // Copied because StandingHeight may change the direction, while the caller's array must stay
    // as it is.
    uint8_t anPlaced[3] = {anDir[0], anDir[1], anDir[2]};
    if (pLevel)
        at.z = StandingHeight(*pLevel, position, anPlaced);
    // Must run before the base class places the unit, while GetLevel still gives the level it
    // comes from. A group index does not carry over to another level.
    if (GetGroupIndex() >= 0 && GetLevel() && GetLevel() != pLevel)
        SetGroupIndex(-1);
    CStoreable::PlaceInLevel(pLevel, at, anPlaced, a, b, nFlag);
    if (pLevel)
        pLevel->AddNumberedObject(this);
    // A flyer placed near the ground stands landed and walks; higher up it flies.
    if (pLevel && (GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS) & UNIT_MOVES_FLYING)) {
        int bInWater = 0;
        // With the surface at 100, a height of 131 counts as landed and 132 as flying. The placed
        // height is tested, not the one asked for.
        SetFlyingMode(*this, at.z < pLevel->GetSurfaceHeight(at.x, at.y, bInWater) + 32);
    }
    JoinUnitEvents(UNIT_EVENT_PLACED);
    // A wait that runs (a unit read from a save and placed again, or crossing into another level) goes
    // on: drawing anew would make a loaded game draw numbers the continued game does not.
    if (m_nIdleSoundTimer < 0)
        m_nIdleSoundTimer = StartIdleSoundWait(*this);
}

void CUnitBase::RemoveFromLevel(int bFull)
{
    // The steps below drop references to this unit, and the last one could go among them. The
    // extra reference keeps the object valid until the method returns.
    CRef<CStoreable> hold;
    hold.Share(this);
    // Done first, while the unit still knows its level.
    if (GetLevel())
        GetLevel()->RemoveNumberedObject(this);
    RemoveMapSign();
    // A partial removal takes the unit out of the level's lists and cells only; its entity, rider,
    // alive flag and orders stay for the next placement.
    if (bFull) {
        // The rider is told before the reference to it is dropped, or it would go on pointing at a
        // mount that is gone.
        if (m_pRider)
            m_pRider->SetMount(nullptr);
        m_pRider.Release();
        ReleaseEntity(0);
        m_nFlags &= ~OBJECT_FLAG_ALIVE;
    }
    if (m_nFlags & OBJECT_FLAG_LINKED)
        UnlinkFromCells();
    if (bFull)
        LeaveUnitEvents(nullptr);
}

void CUnitBase::JoinUnitEvents(int32_t nKind)
{
    if (m_nFlags & UNIT_FLAG_UNIT_EVENTS)
        return;
    // PlaceInLevel calls this on each placement, and the flag lets only the first raise the event
    // until LeaveUnitEvents clears it. It is set before the event goes out, so a handler that
    // places the unit again does not raise a second one.
    m_nFlags |= UNIT_FLAG_UNIT_EVENTS;
    if (GetLevel())
        GetLevel()->RaiseUnitEvent(this, nKind);
}

void CUnitBase::LeaveUnitEvents(CStoreable* pKiller)
{
    if (!(m_nFlags & UNIT_FLAG_UNIT_EVENTS))
        return;
    // Whoever calls first decides the killer that is reported: after a call that names one, the
    // full removal's call with null finds the flag cleared and raises nothing.
    m_nFlags &= ~UNIT_FLAG_UNIT_EVENTS;
    if (GetLevel())
        GetLevel()->RaiseUnitEvent2(this, pKiller);
}

void CUnitBase::ReleaseEntity(int nKeepData)
{
    CStoreable::ReleaseEntity(nKeepData);
    RemoveUnitPhysicsCharacter(*this);
    SetLinkedObject(nullptr);
    // With nKeepData set, the companion, movement controller, mount and rider survive. The target
    // references, actions and orders go in either case.
    if (!nKeepData)
        m_pCompanion.Release();
    m_pLastAttacker.Release();
    m_action.Clear();
    m_arrActions.clear();
    m_pCurrentOrder.Release();
    m_pListedOrder.Release();
    ClearOrderList();
    m_pLinkedUnit.Release();
    if (nKeepData)
        return;
    // A mount and its rider can refer to each other. With counted references neither would be
    // freed until one side lets go.
    m_pMoveCtrl.Release();
    m_pMount.Release();
    SetRider(nullptr);
}

// Resets the attacker, the damage sum and the action state. The order list and the current order
// are not touched; ReleaseEntity is what empties those.
void CUnitBase::ClearOrders()
{
    m_pLastAttacker.Release();
    m_nDamageReportTimer = -1;
    m_nDamageTotal = 0;
    m_nActionState = ACTION_STATE_IDLE;
}

// The companion, if there is one, gets the same call as its unit, here and in the callbacks below.
// A new callback of this kind needs the same forwarding, or the companion falls out of step.
void CUnitBase::OnShowHide(int nShow)
{
    CStoreable::OnShowHide(nShow);
    if (m_pCompanion)
        m_pCompanion->OnShowHide(nShow);
}

void CUnitBase::AttachToLevel(int nValue)
{
    CStoreable::AttachToLevel(nValue);
    if (CUnitMove* pCtrl = GetChainMoveCtrl())
        pCtrl->OnAttachToLevel(nValue);
    if (m_pCompanion)
        m_pCompanion->AttachToLevel(nValue);
}

void CUnitBase::ApplyFlag20(int bOn)
{
    CStoreable::ApplyFlag20(bOn);
    if (m_pCompanion)
        m_pCompanion->ApplyFlag20(bOn);
}

void CUnitBase::OnLevelLoaded(CWorld* pLevel)
{
    CStoreable::OnLevelLoaded(pLevel);
    if (m_pCompanion)
        m_pCompanion->OnLevelLoaded(pLevel);
    RaiseLevelNotifyEvent(pLevel);
}

void CUnitBase::OnLevelRemoved(CWorld* pLevel)
{
    CStoreable::OnLevelRemoved(pLevel);
    if (m_pMoveCtrl)
        m_pMoveCtrl->OnLevelRemoved(pLevel);
    if (m_pCompanion)
        m_pCompanion->OnLevelRemoved(pLevel);
    // Raised while the references into the level are still held; they are dropped after it.
    RaiseLevelRemovedEvent(pLevel);
    if (LivesIn(m_pLastAttacker.Get(), pLevel))
        m_pLastAttacker.Release();
    if (LivesIn(m_action.m_pTarget.Get(), pLevel))
        m_action.Clear();
    // These two go whatever their target is, whereas the lists below lose only the entries that
    // aim into the removed level.
    m_pListedOrder.Release();
    m_pCurrentOrder.Release();
    std::erase_if(m_arrOrders, [pLevel](const CRef<CCommand>& order) { return order && LivesIn(order->GetTarget(), pLevel); });
    std::erase_if(m_arrActions, [pLevel](const CScriptCall& action) { return LivesIn(action.m_pTarget.Get(), pLevel); });
    if (LivesIn(m_pLinkedUnit.Get(), pLevel))
        m_pLinkedUnit.Release();
}

void CUnitBase::OnLevelShift(CWorld* pOld, CWorld* pNew, int nDx, int nDy)
{
    CStoreable::OnLevelShift(pOld, pNew, nDx, nDy);
    if (m_pCompanion)
        m_pCompanion->OnLevelShift(pOld, pNew, nDx, nDy);
}

void CUnitBase::OnPlayerLeft(int nPlayer)
{
    if (m_pCompanion)
        m_pCompanion->OnPlayerLeft(nPlayer);
    ForgetLootTaker(nPlayer);
}

void CUnitBase::OnPlayerSlotCleared(int nPlayer)
{
    if (m_pCompanion)
        m_pCompanion->OnPlayerSlotCleared(nPlayer);
    ForgetLootTaker(nPlayer);
}

void CUnitBase::ForgetLootTaker(int nPlayer)
{
    // The masks have 32 bits, and a shift by a negative number or by 32 is undefined. Player 3
    // clears the bit of value 8 in both masks.
    if (nPlayer >= 0 && nPlayer < 32) {
        m_nLootTakenMask &= ~(1u << nPlayer);
        m_nLoot2TakenMask &= ~(1u << nPlayer);
    }
}

int32_t CUnitBase::GetParamsFlags2() const
{
    return m_nMapSignKind;
}

void CUnitBase::SetMapSignSetting(int32_t nSetting)
{
    const int32_t nShown = GetParamsFlags2();
    // Narrowed to 16 bits before the comparison, so the test below sees the value as it is kept.
    m_nMapSignKind = static_cast<int16_t>(nSetting);
    // The sign is rebuilt only if its kind has changed and the unit is linked into the cells.
    // Otherwise the new kind is just kept.
    if (GetParamsFlags2() == nShown || !HasFlag(OBJECT_FLAG_LINKED))
        return;
    RemoveMapSign();
    UpdateMapSignPosition(GetPosition().x >> TERRAIN_SQUARE_SHIFT, GetPosition().y >> TERRAIN_SQUARE_SHIFT);
}

uint32_t CUnitBase::GetTerrainFitFlags() const
{
    const uint32_t nMask = GetParamsWord(PARAMS_WORD_PLACEMENT_FLAGS);
    // A living unit uses the low 12 bits; a dead one has the lowest three forced on. A word of
    // 0x1234 gives 0x234 alive and 0x237 dead.
    return HasFlag(OBJECT_FLAG_ALIVE) ? (nMask & 0xFFF) : ((nMask & 0xFF8) | 7);
}

void CUnitBase::MarkOccupancy(int bOn)
{
    if (GetLevel() && GetLevel()->IsFullyLoaded())
        GetLevel()->AddToCellMask(GetCellX(), GetCellY(), bOn ? 1 : 255);
}

bool CUnitBase::IsAlive(CStoreable*, int) const
{
    return HasFlag(OBJECT_FLAG_ALIVE);
}

bool CUnitBase::ContainsPoint(const CSPoint3D& point, bool bCheckHeight) const
{
    const CSPoint3D& position = GetPosition();
    // Both ends count as inside. This uses the full mesh height, also for a dead unit, unlike
    // GetHeight.
    if (bCheckHeight && (point.z < position.z || point.z > position.z + GetMeshHeight()))
        return false;
    return ApproxDistance2D(point, position) <= m_nRadius;
}

bool CUnitBase::IsOnGround() const
{
    if (m_nMoveMode == 0)
        return true;
    // A flyer stands on the ground while its controller has landed (or it has none).
    const CUnitMove* pCtrl = GetChainMoveCtrl();
    // The class id is compared before the cast, so a controller of another kind counts as standing
    // on the ground.
    return !pCtrl || pCtrl->GetClassId() != CUnitFlyable::CLASS_ID ||
           static_cast<const CUnitFlyable*>(pCtrl)->GetFlightState() == FLIGHT_LANDED;
}

int CUnitBase::GetHeight() const
{
    const int nHeight = GetMeshHeight();
    // A dead unit counts as a third as high, rounded down: 100 becomes 33.
    return HasFlag(OBJECT_FLAG_ALIVE) ? nHeight : nHeight / 3;
}

void CUnitBase::TakeWalkStep(const CSPoint3D& position, const uint8_t (&anDir)[3])
{
    // The position is set first because the fit works on the place where the unit now stands.
    SetPosition(position, anDir);
    FitToGround(0);
}

void CUnitBase::TakeShiftStep(CWorld* pLevel, const CSPoint3D& position, int32_t /*dx*/, int32_t /*dy*/)
{
    // Copied out first, so the teleport gets a fixed direction even if it changes the unit's own
    // while it runs. The two offsets are not needed, as the position is already the final one.
    const uint8_t anDir[3] = {GetDirection()[0], GetDirection()[1], GetDirection()[2]};
    TeleportUnit(*this, pLevel, position, anDir, 1, 0, 0, 0);
}

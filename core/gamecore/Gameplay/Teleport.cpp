/*
 * Moves units within and between levels through teleports: fixed ones that lead to another
 * teleport or to a target point, and portals whose destination is chosen for each journey.
 * Entering records the traveller; UpdateTurn then steps a state machine through range check,
 * destination and departure delay. CompleteTeleportArrivals finally picks up the departed
 * teleports, and CompleteArrival checks the conditions again before it moves the unit. A target
 * teleport is locked for its traveller meanwhile and rests after delivery. The state, the
 * traveller reference and a single countdown carry a journey from turn to turn. Fixed teleports
 * get their targets from numbered level markers after loading.
 */
#include "gamecore/Gameplay/Teleport.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/UnitTeleport.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/PointArchive.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ScreenNotices.h"

namespace {

// Slot numbers in the teleport's mesh parameters. When the mesh lacks the slot, the teleport's own
// position serves instead.
constexpr int MESH_POINT_ARRIVAL = 13;
constexpr int MESH_POINT_EXIT = 21;
// How near a marker or a point must lie to a teleport's arrival or exit point to belong to it.
constexpr int MARKER_REACH = 384;
// The special updates that name the teleport marker and the destination markers of the own level, the
// second neighbour and the first neighbour.
constexpr int SPECIAL_TELEPORT_MARKER = 7;
constexpr int SPECIAL_DESTINATION_OWN = 8;
constexpr int SPECIAL_DESTINATION_SECOND = 9;
constexpr int SPECIAL_DESTINATION_FIRST = 10;
// The pauses are tested before they are decremented, so a pause of 10 lets ten turns pass and acts
// on the eleventh, and one of 30 acts on the thirty-first.
constexpr int CHECK_PAUSE = 10;
constexpr int ARRIVAL_PAUSE = 30;
// Keeps the target locked a little longer than the source waits: with a delay of 10 the source
// departs on its 11th count and the lock ends on the 13th, so the target still expects the
// traveller when it is delivered.
constexpr int ARRIVAL_LOCK_EXTRA = 2;
// Units on an arrival point are moved this far ahead of the arriving teleport, then to a free place
// within the search distance of there; a unit counts as standing there within its radius plus the margin.
constexpr int ARRIVAL_PUSH = 192;
constexpr int ARRIVAL_PUSH_SEARCH = 320;
constexpr int ARRIVAL_MARGIN = 64;
// How far from where it landed a traveller that cannot stand there is moved.
constexpr int ARRIVAL_STAND_SEARCH = 640;
// How far from a target point a traveller's free place is searched.
constexpr int TARGET_FREE_PLACE_SEARCH = 320;
// Game rules words: the use range of teleports of kinds 0, 1 and 2 (every further kind uses the last).
constexpr int GAME_RULES_WORD_TELEPORT_RANGE = 31;
constexpr uint32_t TELEPORT_LAST_RANGE_KIND = 2;

CWorld* FindGameLevel(int nNumber)
{
    for (CWorld* pLevel : GetGameLevels()) {
        if (pLevel && pLevel->GetLevelNumber() == nNumber)
            return pLevel;
    }
    return nullptr;
}

// Accepts null, so a traveller reference can be passed unchecked. A true result is also what
// permits the casts to CUnitBase that follow it.
bool IsLiveUnit(const CStoreable* pObject)
{
    return pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE) && pObject->HasFlag(OBJECT_FLAG_ALIVE);
}

// The local player's hero is the one hero with a local control.
bool IsLocalPlayerHero(const CUnitBase& unit)
{
    return IsClassIdOf(unit.GetClassId(), CLASS_ID_HERO) && static_cast<const CHero&>(unit).GetLocalHeroCtrl();
}

// A level square is 256 units, so a level 64 squares wide keeps x within 0..16383. The level must
// be at least one square each way, because std::clamp needs its bounds in order.
void ClampIntoLevel(CSPoint3D& p, const CWorld& level)
{
    p.x = std::clamp(p.x, 0, level.GetWidth() * 256 - 1);
    p.y = std::clamp(p.y, 0, level.GetHeight() * 256 - 1);
}

bool IsWithinReach(const CSPoint3D& a, const CSPoint3D& b)
{
    return ApproxLength2D(std::abs(a.x - b.x), std::abs(a.y - b.y)) <= MARKER_REACH;
}

// A fixed teleport that the point belongs to: in its footprint, or near its arrival or exit point.
CTeleport* AsTeleportAt(CStoreable* pObject, const CSPoint3D& point)
{
    if (!IsClassIdOf(pObject->GetClassId(), CLASS_ID_TELEPORT))
        return nullptr;
    auto* pTeleport = static_cast<CTeleport*>(pObject);
    if (pTeleport->IsPortal())
        return nullptr;
    CSPoint3D arrival;
    uint8_t nDirection = 0;
    // Asked without the override: a destination recorded by an earlier link must not shift the
    // place by which this teleport is recognised.
    pTeleport->GetArrivalPoint(arrival, nDirection, false);
    const bool bAt = pTeleport->ContainsPoint(point, false) || IsWithinReach(arrival, point) ||
                     IsWithinReach(pTeleport->GetExitPoint(), point);
    return bAt ? pTeleport : nullptr;
}

// The name of a special update's params entry (the teleport markers' names); null when it is missing.
const char* SpecialMarkerName(int n)
{
    // An id of 0 means there is no entry and is never looked up. The returned text belongs to the
    // params entry and is not a copy.
    const uint32_t nId = GetSpecialUpdateParams(n);
    const CUpdateInfo* pInfo = nId ? GetUpdateInfo(nId) : nullptr;
    return pInfo && !pInfo->GetName().IsEmpty() ? pInfo->GetName().GetText() : nullptr;
}

} // namespace

REGISTER_STOREABLE_CLASS(CTeleport, CLASS_ID_TELEPORT);

void MoveUnitToLevel(CUnitBase& unit, CWorld& level, const CSPoint3D& point, uint8_t nDirection)
{
    const uint8_t anDir[3] = {nDirection, 0, 0};
    TeleportUnit(unit, &level, point, anDir, 0, 1, 0, 1);
}

CTeleport::CTeleport()
{
    m_nFlags |= TELEPORT_ON;
}

unsigned CTeleport::GetClassId() const
{
    return CLASS_ID_TELEPORT;
}

// Load reads these fields in the same order and widths, so both change together. The traveller and
// the chosen arrival place go with the state, so that a journey under way can be finished after
// loading.
void CTeleport::Store(CSArchive& archive)
{
    CPassive::Store(archive);
    archive.WriteObjectRef(m_pTargetTeleport.Get());
    WritePoint3D(archive, m_ptTarget);
    archive.WriteU8(m_nTargetDirection);
    archive.WriteU16(static_cast<uint16_t>(m_nTargetLevel));
    archive.WriteU8(m_nState);
    archive.WriteObjectRef(m_pTraveller.Get());
    WritePoint3D(archive, m_ptArrival);
    archive.WriteU8(m_nArrivalDirection);
    archive.WriteU8(m_nOwnerPlayer);
    WritePoint3D(archive, m_ptExitOverride);
}

void CTeleport::Load(CSArchive& archive)
{
    CPassive::Load(archive);
    m_pTargetTeleport.Release();
    m_pTraveller.Release();
    LoadElement(archive, m_pTargetTeleport);
    ReadPoint3D(archive, m_ptTarget);
    archive.ReadU8(m_nTargetDirection);
    uint16_t nWord = 0;
    archive.ReadU16(nWord);
    // The signed cast restores "no level": -1 is written as 65535 and comes back as -1.
    m_nTargetLevel = static_cast<int16_t>(nWord);
    archive.ReadU8(m_nState);
    LoadElement(archive, m_pTraveller);
    ReadPoint3D(archive, m_ptArrival);
    archive.ReadU8(m_nArrivalDirection);
    archive.ReadU8(m_nOwnerPlayer);
    ReadPoint3D(archive, m_ptExitOverride);
    // Takes the resting state as the highest number, so a state added behind it has to move this
    // bound. An unknown state would match no case in UpdateTurn and never be left there, hence the
    // archive is failed.
    if (m_nState > TELEPORT_STATE_RESTING) {
        REPORT_ERROR("Stored teleport has state %u, which this game does not know", m_nState);
        archive.MarkFailed();
    }
}

// The base binds first because IsPortal reads the kind from the params. Each kind begins in its
// own idle state: a portal closed, a fixed teleport without a target.
void CTeleport::BindParams(uint32_t nParamsId)
{
    CPassive::BindParams(nParamsId);
    m_nState = IsPortal() ? TELEPORT_STATE_PORTAL_CLOSED : TELEPORT_STATE_NO_TARGET;
}

void CTeleport::RefreshLook(int a, int b)
{
    CPassive::RefreshLook(a, b);
    UpdateEffect();
}

bool CTeleport::GetTint(uint32_t& nArgb) const
{
    nArgb = GetParamsWord(TELEPORT_WORD_TINT);
    return true;
}

bool CTeleport::IsPortal() const
{
    return GetParamsWord(TELEPORT_WORD_KIND) != 0;
}

bool CTeleport::IsListedWhenDrawn() const
{
    return true;
}

// A fixed teleport keeps its target unless the mode is 0, while a portal's target belongs to one
// journey and goes in every mode. Traveller and toucher are always released.
void CTeleport::ReleaseEntity(int nMode)
{
    CPassive::ReleaseEntity(nMode);
    if (nMode == 0 || IsPortal())
        m_pTargetTeleport.Release();
    m_pTraveller.Release();
    m_pToucher.Release();
}

void CTeleport::RemoveFromLevel(int bFull)
{
    if (GetLevel()) {
        CRef<CStoreable> hold;
        hold.Share(this);
        GetLevel()->RaiseTeleportEvent(this);
        // All numbers negative and both switches off is the combination that makes SetPortalState
        // take the portal off the level's teleport list and close it.
        if (IsPortal())
            SetPortalState(-1, -1, false, false, nullptr, -1, -1);
    }
    CPassive::RemoveFromLevel(bFull);
}

void CTeleport::OnPlayerLeft(int nPlayer)
{
    CPassive::OnPlayerLeft(nPlayer);
    if (m_nOwnerPlayer == nPlayer)
        m_nOwnerPlayer = 255;
}

CUnitBase* CTeleport::GetTraveller() const
{
    return static_cast<CUnitBase*>(m_pTraveller.Get());
}

// Level numbers count from 0 here, and -1 stands for no target level. A portal is never linked,
// even while it holds the target of a journey.
bool CTeleport::IsLinked() const
{
    return !IsPortal() && (m_pTargetTeleport || m_nTargetLevel >= 0);
}

// Derives the idle state from the flags or the link instead of remembering the earlier one, so a
// target set or a portal opened during a journey takes effect once the journey ends.
void CTeleport::ApplyRestState()
{
    if (IsPortal())
        m_nState = (m_nFlags & TELEPORT_PORTAL_OPEN) ? TELEPORT_STATE_PORTAL_OPEN : TELEPORT_STATE_PORTAL_CLOSED;
    else
        m_nState = IsLinked() ? TELEPORT_STATE_READY : TELEPORT_STATE_NO_TARGET;
}

void CTeleport::SetTargetTeleport(CTeleport* pTarget)
{
    if (IsPortal())
        return;
    // A teleport cannot lead to itself; such a target is stored as none. The target point is
    // cleared below, since a teleport and a point exclude each other.
    m_pTargetTeleport.Share(pTarget == this ? nullptr : pTarget);
    m_ptTarget = {0, 0, 0};
    m_nFlags &= ~TELEPORT_TARGET_PENDING;
    m_nTargetDirection = 0;
    m_nTargetLevel = -1;
    // Only the two idle states follow the new link at once. In any other state a journey or a
    // pause is running, and its own end sets the next state.
    if (m_nState == TELEPORT_STATE_NO_TARGET || m_nState == TELEPORT_STATE_READY)
        ApplyRestState();
    UpdateEffect();
}

void CTeleport::SetTargetPoint(const CSPoint3D& point, uint8_t nDirection, CWorld* pLevel)
{
    if (IsPortal())
        return;
    m_pTargetTeleport.Release();
    // Tests the squares of the point: in a level 64 squares wide, x = 16383 is square 63 and
    // inside, x = 16384 is square 64 and outside. A null level or a point outside clears the
    // target.
    const bool bInside = pLevel && point.x >= 0 && point.y >= 0 && (point.x >> 8) < pLevel->GetWidth() &&
                         (point.y >> 8) < pLevel->GetHeight();
    if (bInside) {
        m_ptTarget = point;
        m_nTargetDirection = nDirection;
        m_nTargetLevel = static_cast<int16_t>(pLevel->GetLevelNumber());
        if (pLevel->HasTerrainData()) {
            m_nFlags &= ~TELEPORT_TARGET_PENDING;
            int bInWater = 0;
            // A height of 0 means "on the ground" and is replaced by the surface height; other
            // heights are kept.
            if (m_ptTarget.z == 0)
                m_ptTarget.z = pLevel->GetSurfaceHeight(point.x, point.y, bInWater);
        } else {
            // Without terrain neither the ground height nor a teleport at the point can be looked
            // up, so OnLevelLoaded finishes the target when that level comes in.
            m_nFlags |= TELEPORT_TARGET_PENDING;
        }
    } else {
        m_ptTarget = {0, 0, 0};
        m_nTargetDirection = 0;
        m_nTargetLevel = -1;
    }
    if (m_nState == TELEPORT_STATE_NO_TARGET || m_nState == TELEPORT_STATE_READY)
        ApplyRestState();
    UpdateEffect();
}

// A teleport can receive while idle, or while locked for this same traveller. The second case lets
// the checks made during a journey pass on a target that ReceiveTraveller has already locked,
// while other units are turned away.
bool CTeleport::CanReceive(const CUnitBase* pTraveller) const
{
    if (IsPortal() && !(m_nFlags & TELEPORT_RECEIVING))
        return false;
    // The test below also accepts the state numbered one higher, so it depends on the numbering: a
    // state inserted behind either of these would change which teleports can receive.
    const uint8_t nExpected = IsPortal() ? TELEPORT_STATE_PORTAL_CLOSED : TELEPORT_STATE_NO_TARGET;
    return m_nState == nExpected || m_nState == nExpected + 1 ||
           (m_nState == TELEPORT_STATE_ARRIVAL_LOCK && m_pTraveller.Get() == pTraveller);
}

// Whether a journey may start now. A fixed teleport also asks its target, so two units cannot be
// sent to one pad at the same time; a portal has no target yet and needs only to be open.
bool CTeleport::IsReadyFor(const CUnitBase* pUnit) const
{
    if (!(m_nFlags & TELEPORT_ON))
        return false;
    if (IsPortal())
        return (m_nFlags & TELEPORT_PORTAL_OPEN) && m_nState == TELEPORT_STATE_PORTAL_OPEN;
    return IsLinked() && (!m_pTargetTeleport || m_pTargetTeleport->CanReceive(pUnit)) &&
           m_nState == TELEPORT_STATE_READY;
}

bool CTeleport::Enter(CUnitBase* pUnit)
{
    if (!IsLiveUnit(pUnit) || !IsReadyFor(pUnit))
        return false;
    // Taken before the reference is overwritten. A hero already recorded as the traveller does not
    // get the selection dialog a second time.
    const bool bChoosingAlready = GetTraveller() == pUnit;
    m_pTraveller.Share(pUnit);
    m_nTouchCountdown = 0;
    // A fixed teleport starts its journey at once. A portal stays open with the traveller recorded
    // until ChoosePortalTarget names a destination, and only the local player's hero brings up the
    // dialog.
    if (!IsPortal())
        m_nState = TELEPORT_STATE_ENTERED;
    else if (!bChoosingAlready && IsLocalPlayerHero(*pUnit))
        if (IScreenNotices* pHost = GetScreenNotices())
            pHost->OpenSelectTeleportDialog(this);
    return true;
}

int CTeleport::OnTouched(CUnitBase* pUnit)
{
    Enter(pUnit);
    return 1;
}

CUnitBase* CTeleport::FindObjectsInRadius()
{
    // A unit touches the teleport when it steps in, not on every search while it stands there: a hero that
    // turned the choice of destination down is not asked again until it steps out and in again.
    CUnitBase* pUnit = CPassive::FindObjectsInRadius();
    if (pUnit && pUnit == m_pToucher.Get())
        return nullptr;
    // A search that finds nobody stores null here, and that is what lets the same unit count as a
    // new toucher when it returns.
    m_pToucher.Share(pUnit);
    return pUnit;
}

// The states without a search are exactly those in which UpdateTurn runs m_nTouchCountdown as its
// own timer.
bool CTeleport::IsTouchSearchDue() const
{
    switch (m_nState) {
    case TELEPORT_STATE_ENTERED:
    case TELEPORT_STATE_PORTAL_CHOSEN:
    case TELEPORT_STATE_DEPARTING:
    case TELEPORT_STATE_ARRIVAL_LOCK:
    case TELEPORT_STATE_RESTING:
        return false;
    default:
        return true;
    }
}

// Takes the override if it is wanted and set, else the mesh's arrival slot, else the teleport's
// position, and keeps the result inside the level. The direction wraps at 256: a yaw of 200 with a
// slot angle of 100 gives 300, stored as 44.
void CTeleport::GetArrivalPoint(CSPoint3D& out, uint8_t& nDirection, bool bUseOverride) const
{
    // The override counts as set only when both x and y are nonzero, so a place on the level's
    // zero edge is not taken.
    const bool bOverride = bUseOverride && m_ptExitOverride.x && m_ptExitOverride.y;
    const CGameMeshParams* pMesh = m_entity.GetMeshParams();
    const CGameMeshParams::SSlot* pPoint = pMesh ? FindMeshParamsSlot(*pMesh, MESH_POINT_ARRIVAL) : nullptr;
    // The arrival point faces its own way, turned with the teleport, whichever place the traveller gets.
    nDirection = static_cast<uint8_t>(GetYaw() + (pPoint ? pPoint->angle0 : 0));
    int32_t anShift[3] = {};
    if (bOverride) {
        out = m_ptExitOverride;
    } else if (pPoint && GetSlotPosition(*pMesh, MESH_POINT_ARRIVAL, GetYaw(), anShift)) {
        out = {GetPosition().x + anShift[0], GetPosition().y + anShift[1], GetPosition().z + anShift[2]};
    } else {
        out = GetPosition();
    }
    if (GetLevel())
        ClampIntoLevel(out, *GetLevel());
}

CWorld* CTeleport::GetTargetWorld() const
{
    return m_pTargetTeleport ? m_pTargetTeleport->GetLevel() : FindGameLevel(m_nTargetLevel);
}

// Finds the place where the traveller will appear. A target teleport gives its arrival point
// without a search, because DeliverTraveller clears the pad; a target point needs a free place
// near it that fits this traveller. False means the journey cannot go on.
bool CTeleport::ComputeDestination(const CUnitBase& traveller, bool bRecheck, CSPoint3D& out, uint8_t& nDirection,
                                   CWorld*& pLevel)
{
    pLevel = GetTargetWorld();
    if (m_pTargetTeleport) {
        m_pTargetTeleport->GetArrivalPoint(out, nDirection, true);
        return pLevel != nullptr;
    }
    if (!pLevel) {
        // The campaign names a level the game does not have: the journey is refused, the unit stays.
        REPORT_ERROR("Teleport at %d, %d leads to level %d, which this game does not have: the unit stays",
                     GetPosition().x, GetPosition().y, m_nTargetLevel);
        return false;
    }
    nDirection = m_nTargetDirection;
    // Someone may have come to stand on the place chosen at departure while the traveller was on its way.
    SBlockingQuery query;
    query.pMoving = &traveller;
    if (bRecheck && FindBlockingObjectRef(*pLevel, out.x, out.y, out.z, traveller.GetRadius(), query))
        return true;
    // Searched into a local, so that a failed search leaves the caller's earlier place as it was.
    CSPoint3D place;
    if (!FindFreePlaceNearUnit(traveller, place, *pLevel, TARGET_FREE_PLACE_SEARCH, m_ptTarget, 0))
        return false;
    out = place;
    return true;
}

void CTeleport::DropTraveller()
{
    m_pTraveller.Release();
}

// Called by the departing teleport on its target. nDelay is the source's remaining wait, and the
// sum has to fit a signed byte, so the delay may be at most 125.
void CTeleport::ReceiveTraveller(CUnitBase* pTraveller, int nDelay)
{
    m_nState = TELEPORT_STATE_ARRIVAL_LOCK;
    m_nTouchCountdown = static_cast<int8_t>(nDelay + ARRIVAL_LOCK_EXTRA);
    m_pTraveller.Share(pTraveller);
    // Without terrain data the effect is left out here; DeliverTraveller shows it once the
    // traveller has brought the level in.
    if (GetLevel() && GetLevel()->HasTerrainData()) {
        CSPoint3D at;
        uint8_t nDirection = 0;
        GetArrivalPoint(at, nDirection, true);
        SpawnTravelEffect(TELEPORT_WORD_ARRIVAL_EFFECT, GetLevel(), at, nDirection);
    }
}

// The effect counts as shown when either end of the journey does: the teleport or its traveller.
// The traveller must therefore still be recorded when this is called.
void CTeleport::SpawnTravelEffect(int nWord, CWorld* pLevel, const CSPoint3D& at, uint8_t nDirection) const
{
    const CStoreable* pTraveller = m_pTraveller.Get();
    const bool bShown = GetShownCountdown() || (pTraveller && pTraveller->GetShownCountdown());
    SpawnEffectAt(GetParamsWord(nWord), pLevel, at, nDirection, bShown);
}

// Starts the wait before the move, with the effects at both ends. The caller must have settled the
// destination already: m_ptArrival and m_nArrivalDirection are used here for a target point.
void CTeleport::Depart(CUnitBase* pTraveller, CWorld* pLevel)
{
    m_nState = TELEPORT_STATE_DEPARTING;
    const bool bEffect = GetParamsWord(TELEPORT_WORD_DEPARTURE_EFFECT) != 0;
    // The delay exists for the sake of the departure effect; without an effect the delay word is
    // ignored and the unit leaves in this same turn.
    m_nTouchCountdown = static_cast<int8_t>(bEffect ? GetParamsWord(TELEPORT_WORD_DEPARTURE_DELAY) : 0);
    if (bEffect) {
        CSPoint3D at;
        uint8_t nDirection = 0;
        GetArrivalPoint(at, nDirection, false);
        SpawnTravelEffect(TELEPORT_WORD_DEPARTURE_EFFECT, GetLevel(), at, nDirection);
    }
    // Comes before the countdown is reused below, because the target's lock is measured from the
    // departure delay.
    if (m_pTargetTeleport)
        m_pTargetTeleport->ReceiveTraveller(pTraveller, m_nTouchCountdown);
    else if (pLevel && pLevel->HasTerrainData())
        SpawnTravelEffect(TELEPORT_WORD_POINT_ARRIVAL_EFFECT, pLevel, m_ptArrival, m_nArrivalDirection);
    // The departed state is set before the request, since CompleteTeleportArrivals recognises the
    // teleports to finish by that state. The unit itself is not moved here.
    if (m_nTouchCountdown < 1) {
        m_nTouchCountdown = ARRIVAL_PAUSE;
        m_nState = TELEPORT_STATE_DEPARTED;
        GetLevel()->RequestTeleportArrivals();
    }
}

// Checks the recorded traveller. Enter sets the countdown to 0, so the first check falls on the
// next update; while the target level is awaited, it is repeated after each check pause.
void CTeleport::UpdateEntered()
{
    if (m_nTouchCountdown-- > 0)
        return;
    m_nTouchCountdown = CHECK_PAUSE;
    // A dead target cannot come back, so the link itself is given up and the teleport waits for a
    // new one.
    if (m_pTargetTeleport && !m_pTargetTeleport->HasFlag(OBJECT_FLAG_ALIVE)) {
        m_pTargetTeleport.Release();
        m_nState = TELEPORT_STATE_NO_TARGET;
        UpdateEffect();
        return;
    }
    CUnitBase* pTraveller = GetTraveller();
    CWorld* pLevel = nullptr;
    // IsLiveUnit comes first because it rejects null, and the range test after it dereferences the
    // traveller.
    const bool bMayGo = IsLiveUnit(pTraveller) && IsInTeleportRange(this, *pTraveller) &&
                        (!m_pTargetTeleport || m_pTargetTeleport->CanReceive(pTraveller));
    // A target level the game has not made yet is waited for, the traveller kept.
    if (bMayGo && !m_pTargetTeleport && !FindGameLevel(m_nTargetLevel))
        return;
    if (!bMayGo || !ComputeDestination(*pTraveller, false, m_ptArrival, m_nArrivalDirection, pLevel)) {
        DropTraveller();
        m_nState = TELEPORT_STATE_READY;
        return;
    }
    Depart(pTraveller, pLevel);
}

// The portal's counterpart of UpdateEntered. The target was picked by a player and may have
// stopped receiving since, so a failed check forgets the choice and the traveller and leaves the
// portal open for the next unit.
void CTeleport::UpdatePortalChosen()
{
    if (m_nTouchCountdown-- > 0)
        return;
    m_nTouchCountdown = CHECK_PAUSE;
    CTeleport* pTarget = m_pTargetTeleport.Get();
    CUnitBase* pTraveller = GetTraveller();
    if (!IsReceivingPortal(pTarget) || !IsLiveUnit(pTraveller) || !IsInTeleportRange(this, *pTraveller) ||
        !pTarget->CanReceive(pTraveller)) {
        m_pTargetTeleport.Release();
        DropTraveller();
        m_nState = TELEPORT_STATE_PORTAL_OPEN;
        m_nTouchCountdown = 0;
        return;
    }
    pTarget->GetArrivalPoint(m_ptArrival, m_nArrivalDirection, true);
    Depart(pTraveller, pTarget->GetLevel());
}

// Calls CStoreable's update directly and runs the passive state only when its flag asks for it. A
// 0 from there ends the update before the state machine is touched.
int CTeleport::UpdateTurn()
{
    CStoreable::UpdateTurn();
    if ((m_nFlags & PASSIVE_STATE_NEEDS_UPDATE) && UpdatePassiveState() == 0)
        return 0;
    switch (m_nState) {
    case TELEPORT_STATE_ENTERED:
        UpdateEntered();
        break;
    case TELEPORT_STATE_PORTAL_CHOSEN:
        UpdatePortalChosen();
        break;
    case TELEPORT_STATE_DEPARTING:
        if (m_nTouchCountdown-- <= 0) {
            m_nTouchCountdown = ARRIVAL_PAUSE;
            m_nState = TELEPORT_STATE_DEPARTED;
            GetLevel()->RequestTeleportArrivals();
        }
        break;
    case TELEPORT_STATE_ARRIVAL_LOCK:
        if (m_nTouchCountdown-- <= 0) {
            m_nTouchCountdown = CHECK_PAUSE;
            DropTraveller();
            ApplyRestState();
        }
        break;
    case TELEPORT_STATE_RESTING:
        if (m_nTouchCountdown-- <= 0)
            ApplyRestState();
        break;
    default:
        break;
    }
    return 1;
}

// Puts the unit on the target teleport's pad. The pad is cleared before the move, so that units
// standing there do not block the arriving one.
void CTeleport::DeliverTraveller(CUnitBase* pTraveller, CTeleport& target)
{
    CWorld& level = *target.GetLevel();
    // Remembered before the move, because moving a unit in can load the level's data and the
    // answer would then be different.
    const bool bHadData = level.HasTerrainData();
    CSPoint3D point;
    uint8_t nDirection = 0;
    target.GetArrivalPoint(point, nDirection, true);
    target.ClearArrivalArea();
    MoveUnitToLevel(*pTraveller, level, point, nDirection);
    if (!bHadData) {
        // The level came in with the traveller: make room once more, and greet it now (a level with
        // data greeted it when the journey began).
        target.ClearArrivalArea();
        if (level.HasTerrainData())
            MoveUnitToLevel(*pTraveller, level, point, nDirection);
        target.SpawnTravelEffect(TELEPORT_WORD_ARRIVAL_EFFECT, &level, point, nDirection);
    }
    // While resting, the target does not search for touches, so the traveller has time to step off
    // before the pad could take it again.
    target.m_nState = TELEPORT_STATE_RESTING;
    target.m_nTouchCountdown = ARRIVAL_PAUSE;
    target.DropTraveller();
}

void CTeleport::CompleteArrival()
{
    // Keeps this teleport alive to the end of the call: moving a unit and dropping references run
    // code of other objects, and members are still written afterwards.
    CRef<CStoreable> hold;
    hold.Share(this);
    CUnitBase* pTraveller = GetTraveller();
    CTeleport* pTarget = m_pTargetTeleport.Get();
    const bool bPortal = IsPortal();
    // A portal that was closed during the delay is caught here, since SetPortalState leaves the
    // state of a running journey alone.
    const bool bTargetGone = bPortal ? !(m_nFlags & TELEPORT_PORTAL_OPEN) || !IsReceivingPortal(pTarget)
                                     : pTarget && !pTarget->HasFlag(OBJECT_FLAG_ALIVE);
    if (bTargetGone) {
        m_pTargetTeleport.Release();
        DropTraveller();
        ApplyRestState();
        UpdateEffect();
        return;
    }
    // The delay gave the unit time to die or walk away and the target time to change, so the
    // conditions of departure are tested again. Failure leaves the unit where it is.
    CWorld* pLevel = GetTargetWorld();
    if (!IsLiveUnit(pTraveller) || !IsInTeleportRange(this, *pTraveller) || !pLevel ||
        (pTarget && !pTarget->CanReceive(pTraveller)) ||
        (!pTarget && !ComputeDestination(*pTraveller, true, m_ptArrival, m_nArrivalDirection, pLevel))) {
        DropTraveller();
        if (bPortal)
            m_pTargetTeleport.Release();
        // With its level still present a fixed teleport is ready again; without it there is
        // nowhere to lead, so it falls back to having no target.
        m_nState = bPortal ? TELEPORT_STATE_PORTAL_OPEN : pLevel ? TELEPORT_STATE_READY : TELEPORT_STATE_NO_TARGET;
        m_nTouchCountdown = 0;
        return;
    }
    if (pTarget) {
        DeliverTraveller(pTraveller, *pTarget);
    } else {
        const bool bHadData = pLevel->HasTerrainData();
        MoveUnitToLevel(*pTraveller, *pLevel, m_ptArrival, m_nArrivalDirection);
        if (!bHadData)
            SpawnTravelEffect(TELEPORT_WORD_POINT_ARRIVAL_EFFECT, pLevel, m_ptArrival, m_nArrivalDirection);
    }
    ++GetPassiveActivity().nTeleports;
    // A target teleport made room on its pad (ClearArrivalArea); a point is only checked once reached.
    if (!pTarget)
        MoveOffBlockedArrival(*pTraveller);
    DropTraveller();
    if (bPortal)
        m_pTargetTeleport.Release();
    m_nState = bPortal ? TELEPORT_STATE_PORTAL_OPEN : TELEPORT_STATE_READY;
}

// Does nothing when the unit can stand where it landed. If no free place is found within the
// search distance, the unit stays at the arrival point.
void CTeleport::MoveOffBlockedArrival(CUnitBase& traveller)
{
    CWorld* pLevel = traveller.GetLevel();
    if (!pLevel || CanUnitStandAt(traveller, 0))
        return;
    CSPoint3D place;
    if (FindFreePlaceNearUnit(traveller, place, *pLevel, ARRIVAL_STAND_SEARCH, traveller.GetPosition(), 0))
        MoveUnitToLevel(traveller, *pLevel, place, traveller.GetYaw());
}

bool CTeleport::IsTargetLevel(const CWorld& level) const
{
    return (m_pTargetTeleport && m_pTargetTeleport->GetLevel() == &level) || m_nTargetLevel == level.GetLevelNumber();
}

// Accepts null, which ChoosePortalTarget and the journey checks rely on. A portal only has to
// receive; it need not be open for units to enter.
bool CTeleport::IsReceivingPortal(const CTeleport* pPortal)
{
    return pPortal && pPortal->IsPortal() && pPortal->HasFlag(TELEPORT_RECEIVING) && pPortal->HasFlag(OBJECT_FLAG_LINKED);
}

// Decides how the teleport looks and sounds, not whether it can be entered: a portal that only
// receives is usable here but fails IsReadyFor.
bool CTeleport::IsUsable() const
{
    const bool bUsable = IsPortal() ? (m_nFlags & (TELEPORT_PORTAL_OPEN | TELEPORT_RECEIVING)) != 0 : IsLinked();
    return bUsable && (m_nFlags & TELEPORT_ON);
}

// Safe to repeat: the sound of slot 1 is started only if it is not already running, so a refresh
// does not restart it.
void CTeleport::UpdateEffect()
{
    const bool bUsable = IsUsable();
    ShowOwnEffect(bUsable);
    ShowAttachedDynamic(bUsable);
    if (!bUsable)
        GetSoundPackState().StopSlot(1);
    else if (HasSoundSlot(1) && !IsSlotContinuous(1))
        PlaySoundSlot(1, true);
}

// The sound of slot 0 marks the change from unusable to usable. Switching on a teleport without a
// link, or one that was already on, plays nothing.
void CTeleport::SetActive(bool bOn)
{
    const bool bWasUsable = IsUsable();
    m_nFlags = bOn ? (m_nFlags | TELEPORT_ON) : (m_nFlags & ~TELEPORT_ON);
    UpdateEffect();
    if (!bWasUsable && IsUsable())
        PlaySoundSlot(0, false);
}

// The second number comes before the first in this parameter list, but SetTeleportListItem takes
// them the other way round.
void CTeleport::SetPortalState(int32_t nSecond, int32_t nFirst, bool bOpen, bool bReceiving, const char* szName,
                               int32_t nThird, int32_t nFourth)
{
    const bool bWasUsable = IsUsable();
    CWorld* pLevel = GetLevel();
    // One nonnegative number or one switch is enough to keep the portal listed, so a closed portal
    // can stay in the list.
    if (bOpen || bReceiving || nFirst >= 0 || nSecond >= 0) {
        if (pLevel)
            pLevel->SetTeleportListItem(this, nFirst, nSecond, szName, nThird, nFourth);
        m_nFlags = bOpen ? (m_nFlags | TELEPORT_PORTAL_OPEN) : (m_nFlags & ~TELEPORT_PORTAL_OPEN);
    } else {
        if (pLevel)
            pLevel->RemoveTeleportListItem(this);
        m_nFlags &= ~TELEPORT_PORTAL_OPEN;
    }
    m_nFlags = bReceiving ? (m_nFlags | TELEPORT_RECEIVING) : (m_nFlags & ~TELEPORT_RECEIVING);
    // Only the closed and open states follow the switch. Closing an open portal also drops the
    // unit that is still choosing.
    if (IsPortal()) {
        if (bOpen && m_nState == TELEPORT_STATE_PORTAL_CLOSED) {
            m_nState = TELEPORT_STATE_PORTAL_OPEN;
        } else if (!bOpen && m_nState == TELEPORT_STATE_PORTAL_OPEN) {
            DropTraveller();
            m_nState = TELEPORT_STATE_PORTAL_CLOSED;
        }
    }
    UpdateEffect();
    if (!bWasUsable && IsUsable())
        PlaySoundSlot(0, false);
}

// The answer to the selection. It is ignored unless the portal is still open and the unit still
// its recorded traveller, so a late answer changes nothing. A null target, the portal itself or
// one that does not receive counts as declining. The countdown of 0 lets the next update act on
// the choice.
void CTeleport::ChoosePortalTarget(CTeleport* pTarget, CUnitBase* pUnit)
{
    if (!IsPortal() || m_nState != TELEPORT_STATE_PORTAL_OPEN || !pUnit || GetTraveller() != pUnit)
        return;
    if (pTarget != this && IsReceivingPortal(pTarget)) {
        m_pTargetTeleport.Share(pTarget);
        m_nState = TELEPORT_STATE_PORTAL_CHOSEN;
        m_nTouchCountdown = 0;
    } else {
        DropTraveller();
    }
}

// Makes room for an arriving unit by moving those on the pad ahead in the teleport's direction.
// Units that find no free place stay where they are.
void CTeleport::ClearArrivalArea()
{
    CWorld* pLevel = GetLevel();
    if (!pLevel || !pLevel->HasTerrainData())
        return;
    struct SQuery {
        CSPoint3D at;
        std::vector<CRef<CStoreable>> arrUnits;
    } query;
    uint8_t nDirection = 0;
    GetArrivalPoint(query.at, nDirection, true);
    // Units are only collected during the visit and moved afterwards, because moving one changes
    // the cell lists being walked. The counted references keep them alive until their turn.
    VisitObjectsInCells(*pLevel, GetCellRangeAround(*pLevel, query.at.x, query.at.y, ARRIVAL_PUSH), true,
                        [](CStoreable* pObject, void* pContext) {
        auto& q = *static_cast<SQuery*>(pContext);
        if (!IsLiveUnit(pObject) || !CanBePushedAside(*static_cast<CUnitBase*>(pObject)))
            return true;
        const CSPoint3D& p = pObject->GetPosition();
        // A unit of radius 100 is on the pad when its centre is nearer than 164 units to the
        // arrival point.
        if (ApproxLength2D(std::abs(p.x - q.at.x), std::abs(p.y - q.at.y)) <
            static_cast<CUnitBase*>(pObject)->GetRadius() + ARRIVAL_MARGIN) {
            q.arrUnits.emplace_back();
            q.arrUnits.back().Share(pObject);
        }
        return true;
    }, &query);
    // Places already given to a unit, and the arrival point itself, are kept free for each other.
    std::vector<CSPoint3D> arrReserved{query.at};
    for (CRef<CStoreable>& unit : query.arrUnits) {
        auto& u = static_cast<CUnitBase&>(*unit);
        CSPoint3D ahead;
        OffsetByDirection(ahead, u.GetPosition(), GetYaw(), ARRIVAL_PUSH);
        // The push can point over the level's edge, so the start of the search is brought back
        // inside.
        ClampIntoLevel(ahead, *u.GetLevel());
        CSPoint3D place;
        if (!FindFreePlaceNearUnit(u, place, *u.GetLevel(), ARRIVAL_PUSH_SEARCH, ahead, 0, &arrReserved))
            continue;
        arrReserved.push_back(place);
        const uint8_t anDir[3] = {u.GetYaw(), 0, 0};
        TeleportUnit(u, u.GetLevel(), place, anDir, 0, 0, 0, 1);
    }
}

// Falls back to the teleport's position without a mesh or exit slot; either result is kept inside
// the level.
CSPoint3D CTeleport::GetExitPoint() const
{
    const CGameMeshParams* pMesh = m_entity.GetMeshParams();
    int32_t anShift[3] = {};
    CSPoint3D out = GetPosition();
    if (pMesh && GetSlotPosition(*pMesh, MESH_POINT_EXIT, GetYaw(), anShift))
        out = {out.x + anShift[0], out.y + anShift[1], out.z + anShift[2]};
    if (GetLevel())
        ClampIntoLevel(out, *GetLevel());
    return out;
}

void CTeleport::LinkAfterLoad()
{
    CPassive::LinkAfterLoad();
    if (!IsPortal())
        LinkFromMarkers();
}

// Links a fixed teleport in two steps: its own marker gives a number, and the destination marker
// with the same number gives the target. The old target is dropped first, so a teleport without
// matching markers ends up without one.
void CTeleport::LinkFromMarkers()
{
    m_pTargetTeleport.Release();
    m_nTargetLevel = -1;
    CWorld* pLevel = GetLevel();
    const char* szMarker = SpecialMarkerName(SPECIAL_TELEPORT_MARKER);
    // The order must match apLevels below, because one index picks both the marker name and the
    // level it is looked for in.
    const char* aszDestinations[3] = {SpecialMarkerName(SPECIAL_DESTINATION_FIRST),
                                      SpecialMarkerName(SPECIAL_DESTINATION_SECOND),
                                      SpecialMarkerName(SPECIAL_DESTINATION_OWN)};
    if (!pLevel || !szMarker || !aszDestinations[0] || !aszDestinations[1] || !aszDestinations[2])
        return;
    // The teleport's own marker: the first of the name that it stands on or near.
    CSPoint3D arrival;
    uint8_t nArrivalDirection = 0;
    GetArrivalPoint(arrival, nArrivalDirection, false);
    const CSPoint3D exit = GetExitPoint();
    const CLevelMarkersArray& arrMarkers = pLevel->GetMarkers();
    // The two results are used as the ends of one run of markers, both included. A negative first
    // index skips the loop.
    const int nFirst = pLevel->FindMarker(szMarker, 0, false);
    const int nLast = pLevel->FindMarker(szMarker, 0, true);
    const CLevelMarker* pOwn = nullptr;
    for (int i = nFirst; i >= 0 && i <= nLast && !pOwn; ++i) {
        const CSPoint3D at = {arrMarkers[i].m_nX, arrMarkers[i].m_nY, arrMarkers[i].m_nZ};
        if (ContainsPoint(at, false) || IsWithinReach(at, arrival) || IsWithinReach(at, exit))
            pOwn = &arrMarkers[i];
    }
    if (!pOwn)
        return;
    // Its destination: the marker of the same number, first neighbour, second neighbour, own level.
    CWorld* const apLevels[3] = {pLevel->GetNeighbour(LEVEL_LINK_SAME_FRAME_1), pLevel->GetNeighbour(LEVEL_LINK_SAME_FRAME_2),
                                 pLevel};
    for (int i = 0; i < 3; ++i) {
        CSPoint3D destination;
        uint8_t nDirection = 0;
        if (!apLevels[i] || !apLevels[i]->GetMarkerPosition(aszDestinations[i], pOwn->m_nNumber, destination, nDirection))
            continue;
        // A level whose cells are not loaded cannot be searched by cell, so its parked objects are
        // gone through instead.
        CTeleport* pTarget = apLevels[i]->AreCellsLoaded() ? FindTeleportNear(*apLevels[i], destination)
                                                           : FindTeleportInParked(*apLevels[i], destination);
        if (pTarget) {
            // The marker's place becomes the target's exit override, so travellers arrive at the
            // marker and not at the mesh's arrival slot. With no teleport there, the marker itself
            // is the target point.
            SetTargetTeleport(pTarget);
            pTarget->SetExitOverride(destination);
        } else {
            SetTargetPoint(destination, nDirection, apLevels[i]);
        }
        // The first level with a matching marker settles the link; later ones are not looked at.
        return;
    }
}

// Finishes a target point that SetTargetPoint had to leave pending. A teleport found at the point
// takes its place as the target; otherwise the point stays and only its ground height is filled
// in.
void CTeleport::OnLevelLoaded(CWorld* pLevel)
{
    CPassive::OnLevelLoaded(pLevel);
    if (!IsPortal() && pLevel && IsTargetLevel(*pLevel))
        UpdateEffect();
    if (!pLevel || !(m_nFlags & TELEPORT_TARGET_PENDING) || m_nTargetLevel != pLevel->GetLevelNumber())
        return;
    m_nFlags &= ~TELEPORT_TARGET_PENDING;
    if (CTeleport* pTarget = FindTeleportNear(*pLevel, m_ptTarget)) {
        // Copied first, because SetTargetTeleport resets m_ptTarget to zero.
        const CSPoint3D target = m_ptTarget;
        SetTargetTeleport(pTarget);
        pTarget->SetExitOverride(target);
        return;
    }
    int bInWater = 0;
    if (m_ptTarget.z == 0)
        m_ptTarget.z = pLevel->GetSurfaceHeight(m_ptTarget.x, m_ptTarget.y, bInWater);
}

// Lets go of what lies in the removed level: a portal's chosen target and the traveller. A fixed
// teleport keeps its target reference and only refreshes its effect.
void CTeleport::OnLevelRemoved(CWorld* pLevel)
{
    CPassive::OnLevelRemoved(pLevel);
    if (IsPortal() && m_pTargetTeleport && m_pTargetTeleport->GetLevel() == pLevel)
        m_pTargetTeleport.Release();
    if (!IsPortal() && pLevel && IsTargetLevel(*pLevel))
        UpdateEffect();
    if (m_pTraveller && m_pTraveller->GetLevel() == pLevel)
        m_pTraveller.Release();
}

CTeleport* FindTeleportNear(CWorld& level, const CSPoint3D& point)
{
    struct SQuery {
        CSPoint3D point;
        CTeleport* pFound;
    } query{point, nullptr};
    // Teleports are listed by the cell of their position, which may be next to the point's cell,
    // so the neighbours are searched too: x = 2100 is column 2, and columns 1 to 3 are visited as
    // far as the level has them.
    const int nColumn = point.x >> OBJECT_CELL_SHIFT, nRow = point.y >> OBJECT_CELL_SHIFT;
    SCellRange range;
    range.nFirstX = std::max(nColumn - 1, 0);
    range.nLastX = std::min(nColumn + 1, GetCellColumns(level) - 1);
    range.nFirstY = std::max(nRow - 1, 0);
    range.nLastY = std::min(nRow + 1, GetCellRows(level) - 1);
    VisitObjectsInCells(level, range, false, [](CStoreable* pObject, void* pContext) {
        auto& q = *static_cast<SQuery*>(pContext);
        q.pFound = AsTeleportAt(pObject, q.point);
        // The result is overwritten for every object visited, so the visit has to end at the first
        // match.
        return q.pFound == nullptr;
    }, &query);
    return query.pFound;
}

// Parked entries can be null and are skipped.
CTeleport* FindTeleportInParked(CWorld& level, const CSPoint3D& point)
{
    for (CRef<CStoreable>& parked : level.GetParkedObjects()) {
        if (CTeleport* pTeleport = parked ? AsTeleportAt(parked.Get(), point) : nullptr)
            return pTeleport;
    }
    return nullptr;
}

// Finishes the journeys of all teleports of the level that are in the departed state.
void CompleteTeleportArrivals(CWorld& level)
{
    // Collected before any is finished, because CompleteArrival moves units and so changes the
    // cell lists; the references keep each teleport valid until its turn.
    std::vector<CRef<CStoreable>> arrDeparted;
    SCellRange range;
    range.nLastX = GetCellColumns(level) - 1;
    range.nLastY = GetCellRows(level) - 1;
    VisitObjectsInCells(level, range, false, [](CStoreable* pObject, void* pContext) {
        if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_TELEPORT) &&
            static_cast<CTeleport*>(pObject)->GetState() == TELEPORT_STATE_DEPARTED) {
            auto& arr = *static_cast<std::vector<CRef<CStoreable>>*>(pContext);
            arr.emplace_back();
            arr.back().Share(pObject);
        }
        return true;
    }, &arrDeparted);
    for (CRef<CStoreable>& teleport : arrDeparted)
        static_cast<CTeleport*>(teleport.Get())->CompleteArrival();
}

int32_t GetTeleportRange(const CStoreable& teleport)
{
    // Kinds above 2 share the last word: kind 1 reads word 32, while kinds 2 and 5 both read word
    // 33.
    const uint32_t nKind = std::min(teleport.GetParamsWord(TELEPORT_WORD_KIND), TELEPORT_LAST_RANGE_KIND);
    return static_cast<int32_t>(GetGameRulesParams().GetWord(GAME_RULES_WORD_TELEPORT_RANGE + static_cast<int>(nKind)));
}

// False for a null teleport, one that is dead or not linked, or one in another level than the
// unit. The class is tested before the range, because GetTeleportRange reads a params word that
// means a kind only for teleports. A distance equal to the range still counts as inside.
bool IsInTeleportRange(const CStoreable* pTeleport, const CStoreable& unit)
{
    if (!pTeleport || !pTeleport->HasFlag(OBJECT_FLAG_LINKED) || !pTeleport->HasFlag(OBJECT_FLAG_ALIVE) ||
        pTeleport->GetLevel() != unit.GetLevel() || !IsClassIdOf(pTeleport->GetClassId(), CLASS_ID_TELEPORT))
        return false;
    return GetObjectLevelDistance(&unit, pTeleport) <= GetTeleportRange(*pTeleport);
}

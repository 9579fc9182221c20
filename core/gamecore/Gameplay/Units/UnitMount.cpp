// Getting onto a mount and off it: the tests, the choice of side and place, the two animated actions
// (states 30 and 31), the instant attach and detach, and calling the own mount (state 32).
#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// Game rules: the reach within which a unit may start mounting.
constexpr int GAME_RULES_WORD_MOUNT_REACH = 34;
// The ground at a mounting or landing place lies within this height of the mount's.
constexpr int32_t MAX_GROUND_STEP = 96;
// Search distance of a free place when mounting fails or dismounting lands.
constexpr int FREE_PLACE_SEARCH = 320;
// Rules answer of command 54 that allows mounting.
constexpr int RIDING_RULES_MAY_MOUNT = 4;
// Calling the own mount: it comes when farther than the first and nearer than the second distance, and
// walks to a point the first distance from the caller.
constexpr int CALL_MOUNT_NEAR = 192;
constexpr int CALL_MOUNT_FAR = 2560;
constexpr int32_t ORDER_MOVE = 6;
// Action states in which the lean is the aim's and is kept.
constexpr int8_t LEAN_KEEPING_STATES[3] = {16, 18, 19};

// Mounts are told apart from other units by one bit of the unit flags word in their params, so any
// unit type becomes rideable through its data.
bool IsMountable(const CUnitBase& mount)
{
    return (mount.GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_MOUNT) != 0;
}

// Level sizes are in cells of 256 position units: a level 64 cells wide keeps x within 0 to 16383.
// The height is left as it was, and std::clamp requires the level to be at least one cell wide and
// high.
void ClampIntoLevel(const CWorld& level, CSPoint3D& point)
{
    point.x = std::clamp(point.x, 0, level.GetWidth() * 256 - 1);
    point.y = std::clamp(point.y, 0, level.GetHeight() * 256 - 1);
}

// The ground at the place lies within a step of the height and the walking map lets a unit stand
// along the line from the start to it.
bool IsReachablePlace(const CWorld& level, const CSPoint3D& from, const CSPoint3D& place, int32_t nHeight)
{
    // The bounds test comes first, so the surface height is read for points inside the level.
    if (!IsPointInLevel(level, place.x, place.y))
        return false;
    int bInWater = 0;
    const int32_t nGround = level.GetSurfaceHeight(place.x, place.y, bInWater);
    if (std::abs(nGround - nHeight) > MAX_GROUND_STEP)
        return false;
    // The line is sampled about every 32 units and at least once. A distance of 100 gives 3 steps,
    // at offsets 33, 66 and 100, so the last sample is the place itself. The start is not sampled;
    // the 64-bit product keeps long distances from overflowing.
    const int32_t nSteps = std::max(1, ApproxLength2D(std::abs(place.x - from.x), std::abs(place.y - from.y)) / 32);
    for (int32_t i = 1; i <= nSteps; ++i) {
        const int32_t x = from.x + static_cast<int32_t>(int64_t{place.x - from.x} * i / nSteps);
        const int32_t y = from.y + static_cast<int32_t>(int64_t{place.y - from.y} * i / nSteps);
        if (!IsPointPassable(level, x, y))
            return false;
    }
    return true;
}

// The level holding the point (converted into it); the unit's own level, with the point clamped,
// when none does.
CWorld* LevelHolding(CWorld& ownLevel, CSPoint3D& point)
{
    // The point is replaced when a level was found, so after the call it belongs to the returned
    // level. A caller that goes on using its old level with the changed point would mix two
    // coordinate systems.
    CSPoint3D converted;
    CWorld* pFound = nullptr;
    if (ownLevel.FindLevelAt(converted, point, pFound, true) && pFound) {
        point = converted;
        return pFound;
    }
    ClampIntoLevel(ownLevel, point);
    return &ownLevel;
}

// The mount's seat over the mount's ground: x and y of its seat point, turned with the mount, at the
// mount's own height; nDirection the seat's direction.
CSPoint3D MountSeatOnGround(const CUnitBase& mount, uint8_t& nDirection)
{
    // The seat is asked for with x and y included and no height added, because the height is
    // replaced by the mount's own just below.
    CSPoint3D seat;
    mount.GetMeshPointPosition(seat, nDirection, 0, true);
    seat.z = mount.GetPosition().z;
    return seat;
}

} // namespace

// Both conditions count: the move controller of the riding chain must be active and the unit's own
// state must be one of the moving ones. A unit in a moving state whose chain stands still is not
// in a moving action.
bool CUnit::IsInMovingAction() const
{
    const CUnitMove* pMove = GetChainMoveCtrl();
    if (!pMove || !pMove->IsActive())
        return false;
    switch (GetActionState()) {
    case ACTION_STATE_MOVE:
    case ACTION_STATE_TURN:
    case ACTION_STATE_JUMP:
    case ACTION_STATE_SIDE_STEP:
    case ACTION_STATE_LANDING:
    case ACTION_STATE_FLIGHT:
    case ACTION_STATE_READINESS_ON_MOVE:
    case ACTION_STATE_ATTACK_ON_MOVE:
        return true;
    default:
        return false;
    }
}

bool CUnit::CanMount(const CUnitBase* pMount, bool bRules)
{
    // The null test on the mount stands before every use of it. The unit must not be riding
    // already and the mount must have no rider, which lets AttachToMount set both links without
    // undoing older ones.
    if (!HasFlag(OBJECT_FLAG_ALIVE) || GetMount() || !pMount || !pMount->HasFlag(OBJECT_FLAG_ALIVE) ||
        !IsClassIdOf(pMount->GetClassId(), CLASS_ID_UNIT_BASE) || !IsMountable(*pMount) || pMount->GetRider() ||
        pMount == this)
        return false;
    if (!bRules)
        return true;
    // The answers start at zero, so an entry that is not filled in counts as a refusal.
    int32_t anAnswers[5] = {};
    GetMagicRules().RidingAnswers(*this, anAnswers);
    return anAnswers[RIDING_RULES_MAY_MOUNT] != 0;
}

// Works backwards from the seat: a mounting animation carries the unit by a known shift, so its
// start lies at the seat minus that shift. Both sides are tried and the reachable one nearest to
// the unit wins. The outputs get defaults first, so after a failure place and direction are the
// unit's own.
bool CUnit::FindMountPlace(CUnitBase& mount, CSPoint3D& place, uint8_t& nDirection, int32_t& nHeightOffset,
                           int& nSideAnim, bool& bSamePlace)
{
    place = GetPosition();
    nDirection = GetYaw();
    nHeightOffset = 0;
    nSideAnim = ANIM_MOUNT_LEFT;
    bSamePlace = false;
    if (!CanMount(&mount, true) || !GetLevel() || !mount.GetLevel())
        return false;
    bool bFound = false;
    int32_t nBest = 0;
    int32_t anFirstOffset[3] = {};
    uint8_t nSeatDirection = 0;
    for (int nSide : {ANIM_MOUNT_LEFT, ANIM_MOUNT_RIGHT}) {
        if (!HasCombatAnimation(*this, nSide))
            continue;
        int32_t anShift[3];
        uint8_t nTurn = 0;
        FindAnimationShift(*this, nSide, anShift, nTurn);
        // The shift is first turned back by the animation's own turn and then negated, which makes
        // it an offset from the seat to the start. With no turn, a shift of (40, 10) becomes (-40,
        // -10), which is then turned with the seat.
        RotateByDirection(static_cast<uint8_t>(-nTurn), anShift[0], anShift[1]);
        int32_t x = -anShift[0], y = -anShift[1];
        // The left side's shift is kept after its rotation, so that the right side's can be
        // compared with it in the same form, height included.
        if (nSide == ANIM_MOUNT_LEFT) {
            std::copy(std::begin(anShift), std::end(anShift), anFirstOffset);
        } else if (!bFound && std::equal(std::begin(anShift), std::end(anShift), anFirstOffset)) {
            // Both sides start at one place: the second uses the mirrored one.
            bSamePlace = true;
            // Just x changes sign: for a shift of (40, 10) the left side used (-40, -10) and this
            // one uses (40, -10). It is tried when the left side gave no place, and bSamePlace
            // makes StartMount turn the mount half round to match.
            x = anShift[0];
        }
        // The side's place is measured from the mount's seat, on the mount's ground.
        CSPoint3D candidate = MountSeatOnGround(mount, nSeatDirection);
        RotateByDirection(nSeatDirection, x, y);
        candidate.x += x;
        candidate.y += y;
        // Reachability and distance are judged on the unit's level, so a candidate beside a mount
        // on another level is converted first; a side that cannot be converted is dropped.
        if (mount.GetLevel() != GetLevel()) {
            const CSPoint3D onMountLevel = candidate;
            if (!CWorld::ConvertPosition(candidate, onMountLevel, GetLevel(), mount.GetLevel()))
                continue;
        }
        if (!IsReachablePlace(*GetLevel(), mount.GetPosition(), candidate, mount.GetPosition().z))
            continue;
        const int32_t nDistance =
            ApproxLength2D(std::abs(candidate.x - GetPosition().x), std::abs(candidate.y - GetPosition().y));
        // An equal distance does not replace the earlier find, so a tie goes to the left side.
        if (bFound && nDistance >= nBest)
            continue;
        bFound = true;
        nBest = nDistance;
        place = candidate;
        nHeightOffset = anShift[2];
        nSideAnim = nSide;
        // Directions are bytes with 256 steps to a full turn, and the cast wraps them: a seat
        // direction of 200 and a turn of 100 give 44.
        nDirection = static_cast<uint8_t>(nSeatDirection + nTurn);
    }
    if (!bFound) {
        nSideAnim = ANIM_MOUNT_LEFT;
        return false;
    }
    LevelHolding(*GetLevel(), place);
    return true;
}

// Everything that can refuse is tested before the mount or the unit is changed, so a return of 0
// leaves both as they were. After that the unit is put at the seat, the mount is marked and the
// animation starts; UpdateMount finishes the work.
int CUnit::StartMount(CUnitBase* pMount)
{
    CSPoint3D place;
    uint8_t nDirection = 0;
    int32_t nHeightOffset = 0;
    int nSide = 0;
    bool bSamePlace = false;
    // The null test must come first, as FindMountPlace takes the mount by reference. The distance
    // has to be smaller than the reach; one equal to it refuses.
    if (!pMount || !CanMount(pMount, true) || !FindMountPlace(*pMount, place, nDirection, nHeightOffset, nSide, bSamePlace) ||
        CWorld::GetDistance(GetLevel(), GetPosition(), pMount->GetPosition(), pMount->GetLevel()) >=
            GetGameRulesParams().GetInt(GAME_RULES_WORD_MOUNT_REACH))
        return 0;
    CWorld* pPlaceLevel = LevelHolding(*GetLevel(), place);
    // While the level of the place is still loading the call answers 1 without starting anything:
    // state, position and the mount's flags are unchanged.
    if (!pPlaceLevel->IsFullyLoaded())
        return 1;
    if (pPlaceLevel != GetLevel() && !CanCrossLevels())
        return 0;
    if (!HasCombatAnimation(*this, nSide))
        return 0;
    // Subtracting 128 is half a turn in byte directions: a yaw of 10 becomes 138. The turn has to
    // happen before the seat is read below, since the seat turns with the mount.
    if (bSamePlace) {
        const uint8_t anTurned[3] = {static_cast<uint8_t>(pMount->GetYaw() - 128), 0, 0};
        pMount->SetPosition(pMount->GetPosition(), anTurned);
    }
    ClampIntoLevel(*GetLevel(), place);
    // The place and the direction are kept for AbandonMounting, which looks for free ground around
    // them. The direction survives the signed field: 200 is stored as -56 and cast back to 200.
    m_ptActionPoint = place;
    m_cAttackAux = static_cast<int8_t>(nDirection);
    uint8_t nSeatDirection = 0;
    // The unit's position moves to the seat's x and y at once, while the chosen place supplies the
    // height here and the fallback point later.
    CSPoint3D start = MountSeatOnGround(*pMount, nSeatDirection);
    start.z = place.z;
    const uint8_t anDir[3] = {nDirection, 0, 0};
    SetPosition(start, anDir);
    if (CUnitMove* pCtrl = GetMoveCtrl())
        pCtrl->ResetRoute(1);
    // The old state is read before SetActionStateOnly replaces it further down; outside the three
    // listed states a lean left over from earlier is cleared.
    const int8_t nState = GetActionState();
    if (nState != LEAN_KEEPING_STATES[0] && nState != LEAN_KEEPING_STATES[1] && nState != LEAN_KEEPING_STATES[2]) {
        m_nUnitFlags &= ~(UNIT_LEAN_ACTIVE | UNIT_LEAN_DECAYS);
        m_nLeanA = m_nLeanB = 0;
    }
    // The target stays held for the whole animation. The flag on the mount is taken off again by
    // AttachToMount on success or by AbandonMounting otherwise, so a new way of ending the action
    // has to clear it too.
    m_pMountTarget.Share(pMount);
    pMount->SetFlags(pMount->GetFlags() | MOUNT_FLAG_BEING_MOUNTED);
    PlayActionAnimation(nSide);
    SetActionStateOnly(ACTION_STATE_MOUNT);
    return 1;
}

// Does no tests of its own: callers run CanMount first. The links are set on both sides, because
// each of the two units finds the other through its own.
void CUnit::AttachToMount(CUnitBase& mount)
{
    SetMount(&mount);
    mount.SetRider(this);
    mount.SetFlags(mount.GetFlags() & ~MOUNT_FLAG_BEING_MOUNTED);
    SyncRiderToMount();
    if (CLocalHorseCtrl* pRiding = GetLocalHorseCtrl(this))
        pRiding->Attach(&mount);
    InvalidateStats();
    ++GetRidingCounts().m_nMounted;
}

// The right to mount is tested again at each step, so a mount that dies or gets another rider
// during the animation ends the action at once instead of at the last frame. The frame is stepped
// before either outcome is chosen.
void CUnit::UpdateMount()
{
    // The local reference keeps the mount usable while the member is released below.
    CRef<CUnitBase> mount = m_pMountTarget;
    const bool bAllowed = CanMount(mount.Get(), true);
    const bool bPlaying = StepAnimFrame() != 0;
    if (bAllowed && bPlaying)
        return;
    if (bAllowed) {
        AttachToMount(*mount);
        m_pMountTarget.Release();
    } else {
        AbandonMounting();
    }
    FinishSpecialAction();
}

// The flag is cleared through the target, so the release has to come last. When no free place lies
// within the search distance the unit keeps its present position.
void CUnit::AbandonMounting()
{
    if (m_pMountTarget)
        m_pMountTarget->SetFlags(m_pMountTarget->GetFlags() & ~MOUNT_FLAG_BEING_MOUNTED);
    CSPoint3D free;
    const uint8_t anDir[3] = {static_cast<uint8_t>(m_cAttackAux), 0, 0};
    if (GetLevel() && FindFreePlaceNearUnit(*this, free, *GetLevel(), FREE_PLACE_SEARCH, m_ptActionPoint, 0))
        SetPosition(free, anDir);
    m_cAttackAux = 0;
    m_pMountTarget.Release();
}

// The counterpart of FindMountPlace: the dismounting animation's shift, turned by the given
// direction, is added to the seat. The place is valid only together with the returned level. It is
// not tested for free or passable ground, and on failure the outputs stay untouched, which
// LandFromMount relies on.
bool CUnit::GetDismountPlace(uint8_t nDirection, CUnitBase* pMount, int nAnim, CSPoint3D& place,
                             uint8_t& nPlaceDirection, CWorld*& pPlaceLevel) const
{
    if (!pMount || !GetLevel())
        return false;
    int32_t anShift[3];
    uint8_t nTurn = 0;
    FindAnimationShift(*this, nAnim, anShift, nTurn);
    RotateByDirection(nDirection, anShift[0], anShift[1]);
    uint8_t nSeatDirection = 0;
    place = MountSeatOnGround(*pMount, nSeatDirection);
    place.x += anShift[0];
    place.y += anShift[1];
    place.z += anShift[2];
    nPlaceDirection = static_cast<uint8_t>(nTurn + nDirection);
    pPlaceLevel = LevelHolding(*GetLevel(), place);
    return true;
}

// A side counts when its place is free on the grid for the unit's radius and can be reached. With
// bBoth unset, a free left side is taken at once; otherwise both are examined and a random draw
// decides, made just when both are free. On failure nAnim still names the left side.
bool CUnit::ChooseDismountSide(uint8_t nDirection, bool bBoth, int& nAnim)
{
    bool abFree[2] = {};
    const int anSides[2] = {ANIM_DISMOUNT_LEFT, ANIM_DISMOUNT_RIGHT};
    for (int i = 0; i < 2; ++i) {
        CSPoint3D place;
        uint8_t nPlaceDirection = 0;
        CWorld* pLevel = nullptr;
        if (!GetDismountPlace(nDirection, GetMount(), anSides[i], place, nPlaceDirection, pLevel) ||
            !IsPointInLevel(*pLevel, place.x, place.y) || !IsPlaceFreeOnGridSimple(*pLevel, place.x, place.y, GetRadius()))
            continue;
        ClampIntoLevel(*pLevel, place);
        // For a place on another level the walk to it is not tested, because the unit's position
        // and the place are then in different coordinates.
        abFree[i] = pLevel != GetLevel() || IsReachablePlace(*pLevel, GetPosition(), place, GetMount()->GetPosition().z);
        if (abFree[i] && i == 0 && !bBoth) {
            nAnim = anSides[0];
            return true;
        }
    }
    if (!abFree[0] && !abFree[1]) {
        nAnim = anSides[0];
        return false;
    }
    if (abFree[0] && abFree[1])
        nAnim = anSides[DrawGameRandom() % 2];
    else
        nAnim = abFree[1] ? anSides[1] : anSides[0];
    return true;
}

int CUnit::StartDismount()
{
    CUnitBase* pMount = GetMount();
    if (!pMount || !GetLevel())
        return 0;
    int nSide = 0;
    // The sides are tried for the present heading first and then for the opposite one. If neither
    // has room, the answer is 0 and the rider stays seated as before.
    if (!ChooseDismountSide(GetYaw(), true, nSide)) {
        const uint8_t nBack = static_cast<uint8_t>(GetYaw() - 128);
        if (!ChooseDismountSide(nBack, true, nSide))
            return 0;
        // The rider takes the heading for which the side was found; the detach below reads it back
        // through GetYaw.
        const uint8_t anTurned[3] = {nBack, 0, 0};
        SetPosition(GetPosition(), anTurned);
    }
    if (!HasCombatAnimation(*this, nSide))
        return nSide;
    uint8_t nSeatDirection = 0;
    CSPoint3D start = MountSeatOnGround(*pMount, nSeatDirection);
    ClampIntoLevel(*GetLevel(), start);
    // Both references are taken before the detach clears the rider's link. The target is what the
    // landing measures from, and the own mount is what UpdateCallMount later calls.
    m_pMountTarget.Share(pMount);
    m_pOwnMount.Share(pMount);
    DetachFromMount(GetLevel(), start, GetYaw());
    if (CUnitMove* pCtrl = GetMoveCtrl())
        pCtrl->ResetRoute(1);
    PlayActionAnimation(nSide);
    SetActionStateOnly(ACTION_STATE_DISMOUNT);
    return 1;
}

// The animation runs on while the mount is alive; if the mount dies or is gone, the rider lands at
// once. Dismounts that go straight through DetachFromMount are not included in the count made
// here.
void CUnit::UpdateDismount()
{
    CRef<CUnitBase> mount = m_pMountTarget;
    if (StepAnimFrame() && mount && mount->HasFlag(OBJECT_FLAG_ALIVE))
        return;
    LandFromMount();
    ++GetRidingCounts().m_nDismounted;
    FinishSpecialAction();
}

void CUnit::LandFromMount()
{
    CRef<CUnitBase> mount = m_pMountTarget;
    CSPoint3D place = GetPosition();
    uint8_t nDirection = GetYaw();
    CWorld* pLevel = GetLevel();
    // The side is taken from the animation still playing, so the landing has to happen before
    // FinishSpecialAction. Without a mount the place stays the unit's own position.
    if (GetDismountPlace(GetYaw(), mount.Get(), GetAnimIndex(), place, nDirection, pLevel) &&
        (!pLevel->IsFullyLoaded() || (pLevel != GetLevel() && !CanCrossLevels()))) {
        pLevel = GetLevel();
        ClampIntoLevel(*pLevel, place);
    }
    m_pMountTarget.Release();
    CSPoint3D free;
    const uint8_t anDir[3] = {nDirection, 0, 0};
    if (pLevel == GetLevel() && GetLevel() &&
        FindFreePlaceNearUnit(*this, free, *GetLevel(), FREE_PLACE_SEARCH, place, 0))
        SetPosition(free, anDir);
}

// Works without a mount too, and then just places the unit. The place must be in the coordinates
// of pLevel; a null level means the unit stays in its own.
void CUnit::DetachFromMount(CWorld* pLevel, const CSPoint3D& place, uint8_t nDirection)
{
    if (CUnitBase* pMount = GetMount()) {
        pMount->SetRider(nullptr);
        pMount->SetFlags(pMount->GetFlags() & ~MOUNT_FLAG_BEING_MOUNTED);
    }
    SetMount(nullptr);
    const uint8_t anDir[3] = {nDirection, 0, 0};
    if (pLevel && pLevel != GetLevel()) {
        // The extra reference keeps the unit alive between leaving one level and entering the
        // other.
        CRef<CStoreable> hold;
        hold.Share(this);
        RemoveFromLevel(0);
        PlaceInLevel(pLevel, place, anDir, 0, 0, 0);
    } else {
        SetPosition(place, anDir);
    }
    FitToGround(0);
    InvalidateStats();
}

void CUnit::DismountHere()
{
    if (GetMount())
        DetachFromMount(GetLevel(), GetPosition(), GetYaw());
}

void CUnit::DismountAndStop()
{
    DismountHere();
    ContinueAction(nullptr, 0);
    FinishSpecialAction();
}

void CUnit::GetOffMount(CUnitBase* pMount)
{
    // The null test matters: without it, a null argument would equal the missing mount of a unit
    // on foot and stop its action.
    if (pMount && GetMount() == pMount)
        DismountAndStop();
}

// The order of the conditions matters, since pLevel is set by GetDismountPlace before it is used.
// If the side place is on another level or cannot be reached, the rider gets off where it is.
void CUnit::DismountToSide()
{
    CSPoint3D place;
    uint8_t nDirection = 0;
    CWorld* pLevel = nullptr;
    if (GetMount() && GetDismountPlace(GetYaw(), GetMount(), ANIM_QUICK_DISMOUNT, place, nDirection, pLevel) &&
        pLevel == GetLevel() && IsReachablePlace(*pLevel, GetPosition(), place, GetMount()->GetPosition().z)) {
        DetachFromMount(pLevel, place, nDirection);
        return;
    }
    DismountHere();
}

// Skips the riding rules, the reach and the animation, but keeps the basic tests of CanMount.
int CUnit::MountAtOnce(CUnitBase* pMount)
{
    if (!CanMount(pMount, false))
        return 0;
    // The unit is brought into the mount's level before the two are linked, so rider and mount
    // share one level from the start.
    if (pMount->GetLevel() && pMount->GetLevel() != GetLevel()) {
        CRef<CStoreable> hold;
        hold.Share(this);
        RemoveFromLevel(0);
        PlaceInLevel(pMount->GetLevel(), pMount->GetPosition(), pMount->GetDirection(), 0, 0, 0);
    }
    AttachToMount(*pMount);
    return 1;
}

// Having an own mount is not required: the call is played anyway, and UpdateCallMount looks for
// the mount at the animation's marker.
int CUnit::StartCallMount()
{
    if (GetMount() || !HasCombatAnimation(*this, ANIM_CALL_MOUNT))
        return 0;
    PlayActionAnimation(ANIM_CALL_MOUNT);
    SetActionStateOnly(ACTION_STATE_CALL_MOUNT);
    return 1;
}

void CUnit::UpdateCallMount()
{
    // The marker index advances before any continue; otherwise a call without a usable mount would
    // loop forever on the same marker. Passing the last marker clears them and ends the loop.
    while (AtMarker()) {
        if (++m_nMarkerIndex >= static_cast<int>(m_arrMarkerFrames.size()))
            ClearMarkers();
        OnCallHorse();
        CUnitBase* pMount = m_pOwnMount.Get();
        if (!pMount || !pMount->HasFlag(OBJECT_FLAG_ALIVE) || !pMount->GetLevel() || !pMount->GetLevel()->IsFullyLoaded() ||
            pMount->GetRider())
            continue;
        const int nDistance = CWorld::GetDistance(GetLevel(), GetPosition(), pMount->GetPosition(), pMount->GetLevel());
        // Both limits are excluded: at 192 or 2560 the mount stays where it is, at 193 it comes.
        if (nDistance <= CALL_MOUNT_NEAR || nDistance >= CALL_MOUNT_FAR)
            continue;
        CSPoint3D mountAt;
        if (!CWorld::ConvertPosition(mountAt, pMount->GetPosition(), GetLevel(), pMount->GetLevel()))
            continue;
        CSPoint3D toward, point;
        // The angle is worked out in the caller's level, hence the conversion of the mount's
        // position above. The resulting point is converted back afterwards, because the mount
        // carries out the order in its own level.
        OffsetByDirection(toward, GetPosition(), GetAngleFromTo(mountAt.x, mountAt.y, GetPosition().x, GetPosition().y),
                          CALL_MOUNT_NEAR);
        CWorld::ConvertPosition(point, toward, pMount->GetLevel(), GetLevel());
        CRef<CCommand> order(new CCommand(ORDER_MOVE));
        if (!order)
            continue;
        order->SetPlace(point.x, point.y, point.z);
        order->SetParam(COMMAND_PARAM_ARG3, 1);
        pMount->ExecuteCommand(order.Get(), 0, 0);
    }
    if (!StepAnimFrame())
        FinishSpecialAction();
}

// The root motion flag set here is taken off by UpdateSequenceAction when the animation ends.
int CUnit::StartSequenceAction(int nAnim)
{
    if (!HasCombatAnimation(*this, nAnim))
        return 0;
    PlayActionAnimation(nAnim);
    m_nUnitFlags |= UNIT_ROOT_MOTION;
    SetActionStateOnly(ACTION_STATE_SEQUENCE);
    return 1;
}

bool CUnit::IsAtSequenceMark() const
{
    return GetActionState() == ACTION_STATE_SEQUENCE && AtMarker();
}

// Clearing the markers and switching to the tail state releases the hold in UpdateSequenceAction,
// and the rest of the animation plays out. In other states the call does nothing.
void CUnit::EndSequenceMarks()
{
    if (GetActionState() != ACTION_STATE_SEQUENCE)
        return;
    ClearMarkers();
    SetActionStateOnly(ACTION_STATE_SEQUENCE_TAIL);
}

void CUnit::UpdateSequenceAction()
{
    // At a mark the frame is not stepped, so the animation stands still there until
    // EndSequenceMarks is called.
    if (IsAtSequenceMark())
        return;
    if (StepAnimFrame())
        return;
    m_nUnitFlags &= ~UNIT_ROOT_MOTION;
    FinishSpecialAction();
}

// Markers are built anew for each animation, so AtMarker does not answer for the frames of an
// earlier one.
void CUnit::PlayActionAnimation(int nAnim)
{
    SCombatMarkers markers;
    BuildAnimationMarkers(*this, nAnim, markers);
    PlayCombatAnimation(nAnim, markers);
}

void CUnit::FinishSpecialAction()
{
    ClearMarkers();
    SetActionState(ACTION_STATE_IDLE);
}

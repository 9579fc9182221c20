#include "gamecore/Gameplay/Movement/UnitMoveActions.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Movement/RidingRules.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/Movement/UnitFlyable.h"
#include "gamecore/Gameplay/Movement/UnitHero.h"
#include "gamecore/Gameplay/Movement/UnitHorse.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// The place orders whose targets follow a unit into a neighbour level.
constexpr int32_t ORDER_MOVE = 6;
constexpr int32_t ORDER_MOVE_B = 32;
// Unit params flags: the unit can fly; it flies with the quick-turning handling.
constexpr uint32_t UNIT_PARAMS_FLAG_QUICK_FLIGHT = 0x20;

// The target clamped into the unit's level (world units).
void ClampIntoLevel(const CWorld& level, int32_t& x, int32_t& y)
{
    x = std::clamp(x, 0, level.GetWidth() * 256 - 1);
    y = std::clamp(y, 0, level.GetHeight() * 256 - 1);
}

// An order's target point into pNext's frame.
void ConvertOrderTarget(CCommand& order, const CWorld* pNext, const CWorld* pLevel)
{
    CSPoint3D converted;
    CWorld::ConvertPosition(converted, {order.GetX(), order.GetY(), order.GetZ()}, pNext, pLevel);
    order.SetPlace(converted.x, converted.y, converted.z);
}

bool IsPlaceOrder(const CCommand* pOrder)
{
    return pOrder && (pOrder->GetType() == ORDER_MOVE || pOrder->GetType() == ORDER_MOVE_B);
}

// The edge neighbour toward a point outside the level, or -1 when the point lies beyond a corner.
int EdgeLinkToward(const CWorld& level, int32_t x, int32_t y)
{
    const bool bOutX = x < 0 || x >= level.GetWidth() * 256;
    const bool bOutY = y < 0 || y >= level.GetHeight() * 256;
    if (bOutX == bOutY)
        return -1;
    if (bOutX)
        return x < 0 ? LEVEL_LINK_WEST : LEVEL_LINK_EAST;
    return y < 0 ? LEVEL_LINK_NORTH : LEVEL_LINK_SOUTH;
}

// Where the line from the unit to the target meets the edge toward nLink, moved along the edge in steps
// of 256 (one side, then the other) until the unit's circle fits there; false when none does.
bool FindBorderPoint(const CUnitBase& unit, const CWorld& level, int nLink, int32_t x, int32_t y, CSPoint3D& out)
{
    int nStart = 0, nLength = 0;
    if (!level.GetEdgeSpan(nLink, nStart, nLength) || nLength <= 0)
        return false;
    const bool bVertical = nLink == LEVEL_LINK_WEST || nLink == LEVEL_LINK_EAST;
    const CSPoint3D& from = unit.GetPosition();
    const int32_t nEdge = nLink == LEVEL_LINK_WEST || nLink == LEVEL_LINK_NORTH
                              ? 0
                              : (bVertical ? level.GetWidth() : level.GetHeight()) * 256 - 1;
    // Across: x for a vertical edge; along: the other axis.
    const int64_t nAcrossFrom = bVertical ? from.x : from.y, nAcrossTo = bVertical ? x : y;
    const int64_t nAlongFrom = bVertical ? from.y : from.x, nAlongTo = bVertical ? y : x;
    const int64_t nAcross = nAcrossTo - nAcrossFrom;
    const int64_t nAlong = nAcross == 0 ? nAlongFrom : nAlongFrom + (nAlongTo - nAlongFrom) * (nEdge - nAcrossFrom) / nAcross;
    const int32_t nFirst = nStart * 256, nLast = (nStart + nLength) * 256 - 1;
    const int32_t nCentre = static_cast<int32_t>(std::clamp<int64_t>(nAlong, nFirst, nLast));
    for (int32_t nOffset = 0; nCentre - nOffset >= nFirst || nCentre + nOffset <= nLast; nOffset += 256) {
        for (int nSide : {1, -1}) {
            const int32_t nCandidate = nCentre + nSide * nOffset;
            if (nCandidate < nFirst || nCandidate > nLast || (nOffset == 0 && nSide < 0))
                continue;
            const int32_t cx = bVertical ? nEdge : nCandidate, cy = bVertical ? nCandidate : nEdge;
            if (IsPlaceFreeOnGridSimple(level, cx, cy, unit.GetRadius())) {
                out = {cx, cy, 0};
                return true;
            }
        }
    }
    return false;
}

// A target beyond the level's edge with a walkable neighbour there becomes the free point of the shared
// edge on the way (the real target is kept in the border record); any other target is clamped into the
// level. True when a border point was chosen.
bool AdjustTargetAtLevelBorder(CUnitBase& unit, int32_t& x, int32_t& y, int32_t z)
{
    int32_t (&anBorder)[6] = unit.GetBorderRecord();
    std::fill(std::begin(anBorder), std::end(anBorder), 0);
    CWorld* pLevel = unit.GetLevel();
    if (!pLevel)
        return false;
    CSPoint3D converted, border;
    CWorld* pTarget = nullptr;
    const int nLink = EdgeLinkToward(*pLevel, x, y);
    if (!unit.CanCrossLevels() || IsPointInLevel(*pLevel, x, y) || nLink < 0 ||
        !pLevel->FindLevelAt(converted, {x, y, z}, pTarget, true) || pTarget == pLevel || !pTarget->HasPassabilityMap() ||
        pLevel->GetNeighbour(nLink) != pTarget || !FindBorderPoint(unit, *pLevel, nLink, x, y, border)) {
        ClampIntoLevel(*pLevel, x, y);
        return false;
    }
    const int32_t anRecord[6] = {x, y, z, border.x, border.y, z};
    std::copy(std::begin(anRecord), std::end(anRecord), anBorder);
    x = border.x;
    y = border.y;
    return true;
}

// The target's terrain square lies inside the level's active rectangle (a unit never heads outside it).
bool IsInActiveRect(const CUnitBase& unit, int32_t x, int32_t y)
{
    const CWorld* pLevel = unit.GetLevel();
    if (!pLevel)
        return true;
    const SLevelRect& rect = pLevel->GetUpdateRect();
    const int32_t nSquareX = x >> 8, nSquareY = y >> 8;
    return nSquareX >= rect.nLeft && nSquareX < rect.nRight && nSquareY >= rect.nTop && nSquareY < rect.nBottom;
}

// A mount, or a rider, moves backwards while the chain's gait is negative.
int IsChainBackward(const CUnitBase& unit)
{
    return (unit.IsMountKind() || unit.GetMount()) && unit.GetGaitOfRoot() < 0 ? 1 : 0;
}

int8_t StartMoveTo(CUnitBase& unit, CUnitMove& ctrl, int32_t x, int32_t y, int32_t z, int nFinalDir)
{
    if (unit.HasFlag(UNIT_FLAG_RIDER_SET) || ctrl.IsUnreachableTarget(x, y, z, 1))
        return unit.GetActionState();
    // A unit already at the border point waits for the crossing instead of moving.
    const CSPoint3D& at = unit.GetPosition();
    const bool bAtBorder = AdjustTargetAtLevelBorder(unit, x, y, z) && at.x == x && at.y == y;
    if (!IsInActiveRect(unit, x, y) || ForbidsMovement(unit))
        return ACTION_STATE_IDLE;
    if (bAtBorder)
        return ACTION_STATE_MOVE;
    // The controller hears which place order the move serves.
    const CCommand* pOrder = unit.GetCurrentOrder();
    const bool bPlaceOrder = IsPlaceOrder(pOrder);
    ctrl.MoveTo(x, y, nFinalDir, bPlaceOrder ? pOrder->GetParam(COMMAND_PARAM_NUMBER) : -1,
                bPlaceOrder ? pOrder->GetValue() : 0, IsChainBackward(unit));
    return ACTION_STATE_MOVE;
}

// The flying controller of a flying unit that may move; null otherwise (its flying actions then end).
CUnitFlyable* GetFlyerFor(CUnitBase& unit, CUnitMove& ctrl)
{
    if (unit.GetMoveMode() != 1 || ForbidsMovement(unit) || ctrl.GetClassId() != CUnitFlyable::CLASS_ID)
        return nullptr;
    return static_cast<CUnitFlyable*>(&ctrl);
}

int8_t StartFlyingAction(CUnitBase& unit, CUnitMove& ctrl, const CScriptCall& action)
{
    CUnitFlyable* pFlyer = GetFlyerFor(unit, ctrl);
    if (!pFlyer)
        return ACTION_STATE_IDLE;
    switch (action.m_nKind) {
    case ACTION_LANDING:
        if (unit.IsOnGround())
            return ACTION_STATE_IDLE;
        pFlyer->StartLanding(action.GetWord(7));
        return ACTION_STATE_LANDING;
    case ACTION_HEIGHT_CHANGE:
        pFlyer->ChangeHeight(action.GetWord(1), action.GetWord(2));
        return ACTION_STATE_FLIGHT;
    case ACTION_RISE:
        pFlyer->RiseToCruiseHeight();
        return ACTION_STATE_FLIGHT;
    default: {
        int32_t x = action.GetWord(1), y = action.GetWord(2);
        const int32_t z = action.GetWord(3);
        // As a walker, a flyer already at its border point waits there for the crossing.
        const CSPoint3D& at = unit.GetPosition();
        const bool bAtBorder = AdjustTargetAtLevelBorder(unit, x, y, z) && at.x == x && at.y == y;
        if (!IsInActiveRect(unit, x, y))
            return ACTION_STATE_IDLE;
        if (!bAtBorder)
            pFlyer->FlyToPoint(action.GetWord(7), x, y, z);
        return ACTION_STATE_MOVE;
    }
    }
}

// The landing step: once the flyer set down on a free spot it walks again; false when the action ended.
bool StepLanding(CUnitBase& unit, CUnitMove& ctrl)
{
    if (ctrl.UpdateTurn() != 0 && ctrl.IsActive())
        return true;
    const CSPoint3D& at = unit.GetPosition();
    if (unit.IsOnGround() && unit.GetLevel() && IsPlaceFreeOnGridSimple(*unit.GetLevel(), at.x, at.y, unit.GetRadius()))
        CreateLocomotionController(unit, 0);
    return false;
}

// The rider steers its riding chain along a heading, backwards when the chain's gait is.
int8_t StartSteer(CUnitBase& unit, CUnitMove& ctrl, uint8_t nDirection)
{
    if (ForbidsMovement(unit) || !ctrl.GetOwner())
        return ACTION_STATE_IDLE;
    ctrl.Steer(nDirection, (ctrl.GetOwner()->GetGaitFlags() & GAIT_BACKWARDS) != 0);
    return ACTION_STATE_MOVE;
}

// The pace of a moving mount (ridden or not): the gait control of the chain's root, unless its rider's
// movement records drive it in a network game.
void UpdateChainGait(CUnitMove& ctrl)
{
    CUnitBase* pRoot = ctrl.GetOwner();
    if (pRoot && pRoot->IsMountKind() && !ctrl.IsRiddenByHeroInNetworkGame())
        pRoot->UpdateGait();
}

// A jump on foot: the controller must take it up (the hero's marks it in its replay state).
int8_t StartJump(CUnitBase& unit, CUnitMove& ctrl)
{
    const CUnitMove* pOwn = unit.GetMoveCtrl();
    if (ForbidsMovement(unit) || unit.GetMount() || (pOwn && pOwn->IsRiding()) || unit.IsSneaking() ||
        !unit.HasAnimation(ANIM_JUMP))
        return ACTION_STATE_IDLE;
    ctrl.StartJump();
    if (!ctrl.IsJumping())
        return ACTION_STATE_IDLE;
    if (unit.GetAnimIndex() != ANIM_JUMP) {
        unit.StartAnimation(ANIM_JUMP);
        unit.OnJumpStart();
    }
    return ACTION_STATE_JUMP;
}

// One turn of the riding chain's controller, the rider kept on its mount; the controller's answer.
int StepChainController(CUnitBase& unit, CUnitMove& ctrl)
{
    const int nActive = ctrl.UpdateTurn();
    unit.SyncRiderToMount();
    unit.SetFlags(unit.GetFlags() | UNIT_FLAG_MOVED);
    return nActive;
}

int8_t StartTurnTo(CUnitBase& unit, CUnitMove& ctrl, uint8_t nDirection)
{
    if (ForbidsMovement(unit))
        return ACTION_STATE_IDLE;
    ctrl.TurnTo(nDirection);
    return ACTION_STATE_TURN;
}

// The riding chain stopped: the mount's pace resets and unit and mount leave their walks; true when
// either plays a stop animation.
bool EndChainMovement(CUnitBase& unit)
{
    unit.ResetMountPace();
    const bool bOwn = unit.PlayStopAnimation() != 0;
    CUnitBase* pMount = unit.GetMount();
    const bool bMount = pMount && pMount->PlayStopAnimation() != 0;
    return bOwn || bMount;
}

} // namespace

bool CrossLevelBorder(CUnitBase& unit)
{
    int32_t (&anBorder)[6] = unit.GetBorderRecord();
    const CSPoint3D saved = {anBorder[0], anBorder[1], anBorder[2]};
    const CSPoint3D& at = unit.GetPosition();
    CWorld* pLevel = unit.GetLevel();
    CWorld* pNext = nullptr;
    CSPoint3D target, position;
    const bool bPending = std::any_of(std::begin(anBorder), std::end(anBorder), [](int32_t n) { return n != 0; });
    if (!bPending || !pLevel || ApproxLength2D(std::abs(at.x - anBorder[3]), std::abs(at.y - anBorder[4])) > 32 ||
        !pLevel->FindLevelAt(target, saved, pNext, true) || pNext == pLevel || !pNext->HasPassabilityMap() ||
        !CWorld::ConvertPosition(position, at, pNext, pLevel)) {
        std::fill(std::begin(anBorder), std::end(anBorder), 0);
        return false;
    }
    ClampIntoLevel(*pNext, position.x, position.y);
    if (IsPlaceOrder(unit.GetCurrentOrder()))
        ConvertOrderTarget(*unit.GetCurrentOrder(), pNext, pLevel);
    for (const CRef<CCommand>& order : unit.GetOrderList()) {
        if (IsPlaceOrder(order.Get()))
            ConvertOrderTarget(*order.Get(), pNext, pLevel);
    }
    // A rider takes its mount along: the whole chain crosses.
    MoveRidingChainIntoLevel(unit, pNext, position, nullptr);
    CUnitMove* pCtrl = unit.GetChainMoveCtrl();
    if (!pCtrl)
        return false;
    pCtrl->Halt();
    StartMoveTo(unit, *pCtrl, target.x, target.y, target.z, -1);
    return true;
}

int AdvanceMovement(CUnitBase& unit, bool bSkipWhenAsleep)
{
    if (bSkipWhenAsleep && unit.IsAsleep())
        return 0;
    CUnitMove* pCtrl = unit.GetChainMoveCtrl();
    return pCtrl ? StepChainController(unit, *pCtrl) : 0;
}

void AnimateMovingMount(CUnitBase& unit)
{
    CUnitMove* pCtrl = unit.GetChainMoveCtrl();
    CUnitBase* pMount = unit.GetMount();
    if (!pCtrl || !pMount)
        return;
    UpdateChainGait(*pCtrl);
    pMount->SelectMoveAnimation();
}

void CUnitBase::FinishChainMovement()
{
    if (!EndChainMovement(*this)) {
        EndActionStep();
        return;
    }
    SetChainState(ACTION_STATE_STOP_ANIMATION, ACTION_STATE_STOP_ANIMATION);
    if (HasActions())
        ExecuteQueuedCommands(0);
}

void CUnitBase::StopAnimationStep()
{
    const bool bOwn = StepAnimation() != 0;
    CUnitBase* pMount = GetMount();
    const bool bMount = pMount && pMount->StepAnimation() != 0;
    if (bOwn || bMount)
        return;
    ResetMountPace();
    EndActionStep();
}

void CUnitBase::GetSpeeds(int32_t (&anSpeeds)[5]) const
{
    const int32_t nWalk = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_UNIT_WALK_SPEED));
    const int32_t nRun = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_UNIT_RUN_SPEED));
    int32_t nSpeed = (m_nGaitFlags & GAIT_RUN) ? nRun : nWalk;
    if (GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS) & UNIT_PARAMS_FLAG_MOUNT) {
        if (m_nGaitFlags & GAIT_SLOW)
            nSpeed = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_UNIT_SLOW_SPEED));
        else if (m_nSpeed >= 0)
            nSpeed = nWalk + (nRun - nWalk) * m_nSpeed / 100;
        else
            nSpeed = std::max(1, std::abs((30 + m_nSpeed) * nWalk / 30));
    }
    const int32_t nTurnRate = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_UNIT_TURN_RATE));
    anSpeeds[0] = anSpeeds[1] = anSpeeds[4] = nSpeed;
    anSpeeds[2] = anSpeeds[3] = nTurnRate;
}

int CUnitBase::CanCrossLevels() const
{
    if (m_pRider)
        return m_pRider->CanCrossLevels();
    const CCommand* pOrder = m_pCurrentOrder.Get();
    if (pOrder && pOrder->GetType() == ORDER_MOVE && pOrder->GetParam(COMMAND_PARAM_ARG3) != 0)
        return 1;
    return HasFlag(UNIT_FLAG_CROSSES_LEVELS) ? 1 : 0;
}

void CUnitBase::UpdateMoveSpeed()
{
    PassSpeedsToCtrl(false);
}

void CUnitBase::RefreshMoveSpeed()
{
    PassSpeedsToCtrl(true);
}

void CUnitBase::PassSpeedsToCtrl(bool bOnlyChanged)
{
    if (!m_pMoveCtrl)
        return;
    int32_t anSpeeds[5];
    GetSpeeds(anSpeeds);
    const int nMode = m_nMoveMode == 1 ? 1 : 0;
    if (!bOnlyChanged || anSpeeds[nMode] != m_pMoveCtrl->GetSpeed())
        m_pMoveCtrl->SetSpeeds(anSpeeds[nMode], anSpeeds[2 + nMode]);
}

void CUnitBase::SyncRiderToMount()
{
    const CUnitBase* pMount = m_pMount.Get();
    if (!pMount || pMount->GetLevel() != GetLevel())
        return;
    CSPoint3D seat;
    uint8_t anDir[3] = {0, 0, 0};
    GetAttachPointPosition(pMount, seat, anDir[0], true, true);
    if (seat.x != GetPosition().x || seat.y != GetPosition().y || seat.z != GetPosition().z ||
        anDir[0] != GetYaw())
        SetPosition(seat, anDir);
}

int CUnitBase::UpdateMovement()
{
    CUnitMove* pCtrl = GetChainMoveCtrl();
    if (pCtrl) {
        StepChainController(*this, *pCtrl);
        if (pCtrl->IsJumping()) {
            StepAnimation();
            return 1;
        }
    }
    EndActionStep();
    // Landed with nothing to do next.
    if (m_nActionState == ACTION_STATE_IDLE)
        StandAfterAction();
    return 0;
}

void CUnitBase::StandAfterAction()
{
    if (CUnitMove* pCtrl = GetChainMoveCtrl())
        pCtrl->Stop();
}

void CreateLocomotionController(CUnitBase& unit, int nMode)
{
    const uint32_t nParams = unit.GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS);
    const bool bReplaced = unit.GetMoveCtrl() != nullptr;
    unit.SetMoveMode(static_cast<uint8_t>(nMode == 1 ? 1 : 0));
    CRef<CUnitMove> pCtrl;
    if (nMode == 1)
        pCtrl.Attach(new CUnitFlyable(unit.GetRadius(), 0, 0));
    else if (unit.MovesByReplays())
        pCtrl.Attach(new CUnitHero(unit.GetRadius()));
    else if (nParams & UNIT_PARAMS_FLAG_MOUNT)
        pCtrl.Attach(new CUnitHorse(unit.GetRadius(), 0, 0));
    else
        pCtrl.Attach(new CUnitLand(unit.GetRadius(), 0, 0));
    unit.SetMoveCtrl(pCtrl.Get());
    unit.UpdateMoveSpeed();
    pCtrl->SetOwner(&unit);
    unit.InvalidateStats();
    if (bReplaced && unit.HasFlag(OBJECT_FLAG_LINKED))
        unit.UpdateMapSignPosition(unit.GetPosition().x >> 8, unit.GetPosition().y >> 8);
    if (nMode != 1)
        return;
    auto* pFlyer = static_cast<CUnitFlyable*>(pCtrl.Get());
    if (nParams & UNIT_PARAMS_FLAG_QUICK_FLIGHT)
        pFlyer->SetHandlingClass(1);
    // A flyer that never moves on its own keeps level and holds any height it is given.
    if (nParams & UNIT_PARAMS_FLAG_NO_MOVE)
        pFlyer->SetFlyFlags(FLY_FLAG_FREE_HEIGHT | FLY_FLAG_LEVEL_WOBBLE);
}

void SetFlyingMode(CUnitBase& unit, bool bLanded)
{
    const bool bCanFly = (unit.GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS) & UNIT_PARAMS_FLAG_CAN_FLY) != 0;
    CreateLocomotionController(unit, bCanFly && !bLanded ? 1 : 0);
}

bool ForbidsMovement(const CUnitBase& unit)
{
    return (unit.GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS) & UNIT_PARAMS_FLAG_NO_MOVE) != 0;
}

int8_t StartMovementAction(CUnitBase& unit, const CScriptCall& action, int /*nPreviousState*/)
{
    CUnitMove* pCtrl = unit.GetChainMoveCtrl();
    if (!pCtrl)
        return ACTION_STATE_IDLE;
    switch (action.m_nKind) {
    case ACTION_MOVE_TO:
        return StartMoveTo(unit, *pCtrl, action.GetWord(1), action.GetWord(2), action.GetWord(3), action.GetWord(7));
    case ACTION_TURN_TO:
        return StartTurnTo(unit, *pCtrl, static_cast<uint8_t>(action.GetWord(1)));
    case ACTION_STEER:
        return StartSteer(unit, *pCtrl, static_cast<uint8_t>(action.GetWord(1)));
    case ACTION_JUMP:
        return StartJump(unit, *pCtrl);
    case ACTION_LANDING:
    case ACTION_HEIGHT_CHANGE:
    case ACTION_RISE:
    case ACTION_FLY_TO:
        return StartFlyingAction(unit, *pCtrl, action);
    default:
        // Side steps need the animation code.
        return ACTION_STATE_IDLE;
    }
}

bool StepMovementAction(CUnitBase& unit, int8_t nState)
{
    CUnitMove* pCtrl = unit.GetChainMoveCtrl();
    if (!pCtrl)
        return false;
    if (nState == ACTION_STATE_LANDING)
        return StepLanding(unit, *pCtrl);
    if (nState == ACTION_STATE_FLIGHT)
        return pCtrl->UpdateTurn() != 0;
    if (nState != ACTION_STATE_MOVE && nState != ACTION_STATE_TURN)
        return false;
    // An asleep unit's walk ends where it stands.
    const bool bAsleep = nState == ACTION_STATE_MOVE && unit.IsAsleep();
    const int nActive = bAsleep ? 0 : StepChainController(unit, *pCtrl);
    CUnitBase* pMount = unit.GetMount();
    if (nActive != 0) {
        UpdateChainGait(*pCtrl);
        // The mount shows the chain's gait, its rider the riding animation.
        if (pMount) {
            pMount->SelectMoveAnimation();
            unit.UpdateRideAnimation();
        } else {
            unit.SelectMoveAnimation();
        }
        return true;
    }
    if (nState == ACTION_STATE_MOVE && CrossLevelBorder(unit))
        return true;
    unit.FinishChainMovement();
    return true;
}

#include "gamecore/ZarnoC/UnitActionNatives.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/Session.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"

#include <iterator>

namespace {

// Writes the pending action's kind and target (null without one) of a live unit of the class; the
// caller writes the values the native names (the others keep what the record held) and runs the queue.
// GCC 12 takes the release of the old target, inlined here, for a delete of the unit's own storage
// (-Wfree-nonheap-object); the reference count releases it, never a plain delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
CScriptCall* BeginPending(CUnitBase* pUnit, int8_t nKind, uint32_t nTarget)
{
    if (!pUnit)
        return nullptr;
    CScriptCall& action = pUnit->GetAction();
    action.m_nKind = nKind;
    action.m_pTarget.Share(nTarget ? GetScriptStoreable(nTarget) : nullptr);
    return &action;
}
#pragma GCC diagnostic pop

// A fighting unit's action (the combat, casting and pose kinds) or any unit's (the movement kinds).
template <bool Fighting> CUnitBase* ActingUnit(uint32_t nUnit)
{
    return Fighting ? GetScriptUnit(nUnit) : GetScriptUnitBase(nUnit);
}

template <int8_t Kind, bool Fighting = true> void StartPending(uint32_t nUnit)
{
    if (CUnitBase* pUnit = ActingUnit<Fighting>(nUnit))
        pUnit->SetPendingKind(Kind);
}

template <int8_t Kind> void StartPendingAt(uint32_t nUnit, uint32_t nTarget)
{
    CUnitBase* pUnit = GetScriptUnit(nUnit);
    if (BeginPending(pUnit, Kind, nTarget))
        pUnit->ExecuteQueuedCommands(1);
}

template <int8_t Kind, bool Fighting = true, int32_t Mask = -1>
void StartPendingAtWithValue(uint32_t nUnit, uint32_t nTarget, int32_t nValue)
{
    CUnitBase* pUnit = ActingUnit<Fighting>(nUnit);
    if (CScriptCall* pAction = BeginPending(pUnit, Kind, nTarget)) {
        pAction->SetWord(7, nValue & Mask);
        pUnit->ExecuteQueuedCommands(1);
    }
}

template <int8_t Kind, bool Fighting = true, int32_t Mask = -1>
void StartPendingWithValue(uint32_t nUnit, int32_t nValue)
{
    StartPendingAtWithValue<Kind, Fighting, Mask>(nUnit, 0, nValue);
}

void StartLayTrapAtAction(uint32_t nUnit, int32_t a, int32_t b, int32_t c)
{
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->SetPendingAction(ACTION_LAY_TRAP_AT, a, b, c);
}

// ---- sneaking and traps ----

void PrepareTrap(uint32_t nUnit, int32_t nTemplate, int32_t nValue)
{
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->PrepareTrap(static_cast<uint32_t>(nTemplate), static_cast<uint32_t>(nValue));
}

int32_t IsSneaking(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && pUnit->IsSneaking());
}

int32_t MaySneak(uint32_t nUnit)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && GetCombatRules().CheckAction(*pUnit, RULES_ACTION_SNEAK, 0, nullptr));
}

// The unit caught the local hero at something: it may speak up.
void NoticeHero(uint32_t nUnit, uint32_t /*nHero*/)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    if (CHeroTalkCtrl* pTalk = pUnit ? GetLocalTalkCtrl() : nullptr)
        pTalk->OnStealDetected(pUnit);
}

void StartPendingAtWithPair(uint32_t nUnit, uint32_t nTarget, int32_t a, int32_t b)
{
    CUnitBase* pUnit = GetScriptUnit(nUnit);
    if (CScriptCall* pAction = BeginPending(pUnit, 35, nTarget)) {
        pAction->SetWord(1, a);
        pAction->SetWord(2, b);
        pAction->SetWord(3, 0);
        pUnit->ExecuteQueuedCommands(1);
    }
}

// ---- movement (any unit) ----

// The unit, flying, when it is a flyer (one on the ground takes off first); null for a unit that does
// not fly.
CUnitBase* TakeOff(uint32_t nUnit)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (!pUnit)
        return nullptr;
    if (pUnit->GetMoveMode() == 0 && (pUnit->GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS) & UNIT_PARAMS_FLAG_CAN_FLY))
        CreateLocomotionController(*pUnit, 1);
    return pUnit->GetMoveMode() == 1 ? pUnit : nullptr;
}

// A landed flyer takes off first; any unit then moves.
void MoveToFacing(uint32_t nUnit, int32_t x, int32_t y, int32_t z, int32_t nDirection)
{
    TakeOff(nUnit);
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->SetPendingActionEx(ACTION_MOVE_TO, x, y, z, nDirection);
}

void MoveTo(uint32_t nUnit, int32_t x, int32_t y, int32_t z)
{
    MoveToFacing(nUnit, x, y, z, -1);
}

void StartStepAction(uint32_t nUnit, int32_t nValue)
{
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->SetPendingAction(6, nValue, 0, 0);
}

// A side step toward the quarter in the first value; refused while the unit turns.
void SideStep(uint32_t nUnit, int32_t nQuarter, int32_t nValue)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (pUnit && pUnit->GetActionState() != ACTION_STATE_TURN)
        pUnit->SetPendingAction(ACTION_SIDE_STEP, nQuarter, nValue, 0);
}

template <int8_t Kind> void QueueAction(uint32_t nUnit, int32_t nValue)
{
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->QueueActionAndRun(Kind, nValue);
}

void QueuePlaceAction(uint32_t nUnit, int32_t a, int32_t b, int32_t c)
{
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->QueueActionAt(a, b, c);
}

// ---- action state tests ----

template <int8_t First, int8_t Last, bool Fighting = true> int32_t IsInActionStates(uint32_t nUnit)
{
    const CUnitBase* pUnit = ActingUnit<Fighting>(nUnit);
    return AsScriptBool(pUnit && pUnit->GetActionState() >= First && pUnit->GetActionState() <= Last);
}

// State 11 counts as the first with the combat flag set, as the second with it clear.
template <int8_t State, bool Drawn> int32_t IsInStateOr11(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit)
        return 0;
    const bool bDrawn = (pUnit->GetUnitFlags() & UNIT_WEAPONS_DRAWN) != 0;
    return AsScriptBool(pUnit->GetActionState() == State || (pUnit->GetActionState() == 11 && bDrawn == Drawn));
}

// ---- combat values ----

// The bow's draw strength (0 to 100) while the unit aims; 0 otherwise.
int32_t GetAimValue(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetActionState19Value() : 0;
}

// The game turn of the unit's last exchange of blows with a friendly unit, and the turns since.
int32_t GetContactTurn(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetLastContactTurn() : 0;
}

int32_t GetTurnsSinceContact(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit)
        return 0;
    // Peers agree on 32-bit wrap-around.
    return static_cast<int32_t>(static_cast<uint32_t>(GetSession().m_nGameTurn) -
                                static_cast<uint32_t>(pUnit->GetLastContactTurn()));
}

CStoreable* GetCombatTarget(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetCombatTarget() : nullptr;
}

int32_t GetAttackKind(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetAttackType() : 0;
}

int32_t GetLastAttackKind(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetLastAttackType() : 0;
}

// The animation of an attack type, without drawing a variant: against the target when one is given (its
// end must then be free), else for the type alone; 0 when the unit has none.
template <bool AGAINST_TARGET> int32_t ChooseAttackAnimation(uint32_t nUnit, int32_t nType, uint32_t nTarget)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    const CStoreable* pTarget = AGAINST_TARGET && nTarget ? GetScriptStoreable(nTarget) : nullptr;
    int nAnim = 0;
    if (!pUnit || (nTarget && !pTarget) || !SelectAttackAnimation(*pUnit, pTarget, nType, AGAINST_TARGET, false, nAnim))
        return 0;
    return nAnim;
}

int32_t ChooseAttackAnimationAgainst(uint32_t nUnit, int32_t nType, uint32_t nTarget)
{
    return ChooseAttackAnimation<true>(nUnit, nType, nTarget);
}

int32_t ChooseAttackAnimationForType(uint32_t nUnit, int32_t nType)
{
    return ChooseAttackAnimation<false>(nUnit, nType, 0);
}

// A null target drops the unit's target; a word of no live object changes nothing.
void SetAttackTarget(uint32_t nUnit, uint32_t nTarget)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    CStoreable* pTarget = nTarget ? GetScriptStoreable(nTarget) : nullptr;
    if (pUnit && (!nTarget || pTarget))
        pUnit->SetCombatTarget(pTarget);
}

void NoticeByHero(uint32_t nUnit, uint32_t nHero, int32_t /*nIgnored*/)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    CStoreable* pHero = nHero ? GetScriptStoreable(nHero) : nullptr;
    if (pUnit && (!nHero || pHero))
        pUnit->NoticeByHero(pHero);
}

int32_t IsRiding(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && pUnit->GetMount());
}

// ---- what a unit's magic slots can do now ----

int32_t GetCastRange(uint32_t nUnit, int32_t nSlot)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetMagicSlotRange(nSlot) : 0;
}

// 0 impossible, 1 usable without a target, 2 the path is blocked, 4 not facing the target, 5 possible.
int32_t CheckCastAtTarget(uint32_t nUnit, uint32_t nTarget, int32_t nSlot)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->CheckCastReadiness(nSlot, nTarget ? GetScriptStoreable(nTarget) : nullptr) : CAST_NOT_READY;
}

int32_t CanUseMagicSlot(uint32_t nUnit, int32_t nSlot, int32_t bCheckCost, int32_t bCheckCooldown)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && pUnit->CanUseMagicSlot(nSlot, bCheckCost != 0, bCheckCooldown != 0));
}

int32_t CanCastUntargeted(uint32_t nUnit, int32_t nSlot, int32_t bCheckCost, int32_t bCheckCooldown)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(CanUseMagicSlot(nUnit, nSlot, bCheckCost, bCheckCooldown) && pUnit->IsUntargetedMagicSlot(nSlot));
}

int32_t CanCastAt(uint32_t nUnit, uint32_t nTarget, int32_t nSlot, int32_t bCheckCost, int32_t bCheckCooldown)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(CanUseMagicSlot(nUnit, nSlot, bCheckCost, bCheckCooldown) &&
                        pUnit->CanCastAtTarget(nSlot, nTarget ? GetScriptStoreable(nTarget) : nullptr));
}

int32_t HasGesture(uint32_t nUnit, int32_t nGesture, int32_t bArmedSet)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return AsScriptBool(pUnit && pUnit->HasGestureAnimation(nGesture, bArmedSet != 0));
}

// ---- gaits and the movement controller ----

// Gait bit 0x1 (run) or 0x2 on or off, with the speeds that follow; a hero's gait is its player's.
template <uint8_t Bit> void SetGaitBit(uint32_t nUnit, int32_t bOn)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (!pUnit || IsClassIdOf(pUnit->GetClassId(), CLASS_ID_HERO))
        return;
    const auto nFlags = static_cast<uint8_t>(bOn ? pUnit->GetGaitFlags() | Bit : pUnit->GetGaitFlags() & ~Bit);
    if (nFlags == pUnit->GetGaitFlags())
        return;
    pUnit->SetGaitFlags(nFlags);
    pUnit->UpdateMoveSpeed();
}

// The place from which the unit would attack the object: at its weapon's reach (NoWeapon: right
// beside it); the object's own place, and 0, when nothing there is free.
template <bool NoWeapon> int32_t GetApproachPoint(uint32_t nUnit, uint32_t nTarget, int32_t* pX, int32_t* pY, int32_t* pZ)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    const CStoreable* pTarget = nTarget ? GetScriptStoreable(nTarget) : nullptr;
    if (!pUnit || !pTarget || !pX || !pY || !pZ)
        return 0;
    CSPoint3D at;
    const bool bFound = pUnit->FindApproachPoint(*pTarget, NoWeapon, at);
    *pX = at.x;
    *pY = at.y;
    *pZ = at.z;
    return AsScriptBool(bFound);
}

// Where the unit's controller is taking it: its own place while it does not move.
void GetMoveTarget(uint32_t nUnit, int32_t* pX, int32_t* pY)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    const CUnitMove* pCtrl = pUnit ? pUnit->GetMoveCtrl() : nullptr;
    if (!pCtrl || !pX || !pY)
        return;
    uint8_t nDirection = 0;
    if (pCtrl->IsMoving()) {
        pCtrl->GetTarget(*pX, *pY, nDirection);
        return;
    }
    *pX = pUnit->GetPosition().x;
    *pY = pUnit->GetPosition().y;
}

// Whether the first queued action or the pending one is of a kind in First..Last.
template <int First, int Last> bool HasActionOfKinds(CUnitBase& unit)
{
    const auto inRange = [](int nKind) { return nKind >= First && nKind <= Last; };
    const std::vector<CScriptCall>& arrQueued = unit.GetQueuedActions();
    return (!arrQueued.empty() && inRange(arrQueued.front().m_nKind)) || inRange(unit.GetAction().m_nKind);
}

// Landing: the landing state, or a landing action waiting.
int32_t IsLandingOrAboutTo(uint32_t nUnit)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return AsScriptBool(pUnit && (pUnit->GetActionState() == ACTION_STATE_LANDING || HasActionOfKinds<7, 7>(*pUnit)));
}

// Moving in an action that moves it: the controller that moves the unit (its mount's while it rides)
// moves, and the unit is in a movement state (1 to 7 but 4) or moves while its weapons change (11, 15).
int32_t IsMovingInMoveState(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    const CUnitMove* pCtrl = pUnit ? pUnit->GetChainMoveCtrl() : nullptr;
    if (!pCtrl || !pCtrl->IsMoving())
        return 0;
    switch (pUnit->GetActionState()) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 11:
    case 15:
        return 1;
    default:
        return 0;
    }
}

// A movement action (kinds 2 to 10) waiting.
// The controller that moves the unit (its riding chain's) is on its way or has arrived.
int32_t IsTravellingOrArrived(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    const CUnitMove* pCtrl = pUnit ? pUnit->GetChainMoveCtrl() : nullptr;
    return AsScriptBool(pCtrl && (pCtrl->IsTravelling() || pCtrl->HasArrived()));
}

int32_t HasArrived(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    const CUnitMove* pCtrl = pUnit ? pUnit->GetChainMoveCtrl() : nullptr;
    return AsScriptBool(pCtrl && pCtrl->HasArrived());
}

int32_t HasMovementActionWaiting(uint32_t nUnit)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return AsScriptBool(pUnit && HasActionOfKinds<2, 10>(*pUnit));
}

// The state animation a unit rests in: choice 0 or 1 (animations 2 and 3), a negative choice goes back to
// the idle choice, 2 or more changes nothing.
void SetStateAnimationChoice(uint32_t nUnit, int32_t nChoice)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (pUnit && nChoice < 2)
        pUnit->SetStateAnim(static_cast<int8_t>(nChoice < 0 ? -1 : nChoice));
}

// An idle unit on foot turns one step toward a living target.
void TurnStepToward(uint32_t nUnit, uint32_t nTarget)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    const CStoreable* pTarget = nTarget ? GetScriptStoreable(nTarget) : nullptr;
    if (!pUnit || !pTarget || !pTarget->HasFlag(OBJECT_FLAG_ALIVE) || pUnit->GetActionState() != ACTION_STATE_IDLE ||
        pUnit->GetMount())
        return;
    pUnit->TurnToward(pUnit->GetDirectionToTarget(0, 0, pTarget), 0);
}

template <int (CUnitBase::*Query)() const> int32_t AskRoot(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return pUnit ? (pUnit->*Query)() : 0;
}

int32_t IsRootGoingBackwards(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return AsScriptBool(pUnit && pUnit->IsRootGoingBackwards());
}

void SetRidingChainValue(uint32_t nUnit, int32_t nRequest, int32_t nWanted)
{
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->SetRidingChainValue(nWanted, nRequest);
}

void SetLeanPercentOnChain(uint32_t nUnit, int32_t nArgument, int32_t nPercent)
{
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->SetLeanPercentOnChain(nPercent, nArgument);
}

void MarkRidingChain(uint32_t nUnit)
{
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->MarkRidingChain();
}

// ---- stopping, jumping, stepping with the mount's gait and reachability ----

// The mount's action, then the unit's, ends at once and both stand idle; nothing without a controller.
void StopNow(uint32_t nUnit)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (!pUnit || !pUnit->GetChainMoveCtrl())
        return;
    for (CUnitBase* pActor : {pUnit->GetMount(), pUnit}) {
        if (!pActor)
            continue;
        pActor->ContinueAction(nullptr, 0);
        pActor->SetActionState(ACTION_STATE_IDLE);
    }
}

// A unit on foot, standing upright, with a jump animation jumps.
constexpr int ANIM_JUMP = 10;
void Jump(uint32_t nUnit)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    const CUnitMove* pCtrl = pUnit ? pUnit->GetMoveCtrl() : nullptr;
    if (!pUnit || pUnit->GetMount() || (pCtrl && pCtrl->IsRiding()) || pUnit->IsSneaking() ||
        !pUnit->HasAnimation(ANIM_JUMP))
        return;
    pUnit->SetPendingKind(ACTION_JUMP);
}

// A step (kind 6) in the gait of the mount the unit rides.
void StepWithMountGait(uint32_t nUnit, int32_t nValue)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (!pUnit)
        return;
    const CUnitBase* pMount = pUnit->GetMount();
    pUnit->SetPendingAction(ACTION_STEER, nValue, pMount ? pMount->GetGaitFlags() : 0, 0);
}

// Whether the unit's walking controller finds a way to the point; a flying controller answers 0.
int32_t CanReach(uint32_t nUnit, int32_t x, int32_t y, int32_t z, int32_t nFlag)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    const CUnitMove* pCtrl = pUnit ? pUnit->GetChainMoveCtrl() : nullptr;
    return AsScriptBool(pCtrl && pUnit->GetMoveMode() == 0 && !pCtrl->IsUnreachableTarget(x, y, z, nFlag));
}

// ---- flying: a landed flyer takes off first; units that cannot fly ignore the flight actions ----

void FlyTo(uint32_t nUnit, int32_t x, int32_t y, int32_t z, int32_t nDirection)
{
    if (CUnitBase* pUnit = TakeOff(nUnit))
        pUnit->SetPendingActionEx(ACTION_FLY_TO, x, y, z, nDirection);
}

void FlyToAnyFacing(uint32_t nUnit, int32_t x, int32_t y, int32_t z)
{
    FlyTo(nUnit, x, y, z, -1);
}

void Rise(uint32_t nUnit)
{
    if (CUnitBase* pUnit = TakeOff(nUnit))
        pUnit->SetPendingKind(ACTION_RISE);
}

void ChangeHeight(uint32_t nUnit, int32_t nHeight, int32_t nDirection)
{
    if (CUnitBase* pUnit = TakeOff(nUnit))
        pUnit->SetPendingAction(ACTION_HEIGHT_CHANGE, nHeight, nDirection, 0);
}

void ChangeHeightFacing(uint32_t nUnit, int32_t nHeight)
{
    if (CUnitBase* pUnit = TakeOff(nUnit))
        pUnit->SetPendingAction(ACTION_HEIGHT_CHANGE, nHeight, pUnit->GetDirection()[0], 0);
}

void Land(uint32_t nUnit, int32_t nDirection)
{
    if (TakeOff(nUnit))
        StartPendingWithValue<ACTION_LANDING, false>(nUnit, nDirection);
}

void LandFacing(uint32_t nUnit)
{
    if (CUnitBase* pUnit = TakeOff(nUnit))
        StartPendingWithValue<ACTION_LANDING, false>(nUnit, pUnit->GetDirection()[0]);
}

const SScriptRoutine UNIT_ACTION_ROUTINES[] = {
    {"N1313", NativeCallback<&Jump>()},
    {"N1315", NativeCallback<&StopNow>()},
    {"N1317", NativeCallback<&StepWithMountGait>()},
    {"N2272", NativeCallback<&CanReach>()},
    {"N1306", NativeCallback<&FlyTo>()},
    {"N1307", NativeCallback<&FlyToAnyFacing>()},
    {"N1308", NativeCallback<&Rise>()},
    {"N1309", NativeCallback<&ChangeHeight>()},
    {"N1310", NativeCallback<&ChangeHeightFacing>()},
    {"N1311", NativeCallback<&Land>()},
    {"N1312", NativeCallback<&LandFacing>()},
    {"N1170", NativeCallback<&TurnStepToward>()},
    {"N1300", NativeCallback<&GetMoveTarget>()},
    {"N1301", NativeCallback<&IsLandingOrAboutTo>()},
    {"N1288", NativeCallback<&SetStateAnimationChoice>()},
    {"N1302", NativeCallback<&HasMovementActionWaiting>()},
    {"N1305", NativeCallback<&IsMovingInMoveState>()},
    {"N1304", NativeCallback<&HasArrived>()},
    {"N1303", NativeCallback<&IsTravellingOrArrived>()},
    {"N1098", NativeCallback<&HasGesture>()},
    {"N1148", NativeCallback<&GetCastRange>()},
    {"N1149", NativeCallback<&CheckCastAtTarget>()},
    {"N1150", NativeCallback<&CanCastAt>()},
    {"N1151", NativeCallback<&CanCastUntargeted>()},
    {"N1152", NativeCallback<&CanUseMagicSlot>()},
    {"N1196", NativeCallback<&StartPendingAtWithValue<ACTION_ATTACK_TARGET>>()},
    {"N1195", NativeCallback<&StartPendingAtWithValue<ACTION_FREE_ATTACK>>()},
    {"N1194", NativeCallback<&StartPending<23>>()},
    {"N1193", NativeCallback<&StartPendingAt<24>>()},
    {"N2290", NativeCallback<&StartPendingAt<36>>()},
    {"N2289", NativeCallback<&StartPending<37>>()},
    {"N2321", NativeCallback<&StartPendingWithValue<ACTION_CAST_READY>>()},
    {"N1134", NativeCallback<&StartLayTrapAtAction>()},
    {"N1137", NativeCallback<&PrepareTrap>()},
    {"N1128", NativeCallback<&IsSneaking>()},
    {"N1131", NativeCallback<&MaySneak>()},
    {"N1125", NativeCallback<&NoticeHero>()},
    {"N1133", NativeCallback<&StartPending<28>>()},
    {"N1110", NativeCallback<&StartPendingAt<30>>()},
    {"N1108", NativeCallback<&StartPending<31>>()},
    {"N1105", NativeCallback<&StartPending<32>>()},
    {"N1102", NativeCallback<&StartPendingAt<33>>()},
    {"N1095", NativeCallback<&StartPending<34>>()},
    {"N1088", NativeCallback<&StartPendingAtWithPair>()},
    {"N1169", NativeCallback<&QueueAction<ACTION_DRAW_OR_SHEATHE>>()},
    {"N1168", NativeCallback<&QueuePlaceAction>()},
    {"N1167", NativeCallback<&QueueAction<13>>()},
    {"N1130", NativeCallback<&QueueAction<29>>()},

    {"N1321", NativeCallback<&MoveTo>()},
    {"N1320", NativeCallback<&MoveToFacing>()},
    {"N1319", NativeCallback<&SideStep>()},
    {"N1318", NativeCallback<&StartStepAction>()},
    {"N1316", NativeCallback<&StartPending<1, false>>()},
    {"N1314", NativeCallback<&StartPendingWithValue<3, false, 0xff>>()},
    {"N1299", NativeCallback<&IsInActionStates<5, 5, false>>()},
    {"N1298", NativeCallback<&IsInActionStates<3, 3, false>>()},

    {"N1192", NativeCallback<&IsInActionStates<12, 19>>()},
    {"N1191", NativeCallback<&IsInActionStates<14, 14>>()},
    {"N1190", NativeCallback<&IsInActionStates<15, 15>>()},
    {"N1166", NativeCallback<&IsInActionStates<9, 11>>()},
    {"N1164", NativeCallback<&IsInStateOr11<9, true>>()},
    {"N1163", NativeCallback<&IsInStateOr11<10, false>>()},
    {"N2310", NativeCallback<&IsInActionStates<11, 11>>()},
    {"N1132", NativeCallback<&IsInActionStates<24, 24>>()},
    {"N1129", NativeCallback<&IsInActionStates<25, 26>>()},
    {"N1109", NativeCallback<&IsInActionStates<30, 30>>()},
    {"N1107", NativeCallback<&IsInActionStates<31, 31>>()},
    {"N1104", NativeCallback<&IsInActionStates<32, 32>>()},
    {"N1101", NativeCallback<&IsInActionStates<33, 33>>()},
    {"N1094", NativeCallback<&IsInActionStates<34, 34>>()},
    {"N1087", NativeCallback<&IsInActionStates<37, 37>>()},

    {"N1177", NativeCallback<&GetCombatTarget>()},
    {"N1179", NativeCallback<&GetApproachPoint<false>>()},
    {"N1180", NativeCallback<&GetApproachPoint<true>>()},
    {"N1175", NativeCallback<&GetAttackKind>()},
    {"N1174", NativeCallback<&GetLastAttackKind>()},
    {"N1173", NativeCallback<&ChooseAttackAnimationForType>()},
    {"N1172", NativeCallback<&ChooseAttackAnimationAgainst>()},
    {"N1178", NativeCallback<&SetAttackTarget>()},
    {"N1176", NativeCallback<&NoticeByHero>()},
    {"N1156", NativeCallback<&IsRiding>()},
    {"N1159", NativeCallback<&GetAimValue>()},
    {"N2271", NativeCallback<&GetContactTurn>()},
    {"N2270", NativeCallback<&GetTurnsSinceContact>()},

    {"N1297", NativeCallback<&SetGaitBit<0x1>>()},
    {"N1296", NativeCallback<&SetGaitBit<0x2>>()},
    {"N1295", NativeCallback<&AskRoot<&CUnitBase::GetGaitOfRoot>>()},
    {"N1294", NativeCallback<&SetRidingChainValue>()},
    {"N1293", NativeCallback<&AskRoot<&CUnitBase::GetRootWantedSpeed>>()},
    {"N1292", NativeCallback<&AskRoot<&CUnitBase::GetRootMoveState>>()},
    {"N1291", NativeCallback<&MarkRidingChain>()},
    {"N1290", NativeCallback<&IsRootGoingBackwards>()},
    {"N1289", NativeCallback<&SetLeanPercentOnChain>()},
};
}  // namespace

const SScriptRoutine* GetUnitActionRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(UNIT_ACTION_ROUTINES));
    return UNIT_ACTION_ROUTINES;
}

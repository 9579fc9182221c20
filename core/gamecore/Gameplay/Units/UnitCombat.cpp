// The unit's combat actions: the action dispatch of the combat states, combat targets and memory,
// hostility, drawing and sheathing weapons, and the animation playback and movement the fights share.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/Units/WeaponReach.h"
#include "gamecore/Session/Session.h"

namespace {

// Unit params: direction steps the unit turns per turn.
constexpr int PARAMS_WORD_TURN_RATE = 18;
// Statistics entries the memory step counts down (16-bit, saturating).
constexpr int STATS_F_COUNTDOWN = 1;
// These four entries work together: the timer counts down, and on running out it is reloaded from
// the period and the step is taken off the decaying value. With a value of 10, a step of 3 and a
// period of 2, every third call takes a step: 10, 7, 4, 1, 0.
constexpr int STATS_F_DECAYING = 3;
constexpr int STATS_F_DECAY_STEP = 4;
constexpr int STATS_F_DECAY_PERIOD = 5;
constexpr int STATS_F_DECAY_TIMER = 6;

// Holds the value at the 16-bit limits instead of letting it wrap: 40000 becomes 32767, where a
// plain cast would give -25536.
int16_t Saturate16(int32_t nValue)
{
    return static_cast<int16_t>(std::clamp(nValue, -32768, 32767));
}

// Stance codes: from this one on none is taken; the stance an equipment change ends; the codes whose
// actions the rules check.
constexpr int STANCE_CODE_LIMIT = 40;
constexpr int STANCE_22 = 22;
constexpr int STANCE_ACTION_FIRST = 22;
constexpr int STANCE_ACTION_LAST = 39;

// The animation itself still plays for such a unit; only the stored distance becomes 0.
// StepAnimationMovement then returns true at once, so neither even steps nor the mesh's positions
// move the unit.
bool ForbidsAnimationMovement(const CUnit& unit)
{
    return (unit.GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_NO_ANIMATION_MOVEMENT) != 0;
}

// A mount turns for its rider only while the rider turns, fights or shoots (or attacks on the move);
// otherwise a turning mount stops.
void ReleaseMountTurnUnlessFighting(CUnit& unit)
{
    // Only a mount that is turning is touched here, so one that is walking or busy otherwise keeps
    // its state.
    CUnitBase* pMount = unit.GetMount();
    if (!pMount || pMount->GetActionState() != ACTION_STATE_TURN)
        return;
    switch (unit.GetActionState()) {
    case ACTION_STATE_TURN:
    case ACTION_STATE_MELEE:
    case ACTION_STATE_SWING:
    case ACTION_STATE_RANGED:
    case ACTION_STATE_SHOOTING:
    case ACTION_STATE_AIMED_SHOT: return;
    case ACTION_STATE_ATTACK_ON_MOVE:
        if (unit.GetUnitFlags() & UNIT_ATTACK_ON_MOVE)
            return;
        break;
    default: break;
    }
    pMount->SetActionState(ACTION_STATE_IDLE);
}

// Weapon sound slots of drawing and sheathing: a bow's, and a blade's.
constexpr int WEAPON_SOUND_DRAW_RANGED = 3;
constexpr int WEAPON_SOUND_SHEATHE_RANGED = 4;
constexpr int WEAPON_SOUND_DRAW_MELEE = 10;
constexpr int WEAPON_SOUND_SHEATHE_MELEE = 11;

} // namespace

// Null gives false, so a caller may cast the object to CUnit after this test without checking for
// null again.
bool IsUnitObject(const CStoreable* pObject)
{
    return pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT);
}

// ---- dispatch ----

int CUnit::UpdateAction()
{
    DecayLean();
    ReleaseMountTurnUnlessFighting(*this);
    if (m_pOwnMount && !m_pOwnMount->IsAlive(nullptr, 0))
        m_pOwnMount.Release();
    // Read before the countdown, so the turn on which the count reaches 0 is still a paralysed
    // one: with 1 turn left, SetParalysis(0) is called now, but a unit that is not swinging or
    // reacting acts again only on the next call.
    const bool bParalysed = m_nParalysisTurns > 0;
    if (bParalysed && --m_nParalysisTurns == 0)
        SetParalysis(0);
    // Sleep is only counted down here; unlike paralysis it does not hold back the dispatch below.
    if (m_nSleepTurns > 0 && --m_nSleepTurns == 0)
        SetSleep(0);
    if (m_nStanceTurns > 0 && --m_nStanceTurns == 0)
        ClearStance22();
    // A paralysed unit only goes on with a swing or a reaction.
    const int8_t nState = GetActionState();
    if (bParalysed && nState != ACTION_STATE_SWING && !IsInHitReaction())
        return 1;
    switch (nState) {
    case ACTION_STATE_DRAWING: UpdateDrawing(); return 1;
    case ACTION_STATE_SHEATHING: UpdateSheathing(); return 1;
    case ACTION_STATE_READINESS_ON_MOVE: UpdateReadinessOnMove(); return 1;
    case ACTION_STATE_ATTACK_ON_MOVE: UpdateAttackOnMove(); return 1;
    case ACTION_STATE_MELEE: UpdateMeleeEngagement(); return 1;
    case ACTION_STATE_MELEE_REACTION: UpdateHitReaction(ACTION_STATE_MELEE); return 1;
    case ACTION_STATE_REACTION: UpdateHitReaction(ACTION_STATE_IDLE); return 1;
    case ACTION_STATE_SWING: UpdateSwing(); return 1;
    case ACTION_STATE_RANGED: UpdateRangedEngagement(); return 1;
    case ACTION_STATE_RANGED_REACTION: UpdateHitReaction(ACTION_STATE_RANGED); return 1;
    case ACTION_STATE_SHOOTING: UpdateShooting(); return 1;
    case ACTION_STATE_AIMED_SHOT: UpdateAimedShot(); return 1;
    case ACTION_STATE_CAST_TURN: UpdateCastTurn(); return 1;
    case ACTION_STATE_CAST_SELF:
    case ACTION_STATE_CAST_TARGET: UpdateRunningCast(); return 1;
    case ACTION_STATE_CAST_READY: UpdateReadyCast(); return 1;
    case ACTION_STATE_MOUNT: UpdateMount(); return 1;
    case ACTION_STATE_DISMOUNT: UpdateDismount(); return 1;
    case ACTION_STATE_CALL_MOUNT: UpdateCallMount(); return 1;
    case ACTION_STATE_SEQUENCE:
    case ACTION_STATE_SEQUENCE_TAIL: UpdateSequenceAction(); return 1;
    case ACTION_STATE_LAY_TRAP: UpdateLayTrap(); return 1;
    case ACTION_STATE_CROUCH: UpdateCrouchAction(); return 1;
    case ACTION_STATE_STAND_UP: UpdateStandUpAction(); return 1;
    case ACTION_STATE_GESTURE: UpdateGesture(); return 1;
    case ACTION_STATE_SHOVE: UpdateShove(); return 1;
    case ACTION_STATE_SIDE_STEP: UpdateSideStep(); return 1;
    case ACTION_STATE_WAIT_A: UpdateWait(false); return 1;
    case ACTION_STATE_WAIT_B: UpdateWait(true); return 1;
    case ACTION_STATE_TURN_TO_TARGET: UpdateTurnToAction(); return 1;
    case ACTION_STATE_ANIMATION: UpdateAnimationAction(); return 1;
    // A held pose waits for its reaction to end it.
    case ACTION_STATE_HELD_POSE: return 1;
    case ACTION_STATE_TALK: UpdateTalkAction(); return 1;
    case ACTION_STATE_TALK_FROZEN: UpdateTalkBodyAction(); return 1;
    default: return CUnitBase::UpdateAction();
    }
}

// The cases only unpack the action's words and target. Kinds that differ in one respect share a
// starter: moving and steering, for instance, pass a different movement kind to the same method.
// Kinds not listed go to the base class.
void CUnit::StartAction(const CScriptCall& action, int nPreviousState)
{
    switch (action.m_nKind) {
    case ACTION_DRAW_OR_SHEATHE: StartDrawOrSheathe(action.GetWord(7) == 1); break;
    case ACTION_MOVE_ARMED: StartMoveArmed(action, nPreviousState); break;
    case ACTION_READINESS_ON_MOVE: StartReadinessOnMove(action.GetWord(7) == 1); break;
    case ACTION_MOVE_READY: StartMoveReady(action, ACTION_MOVE_TO, nPreviousState); break;
    case ACTION_STEER_READY: StartMoveReady(action, ACTION_STEER, nPreviousState); break;
    case ACTION_ATTACK_ON_MOVE:
    case ACTION_ATTACK_ON_MOVE_KEEP:
        StartAttackOnMove(action.m_pTarget.Get(), static_cast<uint8_t>(action.GetWord(7)),
                          action.m_nKind == ACTION_ATTACK_ON_MOVE_KEEP);
        break;
    case ACTION_ATTACK_MOVE_TO: StartMoveUnderAttack(action, ACTION_MOVE_TO, false, nPreviousState); break;
    case ACTION_ATTACK_STEER: StartMoveUnderAttack(action, ACTION_STEER, false, nPreviousState); break;
    case ACTION_ATTACK_TURN_TO: StartMoveUnderAttack(action, ACTION_TURN_TO, true, nPreviousState); break;
    case ACTION_ATTACK_TARGET: StartAttackTarget(action.m_pTarget.Get(), action.GetWord(7) != 0); break;
    case ACTION_FREE_ATTACK:
        StartFreeAttack(action.m_pTarget.Get(), static_cast<uint8_t>(action.GetWord(7)));
        break;
    case ACTION_AIM_FREE: StartAimedShot(nullptr, true, false); break;
    case ACTION_AIM_AT: StartAimedShot(action.m_pTarget.Get(), false, false); break;
    case ACTION_CAST_SELF: StartSelfCast(action.GetWord(7)); break;
    case ACTION_CAST_TARGET:
        StartTargetCast(action.GetWord(1), action.m_pTarget.Get(), action.GetWord(2), action.GetWord(3),
                        static_cast<uint8_t>(action.GetWord(4)), static_cast<int8_t>(action.GetWord(5)));
        break;
    case ACTION_CAST_READY: StartReadyCast(action.GetWord(7)); break;
    case ACTION_MOUNT:
        // The class is checked before the cast, so StartMount gets either a unit or null: a
        // missing target and an object of another class both arrive as null.
        StartMount(IsClassIdOf(action.m_pTarget ? action.m_pTarget->GetClassId() : 0, CLASS_ID_UNIT_BASE)
                       ? static_cast<CUnitBase*>(action.m_pTarget.Get())
                       : nullptr);
        break;
    case ACTION_DISMOUNT: StartDismount(); break;
    case ACTION_CALL_MOUNT: StartCallMount(); break;
    case ACTION_LAY_TRAP_AT: StartLayTrap(action.GetWord(1), action.GetWord(2), action.GetWord(3)); break;
    case ACTION_LAY_TRAP_AHEAD: StartLayTrapAhead(); break;
    case ACTION_SNEAK: SetSneaking(action.GetWord(7) != 0); break;
    case ACTION_GESTURE: StartGesture(); break;
    case ACTION_SHOVE: StartShove(action.m_pTarget.Get()); break;
    case ACTION_SIDE_STEP:
        // A unit that carries a rider ignores the side step and keeps its current state.
        if (!GetRider())
            StartSideStep(action.GetWord(1));
        break;
    case ACTION_TARGET: StartTurnToTarget(action.m_pTarget.Get(), action.GetWord(1), action.GetWord(2)); break;
    default: CUnitBase::StartAction(action, nPreviousState); break;
    }
}

// Decides how the current state gives way. pNext is the action that waits, or null when the
// current one is merely being taken off. Some states go idle at once, some finish their work
// first, and some stay as they are, so that the next action has to wait for them.
int CUnit::ContinueAction(const CScriptCall* pNext, int nFlag)
{
    // The waiting action itself, which some states turn into the kind that goes on from them.
    CScriptCall* pWaiting = pNext ? GetWaitingAction() : nullptr;
    switch (GetActionState()) {
    case ACTION_STATE_MOVE:
    case ACTION_STATE_TURN:
    case ACTION_STATE_JUMP:
        // If combat takes the move over, the base class must not handle the same request again,
        // hence the early return.
        if (YieldMoveToCombat(pWaiting))
            return 0;
        return CUnitBase::ContinueAction(pNext, nFlag);
    case ACTION_STATE_READINESS_ON_MOVE: ContinueReadinessOnMove(pWaiting); return 0;
    case ACTION_STATE_ATTACK_ON_MOVE: return ContinueAttackOnMove(pWaiting);
    case ACTION_STATE_CALL_MOUNT:
        ClearMarkers();
        SetActionStateOnly(ACTION_STATE_IDLE);
        return 0;
    case ACTION_STATE_WAIT_A:
        if (CanEndWait())
            SetActionStateOnly(ACTION_STATE_IDLE);
        return 0;
    case ACTION_STATE_DRAWING:
        // Weapons count as drawn from the start of the drawing, so cutting it short leaves the
        // unit armed and only drops the remaining markers.
        ClearMarkers();
        StartStateAnimation();
        SetActionStateOnly(ACTION_STATE_IDLE);
        return 0;
    case ACTION_STATE_SHOVE:
        // Another action cuts the shove short.
        DropCombatTarget();
        ClearMarkers();
        SetActionStateOnly(ACTION_STATE_IDLE);
        return 0;
    case ACTION_STATE_SHEATHING:
        // Cutting the sheathing short completes it: the unit ends up unarmed and idle, as if the
        // animation had run out.
        FinishSheathing();
        return 0;
    case ACTION_STATE_MELEE:
    case ACTION_STATE_SWING:
    case ACTION_STATE_MELEE_REACTION:
    case ACTION_STATE_RANGED_REACTION:
    case ACTION_STATE_REACTION: return ContinueCombatState(pNext);
    case ACTION_STATE_RANGED: ContinueRangedEngagement(); return 0;
    case ACTION_STATE_SHOOTING: AbortShot(); return 0;
    case ACTION_STATE_AIMED_SHOT: ContinueAimedShot(pNext); return 0;
    case ACTION_STATE_GESTURE: StopGesture(pNext != nullptr); return 0;
    case ACTION_STATE_CAST_SELF:
    case ACTION_STATE_CAST_TURN:
    case ACTION_STATE_CAST_TARGET:
    case ACTION_STATE_CAST_READY: ContinueCast(pWaiting); return 0;
    case ACTION_STATE_LAY_TRAP:
        // Asking to lay ahead again while laying changes nothing.
        if (pNext && pNext->m_nKind == ACTION_LAY_TRAP_AHEAD)
            return 0;
        ClearPreparedTrap();
        ClearMarkers();
        SetActionStateOnly(ACTION_STATE_IDLE);
        return 0;
    case ACTION_STATE_CROUCH:
        SetActionStateOnly(ACTION_STATE_IDLE);
        return 0;
    case ACTION_STATE_MOUNT:
        // Only being taken off the action cuts the mounting short; a waiting one waits for it.
        if (!pNext)
            AbandonMounting();
        return 0;
    case ACTION_STATE_DISMOUNT:
        if (!pNext)
            LandFromMount();
        return 0;
    case ACTION_STATE_TURN_TO_TARGET:
        ReleaseMountTurn();
        SetActionStateOnly(ACTION_STATE_IDLE);
        return 0;
    case ACTION_STATE_ANIMATION: return 0;
    case ACTION_STATE_HELD_POSE:
    case ACTION_STATE_TALK:
    case ACTION_STATE_TALK_FROZEN:
        // Only the free pose gives way to what comes next; the others wait to be left.
        if (!HasFlag(UNIT_FLAG_FREE_POSE))
            return 0;
        // Only the two talk states have a face animation to clear; the held pose skips this.
        if (GetActionState() != ACTION_STATE_HELD_POSE)
            ClearFaceAnimation(true);
        SetFlags(GetFlags() & ~UNIT_FLAG_FREE_POSE);
        SetActionStateOnly(ACTION_STATE_IDLE);
        return 0;
    case ACTION_STATE_SEQUENCE:
    case ACTION_STATE_SEQUENCE_TAIL:
        // Without this the flag would outlast the sequence that was using the mesh's positions.
        m_nUnitFlags &= ~UNIT_ROOT_MOTION;
        ClearMarkers();
        SetActionStateOnly(ACTION_STATE_IDLE);
        return 0;
    case ACTION_STATE_STAND_UP:
        // A waiting action lets the stand-up start first.
        if (pNext && GetAnimIndex() == ANIM_STAND_UP && GetAnimFrame() == 0)
            return 0;
        EndSneakingState();
        SetActionStateOnly(ACTION_STATE_IDLE);
        return 0;
    default: return CUnitBase::ContinueAction(pNext, nFlag);
    }
}

// ---- targets, memory and hostility ----

void CUnit::SetCombatTarget(CStoreable* pTarget)
{
    m_pCombatTarget.Share(pTarget);
    // A free attack cannot outlast its target, so the flag goes whenever the target does.
    if (!pTarget)
        m_nUnitFlags &= ~UNIT_FREE_ATTACK;
    // On losing its target the unit keeps the remembered one for REMEMBER_TURNS, but only if that
    // one is alive and the unit holds a drawn, usable weapon. Otherwise the else branch stores the
    // null and forgets it immediately.
    if (!pTarget && m_pRememberedTarget && m_pRememberedTarget->IsAlive(nullptr, 0) && HasUsableDrawnWeapon()) {
        m_nRememberTurns = REMEMBER_TURNS;
    } else {
        m_nRememberTurns = 0;
        m_pRememberedTarget.Share(pTarget);
    }
    InvalidateStats();
}

void CUnit::DropCombatTarget()
{
    SetCombatTarget(nullptr);
}

// A weapon whose shot params id is 0 does not count, even when drawn. A unit holding only such a
// weapon therefore forgets a lost target at once.
bool CUnit::HasUsableDrawnWeapon() const
{
    const CWeapon* pWeapon = GetHandWeapon();
    return (m_nUnitFlags & UNIT_WEAPONS_DRAWN) && pWeapon && pWeapon->GetShotParamsId() != 0;
}

void CUnit::UpdateCombatMemory()
{
    int16_t* pStats = m_Stats.m_anStatsF;
    if (pStats[STATS_F_COUNTDOWN] > 0)
        --pStats[STATS_F_COUNTDOWN];
    // The drawn flag alone is not enough: with nothing under key 0 or key 1 the unit counts as
    // unarmed and the value below decays.
    const bool bArmed = (m_nUnitFlags & UNIT_WEAPONS_DRAWN) && (GetWeaponByKey(0) || GetWeaponByKey(1));
    if (!bArmed && pStats[STATS_F_DECAYING] > 0) {
        if (pStats[STATS_F_DECAY_TIMER] >= 1) {
            --pStats[STATS_F_DECAY_TIMER];
        } else {
            pStats[STATS_F_DECAY_TIMER] = pStats[STATS_F_DECAY_PERIOD];
            // Stops at 0, so a last step larger than what is left cannot make the value negative.
            pStats[STATS_F_DECAYING] = Saturate16(std::max(0, pStats[STATS_F_DECAYING] - pStats[STATS_F_DECAY_STEP]));
        }
    }
    if (m_nRememberTurns <= 0)
        return;
    // When the count runs out, it starts afresh if the remembered unit is alive and still has this
    // one as its target. Two units in a fight thus do not forget each other while one is still
    // after the other.
    if (--m_nRememberTurns == 0 && IsUnitObject(m_pRememberedTarget.Get()) && m_pRememberedTarget->IsAlive(nullptr, 0) &&
        static_cast<CUnit*>(m_pRememberedTarget.Get())->GetCombatTarget() == this)
        m_nRememberTurns = REMEMBER_TURNS;
    // Checked on every call and not just at the end of the count, so the memory ends early when
    // the remembered one dies or the weapon is put away.
    if (m_nRememberTurns > 0 && m_pRememberedTarget && m_pRememberedTarget->IsAlive(nullptr, 0) &&
        HasUsableDrawnWeapon())
        return;
    m_nRememberTurns = 0;
    m_pRememberedTarget.Release();
}

// The answer depends on who asks: this unit's numbers include the effect that befriends every
// party, the other's are its plain ones. A may therefore count B as a friend while B does not
// count A as one. Null and objects that are not units are not friends.
bool CUnit::IsFriend(const CStoreable* pOther) const
{
    if (!pOther || !IsClassIdOf(pOther->GetClassId(), CLASS_ID_UNIT_BASE))
        return false;
    return CPartyNumsArray::Intersects(GetPartyNumbers(), static_cast<const CUnitBase*>(pOther)->GetPartyNums());
}

// The all-party list is built once, on the first call, and shared by all units, so returning a
// reference to it is valid. Ask again rather than keep the reference, since the choice changes
// with the effects on the unit.
const CPartyNumsArray& CUnit::GetPartyNumbers() const
{
    static const CPartyNumsArray s_arrEveryParty = [] {
        CPartyNumsArray arrAny;
        arrAny.Add(CPartyNumsArray::ANY_PARTY);
        return arrAny;
    }();
    return CountAllPartiesEffects() > 0 ? s_arrEveryParty : GetPartyNums();
}

void CUnit::NoteCombatContact(const CStoreable* pTarget)
{
    if (!IsUnitObject(pTarget))
        return;
    // Asked both ways because friendship can be one-sided; either side's view is enough to record
    // the turn.
    if (IsFriend(pTarget) || static_cast<const CUnit*>(pTarget)->IsFriend(this))
        m_nLastContactTurn = GetSession().m_nGameTurn;
}

// Null and objects that are not units give true, so this tests only whether an attack is forbidden
// and not whether there is a target.
bool CUnit::CanAttack(const CStoreable* pObject) const
{
    if (!pObject || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE))
        return true;
    // Covers both the mount being ridden and the unit's own mount while it stands apart.
    if (pObject == GetMount() || pObject == m_pOwnMount.Get())
        return false;
    const auto* pUnit = static_cast<const CUnitBase*>(pObject);
    if (pUnit->GetLinkedUnit() == this && !IsFriend(pObject))
        return false;
    // The own parties decide: an effect that befriends every party does not disarm the unit.
    return !CPartyNumsArray::Intersects(GetPartyNums(), pUnit->GetPartyNums());
}

// ---- stances ----

int CUnit::SetCombatStance(int nCode)
{
    return SetCombatStanceEx(nCode, 0);
}

// Codes from STANCE_CODE_LIMIT up are refused with 0, while negative ones pass, since -1 is how a
// stance is ended.
int CUnit::SetCombatStanceEx(int nCode, int bVariant)
{
    if (nCode >= STANCE_CODE_LIMIT)
        return 0;
    // The rules script takes the stance by asking for it again from within its answer: that request
    // only stores it.
    static bool s_bAnswering = false;
    // The outer call sets the flag and asks the rules; a request made from within their answer
    // lands here, stores the code and the variant, and returns 1. Without this branch the two
    // would call each other without end. If the rules do not ask back, the stance stays as it was.
    if (s_bAnswering) {
        m_nCombatStance = static_cast<int8_t>(nCode);
        if (bVariant)
            m_nUnitFlags |= UNIT_STANCE_VARIANT;
        else
            m_nUnitFlags &= ~UNIT_STANCE_VARIANT;
        return 1;
    }
    s_bAnswering = true;
    const int nAnswer = GetCombatRules().TakeStance(*this, nCode, bVariant);
    // Must be reset before returning, or each later request would be stored without asking the
    // rules.
    s_bAnswering = false;
    InvalidateStats();
    return nAnswer;
}

// Ends only stance 22 and leaves a different stance alone. The equipment stats are refreshed in
// both cases.
void CUnit::ClearStance22()
{
    if (m_nCombatStance == STANCE_22)
        SetCombatStance(-1);
    RefreshEquipmentStats(0, 1);
}

// Large counts are held at the 16-bit limits, so 40000 is stored as 32767. Zero ends stance 22 at
// once. A negative count is stored but never runs out, because UpdateAction only counts down
// values above 0.
void CUnit::SetStanceTurns(int32_t nTurns)
{
    m_nStanceTurns = static_cast<int16_t>(std::clamp<int32_t>(nTurns, INT16_MIN, INT16_MAX));
    if (nTurns != 0)
        RefreshEquipmentStats(0, 1);
    else
        ClearStance22();
}

void CUnit::NoticeByHero(CStoreable* pHero)
{
    if (GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_SHOWS_MARK)
        m_nFlags |= OBJECT_FLAG_MARKED;
    // The mark above is set whoever notices the unit; the talk part needs a hero with a talk
    // controller. The cast gives null for a null pointer or any other object.
    auto* pNoticing = dynamic_cast<CHero*>(pHero);
    if (CHeroTalkCtrl* pTalk = pNoticing ? pNoticing->GetTalkCtrl() : nullptr)
        pTalk->OnUnitMet(*this);
}

int CUnit::CheckStanceAction(int nCode, int nValue, CStoreable* pObject)
{
    // Codes outside 22 to 39 answer 0 without the rules being asked.
    if (nCode < STANCE_ACTION_FIRST || nCode > STANCE_ACTION_LAST)
        return 0;
    return GetCombatRules().CheckAction(*this, nCode, nValue, pObject);
}

// ---- weapons ----

void CUnit::SetWeaponsDrawnFlag(bool bDrawn)
{
    if (bDrawn) {
        m_nUnitFlags |= UNIT_WEAPONS_DRAWN;
    } else {
        m_nUnitFlags &= ~UNIT_WEAPONS_DRAWN;
        // Putting the weapons away ends any stance. The fields are written directly, so the rules
        // are not asked and cannot refuse.
        if (m_nCombatStance >= 0) {
            m_nUnitFlags &= ~UNIT_STANCE_VARIANT;
            m_nCombatStance = -1;
        }
    }
    InvalidateStats();
}

CWeapon* CUnit::GetHandWeapon() const
{
    CWeapon* pWeapon = GetWeaponByKey(0);
    return pWeapon ? pWeapon : GetWeaponByKey(1);
}

// Asking for the second hand falls back to the hand weapon when there is no second one, so the
// result is null only if the unit holds nothing.
CWeapon* CUnit::GetStrikingWeapon(bool bSecondHand) const
{
    CWeapon* pSecond = bSecondHand ? GetSecondHandWeapon() : nullptr;
    return pSecond ? pSecond : GetHandWeapon();
}

// A weapon under key 1 counts as the second only when key 0 is filled too. Alone it is already the
// hand weapon, and one weapon must not be taken for two.
CWeapon* CUnit::GetSecondHandWeapon() const
{
    return GetWeaponByKey(0) ? GetWeaponByKey(1) : nullptr;
}

// The lunge lengthens the reach only on foot: a reach of 100 with a lunge of 40 gives 140, but 100
// when mounted. Without a weapon the answer is REACH_NONE and pAngle is not written.
int CUnit::IsInWeaponReach(const CWeapon* pWeapon, const CStoreable* pTarget, bool bLunge, bool bSwing,
                           int* pAngle) const
{
    if (!pWeapon)
        return REACH_NONE;
    const int32_t nLunge = bLunge && !GetMount() ? GetLungeDistance(*this) : 0;
    return IsAttackInReach(pTarget, this, pWeapon->GetReach() + nLunge, bSwing, 0, 0, pAngle);
}

// Turns by at most the unit's rate per call and returns true once it faces closely enough, so a
// state calls it turn after turn until then.
bool CUnit::TurnToward(uint8_t nDirection, int nTolerance)
{
    const int nRate = static_cast<int>(GetParamsWord(PARAMS_WORD_TURN_RATE));
    // A full circle is 256 steps, and the signed byte gives the shorter way round, across zero
    // too. From yaw 250 to direction 10 the difference is +16; at a rate of 6 the yaw goes to 0,
    // then 6, and the third call sets 10 and returns true.
    const int nDiff = static_cast<int8_t>(static_cast<uint8_t>(nDirection - GetYaw()));
    uint8_t anDir[3] = {GetDirection()[0], GetDirection()[1], GetDirection()[2]};
    if (std::abs(nDiff) > nRate + nTolerance) {
        anDir[0] = static_cast<uint8_t>(GetYaw() + (nDiff > 0 ? nRate : -nRate));
        SetPosition(GetPosition(), anDir);
        return false;
    }
    // Only an exact request takes up the remaining difference. With a tolerance the unit keeps its
    // yaw, so true can mean it is still off by up to the rate plus the tolerance.
    if (nTolerance == 0 && nDiff != 0) {
        anDir[0] = nDirection;
        SetPosition(GetPosition(), anDir);
    }
    return true;
}

// Turns in one go, without regard to the turn rate, and keeps the other two direction components.
// Null or the unit itself changes nothing.
void CUnit::FaceToward(const CStoreable* pObject)
{
    if (!pObject || pObject == this)
        return;
    const CSPoint3D& to = pObject->GetPosition();
    const uint8_t anDir[3] = {GetAngleFromTo(to.x, to.y, GetPosition().x, GetPosition().y), GetDirection()[1],
                              GetDirection()[2]};
    SetPosition(GetPosition(), anDir);
}

// ---- drawing and sheathing ----

void CUnit::StartDrawOrSheathe(bool bDraw)
{
    // Asking for what is already so does nothing, so a running animation is not started again.
    if (bDraw == ((m_nUnitFlags & UNIT_WEAPONS_DRAWN) != 0))
        return;
    // A weapon the unit may not use (none, or one the rules forbid riding) is not drawn; put away, it
    // goes at once.
    if (!CanUseHeldWeapon()) {
        if (!bDraw)
            SheatheAtOnce();
        return;
    }
    SCombatMarkers markers;
    if (!bDraw) {
        const int nAnim = GetMount() ? ANIM_SHEATHE_MOUNTED : ANIM_SHEATHE;
        // Without a usable animation no sheathing state could run its course, so the weapons go
        // away immediately.
        if (!BuildAnimationMarkers(*this, nAnim, markers)) {
            SheatheAtOnce();
            return;
        }
        PlayCombatAnimation(nAnim, markers);
        SetActionStateOnly(ACTION_STATE_SHEATHING);
        return;
    }
    // Armed for the whole of the drawing animation.
    SetWeaponsDrawnFlag(true);
    const int nAnim = GetMount() ? ANIM_DRAW_MOUNTED : ANIM_DRAW;
    // If there is no animation the unit is simply armed, and its action state stays as it is.
    if (BuildAnimationMarkers(*this, nAnim, markers)) {
        PlayCombatAnimation(nAnim, markers);
        SetActionStateOnly(ACTION_STATE_DRAWING);
    }
}

// The flag goes first, so the refreshes after it run with the unit already unarmed. Unlike
// FinishSheathing, this leaves the action state alone.
void CUnit::SheatheAtOnce()
{
    SetWeaponsDrawnFlag(false);
    RefreshAnimTable();
    m_mesh.UpdateUnitParts();
    StartStateAnimation();
}

void CUnit::UpdateDrawing()
{
    // The first marker brings the hand weapon out, the second the other hand's.
    while (AtMarker()) {
        SoundWeaponSwitch(m_nMarkerIndex, true);
        if (++m_nMarkerIndex >= static_cast<int>(m_arrMarkerFrames.size()))
            ClearMarkers();
    }
    if (StepAnimFrame())
        return;
    ClearMarkers();
    StartStateAnimation();
    SetActionState(ACTION_STATE_IDLE);
}

void CUnit::SoundWeaponSwitch(int nWeaponMarker, bool bDraw)
{
    CWeapon* pWeapon = nullptr;
    // Marker 1 sounds only if both keys are filled; otherwise a single weapon under key 1 would be
    // heard twice. Later markers are silent.
    if (nWeaponMarker == 0)
        pWeapon = GetHandWeapon();
    else if (nWeaponMarker == 1 && GetWeaponByKey(0))
        pWeapon = GetWeaponByKey(1);
    if (!pWeapon)
        return;
    const bool bMelee = pWeapon->HasDirectStrike();
    if (bDraw)
        pWeapon->TriggerSoundSlot(bMelee ? WEAPON_SOUND_DRAW_MELEE : WEAPON_SOUND_DRAW_RANGED);
    else
        pWeapon->TriggerSoundSlot(bMelee ? WEAPON_SOUND_SHEATHE_MELEE : WEAPON_SOUND_SHEATHE_RANGED);
}

// Negative kinds are switch markers, the others step markers. With kinds -1, 0, -1 and the index
// at 2, one switch marker and one step marker lie before it. The bounds cover an index of -1 and
// one past the end of the list.
int CUnit::CountMarkersBefore(bool bSwitch) const
{
    const size_t nEnd = std::min(m_arrMarkerKinds.size(), static_cast<size_t>(std::max<int>(0, m_nMarkerIndex)));
    return static_cast<int>(std::count_if(m_arrMarkerKinds.begin(), m_arrMarkerKinds.begin() + static_cast<ptrdiff_t>(nEnd),
                                          [bSwitch](int8_t nKind) { return (nKind < 0) == bSwitch; }));
}

int CUnit::CountStepMarkers() const
{
    return static_cast<int>(
        std::count_if(m_arrMarkerKinds.begin(), m_arrMarkerKinds.end(), [](int8_t nKind) { return nKind >= 0; }));
}

void CUnit::UpdateSheathing()
{
    // The switch markers put the weapons away: the hand weapon at the first, the other hand's at the
    // second.
    while (AtMarker()) {
        const size_t nIndex = static_cast<size_t>(m_nMarkerIndex);
        // Step markers are passed over in silence. Counting the earlier switch markers, instead of
        // using the raw index, keeps the second switch paired with the other hand even when steps
        // lie between the two.
        if (nIndex < m_arrMarkerKinds.size() && m_arrMarkerKinds[nIndex] < 0)
            SoundWeaponSwitch(CountMarkersBefore(true), false);
        if (++m_nMarkerIndex >= static_cast<int>(m_arrMarkerFrames.size()))
            ClearMarkers();
    }
    if (StepAnimFrame())
        return;
    FinishSheathing();
    SetActionState(ACTION_STATE_IDLE);
}

// Also called by ContinueAction, so it has to work from any frame of the animation: markers not
// yet reached are dropped without their sounds.
void CUnit::FinishSheathing()
{
    SetWeaponsDrawnFlag(false);
    ClearMarkers();
    RefreshAnimTable();
    StartStateAnimation();
    SetActionStateOnly(ACTION_STATE_IDLE);
}

// ---- animation playback and movement ----

void CUnit::PlayCombatAnimation(int nAnim, const SCombatMarkers& markers)
{
    PlayBodyAnimation(nAnim, markers.nFirst, markers.nLast);
    m_arrMarkerFrames = markers.arrFrames;
    m_arrMarkerKinds = markers.arrKinds;
    m_nMarkerIndex = m_arrMarkerFrames.empty() ? -1 : 0;
}

void CUnit::ClearMarkers()
{
    m_arrMarkerFrames.clear();
    m_arrMarkerKinds.clear();
    m_nMarkerIndex = -1;
}

int CUnit::GetNextMarkerFrame() const
{
    if (m_nMarkerIndex < 0 || m_nMarkerIndex >= static_cast<int>(m_arrMarkerFrames.size()))
        return NO_MARKER;
    return m_arrMarkerFrames[static_cast<size_t>(m_nMarkerIndex)];
}

// Matches the exact frame and not a frame already passed, so the states must test it before each
// StepAnimFrame, as UpdateDrawing and UpdateSheathing do.
bool CUnit::AtMarker() const
{
    return m_nMarkerIndex >= 0 && m_nMarkerIndex < static_cast<int>(m_arrMarkerFrames.size()) &&
           GetAnimFrame() == m_arrMarkerFrames[static_cast<size_t>(m_nMarkerIndex)];
}

void CUnit::StartAnimationMovement(int nAnim, int nDirection)
{
    int32_t nDistance = 0;
    bool bLunge = false;
    // Cleared first, so an animation without movement does not go on with the distance of the one
    // before.
    m_nMoveDistance = 0;
    m_nMoveTurns = 0;
    if (!GetAnimationMovement(*this, nAnim, nDistance, bLunge))
        return;
    if (nDistance != 0) {
        // A negative nDirection means the unit's own yaw, and a negative distance then turns it
        // half round: yaw 200 plus 128 wraps to 72, straight behind. The distance can then be
        // stored without its sign.
        m_nMoveDirection = static_cast<uint8_t>(nDirection >= 0 ? nDirection : GetYaw() + (nDistance < 0 ? 128 : 0));
        m_nMoveDistance = ForbidsAnimationMovement(*this) ? 0 : Saturate16(std::abs(nDistance));
        // At least one turn, since StepAnimationMovement divides by this and does nothing at 0.
        m_nMoveTurns = std::max<int16_t>(1, GetAnimFrames());
    }
    StartAttackMovePos(nAnim);
}

void CUnit::StartAttackMovePos(int nAnim)
{
    const bool bWasSet = (m_nUnitFlags & UNIT_ROOT_MOTION) != 0;
    const CUnitAttackMovePosParams* pTable = GetEntityHolder().GetMeshParams() ? FindUnitAttackMoveTable(*this) : nullptr;
    int32_t anPosition[3] = {};
    // The table is searched by a byte, so a larger index has to be kept out: 300 would be cut down
    // to 44 and could match another animation.
    if (pTable && nAnim >= 0 && nAnim <= 255 &&
        FindAttackMovePos(*pTable, anPosition, static_cast<uint8_t>(nAnim), static_cast<int16_t>(GetAnimFrame()))) {
        m_nUnitFlags |= UNIT_ROOT_MOTION;
        m_nRootMotionAnimation = static_cast<int16_t>(nAnim);
        std::copy(std::begin(anPosition), std::end(anPosition), m_ptRootMotionOffset);
    } else {
        m_nUnitFlags &= ~UNIT_ROOT_MOTION;
        m_nRootMotionAnimation = -1;
        std::fill(std::begin(m_ptRootMotionOffset), std::end(m_ptRootMotionOffset), 0);
    }
    // No frame has this number, so the first step is not mistaken for one already applied.
    m_nRootMotionAux = -1;
    // The mesh is placed anew only when the animation carries it, or carried it until now.
    if (!bWasSet && !(m_nUnitFlags & UNIT_ROOT_MOTION))
        return;
    ApplyAnimFrame();
    SetFlags(GetFlags() | OBJECT_FLAG_POSITION_CHANGED);
    UpdateEntityTransform();
}

bool CUnit::StepAttackMovePos()
{
    const CUnitAttackMovePosParams* pTable = FindUnitAttackMoveTable(*this);
    const int nFrame = GetAnimFrame();
    int32_t anPosition[3] = {};
    if (!pTable || !FindAttackMovePos(*pTable, anPosition, static_cast<uint8_t>(GetAnimIndex()), static_cast<int16_t>(nFrame)))
        return false;
    // Each frame's shift is applied once; asking again on the same frame reports success without
    // moving the unit further.
    if (nFrame == m_nRootMotionAux)
        return true;
    m_nRootMotionAux = static_cast<int16_t>(nFrame);
    int32_t dx = anPosition[0], dy = anPosition[1];
    // The table's offsets do not know where the unit faces, so they are turned by its yaw before
    // use.
    RotateByDirection(GetYaw(), dx, dy);
    CUnitMove* pCtrl = GetChainMoveCtrl();
    if (!pCtrl || !pCtrl->ShiftBy(dx, dy, nullptr, 0))
        return false;
    SetFlags(GetFlags() | UNIT_FLAG_MOVED);
    return true;
}

void CUnit::StartCombatStep(int nAnim, uint8_t nDirection, int32_t nDistance)
{
    SCombatMarkers markers;
    BuildAnimationMarkers(*this, nAnim, markers);
    PlayCombatAnimation(nAnim, markers);
    // The markers were built only for the animation's first and last frame; cleared, they cannot
    // trigger anything during the step.
    ClearMarkers();
    m_nMoveDirection = nDirection;
    m_nMoveDistance = ForbidsAnimationMovement(*this) ? 0 : Saturate16(nDistance);
    m_nMoveTurns = std::max<int16_t>(1, GetAnimFrames());
}

// Returns false when a step was due but the unit did not move. True also covers having nothing to
// move, so callers can treat false as being stopped.
bool CUnit::StepAnimationMovement()
{
    if (m_nMoveDistance <= 0 || m_nMoveTurns <= 0 || IsParalysedOrAsleep() || !GetLevel())
        return true;
    // An animation whose mesh gives its positions moves the unit by them, frame by frame.
    if ((m_nUnitFlags & UNIT_ROOT_MOTION) && GetAnimIndex() == m_nRootMotionAnimation)
        return StepAttackMovePos();
    // Dividing what is left by the turns left spreads the rounding, so the full distance is
    // covered: 10 over 4 turns gives 2, 2, 3, 3.
    const int32_t nStep = m_nMoveDistance / m_nMoveTurns;
    m_nMoveDistance = static_cast<int16_t>(m_nMoveDistance - nStep);
    --m_nMoveTurns;
    int32_t dx = 0, dy = 0;
    DirectionToVector(m_nMoveDirection, nStep, dx, dy);
    const CWorld* pLevel = GetLevel();
    CSPoint3D to = GetPosition();
    // Keeps the unit on the level: the last valid coordinate is one less than the squares times
    // their size.
    to.x = std::clamp(to.x + dx, 0, pLevel->GetWidth() * LEVEL_SQUARE_SIZE - 1);
    to.y = std::clamp(to.y + dy, 0, pLevel->GetHeight() * LEVEL_SQUARE_SIZE - 1);
    const bool bMoved = to.x != GetPosition().x || to.y != GetPosition().y;
    SetPosition(to, GetDirection());
    // A short distance over many turns gives steps of 0 at first, as with 3 over 5 turns: 0, 0, 1,
    // 1, 1. Those must not count as being stopped, while a step cut to nothing at the level's edge
    // does.
    return bMoved || nStep == 0;
}

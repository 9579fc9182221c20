// Melee: starting an attack on a target, the engagement step (keeping the distance, turning, asking
// the rules script for the next attack, letting the defender react), swings and their combinations,
// and what a waiting action does to a running fight.
#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/LinesOfSight.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/Units/WeaponReach.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// Attack types the swing code tells apart.
constexpr int ATTACK_PLAIN = 1;
constexpr int ATTACK_CHARGE = 7;
// The rules code that decides whether a charge may land.
constexpr int RULES_CODE_CHARGE = 30;
// The shove: its animation and the game rules' reach of it.
constexpr int ANIM_SHOVE = 177;
constexpr int ANIM_SHOVE_SNEAKING = 178;
constexpr int GAME_RULES_WORD_SHOVE_REACH = 25;
// Turns a swing stands still after a blade hit.
constexpr int GAME_RULES_WORD_BLADE_HIT_FREEZE = 11;
// Turns (low 16 bits) a hero's combination waits for the next click.
constexpr int GAME_RULES_WORD_COMBO_WAIT = 7;
// The share (percent) of its lunge a swing keeps when a forward step is asked during it.
constexpr int GAME_RULES_WORD_LUNGE_CUT_PERCENT = 10;
// Every side a unit keeping its distance may step to (right, back, left).
constexpr unsigned ALL_STEP_SIDES = 0x7;
constexpr int ATTACK_EVADED = 9;
// The stance in which free attacks strike with the key-8 weapon.
constexpr int8_t STANCE_KEY8_ATTACK = 29;
constexpr int EQUIPMENT_KEY_SPECIAL = 8;
constexpr int ATTACK_SPECIAL_LAST = 16;
constexpr int REACTION_DODGE = 17;
constexpr int REACTION_PARRY = 18;
// Dodge animations: backwards, to the left, to the right.
constexpr int ANIM_DODGE_BACK = 141;
constexpr int ANIM_DODGE_LEFT = 142;
constexpr int ANIM_DODGE_RIGHT = 143;
// Sound slot 18 of a unit sounds at the start of a swing 59 times in 100.
constexpr int SWING_SHOUT_THRESHOLD = 41;
// A weapon swishes this many frames before its blow, or at once when the blow comes sooner.
constexpr int SWING_SOUND_LEAD = 10;
constexpr int WEAPON_SOUND_SWING = 1;
// Game rules: the frames over which a combination that stops halfway blends back to the stance, after
// an even and after an odd swing index.
constexpr int GAME_RULES_WORD_COMBO_BLEND_EVEN = 8;
constexpr int GAME_RULES_WORD_COMBO_BLEND_ODD = 9;
// The engagement's distance band, in percent of the reach; a step forward is 128 % of stride 0.
constexpr int NEAR_REACH_PERCENT = 10;
constexpr int FAR_REACH_PERCENT = 90;
constexpr int STEP_STRIDE_PERCENT = 128;
constexpr int32_t MAX_STEP_BACK = 64;
constexpr int KEEP_DISTANCE_PERCENT = 80;
// Facing is good enough to strike within this many steps (twice that while riding).
constexpr int STRIKE_FACING = 16;
// A rider is struck from its flanks, a quarter turn either way.
constexpr int FLANK_LEFT = 64;
constexpr int FLANK_RIGHT = 192;

bool IsAliveOn(const CStoreable* pObject, const CWorld* pLevel)
{
    return pObject && pObject->IsAlive(nullptr, 0) && pObject->GetLevel() == pLevel;
}

uint8_t DirectionTo(const CStoreable& from, const CStoreable& to)
{
    return GetAngleFromTo(to.GetPosition().x, to.GetPosition().y, from.GetPosition().x, from.GetPosition().y);
}

int32_t PlanarDistance(const CStoreable& a, const CStoreable& b)
{
    return GetLength2D(b.GetPosition().x - a.GetPosition().x, b.GetPosition().y - a.GetPosition().y);
}

int32_t Radii(const CUnit& unit, const CStoreable& target)
{
    const int32_t nOther =
        IsClassIdOf(target.GetClassId(), CLASS_ID_UNIT_BASE) ? static_cast<const CUnitBase&>(target).GetRadius() : 0;
    return unit.GetRadius() + nOther;
}

bool HasCombinations(int nType)
{
    return (nType >= ATTACK_PLAIN && nType <= 10) || nType == ATTACK_SPECIAL_LAST;
}

// A unit whose params ask for it shows its mark once it fights.
void MarkWhenFighting(CUnit& unit)
{
    if (unit.GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_SHOWS_MARK)
        unit.SetFlags(unit.GetFlags() | OBJECT_FLAG_MARKED);
}

} // namespace

// ---- starting an attack ----

void CUnit::StartAttackTarget(CStoreable* pTarget, bool bKey8)
{
    if (!IsAliveOn(pTarget, GetLevel()) || pTarget == this || !GetLevel())
        return;
    // The weapon under key 8 strikes when the rules allow it against this target; else the drawn hand
    // weapon.
    const CWeapon* pWeapon = nullptr;
    if (bKey8) {
        if (!GetCombatRules().CheckAction(*this, RULES_ACTION_THIRD_WEAPON_ATTACK, 0, pTarget))
            return;
        pWeapon = GetWeaponByKey(EQUIPMENT_KEY_SPECIAL);
    } else if (const CWeapon* pHand = GetHandWeapon();
               pHand && pHand->GetShotParamsId() && (m_nUnitFlags & UNIT_WEAPONS_DRAWN)) {
        pWeapon = pHand;
    }
    if (!pWeapon)
        return;
    NoteCombatContact(pTarget);
    SetCombatTarget(pTarget);
    m_nUnitFlags &= ~(UNIT_FREE_ATTACK | UNIT_BLOW_LANDED | UNIT_KEY8_ATTACK);
    if (bKey8)
        m_nUnitFlags |= UNIT_KEY8_ATTACK;
    m_nAttackType = 0;
    m_nLastAttackType = 0;
    m_nMoveDistance = 0;
    MarkWhenFighting(*this);
    // A weapon whose missile flies fights from a distance.
    SetActionStateOnly(pWeapon->HasDirectStrike() ? ACTION_STATE_MELEE : ACTION_STATE_RANGED);
}

void CUnit::StartFreeAttack(CStoreable* pTarget, uint8_t nDirection)
{
    // A hero swings where the player points; other units swing at a target they can still reach.
    const bool bHero = IsClassIdOf(GetClassId(), CLASS_ID_HERO);
    if (bHero)
        pTarget = nullptr;
    if (pTarget && (!IsAliveOn(pTarget, GetLevel()) || pTarget == this || pTarget == GetMount()))
        return;
    if (m_nCombatStance == STANCE_KEY8_ATTACK) {
        if (!GetWeaponByKey(EQUIPMENT_KEY_SPECIAL) || GetMount())
            return;
        m_nUnitFlags |= UNIT_KEY8_ATTACK;
    } else {
        const CWeapon* pWeapon = GetHandWeapon();
        if (!pWeapon || !pWeapon->HasDirectStrike() || !(m_nUnitFlags & UNIT_WEAPONS_DRAWN))
            return;
        m_nUnitFlags &= ~UNIT_KEY8_ATTACK;
    }
    if (pTarget)
        NoteCombatContact(pTarget);
    if (pTarget && !GetMount())
        FaceToward(pTarget);
    SetCombatTarget(pTarget);
    m_nUnitFlags |= UNIT_FREE_ATTACK;
    m_nAimDirection = nDirection;
    m_nUnitFlags &= ~UNIT_BLOW_LANDED;
    m_nAttackType = 0;
    m_nLastAttackType = 0;
    m_nMoveDistance = 0;
    MarkWhenFighting(*this);
    SetActionStateOnly(ACTION_STATE_MELEE);
}

void CUnit::TakeOverFreeAttack()
{
    CScriptCall taken;
    PopAction(taken);
    NoteCombatContact(taken.m_pTarget.Get());
    m_nAimDirection = !GetMount() && (m_nUnitFlags & UNIT_FACING_LOCKED) ? GetYaw() : 0;
}

void CUnit::LeaveFight()
{
    DropCombatTarget();
    m_nUnitFlags &= ~(UNIT_BLOW_LANDED | UNIT_KEY8_ATTACK);
    m_nAttackType = 0;
    m_nLastAttackType = 0;
    m_nMoveDistance = 0;
    SetActionState(ACTION_STATE_IDLE);
}

// ---- the engagement ----

void CUnit::UpdateMeleeEngagement()
{
    CRef<CStoreable> target = m_pCombatTarget;
    CStoreable* pTarget = target.Get();
    const bool bFree = (m_nUnitFlags & UNIT_FREE_ATTACK) != 0;
    CWeapon* pWeapon = (m_nUnitFlags & UNIT_KEY8_ATTACK) ? GetWeaponByKey(EQUIPMENT_KEY_SPECIAL) : GetHandWeapon();
    if ((!pTarget && !bFree) || (pTarget && !IsAliveOn(pTarget, GetLevel())) || !pWeapon) {
        LeaveFight();
        return;
    }
    const bool bMayFight = IsUnitObject(pTarget) ? GetCombatRules().MayFight(*this, pTarget) != 0 : true;
    int nAngle = 0;
    int nReach = pTarget ? IsInWeaponReach(pWeapon, pTarget, true, false, &nAngle) : REACH_IN_FRONT;

    if (nReach == REACH_NONE && bMayFight && !bFree && !GetMount() && !IsSneaking() && m_nMoveDistance == 0 &&
        HasCombatAnimation(*this, ANIM_STEP_BACK))
        StepInEngagement(pWeapon->GetReach(), pTarget);
    if (m_nMoveDistance != 0) {
        const bool bPlaying = StepAnimFrame() != 0;
        const bool bMoved = StepAnimationMovement();
        if (bPlaying && bMoved && !(bMayFight && nReach != REACH_NONE)) {
            TurnToward(DirectionTo(*this, *pTarget), 0);
            return;
        }
        m_nMoveDistance = 0;
    }

    int nType = GetCombatRules().ChooseAttack(*this, pTarget, nReach == REACH_IN_FRONT);
    if (nType == 0) {
        const bool bGone = bFree ? !IsUnitObject(pTarget) || PlanarDistance(*this, *pTarget) >
                                                           GetLungeDistance(*this) + GetStrideLength(*this, 0) * 256 / 100 +
                                                               pWeapon->GetReach() + Radii(*this, *pTarget)
                                 : nReach == REACH_NONE;
        if (bGone) {
            LeaveFight();
            return;
        }
    }

    const int nTolerance = GetMount() ? 2 * STRIKE_FACING : STRIKE_FACING;
    bool bFacing = !pTarget || bFree || (nReach == REACH_IN_FRONT && nAngle < nTolerance);
    if (!bFacing)
        bFacing = TurnToward(DirectionTo(*this, *pTarget), 0);
    if (bFacing && nReach == REACH_NOT_FACING)
        nReach = REACH_IN_FRONT;
    if (!bFacing && nType == 0)
        return;

    int nAnim = 0;
    if (nType != 0 && !SelectAttackAnimation(*this, pTarget, nType, true, true, nAnim))
        nType = 0;
    if (nType != 0 && IsUnitObject(pTarget) && nReach == REACH_IN_FRONT) {
        const int8_t nSaved = m_nAttackType;
        m_nAttackType = static_cast<int8_t>(nType);
        int nReaction = 0;
        const bool bDefended = static_cast<CUnit*>(pTarget)->TryDefend(*this, nType, nReaction);
        m_nAttackType = nSaved;
        if (nType == ATTACK_PLAIN && bDefended && (nReaction == REACTION_DODGE || nReaction == REACTION_PARRY))
            nType = ATTACK_EVADED;
    }
    if (nType == 0)
        return;
    if (!GetMount())
        FaceToward(pTarget);
    NoteCombatContact(pTarget);
    StartSwing(nType, nAnim, 0, nullptr);
}

void CUnit::StepInEngagement(int nReach, CStoreable* pTarget)
{
    const int32_t nDistance = PlanarDistance(*this, *pTarget);
    const int32_t nRadii = Radii(*this, *pTarget);
    const int32_t nNear = nRadii + nReach * NEAR_REACH_PERCENT / 100;
    const int32_t nFar = GetLungeDistance(*this) + nReach * FAR_REACH_PERCENT / 100 + nRadii;
    const int32_t nStep = GetStrideLength(*this, 0) * STEP_STRIDE_PERCENT / 100;
    int nAnim = 0;
    int32_t nMove = 0;
    uint8_t nDirection = DirectionTo(*this, *pTarget);
    if (nDistance < nNear) {
        nAnim = ANIM_STEP_BACK;
        nMove = std::min(MAX_STEP_BACK, nReach + nRadii - nDistance);
        nDirection = static_cast<uint8_t>(nDirection + 128);
    } else if (nDistance >= nFar && nDistance <= nFar + nStep && HasCombatAnimation(*this, ANIM_STEP_FORWARD)) {
        nAnim = ANIM_STEP_FORWARD;
        nMove = nStep;
    } else {
        return;
    }
    FaceToward(pTarget);
    StartCombatStep(nAnim, nDirection, nMove);
    m_nUnitFlags &= ~UNIT_LUNGE_SHORTENED;
}

// ---- defence ----

bool CUnit::TryDefend(CUnit& attacker, int nType, int& nReaction)
{
    nReaction = 0;
    const int8_t nState = GetActionState();
    const CWeapon* pWeapon = GetHandWeapon();
    const bool bOtherFoe = (m_pCombatTarget && m_pCombatTarget.Get() != &attacker) ||
                           (m_pRememberedTarget && m_pRememberedTarget.Get() != &attacker);
    if (IsParalysedOrAsleep() || !pWeapon || !pWeapon->HasDirectStrike() || bOtherFoe ||
        (nState != ACTION_STATE_IDLE && nState != ACTION_STATE_MELEE && nState != ACTION_STATE_SWING))
        return false;
    int bAnimate = 0;
    nReaction = GetCombatRules().Defend(*this, attacker, nType, bAnimate);
    if (nReaction == 0)
        return false;
    int nAnim = 0;
    if (bAnimate && !SelectAttackAnimation(*this, m_pCombatTarget.Get(), nReaction, true, true, nAnim))
        return false;
    StopSneaking();
    const bool bNewlyEngaged = !m_pCombatTarget || nState < ACTION_STATE_MELEE || nState > 19;
    // A hero's target is the player's choice: whoever strikes it does not become its target.
    if (IsClassIdOf(GetClassId(), CLASS_ID_HERO))
        DropCombatTarget();
    else
        SetCombatTarget(&attacker);
    if (bAnimate) {
        if (!GetMount())
            FaceToward(&attacker);
        // A defence cuts a running swing short: its hit effects go with it.
        if (nState == ACTION_STATE_SWING)
            RemoveStuckDynamics();
        StartSwing(nReaction, nAnim, 0, &attacker);
    }
    if (bNewlyEngaged)
        RaiseEvent5(&attacker);
    return !bAnimate || GetActionState() == ACTION_STATE_SWING;
}

// ---- shove ----

bool CUnit::ShoveReaches(const CStoreable* pTarget) const
{
    return IsUnitObject(pTarget) && pTarget->IsAlive(nullptr, 0) &&
           IsAttackInReach(pTarget, this, GetGameRulesParams().GetInt(GAME_RULES_WORD_SHOVE_REACH), false, 0, 0,
                           nullptr) == REACH_IN_FRONT;
}

void CUnit::StartShove(CStoreable* pTarget)
{
    SCombatMarkers markers;
    const int nAnim = IsSneaking() ? ANIM_SHOVE_SNEAKING : ANIM_SHOVE;
    if (GetMount() || !ShoveReaches(pTarget) || !GetCombatRules().CheckAction(*this, RULES_ACTION_SHOVE, 0, pTarget) ||
        !BuildAnimationMarkers(*this, nAnim, markers))
        return;
    NoteCombatContact(pTarget);
    FaceToward(pTarget);
    SetCombatTarget(pTarget);
    m_nUnitFlags &= ~UNIT_FREE_ATTACK;
    PlayCombatAnimation(nAnim, markers);
    SetActionStateOnly(ACTION_STATE_SHOVE);
}

void CUnit::UpdateShove()
{
    // The rules script applies the push at each marker the target is still in reach for.
    while (AtMarker()) {
        CRef<CStoreable> target = m_pCombatTarget;
        if (ShoveReaches(target.Get()))
            GetCombatRules().SpecialBlow(*this, RULES_ACTION_SHOVE, 0, target.Get());
        if (++m_nMarkerIndex >= static_cast<int>(m_arrMarkerFrames.size()))
            ClearMarkers();
    }
    if (StepAnimFrame())
        return;
    DropCombatTarget();
    ClearMarkers();
    FinishSpecialAction();
}

// ---- swings ----

void CUnit::StartSwing(int nType, int nAnim, int nSwing, CStoreable* pFace)
{
    m_nUnitFlags &= ~UNIT_BLOW_LANDED;
    m_nAttackType = static_cast<int8_t>(nType);
    if (nType == ATTACK_CHARGE && ((m_nUnitFlags & UNIT_FREE_ATTACK) ||
                                   (IsUnitObject(m_pCombatTarget.Get()) &&
                                    GetCombatRules().SpecialBlow(*this, RULES_CODE_CHARGE, nType, m_pCombatTarget.Get()))))
        m_nUnitFlags |= UNIT_BLOW_LANDED;
    int nDirection = -1;
    // A dodge, or a step of the step animations, goes to one of the sides its animations allow (right,
    // back, left of the facing), away from the crowd.
    const int anDodges[] = {ANIM_DODGE_RIGHT, ANIM_DODGE_BACK, ANIM_DODGE_LEFT};
    const int anSteps[] = {ANIM_STEP_RIGHT, ANIM_STEP_BACK, ANIM_STEP_LEFT};
    const bool bDodge = nAnim >= ANIM_DODGE_BACK && nAnim <= ANIM_DODGE_RIGHT;
    const bool bStep = nAnim >= ANIM_STEP_FORWARD && nAnim <= ANIM_STEP_RIGHT;
    if (nSwing == 0 && (bDodge || bStep)) {
        FaceToward(pFace);
        const int (&anSides)[3] = bDodge ? anDodges : anSteps;
        unsigned nMask = 0;
        for (int i = 0; i < 3; ++i) {
            if (HasCombatAnimation(*this, anSides[i]))
                nMask |= 1u << i;
        }
        nDirection = ChooseSideAwayFromCrowd(GetYaw(), nMask);
        nAnim = anSides[static_cast<uint8_t>(nDirection - GetYaw() - 64) / 64];
    } else if (pFace) {
        FaceToward(pFace);
    }

    SCombatMarkers markers;
    const int nSegments = HasCombinations(nType) ? CountAnimationSegments(*this, nAnim) : 0;
    if (nSegments > 0) {
        m_nComboLength = static_cast<int8_t>(nSegments);
        m_nComboIndex = static_cast<int8_t>(std::min(nSwing, nSegments - 1));
        BuildComboMarkers(*this, nAnim, m_nComboIndex, markers);
    } else {
        m_nComboLength = 0;
        m_nComboIndex = 0;
        BuildAnimationMarkers(*this, nAnim, markers);
        if (nType < ATTACK_PLAIN || nType > 8)
            std::fill(markers.arrKinds.begin(), markers.arrKinds.end(), int8_t{1});
    }
    PlayCombatAnimation(nAnim, markers);
    m_arrHitObjects.clear();
    StartAnimationMovement(nAnim, nDirection);
    m_nHoldTurns = 0;
    m_cAttackAux = 0;
    m_nHitFreeze = 0;
    std::fill(std::begin(m_aBladeSegments), std::end(m_aBladeSegments), 0);
    ++GetCombatCounts().m_nSwings;
    if (nType >= ATTACK_PLAIN && nType <= ATTACK_SPECIAL_LAST)
        StartSwingPresentation(nSwing);
    SetActionState(ACTION_STATE_SWING);
}

void CUnit::LockFacing(bool bOn, uint8_t nDirection)
{
    m_nUnitFlags = bOn ? (m_nUnitFlags | UNIT_FACING_LOCKED) : (m_nUnitFlags & ~UNIT_FACING_LOCKED);
    m_nLockedFacing = nDirection;
    if (bOn) {
        TurnCombatMovement(nDirection);
    } else if (!GetMount() && GetActionState() == ACTION_STATE_READINESS_ON_MOVE) {
        if (CUnitMove* pCtrl = GetMoveCtrl())
            pCtrl->Stop();
    }
}

void CUnit::OnTurnInCombat(uint8_t nDirection, int8_t nVertical)
{
    if (GetActionState() == ACTION_STATE_AIMED_SHOT)
        SetAimDirectionClamped(nDirection, nVertical);
    else if (!(m_nUnitFlags & UNIT_FACING_LOCKED))
        TurnCombatMovement(nDirection);
}

void CUnit::TurnCombatMovement(uint8_t nDirection)
{
    const int8_t nState = GetActionState();
    if (GetMount() || (nState != ACTION_STATE_MELEE && nState != ACTION_STATE_SWING) || m_nMoveDistance == 0)
        return;
    // A sideways step keeps its way; one along the facing, forward or back, turns with the unit.
    const uint8_t nFacing = GetYaw();
    if (m_nMoveDirection != nFacing && m_nMoveDirection != static_cast<uint8_t>(nFacing + 128))
        return;
    m_nMoveDirection = static_cast<uint8_t>(m_nMoveDirection + nDirection - nFacing);
}

CWeapon* CUnit::GetSwingWeapon(int8_t nMarkerKind) const
{
    if (m_nUnitFlags & UNIT_KEY8_ATTACK)
        return GetWeaponByKey(EQUIPMENT_KEY_SPECIAL);
    return GetStrikingWeapon(nMarkerKind < 0);
}

void CUnit::StartSwingPresentation(int nSwing)
{
    // The weapon's swing effect (its effect 0, on the weapon), the shout of a first swing, the weapon's
    // swish when the blow comes soon, and the trails.
    CWeapon* pWeapon = GetSwingWeapon(m_arrMarkerKinds.empty() ? int8_t{0} : m_arrMarkerKinds.front());
    if (pWeapon)
        pWeapon->SpawnHitEffects(0, false, false, GetPosition(), nullptr);
    if (nSwing == 0 && DrawGameRandom() % 100 >= SWING_SHOUT_THRESHOLD)
        TriggerSoundSlot(UNIT_SOUND_SHOUT);
    if (pWeapon && (m_arrMarkerFrames.empty() || m_arrMarkerFrames.front() < SWING_SOUND_LEAD))
        pWeapon->TriggerSoundSlot(WEAPON_SOUND_SWING);
    StartWeaponTrails((m_nUnitFlags & UNIT_KEY8_ATTACK) != 0);
}

void CUnit::StartWeaponTrails(bool bKey8)
{
    if (bKey8) {
        if (CWeapon* pWeapon = GetWeaponByKey(EQUIPMENT_KEY_SPECIAL))
            pWeapon->StartTrail();
        return;
    }
    if (CWeapon* pWeapon = GetHandWeapon())
        pWeapon->StartTrail();
    if (GetWeaponByKey(0))
        if (CWeapon* pSecond = GetWeaponByKey(1))
            pSecond->StartTrail();
}

void CUnit::StopWeaponTrails()
{
    for (int nKey : {EQUIPMENT_KEY_SPECIAL, 0, 1}) {
        if (CWeapon* pWeapon = GetWeaponByKey(nKey)) {
            pWeapon->StopTrail();
            return;
        }
    }
}

void CUnit::UpdateSwing(bool bOnMove)
{
    const int8_t nState = bOnMove ? ACTION_STATE_ATTACK_ON_MOVE : ACTION_STATE_SWING;
    // In a free swing the blades find the blows; the markers only bound their windows.
    const bool bBlade = IsBladeMode();
    bool bAtMarker = false;
    while (!bBlade && m_nHoldTurns < 1 && AtMarker()) {
        bAtMarker = true;
        StrikeAtMarker(m_arrMarkerKinds[static_cast<size_t>(m_nMarkerIndex)]);
        if (GetActionState() != nState)
            return;
        if (++m_nMarkerIndex >= static_cast<int>(m_arrMarkerFrames.size()))
            ClearMarkers();
    }
    // A later blow's swish starts its lead of frames before it.
    if (m_nHoldTurns < 1 && m_nMarkerIndex == 0 && m_nAttackType >= ATTACK_PLAIN &&
        m_nAttackType <= ATTACK_SPECIAL_LAST && m_arrMarkerFrames.front() - GetAnimFrame() == SWING_SOUND_LEAD)
        if (CWeapon* pWeapon = GetStrikingWeapon(m_arrMarkerKinds.front() < 0))
            pWeapon->TriggerSoundSlot(WEAPON_SOUND_SWING);
    // A charge that may land strikes everything its weapon sweeps between the markers.
    if (!bBlade && !bAtMarker && m_nHoldTurns < 1 && m_nAttackType == ATTACK_CHARGE &&
        (m_nUnitFlags & UNIT_BLOW_LANDED)) {
        SweepSectorHits(GetAnimFrames(), GetAnimFrame());
        if (GetActionState() != nState)
            return;
    }
    // A waiting hero's combination asks again every turn.
    bool bPlaying = m_nHoldTurns < 1;
    if (m_nHitFreeze > 0)
        --m_nHitFreeze;
    else if (m_nHoldTurns < 1)
        bPlaying = StepAnimFrame() != 0;
    // A lunge stops half a reach short of the target.
    const CWeapon* pWeapon = GetHandWeapon();
    if (m_pCombatTarget && pWeapon &&
        PlanarDistance(*this, *m_pCombatTarget) <= Radii(*this, *m_pCombatTarget) + pWeapon->GetReach() / 2)
        m_nMoveDistance = 0;
    StepAnimationMovement();
    if (bPlaying) {
        // A blade that strikes stands still for a moment.
        if (bBlade && m_nHitFreeze == 0 && (m_nAttackType != ATTACK_CHARGE || (m_nUnitFlags & UNIT_BLOW_LANDED)) &&
            TraceBladeHits(GetAnimFrame()))
            m_nHitFreeze = static_cast<int8_t>(GetGameRulesParams().GetInt(GAME_RULES_WORD_BLADE_HIT_FREEZE));
        return;
    }
    m_nHitFreeze = 0;
    if (!ContinueCombination())
        EndAttack(bOnMove);
}

bool CUnit::ContinueCombination()
{
    if (m_nComboIndex >= m_nComboLength - 1)
        return false;
    CRef<CStoreable> target = m_pCombatTarget;
    CStoreable* pTarget = target.Get();
    const bool bFree = (m_nUnitFlags & UNIT_FREE_ATTACK) != 0;
    CWeapon* pWeapon = GetHandWeapon();
    // An attack that waits takes over from the rest of the combination.
    const CScriptCall* pWaiting = GetWaitingAction();
    const bool bAttackWaits =
        pWaiting && pWaiting->m_nKind >= ACTION_FREE_ATTACK && pWaiting->m_nKind <= ACTION_ATTACK_ON_MOVE_KEEP;
    const bool bMayGoOn = !bAttackWaits && (IsAliveOn(pTarget, GetLevel()) || bFree) && pWeapon;
    const int nGoOn =
        bMayGoOn ? GetCombatRules().ContinueCombination(*this, pTarget, m_nAttackType, m_nComboIndex, m_nComboLength) : 0;
    // A hero's combination waits a while for the player's next click, the swing standing still.
    if (bMayGoOn && nGoOn == 0 && IsClassIdOf(GetClassId(), CLASS_ID_HERO) && !(m_nUnitFlags & UNIT_FACING_LOCKED)) {
        if (m_nHoldTurns < 1)
            m_nHoldTurns = static_cast<int16_t>(GetGameRulesParams().GetInt(GAME_RULES_WORD_COMBO_WAIT) & 0xffff);
        else
            --m_nHoldTurns;
        if (m_nHoldTurns > 0)
            return true;
    }
    if (nGoOn != 0 && (!pTarget || bFree || IsInWeaponReach(pWeapon, pTarget, true, false, nullptr) == REACH_IN_FRONT)) {
        int nType = m_nAttackType == ATTACK_EVADED ? ATTACK_PLAIN : m_nAttackType;
        if (IsUnitObject(pTarget)) {
            int nReaction = 0;
            m_nAttackType = static_cast<int8_t>(nType);
            const bool bDefended = static_cast<CUnit*>(pTarget)->TryDefend(*this, nType, nReaction);
            if (nType == ATTACK_PLAIN && bDefended && (nReaction == REACTION_DODGE || nReaction == REACTION_PARRY))
                nType = ATTACK_EVADED;
        }
        if (!GetMount())
            FaceToward(pTarget);
        StartSwing(nType, GetAnimIndex(), m_nComboIndex + 1, nullptr);
        return true;
    }
    // The rest of the combination is not played: a short blend back to the stance.
    if (m_nAttackType == ATTACK_CHARGE)
        m_nAttackType = ATTACK_PLAIN;
    const int nShown = GetAnimFrom() + GetAnimFrame();
    const int nBlendWord = m_nComboIndex % 2 == 0 ? GAME_RULES_WORD_COMBO_BLEND_EVEN : GAME_RULES_WORD_COMBO_BLEND_ODD;
    SetAnimState(-nShown, -GetAnimTo(), GetGameRulesParams().GetInt(nBlendWord));
    m_nMoveDistance = 0;
    ClearMarkers();
    m_nComboLength = 0;
    m_nComboIndex = 0;
    m_nHoldTurns = 0;
    return true;
}

void CUnit::EndAttack(bool bOnMove)
{
    CRef<CStoreable> target = m_pCombatTarget;
    CStoreable* pTarget = target.Get();
    const bool bKeepDistance =
        GetCombatRules().AttackEnded(*this, pTarget, m_nAttackType, (m_nUnitFlags & UNIT_BLOW_LANDED) != 0) != 0;
    m_arrHitObjects.clear();
    m_nUnitFlags &= ~UNIT_BLOW_LANDED;
    m_nLastAttackType = m_nAttackType;
    m_nAttackType = 0;
    m_cAttackAux = 0;
    m_nMoveDistance = 0;
    StopWeaponTrails();
    if (bOnMove) {
        // The swing is over; the move it rode on goes on (turning when it was a turn).
        DropCombatTarget();
        m_nUnitFlags &= ~UNIT_KEY8_ATTACK;
        m_nLastAttackType = 0;
        SetChainState((m_nUnitFlags & UNIT_ATTACK_ON_MOVE) ? ACTION_STATE_TURN : ACTION_STATE_MOVE, ACTION_STATE_MOVE);
        SetActionState(GetActionState());
        RebuildPendingHands();
        return;
    }
    if (m_nUnitFlags & UNIT_KEY8_ATTACK) {
        // A swing of the key-8 weapon is a single blow: the fight ends with it.
        DropCombatTarget();
        m_nUnitFlags &= ~UNIT_KEY8_ATTACK;
        m_nLastAttackType = 0;
        SetActionState(ACTION_STATE_IDLE);
        RebuildPendingHands();
        return;
    }
    const CWeapon* pWeapon = GetHandWeapon();
    if (bKeepDistance && IsUnitObject(pTarget) && pWeapon && !GetMount() && !IsSneaking() &&
        PlanarDistance(*this, *pTarget) < pWeapon->GetReach() * KEEP_DISTANCE_PERCENT / 100 +
                                             GetLungeDistance(*this) + Radii(*this, *pTarget) &&
        HasCombatAnimation(*this, ANIM_STEP_BACK)) {
        FaceToward(pTarget);
        StartCombatStep(ANIM_STEP_BACK, ChooseSideAwayFromCrowd(GetYaw(), ALL_STEP_SIDES),
                        GetStrideLength(*this, 0) * STEP_STRIDE_PERCENT / 100);
    }
    RebuildPendingHands();
    if (!(m_nUnitFlags & UNIT_FACING_LOCKED)) {
        SetActionState(ACTION_STATE_MELEE);
        return;
    }
    // A unit whose facing is locked stands again and turns back to it, unless a waiting action started.
    FinishSpecialAction();
    ResumeLockedFacing();
}

void CUnit::AbortAttack()
{
    GetCombatRules().AttackEnded(*this, m_pCombatTarget.Get(), m_nAttackType, (m_nUnitFlags & UNIT_BLOW_LANDED) != 0);
    ClearAttack();
}

void CUnit::ClearAttack()
{
    ClearMarkers();
    m_arrHitObjects.clear();
    m_nUnitFlags &= ~(UNIT_BLOW_LANDED | UNIT_KEY8_ATTACK);
    m_nAttackType = 0;
    m_nLastAttackType = 0;
    m_nComboLength = 0;
    m_nComboIndex = 0;
    m_nMoveDistance = 0;
    StopWeaponTrails();
    DropCombatTarget();
    SetActionStateOnly(ACTION_STATE_IDLE);
    RebuildPendingHands();
}

// ---- waiting actions ----

int CUnit::ContinueCombatState(const CScriptCall* pNext)
{
    if (IsInHitReaction())
        return ContinueHitReaction(pNext);
    // A free attack waiting on a running fight is taken up by it.
    const bool bFreeNext = pNext && pNext->m_nKind == ACTION_FREE_ATTACK;
    if (bFreeNext && GetActionState() == ACTION_STATE_MELEE && m_nCombatStance < 0) {
        TakeOverFreeAttack();
        return 0;
    }
    if (bFreeNext && GetActionState() == ACTION_STATE_SWING) {
        if (m_nAttackType >= ATTACK_PLAIN && m_nAttackType <= ATTACK_SPECIAL_LAST &&
            IsOnAimSide(static_cast<uint8_t>(pNext->GetWord(7)))) {
            TakeOverFreeAttack();
            return 0;
        }
        // The swing goes on and the free attack waits, but a hero's other moves give way to it.
        if (!IsClassIdOf(GetClassId(), CLASS_ID_HERO))
            return 0;
    }
    // A forward step waiting while the swing still carries the unit is dropped; the first one shortens
    // what is left of the lunge to the game rules' share.
    if (GetActionState() == ACTION_STATE_SWING && pNext && pNext->m_nKind == ACTION_SIDE_STEP &&
        pNext->GetWord(1) == 0 && m_nMoveDistance != 0) {
        CScriptCall taken;
        PopAction(taken);
        if (!(m_nUnitFlags & UNIT_LUNGE_SHORTENED)) {
            m_nMoveDistance = static_cast<int16_t>(m_nMoveDistance *
                                                   GetGameRulesParams().GetInt(GAME_RULES_WORD_LUNGE_CUT_PERCENT) / 100);
            m_nUnitFlags |= UNIT_LUNGE_SHORTENED;
        }
        return 0;
    }
    // Another attack on the same target while swinging is taken over by the running attack.
    if (GetActionState() == ACTION_STATE_SWING && pNext && pNext->m_nKind == ACTION_ATTACK_TARGET &&
        pNext->m_pTarget.Get() == m_pCombatTarget.Get() && m_nAttackType >= ATTACK_PLAIN &&
        m_nAttackType <= ATTACK_SPECIAL_LAST) {
        NoteCombatContact(m_pCombatTarget.Get());
        CScriptCall taken;
        PopAction(taken);
        return 0;
    }
    AbortAttack();
    return 0;
}

// ---- where to attack from ----

bool CUnit::FindApproachPoint(const CStoreable& target, bool bNoWeapon, CSPoint3D& out) const
{
    const CWeapon* pWeapon = GetHandWeapon();
    int32_t nDistance = 0;
    if (pWeapon && pWeapon->HasDirectStrike() && !bNoWeapon)
        nDistance = pWeapon->GetReach() * 70 / 100 + (GetMount() ? 0 : GetLungeDistance(*this));
    out = target.GetPosition();
    if (!target.GetLevel())
        return false;
    CSPoint3D place;
    uint8_t nDirection = 0;
    if (!IsClassIdOf(target.GetClassId(), CLASS_ID_UNIT_BASE)) {
        if (!FindStandPlaceAtFootprint(target, GetPosition(), this, nDistance, 0, place))
            return false;
    } else if (static_cast<const CUnitBase&>(target).GetMount()) {
        if (!FindRiderSidePlace(target, nDistance, place))
            return false;
    } else if (!FindPlaceBeside(this, nDistance, 0, place, nDirection, static_cast<const CUnitBase&>(target))) {
        return false;
    }
    out = place;
    return true;
}

bool CUnit::FindRiderSidePlace(const CStoreable& rider, int32_t nDistance, CSPoint3D& out) const
{
    bool bFound = false;
    int64_t nBest = 0;
    for (const int nSide : {FLANK_LEFT, FLANK_RIGHT}) {
        CSPoint3D place;
        uint8_t nDirection = 0;
        if (!FindPlaceBeside(this, nDistance, nSide, place, nDirection, static_cast<const CUnitBase&>(rider)))
            continue;
        const int64_t dx = place.x - GetPosition().x, dy = place.y - GetPosition().y;
        if (!bFound || dx * dx + dy * dy < nBest)
            out = place, nBest = dx * dx + dy * dy, bFound = true;
    }
    return bFound;
}

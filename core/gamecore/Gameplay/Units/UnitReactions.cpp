// What a struck unit does: the hit reaction the rules script chooses (played in one of three states that
// remember what to return to), the knock-back of a push, and dying: the death animation chosen by how the
// unit died (or a rag doll fall from the saddle) and the body settling on a free place afterwards.
#include <vector>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"

namespace {

// Death animations on foot (any of ANIM_DEATH_FIRST on), 25 after dying in an attack of type 24, 28 when
// struck by an attacker playing animation 170; riding 26 and 27.
constexpr int ANIM_DEATH_LAST = ANIM_DEATH_FIRST + ANIM_DEATH_COUNT - 1;
constexpr int ANIM_DEATH_IN_LUNGE = 25;
constexpr int ANIM_DEATH_BY_SWEEP = 28;
constexpr int ANIM_DEATH_RIDING_FIRST = 26;
constexpr int ANIM_DEATH_RIDING_LAST = 27;
constexpr int ATTACK_LUNGE = 24;
constexpr int ANIM_SWEEP = 170;
// A strong hit throws the unit down with either of these.
constexpr int ANIM_DEATH_THROWN = 29;
constexpr int ANIM_DEATH_THROWN_FAR = 30;
// A push staggers a unit back with this animation, unless its params flag word forbids it.
constexpr int ANIM_KNOCKED_BACK = 128;
constexpr uint32_t UNIT_PARAMS_NOT_KNOCKED_BACK = 0x2000;
// Reactions that hold the unit: the paralysis loop while paralysed, and two reaction types held by an
// active effect (effect flags 0x40 and 0x200); a hero knocked down (131) keeps reacting through orders.
constexpr int ANIM_PARALYSIS_LOOP = 172;
constexpr int REACTION_HELD_A = 29;
constexpr int REACTION_HELD_B = 30;
constexpr uint32_t EFFECT_HOLDS_REACTION_A = 0x40;
constexpr uint32_t EFFECT_HOLDS_REACTION_B = 0x200;
constexpr int ANIM_KNOCKED_DOWN = 131;
// A reaction of this type throws a rider out of the saddle.
constexpr int REACTION_THROWN_OFF = 27;
// The swing state that follows a swing (a second hand's blow), ended like the swing.
constexpr int8_t ACTION_STATE_SWING_FOLLOW = 15;
// Waiting actions a hero cuts its reaction short for: moves, and a free attack.
constexpr int8_t MOVE_ACTION_KINDS[] = {2, 4, 5, 6};
// A dead body settles on the nearest free place this far around where it fell.
constexpr int BODY_SETTLE_SEARCH = 320;

// A dying unit near the local hero cries out.
void CryOnDeath(CUnit& unit)
{
    if (CHeroTalkCtrl* pTalk = GetLocalTalkCtrl())
        pTalk->PlayUnitRemark(UNIT_REMARK_DYING, &unit);
}

bool IsHero(const CUnit& unit)
{
    return IsClassIdOf(unit.GetClassId(), CLASS_ID_HERO);
}

// The unit that dealt a hit: the carrier's shooter, else the one given.
CStoreable* HitAttacker(CStoreable* pCarrier, CStoreable* pAttacker)
{
    if (pCarrier && IsClassIdOf(pCarrier->GetClassId(), CLASS_ID_MISSILE))
        if (CStoreable* pShooter = static_cast<CMissile*>(pCarrier)->GetShooter())
            return pShooter;
    return pAttacker;
}

// What a hit carrier's hit params say of the hit: it pushes in a direction of its own (a missile that is
// not a weapon's instant strike), and it is a strong hit. A blow without a carrier is neither.
struct SCarrierHit {
    bool bPushes = false;
    bool bStrong = false;
};

SCarrierHit ReadCarrierHit(const CStoreable* pCarrier)
{
    if (!pCarrier || !IsClassIdOf(pCarrier->GetClassId(), CLASS_ID_MISSILE))
        return {};
    const SMissileParams params = static_cast<const CMissile*>(pCarrier)->GetMissileParams();
    return {HitCarrierPushes(pCarrier), (static_cast<uint32_t>(params.m_nMissileFlags) & MISSILE_FLAG_STRONG_HIT) != 0};
}

// The direction in which the viewer sees the object.
uint8_t DirectionToward(const CStoreable& object, const CStoreable& viewer)
{
    return GetAngleFromTo(object.GetPosition().x, object.GetPosition().y, viewer.GetPosition().x,
                          viewer.GetPosition().y);
}

// The direction the hit came from, as seen from the unit: toward the attacker, or for a pushing carrier
// toward the carrier, or against the carrier's own flight for a strong hit.
uint8_t HitDirection(const CUnit& unit, const CStoreable* pCarrier, const CStoreable& attacker)
{
    const SCarrierHit hit = ReadCarrierHit(pCarrier);
    if (!hit.bPushes)
        return DirectionToward(attacker, unit);
    if (hit.bStrong)
        return static_cast<uint8_t>(pCarrier->GetYaw() + 128);
    return DirectionToward(*pCarrier, unit);
}

// How a looping reaction stands this turn.
enum EReactionLoop { REACTION_NO_LOOP, REACTION_LOOPING, REACTION_LOOP_ENDING };

} // namespace

// ---- hit reactions ----

bool CUnit::IsInHitReaction() const
{
    const int8_t nState = GetActionState();
    return nState == ACTION_STATE_MELEE_REACTION || nState == ACTION_STATE_RANGED_REACTION ||
           nState == ACTION_STATE_REACTION;
}

bool CUnit::IsControllerRiding() const
{
    const CUnitMove* pCtrl = GetMoveCtrl();
    return pCtrl && pCtrl->IsRiding();
}

bool CUnit::StartHitReaction(CStoreable* pCarrier, CStoreable* pAttacker, int nKind)
{
    m_nUnitFlags |= UNIT_STRUCK;
    pAttacker = HitAttacker(pCarrier, pAttacker);
    if (!pAttacker)
        return false;
    const int8_t nState = GetActionState();
    if ((GetMount() && nState != ACTION_STATE_IDLE && (nState < ACTION_STATE_MELEE || nState > ACTION_STATE_AIMED_SHOT)) ||
        IsControllerRiding())
        return false;
    // A hit wakes the unit.
    if (m_nParalysisTurns > 0 && (m_nUnitFlags & UNIT_PARALYSED))
        SetParalysis(0);
    if (m_nSleepTurns > 0 && (m_nUnitFlags & UNIT_ASLEEP))
        SetSleep(0);
    int nHold = 0;
    const int nReaction = GetCombatRules().HitReaction(*this, pAttacker, nKind, nHold);
    int nAnim = 0;
    if (nReaction == 0 || !SelectAttackAnimation(*this, pAttacker, nReaction, true, true, nAnim))
        return false;
    StopSneaking();
    if (nState == ACTION_STATE_SWING || nState == ACTION_STATE_SWING_FOLLOW)
        GetCombatRules().AttackEnded(*this, m_pCombatTarget.Get(), m_nAttackType, (m_nUnitFlags & UNIT_BLOW_LANDED) != 0);
    // A unit turns to the hit and staggers back; a hero keeps its facing and is thrown away from it.
    int nMoveDirection = -1;
    if (!GetMount()) {
        const uint8_t nToHit = HitDirection(*this, pCarrier, *pAttacker);
        if (IsHero(*this)) {
            nMoveDirection = static_cast<uint8_t>(nToHit + 128);
        } else {
            const uint8_t anDir[3] = {nToHit, GetDirection()[1], GetDirection()[2]};
            SetPosition(GetPosition(), anDir);
        }
    }
    if (nState == ACTION_STATE_SWING || nState == ACTION_STATE_SHOOTING || nState == ACTION_STATE_AIMED_SHOT)
        RemoveStuckDynamics();
    if (nState == ACTION_STATE_SHOOTING || nState == ACTION_STATE_AIMED_SHOT) {
        // A struck archer loses the missile on its string.
        DropHeldMissile();
        if (CWeapon* pWeapon = GetHandWeapon())
            pWeapon->ResetAnimation();
    }
    int8_t nNewState = ACTION_STATE_MELEE_REACTION;
    if (nState == ACTION_STATE_RANGED || nState == ACTION_STATE_SHOOTING) {
        // It goes back to shooting afterwards.
        ClearMarkers();
        nNewState = ACTION_STATE_RANGED_REACTION;
    } else if (nState == ACTION_STATE_AIMED_SHOT) {
        SetAimDirectionClamped(GetYaw(), 0);
        DropCombatTarget();
        nNewState = ACTION_STATE_REACTION;
    } else if (nState != ACTION_STATE_MELEE && nState != ACTION_STATE_SWING) {
        if (nState != ACTION_STATE_IDLE)
            ContinueAction(nullptr, 0);
        nNewState = ACTION_STATE_REACTION;
    }
    m_nHoldTurns = static_cast<int16_t>(nHold);
    m_nAttackType = static_cast<int8_t>(nReaction);
    SCombatMarkers markers;
    BuildAnimationMarkers(*this, nAnim, markers);
    PlayCombatAnimation(nAnim, markers);
    StartAnimationMovement(nAnim, nMoveDirection);
    ++GetCombatCounts().m_nReactions;
    SetActionState(nNewState);
    return true;
}

int CUnit::GetReactionLoop() const
{
    bool bHeld = false;
    if (GetAnimIndex() == ANIM_PARALYSIS_LOOP)
        bHeld = m_nParalysisTurns > 0;
    else if (m_nAttackType == REACTION_HELD_A)
        bHeld = FindEffectByFlags(EFFECT_HOLDS_REACTION_A) >= 0;
    else if (m_nAttackType == REACTION_HELD_B)
        bHeld = FindEffectByFlags(EFFECT_HOLDS_REACTION_B) >= 0;
    else
        return REACTION_NO_LOOP;
    return bHeld ? REACTION_LOOPING : REACTION_LOOP_ENDING;
}

void CUnit::UpdateHitReaction(int8_t nReturnState)
{
    const int nLoop = GetReactionLoop();
    const bool bEnding = nLoop == REACTION_LOOP_ENDING;
    if (AtMarker()) {
        // The animation holds at its marker frame while hold turns remain.
        if (m_nHoldTurns > 0 && !bEnding) {
            --m_nHoldTurns;
            return;
        }
        if (++m_nMarkerIndex >= static_cast<int>(m_arrMarkerFrames.size()))
            ClearMarkers();
    }
    if (!bEnding) {
        const bool bPlaying = StepAnimFrame() != 0;
        if (nLoop == REACTION_NO_LOOP)
            StepAnimationMovement();
        if (bPlaying)
            return;
    }
    if (m_nAttackType == REACTION_THROWN_OFF && GetMount())
        DismountToSide();
    RebuildPendingHands();
    if (nLoop == REACTION_LOOPING) {
        const int nAnim = GetAnimIndex();
        SCombatMarkers markers;
        BuildAnimationMarkers(*this, nAnim, markers);
        PlayCombatAnimation(nAnim, markers);
        return;
    }
    m_nMoveDistance = 0;
    m_nAttackType = 0;
    SetActionState(nReturnState);
}

bool CUnit::KeepsReactingFor(const CScriptCall& next) const
{
    if (!IsHero(*this))
        return true;
    if (GetReactionLoop() == REACTION_LOOPING && GetAnimIndex() == ANIM_PARALYSIS_LOOP)
        return true;
    if (GetAnimIndex() == ANIM_KNOCKED_DOWN)
        return true;
    if (next.m_nKind == ACTION_FREE_ATTACK)
        return m_nAttackType == REACTION_HELD_A || m_nAttackType == REACTION_HELD_B;
    for (const int8_t nMove : MOVE_ACTION_KINDS) {
        if (next.m_nKind == nMove)
            return false;
    }
    return true;
}

int CUnit::ContinueHitReaction(const CScriptCall* pNext)
{
    if (pNext && KeepsReactingFor(*pNext))
        return 0;
    if (m_nAttackType == REACTION_THROWN_OFF && GetMount())
        DismountToSide();
    ClearAttack();
    return 0;
}

// ---- knock-back ----

bool CUnit::KnockBack(CStoreable* pSource, int nAmount, int nDamageB, int nDistance, uint8_t nHeading)
{
    const CUnitMove* pCtrl = GetMoveCtrl();
    if (GetMount() || (GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_NOT_KNOCKED_BACK) ||
        (pCtrl && pCtrl->IsJumping()))
        return false;
    if (IsInHitReaction()) {
        // Already staggering: the push lands as a hit instead.
        if (nAmount <= 0)
            return false;
        CStoreable* pCarrier = pSource && IsClassIdOf(pSource->GetClassId(), CLASS_ID_MISSILE) ? pSource : nullptr;
        return OnHit(pCarrier, HitAttacker(pCarrier, pSource), 0, nAmount, 0, 0, 0) != 0;
    }
    if (GetActionState() != ACTION_STATE_IDLE)
        ContinueAction(nullptr, 0);
    SCombatMarkers markers;
    if (!BuildAnimationMarkers(*this, ANIM_KNOCKED_BACK, markers))
        return CUnitBase::PushBack(pSource, nAmount, nDamageB, nDistance, nHeading) != 0;
    if (pSource && pSource != this) {
        FaceToward(pSource);
    } else {
        const uint8_t anDir[3] = {nHeading, GetDirection()[1], GetDirection()[2]};
        SetPosition(GetPosition(), anDir);
    }
    m_nAttackType = 0;
    PlayCombatAnimation(ANIM_KNOCKED_BACK, markers);
    StartAnimationMovement(ANIM_KNOCKED_BACK, -1);
    SetActionState(ACTION_STATE_REACTION);
    return true;
}

int CUnit::PushBack(CStoreable* pSource, int nDamageA, int nDamageB, int nDistance, uint8_t nHeading)
{
    return KnockBack(pSource, nDamageA, nDamageB, nDistance, nHeading) ? 1 : 0;
}

// ---- death ----

void CUnit::Die(CStoreable* pHitter, CStoreable* pAttacker, int nKind)
{
    if (!HasFlag(OBJECT_FLAG_ALIVE))
        return;
    CRef<CStoreable> hold;
    hold.Share(this);
    if (GetLevel()) {
        m_nFlags &= ~OBJECT_FLAG_ALIVE;
        if (StartDying(pHitter, pAttacker)) {
            // The level's scripts hear of the death (with the killer) as the fall begins, as they do
            // for a unit that dies without an animation, not when the body goes.
            LeaveUnitEvents(pAttacker);
            EndEffectsOnDeath();
            CryOnDeath(*this);
            return;
        }
        // No death animation: the unit dies as every unit does (corpse, remains or leaving the level).
        m_nFlags |= OBJECT_FLAG_ALIVE;
    }
    CUnitBase::Die(pHitter, pAttacker, nKind);
    if (!HasFlag(OBJECT_FLAG_ALIVE)) {
        EndEffectsOnDeath();
        CryOnDeath(*this);
    }
}

int CUnit::ChooseDeathAnimation(int nAttackType, const CStoreable* pAttacker, bool bStrongHit) const
{
    const bool bRiding = GetMount() != nullptr;
    const int nFirst = bRiding ? ANIM_DEATH_RIDING_FIRST : ANIM_DEATH_FIRST;
    const int nLast = bRiding ? ANIM_DEATH_RIDING_LAST : ANIM_DEATH_LAST;
    int nPreferred = -1;
    if (!bRiding && nAttackType == ATTACK_LUNGE)
        nPreferred = ANIM_DEATH_IN_LUNGE;
    else if (!bRiding && IsUnitObject(pAttacker) && static_cast<const CUnit*>(pAttacker)->GetAnimIndex() == ANIM_SWEEP)
        nPreferred = ANIM_DEATH_BY_SWEEP;
    else if (!bRiding && bStrongHit && HasCombatAnimation(*this, ANIM_DEATH_THROWN))
        nPreferred = (DrawGameRandom() & 1) ? ANIM_DEATH_THROWN_FAR : ANIM_DEATH_THROWN;
    const bool bHasPreferred = nPreferred >= 0 && HasCombatAnimation(*this, nPreferred);
    if (bHasPreferred && IsAnimPosShiftFree(nPreferred, nullptr))
        return nPreferred;
    std::vector<int> arrCandidates;
    for (int n = nFirst; n <= nLast; ++n) {
        if (n != nPreferred && HasCombatAnimation(*this, n) && IsAnimPosShiftFree(n, nullptr))
            arrCandidates.push_back(n);
    }
    if (arrCandidates.size() == 1)
        return arrCandidates[0];
    if (!arrCandidates.empty())
        return arrCandidates[static_cast<size_t>(DrawGameRandom()) % arrCandidates.size()];
    // Every end is blocked: the fall goes where it must.
    if (bHasPreferred)
        return nPreferred;
    return HasCombatAnimation(*this, nFirst) ? nFirst : -1;
}

bool CUnit::StartDying(CStoreable* pCarrier, CStoreable* pAttacker)
{
    pAttacker = HitAttacker(pCarrier, pAttacker);
    // A blow without a carrier pushes the falling body through its attacker, along the blade it swung.
    CStoreable* pPusher = pCarrier ? pCarrier : pAttacker;
    // The attack the unit died in decides its fall; ending the action clears it.
    const int nAttackType = m_nAttackType;
    if (GetActionState() != ACTION_STATE_IDLE)
        ContinueAction(nullptr, 0);
    ClearAttack();
    DropHeldMissile();
    m_nCombatStance = -1;
    if (IsControllerRiding()) {
        // Thrown from the saddle: the body falls as a rag doll.
        DismountHere();
        m_ptActionPoint = GetPosition();
        m_nAimDirection = GetYaw();
        BuildUnitRagDoll(m_mesh, pPusher, false, -1, -1);
        ClearMarkers();
        StartStateAnimation();
        m_nFlags |= UNIT_FLAG_REACTION_ANIM;
        FitToGround(0);
        return true;
    }
    const SCarrierHit hit = ReadCarrierHit(pCarrier);
    const int nAnim = ChooseDeathAnimation(nAttackType, pAttacker, hit.bStrong);
    if (nAnim < 0)
        return false;
    // Thrown down by a strong hit, the body turns to where the carrier struck; otherwise to an attacker
    // whose hit did not push it.
    if (nAnim == ANIM_DEATH_THROWN || nAnim == ANIM_DEATH_THROWN_FAR) {
        if (pCarrier)
            FaceToward(pCarrier);
    } else if (pAttacker && !hit.bPushes && !GetMount()) {
        FaceToward(pAttacker);
    }
    DismountHere();
    m_nParalysisTurns = 0;
    m_nSleepTurns = 0;
    m_ptActionPoint = GetPosition();
    m_nAimDirection = GetYaw();
    SCombatMarkers markers;
    BuildAnimationMarkers(*this, nAnim, markers);
    PlayCombatAnimation(nAnim, markers);
    StartAnimationMovement(nAnim, -1);
    m_nFlags |= UNIT_FLAG_REACTION_ANIM;
    FitToGround(0);
    BuildUnitRagDoll(m_mesh, pPusher, false, -1, -1);
    return true;
}

int CUnit::StepDeathAnimation()
{
    return UpdateDying() ? 1 : 0;
}

bool CUnit::UpdateDying()
{
    if (StepAnimFrame()) {
        StepAnimationMovement();
        // The body's falls on the ground (the animation's marker frames) are heard.
        while (AtMarker()) {
            const int nSlot = GetStepSoundSlot(m_nMarkerIndex);
            if (nSlot >= 0)
                TriggerSoundSlot(nSlot);
            if (++m_nMarkerIndex >= static_cast<int>(m_arrMarkerFrames.size()))
                ClearMarkers();
        }
    } else {
        m_nFlags &= ~UNIT_FLAG_REACTION_ANIM;
        ClearMarkers();
        m_nMoveDistance = 0;
        if (((GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_REMOVE_BODY) || !IsOnGround()) &&
            GetCorpseTimer() == 0) {
            RemoveFromLevel(1);
            return false;
        }
        SettleBody();
    }
    m_nFlags |= OBJECT_FLAG_POSITION_CHANGED;
    UpdateEntityTransform();
    return true;
}

void CUnit::SettleBody()
{
    SettleBodyAt(GetPosition(), GetDirection());
}

void CUnit::SettleBodyAt(const CSPoint3D& centre, const uint8_t (&anDir)[3])
{
    DismountHere();
    CWorld* pLevel = GetLevel();
    if (!pLevel)
        return;
    // A body does not lie inside another unit: it comes to rest on the nearest free place.
    CSPoint3D place;
    if (!FindFreePlaceNearUnit(*this, place, *pLevel, BODY_SETTLE_SEARCH, centre, 0))
        return;
    SetPosition(place, anDir);
    FitToGround(0);
}

bool CUnit::EndDyingAtOnce()
{
    if (!CUnitBase::EndDyingAtOnce())
        return false;
    // Nothing steps the body while its area is dormant: it lies where its death animation would leave it.
    CSPoint3D centre = GetPosition();
    uint8_t anDir[3] = {GetDirection()[0], GetDirection()[1], GetDirection()[2]};
    GetAnimPosShiftPosition(GetAnimIndex(), centre, anDir[0]);
    SettleBodyAt(centre, anDir);
    return true;
}

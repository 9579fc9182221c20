// Blows and what they do: the blow at a swing's marker, the nearest object a weapon reaches, whether a
// blow lands and its damage, and the struck unit's reaction.
#include <algorithm>
#include <vector>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/HitNumbers.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/Units/WeaponReach.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"

namespace {

// A dying unit near the local hero cries out.
void CryOnDeath(CUnit& unit)
{
    if (CHeroTalkCtrl* pTalk = GetLocalTalkCtrl())
        pTalk->PlayUnitRemark(UNIT_REMARK_DYING, &unit);
}

constexpr int ATTACK_CHARGE = 7;
// Death animations: any of the first range (ANIM_DEATH_FIRST on); 25 after dying in an attack of type
// 24, 28 when struck by an attacker playing animation 170.
constexpr int ANIM_DEATH_LAST = ANIM_DEATH_FIRST + ANIM_DEATH_COUNT - 1;
constexpr int ANIM_DEATH_IN_LUNGE = 25;
constexpr int ANIM_DEATH_BY_SWEEP = 28;
constexpr int ATTACK_LUNGE = 24;
constexpr int ANIM_SWEEP = 170;
constexpr int ATTACK_EVADED = 9;
// Special blows that take something: the weapon break, the shield pulls.
constexpr int ATTACK_BREAK_WEAPON = 15;
constexpr int ATTACK_PULL_FIRST = 12;
constexpr int ATTACK_PULL_LAST = 14;
constexpr int ATTACK_DAMAGE_LAST = 8;
constexpr int ATTACK_SPECIAL_LAST = 16;
// Cells of the object lists, in world units (a power of two).
constexpr int OBJECT_CELL_SIZE = 1 << OBJECT_CELL_SHIFT;
// The scan around a striker reaches this far beyond twice the reach.
constexpr int32_t SCAN_MARGIN = 352;
// A push staggers a unit back with this animation, unless its params flag word forbids it.
constexpr int ANIM_KNOCKED_BACK = 128;
constexpr uint32_t UNIT_PARAMS_NOT_KNOCKED_BACK = 0x2000;
// Hit kind of a weapon's blow.
constexpr int HIT_KIND_BLOW = 1;
// A defender's parry, and what its weapon does when a blow meets it: the block sound and the hit effect
// of material 6.
constexpr int REACTION_PARRY = 18;
constexpr int WEAPON_SOUND_BLOCK = 8;
constexpr int MATERIAL_PARRIED = 6;
// Sound entry of a weapon's impact on an item it takes.
constexpr int WEAPON_SOUND_IMPACT = 5;

// The rules code that decides whether a special attack type lands (-1: it is not asked).
int GetAttackRulesCode(int nType)
{
    switch (nType) {
    case 3: case 4: case 5: return 25;
    case 6: return 32;
    case 7: return 30;
    case 8: return 29;
    case 10: return 24;
    case 11: return 27;
    case 12: case 13: case 14: return 28;
    case 15: return 26;
    case 16: return 31;
    case 34: return 33;
    case 35: return 34;
    case 36: return 35;
    case 37: return 36;
    default: return -1;
    }
}

// A mount with a rider is struck through its rider.
bool IsRiddenMount(const CStoreable* pObject)
{
    return IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE) &&
           (pObject->GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_MOUNT) &&
           static_cast<const CUnitBase*>(pObject)->GetRider();
}

} // namespace

// ---- finding what a blow meets ----

void CUnit::StrikeAtMarker(int8_t nKind)
{
    CRef<CStoreable> target = m_pCombatTarget;
    CStoreable* pTarget = target.Get();
    if (IsUnitObject(pTarget))
        NoteCombatContact(pTarget);
    CWeapon* pWeapon = GetStrikingWeapon(nKind < 0);
    if (!pWeapon || !pWeapon->HasDirectStrike() || m_nAttackType == ATTACK_CHARGE)
        return;
    CStoreable* pStruck = pTarget && pTarget->IsAlive(nullptr, 0) && pTarget->GetLevel() == GetLevel() &&
                                  IsInWeaponReach(pWeapon, pTarget, false, true, nullptr) == REACH_IN_FRONT
                              ? pTarget
                              : FindTargetInReach(pWeapon);
    if (!pStruck) {
        if (m_nAttackType >= 1 && m_nAttackType <= ATTACK_SPECIAL_LAST)
            ++GetCombatCounts().m_nBlowsMissed;
        return;
    }
    CSPoint3D hit;
    pStruck->GetEffectPosition(hit);
    ResolveBlow(pWeapon, pStruck, hit);
}

namespace {

struct SSectorSweep {
    CUnit* pUnit;
    CWeapon* pWeapon;
    int32_t nRadius;
    int nLow;
    int nHigh;
    std::vector<CStoreable*> arrStruck;
};

bool NoteSectorUnit(CStoreable* pObject, void* pContext)
{
    auto& sweep = *static_cast<SSectorSweep*>(pContext);
    if (!IsUnitObject(pObject) || pObject == sweep.pUnit || !pObject->IsAlive(nullptr, 0))
        return true;
    const CSPoint3D& at = sweep.pUnit->GetPosition();
    const CSPoint3D& to = pObject->GetPosition();
    if (ApproxDistance2D(at, to) >= static_cast<CUnit*>(pObject)->GetRadius() + sweep.nRadius)
        return true;
    const int nRelative = static_cast<uint8_t>(GetAngleFromTo(to.x, to.y, at.x, at.y) - sweep.pUnit->GetYaw());
    if (nRelative >= sweep.nLow && nRelative <= sweep.nHigh)
        sweep.arrStruck.push_back(pObject);
    return true;
}

} // namespace

void CUnit::SweepSectorHits(int nLength, int nFrame)
{
    CWeapon* pWeapon = GetHandWeapon();
    CWorld* pLevel = GetLevel();
    if (!pWeapon || !pWeapon->HasDirectStrike() || !pLevel)
        return;
    // The sector swept since the last frame, in 1/256 turns from the facing.
    SSectorSweep sweep{this, pWeapon, pWeapon->GetReach() + GetRadius(), 0, 255, {}};
    if (nLength >= 1) {
        sweep.nHigh = nFrame < 1 ? 0 : static_cast<uint8_t>(nFrame * 255 / nLength);
        sweep.nLow = nFrame < 1 ? 0 : std::min(sweep.nHigh, (nFrame * 255 - 255) / nLength + 1);
    }
    const CSPoint3D& at = GetPosition();
    VisitObjectsInCells(*pLevel, GetCellRangeAround(*pLevel, at.x, at.y, sweep.nRadius + SCAN_MARGIN), false,
                        NoteSectorUnit, &sweep);
    for (CStoreable* pStruck : sweep.arrStruck) {
        const bool bStruckBefore = std::any_of(m_arrHitObjects.begin(), m_arrHitObjects.end(),
                                               [pStruck](const CRef<CStoreable>& hit) { return hit.Get() == pStruck; });
        if (bStruckBefore || GetLevel() != pLevel)
            continue;
        CRef<CStoreable> held;
        held.Share(pStruck);
        CSPoint3D hit;
        pStruck->GetEffectPosition(hit);
        ResolveBlow(pWeapon, pStruck, hit);
        m_arrHitObjects.push_back(held);
    }
}

CStoreable* CUnit::FindTargetInReach(const CWeapon* pWeapon) const
{
    CWorld* pLevel = GetLevel();
    if (!pWeapon || !pLevel)
        return nullptr;
    const int32_t nScan = GetRadius() + 2 * pWeapon->GetReach() + SCAN_MARGIN;
    const CSPoint3D& at = GetPosition();
    const int nCellsX = pLevel->GetWidth() * 256 / OBJECT_CELL_SIZE;
    const int nCellsY = pLevel->GetHeight() * 256 / OBJECT_CELL_SIZE;
    std::vector<CStoreable*> arrSeen;
    CStoreable* pBest = nullptr;
    int32_t nBest = nScan + 1;
    for (int cy = std::max(0, (at.y - nScan) / OBJECT_CELL_SIZE); cy <= std::min(nCellsY - 1, (at.y + nScan) / OBJECT_CELL_SIZE); ++cy) {
        for (int cx = std::max(0, (at.x - nScan) / OBJECT_CELL_SIZE); cx <= std::min(nCellsX - 1, (at.x + nScan) / OBJECT_CELL_SIZE); ++cx) {
            CObjectsList* pList = pLevel->GetCell(cx, cy);
            if (!pList)
                continue;
            CObjectsListIterator it(*pList, false);
            while (CStoreable* pObject = it.Next()) {
                CStoreable* pRoot = pObject->GetOwner() ? pObject->GetOwner() : pObject;
                if (std::find(arrSeen.begin(), arrSeen.end(), pRoot) != arrSeen.end())
                    continue;
                arrSeen.push_back(pRoot);
                if (pRoot == this || pRoot == GetMount() || !pRoot->IsAlive(nullptr, 0) || !pRoot->IsHittable() ||
                    IsRiddenMount(pRoot) || IsInWeaponReach(pWeapon, pRoot, false, true, nullptr) != REACH_IN_FRONT)
                    continue;
                const int32_t nDistance = ApproxDistance2D(at, pRoot->GetPosition());
                if (nDistance < nBest) {
                    nBest = nDistance;
                    pBest = pRoot;
                }
            }
        }
    }
    return pBest;
}

// ---- resolving a blow ----

bool CUnit::ResolveBlow(CWeapon* pWeapon, CStoreable* pTarget, const CSPoint3D& hit)
{
    if (!pWeapon || !pTarget || !pWeapon->GetShotParamsId() || !pTarget->IsHittable())
        return false;
    CRef<CStoreable> held;
    held.Share(pTarget);
    NoteCombatContact(pTarget);
    CUnit* pStruckUnit = IsUnitObject(pTarget) ? static_cast<CUnit*>(pTarget) : nullptr;
    if (pStruckUnit)
        pStruckUnit->m_nUnitFlags &= ~UNIT_STRUCK;
    const int nType = m_nAttackType;
    const int nCode = GetAttackRulesCode(nType);
    // A hero stepping aside escapes every blow but another hero's.
    const bool bDodged = IsClassIdOf(pTarget->GetClassId(), CLASS_ID_HERO) && pStruckUnit &&
                         pStruckUnit->GetActionState() == ACTION_STATE_SIDE_STEP &&
                         !IsClassIdOf(GetClassId(), CLASS_ID_HERO);
    const bool bLanded = !bDodged && (nCode == -1 || !pStruckUnit
                                          ? nType != ATTACK_EVADED
                                          : GetCombatRules().SpecialBlow(*this, nCode, nType, pTarget) != 0);
    // Parries and dodges strike too; only attacks count as blows.
    SCombatCounts& counts = GetCombatCounts();
    if (nType >= 1 && nType <= ATTACK_SPECIAL_LAST)
        ++(bLanded ? counts.m_nBlowsLanded : counts.m_nBlowsBlocked);
    if (bLanded) {
        m_nUnitFlags |= UNIT_BLOW_LANDED;
        if (CHeroTalkCtrl* pTalk = GetLocalTalkCtrl())
            pTalk->OnUnitHitLanded(this);
    }
    if (bLanded && nType >= 1 && nType <= ATTACK_DAMAGE_LAST) {
        pWeapon->OnStrike(pTarget, HIT_KIND_BLOW, hit, true);
        pWeapon->ApplyBlow(pTarget);
    }
    if (pStruckUnit && pStruckUnit->IsAlive(nullptr, 0) && nCode != -1 && bLanded &&
        !(pStruckUnit->m_nUnitFlags & UNIT_STRUCK))
        pStruckUnit->StartHitReaction(this, 0);
    if (pStruckUnit)
        pStruckUnit->m_nUnitFlags &= ~UNIT_STRUCK;
    if (nType == ATTACK_BREAK_WEAPON || (nType >= ATTACK_PULL_FIRST && nType <= ATTACK_PULL_LAST)) {
        pWeapon->TriggerSoundSlot(WEAPON_SOUND_IMPACT);
        if (bLanded && pStruckUnit && nType == ATTACK_BREAK_WEAPON)
            pStruckUnit->BreakHandWeapon();
        else if (bLanded && pStruckUnit)
            pStruckUnit->PullShield();
        InvalidateStats();
    }
    if (pStruckUnit && pStruckUnit->m_nAttackType == REACTION_PARRY) {
        const int8_t nKind = pStruckUnit->m_nMarkerIndex >= 0 &&
                                     pStruckUnit->m_nMarkerIndex < static_cast<int>(pStruckUnit->m_arrMarkerKinds.size())
                                 ? pStruckUnit->m_arrMarkerKinds[static_cast<size_t>(pStruckUnit->m_nMarkerIndex)]
                                 : 1;
        if (CWeapon* pParrying = pStruckUnit->GetStrikingWeapon(nKind < 0)) {
            pParrying->TriggerSoundSlot(WEAPON_SOUND_BLOCK);
            pParrying->SpawnHitEffects(MATERIAL_PARRIED, false, true, hit, this);
        }
    }
    if (bLanded)
        m_cAttackAux = 1;
    return true;
}

int CWeapon::ApplyBlow(CStoreable* pTarget)
{
    CUnit* pOwner = GetOwnerUnit();
    const int nBefore = pTarget->GetHitPoints();
    const int bKilled = pTarget->OnHit(nullptr, pOwner, 0, static_cast<int>(GetParamsWord(PARAMS_WORD_WEAPON_DAMAGE)),
                                       0, HIT_KIND_BLOW, 0);
    if (pOwner && nBefore > pTarget->GetHitPoints())
        GetCombatRules().HitDealt(*pOwner, *pTarget, HIT_KIND_BLOW, nBefore - pTarget->GetHitPoints());
    QueueHitNumber(pOwner, pTarget, nBefore - pTarget->GetHitPoints());
    if (pOwner)
        pOwner->OnDamageDealt(pTarget, this, nBefore, pTarget->GetHitPoints(), bKilled);
    if (CHeroTalkCtrl* pTalk = bKilled ? GetLocalTalkCtrl() : nullptr)
        pTalk->OnUnitKill(pOwner, pTarget);
    if (bKilled) {
        ++GetCombatCounts().m_nDeaths;
        return 1;
    }
    // The damage path lets a struck unit react.
    if (IsUnitObject(pTarget) && pTarget->IsAlive(nullptr, 0))
        static_cast<CUnit*>(pTarget)->StartHitReaction(pOwner, HIT_KIND_BLOW);
    return 0;
}

// ---- hit reactions ----

bool CUnit::IsInHitReaction() const
{
    const int8_t nState = GetActionState();
    return nState == ACTION_STATE_MELEE_REACTION || nState == ACTION_STATE_RANGED_REACTION ||
           nState == ACTION_STATE_REACTION;
}

bool CUnit::StartHitReaction(CStoreable* pAttacker, int nKind)
{
    m_nUnitFlags |= UNIT_STRUCK;
    if (!pAttacker)
        return false;
    const int8_t nState = GetActionState();
    if (GetMount() && nState != ACTION_STATE_IDLE && (nState < ACTION_STATE_MELEE || nState > 19))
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
    if (nState == ACTION_STATE_SWING)
        GetCombatRules().AttackEnded(*this, m_pCombatTarget.Get(), m_nAttackType, (m_nUnitFlags & UNIT_BLOW_LANDED) != 0);
    if (!GetMount() && !IsClassIdOf(GetClassId(), CLASS_ID_HERO))
        FaceToward(pAttacker);
    int8_t nNewState = ACTION_STATE_MELEE_REACTION;
    if (nState == ACTION_STATE_RANGED || nState == ACTION_STATE_SHOOTING) {
        // A struck archer loses the missile on its string and goes back to shooting afterwards.
        DropHeldMissile();
        ClearMarkers();
        nNewState = ACTION_STATE_RANGED_REACTION;
    } else if (nState == ACTION_STATE_AIMED_SHOT) {
        DropHeldMissile();
        m_nAimDirection = GetYaw();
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
    StartAnimationMovement(nAnim, -1);
    ++GetCombatCounts().m_nReactions;
    SetActionState(nNewState);
    return true;
}

void CUnit::UpdateHitReaction(int8_t nReturnState)
{
    if (AtMarker()) {
        if (m_nHoldTurns > 0) {
            --m_nHoldTurns;
            return;
        }
        if (++m_nMarkerIndex >= static_cast<int>(m_arrMarkerFrames.size()))
            ClearMarkers();
    }
    const bool bPlaying = StepAnimFrame() != 0;
    StepAnimationMovement();
    if (bPlaying)
        return;
    m_nPendingHandMask = 0;
    m_nMoveDistance = 0;
    m_nAttackType = 0;
    SetActionState(nReturnState);
}

// ---- knock-back ----

bool CUnit::KnockBack(CStoreable* pSource, int nAmount)
{
    if (GetMount() || (GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_NOT_KNOCKED_BACK) || IsInAir())
        return false;
    if (IsInHitReaction()) {
        // Already staggering: the push lands as a hit instead.
        if (nAmount <= 0)
            return false;
        CStoreable* pCarrier = pSource && IsClassIdOf(pSource->GetClassId(), CLASS_ID_MISSILE) ? pSource : nullptr;
        CStoreable* pAttacker = pCarrier ? static_cast<CMissile*>(pCarrier)->GetShooter() : pSource;
        return OnHit(pCarrier, pAttacker, 0, nAmount, 0, 0, 0) != 0;
    }
    if (GetActionState() != ACTION_STATE_IDLE)
        ContinueAction(nullptr, 0);
    SCombatMarkers markers;
    if (!BuildAnimationMarkers(*this, ANIM_KNOCKED_BACK, markers))
        return false;
    FaceToward(pSource);
    m_nAttackType = 0;
    PlayCombatAnimation(ANIM_KNOCKED_BACK, markers);
    StartAnimationMovement(ANIM_KNOCKED_BACK, -1);
    SetActionState(ACTION_STATE_REACTION);
    return true;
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
        if (StartDying(pAttacker)) {
            BuildUnitRagDoll(m_mesh, pHitter, false, -1, -1);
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

bool CUnit::StartDying(CStoreable* pAttacker)
{
    if (GetActionState() != ACTION_STATE_IDLE)
        ContinueAction(nullptr, 0);
    ClearAttack();
    m_pHeldMissile.Release();
    m_nCombatStance = -1;
    int nPreferred = -1;
    if (m_nLastAttackType == ATTACK_LUNGE || m_nAttackType == ATTACK_LUNGE)
        nPreferred = ANIM_DEATH_IN_LUNGE;
    else if (IsUnitObject(pAttacker) && static_cast<CUnit*>(pAttacker)->GetAnimIndex() == ANIM_SWEEP)
        nPreferred = ANIM_DEATH_BY_SWEEP;
    int nAnim = nPreferred;
    if (nAnim < 0 || !HasCombatAnimation(*this, nAnim)) {
        std::vector<int> arrCandidates;
        for (int n = ANIM_DEATH_FIRST; n <= ANIM_DEATH_LAST; ++n) {
            if (HasCombatAnimation(*this, n))
                arrCandidates.push_back(n);
        }
        if (arrCandidates.empty())
            return false;
        nAnim = arrCandidates.size() == 1 ? arrCandidates[0]
                                          : arrCandidates[static_cast<size_t>(DrawGameRandom()) % arrCandidates.size()];
    }
    if (pAttacker && !GetMount())
        FaceToward(pAttacker);
    m_nParalysisTurns = 0;
    m_nSleepTurns = 0;
    m_ptActionPoint = GetPosition();
    m_nAimDirection = GetYaw();
    SCombatMarkers markers;
    BuildAnimationMarkers(*this, nAnim, markers);
    PlayCombatAnimation(nAnim, markers);
    StartAnimationMovement(nAnim, -1);
    m_nFlags |= UNIT_FLAG_REACTION_ANIM;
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
        return true;
    }
    m_nFlags &= ~UNIT_FLAG_REACTION_ANIM;
    ClearMarkers();
    m_nMoveDistance = 0;
    if (GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_REMOVE_BODY) {
        RemoveFromLevel(1);
        return false;
    }
    return true;
}

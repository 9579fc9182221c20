// A unit's life: dying (death animation, corpse, remains), being hit, damage over time and its report,
// the turn of a dead unit, settling when its area goes dormant, and revival.
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/UnitTeleport.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Session/Session.h"

namespace {

constexpr int RULES_DAMAGE_REPORT = 41;
constexpr int16_t DAMAGE_REPORT_TURNS = 30;
// Turns left of a corpse when its remains appear; a corpse with remains lasts at most one more.
constexpr int16_t REMAINS_TURN = 15;
constexpr uint32_t UNIT_FLAG_DYING = UNIT_FLAG_REACTION_ANIM;
constexpr int PAIN_CRY_THRESHOLD = 30;
// Params flag word: a unit that no blow pushes back.
constexpr uint32_t UNIT_PARAMS_NO_PUSH_BACK = 0x2000;
// The fall sounds of a death animation's event frames: sound entry 7 + the step sound of the ground.
constexpr int FALL_SOUND_FIRST = 7;
// How far past the push distance a pushed unit lands, and how far around that point a free place is
// looked for.
constexpr int PUSH_BACK_EXTRA = 64;
constexpr int PUSH_BACK_SEARCH = 320;

// The rules script's two words of the damage report, in script-visible memory.
int32_t* ReportWords()
{
    static int32_t* s_pWords = new int32_t[2]();
    return s_pWords;
}

} // namespace

void CUnitBase::SetCorpse(int16_t nTurns, uint32_t nRemainsParams)
{
    m_nCorpseTimer = nTurns;
    m_nRemainsParams = nRemainsParams;
}

int CUnitBase::StartDeathAnimation()
{
    // What the unit was doing ends its step first: a waiting action may still start before the fall.
    ContinueAction(nullptr, 0);
    if (!m_arrActions.empty() || m_action.m_nKind != 0)
        ExecuteQueuedCommands(1);
    // The draw is made whatever follows, so that every peer stays on the same sequence.
    const int nAnimation = ANIM_DEATH_FIRST + DrawGameRandom() % ANIM_DEATH_COUNT;
    if (!HasAnimation(nAnimation) || !StartAnimation(nAnimation))
        return 0;
    GetAnimationSequence(nAnimation);
    m_nFlags |= UNIT_FLAG_DYING;
    FitToGround(0);
    return 1;
}

int CUnitBase::StepDeathAnimation()
{
    if (StepAnimation()) {
        ConsumeAnimEvents([](CUnitBase& unit, int nEvent, int /*nCount*/) {
            const int nGround = unit.GetStepSoundSlot(nEvent);
            if (nGround >= 0)
                unit.TriggerSoundSlot(FALL_SOUND_FIRST + nGround);
        });
    } else {
        m_nFlags &= ~UNIT_FLAG_DYING;
        DropRider();
        if (((GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_REMOVE_BODY) || !IsOnGround()) &&
            m_nCorpseTimer == 0) {
            RemoveFromLevel(1);
            return 0;
        }
    }
    m_nFlags |= OBJECT_FLAG_POSITION_CHANGED;
    UpdateEntityTransform();
    return 1;
}

void CUnitBase::FinishDeathAnimation()
{
    if (HasFlag(UNIT_FLAG_ANIM_PENDING))
        PlayAnimation(m_nAnim, 0, m_nPendingFrom, m_nPendingTo, m_nPendingLength);
    const int nLength = GetAnimationLength();
    SetAnimFrame(nLength < 0 ? 0 : std::min<int>(GetAnimFrames(), nLength));
    m_nFlags &= ~UNIT_FLAG_DYING;
}

bool CUnitBase::EndDyingAtOnce()
{
    FinishDeathAnimation();
    DropRider();
    if ((GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_REMOVE_BODY) || !IsOnGround()) {
        RemoveFromLevel(1);
        return false;
    }
    return true;
}

void CUnitBase::DropRider()
{
    if (m_pRider)
        m_pRider->GetOffMount(this);
}

int CUnitBase::PushBack(CStoreable* pSource, int nDamageA, int nDamageB, int nDistance, uint8_t nHeading)
{
    if (GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_NO_PUSH_BACK)
        return 0;
    CRef<CStoreable> hold;
    hold.Share(this);
    if (nDamageA > 0 || nDamageB > 0) {
        CUnitBase* pSourceUnit = dynamic_cast<CUnitBase*>(pSource);
        if (OnHit(nullptr, pSourceUnit ? pSourceUnit->GetRider() : nullptr, 0, nDamageA, nDamageB, 0, 1))
            return 1;
    }
    CWorld* pLevel = GetLevel();
    if (!pLevel)
        return 1;
    CSPoint3D target;
    OffsetByDirection(target, GetPosition(), static_cast<uint8_t>(nHeading - 128),
                      static_cast<int32_t>(std::clamp<int64_t>(int64_t{nDistance} + PUSH_BACK_EXTRA, 0, INT32_MAX)));
    target.x = std::clamp<int32_t>(target.x, 0, pLevel->GetWidth() * 256 - 1);
    target.y = std::clamp<int32_t>(target.y, 0, pLevel->GetHeight() * 256 - 1);
    target.z = GetPosition().z;
    CSPoint3D place;
    if (!FindFreePlaceNearUnit(*this, place, *pLevel, PUSH_BACK_SEARCH, target, 0))
        return 1;
    const uint8_t anDir[3] = {nHeading, GetDirection()[1], GetDirection()[2]};
    SetPosition(place, anDir);
    return 1;
}

void CUnitBase::Die(CStoreable*, CStoreable* pAttacker, int)
{
    if (!HasFlag(OBJECT_FLAG_ALIVE))
        return;
    CRef<CStoreable> hold;
    hold.Share(this);
    const bool bAnimated = StartDeathAnimation() != 0;
    if (!bAnimated && (m_nCorpseTimer <= 0 || !m_nRemainsParams)) {
        m_nCorpseTimer = 0;
        // The killer goes with the event, which the removal would raise without it.
        const bool bRegistered = HasFlag(UNIT_FLAG_UNIT_EVENTS);
        m_nFlags &= ~UNIT_FLAG_UNIT_EVENTS;
        DropRider();
        m_nFlags &= ~OBJECT_FLAG_ALIVE;
        SpawnDeathFollower();
        CWorld* pLevel = GetLevel();
        RemoveFromLevel(1);
        if (bRegistered && pLevel)
            pLevel->RaiseUnitEvent2(this, pAttacker);
        return;
    }
    if (!bAnimated)
        StartStateAnimation();
    if (m_nRemainsParams)
        m_nCorpseTimer = std::min<int16_t>(m_nCorpseTimer, REMAINS_TURN + 1);
    else if (m_nCorpseTimer > 0)
        m_nCorpseTimer = 1;
    m_nFlags &= ~OBJECT_FLAG_ALIVE;
    SpawnDeathFollower();
    // The level hears of the death now, not when the corpse goes.
    LeaveUnitEvents(pAttacker);
    ClearOrders();
}

int CUnitBase::OnHit(CStoreable* pMissile, CStoreable* pAttacker, int nIgnored, int nDamage, int nExtra, int nKind,
                     int nFlags)
{
    RaiseDamagedEvent(pAttacker);
    CRef<CStoreable> hold;
    hold.Share(this);
    const int nResult = CStoreable::OnHit(pMissile, pAttacker, nIgnored, nDamage, nExtra, nKind, nFlags);
    // A survivor cries out in pain 69 times in 100; every peer draws, so all stay on one sequence.
    if (nResult == 0 && DrawGameRandom() % 100 > PAIN_CRY_THRESHOLD)
        TriggerSoundSlot(UNIT_SOUND_PAIN);
    return nResult;
}

void CUnitBase::AddDamage(int nAmount, CStoreable* pAttacker)
{
    m_nDamageTotal = static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(m_nDamageTotal) + nAmount, INT32_MIN, INT32_MAX));
    if (pAttacker && pAttacker->IsAlive(nullptr, 0) && pAttacker->GetLevel() == GetLevel())
        m_pLastAttacker.Share(pAttacker);
    if (m_nDamageReportTimer < 0)
        m_nDamageReportTimer = DAMAGE_REPORT_TURNS;
}

void CUnitBase::ResetDamage()
{
    if (m_nDamageTotal > 0) {
        m_nDamageTotal = 0;
        m_nDamageReportTimer = -1;
    }
}

int CUnitBase::RunDamageReport()
{
    if (m_nDamageReportTimer < 0)
        return 1;
    if (m_nDamageReportTimer > 0) {
        --m_nDamageReportTimer;
        return 1;
    }
    int32_t* pWords = ReportWords();
    pWords[0] = 0;
    pWords[1] = m_nDamageTotal;
    CallRules(RULES_DAMAGE_REPORT, {RulesWord(&pWords[0]), RulesWord(&pWords[1])});
    m_nDamageTotal = pWords[1];
    if (ApplyDamage(pWords[0], m_pLastAttacker.Get()))
        return 0;
    m_nDamageReportTimer = m_nDamageTotal > 0 ? DAMAGE_REPORT_TURNS : -1;
    return 1;
}

int CUnitBase::RunCorpseCountdown()
{
    if (m_nCorpseTimer <= 0)
        return 1;
    const int16_t nOld = m_nCorpseTimer--;
    if (m_nCorpseTimer > REMAINS_TURN)
        return 1;
    if (nOld == REMAINS_TURN + 1 && m_nRemainsParams && GetLevel() &&
        (GetShownCountdown() > 0 || IsMissileParamsId(m_nRemainsParams))) {
        CRef<CDynamic> remains(new CDynamic);
        if (remains) {
            remains->BindParams(m_nRemainsParams);
            if (GetShownCountdown() > 0)
                remains->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
            const uint8_t anDir[3] = {GetYaw(), 0, 0};
            remains->PlaceInLevel(GetLevel(), GetPosition(), anDir, 0, 0, 0);
            remains->SetHost(this, false, true, true);
        }
    }
    if (m_nCorpseTimer == 0)
        RemoveFromLevel(1);
    return 0;
}

int CUnitBase::UpdateDeadTurn()
{
    UpdateMountTilt();
    if (!HasFlag(UNIT_FLAG_DYING))
        return RunCorpseCountdown();
    // The remains come while the unit still falls; the fall goes on until the animation ends.
    if (m_nCorpseTimer <= REMAINS_TURN && !RunCorpseCountdown())
        return 0;
    return StepDeathAnimation() ? 1 : 0;
}

bool CUnitBase::RunPendingTeleport(bool bNow)
{
    if (m_nTeleportTimer <= 0)
        return false;
    m_nTeleportTimer = bNow ? int16_t(0) : static_cast<int16_t>(m_nTeleportTimer - 1);
    if (m_nTeleportTimer > 0)
        return false;
    // The level index comes from a save: one that names no level cancels the teleport.
    const CArray<CWorld*>& arrLevels = GetGameLevels();
    if (m_nTeleportLevel < 0 || m_nTeleportLevel >= arrLevels.GetSize() || !arrLevels[m_nTeleportLevel])
        return false;
    const uint8_t anDir[3] = {m_nTeleportHeading, 0, 0};
    TeleportUnit(*this, arrLevels[m_nTeleportLevel], m_ptTeleport, anDir, 0, 1, 1, 0);
    return true;
}

int CUnitBase::OnCellDeactivated()
{
    RunPendingTeleport(true);
    if (m_nTimedEffectTimer > 0) {
        m_nTimedEffectTimer = 0;
        SetTimedEntityEffect(0, 0, 0);
    }
    if (m_nCorpseTimer > 0) {
        RemoveFromLevel(1);
        return 0;
    }
    if (!HasFlag(OBJECT_FLAG_ALIVE) && HasFlag(UNIT_FLAG_DYING) && !EndDyingAtOnce())
        return 0;
    m_nFlags &= ~UNIT_FLAG_DYING;
    ContinueAction(nullptr, 0);
    if (!m_arrActions.empty())
        m_arrActions.clear();
    else
        m_action.Clear();
    if (HasFlag(OBJECT_FLAG_ALIVE))
        RestartStateAnimation();
    return 1;
}

void CUnitBase::Revive()
{
    if (HasFlag(OBJECT_FLAG_ALIVE))
        return;
    m_nFlags |= OBJECT_FLAG_ALIVE;
    m_nFlags &= ~UNIT_FLAG_DYING;
    m_nCorpseTimer = 0;
    StartStateAnimation();
    SetHitPoints(GetMaxHitPoints());
    ResetDamage();
    const uint8_t anDir[3] = {GetYaw(), 0, 0};
    if (GetLevel() && !HasFlag(OBJECT_FLAG_LINKED))
        PlaceInLevel(GetLevel(), GetPosition(), anDir, 0, 0, 0);
    else
        SetPosition(GetPosition(), anDir);
    JoinUnitEvents(UNIT_EVENT_REVIVED);
}

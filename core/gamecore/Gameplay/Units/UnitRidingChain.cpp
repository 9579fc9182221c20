// The riding chain's speed and gait: the root of a chain (the unit that rides nothing) carries the gait
// bits, speed percent and requests the whole chain moves with; riders read them through the root and
// scripts set the wanted speed and the requests on it. A mount leans forward as it reins in and sideways
// as it turns, and shows the lean as additive animations of its model.
#include <algorithm>
#include <cstdlib>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Movement/RidingRules.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// Game rules: the forward lean's step toward the wanted speed and back, the side lean's step toward the
// turn and back.
constexpr int GAME_RULES_WORD_LEAN_FORWARD_STEP = 71;
constexpr int GAME_RULES_WORD_LEAN_FORWARD_RETURN = 72;
constexpr int GAME_RULES_WORD_LEAN_SIDE_STEP = 73;
constexpr int GAME_RULES_WORD_LEAN_SIDE_RETURN = 74;
// Special updates whose first word is the lean animation: forward, side, mirrored side.
constexpr int SPECIAL_LEAN_FORWARD = 14;
constexpr int SPECIAL_LEAN_SIDE = 12;
constexpr int SPECIAL_LEAN_SIDE_MIRRORED = 13;
// A speed request of the root: none of its bits.
constexpr uint8_t GAIT_REQUESTS = GAIT_ACCELERATE | GAIT_BRAKE;
constexpr uint8_t GAIT_PACES = GAIT_WALK | GAIT_TROT | GAIT_GALLOP;
// The slowest and the highest speed percent a chain slows to without a stop, and the highest it reaches
// on its own without an accelerate request.
constexpr int SPEED_BACKING_MIN = -30;
constexpr int SPEED_AUTO_MAX = 74;
// A chain is short; the bound only keeps a damaged chain that loops from hanging the game.
constexpr int MAX_CHAIN_LINKS = 16;

// value moved toward target by at most nStep, never past it.
int StepTowardBy(int nValue, int nTarget, int nStep)
{
    nStep = std::max(nStep, 0);
    return nValue < nTarget ? std::min(nValue + nStep, nTarget) : std::max(nValue - nStep, nTarget);
}

int LeanRule(int nWord)
{
    return GetGameRulesParams().GetInt(nWord);
}

// The walk, run, gallop (and, for the side lean, backing) animations lean; the others stand upright.
bool IsLeaningAnimation(int nAnim, bool bBacking)
{
    return nAnim == ANIM_WALK || nAnim == ANIM_RUN || nAnim == ANIM_GALLOP || (bBacking && nAnim == ANIM_MOUNT_BACKWARDS);
}

// The roll byte of a mount turning with lean L at speed percent s (divisions toward zero).
int TurnRoll(int s, int L)
{
    return s > 50 ? ((2 * s - 100) / 50 + 6) * L / 20 : (3 * s / 50 + 3) * L / 20;
}

// Applies fn to the unit and to every mount below it.
template <class F> void ForChainDown(CUnitBase& unit, const F& fn)
{
    CUnitBase* pUnit = &unit;
    for (int i = 0; pUnit && i < MAX_CHAIN_LINKS; ++i, pUnit = pUnit->GetMount())
        fn(*pUnit);
}

} // namespace

bool SLeanBlend::operator==(const SLeanBlend& other) const
{
    return std::equal(std::begin(anAnim), std::end(anAnim), std::begin(other.anAnim)) &&
           std::equal(std::begin(anWeight), std::end(anWeight), std::begin(other.anWeight));
}

bool SLeanBlend::IsReset() const
{
    return *this == SLeanBlend{};
}

CUnitBase* CUnitBase::GetChainRoot()
{
    CUnitBase* pUnit = this;
    for (int i = 0; pUnit->m_pMount && i < MAX_CHAIN_LINKS; ++i)
        pUnit = pUnit->m_pMount.Get();
    return pUnit;
}

const CUnitBase* CUnitBase::GetChainRoot() const
{
    return const_cast<CUnitBase*>(this)->GetChainRoot();
}

void CUnitBase::SetMount(CUnitBase* pMount)
{
    // The controllers start afresh: no rider's steering carries over to the new chain.
    const auto notify = [](CUnitBase* pUnit) {
        if (CUnitMove* pCtrl = pUnit->GetMoveCtrl())
            pCtrl->ResetSteering();
    };
    if (m_pMount && m_pMount.Get() != pMount)
        notify(GetChainRoot());
    m_pMount.Share(pMount);
    CUnitBase* pRoot = GetChainRoot();
    notify(pRoot);
    if (pRoot != this)
        notify(this);
    m_action.Clear();
    m_arrActions.clear();
}

void CUnitBase::SetRider(CUnitBase* pRider)
{
    m_pRider.Share(pRider);
    m_nFlags &= ~UNIT_FLAG_RIDER_SET;
    m_nGaitFlags = 0;
    m_nSpeed = 0;
    m_nWantedSpeed = 0;
    m_nLeanPercent = 0;
    m_nGaitDelay = 0;
    UpdateMoveSpeed();
}

int CUnitBase::GetGaitOfRoot() const
{
    const uint8_t nGait = GetChainRoot()->m_nGaitFlags;
    if (nGait & GAIT_BACKWARDS)
        return -1;
    if (nGait & GAIT_WALK)
        return 1;
    if (nGait & GAIT_TROT)
        return 2;
    return (nGait & GAIT_GALLOP) ? 3 : 0;
}

int CUnitBase::GetSpeedRequestOfRoot() const
{
    const uint8_t nGait = GetChainRoot()->m_nGaitFlags;
    return (nGait & GAIT_BRAKE) ? -1 : ((nGait & GAIT_ACCELERATE) ? 1 : 0);
}

int CUnitBase::GetRootWantedSpeed() const
{
    return GetChainRoot()->m_nWantedSpeed;
}

int CUnitBase::GetRootMoveState() const
{
    return GetChainRoot()->m_nSpeed;
}

bool CUnitBase::IsRootGoingBackwards() const
{
    const CUnitBase* pRoot = GetChainRoot();
    return IsClassIdOf(pRoot->GetClassId(), CLASS_ID_UNIT) && (pRoot->m_nGaitFlags & GAIT_BACKWARDS) != 0;
}

int CUnitBase::AllowsAutoSpeed() const
{
    return m_pRider ? m_pRider->AllowsAutoSpeed() : 1;
}

void CUnitBase::SetRidingChainValue(int nWanted, int nRequest)
{
    const uint8_t nValue = static_cast<uint8_t>(std::clamp(nWanted, 0, 255));
    ForChainDown(*this, [nValue](CUnitBase& unit) { unit.m_nWantedSpeed = nValue; });
    CUnitBase* pRoot = GetChainRoot();
    const CUnitMove* pCtrl = pRoot->GetMoveCtrl();
    if (pCtrl && pCtrl->IsPlayerControlled())
        return;
    if (nRequest < 0)
        pRoot->m_nGaitFlags = static_cast<uint8_t>((pRoot->m_nGaitFlags & 0x3f) | GAIT_BRAKE);
    else
        pRoot->m_nGaitFlags = static_cast<uint8_t>((pRoot->m_nGaitFlags & ~(GAIT_REQUESTS | GAIT_BACKWARDS)) |
                                                   (nRequest > 0 ? GAIT_ACCELERATE : 0));
}

void CUnitBase::SetLeanPercentOnChain(int nPercent, int nArgument)
{
    const uint8_t nValue = static_cast<uint8_t>(std::clamp(nPercent, 0, 255));
    ForChainDown(*this, [nValue](CUnitBase& unit) { unit.m_nLeanPercent = nValue; });
    CUnitMove* pCtrl = GetChainMoveCtrl();
    if (m_pMount && pCtrl && pCtrl->AcceptsLean())
        pCtrl->SetLeanArgument(nArgument);
}

void CUnitBase::MarkRidingChain()
{
    ForChainDown(*this, [](CUnitBase& unit) { unit.m_nGaitFlags |= GAIT_BACKWARDS; });
}

void CUnitBase::UpdateGait()
{
    CUnitMove* pCtrl = m_pMoveCtrl.Get();
    if (pCtrl && pCtrl->IsPlayerControlled())
        return;
    int nLimit = m_pRider ? GetRiderPaceLimit(*this) : 100;
    if (pCtrl)
        nLimit = std::min(nLimit, pCtrl->GetGallopPercent());
    const bool bBrake = (m_nGaitFlags & GAIT_BRAKE) != 0;
    const bool bAccelerate = (m_nGaitFlags & GAIT_ACCELERATE) != 0;
    if (bBrake || nLimit < m_nSpeed) {
        if (m_nGaitDelay > 0) {
            --m_nGaitDelay;
            return;
        }
        m_nGaitDelay = static_cast<uint8_t>(bBrake && nLimit >= m_nSpeed ? SpeedChangeDelay(m_nWantedSpeed) : 0);
        if (m_nSpeed < SPEED_BACKING_MIN + 1 || (pCtrl && !pCtrl->AllowsSlowDown())) {
            if (bBrake && pCtrl)
                pCtrl->Stop();
            return;
        }
        // A rules value of 0 would leave a mount above its limit for good: it slows by 1 at least.
        const int nDrop = nLimit < m_nSpeed ? std::max(1, 2 * RidingRule(RULE_SLOW_DOWN_STEP) / 3) : 1;
        m_nSpeed = static_cast<int8_t>(std::max(SPEED_BACKING_MIN, m_nSpeed - nDrop));
    } else {
        if (!bAccelerate && m_nSpeed >= 0 && !(AllowsAutoSpeed() && m_nSpeed <= SPEED_AUTO_MAX))
            return;
        if (m_nGaitDelay > 0) {
            --m_nGaitDelay;
            return;
        }
        m_nGaitDelay = static_cast<uint8_t>(bAccelerate ? SpeedChangeDelay(m_nWantedSpeed) : 0);
        if (m_nSpeed < nLimit - 1)
            m_nSpeed = static_cast<int8_t>(m_nSpeed + 2);
    }
    if (!(m_nGaitFlags & GAIT_BACKWARDS)) {
        const uint8_t nPace = m_nSpeed < 40 ? GAIT_WALK : (m_nSpeed >= 80 ? GAIT_GALLOP : GAIT_TROT);
        m_nGaitFlags = static_cast<uint8_t>((m_nGaitFlags & ~GAIT_PACES) | nPace);
    }
    UpdateMoveSpeed();
}

void CUnitBase::StopRoot()
{
    CUnitBase* pRoot = GetChainRoot();
    const CUnitMove* pCtrl = pRoot->GetMoveCtrl();
    if ((pCtrl && pCtrl->IsPlayerControlled()) || !pRoot->IsMountKind())
        return;
    const bool bChanged = (pRoot->m_nGaitFlags & (GAIT_BACKWARDS | GAIT_PACES)) != 0 || pRoot->m_nSpeed != 0;
    pRoot->m_nGaitFlags &= static_cast<uint8_t>(~(GAIT_BACKWARDS | GAIT_PACES));
    pRoot->m_nSpeed = 0;
    if (bChanged)
        pRoot->UpdateMoveSpeed();
    pRoot->m_nGaitFlags &= static_cast<uint8_t>(~GAIT_REQUESTS);
}

void CUnitBase::ResetMountPace()
{
    const CUnitMove* pCtrl = GetChainMoveCtrl();
    if (pCtrl && !pCtrl->IsRiddenByHeroInNetworkGame())
        StopRoot();
}

void CUnitBase::StepForwardLean(bool bLeaning)
{
    if (GetSpeedRequestOfRoot() < 0 && bLeaning)
        m_nLeanForward = static_cast<int8_t>(
            StepTowardBy(m_nLeanForward, m_nWantedSpeed, LeanRule(GAME_RULES_WORD_LEAN_FORWARD_STEP)));
    else if (m_nLeanForward > 0)
        m_nLeanForward = static_cast<int8_t>(
            std::max(0, m_nLeanForward - std::max(0, LeanRule(GAME_RULES_WORD_LEAN_FORWARD_RETURN))));
}

void CUnitBase::UpdateMountTilt()
{
    StepForwardLean(IsMountKind() && IsLeaningAnimation(m_nAnim, false));
    if (!IsMountKind())
        return;
    // A chain a player drives turns its roll through the player's riding controller; without one the
    // side lean follows the turn all the same.
    const CUnitMove* pRootCtrl = GetChainMoveCtrl();
    const bool bPlayerDriven = pRootCtrl && pRootCtrl->IsPlayerControlled() && m_pRider;
    if (CLocalHorseCtrl* pHorse = bPlayerDriven ? GetLocalHorseCtrl(m_pRider.Get()) : nullptr) {
        LeanWithRidingController(*pHorse);
    } else if (FollowTurnWithSideLean(m_nTurnLean, IsLeaningAnimation(m_nAnim, true))) {
        if (!bPlayerDriven && m_nSpeed > 0)
            SetRoll(static_cast<uint8_t>(TurnRoll(m_nSpeed, m_nTurnLean)));
    } else if (!bPlayerDriven) {
        SetRoll(static_cast<uint8_t>(StepTowardBy(static_cast<int8_t>(GetDirection()[2]), 0, 1)));
    }
    SendLeanBlend();
}

bool CUnitBase::FollowTurnWithSideLean(int nLean, bool bLeaning)
{
    if (nLean == 0 || !bLeaning) {
        m_nLeanSide = static_cast<int8_t>(StepTowardBy(m_nLeanSide, 0, LeanRule(GAME_RULES_WORD_LEAN_SIDE_RETURN)));
        return false;
    }
    m_nFlags = GetGaitOfRoot() == -1 ? (m_nFlags | UNIT_FLAG_LEAN_MIRROR) : (m_nFlags & ~UNIT_FLAG_LEAN_MIRROR);
    m_nLeanSide =
        static_cast<int8_t>(StepTowardBy(m_nLeanSide, nLean * 100 / 20, LeanRule(GAME_RULES_WORD_LEAN_SIDE_STEP)));
    return true;
}

void CUnitBase::LeanWithRidingController(CLocalHorseCtrl& horse)
{
    // The player's steering leans the mount by the order's strength; an avoidance or automatic turn
    // leans it fully. A turn on the spot does not lean.
    int bAutomatic = 0;
    int nLean = 0;
    if (horse.IsTurning(bAutomatic) && !horse.IsStandingTurn()) {
        const int nPercent = bAutomatic ? 100 : std::clamp(horse.GetSteerStrength(), 0, 100);
        nLean = (horse.GetTurnSide() <= 0 ? -20 : 20) * nPercent / 100;
    }
    const int8_t nRoll = static_cast<int8_t>(horse.GetTiltB());
    if (FollowTurnWithSideLean(nLean, IsLeaningAnimation(m_nAnim, true))) {
        if (horse.GetSpeed() > 0)
            horse.SetTiltB(static_cast<uint8_t>(TurnRoll(horse.GetSpeed(), nLean)));
    } else {
        horse.SetTiltB(static_cast<uint8_t>(StepTowardBy(nRoll, 0, 1)));
    }
}

void CUnitBase::SetHeading(uint8_t nHeading)
{
    const uint8_t nOld = GetYaw();
    const uint8_t anDir[3] = {nHeading, GetDirection()[1], GetDirection()[2]};
    SetPosition(GetPosition(), anDir);
    if (nOld != nHeading)
        OnDirectionChanged(nOld);
    // The local rider's controller predicts the mount's facing: it takes the new one, or it would turn
    // the mount back on its next frame.
    if (IsMountKind() && m_pRider)
        if (CLocalHorseCtrl* pHorse = GetLocalHorseCtrl(m_pRider.Get()); pHorse && pHorse->GetUnit() == this)
            pHorse->TakeFacingFromUnit();
}

void CUnitBase::GetDrawPlacement(CSPoint3D& position, float (&afDir)[3]) const
{
    position = GetPosition();
    for (int i = 0; i < 3; ++i)
        afDir[i] = static_cast<float>(GetDirection()[i]);
    const CUnitMove* pCtrl = GetChainMoveCtrl();
    if (!IsMountKind() || !pCtrl)
        return;
    const CLocalHorseCtrl* pHorse = m_pRider ? GetLocalHorseCtrl(m_pRider.Get()) : nullptr;
    if (pCtrl->IsPlayerControlled() && pHorse && pHorse->GetUnit() == this) {
        position = pHorse->GetPosition();
        afDir[0] = pHorse->GetSmoothFacing();
        afDir[1] = static_cast<float>(pHorse->GetTiltA());
        afDir[2] = static_cast<float>(pHorse->GetTiltB());
    } else {
        afDir[0] = pCtrl->GetDrawDirection();
    }
}

void CUnitBase::SetRoll(uint8_t nRoll)
{
    if (nRoll == GetDirection()[2])
        return;
    const uint8_t anDir[3] = {GetDirection()[0], GetDirection()[1], nRoll};
    SetPosition(GetPosition(), anDir);
}

void CUnitBase::SendLeanBlend()
{
    SLeanBlend blend;
    const bool bMirrored = (m_nFlags & UNIT_FLAG_LEAN_MIRROR) != 0;
    const int nSide = (m_nLeanSide < 0) != bMirrored ? SPECIAL_LEAN_SIDE : SPECIAL_LEAN_SIDE_MIRRORED;
    const int8_t anLeans[2] = {m_nLeanForward, m_nLeanSide};
    const int anSpecials[2] = {SPECIAL_LEAN_FORWARD, nSide};
    for (int i = 0; i < 2; ++i) {
        blend.anAnim[i] = anLeans[i] ? static_cast<int32_t>(GetSpecialUpdateParams(anSpecials[i])) : 0;
        blend.anWeight[i] = static_cast<int16_t>(std::abs(anLeans[i]) * 10);
    }
    if (blend.anAnim[1] < blend.anAnim[0]) {
        std::swap(blend.anAnim[0], blend.anAnim[1]);
        std::swap(blend.anWeight[0], blend.anWeight[1]);
    }
    ShowLeanBlendIfChanged(blend);
}

void CUnitBase::ShowLeanBlendIfChanged(const SLeanBlend& blend)
{
    const bool bAbsent = blend.anAnim[0] == 0 && blend.anAnim[1] == 0 && blend.anAnim[2] == 0;
    if (blend == m_leanBlend || (bAbsent && m_leanBlend.IsReset()))
        return;
    m_leanBlend = blend;
    ShowLeanBlend(m_leanBlend);
}

// The aimed shot of a unit the player leads (state 19): the bow is nocked and drawn, held while the draw
// strength grows and the aim follows the target (or the player's aim), and released on command; after a
// release the next missile is nocked at once while the bow is held.
#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/Units/WeaponReach.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

constexpr int ATTACK_SHOT = 32;
constexpr int ATTACK_SPECIAL_SHOT = 33;
constexpr int ANIM_SPECIAL_SHOT = 148;
constexpr int MAX_DRAW_STRENGTH = 100;
constexpr int VERTICAL_AIM_LIMIT = 32;
// Markers of a shot: the nock, the draw (its sound), then the releases.
constexpr int MARKER_NOCK = 0;
constexpr int MARKER_DRAW = 1;
constexpr int WEAPON_SOUND_DRAW = 1;
// Unit params: direction steps the unit turns per turn.
constexpr int PARAMS_WORD_TURN_RATE = 18;
// Orders a unit's script may leave to the unit: aim at the order's target, release.
constexpr int ORDER_AIM = 113;
constexpr int ORDER_RELEASE = 114;
// The unit script's command of the first order type, told of an aim taken up outside a fight.
constexpr int SCRIPT_COMMAND_FIRST_ORDER = 5;
// Game rules: the least and the most a rider's aim turns from the mount's facing (signed steps).
constexpr int GAME_RULES_WORD_MOUNT_AIM_MIN = 15;
constexpr int GAME_RULES_WORD_MOUNT_AIM_MAX = 16;
// Rules command of the aimed shot's three view values.
constexpr int RULES_AIMED_SHOT_VIEW = 83;
constexpr int32_t VIEW_FULL = 100;
// The unit script waits this many ticks after an aim order.
constexpr int AIM_ORDER_SCRIPT_WAIT = 5;
// States in which the lean belongs to the aim and is kept.
constexpr int8_t RANGED_STATES[] = {ACTION_STATE_RANGED, ACTION_STATE_SHOOTING, ACTION_STATE_AIMED_SHOT};

// A weapon counts only when it exists, has shot params and does not strike directly;
// StartAimedShot and ExecuteShotOrder both test this before anything else may change.
bool CanShootWith(const CWeapon* pWeapon)
{
    return pWeapon && pWeapon->GetShotParamsId() && !pWeapon->HasDirectStrike();
}

// The value moved toward the goal by at most nStep.
int StepToward(int nValue, int nGoal, int nStep)
{
    // The clamp lands exactly on the goal instead of swinging past it: from 0 toward 20 in steps
    // of 6 the values run 6, 12, 18, 20. nStep must not be negative, or the bounds of the clamp
    // would cross.
    return nValue + std::clamp(nGoal - nValue, -nStep, nStep);
}

} // namespace

// Sets up one shot, either fresh or as the next one of a running series (bContinuing). A continued
// shot that cannot be set up ends the whole aimed shot, since the unit is already in its state; a
// fresh one just returns and never enters the state.
void CUnit::StartAimedShot(CStoreable* pTarget, bool bNoTarget, bool bContinuing)
{
    if (!CanShootWith(GetHandWeapon()) || !(m_nUnitFlags & UNIT_WEAPONS_DRAWN)) {
        if (bContinuing)
            EndAimedShot();
        return;
    }
    // A continued shot without a new target keeps the one it has; only a fresh shot drops it.
    if (!bNoTarget && pTarget)
        SetCombatTarget(pTarget);
    else if (!bContinuing)
        DropCombatTarget();
    m_nAttackType = 0;
    if (std::find(std::begin(RANGED_STATES), std::end(RANGED_STATES), GetActionState()) == std::end(RANGED_STATES)) {
        m_nUnitFlags &= ~(UNIT_LEAN_ACTIVE | UNIT_LEAN_DECAYS);
        m_nLeanA = m_nLeanB = 0;
    }
    // A continued shot keeps the type that UpdateAimedShot stored just before calling here.
    if (!bContinuing)
        m_nLastAttackType = 0;
    m_nUnitFlags &= ~UNIT_KEY8_ATTACK;
    m_nHoldTurns = 0;

    SShotChoice choice;
    GetCombatRules().ChooseShot(*this, nullptr, choice);
    // A choice of type 0 falls back to the plain shot.
    int nType = choice.nType == 0 ? ATTACK_SHOT : choice.nType;
    // The special shot needs a unit on foot that has the animation for it; otherwise the plain
    // shot is taken before an animation is looked up.
    if (nType == ATTACK_SPECIAL_SHOT && (GetMount() || !HasCombatAnimation(*this, ANIM_SPECIAL_SHOT)))
        nType = ATTACK_SHOT;
    int nAnim = ANIM_SHOT_LEVEL;
    SCombatMarkers markers;
    if (!SelectAttackAnimation(*this, m_pCombatTarget.Get(), nType, false, false, nAnim) ||
        !BuildAnimationMarkers(*this, nAnim, markers)) {
        if (bContinuing)
            EndAimedShot();
        return;
    }
    // The chosen values are ints while the fields are 16 and 8 bits wide, so they are clamped
    // before narrowing: 200 missiles become 127 rather than -56, and 0 becomes 1.
    m_nHoldTurns = static_cast<int16_t>(std::clamp(choice.nHold, 0, 32767));
    m_nHitFreeze = static_cast<int8_t>(std::clamp(choice.nMissiles, 1, 127));
    m_nDrawStrength = static_cast<int8_t>(std::clamp(choice.nStrength, 0, MAX_DRAW_STRENGTH));
    m_nDrawInterval = static_cast<int8_t>(std::clamp(choice.nInterval, 0, 127));
    m_nDrawStep = static_cast<int8_t>(std::clamp(choice.nStep, 0, MAX_DRAW_STRENGTH));
    // With no delay pending, the first held update already adds a draw step.
    m_nDrawDelay = 0;
    m_nAttackType = static_cast<int8_t>(nType);
    // Only a fresh shot resets the hold and release flags. A continued one keeps them, so a
    // release requested while the last animation ran out still counts for the next missile.
    if (!bContinuing) {
        m_nUnitFlags |= UNIT_BOW_HELD | UNIT_DRAW_HELD;
        m_nUnitFlags &= ~UNIT_RELEASE_REQUESTED;
    }
    // The flag follows the target really held, not bNoTarget: a continued shot started with
    // bNoTarget may still have its earlier target, and then it tracks that target again.
    if (m_pCombatTarget)
        m_nUnitFlags &= ~UNIT_AIM_FREE;
    else
        m_nUnitFlags |= UNIT_AIM_FREE;
    m_nUnitFlags |= UNIT_SHOT_AIMED;
    // Each shot starts level and along the unit's facing; TrackAimTarget then moves the aim from
    // there step by step.
    m_nAimDirection = GetYaw();
    m_cAttackAux = 0;
    PlayCombatAnimation(nAnim, markers);
    GetHandWeapon()->StartAnimationPair();
    ++GetCombatCounts().m_nShots;
    if (bContinuing)
        SetActionState(ACTION_STATE_AIMED_SHOT);
    else
        SetActionStateOnly(ACTION_STATE_AIMED_SHOT);
}

// Runs one update of the shot. Returning from inside the marker loop skips StepShotFrame and
// leaves the marker index alone, so the animation stands still and the same marker is met again on
// the next update. That is how the bow is held.
void CUnit::UpdateAimedShot()
{
    // A release clears the draw flag; while the bow is still held it is set again here, so the
    // next missile gets past the draw marker and gains strength.
    if ((m_nUnitFlags & UNIT_BOW_HELD) && !(m_nUnitFlags & UNIT_DRAW_HELD))
        m_nUnitFlags |= UNIT_DRAW_HELD;
    if (!(m_nUnitFlags & UNIT_AIM_FREE) && (m_nUnitFlags & (UNIT_BOW_HELD | UNIT_DRAW_HELD)))
        if (CStoreable* pTarget = GetShotTarget())
            TrackAimTarget(pTarget);
    const int nMarkers = static_cast<int>(m_arrMarkerFrames.size());
    // The marker's meaning depends on how many there are: with three, 0 nocks, 1 draws and 2
    // releases; with two, 0 nocks and 1 releases; a single marker is the release itself.
    while (AtMarker()) {
        const int nMarker = m_nMarkerIndex;
        if (nMarker == MARKER_NOCK && nMarkers > 1) {
            if (CWeapon* pWeapon = GetHandWeapon())
                pWeapon->NockMissile();
        } else if (nMarker == MARKER_DRAW && nMarkers > 2) {
            if (!(m_nUnitFlags & (UNIT_DRAW_HELD | UNIT_RELEASE_REQUESTED)))
                return;
            if (CWeapon* pWeapon = GetHandWeapon())
                pWeapon->TriggerSoundSlot(WEAPON_SOUND_DRAW);
        } else if (!(m_nUnitFlags & UNIT_RELEASE_REQUESTED)) {
            // Held at the release: the draw grows stronger while the bow is held, and the bow bends with it.
            if (m_nUnitFlags & UNIT_DRAW_HELD) {
                // The strength grows once every m_nDrawInterval + 1 held updates. With strength
                // 30, step 10 and interval 2, the first update gives 40, the next two count the
                // delay down, and the fourth gives 50, up to the limit of 100.
                if (m_nDrawDelay < 1) {
                    m_nDrawStrength = static_cast<int8_t>(std::min(MAX_DRAW_STRENGTH, m_nDrawStrength + m_nDrawStep));
                    m_nDrawDelay = m_nDrawInterval;
                } else {
                    --m_nDrawDelay;
                }
                if (CWeapon* pWeapon = GetHandWeapon())
                    pWeapon->SetDrawProgress(m_nDrawStrength, 0, pWeapon->GetAnimFrames());
            }
            return;
        } else {
            // One request pays for one release marker. Were it left set, a later release marker in
            // the same animation would fire without a new command.
            m_nUnitFlags &= ~(UNIT_DRAW_HELD | UNIT_RELEASE_REQUESTED);
            // A rider shoots along the separate aim direction, which may differ from the facing; a
            // unit on foot shoots where it faces.
            ReleaseMissiles(true, true, GetMount() ? m_nAimDirection : GetYaw(), m_cAttackAux, m_nAttackType);
        }
        if (++m_nMarkerIndex >= nMarkers)
            ClearMarkers();
    }
    // Everything below runs only once the animation has no more frames to step.
    if (StepShotFrame())
        return;
    DropHeldMissile();
    m_nLastAttackType = m_nAttackType;
    m_nAttackType = 0;
    const bool bAimFree = (m_nUnitFlags & UNIT_AIM_FREE) != 0;
    // With a target, the series goes on while the bow is held. In free aim holding is not enough:
    // a further release must have been requested since the last one.
    if ((bAimFree && (m_nUnitFlags & UNIT_RELEASE_REQUESTED)) || (!bAimFree && (m_nUnitFlags & UNIT_BOW_HELD)))
        StartAimedShot(m_pCombatTarget.Get(), bAimFree, true);
    else
        EndAimedShot();
    // An aimed shot that ended lets the waiting actions start.
    if (GetActionState() == ACTION_STATE_IDLE)
        SetActionState(ACTION_STATE_IDLE);
}

// Moves the aim toward the target by a limited amount per update. On foot the body turns and the
// aim copies its facing; when mounted only the aim turns, within the limits around the mount.
void CUnit::TrackAimTarget(CStoreable* pTarget)
{
    CSPoint3D aim;
    pTarget->GetEffectPosition(aim);
    const CSPoint3D& at = GetPosition();
    const uint8_t nDirection = GetAngleFromTo(aim.x, aim.y, at.x, at.y);
    const int nRate = static_cast<int>(GetParamsWord(PARAMS_WORD_TURN_RATE));
    if (!GetMount()) {
        TurnToward(nDirection, 0);
        m_nAimDirection = GetYaw();
    } else {
        // Directions wrap at 256, and the signed 8-bit cast picks the shorter way round: from 250
        // to 5 the difference is 11, not -245. With a rate of 4 the aim moves to 254.
        const int nDiff = static_cast<int8_t>(static_cast<uint8_t>(nDirection - m_nAimDirection));
        m_nAimDirection = ClampAimToMount(static_cast<uint8_t>(m_nAimDirection + std::clamp(nDiff, -nRate, nRate)));
    }
    CSPoint3D start = at;
    // The vertical angle is measured from half the mesh height, not from the feet.
    start.z += GetMeshHeight() / 2;
    const int nVertical = std::clamp<int>(GetAngleOfVector(ApproxDistance2D(start, aim), aim.z - start.z),
                                          -VERTICAL_AIM_LIMIT, VERTICAL_AIM_LIMIT);
    m_cAttackAux = static_cast<int8_t>(StepToward(m_cAttackAux, nVertical, nRate));
}

// Feeds the next action into the running shot. Any other action, or none, ends the shot and is not
// popped here, so it stays for later.
void CUnit::ContinueAimedShot(const CScriptCall* pNext)
{
    const int8_t nKind = pNext ? pNext->m_nKind : 0;
    if (nKind != ACTION_RELEASE_AT && nKind != ACTION_AIM_FREE && nKind != ACTION_RELEASE && nKind != ACTION_AIM_AT) {
        EndAimedShot();
        return;
    }
    CScriptCall taken;
    // From here on the saved kind and the popped copy are used, not pNext.
    PopAction(taken);
    switch (nKind) {
    case ACTION_RELEASE_AT:
        // Free aim stops the tracking in UpdateAimedShot, so the shot leaves along the present aim
        // although a target is set.
        m_nUnitFlags |= UNIT_AIM_FREE;
        NoteCombatContact(taken.m_pTarget.Get());
        SetCombatTarget(taken.m_pTarget.Get());
        m_nUnitFlags &= ~UNIT_BOW_HELD;
        m_nUnitFlags |= UNIT_DRAW_HELD | UNIT_RELEASE_REQUESTED;
        break;
    case ACTION_AIM_FREE: m_nUnitFlags |= UNIT_BOW_HELD | UNIT_AIM_FREE | UNIT_DRAW_HELD; break;
    case ACTION_RELEASE:
        // With the bow no longer held, the shot ends after this release; the target is kept, and
        // TrackAimTarget goes on until the missile leaves.
        m_nUnitFlags &= ~(UNIT_BOW_HELD | UNIT_AIM_FREE);
        m_nUnitFlags |= UNIT_DRAW_HELD | UNIT_RELEASE_REQUESTED;
        break;
    // Only ACTION_AIM_AT can get here, as the test at the top lets just four kinds through.
    default:
        m_nUnitFlags &= ~UNIT_AIM_FREE;
        SetCombatTarget(taken.m_pTarget.Get());
        NoteCombatContact(taken.m_pTarget.Get());
        m_nUnitFlags |= UNIT_BOW_HELD | UNIT_DRAW_HELD;
        break;
    }
}

// Clears the shot's flags, target and held missile and goes idle. The draw strength is left as it
// is, which is why its getters check the action state first.
void CUnit::EndAimedShot()
{
    RemoveStuckDynamics();
    ClearMarkers();
    DropHeldMissile();
    DropCombatTarget();
    m_nUnitFlags &= ~(UNIT_DRAW_HELD | UNIT_RELEASE_REQUESTED | UNIT_BOW_HELD | UNIT_AIM_FREE);
    m_nAttackType = 0;
    m_nLastAttackType = 0;
    if (CWeapon* pWeapon = GetHandWeapon())
        pWeapon->ResetAnimation();
    SetAimDirectionClamped(GetYaw(), 0);
    SetActionStateOnly(ACTION_STATE_IDLE);
}

// Limits a direction to the allowed arc around the mount's facing; without a mount it passes
// unchanged. With the mount at 250, limits of -40 and 40 and a direction of 60, the relative angle
// is 66, is cut to 40, and the result wraps to 34.
uint8_t CUnit::ClampAimToMount(uint8_t nDirection) const
{
    const CUnitBase* pMount = GetMount();
    if (!pMount)
        return nDirection;
    const CUpdateInfo& rules = GetGameRulesParams();
    const int nLow = rules.GetInt(GAME_RULES_WORD_MOUNT_AIM_MIN);
    // std::clamp needs its lower bound not above the upper one, so a smaller maximum in the rules
    // is raised to the minimum.
    const int nHigh = std::max(nLow, rules.GetInt(GAME_RULES_WORD_MOUNT_AIM_MAX));
    const int nRelative = static_cast<int8_t>(static_cast<uint8_t>(nDirection - pMount->GetYaw()));
    return static_cast<uint8_t>(pMount->GetYaw() + std::clamp(nRelative, nLow, nHigh));
}

// On foot nDirection is ignored, because the aim is always the facing.
void CUnit::SetAimDirectionClamped(uint8_t nDirection, int8_t nVertical)
{
    m_nAimDirection = GetMount() ? ClampAimToMount(nDirection) : GetYaw();
    m_cAttackAux = nVertical;
}

// Fills in default values first, which a rules command may replace. The result is true only in the
// aimed shot state with a first value above zero, whatever the script wrote.
bool CUnit::GetAimedShotValue(int32_t (&anValues)[3]) const
{
    const bool bAiming = GetActionState() == ACTION_STATE_AIMED_SHOT;
    anValues[0] = bAiming ? m_nDrawStrength : 0;
    anValues[1] = 0;
    anValues[2] = bAiming ? VIEW_FULL : 0;
    if (HasRulesCommand(RULES_AIMED_SHOT_VIEW)) {
        // The rules script writes the three values into script-visible words.
        static int32_t* s_pOut = new int32_t[3]();
        CallRules(RULES_AIMED_SHOT_VIEW, {RulesWord(this), RulesWord(&s_pOut[0]), RulesWord(&s_pOut[1]), RulesWord(&s_pOut[2])});
        std::copy(s_pOut, s_pOut + 3, anValues);
    }
    return bAiming && anValues[0] > 0;
}

// UpdateAimedShot gets here only when no marker holds the shot, so the held draw progress is
// replaced before the frame advances.
bool CUnit::StepShotFrame()
{
    if (CWeapon* pWeapon = GetHandWeapon())
        pWeapon->SetDrawProgress(-1, 0, 0);
    return StepAnimFrame() != 0;
}

// Uses the same conditions as the tracking in UpdateAimedShot: no target is reported in free aim
// or once neither the bow nor the draw is held.
CStoreable* CUnit::GetAimLockedTarget() const
{
    if (!(m_nUnitFlags & (UNIT_BOW_HELD | UNIT_DRAW_HELD)) || (m_nUnitFlags & UNIT_AIM_FREE))
        return nullptr;
    return GetShotTarget();
}

int CUnit::GetActionState19Value() const
{
    return GetActionState() == ACTION_STATE_AIMED_SHOT ? m_nDrawStrength : 0;
}

bool CUnit::CanAimedSpecialShot() const
{
    return CanSpecialShotAt(m_pCombatTarget.Get());
}

// Asks for the same mount and animation conditions as StartAimedShot, and also for a target in
// front within the weapon's reach.
bool CUnit::CanSpecialShotAt(const CStoreable* pTarget) const
{
    const CWeapon* pWeapon = GetHandWeapon();
    return pTarget && pWeapon && pWeapon->CheckReach(pTarget) == REACH_IN_FRONT && !GetMount() &&
           HasCombatAnimation(*this, ANIM_SPECIAL_SHOT);
}

// Turns a script's order into a unit action and runs it at once. A missing command reads as type 0
// and is finished like any order that does not fit; the result is 1 in both cases.
int CUnit::ExecuteShotOrder(CCommand* pCommand)
{
    const int32_t nType = pCommand ? pCommand->GetType() : 0;
    if ((nType != ORDER_AIM && nType != ORDER_RELEASE) || !CanShootWith(GetHandWeapon()) ||
        !(m_nUnitFlags & UNIT_WEAPONS_DRAWN)) {
        FinishCurrentOrder(1);
        return 1;
    }
    if (nType == ORDER_AIM) {
        // Outside a fight the script hears of the aim as of its first order; a sneaking unit stands up.
        if (GetActionState() < ACTION_STATE_MELEE || GetActionState() > ACTION_STATE_AIMED_SHOT)
            CallScriptCallback(SCRIPT_COMMAND_FIRST_ORDER, GetScript());
        // Standing up is queued and executed before the aim action is filled in.
        if (IsSneaking()) {
            CScriptCall stand;
            stand.m_nKind = ACTION_SNEAK;
            AppendAction(stand);
            ExecuteQueuedCommands(1);
        }
    }
    CScriptCall& action = GetAction();
    action.m_nKind = nType == ORDER_AIM ? ACTION_AIM_AT : ACTION_RELEASE;
    // A release carries no target, so the shot goes on with the one taken up by the aim.
    action.m_pTarget.Share(nType == ORDER_AIM ? pCommand->GetTarget() : nullptr);
    if (nType == ORDER_AIM && GetScript())
        GetScript()->m_nWait = AIM_ORDER_SCRIPT_WAIT;
    ExecuteQueuedCommands(1);
    return 1;
}

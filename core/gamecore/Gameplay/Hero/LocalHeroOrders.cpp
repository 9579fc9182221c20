// What the local hero's controller makes of the player's orders before they are issued.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/PresentationPointer.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"

namespace {

// The numbered command types below are matched against command.GetType() in PrepareCommand, and
// the last action's type is kept in m_steering as the same number, so the lists further down must
// use this numbering too.
constexpr int32_t COMMAND_POSITION = COMMAND_HERO_REPLAY;
constexpr int32_t COMMAND_STOP = 11;
constexpr int32_t COMMAND_WALK = 14;
constexpr int32_t COMMAND_STOP_WALKING = 15;
constexpr int32_t COMMAND_JUMP = 16;
constexpr int32_t COMMAND_AIMED_ATTACK = 28;
constexpr int32_t COMMAND_TURN = 31;
constexpr int32_t COMMAND_PURSUE = 113;
constexpr int32_t COMMAND_CAST_PENDING = COMMAND_CAST_RAISE;
// The bits of a position command's state word that say it carries a jump.
constexpr int32_t POSITION_JUMP_BITS = 0x18;

// The orders that make the hero act (a stop, attacks, shots, casts, uses), and those among them that
// aim at a target.
constexpr int32_t ACTION_TYPES[] = {29, 30, 113, 114, 34, 35, 44, 100, 36, 46, 47, 116, 117, 50,
                                    51, 66,  52,  53, 54, 67, 55, 56, 57, 63, 64, 65, 99};
// Type 28 stands here but not in ACTION_TYPES, because PrepareCommand gives it a case of its own
// before the default branch looks at that list.
constexpr int32_t AIMED_TYPES[] = {28, 50, 51, 66, 52, 53, 54, 67, 56, 57};
// Last actions whose turn orders are aimed as well.
constexpr int32_t TURN_AIMED_TYPES[] = {29, 30, 113, 114, 116};
// Last actions that a stop-walking order does not replace.
constexpr int32_t WALK_KEEPS_TYPES[] = {29, 113, 116};

// The game rules' aiming bounds: the reach, the widest turn towards a target, and the widest difference
// from a limit heading.
constexpr int GAME_RULES_WORD_AIM_REACH = 12;
constexpr int GAME_RULES_WORD_AIM_TURN = 13;
constexpr int GAME_RULES_WORD_AIM_LIMIT = 14;

template <size_t N> bool IsIn(const int32_t (&aTypes)[N], int32_t nType)
{
    return std::find(std::begin(aTypes), std::end(aTypes), nType) != std::end(aTypes);
}

// Headings are bytes that wrap at 256, so the difference is taken modulo 256 and read as signed to
// get the shorter way round. For a = 250 and b = 5 the byte is 245, which reads as -11 and gives
// 11. The result lies between 0 and 128.
int DirectionDifference(uint8_t a, uint8_t b)
{
    return std::abs(int(static_cast<int8_t>(static_cast<uint8_t>(a - b))));
}

// The player profile's second control option (casts at a target wait for their execution); no profile
// carries it, so it is off.
bool IsSecondControlOption()
{
    return false;
}

bool IsAttackState(int8_t nState)
{
    return nState == ACTION_STATE_MELEE || nState == ACTION_STATE_SWING;
}

const CStoreable* CursorObject()
{
    IPresentationPointer* pHost = GetPresentationPointer();
    return pHost ? pHost->GetCursorObject() : nullptr;
}

} // namespace

// The hero is behind while the number of its last command is still below nNumber, meaning that the
// order has been prepared here but the hero has not reached it. Without a hero the answer is
// false, so nothing counts as pending.
bool CLocalHeroCtrl::IsHeroBehind(int32_t nNumber) const
{
    return GetHero() && GetHero()->GetLastCommandNumber() < nNumber;
}

bool CLocalHeroCtrl::IsAimedLastAction() const
{
    return IsIn(AIMED_TYPES, m_steering.nLastActionType);
}

int CLocalHeroCtrl::IsActionPending() const
{
    const int32_t nType = m_steering.nLastActionType;
    return IsHeroBehind(m_steering.nLastAction) &&
                   (nType == COMMAND_CAST_PENDING || (nType == COMMAND_CAST_SLOT_AT_TARGET && !IsSecondControlOption()))
               ? 1
               : 0;
}

int32_t CLocalHeroCtrl::GetPendingActionType() const
{
    return IsHeroBehind(m_steering.nLastAction) ? m_steering.nLastActionType : 0;
}

// The position in the array is the bit number: swimming is bit 0, slope slowing bit 6, and the
// trailing 0 leaves bit 7 clear. Reordering the entries changes the meaning of the flags. The
// airborne flag comes from the hero's move controller, not from the physics state.
uint32_t CLocalHeroCtrl::GetStateFlags() const
{
    const uint8_t abState[8] = {m_physics.bSwimming, m_physics.bInWater, m_physics.bSliding,  m_physics.bFalling,
                                m_physics.bHardLanding, m_physics.bJumping, m_physics.bSlopeSlowed, 0};
    uint32_t nFlags = 0;
    for (int k = 0; k < 8; ++k)
        if (abState[k])
            nFlags |= 1u << k;
    const CHero* pHero = GetHero();
    if (pHero && pHero->GetMoveCtrl() && pHero->GetMoveCtrl()->IsJumping())
        nFlags |= HERO_STATE_AIRBORNE;
    return nFlags;
}

// Only bMoving is cleared. bWalking stays, so an aimed attack given in mid-walk can still tell
// that the player is walking.
void CLocalHeroCtrl::ClearWalking(int32_t nType)
{
    m_steering.bMoving = 0;
    m_steering.nLastActionType = nType;
}

// Gives the direction to a target within the aiming bounds, or nFallback. The aim lock links
// successive calls: an aimed attack that finds its target sets it, and walk and turn orders may
// follow the unit under the pointer only while it is set. A call that ends in the fallback clears
// it, so aiming resumes only with the next successful aimed attack. A negative nLimit means no
// limit heading.
uint8_t CLocalHeroCtrl::AimAtTarget(const CCommand* pCommand, uint8_t nFallback, int nLimit)
{
    CHero* pHero = GetHero();
    const bool bAimedOrder = pCommand && pCommand->GetType() == COMMAND_AIMED_ATTACK;
    // An aimed attack aims at its target; a hero in a blow, or still behind on an aimed action, at the
    // unit under the pointer.
    const bool bCursorCandidate = pHero && (IsAttackState(pHero->GetActionState()) ||
                                            (IsHeroBehind(m_steering.nLastAction) && IsAimedLastAction()));
    const CStoreable* pTarget = bAimedOrder ? pCommand->GetTarget() : bCursorCandidate ? CursorObject() : nullptr;
    // The class check has to come before the cast to CUnitBase below, since the object under the
    // pointer need not be a unit.
    if (pHero && pTarget && (bAimedOrder || m_steering.bAimLock) && pTarget->HasFlag(OBJECT_FLAG_ALIVE) &&
        IsClassIdOf(pTarget->GetClassId(), CLASS_ID_UNIT_BASE)) {
        const auto& target = static_cast<const CUnitBase&>(*pTarget);
        const CUpdateInfo& rules = GetGameRulesParams();
        // The gap runs from edge to edge: a distance of 10 with radii 2 and 3 counts as 5 against
        // the reach.
        const int nGap = CWorld::GetDistance(pHero->GetLevel(), pHero->GetPosition(), target.GetPosition(),
                                             target.GetLevel()) -
                         pHero->GetRadius() - target.GetRadius();
        const uint8_t nDir = pHero->GetDirectionToTarget(0, 0, &target);
        if (nGap <= int(rules.GetWord(GAME_RULES_WORD_AIM_REACH)) &&
            DirectionDifference(nDir, pHero->GetYaw()) <= int(rules.GetWord(GAME_RULES_WORD_AIM_TURN))) {
            // The target may be close to the hero's present facing and still lie too far from the
            // limit heading, which for a walking hero's aimed attack is the wanted walk direction.
            if (nLimit >= 0 &&
                DirectionDifference(nDir, uint8_t(nLimit)) > int(rules.GetWord(GAME_RULES_WORD_AIM_LIMIT))) {
                m_steering.bAimLock = 0;
                return nFallback;
            }
            if (bAimedOrder)
                m_steering.bAimLock = 1;
            return nDir;
        }
    }
    m_steering.bAimLock = 0;
    return nFallback;
}

void CLocalHeroCtrl::PrepareWalk(CCommand& command)
{
    const CHero* pHero = GetHero();
    const int8_t nState = pHero ? pHero->GetActionState() : 0;
    const bool bBehind = IsHeroBehind(m_steering.nLastAction);
    // Aiming comes before the branch below because it reads the last action type, which that
    // branch may overwrite with the walk.
    const uint8_t nDir = AimAtTarget(&command, uint8_t(command.GetValue()), -1);
    command.SetValue(nDir);
    // While an aimed action is outstanding, or a blow is under way with no order outstanding, the
    // direction is only stored as pending and the last action stays. Otherwise the walk takes over
    // at once and the pursued unit is let go.
    if ((bBehind && IsAimedLastAction()) || (IsAttackState(nState) && !bBehind)) {
        m_steering.nPendingTarget = PENDING_DIRECTION_WANTED;
        m_steering.nPendingValue = nDir;
    } else {
        m_steering.bMoving = 1;
        m_steering.nWanted = nDir;
        m_steering.nLastActionType = COMMAND_WALK;
        m_pPursued.Release();
    }
    m_steering.nWalkDir = nDir;
    m_steering.bWalking = 1;
}

// Returns 1 when the order is left as it is, and 0 when it was dealt with here, either refused or
// passed to the physics character. The 0 does not tell these two apart; bJumpPending is set only
// for a jump that was passed on.
int CLocalHeroCtrl::PrepareJump(CCommand& command)
{
    if (command.GetParam(COMMAND_PARAM_ARG3) != 0)
        return 1;
    // Without a physics character the hero jumps in its turn as any unit does.
    CPhysicsCharacterManager& physics = CPhysicsCharacterManager::GetInstance();
    if (!physics.GetHero() || !GetHero())
        return 1;
    const int8_t nState = GetHero()->GetActionState();
    // Wait A lets the hero go once its animation is past the middle.
    if (IsHeroBehind(m_steering.nLastJump) || (m_physics.bFalling && !m_physics.bJumping) || m_physics.bHardLanding ||
        nState == ACTION_STATE_WAIT_B || (nState == ACTION_STATE_WAIT_A && !GetHero()->CanEndWait()) ||
        nState == ACTION_STATE_SIDE_STEP)
        return 0;
    physics.Jump_();
    // The flag is read back from the physics character after the jump call, so m_physics reflects
    // what that call did.
    m_physics.bJumping = uint8_t(physics.GetHero()->m_bJumping != 0);
    m_steering.bChanged = 1;
    m_steering.bJumpPending = 1;
    return 0;
}

void CLocalHeroCtrl::PrepareTurn(CCommand& command)
{
    // A walking hero whose weapon needs special ammunition keeps the heading the walk gives it.
    if (m_steering.bWalking && GetHero() && !GetHero()->HeldWeaponAmmoFlagClear())
        return;
    const int32_t nLast = m_steering.nLastActionType;
    const bool bAimed = IsAimedLastAction();
    // After other last actions the turn order keeps its own direction, and neither the steering
    // nor the aim lock is touched.
    if (!bAimed && !IsIn(TURN_AIMED_TYPES, nLast) &&
        !(nLast == COMMAND_CAST_SLOT_AT_TARGET && !IsSecondControlOption()))
        return;
    const uint8_t nDir = AimAtTarget(&command, uint8_t(command.GetParam(COMMAND_PARAM_X)), -1);
    command.SetParam(COMMAND_PARAM_X, nDir);
    // The last action's kind decides which pending direction is set, while nWanted takes the new
    // direction in both cases.
    m_steering.nPendingTarget = bAimed ? PENDING_DIRECTION_WANTED : PENDING_DIRECTION_HEADING;
    m_steering.nPendingValue = nDir;
    m_steering.nWanted = nDir;
}

// Updates the steering state for one order and may rewrite its direction in place. Apart from a
// jump the result is 1, also for types that no case or list knows, which pass through unchanged.
int CLocalHeroCtrl::PrepareCommand(CCommand& command)
{
    const int32_t nType = command.GetType();
    const int32_t nNumber = command.GetParam(COMMAND_PARAM_NUMBER);
    switch (nType) {
    case COMMAND_POSITION:
        // Remembering the number makes PrepareJump refuse another jump until the hero's last
        // command number has reached this one.
        if (command.GetValue() & POSITION_JUMP_BITS)
            m_steering.nLastJump = nNumber;
        return 1;
    case COMMAND_STOP:
        ClearWalking(COMMAND_STOP);
        m_pPursued.Release();
        m_steering.nLastAction = nNumber;
        return 1;
    case COMMAND_WALK:
        PrepareWalk(command);
        return 1;
    case COMMAND_STOP_WALKING:
        m_steering.bMoving = 0;
        // For the listed types the last action and the pursued unit survive the end of the walk,
        // so a pursuit goes on when the player stops walking.
        if (!IsIn(WALK_KEEPS_TYPES, m_steering.nLastActionType)) {
            m_steering.nLastActionType = COMMAND_STOP_WALKING;
            m_pPursued.Release();
        }
        m_steering.nWalkDir = 0;
        m_steering.bWalking = 0;
        return 1;
    case COMMAND_JUMP:
        return PrepareJump(command);
    case COMMAND_AIMED_ATTACK: {
        ClearWalking(COMMAND_AIMED_ATTACK);
        m_pPursued.Release();
        m_steering.nLastAction = nNumber;
        // nWanted serves as limit only while bWalking is set. ClearWalking has left both
        // untouched, so they still describe the walk that the attack interrupts.
        const uint8_t nDir =
            AimAtTarget(&command, uint8_t(command.GetValue()), m_steering.bWalking ? m_steering.nWanted : -1);
        command.SetValue(nDir);
        if (!m_steering.bWalking) {
            m_steering.nPendingTarget = PENDING_DIRECTION_WANTED;
            m_steering.nPendingValue = nDir;
        }
        return 1;
    }
    case COMMAND_TURN:
        PrepareTurn(command);
        return 1;
    default:
        if (IsIn(ACTION_TYPES, nType)) {
            ClearWalking(nType);
            CStoreable* pTarget = nType == COMMAND_PURSUE ? command.GetTarget() : nullptr;
            // Only a pursue order aimed at a unit leaves a pursued unit behind; other actions in
            // the list replace it with null.
            m_pPursued.Share(pTarget && IsClassIdOf(pTarget->GetClassId(), CLASS_ID_UNIT_BASE)
                                 ? static_cast<CUnitBase*>(pTarget)
                                 : nullptr);
            m_steering.nLastAction = nNumber;
        }
        return 1;
    }
}

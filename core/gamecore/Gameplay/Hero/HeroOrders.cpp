// Orders that reach the hero, whether its player may steer it now, the walk it is sent on and the
// bystanders it asks out of its way.
#include <algorithm>
#include <vector>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroReach.h"
#include "gamecore/Gameplay/Hero/PotionChoice.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

namespace {

// Turns a directed walk may take before the hero is set down at its target.
constexpr int32_t DIRECTED_WALK_TURNS = 15;
// How far from the target of a directed walk a free place is searched.
constexpr int DIRECTED_WALK_SEARCH = 640;
// Storeable flags: a dead hero still reacting to its last hit may be steered.
constexpr uint32_t OBJECT_FLAG_REACTING = 0x100;
constexpr uint32_t OBJECT_FLAG_HELD = 0x800;
// Action states in which the player has no say: a cut-in animation and its end.
constexpr int8_t STATE_CUT_IN = 30;
constexpr int8_t STATE_CUT_IN_END = 31;
constexpr int16_t ANIM_PARALYSED = 172;
constexpr int16_t ANIM_KNOCKED_DOWN = 131;

// Stepping aside: the probe reaches this far beyond the hero's radius; a bystander looks this far for
// a place, in steps of a square, and is sent there by a move order.
constexpr int32_t STEP_ASIDE_PROBE = 32;
constexpr int32_t STEP_ASIDE_REACH = 256;
constexpr int32_t STEP_ASIDE_STEP = 32;
constexpr int32_t ORDER_MOVE_TO = 6;
// The first points of a way aside are tested as points, the later ones with the bystander's radius.
constexpr int STEP_ASIDE_POINT_TESTS = 3;

bool IsRestrictedOrder(int32_t nType)
{
    return (nType >= 27 && nType <= 30) || nType == 33 || (nType >= 46 && nType <= 67) || nType == 113 ||
           nType == 114 || nType == 116;
}

// The hero's order of laying a trap.
constexpr int ORDER_LAY_TRAP = 65;

bool IsOnHeroLevel(const CHero& hero, const CStoreable* pObject)
{
    return pObject && hero.GetLevel() && pObject->GetLevel() == hero.GetLevel();
}

// An artefact, a trap or a carried teleport: what the hero may pick up.
bool IsPickUpItem(const CStoreable& object)
{
    const uint32_t nClass = object.GetClassId();
    return IsClassIdOf(nClass, CLASS_ID_ARTEFACT) || IsClassIdOf(nClass, CLASS_ID_TRAP) ||
           (IsClassIdOf(nClass, CLASS_ID_TELEPORT) &&
            static_cast<int32_t>(object.GetParamsWord(TELEPORT_WORD_KIND)) == TELEPORT_KIND_CARRIED);
}

// A live unit of the hero's level with a talk script.
bool IsTalkTarget(const CHero& hero, const CStoreable* pObject)
{
    const auto* pUnit = dynamic_cast<const CUnit*>(pObject);
    return pUnit && IsOnHeroLevel(hero, pObject) && pObject->HasFlag(OBJECT_FLAG_ALIVE) && pUnit->GetTalkScript() >= 0;
}

bool IsMovingState(int8_t nState)
{
    switch (nState) {
    case 1: case 2: case 3: case 5: case 6: case 7: case 11: case 15:
        return true;
    default:
        return false;
    }
}

} // namespace

int CHero::IssueCommand(CCommand* pCommand, int nA, int nB, int bReplaceLast)
{
    if (!pCommand)
        return 0;
    if (const int32_t nNumber = pCommand->GetParam(COMMAND_PARAM_NUMBER))
        m_nLastCommandNumber = nNumber;
    if ((GetUnitFlags() & UNIT_RESTRICTED_HERO) && IsRestrictedOrder(pCommand->GetType()))
        return 0;
    return CUnit::IssueCommand(pCommand, nA, nB, bReplaceLast);
}

int CHero::ExecuteCommand(CCommand* pCommand, int bImmediate, int nUnused)
{
    if (!pCommand)
        return 0;
    if (const int32_t nNumber = pCommand->GetParam(COMMAND_PARAM_NUMBER))
        m_nLastCommandNumber = nNumber;
    return CUnit::ExecuteCommand(pCommand, bImmediate, nUnused);
}

int CHero::CanSteer(int& bFromDeadRule) const
{
    const int8_t nState = GetActionState();
    const int16_t nAnim = GetAnimIndex();
    if (!HasFlag(OBJECT_FLAG_ALIVE)) {
        bFromDeadRule = HasFlag(OBJECT_FLAG_REACTING) && IsInHitReaction() ? 1 : 0;
        return bFromDeadRule;
    }
    bFromDeadRule = 0;
    if (HasFlag(OBJECT_FLAG_HELD) || GetMount() || nState == STATE_CUT_IN || nState == STATE_CUT_IN_END)
        return 0;
    if (GetParalysisTurns() > 0) {
        const bool bExempt = nState == 13 || nState == 14 || nState == 17 || (nState == 20 && nAnim != ANIM_PARALYSED);
        if (!bExempt)
            return 0;
    }
    if (GetSleepTurns() > 0)
        return 0;
    return (nState == 13 || nState == 17 || nState == 20) && nAnim == ANIM_KNOCKED_DOWN ? 0 : 1;
}

int CHero::GetDefaultOrderFor(CStoreable* pTarget, int bForce, int32_t nValue)
{
    const bool bBlocked = IsBlockedPassive(pTarget);
    if (pTarget && !bBlocked) {
        if (IsClassIdOf(pTarget->GetClassId(), CLASS_ID_TELEPORT) && CanUseTeleport(*this, pTarget) &&
            IsTeleportInReach(pTarget, *this))
            return ORDER_USE_TELEPORT;
        bool bOverLimit = false;
        if (IsPickUpItem(*pTarget) && IsOnHeroLevel(*this, pTarget) &&
            m_Items.CanPickUpObject(pTarget, bForce != 0, bOverLimit)) {
            if (IsInPickUpReach(*this, pTarget))
                return bOverLimit ? ORDER_PICK_UP_FORCED : ORDER_PICK_UP;
            return CUnit::GetDefaultOrderFor(pTarget, bForce, nValue);
        }
        if (IsUsablePassive(*this, pTarget))
            return IsInUseReach(*this, pTarget) ? ORDER_USE_PASSIVE : CUnit::GetDefaultOrderFor(pTarget, bForce, nValue);
        if (IsTalkTarget(*this, pTarget) && !HasFlag(OBJECT_FLAG_HELD))
            return IsInTalkReach(*this, pTarget) ? ORDER_TALK : CUnit::GetDefaultOrderFor(pTarget, bForce, nValue);
        int32_t nReach = 0;
        if (GetStorageReach(*this, pTarget, true, nReach) && CanReachStorage(*this, pTarget))
            return ORDER_INTERACT;
    }
    return CUnit::GetDefaultOrderFor(pTarget, bForce, nValue);
}

int32_t CHero::GetOrderValue(int nType, int32_t nValue, const CStoreable* pTarget)
{
    switch (nType) {
    case ORDER_PICK_UP:
    case ORDER_PICK_UP_FORCED: {
        bool bOverLimit = false;
        return !IsBlockedPassive(pTarget) && IsOnHeroLevel(*this, pTarget) &&
                       m_Items.CanPickUpObject(pTarget, nType == ORDER_PICK_UP_FORCED, bOverLimit)
                   ? static_cast<int32_t>(GetGameRulesParams().GetWord(GAME_RULES_WORD_PICK_UP_REACH))
                   : 0;
    }
    case ORDER_USE_PASSIVE:
        return IsUsablePassive(*this, pTarget) && !IsBlockedPassive(pTarget)
                   ? static_cast<int32_t>(GetGameRulesParams().GetWord(GAME_RULES_WORD_USE_REACH))
                   : 0;
    case ORDER_TALK:
        return IsTalkTarget(*this, pTarget) ? static_cast<const CUnit*>(pTarget)->GetTalkDistance() : 0;
    case ORDER_INTERACT: {
        int32_t nReach = 0;
        return GetStorageReach(*this, pTarget, true, nReach) ? nReach : 0;
    }
    case ORDER_USE_TELEPORT:
        return CanUseTeleport(*this, pTarget) ? GetTeleportRange(*pTarget) : 0;
    default:
        return CUnit::GetOrderValue(nType, nValue, pTarget);
    }
}

int CHero::CheckOrderTarget(int nType, int& bDisabled, int& bRefused, int& bActive, int32_t& nValue)
{
    const int nAnswer = CUnit::CheckOrderTarget(nType, bDisabled, bRefused, bActive, nValue);
    if (nAnswer && nType == ORDER_LAY_TRAP && !HasUsableTrap(*this))
        bDisabled = 1;
    return nAnswer ? 1 : 0;
}

void CHero::StartDirectedWalk(int32_t x, int32_t y)
{
    const CWorld* pLevel = GetLevel();
    if (!pLevel)
        return;
    x = std::clamp(x, 0, pLevel->GetWidth() * 256 - 1);
    y = std::clamp(y, 0, pLevel->GetHeight() * 256 - 1);
    CSPoint3D place;
    m_ptMoveTo = FindFreePlaceNearUnit(*this, place, *GetLevel(), DIRECTED_WALK_SEARCH, {x, y, GetPosition().z}, 0)
                     ? place
                     : CSPoint3D{x, y, GetPosition().z};
    m_nMoveToTurns = DIRECTED_WALK_TURNS;
    // A hero that can only fly, standing on the ground, takes to the air to go there.
    const uint32_t nMoves = GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS);
    if ((nMoves & UNIT_MOVES_FLYING) && !(nMoves & UNIT_MOVES_SWIMMING) && GetMoveMode() == 0)
        CreateLocomotionController(*this, 1);
    SetPendingActionEx(ACTION_MOVE_TO, x, y, 0, -1);
}

void CHero::AttachToPassive(CStoreable* pPassive, int nTurns)
{
    TeleportTo(nullptr, GetPosition(), GetYaw());
    m_pAttachedObject.Share(pPassive);
    SetSleep(static_cast<int16_t>(nTurns));
}

void CHero::StepDirectedWalk()
{
    if (!GetSession().m_bChannelGame || m_nMoveToTurns == 0 || IsMovingState(GetActionState()))
        return;
    if (GetPosition().x == m_ptMoveTo.x && GetPosition().y == m_ptMoveTo.y) {
        m_nMoveToTurns = 0;
        return;
    }
    if (--m_nMoveToTurns != 0 || !GetLevel())
        return;
    // The target may have been taken meanwhile: the hero is set down at the free place nearest to it.
    CSPoint3D place;
    if (FindFreePlaceNearUnit(*this, place, *GetLevel(), DIRECTED_WALK_SEARCH, m_ptMoveTo, 0))
        TeleportTo(nullptr, place, GetYaw());
}

// ---- bystanders in the way ----

int IsAreaObstructed(int nHalfSize, const CSPoint3D& point, const CWorld& level)
{
    if (!IsPointInLevel(level, point.x, point.y))
        return 1;
    const int nReach = nHalfSize / STEP_ASIDE_STEP;
    const int sx = point.x / STEP_ASIDE_STEP, sy = point.y / STEP_ASIDE_STEP;
    for (int y = sy - nReach; y <= sy + nReach; ++y) {
        for (int x = sx - nReach; x <= sx + nReach; ++x) {
            if (x < 0 || y < 0 || x >= level.GetSquareCountX() || y >= level.GetSquareCountY() || !level.IsSquareFree(x, y))
                return 1;
        }
    }
    return 0;
}

bool FindStepAsidePoint(const CHero& hero, const CUnitBase& bystander, CSPoint3D& out)
{
    const CWorld& level = *bystander.GetLevel();
    const CSPoint3D& from = bystander.GetPosition();
    bool bFallback = false;
    CSPoint3D fallback = from;
    for (const int nTurn : {0, 64, -64, 128}) {
        CSPoint3D end;
        OffsetByDirection(end, from, static_cast<uint8_t>(hero.GetYaw() + nTurn), STEP_ASIDE_REACH);
        end.x = std::clamp(end.x, 0, level.GetWidth() * 256 - 1);
        end.y = std::clamp(end.y, 0, level.GetHeight() * 256 - 1);
        const int n = GetLength2D(end.x - from.x, end.y - from.y) / STEP_ASIDE_STEP;
        // A way aside shorter than a square (at the level's edge) has nothing to offer.
        if (n == 0)
            continue;
        bool bGated = false, bFailed = false;
        CSPoint3D last = from;
        for (int i = 0; i < n && !bFailed; ++i) {
            last = {from.x + static_cast<int32_t>(int64_t{end.x - from.x} * i / n),
                    from.y + static_cast<int32_t>(int64_t{end.y - from.y} * i / n), from.z};
            SBlockingQuery query;
            query.pMoving = &bystander;
            CRef<CStoreable> blocker;
            int bGridFree = 0;
            if (FindBlockingObject(bGridFree, level, last.x, last.y, from.z,
                                   i < STEP_ASIDE_POINT_TESTS ? 0 : bystander.GetRadius(), query, blocker))
                continue;
            // A gate opens for the one who steps through; anything else closes this way.
            if (blocker && IsClassIdOf(blocker->GetClassId(), CLASS_ID_GATE))
                bGated = true;
            else
                bFailed = true;
        }
        if (bFailed)
            continue;
        if (!bGated) {
            out = last;
            return true;
        }
        if (!bFallback) {
            bFallback = true;
            fallback = last;
        }
    }
    out = fallback;
    return bFallback;
}

void CHero::AskBystandersAside()
{
    CUnitMove* pCtrl = GetMoveCtrl();
    CWorld* pLevel = GetLevel();
    if (!HasFlag(OBJECT_FLAG_ALIVE) || !pLevel || !pCtrl || !pCtrl->IsMoving() || !IsMovingState(GetActionState()) ||
        GetMount() || GetParalysisTurns() > 0 || GetSleepTurns() > 0)
        return;
    CSPoint3D probe;
    OffsetByDirection(probe, GetPosition(), GetYaw(), GetRadius() + STEP_ASIDE_PROBE);
    if (!IsPointInLevel(*pLevel, probe.x, probe.y))
        return;
    const int cx = probe.x >> OBJECT_CELL_SHIFT, cy = probe.y >> OBJECT_CELL_SHIFT;
    std::vector<CRef<CUnitBase>> arrInTheWay;
    VisitUnitsInCells(*pLevel, cx, cx, cy, cy, [&](CUnitBase& unit) {
        if (&unit != this && ApproxDistanceToObject(probe, unit) <= unit.GetRadius() &&
            unit.GetActionState() == ACTION_STATE_IDLE && !IsFriend(&unit) &&
            IsAreaObstructed(unit.GetRadius() + 2 * GetRadius(), unit.GetPosition(), *pLevel))
            arrInTheWay.emplace_back().Share(&unit);
        return false;
    });
    // Ordered after the visit: an order may move the unit between cells.
    for (CRef<CUnitBase>& pUnit : arrInTheWay) {
        CSPoint3D aside;
        if (!FindStepAsidePoint(*this, *pUnit, aside))
            continue;
        CRef<CCommand> order(new CCommand(ORDER_MOVE_TO));
        if (!order)
            return;
        order->SetPlace(aside.x, aside.y, 0);
        pUnit->IssueCommand(order.Get(), 0, 0, 0);
    }
}

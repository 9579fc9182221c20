/*
 * Moves a unit over the ground toward a target, one step per game turn, as a small state machine
 * driven by UpdateTurn. MoveTo, TurnTo, Stop and ResetRoute mostly just set the state and target;
 * on the next turn PlanRouteStep finds or keeps a route and TakeRouteStep walks it. Steps are made
 * ahead into a ring queue by StraightStep or RouteFollowStep, each starting where the step before
 * it ends, so the route index and the corner fields run ahead of the unit. Whoever empties the
 * queue to change the way must therefore also reset the corner and set the index. Gates make the
 * unit wait, other units make it take a local detour, and pairs of places without a route are
 * remembered for a while. A stop during a walk passes through LAND_FINISH, where FinishStep
 * decides between a side step and the final halt.
 */
#include "gamecore/Gameplay/Movement/UnitLand.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Session/Session.h"

REGISTER_STOREABLE_CLASS(CUnitLand, CUnitLand::CLASS_ID);

namespace {

// The ring keeps one slot unused, because head equal to tail means empty; with only
// LAND_QUEUE_STEPS slots a full queue would look empty.
constexpr int QUEUE_SLOTS = LAND_QUEUE_STEPS + 1;
// Object cells are 1024 units; a point within 64 units of a cell's edge also looks into the next cell.
constexpr int CELL_MARGIN = 64;

// A heading from the first point to the second. GetAngleFromTo gets the two points in swapped
// order, so both pairs must be exchanged together if this is changed.
uint8_t DirectionToward(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    return GetAngleFromTo(toX, toY, fromX, fromY);
}

// The signed shortest turn between two headings of 256 steps, from -128 to 127. The cast to eight
// bits does the wrapping: 250 against 10 gives 240, which reads as -16.
int DirectionDelta(uint8_t a, uint8_t b)
{
    return static_cast<int8_t>(static_cast<uint8_t>(a - b));
}

// F turned toward w by at most nRate steps.
uint8_t TurnToward(uint8_t nFacing, uint8_t nWanted, int nRate)
{
    // The sign picks the shorter way round, and the cast wraps at 256: from 250 toward 10 at rate
    // 6, d is -16, so the facing rises to 256 and becomes 0. Exactly opposite headings give -128
    // and turn upward.
    const int d = DirectionDelta(nFacing, nWanted);
    if (std::abs(d) <= nRate)
        return nWanted;
    return static_cast<uint8_t>(d > 0 ? nFacing - nRate : nFacing + nRate);
}

int ApproxDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    return ApproxLength2D(std::abs(ax - bx), std::abs(ay - by));
}

// (x, y) moved nStep toward (tx, ty), nDistance being the distance between them.
void StepToward(int32_t& x, int32_t& y, int32_t tx, int32_t ty, int nStep, int nDistance)
{
    // nDistance must not be 0; the callers step only when the distance is larger than the step.
    // The product is taken in 64 bits so that it cannot overflow. With (300, 400) to go, a
    // distance of 500 and a step of 50, the point moves by (30, 40).
    x += static_cast<int32_t>(static_cast<int64_t>(tx - x) * nStep / nDistance);
    y += static_cast<int32_t>(static_cast<int64_t>(ty - y) * nStep / nDistance);
}

// One sum shared by all units walked by this controller. TakeRouteStep adds to it, and it is
// neither part of the stored form nor reset here.
int64_t s_nDistanceWalked = 0;

int32_t SquareCentre(int16_t nSquare)
{
    // Route points are kept as square numbers; a square is 32 units wide, so square 10 covers 320
    // to 351 and its centre is 336.
    return nSquare * 32 + 16;
}

} // namespace

int64_t GetLandDistanceWalked()
{
    return s_nDistanceWalked;
}

CUnitLand::CUnitLand(int16_t nRadius, int16_t nSpeed, int16_t nTurnRate)
    : m_nRadius(nRadius)
{
    SetSpeeds(nSpeed, nTurnRate);
}

// ---- stored form ----

void CUnitLand::Store(CSArchive& archive)
{
    // The order and width of these writes are the format: Load must read the same sequence, so a
    // field added here needs its place there and a way to tell older data apart.
    archive.WriteObjectRef(m_pOwner);
    for (int16_t nValue : {m_nRadius, m_nSpeed, m_nTurnRate})
        archive.WriteU16(static_cast<uint16_t>(nValue));
    archive.WriteU8(m_nFlags);
    archive.WriteU8(m_nState);
    for (int32_t nValue : {m_nTargetX, m_nTargetY, m_nZero})
        archive.WriteI32(nValue);
    archive.WriteU8(m_nFinalDir);
    m_arrNoRoute.Store(archive);
    m_route.Store(archive);
    archive.WriteI32(m_nArcRadius);
    archive.WriteU8(m_nCornerKind);
    archive.WriteU8(m_bOnArc);
    for (int32_t nValue : m_anArc)
        archive.WriteI32(nValue);
    for (const CUnitRouteCache& step : m_aQueue) {
        archive.WriteI32(step.x);
        archive.WriteI32(step.y);
        archive.WriteU8(step.nDirection);
        archive.WriteU8(step.nKind);
    }
    for (int32_t nValue : {m_nQueueHead, m_nQueueTail, m_nWaitX, m_nWaitY, m_nSideX, m_nSideY})
        archive.WriteI32(nValue);
    archive.WriteU8(m_nSideCount);
    archive.WriteU8(m_nTurnParity);
    m_detour.Store(archive);
}

void CUnitLand::Load(CSArchive& archive)
{
    CSObject* pOwner = nullptr;
    archive.ReadObjectRef(pOwner, CLASS_ID_UNIT_BASE);
    m_pOwner = static_cast<CUnitBase*>(pOwner);
    for (int16_t* pValue : {&m_nRadius, &m_nSpeed, &m_nTurnRate}) {
        uint16_t nValue = 0;
        archive.ReadU16(nValue);
        *pValue = static_cast<int16_t>(nValue);
    }
    // Passing the values just read back through SetSpeeds applies its clamping to stored data too,
    // so a stored speed of -5 becomes 0.
    SetSpeeds(m_nSpeed, m_nTurnRate);
    archive.ReadU8(m_nFlags);
    archive.ReadU8(m_nState);
    for (int32_t* pValue : {&m_nTargetX, &m_nTargetY, &m_nZero})
        archive.ReadI32(*pValue);
    archive.ReadU8(m_nFinalDir);
    m_arrNoRoute.Load(archive);
    m_route.Load(archive);
    // Asked right after the route was read, since the answer decides what comes next: in the older
    // form the route index follows here, and the data ends after the arc values.
    const bool bNewForm = SUnitRoute::HasNewForm(archive);
    if (!bNewForm) {
        uint16_t nIndex = 0xFFFF;
        archive.ReadU16(nIndex);
        m_route.m_nIndex = static_cast<int16_t>(nIndex);
    }
    archive.ReadI32(m_nArcRadius);
    archive.ReadU8(m_nCornerKind);
    archive.ReadU8(m_bOnArc);
    for (int32_t& nValue : m_anArc)
        archive.ReadI32(nValue);
    // The older form has no queue, side point, parity or detour. The parity is drawn anew, which
    // takes one value from the shared generator, so loading such data moves the random sequence
    // on.
    if (!bNewForm) {
        m_nSideCount = 0;
        m_nTurnParity = static_cast<uint8_t>(DrawGameRandom() & 1);
        return;
    }
    for (CUnitRouteCache& step : m_aQueue) {
        archive.ReadI32(step.x);
        archive.ReadI32(step.y);
        archive.ReadU8(step.nDirection);
        archive.ReadU8(step.nKind);
    }
    for (int32_t* pValue : {&m_nQueueHead, &m_nQueueTail, &m_nWaitX, &m_nWaitY, &m_nSideX, &m_nSideY})
        archive.ReadI32(*pValue);
    // Queue indices from a damaged archive must not index past the slots.
    if (m_nQueueHead < 0 || m_nQueueHead >= QUEUE_SLOTS || m_nQueueTail < 0 || m_nQueueTail >= QUEUE_SLOTS)
        ClearQueue();
    archive.ReadU8(m_nSideCount);
    archive.ReadU8(m_nTurnParity);
    m_detour.Load(archive);
}

// ---- the interface ----

void CUnitLand::SetOwner(CUnitBase* pOwner)
{
    SetOwnerAndDraw(pOwner);
}

// Makes a single draw and returns it whole, so a derived controller can use the same value without
// a second draw, which would shift the shared random sequence. The low bit decides on which game
// turns, even or odd, the unit looks for gates and other units.
int CUnitLand::SetOwnerAndDraw(CUnitBase* pOwner)
{
    CUnitMove::SetOwner(pOwner);
    const int nDraw = DrawGameRandom();
    m_nTurnParity = static_cast<uint8_t>(nDraw & 1);
    return nDraw;
}

void CUnitLand::SetSpeeds(int32_t nSpeed, int32_t nTurnRate)
{
    // Negative values (damaged params or saves) would walk a unit backward or never let it face its way.
    m_nSpeed = static_cast<int16_t>(std::clamp(nSpeed, 0, INT16_MAX));
    m_nTurnRate = static_cast<int16_t>(std::clamp(nTurnRate, 0, INT16_MAX));
}

void CUnitLand::OnLevelRemoved(CWorld* pLevel)
{
    // Only the level the owner stands on matters. The remembered pairs go as well, because their
    // square numbers mean nothing on another level; the queue may stay, since PlanRouteStep
    // empties it with the next route.
    if (!m_pOwner || m_pOwner->GetLevel() != pLevel)
        return;
    m_nState = LAND_IDLE;
    m_route.ClearPoints(0);
    m_arrNoRoute.SetSize(0);
    m_detour.ClearPoints(0);
}

int CUnitLand::IsMoving() const
{
    // A unit waiting at a gate does not count as moving, while one that turns on the spot along
    // its route does. LAND_PLAN and LAND_TURNING count as not moving.
    return (m_nState == LAND_FOLLOW || m_nState == LAND_FINISH) && !(m_nFlags & LAND_FLAG_WAITING);
}

int CUnitLand::IsWaitingAtPassage() const
{
    return (m_nState == LAND_FOLLOW || m_nState == LAND_FINISH) && (m_nFlags & LAND_FLAG_WAITING);
}

// Pushes the unit aside by an offset and returns 1 when it was moved. The place must be free for
// the unit, and the point must belong to a level with a passability map, which may be another
// level than its own; otherwise nothing changes.
int CUnitLand::ShiftBy(int32_t dx, int32_t dy, const CUnitBase* pSelf, int nExtraRadius)
{
    CWorld* pLevel = m_pOwner ? m_pOwner->GetLevel() : nullptr;
    if (!pLevel)
        return 0;
    const CSPoint3D& at = m_pOwner->GetPosition();
    const CSPoint3D to = {at.x + dx, at.y + dy, at.z};
    if (!IsPlaceFreeForUnit(*m_pOwner, to.x, to.y, to.z, 1, pSelf, nExtraRadius))
        return 0;
    CSPoint3D found;
    CWorld* pTarget = nullptr;
    if (!pLevel->FindLevelAt(found, to, pTarget, true) || !pTarget || !pTarget->HasPassabilityMap())
        return 0;
    m_pOwner->TakeShiftStep(pTarget, found, dx, dy);
    return 1;
}

void CUnitLand::MoveTo(int32_t x, int32_t y, int nFinalDir, int, int, int)
{
    if (!m_pOwner)
        return;
    // A new target in the square where the present route ends, as when a target shifts slightly,
    // can reuse the route. The same point again changes nothing, not even the final direction;
    // another point in the square moves the route's end, unless a grid route has already reached
    // its last point.
    if (m_nState == LAND_FOLLOW && m_route.m_nEndX == m_nTargetX && m_route.m_nEndY == m_nTargetY &&
        (x >> ROUTE_SQUARE_SHIFT) == (m_route.m_nEndX >> ROUTE_SQUARE_SHIFT) &&
        (y >> ROUTE_SQUARE_SHIFT) == (m_route.m_nEndY >> ROUTE_SQUARE_SHIFT)) {
        if (x == m_route.m_nEndX && y == m_route.m_nEndY)
            return;
        const bool bStraight = m_route.m_nKind == ROUTE_STRAIGHT || m_route.m_nKind == ROUTE_STRAIGHT_SHORT;
        if (bStraight || m_route.m_nIndex < m_route.m_arrPoints.GetSize() - 1) {
            m_route.m_nEndX = x;
            m_route.m_nEndY = y;
        }
    }
    const CSPoint3D& position = m_pOwner->GetPosition();
    if (x == position.x && y == position.y) {
        Stop();
        return;
    }
    m_nTargetX = x;
    m_nTargetY = y;
    if (nFinalDir == -1) {
        m_nFlags &= ~LAND_FLAG_FINAL_DIR;
        m_nFinalDir = 0;
    } else {
        m_nFlags |= LAND_FLAG_FINAL_DIR;
        m_nFinalDir = static_cast<uint8_t>(nFinalDir);
    }
    // While a route is being walked the state stays LAND_FOLLOW and only the flag is set, so
    // PlanRouteStep can keep the unit on the old route if the search for the new one is postponed.
    // From another state there is nothing to keep, and planning starts at once.
    if (m_nState == LAND_FOLLOW)
        m_nFlags |= LAND_FLAG_TARGET_CHANGED;
    else
        m_nState = LAND_PLAN;
}

void CUnitLand::TurnTo(uint8_t nDirection)
{
    // Stop comes first because it sets the state itself, to LAND_FINISH or LAND_IDLE; called after
    // the next two lines it would undo the turn.
    Stop();
    m_nFinalDir = nDirection;
    m_nState = LAND_TURNING;
}

void CUnitLand::Stop()
{
    // Only a walk along a route gets the finishing phase. A second Stop during LAND_FINISH
    // therefore halts the unit where it stands.
    if (m_nState != LAND_FOLLOW) {
        Halt();
        return;
    }
    // A side point of (0, 0) means none chosen yet, which makes FinishStep look for one on the
    // next turn; the count starts again for this stop.
    m_nSideX = m_nSideY = 0;
    m_nSideCount = 0;
    m_nState = LAND_FINISH;
}

void CUnitLand::Halt()
{
    m_nState = LAND_IDLE;
    m_route.ClearPoints(32);
    m_detour.ClearPoints(8);
}

void CUnitLand::GetTarget(int32_t& x, int32_t& y, uint8_t& nDirection) const
{
    const uint8_t nFacing = m_pOwner ? m_pOwner->GetDirection()[0] : 0;
    // Compares by order: the states that have a target must be numbered from LAND_PLAN upward,
    // with LAND_TURNING below it.
    if (m_nState >= LAND_PLAN) {
        x = m_nTargetX;
        y = m_nTargetY;
        nDirection = (m_nFlags & LAND_FLAG_FINAL_DIR) ? m_nFinalDir : nFacing;
        return;
    }
    x = m_pOwner ? m_pOwner->GetPosition().x : 0;
    y = m_pOwner ? m_pOwner->GetPosition().y : 0;
    nDirection = m_nState == LAND_TURNING ? m_nFinalDir : nFacing;
}

void CUnitLand::ResetRoute(int)
{
    // Keeps the target and throws away the way to it, so the next turn searches again. A unit that
    // was only finishing a stop halts instead, and a turning or idle one is left alone.
    if (m_nState == LAND_PLAN || m_nState == LAND_FOLLOW) {
        m_route.m_arrPoints.SetSize(0);
        m_nState = LAND_PLAN;
    } else if (m_nState == LAND_FINISH) {
        Halt();
    }
}

int CUnitLand::IsUnreachableTarget(int32_t x, int32_t y, int32_t, int bCheckRoute) const
{
    if (!m_pOwner)
        return 0;
    const CSPoint3D& position = m_pOwner->GetPosition();
    // Answers from the remembered pairs without a route search, so 0 means only that nothing is
    // known against the target. Expired pairs still count until PlanRouteStep removes them.
    const int nMatch = FindNoRoute(position.x, position.y, x, y);
    if (nMatch < 0)
        return 0;
    const CUnitNoRoutePos& entry = m_arrNoRoute[nMatch];
    // When the pair starts where the present route ends, the unit is still walking toward that
    // place; a caller who asks for bCheckRoute does not get the target refused before it arrives.
    if (bCheckRoute && m_nState == LAND_FOLLOW && (m_nFlags & LAND_FLAG_STEPS_PENDING) &&
        entry.nFromX == (m_route.m_nEndX >> ROUTE_SQUARE_SHIFT) && entry.nFromY == (m_route.m_nEndY >> ROUTE_SQUARE_SHIFT))
        return 0;
    return 1;
}

bool CUnitLand::GetNextStepOffSquare(int32_t& x, int32_t& y) const
{
    if (m_nState != LAND_FOLLOW || !m_pOwner)
        return false;
    const CSPoint3D& position = m_pOwner->GetPosition();
    // Looks no further than the queued steps, so false can also mean that the unit stays within
    // its square for as long as the queue reaches.
    for (int i = 0; i < QueueCount(); ++i) {
        const CUnitRouteCache& step = QueueAt(i);
        if ((step.x >> ROUTE_SQUARE_SHIFT) != (position.x >> ROUTE_SQUARE_SHIFT) ||
            (step.y >> ROUTE_SQUARE_SHIFT) != (position.y >> ROUTE_SQUARE_SHIFT)) {
            x = step.x;
            y = step.y;
            return true;
        }
    }
    return false;
}

// ---- the turn ----

int CUnitLand::UpdateTurn()
{
    if (!m_pOwner || m_nState == LAND_IDLE)
        return 0;
    if (m_nState == LAND_TURNING) {
        const uint8_t nFacing = m_pOwner->GetDirection()[0];
        // Within one turn's rate the facing is set exactly, so it cannot swing past the wanted
        // direction and back. With rate 8, a rest of 20 takes steps of 8 and 8 and then the last
        // 4.
        if (std::abs(DirectionDelta(nFacing, m_nFinalDir)) <= m_nTurnRate) {
            m_pOwner->SetHeading(m_nFinalDir);
            m_nState = LAND_IDLE;
            return 0;
        }
        m_pOwner->SetHeading(TurnToward(nFacing, m_nFinalDir, m_nTurnRate));
        m_pOwner->FitToGround(0);
        return 1;
    }
    if (PlanRouteStep() && TakeRouteStep())
        return 1;
    return m_nState != LAND_IDLE;
}

// Returns 1 when there is a step to take this turn and 0 when there is none; the state may have
// changed in either case, which is why UpdateTurn looks at it again afterwards.
int CUnitLand::PlanRouteStep()
{
    if (m_nState == LAND_FINISH)
        return 1;
    if (m_nState == LAND_FOLLOW) {
        if (!(m_nFlags & LAND_FLAG_TARGET_CHANGED)) {
            if (m_nFlags & LAND_FLAG_STEPS_PENDING)
                return 1;
            // The steps are used up. A route that reached its end finishes with the ordered turn
            // or with Stop; a partial one covered just part of the way, so the search is repeated
            // from the present place.
            if (m_route.m_nKind != ROUTE_GRID_PARTIAL) {
                if (m_nFlags & LAND_FLAG_FINAL_DIR)
                    m_nState = LAND_TURNING;
                else
                    Stop();
                return 0;
            }
            m_nState = LAND_PLAN;
        } else if (!(m_nFlags & LAND_FLAG_STEPS_PENDING)) {
            m_nState = LAND_PLAN;
        }
    }
    CWorld* pLevel = m_pOwner->GetLevel();
    if (!pLevel) {
        Halt();
        return 0;
    }
    // The pairs are kept oldest first, so the expired ones lead.
    const uint32_t nTurn = static_cast<uint32_t>(GetSession().m_nGameTurn);
    while (m_arrNoRoute.GetSize() > 0 && m_arrNoRoute[0].nExpiry < nTurn)
        m_arrNoRoute.RemoveAt(0);

    const CSPoint3D& position = m_pOwner->GetPosition();
    const int nMatch = FindNoRoute(position.x, position.y, m_nTargetX, m_nTargetY);
    if (nMatch >= 0) {
        const CUnitNoRoutePos& entry = m_arrNoRoute[nMatch];
        // The pair was entered for the end of the route now being walked, as happens with a
        // shortened straight route. The unit walks on to that end instead of stopping halfway.
        if (m_nState == LAND_FOLLOW && (m_nFlags & LAND_FLAG_STEPS_PENDING) &&
            entry.nFromX == (m_route.m_nEndX >> ROUTE_SQUARE_SHIFT) && entry.nFromY == (m_route.m_nEndY >> ROUTE_SQUARE_SHIFT))
            return 1;
        Stop();
        return 0;
    }
    const CSPoint3D target = {m_nTargetX, m_nTargetY, position.z};
    switch (FindLandRoute(m_route, position, *pLevel, target)) {
    case ROUTE_RESULT_NONE:
        AddNoRoute(position.x, position.y, m_nTargetX, m_nTargetY);
        Stop();
        return 0;
    case ROUTE_RESULT_POSTPONED:
        // A postponed search leaves a following unit on its old route (1) and a planning unit
        // standing (0). Its state is unchanged, so the search is tried again next turn.
        return m_nState != LAND_PLAN;
    default:
        break;
    }
    // The straight way ends short of the target. Remembering the pair from that end to the target
    // keeps the unit from searching again and again once it stands there.
    if (m_route.m_nKind == ROUTE_STRAIGHT_SHORT)
        AddNoRoute(m_route.m_nEndX, m_route.m_nEndY, m_nTargetX, m_nTargetY);
    m_nState = LAND_FOLLOW;
    // Index -1 makes the route's start the current point. RouteFollowStep then first turns the
    // unit toward the first route point, on the spot if it is far off, before it walks.
    m_route.m_nIndex = -1;
    ClearCorner(position.x, position.y);
    // The mask keeps four of the flag bits and drops the rest, which belonged to the old route,
    // before the new steps are marked as pending. The queue and the corner must be reset too,
    // since their steps lead along the old way.
    m_nFlags = static_cast<uint8_t>((m_nFlags & 0x39) | LAND_FLAG_STEPS_PENDING);
    ClearQueue();
    m_nSideX = m_nSideY = 0;
    m_nSideCount = 0;
    return 1;
}

int CUnitLand::TakeRouteStep()
{
    CWorld* pLevel = m_pOwner->GetLevel();
    if (!pLevel) {
        Halt();
        return 0;
    }
    if (m_nFlags & LAND_FLAG_WAITING) {
        // The gate is asked again each turn while the unit waits. Returning 1 without a step keeps
        // the unit active with its queue untouched, so it walks on from the same step later.
        if (IsPassageBlocked(m_nWaitX, m_nWaitY))
            return 1;
        m_nFlags &= ~LAND_FLAG_WAITING;
    }
    CUnitRouteCache step;
    if (m_nState == LAND_FINISH) {
        if (!FinishStep(step)) {
            Halt();
            return 0;
        }
    } else {
        const int nAdded = FillStepQueue();
        if (QueueCount() == 0) {
            Halt();
            return 0;
        }
        // Gates and other units are looked for on every second game turn. Units with parity 0 do
        // it on even turns and those with parity 1 on odd ones, which spreads the cost; on the
        // turns between, the queued step is taken without these checks.
        const bool bParityTurn = (static_cast<uint32_t>(GetSession().m_nGameTurn) & 1) == m_nTurnParity;
        if (bParityTurn && WaitAtPassage(nAdded))
            return 1;
        if (bParityTurn && !(m_nFlags & LAND_FLAG_DETOUR) && FindBlockingUnit(QueueAt(0).x, QueueAt(0).y, false)) {
            // Either way the unit stands still this turn. With a detour found, the queue is filled
            // from it at once; without one the pending flag is cleared, so on the next turn
            // PlanRouteStep ends the route or, if it is partial or the target has changed, plans
            // anew.
            if (StartLocalDetour())
                FillStepQueue();
            else
                m_nFlags &= ~LAND_FLAG_STEPS_PENDING;
            return 1;
        }
        step = QueueAt(0);
        m_nQueueHead = (m_nQueueHead + 1) % QUEUE_SLOTS;
        if (step.nKind & LAND_STEP_LAST)
            m_nFlags &= ~LAND_FLAG_STEPS_PENDING;
        // The last step of a detour that rejoins the route: the steps are marked pending again,
        // and queue and corner start afresh from this step's point, because StartLocalDetour has
        // already set the route index to the point where the walk resumes.
        if ((m_nFlags & LAND_FLAG_DETOUR) && !(m_nFlags & LAND_FLAG_STEPS_PENDING) && m_detour.m_nKind == ROUTE_GRID_PARTIAL) {
            m_nFlags = static_cast<uint8_t>((m_nFlags & 0x7B) | LAND_FLAG_STEPS_PENDING);
            ClearQueue();
            ClearCorner(step.x, step.y);
        }
    }
    const CSPoint3D& from = m_pOwner->GetPosition();
    s_nDistanceWalked += GetLength2D(step.x - from.x, step.y - from.y);
    const CSPoint3D position = {step.x, step.y, from.z};
    const uint8_t anDir[3] = {step.nDirection, m_pOwner->GetDirection()[1], m_pOwner->GetDirection()[2]};
    m_pOwner->TakeWalkStep(position, anDir);
    return 1;
}

int CUnitLand::QueueCount() const
{
    // The number of slots is added before the remainder so that a wrapped tail does not give a
    // negative count: with 9 slots, head 7 and tail 2 the sum is 4.
    return (m_nQueueTail - m_nQueueHead + QUEUE_SLOTS) % QUEUE_SLOTS;
}

int CUnitLand::FillStepQueue()
{
    int nAdded = 0;
    for (;;) {
        const int nCount = QueueCount();
        // Nothing may be queued behind a last step, since the route has ended there.
        if (nCount >= LAND_QUEUE_STEPS || (nCount > 0 && (QueueAt(nCount - 1).nKind & LAND_STEP_LAST)))
            break;
        SStepPoint previous;
        // An empty queue continues from where the unit really stands, otherwise from the last
        // queued step. The unit must therefore not be moved off its queued way without the queue
        // being emptied, or the next step jumps back.
        if (nCount == 0) {
            const CSPoint3D& position = m_pOwner->GetPosition();
            previous = {position.x, position.y, m_pOwner->GetDirection()[0], LAND_STEP_MOVE};
        } else {
            const CUnitRouteCache& last = QueueAt(nCount - 1);
            previous = {last.x, last.y, last.nDirection, last.nKind};
        }
        CUnitRouteCache next;
        if (m_nFlags & LAND_FLAG_DETOUR)
            next = RouteFollowStep(m_detour, previous);
        else if (m_route.m_nKind == ROUTE_STRAIGHT || m_route.m_nKind == ROUTE_STRAIGHT_SHORT)
            next = StraightStep(previous, nCount == 0);
        else
            next = RouteFollowStep(m_route, previous);
        m_aQueue[m_nQueueTail] = next;
        m_nQueueTail = (m_nQueueTail + 1) % QUEUE_SLOTS;
        ++nAdded;
    }
    return nAdded;
}

CUnitRouteCache CUnitLand::StraightStep(const SStepPoint& previous, bool bQueueEmpty) const
{
    CUnitRouteCache step;
    const int nLength = GetLength2D(m_route.m_nEndX - previous.x, m_route.m_nEndY - previous.y);
    if (m_nSpeed >= nLength) {
        // The rest is no longer than one step: the step ends exactly on the route's end and keeps
        // the facing, so no rounding error is left over.
        step = {m_route.m_nEndX, m_route.m_nEndY, previous.nDirection, LAND_STEP_LAST};
        return step;
    }
    step = {previous.x, previous.y, previous.nDirection, LAND_STEP_MOVE};
    StepToward(step.x, step.y, m_route.m_nEndX, m_route.m_nEndY, m_nSpeed, nLength);
    const uint8_t nWanted = DirectionToward(previous.x, previous.y, m_route.m_nEndX, m_route.m_nEndY);
    const int d = std::abs(DirectionDelta(previous.nDirection, nWanted));
    step.nDirection = TurnToward(previous.nDirection, nWanted, m_nTurnRate);
    // Far off the heading the unit turns on the spot before it walks.
    if (d > m_nTurnRate && ((previous.nKind & LAND_STEP_TURN) || d > (bQueueEmpty ? 5 : 2) * m_nTurnRate)) {
        step.x = previous.x;
        step.y = previous.y;
        step.nKind = LAND_STEP_TURN;
    }
    return step;
}

CUnitLand::SSegment CUnitLand::GetRouteSegment(const SUnitRoute& route) const
{
    const int i = route.m_nIndex;
    const int n = route.m_arrPoints.GetSize();
    SSegment segment;
    // Index -1 or less stands for the route's start and any index from the number of points up for
    // its end, so the callers need no special case for the first and last leg.
    auto point = [&](int k, int32_t& x, int32_t& y) {
        if (k < 0) {
            x = route.m_nStartX;
            y = route.m_nStartY;
        } else if (k < n) {
            x = SquareCentre(route.m_arrPoints[k].x);
            y = SquareCentre(route.m_arrPoints[k].y);
        } else {
            x = route.m_nEndX;
            y = route.m_nEndY;
        }
    };
    point(i, segment.qx, segment.qy);
    point(i <= 0 ? -1 : i - 1, segment.ax, segment.ay);
    point(i + 1 < n ? i + 1 : n, segment.bx, segment.by);
    // At the end there is no next segment: the heading stays as it is (0xFF asks for that).
    segment.nNext = i < n ? DirectionToward(segment.qx, segment.qy, segment.bx, segment.by) : 0;
    return segment;
}

void CUnitLand::SetupCorner(const SUnitRoute& route)
{
    // Called each time the route index moves on. Kind 0 with a radius means an arc, kind 0 without
    // one a plain walk to the point, and kind 2 a walk through the point, which becomes kind 1
    // once the point is reached.
    m_nArcRadius = 0;
    const int i = route.m_nIndex;
    if (i < 0 || i >= route.m_arrPoints.GetSize()) {
        m_nCornerKind = 0;
        return;
    }
    const SSegment seg = GetRouteSegment(route);
    const uint8_t a = DirectionToward(seg.ax, seg.ay, seg.qx, seg.qy);
    const uint8_t b = seg.nNext;
    // A slight bend is walked through its point.
    if (std::abs(DirectionDelta(a, b)) <= 7) {
        m_nCornerKind = 2;
        return;
    }
    // A sharper one is rounded on an arc from two thirds of the shorter side before the corner to as far
    // after it; the signed radius comes from the axis on which the two headings differ most.
    const int l = std::min(ApproxDistance(seg.ax, seg.ay, seg.qx, seg.qy), ApproxDistance(seg.qx, seg.qy, seg.bx, seg.by));
    // With sides of 96 and 300 units the arc begins and ends 64 units from the corner. Taking the
    // shorter side keeps both ends on their legs, and the third left over leaves room for the arcs
    // of neighbouring corners.
    const int32_t t = 2 * l / 3;
    const int64_t nSinSum = static_cast<int64_t>(SinTable256(a)) + SinTable256(b);
    const int64_t nCosSum = static_cast<int64_t>(CosTable256(a)) + CosTable256(b);
    const bool bBySine = std::llabs(t * nSinSum) > std::llabs(t * nCosSum);
    // The centre lies one radius sideways from both arc ends, which gives radius = t * (sum of the
    // headings) / (difference of their normals) on either axis. For headings 0 and 64 and t = 64
    // this is 64; for 64 to 0 it is -64, so the sign tells which way the facing runs.
    const int64_t nDivisor = bBySine ? static_cast<int64_t>(SinTable256(a + 64)) - SinTable256(b + 64)
                                     : static_cast<int64_t>(CosTable256(a + 64)) - CosTable256(b + 64);
    if (nDivisor == 0) {
        m_nCornerKind = 2;
        return;
    }
    m_nArcRadius = static_cast<int32_t>(t * (bBySine ? nSinSum : nCosSum) / nDivisor);
    // Elements 0 and 1 hold the point where the arc begins, 2 and 3 the one where it ends, 4 and 5
    // its centre and 6 the progress along it. The centre is computed from both ends and averaged,
    // which evens out their rounding.
    m_anArc[0] = seg.qx - FixedMulTrunc(t, SinTable256(a));
    m_anArc[1] = seg.qy - FixedMulTrunc(t, CosTable256(a));
    m_anArc[2] = seg.qx + FixedMulTrunc(t, SinTable256(b));
    m_anArc[3] = seg.qy + FixedMulTrunc(t, CosTable256(b));
    const uint8_t a64 = static_cast<uint8_t>(a + 64), b64 = static_cast<uint8_t>(b + 64);
    m_anArc[4] = (m_anArc[0] + FixedMulTrunc(m_nArcRadius, SinTable256(a64)) + m_anArc[2] +
                  FixedMulTrunc(m_nArcRadius, SinTable256(b64))) / 2;
    m_anArc[5] = (m_anArc[1] + FixedMulTrunc(m_nArcRadius, CosTable256(a64)) + m_anArc[3] +
                  FixedMulTrunc(m_nArcRadius, CosTable256(b64))) / 2;
    m_anArc[6] = 0;
}

// Makes one turn's step along a grid route, spending the distance r over as many points, corners
// and arcs as it reaches. It moves the route index and the corner fields on, so it must be called
// once per queued step and in order.
CUnitRouteCache CUnitLand::RouteFollowStep(SUnitRoute& route, const SStepPoint& previous)
{
    const int nLast = route.m_arrPoints.GetSize();
    int32_t x = previous.x, y = previous.y;
    uint8_t nFacing = previous.nDirection;
    int r = m_nSpeed;
    bool bEnded = false;
    auto advance = [&]() {
        // The route ends only when its end point itself has been reached, with the index already
        // at nLast; before that the index moves on and the corner at the new point is prepared.
        if (route.m_nIndex >= nLast) {
            bEnded = true;
            return;
        }
        ++route.m_nIndex;
        SetupCorner(route);
    };
    // Each pass consumes distance or ends the step; the bound only guards against a damaged route.
    for (int nPass = 0; r > 0 && !bEnded && nPass < 4 * LAND_QUEUE_STEPS; ++nPass) {
        const SSegment seg = GetRouteSegment(route);
        // At the route's end there is no next heading, and the 0 in the segment would be a real
        // direction, so the present facing takes its place and no turn is asked for.
        const uint8_t nNext = route.m_nIndex < nLast ? seg.nNext : nFacing;
        if (m_nArcRadius != 0 && !m_bOnArc) {
            const int nToStart = ApproxDistance(x, y, m_anArc[0], m_anArc[1]);
            if (nToStart <= r) {
                r -= nToStart;
                x = m_anArc[0];
                y = m_anArc[1];
                // Starting from facing times radius lets the facing be read back later by a plain
                // division, for both signs of the radius.
                m_anArc[6] = nFacing * m_nArcRadius;
                m_bOnArc = 1;
            }
        }
        // An arc without a radius comes only from a damaged save; it is left at once.
        if (m_bOnArc && m_nArcRadius == 0)
            m_bOnArc = 0;
        if (m_bOnArc) {
            const int h = ApproxDistance(x, y, m_anArc[2], m_anArc[3]);
            if (h > r) {
                // Along the arc: progress is the radius times the facing, in direction steps.
                m_anArc[6] += std::min(40 * r, std::abs(m_nArcRadius) * m_nTurnRate);
                nFacing = static_cast<uint8_t>(m_anArc[6] / m_nArcRadius);
                const int64_t f = m_anArc[6] % m_nArcRadius;
                const int64_t nRest = m_nArcRadius - f;
                const uint8_t d64 = static_cast<uint8_t>(nFacing + 64), d65 = static_cast<uint8_t>(nFacing + 65);
                // The remainder f weighs two neighbouring table directions, and the weights add up
                // to the radius, so the unit glides along the arc instead of jumping from one of
                // 256 directions to the next. The division removes the scale of the tables.
                x = m_anArc[4] - static_cast<int32_t>((nRest * SinTable256(d64) + f * SinTable256(d65)) / 65536);
                y = m_anArc[5] - static_cast<int32_t>((nRest * CosTable256(d64) + f * CosTable256(d65)) / 65536);
                break;
            }
            // The arc's end is within reach: the unit is set on it with the next leg's heading,
            // and the distance left over is spent on that leg in the next pass.
            r -= h;
            x = m_anArc[2];
            y = m_anArc[3];
            m_bOnArc = 0;
            m_nArcRadius = 0;
            nFacing = nNext;
            advance();
            continue;
        }
        if (m_nCornerKind == 1) {
            // Through a small corner: walk on toward the next point while turning onto its heading.
            const int e = ApproxDistance(x, y, seg.bx, seg.by);
            if (e > r) {
                StepToward(x, y, seg.bx, seg.by, r, e);
                nFacing = TurnToward(nFacing, nNext, m_nTurnRate);
                if (nFacing == nNext) {
                    m_nCornerKind = 0;
                    advance();
                }
                break;
            }
            m_nCornerKind = 0;
            advance();
            continue;
        }
        const int d = ApproxDistance(x, y, seg.qx, seg.qy);
        if (d > r) {
            StepToward(x, y, seg.qx, seg.qy, r, d);
            break;
        }
        // The point of a slight bend is passed without a stop; kind 1 then turns the unit while it
        // already walks the next leg.
        if (m_nCornerKind == 2) {
            r -= d;
            x = seg.qx;
            y = seg.qy;
            m_nCornerKind = 1;
            continue;
        }
        // The unit is near the point but faces too far off the next leg. It turns on the spot and
        // the rest of the distance is dropped; the index stays, so the following steps go on
        // turning until the heading is within one turn's rate.
        if (std::abs(DirectionDelta(nFacing, nNext)) > m_nTurnRate) {
            nFacing = TurnToward(nFacing, nNext, m_nTurnRate);
            break;
        }
        nFacing = nNext;
        r -= d;
        x = seg.qx;
        y = seg.qy;
        advance();
    }
    CUnitRouteCache step = {x, y, nFacing, bEnded ? LAND_STEP_LAST : LAND_STEP_MOVE};
    if (x == previous.x && y == previous.y && nFacing != previous.nDirection)
        step.nKind |= LAND_STEP_TURN;
    return step;
}

// ---- units in the way ----

bool CUnitLand::FindBlockingUnit(int32_t x, int32_t y, bool bClose) const
{
    const CWorld* pLevel = m_pOwner->GetLevel();
    if (!pLevel)
        return false;
    const int cx = x >> OBJECT_CELL_SHIFT, cy = y >> OBJECT_CELL_SHIFT;
    const int fx = x & ((1 << OBJECT_CELL_SHIFT) - 1), fy = y & ((1 << OBJECT_CELL_SHIFT) - 1);
    // A blocking unit can stand just across a cell border. For x = 1000 the cell is 0 and the
    // offset 1000 is at least 960, so cell 1 is searched as well; the limits keep the range inside
    // the level.
    const int nMinX = std::max(0, cx - (fx < CELL_MARGIN)), nMaxX = std::min(pLevel->GetCellCountX() - 1, cx + (fx >= 1024 - CELL_MARGIN));
    const int nMinY = std::max(0, cy - (fy < CELL_MARGIN)), nMaxY = std::min(pLevel->GetCellCountY() - 1, cy + (fy >= 1024 - CELL_MARGIN));
    return VisitWalkingUnits(*pLevel, nMinX, nMaxX, nMinY, nMaxY, [&](CUnitBase& unit) {
        // The unit itself and its own rider stand at the point anyway and would block each step.
        if (&unit == m_pOwner || &unit == m_pOwner->GetRider())
            return false;
        const CSPoint3D& p = unit.GetPosition();
        // Short of the route's end only a unit right at the point blocks; elsewhere one within 64.
        int nReach = 32;
        // The distance measured is that from the other unit to the route's end: one standing
        // within 64 of the end blocks only within 32 of the point, so a unit can still come close
        // to others gathered at its goal. With bClose the reach is 32 everywhere.
        if (!bClose && ApproxDistance(p.x, p.y, m_route.m_nEndX, m_route.m_nEndY) > 64)
            nReach = 64;
        return ApproxDistance(x, y, p.x, p.y) <= nReach;
    });
}

bool CUnitLand::IsSquareFreeForStep(int32_t x, int32_t y) const
{
    const CWorld* pLevel = m_pOwner->GetLevel();
    return pLevel && IsPointPassable(*pLevel, x, y) && !FindBlockingUnit(x, y, true);
}

bool CUnitLand::IsPassageBlocked(int nSquareX, int nSquareY) const
{
    const CWorld* pLevel = m_pOwner->GetLevel();
    CStoreable* pObject = pLevel ? pLevel->GetObjectAt(nSquareX, nSquareY) : nullptr;
    if (!pObject || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_GATE))
        return false;
    CGate& gate = static_cast<CGate&>(*pObject);
    // A gate that is opening blocks without being asked again. Otherwise RequestPassage decides,
    // where any answer but 0 means wait; the call goes to the gate itself, so this check is not
    // made just to look.
    return gate.IsOpening() || gate.RequestPassage() != 0;
}

bool CUnitLand::WaitAtPassage(int nAdded)
{
    // The steps just queued, newest first, then the step to be taken now.
    for (int i = 0; i <= nAdded; ++i) {
        // A gate is found when a step onto its square enters the queue, so the unit can stop some
        // steps before it. The square is kept for TakeRouteStep to test until the way is clear.
        const CUnitRouteCache& step = i < nAdded ? QueueAt(QueueCount() - 1 - i) : QueueAt(0);
        if (IsPassageBlocked(step.x >> ROUTE_SQUARE_SHIFT, step.y >> ROUTE_SQUARE_SHIFT)) {
            m_nFlags |= LAND_FLAG_WAITING;
            m_nWaitX = step.x >> ROUTE_SQUARE_SHIFT;
            m_nWaitY = step.y >> ROUTE_SQUARE_SHIFT;
            return true;
        }
    }
    return false;
}

bool CUnitLand::StartLocalDetour()
{
    const CSPoint3D& position = m_pOwner->GetPosition();
    const int n = m_route.m_arrPoints.GetSize();
    int32_t tx = 0, ty = 0;
    int nResume = m_route.m_nIndex;
    bool bFound = false, bToEnd = false;
    if (m_route.m_nKind == ROUTE_GRID || m_route.m_nKind == ROUTE_GRID_PARTIAL) {
        auto point = [&](int k, int32_t& px, int32_t& py) {
            px = k < n ? SquareCentre(m_route.m_arrPoints[k].x) : m_route.m_nEndX;
            py = k < n ? SquareCentre(m_route.m_arrPoints[k].y) : m_route.m_nEndY;
        };
        // Looks along the route for the first point without a unit and goes one point further if
        // that is free too. With 5 points, index 2 and only point 2 blocked, the detour leads to
        // point 4 and the route resumes at 5, its end.
        for (int k = std::max<int>(m_route.m_nIndex, 0); k <= n && !bFound; ++k) {
            point(k, tx, ty);
            if (FindBlockingUnit(tx, ty, false))
                continue;
            int32_t ax = 0, ay = 0;
            if (k < n) {
                point(k + 1, ax, ay);
                if (!FindBlockingUnit(ax, ay, false)) {
                    tx = ax;
                    ty = ay;
                    ++k;
                }
            }
            bFound = true;
            nResume = k + 1;
            bToEnd = k >= n;
        }
    } else {
        // Points every 32 units toward the end (8.8 fixed point), the last one the end itself.
        const int nLength = GetLength2D(m_route.m_nEndX - position.x, m_route.m_nEndY - position.y);
        const int nSteps = nLength / 32 + 1;
        auto point = [&](int j, int32_t& px, int32_t& py) {
            if (j >= nSteps) {
                px = m_route.m_nEndX;
                py = m_route.m_nEndY;
                return;
            }
            // At a length of 320 the third point has the fraction 3 * 32 * 256 / 320 = 76, which
            // puts it 95 units along the way. The lower bound of 1 avoids a division by zero when
            // the unit is already at the end.
            const int64_t nFraction = static_cast<int64_t>(j) * 32 * 256 / std::max(nLength, 1);
            px = position.x + static_cast<int32_t>((m_route.m_nEndX - position.x) * nFraction / 256);
            py = position.y + static_cast<int32_t>((m_route.m_nEndY - position.y) * nFraction / 256);
        };
        for (int j = 1; j <= nSteps && !bFound; ++j) {
            point(j, tx, ty);
            if (FindBlockingUnit(tx, ty, false))
                continue;
            int32_t ax = 0, ay = 0;
            if (j < nSteps) {
                point(j + 1, ax, ay);
                if (!FindBlockingUnit(ax, ay, false)) {
                    tx = ax;
                    ty = ay;
                    ++j;
                }
            }
            bFound = true;
            bToEnd = j >= nSteps;
        }
    }
    if (!bFound) {
        // Around the end: beside it to the left, to the right, or beyond it.
        const uint8_t nToEnd = DirectionToward(position.x, position.y, m_route.m_nEndX, m_route.m_nEndY);
        for (uint8_t nDir : {static_cast<uint8_t>(nToEnd + 64), static_cast<uint8_t>(nToEnd - 64), nToEnd}) {
            CSPoint3D around;
            OffsetByDirection(around, {m_route.m_nEndX, m_route.m_nEndY, 0}, nDir, 64);
            if (IsSquareFreeForStep(around.x, around.y)) {
                tx = around.x;
                ty = around.y;
                bFound = bToEnd = true;
                break;
            }
        }
    }
    // Only a route found right away counts; a postponed search is treated like none. The route
    // index is set after this test, so a failed attempt leaves it as it was.
    if (!bFound || FindLandRouteDirect(m_detour, position, *m_pOwner->GetLevel(), m_pOwner, {tx, ty, position.z}) !=
                       ROUTE_RESULT_FOUND) {
        m_nFlags &= ~LAND_FLAG_STEPS_PENDING;
        return false;
    }
    // The kind is used here to say how the detour ends: ROUTE_GRID finishes the walk with it,
    // while ROUTE_GRID_PARTIAL makes TakeRouteStep go back to the main route after its last step.
    m_detour.m_nKind = bToEnd ? ROUTE_GRID : ROUTE_GRID_PARTIAL;
    m_nFlags |= LAND_FLAG_DETOUR;
    m_route.m_nIndex = static_cast<int16_t>(nResume);
    ClearQueue();
    ClearCorner(position.x, position.y);
    m_detour.m_nIndex = -1;
    return true;
}

// ---- stopping ----

int CUnitLand::FinishStep(CUnitRouteCache& step)
{
    const CSPoint3D& position = m_pOwner->GetPosition();
    const uint8_t nFacing = m_pOwner->GetDirection()[0];
    // Each newly chosen side point counts toward the limit of three below. When no free spot is
    // found around the unit, the 0 makes the caller halt it.
    if (m_nSideX == 0 && m_nSideY == 0) {
        if (!FindFreeSpotAround(m_nSideX, m_nSideY))
            return 0;
        ++m_nSideCount;
    }
    const int nLength = GetLength2D(m_nSideX - position.x, m_nSideY - position.y);
    const bool bArrived = m_nSpeed >= nLength;
    step = {m_nSideX, m_nSideY, nFacing, LAND_STEP_MOVE};
    if (!bArrived) {
        step.x = position.x;
        step.y = position.y;
        StepToward(step.x, step.y, m_nSideX, m_nSideY, m_nSpeed, nLength);
        const uint8_t nWanted = DirectionToward(position.x, position.y, m_nSideX, m_nSideY);
        step.nDirection = TurnToward(nFacing, nWanted, m_nTurnRate);
        // More than three turns' worth off the heading, the unit turns on the spot; below that it
        // walks and turns together.
        if (std::abs(DirectionDelta(nFacing, nWanted)) > 3 * m_nTurnRate) {
            step.x = position.x;
            step.y = position.y;
        }
    }
    const CWorld& level = *m_pOwner->GetLevel();
    const bool bPassable = IsPointPassable(level, step.x, step.y);
    const bool bParityTurn = (static_cast<uint32_t>(GetSession().m_nGameTurn) & 1) == m_nTurnParity;
    if (bParityTurn ? IsSquareFreeForStep(step.x, step.y) : bPassable)
        return 0;
    if (!bArrived && bPassable)
        return 1;
    if (m_nSideCount >= 3)
        return 0;
    // The side point did not work out: the unit keeps its place for this turn, and clearing the
    // point makes the next turn choose another.
    step = {position.x, position.y, nFacing, LAND_STEP_MOVE};
    m_nSideX = m_nSideY = 0;
    return 1;
}

bool CUnitLand::FindFreeSpotAround(int32_t& x, int32_t& y) const
{
    // Directions relative to the facing, straight ahead first, then in turn to either side, and
    // behind last. All eight are tried at 64 units before any at 128. Straight behind is written
    // as -128 because 128 does not fit the type; after the cast both are the same direction.
    static constexpr int8_t OFFSETS[] = {0, 32, -32, 64, -64, 96, -96, -128};
    const CSPoint3D& position = m_pOwner->GetPosition();
    const uint8_t nFacing = m_pOwner->GetDirection()[0];
    for (int nDistance : {64, 128}) {
        for (int8_t nOffset : OFFSETS) {
            CSPoint3D spot;
            OffsetByDirection(spot, position, static_cast<uint8_t>(nFacing + nOffset), nDistance);
            if (IsSquareFreeForStep(spot.x, spot.y)) {
                x = spot.x;
                y = spot.y;
                return true;
            }
        }
    }
    return false;
}

// ---- unreachable pairs ----

int CUnitLand::FindNoRoute(int32_t nFromX, int32_t nFromY, int32_t nToX, int32_t nToY) const
{
    const int fx = nFromX >> ROUTE_SQUARE_SHIFT, fy = nFromY >> ROUTE_SQUARE_SHIFT;
    const int tx = nToX >> ROUTE_SQUARE_SHIFT, ty = nToY >> ROUTE_SQUARE_SHIFT;
    for (int i = m_arrNoRoute.GetSize() - 1; i >= 0; --i) {
        const CUnitNoRoutePos& entry = m_arrNoRoute[i];
        // Distances are in squares, so a known failure also covers nearby starts and targets: up
        // to 4 squares from the remembered target and fewer than 7 from the remembered start. The
        // newest pair is looked at first and wins when several match.
        if (ApproxDistance(entry.nToX, entry.nToY, tx, ty) <= 4 && ApproxDistance(entry.nFromX, entry.nFromY, fx, fy) < 7)
            return i;
    }
    return -1;
}

void CUnitLand::AddNoRoute(int32_t nFromX, int32_t nFromY, int32_t nToX, int32_t nToY)
{
    // When full, the oldest pair gives way. Each pair gets the same lifetime and is added at the
    // end, so the list stays sorted by expiry, which PlanRouteStep relies on when it removes
    // expired pairs only from the front.
    if (m_arrNoRoute.GetSize() >= LAND_NO_ROUTE_ENTRIES)
        m_arrNoRoute.RemoveAt(0);
    CUnitNoRoutePos entry;
    entry.nFromX = static_cast<uint16_t>(nFromX >> ROUTE_SQUARE_SHIFT);
    entry.nFromY = static_cast<uint16_t>(nFromY >> ROUTE_SQUARE_SHIFT);
    entry.nToX = static_cast<uint16_t>(nToX >> ROUTE_SQUARE_SHIFT);
    entry.nToY = static_cast<uint16_t>(nToY >> ROUTE_SQUARE_SHIFT);
    entry.nExpiry = static_cast<uint32_t>(GetSession().m_nGameTurn) + LAND_NO_ROUTE_TURNS;
    m_arrNoRoute.Add(entry);
}

void CUnitLand::ClearCorner(int32_t x, int32_t y)
{
    // A zero radius together with the cleared kind and arc mark means that no corner is under way;
    // SetupCorner prepares the next one when the route index moves on.
    m_nArcRadius = 0;
    m_nCornerKind = 0;
    m_bOnArc = 0;
    for (int i = 0; i < 6; i += 2) {
        m_anArc[i] = x;
        m_anArc[i + 1] = y;
    }
    m_anArc[6] = 0;
}


// The per-turn flight step of CUnitFlyable: attitude smoothing, the altitude corridor, take-off and
// landing, hovering, and the steering of a flying turn with the pushes of neighbours, the speed ramps,
// arrival and giving up.
#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/GroundFit.h"
#include "gamecore/Gameplay/Movement/FlightTables.h"
#include "gamecore/Gameplay/Movement/UnitFlyable.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"

namespace {

// The corridor above G (the ground + 128): from G + 192 to G + 2048.
constexpr int32_t GROUND_CLEARANCE = 128;
constexpr int32_t CORRIDOR_LOW = 192;
constexpr int32_t CORRIDOR_HIGH = 2048;
// A flyer keeps four terrain squares away from the level's edges.
constexpr int32_t EDGE_BAND = 4 * 256;
// Near-destination distances: arrival, braking, giving up after this many turns without progress.
constexpr int32_t ARRIVAL_DISTANCE = 16;
constexpr int32_t BRAKING_DISTANCE = 2048;
constexpr int32_t STUCK_TURN_LIMIT = 40;
// Height of the landing approach above the ground (128 + 256).
constexpr int32_t APPROACH_HEIGHT = 384;

// Moves the value by at most nStep without overshooting: -3 toward 7 with step 2 gives -1, and 6
// toward 7 gives 7. The values are plain signed numbers that do not wrap round the circle, and
// nStep must not be negative because std::clamp needs ordered bounds.
int8_t StepToward(int8_t nValue, int8_t nTarget, int32_t nStep)
{
    const int32_t d = nTarget - nValue;
    return static_cast<int8_t>(nValue + std::clamp(d, -nStep, nStep));
}

// The product is taken in 64 bits so that large components cannot overflow. Division cuts toward
// zero, so repeated scaling ends at rest: 1 at 85 percent is already 0.
void ScalePercent(CSPoint3D& v, int32_t nPercent)
{
    v = {static_cast<int32_t>(v.x * static_cast<int64_t>(nPercent) / 100),
         static_cast<int32_t>(v.y * static_cast<int64_t>(nPercent) / 100),
         static_cast<int32_t>(v.z * static_cast<int64_t>(nPercent) / 100)};
}

bool IsHorizontalZero(const CSPoint3D& v)
{
    return v.x == 0 && v.y == 0;
}

// The cells of 1024 units that a box of nReach around the point meets, clamped to the level.
SCellRange CellsOfBox(const CWorld& level, int32_t x, int32_t y, int32_t nReach)
{
    const int nLastX = GetCellColumns(level) - 1, nLastY = GetCellRows(level) - 1;
    // The shift rounds down for negative values too, and the clamp then maps them to the border
    // cells. With x = 1500 and a reach of 600 the columns run from 900 >> 10 = 0 to 2100 >> 10 =
    // 2.
    return {std::clamp((x - nReach) >> 10, 0, nLastX), std::clamp((x + nReach) >> 10, 0, nLastX),
            std::clamp((y - nReach) >> 10, 0, nLastY), std::clamp((y + nReach) >> 10, 0, nLastY)};
}

} // namespace

// The flyer's own position and attitude are the master copy. They are written to the unit before
// the step, so that the step starts with both in agreement, and again after it to show the result.
int CUnitFlyable::UpdateTurn()
{
    // Counts in every state, landed included; StepFlight compares it with the scan interval.
    ++m_nTurnsSinceScan;
    ApplyToUnit();
    switch (m_nFlightState) {
    case FLIGHT_LANDED:
        m_nLastStep = 0;
        return 0;
    case FLIGHT_TAKING_OFF:
    case FLIGHT_LANDING: StepTakeOffOrLanding(); break;
    case FLIGHT_HOVERING: StepHovering(); break;
    case FLIGHT_FLYING: StepFlying(); break;
    default: break;
    }
    ApplyToUnit();
    return IsActive();
}

// Calls SetPosition only when the position or one of the three angles differs, so a resting flyer
// costs no update. Without an owner in a level nothing is written.
void CUnitFlyable::ApplyToUnit()
{
    if (!m_pOwner || !m_pOwner->GetLevel())
        return;
    const uint8_t anDir[3] = {m_nYaw, m_nPitch, m_nRoll};
    const CSPoint3D& at = m_pOwner->GetPosition();
    const uint8_t(&anOwner)[3] = m_pOwner->GetDirection();
    if (at.x != m_ptPos.x || at.y != m_ptPos.y || at.z != m_ptPos.z || anOwner[0] != anDir[0] ||
        anOwner[1] != anDir[1] || anOwner[2] != anDir[2])
        m_pOwner->SetPosition(m_ptPos, anDir);
}

// ---- attitude ----

void CUnitFlyable::StepAttitude()
{
    // Yaw is frozen during the vertical phases: with the target pinned to the current yaw, no turn
    // ordered earlier carries on.
    if (m_nFlightState == FLIGHT_TAKING_OFF || m_nFlightState == FLIGHT_LANDING) {
        m_nTargetYaw = m_nYaw;
    } else {
        const SDirectionDiff yaw = GetDirectionDiff(m_nYaw, m_nTargetYaw);
        // Directions are bytes, so the cast wraps round the full circle: yaw 250 turned by +10
        // becomes 4.
        m_nYaw = static_cast<uint8_t>(m_nYaw + yaw.nSense * GetYawStep(m_nYawClass, yaw.nMagnitude));
    }

    // The take-off step counts from 0 to 30 and then falls to -1, which means that no take-off is
    // running. Both pitch branches must advance it, or the speed ramp would stall.
    const auto advanceTakeOff = [this] {
        if (m_nTakeOffStep >= 0 && ++m_nTakeOffStep > 30)
            m_nTakeOffStep = -1;
    };
    int8_t nPitch = static_cast<int8_t>(m_nPitch);
    // During steps 0 to 14 of a ramp the nose moves toward the climb pitch by 2 a turn, and by 1
    // once it is within 2 of the target, so it does not overshoot.
    if (m_bAttitudeRamp && m_nTakeOffStep >= 0 && m_nTakeOffStep <= 14) {
        if (m_nFlightState != FLIGHT_LANDING)
            m_nTargetPitch = static_cast<int8_t>(GetClimbPitch(m_nBankClass));
        nPitch = StepToward(nPitch, m_nTargetPitch, std::abs(m_nTargetPitch - nPitch) < 3 ? 1 : 2);
        advanceTakeOff();
    } else {
        m_bAttitudeRamp = 0;
        advanceTakeOff();
        // This range test depends on the order of the flight states. Take-off and hovering choose
        // their target pitch in their own step methods; a flying unit gets one from its speed,
        // taken as the sum of the absolute velocity components.
        if (m_nFlightState < FLIGHT_TAKING_OFF || m_nFlightState > FLIGHT_HOVERING) {
            const int32_t nSum = std::abs(m_vVelocity.x) + std::abs(m_vVelocity.y) + std::abs(m_vVelocity.z);
            m_nTargetPitch = static_cast<int8_t>(-GetSpeedPitch(m_nBankClass, nSum));
        }
        nPitch = StepToward(nPitch, m_nTargetPitch, 1);
    }
    m_nPitch = static_cast<uint8_t>(nPitch);

    const int8_t nRoll = static_cast<int8_t>(m_nRoll);
    const int32_t nRollStep = m_nTurnBoost ? GetRollStep(std::abs(m_nTargetRoll - nRoll)) : 1;
    m_nRoll = static_cast<uint8_t>(StepToward(nRoll, m_nTargetRoll, nRollStep));
}

// Returns the vertical push that brings the flyer back into the corridor, positive for up, and
// asks for a flight step when it is not 0. Over ground at 1000 the corridor runs from 1320 to
// 3176: height 1300 gives +40 because a shortfall counts double, height 3200 gives -24.
int32_t CUnitFlyable::CheckCorridor()
{
    const CWorld* pLevel = GetOwnerLevel();
    if ((m_nFlyFlags & FLY_FLAG_FREE_HEIGHT) || !pLevel)
        return 0;
    const int32_t nGround = GetGroundHeight(*pLevel, m_ptPos.x, m_ptPos.y);
    const int32_t g = nGround + GROUND_CLEARANCE;
    // Applies only to moves to an exact 3D point, within about 64 units of it horizontally, when
    // that point lies at or below the corridor's floor. Without it the correction would keep
    // lifting the flyer away from its goal.
    const bool bNearExactGoal =
        (m_nFlyFlags & (FLY_FLAG_MOVE_3D | FLY_FLAG_REACHED_3D)) &&
        ApproxLength2D(std::abs(m_ptPos.x - m_ptDest.x), std::abs(m_ptPos.y - m_ptDest.y)) <= 64 &&
        g + CORRIDOR_LOW >= m_ptDest.z;
    int32_t nCorrection = 0;
    if (bNearExactGoal) {
        // A point below the corridor may be reached; only the ground itself stops the flyer.
        if (m_ptPos.z < nGround - 6)
            nCorrection = (nGround - 6 - m_ptPos.z) * 2;
    } else if (m_ptPos.z < g + CORRIDOR_LOW) {
        nCorrection = (g + CORRIDOR_LOW - m_ptPos.z) * 2;
    } else if (m_ptPos.z > g + CORRIDOR_HIGH) {
        nCorrection = g + CORRIDOR_HIGH - m_ptPos.z;
    }
    if (nCorrection != 0)
        m_bReplan = 1;
    return nCorrection;
}

// ---- take-off, landing, hovering ----

void CUnitFlyable::MarkProximityOfUnitsAround()
{
    CWorld* pLevel = GetOwnerLevel();
    if (!pLevel)
        return;
    VisitObjectsInCells(*pLevel, CellsOfBox(*pLevel, m_ptPos.x, m_ptPos.y, m_nRadius + 64), false,
                        [](CStoreable* pObject, void* pContext) {
                            auto* pSelf = static_cast<CUnitFlyable*>(pContext);
                            // The class check must come before the cast, since the cells also hold
                            // objects that are not units. The other flyer does the checking here,
                            // with this one as its argument; this one keeps to its line.
                            if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE)) {
                                if (CUnitFlyable* pOther = GetAvoidingFlyer(*static_cast<CUnitBase*>(pObject)))
                                    pOther->CheckFlyerProximity(*pSelf);
                            }
                            return true;
                        },
                        this);
}

// Take-off and landing move straight toward the waypoint, without the pushes, ramps and step
// limits of StepFlight. Only the speed along the line varies, by height.
void CUnitFlyable::StepTakeOffOrLanding()
{
    m_nLastStep = 0;
    StepAttitude();
    // The landing place is tested again on every turn of the descent. If it can no longer be used,
    // Land() takes over and this turn makes no move.
    if (m_nFlightState == FLIGHT_LANDING && !CanLandAt(m_anLandingPlace[0], m_anLandingPlace[1])) {
        Land();
        return;
    }
    MarkProximityOfUnitsAround();
    m_nTargetRoll = 0;
    CSPoint3D step = {m_ptWaypoint.x - m_ptPos.x, m_ptWaypoint.y - m_ptPos.y, m_ptWaypoint.z - m_ptPos.z};
    const int32_t nHeightDiff = std::abs(step.z);
    int32_t nVertical = 0;
    if (m_nFlightState == FLIGHT_TAKING_OFF) {
        const CWorld* pLevel = GetOwnerLevel();
        // A climb takes its speed from the height already gained above the ground, a descent from
        // the height still left, so both are governed by their distance to the ground end.
        const int32_t nAbove = pLevel ? m_ptPos.z - GetGroundHeight(*pLevel, m_ptPos.x, m_ptPos.y) : nHeightDiff;
        if (nHeightDiff < 200)
            m_nTargetPitch = 0;
        else if (nAbove > 200)
            m_nTargetPitch = static_cast<int8_t>(GetClimbPitch(m_nBankClass));
        nVertical = GetVerticalSpeed(nAbove);
    } else {
        m_nTargetPitch = m_ptPos.z - m_ptWaypoint.z > 200 ? static_cast<int8_t>(GetClimbPitch(m_nBankClass))
                                                          : static_cast<int8_t>(m_nLandingPitch);
        nVertical = GetVerticalSpeed(nHeightDiff);
    }
    // While the height left exceeds the speed, the step is scaled to that speed. Otherwise the
    // whole remainder is taken, so the flyer lands exactly on the waypoint: with a speed of 12 and
    // 10 left it moves 10.
    if (nVertical < nHeightDiff)
        ScaleToLength(step, nVertical);
    m_vVelocity = step;
    m_nStepLength = 128;
    m_ptPos = {m_ptPos.x + step.x, m_ptPos.y + step.y, m_ptPos.z + step.z};

    if (m_nFlightState == FLIGHT_TAKING_OFF) {
        if (std::abs(m_ptPos.z - m_ptWaypoint.z) > 2)
            return;
        m_nFlyFlags = (m_nFlyFlags & ~0x5) | FLY_FLAG_RESET;
        EndMove();
        m_nFlightState = FLIGHT_HOVERING;
        FlyTo2D(m_ptDest.x, m_ptDest.y);
        // Set after FlyTo2D so that this value holds. Starting at 8 skips the waiting steps 0 to 4
        // of StepFlying, as the flyer is already in the air.
        m_nTakeOffStep = 8;
        m_anLandingPlace[0] = m_anLandingPlace[1] = -1;
    } else if (std::abs(m_ptPos.z - m_ptDest.z) <= 5) {
        // The landing flags are cleared together with the change of state, so no old approach is
        // left pending. From the next turn UpdateTurn returns early for the landed flyer.
        HoldPosition();
        m_nFlyFlags &= ~(FLY_FLAG_LANDING_CHOSEN | FLY_FLAG_LANDING_APPROACH);
        m_nFlightState = FLIGHT_LANDED;
    }
}

void CUnitFlyable::StepHovering()
{
    ++m_nHoverTurns;
    m_nLastStep = 0;
    // Read before CheckCorridor, which can set m_bReplan itself; the flight step below must answer
    // only a request that was there when the turn began.
    const bool bReplan = m_bReplan != 0;
    // Without a request the attitude moves every second turn only, which halves the pace of the
    // wobble.
    if (bReplan || (m_nHoverTurns & 1))
        StepAttitude();
    if (!(m_nFlyFlags & FLY_FLAG_NO_WOBBLE) && m_nHoverTurns % 5 == 0) {
        if (m_nFlyFlags & FLY_FLAG_LEVEL_WOBBLE) {
            m_nTargetPitch = m_nTargetRoll = 0;
        } else {
            // Each axis swings to the other side once it has reached its target: pitch between -2
            // and 2, roll between -7 and 7. From a target of 0 the first swing goes negative.
            if (static_cast<int8_t>(m_nPitch) == m_nTargetPitch)
                m_nTargetPitch = m_nTargetPitch < 0 ? 2 : -2;
            if (static_cast<int8_t>(m_nRoll) == m_nTargetRoll)
                m_nTargetRoll = m_nTargetRoll < 0 ? 7 : -7;
        }
    }
    // Without a request the corridor check may only raise one, for the next turn.
    const int32_t nCorrection = CheckCorridor();
    if (bReplan)
        StepFlight(nCorrection);
    StartLandingApproach();
}

void CUnitFlyable::StepFlying()
{
    StepAttitude();
    // The first turns of a take-off from hovering only turn the flyer.
    if (m_nTakeOffStep >= 0 && m_nTakeOffStep <= 4)
        return;
    // Unlike in hovering, a correction found here sets m_bReplan in time for the test below, so
    // the flight step follows in the same turn.
    const int32_t nCorrection = CheckCorridor();
    if (m_bReplan)
        StepFlight(nCorrection);
    StartLandingApproach();
}

// ---- the flight step ----

void CUnitFlyable::ScanNeighbours(CSPoint3D& push)
{
    CWorld* pLevel = GetOwnerLevel();
    if (!pLevel)
        return;
    // Carries both pointers through the single context argument. It lives on the stack, so it is
    // valid only for the duration of the visit.
    struct SScan {
        CUnitFlyable* pSelf;
        CSPoint3D* pPush;
    } scan = {this, &push};
    VisitObjectsInCells(*pLevel, CellsOfBox(*pLevel, m_ptPos.x, m_ptPos.y, m_nRadius + 64), false,
                        [](CStoreable* pObject, void* pContext) {
                            auto& scan = *static_cast<SScan*>(pContext);
                            scan.pSelf->ComputeAvoidance(*pObject, *scan.pPush);
                            return true;
                        },
                        &scan);
    // The contact count, cleared by StepFlight just before the scan, decides the wait until the
    // next one. As the test there is strict, an interval of 3 means the next scan comes on the
    // fourth turn.
    m_nScanInterval = ::GetScanInterval(m_nFlyerContacts);
    m_nTurnsSinceScan = 0;
}

// Works out the wanted step W by direction; true when the flyer keeps its momentum this turn.
bool CUnitFlyable::SteerTowardWaypoint(CSPoint3D& wanted, int32_t nDistance, bool& bSkipRamps)
{
    // The point looked at comes first and the viewpoint second, so this is the heading of the
    // wanted vector seen from the origin.
    const uint8_t nToward = GetAngleFromTo(wanted.x, wanted.y, 0, 0);
    const SDirectionDiff turn = GetDirectionDiff(m_nYaw, nToward);
    // The boost must already be running: nothing in this method raises it from 0, and the path
    // below clears it as soon as the turn is narrow or the waypoint near.
    if (turn.nMagnitude > 8 && nDistance > 512 && m_nTurnBoost != 0) {
        // A wide turn: bank into it and swing the heading by the growing boost.
        if (m_nRoll == static_cast<uint8_t>(m_nTargetRoll) || IsHorizontalZero(m_vVelocity)) {
            const int32_t nRoll = turn.nSense * (turn.nMagnitude / 3);
            if ((nRoll < 0) != (m_nTargetRoll < 0)) {
                const int32_t nLimit = GetRollLimit(m_nTurnClass);
                m_nTargetRoll = static_cast<int8_t>(std::clamp(nRoll, -nLimit, nLimit));
            }
        }
        m_nTurnBoost = std::min(m_nTurnBoost + 1, 15);
        // The heading swings by the boost but not past the waypoint. With yaw 10, a turn of 60 in
        // the negative sense and boost 15, it is -5, which wraps to 251.
        const uint8_t nHeading = static_cast<uint8_t>(m_nYaw + turn.nSense * std::min(turn.nMagnitude, m_nTurnBoost));
        DirectionToVector(nHeading, nDistance, wanted.x, wanted.y);
        CutToLength(wanted, m_nSpeed);
        // Until the bank is complete the flyer holds its course. The velocity times 1000 drowns
        // the pushes in the sum made by StepFlight, and LimitStep then cuts the length back, so in
        // effect only the direction survives. Saturation keeps the large values within range.
        if (m_nRoll != static_cast<uint8_t>(m_nTargetRoll) && !IsHorizontalZero(m_vVelocity)) {
            wanted = {SaturateToInt32(m_vVelocity.x * 1000LL), SaturateToInt32(m_vVelocity.y * 1000LL),
                      SaturateToInt32(m_vVelocity.z * 1000LL)};
            return true;
        }
        return false;
    }
    m_nTurnBoost = 0;
    int32_t nLimit = m_nSpeed;
    if (m_nFlyFlags & FLY_FLAG_HEIGHT_ONLY) {
        // Straight up or down: slow near the start of a climb and near the end of a descent.
        const int32_t nHeight = m_ptDest.z < m_ptPos.z ? m_ptPos.z - m_ptDest.z : m_ptPos.z - m_ptStart.z;
        nLimit = GetVerticalSpeed(nHeight);
        // When the vertical limit is already below the normal speed, the take-off and brake ramps
        // are left out, or the flyer would be slowed twice.
        bSkipRamps = nLimit < m_nSpeed;
    }
    CutToLength(wanted, nLimit);
    return false;
}

void CUnitFlyable::ApplySpeedRamps()
{
    const auto scale = [this](int32_t nPercent) { ScalePercent(m_vVelocity, nPercent); };
    if (m_nTakeOffStep >= 0 && m_nTakeOffStep <= 29) {
        scale(GetTakeOffRamp(m_nTakeOffStep));
        m_nSpeedPercent = GetTakeOffRamp(m_nTakeOffStep);
    }
    // Braking counts down to 0, and -1 means that no braking is wanted. The percentage stored is
    // that of the next lower step, so a cancelled brake resumes from there. At 0 neither branch
    // runs and the percentage stays as it is.
    if (m_nBrakeStep >= 1) {
        scale(GetBrakeRamp(m_nBrakeStep));
        --m_nBrakeStep;
        m_nSpeedPercent = GetBrakeRamp(m_nBrakeStep);
    } else if (m_nBrakeStep < 0 && m_nTakeOffStep < 0) {
        // Recovers 5 points a call once no ramp is active: from 60 percent it takes 8 calls to
        // reach 100.
        scale(m_nSpeedPercent);
        m_nSpeedPercent = std::min(m_nSpeedPercent + 5, 100);
    }
}

void CUnitFlyable::LimitStep(int32_t nDistance)
{
    // A step covers at most half the remaining distance, so the flyer closes in without passing
    // the waypoint: with 100 left and a speed of 80 the limit is 50. A distance of 0 or 1 is taken
    // whole.
    const int32_t nHalf = nDistance <= 1 ? nDistance : nDistance / 2;
    const int32_t nLimit = std::min(nHalf, m_nSpeed);
    const int32_t nLength = VectorLength(m_vVelocity);
    if (nLength <= nLimit) {
        if (nLength >= nDistance && nDistance >= 2)
            ScaleToLength(m_vVelocity, nDistance / 2);
    } else {
        ScaleToLength(m_vVelocity, nLimit >= nDistance && nDistance > 1 ? nDistance / 2 : nLimit);
    }
    // Speed changes by at most 2 units a turn.
    CutToLength(m_vVelocity, m_nLastStep + 2);
    // The lower bound applies only when no brake is set: a drop from 40 to 30 is raised to 38. A
    // zero vector is left alone, as it has no direction to scale.
    const int32_t nNow = VectorLength(m_vVelocity);
    if (m_nBrakeStep == -1 && m_nLastStep > 2 && nNow != 0 && nNow < m_nLastStep - 2)
        ScaleToLength(m_vVelocity, m_nLastStep - 2);
    // Hovering, take-off and landing zero this value each turn, so the first flight step after
    // them is at most 2 units long.
    m_nLastStep = VectorLength(m_vVelocity);
}

void CUnitFlyable::MoveInsideLevel()
{
    if (const CWorld* pLevel = GetOwnerLevel()) {
        // A step that would take the flyer into the band along an edge, or deeper into it, is dropped;
        // one that leads out of the band is kept, so a flyer placed near an edge can still leave it.
        const auto keepOut = [](int32_t& v, int32_t p, int32_t nSize) {
            const int32_t n = p + v;
            if ((n < EDGE_BAND && v < 0) || (n >= nSize - EDGE_BAND && v > 0))
                v = 0;
        };
        // The axes are tested separately, so a flyer that meets an edge at an angle slides along
        // it. On a level 64 squares wide x stays within 1024 to 15359: from 1030 a step of -10 is
        // dropped, from 500 a step of +10 is kept.
        keepOut(m_vVelocity.x, m_ptPos.x, pLevel->GetWidth() * 256);
        keepOut(m_vVelocity.y, m_ptPos.y, pLevel->GetHeight() * 256);
    }
    m_ptPos = {m_ptPos.x + m_vVelocity.x, m_ptPos.y + m_vVelocity.y, m_ptPos.z + m_vVelocity.z};
}

void CUnitFlyable::ChooseAttitudeTargets(bool bRampRunning)
{
    const int32_t nMoved = VectorLength(m_vVelocity);
    // With no final direction to turn to, a flyer that hardly moves goes over to hovering.
    // Clearing m_bReplan keeps StepFlight from running again until something asks for it.
    if (nMoved <= 1 && !bRampRunning && m_nTargetDirection < 0) {
        HoldPosition();
        m_nFlightState = FLIGHT_HOVERING;
        m_bReplan = 0;
        m_vVelocity = {};
        m_nTargetRoll = 0;
        return;
    }
    // The heading follows the motion only above 70 percent of full speed or during take-off: at
    // speed 80 a step of 57 qualifies, 56 does not.
    if (nMoved > 2 && (nMoved * 10 > m_nSpeed * 7 || bRampRunning)) {
        // Pushes from obstacles can drive the flyer sideways, so it faces the waypoint instead of
        // its momentary velocity.
        if (m_nObstacleContacts > 0 && !bRampRunning) {
            m_nTargetYaw = GetAngleFromTo(m_ptWaypoint.x, m_ptWaypoint.y, m_ptPos.x, m_ptPos.y);
            m_nTargetRoll = 0;
            return;
        }
        uint8_t nHeading = m_nYaw;
        if (!IsHorizontalZero(m_vVelocity))
            nHeading = GetAngleFromTo(m_vVelocity.x, m_vVelocity.y, 0, 0);
        else if (m_nTargetDirection >= 0)
            nHeading = static_cast<uint8_t>(m_nTargetDirection);
        const SDirectionDiff turn = GetDirectionDiff(m_nYaw, nHeading);
        // During a boosted turn SteerTowardWaypoint owns the target roll, and it must not be
        // overwritten here.
        if (m_nTurnBoost == 0)
            m_nTargetRoll = static_cast<int8_t>(turn.nSense * GetTurnRoll(m_nTurnClass, turn.nMagnitude));
        if (turn.nMagnitude > 2) {
            if (bRampRunning) {
                // During take-off the target yaw closes a quarter of the gap each time, so a gap
                // of 40 moves it by 10 and the nose swings round gently.
                const SDirectionDiff rest = GetDirectionDiff(m_nTargetYaw, nHeading);
                m_nTargetYaw = static_cast<uint8_t>(m_nTargetYaw + rest.nSense * rest.nMagnitude / 4);
            } else {
                m_nTargetYaw = nHeading;
            }
        }
        return;
    }
    if (m_nTargetDirection < 0) {
        m_nTargetYaw = m_nYaw;
        if (nMoved <= 2)
            m_nTargetRoll = 0;
        return;
    }
    // Slow or standing with a final direction set: turn to it on the spot. CheckArrival waits for
    // this facing before it ends the move.
    const uint8_t nFinal = static_cast<uint8_t>(m_nTargetDirection);
    const SDirectionDiff turn = GetDirectionDiff(m_nYaw, nFinal);
    m_nTargetYaw = nFinal;
    m_nTargetRoll = static_cast<int8_t>(turn.nSense * GetTurnRoll(m_nTurnClass, turn.nMagnitude));
}

// Must run before StartLandingDescent, not after it: this method sets the hovering state and
// clears m_bReplan, which would cancel a descent just begun.
void CUnitFlyable::HoldAndHover()
{
    HoldPosition();
    m_nFlightState = FLIGHT_HOVERING;
    m_nBrakeStep = -1;
    m_nHoverTurns = 0;
    m_bReplan = 0;
    m_vVelocity = {};
    m_nTargetRoll = 0;
}

void CUnitFlyable::StartLandingDescent()
{
    CWorld* pLevel = GetOwnerLevel();
    if (!pLevel || !m_pOwner)
        return;
    m_ptStart = m_ptPos;
    // The height and pitch at which the owner's footprint fits the ground of the landing place.
    CSPoint3D fitted = {m_anLandingPlace[0], m_anLandingPlace[1], GetGroundHeight(*pLevel, m_anLandingPlace[0], m_anLandingPlace[1])};
    uint8_t anDir[3] = {m_nYaw, 0, 0};
    int32_t anCorners[4];
    FitFootprintToTerrain(*pLevel, m_pOwner->GetFootprintParams(), m_pOwner->GetTerrainFitFlags(), fitted, anDir, 0,
                          false, anCorners);
    m_nLandingPitch = anDir[1];
    // The fit works on the ground height of the place; the bottom offset is added because the
    // flyer's position is not at its underside.
    m_ptDest = {fitted.x, fitted.y, fitted.z + GetBottomOffset()};
    m_ptWaypoint = m_ptDest;
    m_nFlightState = FLIGHT_LANDING;
    m_bReplan = 1;
    // Starting from the largest value, the first distance measured afterwards cannot count as a
    // lack of progress.
    m_nBestDistance = INT_MAX;
}

void CUnitFlyable::CheckArrival()
{
    const int32_t dx = std::abs(m_ptPos.x - m_ptWaypoint.x), dy = std::abs(m_ptPos.y - m_ptWaypoint.y);
    const int32_t nLeft = (m_nFlyFlags & FLY_FLAG_MOVE_3D)
                              ? GetLength3D(dx, dy, m_ptPos.z - m_ptWaypoint.z)
                              : GetLength2D(dx, dy);
    const bool bApproach = (m_nFlyFlags & FLY_FLAG_LANDING_APPROACH) != 0;
    // A landing approach does not wait for the final direction, since the yaw is frozen during the
    // descent anyway.
    const bool bFacingDone = m_nTargetDirection < 0 || m_nYaw == static_cast<uint8_t>(m_nTargetDirection) || bApproach;
    if (m_nFlightState == FLIGHT_FLYING && nLeft < ARRIVAL_DISTANCE && bFacingDone) {
        HoldAndHover();
        if (bApproach)
            StartLandingDescent();
    } else if (m_nFlightState == FLIGHT_FLYING && nLeft < BRAKING_DISTANCE && bFacingDone) {
        // q is the square of the turns left at full speed, so its root is the brake step: 300
        // units at speed 60 give 25 and step 5. Braking begins below 20 turns. The lower bound of
        // 1 prevents a division by zero.
        const int64_t nSpeed = std::max(m_nSpeed, 1);
        const int64_t q = static_cast<int64_t>(nLeft) * nLeft / (nSpeed * nSpeed);
        if (q < 400 && m_nTurnBoost == 0)
            m_nBrakeStep = static_cast<int32_t>(ISqrtTable(static_cast<uint32_t>(q)));
        // m_nBestDistance holds the distance of the previous call, not the smallest one seen. At
        // speed 40 after a distance of 500, anything from 480 up counts as a turn without
        // progress.
        if (m_vVelocity.z == 0 && static_cast<int64_t>(nLeft) >= static_cast<int64_t>(m_nBestDistance) - m_nSpeed / 2 &&
            ++m_nStuckTurns > STUCK_TURN_LIMIT) {
            // Giving up makes the present position the goal, so nothing pulls the flyer back to
            // the point it could not reach.
            m_ptWaypoint = m_ptDest = m_ptPos;
            HoldAndHover();
            if (bApproach)
                StartLandingDescent();
        }
    }
    m_nBestDistance = nLeft;
}

void CUnitFlyable::StartLandingApproach()
{
    const CWorld* pLevel = GetOwnerLevel();
    // True only for a place chosen but not yet approached. As this is called after each hovering
    // or flying turn, the second flag keeps the approach from restarting every time.
    if (!pLevel || (m_nFlyFlags & (FLY_FLAG_LANDING_CHOSEN | FLY_FLAG_LANDING_APPROACH)) != FLY_FLAG_LANDING_CHOSEN ||
        !CanLandAt(m_anLandingPlace[0], m_anLandingPlace[1]))
        return;
    const int32_t x = m_anLandingPlace[0], y = m_anLandingPlace[1];
    m_ptDest = {x, y, GetGroundHeight(*pLevel, x, y) + APPROACH_HEIGHT};
    m_ptWaypoint = m_ptDest;
    EnterFlight(m_nFlightState);
    // The flags are set after EnterFlight, so whatever that call does to them cannot undo the
    // approach.
    m_nFlyFlags = (m_nFlyFlags | FLY_FLAG_LANDING_CHOSEN | FLY_FLAG_LANDING_APPROACH) & ~FLY_FLAG_REACHED_3D;
    m_bHolding = 0;
    m_bReplan = 1;
}

void CUnitFlyable::StepFlight(int32_t nCorrection)
{
    CSPoint3D push = {0, 0, nCorrection};
    m_nFlyerContacts = m_nObstacleContacts = 0;
    // Steering, pushes and ramps are worked out only on scan turns. In between the flyer coasts on
    // its last velocity, and the corridor correction in push goes unused.
    const bool bScanned = m_nTurnsSinceScan > m_nScanInterval;
    if (bScanned)
        ScanNeighbours(push);

    CSPoint3D wanted = {m_ptWaypoint.x - m_ptPos.x, m_ptWaypoint.y - m_ptPos.y, m_ptWaypoint.z - m_ptPos.z};
    const int32_t nDistance = VectorLength(wanted);
    if (bScanned) {
        bool bSkipRamps = false, bKeepMomentum = false;
        const bool bPushed = push.x != 0 || push.y != 0 || push.z != 0;
        if (!m_bHolding || (m_nFlyFlags & FLY_FLAG_FREE_HEIGHT) || !bPushed) {
            bKeepMomentum = SteerTowardWaypoint(wanted, nDistance, bSkipRamps);
        } else {
            // A holding flyer that is pushed gives way: its held point moves with the push.
            CSPoint3D shift = push;
            CutToLength(shift, 16);
            m_ptWaypoint = {m_ptWaypoint.x + shift.x, m_ptWaypoint.y + shift.y, m_ptWaypoint.z + shift.z};
            if (m_ptWaypoint.x != 0 && m_ptWaypoint.y != 0) {
                m_nTurnBoost = 0;
                if (m_nFlightState == FLIGHT_HOVERING) {
                    m_bAttitudeRamp = 1;
                    m_nTakeOffStep = -1;
                } else if (m_nFlightState == FLIGHT_FLYING) {
                    m_nBrakeStep = -1;
                }
                // Leaving the hover sends the next turns through StepFlying; CheckArrival returns
                // the flyer to hovering once it reaches the shifted point.
                m_nFlightState = FLIGHT_FLYING;
            }
            wanted = {m_ptWaypoint.x - m_ptPos.x, m_ptWaypoint.y - m_ptPos.y, m_ptWaypoint.z - m_ptPos.z};
            CutToLength(wanted, m_nSpeed);
        }
        m_nStepLength = std::clamp(std::min(nDistance <= 1 ? nDistance : nDistance / 2, m_nSpeed), 64, 128);
        if ((m_nFlyFlags & FLY_FLAG_FREE_HEIGHT) && m_bHolding)
            push = {};
        else
            push = {push.x / 16, push.y / 16, push.z / 16};
        // The damping bounds the momentum that builds up from turn to turn. With velocity 40, a
        // wanted step of 20 and a push of 32 the sum is 34 + 20 + 2 = 56.
        if (!bKeepMomentum)
            ScalePercent(m_vVelocity, 85);
        m_vVelocity = {SaturateToInt32(static_cast<int64_t>(m_vVelocity.x) + wanted.x + push.x),
                       SaturateToInt32(static_cast<int64_t>(m_vVelocity.y) + wanted.y + push.y),
                       SaturateToInt32(static_cast<int64_t>(m_vVelocity.z) + wanted.z + push.z)};
        if (!bSkipRamps)
            ApplySpeedRamps();
    }
    LimitStep(nDistance);

    // Pushes move the waypoint but not the destination. Once the two are more than about 768
    // apart, the flyer gives up the shifted point and heads for its destination again.
    if ((m_nFlyFlags & FLY_FLAG_RESET) &&
        ApproxDistance3(std::abs(m_ptDest.x - m_ptWaypoint.x), std::abs(m_ptDest.y - m_ptWaypoint.y),
                        std::abs(m_ptDest.z - m_ptWaypoint.z)) > 768) {
        if (m_ptDest.x != 0 && m_ptDest.y != 0) {
            m_nTurnBoost = 0;
            m_ptWaypoint = m_ptDest;
            EnterFlight(m_nFlightState);
        }
        m_bHolding = 0;
        m_bReplan = 1;
    }
    // The order matters: the attitude is chosen from the velocity left after the edge test, and
    // arrival is measured from the new position. If the attitude step has already switched to
    // hovering, CheckArrival only records the distance.
    MoveInsideLevel();
    ChooseAttitudeTargets(m_nTakeOffStep >= 0);
    CheckArrival();
}

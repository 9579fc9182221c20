/*
 * Turns the player's riding orders into the movement of the mount, one frame at a time.
 * ApplyCommand only changes the throttle, flags and turn or stop state; Update then runs a riding
 * step or a standing turn, compares the result with the state before, and sends a record on the
 * order path when something changed. Position and direction are the controller's own copies, taken
 * from the unit on Attach; on the unit itself only change flags are set here. A step into another
 * level is kept aside until its record is written.
 */
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/CrtRandom.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Generic.h"
#include "gamecore/Gameplay/GroundFit.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/ReplayQueue.h"
#include "gamecore/Gameplay/Movement/RidingRules.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Session/Session.h"

namespace {

// The steering orders of the player.
enum ERideOrder {
    ORDER_PACE = 17,
    ORDER_PACE_CLEAR = 18,
    // The order's value is the throttle; the special stop throttle starts a counted stop instead
    // of a gradual slowing.
    ORDER_SLOW_DOWN = 19,
    ORDER_RESUME = 20,
    ORDER_HOLD_PACE = 21,
    ORDER_STOP = 22,
    ORDER_STOP_TURN = 23,
    ORDER_LEFT = 24,
    ORDER_RIGHT = 25,
    ORDER_STRAIGHT = 26,
};
// Orders that make the rider act: the mount stops under it.
constexpr int32_t STOPPING_ORDERS[] = {29, 30, 113, 114, 35, 44, 100, 36, 46, 47, 116, 117, 50,
                                       51, 66, 52, 53, 54, 67, 55, 56, 57, 63, 64, 65, 99};
constexpr uint8_t PACE_BITS = LOCAL_RIDE_PACE_HELD | LOCAL_RIDE_SPEEDING_UP | LOCAL_RIDE_SLOWING_DOWN;
// Exactly one of these is meant to hold, so they are cleared together before one is set.
constexpr uint8_t GAIT_BITS = LOCAL_RIDE_SLOW | LOCAL_RIDE_MIDDLE | LOCAL_RIDE_FAST;
constexpr uint8_t QUARTER_TURN = 64;
// Speeds run from -30 (hardly moving) over 0 (walking) to 100 (running); see StepLength.
constexpr int32_t MIN_SPEED = -30;
// Bits of the movement record's state word above the speed and flags.
constexpr int32_t STATE_RIDING = 0x10000;
constexpr int32_t STATE_STOPPING = 0x20000;
constexpr int32_t STATE_REVERSE = 0x40000;
constexpr int32_t STATE_JUMPING = 0x80000;
// Added only while writing a record, so it does not take part in the comparison of states.
constexpr int32_t STATE_CHANGED = 0x10000000;

int32_t ParamsWord(const CUnitBase& unit, int nWord)
{
    return static_cast<int32_t>(unit.GetParamsWord(nWord));
}

// Not owned. While it is null, records are still built and numbered but go nowhere.
IPlayerOrderPath* s_pOrderPath = nullptr;

} // namespace

CLocalHorseCtrl* GetLocalHorseCtrl(const CUnitBase* pUnit)
{
    return IsHeroObject(pUnit) ? static_cast<const CHero*>(pUnit)->GetLocalHorseCtrl() : nullptr;
}

IPlayerOrderPath* GetPlayerOrderPath()
{
    return s_pOrderPath;
}

// Returns the path set before, so that a caller can put it back.
IPlayerOrderPath* SetPlayerOrderPath(IPlayerOrderPath* pPath)
{
    IPlayerOrderPath* pBefore = s_pOrderPath;
    s_pOrderPath = pPath;
    return pBefore;
}

void CLocalHorseCtrl::Attach(CUnitBase* pUnit)
{
    m_pUnit.Share(pUnit);
    // The sway only shapes how the local rider's mount moves; its records carry the result to the
    // peers, so its seed never comes from the game's shared generator.
    uint32_t nState = pUnit ? static_cast<uint32_t>(pUnit->GetPosition().x * 31 + pUnit->GetPosition().y) : 0;
    m_nSeed = StepRandomState(nState);
    ResetFromUnit();
}

void CLocalHorseCtrl::Detach()
{
    // Clears the riding state before the unit is let go, so a later Attach starts from a standing
    // mount.
    EndRiding();
    m_pUnit.Release();
}

void CLocalHorseCtrl::ResetFromUnit()
{
    if (!m_pUnit)
        return;
    m_ptPos = m_pUnit->GetPosition();
    m_nDir = m_pUnit->GetDirection()[0];
    m_nTiltA = m_pUnit->GetDirection()[1];
    m_nTiltB = m_pUnit->GetDirection()[2];
}

// Takes over the facing alone; position and tilts stay as the controller has them.
void CLocalHorseCtrl::TakeFacingFromUnit()
{
    if (!m_pUnit)
        return;
    m_nDir = m_pUnit->GetYaw();
    m_pUnit->SetFlags(m_pUnit->GetFlags() | OBJECT_FLAG_DIRECTION_CHANGED);
}

void CLocalHorseCtrl::SetTiltB(uint8_t nValue)
{
    if (nValue == m_nTiltB)
        return;
    m_nTiltB = nValue;
    if (m_pUnit)
        m_pUnit->SetFlags(m_pUnit->GetFlags() | OBJECT_FLAG_DIRECTION_CHANGED);
    // The tilt changes outside Update, where the before and after comparison cannot see it; this
    // makes the next Update send a record anyway.
    m_bChanged = 1;
}

// ---- orders ----

int CLocalHorseCtrl::ApplyCommand(const CCommand* pCommand)
{
    if (!pCommand)
        return 1;
    const int32_t nValue = pCommand->GetValue();
    switch (pCommand->GetType()) {
    case ORDER_PACE:
        m_nThrottle = nValue;
        m_nFlags = static_cast<uint8_t>((m_nFlags & ~PACE_BITS) | LOCAL_RIDE_SPEEDING_UP);
        // A stop on the ground runs to its end, and EndRiding then clears the throttle and flags
        // set here. Only a stop during a jump is cancelled, and the riding goes on from speed 0.
        if (m_bRiding && m_bStopping && !m_nJumpLeft)
            break;
        if (m_bRiding && m_bStopping) {
            m_bStopping = 0;
            m_nFlags = static_cast<uint8_t>((m_nFlags & ~GAIT_BITS) | LOCAL_RIDE_SLOW);
            m_nSpeed = m_nDelay = 0;
        }
        StartRiding(m_nDir, 0);
        break;
    case ORDER_PACE_CLEAR:
        // With neither bit set ControlSpeed leaves a speed between 0 and the limit alone, so the
        // mount keeps its pace.
        m_nFlags &= static_cast<uint8_t>(~PACE_BITS);
        m_nThrottle = 0;
        break;
    case ORDER_SLOW_DOWN:
        if (!m_bRiding)
            break;
        if (nValue == LOCAL_RIDE_STOP_THROTTLE) {
            m_nFlags &= static_cast<uint8_t>(~PACE_BITS);
            m_nThrottle = LOCAL_RIDE_STOP_THROTTLE;
            StartStop(0);
        } else {
            m_nThrottle = nValue;
            m_nFlags = static_cast<uint8_t>((m_nFlags & ~LOCAL_RIDE_SPEEDING_UP) | LOCAL_RIDE_SLOWING_DOWN);
        }
        break;
    case ORDER_RESUME:
        m_nFlags &= static_cast<uint8_t>(~PACE_BITS);
        // The throttle still holds the stop value only when a slow-down order began the stop;
        // other stops are not called back.
        if (m_nThrottle == LOCAL_RIDE_STOP_THROTTLE && m_bRiding) {
            m_bStopping = 0;
            StartRiding(m_nDir, 0);
        }
        m_nThrottle = 0;
        break;
    case ORDER_HOLD_PACE:
        m_nFlags |= LOCAL_RIDE_PACE_HELD;
        // From standing, this order makes the mount walk backwards; while riding it only holds the
        // slow pace.
        if (!m_bRiding)
            StartRiding(m_nDir, 1);
        break;
    case ORDER_STOP:
        if (m_bRiding)
            StartStop(0);
        break;
    case ORDER_STOP_TURN:
        // The value 1 marks a stop that may end in a quarter turn: turn orders given meanwhile are
        // stored instead of steering.
        if (m_bRiding || m_bStandingTurn)
            StartStop(1);
        break;
    case ORDER_LEFT:
        ApplyTurnOrder(-1, nValue);
        break;
    case ORDER_RIGHT:
        ApplyTurnOrder(1, nValue);
        break;
    case ORDER_STRAIGHT:
        // In order: drop the stored quarter turn, straighten the ride, or end the turn on the
        // spot.
        if (m_bRiding && m_bStopping && m_nStopValue)
            m_nTurnRequest = 0;
        else if (m_bRiding)
            Steer(0, 0);
        else if (m_bStandingTurn)
            StartStop(0);
        break;
    default:
        // Orders outside the list leave the ride as it is.
        if (std::find(std::begin(STOPPING_ORDERS), std::end(STOPPING_ORDERS), pCommand->GetType()) !=
            std::end(STOPPING_ORDERS))
            StartStop(0);
        break;
    }
    return 1;
}

void CLocalHorseCtrl::ApplyTurnOrder(int nSide, int32_t nStrength)
{
    // A standing mount turns a quarter at once: facing 10 and a left order give 10 - 64, which
    // wraps to 202.
    if (!m_bRiding)
        StartStandingTurn(static_cast<uint8_t>(m_nDir + nSide * QUARTER_TURN));
    else if (m_bStopping && m_nStopValue)
        m_nTurnRequest = static_cast<int16_t>(nSide);
    else
        Steer(nSide, nStrength);
}

void CLocalHorseCtrl::StartRiding(uint8_t nHeading, int bReverse)
{
    // Counters are reset only when riding begins; a pace order given during a ride must not make
    // it look like the first frame again, which RidingStep treats specially.
    if (!m_bRiding) {
        m_nJumpLength = m_nJumpLeft = m_nRideFrames = m_nTurnFraction = 0;
        m_nTurnDir = m_nAutoTurn = 0;
        m_nSideTurn = m_nAvoid = m_nTurnRequest = 0;
        m_nStopCount = m_nStopLength = 0;
        m_nSpeedLimit = 100;
    }
    m_bReverse = bReverse ? 1 : 0;
    EndStandingTurn();
    m_bRiding = 1;
    m_nHeading = nHeading;
    m_bStopping = 0;
}

void CLocalHorseCtrl::Steer(int nDirection, int32_t nStrength)
{
    m_nSteerStrength = nStrength;
    if (!m_bRiding)
        return;
    // Backwards, the sides are mirrored.
    if (m_bReverse)
        nDirection = -nDirection;
    // The part of a step gathered toward one side must not count toward the other.
    if (nDirection != m_nTurnDir)
        m_nTurnFraction = 0;
    m_nTurnDir = static_cast<int8_t>(nDirection);
}

// Reversing ends at once, forward riding begins a counted stop, and a standing turn is broken off.
// A stop already running is not restarted, so repeated stop orders do not lengthen it.
void CLocalHorseCtrl::StartStop(uint8_t nValue)
{
    if (m_bRiding && m_bReverse) {
        EndRiding();
    } else if (m_bRiding && !m_bStopping) {
        m_nStopLength = m_pUnit ? MountStopLength(*m_pUnit) : STOP_TURNS_WITHOUT_ANIMATION;
        m_nStopCount = 0;
        m_nStopValue = nValue;
        m_bStopping = 1;
    } else if (m_bStandingTurn) {
        EndStandingTurn();
        m_nFlags = 0;
    }
}

// Brings the mount to a stand and forgets every order, including throttle and flags. Position,
// facing and tilts are kept.
void CLocalHorseCtrl::EndRiding()
{
    m_bRiding = m_bReverse = m_bStopping = 0;
    m_nJumpLength = m_nJumpLeft = m_nRideFrames = m_nTurnFraction = 0;
    m_nTurnDir = m_nAutoTurn = 0;
    m_nSideTurn = m_nAvoid = m_nTurnRequest = 0;
    m_nStopCount = m_nStopLength = m_nStopValue = 0;
    m_nSpeedLimit = 100;
    m_nSpeed = m_nThrottle = 0;
    EndStandingTurn();
    m_nDelay = m_nSteerStrength = 0;
    m_nFlags = 0;
}

void CLocalHorseCtrl::EndStandingTurn()
{
    m_bStandingTurn = 0;
}

void CLocalHorseCtrl::StartStandingTurn(uint8_t nTarget)
{
    // Read before EndRiding, which clears the flag.
    const bool bWasTurning = m_bStandingTurn != 0;
    // The signed byte difference picks the shorter way round: from facing 10 to target 250 it is
    // -16, so the side is -1.
    const int nOldSide = SignOf(static_cast<int8_t>(static_cast<uint8_t>(m_nStandTarget - m_nDir)));
    const int nNewSide = SignOf(static_cast<int8_t>(static_cast<uint8_t>(nTarget - m_nDir)));
    EndRiding();
    if (!bWasTurning || nOldSide != nNewSide)
        m_nStopCount = m_nTurnFraction = m_nRideFrames = 0;
    m_bStandingTurn = 1;
    m_nStandTarget = nTarget;
}

// ---- queries ----

bool CLocalHorseCtrl::IsTurning(int& bAutomatic) const
{
    bAutomatic = 0;
    if (!m_bRiding || m_nJumpLeft)
        return false;
    // Avoidance outranks the rider's steering, and that outranks the automatic turn; GetTurnSide
    // keeps the same order.
    if (m_nAvoid != 0) {
        bAutomatic = 1;
        return true;
    }
    if (IsTurnInputFree())
        return true;
    bAutomatic = m_nAutoTurn != 0;
    return m_nAutoTurn != 0;
}

int CLocalHorseCtrl::GetTurnSide() const
{
    // A positive value is the target direction plus 1; the sign of the signed byte difference
    // tells the side.
    if (m_nAvoid > 0)
        return static_cast<int8_t>(static_cast<uint8_t>(m_nHeading - (m_nAvoid - 1))) >= 0 ? 1 : -1;
    if (m_nAvoid < 0)
        return m_nAvoid == -1 ? 1 : -1;
    if (IsTurnInputFree())
        return m_nTurnDir;
    return SignOf(m_nAutoTurn);
}

float CLocalHorseCtrl::GetSmoothFacing() const
{
    if (!IsTurnInputFree() || (m_bRiding && m_nJumpLeft))
        return m_nDir;
    // Adds the gathered hundredths of a step: facing 100, turning left with a fraction of 50,
    // gives 99.5. The result can lie slightly outside 0 to 255.
    return m_nDir + m_nTurnDir * (m_nTurnFraction / 100.0f);
}

// ---- speed ----

void CLocalHorseCtrl::ControlSpeed()
{
    // During a jump the limit from the ground ahead does not apply, only the rider's own.
    const int32_t nLimit = std::min<int32_t>(GetRiderPaceLimit(*m_pUnit), m_nJumpLeft ? 100 : m_nSpeedLimit);
    const bool bSlowing = (m_nFlags & LOCAL_RIDE_SLOWING_DOWN) != 0;
    if (bSlowing || m_nSpeed > nLimit) {
        if (m_nDelay > 0) {
            --m_nDelay;
        } else {
            m_nDelay = bSlowing ? SpeedChangeDelay(m_nThrottle) : 0;
            // Above the limit the speed falls by two thirds of the rule's step, for example 6 for
            // a step of 9, and by at least 1; asked slowing within the limit takes 1 at a time.
            const int32_t nDrop = m_nSpeed > nLimit ? RidingRule(RULE_SLOW_DOWN_STEP) * 2 / 3 : 1;
            m_nSpeed = std::max(MIN_SPEED, m_nSpeed - std::max(nDrop, 1));
        }
        // Only asked slowing ends the ride; a lowered limit alone just reduces the speed.
        if (bSlowing && m_nSpeed < MIN_SPEED + 1) {
            EndRiding();
            return;
        }
    } else if ((m_nFlags & LOCAL_RIDE_SPEEDING_UP) || m_nSpeed < 0) {
        if (m_nDelay > 0) {
            --m_nDelay;
        } else {
            m_nDelay = (m_nFlags & LOCAL_RIDE_SPEEDING_UP) ? SpeedChangeDelay(m_nThrottle) : 0;
            // The margin keeps the step of 2 from passing the limit: with limit 100, 98 becomes
            // 100 and 99 stays.
            if (m_nSpeed < nLimit - 1)
                m_nSpeed += 2;
        }
    }
    // A held pace keeps the gait bits as they were.
    if (!(m_nFlags & LOCAL_RIDE_PACE_HELD)) {
        const uint8_t nGait = m_nSpeed < 40 ? LOCAL_RIDE_SLOW : m_nSpeed >= 80 ? LOCAL_RIDE_FAST : LOCAL_RIDE_MIDDLE;
        m_nFlags = static_cast<uint8_t>((m_nFlags & ~GAIT_BITS) | nGait);
    }
}

int32_t CLocalHorseCtrl::StepLength() const
{
    const int32_t nWalk = ParamsWord(*m_pUnit, PARAMS_WORD_UNIT_WALK_SPEED);
    if (m_nFlags & LOCAL_RIDE_PACE_HELD)
        return ParamsWord(*m_pUnit, PARAMS_WORD_UNIT_SLOW_SPEED);
    // Scales from standing to walking: with a walk of 30, speed -15 gives 15, and -30 still gives
    // 1.
    if (m_nSpeed < 0)
        return std::max(1, (m_nSpeed - MIN_SPEED) * nWalk / -MIN_SPEED);
    // With walk 30 and run 80, speed 50 gives 30 + 50 * 50 / 100 = 55.
    return nWalk + m_nSpeed * (ParamsWord(*m_pUnit, PARAMS_WORD_UNIT_RUN_SPEED) - nWalk) / 100;
}

// ---- one frame ----

int32_t CLocalHorseCtrl::StateWord() const
{
    // Flags fill the low byte and speed the next one. The mask keeps a negative speed out of the
    // higher bits: -30 becomes 0xE2.
    int32_t nState = ((m_nSpeed & 0xFF) << 8) | m_nFlags;
    if (m_bRiding)
        nState |= STATE_RIDING | (m_bStopping ? STATE_STOPPING : 0) | (m_nJumpLeft ? STATE_JUMPING : 0);
    if (m_bReverse)
        nState |= STATE_REVERSE;
    return nState;
}

int CLocalHorseCtrl::Update()
{
    if (!m_pUnit || !m_pUnit->GetLevel())
        return 0;
    // Taken before the step, as the step changes these members directly.
    const CSPoint3D oldPos = m_ptPos;
    const uint8_t anOldDir[3] = {m_nDir, m_nTiltA, m_nTiltB};
    const int32_t nOldState = StateWord();
    m_pNewLevel = nullptr;
    if (m_bRiding)
        RidingStep();
    else if (m_bStandingTurn)
        StandingTurnStep();
    const bool bMoved = m_ptPos.x != oldPos.x || m_ptPos.y != oldPos.y || m_ptPos.z != oldPos.z;
    const bool bTurned = m_nDir != anOldDir[0] || m_nTiltA != anOldDir[1] || m_nTiltB != anOldDir[2];
    const int32_t nState = StateWord();
    // A crossing is tested by itself, because it leaves the old position and facing unchanged.
    if (!m_pNewLevel && !bMoved && !bTurned && nState == nOldState && !m_bChanged)
        return 0;
    if (bMoved)
        m_pUnit->SetFlags(m_pUnit->GetFlags() | OBJECT_FLAG_POSITION_CHANGED);
    if (bTurned)
        m_pUnit->SetFlags(m_pUnit->GetFlags() | OBJECT_FLAG_DIRECTION_CHANGED);
    IssueRecord(nState, nOldState);
    // Tells whether the mount changed place; a turn on the spot sends a record but returns 0.
    return bMoved || m_pNewLevel ? 1 : 0;
}

void CLocalHorseCtrl::IssueRecord(int32_t nState, int32_t nOldState)
{
    // After a crossing, place, direction and level must all come from the new level's values,
    // since the members still describe the old one.
    const bool bCrossed = m_pNewLevel != nullptr;
    const CWorld* pLevel = bCrossed ? m_pNewLevel : m_pUnit->GetLevel();
    SHeroReplay record;
    record.position = bCrossed ? m_ptNewPos : m_ptPos;
    record.anDir[0] = bCrossed ? m_nNewDir : m_nDir;
    record.anDir[1] = bCrossed ? m_nNewTiltA : m_nTiltA;
    record.anDir[2] = bCrossed ? m_nNewTiltB : m_nTiltB;
    record.nLevel = pLevel->GetLevelNumber();
    record.nLimit = GetLocalReplayLimit();
    const CUnitBase* pRider = m_pUnit->GetRider();
    record.nPlacement = IsHeroObject(pRider) ? static_cast<const CHero*>(pRider)->GetPlacementCount() : 0;
    record.nState = nState | (nState != nOldState ? STATE_CHANGED : 0);
    record.nStamp = m_nSequence++;
    CRef<CCommand> pRecord(new CCommand(COMMAND_MOUNT_REPLAY));
    if (pRecord) {
        WriteHeroReplay(*pRecord, record);
        if (s_pOrderPath)
            s_pOrderPath->IssuePlayerCommand(pRecord.Get(), 1);
    }
    // Cleared once the record has been written, so the crossing and the forced change are reported
    // once.
    m_pNewLevel = nullptr;
    m_bChanged = 0;
}

void CLocalHorseCtrl::Tick()
{
    // The mount's step sounds follow its animation events, which the replayed movement drives.
    Update();
}

int CLocalHorseCtrl::RidingStep()
{
    ControlSpeed();
    // ControlSpeed may just have ended the ride.
    if (!m_bRiding)
        return 0;
    CountRideFrame(m_nJumpLeft, m_nRideFrames);
    // An avoidance turn uses up the frame; when it gives up it returns 0 and the normal step
    // follows.
    if (m_nAvoid != 0 && ContinueAvoidance())
        return 1;
    TurnHeading();
    // Fades by one toward zero each frame.
    m_nSideTurn = static_cast<int16_t>(m_nSideTurn - SignOf(m_nSideTurn));
    const int32_t nDistance = FrameDistance();
    // Negative means the stop has run out and FrameDistance has already ended the ride.
    if (nDistance < 0)
        return 0;
    const uint8_t nTravel = static_cast<uint8_t>(m_nHeading + (m_bReverse ? 128 : 0));
    CSPoint3D point;
    // Without sway the mount moves two thirds of the frame's distance: 30 gives 20. This point is
    // tested first and stays the fallback.
    OffsetByDirection(point, m_ptPos, nTravel, 2 * nDistance / 3);
    if (!IsPointFree(point)) {
        // Blocked at once: at the start a way out is searched, later the riding ends.
        if (m_nRideFrames == 1 && !m_bStopping && !m_bReverse) {
            StartAvoidance();
            return 1;
        }
        EndRiding();
        return 0;
    }
    if (!m_nJumpLeft && !ReactToWayAhead(point))
        return m_bRiding;
    if (++m_nFrameCounter > FRAME_COUNTER_WRAP)
        m_nFrameCounter = 0;
    // Sway is left out during starts, stops, reversing and jumps. A swayed point replaces the
    // tested one only when it is free too.
    if (m_nRideFrames > SWAY_AFTER_FRAMES && !m_bStopping && !m_bReverse && !m_nJumpLeft) {
        CSPoint3D swayed;
        OffsetByDirection(swayed, m_ptPos, m_nHeading, SwayedStepLength(m_nSeed, m_nFrameCounter, nDistance));
        if ((swayed.x != point.x || swayed.y != point.y) && IsPointFree(swayed))
            point = swayed;
    }
    if (!TakePoint(point)) {
        EndRiding();
        return 0;
    }
    return 1;
}

// Changes only the heading; the facing follows in TakePoint when the step succeeds. In a jump the
// rider's steering has no effect.
void CLocalHorseCtrl::TurnHeading()
{
    if (!IsTurnInputFree() || m_nJumpLeft) {
        StepAutoTurn(m_nHeading, m_nAutoTurn);
        return;
    }
    const int nRate = SteerTurnRate(m_bReverse, m_nSpeed, m_bStopping);
    const int nSteps = AdvanceTurnFraction(m_nTurnFraction, nRate, m_nSteerStrength);
    m_nHeading = static_cast<uint8_t>(m_nHeading + nSteps * m_nTurnDir);
}

// Returns the distance for this frame, or -1 when the stop is over. The jump comes first, so the
// stop does not count on while the mount is in the air.
int32_t CLocalHorseCtrl::FrameDistance()
{
    if (m_nJumpLeft)
        return JumpDistance(*m_pUnit);
    const int32_t nDistance = StepLength();
    if (!m_bStopping)
        return nDistance;
    ++m_nStopCount;
    if (m_nStopCount < m_nStopLength)
        return StoppingDistance(nDistance, m_nStopLength, m_nStopCount);
    // The stop is over: a pending quarter turn turns on the spot, else the mount stands.
    const int16_t nRequest = m_nTurnRequest;
    if (nRequest == 0)
        EndRiding();
    else
        StartStandingTurn(static_cast<uint8_t>(m_nDir + nRequest * QUARTER_TURN));
    return -1;
}

bool CLocalHorseCtrl::ReactToWayAhead(const CSPoint3D& point)
{
    const int32_t nProbe = ProbeDistance(m_nSpeed);
    const uint8_t nTravel = static_cast<uint8_t>(m_nHeading + (m_bReverse ? 128 : 0));
    int32_t nGround = 0;
    const int32_t nFree = ProbeMountWay(*m_pUnit, point, nTravel, nProbe, false, &nGround);
    // Set anew in each probing frame, so a limit from rough or blocked ground lifts by itself once
    // the way is clear.
    m_nSpeedLimit = PaceLimitFromGround(nGround, m_nAutoTurn);
    if (nFree >= nProbe || m_bStopping || m_bReverse)
        return true;
    SMountJump jump;
    // Only the fast gait can jump; otherwise the mount tries to swerve and then to slow down.
    if ((m_nFlags & LOCAL_RIDE_FAST) && PlanMountJump(*m_pUnit, point, m_ptPos.z, nTravel, nFree, jump)) {
        m_nJumpLength = m_nJumpLeft = jump.nFrames;
        m_nJumpStartZ = jump.nStartZ;
        m_nJumpEndZ = jump.nEndZ;
        m_nTiltA = 0;
        return true;
    }
    if (m_nRideFrames > RidingRule(RULE_SWERVE_AFTER_FRAMES)) {
        const int nAngle = RidingRule(RULE_SWERVE_PROBE_ANGLE);
        const int32_t nPlus = ProbeMountWay(*m_pUnit, point, static_cast<uint8_t>(nTravel + nAngle), nProbe, false, nullptr);
        const int32_t nMinus = ProbeMountWay(*m_pUnit, point, static_cast<uint8_t>(nTravel - nAngle), nProbe, false, nullptr);
        ApplySwerve(ChooseSwerveSide(nFree, nPlus, nMinus, nProbe, m_nAutoTurn), nFree, m_nHeading, m_nAutoTurn,
                    m_nSideTurn);
    }
    // ControlSpeed applies this from the next frame and brings the speed down toward walking.
    if (nFree <= RidingRule(RULE_STOP_FREE_DISTANCE))
        m_nSpeedLimit = 0;
    return true;
}

bool CLocalHorseCtrl::IsPointFree(const CSPoint3D& point) const
{
    return IsMountPointFree(*m_pUnit, point, m_ptPos.z, nullptr);
}

void CLocalHorseCtrl::StartAvoidance()
{
    const uint8_t nBase = static_cast<uint8_t>(m_nHeading + (m_bReverse ? 128 : 0));
    const int32_t nStep = std::max(StepLength(), 1);
    const int32_t nSearch = RidingRule(RULE_AVOID_SEARCH);
    // Tries straight ahead, then 16 steps to either side, then 32, up to the opposite direction,
    // so the smallest turn with a free way wins.
    for (int k = 0; k <= 128; k += 16) {
        for (int nSide : {1, -1}) {
            if (k == 0 && nSide < 0)
                continue;
            const uint8_t nDirection = static_cast<uint8_t>(nBase + nSide * k);
            CSPoint3D point;
            OffsetByDirection(point, m_ptPos, nDirection, nStep);
            if (ProbeMountWay(*m_pUnit, point, nDirection, nSearch, false, nullptr) >= nSearch) {
                // Stored plus 1 because 0 means no avoidance: direction 0 is kept as 1 and 255 as
                // 256.
                m_nAvoid = static_cast<int16_t>(nDirection + 1);
                return;
            }
        }
    }
    m_nAvoid = -1;
}

int CLocalHorseCtrl::ContinueAvoidance()
{
    if (m_nAvoid < 0) {
        // No way out: the mount stands.
        EndRiding();
        return 1;
    }
    const uint8_t nTarget = static_cast<uint8_t>(m_nAvoid - 1);
    // From heading 250 to target 10 the byte difference is 16, so the turn goes up through 255 and
    // 0.
    const int nSide = SignOf(static_cast<int8_t>(static_cast<uint8_t>(nTarget - m_nHeading)));
    const uint8_t nNext = static_cast<uint8_t>(m_nHeading + nSide);
    CSPoint3D point;
    OffsetByDirection(point, m_ptPos, nNext, std::max(StepLength(), 1));
    // Target already reached, or the next step of the turn is blocked: avoidance ends and the
    // frame goes on as normal riding.
    if (nSide == 0 || !IsPointFree(point)) {
        m_nAvoid = 0;
        return 0;
    }
    m_nHeading = m_nDir = nNext;
    if (m_nHeading == nTarget)
        m_nAvoid = 0;
    return 1;
}

bool CLocalHorseCtrl::TakePoint(const CSPoint3D& point)
{
    CSPoint3D converted;
    CWorld* pLevel = MountLevelOfPoint(*m_pUnit->GetLevel(), point, converted);
    if (!pLevel)
        return false;
    // Uses the level the point lies in, as its ground decides the height. It may also change the
    // tilts, which is why they are copied only afterwards.
    PlaceOnGround(*pLevel, converted);
    if (pLevel == m_pUnit->GetLevel()) {
        m_ptPos = converted;
        m_nDir = m_nHeading;
        return true;
    }
    // The controller's own position stays in the old level; the new values wait for IssueRecord.
    m_pNewLevel = pLevel;
    m_ptNewPos = converted;
    m_nNewDir = m_nHeading;
    m_nNewTiltA = m_nTiltA;
    m_nNewTiltB = m_nTiltB;
    return true;
}

void CLocalHorseCtrl::PlaceOnGround(CWorld& level, CSPoint3D& point)
{
    if (m_nJumpLeft) {
        int bInWater = 0;
        const int32_t nGround = level.GetSurfaceHeight(point.x, point.y, bInWater);
        // In the air the height comes from the jump's length, start and end heights and the frames
        // left; the tilts stay as they are.
        point.z = JumpHeightOverGround({m_nJumpLength, m_nJumpStartZ, m_nJumpEndZ}, m_nJumpLeft, nGround);
        return;
    }
    // The mount's footprint on the ground gives its height and, for the kinds that fit it, its tilts.
    uint8_t anDir[3] = {m_nHeading, m_nTiltA, m_nTiltB};
    int32_t anCorners[4];
    FitFootprintToTerrain(level, m_pUnit->GetFootprintParams(), m_pUnit->GetTerrainFitFlags(), point, anDir,
                          m_pUnit->GetHeightOffset(), false, anCorners);
    m_nTiltA = anDir[1];
    m_nTiltB = anDir[2];
}

int CLocalHorseCtrl::StandingTurnStep()
{
    // At least 1, so that a unit without a turn rate still finishes its turn.
    const int nRate = std::max(ParamsWord(*m_pUnit, PARAMS_WORD_UNIT_TURN_RATE), 1);
    int nSteps = nRate;
    const int nRiseFrames = RidingRule(RULE_STAND_TURN_RISE_FRAMES);
    if (m_nStopCount < nRiseFrames) {
        const int nStart = RidingRule(RULE_STAND_TURN_START_PERCENT);
        // The turn gathers speed: with a start of 20 percent over 4 frames, the third frame (count
        // 2) gives 60. A rate of 3 then makes 180 hundredths, which is 1 step with 80 carried
        // over.
        const int nPercent = nStart + (100 - nStart) * m_nStopCount / nRiseFrames;
        ++m_nStopCount;
        const int nSum = m_nTurnFraction + nRate * nPercent;
        nSteps = nSum / 100;
        m_nTurnFraction = static_cast<uint8_t>(nSum % 100);
    }
    // Signed, so the turn takes the shorter way; exactly half a turn reads as -128 and goes toward
    // smaller values.
    const int nLeft = static_cast<int8_t>(static_cast<uint8_t>(m_nStandTarget - m_nDir));
    // The last step lands on the target instead of passing it and swinging back.
    const bool bReaches = std::abs(nLeft) <= nSteps;
    const uint8_t nNext = bReaches ? m_nStandTarget : static_cast<uint8_t>(m_nDir + SignOf(nLeft) * nSteps);
    CSPoint3D ahead;
    // Tests the spot one radius ahead in the new facing, about where the mount's front would come
    // to be.
    OffsetByDirection(ahead, m_ptPos, nNext, m_pUnit->GetRadius());
    if (nNext != m_nDir && !IsPointFree(ahead)) {
        // The turn would push the mount into something: it stands as it is.
        EndStandingTurn();
        return 0;
    }
    // Heading and facing move together, so a ride begun afterwards sets off the way the mount
    // looks.
    m_nDir = m_nHeading = nNext;
    if (bReaches)
        EndStandingTurn();
    return 1;
}

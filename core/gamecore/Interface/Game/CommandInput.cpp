#include "gamecore/Interface/Game/CommandInput.h"

#include "enginecore/Misc/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Stick deflections: below the dead zone a side does not turn; a melee stance needs a firmer push to
// walk, so that a slight touch while fighting does not step out of the stance.
constexpr float STICK_TURN_DEAD_ZONE = 0.03f;
constexpr float STICK_RIDE_THRESHOLD = 0.5f;
constexpr float STICK_FULL_STOP = -0.99f;
constexpr float STICK_MELEE_MINIMUM = 0.6f;
constexpr int32_t KEY_RIDE_RATE = 100;
// The test walker: every 50 ticks a hero that moved less than 32 world units gets 15 ticks of evasion,
// turning the camera a twentieth of a radian a tick; every fifth tick it jumps while evading and strikes
// while attacking; it uses what it may at most every 1800 ticks, attacks for 3600 ticks after resting for
// 1800, and without a foe checks every 60 ticks whether to put its weapon away.
constexpr int32_t WALKER_CHECK_TICKS = 50;
constexpr double WALKER_STUCK_DISTANCE = 32.0;
constexpr int32_t WALKER_EVASION_TICKS = 15;
constexpr double WALKER_EVASION_TURN = 0.05;
constexpr int32_t WALKER_ACTION_TICKS = 5;
constexpr int32_t WALKER_USE_PAUSE = 1800;
constexpr int32_t WALKER_ATTACK_PHASE = 3600;
constexpr int32_t WALKER_REST_PHASE = 1800;
constexpr int32_t WALKER_PUT_AWAY_TICKS = 60;

// Direction bytes of the movement keys: forward before back, back before the sides alone, left before
// right.
uint8_t KeyDirection(const SInputSample& s, bool& bAny)
{
    bAny = true;
    if (s.m_bForward)
        return s.m_bLeft ? 224 : s.m_bRight ? 32 : 0;
    if (s.m_bBack)
        return s.m_bLeft ? 160 : s.m_bRight ? 96 : 128;
    if (s.m_bLeft)
        return 192;
    if (s.m_bRight)
        return 64;
    bAny = false;
    return 0;
}

void IssueOrder(IOrderSink& sink, int32_t nType)
{
    sink.Issue(nType, 0, nullptr);
}

void IssueMoveOrder(IOrderSink& sink, int32_t nType, int32_t nValue, bool bStart)
{
    const int32_t aParams[2][2] = {{ORDER_PARAM_MOVE_VALUE, nValue}, {ORDER_PARAM_START, bStart ? 1 : 0}};
    sink.Issue(nType, 2, aParams);
}

// The order that ends a riding or walking movement of a type; 0 for none.
int32_t EndingOrder(int32_t nType)
{
    switch (nType) {
    case ORDER_WALK:
    case ORDER_RIDE_FULL_STOP:
        return 0;
    case ORDER_RIDE_FORWARD:
        return ORDER_RIDE_FORWARD_END;
    case ORDER_RIDE_SLOW:
        return ORDER_RIDE_SLOW_END;
    default:
        return ORDER_RIDE_BACK_END;
    }
}

// The riding input of a tick: rates and speeds 0..100.
struct SRideInput {
    bool bLeft = false, bRight = false, bForward = false, bBack = false;
    int32_t nTurnRate = 0, nSpeed = 0, nBack = 0;
};

SRideInput ReadRideInput(const SInputSample& s)
{
    SRideInput in;
    if (!s.m_bStick) {
        in.bLeft = s.m_bLeft != 0;
        in.bRight = s.m_bRight != 0;
        in.bForward = s.m_bForward != 0;
        in.bBack = s.m_bBack != 0;
        in.nTurnRate = in.nSpeed = in.nBack = KEY_RIDE_RATE;
        return in;
    }
    const float x = s.m_fStickX;
    const float y = s.m_fStickY;
    // The cube gives fine control near the centre of the stick.
    if (x < -STICK_TURN_DEAD_ZONE) {
        in.bLeft = true;
        in.nTurnRate = static_cast<int32_t>(std::fabs(std::pow((x + STICK_TURN_DEAD_ZONE) / 0.97f, 3.0f)) * 100.0f);
    } else if (x > STICK_TURN_DEAD_ZONE) {
        in.bRight = true;
        in.nTurnRate = static_cast<int32_t>(std::pow((x - STICK_TURN_DEAD_ZONE) / 0.97f, 3.0f) * 100.0f);
    }
    if (y < -STICK_RIDE_THRESHOLD) {
        in.bBack = true;
        in.nBack = static_cast<int32_t>(y * y * 100.0f);
    } else if (y > STICK_RIDE_THRESHOLD) {
        in.bForward = true;
        const float f = (y - STICK_RIDE_THRESHOLD) * 2.0f;
        in.nSpeed = static_cast<int32_t>(f * f * 100.0f);
    }
    return in;
}

} // namespace

void CCommandInput::Reset()
{
    m_state = SState();
    m_walker = SWalkerState();
}

void CCommandInput::Tick(const SInputSample& sample, IOrderSink& sink, bool bForce)
{
    AimStep(sample, sink);
    WalkStep(sample, sink, bForce);
}

bool CCommandInput::GetMovementInputDirection(const SInputSample& s, uint8_t& nDirection)
{
    if (s.m_bStick && (s.m_fStickX != 0.0f || s.m_fStickY != 0.0f)) {
        if (s.m_bMeleeStance && std::sqrt(s.m_fStickX * s.m_fStickX + s.m_fStickY * s.m_fStickY) < STICK_MELEE_MINIMUM)
            return false;
        nDirection = GetAngleOfSlope(static_cast<int>(s.m_fStickY * 10000.0f), static_cast<int>(s.m_fStickX * 10000.0f));
        return true;
    }
    bool bAny = false;
    nDirection = KeyDirection(s, bAny);
    return bAny;
}

void CCommandInput::MarkRidingMoveState(const SInputSample& sample)
{
    if (sample.m_bHero && sample.m_bMounted)
        m_state.m_nMoveType = ORDER_RIDE_FULL_STOP;
}

void CCommandInput::AimStep(const SInputSample& s, IOrderSink& sink)
{
    if (!s.m_bInputAllowed || !s.m_bHero || s.m_nAimMode == AIM_NONE)
        return;
    const uint8_t nAngle = s.m_nAimMode == AIM_CAMERA ? s.m_nCameraAngle : 0;
    if (s.m_nCameraHeading == m_state.m_nLastAimHeading && nAngle == m_state.m_nLastAimAngle)
        return;
    m_state.m_nLastAimHeading = s.m_nCameraHeading;
    m_state.m_nLastAimAngle = nAngle;
    const int32_t aParams[2][2] = {{1, s.m_nCameraHeading}, {2, nAngle}};
    sink.Issue(ORDER_AIM, 2, aParams);
}

void CCommandInput::WalkStep(const SInputSample& s, IOrderSink& sink, bool bForce)
{
    if (!s.m_bHero || !s.m_bHeroAlive || s.m_bPaused || (!bForce && s.m_nTick == m_state.m_nLastTick))
        return;
    m_state.m_nLastTick = s.m_nTick;
    if (s.m_bMounted) {
        RideStep(s, sink);
        return;
    }
    // The test walker walks on unless its mount is steering round what stopped it.
    SInputSample walk = s;
    if (s.m_bTestWalker && m_walker.nRideStuck <= 0)
        walk.m_bForward = 1;
    uint8_t nInput = 0;
    if (s.m_bInputAllowed && GetMovementInputDirection(walk, nInput)) {
        StartMovement(ORDER_WALK, static_cast<uint8_t>(s.m_nCameraHeading + nInput), sink);
        return;
    }
    if (m_state.m_bMoving)
        EndMovementWith(ORDER_WALK_STOP, sink);
}

bool CCommandInput::RideTurn(bool bLeft, bool bRight, int32_t nRate, IOrderSink& sink)
{
    if (!bLeft && !bRight)
        return false;
    const int32_t nType = bLeft ? ORDER_RIDE_TURN_LEFT : ORDER_RIDE_TURN_RIGHT;
    const bool bSameType = m_state.m_bTurning && m_state.m_nTurnType == nType;
    if (!bSameType || m_state.m_nTurnRate != nRate)
        IssueMoveOrder(sink, nType, nRate, !bSameType);
    m_state.m_bTurning = 1;
    m_state.m_nTurnType = nType;
    m_state.m_nTurnRate = nRate;
    return true;
}

void CCommandInput::StartMovement(int32_t nType, int32_t nValue, IOrderSink& sink)
{
    const bool bSameType = m_state.m_bMoving && m_state.m_nMoveType == nType;
    if (bSameType && m_state.m_nMoveValue == nValue)
        return;
    // A refused order still counts as sent, so it is not sent again every tick.
    IssueMoveOrder(sink, nType, nValue, !bSameType);
    m_state.m_bMoving = 1;
    m_state.m_nMoveType = nType;
    m_state.m_nMoveValue = nValue;
}

void CCommandInput::EndMovement(IOrderSink& sink)
{
    EndMovementWith(EndingOrder(m_state.m_nMoveType), sink);
}

void CCommandInput::EndMovementWith(int32_t nEndOrder, IOrderSink& sink)
{
    m_state.m_bMoving = m_state.m_nMoveType = m_state.m_nMoveValue = 0;
    if (nEndOrder)
        IssueOrder(sink, nEndOrder);
}

bool CCommandInput::CheckWalkerStuck(const SInputSample& s, int32_t& nStuck)
{
    if (s.m_nTick % WALKER_CHECK_TICKS != 0)
        return false;
    const double dx = double(s.m_anHeroPosition[0]) - m_walker.anCheck[0];
    const double dy = double(s.m_anHeroPosition[1]) - m_walker.anCheck[1];
    const bool bStuck = std::hypot(dx, dy) < WALKER_STUCK_DISTANCE;
    if (bStuck)
        nStuck = WALKER_EVASION_TICKS;
    std::copy(std::begin(s.m_anHeroPosition), std::end(s.m_anHeroPosition), m_walker.anCheck);
    return bStuck;
}

void CCommandInput::WalkTestWalker(const SInputSample& s, ITestWalkerHands& hands)
{
    if (!s.m_bTestWalker || !s.m_bHero || !s.m_bHeroAlive || s.m_bPaused || s.m_bMounted ||
        s.m_nTick == m_walker.nLastTick)
        return;
    m_walker.nLastTick = s.m_nTick;
    const int32_t nTick = s.m_nTick;
    CheckWalkerStuck(s, m_walker.nWalkStuck);
    if (m_walker.nWalkStuck >= 1) {
        --m_walker.nWalkStuck;
        hands.TurnCamera(WALKER_EVASION_TURN);
        if (nTick % WALKER_ACTION_TICKS == 0)
            hands.Jump();
    }
    if (s.m_bWalkerUse && nTick - m_walker.nLastUse > WALKER_USE_PAUSE) {
        hands.UseContextAction();
        m_walker.nLastUse = nTick;
    }
    if (!s.m_bWalkerFoe) {
        m_walker.bAttacking = false;
        if (nTick % WALKER_PUT_AWAY_TICKS == 0 && s.m_bWeaponDrawn)
            hands.ToggleWeapon();
        return;
    }
    const int32_t nSincePhase = nTick - m_walker.nLastPhaseChange;
    if (m_walker.bAttacking) {
        if (nTick % WALKER_ACTION_TICKS == 0)
            hands.AttackAimTarget();
        if (nSincePhase > WALKER_ATTACK_PHASE) {
            m_walker.bAttacking = false;
            m_walker.nLastPhaseChange = nTick;
        }
    } else if (nSincePhase > WALKER_REST_PHASE) {
        m_walker.bAttacking = true;
        m_walker.nLastPhaseChange = nTick;
        if (!s.m_bWeaponDrawn)
            hands.ToggleWeapon();
    }
}

void CCommandInput::RideStep(const SInputSample& s, IOrderSink& sink)
{
    SRideInput in = ReadRideInput(s);
    // The test walker rides on, and a mount that stood still turns right a while.
    if (s.m_bTestWalker) {
        if (m_walker.nRideStuck > 0) {
            --m_walker.nRideStuck;
            in.bForward = in.bLeft = false;
            in.bRight = true;
            in.nTurnRate = KEY_RIDE_RATE;
        } else {
            in.bForward = true;
            in.nSpeed = KEY_RIDE_RATE;
        }
        if (CheckWalkerStuck(s, m_walker.nRideStuck)) {
            in.bBack = true;
            in.nBack = KEY_RIDE_RATE;
        }
    }
    const bool bAllowed = s.m_bInputAllowed != 0;
    if (!(bAllowed && RideTurn(in.bLeft, in.bRight, in.nTurnRate, sink)) && m_state.m_bTurning) {
        m_state.m_bTurning = m_state.m_nTurnType = m_state.m_nTurnRate = 0;
        IssueOrder(sink, ORDER_RIDE_TURN_END);
    }
    if (bAllowed && in.bForward) {
        if (m_state.m_bMoving && m_state.m_nMoveType == ORDER_RIDE_BACK)
            EndMovementWith(ORDER_RIDE_BACK_END, sink);
        else
            StartMovement(ORDER_RIDE_FORWARD, in.nSpeed, sink);
        return;
    }
    if (bAllowed && in.bBack) {
        int32_t nType = ORDER_RIDE_BACK;
        if (s.m_nMountGait < 1) {
            if (m_state.m_bMoving && (m_state.m_nMoveType == ORDER_RIDE_SLOW || m_state.m_nMoveType == ORDER_RIDE_FULL_STOP))
                return;
        } else {
            nType = s.m_bStick && s.m_fStickY < STICK_FULL_STOP ? ORDER_RIDE_FULL_STOP : ORDER_RIDE_SLOW;
            if (m_state.m_bMoving && m_state.m_nMoveType == ORDER_RIDE_BACK) {
                EndMovementWith(ORDER_RIDE_BACK_END, sink);
                return;
            }
        }
        StartMovement(nType, nType == ORDER_RIDE_SLOW && !s.m_bStick ? RIDE_KEY_SLOW_VALUE : in.nBack, sink);
        return;
    }
    // Backing while turning on the spot goes on.
    if (m_state.m_bMoving && !(m_state.m_bTurning && m_state.m_nMoveType == ORDER_RIDE_BACK))
        EndMovement(sink);
}

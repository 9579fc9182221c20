#pragma once
// The interface's continuous input as orders of the local hero: once per game tick the aim step turns
// the camera's heading into a facing order (type 31), the walking step turns the movement keys or the
// pad's left stick into walk orders (14, 15) and, while the hero rides, the riding step into steering
// orders of its mount (17 to 26). It never moves the hero itself: every order goes through the player's
// order path, so a network game and input capture see the same orders. Orders are sent on change only:
// the last aim pair, walking direction, riding type, speed and turn rate are remembered, and a held key
// costs one order, not one a tick. What the shell knows of the hero and the input devices comes in as a
// sample each tick. Main thread only.
#include <cstdint>

#include "gamecore/Session/HeroInputSample.h"

// Order types of the input steps.
constexpr int32_t ORDER_WALK = 14;
constexpr int32_t ORDER_WALK_STOP = 15;
constexpr int32_t ORDER_RIDE_FORWARD = 17;
constexpr int32_t ORDER_RIDE_FORWARD_END = 18;
constexpr int32_t ORDER_RIDE_SLOW = 19;
constexpr int32_t ORDER_RIDE_SLOW_END = 20;
constexpr int32_t ORDER_RIDE_BACK = 21;
constexpr int32_t ORDER_RIDE_BACK_END = 22;
constexpr int32_t ORDER_RIDE_FULL_STOP = 23;
constexpr int32_t ORDER_RIDE_TURN_LEFT = 24;
constexpr int32_t ORDER_RIDE_TURN_RIGHT = 25;
constexpr int32_t ORDER_RIDE_TURN_END = 26;
constexpr int32_t ORDER_AIM = 31;
constexpr int32_t ORDER_QUESTION_ANSWER = 174;
// Lets a cast the pad holds go.
constexpr int32_t ORDER_PAD_CAST_RELEASE = 117;
// The start flag of a movement order and the value a movement order carries.
constexpr int ORDER_PARAM_START = 6;
constexpr int ORDER_PARAM_MOVE_VALUE = 7;
// The back value of riding orders from the keys while the mount moves.
constexpr int32_t RIDE_KEY_SLOW_VALUE = 102;

// Where the input steps send their orders (the player's order path in the game; a log in tests).
class IOrderSink {
public:
    virtual ~IOrderSink() = default;
    // An order of the type with its parameters (index, value), none beyond those given.
    virtual void Issue(int32_t nType, int nParams, const int32_t (*pParams)[2]) = 0;
};

// What the test walker does besides walking: it turns the camera, jumps, uses what the pointer target
// offers, attacks the aim target and draws or puts away the hero's weapon.
class ITestWalkerHands {
public:
    virtual ~ITestWalkerHands() = default;
    virtual void TurnCamera(double fRadians) = 0;
    virtual void Jump() = 0;
    virtual void UseContextAction() = 0;
    virtual void AttackAimTarget() = 0;
    virtual void ToggleWeapon() = 0;
};

class CCommandInput {
public:
    // The state the interface reset gives: nothing in force.
    void Reset();
    // The aim step, then the walking or riding step; the walking step runs once a world turn unless
    // bForce asks for it again.
    void Tick(const SInputSample& sample, IOrderSink& sink, bool bForce);

    // The direction byte of the movement input relative to the camera; false without one.
    static bool GetMovementInputDirection(const SInputSample& sample, uint8_t& nDirection);
    // Before a riding key command: the mount counts as fully stopped.
    void MarkRidingMoveState(const SInputSample& sample);
    // The test walker's tick on foot (once a tick, before Tick, while its setting is on): a hero that has
    // stood still for a while steers round what stops it, jumping now and then; it uses what it may
    // use, and fights a foe it aims at in phases, its weapon drawn for them and put away after.
    void WalkTestWalker(const SInputSample& sample, ITestWalkerHands& hands);

    // The remembered values, as the interface state stores them.
    struct SState {
        uint8_t m_nLastAimHeading = 0;
        uint8_t m_nLastAimAngle = 0;
        int32_t m_bMoving = 0;
        int32_t m_nMoveType = 0;
        int32_t m_nMoveValue = 0;
        int32_t m_bTurning = 0;
        int32_t m_nTurnType = 0;
        int32_t m_nTurnRate = 0;
        int32_t m_nLastTick = 0;
    };
    SState& State() { return m_state; }
    const SState& State() const { return m_state; }

private:
    void AimStep(const SInputSample& sample, IOrderSink& sink);
    void WalkStep(const SInputSample& sample, IOrderSink& sink, bool bForce);
    void RideStep(const SInputSample& sample, IOrderSink& sink);
    // The riding step's turn part; false when no turn input is in force.
    bool RideTurn(bool bLeft, bool bRight, int32_t nRate, IOrderSink& sink);
    // Movement in force ends with the ending order of its type, or with a given one (0: none).
    void EndMovement(IOrderSink& sink);
    void EndMovementWith(int32_t nEndOrder, IOrderSink& sink);
    void StartMovement(int32_t nType, int32_t nValue, IOrderSink& sink);
    // Every 50 ticks: a hero that moved less than 32 world units since the last check sets the stuck
    // counter to 15 ticks of evasion; the check place moves on. True when it got stuck.
    bool CheckWalkerStuck(const SInputSample& sample, int32_t& nStuck);

    SState m_state;
    // The test walker's state (not saved): where the last stuck check found the hero, the evasion ticks
    // left on foot and riding, the ticks of the last use and of the last change of the attack phase, and
    // whether the attack phase is on.
    struct SWalkerState {
        int32_t anCheck[3] = {};
        int32_t nWalkStuck = 0;
        int32_t nRideStuck = 0;
        int32_t nLastUse = 0;
        int32_t nLastPhaseChange = 0;
        bool bAttacking = false;
        int32_t nLastTick = -1;
    } m_walker;
};

#pragma once
// The local player's hand on the mount its hero rides. The steering orders the player issues (pace,
// slow down, hold, stop, left, right, straight: types 17 to 26) change its riding state at once; every
// frame it works out the mount's next position and facing itself with the riding rules (RidingRules.h),
// probing the way ahead, and issues the result as a mount movement record (an order of type 118) through
// the player-order path, so that every machine moves the mount alike. The hero owns one; it is attached
// to the mount when the hero gets on. Its presentation randomness (the sway of the pace) comes from its
// own generator, never from the game's shared one. Main thread only, once per frame outside the turn.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Ref.h"

class CCommand;
class CLocalHorseCtrl;
class CUnitBase;
class CWorld;

// Bits of the controller's gait and pace flags.
constexpr uint8_t LOCAL_RIDE_PACE_HELD = 0x04;
constexpr uint8_t LOCAL_RIDE_SLOW = 0x08;
constexpr uint8_t LOCAL_RIDE_MIDDLE = 0x10;
constexpr uint8_t LOCAL_RIDE_FAST = 0x20;
constexpr uint8_t LOCAL_RIDE_SPEEDING_UP = 0x40;
constexpr uint8_t LOCAL_RIDE_SLOWING_DOWN = 0x80;
// The throttle of a pace order that means stop.
constexpr int32_t LOCAL_RIDE_STOP_THROTTLE = 102;

// The local riding controller of a unit: the local hero's, null for every other unit.
CLocalHorseCtrl* GetLocalHorseCtrl(const CUnitBase* pUnit);

// The local player's order path: numbers a command, offers it to the local hero's riding controller and
// queues it for the player's turn (bForce: also while ordinary orders are held back). The shell installs
// it at start-up; tests install their own.
class IPlayerOrderPath {
public:
    virtual ~IPlayerOrderPath() = default;
    virtual void IssuePlayerCommand(CCommand* pCommand, int bForce) = 0;
    // Game start and end: the numbering and the path's own state start again.
    virtual void Reset() {}
    // The number the next order gets; a loaded game goes on numbering where the saved one stopped.
    virtual int32_t GetNextCommandNumber() const { return 1; }
    virtual void SetNextCommandNumber(int32_t /*nNumber*/) {}
};
IPlayerOrderPath* GetPlayerOrderPath();
// Installs pPath (null: none); returns the one installed before.
IPlayerOrderPath* SetPlayerOrderPath(IPlayerOrderPath* pPath);

class CLocalHorseCtrl {
public:
    virtual ~CLocalHorseCtrl() = default;

    // Takes the mount and its position and facing; draws the seed of the pace's sway.
    void Attach(CUnitBase* pUnit);
    // Lets the mount go (the hero got off): the ride ends.
    void Detach();
    // Takes the mount's position and facing again (its route was reset).
    void ResetFromUnit();
    // Sets tilt B; a change marks the mount turned and makes the next frame send a record.
    void SetTiltB(uint8_t nValue);
    // Takes the mount's facing byte (the mount was turned from outside) and marks it turned.
    void TakeFacingFromUnit();
    // Applies a player order to the riding state at once; always 1 (the order is issued as well).
    int ApplyCommand(const CCommand* pCommand);
    // One frame of riding; issues the movement record when anything changed. 1 when the mount moved.
    int Update();
    // Update, and the mount's step sound for a moving frame while riding and not stopping.
    void Tick();

    int IsStopping() const { return m_bRiding && m_bStopping && !m_nJumpLeft; }
    int IsJumping() const { return m_bRiding && m_nJumpLeft; }
    // Turn queries of the mount's animation choice: whether it turns (bAutomatic set for avoidance and
    // automatic turns), to which side (-1, 0, +1), and the facing with the turn's fraction.
    bool IsTurning(int& bAutomatic) const;
    int GetTurnSide() const;
    float GetSmoothFacing() const;

    CUnitBase* GetUnit() const { return m_pUnit.Get(); }
    const CSPoint3D& GetPosition() const { return m_ptPos; }
    uint8_t GetDirection() const { return m_nDir; }
    uint8_t GetHeading() const { return m_nHeading; }
    int32_t GetSpeed() const { return m_nSpeed; }
    int32_t GetThrottle() const { return m_nThrottle; }
    // The strength of the current steering order (percent): how far the mount leans into the turn.
    int32_t GetSteerStrength() const { return m_nSteerStrength; }
    uint8_t GetTiltA() const { return m_nTiltA; }
    uint8_t GetTiltB() const { return m_nTiltB; }
    uint8_t GetFlags() const { return m_nFlags; }
    int IsRiding() const { return m_bRiding; }
    int IsReverse() const { return m_bReverse; }
    int IsStandingTurn() const { return m_bStandingTurn; }
    uint8_t GetStandTarget() const { return m_nStandTarget; }
    uint8_t GetStopLength() const { return m_nStopLength; }
    int16_t GetTurnRequest() const { return m_nTurnRequest; }
    int32_t GetSequence() const { return m_nSequence; }
    int32_t GetFrameCounter() const { return m_nFrameCounter; }
    void SetFrameCounter(int32_t nFrames) { m_nFrameCounter = nFrames; }

private:
    void StartRiding(uint8_t nHeading, int bReverse);
    void Steer(int nDirection, int32_t nStrength);
    void StartStop(uint8_t nValue);
    void EndRiding();
    void EndStandingTurn();
    void StartStandingTurn(uint8_t nTarget);
    void ApplyTurnOrder(int nSide, int32_t nStrength);
    // The state word of the movement record: speed, flags and the riding bits.
    int32_t StateWord() const;
    void ControlSpeed();
    int32_t StepLength() const;
    // One frame of riding; 0 when the riding ended.
    int RidingStep();
    int StandingTurnStep();
    void TurnHeading();
    // The distance of this frame; -1 when a finished stop ended the frame.
    int32_t FrameDistance();
    // Probes the way ahead and reacts; false when the riding ended or an avoidance turn took the frame.
    bool ReactToWayAhead(const CSPoint3D& point);
    void StartAvoidance();
    int ContinueAvoidance();
    bool IsPointFree(const CSPoint3D& point) const;
    // Takes the point as the new position (own level) or as the crossing into a neighbour; false beyond.
    bool TakePoint(const CSPoint3D& point);
    // The point's height in the level (a jump's, snapped to the ground near the landing) and the tilts the
    // ground gives the mount there.
    void PlaceOnGround(CWorld& level, CSPoint3D& point);
    void IssueRecord(int32_t nState, int32_t nOldState);
    bool IsTurnInputFree() const { return m_nTurnDir != 0 && (m_nSideTurn == 0 || (m_nSideTurn > 0) == (m_nTurnDir > 0)); }

    CRef<CUnitBase> m_pUnit;
    CSPoint3D m_ptPos = {0, 0, 0};
    uint8_t m_nDir = 0;
    uint8_t m_nTiltA = 0;
    uint8_t m_nTiltB = 0;
    int32_t m_nSpeed = 0;
    int32_t m_nThrottle = 0;
    int32_t m_nSteerStrength = 0;
    uint8_t m_nFlags = 0;
    int32_t m_nDelay = 0;
    uint8_t m_bRiding = 0;
    uint8_t m_bReverse = 0;
    uint8_t m_nRideFrames = 0;
    uint8_t m_nJumpLength = 0;
    uint8_t m_nJumpLeft = 0;
    uint8_t m_nHeading = 0;
    int8_t m_nTurnDir = 0;
    uint8_t m_nTurnFraction = 0;
    uint8_t m_bStopping = 0;
    uint8_t m_nStopValue = 0;
    uint8_t m_nStopLength = 0;
    uint8_t m_nStopCount = 0;
    int8_t m_nAutoTurn = 0;
    int16_t m_nSideTurn = 0;
    // Heading + 1 of an avoidance turn, -1 when none was found.
    int16_t m_nAvoid = 0;
    int16_t m_nTurnRequest = 0;
    uint8_t m_bStandingTurn = 0;
    uint8_t m_nStandTarget = 0;
    uint8_t m_nSpeedLimit = 100;
    int32_t m_nJumpStartZ = 0;
    int32_t m_nJumpEndZ = 0;
    int32_t m_nFrameCounter = 0;
    int32_t m_nSeed = 0;
    int32_t m_nSequence = 0;
    CWorld* m_pNewLevel = nullptr;
    CSPoint3D m_ptNewPos = {0, 0, 0};
    uint8_t m_nNewDir = 0;
    uint8_t m_nNewTiltA = 0;
    uint8_t m_nNewTiltB = 0;
    uint8_t m_bChanged = 0;
};

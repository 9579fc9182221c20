#pragma once
// The movement controller of mounts. Without a rider's steering it walks routes as the ground controller
// does, but turns on the spot with a slowly rising rate. Steered by its rider it rides: the heading
// follows the turn input at a rate that falls with the pace, the way ahead is probed every turn (its
// slope and free distance limit the pace, a blocked way makes it swerve to the freer side or search a
// way out at the start), it rides on into a neighbour level, a stop runs out over ten turns, and after
// the first second the pace sways a little with waves of the mount's own random value. In a network
// game a mount ridden by a hero moves only by its rider's movement records (orders of type 118,
// ReplayQueue.h). Main thread only.
#include <cstdint>

#include "gamecore/Gameplay/Movement/ReplayQueue.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"

// State bits of a mount's movement record's value word (bits 0-7: gait bits, 8-15: speed percent).
constexpr int32_t MOUNT_REPLAY_STEERED = 0x10000;
constexpr int32_t MOUNT_REPLAY_STOPPING = 0x20000;
constexpr int32_t MOUNT_REPLAY_REVERSE = 0x40000;
constexpr int32_t MOUNT_REPLAY_JUMPING = 0x80000;
constexpr int32_t MOUNT_REPLAY_CHANGED = 0x10000000;

// Between two mount records, the one made up at i / g of the way: position, facing and tilts in
// proportion, gait and speed of the newer one, the riding flags of the nearer one.
SHeroReplay InterpolateMountReplay(const SHeroReplay& newer, const SHeroReplay& older, int32_t i, int32_t g);

class CUnitHorse : public CUnitLand {
public:
    static constexpr unsigned CLASS_ID = 0x2000101;

    CUnitHorse() = default;
    CUnitHorse(int16_t nRadius, int16_t nSpeed, int16_t nTurnRate) : CUnitLand(nRadius, nSpeed, nTurnRate) {}

    // Stored form: the ground controller's, the riding bytes, the turn in place, the pace limit, the jump
    // heights, the frame counter and random value, the side block and avoidance, then the replays.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    // Also keeps the whole value drawn from the game's shared generator (the sway of the pace).
    void SetOwner(CUnitBase* pOwner) override;
    int UpdateTurn() override;
    void TurnTo(uint8_t nDirection) override;
    void Stop() override;
    void Halt() override;
    int IsActive() const override;
    int IsMoving() const override;
    int IsTurning() const override;
    void GetTarget(int32_t& x, int32_t& y, uint8_t& nDirection) const override;
    void ResetRoute(int nValue) override;

    void Steer(uint8_t nDirection, int bReverse) override;
    void SetSteerTurn(int nTurn) override;
    int IsSteered() const override { return m_bSteered; }
    int IsStopping() const override { return m_bSteered && m_bStopping && !m_nJumpLeft; }
    int IsJumping() const override { return m_bSteered && m_nJumpLeft; }
    int GetGallopPercent() const override { return m_nJumpLeft ? 100 : m_nGallopPercent; }
    // While an unblocked turn input steers (not in a jump, and not with input read in the tick), the
    // facing moved on by the part of a step the turn fraction holds.
    float GetDrawDirection() const override;
    void ResetSteering() override;
    int IsRiddenByHeroInNetworkGame() const override;
    // In a network game the local player's riding controller drives the mount (its rider is the local
    // hero, on it); alone the mount rides by its own steering.
    int IsPlayerControlled() const override;
    // Turning: 1 with bAutomatic set while an avoidance or automatic turn runs, 1 with it clear while an
    // unblocked turn input steers; and the side of that turn (-1, 0, +1).
    int GetSteerTurnState(int& bAutomatic) const;
    int GetSteerTurnDirection() const;

    void QueueMountReplay(CCommand* pCommand) override;
    void ApplyReplay() override;

    uint8_t GetHeading() const { return m_nHeading; }
    int GetReverse() const { return m_bReverse; }
    int GetAvoidance() const { return m_nAvoid; }
    int GetStopLength() const { return m_nStopLength; }
    int32_t GetFrameCounter() const { return m_nFrameCounter; }
    void SetFrameCounter(int32_t nFrames) { m_nFrameCounter = nFrames; }
    int32_t GetRandomValue() const { return m_nRandom; }
    std::vector<int32_t> GetQueuedStamps() const { return m_replays.GetQueuedStamps(); }

private:
    // One turn of steered riding; 0 when the riding ended.
    int SteeredStep();
    int StandingTurnStep();
    void TurnHeading();
    // The distance of this turn; -1 when a finished stop halted the mount.
    int32_t StepDistance();
    // Probes the way ahead from the point and reacts: the pace limit, swerving, the search at the start;
    // 0 when the mount halted, 2 when the turn ends with an avoidance search, else 1.
    int ReactToWayAhead(const CSPoint3D& point, int32_t nDistance);
    // The point of this turn moved by the sway of the pace.
    CSPoint3D SwayedPoint(const CSPoint3D& point, int32_t nDistance) const;
    // Puts the mount (and its rider) at the point of its own level or of a neighbour level.
    void MoveOwner(const CSPoint3D& point);
    void MoveOwner(CWorld* pLevel, const CSPoint3D& point);
    // Free distance along nDirection from the point (probing up to nLength); with bOneStep only whether
    // the first point is free (its length or 0). nGround gets the slope value of the first point.
    int32_t ProbePath(const CSPoint3D& from, uint8_t nDirection, int32_t nLength, bool bOneStep, int32_t* pGround) const;
    bool IsPointFree(const CSPoint3D& point, int32_t nGroundNow, int32_t* pGround) const;
    // At a gallop, a jump over the obstacle nFree ahead of the point when one can clear it.
    bool TryJumpObstacle(const CSPoint3D& point, uint8_t nDirection, int32_t nFree);
    void JumpHeightStep();
    void StartAvoidance();
    int ContinueAvoidance();
    void StartStop();
    void EndStandingTurn() { m_bTurningInPlace = 0; }
    // The turn input unless the side-turn block holds it back.
    bool IsTurnInputFree() const { return m_nTurnInput != 0 && (m_nSideTurn == 0 || (m_nSideTurn > 0) == (m_nTurnInput > 0)); }
    int32_t RiderPlacementCount() const;
    SHeroReplay PresentRecord() const;
    int ApplyReplayRecord(const CCommand& record);

    uint8_t m_bSteered = 0;
    uint8_t m_bReverse = 0;
    uint8_t m_nRideFrames = 0;
    uint8_t m_nJumpLength = 0;
    uint8_t m_nJumpLeft = 0;
    uint8_t m_nHeading = 0;
    int8_t m_nTurnInput = 0;
    uint8_t m_nTurnFraction = 0;
    uint8_t m_bStopping = 0;
    uint8_t m_nStopLength = 0;
    uint8_t m_nStopCount = 0;
    int8_t m_nAutoTurn = 0;
    int16_t m_nSideTurn = 0;
    // Heading + 1 of an avoidance turn, -1 none found (turning on the spot one way), -2 the other way.
    int16_t m_nAvoid = 0;
    uint8_t m_bTurningInPlace = 0;
    uint8_t m_nTargetFacing = 0;
    uint8_t m_nGallopPercent = 100;
    int32_t m_nJumpStartZ = 0;
    int32_t m_nJumpEndZ = 0;
    int32_t m_nFrameCounter = 0;
    int32_t m_nRandom = 0;
    CReplayQueue m_replays{COMMAND_MOUNT_REPLAY, &InterpolateMountReplay};
};

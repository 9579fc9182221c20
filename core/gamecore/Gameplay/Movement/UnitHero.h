#pragma once
// The movement controller of a hero whose movement its player's hero controller decides ahead of the
// turns (on another machine, or on this one for the local hero of a network game): it walks no routes
// itself. Every copy of the game sees that hero move through replay records (orders of type 9,
// ReplayQueue.h), applied one a turn, and answers the state queries from the bits of the last record.
// Main thread only.
#include <cstdint>
#include <vector>

#include "gamecore/Gameplay/Movement/ReplayQueue.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"

// State flags of a replay record's value word.
constexpr int32_t REPLAY_STATE_BITS = 0xFF;
// The state bits of a hero that shows the mount effect as a rider does, of the replayed rest variant, of
// a hero held in its second wait, of one landing (its first wait), of a jump in the air and of swimming.
constexpr int REPLAY_BIT_MOUNT_EFFECT = 1;
constexpr int REPLAY_BIT_REST_VARIANT = 2;
constexpr int REPLAY_BIT_WAITING = 3;
constexpr int REPLAY_BIT_LANDING = 4;
constexpr int REPLAY_BIT_JUMPING = 5;
constexpr int REPLAY_BIT_SWIMMING = 7;
constexpr int32_t REPLAY_PERIODIC_DAMAGE = 0x100;
constexpr int32_t REPLAY_KILL = 0x200;
constexpr int32_t REPLAY_HURT = 0x400;
constexpr int32_t REPLAY_ORDER_16 = 0x800;
constexpr int32_t REPLAY_FLAG_12 = 0x1000;
// The controller flag that carries the record's flag 0x1000 (regeneration held back).
constexpr uint8_t LAND_FLAG_REPLAY_12 = 0x10;

// Between two hero records, the one made up at i / g of the way: position, facing and tilts in
// proportion, the state bits of the nearer one.
SHeroReplay InterpolateReplay(const SHeroReplay& newer, const SHeroReplay& older, int32_t i, int32_t g);

class CUnitHero : public CUnitLand {
public:
    static constexpr unsigned CLASS_ID = 0x1000101;

    CUnitHero() = default;
    explicit CUnitHero(int16_t nRadius) : CUnitLand(nRadius, 0, 0) {}

    // Stored form: the ground controller's, the steer and state bytes, the waiting records, then the
    // replay queue and the last stamp (archives of 1.6 on and of later kinds).
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    // A requested steer becomes steering; no route is ever walked.
    int UpdateTurn() override;
    void MoveTo(int32_t, int32_t, int, int, int, int) override {}
    void TurnTo(uint8_t) override {}
    void Stop() override { ClearSteering(); }
    void Halt() override { ClearSteering(); }
    int IsActive() const override { return IsSteered(); }
    int IsMoving() const override { return IsSteered(); }
    int IsTurning() const override { return 0; }
    void GetTarget(int32_t& x, int32_t& y, uint8_t& nDirection) const override;
    // Forgets every record waiting (the hero was placed or teleported).
    void ResetRoute(int nValue) override;
    int IsRiding() const override { return m_anStateBits[0]; }
    // State bit 3 holds the hero in its second wait; bit 7 says it swims.
    int GetReplayBit1() const override { return m_anStateBits[REPLAY_BIT_MOUNT_EFFECT]; }
    int GetReplayBit3() const override { return m_anStateBits[REPLAY_BIT_WAITING]; }
    int GetReplayBit4() const override { return m_anStateBits[REPLAY_BIT_LANDING]; }
    int IsSpecialMove() const override { return m_anStateBits[REPLAY_BIT_SWIMMING]; }
    // The hero's own machine shifts it: the local hero's controller makes the shift at its next tick and
    // the replays bring it to every copy (on the other copies nothing moves now). The shift counts as
    // made in every case.
    int ShiftBy(int32_t dx, int32_t dy, const CUnitBase* pSelf, int nExtraRadius) override;
    int GetReplayFlag12() const override { return (GetFlags() & LAND_FLAG_REPLAY_12) != 0; }
    int GetReplayBit2() const override { return m_anStateBits[REPLAY_BIT_REST_VARIANT]; }
    int IsSteered() const override { return m_bSteering || m_bSteeringHeld; }
    void Steer(uint8_t nDirection, int bReverse) override;
    int GetStateBit(int nBit) const { return m_anStateBits[nBit]; }
    // The jump is replay state bit 5.
    void StartJump() override { m_anStateBits[REPLAY_BIT_JUMPING] = 1; }
    int IsJumping() const override { return m_anStateBits[REPLAY_BIT_JUMPING]; }
    // A rider got on or off: the steering, its direction, the state bits and flag 12 start afresh.
    void ResetSteering() override;

    // Takes a record from the order path (also for a dead hero): records older than the last one
    // applied, of another placement count or beyond the limits are dropped.
    void QueueHeroReplay(CCommand* pCommand) override;
    // Builds the replay queue from the waiting records and applies what is due.
    void ApplyReplay() override;

    int32_t GetLastStamp() const { return m_replays.GetLastStamp(); }
    // The stamps waiting in the replay queue, in order (for the tests and the peers' checks).
    std::vector<int32_t> GetQueuedStamps() const { return m_replays.GetQueuedStamps(); }
    int GetIncomingCount() const { return m_replays.GetIncomingCount(); }
    // Records applied since the controller was made.
    int GetAppliedCount() const { return m_nApplied; }

private:
    void ClearSteering() { m_bSteerRequested = m_bSteering = m_bSteeringHeld = 0; }
    int32_t OwnerPlacementCount() const;
    // The hero as it stands now, as a record.
    SHeroReplay PresentRecord() const;
    // 1 when the record moved the hero.
    int ApplyReplayRecord(const CCommand& record);
    void ApplyDamageFlags(int32_t nState);
    void MoveOwnerTo(const SHeroReplay& replay);

    uint8_t m_bSteerRequested = 0;
    uint8_t m_bSteering = 0;
    uint8_t m_bSteeringHeld = 0;
    uint8_t m_nSteerDirection = 0;
    uint8_t m_anStateBits[8] = {};
    CReplayQueue m_replays{COMMAND_HERO_REPLAY, &InterpolateReplay};
    int m_nApplied = 0;
};


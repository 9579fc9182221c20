#pragma once
// The movement controller of a hero whose movement another machine decides: it walks no routes itself.
// Every peer sees that hero move through replay records, orders of type 9 that each carry one turn of
// the hero's position, facing, tilts, level, state bits and placement count under a turn stamp. The
// controller keeps the records sorted by stamp, fills gaps between them with made-up records (at most
// the sender's interpolation limit, and never more than REPLAY_MAX_INTERPOLATION, so that one record
// from a peer cannot make thousands), applies one record a turn (more to catch up while the queue is
// longer than the sender allows), and answers the state queries from the bits of the last record.
// Main thread only.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"

// The most records made up between two received ones, and the most kept waiting; a record asking for
// more is refused, as is one that would overfill the waiting list.
constexpr int REPLAY_MAX_INTERPOLATION = 16;
constexpr int REPLAY_MAX_INCOMING = 64;
// State flags of a replay record's value word.
constexpr int32_t REPLAY_STATE_BITS = 0xFF;
constexpr int32_t REPLAY_PERIODIC_DAMAGE = 0x100;
constexpr int32_t REPLAY_KILL = 0x200;
constexpr int32_t REPLAY_HURT = 0x400;
constexpr int32_t REPLAY_ORDER_16 = 0x800;
constexpr int32_t REPLAY_FLAG_12 = 0x1000;
// The controller flag that carries the record's flag 0x1000 (regeneration held back).
constexpr uint8_t LAND_FLAG_REPLAY_12 = 0x10;

// The words of a replay record.
struct SHeroReplay {
    int32_t nNumber = 0;
    CSPoint3D position = {0, 0, 0};
    uint8_t anDir[3] = {};
    int32_t nLevel = 0;
    int32_t nLimit = 0;
    int32_t nPlacement = 0;
    int32_t nState = 0;
    int32_t nStamp = 0;
};
// Fills a type-9 order with the record, and reads one back.
void WriteHeroReplay(CCommand& command, const SHeroReplay& replay);
SHeroReplay ReadHeroReplay(const CCommand& command);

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
    int GetReplayFlag12() const override { return (GetFlags() & LAND_FLAG_REPLAY_12) != 0; }
    int IsSteered() const { return m_bSteering || m_bSteeringHeld; }
    void Steer(uint8_t nDirection);
    int GetStateBit(int nBit) const { return m_anStateBits[nBit]; }

    // Takes a record from the order path (also for a dead hero): records older than the last one
    // applied, of another placement count or beyond the limits are dropped.
    void QueueHeroReplay(CCommand* pCommand) override;
    // Builds the replay queue from the waiting records and applies what is due.
    void ApplyReplay() override;

    int32_t GetLastStamp() const { return m_nLastStamp; }
    // The stamps waiting in the replay queue, in order (for the tests and the peers' checks).
    std::vector<int32_t> GetQueuedStamps() const;
    int GetIncomingCount() const { return static_cast<int>(m_arrIncoming.size()); }
    // Records applied since the controller was made.
    int GetAppliedCount() const { return m_nApplied; }

private:
    void ClearSteering() { m_bSteerRequested = m_bSteering = m_bSteeringHeld = 0; }
    int32_t OwnerPlacementCount() const;
    void BuildReplayQueue();
    void FillReplayGap(CCommand* pRecord, const CCommand* pPrevious);
    void AppendMadeUpRecord(const SHeroReplay& record);
    // 1 when the record moved the hero.
    int ApplyReplayRecord(const CCommand& record);
    void ApplyDamageFlags(int32_t nState);
    void MoveOwnerTo(const SHeroReplay& replay);

    uint8_t m_bSteerRequested = 0;
    uint8_t m_bSteering = 0;
    uint8_t m_bSteeringHeld = 0;
    uint8_t m_nSteerDirection = 0;
    uint8_t m_anStateBits[8] = {};
    std::vector<CRef<CCommand>> m_arrIncoming;
    std::vector<CRef<CCommand>> m_arrQueue;
    int32_t m_nLastStamp = 0;
    int m_nApplied = 0;
};

// Between two records, the one made up at i / g of the way: position, facing and tilts in proportion,
// the state bits of the nearer one.
SHeroReplay InterpolateReplay(const SHeroReplay& newer, const SHeroReplay& older, int32_t i, int32_t g);

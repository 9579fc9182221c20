#pragma once
// Movement replay records and their queue. A machine that decides a unit's movement sends one record per
// turn (an order of type 9 for a hero, 118 for the mount a hero rides) with the unit's position, facing,
// tilts, level, state bits and the rider's placement count under a turn stamp; every other machine keeps
// the records sorted by stamp, fills gaps between them with made-up records (at most the sender's
// interpolation limit, and never more than REPLAY_MAX_INTERPOLATION, so that one record from a peer
// cannot make thousands), and applies one record a turn (more to catch up while the queue is longer than
// the sender allows). Main thread only.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Command.h"

class CSArchive;
class CUnitBase;
class CWorld;

// The most records made up between two received ones, and the most kept waiting; a record asking for
// more is refused, as is one that would overfill the waiting list.
constexpr int REPLAY_MAX_INTERPOLATION = 16;
constexpr int REPLAY_MAX_INCOMING = 64;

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
// Fills a replay order with the record, and reads one back.
void WriteHeroReplay(CCommand& command, const SHeroReplay& replay);
SHeroReplay ReadHeroReplay(const CCommand& command);

// A record of where the unit stands now: position, facing and tilts, level; the rest left 0.
SHeroReplay ReplayRecordOf(const CUnitBase& unit);
// The game level the record names when its point lies inside it; null otherwise.
CWorld* GetReplayLevel(const SHeroReplay& replay);

// Between two records, the one made up at i / g of the way: position, facing and tilts in proportion;
// the state bits of nNewerBits from the newer record, each flag of arrFlags from the nearer one.
SHeroReplay InterpolateRecord(const SHeroReplay& newer, const SHeroReplay& older, int32_t i, int32_t g,
                              int32_t nNewerBits, std::span<const int32_t> arrFlags);

class CReplayQueue {
public:
    // The made-up records of a gap: the record at i / g between newer and older.
    using FnInterpolate = SHeroReplay (*)(const SHeroReplay& newer, const SHeroReplay& older, int32_t i, int32_t g);

    CReplayQueue(int32_t nType, FnInterpolate fnInterpolate) : m_nType(nType), m_fnInterpolate(fnInterpolate) {}

    // Stored form: the waiting records; then, with bWithQueue, the replay queue and the last stamp.
    void Store(CSArchive& archive) const;
    bool LoadIncoming(CSArchive& archive);
    bool LoadQueue(CSArchive& archive);

    // Takes a record: one older than the last applied is dropped; one of another placement count than
    // nPlacement (-1: the unit cannot be replayed) is dropped and resets the last stamp; one beyond the
    // limits is refused.
    void Queue(CCommand* pCommand, int32_t nPlacement);
    // Moves the waiting records into the replay queue, filling the gaps (the one before the first record
    // starts at the unit as fnPresent gives it), then applies the records due with fnApply (nonzero when
    // the record moved the unit).
    void Apply(int32_t nPlacement, const std::function<SHeroReplay()>& fnPresent,
               const std::function<int(const CCommand&)>& fnApply);
    void Clear();

    int32_t GetLastStamp() const { return m_nLastStamp; }
    std::vector<int32_t> GetQueuedStamps() const;
    int GetIncomingCount() const { return static_cast<int>(m_arrIncoming.size()); }

private:
    void Build(int32_t nPlacement, const std::function<SHeroReplay()>& fnPresent);
    void FillGap(CCommand* pRecord, const CCommand* pPrevious);

    int32_t m_nType;
    FnInterpolate m_fnInterpolate;
    std::vector<CRef<CCommand>> m_arrIncoming;
    std::vector<CRef<CCommand>> m_arrQueue;
    int32_t m_nLastStamp = 0;
};

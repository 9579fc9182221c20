/*
 * Packs movement records into orders and replays them through two lists. Queue sorts an arriving
 * record into the waiting list by stamp. Apply first lets Build move that list into the replay
 * queue, where FillGap adds interpolated records between stamps that lie apart, and then hands
 * queued records to fnApply from the front. Both halves share m_nLastStamp, the stamp of the
 * newest record Build has moved, or 0 when there is nothing to bridge from. When loading,
 * LoadIncoming must run before LoadQueue, because it clears what LoadQueue fills.
 */
#include "gamecore/Gameplay/Movement/ReplayQueue.h"

#include <algorithm>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/StoredValue.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"

namespace {

// The product is taken in 64 bits so that a long way times i does not overflow. The division drops
// the fraction toward nOld: halfway from 100 to 103 is 101, and from 103 to 100 it is 102. g must
// not be 0; FillGap interpolates only for g above 1.
int32_t Between(int32_t nOld, int32_t nNew, int32_t i, int32_t g)
{
    return nOld + static_cast<int32_t>(static_cast<int64_t>(nNew - nOld) * i / g);
}

uint8_t TurnBetween(uint8_t nOld, uint8_t nNew, int32_t i, int32_t g)
{
    // The difference as a signed byte turns the shorter way round: from 250 to 4 it is 10, so
    // halfway is 255 and not 127. A difference of exactly 128 becomes -128 and turns downward.
    const int32_t nDelta = static_cast<int8_t>(static_cast<uint8_t>(nNew - nOld));
    return static_cast<uint8_t>(nOld + i * nDelta / g);
}

// Writes the count, a second word of 4 and then the references; LoadOrderList must read the same
// layout, and it reads the second word only to step past it.
void StoreOrderList(CSArchive& archive, const std::vector<CRef<CCommand>>& arrOrders)
{
    archive.WriteI32(static_cast<int32_t>(arrOrders.size()));
    archive.WriteI32(4);
    for (const CRef<CCommand>& order : arrOrders)
        archive.WriteObjectRef(order.Get());
}

bool LoadOrderList(CSArchive& archive, std::vector<CRef<CCommand>>& arrOrders)
{
    int32_t nCount = 0, nGrowBy = 0;
    arrOrders.clear();
    archive.ReadI32(nCount);
    archive.ReadI32(nGrowBy);
    // The count sizes the list below, so it has to pass the check first; on failure the list stays
    // empty and the archive is marked failed.
    if (!archive.IsOk() || !CheckStoredCount(archive, nCount, 4, 4, "replay records")) {
        archive.MarkFailed();
        return false;
    }
    arrOrders.resize(static_cast<size_t>(nCount));
    for (CRef<CCommand>& order : arrOrders)
        LoadElement(archive, order);
    // A record the archive could not give back is no record.
    std::erase_if(arrOrders, [](const CRef<CCommand>& order) { return !order; });
    return archive.IsOk();
}

// A level cell is 256 units wide and the far edge is outside: a width of 10 takes x from 0 to
// 2559. The height z is not tested.
bool IsInsideLevel(const CWorld& level, const CSPoint3D& point)
{
    return point.x >= 0 && point.y >= 0 && point.x < level.GetWidth() * 256 && point.y < level.GetHeight() * 256;
}

int32_t StampOf(const CCommand& record)
{
    return record.GetParam(COMMAND_PARAM_EXTRA);
}

} // namespace

// Three facing bytes share one word and level and limit another, so ReadHeroReplay must unpack
// exactly this layout. Level 3 with limit 5 is stored as 0x00050003.
void WriteHeroReplay(CCommand& command, const SHeroReplay& replay)
{
    command.SetParam(COMMAND_PARAM_NUMBER, replay.nNumber);
    command.SetPlace(replay.position.x, replay.position.y, replay.position.z);
    command.SetParam(COMMAND_PARAM_ARG1, replay.anDir[0] | (replay.anDir[1] << 8) | (replay.anDir[2] << 16));
    command.SetParam(COMMAND_PARAM_ARG2, (replay.nLevel & 0xFFFF) | (replay.nLimit << 16));
    command.SetParam(COMMAND_PARAM_ARG3, replay.nPlacement);
    command.SetValue(replay.nState);
    command.SetParam(COMMAND_PARAM_EXTRA, replay.nStamp);
}

SHeroReplay ReadHeroReplay(const CCommand& command)
{
    SHeroReplay replay;
    replay.nNumber = command.GetParam(COMMAND_PARAM_NUMBER);
    replay.position = {command.GetX(), command.GetY(), command.GetZ()};
    const uint32_t nDir = static_cast<uint32_t>(command.GetParam(COMMAND_PARAM_ARG1));
    for (int i = 0; i < 3; ++i)
        replay.anDir[i] = static_cast<uint8_t>(nDir >> (8 * i));
    // Unsigned shifts bring in zeros, so level and limit come back as 0 to 65535 and never
    // negative. GetReplayLevel and Queue therefore test only their upper bounds.
    const uint32_t nLevelWord = static_cast<uint32_t>(command.GetParam(COMMAND_PARAM_ARG2));
    replay.nLevel = static_cast<int32_t>(nLevelWord & 0xFFFF);
    replay.nLimit = static_cast<int32_t>(nLevelWord >> 16);
    replay.nPlacement = command.GetParam(COMMAND_PARAM_ARG3);
    replay.nState = command.GetValue();
    replay.nStamp = command.GetParam(COMMAND_PARAM_EXTRA);
    return replay;
}

SHeroReplay ReplayRecordOf(const CUnitBase& unit)
{
    SHeroReplay record;
    record.position = unit.GetPosition();
    std::copy(std::begin(unit.GetDirection()), std::end(unit.GetDirection()), record.anDir);
    record.nLevel = unit.GetLevel() ? unit.GetLevel()->GetLevelNumber() : 0;
    return record;
}

CWorld* GetReplayLevel(const SHeroReplay& replay)
{
    CArray<CWorld*>& arrLevels = GetGameLevels();
    CWorld* pLevel = replay.nLevel < arrLevels.GetSize() ? arrLevels[replay.nLevel] : nullptr;
    return pLevel && IsInsideLevel(*pLevel, replay.position) ? pLevel : nullptr;
}

SHeroReplay InterpolateRecord(const SHeroReplay& newer, const SHeroReplay& older, int32_t i, int32_t g,
                              int32_t nNewerBits, std::span<const int32_t> arrFlags)
{
    // Starting from a copy of the newer record gives the made-up one its number, level, limit,
    // placement and stamp; FillGap then replaces the stamp.
    SHeroReplay made = newer;
    made.position = {Between(older.position.x, newer.position.x, i, g),
                     Between(older.position.y, newer.position.y, i, g),
                     Between(older.position.z, newer.position.z, i, g)};
    for (int k = 0; k < 3; ++k)
        made.anDir[k] = TurnBetween(older.anDir[k], newer.anDir[k], i, g);
    // State bits outside both nNewerBits and arrFlags are dropped. A flag should not also be in
    // nNewerBits, since the OR below cannot clear a bit already set here.
    made.nState = newer.nState & nNewerBits;
    for (int32_t nFlag : arrFlags) {
        const bool bAgree = (newer.nState & nFlag) == (older.nState & nFlag);
        // Exactly halfway still counts as the older record: with g = 4, i = 2 takes the older flag
        // and i = 3 the newer.
        made.nState |= ((bAgree || i > g / 2) ? newer.nState : older.nState) & nFlag;
    }
    return made;
}

void CReplayQueue::Store(CSArchive& archive) const
{
    StoreOrderList(archive, m_arrIncoming);
    StoreOrderList(archive, m_arrQueue);
    archive.WriteI32(m_nLastStamp);
}

bool CReplayQueue::LoadIncoming(CSArchive& archive)
{
    m_arrQueue.clear();
    m_nLastStamp = 0;
    return LoadOrderList(archive, m_arrIncoming);
}

bool CReplayQueue::LoadQueue(CSArchive& archive)
{
    if (!LoadOrderList(archive, m_arrQueue))
        return false;
    archive.ReadI32(m_nLastStamp);
    return archive.IsOk();
}

void CReplayQueue::Clear()
{
    m_arrIncoming.clear();
    m_arrQueue.clear();
    m_nLastStamp = 0;
}

std::vector<int32_t> CReplayQueue::GetQueuedStamps() const
{
    std::vector<int32_t> arrStamps;
    for (const CRef<CCommand>& record : m_arrQueue)
        arrStamps.push_back(StampOf(*record));
    return arrStamps;
}

void CReplayQueue::Queue(CCommand* pCommand, int32_t nPlacement)
{
    const SHeroReplay replay = ReadHeroReplay(*pCommand);
    // A stamp equal to the last one still passes; only smaller ones are dropped.
    if (replay.nStamp < m_nLastStamp)
        return;
    if (nPlacement < 0 || nPlacement != replay.nPlacement) {
        // Stamps of different placements are not comparable; with 0 the next valid record is
        // accepted whatever its stamp, and Build does not bridge to it from the unit's present
        // place.
        m_nLastStamp = 0;
        return;
    }
    // The limit and the list length come from the peer: beyond what a sender of ours asks, refused.
    if (replay.nLimit > REPLAY_MAX_INTERPOLATION || static_cast<int>(m_arrIncoming.size()) >= REPLAY_MAX_INCOMING)
        return;
    // The upper bound puts a record behind those with the same stamp, so equal stamps keep their
    // order of arrival.
    auto it = std::upper_bound(m_arrIncoming.begin(), m_arrIncoming.end(), replay.nStamp,
                               [](int32_t nStamp, const CRef<CCommand>& record) { return nStamp < StampOf(*record); });
    CRef<CCommand> held;
    held.Share(pCommand);
    m_arrIncoming.insert(it, std::move(held));
}

void CReplayQueue::Build(int32_t nPlacement, const std::function<SHeroReplay()>& fnPresent)
{
    if (m_arrIncoming.empty())
        return;
    const SHeroReplay first = ReadHeroReplay(*m_arrIncoming.front());
    // Only the front record is compared, and a mismatch throws away the whole waiting list.
    if (nPlacement != first.nPlacement) {
        m_arrIncoming.clear();
        m_nLastStamp = 0;
        return;
    }
    if (m_nLastStamp > 0 && first.nStamp - m_nLastStamp > 1) {
        // The unit as it stands now starts the gap to the first record.
        SHeroReplay present = fnPresent();
        present.nNumber = first.nNumber - 1;
        present.nLimit = first.nLimit;
        present.nPlacement = first.nPlacement;
        present.nStamp = m_nLastStamp;
        CRef<CCommand> pPresent(new CCommand(m_nType));
        if (pPresent)
            WriteHeroReplay(*pPresent, present);
        // Without a present record the pointer is null, and the first record is queued with no gap
        // filled.
        FillGap(m_arrIncoming.front().Get(), pPresent.Get());
    } else {
        FillGap(m_arrIncoming.front().Get(), nullptr);
    }
    for (size_t i = 1; i < m_arrIncoming.size(); ++i)
        FillGap(m_arrIncoming[i].Get(), m_arrIncoming[i - 1].Get());
    // The stamp moves on when records enter the replay queue, before fnApply has seen them.
    m_nLastStamp = StampOf(*m_arrIncoming.back());
    m_arrIncoming.clear();
}

void CReplayQueue::FillGap(CCommand* pRecord, const CCommand* pPrevious)
{
    const SHeroReplay newer = ReadHeroReplay(*pRecord);
    if (pPrevious) {
        const SHeroReplay older = ReadHeroReplay(*pPrevious);
        const int32_t g = newer.nStamp - older.nStamp;
        // Records on different levels are not interpolated, since a point between them would mix
        // positions of two levels.
        if (g > 1 && newer.nLevel == older.nLevel) {
            // The limit counts the newer record itself, and the made-up ones nearest to it are
            // kept. From stamp 10 to 14 (g = 4), a limit of 4 makes 11, 12 and 13, a limit of 2
            // makes only 13, and 0 or 1 makes none.
            const int32_t nMadeUp = std::min({g, newer.nLimit, REPLAY_MAX_INTERPOLATION});
            for (int32_t i = g - nMadeUp + 1; i <= g - 1; ++i) {
                SHeroReplay made = m_fnInterpolate(newer, older, i, g);
                made.nStamp = newer.nStamp + i - g;
                CRef<CCommand> pMade(new CCommand(m_nType));
                if (!pMade)
                    break;
                WriteHeroReplay(*pMade, made);
                m_arrQueue.push_back(std::move(pMade));
            }
        }
    }
    CRef<CCommand> held;
    held.Share(pRecord);
    m_arrQueue.push_back(std::move(held));
}

void CReplayQueue::Apply(int32_t nPlacement, const std::function<SHeroReplay()>& fnPresent,
                         const std::function<int(const CCommand&)>& fnApply)
{
    Build(nPlacement, fnPresent);
    while (!m_arrQueue.empty()) {
        CRef<CCommand> record = std::move(m_arrQueue.front());
        m_arrQueue.erase(m_arrQueue.begin());
        const int bApplied = fnApply(*record);
        if (m_arrQueue.empty())
            break;
        const int32_t nLimit = std::min(ReadHeroReplay(*m_arrQueue.front()).nLimit, REPLAY_MAX_INTERPOLATION);
        // A record that moved nothing does not use up the turn, so the next follows at once. With
        // six queued and a limit of 3, three are applied and three stay; a limit of 0 empties the
        // queue.
        if (bApplied && static_cast<int32_t>(m_arrQueue.size()) <= nLimit)
            break;
    }
}

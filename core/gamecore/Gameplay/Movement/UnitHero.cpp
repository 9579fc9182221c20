#include "gamecore/Gameplay/Movement/UnitHero.h"

#include <algorithm>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/StoredValue.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"

REGISTER_STOREABLE_CLASS(CUnitHero, CUnitHero::CLASS_ID);

namespace {

// Archives from 1.6 on keep the replay queue and the last stamp.
constexpr uint32_t VERSION_REPLAY_QUEUE = (6u << 24) | (1u << 16);
// The state flags a made-up record takes from the nearer record, in this order.
constexpr int32_t INTERPOLATED_FLAGS[] = {0x1, 0x2, 0x4, 0x8, 0x20, 0x40, 0x80, REPLAY_FLAG_12,
                                          REPLAY_PERIODIC_DAMAGE};
constexpr int32_t ORDER_FREE_ATTACK = 16;

int32_t Between(int32_t nOld, int32_t nNew, int32_t i, int32_t g)
{
    return nOld + static_cast<int32_t>(static_cast<int64_t>(nNew - nOld) * i / g);
}

uint8_t TurnBetween(uint8_t nOld, uint8_t nNew, int32_t i, int32_t g)
{
    const int32_t nDelta = static_cast<int8_t>(static_cast<uint8_t>(nNew - nOld));
    return static_cast<uint8_t>(nOld + i * nDelta / g);
}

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
    if (!archive.IsOk() || !CheckStoredCount(archive, nCount, 4, 4, "hero replay records")) {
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

CWorld* LevelOfIndex(int32_t nIndex)
{
    CArray<CWorld*>& arrLevels = GetGameLevels();
    return nIndex >= 0 && nIndex < arrLevels.GetSize() ? arrLevels[nIndex] : nullptr;
}

bool IsInsideLevel(const CWorld& level, const CSPoint3D& point)
{
    return point.x >= 0 && point.y >= 0 && point.x < level.GetWidth() * 256 && point.y < level.GetHeight() * 256;
}

} // namespace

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
    const uint32_t nLevelWord = static_cast<uint32_t>(command.GetParam(COMMAND_PARAM_ARG2));
    replay.nLevel = static_cast<int32_t>(nLevelWord & 0xFFFF);
    replay.nLimit = static_cast<int32_t>(nLevelWord >> 16);
    replay.nPlacement = command.GetParam(COMMAND_PARAM_ARG3);
    replay.nState = command.GetValue();
    replay.nStamp = command.GetParam(COMMAND_PARAM_EXTRA);
    return replay;
}

SHeroReplay InterpolateReplay(const SHeroReplay& newer, const SHeroReplay& older, int32_t i, int32_t g)
{
    SHeroReplay made = newer;
    made.position = {Between(older.position.x, newer.position.x, i, g),
                     Between(older.position.y, newer.position.y, i, g),
                     Between(older.position.z, newer.position.z, i, g)};
    for (int k = 0; k < 3; ++k)
        made.anDir[k] = TurnBetween(older.anDir[k], newer.anDir[k], i, g);
    made.nState = 0;
    for (int32_t nFlag : INTERPOLATED_FLAGS) {
        const bool bAgree = (newer.nState & nFlag) == (older.nState & nFlag);
        made.nState |= ((bAgree || i > g / 2) ? newer.nState : older.nState) & nFlag;
    }
    return made;
}

// ---- stored form ----

void CUnitHero::Store(CSArchive& archive)
{
    CUnitLand::Store(archive);
    for (uint8_t nValue : {m_bSteerRequested, m_bSteering, m_bSteeringHeld, m_nSteerDirection})
        WriteValue(archive, nValue);
    for (uint8_t nBit : m_anStateBits)
        WriteValue(archive, nBit);
    StoreOrderList(archive, m_arrIncoming);
    StoreOrderList(archive, m_arrQueue);
    archive.WriteI32(m_nLastStamp);
}

void CUnitHero::Load(CSArchive& archive)
{
    CUnitLand::Load(archive);
    for (uint8_t* pValue : {&m_bSteerRequested, &m_bSteering, &m_bSteeringHeld, &m_nSteerDirection})
        ReadValue(archive, *pValue);
    for (uint8_t& nBit : m_anStateBits)
        ReadValue(archive, nBit);
    if (!LoadOrderList(archive, m_arrIncoming))
        return;
    m_nLastStamp = 0;
    const uint32_t nKind = (archive.GetVersion() >> 16) & 0xFF;
    if (nKind != 0 && IsArchiveVersionAtLeast(archive, VERSION_REPLAY_QUEUE) && LoadOrderList(archive, m_arrQueue))
        archive.ReadI32(m_nLastStamp);
}

// ---- steering and queries ----

int CUnitHero::UpdateTurn()
{
    if (!m_bSteerRequested)
        return 0;
    m_bSteering = 1;
    return 1;
}

void CUnitHero::Steer(uint8_t nDirection)
{
    m_bSteerRequested = 1;
    m_nSteerDirection = nDirection;
}

void CUnitHero::GetTarget(int32_t& x, int32_t& y, uint8_t& nDirection) const
{
    const CUnitBase* pOwner = GetOwner();
    x = pOwner ? pOwner->GetPosition().x : 0;
    y = pOwner ? pOwner->GetPosition().y : 0;
    nDirection = pOwner ? pOwner->GetYaw() : 0;
}

void CUnitHero::ResetRoute(int /*nValue*/)
{
    m_arrIncoming.clear();
    m_arrQueue.clear();
    m_nLastStamp = 0;
}

std::vector<int32_t> CUnitHero::GetQueuedStamps() const
{
    std::vector<int32_t> arrStamps;
    for (const CRef<CCommand>& record : m_arrQueue)
        arrStamps.push_back(record->GetParam(COMMAND_PARAM_EXTRA));
    return arrStamps;
}

int32_t CUnitHero::OwnerPlacementCount() const
{
    const CUnitBase* pOwner = GetOwner();
    return IsHeroObject(pOwner) ? static_cast<const CHero*>(pOwner)->GetPlacementCount() : -1;
}

// ---- replays ----

void CUnitHero::QueueHeroReplay(CCommand* pCommand)
{
    const SHeroReplay replay = ReadHeroReplay(*pCommand);
    if (replay.nStamp < m_nLastStamp)
        return;
    if (!IsHeroObject(GetOwner()) || OwnerPlacementCount() != replay.nPlacement) {
        m_nLastStamp = 0;
        return;
    }
    // The limit and the list length come from the peer: beyond what a sender of ours asks, refused.
    if (replay.nLimit > REPLAY_MAX_INTERPOLATION || static_cast<int>(m_arrIncoming.size()) >= REPLAY_MAX_INCOMING)
        return;
    auto it = std::upper_bound(m_arrIncoming.begin(), m_arrIncoming.end(), replay.nStamp,
                               [](int32_t nStamp, const CRef<CCommand>& record) {
                                   return nStamp < record->GetParam(COMMAND_PARAM_EXTRA);
                               });
    CRef<CCommand> held;
    held.Share(pCommand);
    m_arrIncoming.insert(it, std::move(held));
}

void CUnitHero::BuildReplayQueue()
{
    if (m_arrIncoming.empty())
        return;
    const SHeroReplay first = ReadHeroReplay(*m_arrIncoming.front());
    if (OwnerPlacementCount() != first.nPlacement) {
        m_arrIncoming.clear();
        m_nLastStamp = 0;
        return;
    }
    const CUnitBase* pOwner = GetOwner();
    if (m_nLastStamp > 0 && first.nStamp - m_nLastStamp > 1) {
        // The hero as it stands now starts the gap to the first record.
        SHeroReplay present;
        present.nNumber = first.nNumber - 1;
        present.position = pOwner->GetPosition();
        std::copy(std::begin(pOwner->GetDirection()), std::end(pOwner->GetDirection()), present.anDir);
        present.nLevel = pOwner->GetLevel() ? pOwner->GetLevel()->GetLevelNumber() : 0;
        present.nLimit = first.nLimit;
        present.nPlacement = first.nPlacement;
        for (int i = 0; i < 8; ++i)
            present.nState |= m_anStateBits[i] ? (1 << i) : 0;
        present.nState |= GetReplayFlag12() ? REPLAY_FLAG_12 : 0;
        present.nStamp = m_nLastStamp;
        CRef<CCommand> pPresent(new CCommand(COMMAND_HERO_REPLAY));
        if (pPresent) {
            WriteHeroReplay(*pPresent, present);
            FillReplayGap(m_arrIncoming.front().Get(), pPresent.Get());
        }
    } else {
        FillReplayGap(m_arrIncoming.front().Get(), nullptr);
    }
    for (size_t i = 1; i < m_arrIncoming.size(); ++i)
        FillReplayGap(m_arrIncoming[i].Get(), m_arrIncoming[i - 1].Get());
    m_nLastStamp = m_arrIncoming.back()->GetParam(COMMAND_PARAM_EXTRA);
    m_arrIncoming.clear();
}

void CUnitHero::FillReplayGap(CCommand* pRecord, const CCommand* pPrevious)
{
    const SHeroReplay newer = ReadHeroReplay(*pRecord);
    if (pPrevious) {
        const SHeroReplay older = ReadHeroReplay(*pPrevious);
        const int32_t g = newer.nStamp - older.nStamp;
        if (g > 1 && newer.nLevel == older.nLevel) {
            const int32_t nMadeUp = std::min({g, newer.nLimit, REPLAY_MAX_INTERPOLATION});
            for (int32_t i = g - nMadeUp + 1; i <= g - 1; ++i) {
                SHeroReplay made = InterpolateReplay(newer, older, i, g);
                made.nStamp = newer.nStamp + i - g;
                AppendMadeUpRecord(made);
            }
        }
    }
    CRef<CCommand> held;
    held.Share(pRecord);
    m_arrQueue.push_back(std::move(held));
}

void CUnitHero::AppendMadeUpRecord(const SHeroReplay& record)
{
    CRef<CCommand> pMade(new CCommand(COMMAND_HERO_REPLAY));
    if (!pMade)
        return;
    WriteHeroReplay(*pMade, record);
    m_arrQueue.push_back(std::move(pMade));
}

void CUnitHero::ApplyReplay()
{
    BuildReplayQueue();
    while (!m_arrQueue.empty()) {
        CRef<CCommand> record = std::move(m_arrQueue.front());
        m_arrQueue.erase(m_arrQueue.begin());
        const int bApplied = ApplyReplayRecord(*record);
        if (m_arrQueue.empty())
            break;
        const int32_t nLimit = std::min(ReadHeroReplay(*m_arrQueue.front()).nLimit, REPLAY_MAX_INTERPOLATION);
        if (bApplied && static_cast<int32_t>(m_arrQueue.size()) <= nLimit)
            break;
    }
}

int CUnitHero::ApplyReplayRecord(const CCommand& record)
{
    const SHeroReplay replay = ReadHeroReplay(record);
    if (OwnerPlacementCount() != replay.nPlacement)
        return 0;
    auto* pHero = static_cast<CHero*>(GetOwner());
    int bFromDeadRule = 0;
    int bApplied = 0;
    if (pHero->CanSteer(bFromDeadRule)) {
        MoveOwnerTo(replay);
        for (int i = 0; i < 8; ++i)
            m_anStateBits[i] = (replay.nState >> i) & 1;
        SetFlagBits(LAND_FLAG_REPLAY_12, (replay.nState & REPLAY_FLAG_12) != 0);
        if (replay.nState & REPLAY_ORDER_16) {
            if (CRef<CCommand> pOrder(new CCommand(ORDER_FREE_ATTACK)); pOrder)
                pHero->IssueCommand(pOrder.Get(), 0, 0, 0);
        }
        ++m_nApplied;
        bApplied = 1;
    }
    ApplyDamageFlags(replay.nState);
    return bApplied;
}

void CUnitHero::MoveOwnerTo(const SHeroReplay& replay)
{
    CUnitBase* pOwner = GetOwner();
    CWorld* pLevel = LevelOfIndex(replay.nLevel);
    if (!pLevel || !IsInsideLevel(*pLevel, replay.position))
        return;
    if (pLevel == pOwner->GetLevel()) {
        pOwner->SetPosition(replay.position, replay.anDir);
    } else if (pLevel->HasPassabilityMap()) {
        CRef<CStoreable> hold;
        hold.Share(pOwner);
        pOwner->RemoveFromLevel(0);
        pOwner->PlaceInLevel(pLevel, replay.position, replay.anDir, 0, 0, 0);
    }
}

void CUnitHero::ApplyDamageFlags(int32_t nState)
{
    auto* pHero = static_cast<CHero*>(GetOwner());
    if (!pHero->HasFlag(OBJECT_FLAG_ALIVE))
        return;
    if (nState & REPLAY_KILL)
        pHero->Kill();
    else if (nState & REPLAY_PERIODIC_DAMAGE)
        pHero->TakePeriodicDamage();
    else if (nState & REPLAY_HURT)
        pHero->HurtByPercentOfMax((nState >> 16) & 0xFF);
}

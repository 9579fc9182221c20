/*
 * Moves a hero by replay records, not by routes. QueueHeroReplay takes a record in with the
 * owner's placement count, and ApplyReplay lets the queue hand records to ApplyReplayRecord, which
 * sets the place, the eight state bits and flag 12 and then deals the damage. PresentRecord packs
 * the same state back into a record, so both must agree on the bit layout. Steering runs beside
 * that path: Steer notes a request and UpdateTurn turns it into steering.
 */
#include "gamecore/Gameplay/Movement/UnitHero.h"

#include <algorithm>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/StoredValue.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/World/LocalHeroLevel.h"
#include "gamecore/Gameplay/World/World.h"

REGISTER_STOREABLE_CLASS(CUnitHero, CUnitHero::CLASS_ID);

namespace {

// Archives from 1.6 on keep the replay queue and the last stamp.
constexpr uint32_t VERSION_REPLAY_QUEUE = (6u << 24) | (1u << 16);
// The state flags a made-up record takes from the nearer record, in this order.
constexpr int32_t INTERPOLATED_FLAGS[] = {0x1, 0x2, 0x4, 0x8, 0x20, 0x40, 0x80, REPLAY_FLAG_12,
                                          REPLAY_PERIODIC_DAMAGE};
constexpr int32_t ORDER_FREE_ATTACK = 16;

} // namespace

SHeroReplay InterpolateReplay(const SHeroReplay& newer, const SHeroReplay& older, int32_t i, int32_t g)
{
    return InterpolateRecord(newer, older, i, g, 0, INTERPOLATED_FLAGS);
}

// ---- stored form ----

void CUnitHero::Store(CSArchive& archive)
{
    CUnitLand::Store(archive);
    // The order of these writes is the stored format. Load must read the same four bytes, the
    // eight state bits and then the records.
    for (uint8_t nValue : {m_bSteerRequested, m_bSteering, m_bSteeringHeld, m_nSteerDirection})
        WriteValue(archive, nValue);
    for (uint8_t nBit : m_anStateBits)
        WriteValue(archive, nBit);
    m_replays.Store(archive);
}

void CUnitHero::Load(CSArchive& archive)
{
    CUnitLand::Load(archive);
    for (uint8_t* pValue : {&m_bSteerRequested, &m_bSteering, &m_bSteeringHeld, &m_nSteerDirection})
        ReadValue(archive, *pValue);
    for (uint8_t& nBit : m_anStateBits)
        ReadValue(archive, nBit);
    if (!m_replays.LoadIncoming(archive))
        return;
    // The kind is bits 16 to 23 of the version: 0x06010000 gives kind 1. Kind 0 skips the queue
    // however high its top byte is.
    const uint32_t nKind = (archive.GetVersion() >> 16) & 0xFF;
    if (nKind != 0 && IsArchiveVersionAtLeast(archive, VERSION_REPLAY_QUEUE))
        m_replays.LoadQueue(archive);
}

// ---- steering and queries ----

int CUnitHero::UpdateTurn()
{
    // The request stays set, so later turns return 1 as well until ClearSteering runs.
    if (!m_bSteerRequested)
        return 0;
    m_bSteering = 1;
    return 1;
}

void CUnitHero::Steer(uint8_t nDirection, int /*bReverse*/)
{
    m_bSteerRequested = 1;
    m_nSteerDirection = nDirection;
}

void CUnitHero::GetTarget(int32_t& x, int32_t& y, uint8_t& nDirection) const
{
    // Without a route the target is the place and facing the hero already has, or zeros without an
    // owner.
    const CUnitBase* pOwner = GetOwner();
    x = pOwner ? pOwner->GetPosition().x : 0;
    y = pOwner ? pOwner->GetPosition().y : 0;
    nDirection = pOwner ? pOwner->GetYaw() : 0;
}

void CUnitHero::ResetSteering()
{
    SetFlagBits(LAND_FLAG_REPLAY_12, false);
    ClearSteering();
    m_nSteerDirection = 0;
    std::fill(std::begin(m_anStateBits), std::end(m_anStateBits), uint8_t{0});
}

void CUnitHero::ResetRoute(int /*nValue*/)
{
    m_replays.Clear();
}

int CUnitHero::ShiftBy(int32_t dx, int32_t dy, const CUnitBase*, int)
{
    CUnitBase* pOwner = GetOwner();
    if (IsHeroObject(pOwner))
        if (CLocalHeroCtrl* pCtrl = static_cast<CHero*>(pOwner)->GetLocalHeroCtrl())
            pCtrl->SetPendingShift(*static_cast<CHero*>(pOwner), dx, dy);
    return 1;
}

int32_t CUnitHero::OwnerPlacementCount() const
{
    // -1 stands for an owner that is no hero.
    const CUnitBase* pOwner = GetOwner();
    return IsHeroObject(pOwner) ? static_cast<const CHero*>(pOwner)->GetPlacementCount() : -1;
}

// ---- replays ----

void CUnitHero::QueueHeroReplay(CCommand* pCommand)
{
    m_replays.Queue(pCommand, OwnerPlacementCount());
}

SHeroReplay CUnitHero::PresentRecord() const
{
    SHeroReplay present = ReplayRecordOf(*GetOwner());
    // Entry i becomes bit i, so entries 5 and 7 alone add 0xA0. ApplyReplayRecord unpacks them the
    // same way.
    for (int i = 0; i < 8; ++i)
        present.nState |= m_anStateBits[i] ? (1 << i) : 0;
    present.nState |= GetReplayFlag12() ? REPLAY_FLAG_12 : 0;
    return present;
}

void CUnitHero::ApplyReplay()
{
    m_replays.Apply(OwnerPlacementCount(), [this] { return PresentRecord(); },
                    [this](const CCommand& record) { return ApplyReplayRecord(record); });
}

int CUnitHero::ApplyReplayRecord(const CCommand& record)
{
    const SHeroReplay replay = ReadHeroReplay(record);
    if (OwnerPlacementCount() != replay.nPlacement)
        return 0;
    auto* pHero = static_cast<CHero*>(GetOwner());
    int bFromDeadRule = 0;
    int bApplied = 0;
    // A hero that cannot steer keeps its place and state bits and the record is not counted, but
    // the damage flags below still reach it.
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
    // Without a level the hero stays where it is, though the caller still takes over the state
    // bits.
    CWorld* pLevel = GetReplayLevel(replay);
    if (!pLevel)
        return;
    if (pLevel == pOwner->GetLevel()) {
        pOwner->SetPosition(replay.position, replay.anDir);
    } else if (pLevel->HasPassabilityMap()) {
        // This reference keeps the owner alive between leaving one level and entering the next.
        CRef<CStoreable> hold;
        hold.Share(pOwner);
        // The local player's own hero takes the levels around it with it, as its teleports do.
        ILocalHeroLevelHost* pLevelHost =
            static_cast<CHero*>(pOwner)->GetLocalHeroCtrl() ? GetLocalHeroLevelHost() : nullptr;
        // The host prepares the surroundings before the hero is placed and hears of the change
        // only once the hero stands there.
        if (pLevelHost)
            pLevelHost->PrepareLevelAround(*pLevel, replay.position);
        pOwner->RemoveFromLevel(0);
        pOwner->PlaceInLevel(pLevel, replay.position, replay.anDir, 0, 0, 0);
        if (pLevelHost)
            pLevelHost->OnLocalHeroLevelChanged(*pLevel);
    }
}

void CUnitHero::ApplyDamageFlags(int32_t nState)
{
    auto* pHero = static_cast<CHero*>(GetOwner());
    if (!pHero->HasFlag(OBJECT_FLAG_ALIVE))
        return;
    // One effect at most is applied per record, killing first. The hurt percentage sits in bits 16
    // to 23: 0x190400 hurts by 25 percent.
    if (nState & REPLAY_KILL)
        pHero->Kill();
    else if (nState & REPLAY_PERIODIC_DAMAGE)
        pHero->TakePeriodicDamage();
    else if (nState & REPLAY_HURT)
        pHero->HurtByPercentOfMax((nState >> 16) & 0xFF);
}

/*
 * Queues commands, packs them into numbered packets and keeps sent ones for repetition, with one
 * class serving both stream directions through mode checks. Update drives it: AddCommand fills the
 * ring or parks a command, SendQueued moves ring entries into the sent list and hands them to
 * SendPacket, and the resend methods read that list later. On the broadcast, CloseTurn first
 * flushes what is parked and then queues the turn end, or nudges lagging players instead of
 * closing. A buffer's stamp changes meaning on the way: queue tick in the ring, then turn number
 * (commands) or game tick (broadcast) once sent.
 */
#include "gamecore/network/OutBufferedStream.h"

#include "gamecore/network/BufferedPacket.h"
#include "gamecore/network/InBufferedStream.h"
#include "gamecore/network/NetworkTuning.h"
#include "gamecore/network/PeerNetworkLayer.h"

#include <algorithm>

namespace {

// Game ticks a sent or delivered command is kept for resending.
constexpr uint32_t OUT_KEEP_TICKS = 300;

// The result indexes the rate limit arrays; -1 means no newest-only kind. If several flags are
// set, A wins over B and B over C.
int KindOf(uint8_t nFlags)
{
    if (nFlags & CMD_NEWEST_A)
        return 0;
    if (nFlags & CMD_NEWEST_B)
        return 1;
    return (nFlags & CMD_NEWEST_C) ? 2 : -1;
}

} // namespace

// The host id is read once, here; after a change of host the command stream keeps its old target
// until Reset gives it the new one.
COutBufferedStream::COutBufferedStream(CPeerNetworkLayer& layer, EMode nMode)
    : m_layer(layer), m_nMode(nMode), m_nTarget(nMode == MODE_COMMANDS ? layer.GetHostId() : PEER_ALL_PLAYERS),
      m_nClass(nMode == MODE_COMMANDS ? PAYLOAD_COMMANDS : PAYLOAD_TURNS)
{
}

bool COutBufferedStream::AddCommand(PeerId nSender, const void* pData, uint32_t nLength, uint8_t nFlags,
                                    uint32_t nValue)
{
    // Checked before parking too, so a full ring also refuses a command that would only have
    // replaced a parked one.
    if (IsRingFull())
        return false;
    CCommandRef pBuffer(new SCommandBuffer(nSender, nFlags, 0, pData, nLength, nValue));
    const int nSlot = m_layer.SlotOf(nSender);
    if (IsBroadcast() && GetNetworkTuning().m_nCoalescing && nSlot >= 0) {
        // Parking overwrites the sender's earlier command of the same kind, so a turn carries only
        // the last one. True means accepted here, not yet queued.
        if (nFlags & CMD_NEWEST_A) {
            m_arrParked[nSlot][0] = std::move(pBuffer);
            return true;
        }
        if (nFlags & CMD_NEWEST_B) {
            m_arrParked[nSlot][1] = std::move(pBuffer);
            return true;
        }
        // A cancelling command drops the parked B and then goes into the ring itself; left parked,
        // that B would be flushed behind the command that cancels it.
        if (nFlags & CMD_CANCELS_B) {
            m_arrParked[nSlot][1] = CCommandRef();
        } else if (nFlags & CMD_NEWEST_C) {
            m_arrParked[nSlot][2] = std::move(pBuffer);
            return true;
        }
    }
    // Counted when queued, not when sent, which is why FirstSequenceOfTurn subtracts the turn ends
    // still in the ring.
    if (IsBroadcast() && pBuffer->IsTurnEnd())
        ++m_layer.GetTurnClock().m_nTurnEndsSent;
    m_bOpenTurn = !pBuffer->IsTurnEnd();
    PushToRing(std::move(pBuffer));
    return true;
}

void COutBufferedStream::PushToRing(CCommandRef pBuffer)
{
    // Until it is sent, a buffer's stamp is the tick it was queued at: the broadcast sends what waited a turn.
    pBuffer->m_nStamp = m_layer.GetTickCounter();
    m_ring.push_back(std::move(pBuffer));
}

void COutBufferedStream::FlushCoalesced()
{
    // Goes through PushToRing and not AddCommand, which would park the commands again. The
    // open-turn flag stays untouched, as the turn end that CloseTurn adds next clears it anyway.
    if (!IsBroadcast() || !GetNetworkTuning().m_nCoalescing)
        return;
    for (auto& arrKinds : m_arrParked) {
        for (CCommandRef& pParked : arrKinds) {
            if (pParked && !IsRingFull())
                PushToRing(pParked);
            pParked = CCommandRef();
        }
    }
}

void COutBufferedStream::ClearCoalesced(int nSlot)
{
    if (nSlot >= 0 && nSlot < 8)
        for (CCommandRef& pParked : m_arrParked[nSlot])
            pParked = CCommandRef();
}

// Only starts the throttle. CloseTurn ends it, once the reported turns are at most one apart and
// the host's own queue is short.
bool COutBufferedStream::StartThrottleIfSpread()
{
    const STurnClock& clock = m_layer.GetTurnClock();
    if (!IsBroadcast() || clock.m_arrReportedTurn[clock.m_nFastest] == clock.m_arrReportedTurn[clock.m_nSlowest])
        return false;
    m_bThrottling = true;
    return true;
}

void COutBufferedStream::Update()
{
    const SNetworkTuning& tuning = GetNetworkTuning();
    STurnClock& clock = m_layer.GetTurnClock();
    const uint32_t nTick = m_layer.GetTickCounter();
    const uint32_t nTurnLength = uint32_t(clock.m_nTurnLength);
    if (IsBroadcast()) {
        PruneSent();
        // The tick difference is unsigned, so it stays right when the counter wraps.
        if (nTick - clock.m_nCloseStart >= nTurnLength)
            CloseTurn();
    } else if (m_nKeepAliveTurn < 0 || (int64_t(clock.m_nTurnNumber) > m_nKeepAliveTurn &&
                                        (!tuning.m_nQuietKeepAlive || nTick - m_nLastRealSendTick > nTurnLength))) {
        // Reached on the first update, after a Reset, and when the turn number has moved on; with
        // quiet keep-alives the last also needs more than a turn length without a real send. The
        // keep-alive goes out at once because a forced send takes the back of the ring, where it
        // was just put.
        m_nKeepAliveTurn = clock.m_nTurnNumber;
        m_nKeepAliveTick = nTick;
        m_nKeepAliveCount = 0;
        AddKeepAlive(true);
        SendQueued(true);
    }
    if (m_ring.empty() && !IsBroadcast() && nTick - clock.m_nTurnStart >= nTurnLength)
        IdleKeepAlive();
    if (IsBroadcast()) {
        SendDue();
        return;
    }
    // A client holds its commands until half a turn plus one tick has passed since its last real
    // send: with a turn length of 8, commands wait while fewer than 5 ticks have passed. Late
    // resends below are not held back by this.
    const bool bBatching = !m_layer.IsHost() && tuning.m_nClientBatching && nTick - m_nLastRealSendTick < nTurnLength / 2 + 1;
    if (!bBatching)
        SendQueued(false);
    ResendUnacknowledged();
}

bool COutBufferedStream::IsSendDue() const
{
    if (!IsBroadcast() || m_ring.empty())
        return false;
    // The lower bound of 1 matters in SendQueued, where a limit of 0 would take nothing from the
    // ring and the loop in SendDue would never end.
    const size_t nLimit = size_t(std::max(1, GetNetworkTuning().m_nBuffersPerBroadcastPacket));
    const uint32_t nWaited = m_layer.GetTickCounter() - m_ring.front()->m_nStamp;
    return m_ring.size() >= nLimit || nWaited >= uint32_t(m_layer.GetTurnClock().m_nTurnLength) ||
           std::any_of(m_ring.begin(), m_ring.end(), [](const CCommandRef& p) { return p->IsTurnEnd(); });
}

void COutBufferedStream::SendDue()
{
    if (IsSendDue()) {
        // Each pass takes at least one buffer, sent or dropped, so the loop ends. With a limit of
        // 8, 20 buffers leave as packets of 8, 8 and 4 if none is dropped.
        while (!m_ring.empty())
            SendQueued(false);
    }
}

bool COutBufferedStream::HasOpenTurn() const
{
    bool bParked = false;
    // Parked commands are accepted but belong to no closed turn yet. Ignoring them would let a
    // join commit restart the turns while they still wait.
    for (const auto& arrKinds : m_arrParked)
        for (const CCommandRef& pParked : arrKinds)
            bParked = bParked || pParked;
    return m_bOpenTurn || bParked;
}

void COutBufferedStream::CloseTurn()
{
    // Held for a join, a turn is still closed over the commands that came in, so none is left behind,
    // and a player that lost the last turns gets them again (no later packet shows it the gap).
    if (m_layer.AreTurnsHeldForJoin() && !HasOpenTurn()) {
        NudgeLagging();
        return;
    }
    STurnClock& clock = m_layer.GetTurnClock();
    const int nQueuedTurns = m_layer.GetTurnStream() ? m_layer.GetTurnStream()->CountQueuedTurns() : 0;
    // Starting and stopping use different tests, so the throttle does not flip with each small
    // change: it ends only with at most one queued turn and a spread of at most one.
    if (!m_bThrottling && clock.IsThrottleNeeded(nQueuedTurns)) {
        m_bThrottling = true;
    } else if (m_bThrottling && nQueuedTurns <= 1 &&
               int64_t(clock.m_arrReportedTurn[clock.m_nFastest]) - clock.m_arrReportedTurn[clock.m_nSlowest] <= 1) {
        m_bThrottling = false;
    }
    const int32_t nStalestHeardAt = clock.m_arrHeardAt[clock.m_nStalest];
    // With 10 turns closed, an I/O frequency of 3 and the stalest slot heard at 7, the difference
    // reaches 3 and no further turn is closed. A slot never heard has -1, which at 0 closed turns
    // gives a difference of only 1; the separate test below therefore holds the very first turn.
    const bool bStale = clock.m_nClosedTurns - uint32_t(nStalestHeardAt) >= uint32_t(clock.m_nIOFrequency);
    if (bStale || (clock.m_nClosedTurns == 0 && nStalestHeardAt == -1) || m_bThrottling) {
        NudgeLagging();
        return;
    }
    // A pause does not stop the closing of turns, it only changes the byte that ends them. The
    // join code relies on this, as it waits for a few paused turns to be delivered.
    const bool bPaused = clock.IsAnyPause() || !clock.AreAllPlayersReady(m_layer.ActiveSlotMask());
    const uint8_t nTurnEnd = bPaused ? CTRL_PAUSE : CTRL_TURN_END;
    // Must come before the turn end, or the parked commands would fall into the next turn.
    FlushCoalesced();
    AddCommand(m_layer.GetLocalId(), &nTurnEnd, 1, CMD_RELIABLE, 0);
    clock.SetClosedTurnCount(clock.m_nClosedTurns + 1, m_layer.GetTickCounter());
}

void COutBufferedStream::NudgeLagging()
{
    const STurnClock& clock = m_layer.GetTurnClock();
    const uint32_t nTick = m_layer.GetTickCounter();
    const uint32_t nTurnLength = uint32_t(clock.m_nTurnLength);
    const int nCount = std::max(1, GetNetworkTuning().m_nNudgeCount);
    for (int nSlot = 0; nSlot < 8; ++nSlot) {
        if (!m_layer.IsSlotActive(nSlot))
            continue;
        // While turns are held for a join the closed count can stand still, so a player that
        // missed the last ones is found by comparing its reported turn with the turn ends sent.
        const bool bBehind = clock.m_nClosedTurns - uint32_t(clock.m_arrHeardAt[nSlot]) >= uint32_t(clock.m_nIOFrequency) ||
                             (m_layer.AreTurnsHeldForJoin() && uint32_t(clock.m_arrReportedTurn[nSlot]) < clock.m_nTurnEndsSent);
        // The slowest player is nudged after one quiet turn length, the others after two.
        const uint32_t nQuiet = nSlot == clock.m_nSlowest ? nTurnLength : 2 * nTurnLength;
        if ((m_bThrottling || bBehind) && nTick - m_arrLastSendTick[nSlot] > nQuiet && m_nLastSequence > 0 &&
            m_layer.IsPresentPlayer(m_layer.SlotId(nSlot))) {
            // Repeats at least the newest nCount buffers and reaches further back if the player
            // lacks more: with last sequence 50 and a count of 4 the start is 47, or 43 if its
            // missing turn begins there. Early in a game the start can be negative and is raised
            // to 0.
            const int32_t nFirst = std::min(FirstSequenceOfTurn(clock.m_arrReportedTurn[nSlot]), m_nLastSequence - nCount + 1);
            if (!ResendRange(m_layer.SlotId(nSlot), {{std::max(0, nFirst), m_nLastSequence}}, false))
                return;
            // Set only after a successful send, so a failed nudge is tried again on the next call
            // instead of waiting out the quiet time.
            m_arrLastSendTick[nSlot] = nTick;
        }
    }
}

int32_t COutBufferedStream::FirstSequenceOfTurn(int32_t nTurn) const
{
    // The sent list's turn ends are the newest ones sent; those still queued follow them.
    const auto isTurnEnd = [](const CCommandRef& p) { return p->IsTurnEnd(); };
    const int64_t nQueued = std::count_if(m_ring.begin(), m_ring.end(), isTurnEnd);
    // Number of the newest turn end in the sent list; the walk below counts down from it, one per
    // turn end met. With 12 counted and 1 still queued, the first one met from the back is 11, so
    // turn 9 is the third.
    int64_t nEnds = int64_t(m_layer.GetTurnClock().m_nTurnEndsSent) - nQueued;
    const size_t nLimit = size_t(std::max(1, GetNetworkTuning().m_nBuffersPerBroadcastPacket));
    for (size_t i = m_arrSent.size(); i-- > 0;) {
        // If that turn end is at index 20 with a base of 100, the player lacks 121 onwards. With
        // last sequence 130 and a limit of 8 the start is raised to 123.
        if (m_arrSent[i]->IsTurnEnd() && nEnds-- == nTurn)
            return std::max(m_nSentBase + int32_t(i) + 1, m_nLastSequence - int32_t(nLimit) + 1);
    }
    return m_nLastSequence;
}

bool COutBufferedStream::IdleKeepAlive()
{
    // Nothing has been numbered yet, or Reset has cleared the numbering: a keep-alive is queued as
    // soon as the first turn has passed, without the spacing used below.
    if (m_nLastSequence == -1) {
        if (m_layer.GetTurnClock().m_nTurnNumber != 0)
            AddKeepAlive(false);
        return true;
    }
    const uint32_t nTick = m_layer.GetTickCounter();
    if (int32_t(nTick - m_nKeepAliveTick) <= m_layer.GetTurnClock().m_nTurnLength)
        return true;
    // The count runs 1, 2, 3, 0, so three droppable keep-alives are followed by one that
    // congestion cannot drop.
    if (++m_nKeepAliveCount >= 4)
        m_nKeepAliveCount = 0;
    const size_t nBefore = m_ring.size();
    AddKeepAlive(m_nKeepAliveCount != 0);
    // AddKeepAlive returns nothing, so growth of the ring shows whether it was accepted. On
    // failure the tick stays as it was and the next call tries again.
    if (m_ring.size() == nBefore || !m_layer.IsPresentPlayer(m_nTarget))
        return false;
    m_nKeepAliveTick = nTick;
    return true;
}

void COutBufferedStream::AddKeepAlive(bool bDroppable)
{
    const uint8_t nByte = CTRL_KEEP_ALIVE;
    AddCommand(m_layer.GetLocalId(), &nByte, 1, bDroppable ? CMD_DROPPABLE : 0, 0);
}

// Asked only for droppable commands. It is more than a query: letting a rate-limited command
// through records the tick for its kind.
bool COutBufferedStream::IsDropped(const SCommandBuffer& buffer, uint32_t nQueuedMessages, uint32_t nQueuedBytes)
{
    const SNetworkTuning& tuning = GetNetworkTuning();
    if (IsBroadcast())
        return nQueuedMessages >= uint32_t(tuning.m_nBroadcastCongestionMessages) ||
               nQueuedBytes >= uint32_t(tuning.m_nBroadcastCongestionBytes);
    if (nQueuedMessages >= uint32_t(tuning.m_nCommandCongestionMessages) ||
        nQueuedBytes >= uint32_t(tuning.m_nCommandCongestionBytes))
        return true;
    const int nKind = KindOf(buffer.m_nFlags);
    if (nKind < 0 || !tuning.m_arrRateLimit[nKind])
        return false;
    const uint32_t nTick = m_layer.GetTickCounter();
    // With a turn length of 8 and one let through at tick 100, another of that kind is dropped at
    // 107 and passes at 108. Dropped ones do not move the tick, so a steady flow cannot block
    // itself.
    if (nTick - m_arrRateLimitTick[nKind] < uint32_t(m_layer.GetTurnClock().m_nTurnLength))
        return true;
    m_arrRateLimitTick[nKind] = nTick;
    return false;
}

void COutBufferedStream::SendQueued(bool bForced)
{
    if (m_ring.empty())
        return;
    const SNetworkTuning& tuning = GetNetworkTuning();
    const bool bCommands = !IsBroadcast();
    // These pointers own nothing; the sent list holds the buffers, so it must not lose them before
    // SendPacket is done.
    std::vector<SCommandBuffer*> arrNew;
    // ResendUnacknowledged measures age in turns and PruneSent in game ticks, hence a different
    // stamp for each mode.
    const uint32_t nStamp = bCommands ? m_layer.GetTurnClock().m_nTurnNumber : m_layer.GetGameTick();
    auto takeIntoSent = [&](CCommandRef pBuffer) {
        pBuffer->m_nStamp = nStamp;
        pBuffer->m_nSequence = m_nLastSequence + int32_t(arrNew.size()) + 1;
        // A number is given only once, so a resent command keeps the one the echo is matched by.
        // The counter is raised before use, which leaves 0 free to mean "no number".
        if (bCommands && (pBuffer->m_nFlags & CMD_RELIABLE) && !(pBuffer->m_nFlags & CMD_DROPPABLE) &&
            pBuffer->m_nValue == 0)
            pBuffer->m_nValue = ++m_nReliableCounter;
        arrNew.push_back(pBuffer.Get());
        m_arrSent.push_back(std::move(pBuffer));
    };
    if (bForced) {
        takeIntoSent(std::move(m_ring.back()));
        m_ring.pop_back();
        // Counts the forced buffer among those the next regular broadcast packet repeats.
        if (!bCommands)
            ++m_nRedundancy;
    } else {
        uint32_t nQueuedMessages = 0, nQueuedBytes = 0;
        if (bCommands) {
            const int nHostSlot = m_layer.SlotOf(m_nTarget);
            m_layer.RefreshConnectionStatistics(nHostSlot);
            const SPeerStats& stats = m_layer.GetSlotStats(nHostSlot);
            for (int i = 0; i < 3; ++i) {
                nQueuedMessages += stats.m_arrQueuedMessages[i];
                nQueuedBytes += stats.m_arrQueuedBytes[i];
            }
        } else {
            // The broadcast is judged by its most congested links: the largest message count and
            // the largest byte count, which may come from different players.
            for (int nSlot = 0; nSlot < 8; ++nSlot) {
                m_layer.RefreshConnectionStatistics(nSlot);
                if (!m_layer.IsSlotActive(nSlot) || m_layer.SlotId(nSlot) == m_layer.GetLocalId())
                    continue;
                const SPeerStats& stats = m_layer.GetSlotStats(nSlot);
                uint32_t nMessages = 0, nBytes = 0;
                for (int i = 0; i < 3; ++i) {
                    nMessages += stats.m_arrQueuedMessages[i];
                    nBytes += stats.m_arrQueuedBytes[i];
                }
                nQueuedMessages = std::max(nQueuedMessages, nMessages);
                nQueuedBytes = std::max(nQueuedBytes, nBytes);
            }
        }
        const size_t nLimit = size_t(std::max(1, bCommands ? tuning.m_nBuffersPerCommandPacket
                                                           : tuning.m_nBuffersPerBroadcastPacket));
        while (!m_ring.empty() && arrNew.size() < nLimit) {
            CCommandRef pHead = std::move(m_ring.front());
            m_ring.pop_front();
            // Decided before numbering, so a dropped command leaves no gap in the sequences and
            // uses no place in the packet.
            if ((pHead->m_nFlags & CMD_DROPPABLE) && IsDropped(*pHead, nQueuedMessages, nQueuedBytes))
                continue;
            // Buffers already taken count as load, so a droppable command late in the packet can
            // be dropped where an earlier one passed.
            nQueuedBytes += 40 + pHead->GetLength();
            takeIntoSent(std::move(pHead));
        }
        if (arrNew.empty())
            return;
    }

    // A broadcast packet carries the new buffers of the packet before it again, against loss.
    size_t nWrite = arrNew.size();
    if (!bCommands && !bForced && GetNetworkTuning().m_nBroadcastRedundancy) {
        // With 2 new buffers in the previous packet and 3 now, 5 are written and the next packet
        // repeats 3. The minimum covers a sent list that holds fewer.
        nWrite = std::min(m_arrSent.size(), arrNew.size() + size_t(m_nRedundancy));
        m_nRedundancy = int(arrNew.size());
    }
    std::vector<SCommandBuffer*> arrNewestFirst;
    for (size_t i = 0; i < nWrite; ++i) {
        SCommandBuffer* pBuffer = m_arrSent[m_arrSent.size() - 1 - i].Get();
        arrNewestFirst.push_back(pBuffer);
        // Keep-alives do not count as real sends; otherwise they would delay client batches and
        // silence the quiet keep-alive.
        if (!pBuffer->IsByte(CTRL_KEEP_ALIVE))
            m_nLastRealSendTick = m_layer.GetTickCounter();
    }
    const int32_t nSequence = m_nLastSequence + int32_t(arrNew.size());
    SendPacket(m_nTarget, arrNewestFirst, nSequence, bForced);
    if (bCommands) {
        // Only reliable commands wait for their echo.
        std::erase_if(m_arrSent, [](const CCommandRef& p) {
            return (p->m_nFlags & CMD_DROPPABLE) || !(p->m_nFlags & CMD_RELIABLE);
        });
    }
    m_nLastSequence = nSequence;
    const uint32_t nTick = m_layer.GetTickCounter();
    if (bCommands) {
        const int nSlot = m_layer.SlotOf(m_nTarget);
        if (nSlot >= 0)
            m_arrLastSendTick[nSlot] = nTick;
    } else {
        // A broadcast reaches every player, so the quiet time NudgeLagging measures starts again
        // for all slots.
        std::fill(std::begin(m_arrLastSendTick), std::end(m_arrLastSendTick), nTick);
    }
}

void COutBufferedStream::SendPacket(PeerId nTarget, const std::vector<SCommandBuffer*>& arrNewestFirst, int32_t nSequence,
                                    bool bForced)
{
    const SNetworkTuning& tuning = GetNetworkTuning();
    SPacketHeader header;
    header.m_nClass = m_nClass;
    header.m_nSequence = nSequence;
    header.m_nTurn = m_layer.GetTurnClock().m_nTurnNumber;
    header.m_nClock = m_layer.NowMs();
    // Pause requests are never resent, so the packet that carries one must arrive.
    const bool bCarriesPause = !IsBroadcast() && std::any_of(arrNewestFirst.begin(), arrNewestFirst.end(),
                                                             [](const SCommandBuffer* p) { return p->IsPauseByte(); });
    const uint32_t nFlags = PEER_SEND_NONSEQUENTIAL | (bForced ? PEER_SEND_PRIORITY_HIGH : 0) |
                            (bCarriesPause ? PEER_SEND_GUARANTEED : 0);
    const int nTimeout = IsBroadcast() ? tuning.m_nBroadcastSendTimeoutMs : tuning.m_nCommandSendTimeoutMs;
    m_layer.SendPayload(nTarget, BuildBufferedPacket(header, arrNewestFirst), nFlags, uint32_t(nTimeout));
}

void COutBufferedStream::Acknowledge(const SCommandBuffer& buffer)
{
    // Only numbered commands of this peer wait for an echo. A repeated echo finds no match below
    // and changes nothing.
    if (IsBroadcast() || buffer.m_nSender != m_layer.GetLocalId() || buffer.m_nValue == 0)
        return;
    auto it = std::find_if(m_arrSent.begin(), m_arrSent.end(),
                           [&](const CCommandRef& p) { return p->m_nValue == buffer.m_nValue; });
    if (it != m_arrSent.end())
        m_arrSent.erase(it);
}

void COutBufferedStream::ResendUnacknowledged()
{
    const STurnClock& clock = m_layer.GetTurnClock();
    // With a maximum difference of 4 the limit is 3, so a command sent in turn 10 goes again in
    // turn 14.
    const uint32_t nAgeLimit = uint32_t(std::max(1, clock.m_nMaxClientsDiff / 2 + 1));
    // Each resend moves its command to the end of the list; the ones already there are not visited again.
    size_t nVisit = m_arrSent.size();
    // The index stands still when a command is moved, because the next one slides into its place.
    // From A, B, C with A late, the list becomes B, C, A and the two visits left see B and C.
    for (size_t i = 0; nVisit > 0; --nVisit) {
        if (int64_t(clock.m_nTurnNumber) - int64_t(m_arrSent[i]->m_nStamp) <= int64_t(nAgeLimit) || IsRingFull()) {
            ++i;
            continue;
        }
        // Sent again under its own reliable number, so the host can tell it from a new command.
        m_ring.push_back(std::move(m_arrSent[i]));
        m_arrSent.erase(m_arrSent.begin() + ptrdiff_t(i));
        // Forced, because that takes the back of the ring, where the late command was just put. It
        // also gets a fresh stamp, so its wait starts over.
        SendQueued(true);
    }
}

bool COutBufferedStream::ResendRange(PeerId nTarget, const std::vector<std::pair<int32_t, int32_t>>& arrRanges,
                                     bool bRequested)
{
    const SNetworkTuning& tuning = GetNetworkTuning();
    const int32_t nBatch = std::max(1, tuning.m_nBuffersPerResendPacket);
    // An empty list gives one less than the base, so no range passes the loop test. The index
    // arithmetic needs a list without gaps, which the broadcast has; the command stream loses
    // echoed commands from the middle.
    const int32_t nNewest = m_nSentBase + int32_t(m_arrSent.size()) - 1;
    bool bSent = true;
    // The pair is a copy, so clamping leaves the caller's ranges alone. Sequences already pruned
    // or not yet sent are skipped without a report.
    for (auto [nFirst, nLast] : arrRanges) {
        nFirst = std::max(nFirst, m_nSentBase);
        nLast = std::min(nLast, nNewest);
        while (nFirst <= nLast) {
            // Range 5 to 14 with a batch of 4 goes out as 5 to 8, 9 to 12 and 13 to 14, each
            // packet numbered by its newest buffer.
            const int32_t n = std::min(nBatch, nLast - nFirst + 1);
            std::vector<SCommandBuffer*> arrNewestFirst;
            for (int32_t nSeq = nFirst + n - 1; nSeq >= nFirst; --nSeq)
                arrNewestFirst.push_back(m_arrSent[size_t(nSeq - m_nSentBase)].Get());
            SPacketHeader header;
            header.m_nClass = m_nClass;
            header.m_nSequence = nFirst + n - 1;
            header.m_nTurn = m_layer.GetTurnClock().m_nTurnNumber;
            header.m_nClock = m_layer.NowMs();
            const uint32_t nFlags = PEER_SEND_NOCOMPLETE | PEER_SEND_NONSEQUENTIAL |
                                    (bRequested ? PEER_SEND_PRIORITY_HIGH : PEER_SEND_PRIORITY_LOW);
            const int nTimeout = bRequested ? tuning.m_nRequestedResendTimeoutMs : tuning.m_nUnrequestedResendTimeoutMs;
            bSent = m_layer.SendPayload(nTarget, BuildBufferedPacket(header, arrNewestFirst), nFlags, uint32_t(nTimeout));
            nFirst += n;
        }
    }
    return bSent;
}

void COutBufferedStream::PruneSent()
{
    const uint32_t nGameTick = m_layer.GetGameTick();
    if (m_nPruneTick == 0) {
        // Zero means the timer has not started, so the lowest bit is set to keep a tick of 0 from
        // looking like that.
        m_nPruneTick = nGameTick | 1;
        return;
    }
    if (nGameTick - m_nPruneTick < OUT_KEEP_TICKS || m_arrSent.empty())
        return;
    m_nPruneTick = nGameTick | 1;
    // Age is measured against the newest sent buffer, not the present tick, so the newest one
    // always stays. With a newest stamp of 1000, 699 goes and 700 stays.
    const uint32_t nNewest = m_arrSent.back()->m_nStamp;
    while (!m_arrSent.empty() && nNewest - m_arrSent.front()->m_nStamp > OUT_KEEP_TICKS) {
        m_arrSent.pop_front();
        // Must move with each removal, or every index would point to the wrong sequence.
        ++m_nSentBase;
    }
}

void COutBufferedStream::Reset(PeerId nTarget)
{
    m_nTarget = nTarget;
    // Walking backwards while pushing to the front keeps the order: sent 1, 2 and queued 3 become
    // 1, 2, 3. This can take the ring past its capacity; IsRingFull then refuses new commands
    // until it has drained.
    for (auto it = m_arrSent.rbegin(); it != m_arrSent.rend(); ++it)
        m_ring.push_front(std::move(*it));
    m_arrSent.clear();
    m_nLastSequence = -1;
    // Makes the next update send a keep-alive to the new host at once.
    m_nKeepAliveTurn = -1;
    m_nRedundancy = 0;
}

void COutBufferedStream::AdoptSent(std::vector<CCommandRef> arrBuffers, int32_t nFirst)
{
    // Only an empty list takes its base from nFirst; otherwise the buffers must follow directly on
    // the last one held.
    if (m_arrSent.empty())
        m_nSentBase = nFirst;
    const uint32_t nGameTick = m_layer.GetGameTick();
    for (CCommandRef& pBuffer : arrBuffers) {
        // PruneSent compares stamps in this peer's game ticks, so the adopted buffers are stamped
        // as if sent now.
        pBuffer->m_nStamp = nGameTick;
        m_arrSent.push_back(std::move(pBuffer));
    }
    // With a base of 40 and 5 buffers the last sequence is 44, and the next new command gets 45.
    m_nLastSequence = m_nSentBase + int32_t(m_arrSent.size()) - 1;
}

/*
 * Takes in buffered packets, sorts out repeats and gaps, and hands the commands on through one
 * queue. As collector it accepts every player's commands in the order they arrive and feeds them
 * to the turn broadcast. Otherwise it follows the host's turn stream strictly in sequence, holds
 * what lies beyond a gap, asks for the missing numbers and gives commands to the game only when
 * their turn ends. Receive fills the queue; DeliverTurns has to be called repeatedly to empty it
 * and to send the requests. Consumed turn commands stay in a history from which CopyHistory
 * rebuilds a run of sequences.
 */
#include "gamecore/network/InBufferedStream.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/network/NetworkTuning.h"
#include "gamecore/network/OutBufferedStream.h"
#include "gamecore/network/PeerNetworkLayer.h"

#include <algorithm>

namespace {

constexpr uint32_t KEEP_TICKS = 300;
// Command values remembered per slot for spotting repeats.
constexpr size_t FORWARDED_WINDOW = 4096;

} // namespace

CInBufferedStream::CInBufferedStream(CPeerNetworkLayer& layer, bool bCollector) : m_layer(layer), m_bCollector(bCollector)
{
    // -1 means nothing received yet, which makes 0 the next expected sequence; for the clock it
    // means that no sender time is known.
    std::fill(std::begin(m_arrLast), std::end(m_arrLast), -1);
    std::fill(std::begin(m_arrSenderClock), std::end(m_arrSenderClock), -1);
}

void CInBufferedStream::Receive(PeerId nFrom, int nSlot, const SPacketHeader& header, std::vector<CCommandRef>& arrBuffers)
{
    if (nSlot < 0 || nSlot >= 8 || (!m_bCollector && nFrom != m_layer.GetHostId()))
        return;
    // Subtracted in 64 bits, since the difference of two int32_t values can overflow. The limit
    // also bounds how many missing numbers ReceiveTurns has to walk through for one packet.
    if (int64_t(header.m_nSequence) - m_arrLast[nSlot] > MAX_SEQUENCE_GAP) {
        REPORT_ERROR("Network: a packet jumps from sequence %d to %d", m_arrLast[nSlot], header.m_nSequence);
        return;
    }
    if (m_bCollector)
        CollectCommands(nFrom, nSlot, header, arrBuffers);
    else
        ReceiveTurns(nSlot, header, arrBuffers);
}

void CInBufferedStream::CollectCommands(PeerId nFrom, int nSlot, const SPacketHeader& header,
                                        std::vector<CCommandRef>& arrBuffers)
{
    STurnClock& clock = m_layer.GetTurnClock();
    // A player delivers only turns the host has sent: a claim of more would hold the host back for good,
    // so it counts as the turns sent. The packet is still taken, or the player's orders, pause requests
    // and keep-alives would be lost with it.
    uint32_t nTurn = header.m_nTurn;
    if (nTurn > clock.m_nTurnEndsSent) {
        if (!(m_nOverclaimReported & (1u << nSlot)))
            REPORT_ERROR("Network: player %08X claims turn %u where %u were sent; it counts as %u", nFrom, nTurn,
                         clock.m_nTurnEndsSent, clock.m_nTurnEndsSent);
        // One bit per slot; while it is set, further claims of that slot are corrected without a
        // report.
        m_nOverclaimReported |= 1u << nSlot;
        nTurn = clock.m_nTurnEndsSent;
    }
    clock.SetReportedTurn(nSlot, int32_t(nTurn));
    // Packets overtake each other on the way: every sequence not seen yet is taken as it arrives, so an
    // overtaken packet is not lost. The buffers come newest first.
    std::vector<CCommandRef> arrNew;
    // Runs from the oldest buffer to the newest, so arrNew is in rising order: newest 12 with
    // three buffers gives 10, 11, 12.
    for (size_t j = arrBuffers.size(); j-- > 0;) {
        const int32_t nSeq = header.m_nSequence - int32_t(j);
        if (IsSeen(nSlot, nSeq))
            continue;
        arrBuffers[j]->m_nSequence = nSeq;
        // Every command carries the player the transport saw, never what the packet claims.
        arrBuffers[j]->m_nSender = nFrom;
        arrNew.push_back(arrBuffers[j]);
    }
    // No sequence has been marked as seen up to here, so a refused packet can still be taken when
    // it comes again.
    if (m_queue.size() + arrNew.size() > IN_QUEUE_CAPACITY)
        return; // refused whole; reliable commands are resent
    for (CCommandRef& pBuffer : arrNew) {
        // Marked before Accept, which takes the pointer away. A command that Accept drops stays
        // marked too and is not looked at twice.
        m_arrSeen[nSlot].insert(pBuffer->m_nSequence);
        Accept(nSlot, std::move(pBuffer));
    }
    // An overtaken packet delivers its commands but must not turn back the last sequence or the
    // sender's clock.
    if (header.m_nSequence > m_arrLast[nSlot]) {
        m_arrLast[nSlot] = header.m_nSequence;
        m_arrSenderClock[nSlot] = int32_t(header.m_nClock);
        clock.MarkHeardFrom(nSlot);
        std::set<int32_t>& seen = m_arrSeen[nSlot];
        // Forgets exactly the numbers that IsSeen answers by comparison alone; both places have to
        // use the same bound.
        seen.erase(seen.begin(), seen.upper_bound(m_arrLast[nSlot] - SEEN_WINDOW));
    }
}

// Numbers too old to be remembered count as seen, and so do negative ones, which no valid command
// has. If the window were 1000 and the last sequence 5000, everything up to 4000 would be refused.
bool CInBufferedStream::IsSeen(int nSlot, int32_t nSequence) const
{
    return nSequence < 0 || int64_t(nSequence) <= int64_t(m_arrLast[nSlot]) - SEEN_WINDOW ||
           m_arrSeen[nSlot].count(nSequence);
}

void CInBufferedStream::ReceiveTurns(int nSlot, const SPacketHeader& header, std::vector<CCommandRef>& arrBuffers)
{
    const int32_t nS = header.m_nSequence;
    const int32_t nN = int32_t(arrBuffers.size());
    int32_t& nL = m_arrLast[nSlot];
    // The packet covers nS - nN + 1 to nS. With 10 as the last accepted, 15 with five buffers
    // starts at 11 and fits; with four it starts at 12 and leaves a gap.
    const bool bGap = nS - nN > nL;
    if (nS > nL && !bGap) {
        // Skips the part already accepted: last 10 and a packet of 8 to 12 takes two buffers,
        // indices 1 and 0, which are 11 and 12.
        const int32_t nTake = std::min(nN, nS - nL);
        if (m_queue.size() + size_t(nTake) > IN_QUEUE_CAPACITY)
            return; // refused whole; it comes again
        for (int32_t j = nTake - 1; j >= 0; --j) {
            m_arrRequests[nSlot].erase(arrBuffers[size_t(j)]->m_nSequence);
            Accept(nSlot, arrBuffers[size_t(j)]);
        }
        nL = nS;
        m_arrSenderClock[nSlot] = int32_t(header.m_nClock);
    } else if (bGap) {
        for (CCommandRef& pBuffer : arrBuffers) {
            const int32_t nSeq = pBuffer->m_nSequence;
            m_arrRequests[nSlot].erase(nSeq);
            if (nSeq <= nL || m_arrHeld[nSlot].count(nSeq))
                continue;
            // While a command is held, its stamp keeps the clock of its packet, which DrainHeld
            // needs later.
            pBuffer->m_nStamp = header.m_nClock;
            if (COutBufferedStream* pCommands = m_layer.GetCommandStream())
                pCommands->Acknowledge(*pBuffer);
            m_arrHeld[nSlot].emplace(nSeq, pBuffer);
        }
        // Nothing accepted yet counts as missing from sequence 0 on, so a peer that lost the first
        // packets still asks for them.
        const int32_t nMissing = nS - nN - nL;
        // Requests are staggered over half the time between the two packets' clocks, so that
        // numbers merely overtaken can still arrive unasked. Clocks 400 ms apart give a spread of
        // 200 ms if the limit allows it, and four missing numbers then get delays of 0, 50, 100
        // and 150. An older clock gives 0.
        int32_t nSpread = 0;
        if (m_arrSenderClock[nSlot] != -1)
            nSpread = std::clamp(int32_t(header.m_nClock - uint32_t(m_arrSenderClock[nSlot])) / 2, 0,
                                 GetNetworkTuning().m_nRequestSpreadLimitMs);
        const uint32_t nNow = m_layer.NowMs();
        for (int32_t i = 0; i < nMissing; ++i) {
            const int32_t nSeq = nL + 1 + i;
            // A number already requested keeps its entry; otherwise each further packet beyond the
            // gap would restart its timer and its count of tries.
            if (!m_arrHeld[nSlot].count(nSeq) && !m_arrRequests[nSlot].count(nSeq))
                m_arrRequests[nSlot][nSeq] = {nNow, int32_t(int64_t(i) * nSpread / nMissing), 0};
        }
    }
    // Also needed after a packet that fitted, since it may have closed the gap in front of held
    // commands.
    DrainHeld(nSlot);
}

void CInBufferedStream::Accept(int nSlot, CCommandRef pBuffer)
{
    // A keep-alive only uses up a sequence number. It never reaches the queue or the history, so
    // CopyHistory has to put it back.
    if (pBuffer->IsByte(CTRL_KEEP_ALIVE))
        return;
    if (m_bCollector) {
        // Pause controls skip the queue and take effect at once, ahead of commands still waiting.
        if (pBuffer->IsPauseByte()) {
            m_layer.OnPauseByte(nSlot, pBuffer->GetData()[0]);
            return;
        }
        // Closing turns and changing their values is the host's alone.
        if (pBuffer->IsTurnEnd() && pBuffer->m_nSender != m_layer.GetHostId()) {
            REPORT_ERROR("Network: player %08X sent a turn control; only the host closes turns", pBuffer->m_nSender);
            return;
        }
        // Comes last because the check itself records the value; a control refused above leaves no
        // trace.
        if (IsDuplicateReliable(nSlot, *pBuffer))
            return;
    } else if (COutBufferedStream* pCommands = m_layer.GetCommandStream()) {
        pCommands->Acknowledge(*pBuffer);
    }
    m_queue.push_back(std::move(pBuffer));
}

// Tests and records in one step. Value 0 marks a command without a number, which is never taken
// for a repeat.
bool CInBufferedStream::IsDuplicateReliable(int nSlot, const SCommandBuffer& buffer)
{
    if (buffer.m_nValue == 0)
        return false;
    std::set<uint32_t>& forwarded = m_arrForwarded[nSlot];
    if (!forwarded.insert(buffer.m_nValue).second)
        return true;
    if (forwarded.size() > FORWARDED_WINDOW)
        forwarded.erase(forwarded.begin());
    return false;
}

// Moves held commands into the queue as far as they follow on without a gap, and drops those
// accepted by other means. With last 12 and 12, 13 and 15 held, 12 is dropped, 13 accepted and 15
// stays. When the queue is full the rest stays held.
void CInBufferedStream::DrainHeld(int nSlot)
{
    std::map<int32_t, CCommandRef>& held = m_arrHeld[nSlot];
    while (!held.empty() && held.begin()->first <= m_arrLast[nSlot] + 1 && m_queue.size() < IN_QUEUE_CAPACITY) {
        auto it = held.begin();
        if (it->first == m_arrLast[nSlot] + 1) {
            m_arrSenderClock[nSlot] = int32_t(it->second->m_nStamp);
            Accept(nSlot, it->second);
            ++m_arrLast[nSlot];
        }
        held.erase(it);
    }
}

void CInBufferedStream::RequestMissing()
{
    if (m_bCollector)
        return;
    const SNetworkTuning& tuning = GetNetworkTuning();
    const uint32_t nNow = m_layer.NowMs();
    for (int nSlot = 0; nSlot < 8; ++nSlot) {
        // Numbers are asked for only while something beyond the gap is held.
        if (!m_layer.IsSlotActive(nSlot) || m_arrHeld[nSlot].empty())
            continue;
        const uint32_t nRoundTrip = m_layer.GetSlotStats(nSlot).m_nRoundTripMs;
        std::vector<int32_t> arrDue;
        for (auto& [nSeq, request] : m_arrRequests[nSlot]) {
            // The delay runs out first and only then does the waiting time of the first try begin,
            // counted from the planned moment. Time 1000 with delay 50 becomes time 1050, and with
            // an interval of 100 the request is due at 1150.
            if (request.m_nDelay > 0) {
                if (nNow - request.m_nTime >= uint32_t(request.m_nDelay)) {
                    request.m_nTime += uint32_t(request.m_nDelay);
                    request.m_nDelay = 0;
                }
                continue;
            }
            // Tries 0 and 1 have their own minimum and factor; all later ones share the third.
            const size_t nKind = std::min<size_t>(request.m_nTries, 2);
            const uint32_t nInterval = std::max(uint32_t(tuning.m_arrRequestMinimumMs[nKind]),
                                                uint32_t(float(nRoundTrip) * tuning.m_arrRequestFactor[nKind]));
            if (nNow - request.m_nTime >= nInterval) {
                ++request.m_nTries;
                request.m_nTime = nNow;
                arrDue.push_back(nSeq);
            }
        }
        if (arrDue.empty())
            continue;
        std::vector<std::pair<int32_t, int32_t>> arrRanges;
        // The map yields the numbers in rising order, so neighbours merge: 5, 6, 7 and 9 become 5
        // to 7 and 9 to 9. That makes a payload of 24 bytes, two leading words and two per range.
        for (int32_t nSeq : arrDue) {
            if (!arrRanges.empty() && arrRanges.back().second + 1 == nSeq)
                arrRanges.back().second = nSeq;
            else
                arrRanges.emplace_back(nSeq, nSeq);
        }
        std::vector<uint8_t> arrPayload;
        auto putU32 = [&](uint32_t nValue) {
            for (int i = 0; i < 4; ++i)
                arrPayload.push_back(uint8_t(nValue >> (8 * i)));
        };
        putU32(PAYLOAD_RESEND_REQUEST);
        putU32(uint32_t(arrRanges.size()));
        for (auto [nFirst, nLast] : arrRanges) {
            putU32(uint32_t(nFirst));
            putU32(uint32_t(nLast));
        }
        m_layer.SendPayload(m_layer.SlotId(nSlot), arrPayload,
                            PEER_SEND_NOCOMPLETE | PEER_SEND_NONSEQUENTIAL | PEER_SEND_PRIORITY_HIGH,
                            uint32_t(tuning.m_nResendRequestTimeoutMs));
    }
}

void CInBufferedStream::DeliverTurns()
{
    RequestMissing();
    if (m_bCollector) {
        COutBufferedStream* pBroadcast = m_layer.GetTurnBroadcast();
        // A full ring leaves the remaining commands queued for the next call.
        while (pBroadcast && !m_queue.empty() && !pBroadcast->IsRingFull()) {
            const SCommandBuffer& buffer = *m_queue.front();
            pBroadcast->AddCommand(buffer.m_nSender, buffer.GetData(), buffer.GetLength(), buffer.m_nFlags,
                                   buffer.m_nValue);
            // Only after AddCommand, because buffer refers to the entry removed here.
            m_queue.pop_front();
        }
        return;
    }
    DeliverTurn();
    PruneHistory();
}

// Gathers commands in the pending turn and releases them together once the control that closes the
// turn is reached. The time test runs again for each buffer, and a turn end restarts the turn's
// time, so with a positive length the following commands wait in the queue. The unsigned
// difference survives a wrap of the tick counter.
void CInBufferedStream::DeliverTurn()
{
    STurnClock& clock = m_layer.GetTurnClock();
    while (!m_queue.empty() && m_layer.GetTickCounter() - clock.m_nTurnStart >= uint32_t(clock.m_nTurnLength)) {
        CCommandRef pBuffer = std::move(m_queue.front());
        m_queue.pop_front();
        pBuffer->m_nStamp = clock.m_nTurnNumber;
        if (pBuffer->IsTurnEnd()) {
            const uint32_t nGameTick = m_layer.GetGameTick();
            for (CCommandRef& pPending : m_arrPendingTurn) {
                // The history shares these buffers, so PruneHistory will see this tick too.
                pPending->m_nStamp = nGameTick;
                pPending->m_nDeliveryTurn = clock.m_nTurnNumber;
                m_layer.DeliverToGame(*pPending);
            }
            pBuffer->m_nStamp = nGameTick;
            pBuffer->m_nDeliveryTurn = clock.m_nTurnNumber;
            m_arrPendingTurn.clear();
            // Raised after the turn's commands and its end have received the old number, and
            // before ApplyTurnEnd, which thus runs with the new turn already begun.
            ++clock.m_nTurnNumber;
            clock.m_nTurnStart = m_layer.GetTickCounter();
            m_layer.ApplyTurnEnd(*pBuffer);
        } else {
            // Every peer keeps the ready marks: a peer that becomes host must know who is ready.
            if (pBuffer->IsByte(CTRL_READY)) {
                const int nSlot = m_layer.SlotOf(pBuffer->m_nSender);
                if (nSlot >= 0)
                    clock.m_nReadyMask |= 1u << nSlot;
            }
            // Shares the buffer instead of moving it, as the history below needs it as well.
            m_arrPendingTurn.push_back(pBuffer);
        }
        m_arrHistory.push_back(std::move(pBuffer));
    }
}

// Counts plain turn ends only, without pauses, turn parameters and pause answers, which
// CountQueuedTurnEnds includes.
int CInBufferedStream::CountQueuedTurns() const
{
    return int(std::count_if(m_queue.begin(), m_queue.end(), [](const CCommandRef& p) { return p->IsByte(CTRL_TURN_END); }));
}

void CInBufferedStream::PruneHistory()
{
    const uint32_t nGameTick = m_layer.GetGameTick();
    if (m_nPruneTick == 0) {
        // 0 stands for not set yet, so the lowest bit is forced on: tick 0 is stored as 1.
        m_nPruneTick = nGameTick | 1;
        return;
    }
    if (nGameTick - m_nPruneTick < KEEP_TICKS || m_arrHistory.empty())
        return;
    m_nPruneTick = nGameTick | 1;
    const uint32_t nNewest = m_arrHistory.back()->m_nStamp;
    // With the newest stamp at 1000, a command stamped 699 is dropped and one stamped 700 stays.
    while (!m_arrHistory.empty() && nNewest - m_arrHistory.front()->m_nStamp > KEEP_TICKS) {
        m_arrHistory.pop_front();
        ++m_nHistoryBase;
    }
}

int CInBufferedStream::CountQueuedTurnEnds() const
{
    return int(std::count_if(m_queue.begin(), m_queue.end(), [](const CCommandRef& p) { return p->IsTurnEnd(); }));
}

// Rebuilds the sequences above nAbove up to nNewest as fresh copies and returns the first one
// supplied. Asked for 10 to 13 with 10, 12 and 13 kept, it fills 11 with a keep-alive and returns
// 10. After pruning the result may start later, so the caller has to compare it with nAbove + 1.
// If nothing is left at all, the list is empty and nNewest + 1 comes back.
int32_t CInBufferedStream::CopyHistory(int32_t nAbove, int32_t nNewest, std::vector<CCommandRef>& arrOut) const
{
    arrOut.clear();
    int32_t nFirst = nAbove + 1;
    // Commands dropped from the front of the history cannot be told from consumed keep-alives.
    if (m_nHistoryBase > 0) {
        const int32_t nOldest = !m_arrHistory.empty() ? m_arrHistory.front()->m_nSequence
                                : !m_queue.empty()    ? m_queue.front()->m_nSequence
                                                      : nNewest + 1;
        nFirst = std::max(nFirst, nOldest);
    }
    std::vector<const SCommandBuffer*> arrKept;
    // History before queue keeps the sequences rising, which the single forward pass below relies
    // on.
    for (const auto* pList : {&m_arrHistory, &m_queue})
        for (const CCommandRef& pBuffer : *pList)
            if (pBuffer->m_nSequence >= nFirst && pBuffer->m_nSequence <= nNewest)
                arrKept.push_back(pBuffer.Get());
    size_t nNext = 0;
    const uint8_t nKeepAlive = CTRL_KEEP_ALIVE;
    for (int32_t nSeq = nFirst; nSeq <= nNewest; ++nSeq) {
        const SCommandBuffer* pKept = nNext < arrKept.size() && arrKept[nNext]->m_nSequence == nSeq ? arrKept[nNext++] : nullptr;
        arrOut.emplace_back(pKept ? new SCommandBuffer(pKept->m_nSender, pKept->m_nFlags, nSeq, pKept->GetData(),
                                                        pKept->GetLength(), pKept->m_nValue)
                                  : new SCommandBuffer(0, CMD_DROPPABLE, nSeq, &nKeepAlive, 1, 0));
    }
    return nFirst;
}

// Lets the stream go on under another slot from the same sequence, with its held commands and open
// requests. Equal slots must return early, or the reset of the old slot would wipe the state just
// moved.
void CInBufferedStream::TakeOverSender(int nOldSlot, int nNewSlot)
{
    if (nOldSlot < 0 || nOldSlot >= 8 || nNewSlot < 0 || nNewSlot >= 8 || nOldSlot == nNewSlot)
        return;
    m_arrLast[nNewSlot] = m_arrLast[nOldSlot];
    // The new sender's clock has nothing to do with the old one's, so the next gap is requested
    // without a spread.
    m_arrSenderClock[nNewSlot] = -1;
    m_arrHeld[nNewSlot] = std::move(m_arrHeld[nOldSlot]);
    m_arrRequests[nNewSlot] = std::move(m_arrRequests[nOldSlot]);
    m_arrLast[nOldSlot] = -1;
    m_arrHeld[nOldSlot].clear();
    m_arrRequests[nOldSlot].clear();
}

// Makes IsDuplicateReliable refuse the value from now on and removes copies already waiting in the
// queue. The sender is compared too, because another player may use the same value.
void CInBufferedStream::MarkForwarded(int nSlot, uint32_t nValue)
{
    if (nSlot < 0 || nSlot >= 8 || nValue == 0)
        return;
    m_arrForwarded[nSlot].insert(nValue);
    const PeerId nSender = m_layer.SlotId(nSlot);
    std::erase_if(m_queue, [&](const CCommandRef& p) { return p->m_nSender == nSender && p->m_nValue == nValue; });
}

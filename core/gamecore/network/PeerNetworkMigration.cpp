// Host migration and the turn resynchronisation of CPeerNetworkLayer. Only the old host held the whole
// broadcast, so when it leaves a running game every other peer reports the newest sequence its turn
// stream took in order; the new host waits for every report, fetches the turns above its own from the
// most advanced peer, takes its own history and those turns into its broadcast and resends each peer
// what it lacks. All of it runs under the layer's lock.
#include "gamecore/network/PeerNetworkLayer.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/network/BufferedPacket.h"
#include "gamecore/network/InBufferedStream.h"
#include "gamecore/network/OutBufferedStream.h"
#include "platform/io/LittleEndian.h"

#include <cstring>

namespace {

constexpr size_t TURN_REPORT_SIZE = 8;
constexpr size_t TURN_HISTORY_HEADER = 12;
// The most commands a turn history may carry (each is bounded by MAX_COMMAND_LENGTH), which bounds
// what its inflation may produce.
constexpr uint32_t MAX_HISTORY_BUFFERS = 16384;
constexpr int HISTORY_ZLIB_LEVEL = 6;

} // namespace

bool CPeerNetworkLayer::IsPlayingSlot(int nSlot) const
{
    return IsSlotActive(nSlot) && IsPresentPlayer(SlotId(nSlot));
}

void CPeerNetworkLayer::ResetTurnReports()
{
    std::fill(std::begin(m_arrReports), std::end(m_arrReports), 0);
    std::fill(std::begin(m_arrReported), std::end(m_arrReported), false);
    m_nHistorySlot = -1;
}

void CPeerNetworkLayer::OnHostMigrated(PeerId nNewHost)
{
    CCriticalSectionLock lock(m_lock);
    if (!m_nState)
        return;
    m_nHostId = nNewHost;
    const int nNewSlot = SlotOf(nNewHost);
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot)
        m_arrSlots[nSlot].m_nFlags = (m_arrSlots[nSlot].m_nFlags & ~SLOT_HOST) | (nSlot == nNewSlot ? SLOT_HOST : 0);
    const bool bNewHostHere = nNewHost == m_nLocalId;
    // A player still joining has no game to host: its join fails.
    if (bNewHostHere && (m_nState & NET_LATE_JOINER)) {
        m_nState |= NET_HOST_LOST_JOINING;
        return;
    }
    if (bNewHostHere)
        m_nState = (m_nState & ~(NET_CONNECTED | NET_CONNECTING)) | NET_HOST;
    if (!(m_nState & NET_GAME_RUNNING)) {
        // A lobby holds the old host's session and seed; without them it cannot go on.
        m_nState |= NET_SESSION_TERMINATED;
        return;
    }
    if (m_pTurnStream)
        m_pTurnStream->TakeOverSender(m_nFormerHostSlot, nNewSlot);
    if (m_pCommandStream)
        m_pCommandStream->Reset(nNewHost);
    const int32_t nNewest = m_pTurnStream && nNewSlot >= 0 ? m_pTurnStream->GetLastSequence(nNewSlot) : -1;
    if (!bNewHostHere) {
        ResetTurnReports();
        SendTurnReport(nNewHost, nNewest);
        return;
    }
    // Until the history is merged the streams stand still: the broadcast must not number new turns.
    m_nState |= NET_HOST_CHANGED;
    m_bHostChangeUnsettled = true;
    m_pTurnBroadcast = std::make_unique<COutBufferedStream>(*this, COutBufferedStream::MODE_BROADCAST);
    m_pCollector = std::make_unique<CInBufferedStream>(*this, true);
    CheckTurnReports();
}

void CPeerNetworkLayer::SendTurnReport(PeerId nTarget, int32_t nSequence)
{
    uint8_t arrReport[TURN_REPORT_SIZE];
    StoreLE32(arrReport, PAYLOAD_TURN_REPORT);
    StoreLE32(arrReport + 4, uint32_t(nSequence));
    SendToPlayer(arrReport, sizeof(arrReport), nTarget);
}

void CPeerNetworkLayer::HandleTurnReport(const SReceived& message)
{
    const int nSlot = SlotOf(message.m_nFrom);
    if (!(m_nState & NET_GAME_RUNNING) || !m_pTurnStream || nSlot < 0 || message.m_nFrom == m_nLocalId)
        return;
    if (message.m_arrData.size() != TURN_REPORT_SIZE) {
        REPORT_ERROR("Network: a turn report of %zu bytes is damaged", message.m_arrData.size());
        return;
    }
    const int32_t nSequence = int32_t(LoadLE32(message.m_arrData.data() + 4));
    // From the host it asks this peer for the turns above its own newest.
    if (!IsHost() && message.m_nFrom == m_nHostId) {
        SendTurnHistory(nSequence);
        return;
    }
    // Kept also before this peer learns that it is the new host: reports may overtake that news. A host
    // that is not resynchronising has no use for one.
    if (IsHost() && !(m_nState & NET_HOST_CHANGED))
        return;
    m_arrReports[nSlot] = nSequence;
    m_arrReported[nSlot] = true;
    CheckTurnReports();
}

void CPeerNetworkLayer::CheckTurnReports()
{
    if (!IsHost() || !(m_nState & NET_HOST_CHANGED) || m_nHistorySlot >= 0 || !m_pTurnStream || !m_pTurnBroadcast)
        return;
    const int nOwn = SlotOf(m_nLocalId);
    const int32_t nOwnNewest = m_pTurnStream->GetLastSequence(nOwn);
    int nBest = nOwn;
    int32_t nBestSequence = nOwnNewest;
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot) {
        if (nSlot == nOwn || !IsPlayingSlot(nSlot))
            continue;
        if (!m_arrReported[nSlot])
            return;
        // An empty history (-1) is the least advanced of all.
        if (m_arrReports[nSlot] > nBestSequence) {
            nBest = nSlot;
            nBestSequence = m_arrReports[nSlot];
        }
    }
    if (m_pTurnBroadcast->GetLastSequence() < 0)
        TakeTurnStreamHistory(nOwnNewest);
    if (nBest == nOwn) {
        EndTurnResynchronisation();
        return;
    }
    m_nHistorySlot = nBest;
    SendTurnReport(SlotId(nBest), nOwnNewest);
}

void CPeerNetworkLayer::TakeTurnStreamHistory(int32_t nNewest)
{
    std::vector<CCommandRef> arrHistory;
    const int32_t nFirst = m_pTurnStream->CopyHistory(-1, nNewest, arrHistory);
    // Turns already delivered here and those still queued: no peer can have delivered more.
    m_clock.m_nTurnEndsSent = m_clock.m_nTurnNumber + uint32_t(m_pTurnStream->CountQueuedTurnEnds());
    AdoptIntoBroadcast(std::move(arrHistory), nFirst);
}

void CPeerNetworkLayer::AdoptIntoBroadcast(std::vector<CCommandRef> arrBuffers, int32_t nFirst)
{
    // A player resends the reliable commands the old host never echoed to it; those already in the
    // history must not run twice.
    for (const CCommandRef& pBuffer : arrBuffers)
        if (!(pBuffer->m_nFlags & CMD_DROPPABLE))
            m_pCollector->MarkForwarded(SlotOf(pBuffer->m_nSender), pBuffer->m_nValue);
    m_pTurnBroadcast->AdoptSent(std::move(arrBuffers), nFirst);
}

void CPeerNetworkLayer::SendTurnHistory(int32_t nAbove)
{
    const int32_t nNewest = m_pTurnStream->GetLastSequence(SlotOf(m_nHostId));
    std::vector<CCommandRef> arrHistory;
    if (m_pTurnStream->CopyHistory(nAbove, nNewest, arrHistory) != nAbove + 1) {
        REPORT_ERROR("Network: the new host asks for turns above %d, which are no longer kept", nAbove);
        arrHistory.clear();
    }
    if (arrHistory.size() > MAX_HISTORY_BUFFERS) {
        REPORT_ERROR("Network: %zu turn commands are too many to send to the new host", arrHistory.size());
        arrHistory.clear();
    }
    std::vector<SCommandBuffer*> arrBuffers;
    for (const CCommandRef& pBuffer : arrHistory)
        arrBuffers.push_back(pBuffer.Get());
    const std::vector<uint8_t> arrCompressed = CompressCommandBuffers(arrBuffers, HISTORY_ZLIB_LEVEL);
    std::vector<uint8_t> arrPayload(TURN_HISTORY_HEADER + arrCompressed.size() + 1, 0);
    StoreLE32(&arrPayload[0], PAYLOAD_TURN_HISTORY);
    StoreLE32(&arrPayload[4], uint32_t(arrCompressed.size()));
    StoreLE32(&arrPayload[8], uint32_t(arrBuffers.size()));
    if (!arrCompressed.empty())
        std::memcpy(&arrPayload[TURN_HISTORY_HEADER], arrCompressed.data(), arrCompressed.size());
    SendToPlayer(arrPayload.data(), arrPayload.size(), m_nHostId);
}

void CPeerNetworkLayer::LoadTurnHistory(const SReceived& message)
{
    // Only the peer this host asked, and only while it waits: history from anyone else could rewrite turns.
    const int nSlot = SlotOf(message.m_nFrom);
    if (!IsHost() || !(m_nState & NET_HOST_CHANGED) || nSlot < 0 || nSlot != m_nHistorySlot) {
        REPORT_ERROR("Network: turn history from player %08X was not asked for", message.m_nFrom);
        return;
    }
    const std::vector<uint8_t>& arr = message.m_arrData;
    const uint32_t nLength = arr.size() >= TURN_HISTORY_HEADER ? LoadLE32(&arr[4]) : 0;
    const uint32_t nCount = arr.size() >= TURN_HISTORY_HEADER ? LoadLE32(&arr[8]) : 0;
    std::vector<CCommandRef> arrBuffers;
    if (arr.size() < TURN_HISTORY_HEADER + 1 || size_t(nLength) + TURN_HISTORY_HEADER + 1 != arr.size() ||
        arr.back() != 0 || nCount > MAX_HISTORY_BUFFERS) {
        REPORT_ERROR("Network: a turn history of %zu bytes is damaged", arr.size());
    } else if (ReadCompressedCommandBuffers(&arr[TURN_HISTORY_HEADER], nLength, nCount, arrBuffers)) {
        const int32_t nFirst = m_pTurnBroadcast->GetLastSequence() + 1;
        for (size_t i = 0; i < arrBuffers.size(); ++i) {
            arrBuffers[i]->m_nSequence = nFirst + int32_t(i);
            m_clock.m_nTurnEndsSent += arrBuffers[i]->IsTurnEnd();
        }
        AdoptIntoBroadcast(std::move(arrBuffers), nFirst);
    }
    // A damaged history leaves this host with its own; the game goes on as far as that reaches.
    EndTurnResynchronisation();
}

void CPeerNetworkLayer::EndTurnResynchronisation()
{
    m_nState &= ~NET_HOST_CHANGED;
    const uint32_t nTurnEnds = m_clock.m_nTurnEndsSent;
    m_clock.ResetHostClosing(GetTickCounter());
    m_clock.m_nTurnEndsSent = nTurnEnds;
    m_clock.SetClosedTurnCount(nTurnEnds, GetTickCounter());
    const int nOwn = SlotOf(m_nLocalId);
    const int32_t nNewest = m_pTurnBroadcast->GetLastSequence();
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot) {
        // The old host's joiners cannot be given its snapshot: their joins end.
        if (m_arrSlots[nSlot].m_nFlags & SLOT_JOINING)
            m_arrSlots[nSlot].m_nFlags |= SLOT_JOIN_REFUSED;
        if (!IsPlayingSlot(nSlot))
            continue;
        m_clock.m_arrHeardAt[nSlot] = int32_t(nTurnEnds);
        m_clock.SetHeard(true, nSlot);
        const int32_t nHas = nSlot == nOwn ? m_pTurnStream->GetLastSequence(nSlot) : m_arrReports[nSlot];
        if (nHas < nNewest)
            m_pTurnBroadcast->ResendRange(SlotId(nSlot), {{nHas + 1, nNewest}}, true);
    }
    m_clock.UpdateStalestSlot(true);
    ResetTurnReports();
}

void CPeerNetworkLayer::OnResynchronisingSlotLeft(int nSlot)
{
    if (!(m_nState & NET_HOST_CHANGED))
        return;
    m_arrReported[nSlot] = false;
    // The peer asked for the history left: the next most advanced is asked instead.
    if (nSlot == m_nHistorySlot)
        m_nHistorySlot = -1;
    CheckTurnReports();
}

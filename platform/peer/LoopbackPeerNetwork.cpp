/*
 * Simulates a peer network inside one process: sends and session events become queued items, each
 * with a due time on a clock that AdvanceMs moves. Handlers hear nothing until Pump takes the
 * items that are due, earliest first. Every endpoint passes its index to the shared network, which
 * keeps the endpoints' state and the queue under one mutex. A second mutex is held while handlers
 * run; where both are taken, it comes first. Latency, loss, reordering and duplication are drawn
 * from one seeded generator, so the same calls in the same order give the same run.
 */
#include "platform/peer/LoopbackPeerNetwork.h"

#include <algorithm>
#include <cstring>

// Holds a reference to the network, and its destructor calls into it, so the network must outlive
// its endpoints.
class CLoopbackPeerNetwork::CEndpoint final : public IPeerTransport {
public:
    CEndpoint(CLoopbackPeerNetwork& network, int nIndex) : m_network(network), m_nIndex(nIndex) {}
    ~CEndpoint() override { m_network.Close(m_nIndex); }

    bool Start(IPeerHandler* pHandler) override { return m_network.Start(m_nIndex, pHandler); }
    void Close() override { m_network.Close(m_nIndex); }
    PeerId GetLocalId() const override { return m_network.GetId(m_nIndex); }
    bool SendTo(PeerId nTarget, const void* pData, size_t nLength, uint32_t nFlags, uint32_t,
                uint64_t nContext) override
    {
        return m_network.SendTo(m_nIndex, nTarget, pData, nLength, nFlags, nContext);
    }
    bool GetStats(PeerId nId, SPeerStats& stats) const override { return m_network.GetStats(m_nIndex, nId, stats); }
    uint32_t NowMs() const override { return m_network.NowMs(); }

private:
    CLoopbackPeerNetwork& m_network;
    int m_nIndex;
};

CLoopbackPeerNetwork::CLoopbackPeerNetwork(const SLoopbackConditions& conditions)
    : m_conditions(conditions), m_random(conditions.m_nSeed)
{
}

CLoopbackPeerNetwork::~CLoopbackPeerNetwork() = default;

std::unique_ptr<IPeerTransport> CLoopbackPeerNetwork::CreateEndpoint()
{
    std::lock_guard lock(m_mutex);
    // Closing an endpoint does not free its slot, so the limit counts every endpoint ever created.
    if (m_nEndpoints == LOOPBACK_MAX_ENDPOINTS)
        return nullptr;
    const int nIndex = m_nEndpoints++;
    // Ids look like a real transport's: large, distinct, never 0.
    m_arrEndpoints[nIndex].m_nId = 0x00100001u + uint32_t(nIndex) * 0x00010003u;
    return std::make_unique<CEndpoint>(*this, nIndex);
}

void CLoopbackPeerNetwork::AdvanceMs(uint32_t nMs)
{
    std::lock_guard lock(m_mutex);
    m_nNow += nMs;
}

uint32_t CLoopbackPeerNetwork::NowMs() const
{
    std::lock_guard lock(m_mutex);
    // The clock is 64 bits wide inside; what callers see wraps after 2^32 ms, about 49.7 days.
    return uint32_t(m_nNow);
}

bool CLoopbackPeerNetwork::HasPending() const
{
    std::lock_guard lock(m_mutex);
    return !m_arrItems.empty();
}

SLoopbackCounters CLoopbackPeerNetwork::GetCounters() const
{
    std::lock_guard lock(m_mutex);
    return m_counters;
}

void CLoopbackPeerNetwork::SetConditions(const SLoopbackConditions& conditions)
{
    std::lock_guard lock(m_mutex);
    // Applies to later sends: queued items keep their due times, and the generator is not seeded
    // again.
    m_conditions = conditions;
}

// Returns the number of events handed to handlers. The queue is searched anew after each one, so
// what a handler posts without delay is delivered by the same call.
int CLoopbackPeerNetwork::Pump()
{
    // Held for the whole run, so a Close on another thread waits for it, and no handler is called
    // for that endpoint afterwards.
    std::lock_guard delivery(m_delivery);
    int nDelivered = 0;
    for (;;) {
        SItem item;
        IPeerHandler* pHandler = nullptr;
        {
            // Released before the handler is called, so the handler can send or ask for stats,
            // which take this mutex.
            std::lock_guard lock(m_mutex);
            auto it = std::min_element(m_arrItems.begin(), m_arrItems.end(), [](const SItem& a, const SItem& b) {
                // Items due at the same time leave in the order they were posted.
                return a.m_nDue != b.m_nDue ? a.m_nDue < b.m_nDue : a.m_nOrder < b.m_nOrder;
            });
            if (it == m_arrItems.end() || it->m_nDue > m_nNow)
                return nDelivered;
            item = std::move(*it);
            m_arrItems.erase(it);
            if (!IsLive(item.m_nTo))
                continue;
            pHandler = m_arrEndpoints[item.m_nTo].m_pHandler;
        }
        ++nDelivered;
        switch (item.m_nKind) {
        case KIND_CREATE: pHandler->OnPlayerCreated(item.m_nSubject, item.m_bFlag, item.m_bHost); break;
        case KIND_DESTROY: pHandler->OnPlayerDestroyed(item.m_nSubject); break;
        case KIND_RECEIVE: pHandler->OnReceive(item.m_nSubject, std::move(item.m_arrData)); break;
        case KIND_COMPLETE: pHandler->OnSendComplete(item.m_nContext, item.m_bFlag); break;
        case KIND_MIGRATE: pHandler->OnHostMigrated(item.m_nSubject); break;
        }
    }
}

// Succeeds once per endpoint. No handler is called from here; the events wait for Pump.
bool CLoopbackPeerNetwork::Start(int nIndex, IPeerHandler* pHandler)
{
    std::lock_guard lock(m_mutex);
    SEndpointState& self = m_arrEndpoints[nIndex];
    if (self.m_bStarted || self.m_bClosed || !pHandler)
        return false;
    self.m_pHandler = pHandler;
    self.m_bStarted = true;
    const PeerId nHost = m_arrEndpoints[m_nHostIndex].m_nId;
    // This peer learns of itself first, then of the others; the others learn of it.
    Post({0, 0, KIND_CREATE, nIndex, self.m_nId, true, self.m_nId == nHost, 0, PEER_PRIORITY_NORMAL, {}}, 0);
    for (int i = 0; i < m_nEndpoints; ++i) {
        if (i == nIndex || !IsLive(i))
            continue;
        const PeerId nOther = m_arrEndpoints[i].m_nId;
        Post({0, 0, KIND_CREATE, nIndex, nOther, false, nOther == nHost, 0, PEER_PRIORITY_NORMAL, {}}, 0);
        Post({0, 0, KIND_CREATE, i, self.m_nId, false, self.m_nId == nHost, 0, PEER_PRIORITY_NORMAL, {}}, 0);
    }
    return true;
}

// What this peer sent stays queued for the others: a message with 40 ms to go arrives after they
// heard OnPlayerDestroyed.
void CLoopbackPeerNetwork::Close(int nIndex)
{
    std::lock_guard delivery(m_delivery);
    std::lock_guard lock(m_mutex);
    SEndpointState& self = m_arrEndpoints[nIndex];
    if (self.m_bClosed)
        return;
    const bool bWasLive = IsLive(nIndex);
    self.m_bClosed = true;
    // A peer that never started was announced to nobody, so there is nothing to take back.
    if (!bWasLive)
        return;
    std::erase_if(m_arrItems, [nIndex](const SItem& item) { return item.m_nTo == nIndex; });
    // The oldest remaining peer takes the host's place.
    const bool bHostLeft = nIndex == m_nHostIndex;
    // The first live index wins, since the change of m_nHostIndex ends the search. With 0 closing,
    // 1 closed and 2 and 3 live, 2 becomes host.
    for (int i = 0; bHostLeft && i < m_nEndpoints; ++i)
        if (IsLive(i) && m_nHostIndex == nIndex)
            m_nHostIndex = i;
    for (int i = 0; i < m_nEndpoints; ++i) {
        if (!IsLive(i))
            continue;
        // Posted before the migration with the same due time, so each peer hears of the loss
        // before it hears of the new host.
        Post({0, 0, KIND_DESTROY, i, self.m_nId, false, false, 0, PEER_PRIORITY_NORMAL, {}}, 0);
        if (bHostLeft)
            Post({0, 0, KIND_MIGRATE, i, m_arrEndpoints[m_nHostIndex].m_nId, false, true, 0, PEER_PRIORITY_NORMAL, {}}, 0);
    }
}

PeerId CLoopbackPeerNetwork::GetId(int nIndex) const
{
    std::lock_guard lock(m_mutex);
    return m_arrEndpoints[nIndex].m_bStarted ? m_arrEndpoints[nIndex].m_nId : 0;
}

bool CLoopbackPeerNetwork::SendTo(int nIndex, PeerId nTarget, const void* pData, size_t nLength, uint32_t nFlags,
                                  uint64_t nContext)
{
    std::lock_guard lock(m_mutex);
    if (!IsLive(nIndex))
        return false;
    const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
    if (nTarget == PEER_ALL_PLAYERS) {
        // The sender gets a copy too, and only that copy carries the context, so a broadcast
        // completes once and says nothing of copies lost to others.
        for (int i = 0; i < m_nEndpoints; ++i)
            if (IsLive(i))
                SendOne(nIndex, i, pBytes, nLength, nFlags, i == nIndex ? nContext : 0);
        return true;
    }
    const int nTo = IndexOf(nTarget);
    if (nTo < 0)
        return false;
    SendOne(nIndex, nTo, pBytes, nLength, nFlags, nContext);
    return true;
}

bool CLoopbackPeerNetwork::GetStats(int nIndex, PeerId nId, SPeerStats& stats) const
{
    std::lock_guard lock(m_mutex);
    const int nTo = IndexOf(nId);
    stats = SPeerStats();
    if (nTo < 0)
        return false;
    // Twice the mean one-way latency: 20 and 60 ms give 80.
    stats.m_nRoundTripMs = m_conditions.m_nMinLatencyMs + m_conditions.m_nMaxLatencyMs;
    for (const SItem& item : m_arrItems) {
        // Messages still in flight from this endpoint to the target count as queued.
        if (item.m_nKind == KIND_RECEIVE && item.m_nTo == nTo && item.m_nSubject == m_arrEndpoints[nIndex].m_nId) {
            ++stats.m_arrQueuedMessages[item.m_nPriority];
            stats.m_arrQueuedBytes[item.m_nPriority] += uint32_t(item.m_arrData.size());
        }
    }
    return true;
}

int CLoopbackPeerNetwork::IndexOf(PeerId nId) const
{
    for (int i = 0; i < m_nEndpoints; ++i)
        if (m_arrEndpoints[i].m_nId == nId && IsLive(i))
            return i;
    return -1;
}

bool CLoopbackPeerNetwork::IsLive(int nIndex) const
{
    return m_arrEndpoints[nIndex].m_bStarted && !m_arrEndpoints[nIndex].m_bClosed;
}

// Fills in the due time and order that callers leave zero. The caller holds m_mutex.
void CLoopbackPeerNetwork::Post(SItem&& item, uint64_t nDelay)
{
    item.m_nDue = m_nNow + nDelay;
    item.m_nOrder = m_nOrder++;
    m_arrItems.push_back(std::move(item));
}

uint32_t CLoopbackPeerNetwork::Random(uint32_t nBelow)
{
    return nBelow ? uint32_t(m_random() % nBelow) : 0;
}

// With 20 and 60 ms the result is 20 to 60; a reordered datagram gets 0 to 120 more, so later ones
// can overtake it.
uint64_t CLoopbackPeerNetwork::DrawLatency()
{
    const uint32_t nMin = m_conditions.m_nMinLatencyMs;
    const uint32_t nMax = std::max(nMin, m_conditions.m_nMaxLatencyMs);
    uint64_t nLatency = nMin + Random(nMax - nMin + 1);
    if (int(Random(100)) < m_conditions.m_nReorderPercent)
        nLatency += Random(2 * nMax + 1);
    return nLatency;
}

void CLoopbackPeerNetwork::SendOne(int nFrom, int nTo, const uint8_t* pData, size_t nLength, uint32_t nFlags,
                                   uint64_t nContext)
{
    SEndpointState& from = m_arrEndpoints[nFrom];
    const bool bGuaranteed = (nFlags & PEER_SEND_GUARANTEED) != 0;
    const bool bSelf = nFrom == nTo;
    int nCopies = 1;
    // Duplication is drawn only for what was not lost: at 10 percent each, about 9 in 100 sends
    // are doubled.
    if (!bGuaranteed && !bSelf) {
        if (int(Random(100)) < m_conditions.m_nLossPercent)
            nCopies = 0;
        else if (int(Random(100)) < m_conditions.m_nDuplicatePercent)
            nCopies = 2;
    }
    // Counts sends per receiver, lost ones included; a duplicated one counts once here.
    m_counters.m_nDatagrams += 1;
    m_counters.m_nBytes += nLength;
    m_counters.m_nLost += nCopies == 0;
    m_counters.m_nDuplicated += nCopies == 2;

    uint64_t nLastDue = m_nNow;
    for (int i = 0; i < nCopies; ++i) {
        uint64_t nDelay = bSelf ? 0 : DrawLatency();
        if (bGuaranteed && !(nFlags & PEER_SEND_NONSEQUENTIAL)) {
            // An ordered message is never due before the previous one on this link. At time 100
            // with the last due at 150, a draw of 20 becomes 50, and post order settles the tie.
            // The inner min keeps the unsigned subtraction at 0 when the last due time has passed.
            nDelay = std::max(nDelay, from.m_arrLastOrderedDue[nTo] - std::min(from.m_arrLastOrderedDue[nTo], m_nNow));
            from.m_arrLastOrderedDue[nTo] = m_nNow + nDelay;
        }
        SItem item{0, 0, KIND_RECEIVE, nTo, from.m_nId, false, false, 0, PeerPriorityOf(nFlags),
                   std::vector<uint8_t>(pData, pData + nLength)};
        Post(std::move(item), nDelay);
        nLastDue = std::max(nLastDue, m_nNow + nDelay);
    }
    // Completes when the last copy is due, after its receive event; a lost send reports failure
    // without delay. A context of 0 asks for no completion.
    if (nContext && !(nFlags & PEER_SEND_NOCOMPLETE))
        Post({0, 0, KIND_COMPLETE, nFrom, 0, nCopies > 0, false, nContext, PEER_PRIORITY_NORMAL, {}}, nLastDue - m_nNow);
}

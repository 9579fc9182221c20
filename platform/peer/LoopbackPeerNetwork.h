#pragma once
// A simulated medium in one process for up to eight peers: every send becomes a datagram with a due
// time drawn from a seeded generator (latency, extra delay that reorders, loss and duplication of sends
// that are not guaranteed), and Pump hands the due datagrams and events to the peers' handlers on the
// calling thread, in due order. Time is simulated: it moves only with AdvanceMs, so a run with the same
// seed and the same calls delivers the same datagrams at the same times. The first endpoint created is
// the session host; when the host closes, the oldest remaining peer becomes host. Thread-safe; handlers may send from inside Pump.
#include "platform/peer/PeerTransport.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

struct SLoopbackConditions {
    uint32_t m_nSeed = 1;
    uint32_t m_nMinLatencyMs = 5;
    uint32_t m_nMaxLatencyMs = 15;
    // Percentages (0..100) applied to each datagram of a send that is not guaranteed.
    int m_nLossPercent = 0;
    int m_nDuplicatePercent = 0;
    // Share of datagrams held back by up to twice the largest latency, so that later ones overtake them.
    int m_nReorderPercent = 0;
};

// Totals since the medium was made.
struct SLoopbackCounters {
    uint64_t m_nDatagrams = 0;
    uint64_t m_nBytes = 0;
    uint64_t m_nLost = 0;
    uint64_t m_nDuplicated = 0;
};

// A session takes eight players, but as over UDP one more may reach it, which the session has to
// refuse.
constexpr int LOOPBACK_MAX_ENDPOINTS = PEER_MAX_PLAYERS + 1;

class CLoopbackPeerNetwork {
public:
    explicit CLoopbackPeerNetwork(const SLoopbackConditions& conditions);
    ~CLoopbackPeerNetwork();
    CLoopbackPeerNetwork(const CLoopbackPeerNetwork&) = delete;
    CLoopbackPeerNetwork& operator=(const CLoopbackPeerNetwork&) = delete;

    // A new peer of the session; null when LOOPBACK_MAX_ENDPOINTS exist. The medium must outlive it.
    std::unique_ptr<IPeerTransport> CreateEndpoint();

    void AdvanceMs(uint32_t nMs);
    uint32_t NowMs() const;
    // Delivers every datagram and event that is due; returns how many were handed to handlers.
    int Pump();
    // True while anything (due or not) waits for delivery.
    bool HasPending() const;
    SLoopbackCounters GetCounters() const;
    // Changes the conditions of sends made from now on (the generator keeps its state).
    void SetConditions(const SLoopbackConditions& conditions);

private:
    class CEndpoint;
    friend class CEndpoint;
    enum EKind { KIND_CREATE, KIND_DESTROY, KIND_RECEIVE, KIND_COMPLETE, KIND_MIGRATE };
    struct SItem {
        uint64_t m_nDue;
        uint64_t m_nOrder;
        EKind m_nKind;
        int m_nTo;          // endpoint index
        PeerId m_nSubject;  // created or destroyed player, or the sender
        bool m_bFlag;       // create: local; complete: delivered
        bool m_bHost;
        uint64_t m_nContext;
        EPeerPriority m_nPriority;
        std::vector<uint8_t> m_arrData;
    };
    struct SEndpointState {
        PeerId m_nId = 0;
        IPeerHandler* m_pHandler = nullptr;
        bool m_bStarted = false;
        bool m_bClosed = false;
        // Due time of the last ordered guaranteed datagram towards each endpoint.
        uint64_t m_arrLastOrderedDue[LOOPBACK_MAX_ENDPOINTS] = {};
    };

    bool Start(int nIndex, IPeerHandler* pHandler);
    void Close(int nIndex);
    bool SendTo(int nIndex, PeerId nTarget, const void* pData, size_t nLength, uint32_t nFlags, uint64_t nContext);
    bool GetStats(int nIndex, PeerId nId, SPeerStats& stats) const;
    PeerId GetId(int nIndex) const;

    // Under m_mutex.
    int IndexOf(PeerId nId) const;
    bool IsLive(int nIndex) const;
    void Post(SItem&& item, uint64_t nDelay);
    uint32_t Random(uint32_t nBelow);
    uint64_t DrawLatency();
    void SendOne(int nFrom, int nTo, const uint8_t* pData, size_t nLength, uint32_t nFlags, uint64_t nContext);

    mutable std::mutex m_mutex;
    // Held while handlers run, so Close waits for a delivery in progress. Re-entrant: a handler may
    // close its own endpoint.
    std::recursive_mutex m_delivery;
    SLoopbackConditions m_conditions;
    std::mt19937 m_random;
    uint64_t m_nNow = 0;
    uint64_t m_nOrder = 0;
    std::vector<SItem> m_arrItems;
    SEndpointState m_arrEndpoints[LOOPBACK_MAX_ENDPOINTS];
    int m_nEndpoints = 0;
    int m_nHostIndex = 0;
    SLoopbackCounters m_counters;
};

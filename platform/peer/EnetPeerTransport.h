#pragma once
// The peer transport over ENet (UDP). Every peer listens on its own port and links to every other
// peer (a full mesh): a joiner links to the host, introduces itself, and the host tells it where the
// other members listen, so it links to them too. Guaranteed sends travel ENet's reliable channel; the
// others its unsequenced channel. ENet has no send priorities and reports no completions: a send that
// asks for completion completes when ENet accepted it. One service thread owns the ENet host; sends
// from other threads are queued for it. Its events reach the handler on a delivery thread, so a
// handler that waits (for a lock its game holds through a world load) keeps no link from being
// answered: a link left unanswered for a second is given up by the other side. When the host leaves, the
// member with the lowest id becomes host: every member knows the same members, so all choose alike.
// Every link introduces itself with the application identity; a peer of another program or other
// game data (another identity) is refused.
//
// Hosts on the local network are found by enumeration: a joiner sends a request datagram to an address
// (a broadcast address reaches the whole network) at the game port, and every host of the same
// identity answers on its own ENet socket with the text it set as its answer (the session's
// description), before ENet sees the datagram.
#include "platform/peer/PeerEventDelivery.h"
#include "platform/peer/PeerTransport.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

// One host that answered an enumeration.
struct SEnetHostAnswer {
    std::string m_strAddress;
    uint16_t m_nPort = 0;
    std::vector<uint8_t> m_arrAnswer;
};

constexpr size_t ENET_MAX_HOST_ANSWER = 1024;
constexpr int ENET_MAX_SIMULATED_LOSS = 50;

class CEnetPeerTransport final : public IPeerTransport {
public:
    // Hosts a session listening on szAddress:nPort (port 0: any free port). Null when ENet fails.
    static std::unique_ptr<CEnetPeerTransport> Host(const char* szAddress, uint16_t nPort);
    // Joins the session hosted at szHost:nHostPort, listening on a free port of szListenAddress.
    static std::unique_ptr<CEnetPeerTransport> Join(const char* szListenAddress, const char* szHost,
                                                    uint16_t nHostPort);
    ~CEnetPeerTransport() override;

    // The port this peer listens on.
    uint16_t GetPort() const { return m_nPort; }
    // The identity peers must share (all zero unless set); set it before Start.
    using ApplicationId = std::array<uint8_t, 16>;
    void SetApplicationId(const ApplicationId& id) { m_applicationId = id; }
    // What this peer answers an enumeration with while it is host (at most ENET_MAX_HOST_ANSWER bytes;
    // longer is cut). Any thread.
    void SetEnumerationAnswer(std::vector<uint8_t> arrAnswer);
    // Asks szAddress:nPort for hosts of the identity and lists those that answer (each host once),
    // returning once nEnoughHosts answered or nWaitMs passed.
    static std::vector<SEnetHostAnswer> EnumerateHosts(const char* szAddress, uint16_t nPort, const ApplicationId& id,
                                                       uint32_t nWaitMs, size_t nEnoughHosts);
    // Drops nPercent of the datagrams this peer receives (0..ENET_MAX_SIMULATED_LOSS), chosen by a
    // generator seeded with nSeed, before ENet sees them: a lossy network for runs on the loopback
    // address. ENet repairs what its reliable channel lost; the layers above repair the rest. Set it
    // before Start.
    void SimulateReceiveLoss(int nPercent, uint32_t nSeed);
    // Datagrams the simulated loss dropped so far. Any thread.
    uint32_t GetSimulatedLossCount() const { return m_nLost; }

    bool Start(IPeerHandler* pHandler) override;
    void Close() override;
    PeerId GetLocalId() const override { return m_nLocalId; }
    bool SendTo(PeerId nTarget, const void* pData, size_t nLength, uint32_t nFlags, uint32_t nTimeoutMs,
                uint64_t nContext) override;
    bool GetStats(PeerId nId, SPeerStats& stats) const override;
    uint32_t NowMs() const override;

private:
    struct SOutgoing {
        PeerId m_nTarget;
        std::vector<uint8_t> m_arrData;
        uint32_t m_nFlags;
        uint64_t m_nContext;
    };
    struct SMember {
        PeerId m_nId = 0;
        bool m_bHost = false;
        uint16_t m_nListenPort = 0;
    };

    CEnetPeerTransport(_ENetHost* pHost, bool bHost);
    void ServiceLoop();
    void SendQueued();
    void SendFrame(_ENetPeer* pPeer, uint8_t nKind, const std::vector<uint8_t>& arrData, bool bReliable);
    void OnConnected(_ENetPeer* pPeer);
    void OnFrame(_ENetPeer* pPeer, const uint8_t* pData, size_t nLength);
    void PostReceive(PeerId nFrom, std::vector<uint8_t>&& arrData);
    void OnHello(_ENetPeer* pPeer, const uint8_t* pData, size_t nLength);
    void OnMembers(const uint8_t* pData, size_t nLength);
    void OnDisconnected(_ENetPeer* pPeer, uint32_t nReason);
    void RefreshStats();
    // Closing: the links take what was sent before they are closed (for a bounded while).
    void Linger();
    // A datagram that asks for hosts is answered here and kept from ENet, as is one the simulated
    // loss drops.
    static int InterceptDatagram(_ENetHost* pHost, struct _ENetEvent* pEvent);
    bool AnswerEnumeration(_ENetHost* pHost);

    _ENetHost* m_pHost;
    // Service thread only once started (a host migration may set it).
    bool m_bHost;
    PeerId m_nLocalId = 0;
    uint16_t m_nPort = 0;
    ApplicationId m_applicationId{};
    // The joiner's first link, made by the service thread.
    uint32_t m_nJoinHost = 0;
    uint16_t m_nJoinPort = 0;
    IPeerHandler* m_pHandler = nullptr;
    // The handler hears of events from here, never from the service thread itself.
    CPeerEventDelivery m_delivery;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    // Service thread only once started.
    int m_nLossPercent = 0;
    std::minstd_rand m_lossRandom;
    std::atomic<uint32_t> m_nLost{0};

    mutable std::mutex m_mutex;
    bool m_bClosed = false;
    std::vector<SOutgoing> m_arrOutbox;
    std::vector<uint8_t> m_arrEnumerationAnswer;
    std::map<PeerId, SPeerStats> m_mapStats;
    // Service thread only: the members introduced so far, by link.
    std::map<_ENetPeer*, SMember> m_mapMembers;
};

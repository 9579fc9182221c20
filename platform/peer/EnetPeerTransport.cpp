/*
 * Links the players of a session directly with one another over ENet. After Start the service
 * thread drives the ENet host and m_mapMembers: it sends the outbox that SendTo fills, turns ENet
 * events into hello, member and payload handling, and posts what the handler must hear to
 * m_delivery. m_mutex guards what other threads touch as well, such as the outbox, the statistics,
 * the enumeration answer and the closed mark. Close ends the thread before it uses the ENet host
 * itself. Host enumeration shares the game's socket through an intercept hook.
 */
#include "platform/peer/EnetPeerTransport.h"

#include "platform/io/LittleEndian.h"
#include "platform/peer/PeerReport.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

namespace {

// First byte of every frame between two links.
constexpr uint8_t FRAME_PAYLOAD = 0;
constexpr uint8_t FRAME_HELLO = 1;   // u32 id, u8 host, u16 listen port, 16 bytes application identity
constexpr uint8_t FRAME_MEMBERS = 2; // u8 count, count x (u32 address, u16 port)
// 24 bytes: the kind at 0, the id at 1, the host mark at 5, the port at 6 and the identity at 8,
// the offsets OnHello reads.
constexpr size_t HELLO_SIZE = 1 + 4 + 1 + 2 + 16;
constexpr size_t MEMBER_SIZE = 4 + 2;
// The data of a disconnection a peer asks for: why the link was refused.
constexpr uint32_t DISCONNECT_REFUSED = 1;     // an id or host claim that clashes with the session
constexpr uint32_t DISCONNECT_OTHER_GAME = 2;  // another program or other game data
constexpr uint8_t CHANNEL_RELIABLE = 0;
constexpr uint8_t CHANNEL_UNSEQUENCED = 1;
constexpr int SERVICE_WAIT_MS = 1;
// A link is given up once a datagram went unanswered for LINK_TIMEOUT_MIN_MS and its resend delay, which
// doubles with each loss, grew LINK_TIMEOUT_LIMIT times its first, or once it went unanswered for
// LINK_TIMEOUT_MAX_MS: long enough for a loaded machine that leaves a process unscheduled for seconds
// and for a lossy network that loses a datagram and its resends six times in a row over a long game,
// short enough that a killed host's game migrates within seconds. A new link's resend delay starts at
// half a second.
constexpr uint32_t LINK_TIMEOUT_LIMIT = 128;
constexpr uint32_t LINK_TIMEOUT_MIN_MS = 4000;
constexpr uint32_t LINK_TIMEOUT_MAX_MS = 10000;
// How long a closing peer waits for its links to take what it sent before the close.
constexpr uint32_t LINGER_MS = 1000;
// Enumeration datagrams: a tag, the 16-byte application identity, and (answer only) the host's answer.
constexpr char ENUM_REQUEST_TAG[4] = {'Q', 'M', 'E', 'Q'};
constexpr char ENUM_ANSWER_TAG[4] = {'Q', 'M', 'E', 'A'};
constexpr size_t ENUM_HEADER = 4 + 16;

// The transport whose service thread this is: ENet's intercept hook carries no context of its own.
thread_local CEnetPeerTransport* t_pServicing = nullptr;

// Runs once for the process, on the first use from whichever thread; a failure is remembered and
// not tried again.
bool InitialiseEnet()
{
    static const bool s_bReady = [] {
        if (enet_initialize() != 0)
            return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return s_bReady;
}

// Takes a numeric address, no host name. The host has two channels, one for each kind of delivery,
// and no bandwidth limit; port 0 lets the system choose one.
_ENetHost* CreateHost(const char* szAddress, uint16_t nPort)
{
    if (!InitialiseEnet())
        return nullptr;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, szAddress) != 0)
        return nullptr;
    address.port = nPort;
    return enet_host_create(&address, PEER_MAX_PLAYERS, 2, 0, 0);
}

// PEER_ALL_PLAYERS addresses everybody in SendTo, so no player may carry it as an id. Two players
// could still draw the same number; OnHello refuses a link whose id is taken.
PeerId NewPeerId()
{
    std::random_device device;
    PeerId nId = 0;
    while (nId == PEER_ALL_PLAYERS)
        nId = device();
    return nId;
}

} // namespace

std::unique_ptr<CEnetPeerTransport> CEnetPeerTransport::Host(const char* szAddress, uint16_t nPort)
{
    _ENetHost* pHost = CreateHost(szAddress, nPort);
    return pHost ? std::unique_ptr<CEnetPeerTransport>(new CEnetPeerTransport(pHost, true)) : nullptr;
}

std::unique_ptr<CEnetPeerTransport> CEnetPeerTransport::Join(const char* szListenAddress, const char* szHost,
                                                             uint16_t nHostPort)
{
    ENetAddress hostAddress{};
    if (!InitialiseEnet() || enet_address_set_host_ip(&hostAddress, szHost) != 0)
        return nullptr;
    _ENetHost* pHost = CreateHost(szListenAddress, 0);
    if (!pHost)
        return nullptr;
    std::unique_ptr<CEnetPeerTransport> pTransport(new CEnetPeerTransport(pHost, false));
    pTransport->m_nJoinHost = hostAddress.host;
    pTransport->m_nJoinPort = nHostPort;
    return pTransport;
}

CEnetPeerTransport::CEnetPeerTransport(_ENetHost* pHost, bool bHost) : m_pHost(pHost), m_bHost(bHost)
{
    // The bound port is read back because a joiner binds port 0; the hello passes the real one on.
    ENetAddress bound{};
    enet_socket_get_address(pHost->socket, &bound);
    m_nPort = bound.port;
    m_nLocalId = NewPeerId();
}

CEnetPeerTransport::~CEnetPeerTransport()
{
    Close();
}

// Serves one handler once: a second call is refused, as is one after Close.
bool CEnetPeerTransport::Start(IPeerHandler* pHandler)
{
    if (!pHandler || m_pHandler)
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed)
            return false;
    }
    m_pHandler = pHandler;
    // Called directly, before the delivery starts, so the local player is the first thing the
    // handler hears of.
    m_pHandler->OnPlayerCreated(m_nLocalId, true, m_bHost);
    m_delivery.Start(*pHandler);
    if (!m_bHost) {
        // Asked for before the thread exists, because an ENet host must not be used from two
        // threads at once.
        ENetAddress address{m_nJoinHost, m_nJoinPort};
        if (!enet_host_connect(m_pHost, &address, 2, 0))
            return false;
    }
    m_thread = std::thread([this] { ServiceLoop(); });
    return true;
}

// The order matters: the closed mark turns away further SendTo calls, the join makes this thread
// the sole user of the ENet host, and only then do Linger and the disconnects touch it. A second
// call returns at the mark and never reaches the destroyed host.
void CEnetPeerTransport::Close()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed)
            return;
        m_bClosed = true;
    }
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_delivery.Stop();
    Linger();
    for (size_t i = 0; i < m_pHost->peerCount; ++i)
        if (m_pHost->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
            enet_peer_disconnect_now(&m_pHost->peers[i], 0);
    enet_host_flush(m_pHost);
    enet_host_destroy(m_pHost);
    m_pHost = nullptr;
}

// Sends the rest of the outbox, then asks each connected link to close once ENet has delivered
// what is queued on it, and serves the host until all are closed or LINGER_MS has passed.
void CEnetPeerTransport::Linger()
{
    SendQueued();
    for (size_t i = 0; i < m_pHost->peerCount; ++i)
        if (m_pHost->peers[i].state == ENET_PEER_STATE_CONNECTED)
            enet_peer_disconnect_later(&m_pHost->peers[i], 0);
    const auto isClosing = [](const ENetPeer& peer) {
        return peer.state == ENET_PEER_STATE_DISCONNECT_LATER || peer.state == ENET_PEER_STATE_DISCONNECTING ||
               peer.state == ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT;
    };
    // The signed difference survives the wrap of the 32-bit clock: started at 4294967000, the end
    // is 704, and at a wrapped time of 100 the remainder is 604 ms.
    const uint32_t nEnd = NowMs() + LINGER_MS;
    while (std::any_of(m_pHost->peers, m_pHost->peers + m_pHost->peerCount, isClosing) && int32_t(nEnd - NowMs()) > 0) {
        ENetEvent event;
        if (enet_host_service(m_pHost, &event, SERVICE_WAIT_MS) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
}

bool CEnetPeerTransport::SendTo(PeerId nTarget, const void* pData, size_t nLength, uint32_t nFlags, uint32_t,
                                uint64_t nContext)
{
    std::lock_guard lock(m_mutex);
    // m_mapStats serves as the list of known players here, because m_mapMembers belongs to the
    // service thread and is not locked.
    if (m_bClosed || (nTarget != PEER_ALL_PLAYERS && nTarget != m_nLocalId && !m_mapStats.count(nTarget)))
        return false;
    const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
    m_arrOutbox.push_back({nTarget, std::vector<uint8_t>(pBytes, pBytes + nLength), nFlags, nContext});
    return true;
}

bool CEnetPeerTransport::GetStats(PeerId nId, SPeerStats& stats) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_mapStats.find(nId);
    stats = it != m_mapStats.end() ? it->second : SPeerStats();
    return it != m_mapStats.end();
}

uint32_t CEnetPeerTransport::NowMs() const
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CEnetPeerTransport::ServiceLoop()
{
    // Set on this thread alone; on another thread that closes the transport the pointer stays
    // null, which InterceptDatagram allows for.
    t_pServicing = this;
    m_pHost->intercept = &CEnetPeerTransport::InterceptDatagram;
    while (!m_bStop) {
        SendQueued();
        ENetEvent event;
        int nResult = enet_host_service(m_pHost, &event, SERVICE_WAIT_MS);
        while (nResult > 0) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: OnConnected(event.peer); break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnFrame(event.peer, event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: OnDisconnected(event.peer, event.data); break;
            default: break;
            }
            nResult = enet_host_check_events(m_pHost, &event);
        }
        RefreshStats();
    }
}

void CEnetPeerTransport::SendQueued()
{
    std::vector<SOutgoing> arrOutbox;
    {
        std::lock_guard lock(m_mutex);
        // Swapped out under the lock, so SendTo is never held up by ENet calls and the messages
        // keep their order.
        arrOutbox.swap(m_arrOutbox);
    }
    for (SOutgoing& out : arrOutbox) {
        const bool bReliable = (out.m_nFlags & PEER_SEND_GUARANTEED) != 0;
        bool bSent = false;
        for (auto& [pPeer, member] : m_mapMembers) {
            if (out.m_nTarget == PEER_ALL_PLAYERS || out.m_nTarget == member.m_nId) {
                SendFrame(pPeer, FRAME_PAYLOAD, out.m_arrData, bReliable);
                bSent = true;
            }
        }
        if (out.m_nTarget == PEER_ALL_PLAYERS || out.m_nTarget == m_nLocalId) {
            PostReceive(m_nLocalId, std::vector<uint8_t>(out.m_arrData));
            bSent = true;
        }
        // A broadcast always includes the local player and so completes with true; a message to a
        // player who left since SendTo accepted it completes with false.
        if (out.m_nContext && !(out.m_nFlags & PEER_SEND_NOCOMPLETE))
            m_delivery.Post([nContext = out.m_nContext, bSent](IPeerHandler& handler) {
                handler.OnSendComplete(nContext, bSent);
            });
    }
}

void CEnetPeerTransport::SendFrame(_ENetPeer* pPeer, uint8_t nKind, const std::vector<uint8_t>& arrData, bool bReliable)
{
    ENetPacket* pPacket = enet_packet_create(nullptr, arrData.size() + 1,
                                             bReliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (!pPacket)
        return;
    pPacket->data[0] = nKind;
    if (!arrData.empty())
        std::memcpy(pPacket->data + 1, arrData.data(), arrData.size());
    // ENet owns the packet once the send succeeds; after a refusal it is still ours to destroy.
    if (enet_peer_send(pPeer, bReliable ? CHANNEL_RELIABLE : CHANNEL_UNSEQUENCED, pPacket) != 0)
        enet_packet_destroy(pPacket);
}

void CEnetPeerTransport::OnConnected(_ENetPeer* pPeer)
{
    // A peer that vanished without a word (killed) is given up after a few seconds once the round trip
    // is known, so a host migration does not wait for ENet's default half minute.
    enet_peer_timeout(pPeer, LINK_TIMEOUT_LIMIT, LINK_TIMEOUT_MIN_MS, LINK_TIMEOUT_MAX_MS);
    // Both ends of a link get the connect event and send a hello, so each learns the other's id.
    // The listen port goes along for the member list that the host gives later joiners.
    std::vector<uint8_t> arrHello;
    AppendLE32(arrHello, m_nLocalId);
    arrHello.push_back(m_bHost ? 1 : 0);
    AppendLE16(arrHello, m_nPort);
    arrHello.insert(arrHello.end(), m_applicationId.begin(), m_applicationId.end());
    SendFrame(pPeer, FRAME_HELLO, arrHello, true);
}

void CEnetPeerTransport::OnFrame(_ENetPeer* pPeer, const uint8_t* pData, size_t nLength)
{
    if (nLength == 0)
        return;
    auto it = m_mapMembers.find(pPeer);
    switch (pData[0]) {
    case FRAME_PAYLOAD:
        // A link that has not introduced itself has no id to report as the sender.
        if (it != m_mapMembers.end())
            PostReceive(it->second.m_nId, std::vector<uint8_t>(pData + 1, pData + nLength));
        break;
    case FRAME_HELLO: OnHello(pPeer, pData, nLength); break;
    case FRAME_MEMBERS:
        // Only the host says who else is in the session.
        if (it != m_mapMembers.end() && it->second.m_bHost && !m_bHost)
            OnMembers(pData, nLength);
        break;
    default: break;
    }
}

void CEnetPeerTransport::PostReceive(PeerId nFrom, std::vector<uint8_t>&& arrData)
{
    m_delivery.Post([nFrom, arrData = std::move(arrData)](IPeerHandler& handler) mutable {
        handler.OnReceive(nFrom, std::move(arrData));
    });
}

// Admits a link to the session. A wrong length or a second hello on the same link is ignored; a
// foreign identity or a clash ends the link.
void CEnetPeerTransport::OnHello(_ENetPeer* pPeer, const uint8_t* pData, size_t nLength)
{
    if (nLength != HELLO_SIZE || m_mapMembers.count(pPeer))
        return;
    SMember member{LoadLE32(pData + 1), pData[5] != 0, LoadLE16(pData + 6)};
    // Another program or other game data would not play the same game; the peer is told why.
    if (std::memcmp(pData + 8, m_applicationId.data(), m_applicationId.size()) != 0) {
        enet_peer_disconnect_now(pPeer, DISCONNECT_OTHER_GAME);
        return;
    }
    // A clash is the broadcast id, an id already in use here, or a second host: a host meets
    // another claiming to be one, or a member already has a host.
    bool bTaken = member.m_nId == PEER_ALL_PLAYERS || member.m_nId == m_nLocalId || (member.m_bHost && m_bHost);
    for (const auto& [pOther, other] : m_mapMembers)
        bTaken = bTaken || other.m_nId == member.m_nId || (member.m_bHost && other.m_bHost);
    if (bTaken) {
        enet_peer_disconnect_now(pPeer, DISCONNECT_REFUSED);
        return;
    }
    // Built before the newcomer is added, so the list names the others only. The newcomer links to
    // each of them, and they are not told to link back: with A as host and B inside, C receives
    // B's address and connects, which makes one link for each pair.
    if (m_bHost) {
        std::vector<uint8_t> arrMembers;
        arrMembers.push_back(uint8_t(m_mapMembers.size()));
        for (const auto& [pOther, other] : m_mapMembers) {
            AppendLE32(arrMembers, pOther->address.host);
            AppendLE16(arrMembers, other.m_nListenPort);
        }
        SendFrame(pPeer, FRAME_MEMBERS, arrMembers, true);
    }
    m_mapMembers[pPeer] = member;
    {
        std::lock_guard lock(m_mutex);
        // Entered before the handler is told, so a SendTo from OnPlayerCreated already finds the
        // id.
        m_mapStats[member.m_nId] = SPeerStats();
    }
    m_delivery.Post([member](IPeerHandler& handler) { handler.OnPlayerCreated(member.m_nId, false, member.m_bHost); });
}

void CEnetPeerTransport::OnMembers(const uint8_t* pData, size_t nLength)
{
    // The length must fit the count exactly before an entry is read: three members need 2 + 3 * 6
    // = 20 bytes.
    if (nLength < 2 || nLength != 2 + size_t(pData[1]) * MEMBER_SIZE)
        return;
    for (size_t i = 0; i < pData[1]; ++i) {
        const uint8_t* pEntry = pData + 2 + i * MEMBER_SIZE;
        ENetAddress address{LoadLE32(pEntry), LoadLE16(pEntry + 4)};
        enet_host_connect(m_pHost, &address, 2, 0);
    }
}

void CEnetPeerTransport::OnDisconnected(_ENetPeer* pPeer, uint32_t nReason)
{
    auto it = m_mapMembers.find(pPeer);
    if (it == m_mapMembers.end()) {
        // A joiner whose link to the host ended before the host took it in never reached a session.
        const bool bHostKnown = std::any_of(m_mapMembers.begin(), m_mapMembers.end(),
                                            [](const auto& entry) { return entry.second.m_bHost; });
        if (!m_bHost && !bHostKnown && pPeer->address.host == m_nJoinHost && pPeer->address.port == m_nJoinPort) {
            char szHost[64] = "?";
            enet_address_get_host_ip(&pPeer->address, szHost, sizeof(szHost));
            if (nReason == DISCONNECT_OTHER_GAME)
                PeerReportHook().Report("the host at %s:%u refused the link: it plays another program or other game data",
                                        szHost, unsigned(pPeer->address.port));
            else if (nReason == DISCONNECT_REFUSED)
                PeerReportHook().Report("the host at %s:%u refused the link", szHost, unsigned(pPeer->address.port));
            else
                PeerReportHook().Report("no session answered at %s:%u", szHost, unsigned(pPeer->address.port));
            m_delivery.Post([](IPeerHandler& handler) { handler.OnSessionTerminated(); });
        }
        return;
    }
    const PeerId nId = it->second.m_nId;
    const bool bHostLeft = it->second.m_bHost;
    m_mapMembers.erase(it);
    {
        std::lock_guard lock(m_mutex);
        m_mapStats.erase(nId);
    }
    m_delivery.Post([nId](IPeerHandler& handler) { handler.OnPlayerDestroyed(nId); });
    if (!bHostLeft)
        return;
    // The lowest id left becomes host. Members that know the same ids reach the same result
    // without a vote: if host 40 leaves 7 and 19 behind, both choose 7; player 7 sets m_bHost and
    // 19 marks the link to 7 as the host's.
    PeerId nNewHost = m_nLocalId;
    for (const auto& [pOther, other] : m_mapMembers)
        nNewHost = std::min(nNewHost, other.m_nId);
    m_bHost = nNewHost == m_nLocalId;
    for (auto& [pOther, other] : m_mapMembers)
        other.m_bHost = other.m_nId == nNewHost;
    m_delivery.Post([nNewHost](IPeerHandler& handler) { handler.OnHostMigrated(nNewHost); });
}

// Copies ENet's figures into the locked map, since GetStats may not look at the peers while this
// thread changes them.
void CEnetPeerTransport::RefreshStats()
{
    std::lock_guard lock(m_mutex);
    for (const auto& [pPeer, member] : m_mapMembers) {
        SPeerStats& stats = m_mapStats[member.m_nId];
        stats.m_nRoundTripMs = pPeer->roundTripTime;
        stats.m_arrQueuedMessages[PEER_PRIORITY_NORMAL] =
            uint32_t(enet_list_size(&pPeer->outgoingCommands) + enet_list_size(&pPeer->sentReliableCommands));
        stats.m_arrQueuedBytes[PEER_PRIORITY_NORMAL] = pPeer->reliableDataInTransit;
    }
}

// The same seed gives the same sequence of draws, so a pattern of losses can be repeated.
void CEnetPeerTransport::SimulateReceiveLoss(int nPercent, uint32_t nSeed)
{
    m_nLossPercent = std::clamp(nPercent, 0, ENET_MAX_SIMULATED_LOSS);
    m_lossRandom.seed(nSeed);
}

// ---- host enumeration ----

void CEnetPeerTransport::SetEnumerationAnswer(std::vector<uint8_t> arrAnswer)
{
    // EnumerateHosts receives into a buffer of the header and this maximum; a longer answer would
    // not fit.
    arrAnswer.resize(std::min(arrAnswer.size(), ENET_MAX_HOST_ANSWER));
    std::lock_guard lock(m_mutex);
    m_arrEnumerationAnswer = std::move(arrAnswer);
}

// Sees each datagram before ENet does; 1 means it is consumed, 0 passes it on. A request is
// consumed even when it is not answered, as it is no part of ENet's protocol.
int CEnetPeerTransport::InterceptDatagram(_ENetHost* pHost, ENetEvent*)
{
    CEnetPeerTransport* pSelf = t_pServicing;
    if (pHost->receivedDataLength == ENUM_HEADER && std::memcmp(pHost->receivedData, ENUM_REQUEST_TAG, 4) == 0) {
        if (pSelf)
            pSelf->AnswerEnumeration(pHost);
        return 1;
    }
    // With 20 percent, draws of 0 to 19 out of 0 to 99 drop the datagram; enumeration requests
    // were handled above and are spared.
    if (!pSelf || pSelf->m_nLossPercent == 0 || int(pSelf->m_lossRandom() % 100) >= pSelf->m_nLossPercent)
        return 0;
    ++pSelf->m_nLost;
    return 1;
}

// Joiners and hosts of another game stay silent, so the asker hears from matching hosts alone. The
// answer leaves through the game's own socket, which makes its source port the one to join.
bool CEnetPeerTransport::AnswerEnumeration(_ENetHost* pHost)
{
    if (!m_bHost || std::memcmp(pHost->receivedData + 4, m_applicationId.data(), m_applicationId.size()) != 0)
        return false;
    std::vector<uint8_t> arrAnswer(ENUM_ANSWER_TAG, ENUM_ANSWER_TAG + 4);
    arrAnswer.insert(arrAnswer.end(), m_applicationId.begin(), m_applicationId.end());
    {
        std::lock_guard lock(m_mutex);
        arrAnswer.insert(arrAnswer.end(), m_arrEnumerationAnswer.begin(), m_arrEnumerationAnswer.end());
    }
    ENetBuffer buffer{arrAnswer.data(), arrAnswer.size()};
    return enet_socket_send(pHost->socket, &pHost->receivedAddress, &buffer, 1) > 0;
}

// Works without a transport, on a socket of its own. It returns early once nEnoughHosts have
// answered and otherwise listens for up to nWaitMs; a bad address or a failed socket gives an
// empty list.
std::vector<SEnetHostAnswer> CEnetPeerTransport::EnumerateHosts(const char* szAddress, uint16_t nPort,
                                                                 const ApplicationId& id, uint32_t nWaitMs,
                                                                 size_t nEnoughHosts)
{
    std::vector<SEnetHostAnswer> arrHosts;
    ENetAddress target{};
    if (!InitialiseEnet() || enet_address_set_host_ip(&target, szAddress) != 0)
        return arrHosts;
    target.port = nPort;
    const ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL)
        return arrHosts;
    // Without this option the system refuses to send to a broadcast address.
    enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
    uint8_t arrRequest[ENUM_HEADER];
    std::memcpy(arrRequest, ENUM_REQUEST_TAG, 4);
    std::memcpy(arrRequest + 4, id.data(), id.size());
    ENetBuffer request{arrRequest, sizeof(arrRequest)};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nWaitMs);
    if (enet_socket_send(socket, &target, &request, 1) > 0) {
        uint8_t arrReceived[ENUM_HEADER + ENET_MAX_HOST_ANSWER];
        while (arrHosts.size() < nEnoughHosts) {
            // Recomputed each round, so stray datagrams cannot start the full wait anew.
            const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            enet_uint32 nWait = ENET_SOCKET_WAIT_RECEIVE;
            if (nLeft <= 0 || enet_socket_wait(socket, &nWait, enet_uint32(nLeft)) != 0)
                break;
            if (!(nWait & ENET_SOCKET_WAIT_RECEIVE))
                continue;
            ENetAddress from{};
            ENetBuffer buffer{arrReceived, sizeof(arrReceived)};
            const int nLength = enet_socket_receive(socket, &from, &buffer, 1);
            // Only a whole answer of the same identity counts; one host is listed once.
            if (nLength < int(ENUM_HEADER) || std::memcmp(arrReceived, ENUM_ANSWER_TAG, 4) != 0 ||
                std::memcmp(arrReceived + 4, id.data(), id.size()) != 0)
                continue;
            char szHost[64] = {};
            enet_address_get_host_ip(&from, szHost, sizeof(szHost));
            if (std::any_of(arrHosts.begin(), arrHosts.end(), [&](const SEnetHostAnswer& host) {
                    return host.m_strAddress == szHost && host.m_nPort == from.port;
                }))
                continue;
            arrHosts.push_back({szHost, from.port, std::vector<uint8_t>(arrReceived + ENUM_HEADER, arrReceived + nLength)});
        }
    }
    enet_socket_destroy(socket);
    return arrHosts;
}

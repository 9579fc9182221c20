#pragma once
// The peer-to-peer transport under the multiplayer layer: a session of up to eight players, each named
// by a transport-assigned id, exchanging datagrams. A send goes to one player or to all players (the
// sender included); it is guaranteed or not, may skip ordering and carries a priority. The transport
// reports players appearing and leaving, received payloads (with the sender as the transport saw it:
// a payload never names its own sender) and the completion of sends that asked for it, through one
// handler, on the transport's own thread (or on the thread that pumps a simulated medium). When the
// host leaves, the remaining peers agree on a new host (the one that has been in the session longest
// on the simulated medium, the lowest id over ENet) and the session goes on. Two
// backends: CLoopbackPeerNetwork (one process, simulated latency and loss) and CEnetPeerTransport
// (ENet over UDP).
#include <cstddef>
#include <cstdint>
#include <vector>

using PeerId = uint32_t;

// As a target: every player of the session, the sender included. Never the id of a player.
constexpr PeerId PEER_ALL_PLAYERS = 0;
constexpr int PEER_MAX_PLAYERS = 8;

// Send flags.
constexpr uint32_t PEER_SEND_GUARANTEED = 0x01;    // delivered once unless the target leaves
constexpr uint32_t PEER_SEND_NONSEQUENTIAL = 0x02; // may overtake earlier sends
constexpr uint32_t PEER_SEND_PRIORITY_HIGH = 0x04;
constexpr uint32_t PEER_SEND_PRIORITY_LOW = 0x08;
constexpr uint32_t PEER_SEND_NOCOMPLETE = 0x10;    // no completion is reported

enum EPeerPriority { PEER_PRIORITY_HIGH = 0, PEER_PRIORITY_NORMAL = 1, PEER_PRIORITY_LOW = 2 };

// What the transport knows of the link to one player.
struct SPeerStats {
    uint32_t m_nRoundTripMs = 0;
    // Sends not yet delivered, by priority (EPeerPriority).
    uint32_t m_arrQueuedMessages[3] = {};
    uint32_t m_arrQueuedBytes[3] = {};
};

// The receiver of a transport's events. Calls may come from another thread than the one that sends.
class IPeerHandler {
public:
    virtual ~IPeerHandler() = default;
    // A player of the session became known (this peer's own player is reported first, with bLocal).
    virtual void OnPlayerCreated(PeerId nId, bool bLocal, bool bHost) = 0;
    virtual void OnPlayerDestroyed(PeerId nId) = 0;
    // One payload, handed over.
    virtual void OnReceive(PeerId nFrom, std::vector<uint8_t>&& arrData) = 0;
    // A send with a non-zero context and without PEER_SEND_NOCOMPLETE ended.
    virtual void OnSendComplete(uint64_t nContext, bool bDelivered) = 0;
    // The session host left and every remaining peer names the same new host (reported after the old
    // host's OnPlayerDestroyed). A handler that cannot follow a new host may ignore it.
    virtual void OnHostMigrated(PeerId /*nNewHost*/) {}
    // The session is gone (closed by this peer, or the link to every other player was lost).
    virtual void OnSessionTerminated() = 0;
};

class IPeerTransport {
public:
    virtual ~IPeerTransport() = default;
    // Attaches the handler and starts reporting events (the players already known come first).
    virtual bool Start(IPeerHandler* pHandler) = 0;
    // Leaves the session; no event is reported after Close returns.
    virtual void Close() = 0;
    // This peer's id; 0 before Start.
    virtual PeerId GetLocalId() const = 0;
    // False when the target is unknown or the transport is closed. The bytes are copied.
    virtual bool SendTo(PeerId nTarget, const void* pData, size_t nLength, uint32_t nFlags, uint32_t nTimeoutMs,
                        uint64_t nContext) = 0;
    // False for an unknown player.
    virtual bool GetStats(PeerId nId, SPeerStats& stats) const = 0;
    // The transport's millisecond clock (simulated time on the loopback medium).
    virtual uint32_t NowMs() const = 0;
};

// Priority of a send's flags.
inline EPeerPriority PeerPriorityOf(uint32_t nFlags)
{
    if (nFlags & PEER_SEND_PRIORITY_HIGH)
        return PEER_PRIORITY_HIGH;
    return (nFlags & PEER_SEND_PRIORITY_LOW) ? PEER_PRIORITY_LOW : PEER_PRIORITY_NORMAL;
}

#pragma once
// The receiving end of the lockstep streams. The turn stream (every peer) takes the host's broadcast,
// puts the commands back in sequence order (holding those that arrive ahead of a gap and asking the
// host for the missing ones with growing intervals) and delivers one turn to the game when the turn
// gate opens. The collector (host only) takes every peer's command stream, drops duplicates (by
// sequence, and reliable commands by their number, so a resent command runs once), hands pause bytes
// to the turn clock and forwards the rest into the turn broadcast. A full queue refuses a whole packet,
// which the repair then brings again. All calls run under the layer's lock.
#include "gamecore/network/BufferedPacket.h"
#include "platform/peer/PeerTransport.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <vector>

class CPeerNetworkLayer;

constexpr size_t IN_QUEUE_CAPACITY = 1024;
// The widest gap a packet may open; a packet claiming more is refused as damaged.
constexpr int32_t MAX_SEQUENCE_GAP = 4096;
// Collector: how far below a player's newest sequence a late packet is still taken.
constexpr int32_t SEEN_WINDOW = 1024;

class CInBufferedStream {
public:
    CInBufferedStream(CPeerNetworkLayer& layer, bool bCollector);

    // One packet from nFrom (as the transport reported it) in slot nSlot (0..7).
    void Receive(PeerId nFrom, int nSlot, const SPacketHeader& header, std::vector<CCommandRef>& arrBuffers);
    // Requests what is missing, then delivers what is due (a turn, or the collected commands).
    void DeliverTurns();
    // Complete turns waiting in the queue.
    int CountQueuedTurns() const;
    bool IsCollector() const { return m_bCollector; }
    // Turn stream: the last sequence taken in order; collector: the newest taken.
    int32_t GetLastSequence(int nSlot) const { return m_arrLast[nSlot]; }
    size_t GetHeldCount(int nSlot) const { return m_arrHeld[nSlot].size(); }
    // Turn stream: turn ends taken in order that wait for delivery.
    int CountQueuedTurnEnds() const;
    // Turn stream: copies of the commands with sequences nAbove + 1 to nNewest (delivered and kept, or
    // still queued), one per sequence; a sequence whose command the stream consumed on arrival (a
    // keep-alive) comes back as a keep-alive. Returns the first sequence copied: nAbove + 1, or the
    // oldest kept one when the history no longer reaches back that far.
    int32_t CopyHistory(int32_t nAbove, int32_t nNewest, std::vector<CCommandRef>& arrOut) const;
    // Turn stream: the host changed; the new host's slot carries on where the old host's stopped.
    void TakeOverSender(int nOldSlot, int nNewSlot);
    // Collector: a reliable command of the slot's player already stands in the broadcast (a new host's
    // taken-over history), so a copy resent by its player is dropped, also one queued already.
    void MarkForwarded(int nSlot, uint32_t nValue);
    size_t GetRequestCount(int nSlot) const { return m_arrRequests[nSlot].size(); }

private:
    struct SRequest {
        uint32_t m_nTime;
        int32_t m_nDelay;
        uint32_t m_nTries;
    };

    void CollectCommands(PeerId nFrom, int nSlot, const SPacketHeader& header, std::vector<CCommandRef>& arrBuffers);
    // Collector: the sequence was taken already, or lies too far back to be taken.
    bool IsSeen(int nSlot, int32_t nSequence) const;
    void ReceiveTurns(int nSlot, const SPacketHeader& header, std::vector<CCommandRef>& arrBuffers);
    // Takes one command in its stream's order: queues it, or consumes it when it is a control or a duplicate.
    void Accept(int nSlot, CCommandRef pBuffer);
    bool IsDuplicateReliable(int nSlot, const SCommandBuffer& buffer);
    void DrainHeld(int nSlot);
    void RequestMissing();
    void DeliverTurn();
    void PruneHistory();

    CPeerNetworkLayer& m_layer;
    const bool m_bCollector;
    int32_t m_arrLast[8];
    int32_t m_arrSenderClock[8];
    std::deque<CCommandRef> m_queue;
    std::vector<CCommandRef> m_arrPendingTurn;
    std::deque<CCommandRef> m_arrHistory;
    int32_t m_nHistoryBase = 0;
    std::map<int32_t, CCommandRef> m_arrHeld[8];
    std::map<int32_t, SRequest> m_arrRequests[8];
    // Collector: reliable numbers already forwarded, per slot (the newest few thousand).
    std::set<uint32_t> m_arrForwarded[8];
    // Collector: sequences taken within SEEN_WINDOW below the newest, per slot.
    std::set<int32_t> m_arrSeen[8];
    // Collector: slots already reported for claiming more turns than were sent (one bit each).
    uint32_t m_nOverclaimReported = 0;
    uint32_t m_nPruneTick = 0;
};

#pragma once
// The sending end of the lockstep streams. The command stream (every peer) carries this peer's
// commands to the host; the turn broadcast (host only) carries the merged turns to every player. A
// ring of at most 128 commands waits to be packed; packets are numbered by the sequence of their
// newest command, compressed and sent unguaranteed. The command stream sends as commands come; the
// broadcast sends a turn's commands with the turn end that closes them (a player can use none before
// it), and otherwise only when a packet's worth waits or the oldest waited a turn. It keeps what
// it sent so it can answer resend requests, and against loss each broadcast packet carries the new
// commands of the packet before it once more (redundancy). The command stream
// keeps its reliable commands until the host echoes them back and resends them, under their own number,
// when the echo is late. All calls run under the layer's lock.
#include "gamecore/network/CommandBuffer.h"
#include "platform/peer/PeerTransport.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

class CPeerNetworkLayer;

constexpr int OUT_RING_CAPACITY = 128;

class COutBufferedStream {
public:
    enum EMode { MODE_COMMANDS = 0, MODE_BROADCAST = 1 };

    COutBufferedStream(CPeerNetworkLayer& layer, EMode nMode);

    // Queues (or, on the broadcast, parks the newest of a kind); false when the ring is full.
    bool AddCommand(PeerId nSender, const void* pData, uint32_t nLength, uint8_t nFlags, uint32_t nValue);
    // Per-frame service: pruning, turn closing (broadcast), keep-alives, sending, resending.
    void Update();
    // Packs and sends what the ring holds; forced sends only the newest queued command at high priority.
    void SendQueued(bool bForced);
    // Broadcast: sends what the ring holds once it is due.
    void SendDue();
    // Moves the parked newest-only commands into the ring (broadcast, before a turn end).
    void FlushCoalesced();
    void ClearCoalesced(int nSlot);
    // Broadcast: throttles when the players report different turns (after a player left); true when it
    // started throttling.
    bool StartThrottleIfSpread();
    // The host echoed one of this peer's reliable commands.
    void Acknowledge(const SCommandBuffer& buffer);
    // Sends the inclusive sequence ranges again to nTarget.
    bool ResendRange(PeerId nTarget, const std::vector<std::pair<int32_t, int32_t>>& arrRanges, bool bRequested);
    void AddKeepAlive(bool bDroppable);
    // Command stream: the host changed. Numbering starts again towards the new host, the commands not
    // yet echoed going first under their own reliable numbers (so the new host can drop copies).
    void Reset(PeerId nTarget);
    // Broadcast of a new host: the commands of sequences nFirst on (contiguous, after what it holds)
    // become sent history, to be resent on request; numbering goes on after them.
    void AdoptSent(std::vector<CCommandRef> arrBuffers, int32_t nFirst);

    bool IsBroadcast() const { return m_nMode == MODE_BROADCAST; }
    // Broadcast: commands were added (or wait parked) after the last turn end.
    bool HasOpenTurn() const;
    bool IsThrottling() const { return m_bThrottling; }
    bool IsRingFull() const { return m_ring.size() >= OUT_RING_CAPACITY; }
    size_t GetQueuedCount() const { return m_ring.size(); }
    int32_t GetLastSequence() const { return m_nLastSequence; }
    size_t GetSentCount() const { return m_arrSent.size(); }

private:
    void PruneSent();
    void CloseTurn();
    void NudgeLagging();
    // The first sequence after the turn end that closed turn nTurn (counted from 1), so a lagging player
    // that reported nTurn delivered gets what it lacks, not only the newest commands; at most a packet's
    // worth of the newest, and the newest sequence when that turn end is no longer kept.
    int32_t FirstSequenceOfTurn(int32_t nTurn) const;
    bool IdleKeepAlive();
    void ResendUnacknowledged();
    bool IsDropped(const SCommandBuffer& buffer, uint32_t nQueuedMessages, uint32_t nQueuedBytes);
    void PushToRing(CCommandRef pBuffer);
    // Broadcast: the ring holds a turn end or a packet's worth, or its oldest command waited a turn.
    bool IsSendDue() const;
    void SendPacket(PeerId nTarget, const std::vector<SCommandBuffer*>& arrNewestFirst, int32_t nSequence, bool bForced);

    CPeerNetworkLayer& m_layer;
    const EMode m_nMode;
    PeerId m_nTarget;
    uint32_t m_nClass;
    bool m_bThrottling = false;
    uint32_t m_nLastRealSendTick = 0;
    int32_t m_nLastSequence = -1;
    uint32_t m_nKeepAliveTick = 0;
    int m_nKeepAliveCount = 0;
    int64_t m_nKeepAliveTurn = -1;
    uint32_t m_arrLastSendTick[8] = {};
    uint32_t m_arrRateLimitTick[3] = {};
    CCommandRef m_arrParked[8][3];
    std::deque<CCommandRef> m_ring;
    // Broadcast: every sent command not yet pruned (element i has sequence m_nSentBase + i). Command
    // stream: the reliable commands not yet echoed.
    std::deque<CCommandRef> m_arrSent;
    // Broadcast: new buffers of the last packet, which the next one carries again.
    int m_nRedundancy = 0;
    bool m_bOpenTurn = false;
    int32_t m_nSentBase = 0;
    uint32_t m_nReliableCounter = 0;
    uint32_t m_nPruneTick = 0;
};

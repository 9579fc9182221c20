#pragma once
// The clock of the lockstep: the turns delivered and when the last one started, the turns the host
// closed, what the host heard of each player's progress (reported turn, when last heard, the slowest,
// fastest and stalest player), the ready mask and the pause flags, and the session's three turn
// values. Pure bookkeeping: the streams and the layer decide when to call it, under the layer's lock.
#include <cstdint>

constexpr int TURN_SLOTS = 8;

struct STurnClock {
    // Everything back to the start of a session; the turn values from the tuning.
    void Reset(uint32_t nTick);
    // Game start: counts from 0 again.
    void ResetCounters(uint32_t nTick);
    void ResetDeliveredTurns(uint32_t nTick);
    void ResetHostClosing(uint32_t nTick);

    // Sets or clears whether a slot takes part in the progress comparisons (slots 0..7 only).
    void SetHeard(bool bHeard, int nSlot);
    // The host accepted a command packet from the slot carrying its turn number.
    void SetReportedTurn(int nSlot, int32_t nTurn);
    // The host accepted commands from the slot now.
    void MarkHeardFrom(int nSlot);
    void UpdateStalestSlot(bool bFromStart);
    void SetClosedTurnCount(uint32_t nCount, uint32_t nTick);

    // The fastest and slowest players are too far apart, or too many complete turns wait here.
    bool IsThrottleNeeded(int nQueuedTurns) const;
    // Every slot in the mask has sent its ready mark.
    bool AreAllPlayersReady(uint32_t nActiveMask) const { return (m_nReadyMask & nActiveMask) == nActiveMask; }
    bool IsAnyPause() const { return m_bPlayerPause || m_bHostPause || m_bGlobalPause; }
    // The host's handling of one pause byte from a slot's command stream. True when a pause count was
    // raised: *pbRefused then says whether the pause was refused (the answer goes to every peer).
    bool HandlePauseRequest(int nSlot, bool bFromHost, uint8_t nByte, bool* pbRefused);
    // Applies turn values from a peer, clamped.
    void ApplyTurnValues(int32_t nTurnLength, int32_t nIOFrequency, int32_t nMaxClientsDiff);

    uint32_t m_nTurnNumber = 0;
    uint32_t m_nTurnStart = 0;
    uint32_t m_nClosedTurns = 0;
    uint32_t m_nCloseStart = 0;
    // Host: turn ends put into the broadcast (closed turns and the host's turn controls); no player can
    // have delivered more.
    uint32_t m_nTurnEndsSent = 0;
    int32_t m_arrReportedTurn[TURN_SLOTS] = {};
    int32_t m_arrHeardAt[TURN_SLOTS] = {};
    bool m_arrHeard[TURN_SLOTS] = {};
    int m_nSlowest = 0;
    int m_nFastest = 0;
    int m_nStalest = 0;
    uint32_t m_nReadyMask = 0;
    bool m_bPlayerPause = false;
    bool m_bHostPause = false;
    bool m_bGlobalPause = false;
    int m_arrPauseCount[TURN_SLOTS] = {};
    bool m_bPaused = false;
    int m_nTurnLength = 4;
    int m_nIOFrequency = 5;
    int m_nMaxClientsDiff = 8;

private:
    void UpdateSlowestAndFastest();
};

// Pauses a player may start in one session.
constexpr int MAX_PAUSES_PER_PLAYER = 8;

// IOFrequency and MaxClientsDiff for a TurnLength, from the tuning values.
void DeriveTurnLimits(int nTurnLength, int* pnIOFrequency, int* pnMaxClientsDiff);
// Feeds a word's four bytes, lowest first, through the reflected CRC-32 table (polynomial 0xEDB88320)
// without the initial and final inversions.
uint32_t Crc32AddWord(uint32_t nRunning, uint32_t nWord);

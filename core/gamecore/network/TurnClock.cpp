/*
 * Tracks how far lockstep peers have come and decides when the host must slow down or pause.
 * Reports and marks from the slots fill per-slot arrays, and two scans turn these into cached
 * slowest, fastest and stalest indexes, so IsThrottleNeeded compares two entries instead of
 * searching. Only slots flagged as heard enter the scans. Turn values pass through the clamps
 * before they are stored, and pause requests run through a small state machine of their own.
 */
#include "gamecore/network/TurnClock.h"

#include "gamecore/network/NetworkTuning.h"

#include <algorithm>
#include <zlib.h>

void STurnClock::Reset(uint32_t nTick)
{
    *this = STurnClock();
    // -1 lies below every closed-turn count, so a slot never heard from ranks as staler than one
    // marked at turn 0.
    for (int32_t& nHeardAt : m_arrHeardAt)
        nHeardAt = -1;
    m_nTurnStart = m_nCloseStart = nTick;
    const SNetworkTuning& tuning = GetNetworkTuning();
    m_nTurnLength = ClampTurnLength(tuning.m_nInitialTurnLength);
    m_nIOFrequency = ClampIOFrequency(tuning.m_nIOFrequency);
    m_nMaxClientsDiff = ClampMaxClientsDiff(tuning.m_nMaxClientsDiff);
    // Needs the clamped turn length stored above, and replaces the two limits just read from the
    // tuning.
    if (tuning.m_nAdaptiveTurnLength)
        DeriveTurnLimits(m_nTurnLength, &m_nIOFrequency, &m_nMaxClientsDiff);
}

void STurnClock::ResetCounters(uint32_t nTick)
{
    m_nTurnNumber = 0;
    m_nClosedTurns = 0;
    m_nTurnEndsSent = 0;
    m_nTurnStart = m_nCloseStart = nTick;
}

// Restarts only the delivery side; the host's closing counters and the slots' reports keep their
// values.
void STurnClock::ResetDeliveredTurns(uint32_t nTick)
{
    m_nTurnNumber = 0;
    m_nTurnStart = nTick;
}

void STurnClock::ResetHostClosing(uint32_t nTick)
{
    m_nClosedTurns = 0;
    m_nTurnEndsSent = 0;
    m_nCloseStart = nTick;
    m_nStalest = 0;
    // Participation flags stay as they are. A reported turn of -1 lets a first report of turn 0
    // count as progress.
    for (int i = 0; i < TURN_SLOTS; ++i) {
        m_arrReportedTurn[i] = -1;
        m_arrHeardAt[i] = 0;
    }
}

void STurnClock::SetHeard(bool bHeard, int nSlot)
{
    if (nSlot < 0 || nSlot >= TURN_SLOTS || m_arrHeard[nSlot] == bHeard)
        return;
    m_arrHeard[nSlot] = bHeard;
    UpdateSlowestAndFastest();
    UpdateStalestSlot(true);
}

void STurnClock::SetReportedTurn(int nSlot, int32_t nTurn)
{
    if (nSlot < 0 || nSlot >= TURN_SLOTS)
        return;
    if (!m_arrHeard[nSlot]) {
        m_arrHeard[nSlot] = true;
        UpdateStalestSlot(true);
    }
    // Reports only move forward: after turn 12, a late packet carrying 10 leaves 12 in place.
    m_arrReportedTurn[nSlot] = std::max(m_arrReportedTurn[nSlot], nTurn);
    UpdateSlowestAndFastest();
}

void STurnClock::MarkHeardFrom(int nSlot)
{
    if (nSlot < 0 || nSlot >= TURN_SLOTS)
        return;
    m_arrHeardAt[nSlot] = int32_t(m_nClosedTurns);
    // A new mark can only change the minimum if this slot held it, so other slots need no scan.
    if (nSlot == m_nStalest)
        UpdateStalestSlot(false);
}

void STurnClock::UpdateStalestSlot(bool bFromStart)
{
    if (bFromStart)
        m_nStalest = 0;
    for (int i = 0; i < TURN_SLOTS; ++i) {
        if (!m_arrHeard[i])
            continue;
        // An index pointing at an unheard slot yields to the first heard one; on a tie the current
        // holder stays. With no heard slot the index does not change.
        if (!m_arrHeard[m_nStalest] || m_arrHeardAt[i] < m_arrHeardAt[m_nStalest])
            m_nStalest = i;
    }
}

void STurnClock::UpdateSlowestAndFastest()
{
    for (int i = 0; i < TURN_SLOTS; ++i) {
        if (!m_arrHeard[i])
            continue;
        if (!m_arrHeard[m_nSlowest] || m_arrReportedTurn[i] < m_arrReportedTurn[m_nSlowest])
            m_nSlowest = i;
        if (!m_arrHeard[m_nFastest] || m_arrReportedTurn[i] > m_arrReportedTurn[m_nFastest])
            m_nFastest = i;
    }
}

void STurnClock::SetClosedTurnCount(uint32_t nCount, uint32_t nTick)
{
    m_nClosedTurns = nCount;
    m_nCloseStart = nTick;
}

bool STurnClock::IsThrottleNeeded(int nQueuedTurns) const
{
    // Widened to 64 bits so that the subtraction cannot overflow. With a limit of 8, a spread of 8
    // passes and 9 throttles, while 4 queued turns are enough on their own.
    const int64_t nSpread = int64_t(m_arrReportedTurn[m_nFastest]) - m_arrReportedTurn[m_nSlowest];
    return nSpread > m_nMaxClientsDiff || nQueuedTurns >= m_nMaxClientsDiff / 2;
}

// Apart from 0xFB, which only lifts, a byte toggles: it ends a running pause or starts one. A
// pause by the host can be lifted only by the host, but a player's pause yields to anyone.
// *pbRefused is written only when the result is true.
bool STurnClock::HandlePauseRequest(int nSlot, bool bFromHost, uint8_t nByte, bool* pbRefused)
{
    if (nSlot < 0 || nSlot >= TURN_SLOTS)
        return false;
    // Only the host pauses and resumes the whole session.
    if (nByte == 0xF9 || nByte == 0xFA) {
        if (bFromHost)
            m_bGlobalPause = nByte == 0xF9;
        return false;
    }
    const bool bUnpause = nByte == 0xFB;
    if (bFromHost) {
        if (m_bHostPause) {
            m_bHostPause = m_bPlayerPause = false;
            return false;
        }
    } else if (m_bHostPause) {
        return false;
    }
    if (m_bPlayerPause) {
        m_bPlayerPause = false;
        return false;
    }
    if (bUnpause)
        return false;
    // The count rises even on refusal: the eighth pause is granted, the ninth makes 9 and is
    // refused. ResetCounters leaves these counts alone; Reset clears them.
    const bool bGranted = ++m_arrPauseCount[nSlot] <= MAX_PAUSES_PER_PLAYER;
    if (bGranted)
        (bFromHost ? m_bHostPause : m_bPlayerPause) = true;
    *pbRefused = !bGranted;
    return true;
}

void STurnClock::ApplyTurnValues(int32_t nTurnLength, int32_t nIOFrequency, int32_t nMaxClientsDiff)
{
    m_nTurnLength = ClampTurnLength(nTurnLength);
    m_nIOFrequency = ClampIOFrequency(nIOFrequency);
    m_nMaxClientsDiff = ClampMaxClientsDiff(nMaxClientsDiff);
}

void DeriveTurnLimits(int nTurnLength, int* pnIOFrequency, int* pnMaxClientsDiff)
{
    const SNetworkTuning& tuning = GetNetworkTuning();
    int nIOFrequency = tuning.m_nBaseIOFrequency;
    int nMaxClientsDiff = tuning.m_nBaseMaxClientsDiff;
    if (tuning.m_nScaleLimitsWithTurnLength) {
        // The limits only grow here: a base of 5 with turn length 10 gives max(5, 9) = 9 before
        // clamping.
        nIOFrequency = std::max(nIOFrequency, nTurnLength - 1);
        nMaxClientsDiff = std::max(nMaxClientsDiff, nTurnLength - 1);
    }
    *pnIOFrequency = ClampIOFrequency(nIOFrequency);
    *pnMaxClientsDiff = ClampMaxClientsDiff(nMaxClientsDiff);
}

uint32_t Crc32AddWord(uint32_t nRunning, uint32_t nWord)
{
    // Shifting fixes the byte order on any processor: 0x04030201 is fed as 01 02 03 04.
    const uint8_t arrBytes[4] = {uint8_t(nWord), uint8_t(nWord >> 8), uint8_t(nWord >> 16), uint8_t(nWord >> 24)};
    // zlib's crc32 inverts before and after; undo both.
    return ~uint32_t(crc32(~nRunning, arrBytes, 4));
}

// The host's turn-length adaptation and the waiting text of every peer.
#include "gamecore/Session/TranslateFormat.h"
#include "gamecore/network/InBufferedStream.h"
#include "gamecore/network/NetworkTuning.h"
#include "gamecore/network/OutBufferedStream.h"
#include "gamecore/network/PeerNetworkLayer.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace {

constexpr int WAIT_HISTORY = 100;
constexpr int WAIT_WINDOW = 25;
// This equals WAIT_HISTORY, so when decisions resume after a change, all 100 samples were taken
// after it was sent.
constexpr int COOL_DOWN = 100;
constexpr int QUIET_DECISIONS = 200;
constexpr uint32_t TURNS_BEFORE_ADAPTING = 200;
constexpr uint32_t BOUNCE_DECAY_MS = 60000;
constexpr uint32_t WAIT_TEXT_AFTER_MS = 1000;
constexpr int PLAYER_WAIT_SECONDS = 30;
constexpr int START_WAIT_SECONDS = 180;

} // namespace

// With the previous length set to the current one, the first change after a reset neither counts
// as a bounce nor is refused for one.
void CPeerNetworkLayer::ResetTurnLengthStatistics()
{
    std::fill(std::begin(m_arrWaitHistory), std::end(m_arrWaitHistory), 0);
    std::fill(std::begin(m_arrBounce), std::end(m_arrBounce), 0);
    m_nCoolDown = 0;
    m_nQuietCounter = 0;
    m_nBounceTime = 0;
    m_nPreviousTurnLength = m_clock.m_nTurnLength;
    m_nKnownGameRate = m_pGame ? m_pGame->GetGameRate() : 0;
}

// A turn is overdue once its full length has passed: with length 5 and a start at tick 100, this
// is true from tick 105 on.
bool CPeerNetworkLayer::IsWaitingForTurn() const
{
    return GetTickCounter() - m_clock.m_nTurnStart >= uint32_t(m_clock.m_nTurnLength);
}

void CPeerNetworkLayer::SendTurnSettings(int nTurnLength)
{
    int nIOFrequency = 0, nMaxClientsDiff = 0;
    DeriveTurnLimits(nTurnLength, &nIOFrequency, &nMaxClientsDiff);
    uint8_t arrCommand[TURN_PARAMETERS_SIZE] = {CTRL_TURN_PARAMETERS};
    const int32_t arrValues[3] = {nTurnLength, nIOFrequency, nMaxClientsDiff};
    // The values follow the command byte at offsets 1, 5 and 9, low byte first whatever the
    // machine's own byte order.
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b)
            arrCommand[1 + i * 4 + b] = uint8_t(uint32_t(arrValues[i]) >> (8 * b));
    SendShortCommand(arrCommand, TURN_PARAMETERS_SIZE);
}

void CPeerNetworkLayer::AdaptTurnLength()
{
    const SNetworkTuning& tuning = GetNetworkTuning();
    if (!IsHost() || !tuning.m_nAdaptiveTurnLength || !(m_nState & NET_GAME_RUNNING))
        return;
    const int nActive = std::popcount(ActiveSlotMask());
    if (m_clock.m_nTurnNumber < TURNS_BEFORE_ADAPTING && nActive > 1)
        return;
    // The waits of a host change before the world ran free again, or of a join, say nothing of the link.
    const bool bJoining = std::any_of(std::begin(m_arrSlots), std::end(m_arrSlots), [](const SSlot& slot) {
        return (slot.m_nFlags & (SLOT_NEW | SLOT_ACTIVE)) && (slot.m_nFlags & SLOT_JOINING);
    });
    // No sample is taken on this path, so the history resumes where it stopped. UpdateWaitingText
    // clears m_bHostChangeUnsettled once a turn is neither overdue nor paused.
    if (m_bHostChangeUnsettled || bJoining)
        return;
    if (m_pGame->GetGameRate() != m_nKnownGameRate)
        ResetTurnLengthStatistics();
    std::copy_backward(std::begin(m_arrWaitHistory), std::end(m_arrWaitHistory) - 1, std::end(m_arrWaitHistory));
    // Index 0 is the newest sample, and a pause counts as no wait. Sampling comes before the
    // cool-down check so that the history keeps filling while decisions rest.
    m_arrWaitHistory[0] = IsWaitingForTurn() && !m_clock.m_bPaused;
    if (m_nCoolDown > 0) {
        --m_nCoolDown;
        return;
    }
    int nWaits = 0, nWindows4 = 0, nWindows8 = 0;
    for (int w = 0; w < WAIT_HISTORY / WAIT_WINDOW; ++w) {
        const int n = std::accumulate(m_arrWaitHistory + w * WAIT_WINDOW, m_arrWaitHistory + (w + 1) * WAIT_WINDOW, 0);
        nWaits += n;
        nWindows4 += n >= 4;
        nWindows8 += n >= 8;
    }
    const int nCurrent = m_clock.m_nTurnLength;
    int nProposal = nCurrent;
    // Waits must be spread over three of the four windows, so one burst does not lengthen the
    // turn. Window counts of 25, 0, 0, 0 only restart the quiet count; 5, 4, 6, 0 add one; 9, 8,
    // 12, 0 add two, or jump to the initial length if that is higher.
    if (nWindows4 >= 3) {
        nProposal = nWindows8 >= 3 ? std::max(nCurrent + 2, tuning.m_nInitialTurnLength) : nCurrent + 1;
        m_nCoolDown = COOL_DOWN;
        m_nQuietCounter = 0;
    } else if (nWaits > 0) {
        m_nQuietCounter = 0;
    } else if (++m_nQuietCounter > QUIET_DECISIONS) {
        // Reached on the 201st decision in a row with no wait in the whole history, so turns
        // shorten far more slowly than they lengthen.
        nProposal = nCurrent - 1;
        m_nCoolDown = COOL_DOWN;
        m_nQuietCounter = 0;
    }
    if (nActive == 1)
        nProposal = 1;
    // The bounce table has one entry per length, so the bounds are clamped to its size too.
    const int nMinimum = ClampTurnLength(tuning.m_nAdaptiveMinimum);
    // std::clamp is undefined when its lower bound exceeds the upper one, hence the inner max for
    // a configured maximum below the minimum.
    nProposal = std::clamp(nProposal, nMinimum, std::max(nMinimum, ClampTurnLength(tuning.m_nAdaptiveMaximum)));
    if (nProposal == nCurrent)
        return;
    const uint32_t nNow = NowMs();
    // A bounce is a shortening that had to be undone. Going 5 to 4 and back to 5 adds 1 to
    // m_arrBounce[4]; the next proposal of 4 is then refused if the threshold is 1 or less. Only a
    // return towards the side the length last came from is checked.
    if (nProposal > nCurrent && m_nPreviousTurnLength > nCurrent) {
        m_arrBounce[nCurrent] += nProposal - nCurrent;
        m_nBounceTime = nNow;
    } else if (nProposal < nCurrent && m_nPreviousTurnLength < nCurrent &&
               m_arrBounce[nProposal] >= tuning.m_nAdaptiveHistoryThreshold) {
        // Refusals wear the table down once a minute has passed since the last bounce, so a length
        // that once failed can be tried again.
        if (nNow - m_nBounceTime >= BOUNCE_DECAY_MS)
            for (int& nBounce : m_arrBounce)
                nBounce = std::max(0, nBounce - 1);
        return;
    }
    m_nPreviousTurnLength = nCurrent;
    SendTurnSettings(nProposal);
}

CSStringW CPeerNetworkLayer::BuildPauseText() const
{
    // A join pauses every game: the players see whom they wait for, once the joiner's name is known.
    for (const SSlot& slot : m_arrSlots)
        if ((slot.m_nFlags & JoinerFlag()) && !slot.m_strName.empty())
            return TranslateFormat("translateDynamicConnectionPauseMode", SFormatArg::TextW(slot.m_strName.c_str()));
    CSStringW strText = TranslateText("translatePauseMode");
    if (IsHost())
        strText = TranslateText("translateServerPausePrefix") + strText;
    return strText;
}

// Three cases are told apart: running freely or paused, waiting in a running game, and waiting
// before the first turn. m_nFreeRunningTime moves only in the first case, so both countdowns run
// from the last moment without a wait.
void CPeerNetworkLayer::UpdateWaitingText()
{
    CSStringW strText;
    const uint32_t nNow = NowMs();
    const bool bWaiting = IsWaitingForTurn();
    if (!bWaiting || m_clock.m_bPaused) {
        if (m_clock.m_bPaused)
            strText = BuildPauseText();
        else
            m_bHostChangeUnsettled = false;
        m_nFreeRunningTime = nNow;
        m_bWaiting = false;
    } else if (m_clock.m_nTurnNumber > 0) {
        if (!m_bWaiting) {
            m_bWaiting = true;
            m_nWaitStart = nNow;
        }
        if (nNow - m_nWaitStart >= WAIT_TEXT_AFTER_MS) {
            // The countdown includes the second before the text appears, so it shows 29 at most.
            // It stops at 0, and nothing here acts on that.
            const int nSeconds = std::max(0, PLAYER_WAIT_SECONDS - int((nNow - m_nFreeRunningTime) / 1000));
            if (IsHost()) {
                const bool bThrottling = m_pTurnBroadcast && m_pTurnBroadcast->IsThrottling();
                // While the broadcast is throttling, the host waits for the slowest peer,
                // otherwise for the one not heard from for longest.
                const int nSlot = bThrottling ? m_clock.m_nSlowest : m_clock.m_nStalest;
                int nPlayer = PlayerIndexOf(SlotId(nSlot));
                // The host never names itself: it keeps the player it named before.
                if (SlotId(nSlot) == m_nLocalId)
                    nPlayer = m_nLastAwaitedPlayer;
                else
                    m_nLastAwaitedPlayer = nPlayer;
                if (nPlayer < 0) {
                    strText = TranslateText("translateWaitingForCommands");
                } else {
                    strText.Format(TranslateText("translateWaitingForPlayer"), m_pGame->GetPlayerName(nPlayer), nSeconds);
                }
            } else if (GetTickCounter() - m_clock.m_nTurnStart > uint32_t(m_clock.m_nIOFrequency + 1)) {
                // Other peers name nobody, and show this only after more than m_nIOFrequency + 1
                // ticks of the turn.
                strText = TranslateText("translateWaitingForCommands");
            }
        }
    } else {
        m_bWaiting = false;
        const int nSeconds = std::max(0, START_WAIT_SECONDS - int((nNow - m_nFreeRunningTime) / 1000));
        strText.Format(TranslateText("translateWaitingForInitialisation_i"), nSeconds);
    }
    m_strWaitingText = strText;
    m_pGame->ShowWaitingText(strText);
}

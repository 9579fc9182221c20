// The lockstep layer with eight peers on the simulated medium at 1 % and 10 % loss (with duplication
// and reordering), each over the same 20 seeds: how many turns pass from a queued command to the turn
// that delivers it (goals: median at most 1 turn at 1 % loss; no stalled session at 10 %), how long
// after the host sends a turn end the slowest peer holds that turn, whether any two peers delivered different
// turns (desync), how many turns the simulation runs per second, and how many bytes travel per turn
// against the raw command bytes the players issued. Every figure is aggregated over all seeds.
#include "BenchRatio.h"

#include "gamecore/network/InBufferedStream.h"
#include "platform/peer/LoopbackPeerNetwork.h"
#include "tests/core/gamecore/network/LockstepHarness.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr int PEERS = 8;
constexpr int TICK_MS = 33;
constexpr int TICKS = 900;
constexpr int COMMAND_EVERY = 3;
constexpr uint32_t SEEDS = 20;
// A session whose median command delay passes this many turns has stalled.
constexpr uint32_t STALL_TURNS = 30;
const int LOSS_PERCENTS[] = {1, 10};
// The loss of the figure printed under the fixed heading.
constexpr int HEADLINE_LOSS_PERCENT = 10;
const char* const HEADLINE_HEADING = "8-peer lockstep, default tuning, 10 % loss";

struct SSession {
    // Turns from a command's queueing (the issuing peer's turn) to the turn that delivered it, over
    // every command every peer delivered.
    std::vector<uint32_t> arrDelayTurns;
    // From the host's sending of a turn end to the slowest peer holding that turn complete.
    std::vector<uint32_t> arrReceiveMs;
    // Between the host's sending of two successive turn ends: the length of a turn as played.
    std::vector<uint32_t> arrTurnMs;
    uint64_t nWireBytes = 0;
    uint64_t nCommandBytes = 0;
    size_t nTurns = 0;
    bool bDesync = false;
};

template <class T>
T Percentile(std::vector<T> arr, int nPercent)
{
    if (arr.empty())
        return T();
    std::sort(arr.begin(), arr.end());
    return arr[std::min(arr.size() - 1, arr.size() * size_t(nPercent) / 100)];
}

// The turn in which each command was delivered, from a peer's record ("|" opens a turn).
std::map<std::string, uint32_t> DeliveredTurns(const std::vector<std::string>& arrDelivered)
{
    std::map<std::string, uint32_t> mapTurns;
    uint32_t nTurn = 0;
    for (const std::string& str : arrDelivered) {
        if (str == "|")
            ++nTurn;
        else
            mapTurns.emplace(str.substr(str.find(':') + 1), nTurn);
    }
    return mapTurns;
}

// Every peer's record up to the turn the slowest peer reached must be the same.
bool IsDesynced(const std::vector<std::unique_ptr<SLockstepPeer>>& arrPeers)
{
    size_t nTurns = SIZE_MAX;
    for (auto& pPeer : arrPeers)
        nTurns = std::min(nTurns, pPeer->m_nTurns);
    // Up to the slowest peer's last turn mark: what follows it is a turn that peer may not have yet.
    auto cut = [nTurns](const std::vector<std::string>& arr) {
        size_t nSeen = 0;
        auto it = std::find_if(arr.begin(), arr.end(), [&](const std::string& str) { return str == "|" && ++nSeen == nTurns; });
        return std::vector<std::string>(arr.begin(), it);
    };
    const std::vector<std::string> arrFirst = cut(arrPeers[0]->m_game.m_arrDelivered);
    return std::any_of(arrPeers.begin(), arrPeers.end(),
                       [&](const auto& pPeer) { return cut(pPeer->m_game.m_arrDelivered) != arrFirst; });
}

SSession RunSession(uint32_t nSeed, int nLossPercent)
{
    CLoopbackPeerNetwork network(LossyConditions(nSeed, nLossPercent));
    std::vector<std::unique_ptr<SLockstepPeer>> arrPeers;
    for (int i = 0; i < PEERS; ++i) {
        arrPeers.push_back(std::make_unique<SLockstepPeer>());
        arrPeers.back()->m_pTransport = network.CreateEndpoint();
    }
    StartLockstep(arrPeers, false, [&] { network.Pump(); });

    SSession session;
    std::map<std::string, uint32_t> mapIssuedTurn;
    std::vector<uint32_t> arrClosedAt;
    std::vector<uint32_t> arrReceivedAt;
    const SLoopbackCounters before = network.GetCounters();
    for (int t = 0; t < TICKS; ++t) {
        for (int i = 0; i < PEERS; ++i) {
            SLockstepPeer& peer = *arrPeers[size_t(i)];
            const int nIssued = peer.m_nIssued;
            peer.Tick(i, COMMAND_EVERY);
            // Commands read "c<peer>-<n>"; the turn count starts at 1 with the first turn's mark.
            if (peer.m_nIssued != nIssued) {
                const std::string strCommand = "c" + std::to_string(i) + "-" + std::to_string(nIssued);
                mapIssuedTurn[strCommand] = uint32_t(peer.m_nTurns);
                session.nCommandBytes += strCommand.size();
            }
        }
        const uint32_t nNow = network.NowMs();
        while (arrClosedAt.size() < arrPeers[0]->m_layer.GetTurnClock().m_nTurnEndsSent)
            arrClosedAt.push_back(nNow);
        size_t nSlowestHeld = SIZE_MAX;
        for (auto& pPeer : arrPeers)
            nSlowestHeld = std::min(nSlowestHeld, pPeer->m_nTurns - 1 +
                                                      size_t(pPeer->m_layer.GetTurnStream()->CountQueuedTurns()));
        while (arrReceivedAt.size() < nSlowestHeld)
            arrReceivedAt.push_back(nNow);
        network.AdvanceMs(TICK_MS);
        network.Pump();
    }
    for (size_t k = 0; k < std::min(arrClosedAt.size(), arrReceivedAt.size()); ++k)
        session.arrReceiveMs.push_back(arrReceivedAt[k] - arrClosedAt[k]);
    for (size_t k = 1; k < arrClosedAt.size(); ++k)
        session.arrTurnMs.push_back(arrClosedAt[k] - arrClosedAt[k - 1]);
    session.nTurns = SIZE_MAX;
    for (auto& pPeer : arrPeers) {
        session.nTurns = std::min(session.nTurns, pPeer->m_nTurns);
        for (const auto& [strCommand, nTurn] : DeliveredTurns(pPeer->m_game.m_arrDelivered)) {
            auto it = mapIssuedTurn.find(strCommand);
            if (it != mapIssuedTurn.end())
                session.arrDelayTurns.push_back(nTurn - std::min(nTurn, it->second));
        }
    }
    session.bDesync = IsDesynced(arrPeers);
    session.nWireBytes = network.GetCounters().m_nBytes - before.m_nBytes;
    return session;
}

std::map<int, std::vector<SSession>> s_mapSessions;

// With the default tuning (the adaptive turn length included).
void BM_Lockstep8Peers20Seeds(benchmark::State& state)
{
    const int nLossPercent = int(state.range(0));
    size_t nTurns = 0;
    for (auto _ : state) {
        std::vector<SSession>& arrSessions = s_mapSessions[nLossPercent];
        arrSessions.clear();
        for (uint32_t nSeed = 1; nSeed <= SEEDS; ++nSeed) {
            arrSessions.push_back(RunSession(nSeed, nLossPercent));
            nTurns += arrSessions.back().nTurns;
        }
    }
    state.counters["turns/s"] = benchmark::Counter(double(nTurns), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Lockstep8Peers20Seeds)->Arg(LOSS_PERCENTS[0])->Arg(LOSS_PERCENTS[1])->Iterations(1)->Unit(benchmark::kMillisecond);

void PrintSessions(int nLossPercent, const std::vector<SSession>& arrSessions)
{
    if (arrSessions.empty())
        return;
    std::vector<uint32_t> arrDelays, arrReceiveMs, arrSeedMedians;
    uint64_t nWireBytes = 0, nCommandBytes = 0;
    size_t nTurns = 0, nStalls = 0, nDesyncs = 0;
    for (const SSession& session : arrSessions) {
        arrDelays.insert(arrDelays.end(), session.arrDelayTurns.begin(), session.arrDelayTurns.end());
        arrReceiveMs.insert(arrReceiveMs.end(), session.arrReceiveMs.begin(), session.arrReceiveMs.end());
        const uint32_t nMedian = session.arrDelayTurns.empty() ? UINT32_MAX : Percentile(session.arrDelayTurns, 50);
        arrSeedMedians.push_back(nMedian);
        nStalls += nMedian > STALL_TURNS;
        nDesyncs += session.bDesync;
        nWireBytes += session.nWireBytes;
        nCommandBytes += session.nCommandBytes;
        nTurns += session.nTurns;
    }
    std::printf("\n%d %% loss, %zu seeds (1..%zu), %d peers, %d ticks each:\n", nLossPercent, arrSessions.size(),
                arrSessions.size(), PEERS, TICKS);
    std::printf("  queued command to its delivered turn: median %u turns, 95th %u turns; worst seed's median %u\n",
                Percentile(arrDelays, 50), Percentile(arrDelays, 95), Percentile(arrSeedMedians, 100));
    std::printf("  stalled sessions (median above %u turns) %zu, desynced sessions %zu\n", STALL_TURNS, nStalls, nDesyncs);
    std::printf("  turn end sent to held at the slowest peer: median %u ms, 95th %u ms\n", Percentile(arrReceiveMs, 50),
                Percentile(arrReceiveMs, 95));
    std::printf("  %-52s %7.2f\n", "raw command bytes / wire bytes",
                double(nCommandBytes) / double(std::max<uint64_t>(1, nWireBytes)));
    std::printf("  wire bytes per turn %.0f (all peers), raw command bytes per turn %.1f\n",
                double(nWireBytes) / double(std::max<size_t>(1, nTurns)), double(nCommandBytes) / double(std::max<size_t>(1, nTurns)));
}

// The figure read every turn, under a heading that never changes: the delay from the host closing a
// turn to the slowest peer holding it, in turns as played, at the default tuning and 10 % loss.
void PrintHeadlineFigure()
{
    auto it = s_mapSessions.find(HEADLINE_LOSS_PERCENT);
    if (it == s_mapSessions.end() || it->second.empty())
        return;
    std::vector<uint32_t> arrReceiveMs, arrTurnMs;
    for (const SSession& session : it->second) {
        arrReceiveMs.insert(arrReceiveMs.end(), session.arrReceiveMs.begin(), session.arrReceiveMs.end());
        arrTurnMs.insert(arrTurnMs.end(), session.arrTurnMs.begin(), session.arrTurnMs.end());
    }
    const uint32_t nDelayMs = Percentile(arrReceiveMs, 50);
    const uint32_t nTurnMs = std::max<uint32_t>(1, Percentile(arrTurnMs, 50));
    std::printf("\n%s\n", HEADLINE_HEADING);
    std::printf("  median close-to-held delay %.2f turns (%u ms; a turn played %u ms)\n", double(nDelayMs) / nTurnMs,
                nDelayMs, nTurnMs);
}

} // namespace

int main(int argc, char** argv)
{
    RunBenchmarksWithRatios(argc, argv, "lockstep layer, 8 peers, loss, duplication and reordering", {});
    for (const auto& [nLossPercent, arrSessions] : s_mapSessions)
        PrintSessions(nLossPercent, arrSessions);
    PrintHeadlineFigure();
    return 0;
}

// The lockstep layer with eight peers on the simulated medium at 10 % loss, duplication and reordering:
// how long after the host closes a turn the slowest peer delivers it (goal: within one turn length),
// how many turns the simulation runs per second, and how many bytes travel per turn against the raw
// command bytes the players issued.
#include "BenchRatio.h"

#include "gamecore/network/InBufferedStream.h"
#include "gamecore/network/NetworkTuning.h"
#include "platform/peer/LoopbackPeerNetwork.h"
#include "tests/core/gamecore/network/LockstepHarness.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int PEERS = 8;
constexpr int TICK_MS = 33;
constexpr int TICKS = 900;
constexpr int COMMAND_EVERY = 3;

struct SResult {
    // From the host's close of a turn to the slowest peer holding it complete, and to the slowest
    // peer's delivery of it to the game (which also waits for that peer's turn gate).
    std::vector<uint32_t> arrReceiveMs;
    std::vector<uint32_t> arrLatencyMs;
    uint64_t nWireBytes = 0;
    uint64_t nCommandBytes = 0;
    size_t nTurns = 0;
    int nTurnLength = 0;
};

SResult RunSession(uint32_t nSeed)
{
    SLoopbackConditions conditions;
    conditions.m_nSeed = nSeed;
    conditions.m_nMinLatencyMs = 10;
    conditions.m_nMaxLatencyMs = 40;
    conditions.m_nLossPercent = 10;
    conditions.m_nDuplicatePercent = 10;
    conditions.m_nReorderPercent = 10;
    CLoopbackPeerNetwork network(conditions);
    std::vector<std::unique_ptr<SLockstepPeer>> arrPeers;
    for (int i = 0; i < PEERS; ++i) {
        arrPeers.push_back(std::make_unique<SLockstepPeer>());
        arrPeers.back()->m_pTransport = network.CreateEndpoint();
    }
    StartLockstep(arrPeers, false, [&] { network.Pump(); });

    SResult result;
    std::vector<uint32_t> arrClosedAt;
    std::vector<uint32_t> arrDeliveredAt;
    std::vector<uint32_t> arrReceivedAt;
    const SLoopbackCounters before = network.GetCounters();
    for (int t = 0; t < TICKS; ++t) {
        for (int i = 0; i < PEERS; ++i) {
            const int nIssued = arrPeers[size_t(i)]->m_nIssued;
            arrPeers[size_t(i)]->Tick(i, COMMAND_EVERY);
            // Commands read "c<peer>-<n>".
            if (arrPeers[size_t(i)]->m_nIssued != nIssued)
                result.nCommandBytes += 3 + std::to_string(nIssued).size();
        }
        const uint32_t nNow = network.NowMs();
        while (arrClosedAt.size() < arrPeers[0]->m_layer.GetTurnClock().m_nClosedTurns)
            arrClosedAt.push_back(nNow);
        // The turn start is recorded too ("|" before any turn): turn k is the (k+1)-th mark.
        size_t nSlowest = SIZE_MAX;
        size_t nSlowestHeld = SIZE_MAX;
        for (auto& pPeer : arrPeers) {
            nSlowest = std::min(nSlowest, pPeer->m_nTurns - 1);
            nSlowestHeld = std::min(nSlowestHeld, pPeer->m_nTurns - 1 +
                                                      size_t(pPeer->m_layer.GetTurnStream()->CountQueuedTurns()));
        }
        while (arrReceivedAt.size() < nSlowestHeld)
            arrReceivedAt.push_back(nNow);
        while (arrDeliveredAt.size() < nSlowest)
            arrDeliveredAt.push_back(nNow);
        network.AdvanceMs(TICK_MS);
        network.Pump();
    }
    for (size_t k = 0; k < std::min(arrClosedAt.size(), arrDeliveredAt.size()); ++k)
        result.arrLatencyMs.push_back(arrDeliveredAt[k] - arrClosedAt[k]);
    for (size_t k = 0; k < std::min(arrClosedAt.size(), arrReceivedAt.size()); ++k)
        result.arrReceiveMs.push_back(arrReceivedAt[k] - arrClosedAt[k]);
    result.nWireBytes = network.GetCounters().m_nBytes - before.m_nBytes;
    result.nTurns = arrDeliveredAt.size();
    result.nTurnLength = arrPeers[0]->m_layer.GetTurnLength();
    return result;
}

SResult s_arrLast[2];

void BM_Lockstep8PeersAtTenPercentLoss(benchmark::State& state)
{
    SNetworkTuning& tuning = GetNetworkTuning();
    const SNetworkTuning saved = tuning;
    // A fixed turn length, so that every turn end is one the host closed.
    tuning.m_nAdaptiveTurnLength = 0;
    if (state.range(0)) {
        // Second and later resend requests after 300 ms instead of 5 and 3 s.
        tuning.m_arrRequestMinimumMs[1] = 300;
        tuning.m_arrRequestMinimumMs[2] = 300;
    }
    uint32_t nSeed = 1;
    size_t nTurns = 0;
    for (auto _ : state) {
        s_arrLast[state.range(0)] = RunSession(nSeed++);
        nTurns += s_arrLast[state.range(0)].nTurns;
    }
    tuning = saved;
    state.counters["turns/s"] = benchmark::Counter(double(nTurns), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Lockstep8PeersAtTenPercentLoss)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double Percentile(std::vector<uint32_t> arr, int nPercent)
{
    if (arr.empty())
        return 0;
    std::sort(arr.begin(), arr.end());
    return arr[std::min(arr.size() - 1, arr.size() * size_t(nPercent) / 100)];
}

void PrintResult(const char* szHeading, const SResult& result)
{
    if (result.nTurns == 0)
        return;
    const double fTurnMs = double(result.nTurnLength) * TICK_MS;
    std::printf("\n%s: %zu turns of %.0f ms delivered by all %d peers in %d ticks\n", szHeading, result.nTurns,
                fTurnMs, PEERS, TICKS);
    std::printf("  close to held at the slowest peer: median %.0f ms, 95th %.0f ms\n",
                Percentile(result.arrReceiveMs, 50), Percentile(result.arrReceiveMs, 95));
    std::printf("  close to delivered at the slowest peer: median %.0f ms, 95th %.0f ms\n",
                Percentile(result.arrLatencyMs, 50), Percentile(result.arrLatencyMs, 95));
    std::printf("  %-52s %7.2f\n", "turn length / median close-to-held (goal: above 1)",
                fTurnMs / std::max(1.0, Percentile(result.arrReceiveMs, 50)));
    std::printf("  %-52s %7.2f\n", "turn length / 95th close-to-held",
                fTurnMs / std::max(1.0, Percentile(result.arrReceiveMs, 95)));
    std::printf("  %-52s %7.2f\n", "raw command bytes / wire bytes",
                double(result.nCommandBytes) / double(std::max<uint64_t>(1, result.nWireBytes)));
    std::printf("  wire bytes per turn %.0f (all peers), raw command bytes per turn %.1f\n",
                double(result.nWireBytes) / double(result.nTurns), double(result.nCommandBytes) / double(result.nTurns));
}

} // namespace

int main(int argc, char** argv)
{
    RunBenchmarksWithRatios(argc, argv, "lockstep layer, 8 peers, 10 % loss, duplication and reordering", {});
    PrintResult("default tuning", s_arrLast[0]);
    PrintResult("repeated resend requests after 300 ms", s_arrLast[1]);
    return 0;
}

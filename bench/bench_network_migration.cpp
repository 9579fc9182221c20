// Eight peers on the simulated medium at 10 % loss (with duplication and reordering) lose their host in
// the middle of a game, over 20 seeds: how long (simulated) the remaining seven wait from the host's
// leaving until every one of them has played a turn the new host closed, how many turns the game then
// plays in the same time as before, and whether any two peers delivered different turns (desync).
#include "BenchRatio.h"

#include "platform/peer/LoopbackPeerNetwork.h"
#include "tests/core/gamecore/network/LockstepHarness.h"

#include <algorithm>
#include <cstdio>

namespace {

// Simulates the loss of the host in an eight-peer game, one independent session per seed, and sums
// up how the remaining seven recover. Peer 0 is the one that shuts down, so the counts and
// comparisons start at peer 1. Waits are taken from the simulated network clock, while the
// benchmark's own time tells how long the simulation took to run. Results pass through a static
// vector that the benchmark fills and main prints once the run is over.
constexpr int PEERS = 8;
constexpr int TICK_MS = 33;
constexpr int TICKS_BEFORE = 450;
constexpr int TICKS_AFTER = 900;
constexpr int COMMAND_EVERY = 3;
constexpr uint32_t SEEDS = 20;

struct SMigration {
    // From the host's leaving until every remaining peer delivered a turn beyond the old host's last.
    uint32_t nTakeOverMs = UINT32_MAX;
    size_t nTurnsBefore = 0;
    size_t nTurnsAfter = 0;
    bool bDesync = false;
};

bool IsDesynced(const std::vector<std::unique_ptr<SLockstepPeer>>& arrPeers)
{
    // Peer 0 is left out: its turn count stops when it leaves, and as the minimum it would cut off
    // what the others played under the new host.
    size_t nTurns = SIZE_MAX;
    for (size_t i = 1; i < arrPeers.size(); ++i)
        nTurns = std::min(nTurns, arrPeers[i]->m_nTurns);
    // Keeps the record in front of the nTurns-th turn mark, as the slowest peer may still lack
    // commands behind it. With nTurns = 2, the record mark, a, mark, b is cut to mark, a.
    auto cut = [nTurns](const std::vector<std::string>& arr) {
        size_t nSeen = 0;
        auto it = std::find_if(arr.begin(), arr.end(), [&](const std::string& str) { return str == "|" && ++nSeen == nTurns; });
        return std::vector<std::string>(arr.begin(), it);
    };
    const std::vector<std::string> arrFirst = cut(arrPeers[1]->m_game.m_arrDelivered);
    return std::any_of(arrPeers.begin() + 1, arrPeers.end(),
                       [&](const auto& pPeer) { return cut(pPeer->m_game.m_arrDelivered) != arrFirst; });
}

SMigration RunMigration(uint32_t nSeed)
{
    CLoopbackPeerNetwork network(LossyConditions(nSeed, 10));
    std::vector<std::unique_ptr<SLockstepPeer>> arrPeers;
    for (int i = 0; i < PEERS; ++i) {
        arrPeers.push_back(std::make_unique<SLockstepPeer>());
        arrPeers.back()->m_pTransport = network.CreateEndpoint();
    }
    StartLockstep(arrPeers, false, [&] { network.Pump(); });
    auto tick = [&](size_t nFirst) {
        for (size_t i = nFirst; i < arrPeers.size(); ++i)
            arrPeers[i]->Tick(int(i), COMMAND_EVERY);
        network.AdvanceMs(TICK_MS);
        network.Pump();
    };
    for (int t = 0; t < TICKS_BEFORE; ++t)
        tick(0);

    SMigration migration;
    // Read before the shutdown. A peer's count starts at 1, so 100 turn ends sent can take it to
    // 101 at most, and 102 needs a turn end from the new host.
    const size_t nOldHostTurns = arrPeers[0]->m_layer.GetTurnClock().m_nTurnEndsSent;
    migration.nTurnsBefore = arrPeers[1]->m_nTurns;
    arrPeers[0]->m_layer.Shutdown();
    const uint32_t nLeftAt = network.NowMs();
    for (int t = 0; t < TICKS_AFTER; ++t) {
        tick(1);
        const bool bAllBeyond = std::all_of(arrPeers.begin() + 1, arrPeers.end(),
                                            [&](const auto& pPeer) { return pPeer->m_nTurns > nOldHostTurns + 1; });
        // Notes the first tick at which the condition holds, so the figure moves in steps of 33
        // ms; the loop runs on to measure the later pace.
        if (bAllBeyond && migration.nTakeOverMs == UINT32_MAX)
            migration.nTakeOverMs = network.NowMs() - nLeftAt;
    }
    // Covers the 900 ticks after the leaving, the wait for the new host included.
    migration.nTurnsAfter = arrPeers[1]->m_nTurns - migration.nTurnsBefore;
    migration.bDesync = IsDesynced(arrPeers);
    return migration;
}

std::vector<SMigration> s_arrMigrations;

void BM_HostMigration8Peers20Seeds(benchmark::State& state)
{
    for (auto _ : state) {
        s_arrMigrations.clear();
        for (uint32_t nSeed = 1; nSeed <= SEEDS; ++nSeed)
            s_arrMigrations.push_back(RunMigration(nSeed));
    }
}

BENCHMARK(BM_HostMigration8Peers20Seeds)->Iterations(1)->Unit(benchmark::kMillisecond);

void PrintMigrations()
{
    if (s_arrMigrations.empty())
        return;
    std::vector<uint32_t> arrTakeOver;
    size_t nStuck = 0, nDesyncs = 0, nBefore = 0, nAfter = 0;
    for (const SMigration& migration : s_arrMigrations) {
        // A seed without a takeover counts as stuck and stays out of the times, where UINT32_MAX
        // would pose as the worst wait.
        nStuck += migration.nTakeOverMs == UINT32_MAX;
        if (migration.nTakeOverMs != UINT32_MAX)
            arrTakeOver.push_back(migration.nTakeOverMs);
        nDesyncs += migration.bDesync;
        nBefore += migration.nTurnsBefore;
        nAfter += migration.nTurnsAfter;
    }
    std::sort(arrTakeOver.begin(), arrTakeOver.end());
    // With 20 sorted times, 50 picks index 10, and 100 gives 20, clamped to 19, the longest. An
    // empty list yields 0, so read a 0 together with the count of sessions never taken over.
    auto percentile = [&](size_t nPercent) {
        return arrTakeOver.empty() ? 0u : arrTakeOver[std::min(arrTakeOver.size() - 1, arrTakeOver.size() * nPercent / 100)];
    };
    std::printf("\n8-peer host migration, 10 %% loss, %zu seeds, host leaves after %d ticks:\n", s_arrMigrations.size(),
                TICKS_BEFORE);
    std::printf("  host left to a new turn on every peer: median %u ms, worst %u ms; never taken over %zu\n",
                percentile(50), percentile(100), nStuck);
    std::printf("  turns per tick before %.3f, after %.3f; desynced sessions %zu\n",
                double(nBefore) / double(s_arrMigrations.size() * TICKS_BEFORE),
                double(nAfter) / double(s_arrMigrations.size() * TICKS_AFTER), nDesyncs);
}

} // namespace

int main(int argc, char** argv)
{
    RunBenchmarksWithRatios(argc, argv, "lockstep layer, 8 peers, the host leaves mid-game", {});
    PrintMigrations();
    return 0;
}

// Four peers over ENet on the loopback address play 1,000 turns of one-tick length in real time, each
// with its send thread, and every peer receives the same turn stream. A host in a process of its own is
// killed mid-game: the two peers left take over and play on in step.
#include "LockstepHarness.h"

#include "gamecore/network/NetworkTuning.h"
#include "platform/peer/EnetPeerTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Turns of one tick, not adapted, so that many turns pass quickly.
struct SFastTurns {
    // This default initialiser runs before the constructor body, so the copy holds the tuning as
    // it was before the two changes.
    SNetworkTuning m_saved = GetNetworkTuning();
    SFastTurns()
    {
        GetNetworkTuning().m_nInitialTurnLength = 1;
        GetNetworkTuning().m_nAdaptiveTurnLength = 0;
    }
    // Puts the process-wide tuning back even when a failed ASSERT returns from the test early, so
    // later tests do not run with one-tick turns.
    ~SFastTurns() { GetNetworkTuning() = m_saved; }
};

// Waits (updating the layers) until every one knows nPlayers, then numbers the players by their ids
// (as every process can without talking), starts the turns and sends the ready marks.
bool StartAcrossProcesses(const std::vector<SLockstepPeer*>& arrPeers, int nPlayers)
{
    // At most 1,000 waits of 10 ms, about ten seconds. Running out is not reported here: the count
    // of ids below finds the missing player and returns false.
    for (int nWait = 0; nWait < 1000; ++nWait) {
        bool bAll = true;
        for (SLockstepPeer* pPeer : arrPeers) {
            // Update comes before the check, so each peer is served in every round, even after
            // another was found incomplete.
            pPeer->m_layer.Update();
            bAll = bAll && pPeer->m_layer.GetStatus().m_nActiveSlots == nPlayers;
        }
        if (bAll)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const uint8_t nReady = CTRL_READY;
    for (SLockstepPeer* pPeer : arrPeers) {
        std::vector<PeerId> arrIds;
        for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot)
            if (pPeer->m_layer.IsSlotActive(nSlot))
                arrIds.push_back(pPeer->m_layer.SlotId(nSlot));
        if (int(arrIds.size()) != nPlayers)
            return false;
        // Slot order can differ from peer to peer, but the ids are the same everywhere. Sorted ids
        // 3, 5, 7 get players 0, 1, 2 in each process, whatever slots they hold.
        std::sort(arrIds.begin(), arrIds.end());
        for (size_t i = 0; i < arrIds.size(); ++i)
            pPeer->m_layer.SetPlayerIndex(arrIds[i], int(i));
        // The indices must be set first: a player without one who is met in a running game is held
        // as a joiner. The ready mark follows because turns wait until every player has sent it.
        pPeer->m_layer.StartGameTurns();
        pPeer->m_layer.SendShortCommand(&nReady, 1);
    }
    return true;
}

TEST(PeerNetworkLayerEnet, AKilledHostsGameGoesOnInStepOnTheOtherPeers)
{
    // Set before the fork, so the host process inherits the same turn length.
    SFastTurns fastTurns;
    int arrPort[2];
    ASSERT_EQ(pipe(arrPort), 0);
    // Forked before this process creates its peers, so the child holds no copies of their sockets
    // or threads.
    const pid_t nChild = fork();
    ASSERT_GE(nChild, 0);
    if (nChild == 0) {
        // The host: plays until it is killed (or gives up after a minute).
        SLockstepPeer host;
        // Port 0 lets the system choose a free port, which the pipe then carries to the parent.
        auto pTransport = CEnetPeerTransport::Host("127.0.0.1", 0);
        const uint16_t nPort = pTransport ? pTransport->GetPort() : 0;
        // The write is tested first, so a failed Host() still sends port 0. The parent holds the
        // write end open too, so without those bytes its read would not return.
        if (write(arrPort[1], &nPort, sizeof(nPort)) != sizeof(nPort) || !pTransport)
            _exit(1);
        host.m_pTransport = std::move(pTransport);
        host.m_layer.Init(*host.m_pTransport, host.m_game, true);
        if (!StartAcrossProcesses({&host}, 3))
            _exit(1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            host.Tick(0, 2);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // _exit keeps the child from returning into the test runner and reporting results of its
        // own.
        _exit(1);
    }
    uint16_t nPort = 0;
    // Blocks until the host has its port, so neither Join can come too early.
    ASSERT_EQ(read(arrPort[0], &nPort, sizeof(nPort)), ssize_t(sizeof(nPort)));
    SLockstepPeer b, c;
    b.m_pTransport = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", nPort);
    c.m_pTransport = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", nPort);
    ASSERT_TRUE(b.m_pTransport && c.m_pTransport);
    b.m_layer.Init(*b.m_pTransport, b.m_game, true);
    c.m_layer.Init(*c.m_pTransport, c.m_game, true);
    const bool bStarted = StartAcrossProcesses({&b, &c}, 3);
    auto runUntil = [&](size_t nTurns) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Goes on while either peer is short of nTurns. The deadline turns a stalled game into a
        // false result instead of a hang.
        while ((b.m_nTurns < nTurns || c.m_nTurns < nTurns) && std::chrono::steady_clock::now() < deadline) {
            b.Tick(1, 2);
            c.Tick(2, 2);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return b.m_nTurns >= nTurns && c.m_nTurns >= nTurns;
    };
    // The outcome is kept in a bool, since a failed ASSERT here would return with the child still
    // running and both layers up.
    const bool bBefore = bStarted && runUntil(200);
    // SIGKILL cannot be caught, so the host sends no farewell and the two peers must notice the
    // loss themselves.
    kill(nChild, SIGKILL);
    int nStatus = 0;
    waitpid(nChild, &nStatus, 0);
    // Counts from the peer that is ahead: with 203 and 200 turns, both must reach 703, far beyond
    // anything the dead host had sent to just one of them.
    const size_t nTurnsAtKill = std::max(b.m_nTurns, c.m_nTurns);
    const bool bAfter = bBefore && runUntil(nTurnsAtKill + 500);
    // XOR leaves the bits in which the two states differ, so NET_HOST remains only if exactly one
    // peer is host. It is read before Shutdown, which clears the state.
    const bool bOneHost = ((b.m_layer.GetStatus().m_nState ^ c.m_layer.GetStatus().m_nState) & NET_HOST) != 0;
    b.m_layer.Shutdown();
    c.m_layer.Shutdown();
    ASSERT_TRUE(bBefore);
    ASSERT_TRUE(bAfter);
    EXPECT_TRUE(bOneHost);
    // The peers may stop at different turns, so only the turns both have reached are compared.
    const size_t nTurns = std::min(b.m_nTurns, c.m_nTurns);
    EXPECT_EQ(FirstTurns(b.m_game.m_arrDelivered, nTurns), FirstTurns(c.m_game.m_arrDelivered, nTurns));
    // Orders of both survivors were delivered after the kill.
    const std::vector<std::string> arrAfter(b.m_game.m_arrDelivered.end() - 50, b.m_game.m_arrDelivered.end());
    for (const char* szOrders : {":c1-", ":c2-"})
        EXPECT_TRUE(std::any_of(arrAfter.begin(), arrAfter.end(),
                                [szOrders](const std::string& str) { return str.find(szOrders) != std::string::npos; }));
}

TEST(PeerNetworkLayerEnet, APlayerJoiningTheRunningGameEndsWithTheSameGame)
{
    SFastTurns fastTurns;
    SLockstepPeer host, peer, joiner;
    auto pHost = CEnetPeerTransport::Host("127.0.0.1", 0);
    ASSERT_TRUE(pHost);
    const uint16_t nPort = pHost->GetPort();
    host.m_pTransport = std::move(pHost);
    peer.m_pTransport = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", nPort);
    ASSERT_TRUE(peer.m_pTransport);
    host.m_layer.Init(*host.m_pTransport, host.m_game, true);
    peer.m_layer.Init(*peer.m_pTransport, peer.m_game, true);
    host.m_layer.AllowLateJoining(true);
    ASSERT_TRUE(StartAcrossProcesses({&host, &peer}, 2));
    // Ticks every peer in the game; true once fnDone says so (within 30 s).
    std::vector<SLockstepPeer*> arrPlaying = {&host, &peer};
    // arrPlaying is captured by reference, so the joiner is ticked as player 2 once it is pushed.
    // An nEvery of 0 plays without new orders.
    auto runUntil = [&](auto fnDone, int nEvery) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fnDone() && std::chrono::steady_clock::now() < deadline) {
            for (size_t i = 0; i < arrPlaying.size(); ++i)
                arrPlaying[i]->Tick(int(i), nEvery);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return fnDone();
    };
    ASSERT_TRUE(runUntil([&] { return host.m_nTurns > 200; }, 2));

    joiner.m_pTransport = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", nPort);
    ASSERT_TRUE(joiner.m_pTransport);
    joiner.m_layer.Init(*joiner.m_pTransport, joiner.m_game, true);
    // The joiner skips StartAcrossProcesses: it asks to enter a game already past turn 200 and has
    // to wait for the host's answer.
    joiner.m_layer.JoinRunningGame();
    arrPlaying.push_back(&joiner);
    ASSERT_TRUE(runUntil([&] { return !host.m_game.m_arrJoinRequests.empty(); }, 2));
    host.m_layer.AnswerJoinRequest(joiner.m_pTransport->GetLocalId(), true);
    ASSERT_TRUE(runUntil([&] { return joiner.m_game.m_arrJoined.size() == 1; }, 2));
    const int nJoinerIssued = joiner.m_nIssued;
    // Makes sure the joiner gives many orders of its own after entering, not just receives those
    // of others.
    ASSERT_TRUE(runUntil([&] { return joiner.m_nIssued > nJoinerIssued + 200; }, 2));
    // A quiet end: every order given has time to arrive everywhere.
    const size_t nQuietTurn = host.m_nTurns + 200;
    ASSERT_TRUE(runUntil([&] { return host.m_nTurns > nQuietTurn && joiner.m_nTurns > 400; }, 0));
    for (SLockstepPeer* pPeer : arrPlaying)
        pPeer->m_layer.Shutdown();
    EXPECT_EQ(peer.m_game.m_arrJoined, std::vector<int>{2});
    EXPECT_TRUE(peer.m_game.Commands() == host.m_game.Commands());
    // The full lists must match, so the joiner also needs the orders given before it came.
    EXPECT_TRUE(joiner.m_game.Commands() == host.m_game.Commands());
    // Guards against lists that are equal only because little was played.
    EXPECT_GT(host.m_game.Commands().size(), 400u);
}

TEST(PeerNetworkLayerEnet, FourPeersReceiveTheSameThousandTurns)
{
    SFastTurns fastTurns;

    std::vector<std::unique_ptr<SLockstepPeer>> arrPeers;
    arrPeers.push_back(std::make_unique<SLockstepPeer>());
    auto pHost = CEnetPeerTransport::Host("127.0.0.1", 0);
    ASSERT_TRUE(pHost);
    const uint16_t nPort = pHost->GetPort();
    arrPeers.back()->m_pTransport = std::move(pHost);
    for (int i = 1; i < 4; ++i) {
        arrPeers.push_back(std::make_unique<SLockstepPeer>());
        arrPeers.back()->m_pTransport = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", nPort);
        ASSERT_TRUE(arrPeers.back()->m_pTransport);
    }
    // Every peer must know all four players before the turns start.
    StartLockstep(arrPeers, true, [&] {
        for (int nWait = 0; nWait < 500; ++nWait) {
            bool bAll = true;
            for (auto& pPeer : arrPeers) {
                pPeer->m_layer.Update();
                bAll = bAll && pPeer->m_layer.GetStatus().m_nActiveSlots == 4;
            }
            if (bAll)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // The wait above also returns silently after about five seconds, so a missing player is caught
    // here.
    for (auto& pPeer : arrPeers)
        ASSERT_EQ(pPeer->m_layer.GetStatus().m_nActiveSlots, 4);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto allDone = [&] {
        for (auto& pPeer : arrPeers)
            if (pPeer->m_nTurns < 1001)
                return false;
        return true;
    };
    while (!allDone() && std::chrono::steady_clock::now() < deadline) {
        for (size_t i = 0; i < arrPeers.size(); ++i)
            arrPeers[i]->Tick(int(i), 2);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    for (auto& pPeer : arrPeers)
        pPeer->m_layer.Shutdown();
    ASSERT_TRUE(allDone());

    const std::vector<std::string> arrHost = FirstTurns(arrPeers[0]->m_game.m_arrDelivered, 1001);
    // More entries than the 1,001 turns account for, so the comparison covers orders and not just
    // empty turns.
    EXPECT_GT(arrHost.size(), 1100u);
    for (size_t i = 1; i < arrPeers.size(); ++i) {
        const std::vector<std::string> arrPeer = FirstTurns(arrPeers[i]->m_game.m_arrDelivered, 1001);
        // Stops at the first difference or at the shorter end, hence both iterators are checked:
        // 1,200 matching entries against 1,205 leave itHost short of its end and fail.
        auto [itPeer, itHost] = std::mismatch(arrPeer.begin(), arrPeer.end(), arrHost.begin(), arrHost.end());
        EXPECT_TRUE(itPeer == arrPeer.end() && itHost == arrHost.end())
            << "peer " << i << " differs from the host after " << (itPeer - arrPeer.begin()) << " of "
            << arrHost.size() << " entries: " << (itPeer != arrPeer.end() ? *itPeer : "end") << " / "
            << (itHost != arrHost.end() ? *itHost : "end");
    }
}

} // namespace

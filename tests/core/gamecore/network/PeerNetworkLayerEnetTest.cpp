// Four peers over ENet on the loopback address play 1,000 turns of one-tick length in real time, each
// with its send thread, and every peer receives the same turn stream.
#include "LockstepHarness.h"

#include "gamecore/network/NetworkTuning.h"
#include "platform/peer/EnetPeerTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

TEST(PeerNetworkLayerEnet, FourPeersReceiveTheSameThousandTurns)
{
    SNetworkTuning& tuning = GetNetworkTuning();
    const SNetworkTuning saved = tuning;
    tuning.m_nInitialTurnLength = 1;
    tuning.m_nAdaptiveTurnLength = 0;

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
    tuning = saved;
    ASSERT_TRUE(allDone());

    auto firstTurns = [](const std::vector<std::string>& arr, size_t nTurns) {
        std::vector<std::string> arrCut;
        size_t nSeen = 0;
        for (const std::string& str : arr) {
            arrCut.push_back(str);
            if (str == "|" && ++nSeen == nTurns)
                break;
        }
        return arrCut;
    };
    const std::vector<std::string> arrHost = firstTurns(arrPeers[0]->m_game.m_arrDelivered, 1001);
    EXPECT_GT(arrHost.size(), 1100u);
    for (size_t i = 1; i < arrPeers.size(); ++i) {
        const std::vector<std::string> arrPeer = firstTurns(arrPeers[i]->m_game.m_arrDelivered, 1001);
        auto [itPeer, itHost] = std::mismatch(arrPeer.begin(), arrPeer.end(), arrHost.begin(), arrHost.end());
        EXPECT_TRUE(itPeer == arrPeer.end() && itHost == arrHost.end())
            << "peer " << i << " differs from the host after " << (itPeer - arrPeer.begin()) << " of "
            << arrHost.size() << " entries: " << (itPeer != arrPeer.end() ? *itPeer : "end") << " / "
            << (itHost != arrHost.end() ? *itHost : "end");
    }
}

} // namespace

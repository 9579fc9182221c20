// ENet over loopback UDP: three peers form a full mesh through the host, and every payload arrives with
// the sender ENet saw.
#include "platform/peer/EnetPeerTransport.h"
#include "platform/peer/PeerReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace {

struct CCollector final : IPeerHandler {
    std::mutex m_mutex;
    std::set<PeerId> m_setPlayers;
    std::multiset<std::pair<PeerId, std::string>> m_setReceived;
    std::vector<PeerId> m_arrNewHosts;

    void OnPlayerCreated(PeerId nId, bool, bool) override
    {
        std::lock_guard lock(m_mutex);
        m_setPlayers.insert(nId);
    }
    void OnPlayerDestroyed(PeerId nId) override
    {
        std::lock_guard lock(m_mutex);
        m_setPlayers.erase(nId);
    }
    void OnReceive(PeerId nFrom, std::vector<uint8_t>&& arrData) override
    {
        std::lock_guard lock(m_mutex);
        m_setReceived.emplace(nFrom, std::string(arrData.begin(), arrData.end()));
    }
    void OnSendComplete(uint64_t, bool) override {}
    void OnHostMigrated(PeerId nNewHost) override
    {
        std::lock_guard lock(m_mutex);
        m_arrNewHosts.push_back(nNewHost);
    }
    void OnSessionTerminated() override { m_bTerminated = true; }
    std::atomic<bool> m_bTerminated{false};
    std::vector<PeerId> NewHosts()
    {
        std::lock_guard lock(m_mutex);
        return m_arrNewHosts;
    }
    size_t Players()
    {
        std::lock_guard lock(m_mutex);
        return m_setPlayers.size();
    }
    size_t Received()
    {
        std::lock_guard lock(m_mutex);
        return m_setReceived.size();
    }
};

template <class Fn>
bool WaitFor(Fn fnDone)
{
    for (int i = 0; i < 500 && !fnDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fnDone();
}

TEST(EnetPeerTransport, ThreePeersFormAMeshAndExchangePayloads)
{
    // Declared first so they outlive the transports that report to them.
    CCollector host, b, c;
    auto pHost = CEnetPeerTransport::Host("127.0.0.1", 0);
    ASSERT_TRUE(pHost);
    auto pB = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", pHost->GetPort());
    auto pC = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", pHost->GetPort());
    ASSERT_TRUE(pB && pC);
    ASSERT_TRUE(pHost->Start(&host));
    ASSERT_TRUE(pB->Start(&b));
    ASSERT_TRUE(WaitFor([&] { return b.Players() == 2; }));
    ASSERT_TRUE(pC->Start(&c));
    ASSERT_TRUE(WaitFor([&] { return host.Players() == 3 && b.Players() == 3 && c.Players() == 3; }));

    pC->SendTo(PEER_ALL_PLAYERS, "c-all", 5, PEER_SEND_GUARANTEED, 0, 0);
    pB->SendTo(pC->GetLocalId(), "b-c", 3, 0, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return host.Received() == 1 && b.Received() == 1 && c.Received() == 2; }));
    EXPECT_EQ(host.m_setReceived.count({pC->GetLocalId(), "c-all"}), 1u);
    EXPECT_EQ(c.m_setReceived.count({pB->GetLocalId(), "b-c"}), 1u);
    EXPECT_EQ(c.m_setReceived.count({pC->GetLocalId(), "c-all"}), 1u);
    SPeerStats stats;
    EXPECT_TRUE(pB->GetStats(pC->GetLocalId(), stats));

    pC->Close();
    EXPECT_TRUE(WaitFor([&] { return host.Players() == 2 && b.Players() == 2; }));
}

// Under simulated loss on both ends the session still forms and every guaranteed payload arrives once.
TEST(EnetPeerTransport, UnderSimulatedLossGuaranteedPayloadsArriveOnce)
{
    CCollector host, b;
    auto pHost = CEnetPeerTransport::Host("127.0.0.1", 0);
    ASSERT_TRUE(pHost);
    auto pB = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", pHost->GetPort());
    ASSERT_TRUE(pB);
    pHost->SimulateReceiveLoss(30, 1);
    // More than the cap is the cap.
    pB->SimulateReceiveLoss(1000, 2);
    ASSERT_TRUE(pHost->Start(&host) && pB->Start(&b));
    ASSERT_TRUE(WaitFor([&] { return host.Players() == 2 && b.Players() == 2; }));
    int nSent = 0;
    const auto sendAndWait = [&](int nCount) {
        for (int i = 0; i < nCount; ++i, ++nSent) {
            const std::string strText = "p" + std::to_string(nSent);
            pB->SendTo(pHost->GetLocalId(), strText.data(), strText.size(), PEER_SEND_GUARANTEED, 0, 0);
            pHost->SendTo(pB->GetLocalId(), strText.data(), strText.size(), PEER_SEND_GUARANTEED, 0, 0);
        }
        return WaitFor([&] { return host.Received() == size_t(nSent) && b.Received() == size_t(nSent); });
    };
    ASSERT_TRUE(sendAndWait(40));
    // ENet may bundle the first payloads into a few datagrams, too few for the seeded loss to hit; more
    // payloads, one at a time, carry more datagrams until both ends have dropped some.
    for (int i = 0; i < 30 && (pHost->GetSimulatedLossCount() == 0 || pB->GetSimulatedLossCount() == 0); ++i)
        ASSERT_TRUE(sendAndWait(1));
    for (int i = 0; i < nSent; ++i) {
        EXPECT_EQ(host.m_setReceived.count({pB->GetLocalId(), "p" + std::to_string(i)}), 1u) << i;
        EXPECT_EQ(b.m_setReceived.count({pHost->GetLocalId(), "p" + std::to_string(i)}), 1u) << i;
    }
    EXPECT_GT(pHost->GetSimulatedLossCount(), 0u);
    EXPECT_GT(pB->GetSimulatedLossCount(), 0u);
}

TEST(EnetPeerTransport, WhenTheHostLeavesTheLowestIdBecomesHostEverywhere)
{
    CCollector host, b, c;
    auto pHost = CEnetPeerTransport::Host("127.0.0.1", 0);
    ASSERT_TRUE(pHost);
    auto pB = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", pHost->GetPort());
    auto pC = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", pHost->GetPort());
    ASSERT_TRUE(pB && pC && pHost->Start(&host) && pB->Start(&b));
    ASSERT_TRUE(WaitFor([&] { return b.Players() == 2; }));
    ASSERT_TRUE(pC->Start(&c));
    ASSERT_TRUE(WaitFor([&] { return b.Players() == 3 && c.Players() == 3; }));

    pHost->Close();
    ASSERT_TRUE(WaitFor([&] { return b.NewHosts().size() == 1 && c.NewHosts().size() == 1; }));
    const PeerId nNewHost = std::min(pB->GetLocalId(), pC->GetLocalId());
    EXPECT_EQ(b.NewHosts()[0], nNewHost);
    EXPECT_EQ(c.NewHosts()[0], nNewHost);
    // The remaining two still reach each other.
    pB->SendTo(pC->GetLocalId(), "after", 5, PEER_SEND_GUARANTEED, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return c.Received() == 1; }));
}

// What a peer sent just before it closed still arrives, over a lossy link too.
TEST(EnetPeerTransport, WhatIsSentBeforeTheCloseStillArrives)
{
    CCollector host, b;
    auto pHost = CEnetPeerTransport::Host("127.0.0.1", 0);
    ASSERT_TRUE(pHost);
    auto pB = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", pHost->GetPort());
    ASSERT_TRUE(pB);
    pHost->SimulateReceiveLoss(10, 3);
    ASSERT_TRUE(pHost->Start(&host) && pB->Start(&b));
    ASSERT_TRUE(WaitFor([&] { return host.Players() == 2 && b.Players() == 2; }));
    constexpr int COUNT = 40;
    for (int i = 0; i < COUNT; ++i) {
        const std::string strText = "last" + std::to_string(i);
        pB->SendTo(pHost->GetLocalId(), strText.data(), strText.size(), PEER_SEND_GUARANTEED, 0, 0);
    }
    pB->Close();
    EXPECT_TRUE(WaitFor([&] { return host.Received() == size_t(COUNT); }));
}

// A handler that holds the first payload it is handed until it is let go, as a game holds its lock
// through a world load.
struct CHoldingHandler final : IPeerHandler {
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bHolding = false;
    bool m_bLetGo = false;
    size_t m_nReceived = 0;

    void OnPlayerCreated(PeerId, bool, bool) override {}
    void OnPlayerDestroyed(PeerId) override {}
    void OnReceive(PeerId, std::vector<uint8_t>&&) override
    {
        std::unique_lock lock(m_mutex);
        m_bHolding = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_bLetGo; });
        ++m_nReceived;
    }
    void OnSendComplete(uint64_t, bool) override {}
    void OnSessionTerminated() override {}
    void WaitUntilHolding()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_bHolding; });
    }
    void LetGo()
    {
        std::lock_guard lock(m_mutex);
        m_bLetGo = true;
        m_changed.notify_all();
    }
    size_t Received()
    {
        std::lock_guard lock(m_mutex);
        return m_nReceived;
    }
};

// While its handler is held up the joiner still serves its links: what it sends goes out, and what it
// is sent is answered, so the other side never gives the link up; the held payloads come after.
TEST(EnetPeerTransport, AHandlerThatIsHeldUpKeepsItsLinksServed)
{
    CCollector host;
    CHoldingHandler joiner;
    auto pHost = CEnetPeerTransport::Host("127.0.0.1", 0);
    ASSERT_TRUE(pHost);
    auto pJoiner = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", pHost->GetPort());
    ASSERT_TRUE(pJoiner && pHost->Start(&host) && pJoiner->Start(&joiner));
    ASSERT_TRUE(WaitFor([&] { return host.Players() == 2; }));

    pHost->SendTo(pJoiner->GetLocalId(), "first", 5, PEER_SEND_GUARANTEED, 0, 0);
    pHost->SendTo(pJoiner->GetLocalId(), "second", 6, PEER_SEND_GUARANTEED, 0, 0);
    joiner.WaitUntilHolding();
    pJoiner->SendTo(pHost->GetLocalId(), "held", 4, PEER_SEND_GUARANTEED, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return host.Received() == 1; }));
    EXPECT_EQ(host.Players(), 2u);

    joiner.LetGo();
    EXPECT_TRUE(WaitFor([&] { return joiner.Received() == 2; }));
    // Closing while events wait for the handler drops them and returns.
    pJoiner->Close();
}

} // namespace

namespace {

// The refused peer is told: its session ends, with the reason the host gave, before it ever counted as
// having reached a host.
std::mutex s_reportsMutex;
std::vector<std::string> s_arrReports;

void KeepReport(const char* szMessage)
{
    std::lock_guard lock(s_reportsMutex);
    s_arrReports.emplace_back(szMessage);
}

TEST(EnetPeerTransport, APeerOfAnotherApplicationIsRefused)
{
    {
        std::lock_guard lock(s_reportsMutex);
        s_arrReports.clear();
    }
    const PlatformReportFn pfnBefore = PeerReportHook().Set(KeepReport);
    CCollector host, same, other;
    auto pHost = CEnetPeerTransport::Host("127.0.0.1", 0);
    ASSERT_TRUE(pHost);
    auto pSame = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", pHost->GetPort());
    auto pOther = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", pHost->GetPort());
    ASSERT_TRUE(pSame && pOther);
    const CEnetPeerTransport::ApplicationId id = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    CEnetPeerTransport::ApplicationId otherId = id;
    otherId[15] ^= 1;
    pHost->SetApplicationId(id);
    pSame->SetApplicationId(id);
    pOther->SetApplicationId(otherId);
    ASSERT_TRUE(pHost->Start(&host) && pOther->Start(&other) && pSame->Start(&same));
    ASSERT_TRUE(WaitFor([&] { return host.Players() == 2 && same.Players() == 2; }));
    // The other application's peer took part in nothing meanwhile.
    EXPECT_EQ(other.Players(), 1u);
    EXPECT_EQ(host.m_setPlayers.count(pOther->GetLocalId()), 0u);
    ASSERT_TRUE(WaitFor([&] { return other.m_bTerminated.load(); }));
    EXPECT_FALSE(same.m_bTerminated);
    PeerReportHook().Set(pfnBefore);
    std::lock_guard lock(s_reportsMutex);
    ASSERT_EQ(s_arrReports.size(), 1u);
    EXPECT_NE(s_arrReports[0].find("refused the link: it plays another program or other game data"), std::string::npos)
        << s_arrReports[0];
    EXPECT_NE(s_arrReports[0].find("127.0.0.1:" + std::to_string(pHost->GetPort())), std::string::npos)
        << s_arrReports[0];
}

} // namespace

TEST(EnetPeerTransport, AHostOnTheGamePortAnswersAnEnumerationOfItsOwnIdentity)
{
    const CEnetPeerTransport::ApplicationId game{1, 2, 3}, otherGame{9};
    CCollector host, joiner;
    auto pHost = CEnetPeerTransport::Host("127.0.0.1", 0);
    ASSERT_TRUE(pHost);
    pHost->SetApplicationId(game);
    pHost->SetEnumerationAnswer({'L', 'a', 'n', ' ', '1'});
    ASSERT_TRUE(pHost->Start(&host));

    const std::vector<SEnetHostAnswer> arrHosts =
        CEnetPeerTransport::EnumerateHosts("127.0.0.1", pHost->GetPort(), game, 5000, 1);
    ASSERT_EQ(arrHosts.size(), 1u);
    EXPECT_EQ(arrHosts[0].m_strAddress, "127.0.0.1");
    EXPECT_EQ(arrHosts[0].m_nPort, pHost->GetPort());
    EXPECT_EQ(std::string(arrHosts[0].m_arrAnswer.begin(), arrHosts[0].m_arrAnswer.end()), "Lan 1");

    // The session still takes joiners on the port that answers enumerations.
    auto pJoiner = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", pHost->GetPort());
    ASSERT_TRUE(pJoiner);
    pJoiner->SetApplicationId(game);
    ASSERT_TRUE(pJoiner->Start(&joiner));
    ASSERT_TRUE(WaitFor([&] { return joiner.Players() == 2; }));

    // Neither another game nor a peer that is no host answers (both asked with a short bound).
    EXPECT_TRUE(CEnetPeerTransport::EnumerateHosts("127.0.0.1", pHost->GetPort(), otherGame, 100, 1).empty());
    EXPECT_TRUE(CEnetPeerTransport::EnumerateHosts("127.0.0.1", pJoiner->GetPort(), game, 100, 1).empty());
}

// The simulated medium: players appear on every peer, datagrams arrive after their latency with the
// sender the medium saw, losses and duplicates follow the conditions and repeat with the seed.
#include "platform/peer/LoopbackPeerNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace {

// Keeps every callback in the order it came. It needs no lock: the tests read it on their own
// thread, right after Pump has delivered the callbacks.
struct CRecorder final : IPeerHandler {
    std::vector<std::pair<PeerId, bool>> m_arrCreated;
    std::vector<PeerId> m_arrDestroyed;
    std::vector<std::pair<PeerId, std::string>> m_arrReceived;
    std::vector<std::pair<uint64_t, bool>> m_arrCompleted;
    int m_nTerminated = 0;
    std::vector<PeerId> m_arrNewHosts;
    // Players reported as host when created.
    std::vector<PeerId> m_arrCreatedHosts;

    void OnPlayerCreated(PeerId nId, bool bLocal, bool bHost) override
    {
        m_arrCreated.emplace_back(nId, bLocal);
        if (bHost)
            m_arrCreatedHosts.push_back(nId);
    }
    void OnHostMigrated(PeerId nNewHost) override { m_arrNewHosts.push_back(nNewHost); }
    void OnPlayerDestroyed(PeerId nId) override { m_arrDestroyed.push_back(nId); }
    void OnReceive(PeerId nFrom, std::vector<uint8_t>&& arrData) override
    {
        m_arrReceived.emplace_back(nFrom, std::string(arrData.begin(), arrData.end()));
    }
    void OnSendComplete(uint64_t nContext, bool bDelivered) override { m_arrCompleted.emplace_back(nContext, bDelivered); }
    void OnSessionTerminated() override { ++m_nTerminated; }
};

// A medium with two started peers, A and B.
struct STwoPeers {
    // The members are initialised before this body runs, so both endpoints already exist. They are
    // declared after the network and the recorders, and so are destroyed before them.
    explicit STwoPeers(const SLoopbackConditions& conditions) : network(conditions)
    {
        pA->Start(&a);
        pB->Start(&b);
    }
    CLoopbackPeerNetwork network;
    CRecorder a, b;
    std::unique_ptr<IPeerTransport> pA = network.CreateEndpoint();
    std::unique_ptr<IPeerTransport> pB = network.CreateEndpoint();
};

TEST(LoopbackPeerNetwork, PlayersAppearOnEveryPeerAndLeave)
{
    CLoopbackPeerNetwork network({});
    CRecorder a, b, c;
    auto pA = network.CreateEndpoint();
    auto pB = network.CreateEndpoint();
    auto pC = network.CreateEndpoint();
    // The order of the starts matters below: the first peer is the host, and the oldest one left
    // takes over from it.
    ASSERT_TRUE(pA->Start(&a) && pB->Start(&b) && pC->Start(&c));
    network.Pump();
    // Three and not two, since a peer is told of itself as well; its own entry comes first and is
    // marked local.
    ASSERT_EQ(a.m_arrCreated.size(), 3u);
    EXPECT_EQ(a.m_arrCreated[0], std::make_pair(pA->GetLocalId(), true));
    EXPECT_EQ(c.m_arrCreated.size(), 3u);
    const PeerId nB = pB->GetLocalId();
    pB->Close();
    network.Pump();
    EXPECT_EQ(a.m_arrDestroyed, std::vector<PeerId>{nB});
    EXPECT_EQ(c.m_arrDestroyed.size(), 1u);
    // A closed endpoint refuses to send and says so by its return value.
    EXPECT_FALSE(pB->SendTo(PEER_ALL_PLAYERS, "x", 1, 0, 0, 0));
    // The peer that left was not the host, so no new host is announced.
    EXPECT_TRUE(c.m_arrNewHosts.empty());
    // The host's leaving makes the oldest remaining peer host, and a peer starting later learns so.
    auto pD = network.CreateEndpoint();
    CRecorder d;
    ASSERT_TRUE(pD->Start(&d));
    network.Pump();
    pA->Close();
    network.Pump();
    // C started before D and is therefore the oldest peer left. Both must name it, and exactly
    // once.
    EXPECT_EQ(c.m_arrNewHosts, std::vector<PeerId>{pC->GetLocalId()});
    EXPECT_EQ(d.m_arrNewHosts, std::vector<PeerId>{pC->GetLocalId()});
    EXPECT_EQ(d.m_arrDestroyed, std::vector<PeerId>{pA->GetLocalId()});
    // This peer closed before the change of host, so it must hear nothing of it.
    EXPECT_TRUE(b.m_arrNewHosts.empty());
    // The session outlives its host: a migration takes the place of a termination.
    EXPECT_EQ(c.m_nTerminated + d.m_nTerminated, 0);
    auto pE = network.CreateEndpoint();
    CRecorder e;
    ASSERT_TRUE(pE->Start(&e));
    network.Pump();
    // A peer that starts after the migration gets no migration event; it learns the host from the
    // flag given when the players are created.
    EXPECT_EQ(e.m_arrCreatedHosts, std::vector<PeerId>{pC->GetLocalId()});
}

TEST(LoopbackPeerNetwork, DatagramsArriveAfterTheirLatencyFromTheRealSender)
{
    SLoopbackConditions conditions;
    // Equal bounds take the chance out of the latency, so the arrival can be checked to the
    // millisecond.
    conditions.m_nMinLatencyMs = conditions.m_nMaxLatencyMs = 10;
    STwoPeers peers(conditions);
    // The names bind to the members by position, so they must follow the order in which STwoPeers
    // declares them.
    auto& [network, a, b, pA, pB] = peers;
    // Delivers the players' arrival first, so the later pumps concern the datagrams.
    network.Pump();
    ASSERT_TRUE(pA->SendTo(pB->GetLocalId(), "hi", 2, 0, 0, 7));
    // The medium's clock moves only when told to: at 9 ms the datagram is still on its way, and
    // one more millisecond makes the 10.
    network.AdvanceMs(9);
    network.Pump();
    EXPECT_TRUE(b.m_arrReceived.empty());
    network.AdvanceMs(1);
    network.Pump();
    ASSERT_EQ(b.m_arrReceived.size(), 1u);
    EXPECT_EQ(b.m_arrReceived[0], std::make_pair(pA->GetLocalId(), std::string("hi")));
    // The completion hands back the context given to SendTo, here 7, so a sender can match it to
    // its send.
    EXPECT_EQ(a.m_arrCompleted, (std::vector<std::pair<uint64_t, bool>>{{7, true}}));
    // To all players: the sender gets its own copy.
    pA->SendTo(PEER_ALL_PLAYERS, "all", 3, PEER_SEND_NOCOMPLETE, 0, 9);
    network.AdvanceMs(10);
    network.Pump();
    EXPECT_EQ(a.m_arrReceived.size(), 1u);
    EXPECT_EQ(b.m_arrReceived.size(), 2u);
    // Still the one entry from the first send: PEER_SEND_NOCOMPLETE keeps context 9 from being
    // reported.
    EXPECT_EQ(a.m_arrCompleted.size(), 1u);
}

// Sends 2000 unguaranteed and 200 guaranteed datagrams under 10 % loss and duplication; returns what
// arrived, in order.
std::vector<std::string> RunLossy(uint32_t nSeed, SLoopbackCounters* pCounters)
{
    SLoopbackConditions conditions;
    conditions.m_nSeed = nSeed;
    conditions.m_nLossPercent = 10;
    conditions.m_nDuplicatePercent = 10;
    conditions.m_nReorderPercent = 10;
    STwoPeers peers(conditions);
    auto& [network, a, b, pA, pB] = peers;
    for (int i = 0; i < 2200; ++i) {
        // Every eleventh datagram is guaranteed: 2200 / 11 gives 200 of them and leaves 2000
        // others.
        const std::string strText = (i % 11 == 10 ? "g" : "u") + std::to_string(i);
        pA->SendTo(pB->GetLocalId(), strText.data(), strText.size(), i % 11 == 10 ? PEER_SEND_GUARANTEED : 0, 0, 0);
        network.AdvanceMs(1);
        network.Pump();
    }
    // Leaves time for what is still delayed or being sent again; without it the last guaranteed
    // datagrams could be missing.
    network.AdvanceMs(1000);
    network.Pump();
    *pCounters = network.GetCounters();
    std::vector<std::string> arrTexts;
    for (const auto& received : b.m_arrReceived)
        arrTexts.push_back(received.second);
    return arrTexts;
}

TEST(LoopbackPeerNetwork, LossAndDuplicationFollowTheConditionsAndTheSeed)
{
    SLoopbackCounters counters, again;
    const std::vector<std::string> arrFirst = RunLossy(5, &counters);
    // Compares the whole sequence, so the same seed must repeat the order of arrival as well as
    // the losses.
    EXPECT_EQ(RunLossy(5, &again), arrFirst);
    // Ten percent of some 2000 datagrams is about 200; the wide bounds allow for chance, so
    // another seed should pass too.
    EXPECT_GT(counters.m_nLost, 100u);
    EXPECT_LT(counters.m_nLost, 300u);
    EXPECT_GT(counters.m_nDuplicated, 100u);
    // Guaranteed datagrams arrive once each and in order.
    std::vector<std::string> arrGuaranteed;
    std::map<std::string, int> mapSeen;
    for (const std::string& strText : arrFirst) {
        ++mapSeen[strText];
        if (strText[0] == 'g')
            arrGuaranteed.push_back(strText);
    }
    // Stops the test here if the count is off, because the loop below reads 200 entries by index.
    ASSERT_EQ(arrGuaranteed.size(), 200u);
    // Send number i * 11 + 10 was the guaranteed one: i = 0 gives "g10" and i = 199 gives "g2199".
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(arrGuaranteed[i], "g" + std::to_string(i * 11 + 10));
    // The guaranteed texts were just shown to come once each, so a text seen twice is an
    // unguaranteed one.
    EXPECT_TRUE(std::any_of(mapSeen.begin(), mapSeen.end(), [](const auto& seen) { return seen.second == 2; }));
}

TEST(LoopbackPeerNetwork, StatisticsCountWhatIsStillOnTheWay)
{
    SLoopbackConditions conditions;
    conditions.m_nMinLatencyMs = conditions.m_nMaxLatencyMs = 50;
    STwoPeers peers(conditions);
    auto& [network, a, b, pA, pB] = peers;
    network.Pump();
    // The clock is not advanced after these two sends, so both still count as queued when the
    // statistics are read.
    pA->SendTo(pB->GetLocalId(), "12345", 5, PEER_SEND_PRIORITY_HIGH, 0, 0);
    pA->SendTo(pB->GetLocalId(), "123", 3, 0, 0, 0);
    SPeerStats stats;
    ASSERT_TRUE(pA->GetStats(pB->GetLocalId(), stats));
    // 50 ms each way make a round trip of 100.
    EXPECT_EQ(stats.m_nRoundTripMs, 100u);
    EXPECT_EQ(stats.m_arrQueuedMessages[PEER_PRIORITY_HIGH], 1u);
    EXPECT_EQ(stats.m_arrQueuedBytes[PEER_PRIORITY_HIGH], 5u);
    // A send without a priority flag is counted as normal; its 3 bytes stay apart from the 5 sent
    // with high priority.
    EXPECT_EQ(stats.m_arrQueuedBytes[PEER_PRIORITY_NORMAL], 3u);
    // For an id that belongs to no peer the call answers false.
    EXPECT_FALSE(pA->GetStats(12345, stats));
}

} // namespace

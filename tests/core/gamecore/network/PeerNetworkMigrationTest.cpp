// A running game survives the loss of its host: the oldest remaining peer takes over, gathers every
// peer's turn report, merges the turn history and resends each peer what it lacks, so the turns go on
// identically everywhere and no order runs twice.
#include "LoopbackSession.h"

#include "common/ErrorCapture.h"
#include "gamecore/network/BufferedPacket.h"
#include "platform/io/LittleEndian.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

void LeaveSession(SLockstepPeer& peer)
{
    peer.m_layer.Shutdown();
    peer.m_bLeft = true;
}

struct SMigrationCase {
    int m_nPeers;
    int m_nTicksBefore;
    // Loss on the medium; without it the peers' histories differ only by what was on its way.
    bool m_bLossy;
};

class HostMigration : public ::testing::TestWithParam<SMigrationCase> {};

TEST_P(HostMigration, TheGamePlaysOnWithTheSameTurnsEverywhereAndEachOrderOnce)
{
    const SMigrationCase& c = GetParam();
    CLoopbackSession session(c.m_nPeers, c.m_bLossy ? LossyConditions(uint32_t(c.m_nPeers) * 11 + 3, 10) : SLoopbackConditions());
    session.Run(c.m_nTicksBefore, 3);
    const size_t nTurnsBefore = session.m_arrPeers[1]->m_nTurns;
    ASSERT_GT(nTurnsBefore, 10u);
    LeaveSession(*session.m_arrPeers[0]);
    session.Run(900, 3);
    session.Run(600, 0);

    EXPECT_TRUE(session.m_arrPeers[1]->m_layer.GetStatus().m_nState & NET_HOST);
    for (size_t i = 2; i < session.m_arrPeers.size(); ++i)
        EXPECT_FALSE(session.m_arrPeers[i]->m_layer.GetStatus().m_nState & NET_HOST);
    session.ExpectIdenticalTurns(nTurnsBefore + 100);
    EXPECT_GT(session.ExpectEachCommandOnce(), 300);
}

INSTANTIATE_TEST_SUITE_P(PeerNetworkLayer, HostMigration,
                         ::testing::Values(SMigrationCase{2, 200, false}, SMigrationCase{3, 300, false},
                                           SMigrationCase{4, 450, true}, SMigrationCase{8, 300, true}));

TEST(PeerNetworkLayer, TwoHostsLeavingInTurnLeaveTheLastPeersInStep)
{
    CLoopbackSession session(4, LossyConditions(5, 10));
    session.Run(300, 3);
    LeaveSession(*session.m_arrPeers[0]);
    session.Run(300, 3);
    LeaveSession(*session.m_arrPeers[1]);
    session.Run(600, 3);
    session.Run(600, 0);
    EXPECT_TRUE(session.m_arrPeers[2]->m_layer.GetStatus().m_nState & NET_HOST);
    session.ExpectIdenticalTurns(200);
    session.ExpectEachCommandOnce();
}

// A raw third player beside two layers: it speaks the resynchronisation messages itself.
struct CRawMember final : IPeerHandler {
    std::mutex m_mutex;
    std::vector<std::pair<PeerId, std::vector<uint8_t>>> m_arrReceived;

    void OnPlayerCreated(PeerId, bool, bool) override {}
    void OnPlayerDestroyed(PeerId) override {}
    void OnSendComplete(uint64_t, bool) override {}
    void OnSessionTerminated() override {}
    void OnReceive(PeerId nFrom, std::vector<uint8_t>&& arrData) override
    {
        std::lock_guard lock(m_mutex);
        m_arrReceived.emplace_back(nFrom, std::move(arrData));
    }
    // The lowest sequence of the turn packets received from nFrom (INT32_MAX when none), and whether a
    // turn report came from it.
    int32_t LowestTurnSequence(PeerId nFrom, bool* pbAsked)
    {
        std::lock_guard lock(m_mutex);
        int32_t nLowest = INT32_MAX;
        *pbAsked = false;
        for (auto& [nSender, arr] : m_arrReceived) {
            SPacketHeader header;
            std::vector<CCommandRef> arrBuffers;
            if (nSender != nFrom || arr.size() < 4)
                continue;
            if (LoadLE32(arr.data()) == PAYLOAD_TURN_REPORT)
                *pbAsked = true;
            if (LoadLE32(arr.data()) == PAYLOAD_TURNS && ParseBufferedPacket(arr, header, arrBuffers))
                nLowest = std::min(nLowest, header.m_nSequence - int32_t(header.m_nCount) + 1);
        }
        return nLowest;
    }
};

struct SRawMigration {
    CLoopbackPeerNetwork m_network{{}};
    std::vector<std::unique_ptr<SLockstepPeer>> m_arrPeers;
    std::unique_ptr<IPeerTransport> m_pRaw;
    CRawMember m_raw;
    PeerId m_nHost = 0;
    int32_t m_nSequence = -1;
    CErrorCapture m_errors;

    SRawMigration()
    {
        for (int i = 0; i < 2; ++i) {
            m_arrPeers.push_back(std::make_unique<SLockstepPeer>());
            m_arrPeers.back()->m_pTransport = m_network.CreateEndpoint();
        }
        m_pRaw = m_network.CreateEndpoint();
        m_pRaw->Start(&m_raw);
        StartLockstep(m_arrPeers, false, [this] { m_network.Pump(); });
        for (auto& pPeer : m_arrPeers)
            pPeer->m_layer.MarkAllPlayersReady();
        m_nHost = m_arrPeers[0]->m_pTransport->GetLocalId();
        Run(200);
        LeaveSession(*m_arrPeers[0]);
        m_nHost = NewHost();
        m_nSequence = -1;
        m_network.Pump();
    }
    // Every tick the raw player sends the host a keep-alive, claiming to be as far as anybody.
    void Run(int nTicks)
    {
        const uint8_t nKeepAlive = CTRL_KEEP_ALIVE;
        for (int t = 0; t < nTicks; ++t) {
            SCommandBuffer keepAlive(0, CMD_DROPPABLE, 0, &nKeepAlive, 1, 0);
            SPacketHeader header;
            header.m_nClass = PAYLOAD_COMMANDS;
            header.m_nSequence = ++m_nSequence;
            header.m_nTurn = 0xFFFFFF;
            const std::vector<uint8_t> arrPacket = BuildBufferedPacket(header, {&keepAlive});
            m_pRaw->SendTo(m_nHost, arrPacket.data(), arrPacket.size(), 0, 0, 0);
            for (size_t i = 0; i < m_arrPeers.size(); ++i)
                if (!m_arrPeers[i]->m_bLeft)
                    m_arrPeers[i]->Tick(int(i), 3);
            m_network.AdvanceMs(TICK_MS);
            m_network.Pump();
        }
    }
    PeerId NewHost() const { return m_arrPeers[1]->m_pTransport->GetLocalId(); }
    void Send(const std::vector<uint8_t>& arr) { m_pRaw->SendTo(NewHost(), arr.data(), arr.size(), PEER_SEND_GUARANTEED, 0, 0); }
    void Report(int32_t nSequence)
    {
        std::vector<uint8_t> arr(8);
        StoreLE32(arr.data(), PAYLOAD_TURN_REPORT);
        StoreLE32(arr.data() + 4, uint32_t(nSequence));
        Send(arr);
    }
    size_t NewHostTurns() const { return m_arrPeers[1]->m_nTurns; }
};

// A report of sequence 0 is a report like any other (the new host must not wait for ever), and an
// empty history (-1) is the least advanced, not the most: the new host resends from the next sequence.
class TurnReport : public ::testing::TestWithParam<int32_t> {};

TEST_P(TurnReport, TheNewHostResendsFromTheSequenceAfterTheReport)
{
    SRawMigration migration;
    migration.Run(5);
    const size_t nTurnsWaiting = migration.NewHostTurns();
    migration.Run(20);
    EXPECT_LE(migration.NewHostTurns(), nTurnsWaiting + 1) << "turns went on before every player reported";
    migration.Report(GetParam());
    migration.Run(60);
    bool bAsked = false;
    EXPECT_EQ(migration.m_raw.LowestTurnSequence(migration.NewHost(), &bAsked), GetParam() + 1);
    EXPECT_FALSE(bAsked);
    EXPECT_GT(migration.NewHostTurns(), nTurnsWaiting + 5);
}

INSTANTIATE_TEST_SUITE_P(PeerNetworkLayer, TurnReport, ::testing::Values(-1, 0));

TEST(PeerNetworkLayer, TheNewHostTakesTurnHistoryOnlyWhenItAskedAndOnlyWhole)
{
    SRawMigration migration;
    CErrorCapture& errors = migration.m_errors;
    errors.Clear();
    // Unasked history is refused.
    std::vector<uint8_t> arrUnasked = {uint8_t(PAYLOAD_TURN_HISTORY), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    migration.Send(arrUnasked);
    migration.Run(3);
    EXPECT_TRUE(errors.Contains("was not asked for"));

    // Claiming to be far ahead makes the raw player the one asked; its history then lies about its size.
    migration.Report(1000000);
    migration.Run(5);
    bool bAsked = false;
    migration.m_raw.LowestTurnSequence(migration.NewHost(), &bAsked);
    ASSERT_TRUE(bAsked);
    const size_t nTurnsWaiting = migration.NewHostTurns();
    std::vector<uint8_t> arrDamaged = {uint8_t(PAYLOAD_TURN_HISTORY), 0, 0, 0, 200, 0, 0, 0, 0xFF, 0xFF, 0, 0, 1, 2, 0};
    migration.Send(arrDamaged);
    migration.Run(60);
    EXPECT_TRUE(errors.Contains("turn history of 15 bytes is damaged"));
    // The new host goes on with its own history.
    EXPECT_GT(migration.NewHostTurns(), nTurnsWaiting + 5);
}

} // namespace

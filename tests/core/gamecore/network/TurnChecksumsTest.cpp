// Peers compare the checksums of their worlds turn by turn: equal worlds pass, a difference is reported
// with its turn and player on every peer that sees it, whichever side reaches the turn first.
#include "gamecore/network/TurnChecksums.h"

#include "LockstepHarness.h"
#include "common/ErrorCapture.h"
#include "platform/peer/LoopbackPeerNetwork.h"

#include <gtest/gtest.h>

namespace {

struct CChecksumSession {
    CLoopbackPeerNetwork m_network{{}};
    std::vector<std::unique_ptr<SLockstepPeer>> m_arrPeers;
    CTurnChecksums m_arrChecksums[3];

    CChecksumSession()
    {
        for (int i = 0; i < 3; ++i) {
            m_arrPeers.push_back(std::make_unique<SLockstepPeer>());
            m_arrPeers.back()->m_pTransport = m_network.CreateEndpoint();
        }
        StartLockstep(m_arrPeers, false, [this] { m_network.Pump(); });
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(m_arrChecksums[i].Attach(m_arrPeers[size_t(i)]->m_layer));
    }
    void Settle()
    {
        for (int t = 0; t < 5; ++t) {
            m_network.AdvanceMs(20);
            m_network.Pump();
            for (auto& pPeer : m_arrPeers)
                pPeer->m_layer.Update();
        }
    }
};

} // namespace

TEST(TurnChecksums, ADifferenceIsReportedWithItsTurnAndPlayerOnEveryPeer)
{
    CChecksumSession session;
    CErrorCapture errors;
    // Peer 2 is one turn late with its records, so the others' checksums wait for it.
    for (uint32_t nTurn = 1; nTurn <= 20; ++nTurn) {
        for (int i = 0; i < 3; ++i) {
            const uint32_t nRecorded = i == 2 ? nTurn - 1 : nTurn;
            if (nRecorded > 0)
                session.m_arrChecksums[i].RecordLocal(nRecorded, nRecorded * 7 + (i == 2 && nRecorded >= 12 ? 1 : 0));
        }
        session.Settle();
    }
    const int nSlotOfLate = session.m_arrPeers[0]->m_layer.SlotOf(session.m_arrPeers[2]->m_pTransport->GetLocalId());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(session.m_arrChecksums[i].GetFirstMismatch().m_nTurn, 12u) << i;
        EXPECT_EQ(session.m_arrChecksums[i].GetMismatchCount(), 8u) << i;
        // Every turn of the other on-time peer, and every turn the late one recorded.
        EXPECT_EQ(session.m_arrChecksums[i].GetComparedCount(), 20u + 19u) << i;
    }
    EXPECT_EQ(session.m_arrChecksums[0].GetFirstMismatch().m_nSlot, nSlotOfLate);
    EXPECT_EQ(session.m_arrChecksums[2].GetFirstMismatch().m_nTurn, 12u);
    EXPECT_EQ(session.m_arrChecksums[2].GetMismatchCount(), 16u);
    // Reported once per peer that saw it.
    EXPECT_EQ(errors.Count(), 3u);
    EXPECT_TRUE(errors.Contains("turn 12"));
}

TEST(TurnChecksums, EqualWorldsPassAndADamagedMessageIsRefused)
{
    CChecksumSession session;
    CErrorCapture errors;
    for (uint32_t nTurn = 0; nTurn < 30; ++nTurn) {
        for (CTurnChecksums& checksums : session.m_arrChecksums)
            checksums.RecordLocal(nTurn, 0xC0FFEE00u + nTurn);
        session.Settle();
    }
    for (CTurnChecksums& checksums : session.m_arrChecksums) {
        EXPECT_EQ(checksums.GetMismatchCount(), 0u);
        EXPECT_EQ(checksums.GetComparedCount(), 60u);
    }
    EXPECT_EQ(errors.Count(), 0u);
    const uint8_t arrShort[] = {0x10, 0, 0x79, 0, 1, 0, 0, 0};
    EXPECT_EQ(session.m_arrChecksums[0].OnMessage(1, arrShort, sizeof(arrShort)), 0);
    EXPECT_TRUE(errors.Contains("world checksum message"));
}

// A copy that ends on a turn waits for every other player's checksum of it; one that left is not waited for.
TEST(TurnChecksums, AnEndTurnIsReportedOnceEveryOtherPlayerSentIts)
{
    CChecksumSession session;
    for (uint32_t nTurn = 1; nTurn <= 5; ++nTurn)
        for (int i = 0; i < 2; ++i)
            session.m_arrChecksums[i].RecordLocal(nTurn, nTurn);
    session.m_arrChecksums[2].RecordLocal(1, 1);
    session.Settle();
    EXPECT_FALSE(session.m_arrChecksums[0].HaveOthersReported(5));
    EXPECT_TRUE(session.m_arrChecksums[0].HaveOthersReported(1));
    EXPECT_TRUE(session.m_arrChecksums[2].HaveOthersReported(5));

    session.m_arrPeers[2]->m_pTransport->Close();
    session.Settle();
    EXPECT_TRUE(session.m_arrChecksums[0].HaveOthersReported(5));
    EXPECT_FALSE(session.m_arrChecksums[0].HaveOthersReported(6));
}

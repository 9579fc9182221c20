// The lockstep session end to end on the simulated medium: every peer delivers the same turns in the
// same order, each command once, under loss, reordering and duplication; pause requests pause every
// peer and are answered; the host adapts the turn length.
#include "LoopbackSession.h"

#include "common/ErrorCapture.h"
#include "gamecore/network/BufferedPacket.h"
#include "gamecore/network/NetworkTuning.h"
#include "gamecore/network/OutBufferedStream.h"
#include "platform/io/LittleEndian.h"
#include "platform/peer/LoopbackPeerNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// Runs nPeers under 10 % loss, duplication and reordering with a command every third world tick, then
// quietly; every peer must deliver the same turns and every command exactly once.
void ExpectLockstepUnderLoss(int nPeers, uint32_t nSeed)
{
    CLoopbackSession session(nPeers, LossyConditions(nSeed, 10));
    session.Run(1500, 3);
    // Quiet ending: no more commands, so every issued one has time to arrive.
    session.Run(600, 0);
    session.ExpectIdenticalTurns(150);

    const int nIssued = session.ExpectEachCommandOnce();
    EXPECT_GT(nIssued, 100);
}

class LockstepUnderLoss : public ::testing::TestWithParam<int> {};

TEST_P(LockstepUnderLoss, EveryPeerDeliversTheSameTurnsAndEachCommandOnce)
{
    ExpectLockstepUnderLoss(GetParam(), uint32_t(GetParam()) * 7 + 1);
}

// With one-tick turns and an age limit of one turn, reliable commands are resent while their first copy
// is still on its way: the host must pass each on once.
TEST(PeerNetworkLayer, AResentReliableCommandRunsOnce)
{
    SNetworkTuning& tuning = GetNetworkTuning();
    const SNetworkTuning saved = tuning;
    tuning.m_nAdaptiveTurnLength = 0;
    tuning.m_nInitialTurnLength = 1;
    tuning.m_nMaxClientsDiff = 1;
    ExpectLockstepUnderLoss(3, 11);
    tuning = saved;
}

INSTANTIATE_TEST_SUITE_P(Peers, LockstepUnderLoss, ::testing::Values(2, 3, 5, 8));

TEST(PeerNetworkLayer, APauseRequestPausesEveryPeerAndIsAnswered)
{
    CLoopbackSession session(3, SLoopbackConditions());
    session.Run(100, 0);
    EXPECT_FALSE(session.m_arrPeers[1]->m_layer.IsPaused());
    const uint8_t nPause = CTRL_PAUSE;
    session.m_arrPeers[1]->m_layer.SendShortCommand(&nPause, 1);
    session.Run(60, 0);
    for (auto& pPeer : session.m_arrPeers) {
        EXPECT_TRUE(pPeer->m_layer.IsPaused());
        EXPECT_EQ(pPeer->m_game.m_arrPauseAnswers, (std::vector<std::pair<int, bool>>{{1, false}}));
    }
    EXPECT_FALSE(session.m_arrPeers[0]->m_game.m_strWaiting.empty());
    // Another player ends it.
    session.m_arrPeers[2]->m_layer.SendShortCommand(&nPause, 1);
    session.Run(60, 0);
    for (auto& pPeer : session.m_arrPeers)
        EXPECT_FALSE(pPeer->m_layer.IsPaused());
    session.ExpectIdenticalTurns(20);
}

// The packet that carries a pause request is the only copy of it: under heavy loss it must still arrive.
TEST(PeerNetworkLayer, APauseRequestArrivesUnderLoss)
{
    for (uint32_t nSeed = 1; nSeed <= 8; ++nSeed) {
        SLoopbackConditions conditions;
        conditions.m_nSeed = nSeed;
        conditions.m_nLossPercent = 30;
        conditions.m_nReorderPercent = 20;
        CLoopbackSession session(3, conditions);
        session.Run(60, 0);
        const uint8_t nPause = CTRL_PAUSE;
        session.m_arrPeers[1]->m_layer.SendShortCommand(&nPause, 1);
        // Long enough for the turn stream's later resend requests (seconds apart) under this loss.
        session.Run(900, 0);
        for (auto& pPeer : session.m_arrPeers) {
            EXPECT_TRUE(pPeer->m_layer.IsPaused()) << "seed " << nSeed;
            EXPECT_EQ(pPeer->m_game.m_arrPauseAnswers, (std::vector<std::pair<int, bool>>{{1, false}})) << "seed " << nSeed;
        }
    }
}

TEST(PeerNetworkLayer, TurnsWaitUntilEveryPlayerIsReady)
{
    SLoopbackConditions conditions;
    CLoopbackPeerNetwork network(conditions);
    std::vector<std::unique_ptr<SLockstepPeer>> arrPeers;
    for (int i = 0; i < 2; ++i) {
        arrPeers.push_back(std::make_unique<SLockstepPeer>());
        arrPeers.back()->m_pTransport = network.CreateEndpoint();
    }
    for (auto& pPeer : arrPeers)
        pPeer->m_layer.Init(*pPeer->m_pTransport, pPeer->m_game, false);
    network.Pump();
    for (auto& pPeer : arrPeers) {
        pPeer->m_layer.Update();
        pPeer->m_layer.StartGameTurns();
    }
    for (int t = 0; t < 100; ++t) {
        for (size_t i = 0; i < arrPeers.size(); ++i)
            arrPeers[i]->Tick(int(i), 0);
        network.AdvanceMs(TICK_MS);
        network.Pump();
    }
    EXPECT_TRUE(arrPeers[1]->m_layer.IsPaused());
    EXPECT_GT(arrPeers[1]->m_nTurns, 5u);
}

TEST(PeerNetworkLayer, AHostAloneShortensItsTurnsToOne)
{
    CLoopbackSession session(1, SLoopbackConditions());
    EXPECT_EQ(session.m_arrPeers[0]->m_layer.GetTurnLength(), 4);
    session.Run(400, 0);
    EXPECT_EQ(session.m_arrPeers[0]->m_layer.GetTurnLength(), 1);
}

TEST(TurnClock, Crc32AddWordMatchesTheStandardTable)
{
    EXPECT_EQ(Crc32AddWord(0, 0), 0u);
    EXPECT_EQ(Crc32AddWord(0xFFFFFFFFu, 0), 0xDEBB20E3u);
}

TEST(TurnClock, TheNinthPauseOfAPlayerIsRefused)
{
    STurnClock clock;
    bool bRefused = false;
    for (int i = 0; i < MAX_PAUSES_PER_PLAYER; ++i) {
        ASSERT_TRUE(clock.HandlePauseRequest(2, false, CTRL_PAUSE, &bRefused));
        EXPECT_FALSE(bRefused);
        EXPECT_FALSE(clock.HandlePauseRequest(2, false, CTRL_PAUSE, &bRefused)); // ends it
    }
    ASSERT_TRUE(clock.HandlePauseRequest(2, false, CTRL_PAUSE, &bRefused));
    EXPECT_TRUE(bRefused);
    EXPECT_FALSE(clock.IsAnyPause());
    // Only the host pauses the whole session.
    clock.HandlePauseRequest(3, false, CTRL_GLOBAL_PAUSE, &bRefused);
    EXPECT_FALSE(clock.m_bGlobalPause);
    clock.HandlePauseRequest(0, true, CTRL_GLOBAL_PAUSE, &bRefused);
    EXPECT_TRUE(clock.m_bGlobalPause);
}

TEST(TurnClock, TurnValuesFromAPeerAreClamped)
{
    STurnClock clock;
    clock.ApplyTurnValues(0, -5, 1 << 30);
    EXPECT_EQ(clock.m_nTurnLength, MIN_TURN_LENGTH);
    EXPECT_EQ(clock.m_nIOFrequency, MIN_IO_FREQUENCY);
    EXPECT_EQ(clock.m_nMaxClientsDiff, MAX_MAX_CLIENTS_DIFF);
}

} // namespace

namespace {

// A peer that speaks raw packets instead of running a layer.
struct CRawPeer final : IPeerHandler {
    void OnPlayerCreated(PeerId, bool, bool) override {}
    void OnPlayerDestroyed(PeerId) override {}
    void OnReceive(PeerId, std::vector<uint8_t>&&) override {}
    void OnSendComplete(uint64_t, bool) override {}
    void OnSessionTerminated() override {}
};

std::vector<uint8_t> RawPacket(uint32_t nClass, int32_t nSequence, uint32_t nTurn,
                               const std::vector<CCommandRef>& arrOldestFirst)
{
    std::vector<SCommandBuffer*> arrNewestFirst;
    for (auto it = arrOldestFirst.rbegin(); it != arrOldestFirst.rend(); ++it)
        arrNewestFirst.push_back(it->Get());
    SPacketHeader header;
    header.m_nClass = nClass;
    header.m_nSequence = nSequence;
    header.m_nTurn = nTurn;
    return BuildBufferedPacket(header, arrNewestFirst);
}

// A player of the session seen from the wire: the host's turn packets it received, as (newest
// sequence, count) in arrival order.
struct CTurnListener final : IPeerHandler {
    std::vector<std::pair<int32_t, uint32_t>> m_arrPackets;
    void OnPlayerCreated(PeerId, bool, bool) override {}
    void OnPlayerDestroyed(PeerId) override {}
    void OnReceive(PeerId, std::vector<uint8_t>&& arrData) override
    {
        SPacketHeader header;
        std::vector<CCommandRef> arrBuffers;
        if (arrData.size() >= 4 && LoadLE32(arrData.data()) == PAYLOAD_TURNS && ParseBufferedPacket(arrData, header, arrBuffers))
            m_arrPackets.emplace_back(header.m_nSequence, header.m_nCount);
    }
    void OnSendComplete(uint64_t, bool) override {}
    void OnSessionTerminated() override {}
};

// The host sends each turn's commands in one packet, with the turn end; with redundancy on, each packet
// carries the new commands of the packet before it again, and no packet goes twice.
TEST(PeerNetworkLayer, TheBroadcastSendsATurnOnceAndTheNextPacketCarriesItAgain)
{
    SNetworkTuning& tuning = GetNetworkTuning();
    const SNetworkTuning saved = tuning;
    for (const int nRedundancy : {1, 0}) {
        tuning.m_nBroadcastRedundancy = nRedundancy;
        CLoopbackPeerNetwork network({});
        std::vector<std::unique_ptr<SLockstepPeer>> arrPeers;
        for (int i = 0; i < 2; ++i) {
            arrPeers.push_back(std::make_unique<SLockstepPeer>());
            arrPeers.back()->m_pTransport = network.CreateEndpoint();
        }
        std::unique_ptr<IPeerTransport> pListener = network.CreateEndpoint();
        CTurnListener listener;
        ASSERT_TRUE(pListener->Start(&listener));
        StartLockstep(arrPeers, false, [&] { network.Pump(); });
        const PeerId nHost = arrPeers[0]->m_pTransport->GetLocalId();
        for (auto& pPeer : arrPeers)
            pPeer->m_layer.SetPlayerIndex(pListener->GetLocalId(), 2);
        const STurnClock& clock = arrPeers[0]->m_layer.GetTurnClock();
        const uint8_t nKeepAlive = CTRL_KEEP_ALIVE;
        const uint32_t nFirstTurn = clock.m_nTurnEndsSent;
        const size_t nFirstPacket = listener.m_arrPackets.size();
        for (int t = 0; t < 300; ++t) {
            const std::vector<uint8_t> arrPacket = RawPacket(PAYLOAD_COMMANDS, t, clock.m_nTurnEndsSent,
                                                             {CCommandRef(new SCommandBuffer(0, 0, 0, &nKeepAlive, 1, 0))});
            pListener->SendTo(nHost, arrPacket.data(), arrPacket.size(), 0, 0, 0);
            for (size_t i = 0; i < arrPeers.size(); ++i)
                arrPeers[i]->Tick(int(i), 2);
            network.AdvanceMs(TICK_MS);
            network.Pump();
        }
        SCOPED_TRACE(testing::Message() << "redundancy " << nRedundancy);
        const size_t nTurns = clock.m_nTurnEndsSent - nFirstTurn;
        ASSERT_GE(nTurns, 30u);
        const auto& arrPackets = listener.m_arrPackets;
        ASSERT_GE(arrPackets.size(), nFirstPacket + 3);
        EXPECT_LE(arrPackets.size() - nFirstPacket, nTurns + 1);
        EXPECT_GE(arrPackets.size() - nFirstPacket, nTurns - 1);
        for (size_t i = nFirstPacket + 2; i < arrPackets.size(); ++i) {
            const int32_t nNew = arrPackets[i].first - arrPackets[i - 1].first;
            const int32_t nPreviousNew = arrPackets[i - 1].first - arrPackets[i - 2].first;
            ASSERT_GT(nNew, 0) << "packet " << i;
            EXPECT_EQ(int32_t(arrPackets[i].second), nNew + (nRedundancy ? nPreviousNew : 0)) << "packet " << i;
        }
        for (auto& pPeer : arrPeers)
            EXPECT_GE(pPeer->m_nTurns, nTurns);
    }
    tuning = saved;
}

TEST(PeerNetworkLayer, AHostilePeerCannotNameAnotherPlayerRepeatACommandOrFakeTurns)
{
    CLoopbackPeerNetwork network({});
    std::vector<std::unique_ptr<SLockstepPeer>> arrPeers;
    for (int i = 0; i < 2; ++i) {
        arrPeers.push_back(std::make_unique<SLockstepPeer>());
        arrPeers.back()->m_pTransport = network.CreateEndpoint();
    }
    std::unique_ptr<IPeerTransport> pRogue = network.CreateEndpoint();
    CRawPeer rogue;
    ASSERT_TRUE(pRogue->Start(&rogue));
    StartLockstep(arrPeers, false, [&] { network.Pump(); });
    const PeerId nHost = arrPeers[0]->m_pTransport->GetLocalId();
    const PeerId nVictim = arrPeers[1]->m_pTransport->GetLocalId();
    for (auto& pPeer : arrPeers)
        pPeer->m_layer.SetPlayerIndex(pRogue->GetLocalId(), 2);

    CErrorCapture errors;
    const uint8_t nKeepAlive = CTRL_KEEP_ALIVE;
    int32_t nSequence = -1;
    for (int t = 0; t < 400; ++t) {
        std::vector<CCommandRef> arrBuffers{CCommandRef(new SCommandBuffer(0, 0, 0, &nKeepAlive, 1, 0))};
        // The same reliable command twice, under its number 7, claiming to come from the victim.
        if (t == 20 || t == 30)
            arrBuffers.emplace_back(new SCommandBuffer(nVictim, CMD_RELIABLE, 0, "forged", 6, 7));
        nSequence += int32_t(arrBuffers.size());
        std::vector<uint8_t> arrPacket = RawPacket(PAYLOAD_COMMANDS, nSequence, 0, arrBuffers);
        pRogue->SendTo(nHost, arrPacket.data(), arrPacket.size(), 0, 0, 0);
        if (t == 40) {
            // Turns from a player that is not the host, and a packet whose sizes lie.
            std::vector<CCommandRef> arrTurn{CCommandRef(new SCommandBuffer(nHost, 0, 0, "fake", 4, 0)),
                                             CCommandRef(new SCommandBuffer(nHost, 0, 0, "\xFF", 1, 0))};
            std::vector<uint8_t> arrFake = RawPacket(PAYLOAD_TURNS, 1000, 0, arrTurn);
            pRogue->SendTo(nVictim, arrFake.data(), arrFake.size(), 0, 0, 0);
            arrPacket[20] = 200;
            pRogue->SendTo(nHost, arrPacket.data(), arrPacket.size(), 0, 0, 0);
            const std::vector<uint8_t> arrTiny = {11, 0, 0, 0, 1};
            pRogue->SendTo(nHost, arrTiny.data(), arrTiny.size(), 0, 0, 0);
        }
        for (size_t i = 0; i < arrPeers.size(); ++i)
            arrPeers[i]->Tick(int(i), 0);
        network.AdvanceMs(TICK_MS);
        network.Pump();
    }
    EXPECT_GE(errors.Count(), 2u);
    for (auto& pPeer : arrPeers) {
        const std::vector<std::string>& arr = pPeer->m_game.m_arrDelivered;
        EXPECT_EQ(std::count(arr.begin(), arr.end(), "2:forged"), 1);
        EXPECT_EQ(std::count(arr.begin(), arr.end(), "1:forged"), 0);
        EXPECT_EQ(std::count(arr.begin(), arr.end(), "0:fake"), 0);
    }
}

// A third player that speaks raw packets to the host of a two-player session.
struct CRogueSession {
    CLoopbackPeerNetwork m_network{{}};
    std::vector<std::unique_ptr<SLockstepPeer>> m_arrPeers;
    std::unique_ptr<IPeerTransport> m_pRogue;
    CRawPeer m_rogue;
    int32_t m_nSequence = -1;

    CRogueSession()
    {
        for (int i = 0; i < 2; ++i) {
            m_arrPeers.push_back(std::make_unique<SLockstepPeer>());
            m_arrPeers.back()->m_pTransport = m_network.CreateEndpoint();
        }
        m_pRogue = m_network.CreateEndpoint();
        EXPECT_TRUE(m_pRogue->Start(&m_rogue));
        StartLockstep(m_arrPeers, false, [&] { m_network.Pump(); });
        for (auto& pPeer : m_arrPeers)
            pPeer->m_layer.SetPlayerIndex(m_pRogue->GetLocalId(), 2);
    }
    CPeerNetworkLayer& Host() { return m_arrPeers[0]->m_layer; }
    // Packs the commands (oldest first) as the next sequences and returns the packet.
    std::vector<uint8_t> NextPacket(const std::vector<std::string>& arrCommands, uint32_t nTurn)
    {
        std::vector<CCommandRef> arrBuffers;
        for (const std::string& str : arrCommands)
            arrBuffers.emplace_back(new SCommandBuffer(0, 0, 0, str.data(), uint32_t(str.size()), 0));
        m_nSequence += int32_t(arrBuffers.size());
        return RawPacket(PAYLOAD_COMMANDS, m_nSequence, nTurn, arrBuffers);
    }
    void SendToHost(const std::vector<uint8_t>& arrPacket)
    {
        m_pRogue->SendTo(m_arrPeers[0]->m_pTransport->GetLocalId(), arrPacket.data(), arrPacket.size(), 0, 0, 0);
    }
    void Tick()
    {
        for (size_t i = 0; i < m_arrPeers.size(); ++i)
            m_arrPeers[i]->Tick(int(i), 0);
        m_network.AdvanceMs(TICK_MS);
        m_network.Pump();
    }
    int Delivered(const std::string& strCommand)
    {
        const std::vector<std::string>& arr = m_arrPeers[1]->m_game.m_arrDelivered;
        return int(std::count(arr.begin(), arr.end(), "2:" + strCommand));
    }
};

// A player reports the turn it reached in every packet; it cannot have reached more than the host sent,
// and it cannot close turns or set their values.
TEST(PeerNetworkLayer, AHostilePeerCannotStallTheHostOrSetTheTurnValues)
{
    CRogueSession session;
    CErrorCapture errors;
    // TurnLength 37, IOFrequency 333, MaxClientsDiff 444: values the host never picks.
    const std::string strTurnValues = {char(CTRL_TURN_PARAMETERS), 37, 0, 0, 0, 77, 1, 0, 0, char(188), 1, 0, 0};
    uint32_t nTurnsAtForgery = 0;
    for (int t = 0; t < 600; ++t) {
        // Honest otherwise: the rogue reports the host's own turn, so only the forgery could hold it back.
        const uint32_t nTurn = session.Host().GetStatus().m_nTurnNumber;
        std::vector<std::string> arrCommands = {std::string(1, char(t == 0 ? CTRL_READY : CTRL_KEEP_ALIVE))};
        if (t == 100)
            arrCommands.push_back(strTurnValues);
        session.SendToHost(session.NextPacket(arrCommands, t == 100 ? nTurn + 16 : nTurn));
        if (t == 100)
            nTurnsAtForgery = nTurn;
        session.Tick();
    }
    EXPECT_TRUE(errors.Contains("claims turn"));
    const uint32_t nTurnsAfter = session.Host().GetStatus().m_nTurnNumber;
    EXPECT_GT(nTurnsAfter, nTurnsAtForgery + 50);

    // The same control in an honest packet is refused on its own.
    session.SendToHost(session.NextPacket({strTurnValues}, session.Host().GetStatus().m_nTurnNumber));
    for (int t = 0; t < 20; ++t)
        session.Tick();
    EXPECT_TRUE(errors.Contains("only the host closes turns"));
    for (auto& pPeer : session.m_arrPeers) {
        EXPECT_NE(pPeer->m_layer.GetTurnLength(), 37);
        EXPECT_NE(pPeer->m_layer.GetIOFrequency(), 333);
        EXPECT_NE(pPeer->m_layer.GetMaxClientsDiff(), 444);
    }
}

// Unguaranteed packets overtake each other on the way: the host takes every command it has not seen
// yet, in the order it arrives, and each once.
TEST(PeerNetworkLayer, TheHostTakesOvertakenCommandPacketsOnce)
{
    CRogueSession session;
    const std::string strReady(1, char(CTRL_READY));
    const std::vector<uint8_t> arrFirst = session.NextPacket({strReady, "a1"}, 0);
    const std::vector<uint8_t> arrSecond = session.NextPacket({"b0", "b1"}, 0);
    session.SendToHost(arrSecond);
    session.Tick();
    session.SendToHost(arrFirst);
    session.SendToHost(arrSecond);
    session.SendToHost(arrFirst);
    for (int t = 0; t < 60; ++t)
        session.Tick();
    for (const char* szCommand : {"a1", "b0", "b1"})
        EXPECT_EQ(session.Delivered(szCommand), 1) << szCommand;
}

// A third player that speaks the wire itself, honestly: it takes the host's broadcast in sequence
// order, counts the turns it received and reports that count in every packet, marks itself ready, sends
// its orders reliably under their own numbers (resending each once) and asks for a pause.
struct CHonestRawPeer final : IPeerHandler {
    std::mutex m_mutex;
    int32_t m_nLastTurnSequence = -1;
    uint32_t m_nTurns = 0;
    std::vector<std::pair<uint32_t, std::string>> m_arrEchoed;

    void OnPlayerCreated(PeerId, bool, bool) override {}
    void OnPlayerDestroyed(PeerId) override {}
    void OnSendComplete(uint64_t, bool) override {}
    void OnSessionTerminated() override {}
    void OnReceive(PeerId, std::vector<uint8_t>&& arrData) override
    {
        SPacketHeader header;
        std::vector<CCommandRef> arrBuffers;
        if (arrData.size() < 4 || LoadLE32(arrData.data()) != PAYLOAD_TURNS ||
            !ParseBufferedPacket(arrData, header, arrBuffers))
            return;
        std::lock_guard lock(m_mutex);
        // Newest first; only the run that continues the last sequence taken.
        for (size_t j = arrBuffers.size(); j-- > 0;) {
            if (arrBuffers[j]->m_nSequence != m_nLastTurnSequence + 1)
                continue;
            ++m_nLastTurnSequence;
            const SCommandBuffer& buffer = *arrBuffers[j];
            if (buffer.IsTurnEnd())
                ++m_nTurns;
            else
                m_arrEchoed.emplace_back(buffer.m_nValue, std::string(buffer.GetData(), buffer.GetData() + buffer.GetLength()));
        }
    }
    uint32_t Turns()
    {
        std::lock_guard lock(m_mutex);
        return m_nTurns;
    }
};

// The third player counts its turns as it received them, or one ahead of that (more than the host has
// sent): either way the host hears it, takes its orders once each and answers its pause.
class ThirdPlayerOnTheWire : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ThirdPlayerOnTheWire, IsHeardDeliveredOnceAndAnswered)
{
    const uint32_t nClaimAhead = GetParam();
    CErrorCapture errors;
    CLoopbackPeerNetwork network({});
    std::vector<std::unique_ptr<SLockstepPeer>> arrPeers;
    for (int i = 0; i < 2; ++i) {
        arrPeers.push_back(std::make_unique<SLockstepPeer>());
        arrPeers.back()->m_pTransport = network.CreateEndpoint();
    }
    std::unique_ptr<IPeerTransport> pRaw = network.CreateEndpoint();
    CHonestRawPeer raw;
    ASSERT_TRUE(pRaw->Start(&raw));
    StartLockstep(arrPeers, false, [&] { network.Pump(); });
    for (auto& pPeer : arrPeers)
        pPeer->m_layer.SetPlayerIndex(pRaw->GetLocalId(), 2);
    const PeerId nHost = arrPeers[0]->m_pTransport->GetLocalId();

    int32_t nSequence = -1;
    uint32_t nReliable = 0;
    auto send = [&](std::vector<CCommandRef> arrBuffers) {
        nSequence += int32_t(arrBuffers.size());
        const std::vector<uint8_t> arrPacket = RawPacket(PAYLOAD_COMMANDS, nSequence, raw.Turns() + nClaimAhead, arrBuffers);
        pRaw->SendTo(nHost, arrPacket.data(), arrPacket.size(), 0, 0, 0);
    };
    auto control = [](uint8_t nByte) { return CCommandRef(new SCommandBuffer(0, 0, 0, &nByte, 1, 0)); };
    auto order = [&](const std::string& str, uint32_t nValue) {
        return CCommandRef(new SCommandBuffer(0, CMD_RELIABLE, 0, str.data(), uint32_t(str.size()), nValue));
    };
    auto tick = [&] {
        for (size_t i = 0; i < arrPeers.size(); ++i)
            arrPeers[i]->Tick(int(i), 0);
        network.AdvanceMs(TICK_MS);
        network.Pump();
    };

    send({control(CTRL_READY)});
    for (int t = 0; t < 200; ++t) {
        if (t % 10 == 5) {
            const std::string strOrder = "r" + std::to_string(t / 10);
            send({order(strOrder, ++nReliable)});
            // Its echo was late: the same order again under the same number.
            send({control(CTRL_KEEP_ALIVE), order(strOrder, nReliable)});
        } else {
            send({control(CTRL_KEEP_ALIVE)});
        }
        tick();
    }
    // The host heard the player's turns: it never waited for it.
    EXPECT_GT(arrPeers[0]->m_nTurns, 40u);
    EXPECT_GT(raw.Turns(), 40u);
    for (auto& pPeer : arrPeers) {
        const std::vector<std::string>& arr = pPeer->m_game.m_arrDelivered;
        for (int k = 0; k < 19; ++k)
            EXPECT_EQ(std::count(arr.begin(), arr.end(), "2:r" + std::to_string(k)), 1) << "order " << k;
    }

    send({control(CTRL_PAUSE)});
    for (int t = 0; t < 60; ++t) {
        send({control(CTRL_KEEP_ALIVE)});
        tick();
    }
    for (auto& pPeer : arrPeers) {
        EXPECT_TRUE(pPeer->m_layer.IsPaused());
        EXPECT_EQ(pPeer->m_game.m_arrPauseAnswers, (std::vector<std::pair<int, bool>>{{2, false}}));
    }
    // The claim beyond the sent turns is reported, once.
    EXPECT_EQ(errors.Count(), nClaimAhead ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(PeerNetworkLayer, ThirdPlayerOnTheWire, ::testing::Values(0u, 1u));

// A session hook that ends the session runs with the layer's lock held, while the send thread may wait
// for that lock: the session ends once the update returns.
TEST(PeerNetworkLayer, ASessionHookMayShutTheLayerDown)
{
    CLoopbackSession session(3, SLoopbackConditions(), true);
    session.Run(20, 0);
    CPeerNetworkLayer& client = session.m_arrPeers[2]->m_layer;
    bool bHookRan = false;
    SNetworkSessionHooks hooks;
    hooks.m_fnPlayerLeft = [&](int) {
        client.WakeSendThread();
        client.Shutdown();
        // Nothing is torn down under the hook's feet.
        EXPECT_NE(client.GetStatus().m_nState, 0u);
        bHookRan = true;
    };
    client.SetSessionHooks(hooks);
    session.m_arrPeers[1]->m_layer.Shutdown();
    session.Run(2, 0);
    EXPECT_TRUE(bHookRan);
    EXPECT_EQ(client.GetStatus().m_nState, 0u);
}

TEST(PeerNetworkLayer, AFullCommandRingRefusesTheNextCommand)
{
    CLoopbackSession session(1, SLoopbackConditions());
    SLockstepPeer& host = *session.m_arrPeers[0];
    const uint8_t nCommand = 1;
    // The ready mark of the session's start already waits in the ring.
    for (int i = 1; i < OUT_RING_CAPACITY; ++i)
        ASSERT_EQ(host.m_layer.SendShortCommand(&nCommand, 1), 1) << i;
    EXPECT_EQ(host.m_layer.SendShortCommand(&nCommand, 1), 0);
    session.Run(20, 0);
    EXPECT_EQ(host.m_layer.SendShortCommand(&nCommand, 1), 1);
}

} // namespace

namespace {

TEST(PeerNetworkLayer, ChatTextArrivesOnlyWhenItEnds)
{
    CLoopbackSession session(3, SLoopbackConditions());
    std::vector<std::pair<int, std::u16string>> arrHeard;
    session.m_arrPeers[2]->m_layer.SetTextHandler(
        [&](int nSlot, const char16_t* szText) { arrHeard.emplace_back(nSlot, szText); });
    // Player 2 only (its bit), then everybody.
    EXPECT_TRUE(session.m_arrPeers[0]->m_layer.SendNetworkText(u"hello", 1 << 2));
    EXPECT_TRUE(session.m_arrPeers[1]->m_layer.SendNetworkText(u"all", -1));
    EXPECT_FALSE(session.m_arrPeers[1]->m_layer.SendNetworkText(u"", -1));
    CErrorCapture errors;
    const uint8_t arrOpen[] = {0, 0, 0, 0, 'x', 0, 'y', 0};
    session.m_arrPeers[0]->m_pTransport->SendTo(session.m_arrPeers[2]->m_pTransport->GetLocalId(), arrOpen,
                                                sizeof(arrOpen), 0, 0, 0);
    session.Run(10, 0);
    // Slots are numbered on each peer in the order its players appeared.
    CPeerNetworkLayer& receiver = session.m_arrPeers[2]->m_layer;
    const int nHostSlot = receiver.SlotOf(session.m_arrPeers[0]->m_pTransport->GetLocalId());
    const int nOtherSlot = receiver.SlotOf(session.m_arrPeers[1]->m_pTransport->GetLocalId());
    EXPECT_EQ(arrHeard, (std::vector<std::pair<int, std::u16string>>{{nHostSlot, u"hello"}, {nOtherSlot, u"all"}}));
    EXPECT_TRUE(errors.Contains("chat text"));
}

TEST(PeerNetworkLayer, RegisteredMessagesReachTheirHandler)
{
    CLoopbackSession session(2, SLoopbackConditions());
    CPeerNetworkLayer& client = session.m_arrPeers[1]->m_layer;
    std::vector<size_t> arrLengths;
    const int nHostSlot = client.SlotOf(session.m_arrPeers[0]->m_pTransport->GetLocalId());
    EXPECT_TRUE(client.RegisterMessageHandler(0x20010, [&](int nSlot, const uint8_t*, size_t nLength) {
        EXPECT_EQ(nSlot, nHostSlot);
        arrLengths.push_back(nLength);
        return 1;
    }));
    EXPECT_FALSE(client.RegisterMessageHandler(0x20010, [](int, const uint8_t*, size_t) { return 0; }));
    const uint8_t arrMessage[] = {0x10, 0, 2, 0, 9, 9};
    const uint8_t arrOther[] = {0x10, 0, 3, 0};
    session.m_arrPeers[0]->m_layer.SendToPlayer(arrMessage, sizeof(arrMessage), session.m_arrPeers[1]->m_pTransport->GetLocalId());
    session.m_arrPeers[0]->m_layer.SendToPlayer(arrOther, sizeof(arrOther), PEER_ALL_PLAYERS);
    session.Run(10, 0);
    EXPECT_EQ(arrLengths, std::vector<size_t>{6});
    EXPECT_TRUE(client.UnregisterMessageHandler(0x20010));
    EXPECT_FALSE(client.UnregisterMessageHandler(0x20010));
}

// What a player sent just before it left still reaches its handler under the player's slot; the slot
// is cleaned up after.
TEST(PeerNetworkLayer, ALeavingPlayersLastMessageKeepsItsSlot)
{
    CLoopbackSession session(3, SLoopbackConditions());
    CPeerNetworkLayer& client = session.m_arrPeers[2]->m_layer;
    const PeerId nLeaver = session.m_arrPeers[1]->m_pTransport->GetLocalId();
    const int nLeaverSlot = client.SlotOf(nLeaver);
    std::vector<int> arrSlots;
    EXPECT_TRUE(client.RegisterMessageHandler(0x20010, [&](int nSlot, const uint8_t*, size_t) {
        arrSlots.push_back(nSlot);
        return 1;
    }));
    const uint8_t arrMessage[] = {0x10, 0, 2, 0};
    session.m_arrPeers[1]->m_layer.SendToPlayer(arrMessage, sizeof(arrMessage), session.m_arrPeers[2]->m_pTransport->GetLocalId());
    session.m_arrPeers[1]->m_layer.Shutdown();
    // The message and the departure wait for the same update.
    session.m_network.AdvanceMs(1000);
    session.m_network.Pump();
    session.Run(1, 0);
    EXPECT_EQ(arrSlots, std::vector<int>{nLeaverSlot});
    EXPECT_EQ(client.SlotOf(nLeaver), -1);
}

// The links between the host's joiners may form after the host started the game: a player the game
// started with who is met late plays as any other, while a stranger is held as a joiner.
TEST(PeerNetworkLayer, APlayerOfTheGameMetAfterItsStartIsAPlayerNotAJoiner)
{
    CLoopbackSession session(2, SLoopbackConditions());
    CPeerNetworkLayer& client = session.m_arrPeers[1]->m_layer;
    ASSERT_TRUE(client.IsGameRunning());
    SLockstepPeer metLate, stranger;
    for (SLockstepPeer* pPeer : {&metLate, &stranger}) {
        pPeer->m_pTransport = session.m_network.CreateEndpoint();
        pPeer->m_layer.Init(*pPeer->m_pTransport, pPeer->m_game, false);
    }
    // The host's start named the player the client meets late.
    client.SetPlayerIndex(metLate.m_pTransport->GetLocalId(), 2);
    session.Run(2, 0);
    EXPECT_TRUE(client.IsSlotActive(client.SlotOf(metLate.m_pTransport->GetLocalId())));
    const int nStrangerSlot = client.SlotOf(stranger.m_pTransport->GetLocalId());
    ASSERT_GE(nStrangerSlot, 0);
    EXPECT_FALSE(client.IsSlotActive(nStrangerSlot));
}

TEST(PeerNetworkLayer, TheWaitingTextExplainsTheWait)
{
    CLoopbackSession session(2, SLoopbackConditions());
    EXPECT_EQ(session.m_arrPeers[0]->m_game.m_strWaiting, u"");
    session.Run(100, 0);
    // The client stops: after a second the host names what it waits for.
    for (int t = 0; t < 100; ++t) {
        session.m_arrPeers[0]->Tick(0, 0);
        session.m_network.AdvanceMs(TICK_MS);
        session.m_network.Pump();
    }
    EXPECT_EQ(session.m_arrPeers[0]->m_game.m_strWaiting, u"translateWaitingForPlayer");
    EXPECT_FALSE(session.m_arrPeers[0]->m_layer.GetStatus().m_strWaitingText.IsEmpty());
}

TEST(PeerNetworkLayer, TheHostLengthensTurnsWhenTheLinkMakesItWait)
{
    SLoopbackConditions conditions;
    // Slower than the host may run ahead (IOFrequency turns), so the host itself waits.
    conditions.m_nMinLatencyMs = 700;
    conditions.m_nMaxLatencyMs = 900;
    CLoopbackSession session(3, conditions);
    session.Run(3000, 0);
    EXPECT_GT(session.m_arrPeers[0]->m_layer.GetTurnLength(), 4);
    // Every peer follows the host's value.
    for (auto& pPeer : session.m_arrPeers)
        EXPECT_EQ(pPeer->m_layer.GetTurnLength(), session.m_arrPeers[0]->m_layer.GetTurnLength());
    session.ExpectIdenticalTurns(100);
}

} // namespace

namespace {

TEST(PeerNetworkLayer, SessionHooksHearOfPlayersAndTheEnd)
{
    CLoopbackSession session(3, SLoopbackConditions());
    std::vector<std::string> arrEvents;
    SNetworkSessionHooks hooks;
    hooks.m_fnPlayerList = [&](int nSlot) { arrEvents.push_back("list " + std::to_string(nSlot)); };
    hooks.m_fnPlayerLeft = [&](int nSlot) { arrEvents.push_back("left " + std::to_string(nSlot)); };
    hooks.m_fnSessionEnded = [&] { arrEvents.push_back("ended"); };
    CPeerNetworkLayer& client = session.m_arrPeers[2]->m_layer;
    client.SetSessionHooks(hooks);
    const int nOtherSlot = client.SlotOf(session.m_arrPeers[1]->m_pTransport->GetLocalId());
    session.m_arrPeers[1]->m_layer.Shutdown();
    session.Run(2, 0);
    ASSERT_EQ(arrEvents.size(), 4u);
    EXPECT_EQ(arrEvents[0], "list -1");
    EXPECT_EQ(arrEvents[1 + nOtherSlot], "left " + std::to_string(nOtherSlot));
    // In a running game the host's leaving does not end the session: the last peer takes its place.
    arrEvents.clear();
    session.m_arrPeers[0]->m_layer.Shutdown();
    session.Run(2, 0);
    EXPECT_EQ(std::count(arrEvents.begin(), arrEvents.end(), "ended"), 0);
    EXPECT_TRUE(client.GetStatus().m_nState & NET_HOST);
}

TEST(PeerNetworkLayer, PlayerLatencyIsTheRoundTripToAnotherActivePlayer)
{
    SLoopbackConditions conditions;
    conditions.m_nMinLatencyMs = conditions.m_nMaxLatencyMs = 20;
    CLoopbackSession session(2, conditions);
    session.Run(2, 0);
    CPeerNetworkLayer& host = session.m_arrPeers[0]->m_layer;
    const int nClientSlot = host.SlotOf(session.m_arrPeers[1]->m_pTransport->GetLocalId());
    EXPECT_EQ(host.GetPlayerLatency(nClientSlot), 40u);
    EXPECT_EQ(host.GetPlayerLatency(host.SlotOf(host.GetLocalId())), 0u);
    EXPECT_EQ(host.GetPlayerLatency(9), 0u);
    EXPECT_EQ(host.GetStatus().m_arrRoundTripMs[nClientSlot], 40u);
}

} // namespace

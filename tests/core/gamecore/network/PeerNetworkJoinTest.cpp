// A player joins a running game: the host's user is asked, the game pauses, the joiner restores the
// host's snapshot, and every peer restarts the turns with it, so all end with the same game.
#include "LoopbackSession.h"

#include "common/ErrorCapture.h"
#include "gamecore/network/BufferedPacket.h"
#include "gamecore/network/OutBufferedStream.h"
#include "enginecore/Misc/Translator.h"
#include "platform/io/LittleEndian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// nPlayers peers play; one more joins and, once the host's game shows the request, is answered as
// nAnswer says (1 accept, 0 refuse, -1 not at all).
struct SJoinSession {
    CLoopbackSession m_session;
    SLockstepPeer* m_pJoiner = nullptr;
    std::vector<int> m_arrJoinerStatus;

    SJoinSession(int nLossPercent, int nAnswer, int nPlayers = 3, std::u16string_view name = u"Joiner")
        : m_session(nPlayers, LossyConditions(9, nLossPercent, nLossPercent))
    {
        Host().m_layer.AllowLateJoining(true);
        m_session.Run(300, 3);
        auto pJoiner = std::make_unique<SLockstepPeer>();
        pJoiner->m_pTransport = m_session.m_network.CreateEndpoint();
        SNetworkSessionHooks hooks;
        hooks.m_fnStatus = [this](int nStatus) { m_arrJoinerStatus.push_back(nStatus); };
        pJoiner->m_layer.SetSessionHooks(hooks);
        pJoiner->m_layer.Init(*pJoiner->m_pTransport, pJoiner->m_game, false);
        pJoiner->m_layer.SetLocalPlayerName(name);
        pJoiner->m_layer.JoinRunningGame();
        m_pJoiner = pJoiner.get();
        m_session.m_arrPeers.push_back(std::move(pJoiner));
        for (int t = 0; t < 300 && Host().m_game.m_arrJoinRequests.empty(); ++t)
            m_session.Run(1, 3);
        EXPECT_EQ(Host().m_game.m_arrJoinRequests, std::vector<uint32_t>{m_pJoiner->m_pTransport->GetLocalId()});
        if (nAnswer >= 0)
            Host().m_layer.AnswerJoinRequest(m_pJoiner->m_pTransport->GetLocalId(), nAnswer == 1);
    }
    SLockstepPeer& Host() { return *m_session.m_arrPeers[0]; }
};

class LateJoin : public ::testing::TestWithParam<int> {};

TEST_P(LateJoin, TheJoinerEndsWithTheSameGameAsEveryPeer)
{
    SJoinSession join(GetParam(), 1);
    join.m_session.Run(2000, 3);
    join.m_session.Run(600, 0);
    for (auto& pPeer : join.m_session.m_arrPeers) {
        EXPECT_EQ(pPeer->m_game.m_arrJoined, std::vector<int>{3});
        // The joiner's character opens the restarted turns on every peer, the joiner's own included, so
        // its hero is made in the same turn everywhere.
        EXPECT_EQ(pPeer->m_game.FirstCommandsSinceRestart(1), std::vector<std::string>{"3:J"});
    }
    const std::vector<std::string> arrHost = join.Host().m_game.Commands();
    for (auto& pPeer : join.m_session.m_arrPeers)
        EXPECT_TRUE(pPeer->m_game.Commands() == arrHost);
    // Every order once, the joiner's own under its new player index 3.
    EXPECT_GT(join.m_session.ExpectEachCommandOnce(), 300);
    EXPECT_GT(join.m_pJoiner->m_nIssued, 100);
    EXPECT_TRUE(join.m_pJoiner->m_layer.GetStatus().m_nState & NET_LATE_JOINING_ALLOWED)
        << "a joiner that becomes host takes joiners too";
    // The host's window showed the game on its way to the joiner, whose whole snapshot arrived, and closed
    // once the joiner was in.
    const PeerId nJoiner = join.m_pJoiner->m_pTransport->GetLocalId();
    EXPECT_EQ(join.Host().m_game.m_arrJoinsOver, std::vector<uint32_t>{nJoiner});
    ASSERT_FALSE(join.Host().m_game.m_arrSending.empty());
    EXPECT_EQ(join.Host().m_game.m_arrSending.back(), nJoiner);
    uint64_t nSent = 0, nTotal = 0, nReceived = 0, nExpected = 0;
    ASSERT_TRUE(join.Host().m_layer.GetDataProgress(nJoiner, nSent, nTotal));
    EXPECT_EQ(nSent, nTotal);
    ASSERT_TRUE(join.m_pJoiner->m_layer.GetDataProgress(join.Host().m_pTransport->GetLocalId(), nReceived, nExpected));
    EXPECT_EQ(nReceived, nExpected);
    EXPECT_GT(nExpected, 0u);
}

INSTANTIATE_TEST_SUITE_P(PeerNetworkLayer, LateJoin, ::testing::Values(0, 10));

// A turn packet the host sent before the join's restart, still on its way, reaches a peer after it: it
// is never taken for the new turns of the same numbers, so every peer plays the same turns.
TEST(PeerNetworkLayer, ATurnPacketFromBeforeTheJoinsRestartIsNotTakenAfterIt)
{
    SJoinSession join(10, 1);
    // The most turns the host delivered before the restart: the turn count the stale packets carry.
    uint32_t nTurnsBefore = 0;
    for (int t = 0; t < 2000 && join.m_pJoiner->m_game.m_arrJoined.empty(); ++t) {
        nTurnsBefore = std::max(nTurnsBefore, join.Host().m_layer.GetTurnClock().m_nTurnNumber);
        join.m_session.Run(1, 3);
    }
    ASSERT_FALSE(join.m_pJoiner->m_game.m_arrJoined.empty());
    ASSERT_GT(nTurnsBefore, 20u);
    // Paused turns' ends and orders, numbered a little ahead of the new turns, as the paused turns before
    // the restart numbered them; on a lossy link some of the new turns' packets come after them.
    const int32_t nAhead = join.Host().m_layer.GetTurnBroadcast()->GetLastSequence() + 60;
    const PeerId nHost = join.Host().m_pTransport->GetLocalId();
    const uint8_t nPause = CTRL_PAUSE;
    const std::string strStale = "stale";
    std::vector<CCommandRef> arrStale;
    std::vector<SCommandBuffer*> arrNewestFirst;
    for (int32_t i = 0; i < 50; ++i) {
        const bool bTurnEnd = i % 2 == 0;
        const void* pData = bTurnEnd ? static_cast<const void*>(&nPause) : strStale.data();
        arrStale.emplace_back(new SCommandBuffer(nHost, CMD_RELIABLE, nAhead - i, pData,
                                                 bTurnEnd ? 1u : uint32_t(strStale.size()), 0));
        arrNewestFirst.push_back(arrStale.back().Get());
    }
    SPacketHeader header;
    header.m_nClass = PAYLOAD_TURNS;
    header.m_nSequence = nAhead;
    header.m_nTurn = nTurnsBefore;
    const std::vector<uint8_t> arrPacket = BuildBufferedPacket(header, arrNewestFirst);
    // A player of the game before, and the joiner, which played none of the turns before the restart.
    for (SLockstepPeer* pPeer : {join.m_session.m_arrPeers[1].get(), join.m_pJoiner})
        join.Host().m_pTransport->SendTo(pPeer->m_pTransport->GetLocalId(), arrPacket.data(), arrPacket.size(),
                                         PEER_SEND_GUARANTEED, 0, 0);
    join.m_session.Run(600, 3);
    join.m_session.Run(300, 0);
    const std::vector<std::string> arrHost = join.Host().m_game.Commands();
    EXPECT_EQ(std::count(arrHost.begin(), arrHost.end(), "0:stale"), 0);
    for (SLockstepPeer* pPeer : {join.m_session.m_arrPeers[1].get(), join.m_pJoiner}) {
        const std::vector<std::string> arrPeer = pPeer->m_game.Commands();
        EXPECT_EQ(std::count(arrPeer.begin(), arrPeer.end(), "0:stale"), 0);
        EXPECT_TRUE(pPeer == join.m_pJoiner || arrPeer == arrHost);
    }
}

TEST(PeerNetworkLayer, AJoinTheHostRefusesEndsForTheJoinerAndTheGameGoesOn)
{
    SJoinSession join(0, 0);
    const size_t nTurns = join.Host().m_nTurns;
    join.m_session.Run(600, 3);
    EXPECT_EQ(join.m_arrJoinerStatus.back(), -4);
    EXPECT_TRUE(join.m_pJoiner->m_game.Commands().empty());
    EXPECT_FALSE(join.Host().m_layer.IsPaused());
    EXPECT_GT(join.Host().m_nTurns, nTurns + 20);
    for (auto& pPeer : join.m_session.m_arrPeers)
        EXPECT_TRUE(pPeer->m_game.m_arrJoined.empty());
    EXPECT_EQ(join.Host().m_game.m_arrJoinsOver, std::vector<uint32_t>{join.m_pJoiner->m_pTransport->GetLocalId()});
}

// A joiner that leaves before the host's user answers takes the host's question along, and the game goes
// on without pause.
TEST(PeerNetworkLayer, AJoinerWhoLeavesBeforeTheAnswerClosesTheHostsQuestion)
{
    SJoinSession join(0, -1);
    const PeerId nJoiner = join.m_pJoiner->m_pTransport->GetLocalId();
    join.m_pJoiner->m_layer.Shutdown();
    join.m_session.Run(300, 3);
    EXPECT_EQ(join.Host().m_game.m_arrJoinsOver, std::vector<uint32_t>{nJoiner});
    EXPECT_FALSE(join.Host().m_layer.IsPaused());
}

// The host's user calls a join off, before answering it or while the game is on its way: the joiner is
// told it was cancelled (-5), takes no part, and the game goes on without pause.
class CancelledJoin : public ::testing::TestWithParam<bool> {};

TEST_P(CancelledJoin, EndsForTheJoinerAndTheGameGoesOn)
{
    const bool bAccepted = GetParam();
    SJoinSession join(0, bAccepted ? 1 : -1);
    const PeerId nJoiner = join.m_pJoiner->m_pTransport->GetLocalId();
    for (int t = 0; t < 2000 && bAccepted && join.Host().m_game.m_arrSending.empty(); ++t)
        join.m_session.Run(1, 3);
    ASSERT_EQ(join.Host().m_game.m_arrSending.empty(), !bAccepted) << "cancelled while the game travels";
    join.Host().m_layer.CancelJoin(nJoiner);
    const auto isOut = [&join] { return !join.m_arrJoinerStatus.empty() && join.m_arrJoinerStatus.back() < 0; };
    for (int t = 0; t < 300 && !isOut(); ++t)
        join.m_session.Run(1, 3);
    ASSERT_TRUE(isOut());
    EXPECT_EQ(join.m_arrJoinerStatus.back(), -5);
    const size_t nTurns = join.Host().m_nTurns;
    join.m_session.Run(600, 3);
    EXPECT_FALSE(join.Host().m_layer.IsPaused());
    EXPECT_GT(join.Host().m_nTurns, nTurns + 20);
    for (auto& pPeer : join.m_session.m_arrPeers)
        EXPECT_TRUE(pPeer->m_game.m_arrJoined.empty());
    EXPECT_EQ(join.Host().m_game.m_arrJoinsOver, std::vector<uint32_t>{nJoiner});
}

INSTANTIATE_TEST_SUITE_P(PeerNetworkLayer, CancelledJoin, ::testing::Bool());

// A peer that connects to the running game and never asks to join (a plain lobby join, or one that
// stalls) would hold everybody's game still: the host refuses it once the deadline passes, the peer is
// told, and the game goes on.
TEST(PeerNetworkLayer, APeerThatNeverAsksToJoinTheRunningGameIsRefusedAndTheGameGoesOn)
{
    CLoopbackSession session(3, LossyConditions(9, 0, 0));
    SLockstepPeer& host = *session.m_arrPeers[0];
    host.m_layer.AllowLateJoining(true);
    session.Run(300, 3);
    auto pSilent = std::make_unique<SLockstepPeer>();
    pSilent->m_pTransport = session.m_network.CreateEndpoint();
    std::vector<int> arrStatus;
    SNetworkSessionHooks hooks;
    hooks.m_fnStatus = [&arrStatus](int nStatus) { arrStatus.push_back(nStatus); };
    pSilent->m_layer.SetSessionHooks(hooks);
    pSilent->m_layer.Init(*pSilent->m_pTransport, pSilent->m_game, false);
    SLockstepPeer& silent = *pSilent;
    session.m_arrPeers.push_back(std::move(pSilent));
    for (int t = 0; t < 300 && !host.m_layer.IsPaused(); ++t)
        session.Run(1, 3);
    ASSERT_TRUE(host.m_layer.IsPaused()) << "the host pauses for the player that arrived";
    CErrorCapture errors;
    const int nDeadlineTicks = GetNetworkSettings().m_nJoinRequestWaitMs / TICK_MS + 1;
    for (int t = 0; t < 2 * nDeadlineTicks && (arrStatus.empty() || arrStatus.back() != -4); ++t)
        session.Run(1, 3);
    ASSERT_FALSE(arrStatus.empty());
    EXPECT_EQ(arrStatus.back(), -4);
    EXPECT_TRUE(errors.Contains("did not ask to join the running game"));
    const size_t nTurns = host.m_nTurns;
    session.Run(300, 3);
    EXPECT_FALSE(host.m_layer.IsPaused());
    EXPECT_GT(host.m_nTurns, nTurns + 20);
    EXPECT_TRUE(silent.m_game.Commands().empty());
}

// A joiner whose game cannot restore the host's snapshot is out (-1), which ends its session, instead of
// playing on with a game restored in part; it never takes part.
TEST(PeerNetworkLayer, AJoinerWhoseSnapshotDoesNotRestoreIsOut)
{
    CErrorCapture errors;
    SJoinSession join(0, -1);
    join.m_pJoiner->m_game.m_bSnapshotRestores = false;
    join.Host().m_layer.AnswerJoinRequest(join.m_pJoiner->m_pTransport->GetLocalId(), true);
    const auto isOut = [&join] { return !join.m_arrJoinerStatus.empty() && join.m_arrJoinerStatus.back() < 0; };
    for (int t = 0; t < 2000 && !isOut(); ++t)
        join.m_session.Run(1, 3);
    ASSERT_TRUE(isOut());
    EXPECT_EQ(join.m_arrJoinerStatus.back(), -1);
    EXPECT_TRUE(errors.Contains("could not be restored"));
    EXPECT_TRUE(join.m_pJoiner->m_game.m_arrJoined.empty());
}

// A joiner on a slow machine restores the game it was sent for three times the host's deadline while
// the others play on. As long as its load says it goes on, the host waits and the joiner takes part; a
// load that stops saying so is refused, the joiner is told (-4) and the game goes on without it.
class SlowJoinLoad : public ::testing::TestWithParam<bool> {};

TEST_P(SlowJoinLoad, IsWaitedForWhileItGoesOnAndRefusedWhenItStops)
{
    const bool bReportsProgress = GetParam();
    SNetworkSettings& settings = GetNetworkSettings();
    const int nWaitMs = std::exchange(settings.m_nJoinLoadWaitMs, 2000);
    CErrorCapture errors;
    SJoinSession join(0, -1);
    SLockstepPeer& joiner = *join.m_pJoiner;
    const int nDeadlineTicks = settings.m_nJoinLoadWaitMs / TICK_MS;
    joiner.m_game.m_fnWhileRestoring = [&] {
        for (int t = 1; t <= 3 * nDeadlineTicks; ++t) {
            join.m_session.Run(1, 3, &joiner);
            if (bReportsProgress && t % (nDeadlineTicks / 3) == 0)
                joiner.m_layer.ReportJoinLoadProgress();
        }
    };
    join.Host().m_layer.AnswerJoinRequest(joiner.m_pTransport->GetLocalId(), true);
    const auto isOut = [&join] { return !join.m_arrJoinerStatus.empty() && join.m_arrJoinerStatus.back() < 0; };
    const auto isDone = [&] { return !joiner.m_game.m_arrJoined.empty() || isOut(); };
    for (int t = 0; t < 2000 && !isDone(); ++t)
        join.m_session.Run(1, 3);
    settings.m_nJoinLoadWaitMs = nWaitMs;
    ASSERT_TRUE(isDone());
    const size_t nTurns = join.Host().m_nTurns;
    join.m_session.Run(300, 3);
    EXPECT_GT(join.Host().m_nTurns, nTurns + 20) << "the game goes on";
    EXPECT_EQ(errors.Contains("made no progress loading the running game"), !bReportsProgress);
    if (bReportsProgress) {
        EXPECT_FALSE(isOut());
        for (auto& pPeer : join.m_session.m_arrPeers)
            EXPECT_EQ(pPeer->m_game.m_arrJoined, std::vector<int>{3});
        join.m_session.Run(300, 0);
        for (auto& pPeer : join.m_session.m_arrPeers)
            EXPECT_TRUE(pPeer->m_game.Commands() == join.Host().m_game.Commands());
    } else {
        EXPECT_EQ(join.m_arrJoinerStatus.back(), -4);
        for (auto& pPeer : join.m_session.m_arrPeers)
            EXPECT_TRUE(pPeer->m_game.m_arrJoined.empty());
        EXPECT_EQ(join.Host().m_game.m_arrJoinsOver, std::vector<uint32_t>{joiner.m_pTransport->GetLocalId()});
    }
}

INSTANTIATE_TEST_SUITE_P(PeerNetworkLayer, SlowJoinLoad, ::testing::Bool());

// The host's user takes longer than the load's deadline to answer a join: the wait is not the joiner's,
// which is let in once the answer comes.
TEST(PeerNetworkLayer, AJoinTheHostAnswersLateIsNotRefusedForIt)
{
    SJoinSession join(0, -1);
    const auto isOut = [&join] { return !join.m_arrJoinerStatus.empty() && join.m_arrJoinerStatus.back() < 0; };
    join.m_session.Run(GetNetworkSettings().m_nJoinLoadWaitMs / TICK_MS + 30, 3);
    EXPECT_FALSE(isOut());
    join.Host().m_layer.AnswerJoinRequest(join.m_pJoiner->m_pTransport->GetLocalId(), true);
    for (int t = 0; t < 2000 && join.m_pJoiner->m_game.m_arrJoined.empty(); ++t)
        join.m_session.Run(1, 3);
    EXPECT_EQ(join.m_pJoiner->m_game.m_arrJoined, std::vector<int>{3});
    EXPECT_FALSE(isOut());
}

// The host's user is asked about a joiner by the name its request gives, without the control characters
// a hostile name might carry; a request whose name is too long is refused.
TEST(PeerNetworkLayer, TheHostLearnsAJoinersNameFromItsRequestCheckedAndBounded)
{
    SJoinSession join(0, -1, 3, u"Bob\n the\x01 Bold");
    const PeerId nJoiner = join.m_pJoiner->m_pTransport->GetLocalId();
    EXPECT_EQ(join.Host().m_layer.GetPlayerName(nJoiner), u"Bob the Bold");

    CErrorCapture errors;
    std::vector<uint8_t> arrRequest(8 + 2 * (NET_JOIN_NAME_MAX + 1), 'A');
    StoreLE32(&arrRequest[0], 0x10011);
    StoreLE32(&arrRequest[4], uint32_t(NET_JOIN_NAME_MAX + 1));
    join.m_pJoiner->m_pTransport->SendTo(join.Host().m_pTransport->GetLocalId(), arrRequest.data(), arrRequest.size(),
                                         PEER_SEND_GUARANTEED, 0, 0);
    join.m_session.Run(3, 3);
    EXPECT_TRUE(errors.Contains("join message 00010011 of 74 bytes")) << "refused";
    EXPECT_EQ(join.Host().m_layer.GetPlayerName(nJoiner), u"Bob the Bold");
}

// Every player hears once who asks to join and, once in, who joined, by the name the joiner gave; while
// the game is paused for the join the pause line names the joiner.
TEST(PeerNetworkLayer, EveryPlayerIsToldWhoAsksToJoinWhoJoinedAndWhomThePauseWaitsFor)
{
    const TranslateFn pfnTranslate = TranslateHook;
    TranslateHook = [](CSStringW& strText, const char* szKey) {
        strText = std::strcmp(szKey, "translateDynamicConnectionPauseMode") == 0 ? CSStringW(u"Paused while %s joins")
                                                                                 : CSStringW::FromAnsi(szKey);
        return 1;
    };
    SJoinSession join(0, -1, 3, u"Bob");
    const size_t nPlayers = join.m_session.m_arrPeers.size() - 1;
    const auto pausedForBob = [&] {
        for (size_t i = 0; i < nPlayers; ++i)
            if (join.m_session.m_arrPeers[i]->m_game.m_strWaiting != u"Paused while Bob joins")
                return false;
        return true;
    };
    for (int t = 0; t < 300 && !pausedForBob(); ++t)
        join.m_session.Run(1, 3);
    EXPECT_TRUE(pausedForBob()) << "every player's pause line names the joiner";
    join.Host().m_layer.AnswerJoinRequest(join.m_pJoiner->m_pTransport->GetLocalId(), true);
    for (int t = 0; t < 2000 && join.m_pJoiner->m_game.m_arrJoined.empty(); ++t)
        join.m_session.Run(1, 3);
    join.m_session.Run(100, 3);
    TranslateHook = pfnTranslate;
    for (size_t i = 0; i < nPlayers; ++i) {
        const CFakeGame& game = join.m_session.m_arrPeers[i]->m_game;
        EXPECT_EQ(game.m_arrAnnounced, std::vector<std::u16string>{u"Bob"}) << i;
        EXPECT_EQ(game.m_arrJoinedNames, std::vector<std::u16string>{u"Bob"}) << i;
        EXPECT_EQ(game.m_strWaiting, u"") << i;
    }
    EXPECT_TRUE(join.m_pJoiner->m_game.m_arrAnnounced.empty()) << "the joiner announces nobody";
}

// Two players join at once: each is told of the other (0x50011) and announces it, both take part with
// player indices of their own, and every peer, the joiners too, ends with the same game.
TEST(PeerNetworkLayer, TwoPlayersJoiningAtOnceLearnOfEachOtherAndBothTakePart)
{
    CLoopbackSession session(2, LossyConditions(9, 0, 0));
    SLockstepPeer& host = *session.m_arrPeers[0];
    host.m_layer.AllowLateJoining(true);
    session.Run(300, 3);
    const std::u16string names[] = {u"Ann", u"Bob"};
    std::vector<SLockstepPeer*> arrJoiners;
    for (const std::u16string& name : names) {
        auto pJoiner = std::make_unique<SLockstepPeer>();
        pJoiner->m_pTransport = session.m_network.CreateEndpoint();
        pJoiner->m_layer.Init(*pJoiner->m_pTransport, pJoiner->m_game, false);
        pJoiner->m_layer.SetLocalPlayerName(name);
        pJoiner->m_game.m_strCharacter = "J" + std::string(name.begin(), name.end());
        pJoiner->m_layer.JoinRunningGame();
        arrJoiners.push_back(pJoiner.get());
        session.m_arrPeers.push_back(std::move(pJoiner));
    }
    for (int t = 0; t < 600 && host.m_game.m_arrJoinRequests.size() < 2; ++t)
        session.Run(1, 3);
    ASSERT_EQ(host.m_game.m_arrJoinRequests.size(), 2u);
    for (const uint32_t nId : host.m_game.m_arrJoinRequests)
        host.m_layer.AnswerJoinRequest(nId, true);
    const auto bothIn = [&] { return !arrJoiners[0]->m_game.m_arrJoined.empty() && !arrJoiners[1]->m_game.m_arrJoined.empty(); };
    for (int t = 0; t < 4000 && !bothIn(); ++t)
        session.Run(1, 3);
    ASSERT_TRUE(bothIn());
    session.Run(300, 3);
    session.Run(300, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(arrJoiners[size_t(i)]->m_game.m_arrAnnounced, std::vector<std::u16string>{names[1 - i]}) << i;
        std::vector<int> arrJoined = arrJoiners[size_t(i)]->m_game.m_arrJoined;
        std::sort(arrJoined.begin(), arrJoined.end());
        EXPECT_EQ(arrJoined, (std::vector<int>{2, 3})) << i;
    }
    for (int i = 0; i < 2; ++i) {
        std::vector<std::u16string> arrAnnounced = session.m_arrPeers[size_t(i)]->m_game.m_arrAnnounced;
        std::sort(arrAnnounced.begin(), arrAnnounced.end());
        EXPECT_EQ(arrAnnounced, (std::vector<std::u16string>{u"Ann", u"Bob"})) << i;
    }
    // Both characters open the restarted turns, in the same order on every peer, each under its
    // player's index.
    std::vector<std::string> arrCharacters = host.m_game.FirstCommandsSinceRestart(2);
    for (auto& pPeer : session.m_arrPeers)
        EXPECT_EQ(pPeer->m_game.FirstCommandsSinceRestart(2), arrCharacters);
    const auto ownIndex = [](SLockstepPeer* pJoiner) {
        return std::to_string(pJoiner->m_layer.PlayerIndexOf(pJoiner->m_pTransport->GetLocalId()));
    };
    const std::string strAnn = ownIndex(arrJoiners[0]) + ":JAnn";
    const std::string strBob = ownIndex(arrJoiners[1]) + ":JBob";
    std::sort(arrCharacters.begin(), arrCharacters.end());
    EXPECT_EQ(arrCharacters, (std::vector<std::string>{std::min(strAnn, strBob), std::max(strAnn, strBob)}));
    const std::vector<std::string> arrHost = host.m_game.Commands();
    for (auto& pPeer : session.m_arrPeers)
        EXPECT_TRUE(pPeer->m_game.Commands() == arrHost);
    EXPECT_GT(session.ExpectEachCommandOnce(), 300);
}

// A join does not survive its host: the new host ends it (-4), and a joiner left alone cannot host (-6).
class JoinWhenTheHostLeaves : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(JoinWhenTheHostLeaves, EndsTheJoin)
{
    SJoinSession join(0, -1, GetParam().first);
    join.Host().m_layer.Shutdown();
    join.Host().m_bLeft = true;
    join.m_session.Run(100, 3);
    ASSERT_FALSE(join.m_arrJoinerStatus.empty());
    EXPECT_EQ(join.m_arrJoinerStatus.back(), GetParam().second);
    EXPECT_TRUE(join.m_pJoiner->m_game.Commands().empty());
}

INSTANTIATE_TEST_SUITE_P(PeerNetworkLayer, JoinWhenTheHostLeaves,
                         ::testing::Values(std::make_pair(2, -4), std::make_pair(1, -6)));

TEST(PeerNetworkLayer, JoinMessagesFromAnyoneButTheHostAreRefused)
{
    CLoopbackSession session(3, SLoopbackConditions());
    session.Run(100, 0);
    CErrorCapture errors;
    // A player that is not the host sends a commit naming itself player 0, and a slot answer.
    const PeerId nVictim = session.m_arrPeers[2]->m_pTransport->GetLocalId();
    std::vector<uint8_t> arrCommit(16 + 8);
    StoreLE32(&arrCommit[0], 0x40011);
    StoreLE32(&arrCommit[8], 1);
    StoreLE32(&arrCommit[16], session.m_arrPeers[1]->m_pTransport->GetLocalId());
    session.m_arrPeers[1]->m_pTransport->SendTo(nVictim, arrCommit.data(), arrCommit.size(), PEER_SEND_GUARANTEED, 0, 0);
    session.Run(3, 0);
    EXPECT_TRUE(errors.Contains("join message 00040011 of 24 bytes"));
    EXPECT_EQ(session.m_arrPeers[2]->m_layer.PlayerIndexOf(session.m_arrPeers[1]->m_pTransport->GetLocalId()), 1);
}

} // namespace

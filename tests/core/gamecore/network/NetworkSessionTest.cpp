// A session from hosting to its end on the simulated medium: players meet in the lobby and start; a
// player refused by the lobby and the players of a host that left end their sessions and are told why.
#include "LockstepHarness.h"

#include "gamecore/network/NetworkSession.h"
#include "platform/peer/LoopbackPeerNetwork.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CFakeSessionGame final : INetworkSessionGame {
    std::vector<std::string> m_arrTexts;
    int m_nStarts = 0;
    int m_nLobbyChanges = 0;
    bool m_bInsideGame = false;

    std::vector<uint8_t> StoreLocalHeroRecord() override { return {1, 2, 3}; }
    int32_t GetLocalPlayerValue() override { return 0; }
    bool StartLobbyGame(const SLobbySession&, const std::vector<SLobbyPlayer>&) override
    {
        ++m_nStarts;
        return true;
    }
    void ShowSessionText(const char* szTextKey) override { m_arrTexts.emplace_back(szTextKey); }
    bool IsInsideGame() override { return m_bInsideGame; }
    void OnLobbyChanged() override { ++m_nLobbyChanges; }
    // What the online service is told, in order.
    void OnLobbyHostSeated() override { m_arrOnline.emplace_back("seated"); }
    void OnLobbyStarting() override { m_arrOnline.emplace_back("starting"); }
    void OnSessionGaveUp() override { m_arrOnline.emplace_back("gave up"); }
    std::vector<std::string> m_arrOnline;
};

struct SSessionPeer {
    CFakeGame m_game;
    CPeerNetworkLayer m_layer;
    CFakeSessionGame m_sessionGame;
    CNetworkSession m_session{m_layer, m_game, m_sessionGame};
};

struct CSessionMedium {
    CLoopbackPeerNetwork m_network{SLoopbackConditions()};
    std::vector<std::unique_ptr<SSessionPeer>> m_arrPeers;

    SSessionPeer& Add()
    {
        m_arrPeers.push_back(std::make_unique<SSessionPeer>());
        SSessionPeer& peer = *m_arrPeers.back();
        const bool bHost = m_arrPeers.size() == 1;
        SLobbySession description;
        description.m_strLevel = "Levels\\Demo";
        EXPECT_TRUE(bHost ? peer.m_session.Host(m_network.CreateEndpoint(), description, "null")
                          : peer.m_session.Join(m_network.CreateEndpoint(), "null"));
        return peer;
    }
    void Run(int nSteps)
    {
        for (int i = 0; i < nSteps; ++i) {
            m_network.AdvanceMs(10);
            m_network.Pump();
            for (auto& pPeer : m_arrPeers) {
                pPeer->m_session.Update();
                pPeer->m_session.GetLobby().TryStartGame();
            }
        }
    }
};

TEST(NetworkSession, PlayersMeetStartTogetherAndARefusedPlayersSessionEnds)
{
    CSessionMedium medium;
    SSessionPeer& host = medium.Add();
    medium.Add();
    medium.Run(20);
    ASSERT_EQ(medium.m_arrPeers[1]->m_session.GetLobby().CountOccupiedSlots(), 2);
    // The joiner learnt the session's description from the host.
    EXPECT_STREQ(medium.m_arrPeers[1]->m_session.GetLobby().GetSession().m_strLevel, "Levels\\Demo");
    EXPECT_STREQ(host.m_session.GetVoice().DescribeState(), "connected");

    host.m_session.GetLobby().BeginGameStart();
    SSessionPeer& late = medium.Add();
    medium.Run(20);
    EXPECT_EQ(host.m_sessionGame.m_nStarts, 1);
    EXPECT_EQ(medium.m_arrPeers[1]->m_sessionGame.m_nStarts, 1);
    EXPECT_FALSE(late.m_session.IsOpen());
    EXPECT_EQ(late.m_sessionGame.m_nStarts, 0);
}

// Also when the joiner plays a world of its own while it waits (the demo does): that is not the
// session's game.
// Each player of the lobby knows the others by the names they gave, and the session window is told when
// a name arrives.
TEST(NetworkSession, ThePlayersOfTheLobbyKnowEachOtherByName)
{
    CSessionMedium medium;
    SSessionPeer& host = medium.Add();
    host.m_layer.SetLocalPlayerName(u"Ann");
    SSessionPeer& joiner = medium.Add();
    joiner.m_layer.SetLocalPlayerName(u"Bob");
    medium.Run(20);
    ASSERT_EQ(joiner.m_session.GetLobby().CountOccupiedSlots(), 2);
    EXPECT_EQ(host.m_layer.GetPlayerName(joiner.m_layer.GetLocalId()), u"Bob");
    EXPECT_EQ(joiner.m_layer.GetPlayerName(host.m_layer.GetLocalId()), u"Ann");
    const int nChanges = host.m_sessionGame.m_nLobbyChanges;
    joiner.m_layer.SetLocalPlayerName(u"Bob the Bold");
    medium.Run(5);
    EXPECT_EQ(host.m_layer.GetPlayerName(joiner.m_layer.GetLocalId()), u"Bob the Bold");
    EXPECT_GT(host.m_sessionGame.m_nLobbyChanges, nChanges);
}

TEST(NetworkSession, TheLobbyEndsWithItsHostAndSaysWhy)
{
    for (const bool bWorldOfItsOwn : {false, true}) {
        CSessionMedium medium;
        SSessionPeer& host = medium.Add();
        SSessionPeer& joiner = medium.Add();
        joiner.m_sessionGame.m_bInsideGame = bWorldOfItsOwn;
        medium.Run(20);
        ASSERT_TRUE(joiner.m_session.IsOpen());
        host.m_session.End();
        medium.Run(10);
        EXPECT_FALSE(joiner.m_session.IsOpen()) << bWorldOfItsOwn;
        EXPECT_EQ(joiner.m_sessionGame.m_arrTexts, std::vector<std::string>{"translateConnectionFailed"}) << bWorldOfItsOwn;
        EXPECT_EQ(joiner.m_sessionGame.m_arrOnline, std::vector<std::string>{"gave up"}) << bWorldOfItsOwn;
    }
}

// The online service lists the host's game once the host sits in the lobby, as starting once the
// countdown begins, and forgets a player whose session gave up (here one the closed lobby refused);
// the joiners themselves tell it nothing of the lobby.
TEST(NetworkSession, TheOnlineServiceHearsOfTheLobbysStepsAndOfASessionThatGaveUp)
{
    CSessionMedium medium;
    SSessionPeer& host = medium.Add();
    SSessionPeer& joiner = medium.Add();
    medium.Run(20);
    EXPECT_EQ(host.m_sessionGame.m_arrOnline, std::vector<std::string>{"seated"});
    host.m_session.GetLobby().BeginGameStart();
    SSessionPeer& late = medium.Add();
    medium.Run(20);
    EXPECT_EQ(host.m_sessionGame.m_arrOnline, (std::vector<std::string>{"seated", "starting"}));
    EXPECT_TRUE(joiner.m_sessionGame.m_arrOnline.empty());
    EXPECT_FALSE(late.m_session.IsOpen());
    EXPECT_EQ(late.m_sessionGame.m_arrOnline, std::vector<std::string>{"gave up"});
}

} // namespace

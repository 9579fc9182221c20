#include "gamecore/App/Game/GameSession.h"
#include "gamecore/Gameplay/World/GameLevels.h"

#include "core/gamecore/network/Online/OnlineTestSide.h"
#include "3dengineex/Level/HorizonView.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "gamecore/App/Startup/BenchmarkOptions.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/App/Network/NetworkGameChanges.h"
#include "gamecore/App/Game/ObjectNumbers.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/App/Game/WorldConfig.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/network/Online/OnlineConnection.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* CAMPAIGN = "Scripts\\Campaign.zco";
constexpr const char* OTHER_CAMPAIGN = "Scripts\\Other.zco";

class GameSession : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        // The campaign files hold the plain text "unit", not a compiled script. The starts still
        // succeed, so these tests need the file to exist and do not rely on its scripts running.
        WriteHostFile("data/Scripts/Campaign.zco", "unit");
        WriteHostFile("data/Scripts/Other.zco", "unit");
        Mount(Vfs("data"));
        SetHorizonView(&m_view);
    }
    void TearDown() override
    {
        // The game ends while the view is still registered. The view is a member of the fixture,
        // so the global pointer to it is cleared before the fixture is destroyed.
        EndCurrentGame(0, 0, 0);
        SetHorizonView(nullptr);
        CVfsTest::TearDown();
    }

    static CNetworkGameConfig Config(std::initializer_list<int32_t> states)
    {
        CNetworkGameConfig config;
        config.m_strCampaignFile = CAMPAIGN;
        config.m_strStartArgument = "start";
        int nIndex = 0;
        for (int32_t nState : states)
            config.AddPlayer(nState, CSStringW::FromAnsi(nIndex++ == 0 ? "Host" : "Guest"));
        return config;
    }

    CHorizonViewStandIn m_view;
};

// Every value a game start or a running game changes, set away from its start value.
void DirtySession()
{
    // A value left here at its start value would pass ExpectSessionAtStart even if the end of the
    // game did not reset it, so the two functions belong together.
    GetSession().m_nGameTurn = 77;
    GetSession().m_nWorldStepCounter = 78;
    GetSession().m_nGameSeconds = 5;
    GetSession().m_nPauseMode = 1;
    GetSession().m_bStepTurn = 1;
    GetSession().m_bCaptureStepping = 1;
    GetSession().m_nGameRate = 45;
    GetSession().m_bDebugCommands = 1;
    GetSession().m_bDebugCommandsUsed = 1;
    SetLevelsOption(9);
    SetDayCycle(5, 10, 20);
    GetWorldEnvironment().m_nWind = 50;
    GetWorldClock().m_nGustX = 7;
    SetViewDistancePercent(40);
    GetHorizonState().m_strRequested = "Horizon.vdf";
    GetHorizonState().m_nFadePercent = 30;
    GetHorizonState().m_bSkyNamesValid = 1;
    GetSession().m_bNetworkGame = 1;
    CRef<CStoreable> pObject(new CStoreable());
    AssignObjectNumber(pObject.Get());
    RequestEndGame();
}

void ExpectSessionAtStart()
{
    EXPECT_EQ(GetSession().m_nGameKind, GAME_KIND_NONE);
    EXPECT_EQ(GetSession().m_bGameRunning, 0);
    EXPECT_EQ(GetSession().m_bNetworkGame, 0);
    EXPECT_EQ(GetSession().m_bNetworkGame2, 0);
    EXPECT_EQ(GetSession().m_bChannelGame, 0);
    EXPECT_EQ(GetSession().m_bMenuScene, 0);
    EXPECT_EQ(GetSession().m_nLocalPlayer, -1);
    EXPECT_EQ(GetSession().m_arrPlayers.GetSize(), 0);
    EXPECT_EQ(GetGameLevels().GetSize(), 0);
    EXPECT_EQ(GetCurrentLevel(), nullptr);
    EXPECT_TRUE(GetSession().m_strCampaignFile.IsEmpty());
    EXPECT_EQ(GetSessionNetworkConfig().m_arrPlayers.GetSize(), 0);
    EXPECT_EQ(GetSessionGuilds().GetSize(), 0);
    EXPECT_EQ(GetSession().m_nGameTurn, 0);
    EXPECT_EQ(GetSession().m_nWorldStepCounter, 0);
    EXPECT_EQ(GetSession().m_nGameSeconds, 0);
    EXPECT_EQ(GetSession().m_nPauseMode, 0);
    EXPECT_EQ(GetSession().m_bStepTurn, 0);
    EXPECT_EQ(GetSession().m_bCaptureStepping, 0);
    EXPECT_EQ(GetSession().m_nGameRate, GAME_RATE_DEFAULT);
    EXPECT_EQ(GetSession().m_bDebugCommands, 0);
    EXPECT_EQ(GetSession().m_bDebugCommandsUsed, 0);
    EXPECT_EQ(GetLevelsOption(), 0);
    EXPECT_FALSE(IsEndGameRequested());
    EXPECT_FALSE(IsNetworkSwitchPending());
    EXPECT_EQ(GetNextObjectNumber(), 1);
    EXPECT_EQ(GetRegisteredObjectCount(), 0);
    const SWorldClock& clock = GetWorldClock();
    const SSessionEnvironment& env = GetWorldEnvironment();
    EXPECT_EQ(env.m_nDayLength, 108000);
    EXPECT_EQ(GetDawnTick(), 25312);
    EXPECT_EQ(GetDuskTick(), 86484);
    EXPECT_EQ(env.m_nDayClock, 0);
    EXPECT_EQ(env.m_nWind, 0);
    EXPECT_EQ(clock.m_nGustX, 0);
    EXPECT_EQ(clock.m_fForcedTimeOfDay, -1.0f);
    const SHorizonState& horizon = GetHorizonState();
    EXPECT_TRUE(horizon.m_strRequested.IsEmpty());
    EXPECT_TRUE(horizon.m_strLoaded.IsEmpty());
    EXPECT_EQ(horizon.m_nFadePercent, 0);
    EXPECT_EQ(horizon.m_nViewDistancePercent, VIEW_DISTANCE_NO_OVERRIDE);
    EXPECT_EQ(horizon.m_bSkyNamesValid, 0);
    // A reset clears the valid flag but leaves the list at its full SKY_NAME_COUNT entries, so an
    // index below that count stays in range.
    EXPECT_EQ(horizon.m_current.m_arrSkyNames.GetSize(), SKY_NAME_COUNT);
}

} // namespace

TEST_F(GameSession, ACampaignStartsWithOneLocalPlayerInSlotZero)
{
    ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
    EXPECT_EQ(GetSession().m_nGameKind, GAME_KIND_STARTED);
    EXPECT_EQ(GetSession().m_bGameRunning, 1);
    EXPECT_EQ(GetSession().m_bMenuScene, 0);
    EXPECT_EQ(GetSession().m_nLocalPlayer, 0);
    ASSERT_EQ(GetSession().m_arrPlayers.GetSize(), 1);
    ASSERT_NE(GetLocalPlayer(), nullptr);
    EXPECT_TRUE(GetLocalPlayer()->IsLocal());
    EXPECT_EQ(GetSession().m_strCampaignFile, CSStringA(CAMPAIGN));

    // Started over the running game, without an end between. The second argument 1 makes it a menu
    // scene: the start returns 1, yet no game counts as running.
    ASSERT_EQ(StartCampaign(CAMPAIGN, 1, 0, ""), 1);
    EXPECT_EQ(GetSession().m_bGameRunning, 0);
    EXPECT_EQ(GetSession().m_bMenuScene, 1);
}

TEST_F(GameSession, AMissingCampaignFileChangesNothing)
{
    ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
    // The 12 serves as a mark: a start that reset the session before finding the file missing
    // would set the turn back to 0.
    GetSession().m_nGameTurn = 12;
    EXPECT_EQ(StartCampaign("Scripts\\Missing.zco", 0, 0, ""), 0);
    CNetworkGameConfig config = Config({PLAYER_STATE_LOCAL});
    config.m_strCampaignFile = "Scripts\\Missing.zco";
    EXPECT_EQ(StartNetworkGame(config, 0), 0);
    EXPECT_EQ(GetSession().m_nGameTurn, 12);
    EXPECT_EQ(GetSession().m_bGameRunning, 1);
}

TEST_F(GameSession, EndingAGameResetsEverySessionValueAndASecondGameStartsAsTheFirst)
{
    ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
    DirtySession();
    EndCurrentGame(0, 0, 0);
    ExpectSessionAtStart();

    ASSERT_EQ(StartCampaign(OTHER_CAMPAIGN, 0, 0, ""), 1);
    EXPECT_EQ(GetSession().m_nLocalPlayer, 0);
    EXPECT_EQ(GetSession().m_strCampaignFile, CSStringA(OTHER_CAMPAIGN));
    EXPECT_EQ(GetSession().m_nGameTurn, 0);
    EndCurrentGame(0, 0, 0);
    ExpectSessionAtStart();
}

TEST_F(GameSession, ANetworkGameMakesOnePlayerPerUsedSlotAndFindsTheirGuilds)
{
    // The empty middle slot keeps a null entry, so a player's index equals its slot and the local
    // player is 2, not 1. Code that walks the array must allow for null.
    CNetworkGameConfig config = Config({PLAYER_STATE_REMOTE, PLAYER_STATE_EMPTY, PLAYER_STATE_LOCAL});
    config.m_arrGuilds.SetSize(1);
    config.m_arrGuilds[0].m_strName = CSStringW::FromAnsi("Wolves");
    config.m_arrPlayers[0].m_hero.m_strGuildName = CSStringW::FromAnsi("Wolves");
    config.m_arrPlayers[2].m_hero.m_strGuildName = CSStringW::FromAnsi("Bears");
    ASSERT_EQ(StartNetworkGame(config, 0), 1);
    EXPECT_EQ(GetSession().m_bNetworkGame, 1);
    EXPECT_EQ(GetSession().m_bGameRunning, 1);
    ASSERT_EQ(GetSession().m_arrPlayers.GetSize(), 3);
    ASSERT_NE(GetSession().m_arrPlayers[0], nullptr);
    EXPECT_EQ(GetSession().m_arrPlayers[1], nullptr);
    EXPECT_EQ(GetSession().m_arrPlayers[0]->GetGuildIndex(), 0);
    EXPECT_FALSE(GetSession().m_arrPlayers[0]->IsLocal());
    EXPECT_EQ(GetSession().m_arrPlayers[2]->GetGuildIndex(), -1);
    EXPECT_TRUE(GetSession().m_arrPlayers[2]->IsLocal());
    EXPECT_EQ(GetSession().m_nLocalPlayer, 2);
    EXPECT_EQ(GetSessionGuilds().GetSize(), 1);
}

TEST_F(GameSession, WithoutALocalSlotANetworkGameHasNoLocalPlayer)
{
    // A campaign comes first so that the local player is 0; the -1 below is then set by the
    // network start rather than left from before.
    ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
    ASSERT_EQ(GetSession().m_nLocalPlayer, 0);
    ASSERT_EQ(StartNetworkGame(Config({PLAYER_STATE_REMOTE, PLAYER_STATE_REMOTE}), 0), 1);
    EXPECT_EQ(GetSession().m_nLocalPlayer, -1);
    EXPECT_EQ(GetLocalPlayer(), nullptr);
}

TEST_F(GameSession, KeepingCountersCarriesTheTurnsIntoTheNewGame)
{
    for (int bKeep : {0, 1}) {
        // This start keeps nothing, so both passes begin alike. The second start then either
        // carries 40, 41 and 160 over or sets them to 0.
        ASSERT_EQ(StartNetworkGame(Config({PLAYER_STATE_LOCAL}), 0), 1);
        GetSession().m_nGameTurn = 40;
        GetSession().m_nWorldStepCounter = 41;
        s_nGameStepTicks = 160;
        ASSERT_EQ(StartNetworkGame(Config({PLAYER_STATE_LOCAL}), bKeep), 1);
        EXPECT_EQ(GetSession().m_nGameTurn, bKeep ? 40 : 0);
        EXPECT_EQ(GetSession().m_nWorldStepCounter, bKeep ? 41 : 0);
        EXPECT_EQ(s_nGameStepTicks, bKeep ? 160 : 0);
    }
}

TEST_F(GameSession, EndingABenchmarkGameWithReturnToMenuEndsTheProgram)
{
    // A benchmark script name together with a first argument of 1 makes the end set the quit code.
    // Both are put back by hand at the end, as later tests share these globals.
    s_strBenchmarkScript = CAMPAIGN;
    ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
    GetSession().m_nQuitCode = 0;
    EndCurrentGame(1, 0, 0);
    EXPECT_EQ(GetSession().m_nQuitCode, QUIT_CODE);
    GetSession().m_nQuitCode = 0;
    s_strBenchmarkScript = CSStringA();
}

TEST_F(GameSession, TheDebugGateStaysShutInNetworkAndChannelGames)
{
    ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
    EXPECT_FALSE(IsDebugCommandGateOpen());
    ASSERT_EQ(EnableDebugCommands(), 1);
    EXPECT_TRUE(IsDebugCommandGateOpen());
    // The debug flag is left on here, so the channel flag alone shuts the gate.
    GetSession().m_bChannelGame = 1;
    EXPECT_FALSE(IsDebugCommandGateOpen());
    GetSession().m_bChannelGame = 0;

    ASSERT_EQ(StartNetworkGame(Config({PLAYER_STATE_LOCAL}), 0), 1);
    EXPECT_EQ(EnableDebugCommands(), 0);
    // EnableDebugCommands has refused, so the flag is forced on to show that the gate itself also
    // looks for a network game.
    GetSession().m_bDebugCommands = 1;
    EXPECT_FALSE(IsDebugCommandGateOpen());
}

// A town's game that the player ends tells the online service the town is left and opens the town
// choice, never the main screen with the connection still in the town.
TEST_F(GameSession, EndingATownsGameLeavesTheTownForTheTownChoice)
{
    COnlineTestSide side;
    CFakeNetStream::SLog log;
    CFakeNetStream* pStream = LogInGameConnectionOverFakeStream(log);
    ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
    GetSession().m_bChannelGame = 1;
    // The log-in and the start may have opened screens and sent lines already. Clearing the list
    // and marking the stream leaves just what the end of the game adds.
    side.screens.clear();
    const size_t nSentMark = pStream->sent.size();

    EndCurrentGame(1, 1, 0);
    EXPECT_EQ(side.screens, std::vector<int>{ONLINE_SCREEN_SELECT_TOWN});
    const std::vector<std::string> sent = pStream->SentLines(nSentMark);
    ASSERT_EQ(sent.size(), 1u);
    // With position 0, rfind can match at the start alone, so a result of 0 means the line begins
    // with the command; whatever follows it is free.
    EXPECT_EQ(sent[0].rfind("/leavegamechannel", 0), 0u) << sent[0];
    CloseOnlineConnection(0, nullptr);
}

// A network game that ends tells the online service it stopped and goes back to the service's towns; it
// never leaves the player with no screen at all.
TEST_F(GameSession, EndingANetworkGameStopsItOnTheServiceAndOpensTheTownChoice)
{
    COnlineTestSide side;
    CFakeNetStream::SLog log;
    CFakeNetStream* pStream = LogInGameConnectionOverFakeStream(log);
    ASSERT_EQ(StartNetworkGame(Config({PLAYER_STATE_LOCAL, PLAYER_STATE_REMOTE}), 0), 1);
    side.screens.clear();
    const size_t nSentMark = pStream->sent.size();

    EndCurrentGame(1, 1, 0);
    EXPECT_EQ(side.screens, std::vector<int>{ONLINE_SCREEN_SELECT_TOWN});
    EXPECT_EQ(side.nMenuScenes, 1);
    const std::vector<std::string> sent = pStream->SentLines(nSentMark);
    // Unlike leaving a town, more than one line may be sent here, but the stop must be the first.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].rfind("/stopgame", 0), 0u) << sent[0];
    // The stream was made with log, a local of this test, so the connection is closed before log
    // goes out of scope.
    CloseOnlineConnection(0, nullptr);
}

/*
 * Checks changes to a running network game: a switch to another campaign, and players who join,
 * are removed or leave. Most tests start a game of two players, ask for a change and read the
 * outcome from the global session. A switch or a leave command only waits until the next
 * WorldUpdate carries it out, while AddNetworkPlayer and RemoveNetworkPlayer act at once. TearDown
 * ends the game, so no session passes to the next test.
 */
#include "gamecore/App/Network/NetworkGameChanges.h"

#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "tools/lib/LevelWriter.h"

#include <gtest/gtest.h>

namespace {

// A path as seen from the mounted data directory: it names the file that SetUp writes as
// data/Scripts/Campaign.zco.
constexpr const char* CAMPAIGN = "Scripts\\Campaign.zco";

class NetworkGameChanges : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        WriteHostFile("data/Scripts/Campaign.zco", "unit");
        WriteHostFile("data/Scripts/Second.zco", "unit");
        Mount(Vfs("data"));
    }
    void TearDown() override
    {
        // The game ends before the base class takes its own set-up down.
        EndCurrentGame(0, 0, 0);
        CVfsTest::TearDown();
    }

    // A network game of a local host in slot 0 and a guest in slot 1.
    static void StartTwoPlayerGame()
    {
        // AddPlayer fills the slots in call order, so the local host gets slot 0 and the guest
        // slot 1.
        CNetworkGameConfig config;
        config.m_strCampaignFile = CAMPAIGN;
        config.m_strStartArgument = "start";
        config.AddPlayer(PLAYER_STATE_LOCAL, CSStringW::FromAnsi("Host"));
        config.AddPlayer(PLAYER_STATE_REMOTE, CSStringW::FromAnsi("Guest"));
        // A failed ASSERT in a helper leaves only the helper; the calling test would go on without
        // this game.
        ASSERT_EQ(StartNetworkGame(config, 0), 1);
    }

    // Player nSender queues a leave command naming nSlot, as a received turn does.
    static void QueueLeave(int nSender, int32_t nSlot)
    {
        CRef<CCommand> pLeave(new CCommand(COMMAND_PLAYER_LEAVES));
        pLeave->SetParam(COMMAND_PARAM_X, nSlot);
        // The queue the command lies in tells who sent it. nSender must be an occupied slot, as
        // the pointer is used unchecked, while nSlot may be any number.
        GetSession().m_arrPlayers[nSender]->QueueCommand(pLeave.Get());
    }
};

// An object that keeps the players it heard leave.
class CLeaveProbe : public CStoreable {
public:
    // Keeps repeats as well, so a comparison with {1} also shows that the call came exactly once.
    void OnPlayerLeft(int nPlayer) override { m_arrLeft.push_back(nPlayer); }
    std::vector<int> m_arrLeft;
};

} // namespace

TEST_F(NetworkGameChanges, ASwitchNeedsANetworkGameAndAllThreeTexts)
{
    // A game without a network: all three texts are given here, so only the kind of game can
    // refuse the switch. Later the network game is there and one text is null or empty.
    ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
    SetPendingNetworkSwitch("Scripts\\Second.zco", "go", "announce");
    EXPECT_FALSE(IsNetworkSwitchPending());

    StartTwoPlayerGame();
    SetPendingNetworkSwitch("Scripts\\Second.zco", "go", nullptr);
    SetPendingNetworkSwitch("Scripts\\Second.zco", "", "announce");
    EXPECT_FALSE(IsNetworkSwitchPending());
}

TEST_F(NetworkGameChanges, ASwitchKeepsThePlayersAndTheCounters)
{
    StartTwoPlayerGame();
    // The guild is set on the live player and was not in the starting configuration, so finding it
    // after the switch shows that it came from the running game.
    GetSession().m_arrPlayers[1]->SetGuild(CSStringW::FromAnsi("Wolves"), -1);
    for (int i = 0; i < 5; ++i)
        WorldUpdate();
    // A value set by hand, just to see that the switch leaves it alone.
    s_nGameStepTicks = 20;
    SetPendingNetworkSwitch("Scripts\\Second.zco", "go", "announce");
    ASSERT_TRUE(IsNetworkSwitchPending());
    WorldUpdate();

    EXPECT_FALSE(IsNetworkSwitchPending());
    EXPECT_EQ(GetSession().m_strCampaignFile, CSStringA("Scripts\\Second.zco"));
    EXPECT_EQ(GetSessionNetworkConfig().m_strStartArgument, CSStringA("go"));
    // Five updates before the switch and the one that performs it make 6; a counter restarted by
    // the switch would be lower.
    EXPECT_EQ(GetSession().m_nGameTurn, 6);
    EXPECT_EQ(s_nGameStepTicks, 20);
    ASSERT_EQ(GetSession().m_arrPlayers.GetSize(), 2);
    EXPECT_TRUE(GetSession().m_arrPlayers[0]->IsLocal());
    EXPECT_FALSE(GetSession().m_arrPlayers[1]->IsLocal());
    EXPECT_EQ(GetSession().m_arrPlayers[1]->GetName(), CSStringW::FromAnsi("Guest"));
    EXPECT_EQ(GetSession().m_arrPlayers[1]->GetGuildName(), CSStringW::FromAnsi("Wolves"));
    EXPECT_EQ(GetSession().m_nLocalPlayer, 0);
}

TEST_F(NetworkGameChanges, PlayersJoinOnlyEmptySlotsOfTheGame)
{
    StartTwoPlayerGame();
    SHeroCharacterRecord record;
    // A mark to look for later in the session's configuration, which has to take in the joined
    // player's record too.
    record.m_nFlags = 5;
    AddNetworkPlayer(1, CSStringW::FromAnsi("Intruder"), record, 0, 0, 0);
    EXPECT_EQ(GetSession().m_arrPlayers[1]->GetName(), CSStringW::FromAnsi("Guest"));
    // Slots below, just past and far past the valid range: none may replace a player or make the
    // array grow.
    for (int nSlot : {-1, MAX_PLAYER_SLOTS, 1000000})
        AddNetworkPlayer(nSlot, CSStringW::FromAnsi("Far"), record, 0, 0, 0);
    EXPECT_EQ(GetSession().m_arrPlayers.GetSize(), 2);

    // Slot 3 lies past the two players in use, so the array grows to 4 and slot 2 stays a gap.
    AddNetworkPlayer(3, CSStringW::FromAnsi("Third"), record, 0, 0, 0);
    ASSERT_EQ(GetSession().m_arrPlayers.GetSize(), 4);
    ASSERT_NE(GetSession().m_arrPlayers[3], nullptr);
    EXPECT_FALSE(GetSession().m_arrPlayers[3]->IsLocal());
    EXPECT_EQ(GetSessionNetworkConfig().m_arrPlayers[3].m_hero.m_nFlags, 5);
}

TEST_F(NetworkGameChanges, APlayerAddedAtTheLocalSlotIsLocal)
{
    StartTwoPlayerGame();
    // Removing leaves a null entry and keeps the slot. The session still counts slot 0 as the
    // local one, which makes the player added there local, unlike the one added at slot 3 in the
    // test above.
    RemoveNetworkPlayer(0);
    ASSERT_EQ(GetSession().m_arrPlayers[0], nullptr);
    AddNetworkPlayer(0, CSStringW::FromAnsi("Back"), SHeroCharacterRecord(), 0, 0, 0);
    ASSERT_NE(GetSession().m_arrPlayers[0], nullptr);
    EXPECT_TRUE(GetSession().m_arrPlayers[0]->IsLocal());
}

TEST_F(NetworkGameChanges, APeerLeavesThroughItsCommandQueueAndOnlyItself)
{
    StartTwoPlayerGame();
    // The guest names the host, then slots outside the game: nothing happens.
    QueueLeave(1, 0);
    QueueLeave(1, MAX_PLAYER_SLOTS);
    QueueLeave(1, -1);
    WorldUpdate();
    ASSERT_NE(GetSession().m_arrPlayers[0], nullptr);
    ASSERT_NE(GetSession().m_arrPlayers[1], nullptr);

    CStoreable* const apNoParticipants[PLAYER_CONVERSATION_PARTICIPANTS] = {};
    // The guest leaves in the middle of a conversation, so the removal also has to cope with an
    // open one.
    GetSession().m_arrPlayers[1]->GetInterface()->BeginConversation(nullptr, 0, 0, 0, apNoParticipants);
    QueueLeave(1, 1);
    WorldUpdate();
    EXPECT_NE(GetSession().m_arrPlayers[0], nullptr);
    EXPECT_EQ(GetSession().m_arrPlayers[1], nullptr);
}

TEST_F(NetworkGameChanges, TheLevelsObjectsHearThatAPlayerLeft)
{
    StartTwoPlayerGame();
    std::filesystem::create_directories(m_dir.Path() / "data/Levels");
    ASSERT_TRUE(CLevelFileBuilder(8, 8, 1000).WriteFile(Host("data/Levels/Plain.lnd").c_str()));
    // The level file was written after SetUp mounted the directory, so the directory is mounted
    // anew before the level is opened.
    CFileManager::Unmount();
    Mount(Vfs("data"));
    CWorld* pLevel = OpenGameLevel("Levels\\Plain.lnd", 1);
    ASSERT_NE(pLevel, nullptr);
    // This reference keeps the probe alive, so its list can be read after the update whatever the
    // level does with the object.
    CRef<CLeaveProbe> probe;
    probe.Attach(new CLeaveProbe);
    pLevel->ParkObject(probe.Get(), {300, 300, 0}, 0);

    QueueLeave(1, 1);
    WorldUpdate();
    ASSERT_EQ(GetSession().m_arrPlayers[1], nullptr);
    EXPECT_EQ(probe->m_arrLeft, std::vector<int>{1});
}

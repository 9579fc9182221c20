// The local player's order path: orders are numbered in turn, the hero's own and riding controllers see
// each first, then it waits in the local player's queue (single player) or leaves as a packet and comes back
// through the turn (network game).
#include "gamecore/App/Input/PlayerOrderPath.h"

#include <gtest/gtest.h>

#include "core/gamecore/App/GameLevelsTestSupport.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Network/GamePackets.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/CommandBuffer.h"
#include "gamecore/network/NetworkLayerStandIn.h"

#include <cstdlib>
#include <vector>

TEST(PlayerOrderPath, OrdersAreNumberedSeenByTheRidingControllerAndQueued)
{
    auto* pPlayer = new CPlayer();
    pPlayer->SetUp(0);
    SetPlayerSlot(pPlayer, 0);
    GetSession().m_nLocalPlayer = 0;
    CRef<CHero> pHero;
    pHero.Attach(new CHero());
    pHero->SetLocalHeroCtrl(new CLocalHeroCtrl);
    pPlayer->SetHero(pHero.Get());
    ASSERT_NE(pHero->GetLocalHorseCtrl(), nullptr) << "the local hero rides with a controller of its own";

    CPlayerOrderPath path;
    CRef<CCommand> pPace, pStop;
    pPace.Attach(new CCommand(17));
    pPace->SetValue(100);
    pStop.Attach(new CCommand(22));
    path.IssuePlayerCommand(pPace.Get(), 0);
    path.IssuePlayerCommand(pStop.Get(), 0);
    EXPECT_EQ(pPace->GetParam(COMMAND_PARAM_NUMBER), 1);
    EXPECT_EQ(pStop->GetParam(COMMAND_PARAM_NUMBER), 2);
    ASSERT_EQ(pPlayer->GetQueue().GetSize(), 2);
    EXPECT_EQ(pPlayer->GetQueue()[1].m_pCommand.Get(), pStop.Get());
    EXPECT_TRUE(pHero->GetLocalHorseCtrl()->IsRiding()) << "the pace order started the ride at once";
    EXPECT_TRUE(pHero->GetLocalHorseCtrl()->IsStopping());

    // The hero's own controller sees each order too: a walk sets its walking direction.
    CRef<CCommand> pWalk;
    pWalk.Attach(new CCommand(14));
    pWalk->SetValue(96);
    path.IssuePlayerCommand(pWalk.Get(), 0);
    EXPECT_EQ(pHero->GetLocalHeroCtrl()->Steering().bWalking, 1);
    EXPECT_EQ(pHero->GetLocalHeroCtrl()->Steering().nWalkDir, 96);
    EXPECT_EQ(pPlayer->GetQueue().GetSize(), 3);

    pPlayer->SetHero(nullptr);
    EndCurrentGame(0, 0, 0);
    GetSession().m_nLocalPlayer = -1;
}

namespace {

// The network layer as the order path sees it: packets parked for the flush, and its pause.
class CParkingLayer final : public CNetworkLayerStandIn {
public:
    bool QueueCommandBuffer(const void* pData, uint32_t nLength, uint8_t nFlags) override
    {
        const auto* pBytes = static_cast<const uint8_t*>(pData);
        m_arrParked.push_back({std::vector<uint8_t>(pBytes, pBytes + nLength), nFlags});
        return true;
    }
    bool IsPaused() const override { return m_bPaused; }

    std::vector<std::pair<std::vector<uint8_t>, uint8_t>> m_arrParked;
    int m_bPaused = 0;
};

class NetworkOrderPath : public CGameLevelsTest {
protected:
    void SetUp() override
    {
        CGameLevelsTest::SetUp();
        ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
        GetScriptSession().LoadLevel("Levels\\West.lnd", "", 0);
        GetSession().m_bNetworkGame = 1;
        GetSession().m_nLocalPlayer = 0;
        m_pBefore = SetNetworkLayer(&m_layer);
    }
    void TearDown() override
    {
        SetNetworkLayer(m_pBefore);
        GetSession().m_bNetworkGame = 0;
        CGameLevelsTest::TearDown();
    }
    CRef<CCommand> Issue(int32_t nType, int bForce)
    {
        CRef<CCommand> pCommand;
        pCommand.Attach(new CCommand(nType));
        m_path.IssuePlayerCommand(pCommand.Get(), bForce);
        return pCommand;
    }
    const CSArray<CNewCommandData>& LocalQueue() const { return GetSession().m_arrPlayers[0]->GetQueue(); }

    CParkingLayer m_layer;
    INetworkLayer* m_pBefore = nullptr;
    CPlayerOrderPath m_path;
};

} // namespace

// In a network game the order leaves as a packet and comes back through the turn like every other
// player's; the network pause holds back all but forced orders, which then get no number.
TEST_F(NetworkOrderPath, AnOrderLeavesAsAPacketAndReturnsThroughTheTurn)
{
    Issue(37, 0);
    EXPECT_EQ(LocalQueue().GetSize(), 0) << "not queued before its turn";
    ASSERT_EQ(m_layer.m_arrParked.size(), 1u);
    EXPECT_EQ(m_layer.m_arrParked[0].second, CMD_RELIABLE);

    m_layer.m_bPaused = 1;
    Issue(37, 0);
    EXPECT_EQ(m_layer.m_arrParked.size(), 1u);
    CRef<CCommand> pForced = Issue(COMMAND_PLAYER_LEAVES, 1);
    EXPECT_EQ(pForced->GetParam(COMMAND_PARAM_NUMBER), 2);
    ASSERT_EQ(m_layer.m_arrParked.size(), 2u);

    // The turn delivers both to the local player, as to every peer.
    for (const auto& [arrPacket, nFlags] : m_layer.m_arrParked)
        EXPECT_TRUE(DecodeGamePacket(arrPacket.data(), uint32_t(arrPacket.size()), 0));
    ASSERT_EQ(LocalQueue().GetSize(), 2);
    EXPECT_EQ(LocalQueue()[0].m_pCommand->GetType(), 37);
    EXPECT_EQ(LocalQueue()[0].m_pCommand->GetParam(COMMAND_PARAM_NUMBER), 1);
    EXPECT_EQ(LocalQueue()[1].m_pCommand->GetParam(COMMAND_PARAM_NUMBER), 2);
}

// The local hero of a network game: the position command its controller issues leaves as a packet of the
// newest-only kind, and the hero stands still until the turn brings the command back, which then puts it
// where the controller had walked.
TEST_F(NetworkOrderPath, TheHerosPositionCommandLeavesAsAPacketAndMovesTheHeroInItsTurn)
{
    SetCurrentLevel(GetGameLevels()[0]);
    IPlayerOrderPath* pPathBefore = SetPlayerOrderPath(&m_path);
    CRef<CHero> pHero;
    pHero.Attach(CreateHeroFromTemplate(SCharacterCreationParams(GetUpdateIdByName("Hero")), 0));
    ASSERT_NE(pHero.Get(), nullptr);
    const uint8_t anEast[3] = {};
    pHero->PlaceInLevel(GetGameLevels()[0], {1000, 1000, 4096}, anEast, 0, 0, 0);
    CLocalHeroCtrl& ctrl = *pHero->GetLocalHeroCtrl();
    ctrl.SyncFromHero(*pHero, 1);
    ASSERT_TRUE(ctrl.IsAhead()) << "a network game's local hero follows its position commands";

    const float afWalked[3] = {1100.5f, 1040.0f, 4096.0f};
    ctrl.SetPosition(afWalked, anEast);
    EXPECT_EQ(ctrl.Update(), 1);
    ASSERT_EQ(m_layer.m_arrParked.size(), 1u);
    EXPECT_EQ(m_layer.m_arrParked[0].second & (CMD_NEWEST_A | CMD_RELIABLE), CMD_NEWEST_A)
        << "a later position replaces an unsent one";
    EXPECT_EQ(pHero->GetPosition().x, 1000) << "not before its turn";

    const auto& [arrPacket, nFlags] = m_layer.m_arrParked[0];
    EXPECT_TRUE(DecodeGamePacket(arrPacket.data(), uint32_t(arrPacket.size()), 0));
    GetSession().m_arrPlayers[0]->ExecuteQueuedCommands();
    pHero->UpdateTurn();
    EXPECT_EQ(pHero->GetPosition().x, 1100);
    EXPECT_EQ(pHero->GetPosition().y, 1040);
    EXPECT_EQ(pHero->GetLastCommandNumber(), 1) << "the command is numbered as every order";

    pHero->RemoveFromLevel(0);
    SetPlayerOrderPath(pPathBefore);
}

namespace {

class StandAloneOrderPath : public CGameLevelsTest {
protected:
    void SetUp() override
    {
        CGameLevelsTest::SetUp();
        ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
        GetScriptSession().LoadLevel("Levels\\West.lnd", "", 0);
        SetCurrentLevel(GetGameLevels()[0]);
    }
    void TearDown() override
    {
        ReleaseStandAloneHero();
        GetSession().m_nGameKind = 1;
        CGameLevelsTest::TearDown();
    }
};

} // namespace

// A game without players (only a restored state makes one) sets its stand-alone hero down in the middle
// of the level, where it counts as the local hero, and the local orders go straight to it.
TEST_F(StandAloneOrderPath, OrdersGoStraightToTheStandAloneHeroSetDownInTheLevelsMiddle)
{
    CRef<CHero> pHero;
    pHero.Attach(CreateHeroFromTemplate(SCharacterCreationParams(GetUpdateIdByName("Hero")), 0));
    ASSERT_NE(pHero.Get(), nullptr);
    CWorld& level = *GetGameLevels()[0];
    GetSession().m_nGameKind = GAME_KIND_STILL;
    GetSession().m_nLocalPlayer = -1;
    SetStandAloneHero(pHero.Get());
    PlaceStandAloneHero(&level);
    EXPECT_EQ(GetLocalHero(), nullptr) << "outside its mode it is not set down";

    SetStandAloneHeroMode(true);
    PlaceStandAloneHero(&level);
    ASSERT_EQ(GetLocalHero(), pHero.Get());
    const int nMiddleX = (level.GetWidth() << TERRAIN_SQUARE_SHIFT) / 2;
    const int nMiddleY = (level.GetHeight() << TERRAIN_SQUARE_SHIFT) / 2;
    EXPECT_LE(std::abs(pHero->GetPosition().x - nMiddleX), 1024);
    EXPECT_LE(std::abs(pHero->GetPosition().y - nMiddleY), 1024);

    CPlayerOrderPath path;
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(37));
    path.IssuePlayerCommand(pCommand.Get(), 0);
    EXPECT_EQ(pCommand->GetParam(COMMAND_PARAM_NUMBER), 1);
    EXPECT_EQ(pHero->GetLastCommandNumber(), 1) << "the hero took the order at once";

    PlaceStandAloneHero(nullptr);
    EXPECT_EQ(GetLocalHero(), nullptr) << "taken out of its level it is no one's hero";
}

// The game's side of the online connection: other users' heroes made from the summaries the service
// relays, placed, replaced, walked and removed on the town's level, and the start of a town for the
// account's current character.
#include "gamecore/App/Network/GameOnlineSide.h"

#include "core/gamecore/Gameplay/ActionUpdatesTestSupport.h"
#include "core/gamecore/App/GameLevelsTestSupport.h"
#include "common/ErrorCapture.h"
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/App/Input/CursorTargets.h"
#include "gamecore/App/Input/HeroActionOnObject.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Network/NetworkGameConfig.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Interface/Online/OnlineInvitations.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class GameOnlineSide : public CGameLevelsTest {
protected:
    void SetUp() override
    {
        CGameLevelsTest::SetUp();
        StartOnWestLevel();
    }
    void TearDown() override
    {
        InstallGameOnlineSide(false);
        GetCharacterTable() = SCharacterTable();
        CGameLevelsTest::TearDown();
    }
    // The local player's hero, standing at (x, y) of the level.
    CHero* PlaceLocalHero(int32_t nX, int32_t nY, const char* szTemplate = "Hero")
    {
        CHero* pHero = PlaceHero(nX, nY, szTemplate);
        if (pHero)
            GetSession().m_arrPlayers[0]->SetHero(pHero);
        return pHero;
    }
    // A hero of the template at (x, y), held by its level.
    CHero* PlaceHero(int32_t nX, int32_t nY, const char* szTemplate = "Hero")
    {
        CRef<CHero> pHero;
        pHero.Attach(dynamic_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName(szTemplate))));
        if (!pHero)
            return nullptr;
        const uint8_t anDir[3] = {0, 0, 0};
        pHero->PlaceInLevel(GetCurrentLevel(), {nX, nY, 0}, anDir, 0, 0, 0);
        return pHero.Get();
    }
    static CHero* HeroOf(OnlineHeroHandle hHero)
    {
        return dynamic_cast<CHero*>(GetOnlineGameSide().GetRemoteHeroObject(hHero));
    }

};

} // namespace

TEST_F(GameOnlineSide, AnotherUsersHeroIsMadeFromTheLocalHerosRecordAndStandsNearItsPosition)
{
    InstallGameOnlineSide(true);
    IOnlineGameSide& side = GetOnlineGameSide();
    ASSERT_NE(PlaceLocalHero(700, 700), nullptr);
    int32_t nX = 0, nY = 0, nAltitude = 0;
    ASSERT_TRUE(side.GetLocalHeroPosition(nX, nY, nAltitude));
    EXPECT_EQ(nX, 700);
    EXPECT_EQ(nY, 700);
    ZnBytes record;
    ASSERT_TRUE(side.WriteLocalHeroRecord(record));

    OnlineHeroHandle hHero = side.CreateRemoteHero(record.data(), record.size(), 0x1A, 1200, 1300);
    CHero* pHero = HeroOf(hHero);
    ASSERT_NE(pHero, nullptr);
    EXPECT_EQ(pHero->m_nOnlineUser, 0x1A);
    EXPECT_EQ(pHero->GetLevel(), GetCurrentLevel());
    EXPECT_NEAR(pHero->GetPosition().x, 1200, 320);
    EXPECT_NEAR(pHero->GetPosition().y, 1300, 320);
    EXPECT_EQ(+pHero->GetStats().m_nHitPoints, +pHero->GetStats().m_anMaxima[0]) << "a received hero starts whole";
    EXPECT_NE(pHero, GetLocalHero());

    // A summary received again replaces the copy under the same handle, where it stood.
    const CSPoint3D before = pHero->GetPosition();
    side.UpdateRemoteHero(hHero, record.data(), record.size());
    CHero* pReplaced = HeroOf(hHero);
    ASSERT_NE(pReplaced, nullptr);
    EXPECT_EQ(pReplaced->GetLevel(), GetCurrentLevel());
    EXPECT_NEAR(pReplaced->GetPosition().x, before.x, 320);
    EXPECT_EQ(pReplaced->m_nOnlineUser, 0x1A);

    side.RemoveRemoteHero(hHero);
    EXPECT_EQ(side.GetRemoteHeroObject(hHero), nullptr);
}

// A reported position sends the copy walking there through the world's turns; a position past the level's
// edge is taken to the edge, and a handle that is none is ignored.
TEST_F(GameOnlineSide, AReportedPositionWalksTheCopyThereInsideTheLevel)
{
    InstallGameOnlineSide(true);
    IOnlineGameSide& side = GetOnlineGameSide();
    ASSERT_NE(PlaceLocalHero(700, 700), nullptr);
    ZnBytes record;
    ASSERT_TRUE(side.WriteLocalHeroRecord(record));
    OnlineHeroHandle hHero = side.CreateRemoteHero(record.data(), record.size(), 5, 1000, 1000);
    CHero* pHero = HeroOf(hHero);
    ASSERT_NE(pHero, nullptr);
    GetSession().m_bChannelGame = 1;

    const CSPoint3D start = pHero->GetPosition();
    side.WalkRemoteHero(hHero, 1500, 600);
    for (int i = 0; i < 10; ++i)
        WorldUpdate();
    const CSPoint3D walked = pHero->GetPosition();
    const auto distanceTo = [](const CSPoint3D& at) { return std::hypot(double(at.x - 1500), double(at.y - 600)); };
    EXPECT_LT(distanceTo(walked), distanceTo(start) - 100.0)
        << "from " << start.x << " " << start.y << " to " << walked.x << " " << walked.y;

    side.WalkRemoteHero(hHero, 0x7FFFFFFF, -5000);
    EXPECT_LT(pHero->m_ptMoveTo.x, GetCurrentLevel()->GetWidth() * 256);
    EXPECT_GE(pHero->m_ptMoveTo.y, 0);
    side.WalkRemoteHero(reinterpret_cast<OnlineHeroHandle>(&side), 1, 1); // not a handle: ignored
    GetSession().m_bChannelGame = 0;
}

TEST_F(GameOnlineSide, ADamagedSummaryMakesNoHero)
{
    InstallGameOnlineSide(true);
    CErrorCapture errors;
    const uint8_t damaged[] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    EXPECT_EQ(GetOnlineGameSide().CreateRemoteHero(damaged, sizeof damaged, 1, 100, 100), nullptr);
    EXPECT_EQ(GetOnlineGameSide().CreateRemoteHero(nullptr, 0, 1, 100, 100), nullptr);
}

TEST_F(GameOnlineSide, ATownStartsOnlyForTheAccountsCurrentCharacter)
{
    const CSStringW strPlayer(u"Wanderer");
    EXPECT_EQ(JoinNetworkGame(CAMPAIGN, "North", strPlayer), 0) << "the account has no character";
    EXPECT_EQ(JoinNetworkGame("Scripts\\Missing.zco", "North", strPlayer), 0);

    SCharacterTable& table = GetCharacterTable();
    ASSERT_NE(table.AddCharacter(SCharacterCreationParams(GetUpdateIdByName("Hero"))), 0);
    ASSERT_FALSE(table.m_aCharacters.empty());
    ASSERT_EQ(SelectCharacterRecord(table, table.m_aCharacters[0].m_nCharacterId), 1);

    ASSERT_EQ(JoinNetworkGame(CAMPAIGN, "North", strPlayer), 1);
    EXPECT_EQ(GetSession().m_bChannelGame, 1);
    EXPECT_EQ(GetSession().m_bGameRunning, 1);
    EXPECT_EQ(GetSession().m_bNetworkGame, 0);
    ASSERT_NE(GetLocalPlayer(), nullptr);
    EXPECT_TRUE(GetLocalPlayer()->GetName() == strPlayer);
    const CNetworkGameConfig& config = GetSessionNetworkConfig();
    ASSERT_EQ(config.m_arrPlayers.GetSize(), 1);
    EXPECT_EQ(config.m_arrPlayers[0].m_nState, PLAYER_STATE_REMOTE);
}

TEST_F(GameOnlineSide, AnotherTownAwaitsNoAnswerToAnInvitationMadeInTheLast)
{
    InstallGameOnlineSide(true);
    SendInvitation(INVITATION_TRADE, 7);
    ASSERT_TRUE(IsInvitationPending(INVITATION_TRADE, 7));
    GetOnlineGameSide().StartTown(CAMPAIGN, "North");
    EXPECT_FALSE(IsInvitationPending(INVITATION_TRADE, 7)) << "user 7 of the new town was never asked";
}

namespace {

// The levels' objects with game rules that give the user menu and the trade invitation their reach, and
// a template hero (the player-versus-player kind).
class GameOnlineSideWithRules : public GameOnlineSide {
protected:
    static constexpr int32_t REACH = 512;
    static constexpr int32_t TRADE_REACH = 300;
    void SetUp() override
    {
        CGameLevelsTest::SetUp();
        FreeParameters();
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        AddObjectTemplate(writer, nGroup, "TemplateHero", CLASS_ID_HERO, "Hero.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {UNIT_WORD_CREATURE_FLAGS, int32_t(HERO_KIND_NETWORK_PVP)}});
        const uint32_t nRules = AddObjectTemplate(writer, nGroup, "Rules", 0, "",
                                                  {{GAME_RULES_WORD_USER_MENU_REACH, REACH},
                                                   {GAME_RULES_WORD_TRADE_INVITATION_REACH, TRADE_REACH}});
        AddSpecialUpdateGroup(writer, {{SPECIAL_UPDATE_GAME_RULES, nRules}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        StartOnWestLevel();
    }
};

} // namespace

// In a town, a click on another online user's living hero within the rules' reach opens that user's
// menu instead of a command; out of reach, dead or outside a town it is no player action.
TEST_F(GameOnlineSideWithRules, AnotherUsersHeroNearTheLocalHeroInATownIsPickedForItsUsersMenu)
{
    InstallGameOnlineSide(true);
    IOnlineGameSide& side = GetOnlineGameSide();
    CHero* pLocal = PlaceLocalHero(700, 700);
    ASSERT_NE(pLocal, nullptr);
    ZnBytes record;
    ASSERT_TRUE(side.WriteLocalHeroRecord(record));
    const int nReach = GetGameRulesParams().GetInt(GAME_RULES_WORD_USER_MENU_REACH);
    ASSERT_EQ(nReach, REACH);
    CHero* pNear = HeroOf(side.CreateRemoteHero(record.data(), record.size(), 7, 700 + nReach / 2, 700));
    CHero* pFar = HeroOf(side.CreateRemoteHero(record.data(), record.size(), 8, 700 + nReach * 3, 700));
    ASSERT_NE(pNear, nullptr);
    ASSERT_NE(pFar, nullptr);
    ASSERT_LT(ApproxDistance2D(pLocal->GetPosition(), pNear->GetPosition()), nReach);

    GetSession().m_bChannelGame = 1;
    EXPECT_EQ(GetHeroActionOnObject(*pLocal, pNear), ORDER_PLAYER_MENU);
    EXPECT_EQ(GetHeroActionOnObject(*pLocal, pFar), 0);
    EXPECT_EQ(GetHeroActionOnObject(*pLocal, pLocal), 0);
    EXPECT_TRUE(OpenPlayerAction(ORDER_PLAYER_MENU, pNear)) << "the menu, not a command";
    EXPECT_FALSE(OpenPlayerAction(ORDER_TALK, pNear));
    const uint32_t nFlags = pNear->GetFlags();
    pNear->SetFlags(nFlags & ~OBJECT_FLAG_ALIVE);
    EXPECT_EQ(GetHeroActionOnObject(*pLocal, pNear), 0);
    pNear->SetFlags(nFlags);
    CHero* pTemplateHero = PlaceHero(700, 700 - nReach / 4, "TemplateHero");
    ASSERT_NE(pTemplateHero, nullptr);
    EXPECT_EQ(GetHeroActionOnObject(*pTemplateHero, pNear), 0) << "a template hero without an online name";
    GetSession().m_bChannelGame = 0;
    EXPECT_EQ(GetHeroActionOnObject(*pLocal, pNear), 0) << "outside a town";
}

// In a network game, a click on another living hero within the rules' reach asks before inviting its
// player to trade, instead of a command; out of reach, dead, outside a network game, in a town (another
// user's hero there opens its menu) or from a template hero it is no trade invitation.
TEST_F(GameOnlineSideWithRules, AnotherHeroNearTheLocalHeroInANetworkGameIsPickedForATradeInvitation)
{
    CHero* pLocal = PlaceLocalHero(700, 700);
    CHero* pTemplateHero = PlaceHero(600, 700, "TemplateHero");
    CHero* pNear = PlaceHero(700 + TRADE_REACH / 2, 700);
    CHero* pFar = PlaceHero(700 + TRADE_REACH * 2, 700);
    CHero* pDead = PlaceHero(700, 700 + TRADE_REACH / 2);
    ASSERT_TRUE(pLocal && pTemplateHero && pNear && pFar && pDead);
    pDead->SetFlags(pDead->GetFlags() & ~OBJECT_FLAG_ALIVE);
    const struct {
        const char* szWhat;
        int bNetwork, bNetwork2;
        CHero* pHero;
        CStoreable* pTarget;
        int nAction;
    } cases[] = {
        {"a hero at hand", 1, 0, pLocal, pNear, ORDER_TRADE_INVITATION},
        {"a restored network game", 0, 1, pLocal, pNear, ORDER_TRADE_INVITATION},
        {"a hero out of reach", 1, 0, pLocal, pFar, 0},
        {"a dead hero", 1, 0, pLocal, pDead, 0},
        {"the hero itself", 1, 0, pLocal, pLocal, 0},
        {"outside a network game", 0, 0, pLocal, pNear, 0},
        {"from a template hero", 1, 0, pTemplateHero, pNear, 0},
    };
    for (const auto& c : cases) {
        GetSession().m_bNetworkGame = c.bNetwork;
        GetSession().m_bNetworkGame2 = c.bNetwork2;
        EXPECT_EQ(GetHeroActionOnObject(*c.pHero, c.pTarget), c.nAction) << c.szWhat;
    }
    GetSession().m_bNetworkGame = 1;
    GetSession().m_bNetworkGame2 = 0;
    EXPECT_TRUE(OpenPlayerAction(ORDER_TRADE_INVITATION, pNear)) << "the question, not a command";
    int32_t nValue = 0;
    EXPECT_EQ(PointerTargetCursor(*pLocal, *pNear, ORDER_TRADE_INVITATION, nValue), CURSOR_PLAYER);
    GetSession().m_bNetworkGame = 0;
}

// The conversation's console commands: a conversation between the local hero and the nearest unit in a
// game of one player, none in a network game, where it would begin on this copy alone.
#include "core/gamecore/App/GameLevelsTestSupport.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

namespace {

class ConversationCommand : public CGameLevelsTest {
protected:
    void SetUp() override
    {
        CGameLevelsTest::SetUp();
        StartOnWestLevel();
    }
    void TearDown() override
    {
        GetSession().m_bNetworkGame = 0;
        GetSession().m_bNetworkGame2 = 0;
        CGameLevelsTest::TearDown();
    }
    // An object of the template at (x, y) of the level; the local player's hero when bLocalHero.
    CStoreable* Place(const char* szTemplate, int32_t nX, int32_t nY, bool bLocalHero = false)
    {
        CRef<CStoreable> pObject;
        pObject.Attach(dynamic_cast<CStoreable*>(CreateObjectFromParamsBound(GetUpdateIdByName(szTemplate))));
        if (!pObject)
            return nullptr;
        if (bLocalHero)
            GetSession().m_arrPlayers[0]->SetHero(pObject.Get());
        const uint8_t anDir[3] = {0, 0, 0};
        pObject->PlaceInLevel(GetCurrentLevel(), {nX, nY, 0}, anDir, 0, 0, 0);
        return pObject.Get();
    }
};

} // namespace

TEST_F(ConversationCommand, TheLocalHeroTalksToTheNearestUnitOnlyOutsideANetworkGame)
{
    ASSERT_NE(Place("Hero", 700, 700, true), nullptr);
    ASSERT_NE(Place("Knight", 800, 700), nullptr);
    CPlayerInterface* pInterface = GetSession().m_arrPlayers[0]->GetInterface();
    ASSERT_NE(pInterface, nullptr);
    const struct {
        const char* szWhat;
        int bNetwork, bNetwork2;
        bool bPlayed;
    } cases[] = {
        {"a network game", 1, 0, false},
        {"a restored network game", 0, 1, false},
        {"a game of one player", 0, 0, true},
    };
    for (const auto& c : cases) {
        GetSession().m_bNetworkGame = c.bNetwork;
        GetSession().m_bNetworkGame2 = c.bNetwork2;
        GetConsole().Execute("Game.PlayConversation DemoGreeting 0", false, false);
        EXPECT_EQ(pInterface->IsInConversation(), c.bPlayed) << c.szWhat;
        const int nChats = GetSession().m_nChatCounter;
        GetConsole().Execute("Game.PlayChat DemoGreeting", false, false);
        EXPECT_EQ(GetSession().m_nChatCounter, nChats + (c.bPlayed ? 1 : 0)) << c.szWhat << ": the chats counted";
    }
}

// The local player's order path: orders are numbered in turn, the hero's riding controller sees each
// first, then it waits in the local player's queue.
#include "gamecore/App/PlayerOrderPath.h"

#include <gtest/gtest.h>

#include "gamecore/App/GameSession.h"
#include "gamecore/App/Player.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Session/Session.h"

TEST(PlayerOrderPath, OrdersAreNumberedSeenByTheRidingControllerAndQueued)
{
    auto* pPlayer = new CPlayer();
    pPlayer->SetUp(0);
    SetPlayerSlot(pPlayer, 0);
    // Must match the slot filled above: the order path is not told whose orders it gets.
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
    // The number is written into the command itself and starts at 1, not 0.
    EXPECT_EQ(pPace->GetParam(COMMAND_PARAM_NUMBER), 1);
    EXPECT_EQ(pStop->GetParam(COMMAND_PARAM_NUMBER), 2);
    ASSERT_EQ(pPlayer->GetQueue().GetSize(), 2);
    EXPECT_EQ(pPlayer->GetQueue()[1].m_pCommand.Get(), pStop.Get());
    // Nothing has run the queue yet, so the ride can only have started because the controller saw
    // the order while it was being issued.
    EXPECT_TRUE(pHero->GetLocalHorseCtrl()->IsRiding()) << "the pace order started the ride at once";
    EXPECT_TRUE(pHero->GetLocalHorseCtrl()->IsStopping());

    // The session outlives the test, so the hero is detached, the game ended and the local player
    // set back to -1 for whatever runs next.
    pPlayer->SetHero(nullptr);
    EndCurrentGame(0, 0, 0);
    GetSession().m_nLocalPlayer = -1;
}

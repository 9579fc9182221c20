#include "gamecore/App/GamePresentationHost.h"

#include "DebugHeroGame.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Session/PresentationHost.h"

#include <gtest/gtest.h>

namespace {

using GamePresentationHostTest = CDebugHeroGameTest;

// The day state lets no rain or snow fall where the local hero stands under a house's roof.
TEST_F(GamePresentationHostTest, TheDayStateKnowsWhenTheHeroIsInAHouse)
{
    CRef<CGeneric> pHouse;
    pHouse.Attach(CreateObjectFromParamsBound(GetUpdateIdByName("House")));
    ASSERT_NE(dynamic_cast<CHouse*>(pHouse.Get()), nullptr);
    CGamePresentationHost host;
    SDayStateSources sources;
    host.GetDayStateSources(sources);
    EXPECT_EQ(sources.m_bHeroInHouse, 0);
    m_pHero->SetLinkedObject(dynamic_cast<CHouse*>(pHouse.Get()));
    host.GetDayStateSources(sources);
    EXPECT_EQ(sources.m_bHeroInHouse, 1);
    m_pHero->SetLinkedObject(nullptr);
}

} // namespace

// The single-player pause.
#include "gamecore/App/Game/GamePause.h"

#include <gtest/gtest.h>

#include "gamecore/Session/Session.h"

namespace {

class GamePause : public ::testing::Test {
protected:
    // The session outlives the test, so the three fields the body writes go back to 0 even when an
    // expectation fails.
    void TearDown() override
    {
        GetSession().m_nPauseMode = 0;
        GetSession().m_bStepTurn = 0;
        GetSession().m_bNetworkGame = 0;
    }
};

TEST_F(GamePause, APauseHoldsUntilResumedOrStepped)
{
    GetSession().m_bStepTurn = 1;
    SetPauseMode(2);
    EXPECT_EQ(GetPauseMode(), 2);
    EXPECT_EQ(GetSession().m_bStepTurn, 0) << "a new mode forgets a step asked for before";
    EXPECT_TRUE(IsPauseEffective());
    GetSession().m_bStepTurn = 1;
    EXPECT_FALSE(IsPauseEffective()) << "one step runs while paused";
    SetPauseMode(0);
    EXPECT_FALSE(IsPauseEffective());

    GetSession().m_bNetworkGame = 1;
    // The mode is already 0 from the call before, so a 0 read afterwards shows that
    // SetPauseMode(1) stored nothing while the network flag is set.
    SetPauseMode(1);
    EXPECT_EQ(GetSession().m_nPauseMode, 0) << "a network game's pause belongs to its network layer";
}

} // namespace

/*
 * Drives the world's clock, wind and turn counters through their public functions and reads the
 * results from the global session and environment. The time of day is counted in 256ths of a day,
 * and so are the directions of the wind in 256ths of a full turn. WorldUpdate is the step that
 * ties these together: it counts steps and turns, moves the day on, runs queued commands and
 * carries out a requested end of the game. Since all this state is global, the fixture ends the
 * current game before and after a test.
 */
#include "gamecore/App/Game/WorldClock.h"

#include "enginecore/Misc/SessionWords.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Session/ScriptSession.h"

#include <gtest/gtest.h>

namespace {

class WorldClock : public ::testing::Test {
protected:
    void SetUp() override { EndCurrentGame(0, 0, 0); }
    void TearDown() override { EndCurrentGame(0, 0, 0); }
};

} // namespace

TEST_F(WorldClock, TheDefaultDayIsAnHourWithDawnAndDuskAtTheirPoints)
{
    // At 30 ticks a second, 108000 ticks are 3600 seconds. Dawn is at 60/256 of the day, 108000 *
    // 60 / 256 = 25312.5, and dusk at 205/256, 86484.375; both fractions are dropped.
    EXPECT_EQ(GetWorldEnvironment().m_nDayLength, 108000);
    EXPECT_EQ(GetDawnTick(), 25312);
    EXPECT_EQ(GetDuskTick(), 86484);
}

TEST_F(WorldClock, ANewDayLengthKeepsTheTimeOfDay)
{
    SSessionEnvironment& clock = GetWorldEnvironment();
    // Three and a half days: the half day is 128 of 256, and the three whole days give the last
    // check a day count that could get lost.
    clock.m_nDayClock = 3 * clock.m_nDayLength + clock.m_nDayLength / 2;
    ASSERT_EQ(GetTimeOfDay(), 128);
    // Ten minutes are 10 * 60 * 30 = 18000 ticks. The clock has to be rescaled with the length, or
    // the same tick count would fall at another time of day.
    SetDayCycle(10, 60, 205);
    EXPECT_EQ(clock.m_nDayLength, 18000);
    EXPECT_EQ(GetTimeOfDay(), 128);
    SetDayCycleSeconds(90, 64, 192);
    EXPECT_EQ(clock.m_nDayLength, 2700);
    EXPECT_EQ(GetTimeOfDay(), 128);

    const int32_t nBefore = clock.m_nDayClock;
    // Setting the time it already is must not move the clock at all, not even by the ticks lost in
    // rounding to 256ths.
    SetTimeOfDay(128);
    EXPECT_EQ(clock.m_nDayClock, nBefore);
    SetTimeOfDay(64);
    EXPECT_EQ(GetTimeOfDay(), 64);
    // Only the position within the day may change; the number of whole days stays.
    EXPECT_EQ(clock.m_nDayClock / clock.m_nDayLength, nBefore / clock.m_nDayLength);
}

TEST_F(WorldClock, TheWindTurnsTheShortWayRoundAndGustsStayInTheirBand)
{
    SSessionEnvironment& env = GetWorldEnvironment();
    const SWorldClock& clock = GetWorldClock();
    env.m_nWindDirection = 250;
    // From 250 up to 10 is 16 steps through the wrap at 256, while the way down would take 240.
    env.m_nWindDirectionTarget = 10;
    SeedSessionWords(1234);
    int nSteps = 0;
    uint8_t nPrevious = env.m_nWindDirection;
    for (int nTurn = 0; nTurn < 600; ++nTurn) {
        GetSession().m_nGameTurn = nTurn;
        UpdateWeatherDrift();
        if (env.m_nWindDirection != nPrevious) {
            // The sum is an int, so without the cast 255 + 1 would be 256 and never equal the
            // direction 0 that follows 255.
            EXPECT_EQ(uint8_t(nPrevious + 1), env.m_nWindDirection);
            ++nSteps;
            nPrevious = env.m_nWindDirection;
        }
        EXPECT_LE(std::abs(clock.m_nGustX), GUST_LIMIT);
        EXPECT_LE(std::abs(clock.m_nGustY), GUST_LIMIT);
    }
    EXPECT_EQ(nSteps, 16);
    EXPECT_EQ(env.m_nWindDirection, 10);
}

TEST_F(WorldClock, TheWindVectorUsesTheFixedPointTables)
{
    const SWorldClock& clock = GetWorldClock();
    SSessionEnvironment& env = GetWorldEnvironment();
    env.m_nWind = 65536;
    env.m_nWindDirection = 183;
    UpdateWindVector(false);
    // The y part follows the cosine: 183/256 of a turn is about 257.3 degrees. A floating-point
    // cosine would give about -14359, so this value tells the table's result from a computed one.
    EXPECT_EQ(clock.m_nWindY, -14358);
    // The quarter turns are whole: a wind of 30 at direction 64 blows 30 along +x, not 29.
    struct SQuarter {
        uint8_t nDirection;
        int32_t nX, nY;
    };
    for (const SQuarter& quarter : {SQuarter{64, 30, 0}, SQuarter{128, 0, -30}, SQuarter{192, -30, 0}}) {
        env.m_nWind = 30;
        env.m_nWindDirection = quarter.nDirection;
        UpdateWindVector(false);
        EXPECT_EQ(clock.m_nWindX, quarter.nX) << int(quarter.nDirection);
        EXPECT_EQ(clock.m_nWindY, quarter.nY) << int(quarter.nDirection);
    }
    env.m_nWind = 40;
    env.m_nWindDirection = 0;
    UpdateWindVector(false);
    EXPECT_EQ(clock.m_nWindX, 0);
    EXPECT_EQ(clock.m_nWindY, 40);
    UpdateWindVector(true);
    // The argument true stills the vector although m_nWind is still 40.
    EXPECT_EQ(clock.m_nWindY, 0);
}

TEST_F(WorldClock, TheWaitStepCountsNoWorldStep)
{
    // The step counter is saved: peers that wait for a turn a different number of ticks must agree.
    WorldUpdate();
    const int32_t nSteps = GetSession().m_nWorldStepCounter, nTurn = GetSession().m_nGameTurn;
    for (int i = 0; i < 5; ++i)
        WorldWaitStep();
    EXPECT_EQ(GetSession().m_nWorldStepCounter, nSteps);
    EXPECT_EQ(GetSession().m_nGameTurn, nTurn);
}

TEST_F(WorldClock, APausedStepRunsOnlyThePlayersCommands)
{
    auto* pPlayer = new CPlayer();
    pPlayer->SetUp(0);
    SetPlayerSlot(pPlayer, 0);
    CRef<CCommand> pCommand(new CCommand(14));
    pPlayer->QueueCommand(pCommand.Get());
    // With this flag set, the update counts a world step and takes the command from the queue, but
    // the turn and the day clock stay at 0. The update clears the flag itself, so it holds for one
    // step.
    GetSession().m_bStepTurn = 1;
    WorldUpdate();
    EXPECT_EQ(GetSession().m_nWorldStepCounter, 1);
    EXPECT_EQ(GetSession().m_nGameTurn, 0);
    EXPECT_EQ(GetWorldEnvironment().m_nDayClock, 0);
    EXPECT_EQ(GetSession().m_bStepTurn, 0);
    EXPECT_EQ(pPlayer->GetQueue()[0].m_nUsed, 0);
}

TEST_F(WorldClock, GameKindTwoKeepsTheDayAndTheWeatherStill)
{
    GetSession().m_nGameKind = GAME_KIND_STILL;
    // The target gives the wind a reason to rise from 0; without it, a wind of 0 at the end would
    // prove nothing.
    GetWorldEnvironment().m_nWindTarget = 10;
    for (int i = 0; i < 30; ++i)
        WorldUpdate();
    EXPECT_EQ(GetSession().m_nGameTurn, 30);
    EXPECT_EQ(GetSession().m_nGameSeconds, 1);
    EXPECT_EQ(GetWorldEnvironment().m_nDayClock, 0);
    EXPECT_EQ(GetWorldEnvironment().m_nWind, 0);
}

TEST_F(WorldClock, AnEndAskedForDuringATurnEndsTheGameAtItsEnd)
{
    GetSession().m_nGameKind = GAME_KIND_STARTED;
    GetSession().m_bGameRunning = 1;
    // The request is only noted here; the update ends the game and clears the request, so it
    // cannot end the next game too.
    RequestEndGame();
    WorldUpdate();
    EXPECT_EQ(GetSession().m_nGameKind, GAME_KIND_NONE);
    EXPECT_FALSE(IsEndGameRequested());
}

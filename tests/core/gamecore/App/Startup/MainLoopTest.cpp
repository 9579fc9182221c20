/*
 * Runs the real CMainLoop on a fake clock, so its schedule of ticks, renders and waits can be
 * checked to the millisecond without real time passing. CFakeSteps takes the place of the work the
 * loop calls: its steps move the clock by a set cost and note when they ran. The fixture installs
 * the clock, anchors the schedule with Begin and afterwards resets the session and schedule
 * globals, which outlive a test. The tests at the end need no loop and call the rate keys,
 * GameTick and AdjustGameInterval directly.
 */
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/Graph/GameFrame.h"

#include "enginecore/Misc/Clock.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/network/NetworkLayerStandIn.h"
#include "platform/clock/FakeClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr uint64_t MS = 1000000;  // nanoseconds

// Steps that take time on the fake clock and record when ticks and renders ran.
class CFakeSteps final : public IMainLoopSteps {
public:
    explicit CFakeSteps(CFakeClock& clock) : m_clock(clock) {}

    // Counts the passes and charges each its cost. m_nNextPassNs replaces the usual cost for a
    // single pass, which is how a test makes one long pass.
    int PumpMessages() override
    {
        ++m_nPasses;
        m_clock.Advance(m_nNextPassNs ? m_nNextPassNs : m_nPassNs);
        m_nNextPassNs = 0;
        return 1;
    }
    int CheckRenderDevice() override { return 1; }
    void UpdateLocalHero() override {}
    void ReadFrameInput() override {}
    // The result tells the loop whether a world was entered at start-up, in which case the first
    // turn has to come before the first frame.
    bool PrepareFirstTurn() override
    {
        ++m_nFirstTurnsPrepared;
        return m_bWorldEntered;
    }
    void RenderStep() override
    {
        // Noted before the cost is added, so the entries are start times; GameTick does the same.
        m_arrRenders.push_back(m_clock.Now());
        m_clock.Advance(m_nRenderNs);
    }
    bool IsDeviceLost() override { return false; }
    void GameTick(bool bFast) override
    {
        (bFast ? m_nFastTicks : m_nTicks)++;
        m_arrTicks.push_back(m_clock.Now());
        // Called after the count went up, so a callback sees the number of the tick it is running
        // in.
        if (m_fnOnTick)
            m_fnOnTick();
        // Fast ticks cost no time, so a fast-forward leaves the clock where it was.
        if (!bFast)
            m_clock.Advance(m_nTickNs);
    }
    bool IsPresentPaced() override { return m_bPaced; }
    void Wait(uint64_t qwClockUnits) override
    {
        // The loop's clock counts 10,000 units a millisecond (the fake counter's 10 MHz).
        m_clock.Advance(qwClockUnits * 100);
        ++m_nWaits;
    }

    CFakeClock& m_clock;
    uint64_t m_nPassNs = 1 * MS;
    uint64_t m_nNextPassNs = 0;
    uint64_t m_nTickNs = 5 * MS;
    uint64_t m_nRenderNs = 0;
    int m_nPasses = 0;
    int m_nTicks = 0;
    int m_nFastTicks = 0;
    // While 1, presenting is taken to pace the frames; at 0 the loop has to space them itself
    // through Wait.
    int m_bPaced = 1;
    int m_nWaits = 0;
    int m_bWorldEntered = 0;
    int m_nFirstTurnsPrepared = 0;
    std::vector<uint64_t> m_arrTicks;
    std::vector<uint64_t> m_arrRenders;
    std::function<void()> m_fnOnTick;
};

class MainLoopSchedule : public testing::Test {
protected:
    // The order matters: the fake clock must be in place before UsePerformanceCounterClock takes
    // up its counter. TearDown likewise drops the scope first and then calls it again for the
    // host's own counter.
    void SetUp() override
    {
        m_scope.emplace(m_clock);
        UsePerformanceCounterClock();  // 10 MHz fake counter: 10000 units per ms
        m_clock.AdvanceMs(1000);
        GetSession().m_nGameRate = 30;
        RenderRate = 1;
        // Ticks need something running; the menu scene is enough and needs no game.
        GetSession().m_bMenuScene = 1;
        m_loop.Begin();
    }
    void TearDown() override
    {
        GetSession().m_bMenuScene = GetSession().m_bGameRunning = GetSession().m_bNetworkGame = 0;
        GetSession().m_nPauseMode = GetSession().m_bStepTurn = 0;
        GetSession().m_nQuitCode = 0;
        s_nFastForwardLeft = s_nFastForwardTotal = 0;
        GetSession().m_nAutosaveReminderTime = GetSession().m_nGameSeconds = 0;
        s_bResyncGameClock = 0;
        s_qwGameStartTick = s_qwGameStepBase = 0;
        s_nGameStepTicks = 0;
        GetSession().m_nGameRate = 30;
        m_scope.reset();
        UsePerformanceCounterClock();
    }
    // Runs passes until the fake clock has moved nNs on.
    void RunFor(uint64_t nNs)
    {
        const uint64_t nEnd = m_clock.Now() + nNs;
        // Only whole passes are run, so the clock can end past nNs by the cost of the last one.
        while (m_clock.Now() < nEnd)
            m_loop.RunPass();
    }
    // Counts nFrom but not nTo, so adjoining spans never count a tick twice.
    int TicksBetween(uint64_t nFrom, uint64_t nTo) const
    {
        int n = 0;
        for (uint64_t t : m_steps.m_arrTicks)
            n += t >= nFrom && t < nTo;
        return n;
    }

    // The order of these members matters: m_steps keeps a reference to m_clock and m_loop is built
    // from m_steps, so each must come after what it uses.
    CFakeClock m_clock;
    std::optional<CScopedHostClock> m_scope;
    CFakeSteps m_steps{m_clock};
    CMainLoop m_loop{m_steps};
};

TEST_F(MainLoopSchedule, TicksComeAtTheGameRateWithoutBurstsAndRenderEveryPass)
{
    RunFor(3000 * MS);
    // 3 seconds at 30 ticks a second make 90.
    EXPECT_NEAR(m_steps.m_nTicks, 90, 1);
    // A tick starts early by the shorter of the last two tick lengths (5 ms here), never more.
    for (size_t i = 1; i < m_steps.m_arrTicks.size(); ++i)
        EXPECT_GE(m_steps.m_arrTicks[i] - m_steps.m_arrTicks[i - 1], 33 * MS - 5 * MS - 1 * MS) << i;
    // Not behind: every pass renders.
    EXPECT_EQ(int(m_steps.m_arrRenders.size()), m_steps.m_nPasses);
    // 10,000,000 units a second divided by 30 gives 333,333 units, about 33.3 ms.
    EXPECT_EQ(s_qwGameInterval, 10000u * 1000 / 30);
}

TEST_F(MainLoopSchedule, AWorldEnteredAtStartUpPlaysItsFirstTurnBeforeTheFirstFrame)
{
    struct Case {
        int bWorldEntered;
        int nPauseMode;
        size_t nRendersAfterFirstPass;
        int nTicksAfterFirstPass;
    };
    // Paused, the first turn waits; the frame must not wait with it.
    for (const Case& c : {Case{1, 0, 0, 1}, Case{0, 0, 1, 1}, Case{1, 1, 0, 0}}) {
        CFakeSteps steps{m_clock};
        steps.m_bWorldEntered = c.bWorldEntered;
        GetSession().m_nPauseMode = c.nPauseMode;
        CMainLoop loop{steps};
        loop.Begin();
        loop.RunPass();
        EXPECT_EQ(steps.m_arrRenders.size(), c.nRendersAfterFirstPass) << c.bWorldEntered << c.nPauseMode;
        EXPECT_EQ(steps.m_nTicks, c.nTicksAfterFirstPass) << c.bWorldEntered << c.nPauseMode;
        // The second pass renders in all three cases, also in the paused one, where no turn has
        // been played yet.
        loop.RunPass();
        EXPECT_EQ(steps.m_arrRenders.size(), c.nRendersAfterFirstPass + 1) << c.bWorldEntered << c.nPauseMode;
        EXPECT_EQ(steps.m_nFirstTurnsPrepared, 1);
    }
}

TEST_F(MainLoopSchedule, WithoutAPacedPresentFramesComeAtTheGameRateAndTheLoopWaitsBetween)
{
    m_steps.m_bPaced = 0;
    RunFor(3000 * MS);
    EXPECT_NEAR(m_steps.m_nTicks, 90, 1);
    // One frame per tick interval instead of one per 1 ms pass.
    EXPECT_NEAR(int(m_steps.m_arrRenders.size()), 90, 2);
    for (size_t i = 1; i < m_steps.m_arrRenders.size(); ++i)
        EXPECT_GE(m_steps.m_arrRenders[i] - m_steps.m_arrRenders[i - 1], 33 * MS) << i;
    EXPECT_GT(m_steps.m_nWaits, 0);
    // 90 ticks of 5 ms take 450 ms; without waiting, the other 2550 ms would be some 2550 passes
    // of 1 ms.
    EXPECT_LT(m_steps.m_nPasses, 300);
}

TEST_F(MainLoopSchedule, APassLongerThan300MsAfterThreeTicksDropsTheBacklog)
{
    struct Case {
        uint64_t nLongPassMs;
        bool bDropped;
    };
    for (const Case& c : {Case{301, true}, Case{300, false}}) {
        // Gives each case a fresh schedule. The fixture's m_steps stays the same object, so its
        // records carry on, and the ticks are counted by time span below.
        TearDown();
        SetUp();
        // With ticks that cost nothing, the backlog comes from the long pass alone.
        m_steps.m_nTickNs = 0;
        RunFor(200 * MS);  // six ticks since the schedule was anchored
        m_steps.m_nNextPassNs = c.nLongPassMs * MS;
        const uint64_t nBefore = m_clock.Now();
        m_loop.RunPass();
        RunFor(20 * MS);
        // 300 ms hold nine intervals of 33.3 ms, so a kept backlog shows as at least 9 ticks. The
        // limit itself still catches up; 301 ms is dropped.
        const int nCatchUp = TicksBetween(nBefore, m_clock.Now());
        if (c.bDropped)
            EXPECT_LE(nCatchUp, 2) << c.nLongPassMs;
        else
            EXPECT_GE(nCatchUp, 9) << c.nLongPassMs;
    }
}

TEST_F(MainLoopSchedule, ASlowMachineReAnchorsAndRendersAtTheRenderRateWhileBehind)
{
    m_steps.m_nTickNs = 50 * MS;  // only 20 ticks per second possible at a rate of 30
    int nMaxGameStep = 0;
    const uint64_t nEnd = m_clock.Now() + 10000 * MS;
    while (m_clock.Now() < nEnd) {
        m_loop.RunPass();
        nMaxGameStep = std::max(nMaxGameStep, m_loop.GetGameStep());
    }
    // 30 ticks fall due each second and 20 can run, so without re-anchoring the schedule would be
    // about 100 ticks behind after these 10 seconds.
    EXPECT_LE(nMaxGameStep, 31);
    EXPECT_NEAR(m_steps.m_nTicks, 200, 3);
    // While behind, RenderRate decides: at 1 a second, 10 seconds give about 10 frames.
    EXPECT_NEAR(int(m_steps.m_arrRenders.size()), 10, 2);
    EXPECT_FALSE(m_loop.IsRenderingEveryPass());
}

TEST_F(MainLoopSchedule, FastForwardRunsInOnePassWithoutRendering)
{
    RunFor(100 * MS);
    const size_t nRenders = m_steps.m_arrRenders.size();
    s_nFastForwardTotal = s_nFastForwardLeft = 1800;
    m_loop.RunPass();
    EXPECT_EQ(m_steps.m_nFastTicks, 1800);
    EXPECT_EQ(m_steps.m_arrRenders.size(), nRenders + 1);  // the pass's own render, before the burst
    EXPECT_EQ(s_nFastForwardLeft, 0);
    EXPECT_EQ(s_bResyncGameClock, 1);
}

TEST_F(MainLoopSchedule, StoppingAFastForwardMovesTheAutosaveReferenceBySkippedSeconds)
{
    GetSession().m_nAutosaveReminderTime = 100;
    GetSession().m_nGameSeconds = 1000;
    m_steps.m_fnOnTick = [this] {
        // The stop comes inside the 601st tick, so only the 600 before it count as skipped: 600 /
        // 30 = 20 seconds, and 100 + 20 = 120.
        if (m_steps.m_nFastTicks == 601)
            StopFastForward();
    };
    s_nFastForwardTotal = s_nFastForwardLeft = 1800;
    m_loop.RunPass();
    EXPECT_EQ(m_steps.m_nFastTicks, 601);
    EXPECT_EQ(GetSession().m_nAutosaveReminderTime, 120);  // 600 skipped ticks at 30 per second
}

TEST_F(MainLoopSchedule, AFastForwardSkipsAMinuteOfASinglePlayerGameAndAsksForTheStepAheadPicture)
{
    const struct {
        int bNetwork, nPause;
        int nLeft, bStep;
    } CASES[] = {{0, 0, 1800, 0}, {0, 1, 1800, 1}, {1, 0, 0, 0}};
    // A minute at 30 ticks a second is 1800. A network game gets no fast-forward, so its row
    // expects zeros throughout.
    for (const auto& c : CASES) {
        GetSession().m_bNetworkGame = c.bNetwork;
        GetSession().m_nPauseMode = c.nPause;
        GetSession().m_bStepTurn = 0;
        s_nFastForwardLeft = s_nFastForwardTotal = 0;
        // Clears the request the case before left set; otherwise the network row would find that
        // 1.
        ResetPresentationState();
        StartFastForward();
        EXPECT_EQ(s_nFastForwardLeft, c.nLeft) << c.bNetwork << c.nPause;
        EXPECT_EQ(s_nFastForwardTotal, c.nLeft);
        EXPECT_EQ(GetSession().m_bStepTurn, c.bStep) << "a paused game steps through the skipped ticks";
        EXPECT_EQ(GetPresentationState().m_bStepAheadRequest, c.nLeft > 0 ? 1 : 0);
    }
    ResetPresentationState();
}

TEST_F(MainLoopSchedule, AGameRateChangeRestartsTheScheduleWithTheNewInterval)
{
    RunFor(200 * MS);
    GetSession().m_nGameRate = 35;
    // One pass is enough to take up the new rate: 10,000,000 / 35 = 285,714 units.
    m_loop.RunPass();
    EXPECT_EQ(s_qwGameInterval, 10000u * 1000 / 35);
    const int nTicks = m_steps.m_nTicks;
    RunFor(1000 * MS);
    EXPECT_NEAR(m_steps.m_nTicks - nTicks, 35, 1);
}

TEST_F(MainLoopSchedule, APauseClearsTheScheduleAndResumesWithoutABurst)
{
    RunFor(100 * MS);
    GetSession().m_nPauseMode = 1;
    const int nTicks = m_steps.m_nTicks;
    RunFor(2000 * MS);
    EXPECT_EQ(m_steps.m_nTicks, nTicks);
    EXPECT_EQ(s_qwGameStartTick, 0u);
    GetSession().m_nPauseMode = 0;
    const uint64_t nResume = m_clock.Now();
    RunFor(50 * MS);
    // One tick comes at once and one about 33 ms later, not the 60 or so that fell into the
    // 2-second pause. This must be an ASSERT, because the next line indexes the first tick after
    // the pause.
    ASSERT_EQ(TicksBetween(nResume, m_clock.Now()), 2);
    EXPECT_LE(m_steps.m_arrTicks[nTicks] - nResume, 1 * MS);
}

TEST_F(MainLoopSchedule, NothingRunningMeansNoTicks)
{
    GetSession().m_bMenuScene = 0;
    RunFor(500 * MS);
    EXPECT_EQ(m_steps.m_nTicks, 0);
    EXPECT_EQ(GetTicksBehind(), 0u);
}

TEST_F(MainLoopSchedule, TheLoopDoesNotStartWhenTheQuitCodeIsSet)
{
    GetSession().m_nQuitCode = QUIT_CODE;
    CMainLoop loop(m_steps);
    loop.Run();
    EXPECT_EQ(m_steps.m_nPasses, 0);
}

TEST_F(MainLoopSchedule, TicksBehindCountsWholeIntervals)
{
    RunFor(100 * MS);
    const uint64_t nDue = s_qwGameStartTick;
    m_clock.Advance(100 * MS);
    const uint64_t nNow = GetCpuTicksChecked();
    // The division rounds down, so an interval that has only partly passed is not counted.
    EXPECT_EQ(GetTicksBehind(), uint32_t((nNow - nDue) / s_qwGameInterval));
}

TEST(GameRate, SpeedKeysStepByFiveWithinFiveAndFifty)
{
    GetSession().m_nGameRate = 30;
    // The repeated last value shows the limit: a further step from 50 stays at 50, and in the loop
    // below one from 5 stays at 5.
    for (int nExpected : {35, 40, 45, 50, 50}) {
        IncreaseGameRate();
        EXPECT_EQ(GetSession().m_nGameRate, nExpected);
    }
    for (int nExpected : {45, 40, 35, 30, 25, 20, 15, 10, 5, 5}) {
        DecreaseGameRate();
        EXPECT_EQ(GetSession().m_nGameRate, nExpected);
    }
    GetSession().m_nGameRate = 30;
}

// A network layer in which a player paused or whose turn is granted up to a given tick.
class CNetworkTurnDouble final : public CNetworkLayerStandIn {
public:
    int GetTurnLength() const override { return 2; }
    bool IsPaused() const override { return m_bPaused; }
    void FlushQueuedCommands() override { ++m_nFlushes; }

    int m_bPaused = 0;
    int m_nFlushes = 0;
};

TEST(GameTickNetwork, TheWorldAdvancesOnlyWithinAGrantedTurnAndWithoutPause)
{
    CNetworkTurnDouble network;
    // The double lives on this function's stack, so the previous layer has to be put back before
    // the function returns.
    INetworkLayer* pPrevious = SetNetworkLayer(&network);
    GetSession().m_bNetworkGame = 1;
    struct Case {
        const char* szName;
        int nStepTicks;  // the turn (length 2 from tick 0) is used up from tick 2 on
        int bPaused;
        int nTurns;      // world turns the tick runs
    } const cases[] = {
        {"granted turn", 1, 0, 1},
        {"used-up turn", 2, 0, 0},
        {"paused", 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        s_nGameStepTicks = c.nStepTicks;
        network.m_bPaused = c.bPaused;
        network.m_nFlushes = 0;
        // The turn counter runs on from case to case, so only its change is compared.
        const int nTurnBefore = GetSession().m_nGameTurn;
        GameTick(1);
        EXPECT_EQ(GetSession().m_nGameTurn - nTurnBefore, c.nTurns);
        // The local commands go out in every network tick, whether the world moved or not.
        EXPECT_GE(network.m_nFlushes, 1);
    }
    GetSession().m_bNetworkGame = 0;
    s_nGameStepTicks = 0;
    SetNetworkLayer(pPrevious);
}

TEST(GameInterval, AdjustmentStaysWithinTheBandAndSurvivesImpossibleValues)
{
    const uint64_t nPerMs = GetRtcPerMs();
    GetSession().m_nGameRate = 30;
    const uint64_t nNominal = nPerMs * 1000 / 30;
    struct Case {
        int nBand, nStep, nRate;
        uint64_t nLow, nHigh;
    };
    // Step and band are in thousandths. A step of 50 makes the interval 5 percent longer, about 35
    // ms. Steps of 500 and -500 are held to the band of 100: 900 thousandths of 30 is 27 ticks a
    // second, about 37 ms, and 1100 thousandths is 33 a second, about 30.3 ms.
    const Case cases[] = {
        {100, 50, 30, nNominal + nNominal * 50 / 1000 - 1, nNominal + nNominal * 50 / 1000 + 1},
        {100, 500, 30, nPerMs * 1000000 / (900 * 30), nPerMs * 1000000 / (900 * 30)},  // slowest
        {100, -500, 30, nPerMs * 1000000 / (1100 * 30), nPerMs * 1000000 / (1100 * 30)},  // fastest
        {1000, 10, 30, 1, UINT64_MAX},   // band 1000 would divide by zero
        {5000, 10, 0, 1, UINT64_MAX},    // band beyond and a rate of 0
    };
    for (const Case& c : cases) {
        // AdjustGameInterval changes this global in place, so each case starts again from the
        // nominal interval.
        s_qwGameInterval = nNominal;
        GetSession().m_nGameRate = c.nRate;
        AdjustGameInterval(c.nStep, c.nBand);
        EXPECT_GE(s_qwGameInterval, c.nLow) << c.nBand << " " << c.nStep;
        EXPECT_LE(s_qwGameInterval, c.nHigh) << c.nBand << " " << c.nStep;
    }
    GetSession().m_nGameRate = 30;
    s_qwGameInterval = 0;
}

} // namespace

// The main loop's own cost: one pass with nothing to draw (no window, null device, the menu scene
// running), measured against a bare read of the game clock; and the ticks per second a fast-forward
// reaches, measured against calling the tick directly.
#include "BenchRatio.h"

#include "enginecore/Misc/Clock.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Startup/MainLoop.h"

namespace {

constexpr int FAST_FORWARD_TICKS = 1000;

void BM_ClockRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GetCpuTicksChecked());
}
BENCHMARK(BM_ClockRead);

// The game's steps with a present that paces itself, as on a display: without one the loop would wait
// for the next frame, and the pass's own cost is what is measured here.
class CPacedSteps final : public IMainLoopSteps {
public:
    int PumpMessages() override { return m_game.PumpMessages(); }
    int CheckRenderDevice() override { return m_game.CheckRenderDevice(); }
    void UpdateLocalHero() override { m_game.UpdateLocalHero(); }
    void ReadFrameInput() override { m_game.ReadFrameInput(); }
    bool PrepareFirstTurn() override { return m_game.PrepareFirstTurn(); }
    void RenderStep() override { m_game.RenderStep(); }
    bool IsDeviceLost() override { return m_game.IsDeviceLost(); }
    void GameTick(bool bFast) override { m_game.GameTick(bFast); }
    bool IsPresentPaced() override { return true; }
    void Wait(uint64_t qwClockUnits) override { m_game.Wait(qwClockUnits); }

private:
    IMainLoopSteps& m_game = GetGameLoopSteps();
};

void BM_MainLoopPass(benchmark::State& state)
{
    GetSession().m_bMenuScene = 1;
    CPacedSteps steps;
    CMainLoop loop(steps);
    loop.Begin();
    for (auto _ : state)
        loop.RunPass();
    state.counters["ticks"] = loop.GetTicksRun();
    GetSession().m_bMenuScene = 0;
}
BENCHMARK(BM_MainLoopPass);

void BM_DirectTicks(benchmark::State& state)
{
    GetSession().m_bMenuScene = 1;
    for (auto _ : state) {
        for (int i = 0; i < FAST_FORWARD_TICKS; ++i)
            GameTick(1);
    }
    state.SetItemsProcessed(state.iterations() * FAST_FORWARD_TICKS);
    GetSession().m_bMenuScene = 0;
}
BENCHMARK(BM_DirectTicks);

void BM_FastForwardTicks(benchmark::State& state)
{
    GetSession().m_bMenuScene = 1;
    CPacedSteps steps;
    CMainLoop loop(steps);
    loop.Begin();
    for (auto _ : state) {
        s_nFastForwardTotal = s_nFastForwardLeft = FAST_FORWARD_TICKS;
        loop.RunPass();
    }
    state.SetItemsProcessed(state.iterations() * FAST_FORWARD_TICKS);
    GetSession().m_bMenuScene = 0;
}
BENCHMARK(BM_FastForwardTicks);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "Main loop",
                                   {{"pass overhead vs one clock read", "BM_ClockRead", "BM_MainLoopPass"},
                                    {"fast-forward vs direct ticks (1000 ticks)", "BM_DirectTicks",
                                     "BM_FastForwardTicks"}});
}

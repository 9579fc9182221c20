// The hero's physics character step against the game tick's budget: the hero walks over ground in a
// circle among 40 pushing characters (units, horses and blockers around it), one move per tick. The
// tick lasts 33 ms and the whole world's turn shares it, so one step should stay far under it (goal:
// under 0.2 ms, a ratio above 165).
#include "BenchRatio.h"

#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"

#include <cmath>

namespace {

constexpr double TICK_BUDGET_SECONDS = 0.033;
constexpr int PUSHERS = 40;
constexpr float REST_Z = 9.75f;

void BM_TickBudget(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TICK_BUDGET_SECONDS);
}
BENCHMARK(BM_TickBudget)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HeroStepAmongPushers(benchmark::State& state)
{
    PhysicsInit();
    GetMainPhysicsWorld()->CreateStaticBox("ground", {4000, 4000, 10, 0}, TranslationMatrix({0, 0, -5, 0}));
    CPhysicsCharacterManager& manager = CPhysicsCharacterManager::GetInstance();
    manager.SetCharacterPosition({0, 0, REST_Z, 0}, 0, 0);
    // Pushers on a ring of radius 30 around the hero's circle, of every kind.
    for (int i = 0; i < PUSHERS; ++i) {
        const float a = float(i) * 6.2831853f / PUSHERS;
        const int nKind = PHYSICAL_KIND_NPC + i % 3;
        manager.CreateCharacter(i + 1, nKind, {30 * std::cos(a), 30 * std::sin(a), 0, 0}, 4, 12, i * 7, 3);
    }
    int nTick = 0;
    for (auto _ : state) {
        const float a = float(nTick++) * 0.05f;
        manager.StartTick();
        manager.MoveHero({std::cos(a), std::sin(a), 0, 0});
        manager.FinishHeroMove();
    }
    state.counters["z"] = manager.GetHero()->m_current.z;
    PhysicsShutdown();
}
BENCHMARK(BM_HeroStepAmongPushers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "Hero physics against the 33 ms tick",
                                   {{"hero step among 40 pushers", "BM_TickBudget/iterations:1/manual_time",
                                     "BM_HeroStepAmongPushers"}});
}

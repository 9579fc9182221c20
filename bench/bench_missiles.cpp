// Searches and missiles against the 33 ms tick budget: a radius search of 1,500 units over a level of
// 10,000 units, counting and collecting, and a turn of 500 missiles in flight over the same level (the
// goal: under 1 ms a turn, measured against a 1 ms reference as well).
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/TargetFilter.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include "BenchCUnit.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Scatters 10,000 units over one level and times searches and missile turns on it. The level, its
// units and the arrow's id sit in one fixture that is built on first use and shared by the search
// and missile benchmarks, so a benchmark has to leave the level as it found it. PositionOf derives
// unit places, search centres and launch points from plain indices, which makes runs repeatable.
// main pairs measured names with reference names to print ratios.
constexpr int UNITS = 10000;
constexpr int MISSILES = 500;
constexpr int LEVEL_SIDE = 128; // squares: 32 x 32 object cells
constexpr int GROUND = 4096;
constexpr int SEARCH_RADIUS = 1500;
constexpr double MISSILE_GOAL_SECONDS = 0.001;

CSPoint3D PositionOf(int i)
{
    // An odd multiplier with 32-bit wrap spreads neighbouring indices far apart without a random
    // generator. The side is 128 * 256 = 32,768 units, so x takes bits 0 to 14 of n and y bits 8
    // to 22; index 1 lands at (31153, 14201).
    const uint32_t n = static_cast<uint32_t>(i) * 2654435761u;
    return {static_cast<int32_t>(n % (LEVEL_SIDE * 256)), static_cast<int32_t>((n >> 8) % (LEVEL_SIDE * 256)), GROUND};
}

struct SFixture {
    CWorld level;
    uint32_t nArrow = 0;

    SFixture()
    {
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ReadParBytes(ParContent(writer));
        nArrow = GetUpdateIdByName("Arrow");
        std::vector<uint8_t> arrLevelBytes;
        CLevelFileBuilder(LEVEL_SIDE, LEVEL_SIDE).WriteContent(arrLevelBytes);
        ReadFromBytes(
            arrLevelBytes,
            [](CSArchive& archive, void* p) { return static_cast<CWorld*>(p)->ReadLevelFile(archive, true) == 1; },
            &level);
        const uint32_t nDummy = GetUpdateIdByName("Dummy");
        for (int i = 0; i < UNITS; ++i) {
            auto* pUnit = static_cast<CStoreable*>(CreateObjectFromParamsBound(nDummy));
            const uint8_t anDir[3] = {static_cast<uint8_t>(i), 0, 0};
            pUnit->PlaceInLevel(&level, PositionOf(i), anDir, 0, 0, 0);
            // Gives up the creator's reference; the level keeps the placed unit alive for the
            // benchmarks.
            pUnit->Release();
        }
        SetActiveRadius(0);
        level.UpdateTurn(); // every cell active
    }
};

SFixture& Fixture()
{
    // Kept between calls, since the library may run a benchmark function several times to settle
    // its iteration count.
    static SFixture s_fixture;
    return s_fixture;
}

void BM_MissileGoal(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(MISSILE_GOAL_SECONDS);
}
BENCHMARK(BM_MissileGoal)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CountUnitsInRadius(benchmark::State& state)
{
    SFixture& fixture = Fixture();
    int i = 0;
    int64_t nFound = 0;
    for (auto _ : state) {
        const CSPoint3D centre = PositionOf(i++ * 31 + 7);
        nFound += FindObjectsInRadius(fixture.level, centre.x, centre.y, SEARCH_RADIUS, TARGET_FILTER_DEFAULT, 0,
                                      nullptr, false);
    }
    // Averaged per search. With an even spread, a circle of 1,500 units away from the edges covers
    // about 66 units before filtering (pi * 1500^2 / 32768^2 * 10,000).
    state.counters["found"] = benchmark::Counter(static_cast<double>(nFound), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CountUnitsInRadius)->Unit(benchmark::kMillisecond);

void BM_CollectUnitsInRadius(benchmark::State& state)
{
    SFixture& fixture = Fixture();
    int i = 0;
    for (auto _ : state) {
        const CSPoint3D centre = PositionOf(i++ * 31 + 7);
        benchmark::DoNotOptimize(
            CollectObjectsInRadius(fixture.level, centre.x, centre.y, SEARCH_RADIUS, TARGET_FILTER_DEFAULT, nullptr));
    }
    ClearSearchResults();
}
BENCHMARK(BM_CollectUnitsInRadius)->Unit(benchmark::kMillisecond);

// An arrow shot from the i-th place along a direction of its own, 100 units above the ground.
CRef<CMissile> Shoot(SFixture& fixture, int i)
{
    CRef<CMissile> missile(new CMissile);
    const CSPoint3D start = {PositionOf(i).x, PositionOf(i).y, GROUND + 100};
    // 37 is odd, so 256 missiles in a row get 256 different direction bytes; index 10,000 gives
    // 370,000 mod 256 = 80.
    const uint8_t anDir[3] = {static_cast<uint8_t>(i * 37), 0, 0};
    missile->LaunchFromObject(nullptr, fixture.nArrow, &fixture.level, nullptr, 0, nullptr, start, start, anDir);
    return missile;
}

void BM_TurnOf500Missiles(benchmark::State& state)
{
    SFixture& fixture = Fixture();
    std::vector<CRef<CMissile>> arrMissiles;
    int nNext = UNITS;
    for (int i = 0; i < MISSILES; ++i)
        arrMissiles.push_back(Shoot(fixture, nNext++));
    int64_t nEnded = 0;
    for (auto _ : state) {
        for (CRef<CMissile>& missile : arrMissiles) {
            // A missile that has ended is replaced at once, which keeps 500 in flight; the new one
            // gets its first update in the next turn. The launch is part of the measured time.
            if (missile->UpdateTurn() == 0) {
                ++nEnded;
                missile = Shoot(fixture, nNext++);
            }
        }
    }
    // Clears the shared level for the next run, which starts again from index 10,000.
    for (CRef<CMissile>& missile : arrMissiles)
        missile->RemoveFromLevel(1);
    state.counters["ended"] = benchmark::Counter(static_cast<double>(nEnded), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TurnOf500Missiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Rows hold a label, the reference and the measured benchmark. The library appends a fixed
    // iteration count and manual timing to a name, so the suffixes here must follow the
    // registrations.
    return RunBenchmarksWithRatios(
        argc, argv, "Searches and missiles against the 33 ms tick budget",
        {{"radius search over 10,000 units (count)", "BM_TickBudget/iterations:1/manual_time", "BM_CountUnitsInRadius"},
         {"radius search over 10,000 units (collect)", "BM_TickBudget/iterations:1/manual_time",
          "BM_CollectUnitsInRadius"},
         {"turn of 500 missiles in flight", "BM_TickBudget/iterations:1/manual_time", "BM_TurnOf500Missiles"},
         {"turn of 500 missiles against the 1 ms goal", "BM_MissileGoal/iterations:1/manual_time",
          "BM_TurnOf500Missiles"}});
}

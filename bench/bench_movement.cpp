// Movement against the 33 ms tick budget: the worst-case route search through a maze that fills the
// search window, and a turn of 500 walking units that route around walls and one another with 50 bats
// flying over them.
#include "BenchCUnit.h"
#include "BenchRatio.h"

#include "enginecore/StdLib/Archive.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A level of side x side terrain squares (8 walking squares each) read into pLevel.
bool ReadLevel(const CLevelFileBuilder& builder, CWorld& level)
{
    std::vector<uint8_t> arrBytes;
    return builder.WriteContent(arrBytes) &&
           ReadFromBytes(
               arrBytes,
               [](CSArchive& archive, void* p) { return static_cast<CWorld*>(p)->ReadLevelFile(archive, true) == 1; },
               &level);
}

// A serpentine maze of 256 x 256 squares: a wall every 8 columns, open at the top and the bottom in turn.
CLevelFileBuilder MazeLevel()
{
    CLevelFileBuilder builder(32, 32);
    for (int x = 8, i = 0; x < 256; x += 8, ++i)
        builder.Wall(x, i % 2 ? 2 : 0, x + 1, i % 2 ? 256 : 254);
    return builder;
}

constexpr CSPoint3D Centre(int x, int y)
{
    return {x * 32 + 16, y * 32 + 16, 0};
}

void BM_MazeSearch(benchmark::State& state)
{
    CParFileWriter writer;
    AddDemoWorldTemplates(writer);
    ReadParBytes(ParContent(writer));
    CWorld level;
    if (!ReadLevel(MazeLevel(), level)) {
        state.SkipWithError("the maze was not made");
        return;
    }
    SUnitRoute route;
    int nNodes = 0;
    for (auto _ : state) {
        ResetRouteTurnBudget();
        FindLandRoute(route, Centre(4, 128), level, Centre(36, 128));
        nNodes = GetRouteTurnNodes();
    }
    state.counters["nodes"] = nNodes;
    level.UnloadLevelData();
    FreeParameters();
}
BENCHMARK(BM_MazeSearch)->Unit(benchmark::kMillisecond);

void BM_WalkersTurn(benchmark::State& state)
{
    constexpr int WALKERS = 500;
    constexpr int FLYERS = 50;
    CParFileWriter writer;
    AddDemoWorldTemplates(writer);
    ReadParBytes(ParContent(writer));
    CLevelFileBuilder builder(32, 32);
    for (int x = 32; x < 256; x += 32)
        builder.Wall(x, 16, x + 2, 240);
    CWorld level;
    if (!ReadLevel(builder, level)) {
        state.SkipWithError("the level was not made");
        return;
    }
    std::vector<CUnitBase*> arrUnits;
    for (int i = 0; i < WALKERS; ++i) {
        auto* pUnit = static_cast<CUnitBase*>(CreateObjectFromParamsBound(GetUpdateIdByName("Knight")));
        const uint8_t anDir[3] = {0, 0, 0};
        pUnit->PlaceInLevel(&level, Centre(4 + (i % 25) * 10, 4 + (i / 25) * 12), anDir, 0, 0, 0);
        arrUnits.push_back(pUnit);
    }
    // Bats are placed in the air, so they fly; they keep four squares from the edges.
    for (int i = 0; i < FLYERS; ++i) {
        auto* pUnit = static_cast<CUnitBase*>(CreateObjectFromParamsBound(GetUpdateIdByName("Bat")));
        const uint8_t anDir[3] = {0, 0, 0};
        const CSPoint3D at = Centre(40 + (i % 10) * 18, 40 + (i / 10) * 30);
        pUnit->PlaceInLevel(&level, {at.x, at.y, 6000}, anDir, 0, 0, 0);
        arrUnits.push_back(pUnit);
    }
    int nTurn = 0;
    for (auto _ : state) {
        ++GetSession().m_nGameTurn;
        ResetRouteTurnBudget();
        for (size_t i = 0; i < arrUnits.size(); ++i) {
            CUnitMove* pCtrl = arrUnits[i]->GetMoveCtrl();
            if (!pCtrl->IsActive()) {
                const CSPoint3D target = Centre((static_cast<int>(i) * 37 + nTurn) % 250 + 3, (static_cast<int>(i) * 53) % 250 + 3);
                pCtrl->MoveToPoint(target.x, target.y, -1, -1);
            }
            pCtrl->UpdateTurn();
        }
        ++nTurn;
    }
    state.counters["walkers"] = WALKERS;
    state.counters["flyers"] = FLYERS;
    for (CUnitBase* pUnit : arrUnits) {
        pUnit->RemoveFromLevel(1);
        pUnit->Release();
    }
    level.UnloadLevelData();
    FreeParameters();
}
BENCHMARK(BM_WalkersTurn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "Movement against the 33 ms tick budget",
                                   {{"worst-case maze route search", "BM_TickBudget/iterations:1/manual_time",
                                     "BM_MazeSearch"},
                                    {"a turn of 500 walkers and 50 flyers", "BM_TickBudget/iterations:1/manual_time",
                                     "BM_WalkersTurn"}});
}

// Horizon forest scatter: a 128 x 128-cell cluster whose forest map asks for about 10,000 trees, built on
// the null device, against the bare draws of the classic generator the scatter makes (four per tree).
#include "BenchNullMeshEngine.h"
#include "BenchRatio.h"

#include "3dengineex/Level/LevelHorizon.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "enginecore/Misc/CrtRandom.h"

#include <vector>

namespace {

constexpr int CELLS = 128;
// 147 / 16 = 9.2 trees at each of the 33 x 33 vertices: 10,000 trees.
constexpr uint32_t FOREST_PIXEL = 147;

void BM_ForestScatter10000(benchmark::State& state)
{
    StartNullMeshEngine("");
    std::vector<uint16_t> arrAltitudes(size_t(16 * CELLS * CELLS), 4096);
    std::vector<STerrainCell> arrCells(size_t(CELLS * CELLS));
    const std::vector<uint32_t> arrMap(64 * 64, FOREST_PIXEL);
    SHorizonBuildData data;
    data.nWidth = data.nHeight = CELLS;
    data.pAltitudes = arrAltitudes.data();
    data.pCells = arrCells.data();
    c_LEVEL_HORIZON horizon;
    int nTrees = 0;
    for (auto _ : state) {
        CrtSrand(1);
        c_LEVEL_HORIZON_CLUSTER cluster(&horizon);
        cluster.Build(data, 0, 0, 0, 0, arrMap.data(), 64, 64);
        nTrees = cluster.GetTreeCount();
    }
    state.counters["trees"] = nTrees;
    StopNullMeshEngine();
}

void BM_GeneratorDraws10000(benchmark::State& state)
{
    for (auto _ : state) {
        CrtSrand(1);
        int nSum = 0;
        for (int i = 0; i < 4 * 10000; ++i)
            nSum += CrtRand();
        benchmark::DoNotOptimize(nSum);
    }
}

} // namespace

BENCHMARK(BM_ForestScatter10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratorDraws10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "reference vs horizon",
                                   {{"10,000 trees: generator draws / whole cluster build", "BM_GeneratorDraws10000",
                                     "BM_ForestScatter10000"}});
}

// The level terrain: building the nodes of a 256 x 256-cell level (1.6 M vertices with normals and
// tangents) against the same build with positions only; and a frame of four loaded 64 x 64-cell levels with
// grass drawn on the OpenGL device (llvmpipe when headless) against the 30-a-second frame budget.

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelModules.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/RendererModules.h"

#include "BenchGlEngine.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A level's tables: rolling heights, the demo's texture names (16 ground layers, 8 grass, 8 liquid, 16
// stamps).
struct SBenchLevel {
    int nCells;
    std::vector<uint16_t> arrAltitudes;
    std::vector<CSStringA> arrNames;

    explicit SBenchLevel(int nEdge) : nCells(nEdge), arrAltitudes(size_t(16 * nEdge * nEdge))
    {
        for (int y = 0; y < 4 * nEdge; ++y)
            for (int x = 0; x < 4 * nEdge; ++x)
                arrAltitudes[size_t(y * 4 * nEdge + x)] =
                    uint16_t(4096 + int(90.0f * std::sin(float(x) * 0.13f) * std::cos(float(y) * 0.11f)));
        for (int i = 0; i < 48; ++i)
            arrNames.push_back(CSStringA(i < 16 ? "Terrain\\Grass.dds" : i < 24 ? "Terrain\\GrassBlades.dds" : ""));
    }
    std::unique_ptr<c_LEVEL_TERRAIN> Make() const
    {
        STerrainTables tables;
        tables.pAltitudes = arrAltitudes.data();
        return std::make_unique<c_LEVEL_TERRAIN>(nCells, "Levels\\Bench.lnd", nCells, arrNames.data(),
                                                 int(arrNames.size()), tables, 0);
    }
};

void BM_TerrainBuild256(benchmark::State& state)
{
    const SBenchLevel level(256);
    for (auto _ : state)
        benchmark::DoNotOptimize(level.Make());
}

// The same build with positions only (the simple-vertex setting): no normals, tangents or colours.
void BM_TerrainBuildPositions256(benchmark::State& state)
{
    const SBenchLevel level(256);
    TerrainSettings().SimpleVertices = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(level.Make());
    TerrainSettings().SimpleVertices = 0;
}

void BM_TerrainFrameGl(benchmark::State& state)
{
    const CGlEngine engine(state);
    if (!engine.IsReady())
        return;
    const SBenchLevel level(64);
    std::vector<std::unique_ptr<c_LEVEL_TERRAIN>> arrTerrains;
    STerrainGrassKey grass;
    grass.m_nTextureA = 16;
    grass.m_fDensityA = 0.8f;
    for (int i = 0; i < 4; ++i) {
        arrTerrains.push_back(level.Make());
        arrTerrains.back()->SetOrigin(float(i % 2) * 2560.0f, float(i / 2) * 2560.0f);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                arrTerrains.back()->SetCellGrass(x, y, &grass);
    }
    c_ENTITY_CAMERA camera;
    camera.SetOrientationAndAspect({2560, 2300, 160, 0}, {0.2f, 1, -0.35f, 0}, {0, 0, 1, 0}, 1.0f);
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    TimeGlFrames(state, [&] {
        pInterface->BeginFrame(1);
        pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        pRenderer->SetFrameCamera(&camera);
        for (const auto& pTerrain : arrTerrains)
            pRenderer->AddTerrain(pTerrain.get());
        pRenderer->CommitFrame(1);
        pInterface->EndFrame();
        pInterface->PresentFrame();
    });
    arrTerrains.clear();
}

// The time one frame may take at 30 frames a second.
void BM_FrameBudget(benchmark::State& state)
{
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::microseconds(33333));
}

} // namespace

BENCHMARK(BM_TerrainBuild256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainBuildPositions256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameBudget)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "reference vs terrain",
                                   {{"256 x 256 level: positions only / full build", "BM_TerrainBuildPositions256",
                                     "BM_TerrainBuild256"},
                                    {"four levels on GL: frame budget / frame", "BM_FrameBudget/iterations:10/real_time",
                                     "BM_TerrainFrameGl/real_time"}});
}

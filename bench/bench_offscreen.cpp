// The off-screen passes and the sky on the OpenGL device (llvmpipe when headless): a frame of one demo
// level with the shadow map pass, with the sky box, with a lake (water, its reflection and border map),
// with lava cells glowing in the light map, and with none of them; each against the bare frame.

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelModules.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/RendererModules.h"
#include "3dengineex/SkyBox/SkyBox.h"

#include "BenchGlEngine.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

enum EBenchPasses { PASSES_NONE = 0, PASSES_SHADOW_MAP = 1, PASSES_SKY = 2, PASSES_WATER = 4, PASSES_LIGHT_MAP = 8 };

void BM_OffscreenFrameGl(benchmark::State& state)
{
    const CGlEngine engine(state);
    if (!engine.IsReady())
        return;
    const int nPasses = int(state.range(0));
    EngineSettings().m_bDynamicShadows = (nPasses & PASSES_SHADOW_MAP) ? 1 : 0;
    if (nPasses & PASSES_SKY) {
        c_SKYBOX* pSkyBox = CreateLevelSkyBox();
        pSkyBox->SetCloudsTextureFrom("Sky\\Clouds1.dds");
        pSkyBox->SetCloudsTextureTo("Sky\\Clouds2.dds");
        SetSkyCenterColor({0.28f, 0.46f, 0.82f, 1.0f});
    }
    std::vector<uint16_t> arrAltitudes(16 * 32 * 32);
    for (size_t i = 0; i < arrAltitudes.size(); ++i)
        arrAltitudes[i] = uint16_t(4096 + int(60.0f * std::sin(float(i % 128) * 0.13f)));
    std::vector<CSStringA> arrNames(48, CSStringA("Terrain\\Grass.dds"));
    STerrainTables tables;
    tables.pAltitudes = arrAltitudes.data();
    auto pTerrain = std::make_unique<c_LEVEL_TERRAIN>(32, "Levels\\Bench.lnd", 32, arrNames.data(), 48, tables, 0);
    if (nPasses & PASSES_WATER) {
        // A 12 x 12-cell lake in front of the camera, at height 2.
        for (int nRow = 2; nRow < 14; ++nRow)
            for (int nCol = 0; nCol < 12; ++nCol)
                pTerrain->SetCellWater(nCol, nRow, 4109, 0x603020, 0.5f, 1, STerrainWaterKey(), nullptr, nullptr);
    }
    if (nPasses & PASSES_LIGHT_MAP) {
        // A 4 x 4-cell lava pool, whose glow the light map draws every frame.
        STerrainWaterKey lava;
        lava.m_nType = 1;
        for (int nRow = 4; nRow < 8; ++nRow)
            for (int nCol = 4; nCol < 8; ++nCol)
                pTerrain->SetCellWater(nCol, nRow, 4109, 0x2060E0, 0.5f, 1, lava, nullptr, nullptr);
    }
    c_ENTITY_CAMERA camera;
    camera.SetOrientationAndAspect({160, 20, 120, 0}, {0.1f, 1, -0.15f, 0}, {0, 0, 1, 0}, 1.0f);
    SetLevelCamera(&camera);
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    TimeGlFrames(state, [&] {
        pInterface->FrameUpdate(-1);
        pInterface->BeginFrame(1);
        pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        pRenderer->AddTerrain(pTerrain.get());
        pRenderer->CommitFrame(1);
        pInterface->EndFrame();
        pInterface->PresentFrame();
    });
    EngineSettings().m_bDynamicShadows = 1;
    pTerrain.reset();
}

} // namespace

BENCHMARK(BM_OffscreenFrameGl)
    ->Arg(PASSES_NONE)
    ->Arg(PASSES_SHADOW_MAP)
    ->Arg(PASSES_SKY)
    ->Arg(PASSES_WATER)
    ->Arg(PASSES_LIGHT_MAP)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "frame without the pass vs frame with it",
                                   {{"shadow map pass", "BM_OffscreenFrameGl/0/real_time", "BM_OffscreenFrameGl/1/real_time"},
                                    {"sky box", "BM_OffscreenFrameGl/0/real_time", "BM_OffscreenFrameGl/2/real_time"},
                                    {"water, reflection and border passes", "BM_OffscreenFrameGl/0/real_time",
                                     "BM_OffscreenFrameGl/4/real_time"},
                                    {"light map with lava glow", "BM_OffscreenFrameGl/0/real_time",
                                     "BM_OffscreenFrameGl/8/real_time"}});
}

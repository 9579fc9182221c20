#include "RendererFixture.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Renderer/PassCosts.h"

#include <algorithm>
#include <utility>

namespace {

using Steps = std::vector<std::string>;

// The full order of a main outdoor frame with one terrain, no worker step deferred. The grass and lava
// come before the ground they stand on, so the ground's fragment stage skips what they hide.
const Steps MAIN_FRAME = {
    "AddSpawnedEntities",        "TerrainUpdateNodes",   "TerrainWorkerUpdate",  "TerrainFrameUpdate",
    "UpdateWeaponTrails",        "PrepareStencilShadows", "GenerateShadowMap",   "GenerateLightMap",
    "GenerateFogMap",            "GenerateBorderMap",    "RenderStencilShadows", "GenerateReflections",
    "RenderSky",                 "RenderHorizonSkySide", "RenderHorizon",        "RenderDistantLand1000",
    "RenderTerrainGrassAndLava", "RenderTerrainMain",    "RenderDistantLand0011", "RenderTrees",
    "RenderHLights",             "RenderDistantLand0100", "RenderWaterScene",    "RenderTerrainOverlay",
    "DrawTerrainMappedParticles", "DrawParticleTriangleBuffers", "DrawParticleTriangleBuffers",
    "ResetParticleBuffers",      "DrawWeaponTrails",     "RenderRainAndSnow",    "RenderCameraOverlays",
};

Steps Without(Steps arrSteps, std::initializer_list<const char*> arrRemoved)
{
    for (const char* szStep : arrRemoved) {
        auto it = std::find(arrSteps.begin(), arrSteps.end(), szStep);
        if (it != arrSteps.end())
            arrSteps.erase(it);
    }
    return arrSteps;
}

class CFrameCommitTest : public CRendererTest {
protected:
    void SetUp() override
    {
        // Made before the device, so the terrain loads no effect: the frame passes here only log.
        m_pTerrain = std::make_unique<c_LEVEL_TERRAIN>(4, "Levels\\Test.lnd", 4, nullptr, 0, STerrainTables(), 0);
        CRendererTest::SetUp();
        // The worker step runs inline here, so its place in the order is fixed.
        EngineVars().RenderWorkerEnabled = 0;
        m_arrTerrains = {m_pTerrain.get()};
    }
    void TearDown() override
    {
        EngineVars() = SEngineVariables();
        m_pRenderer->m_bInterior = m_pRenderer->m_bModelPreview = 0;
        CRendererTest::TearDown();
    }

    std::unique_ptr<c_LEVEL_TERRAIN> m_pTerrain;
};

TEST_F(CFrameCommitTest, AMeasuredFrameTimesEachOfItsPasses)
{
    ResetPassCosts();
    EngineVars().PassCosts = 1;
    BeginPassCosts(EPassCostFrame::WORLD);
    EXPECT_EQ(CommitOneFrame(), MAIN_FRAME);
    const std::string strText = DescribePassCosts();
    ResetPassCosts();
    for (const char* szPass : {"frame preparation", "visibility", "shadow map", "reflections", "sky", "terrain", "opaque meshes",
                               "water", "grass and lava", "tone mapping", "camera overlays"})
        EXPECT_NE(strText.find(std::string(szPass) + " "), std::string::npos) << szPass << " in " << strText;
    EXPECT_NE(strText.find("over 1 frames"), std::string::npos) << strText;
}

TEST_F(CFrameCommitTest, MainFrameRunsEveryStepInOrder)
{
    EXPECT_EQ(CommitOneFrame(), MAIN_FRAME);
    EXPECT_FALSE(m_pRenderer->IsInsideCommit());
    for (const std::string& strReport : m_errors.Reports())
        ADD_FAILURE() << "reported: [" << strReport << "]";
}

TEST_F(CFrameCommitTest, VariantsLeaveOutTheirSteps)
{
    struct SCase {
        const char* szName;
        int bInterior, bPreview, bMap;
        Steps arrExpected;
    };
    const SCase arrCases[] = {
        {"preview", 0, 1, 0,
         Without(MAIN_FRAME, {"GenerateLightMap", "GenerateFogMap", "GenerateBorderMap", "RenderHorizon",
                              "RenderCameraOverlays"})},
        // Inside a closed house: no worker step, terrain, distant land, water, grass or weather.
        {"interior", 1, 0, 0,
         Without(MAIN_FRAME, {"TerrainUpdateNodes", "TerrainWorkerUpdate", "RenderHorizon", "RenderDistantLand1000",
                              "RenderTerrainMain", "RenderDistantLand0011", "RenderDistantLand0100",
                              "RenderWaterScene", "RenderTerrainGrassAndLava", "RenderRainAndSnow"})},
        {"map", 0, 0, 1,
         Without(MAIN_FRAME, {"RenderTerrainMain", "RenderTrees", "RenderHLights", "RenderWaterScene",
                              "RenderTerrainGrassAndLava", "DrawParticleTriangleBuffers",
                              "DrawParticleTriangleBuffers", "DrawWeaponTrails"})},
    };
    for (const SCase& test : arrCases) {
        m_pRenderer->m_bInterior = test.bInterior;
        m_pRenderer->m_bModelPreview = test.bPreview;
        EngineVars().MapRenderMode = test.bMap;
        EXPECT_EQ(CommitOneFrame(), test.arrExpected) << test.szName;
    }
}

TEST_F(CFrameCommitTest, WithoutACameraNothingIsDrawnAndTheQueuesEndEmpty)
{
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    m_pDevice->ClearCalls();
    m_errors.Clear();
    m_pRenderer->CommitFrame(1);
    EXPECT_EQ(m_errors.Count(), 1u);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), 0);
    EXPECT_TRUE(m_passes.m_arrSteps.empty());
}

TEST_F(CFrameCommitTest, CommitSwitchOnlyClearsTheFrame)
{
    EngineVars().CommitSwitch1 = 1;
    m_pDevice->ClearCalls();
    EXPECT_TRUE(CommitOneFrame().empty());
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), 1);
    m_pDevice->ClearCalls();
    CommitOneFrame(FRAME_TARGET_PREVIEW);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), 0);
}

TEST_F(CFrameCommitTest, AVideoCameraInAPreviewFrameIsAConflict)
{
    m_pCamera->m_nScreenEffectMode = 1;
    const Steps& arrSteps = CommitOneFrame(FRAME_TARGET_PREVIEW);
    EXPECT_TRUE(m_errors.Contains("Video rendertargets conflict !"));
    EXPECT_EQ(std::count(arrSteps.begin(), arrSteps.end(), "RenderSky"), 0);
    EXPECT_FALSE(m_pRenderer->IsInsideCommit());
}

TEST_F(CFrameCommitTest, PostProcessingDrawsIntoTheSceneTargetAndRestoresTheBackBuffer)
{
    EngineVars().PostEffectEnabled = 1;
    CGfxSurface* pBackBuffer = nullptr;
    m_pInterface->GetRenderTarget(&pBackBuffer);
    const Steps& arrSteps = CommitOneFrame();
    EXPECT_EQ(std::count(arrSteps.begin(), arrSteps.end(), "RenderHDRChain"), 1);
    CGfxSurface* pAfter = nullptr;
    m_pInterface->GetRenderTarget(&pAfter);
    EXPECT_EQ(pAfter, pBackBuffer);
    bool bSceneTargetBound = false;
    for (const SGfxCall& call : m_pDevice->GetCalls())
        bSceneTargetBound |= call.eCall == EGfxCall::RenderTarget && call.p == m_pRenderer->GetSceneTarget()->m_pSurface;
    EXPECT_TRUE(bSceneTargetBound);
    pBackBuffer->Release();
    pAfter->Release();
}

TEST_F(CFrameCommitTest, TheFarLayerHidesAfterFourHiddenGateEvaluationsAndReturnsWhenTheCameraMoves)
{
    EngineVars().SunTestSwitch = 1;
    // Every pixel of the test quad counts as covered: the far layer is hidden. The first commit only
    // stores the camera, the second issues the first query, the third reads it; from then on each
    // commit evaluates the gate three times.
    m_pDevice->SetQueryResult(uint32_t(m_pInterface->m_nWidth * m_pInterface->m_nHeight));
    for (int i = 0; i < 5; ++i)
        CommitOneFrame();
    const Steps& arrHidden = CommitOneFrame();
    EXPECT_EQ(std::count(arrHidden.begin(), arrHidden.end(), "RenderDistantLand1000"), 0);
    EXPECT_EQ(std::count(arrHidden.begin(), arrHidden.end(), "RenderDistantLand0010"), 1);
    m_pCamera->m_vPosition.x += 25.0f;
    m_pCamera->Update();
    CommitOneFrame();
    const Steps& arrVisible = CommitOneFrame();
    EXPECT_EQ(std::count(arrVisible.begin(), arrVisible.end(), "RenderDistantLand1000"), 1);
}

// The far-layer test costs two full-screen quads a frame; it runs only when switched on, and without it the
// distant land is drawn in every frame.
TEST_F(CFrameCommitTest, TheFarLayerTestDrawsItsQuadsOnlyWhenSwitchedOn)
{
    m_pDevice->SetQueryResult(uint32_t(m_pInterface->m_nWidth * m_pInterface->m_nHeight));
    const auto countQuadsAndDistantLand = [&] {
        int nQuads = 0, nDistantLand = 0;
        for (int i = 0; i < 8; ++i) {
            m_pDevice->ClearCalls();
            const Steps& arrSteps = CommitOneFrame();
            nDistantLand += int(std::count(arrSteps.begin(), arrSteps.end(), "RenderDistantLand1000"));
            for (const SGfxCall& call : m_pDevice->GetCalls())
                nQuads += call.eCall == EGfxCall::DrawPrimitiveUP && call.a == GFXPT_TRIANGLESTRIP ? 1 : 0;
        }
        return std::pair{nQuads, nDistantLand};
    };
    EXPECT_EQ(countQuadsAndDistantLand(), std::pair(0, 8));
    EngineVars().SunTestSwitch = 1;
    const auto [nQuads, nDistantLand] = countQuadsAndDistantLand();
    EXPECT_GT(nQuads, 0);
    EXPECT_LT(nDistantLand, 8);
}

TEST_F(CFrameCommitTest, TheFarLayerTestQuadIsNotDrawnByAnEffectProgramLeftSet)
{
    EngineVars().SunTestSwitch = 1;
    // The water pass leaves its effect program set; the quad must draw through its own pixel shader.
    CGfxProgram* pProgram = nullptr;
    ASSERT_EQ(m_pDevice->CreateProgram("void main() {}", "void main() {}", &pProgram), GFX_OK);
    m_passes.m_fnOnWaterScene = [&] { m_pInterface->SetProgram(pProgram); };
    int nQuads = 0;
    for (int i = 0; i < 3; ++i) {
        m_pDevice->ClearCalls();
        CommitOneFrame();
        const void* pSetProgram = nullptr;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::Program)
                pSetProgram = call.p;
            if (call.eCall == EGfxCall::DrawPrimitiveUP && call.a == GFXPT_TRIANGLESTRIP) {
                ++nQuads;
                EXPECT_EQ(pSetProgram, nullptr);
            }
        }
    }
    EXPECT_GT(nQuads, 0);
    m_passes.m_fnOnWaterScene = nullptr;
    m_pInterface->SetProgram(nullptr);
    pProgram->Release();
}

TEST_F(CFrameCommitTest, ABlockingOcclusionReadGivesUpAfterBoundedPolls)
{
    EngineVars().OcclusionQueries = 0;
    m_pDevice->SetQueriesNeverReady(true);
    for (int i = 0; i < 3; ++i)
        CommitOneFrame();
    // The third commit waited for the second's query, which never answers: it still finished.
    EXPECT_FALSE(m_pRenderer->IsInsideCommit());
    EXPECT_EQ(CommitOneFrame(), MAIN_FRAME);
}

TEST_F(CFrameCommitTest, TheWorkerRunsTheTerrainStepBeforeTheShadowMapPass)
{
    EngineVars().RenderWorkerEnabled = 1;
    const Steps& arrSteps = CommitOneFrame();
    const auto itWorker = std::find(arrSteps.begin(), arrSteps.end(), "TerrainWorkerUpdate");
    const auto itShadow = std::find(arrSteps.begin(), arrSteps.end(), "GenerateShadowMap");
    ASSERT_NE(itWorker, arrSteps.end());
    EXPECT_LT(itWorker, itShadow);
}

} // namespace

TEST_F(CFrameCommitTest, ABareMenuBackdropIsClearedToItsSteadyColourBetweenDrawnOnes)
{
    m_arrTerrains.clear();
    EngineVars().PostEffectEnabled = 1;
    // Whether the frame went through the passes (a cleared one ends before them).
    const auto commitDrawn = [&](bool bBackdrop) {
        m_passes.m_arrSteps.clear();
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        if (bBackdrop)
            m_pRenderer->SetBackdropFrame();
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        m_pInterface->BeginFrame(0);
        m_pRenderer->CommitFrame(1);
        m_pInterface->EndFrame();
        const auto& arrSteps = m_passes.m_arrSteps;
        return std::find(arrSteps.begin(), arrSteps.end(), "RenderCameraOverlays") != arrSteps.end();
    };
    // Frames that are no backdrop are always drawn.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(commitDrawn(false)) << i;
    // The first backdrop's colour is only known to be steady after the second.
    EXPECT_TRUE(commitDrawn(true));
    EXPECT_TRUE(commitDrawn(true));
    const int nClears = m_pDevice->CountCalls(EGfxCall::Clear);
    for (int i = 0; i < c_RENDERER::BACKDROP_REUSE_FRAMES; ++i)
        EXPECT_FALSE(commitDrawn(true)) << i;
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), nClears + c_RENDERER::BACKDROP_REUSE_FRAMES);
    EXPECT_TRUE(commitDrawn(true)) << "drawn again after the reused frames";
    // A frame with a fade over it is drawn, and the next backdrop has to prove its colour again.
    EngineVars().InterfaceFade = 0.5f;
    EXPECT_TRUE(commitDrawn(true));
    EngineVars().InterfaceFade = 0.0f;
    EXPECT_TRUE(commitDrawn(true));
    EXPECT_TRUE(commitDrawn(true));
    EXPECT_FALSE(commitDrawn(true));
}

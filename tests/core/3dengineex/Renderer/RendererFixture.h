/*
 * Lets a test run whole renderer frames without drawing the passes, and check which steps a frame
 * called and in what order. CRendererTest hands its CRecordingPasses to the engine, so the calls
 * made during a commit end up as names in one list, which CommitOneFrame clears, fills and
 * returns. Tests steer a frame beforehand through the camera, the terrain list and the fields of
 * the passes.
 */
#pragma once
// The interface on the null device with the renderer's modules started (shader manager, fonts,
// user-interface layer, renderer), a camera over the origin, and frame passes that record the order
// in which the commit calls them.
#include "../D3DInterface/NullInterfaceFixture.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Renderer/FramePasses.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/RendererModules.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Each step only adds its own name to the list. The two queries, for the level camera and the
// horizon, answer from the fields and are not logged.
class CRecordingPasses : public IFramePasses {
public:
    std::vector<std::string> m_arrSteps;
    // Not owned. Null stands for a frame without a level camera, and a test that points it at a
    // local camera has to clear it before that camera goes away.
    c_ENTITY_CAMERA* m_pLevelCamera = nullptr;
    bool m_bHorizon = true;
    // What the water step does to the device besides being logged (a test's stand-in for the water pass).
    std::function<void()> m_fnOnWaterScene;

    c_ENTITY_CAMERA* GetLevelCamera() override { return m_pLevelCamera; }
    bool HasHorizon() override { return m_bHorizon; }
    void TerrainFrameUpdate(c_LEVEL_TERRAIN*) override { Log("TerrainFrameUpdate"); }
    void TerrainUpdateNodes(c_LEVEL_TERRAIN*) override { Log("TerrainUpdateNodes"); }
    void TerrainWorkerUpdate(c_LEVEL_TERRAIN*, int) override { Log("TerrainWorkerUpdate"); }
    void RenderTerrainEarlyZ(const std::vector<STerrainNode*>&) override { Log("RenderTerrainEarlyZ"); }
    void RenderTerrainMain(const std::vector<STerrainNode*>&) override { Log("RenderTerrainMain"); }
    void RenderDistantLand(const std::vector<c_LEVEL_TERRAIN*>&, int a, int b, int c, int d) override
    {
        // The four numbers follow the name without separators, so 1, 0, 2, 3 is logged as
        // "RenderDistantLand1023".
        Log("RenderDistantLand" + std::to_string(a) + std::to_string(b) + std::to_string(c) + std::to_string(d));
    }
    void RenderHorizon() override { Log("RenderHorizon"); }
    void RenderHorizonSkySide() override { Log("RenderHorizonSkySide"); }
    void RenderTerrainOverlay(c_LEVEL_TERRAIN*) override { Log("RenderTerrainOverlay"); }
    void RenderTerrainGrassAndLava(const std::vector<STerrainNode*>&) override { Log("RenderTerrainGrassAndLava"); }
    void PrepareStencilShadows() override { Log("PrepareStencilShadows"); }
    void GenerateShadowMap() override { Log("GenerateShadowMap"); }
    void GenerateLightMap() override { Log("GenerateLightMap"); }
    void GenerateFogMap() override { Log("GenerateFogMap"); }
    void GenerateBorderMap() override { Log("GenerateBorderMap"); }
    void RenderStencilShadows() override { Log("RenderStencilShadows"); }
    void GenerateReflections() override { Log("GenerateReflections"); }
    void RenderSky(const c_MATRIX&, const c_MATRIX&) override { Log("RenderSky"); }
    void RenderTrees() override { Log("RenderTrees"); }
    void RenderHLights() override { Log("RenderHLights"); }
    void RenderWaterScene() override
    {
        Log("RenderWaterScene");
        // Calling an empty std::function throws, and most tests leave this one unset. The step is
        // logged first, so anything the function logs comes after it.
        if (m_fnOnWaterScene)
            m_fnOnWaterScene();
    }
    void AddSpawnedEntities() override { Log("AddSpawnedEntities"); }
    void UpdateWeaponTrails() override { Log("UpdateWeaponTrails"); }
    void DrawWeaponTrails() override { Log("DrawWeaponTrails"); }
    void DrawTerrainMappedParticles() override { Log("DrawTerrainMappedParticles"); }
    void DrawParticleTriangleBuffers() override { Log("DrawParticleTriangleBuffers"); }
    void ResetParticleBuffers() override { Log("ResetParticleBuffers"); }
    void RenderRainAndSnow() override { Log("RenderRainAndSnow"); }
    void RenderDepthOfField() override { Log("RenderDepthOfField"); }
    void RenderHDRChain(c_ENTITY_CAMERA*, const SHdrTargets&, const SGfxViewport&) override
    {
        Log("RenderHDRChain");
    }
    void RenderCameraOverlays(c_ENTITY_CAMERA*) override { Log("RenderCameraOverlays"); }

    // The worker step logs from its own thread.
    void Log(const std::string& strStep)
    {
        // Guards additions only: CommitOneFrame clears and returns the list without the lock, and
        // so relies on no worker step running at those moments.
        std::lock_guard<std::mutex> lock(m_lock);
        m_arrSteps.push_back(strStep);
    }
    std::mutex m_lock;
};

class CRendererTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        InstallRendererModules();
        // No data folder: the material shaders are not preloaded.
        SetEngineDataPaths("");
        c_D3DINTERFACE::InitEngine();
        SetFramePasses(&m_passes);
        m_pCamera = std::make_unique<c_ENTITY_CAMERA>();
        // From (-10, -10, 10) along (1, 1, -1) the view axis passes through the origin, with z up.
        m_pCamera->SetOrientation({-10, -10, 10, 0}, {1, 1, -1, 0}, {0, 0, 1, 0});
        m_pRenderer = GetRenderer();
        ASSERT_NE(m_pRenderer, nullptr);
    }
    void TearDown() override
    {
        // The passes are a member of the test, so the engine must let go of them before it is
        // destroyed and before the test object ends.
        SetFramePasses(nullptr);
        m_pCamera.reset();
        c_D3DINTERFACE::Destroy();
        CNullInterfaceTest::TearDown();
    }
    // Prepares a frame from the test camera and commits it inside a scene; the passes' log of it.
    const std::vector<std::string>& CommitOneFrame(int nMode = FRAME_TARGET_MAIN)
    {
        // Drops the steps of earlier frames, so the result holds this frame alone.
        m_passes.m_arrSteps.clear();
        m_pRenderer->PrepareFrame(nullptr, nMode, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        // Preparing a frame empties its lists and adding after the commit is refused, so the
        // terrains are added anew each time, between the two.
        for (c_LEVEL_TERRAIN* pTerrain : m_arrTerrains)
            m_pRenderer->AddTerrain(pTerrain);
        m_pInterface->BeginFrame(0);
        m_pRenderer->CommitFrame(1);
        m_pInterface->EndFrame();
        // This refers to the live list, which the next call clears; a test comparing two frames
        // has to copy the first result.
        return m_passes.m_arrSteps;
    }

    CRecordingPasses m_passes;
    // Not owned: the test keeps these terrains alive for as long as it commits frames.
    std::vector<c_LEVEL_TERRAIN*> m_arrTerrains;
    std::unique_ptr<c_ENTITY_CAMERA> m_pCamera;
    // Belongs to the engine. A test that calls c_RENDERER::Init again has to fetch it anew with
    // GetRenderer.
    c_RENDERER* m_pRenderer = nullptr;
};

#include "3dengineex/Renderer/StencilShadows.h"

#include "MarkedEffectFile.h"
#include "RendererFixture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/Material.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Level/TerrainRender.h"
#include "common/TempDir.h"

#include <algorithm>

namespace {

const std::vector<std::string> STENCIL_PARAMETERS = {
    "matrix IN_WorldMatrix",    "matrix IN_CameraMatrix", "matrix IN_ProjectionMatrix",
    "matrix IN_CameraProjectionMatrix", "vec4 IN_LightPosition", "matrix34 IN_SkinMatrix",
    "matrix IN_InvertedCamera", "vec4 IN_STCParameters"};

// The commit's stencil steps run the renderer's pass; its terrain steps are logged.
class CStencilPasses : public CRecordingPasses {
public:
    void PrepareStencilShadows() override { GetRenderer()->PrepareStencilShadows(); }
    void RenderStencilShadows() override { GetRenderer()->RenderStencilShadows(); }
    void RenderTerrainSBase(const std::vector<STerrainNode*>&) override { Log("RenderTerrainSBase"); }
    void RenderTerrainSShadow(const std::vector<STerrainNode*>&, c_ENTITY_LIGHT*) override { Log("RenderTerrainSShadow"); }
};

class StencilShadowsTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        SetFramePasses(&m_stencilPasses);
        WriteMarkedEffect(m_dir.Path(), "sshadow.efx", STENCIL_PARAMETERS,
                          {"RenderMain", "RenderMainSkin", "RenderMainRestore"});
        SetEngineDataPaths(m_dir.Path().string().c_str());
    }
    void TearDown() override
    {
        EngineVars() = SEngineVariables();
        m_pRenderer->m_bModelPreview = 0;
        ReleaseAllEffects();
        CRendererTest::TearDown();
    }
    // One frame with the lights (no entities, so their nearest-object ratios stay as set).
    // A dungeon frame keeps the game's ShadowsThisFrame.
    const std::vector<std::string>& CommitWithLights(const std::vector<c_ENTITY_LIGHT*>& arrLights, int bDungeon = 0)
    {
        m_stencilPasses.m_arrSteps.clear();
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, bDungeon);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        for (c_ENTITY_LIGHT* pLight : arrLights)
            m_pRenderer->AddLight(pLight);
        m_pDevice->ClearCalls();
        m_pInterface->BeginFrame(0);
        m_pRenderer->CommitFrame(1);
        m_pInterface->EndFrame();
        return m_stencilPasses.m_arrSteps;
    }
    int CountSteps(const std::string& strStep) const
    {
        return int(std::count(m_stencilPasses.m_arrSteps.begin(), m_stencilPasses.m_arrSteps.end(), strStep));
    }
    // Clears of the screen mask: target, depth and stencil to opaque black.
    int CountMaskClears() const
    {
        const void* pMask = m_pRenderer->GetShadowMaskTexture()->m_pSurface;
        const void* pTarget = nullptr;
        int nClears = 0;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::RenderTarget)
                pTarget = call.p;
            nClears += call.eCall == EGfxCall::Clear && pTarget == pMask &&
                       call.a == (GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER | GFXCLEAR_STENCIL) && call.b == 0xFF000000;
        }
        return nClears;
    }
    // A light near the origin that lit its nearest object that deep into its range.
    static void SetLight(c_ENTITY_LIGHT& light, float fRatio, int bCastShadows)
    {
        light.m_vLightPosition = {0, 0, 2, 1};
        light.m_fRange = 10.0f;
        light.m_fNearestObjectRatio = fRatio;
        light.m_bCastShadows = bCastShadows;
    }

    CTempDir m_dir;
    CStencilPasses m_stencilPasses;
};

} // namespace

// A frame without lights clears the mask and draws only the terrain's base pass; a light that reaches no
// object gets nothing; a light without volumes still gets its terrain pass, but no restore technique.
TEST_F(StencilShadowsTest, LightsGetTheirPassesOnlyWhenTheyLightSomething)
{
    struct Case {
        const char* szName;
        float fRatio;
        int bCastShadows;
        int nTerrainShadowPasses;
    } const arrCases[] = {
        {"no lights", -1.0f, 0, 0},
        {"light reaching nothing", 1.0f, 1, 0},
        {"light without volumes", 0.5f, 0, 1},
    };
    for (const Case& test : arrCases) {
        SCOPED_TRACE(test.szName);
        c_ENTITY_LIGHT light;
        SetLight(light, test.fRatio, test.bCastShadows);
        std::vector<c_ENTITY_LIGHT*> arrLights;
        if (test.fRatio >= 0.0f)
            arrLights.push_back(&light);
        CommitWithLights(arrLights);
        EXPECT_EQ(CountMaskClears(), 1);
        EXPECT_TRUE(m_pRenderer->IsStencilMaskDrawn());
        EXPECT_EQ(CountSteps("RenderTerrainSBase"), 1);
        EXPECT_EQ(CountSteps("RenderTerrainSShadow"), test.nTerrainShadowPasses);
        EXPECT_TRUE(RecordedTechniques(*m_pDevice).empty());
    }
}

// A light far beyond the camera's far distance is skipped before any of its passes.
TEST_F(StencilShadowsTest, DistantLightsAreSkipped)
{
    c_ENTITY_LIGHT light;
    SetLight(light, 0.5f, 1);
    light.m_vLightPosition = {0, 0, 10.0f * m_pCamera->m_fFar, 1};
    CommitWithLights({&light});
    EXPECT_EQ(CountSteps("RenderTerrainSShadow"), 0);
}

// The pass stays off in a model preview, while the map is drawn, with shadows switched off, and inside a
// closed house (a dungeon frame) without shadows this frame; the screen mask is then not touched.
TEST_F(StencilShadowsTest, ThePassStaysOffWhereShadowsAreNotDrawn)
{
    enum { PREVIEW, MAP, SHADOWS_OFF, CLOSED_HOUSE, HOUSE_WITH_TERRAIN };
    for (int nCase : {PREVIEW, MAP, SHADOWS_OFF, CLOSED_HOUSE, HOUSE_WITH_TERRAIN}) {
        SCOPED_TRACE(nCase);
        c_ENTITY_LIGHT light;
        SetLight(light, 0.5f, 0);
        m_pRenderer->m_bModelPreview = nCase == PREVIEW;
        EngineVars().MapRenderMode = nCase == MAP;
        const int bSavedActive = EngineSettings().m_bDynamicShadowsActive;
        EngineSettings().m_bDynamicShadowsActive = nCase != SHADOWS_OFF;
        EngineVars().ShadowsThisFrame = nCase == CLOSED_HOUSE || nCase == HOUSE_WITH_TERRAIN ? 0 : 1;
        m_pRenderer->m_bInterior = nCase == CLOSED_HOUSE || nCase == HOUSE_WITH_TERRAIN;
        m_pRenderer->m_bInteriorTerrain = nCase == HOUSE_WITH_TERRAIN;
        CommitWithLights({&light}, m_pRenderer->m_bInterior);
        const int nRuns = nCase == HOUSE_WITH_TERRAIN ? 1 : 0;
        EXPECT_EQ(CountMaskClears(), nRuns);
        // The scene reads the mask only when this frame filled it.
        EXPECT_EQ(m_pRenderer->IsStencilMaskDrawn(), nRuns);
        EXPECT_EQ(CountSteps("RenderTerrainSShadow"), nRuns);
        // The terrain's stencil techniques follow the mask: the dungeon form in this dungeon frame when
        // there is one.
        EXPECT_EQ(TerrainStencilTechnique(*m_pRenderer, 7, 9), nRuns ? 9 : 0);
        EXPECT_EQ(TerrainStencilTechnique(*m_pRenderer, 7, 0), nRuns ? 7 : 0);
        EngineSettings().m_bDynamicShadowsActive = bSavedActive;
        m_pRenderer->m_bInterior = m_pRenderer->m_bInteriorTerrain = 0;
        EngineVars() = SEngineVariables();
        m_pRenderer->m_bModelPreview = 0;
    }
}

// A caster joins a light's volumes once for every one of its light slots that holds that light.
TEST(StencilShadowCasters, ACasterJoinsOncePerSlotHoldingTheLight)
{
    c_ENTITY_LIGHT lamp, torch;
    SQueueEntry lit, twice, other, unlit;
    lit.arrLights[1] = &lamp;
    twice.arrLights[0] = twice.arrLights[2] = &lamp;
    other.arrLights[0] = &torch;
    const std::vector<SQueueEntry*> arrCasters = {&lit, &twice, &other, &unlit};
    std::vector<SQueueEntry*> arrOut;
    CollectLightCasters(arrCasters, &lamp, arrOut);
    EXPECT_EQ(arrOut, (std::vector<SQueueEntry*>{&lit, &twice, &twice}));
}

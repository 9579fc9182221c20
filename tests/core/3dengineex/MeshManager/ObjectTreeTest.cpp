/*
 * Queues trees on the null device, draws them, and checks both the instances left in the queue and
 * the device calls recorded by the draw. Trees enter the queue through RenderStamp or
 * AddObjectTreeSprite, RenderTrees draws them, and PrepareFrame empties the queue, so the results
 * depend on the order of these calls. The fixture opens a frame and a scene before the test body
 * and closes the scene afterwards. Engine settings and variables are global state shared with
 * other tests, so tear-down puts them back.
 */
#include "../Renderer/MarkedEffectFile.h"
#include "../Level/TerrainTables.h"
#include "../Renderer/RendererFixture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/MeshManager/ObjectTree.h"
#include "common/TempDir.h"

#include <algorithm>

namespace {

// The parameters declared by the generated effect, written as type and name. The wind test looks
// up "IN_Wind" by name, so a renamed entry here breaks that lookup.
const std::vector<std::string> TREE_PARAMETERS = {
    "matrix IN_WorldViewProj",   "matrix IN_InversedCameraMatrix", "vec4 IN_LightMapScallers", "vec4 IN_SunDirection",
    "vec4 IN_SunAmbient",        "vec4 IN_SunDiffuse",             "vec4 IN_ObserverPosition", "float IN_Time",
    "float IN_TimeNM",           "vec4 IN_AlphaFadeFactors",       "vec4 IN_Wind",             "texture IN_TreeTexture",
    "texture IN_LightmapTexture", "texture IN_FogmapTexture",      "vec4 IN_GlobalFogParams",  "vec4 IN_GlobalFogColor",
    "texture IN_NoiseTexture",   "vec4 IN_ConstLVector",
};

const c_MATRIX IDENTITY{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// The renderer on the null device with "tree.efx" in a data folder and a frame prepared.
class ObjectTreeTest : public CRendererTest {
protected:
    // The effect file and the data path come before InitTrees, so that "tree.efx" can be found
    // from then on. Errors reported by the base set-up are dropped, because tests compare exact
    // error counts. The scene stays open for the test body.
    void SetUp() override
    {
        CRendererTest::SetUp();
        WriteMarkedEffect(m_dir.Path(), "tree.efx", TREE_PARAMETERS, {"RenderMain", "RenderMainRestore"});
        SetEngineDataPaths(m_dir.Path().string().c_str());
        m_errors.Clear();
        InitTrees();
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        m_pInterface->BeginScene();
    }
    // Closes the scene opened in SetUp, then releases trees and effects while the base fixture is
    // still up. The two global settings are restored here because tests overwrite them freely.
    void TearDown() override
    {
        m_pInterface->EndScene();
        ReleaseTrees();
        ReleaseAllEffects();
        EngineSettings().m_fNearDetailDistance = m_fNear;
        EngineVars() = SEngineVariables();
        CRendererTest::TearDown();
    }
    CTempDir m_dir;
    // Read when the fixture is constructed, which is before the test body can change the setting,
    // so it holds the value to restore.
    float m_fNear = EngineSettings().m_fNearDetailDistance;
};

} // namespace

TEST_F(ObjectTreeTest, TheNameGivesTextureSizesAndBox)
{
    c_OBJECT_TREE oak("TREE::oak:8:20");
    EXPECT_EQ(oak.GetWidth(), 8);
    EXPECT_EQ(oak.GetHeight(), 20);
    SBoundingBox box;
    oak.GetBox(box);
    // The box is centred on the trunk in x and y and stands on z = 0: a width of 8 gives -4 to 4,
    // and a height of 20 gives 0 to 20.
    const float arrExpected[6] = {-4, -4, 0, 4, 4, 20};
    const float arrBox[6] = {box.vMin.x, box.vMin.y, box.vMin.z, box.vMax.x, box.vMax.y, box.vMax.z};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(arrBox[i], arrExpected[i]) << i;
    m_errors.Clear();
    // The height is left out of this name, which must be reported as exactly one error.
    c_OBJECT_TREE damaged("TREE::oak:8");
    EXPECT_EQ(m_errors.Count(), 1u);
}

TEST_F(ObjectTreeTest, ImpostorsFadeInOverTheBandOfTheirLevel)
{
    EngineSettings().m_fNearDetailDistance = 300.0f;
    struct SCase {
        float fBand, fDistance;
        int nLevel;
        // The fade runs from near distance minus band up to the near distance. With 300 and a band
        // of 50 it starts at 250, so 275 is halfway: 0.5 * 255 = 127.5, cut to 127. With a band of
        // 400 the start is held at 0 and the fade spans 300 units, so 150 is again halfway.
        int nAlpha;
    } const arrCases[] = {
        {50, 200, 0, 0}, {50, 250, 0, 0}, {50, 275, 0, 127}, {50, 300, 0, 255}, {50, 900, 0, 255},
        // A band wider than the distance: the fade starts at 0.
        {400, 0, 0, 0}, {400, 150, 0, 127},
        // Levels other than 0 and 1 are never faded.
        {50, 0, 2, 255},
    };
    for (const SCase& test : arrCases) {
        EngineVars().ObjectFadeBand = test.fBand;
        EXPECT_EQ(int(GetImpostorFade(test.fDistance, test.nLevel) * 255.0f), test.nAlpha)
            << test.fBand << " " << test.fDistance;
    }
}

TEST_F(ObjectTreeTest, ImpostorsGoAfterTheirDrawAndEntityTreesStayUntilTheNextFrame)
{
    c_OBJECT_TREE fir("TREE::fir:4:12");
    fir.RenderStamp(IDENTITY);
    // Level 2 is not faded, so this sprite is opaque whatever the camera distance.
    AddObjectTreeSprite(6, 10, nullptr, IDENTITY, 2);
    ASSERT_EQ(GetTreeCount(), 2);
    // Opaque first, then by texture: the impostor (alpha 255, no texture) and the tree sort by texture.
    RenderTrees();
    ASSERT_EQ(GetTreeCount(), 1);
    // The height of 12 comes from the fir's name, which shows that the sprite was the one removed.
    EXPECT_EQ(GetTreeInstance(0).bTransient, 0);
    EXPECT_FLOAT_EQ(GetTreeInstance(0).fHeight, 12.0f);
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    EXPECT_EQ(GetTreeCount(), 0);
}

// Inside the frame commit a tree takes the colour of the terrain sample under its base (opaque); where no
// terrain lies, and outside the commit, it stays white.
TEST_F(ObjectTreeTest, TreesTakeTheTerrainColourUnderThemInsideTheFrameCommit)
{
    STestLevelTables tables(4, 4, FlatAltitude);
    tables.arrColors.resize(16 * 16);
    // Gives every sample its own colour, so that reading a wrong row or column shows up in the
    // result.
    for (size_t i = 0; i < tables.arrColors.size(); ++i)
        tables.arrColors[i] = 0x00100000u + uint32_t(i);
    const auto pTerrain = tables.Make();
    m_arrTerrains = {pTerrain.get()};
    m_errors.Clear();
    const auto at = [](float x, float y) {
        c_MATRIX m = IDENTITY;
        m.m[3][0] = x;
        m.m[3][1] = y;
        return m;
    };
    c_OBJECT_TREE fir("TREE::fir:4:12");
    // Runs during CommitOneFrame, which is how the trees get queued inside the commit. It captures
    // locals by reference and is therefore cleared straight after the commit.
    m_passes.m_fnOnWaterScene = [&] {
        // In the camera's view: sample (3, 2), and past the terrain's east and north edges.
        fir.RenderStamp(at(35.0f, 25.0f));
        fir.RenderStamp(at(170.0f, 170.0f));
    };
    CommitOneFrame();
    m_passes.m_fnOnWaterScene = nullptr;
    ASSERT_EQ(GetTreeCount(), 2);
    // Sample (3, 2) has index 2 * 16 + 3 = 35, so the stored 0x00100023 comes back as 0xFF100023,
    // with the alpha filled in.
    EXPECT_EQ(GetTreeInstance(0).nColour, 0xFF100000u + 2 * 16 + 3);
    EXPECT_EQ(GetTreeInstance(1).nColour, 0xFFFFFFFFu);

    // A new frame drops the two trees from the commit. The same position over the terrain is then
    // stamped outside the commit, where it must stay white and must not raise the error about
    // calls valid only inside it.
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    m_pRenderer->SetFrameCamera(m_pCamera.get());
    fir.RenderStamp(at(35.0f, 25.0f));
    ASSERT_EQ(GetTreeCount(), 1);
    EXPECT_EQ(GetTreeInstance(0).nColour, 0xFFFFFFFFu);
    EXPECT_FALSE(m_errors.Contains("valid only inside"));
}

TEST_F(ObjectTreeTest, TreesDrawInBatchesOfFiveHundredElevenFadedOnesLast)
{
    c_OBJECT_TREE fir("TREE::fir:4:12");
    // With the sprite below, 514 trees are queued: 513 opaque ones and one faded.
    for (int i = 0; i < 513; ++i)
        fir.RenderStamp(IDENTITY);
    EngineSettings().m_fNearDetailDistance = 300.0f;
    // Near the camera, well before its fade band: alpha 0, drawn after every opaque tree.
    AddObjectTreeSprite(6, 10, fir.GetTexture(), IDENTITY, 0);
    m_pDevice->ClearCalls();
    RenderTrees();
    std::vector<uint32_t> arrTriangles;
    for (const SGfxCall& call : m_pDevice->GetCalls()) {
        if (call.eCall == EGfxCall::DrawPrimitive)
            arrTriangles.push_back(call.c);
    }
    // A batch ends once it holds 3066 vertices: 511 trees.
    EXPECT_EQ(arrTriangles, (std::vector<uint32_t>{1022, 6}));
    // The faded sprite leaves the queue after its draw, so the last instance left is an opaque
    // fir.
    EXPECT_EQ(GetTreeInstance(GetTreeCount() - 1).nColour >> 24, 255u);
    EXPECT_EQ(RecordedTechniques(*m_pDevice), (std::vector<int>{0, 1}));
}

TEST_F(ObjectTreeTest, TheWindsSwayStaysWithinFiveToFifteen)
{
    CreateLevelManager();
    // No wind and a strong wind: both ends must be held inside the range.
    for (const float fStrength : {0.0f, 40.0f}) {
        SetLevelWindStrength(fStrength);
        c_OBJECT_TREE fir("TREE::fir:4:12");
        fir.RenderStamp(IDENTITY);
        RenderTrees();
        SEffectHolder* pEffect = LoadEffect("tree.efx");
        // Reads the value back from the effect parameter after the draw, so it checks what
        // RenderTrees really passed on. The sway is the first component.
        const float fSway = pEffect->m_pEffect->GetFloats(pEffect->m_pEffect->FindParameter("IN_Wind"))[0];
        EXPECT_GE(fSway, 5.0f) << fStrength;
        EXPECT_LE(fSway, 15.0f) << fStrength;
        ClearTrees();
    }
    DestroyLevelManager();
}

// Trees are lit and fogged from the renderer's light and fog maps.
TEST_F(ObjectTreeTest, TreesReadTheRenderersLightAndFogMaps)
{
    const c_D3DTEXTURE* pLightMap = m_pRenderer->GetLightMapTexture();
    const c_D3DTEXTURE* pFogMap = m_pRenderer->GetFogMapTexture();
    // Both maps must exist before the search below, since null bindings are left out of the list
    // and a null map could not be found.
    ASSERT_TRUE(pLightMap && pLightMap->m_pTexture && pFogMap && pFogMap->m_pTexture);
    c_OBJECT_TREE fir("TREE::fir:4:12");
    fir.RenderStamp(IDENTITY);
    m_pDevice->ClearCalls();
    RenderTrees();
    std::vector<const void*> arrBound;
    for (const SGfxCall& call : m_pDevice->GetCalls()) {
        if (call.eCall == EGfxCall::Texture && call.p)
            arrBound.push_back(call.p);
    }
    for (const void* pMap : {static_cast<const void*>(pLightMap->m_pTexture), static_cast<const void*>(pFogMap->m_pTexture)})
        EXPECT_NE(std::find(arrBound.begin(), arrBound.end(), pMap), arrBound.end());
}

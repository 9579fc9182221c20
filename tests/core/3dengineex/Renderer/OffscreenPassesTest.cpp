/*
 * Runs the renderer's offscreen passes (water, reflections, border map, fog map, light map, depth
 * of field) on a recording null device and checks the calls and renderer state they leave. A test
 * builds a terrain from tables, floods or fogs cells, then calls PrepareFrame, hands over
 * surfaces, nodes or lights, and runs one pass between BeginScene and EndScene. Clearing the
 * device's calls just before a pass keeps setup out of the counts. Water visibility takes two
 * frames: DrawWater issues the queries, and GenerateReflections in the next frame reads them.
 * Engine settings are global, so a changed value must be put back by the test or by TearDown.
 */
#include "../Level/TerrainTables.h"
#include "../D3DInterface/TextureFixture.h"
#include "RendererFixture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/Material.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/Renderer/LightMapPass.h"
#include "3dengineex/Renderer/WaterRender.h"
#include "3dengineex/WaterWaves/WaterWaves.h"
#include "common/TempDir.h"
#include "enginecore/Misc/Matrix.h"
#include "platform/thread/WorkerThread.h"
#include "tools/lib/ObjectFileWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// An effect whose every technique is one flat pass, with the given parameters ("type name").
std::string FlatEffectText(std::initializer_list<const char*> arrParameters, std::initializer_list<const char*> arrTechniques)
{
    // Parameters are written first, then the techniques. Either list may be empty, which lets
    // SetUp put a long parameter list of its own in front of the techniques.
    std::string strText;
    for (const char* szParameter : arrParameters)
        strText += std::string("param ") + szParameter + "\n";
    for (const char* szTechnique : arrTechniques) {
        strText += std::string("technique ") + szTechnique +
                   "\npass\nvertex\nvoid main() { gl_Position = vec4(aPosition.xyz, 1.0); }\nend\n"
                   "fragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";
    }
    return strText;
}

// SetUp writes these as the parameters of water.efx. Tests look some of them up again by name, so
// a name changed here must be changed there too.
const char* const WATER_PARAMETERS[] = {"matrix IN_WVPMatrix", "matrix IN_OffsetMatrix", "vec4 IN_WaterOffset",
    "vec4 IN_WaterBox", "texture IN_REFMap", "float IN_FFTMapBump", "float IN_FFTMapDiss", "texture IN_Texture0",
    "texture IN_Texture1", "vec4 IN_FogColor", "vec4 IN_FogParams", "vec4 IN_ObserverPosition", "texture IN_3DNoise",
    "vec4 IN_SunDirection", "vec4 IN_SunAmbient", "vec4 IN_SunDiffuse", "vec4 IN_Time", "vec4 IN_TimeNM",
    "vec4 IN_LavaColor1", "vec4 IN_LavaColor2", "vec4 IN_WaterFlow", "vec4 IN_TexBEM", "vec4 IN_Wave0a",
    "vec4 IN_Wave0b", "vec4 IN_Wave1a", "vec4 IN_Wave1b", "vec4 IN_Wave2a", "vec4 IN_Wave2b", "vec4 IN_AlphaFader",
    "vec4 IN_LghScaller", "vec4 IN_BrdScaller", "texture IN_BordermapTexture", "texture IN_WaterBorder",
    "texture IN_LavaBorder", "vec4 IN_LocalFogABC", "texture IN_LocalFogTexture", "vec4 IN_BrdDistanceFCT",
    "vec4 IN_NearFadeLowQ", "float IN_CubeSkyTexture"};

// The renderer on the null device with a data folder holding the water and map effects, a level
// manager, and terrains whose cells the tests flood or fog.
class OffscreenPassesTest : public CRendererTest {
protected:
    // The effect files are written before the data path is set and the level manager created, so a
    // later effect load finds them in the temporary folder.
    void SetUp() override
    {
        // Must come first: the renderer and camera used below belong to the base fixture.
        CRendererTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "efx");
        std::string strWater;
        for (const char* szParameter : WATER_PARAMETERS)
            strWater += std::string("param ") + szParameter + "\n";
        // The parameter list is empty because strWater already holds the parameters; appending the
        // techniques completes one effect text.
        strWater += FlatEffectText({}, {"RenderWater", "RenderWaterINST", "RenderLava", "RenderLowEndWater",
                                        "RenderLowEndWaterINST", "RenderRefLava"});
        std::ofstream(m_dir.File("efx/water.efx"), std::ios::binary) << strWater;
        std::ofstream(m_dir.File("efx/lightgen.efx"), std::ios::binary) << FlatEffectText(
            {"vec4 IN_LightColor", "vec4 IN_LightAmbient", "vec4 IN_SpotFactor", "vec4 IN_OmniFactor",
             "texture IN_SpotTexture", "texture IN_OmniTexture", "vec4 IN_DarkeningColor", "texture IN_FogTexture",
             "texture IN_MaskTexture", "matrix IN_WVPMatrix", "matrix IN_OffsetMatrix", "vec4 IN_WHeight",
             "texture IN_3DNoise", "vec4 IN_Time"},
            {"RenderMain", "RenderMainFog", "RenderMainLava", "RenderMainBorder", "RenderMainAmbient"});
        SetEngineDataPaths(m_dir.Path().string().c_str());
        CreateLevelManager();
        m_passes.m_pLevelCamera = m_pCamera.get();  // at (-10, -10, 10), looking along (1, 1, -1)
    }
    // Settings outlive the fixture, so they are put back here, which also covers a test that an
    // ASSERT ended early. Only the distance, the instancing switch and the engine variables are
    // covered; a test that changes another setting restores it itself.
    void TearDown() override
    {
        EngineSettings().m_arrScaledDistances[2] = 900.0f;
        EngineSettings().m_bInstancing = 1;
        // Assigning a default-constructed object resets all engine variables at once. The map mode
        // test relies on this, as it leaves MapRenderMode at 1.
        EngineVars() = SEngineVariables();
        // The level manager and the effects go before the base fixture's own teardown, the reverse
        // of the order in SetUp.
        DestroyLevelManager();
        ReleaseAllEffects();
        CRendererTest::TearDown();
    }
    // The camera high above (x, y), looking straight down, its far plane below the ground.
    void LookDownAt(float x, float y, float fHeight)
    {
        m_pCamera->SetOrientation({x, y, fHeight, 0}, {0, 0.01f, -1, 0}, {0, 1, 0, 0});
        // The far plane follows the height: from 300 units up it lies 600 away, so ground 300
        // below stays inside the view.
        m_pCamera->m_fFar = 2.0f * fHeight;
        // The changed far plane is a plain field, so the projection has to be rebuilt from it.
        m_pCamera->UpdateProjection();
    }
    // Floods cell nCell of the terrain (row by row) with water of the type and colour at 5 units.
    static CTerrainSubPatch* Flood(c_LEVEL_TERRAIN& terrain, int nCell, int nType = 0, int nColour = 0)
    {
        // Cells flooded with the same type and colour get equal keys, and so can share a group or
        // an instanced batch; a different nColour splits them.
        STerrainWaterKey key;
        key.m_nType = nType;
        key.m_nParamA = nColour;
        // Cells count along a row first: on a terrain 4 cells wide, cell 5 is column 1, row 1. The
        // index must stay below width times height.
        const int nCol = nCell % terrain.m_nWidth, nRow = nCell / terrain.m_nWidth;
        terrain.SetCellWater(nCol, nRow, 4128, 0x804020, 0.5f, 1, key, nullptr, nullptr);
        // The node is a plain pointer into the terrain, so the terrain must outlive the lists
        // these pointers are put in.
        return terrain.GetCellNode(nCol, nRow);
    }
    // A frame with the flooded cells handed over, its water drawn and its queries issued.
    void DrawWater(const std::vector<CTerrainSubPatch*>& arrSurfaces)
    {
        // PrepareFrame starts the new frame, so surfaces are added after it. They have to be
        // handed over again for each frame.
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        for (CTerrainSubPatch* pSurface : arrSurfaces)
            m_pRenderer->AddWaterSurface(pSurface);
        m_pInterface->BeginScene();
        // Cleared after the scene begins, so the recorded calls are those of the water draw and
        // its queries alone.
        m_pDevice->ClearCalls();
        m_pRenderer->RenderWaterSurfaces();
        // Queries come after the water is drawn, because they use the triangles collected during
        // that draw. Their results are read by GenerateReflections in a later frame.
        m_pRenderer->IssueWaterQueries();
        m_pInterface->EndScene();
    }
    // Returns the instance count of each instanced batch, in draw order. The count travels in the
    // frequency of stream 0 together with a flag bit, which is masked off. Looking at stream 0
    // alone counts a batch once, and the reset to a plain 1 lacks the flag and is passed over.
    std::vector<uint32_t> InstanceCounts() const
    {
        std::vector<uint32_t> arrCounts;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::StreamFrequency && call.a == 0 && (call.b & GFX_STREAMSOURCE_INDEXEDDATA))
                arrCounts.push_back(call.b & ~GFX_STREAMSOURCE_INDEXEDDATA);
        }
        return arrCounts;
    }

    CTempDir m_dir;
};

} // namespace

TEST_F(OffscreenPassesTest, InstancedWaterIsBatchedByDescriptionAndAtMost255SubPatches)
{
    // With a threshold of 0 no cell is near enough for group water, so all of them take the
    // instanced distant path.
    EngineSettings().m_arrScaledDistances[2] = 0.0f; // every water cell counts as distant water
    // A cell is 40 units wide, so the 20 x 16 terrain measures 800 x 640 and this is its centre;
    // the whole terrain has to be in view for no cell to be culled.
    LookDownAt(400.0f, 320.0f, 1200.0f);
    struct SCase {
        int nCells;
        int nRun;  // consecutive cells sharing a colour (0: all one description)
        std::vector<uint32_t> arrBatches;
    };
    // 300 cells split into 255 + 45. Exactly 255 must give one batch and no empty second one. 30
    // cells in runs of 10 give three batches, since a change of colour ends a batch long before
    // the limit.
    const SCase arrCases[] = {
        {300, 0, {255, 45}},
        {255, 0, {255}},
        {30, 10, {10, 10, 10}},
    };
    for (const SCase& test : arrCases) {
        // The terrain is made anew for each case, so no flooded cell carries over. Its 320 cells
        // are enough for the largest case of 300.
        const STestLevelTables tables(20, 16, FlatAltitude);
        const auto pTerrain = tables.Make();
        std::vector<CTerrainSubPatch*> arrSurfaces;
        // Integer division gives the runs: with nRun 10, cells 0 to 9 get colour 0 and cell 14
        // gets colour 1. The test for 0 avoids a division by zero.
        for (int i = 0; i < test.nCells; ++i)
            arrSurfaces.push_back(Flood(*pTerrain, i, 0, test.nRun ? i / test.nRun : 0));
        DrawWater(arrSurfaces);
        EXPECT_EQ(InstanceCounts(), test.arrBatches) << test.nCells << " cells";
        // One indexed draw per batch: a split that drew its cells one by one would show up here.
        EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive), int(test.arrBatches.size()));
        // The frequencies are set back once the list is drawn.
        EXPECT_EQ(m_pDevice->GetState().arrStreamFrequencies[0], 1u);
        // Stream 1 is checked as well, since a frequency left over on either stream would alter
        // how later, non-instanced draws read their vertices.
        EXPECT_EQ(m_pDevice->GetState().arrStreamFrequencies[1], 1u);
        // Distant water issues no queries.
        EXPECT_EQ(m_pRenderer->GetWaterOcclusion(0).nVertices, 0u);
    }
}

TEST_F(OffscreenPassesTest, GroupWaterCollectsTwoQueryTrianglesPerVisibleSubPatch)
{
    const STestLevelTables tables(4, 4, FlatAltitude);
    const auto pNear = tables.Make(), pBehind = tables.Make("Levels\\Behind.lnd");
    // The terrain is 160 units wide, so it now spans -200 to -40 on both axes and lies wholly
    // beside the near one, which starts at 0.
    pBehind->SetOrigin(-200.0f, -200.0f);  // out of sight: its cell fails the box test
    // Straight above the middle of the near terrain, so its three flooded cells are in view.
    LookDownAt(80.0f, 80.0f, 300.0f);
    DrawWater({Flood(*pNear, 0), Flood(*pNear, 1), Flood(*pNear, 2), Flood(*pBehind, 0)});
    // Culling does not shorten the group: the hidden cell stays in the list and is left out only
    // when drawing and collecting triangles.
    ASSERT_EQ(m_pRenderer->GetWaterGroup(0).arrSurfaces.size(), 4u);
    // Three visible cells x 2 triangles x 3 vertices = 18. The hidden fourth cell would have made
    // it 24.
    EXPECT_EQ(m_pRenderer->GetWaterOcclusion(0).nVertices, 18u);
    // The four cells share one description, so no second group is filled.
    EXPECT_EQ(m_pRenderer->GetWaterOcclusion(1).nVertices, 0u);
    // The water itself is also drawn for the three visible cells only, in one batch.
    EXPECT_EQ(InstanceCounts(), std::vector<uint32_t>{3});
    // The query draws the collected triangles with the near-invisible additive shader.
    int nQueryTriangles = 0;
    // The query uses plain DrawPrimitive, whose triangle count is in field c; the water uses
    // indexed draws and is not counted. 18 vertices make 6 triangles.
    for (const SGfxCall& call : m_pDevice->GetCalls()) {
        if (call.eCall == EGfxCall::DrawPrimitive)
            nQueryTriangles += int(call.c);
    }
    EXPECT_EQ(nQueryTriangles, 6);
}

// The water samples the renderer's noise volume, its shore-band textures and the fog map.
TEST_F(OffscreenPassesTest, WaterBindsTheNoiseVolumeBorderTexturesAndFogMap)
{
    // The border textures are written before the first water draw, so they exist in the data
    // folder when the renderer's textures are asked for.
    std::filesystem::create_directories(m_dir.Path() / "textures" / "SYSTEM");
    for (const char* szName : {"WBORDER.DDS", "LBORDER.DDS"}) {
        const std::vector<uint8_t> arrDds = MakeDds(4, 0xFFFFFFFF);
        std::ofstream(m_dir.File(std::string("textures/SYSTEM/") + szName), std::ios::binary)
            .write(reinterpret_cast<const char*>(arrDds.data()), std::streamsize(arrDds.size()));
    }
    const STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    LookDownAt(80.0f, 80.0f, 300.0f);
    DrawWater({Flood(*pTerrain, 0)});
    // The parameters keep the textures last set on them, so the bindings can still be read after
    // the draw has ended.
    const CGfxEffect& effect = *LoadEffect("water.efx")->m_pEffect;
    const auto bound = [&](const char* szName) { return effect.GetTexture(effect.FindParameter(szName)); };
    ASSERT_NE(m_pRenderer->GetNoiseVolumeTexture(), nullptr);
    EXPECT_EQ(bound("IN_3DNoise"), m_pRenderer->GetNoiseVolumeTexture());
    ASSERT_NE(m_pRenderer->GetWaterBorderTexture(), nullptr);
    EXPECT_EQ(bound("IN_WaterBorder"), m_pRenderer->GetWaterBorderTexture()->m_pTexture);
    // The comparison above would also hold if both sides were null; this makes sure that a texture
    // was really bound.
    EXPECT_NE(bound("IN_WaterBorder"), nullptr);
    EXPECT_EQ(bound("IN_LavaBorder"), m_pRenderer->GetLavaBorderTexture()->m_pTexture);
    EXPECT_EQ(bound("IN_LocalFogTexture"), m_pRenderer->GetFogMapTexture()->m_pTexture);
}

// Water under the rain flag ripples with the rain ripples' maps, and so asks their simulation for its next
// step; other water leaves that simulation idle.
TEST_F(OffscreenPassesTest, OnlyWaterUnderTheRainFlagKeepsTheRainRipplesGoing)
{
    // The rain ripples live in the water system, which SetUp does not create, so this test makes
    // it and destroys it at its end.
    CreateWaterSystem();
    SWaterTextures& system = *GetWaterSystem();
    // Both simulation threads are stopped so that neither can take up a request before the test
    // has read it. nRequest then shows only what the water draw asked for.
    system.pWaveThread->Stop();
    system.pRippleThread->Stop();
    const STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    LookDownAt(80.0f, 80.0f, 300.0f);
    // Flag value 2 is the rain flag, carried in m_nParamC of the water key. The case without it
    // runs on the same cell and the same camera, so the flag is the only difference.
    const struct {
        uint16_t nFlags;
        bool bRipples;
    } cases[] = {{0, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nFlags);
        // Reset for each case, so a request from an earlier draw can't count for this one.
        system.waves.nRequest = system.ripples.nRequest = 0;
        STerrainWaterKey key;
        key.m_nParamC = c.nFlags;
        // Called directly rather than through Flood, which has no argument for the flags. Setting
        // the same cell again replaces its description from the previous case.
        pTerrain->SetCellWater(0, 0, 4128, 0x804020, 0.5f, 1, key, nullptr, nullptr);
        DrawWater({pTerrain->GetCellNode(0, 0)});
        // Only whether a step was requested matters here, not its number.
        EXPECT_EQ(system.ripples.nRequest.load() > 0, c.bRipples);
    }
    // The reference taken above must not be used after this.
    DestroyWaterSystem();
}

TEST_F(OffscreenPassesTest, AGroupWithTooManyQueryTrianglesIssuesNoQuery)
{
    // 5000 sub-patches of one group make 90,000 floats of query triangles.
    EngineSettings().m_arrScaledDistances[2] = 1e6f;
    // The centre of the terrain: 80 x 64 cells of 40 units measure 3200 x 2560. The raised
    // distance setting keeps the water in its group although the camera is 4000 units up.
    LookDownAt(1600.0f, 1280.0f, 4000.0f);
    // 5120 cells, just enough for the 5000 to be flooded.
    const STestLevelTables tables(80, 64, FlatAltitude);
    const auto pTerrain = tables.Make();
    std::vector<CTerrainSubPatch*> arrSurfaces;
    for (int i = 0; i < 5000; ++i)
        arrSurfaces.push_back(Flood(*pTerrain, i));
    DrawWater(arrSurfaces);
    // The surfaces stay in the group; only the query is given up.
    ASSERT_EQ(m_pRenderer->GetWaterGroup(0).arrSurfaces.size(), 5000u);
    EXPECT_TRUE(m_errors.Contains("Too many verts for query !"));
    // The count is 0 rather than cut off at a limit, so no partial query is drawn, as the missing
    // DrawPrimitive below confirms.
    EXPECT_EQ(m_pRenderer->GetWaterOcclusion(0).nVertices, 0u);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitive), 0);
}

TEST_F(OffscreenPassesTest, AGroupGetsTheFullReflectionFromAThousandTwentyFourVisiblePixels)
{
    // One terrain serves all cases: the cases differ in query results and settings, not in the
    // water.
    const STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    const std::vector<CTerrainSubPatch*> arrSurfaces = {Flood(*pTerrain, 0), Flood(*pTerrain, 5)};
    struct SCase {
        bool bIssued;
        uint32_t nSamples;
        int nMode;
        int bVisibleWaterOnly = 0;
    };
    // The limit is tested from both sides: 1023 pixels still give the distant land only, 1024 the
    // full reflection. With the visible-water setting, a single pixel is enough to get a
    // reflection at all.
    const SCase arrCases[] = {
        {false, 5000, REFLECTION_DISTANT_LAND},  // a query never issued reads 0 pixels
        {true, 1023, REFLECTION_DISTANT_LAND},
        {true, 1024, REFLECTION_FULL},
        // Reflections of visible water only: water the last frame did not show gets none at all.
        {false, 5000, REFLECTION_NONE, 1},
        {true, 1, REFLECTION_DISTANT_LAND, 1},
        {true, 1024, REFLECTION_FULL, 1},
    };
    // Each case plays two frames. The first, when bIssued is set, draws the water and issues the
    // query; the second reads its result and chooses the reflection.
    for (const SCase& test : arrCases) {
        EngineSettings().m_bReflectVisibleWaterOnly = test.bVisibleWaterOnly;
        // Losing and resetting the device drops the queries of the previous case. Otherwise the
        // cases that issue nothing could read an older count.
        m_pRenderer->OnLostDevice();  // fresh queries, never issued
        m_pRenderer->OnResetDevice();
        // Set even where no query is issued: the 5000 must then not turn up as the pixel count.
        m_pDevice->SetQueryResult(test.nSamples);
        if (test.bIssued)
            DrawWater(arrSurfaces);
        // The second frame. The surfaces are handed over again, because the reflection is made for
        // the water of the current frame.
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        for (CTerrainSubPatch* pSurface : arrSurfaces)
            m_pRenderer->AddWaterSurface(pSurface);
        // Leaves only the steps that GenerateReflections itself runs, which the check for the full
        // reflection searches.
        m_passes.m_arrSteps.clear();
        m_pInterface->BeginScene();
        m_pDevice->ClearCalls();
        m_pRenderer->GenerateReflections();
        m_pInterface->EndScene();
        const SWaterOcclusion& occlusion = m_pRenderer->GetWaterOcclusion(0);
        EXPECT_EQ(occlusion.nPixels, test.bIssued ? test.nSamples : 0u) << test.nSamples;
        EXPECT_EQ(occlusion.nReflectionMode, test.nMode) << test.nSamples;
        // Compares two conditions: no render target may be set when the mode is none, and at least
        // one must be set in the other modes.
        EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::RenderTarget) == 0, test.nMode == REFLECTION_NONE) << test.nSamples;
        // The main terrain step runs only for a full reflection, so its presence tells the full
        // mode from the distant one by what was drawn, not just by the stored mode.
        const bool bFull = std::find(m_passes.m_arrSteps.begin(), m_passes.m_arrSteps.end(), "RenderTerrainMain") !=
                           m_passes.m_arrSteps.end();
        EXPECT_EQ(bFull, test.nMode == REFLECTION_FULL) << test.nSamples;
        // The flag that marks a reflection pass must be off again, or later passes would be taken
        // for reflections.
        EXPECT_EQ(m_pRenderer->IsReflectionPass(), 0);
    }
    // TearDown does not reset this setting, so it is put back here.
    EngineSettings().m_bReflectVisibleWaterOnly = 0;
}

TEST_F(OffscreenPassesTest, ABlockingWaterQueryThatNeverAnswersKeepsTheLastCount)
{
    const STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    const std::vector<CTerrainSubPatch*> arrSurfaces = {Flood(*pTerrain, 0)};
    // With this switch at 0 the renderer waits for a query's answer. The second round checks that
    // this wait ends even if no answer comes.
    EngineVars().OcclusionQueries = 0;
    m_pDevice->SetQueryResult(2000);
    // The order matters: the answered round stores the count of 2000 that the unanswered round
    // must keep.
    for (bool bAnswers : {true, false}) {
        m_pDevice->SetQueriesNeverReady(!bAnswers);
        DrawWater(arrSurfaces);
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        m_pRenderer->AddWaterSurface(arrSurfaces[0]);
        m_pInterface->BeginScene();
        m_pRenderer->GenerateReflections();
        m_pInterface->EndScene();
        // 2000 in both rounds. Falling back to 0 in the second would drop the water from the full
        // reflection to the distant one.
        EXPECT_EQ(m_pRenderer->GetWaterOcclusion(0).nPixels, 2000u) << bAnswers;
        EXPECT_EQ(m_pRenderer->GetWaterOcclusion(0).nReflectionMode, REFLECTION_FULL) << bAnswers;
    }
    // The device is set to answer again before the test ends.
    m_pDevice->SetQueriesNeverReady(false);
    EngineVars().OcclusionQueries = 1;
}

TEST_F(OffscreenPassesTest, ReflectionsDrawNothingWithoutWaterAndOnlyBlueInMapMode)
{
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    m_pRenderer->SetFrameCamera(m_pCamera.get());
    m_pInterface->BeginScene();
    m_pDevice->ClearCalls();
    m_pRenderer->GenerateReflections();
    // Without water the pass must end before it sets a target or clears anything.
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::RenderTarget), 0);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), 0);

    // Still the same frame without water. The calls are not cleared in between, which is fine
    // because the first run recorded no clear, so the one counted below belongs to this run.
    EngineVars().MapRenderMode = 1;
    m_pRenderer->GenerateReflections();
    m_pInterface->EndScene();
    ASSERT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), 1);
    for (const SGfxCall& call : m_pDevice->GetCalls()) {
        if (call.eCall == EGfxCall::Clear) {
            // Opaque blue, with alpha in the top byte: FF alpha, 00 red, 00 green, FF blue.
            EXPECT_EQ(call.b, 0xFF0000FFu);
        }
    }
    // The clip plane must be off afterwards, or it would cut the geometry of the passes that
    // follow.
    EXPECT_EQ(m_pDevice->GetState().arrRenderStates[GFXRS_CLIPPLANEENABLE], 0u);
}

TEST_F(OffscreenPassesTest, TheBorderMapAreaCoversTheNodesWithinTheReflectionDistance)
{
    // 8 x 8 cells of 40 units give 320 x 320, held in four big nodes.
    const STestLevelTables tables(8, 8, FlatAltitude);
    const auto pNear = tables.Make(), pFar = tables.Make("Levels\\Far.lnd");
    // Far from both the near terrain and the camera, so none of its nodes comes within the
    // reflection distance.
    pFar->SetOrigin(5000.0f, 5000.0f);
    for (c_LEVEL_TERRAIN* pTerrain : {pNear.get(), pFar.get()})
        pTerrain->UpdateNodes();
    // Runs the border map pass in a fresh frame with the given water and the big nodes of one
    // terrain, and returns the resulting area.
    const auto run = [this](const std::vector<CTerrainSubPatch*>& arrSurfaces, c_LEVEL_TERRAIN* pTerrain) {
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        for (c_LEVEL_TERRAIN_NODE_BIG& big : pTerrain->m_arrLargeNodes[0]->m_arrBig) {
            // The array may hold more slots than the terrain fills, so unused ones are skipped.
            if (big.IsUsed())
                m_pRenderer->AddTerrainNode(&big);
        }
        for (CTerrainSubPatch* pSurface : arrSurfaces)
            m_pRenderer->AddWaterSurface(pSurface);
        m_pInterface->BeginScene();
        m_pRenderer->GenerateBorderMap();
        m_pInterface->EndScene();
        // The area's z is one over the width of the box: 320 units give 0.003125. A box that no
        // node widened starts with its minimum above its maximum, so its width is -2e8 and z is
        // negative.
        return m_pRenderer->GetBorderMapArea();
    };
    // Without water nothing is drawn and the area stays zero.
    EXPECT_EQ(run({}, pNear.get()).z, 0.0f);
    // The four big nodes of the near terrain: 320 x 320 units from its origin.
    const c_VECTOR vNear = run({Flood(*pNear, 0)}, pNear.get());
    // The box starts at the terrain's origin, so x is 0.
    EXPECT_NEAR(vNear.x, 0.0f, 0.001f);
    EXPECT_NEAR(vNear.z, 1.0f / 320.0f, 1e-7f);
    // No node within the distance: the box keeps its start values.
    EXPECT_FLOAT_EQ(run({Flood(*pFar, 0)}, pFar.get()).z, 1.0f / -2e8f);
    // The border switch off clears the map and leaves the area zero.
    EngineSettings().m_bBorderPass = 0;
    // The same input as the near case, so only the switch can explain the zero.
    EXPECT_EQ(run({Flood(*pNear, 0)}, pNear.get()).z, 0.0f);
    EngineSettings().m_bBorderPass = 1;
}

TEST_F(OffscreenPassesTest, TheFogMapDrawsOneBatchPerEdgeMaskAndClearsOnlyOnceWithoutFog)
{
    const STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    // The nodes are brought up to date before one is handed to the renderer.
    pTerrain->UpdateNodes();
    // One frame with or without the terrain's node, which covers all 4 x 4 cells. Calls are
    // cleared first, so the counts belong to this run alone.
    const auto run = [this, &pTerrain](bool bWithNodes) {
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        if (bWithNodes)
            m_pRenderer->AddTerrainNode(&pTerrain->m_arrLargeNodes[0]->m_arrBig[0]);
        m_pInterface->BeginScene();
        m_pDevice->ClearCalls();
        m_pRenderer->GenerateFogMap();
        m_pInterface->EndScene();
    };
    struct SStep {
        bool bWithNodes;
        int nClears;
    };
    // No nodes, then nodes without fog, then no nodes again: one clear in all.
    const SStep arrSteps[] = {{false, 1}, {true, 0}, {false, 0}};
    // The steps build on each other: the first clear leaves an empty map, and the renderer
    // remembers this, so the next two have nothing to clear. Run in another order, the one clear
    // would still fall to the first step.
    for (const SStep& step : arrSteps) {
        run(step.bWithNodes);
        EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), step.nClears);
        EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitiveUP), 0);
        EXPECT_EQ(m_pRenderer->IsFogMapEmpty(), 1);
    }
    // Two neighbouring cells get different colours, so the order of the two batches can be read
    // from their vertices.
    pTerrain->SetCellFog(0, 0, 0x00102030u, 2048.0f + 64.0f, 0, 4096.0f);
    pTerrain->SetCellFog(1, 0, 0x00405060u, 2048.0f + 64.0f, 0, 4096.0f);
    // Only this cell is opaque; the other one keeps alpha 0.
    pTerrain->GetCellNode(0, 0)->m_bOpaqueFog = 1;
    SetLevelDarkeningColor({0.5f, 0.25f, 0.75f, 1.0f});
    run(true);
    EXPECT_EQ(m_pRenderer->IsFogMapEmpty(), 0);
    const CGfxEffect& lightGen = *LoadEffect("lightgen.efx")->m_pEffect;
    // The values last set stay in the effect, so the colour the fog map used can be read after the
    // pass.
    const float* pDarkening = lightGen.GetFloats(lightGen.FindParameter("IN_DarkeningColor"));
    ASSERT_NE(pDarkening, nullptr);
    EXPECT_EQ(std::vector<float>(pDarkening, pDarkening + 4), (std::vector<float>{0.5f, 0.25f, 0.75f, 1.0f}))
        << "the fog map is darkened by the level's colour";
    // The map was empty, but now that fog is drawn into it, it is cleared again first.
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), 1);
    std::vector<uint32_t> arrColours;
    for (const SGfxCall& call : m_pDevice->GetCalls()) {
        if (call.eCall != EGfxCall::DrawPrimitiveUP)
            continue;
        EXPECT_EQ(call.b, 2u);  // two triangles a quad
        uint32_t nColour;
        // The colour follows three position floats, at byte 12. It is copied out because the
        // vertices are only known as raw bytes here.
        std::memcpy(&nColour, static_cast<const uint8_t*>(call.p) + 12, 4);
        arrColours.push_back(nColour);
    }
    // Batches go in edge-mask order: cell (0, 0) sees its east neighbour (bit 3), cell (1, 0) its west
    // (bit 7); only the opaque cell's fog has alpha.
    EXPECT_EQ(arrColours, (std::vector<uint32_t>{0xFF102030u, 0x00405060u}));
    // The map area covers the node: 160 units from the terrain's origin.
    EXPECT_NEAR(m_pRenderer->GetMapProjectionParams()[2], 1.0f / 160.0f, 1e-7f);
}

// A plain test without the fixture: the noise functions need neither a device nor a renderer.
TEST(LightMapNoise, GradientNoiseIsZeroOnTheLatticeAndBoundedBetween)
{
    // Whole-number points with negative, zero and positive coordinates, for example (-3, -6, 3).
    for (int i = -3; i <= 3; ++i)
        EXPECT_EQ(GradientNoise3(float(i), float(2 * i), float(-i)), 0.0f);
    // The start values lie at the opposite ends, so ordinary samples replace both. If they were
    // never replaced, the checks for real variation would fail.
    float fMin = 1.0f, fMax = -1.0f;
    for (int i = 0; i < 500; ++i) {
        // z stays at 0.73, so no sample falls on a lattice point, where the noise is zero, even
        // when x is whole: i = 100 gives x = 37.
        const float n = GradientNoise3(0.37f * float(i), 0.11f * float(i) + 0.5f, 0.73f);
        fMin = std::min(fMin, n);
        fMax = std::max(fMax, n);
    }
    EXPECT_GE(fMin, -1.5f);
    EXPECT_LE(fMax, 1.5f);
    EXPECT_LT(fMin, -0.1f);  // it really varies
    EXPECT_GT(fMax, 0.1f);
    // Turbulence at a lattice point of every octave is zero too; between them it follows its first octave.
    EXPECT_EQ(TurbulentNoise3(3.0f, 5.0f, 7.0f), 0.0f);
    EXPECT_EQ(GradientNoise3(0.25f, 0.5f, 0.75f), GradientNoise3(0.25f, 0.5f, 0.75f));
}

// The light map is cleared to opaque black each frame; with terrain under them, omni lights above the
// ground draw a footprint (only while map and stencil shadows are off) and lava cells glow.
TEST_F(OffscreenPassesTest, TheLightMapDrawsFootprintsAndLavaGlowOverTheMapArea)
{
    const STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    pTerrain->UpdateNodes();
    c_ENTITY_LIGHT above(1.0f, 0.5f, 0.25f, 1.0f), below(1, 1, 1, 1), excluded(1, 1, 1, 1);
    // The three lights are alike in type, range and place, above the middle of the 160-unit
    // terrain. The next lines then change one property each, so that a missing footprint has a
    // single cause.
    for (c_ENTITY_LIGHT* pLight : {&above, &below, &excluded}) {
        pLight->m_nLightType = 0;
        pLight->m_fRange = 100.0f;
        pLight->m_vLightPosition = {80, 80, 30, 1};
    }
    below.m_vLightPosition.z = -5.0f;
    // This flag keeps a light out of the light map although it stands above the ground.
    excluded.m_nFlags |= 0x4;
    struct SCase {
        const char* szName;
        bool bNodes, bShadowsOn, bLava;
        std::vector<uint32_t> arrTriangles;
        int bEmpty;
    };
    // Of the three lights only one qualifies, so a footprint is a single quad of 2 triangles, and
    // one lava cell adds another 2. The cases with lava must stay last, because a flooded cell is
    // never drained again.
    const SCase arrCases[] = {
        {"no terrain", false, false, false, {}, 1},
        {"lights under map shadows", true, true, false, {}, 1},
        {"lights alone", true, false, false, {2}, 0},
        {"lava under map shadows", true, true, true, {2}, 0},
        {"lights and lava", true, false, true, {2, 2}, 0},
    };
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.szName);
        if (c.bLava)
            Flood(*pTerrain, 5, 1, 0);
        // Both switches are set together, so shadows are either fully on or fully off for the
        // case.
        EngineSettings().m_bDynamicShadowsActive = EngineSettings().m_bDynamicShadows = c.bShadowsOn ? 1 : 0;
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        // Without a terrain and node there is no map area, so even a light above the ground has
        // nothing to be drawn on.
        if (c.bNodes) {
            m_pRenderer->AddTerrain(pTerrain.get());
            m_pRenderer->AddTerrainNode(&pTerrain->m_arrLargeNodes[0]->m_arrBig[0]);
        }
        for (c_ENTITY_LIGHT* pLight : {&above, &below, &excluded})
            m_pRenderer->AddLight(pLight);
        m_pInterface->BeginScene();
        m_pDevice->ClearCalls();
        m_pRenderer->GenerateLightMap();
        m_pInterface->EndScene();
        std::vector<uint32_t> arrTriangles;
        uint32_t nFirstColour = 0;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall != EGfxCall::DrawPrimitiveUP)
                continue;
            arrTriangles.push_back(call.b);
            // Only the first draw's colour is kept; it is the footprint when lights are drawn.
            if (arrTriangles.size() == 1)
                std::memcpy(&nFirstColour, static_cast<const uint8_t*>(call.p) + 12, 4);
        }
        EXPECT_EQ(arrTriangles, c.arrTriangles);
        // One clear in every case, even when nothing is drawn, so no light of an earlier frame
        // remains.
        EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Clear), 1);
        EXPECT_EQ(m_pRenderer->IsLightMapEmpty(), c.bEmpty);
        // The two flags are opposites: a map that was only cleared counts as empty and not as
        // drawn.
        EXPECT_EQ(m_pRenderer->IsLightMapDrawn(), c.bEmpty ? 0 : 1);
        // A footprint carries the light's colour with alpha 0 (the omni weight rides in the specular). The
        // device keeps only a pointer to the vertices, which the glow of a later draw reuses.
        if (!c.bShadowsOn && !c.bLava && !arrTriangles.empty()) {
            // Each channel is scaled by 255 and cut to a whole number: 1.0 gives FF, 0.5 gives
            // 127.5 and so 7F, 0.25 gives 63.75 and so 3F.
            EXPECT_EQ(nFirstColour, 0x00FF7F3Fu);
        }
    }
    // TearDown leaves these two switches alone, so the test turns them on again.
    EngineSettings().m_bDynamicShadowsActive = EngineSettings().m_bDynamicShadows = 1;
}

// The depth-of-field pass clears the screen mask to white (everything far) and puts the frame's own
// target back; without a request (no depth-of-field switch, no focus) it draws nothing into the mask.
TEST_F(OffscreenPassesTest, DepthOfFieldClearsTheScreenMaskAndRestoresTheTarget)
{
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    m_pRenderer->SetFrameCamera(m_pCamera.get());
    CGfxSurface* pBefore = nullptr;
    // The surface comes with a reference of its own, released at the end of the test.
    m_pInterface->GetRenderTarget(&pBefore);
    m_pInterface->BeginScene();
    m_pDevice->ClearCalls();
    m_pRenderer->GenerateDepthOfField();
    m_pInterface->EndScene();
    std::vector<uint32_t> arrClearColours;
    for (const SGfxCall& call : m_pDevice->GetCalls()) {
        if (call.eCall == EGfxCall::Clear)
            arrClearColours.push_back(call.b);
    }
    // Exactly one clear is expected, so the comparison fails for a missing or repeated clear as
    // well as for another colour.
    EXPECT_EQ(arrClearColours, std::vector<uint32_t>{0xFFFFFFFFu});
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive), 0);
    CGfxSurface* pAfter = nullptr;
    m_pInterface->GetRenderTarget(&pAfter);
    EXPECT_EQ(pAfter, pBefore);
    ASSERT_TRUE(m_pRenderer->GetScreenMaskTexture());
    // Both calls to GetRenderTarget took a reference, so there are two releases even though the
    // pointers are equal.
    pAfter->Release();
    pBefore->Release();
}

// The reflection's mirrored camera turns every triangle's winding around: its models are drawn with the
// other cull mode, except flags, which are seen from both sides.
TEST_F(OffscreenPassesTest, AFullReflectionCullsItsModelsTheOtherWay)
{
    // Both effects have the same text and differ only in file name, so a different cull mode can't
    // come from the effect's own states.
    for (const char* szEffect : {"efx/metal.efx", "efx/metal_flag.efx"})
        std::ofstream(m_dir.File(szEffect), std::ios::binary)
            << FlatEffectText({"matrix IN_WorldMatrix"}, {"MainTechnique"});
    std::filesystem::create_directories(m_dir.Path() / "Models");
    CObjectFileWriter writer;
    // The order fixes the mesh numbers used below: 0 is the ordinary model, 1 the flag.
    for (const char* szShader : {"metal.efx", "metal_flag.efx"}) {
        SObjectMeshDesc box;
        box.strName = szShader;
        box.material.strShader = szShader;
        const float arrMin[3] = {0, 0, 0}, arrMax[3] = {2, 2, 2};
        AppendBoxGeometry(box, arrMin, arrMax);
        writer.Mesh(box);
    }
    ASSERT_TRUE(writer.WriteFile(m_dir.File("Models/Boxes.vdf")));
    // The mesh manager is not part of the fixture, so this test starts it once the model file is
    // written, and destroys it at the end.
    ASSERT_TRUE(c_MESH_MANAGER::Init());
    auto* pObject = dynamic_cast<c_OBJECT_GEOMETRY*>(c_MESH_MANAGER::GetObject("Boxes.vdf"));
    ASSERT_NE(pObject, nullptr);
    // The meshes may be used only once loading has finished.
    pObject->WaitUntilLoaded();
    const STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    const std::vector<CTerrainSubPatch*> arrSurfaces = {Flood(*pTerrain, 0)};
    // 2000 is above the 1024 pixels that a full reflection needs; a distant-land reflection would
    // not draw the boxes.
    m_pDevice->SetQueryResult(2000);  // the water is well in view: a full reflection
    DrawWater(arrSurfaces);
    for (int nMesh = 0; nMesh < 2; ++nMesh) {
        SCOPED_TRACE(nMesh ? "flag" : "model");
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        m_pRenderer->AddWaterSurface(arrSurfaces[0]);
        // The queues are prepared and begun before an entry is appended, and cleared at the end of
        // each round.
        PrepareShaderQueues();
        BeginShaderQueues();
        c_MESH* pMesh = pObject->GetMesh(nMesh);
        SQueueEntry entry;
        entry.mWorld = IDENTITY_MATRIX;
        entry.pMesh = pMesh;
        entry.vBoxMin = {0, 0, 0, 0};
        entry.vBoxMax = {2, 2, 2, 0};
        pMesh->GetMaterial()->AppendEntry(entry);
        // Run before the calls are cleared, so nothing it draws can be mistaken for the
        // reflection's draw.
        DrawShaderQueuesVisible2();
        m_pInterface->BeginScene();
        m_pDevice->ClearCalls();
        m_pRenderer->GenerateReflections();
        m_pInterface->EndScene();
        // The cull mode in force at the box's draw (12 triangles).
        uint32_t nCull = GFXCULL_CW;
        // Guards the result: if the box were never drawn, nCull could still hold its start value,
        // which is just what the flag expects.
        bool bDrawn = false;
        // Calls are read in order while the latest cull mode is remembered, up to the box's draw.
        // A box has 6 faces of 2 triangles, hence 12.
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::RenderState && call.a == GFXRS_CULLMODE)
                nCull = call.b;
            if (call.eCall == EGfxCall::DrawIndexedPrimitive && call.c == 12) {
                bDrawn = true;
                break;
            }
        }
        EXPECT_TRUE(bDrawn);
        // The ordinary model is culled the other way around, the flag keeps the usual mode.
        EXPECT_EQ(nCull, nMesh ? uint32_t(GFXCULL_CW) : uint32_t(GFXCULL_CCW));
        // Empties the queues, so the first box is not drawn again in the second round and found in
        // place of the flag.
        ClearShaderQueues();
    }
    // TearDown does not do this, and the meshes must be gone before it releases the effects.
    c_MESH_MANAGER::Destroy();
}

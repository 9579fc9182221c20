#include "../D3DInterface/TextureFixture.h"
#include "../Renderer/RendererFixture.h"
#include "TerrainEffectFile.h"
#include "TerrainTables.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "3dengineex/Level/TerrainFrame.h"
#include "3dengineex/Level/TerrainRender.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "3dengineex/Level/TerrainNodes.h"
#include "3dengineex/Renderer/GrassMask.h"

#include <cmath>
#include <cstring>

namespace {

// The renderer on the null device with a data folder holding the terrain effect and one grass texture.
class TerrainPassesTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        for (const char* szFolder : {"efx", "textures/system", "textures/Terrain"})
            std::filesystem::create_directories(m_dir.Path() / szFolder);
        WriteTerrainEffect(m_dir.Path().string(), 2);
        WriteTexture("system/defaulttexture.dds", MakeDds(8, 0xFF00FF00));
        WriteTexture("Terrain/Grass.dds", MakeDds(16, 0xFF20A020));
        SetEngineDataPaths(m_dir.Path().string().c_str());
        CreateLevelManager();
        m_passes.m_pLevelCamera = m_pCamera.get();
        // Draws reach the device only inside a scene.
        m_pInterface->BeginScene();
        // Ground layers 0..15, grass 16..23, then the 16 stamps.
        for (int i = 0; i < 40; ++i)
            m_tables.arrNames.push_back(CSStringA(i >= 16 && i < 24 ? "Terrain\\Grass.dds" : ""));
        m_tables.arrNames.erase(m_tables.arrNames.begin(), m_tables.arrNames.begin() + 20);
    }
    void TearDown() override
    {
        m_pInterface->EndScene();
        TerrainSettings() = STerrainSettings();
        DestroyLevelManager();
        ReleaseAllEffects();
        CRendererTest::TearDown();
    }
    void WriteTexture(const std::string& strName, const std::vector<uint8_t>& arrData)
    {
        std::ofstream file(m_dir.File("textures/" + strName), std::ios::binary);
        file.write(reinterpret_cast<const char*>(arrData.data()), std::streamsize(arrData.size()));
    }
    int CountDraws() const { return m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive); }
    // The u tile scale the grass pass gives the one slot of a terrain made now with grass in one cell.
    float GrassTileScaleU()
    {
        const auto pTerrain = m_tables.Make();
        STerrainGrassKey grass;
        grass.m_nTextureA = 16;
        grass.m_fDensityA = 0.8f;
        pTerrain->SetCellGrass(0, 0, &grass);
        RenderTerrainGrassAndLava({&pTerrain->m_arrLargeNodes[0]->m_arrBig[0]});
        EXPECT_EQ(GetLastGrassFillStats().nSlotsUsed, 1);
        const CGfxEffect& effect = *GetTerrainRenderState().pEffect->m_pEffect;
        const float* pTiles = effect.GetFloats(effect.FindParameter("IN_GrassSizeAndTiles"));
        return pTiles ? pTiles[0] : 0.0f;
    }

    CTempDir m_dir;
    STestLevelTables m_tables{4, 4, FlatAltitude};
};

} // namespace

TEST_F(TerrainPassesTest, TheMainPassDrawsEveryListedNodeOnceWhateverTheListsLength)
{
    const auto pTerrain = m_tables.Make();
    STerrainNode* pNode = &pTerrain->m_arrLargeNodes[0]->m_arrBig[0];
    m_pDevice->ClearCalls();
    RenderTerrainMain({});
    EXPECT_EQ(m_pDevice->GetCalls().size(), 0u);

    // More entries than a fixed set of 16384 bits could mark; the technique has two passes.
    const std::vector<STerrainNode*> arrNodes(16384 + 40, pNode);
    RenderTerrainMain(arrNodes);
    EXPECT_EQ(CountDraws(), int(arrNodes.size()));
    EXPECT_EQ(GetTerrainRenderState().arrDrawnNodes.size(), (arrNodes.size() + 31) / 32);
    for (const std::string& strReport : m_errors.Reports())
        ADD_FAILURE() << "reported: [" << strReport << "]";
}

TEST_F(TerrainPassesTest, TheMainPassGivesEachNodeTheWaterOfItsCells)
{
    const auto pTerrain = m_tables.Make();
    // Raw level 4000 lies 15 units below the ground's 0; the second cell of the first row is slot 1.
    pTerrain->SetCellWater(1, 0, 4000, 0x00336699u, 0.5f, 0, STerrainWaterKey(), nullptr, nullptr);
    RenderTerrainMain({&pTerrain->m_arrLargeNodes[0]->m_arrBig[0]});
    const STerrainRenderState& state = GetTerrainRenderState();
    const float* pColours = state.pEffect->m_pEffect->GetFloats(state.arrParameters[TP_WATER_FUME_COLOR] - 1);
    const float* pFactors = state.pEffect->m_pEffect->GetFloats(state.arrParameters[TP_WATER_FUME_FACTORS] - 1);
    ASSERT_NE(pColours, nullptr);
    ASSERT_NE(pFactors, nullptr);
    EXPECT_FLOAT_EQ(pColours[4 + 3], -15.0f);
    EXPECT_FLOAT_EQ(pFactors[4 + 0], 2.0f);
    for (int nSlot : {0, 2, 15}) {
        EXPECT_FLOAT_EQ(pColours[4 * nSlot + 3], 0.0f) << nSlot;
        EXPECT_FLOAT_EQ(pFactors[4 * nSlot], 0.0f) << nSlot;
    }
}

TEST_F(TerrainPassesTest, GrassIsPackedBySlotAndLavaCellsAreDrawnAlone)
{
    const auto pTerrain = m_tables.Make();
    STerrainGrassKey grass;
    grass.m_nTextureA = 16;
    grass.m_fDensityA = 0.8f;
    grass.m_nTextureB = 16;
    grass.m_fDensityB = 0.6f;  // scaled to 4/7 and 3/7
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            pTerrain->SetCellGrass(x, y, &grass);
    STerrainGrassKey lava;
    lava.m_bLava = 1;
    lava.m_nTextureA = 16;
    lava.m_fDensityA = 1.0f;  // never grass
    pTerrain->SetCellGrass(0, 0, &lava);
    const std::vector<STerrainNode*> arrNodes = {&pTerrain->m_arrLargeNodes[0]->m_arrBig[0]};

    RenderTerrainGrassAndLava(arrNodes);
    const SGrassFillStats first = GetLastGrassFillStats();
    EXPECT_EQ(first.nSlotsUsed, 1);
    EXPECT_GT(first.nVertices, 0);
    EXPECT_EQ(first.nVertices % 4, 0);
    EXPECT_EQ(first.nLavaCells, 1);
    const std::vector<uint8_t> arrFirst(GetTerrainRenderState().arrGrassBuffers[0]->GetData(),
                                        GetTerrainRenderState().arrGrassBuffers[0]->GetData() + first.nVertices * 32);
    // The same blades next frame.
    RenderTerrainGrassAndLava(arrNodes);
    EXPECT_EQ(GetLastGrassFillStats().nVertices, first.nVertices);
    EXPECT_EQ(std::memcmp(arrFirst.data(), GetTerrainRenderState().arrGrassBuffers[0]->GetData(), arrFirst.size()), 0);

    // Without grass density only the lava is drawn.
    TerrainSettings().GrassDensity = 0.0f;
    m_pDevice->ClearCalls();
    RenderTerrainGrassAndLava(arrNodes);
    EXPECT_EQ(GetLastGrassFillStats().nVertices, 0);
    EXPECT_EQ(GetLastGrassFillStats().nLavaCells, 1);
    EXPECT_EQ(CountDraws(), 1);
    for (const std::string& strReport : m_errors.Reports())
        ADD_FAILURE() << "reported: [" << strReport << "]";
}

// A lava cell reads the edge mask of its lava neighbours, the noise volume, the fog and light maps, and
// the shadow vector saying unshadowed while no shadow map was drawn; a neighbour index past the masks is
// reported and binds no mask.
TEST_F(TerrainPassesTest, LavaBindsItsEdgeMaskNoiseAndTheGroundMaps)
{
    const auto pTerrain = m_tables.Make();
    STerrainGrassKey lava;
    lava.m_bLava = 1;
    lava.m_nTextureA = 16;
    pTerrain->SetCellGrass(0, 0, &lava);
    pTerrain->SetCellGrass(1, 0, &lava);
    STerrainNode* pNode = &pTerrain->m_arrLargeNodes[0]->m_arrBig[0];
    c_LEVEL_TERRAIN_NODE_SMALL& cell = static_cast<c_LEVEL_TERRAIN_NODE_BIG*>(pNode)->m_arrSmall[0];
    ASSERT_NE(cell.m_nGrassNeighbours, 0);

    const STerrainRenderState& state = GetTerrainRenderState();
    const CGfxEffect& effect = *state.pEffect->m_pEffect;
    const auto bound = [&](int nParameter) { return effect.GetTexture(state.arrParameters[nParameter] - 1); };
    const struct {
        int nNeighbours;
        bool bMask;
        size_t nReports;
    } arrCases[] = {{cell.m_nGrassNeighbours, true, 0}, {EDGE_MASK_TEXTURES, false, 1}};
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.nNeighbours);
        cell.m_nGrassNeighbours = c.nNeighbours;
        m_errors.Clear();
        RenderTerrainGrassAndLava({pNode});
        // Only the first cell lies in the test camera's view: the bound mask is its own.
        EXPECT_EQ(GetLastGrassFillStats().nLavaCells, 1);
        const c_D3DTEXTURE* pMask = m_pRenderer->GetPassTexture(c.nNeighbours);
        EXPECT_EQ(bound(TP_LAVA_MASK), c.bMask ? static_cast<CGfxResource*>(pMask->m_pTexture) : nullptr);
        EXPECT_EQ(m_errors.Reports().size(), c.nReports);
    }
    ASSERT_NE(m_pRenderer->GetNoiseVolumeTexture(), nullptr);
    EXPECT_EQ(bound(TP_NOISE), m_pRenderer->GetNoiseVolumeTexture());
    EXPECT_EQ(bound(TP_FOGMAP_TEXTURE), m_pRenderer->GetFogMapTexture()->m_pTexture);
    // Nothing was drawn into the light map this frame.
    EXPECT_EQ(bound(TP_LIGHTMAP_TEXTURE), nullptr);
    EXPECT_FLOAT_EQ(effect.GetFloats(state.arrParameters[TP_SHADOW_VECTOR] - 1)[2], 1.0f);
}

// The terrain effect is shared by every terrain pass: grass binds its own light, fog and shadow inputs
// and its light direction instead of drawing with what an earlier pass left set.
TEST_F(TerrainPassesTest, GrassBindsTheGroundMapsAndItsLightDirectionOverWhatAnotherPassLeft)
{
    const auto pTerrain = m_tables.Make();
    STerrainGrassKey grass;
    grass.m_nTextureA = 16;
    grass.m_fDensityA = 1.0f;
    pTerrain->SetCellGrass(0, 0, &grass);
    const STerrainRenderState& state = GetTerrainRenderState();
    const CGfxEffect& effect = *state.pEffect->m_pEffect;
    const auto bound = [&](int nParameter) { return effect.GetTexture(state.arrParameters[nParameter] - 1); };
    c_D3DTEXTURE* pStale = m_pRenderer->GetPassTexture(0);
    ASSERT_NE(pStale, nullptr);
    for (int nParameter : {TP_LIGHTMAP_TEXTURE, TP_FOGMAP_TEXTURE})
        EffectSetTexture(state.pEffect, state.arrParameters[nParameter], pStale);
    SetTerrainVector(TP_SHADOW_VECTOR, {0, 0, 0, 0});
    SetTerrainVector(TP_TREE_LIGHT, {0, 0, 0, 0});

    RenderTerrainGrassAndLava({&pTerrain->m_arrLargeNodes[0]->m_arrBig[0]});
    ASSERT_EQ(GetLastGrassFillStats().nSlotsUsed, 1);
    EXPECT_EQ(bound(TP_FOGMAP_TEXTURE), m_pRenderer->GetFogMapTexture()->m_pTexture);
    // Nothing was drawn into the light map or the shadow map this frame.
    EXPECT_EQ(bound(TP_LIGHTMAP_TEXTURE), nullptr);
    EXPECT_FLOAT_EQ(effect.GetFloats(state.arrParameters[TP_SHADOW_VECTOR] - 1)[2], 1.0f);
    // Lit from 50 degrees round and 30 up, the grass angles' defaults.
    const float* pLight = effect.GetFloats(state.arrParameters[TP_TREE_LIGHT] - 1);
    ASSERT_NE(pLight, nullptr);
    EXPECT_NEAR(pLight[0], std::sin(50 * 3.14159265f / 180) * std::cos(30 * 3.14159265f / 180), 1e-5f);
    EXPECT_NEAR(pLight[2], 0.5f, 1e-5f);
}

TEST_F(TerrainPassesTest, ANodeHasMarkContentByItsGrassAndOnRequestItsLava)
{
    const auto pTerrain = m_tables.Make();
    STerrainGrassKey grass;
    grass.m_nTextureA = 16;
    grass.m_fDensityA = 0.5f;
    STerrainGrassKey lava = grass;
    lava.m_bLava = 1;
    struct SCase {
        const STerrainGrassKey* pKey;
        bool bWithLava, bContent;
    };
    const SCase arrCases[] = {{nullptr, true, false}, {&grass, false, true}, {&lava, false, false}, {&lava, true, true}};
    const c_LEVEL_TERRAIN_NODE_BIG& big = pTerrain->m_arrLargeNodes[0]->m_arrBig[0];
    for (const SCase& test : arrCases) {
        pTerrain->SetCellGrass(3, 2, test.pKey);
        EXPECT_EQ(MarkMeshHasContent(big, test.bWithLava), test.bContent) << (test.pKey == &lava) << test.bWithLava;
    }
    EXPECT_FALSE(MarkMeshHasContent(c_LEVEL_TERRAIN_NODE_BIG(), true));
}

TEST_F(TerrainPassesTest, GrassIsLitByTheSunInCameraAxes)
{
    const auto pTerrain = m_tables.Make();
    STerrainGrassKey grass;
    grass.m_nTextureA = 16;
    grass.m_fDensityA = 0.8f;
    pTerrain->SetCellGrass(0, 0, &grass);
    SetSunAngles(40.0f, 30.0f);
    RenderTerrainGrassAndLava({&pTerrain->m_arrLargeNodes[0]->m_arrBig[0]});
    ASSERT_EQ(GetLastGrassFillStats().nSlotsUsed, 1);
    const CGfxEffect& effect = *GetTerrainRenderState().pEffect->m_pEffect;
    const float* pSun = effect.GetFloats(effect.FindParameter("IN_ConstLVector"));
    ASSERT_NE(pSun, nullptr);
    const c_VECTOR vExpected = m_pRenderer->GetViewSpaceSunDirection();
    EXPECT_GT(std::fabs(vExpected.x) + std::fabs(vExpected.y) + std::fabs(vExpected.z), 0.5f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(pSun[i], (&vExpected.x)[i]) << i;
}

// A lower terrain quality loads grass textures with their top levels skipped; the slot's tile scale
// makes up for it, so the blades keep their size on screen.
TEST_F(TerrainPassesTest, GrassTilesKeepTheirSizeWhateverTheTerrainQuality)
{
    // The terrain asks for its texture names in capitals.
    std::filesystem::create_directories(m_dir.Path() / "textures/TERRAIN");
    WriteTexture("TERRAIN/GRASS.DDS", MakeDds(16, 0xFF20A020, 5));
    float arrScaleU[2] = {};
    for (int nQuality = 0; nQuality < 2; ++nQuality) {
        EngineSettings().m_nTerraQuality = nQuality;
        arrScaleU[nQuality] = GrassTileScaleU();
        // The terrain is gone: its textures load again at the next quality.
        m_pInterface->ReleaseUnusedTextures(1);
    }
    EngineSettings().m_nTerraQuality = 0;
    EXPECT_GT(arrScaleU[0], 0.0f);
    EXPECT_FLOAT_EQ(arrScaleU[1], arrScaleU[0]);
}

TEST_F(TerrainPassesTest, AGrassSlotWhoseBufferCannotBeWrittenIsNotTaken)
{
    const auto pTerrain = m_tables.Make();
    STerrainGrassKey grass;
    grass.m_nTextureA = 16;
    grass.m_fDensityA = 1.0f;
    pTerrain->SetCellGrass(1, 1, &grass);
    const std::vector<STerrainNode*> arrNodes = {&pTerrain->m_arrLargeNodes[0]->m_arrBig[0]};
    CGfxBuffer** arrBuffers = GetTerrainRenderState().arrGrassBuffers;
    CGfxBuffer* pFirst = arrBuffers[0];
    arrBuffers[0] = nullptr;
    RenderTerrainGrassAndLava(arrNodes);
    EXPECT_EQ(GetLastGrassFillStats().nSlotsUsed, 1);
    EXPECT_GT(GetLastGrassFillStats().nVertices, 0);
    EXPECT_TRUE(m_errors.Count() > 0);

    CGfxBuffer* arrSaved[GRASS_SLOTS];
    std::copy(arrBuffers, arrBuffers + GRASS_SLOTS, arrSaved);
    std::fill(arrBuffers, arrBuffers + GRASS_SLOTS, nullptr);
    m_pDevice->ClearCalls();
    RenderTerrainGrassAndLava(arrNodes);
    EXPECT_EQ(GetLastGrassFillStats().nSlotsUsed, 0);
    EXPECT_EQ(CountDraws(), 0);
    std::copy(arrSaved, arrSaved + GRASS_SLOTS, arrBuffers);
    arrBuffers[0] = pFirst;
}

TEST_F(TerrainPassesTest, DeviceLossReleasesTheDefaultPoolBuffersAndResetRebuildsThem)
{
    const auto pTerrain = m_tables.Make();
    c_LEVEL_TERRAIN_NODE_LARGE& large = *pTerrain->m_arrLargeNodes[0];
    DrawTerrainBigNode(large.m_arrBig[0], 0xFFFF, 0, 0);
    ASSERT_NE(large.m_pLease, nullptr);
    const CGfxEffect& effect = *GetTerrainRenderState().pEffect->m_pEffect;

    TerrainsOnLostDevice();
    TerrainsOnLostDevice();
    EXPECT_EQ(large.m_pLease, nullptr);
    EXPECT_EQ(GetTerrainVertexSlot(0).pBuffer, nullptr);
    EXPECT_EQ(GetTerrainRenderState().arrGrassBuffers[0], nullptr);
    EXPECT_EQ(effect.GetLostCalls(), 1);

    TerrainsOnResetDevice();
    EXPECT_NE(GetTerrainVertexSlot(0).pBuffer, nullptr);
    EXPECT_NE(GetTerrainRenderState().arrGrassBuffers[0], nullptr);
    EXPECT_EQ(effect.GetResetCalls(), 1);
    EXPECT_EQ(large.m_bBuilt, 0);
    pTerrain->UpdateNodes();
    EXPECT_EQ(large.m_bBuilt, 1);
    DrawTerrainBigNode(large.m_arrBig[0], 0xFFFF, 0, 0);
    EXPECT_NE(large.m_pLease, nullptr);
    for (const std::string& strReport : m_errors.Reports())
        ADD_FAILURE() << "reported: [" << strReport << "]";
}

// The stencil base pass draws every listed node; a light's pass draws the nodes within its range only,
// and nothing without a light.
TEST_F(TerrainPassesTest, TheStencilLightPassDrawsTheNodesItsLightReaches)
{
    const auto pTerrain = m_tables.Make();
    // The level has one big node; listed twice, as a frame's list may hold it.
    const std::vector<STerrainNode*> arrNodes(2, &pTerrain->m_arrLargeNodes[0]->m_arrBig[0]);
    const SBoundingBox box = pTerrain->m_arrLargeNodes[0]->m_arrBig[0].GetWorldBox();
    c_ENTITY_LIGHT nearLight, farLight;
    nearLight.m_vLightPosition = {box.vMin.x, box.vMin.y, box.vMax.z, 1};
    nearLight.m_fRange = 1.0f;
    farLight.m_vLightPosition = {box.vMin.x + 1e6f, box.vMin.y, box.vMax.z, 1};
    farLight.m_fRange = 1.0f;
    m_pDevice->ClearCalls();
    RenderTerrainSBase(arrNodes);
    EXPECT_EQ(CountDraws(), 2);
    for (auto [pLight, nDraws] : {std::pair<c_ENTITY_LIGHT*, int>{&nearLight, 2}, {&farLight, 0}, {nullptr, 0}}) {
        m_pDevice->ClearCalls();
        RenderTerrainSShadow(arrNodes, pLight);
        EXPECT_EQ(CountDraws(), nDraws);
    }
}

// The stencil base pass fades the shadows out over the last 200 units before the nearer of the view
// range and the shadow range.
TEST_F(TerrainPassesTest, TheStencilBasePassFadesShadowsBeforeTheirRange)
{
    const auto pTerrain = m_tables.Make();
    const std::vector<STerrainNode*> arrNodes(1, &pTerrain->m_arrLargeNodes[0]->m_arrBig[0]);
    const float fSavedFade = EngineSettings().m_fViewFadeStart, fSavedRange = EngineVars().ShadowRange;
    const struct {
        float fViewFade, fShadowRange, fExpected;
    } arrCases[] = {{1000, 700, 500 * 500}, {450, 700, 250 * 250}, {150, 700, 0}};
    STerrainRenderState& state = GetTerrainRenderState();
    for (const auto& c : arrCases) {
        EngineSettings().m_fViewFadeStart = c.fViewFade;
        EngineVars().ShadowRange = c.fShadowRange;
        RenderTerrainSBase(arrNodes);
        const float* pFader = state.pEffect->m_pEffect->GetFloats(state.arrParameters[TP_DISTANT_SHADERS_FADER] - 1);
        EXPECT_FLOAT_EQ(pFader[0], c.fExpected) << c.fViewFade;
        EXPECT_FLOAT_EQ(pFader[1], 1.0f / 40000.0f);
    }
    EngineSettings().m_fViewFadeStart = fSavedFade;
    EngineVars().ShadowRange = fSavedRange;
}

// A caster just behind the view may still throw its shadow into it: boxes are grown by the shadow margin
// before the view test. The shadow pass draws the ground it keeps, and nothing for an empty list.
TEST_F(TerrainPassesTest, TheShadowPassKeepsWhatMayShadeTheView)
{
    // The fixture's camera stands at (-10, -10, 10) and looks along (1, 1, -1).
    const float fStep = 1.0f / std::sqrt(3.0f);
    const struct {
        float fBehind;
        bool bVisible;
    } arrCases[] = {{-20.0f, true}, {30.0f, true}, {200.0f, false}};
    const auto pTerrain = m_tables.Make();
    c_LEVEL_TERRAIN_NODE_BIG& big = pTerrain->m_arrLargeNodes[0]->m_arrBig[0];
    const c_VECTOR vSavedMin = big.m_vBoxMin, vSavedMax = big.m_vBoxMax;
    // Node boxes are terrain-local: place the unit box at p in the world.
    const float ox = pTerrain->m_mWorld.m[3][0], oy = pTerrain->m_mWorld.m[3][1];
    for (const auto& c : arrCases) {
        const float d = c.fBehind * fStep;
        const c_VECTOR p{-10 - d - ox, -10 - d - oy, 10 + d, 0};
        big.m_vBoxMin = {p.x - 0.5f, p.y - 0.5f, p.z - 0.5f, 0};
        big.m_vBoxMax = {p.x + 0.5f, p.y + 0.5f, p.z + 0.5f, 0};
        EXPECT_EQ(big.IsVisibleForShadows(), c.bVisible) << c.fBehind;
    }
    big.m_vBoxMin = vSavedMin;
    big.m_vBoxMax = vSavedMax;
    m_pDevice->ClearCalls();
    RenderTerrainShadows({});
    EXPECT_EQ(m_pDevice->GetCalls().size(), 0u);
    RenderTerrainShadows({&pTerrain->m_arrLargeNodes[0]->m_arrBig[0]});
    EXPECT_EQ(CountDraws(), 1);
    for (const std::string& strReport : m_errors.Reports())
        ADD_FAILURE() << "reported: [" << strReport << "]";
}

#include "../D3DInterface/TextureFixture.h"
#include "../Renderer/RendererFixture.h"
#include "TerrainEffectFile.h"
#include "TerrainTables.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/TerrainOverlay.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// A culling matrix that keeps every box of the terrain in view.
c_MATRIX SeeEverything()
{
    c_MATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 1e-5f;
    m.m[3][3] = 1.0f;
    return m;
}

int CountColor(uint32_t nColor)
{
    const auto& arrLines = GetOverlayLines();
    return int(std::count_if(arrLines.begin(), arrLines.end(), [=](const SOverlayLineVertex& v) { return v.nColor == nColor; }));
}

} // namespace

TEST(TerrainOverlayLines, TheGridMarksCellsBigNodesAndTheMarginBand)
{
    STestLevelTables tables(8, 8, FlatAltitude);
    const auto pTerrain = tables.Make();
    pTerrain->m_overlay.bGrid = 1;
    pTerrain->m_overlay.nMargin = 0;
    BuildTerrainOverlayLines(*pTerrain, SeeEverything());
    // Cell edges off the big-node lines: 6 rows and 6 columns of 8 cells, 4 segments each, both ways.
    EXPECT_EQ(CountColor(0xFFFF0000), 2 * 2 * 6 * 8 * 4);
    // Big nodes: top and left of all four, right of the last column, bottom of the last row.
    EXPECT_EQ(CountColor(0xFFFFFFFF), 2 * (4 + 4 + 2 + 2) * 16);
    EXPECT_EQ(CountColor(0xFFFFFF00), 0);
    // Inner top edges lie a raw step (0.15625) above the left edges.
    const auto& arrLines = GetOverlayLines();
    EXPECT_EQ(std::count_if(arrLines.begin(), arrLines.end(),
                            [](const SOverlayLineVertex& v) { return v.nColor == 0xFFFF0000 && v.z > 1.6f; }),
              2 * 6 * 8 * 4);

    // A margin of 2 cells: the band's edges turn yellow; the boundary runs along its inner side.
    pTerrain->m_overlay.nMargin = 2;
    pTerrain->m_overlay.bMarginLines = 1;
    BuildTerrainOverlayLines(*pTerrain, SeeEverything());
    EXPECT_EQ(CountColor(0xFFFF0000), 2 * 4 * (3 * 4 + 3 * 4));
    EXPECT_EQ(CountColor(0xFF0000FF), 2 * 4 * 4 * 4);
}

TEST(TerrainOverlayLines, TicksAndTheWireRectangleFollowTheirLimits)
{
    CErrorCapture errors;
    STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    STerrainOverlay& overlay = pTerrain->m_overlay;
    overlay.arrTicks = {{0, 3, 1}, {5, 16, -1}, {7, 7, 0}};
    BuildTerrainOverlayLines(*pTerrain, SeeEverything());
    // x = 0 along x: only towards x = 1; y = 16 (the last sample row) along y: only towards y = 15.
    ASSERT_EQ(GetOverlayLines().size(), 4u);
    EXPECT_FLOAT_EQ(GetOverlayLines()[1].x, 10.0f);
    EXPECT_FLOAT_EQ(GetOverlayLines()[3].y, 150.0f);

    overlay.arrTicks.clear();
    overlay.bWireRect = 1;
    struct SCase {
        int x, y, w, h;
        size_t nVertices;
    } arrCases[] = {{0, 0, 2, 2, 12}, {3, 4, 3, 2, 24}, {0, 0, 1, 2, 0}, {-1, 0, 2, 2, 0}, {15, 0, 2, 2, 0}};
    for (const SCase& test : arrCases) {
        overlay.nWireRectX = test.x;
        overlay.nWireRectY = test.y;
        overlay.nWireRectWidth = test.w;
        overlay.nWireRectHeight = test.h;
        errors.Clear();
        BuildTerrainOverlayLines(*pTerrain, SeeEverything());
        EXPECT_EQ(GetOverlayLines().size(), test.nVertices) << test.x << "," << test.y << " " << test.w << "x" << test.h;
        EXPECT_EQ(errors.Contains("Wireframe mark parameters are invalid !"), test.nVertices == 0);
    }
}

namespace {

// The renderer on the null device with a data folder holding an overlay effect of flat passes.
class TerrainOverlayDrawTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "efx");
        std::string strText = "param texture IN_SelectionTexture\nparam matrix IN_WVPMatrix\nparam matrix IN_OffsetMatrix\n"
                              "param vec4 IN_GPColor\nparam vec4 IN_AlphaFactors\nparam vec4 IN_CameraPosition\n";
        for (const char* szTechnique : {"RenderMainSelection", "RenderMainTinySelection", "RenderMainTinyGP", "RenderMainGP",
                                        "RenderMainGPRestore", "RenderMainPM", "RenderMainLines"})
            strText += std::string("technique ") + szTechnique +
                       "\npass\nvertex\nvoid main() { gl_Position = QmDeviceClip(IN_WVPMatrix * vec4(aPosition.xyz, 1.0)); }\n"
                       "end\nfragment\nvoid main() { oColor = IN_GPColor; }\nend\nendpass\nendtechnique\n";
        std::ofstream(m_dir.File("efx/terrainoverlay.efx"), std::ios::binary) << strText;
        WriteTerrainEffect(m_dir.Path().string(), 1);
        SetEngineDataPaths(m_dir.Path().string().c_str());
        CreateLevelManager();
        // Straight down from above the middle of the 4 x 4 cells: every cell in view.
        m_pCamera->SetOrientation({80, 80, 400, 0}, {0, 0, -1, 0}, {0, 1, 0, 0});
        m_passes.m_pLevelCamera = m_pCamera.get();
        m_pInterface->BeginScene();
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
    }
    void TearDown() override
    {
        m_pInterface->EndScene();
        ReleaseTerrainOverlay();
        DestroyLevelManager();
        ReleaseAllEffects();
        CRendererTest::TearDown();
    }
    int Count(EGfxCall eCall) const { return m_pDevice->CountCalls(eCall); }

    CTempDir m_dir;
    STestLevelTables m_tables{4, 4, FlatAltitude};
};

} // namespace

TEST_F(TerrainOverlayDrawTest, MarkedCellsGiveOneDrawOfTheirSquaresAndTintedCellsOneDrawEach)
{
    const auto pTerrain = m_tables.Make();
    pTerrain->SetNodeOverlayMark(0, 0, 0x7u, 0u);
    pTerrain->SetNodeOverlayMark(1, 0, 0u, 1u);
    pTerrain->GetCellNode(2, 1)->m_bGP = 1;
    pTerrain->GetCellNode(2, 1)->m_nGPColor = 0x80FF0000u;

    // Marks off: nothing to draw.
    m_pDevice->ClearCalls();
    RenderTerrainOverlay(*pTerrain);
    EXPECT_EQ(Count(EGfxCall::DrawPrimitiveUP) + Count(EGfxCall::DrawIndexedPrimitive), 0);

    pTerrain->m_overlay.bMarks = 1;
    RenderTerrainOverlay(*pTerrain);
    // Four squares of two triangles in one draw; the tinted cell alone.
    EXPECT_EQ(GetOverlayMarkVertices().size(), 4u * 6u);
    ASSERT_EQ(Count(EGfxCall::DrawPrimitiveUP), 1);
    const auto& arrCalls = m_pDevice->GetCalls();
    const auto squares = std::find_if(arrCalls.begin(), arrCalls.end(),
                                      [](const SGfxCall& call) { return call.eCall == EGfxCall::DrawPrimitiveUP; });
    EXPECT_EQ(squares->b, 8u);
    EXPECT_EQ(Count(EGfxCall::DrawIndexedPrimitive), 1);
    for (const std::string& strReport : m_errors.Reports())
        ADD_FAILURE() << "reported: [" << strReport << "]";
}

TEST_F(TerrainOverlayDrawTest, SelectedCellsAreDrawnOncePerGroupTextureAndSelectedQuadsInOneDraw)
{
    std::filesystem::create_directories(m_dir.Path() / "textures/system");
    for (const char* szName : {"textures/Selection.dds", "textures/system/defaulttexture.dds"}) {
        const std::vector<uint8_t> arrDds = MakeDds(8, 0xFF0000FF);
        std::ofstream(m_dir.File(szName), std::ios::binary)
            .write(reinterpret_cast<const char*>(arrDds.data()), std::streamsize(arrDds.size()));
    }
    c_D3DTEXTURE* pTexture = m_pInterface->LoadTexture("Selection.dds", 1, 1, 0, 1, 0, 0);
    ASSERT_NE(pTexture, nullptr);
    const auto pTerrain = m_tables.Make();
    // Plain selection and group 1; group 1 alone; plain selection alone; group 2 alone.
    const uint8_t arrGroups[4] = {3, 2, 1, 4};
    for (int nCol = 0; nCol < 4; ++nCol)
        pTerrain->GetCellNode(nCol, 0)->m_nSelectionGroup = arrGroups[nCol];
    struct SCase {
        std::vector<c_D3DTEXTURE*> arrTextures;
        int nCellDraws;
    } arrCases[] = {
        {{}, 4},                  // no textures: every selected cell once
        {{pTexture}, 4},          // only entry 0: the same
        {{nullptr, pTexture}, 4}, // entry 0: the first and third; group 1: the first two; group 2 above them
        {{nullptr, nullptr, pTexture}, 5}, // the same, and group 2 (group 1 drawn without a texture)
    };
    for (const SCase& test : arrCases) {
        pTerrain->m_overlay.arrTextures = test.arrTextures;
        m_pDevice->ClearCalls();
        RenderTerrainOverlay(*pTerrain);
        EXPECT_EQ(Count(EGfxCall::DrawIndexedPrimitive), test.nCellDraws) << test.arrTextures.size();
    }

    // Two quads of one cell and one of another: six triangles in one draw.
    pTerrain->m_overlay.arrTextures.clear();
    for (int nCol = 0; nCol < 4; ++nCol)
        pTerrain->GetCellNode(nCol, 0)->m_nSelectionGroup = 0;
    pTerrain->GetCellNode(1, 1)->m_nSelectionQuads = 0x0021;
    pTerrain->GetCellNode(2, 2)->m_nSelectionQuads = 0x8000;
    m_pDevice->ClearCalls();
    RenderTerrainOverlay(*pTerrain);
    const auto& arrCalls = m_pDevice->GetCalls();
    const auto quads = std::find_if(arrCalls.begin(), arrCalls.end(),
                                    [](const SGfxCall& call) { return call.eCall == EGfxCall::DrawPrimitiveUP; });
    ASSERT_NE(quads, arrCalls.end());
    EXPECT_EQ(quads->b, 6u);
    EXPECT_EQ(quads->c, 12u);
    EXPECT_EQ(Count(EGfxCall::DrawIndexedPrimitive), 0);
    m_pInterface->ReleaseTexture(pTexture, 1);
    for (const std::string& strReport : m_errors.Reports())
        ADD_FAILURE() << "reported: [" << strReport << "]";
}

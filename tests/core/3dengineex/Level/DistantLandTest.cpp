#include "../D3DInterface/TextureFixture.h"
#include "../Renderer/RendererFixture.h"
#include "TerrainTables.h"

#include "3dengineex/Level/DistantLand.h"
#include "3dengineex/Level/LevelManager.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "platform/gfx/GfxResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// A level of W x H cells whose raw samples come from a function; its cells are the piece's water.
struct SPieceLevel {
    int W, H;
    std::vector<uint16_t> arrSamples;
    std::vector<STerrainCell> arrCells;
    std::vector<uint16_t> arrExtraRow, arrExtraColumn;

    SPieceLevel(int nWidth, int nHeight, uint16_t (*pfnSample)(int, int)) : W(nWidth), H(nHeight)
    {
        arrSamples.resize(size_t(16 * W * H));
        for (int i = 0; i < 4 * H; ++i)
            for (int j = 0; j < 4 * W; ++j)
                arrSamples[size_t(i * 4 * W + j)] = pfnSample(i, j);
        arrCells.resize(size_t(W * H));
    }
    SDistantLandData Data(bool bWater) const
    {
        SDistantLandData data;
        data.pAltitudes = arrSamples.data();
        data.pCells = bWater ? arrCells.data() : nullptr;
        data.pExtraRow = arrExtraRow.empty() ? nullptr : arrExtraRow.data();
        data.pExtraColumn = arrExtraColumn.empty() ? nullptr : arrExtraColumn.data();
        for (int i = 0; i < 4; ++i)
            data.mPlacement.m[i][i] = 1.0f;
        return data;
    }
};

uint16_t Flat(int, int)
{
    return 4096;
}

const SDistantLandVertex& VertexAt(const c_DISTANT_LAND& piece, int c, int r)
{
    return reinterpret_cast<const SDistantLandVertex*>(piece.m_pVB->GetData())[r * (piece.m_nWidth + 1) + c];
}

class DistantLandTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        m_passes.m_pLevelCamera = m_pCamera.get();
    }
    CErrorCapture m_errors;
};

} // namespace

TEST_F(DistantLandTest, PiecesIndexEveryQuadWithIndicesWideEnoughForTheirVertices)
{
    struct SCase {
        int W, H;
        uint32_t nFormat;
        uint32_t nBytesPerQuad;
    } arrCases[] = {{4, 3, GFXFMT_INDEX16, 12}, {254, 256, GFXFMT_INDEX16, 12}, {255, 255, GFXFMT_INDEX32, 24}};
    for (const SCase& test : arrCases) {
        SCOPED_TRACE(testing::Message() << test.W << " x " << test.H);
        const SPieceLevel level(test.W, test.H, Flat);
        c_DISTANT_LAND piece;
        piece.Build("Levels\\Far.lnd", test.W, test.H, 0, level.Data(false));
        EXPECT_EQ(piece.m_nVertices, (test.W + 1) * (test.H + 1));
        EXPECT_EQ(piece.m_nQuads, test.W * test.H);
        ASSERT_NE(piece.m_pStaticIB, nullptr);
        EXPECT_EQ(piece.m_pStaticIB->GetFormat(), test.nFormat);
        EXPECT_EQ(piece.m_pStaticIB->GetSize(), uint32_t(test.W * test.H) * test.nBytesPerQuad);
        // The last quad: t = (W - 1) + (H - 1)(W + 1), u = t + W + 1.
        const uint32_t t = uint32_t(test.W - 1 + (test.H - 1) * (test.W + 1)), u = t + uint32_t(test.W) + 1;
        const uint32_t arrExpected[6] = {t, t + 1, u + 1, t, u + 1, u};
        const uint8_t* pLast = piece.m_pStaticIB->GetData() + piece.m_pStaticIB->GetSize() - test.nBytesPerQuad;
        for (int i = 0; i < 6; ++i) {
            uint32_t nIndex = 0;
            std::memcpy(&nIndex, pLast + i * (test.nBytesPerQuad / 6), test.nBytesPerQuad / 6);
            EXPECT_EQ(nIndex, arrExpected[i]) << "index " << i;
        }
        EXPECT_TRUE(piece.IsReady());
    }
    EXPECT_EQ(c_DISTANT_LAND().GetTextureName(), CSStringA("DLandTextures/.dds"));
}

TEST_F(DistantLandTest, VerticesReadTheBorderRunsAndClampTheirNormals)
{
    // Heights rise by one raw step per sample column; the extra row and column are distinct.
    SPieceLevel level(2, 2, [](int, int j) { return uint16_t(4096 + 64 * j); });
    level.arrExtraRow.assign(9, uint16_t(4096 + 640));
    level.arrExtraColumn.assign(9, uint16_t(4096 + 1280));
    c_DISTANT_LAND piece;
    piece.Build("Levels\\Far.lnd", 2, 2, 0, level.Data(false));
    EXPECT_FLOAT_EQ(VertexAt(piece, 1, 1).x, 40.0f);
    EXPECT_FLOAT_EQ(VertexAt(piece, 1, 1).z, 40.0f);       // sample (4, 4)
    EXPECT_FLOAT_EQ(VertexAt(piece, 1, 2).z, 100.0f);      // the extra row
    EXPECT_FLOAT_EQ(VertexAt(piece, 2, 1).z, 200.0f);      // the extra column
    // At the left border the left neighbour clamps to the vertex itself: half the slope of the middle.
    const auto normalX = [&](int c) { return int((VertexAt(piece, c, 0).nDiffuse >> 16) & 0xFF); };
    EXPECT_LT(normalX(0), 127);
    EXPECT_GT(normalX(0), normalX(1));
    EXPECT_EQ(VertexAt(piece, 1, 0).nSpecular, 0u);
}

TEST_F(DistantLandTest, WaterLevelsAreNumberedByFirstMeetingAndTheSixteenthIsRefused)
{
    SPieceLevel level(16, 1, Flat);
    for (int c = 0; c < 16; ++c)
        level.arrCells[size_t(c)] = {uint16_t(4200 + c), 0x00123456, 0.0f, 0, 0, 0};
    level.arrCells[0].fWaterValue = 16.25f;  // 104 raw steps deep at height 0: 16.25 units
    c_DISTANT_LAND piece;
    piece.Build("Levels\\Lake.lnd", 16, 1, 0, level.Data(true));
    EXPECT_EQ(piece.m_aWaterLevels[1], 4200);
    EXPECT_EQ(piece.m_aWaterLevels[15], 4214);
    EXPECT_EQ(VertexAt(piece, 0, 0).nDiffuse >> 24, 1u);
    EXPECT_EQ(VertexAt(piece, 0, 0).nSpecular, 0xFF123456u);
    EXPECT_EQ(VertexAt(piece, 1, 0).nSpecular, 0x00123456u);  // opacity depth 0: colour, opacity 0
    EXPECT_EQ(VertexAt(piece, 15, 0).nDiffuse >> 24, 0u);      // the 16th level does not fit
    EXPECT_TRUE(m_errors.Contains("Too many water levels on distant land !"));
    // The right border vertex starts from the row's last cell, whose level did not fit either.
    EXPECT_EQ(VertexAt(piece, 16, 0).nDiffuse >> 24, 0u);
    EXPECT_EQ(piece.m_bitsWaterQuads.size(), 1u);
    EXPECT_EQ(piece.m_bitsWaterQuads[0], 0x7FFFu);
}

TEST_F(DistantLandTest, APieceOneCellWideReadsOnlyItsOwnCell)
{
    SPieceLevel level(1, 1, Flat);
    // The piece's dry cell follows a wet one that is not the piece's: no corner may take its water.
    const std::vector<STerrainCell> arrCells = {{4300, 0x00123456, 0.0f, 0, 0, 0}, {}};
    SDistantLandData data = level.Data(true);
    data.pCells = &arrCells[1];
    c_DISTANT_LAND piece;
    piece.Build("Levels\\Narrow.lnd", 1, 1, 0, data);
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 1; ++c)
            EXPECT_EQ(VertexAt(piece, c, r).nDiffuse >> 24, 0u) << c << "," << r;
    EXPECT_EQ(piece.m_aWaterLevels[1], 0);
}

TEST_F(DistantLandTest, TheVisibleListKeepsTheBlocksInViewAndEmptiesIndoors)
{
    // 16 x 16 squares: four 8 x 8 blocks, all ahead of the camera at the origin looking along +x, +y. A
    // full-range piece is culled from 10 units on, so no block starts behind the near plane.
    const SPieceLevel level(16, 16, Flat);
    c_DISTANT_LAND piece;
    piece.SetFullRange(1);
    SDistantLandData data = level.Data(true);
    data.mPlacement.m[3][0] = data.mPlacement.m[3][1] = 100.0f;
    m_pCamera->SetOrientation({0, 0, 50, 0}, {1, 1, -0.2f, 0}, {0, 0, 1, 0});
    piece.Build("Levels\\Near.lnd", 16, 16, 0, data);
    piece.UpdateVisibility();
    EXPECT_EQ(piece.m_nVisibleQuads, 256);

    // Turned away: nothing, and the list is not rebuilt while the view stays.
    m_pCamera->SetOrientation({0, 0, 50, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0});
    piece.UpdateVisibility();
    EXPECT_EQ(piece.m_nVisibleQuads, 0);

    // Inside a closed house the list empties on every update; outside again it is rebuilt.
    m_pCamera->SetOrientation({0, 0, 50, 0}, {1, 1, -0.2f, 0}, {0, 0, 1, 0});
    m_pRenderer->m_bInterior = 1;
    piece.UpdateVisibility();
    EXPECT_EQ(piece.m_nVisibleQuads, 0);
    m_pRenderer->m_bInterior = 0;
    piece.UpdateVisibility();
    EXPECT_EQ(piece.m_nVisibleQuads, 256);
    // Device loss drops the dynamic list; reset makes it again, empty until the next update.
    piece.ReleaseDynamicIB();
    EXPECT_EQ(piece.m_pDynamicIB, nullptr);
    piece.CreateDynamicIB();
    EXPECT_EQ(piece.m_nVisibleQuads, 0);
    piece.UpdateVisibility();
    EXPECT_EQ(piece.m_nVisibleQuads, 256);
}

TEST_F(DistantLandTest, TheTerrainListAddsPiecesAtItsOriginAndRefusesBadIndices)
{
    STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    pTerrain->SetOrigin(160.0f, 320.0f);
    m_errors.Clear();
    const SPieceLevel level(2, 2, Flat);
    EXPECT_EQ(AddDistantLandObject(*pTerrain, "Levels\\A.lnd", 2, 2, level.Data(false)), 0);
    EXPECT_EQ(AddDistantLandObject(*pTerrain, "Levels\\B.lnd", 2, 2, level.Data(false)), 1);
    EXPECT_FLOAT_EQ(GetDistantLandObject(*pTerrain, 1)->m_mWorld.m[3][1], 320.0f);
    RemoveDistantLandObject(0, *pTerrain);
    EXPECT_EQ(GetDistantLandObject(*pTerrain, 0)->m_strName, CSStringA("Levels\\B.lnd"));
    // (The missing piece textures were reported; what follows are the index errors alone.)
    m_errors.Clear();
    EXPECT_EQ(GetDistantLandObject(*pTerrain, 1), nullptr);
    RemoveDistantLandObject(5, *pTerrain);
    EXPECT_EQ(m_errors.Count(), 2u);
    EXPECT_FLOAT_EQ(GetDistantWaterHeight(*pTerrain), -1.0f);
}

// A frame without water surfaces still mirrors distant land in the water of the first terrain whose
// distant land shows water.
TEST_F(DistantLandTest, VisibleDistantWaterIsMirroredWhenTheFrameHasNoWaterSurfaces)
{
    STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    SPieceLevel level(2, 2, Flat);
    for (STerrainCell& cell : level.arrCells)
        cell = {4200, 0x00123456, 4.0f, 0, 0, 0};
    ASSERT_EQ(AddDistantLandObject(*pTerrain, "Levels\\Lake.lnd", 2, 2, level.Data(true)), 0);
    m_errors.Clear();
    const auto reflect = [&] {
        m_passes.m_arrSteps.clear();
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        m_pRenderer->AddTerrain(pTerrain.get());
        m_pInterface->BeginFrame(0);
        m_pRenderer->GenerateReflections();
        m_pInterface->EndFrame();
        return m_pRenderer->GetWaterOcclusion(0).nReflectionMode;
    };
    EXPECT_EQ(reflect(), REFLECTION_NONE) << "no water in view";
    GetDistantLandObject(*pTerrain, 0)->m_bWaterVisible = 1;
    EXPECT_EQ(reflect(), REFLECTION_DISTANT_LAND);
    EXPECT_EQ(std::count(m_passes.m_arrSteps.begin(), m_passes.m_arrSteps.end(), "RenderDistantLand1011"), 1);
}

// A piece writes its texture under its own texture name in the textures folder (here the default
// texture stands in for the missing one); with no texture or no data folder nothing is written.
TEST_F(DistantLandTest, APieceSavesItsTextureUnderItsNameInTheTexturesFolder)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() / "textures" / "system");
    std::filesystem::create_directories(dir.Path() / "textures" / "DLandTextures");
    const std::vector<uint8_t> arrDefault = MakeDds(8, 0xFF804020);
    std::ofstream(dir.File("textures/system/defaulttexture.dds"), std::ios::binary)
        .write(reinterpret_cast<const char*>(arrDefault.data()), std::streamsize(arrDefault.size()));
    SetEngineDataPaths(dir.Path().string().c_str());
    SPieceLevel level(2, 2, Flat);
    c_DISTANT_LAND piece;
    EXPECT_FALSE(piece.SaveTexture());
    piece.Build("Levels\\Far.lnd", 2, 2, 0, level.Data(false));
    ASSERT_TRUE(piece.SaveTexture());
    const std::filesystem::path path = dir.Path() / "textures" / "DLandTextures" / "Far.lnd.dds";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 128u + 8u * 8u * 4u);
    SetEngineDataPaths("");
    EXPECT_FALSE(piece.SaveTexture());
}

/*
 * Checks how a terrain's water cells are baked into a DDS mask file and how that file comes back
 * as the border texture. The fixture builds a temporary data folder with a terrain effect and a
 * default texture, and points the engine at it before a test makes a terrain. Both terrains come
 * from the same 4 x 3 cell tables; the level name alone decides where each one's baked file goes.
 */
#include "../D3DInterface/TextureFixture.h"
#include "../Renderer/RendererFixture.h"
#include "TerrainEffectFile.h"
#include "TerrainTables.h"

#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainSurfaces.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class TerrainBorderTextureTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        // An output file stream does not create missing folders, so these must exist before the
        // two writes below.
        std::filesystem::create_directories(m_dir.Path() / "textures" / "system");
        std::filesystem::create_directories(m_dir.Path() / "efx");
        WriteTerrainEffect(m_dir.Path().string(), 1);
        const std::vector<uint8_t> arrDefault = MakeDds(8, 0xFF00FF00);
        std::ofstream(m_dir.File("textures/system/defaulttexture.dds"), std::ios::binary)
            .write(reinterpret_cast<const char*>(arrDefault.data()), std::streamsize(arrDefault.size()));
        SetEngineDataPaths(m_dir.Path().string().c_str());
    }
    void TearDown() override
    {
        SetEngineDataPaths("");
        CRendererTest::TearDown();
    }

    CTempDir m_dir;
    STestLevelTables m_tables{4, 3, FlatAltitude};
};

} // namespace

// The mask has two texels per altitude sample; a water cell paints its 8 x 8 block. The terrain takes
// the baked file as its border texture once it exists, and a terrain without water bakes nothing.
TEST_F(TerrainBorderTextureTest, TheWaterMaskPaintsEachWaterCellsBlockAndIsTakenBack)
{
    auto pDry = m_tables.Make("Levels\\Dry.lnd");
    EXPECT_FALSE(pDry->BakeWaterMask());
    EXPECT_FALSE(std::filesystem::exists(pDry->GetBorderTexturePath()));

    auto pTerrain = m_tables.Make("Levels\\Pond.lnd");
    EXPECT_EQ(pTerrain->m_pBorderTexture, nullptr);
    pTerrain->SetCellWater(2, 1, 4000, 0x00336699u, 1.0f, 0, STerrainWaterKey(), nullptr, nullptr);
    ASSERT_TRUE(pTerrain->BakeWaterMask());
    const std::string strPath = pTerrain->GetBorderTexturePath();
    // SetUp makes no DLandTextures folder, so the bake has to create it.
    EXPECT_EQ(strPath, (m_dir.Path() / "textures/DLandTextures/Pond.lnd_bdr.dds").string());
    std::ifstream file(strPath, std::ios::binary);
    const std::vector<uint8_t> arrFile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const int nWidth = 2 * 16, nHeight = 2 * 12;
    // A DDS file opens with 128 bytes of magic and header; here one byte per texel follows, 128 +
    // 32 * 24 = 896 in all.
    ASSERT_EQ(arrFile.size(), 128u + size_t(nWidth * nHeight));
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            // A cell covers 8 texels each way, so cell (2, 1) fills columns 16 to 23 and rows 8 to
            // 15.
            const bool bWater = x >= 16 && x < 24 && y >= 8 && y < 16;
            ASSERT_EQ(arrFile[128 + size_t(y * nWidth + x)], bWater ? 255 : 0) << x << ", " << y;
        }
    }
    pTerrain->LoadBorderTexture();
    EXPECT_NE(pTerrain->m_pBorderTexture, nullptr);
    pDry->LoadBorderTexture();
    EXPECT_EQ(pDry->m_pBorderTexture, nullptr);
}

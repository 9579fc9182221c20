#include "3dengineex/Level/TerrainToTexture.h"

#include "../D3DInterface/TextureFixture.h"
#include "../Renderer/RendererFixture.h"
#include "TerrainEffectFile.h"
#include "TerrainTables.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/TerrainSurfaces.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The renderer on the null device with a data folder holding the terrain effects, among them the map
// picture's effect with one flat pass per technique.
class TerrainToTextureTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        for (const char* szFolder : {"efx", "textures/system"})
            std::filesystem::create_directories(m_dir.Path() / szFolder);
        WriteTerrainEffect(m_dir.Path().string(), 1);
        std::ofstream file(m_dir.File("efx/terraintotexture.efx"), std::ios::binary);
        for (const char* szParameter : {"texture IN_TerraTex0", "texture IN_TerraTex1", "texture IN_TerraTex2",
                                        "texture IN_TerraTex3", "vec4 IN_BoxInfo", "vec4 IN_SunVector",
                                        "vec4 IN_BlendColor"})
            file << "param " << szParameter << "\n";
        for (const char* szTechnique : {"RenderMain", "RenderWater"})
            file << "technique " << szTechnique
                 << "\npass\nvertex\nvoid main() { gl_Position = vec4(aPosition.xyz, 1.0); }\nend\n"
                    "fragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";
        file.close();
        SetEngineDataPaths(m_dir.Path().string().c_str());
        CreateLevelManager();
    }
    void TearDown() override
    {
        DestroyLevelManager();
        ReleaseAllEffects();
        CRendererTest::TearDown();
    }
    // Gives cell nCell (row by row) water of the type whose surface lies fDepth above the ground.
    static void Flood(c_LEVEL_TERRAIN& terrain, int nCell, int nType, float fDepth)
    {
        STerrainWaterKey key;
        key.m_nType = nType;
        const uint16_t nLevel = uint16_t(4096.0f + fDepth / 0.15625f);
        terrain.SetCellWater(nCell % terrain.m_nWidth, nCell / terrain.m_nWidth, nLevel, 0x804020, 0.5f, 1, key,
                             nullptr, nullptr);
    }
    // The water draws: every draw after the layers of the picture (one per big node drawn).
    int DrawsOfPicture(c_LEVEL_TERRAIN& terrain, c_D3DTEXTURE* pDestination)
    {
        m_pDevice->ClearCalls();
        EXPECT_TRUE(terrain.RenderToTexture(pDestination));
        return m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive);
    }

    CTempDir m_dir;
    STestLevelTables m_tables{4, 4, FlatAltitude};
};

} // namespace

// The picture paints lava and water above the ground over the layers, never water below it, and
// is read back into the destination scaled, every texel opaque.
TEST_F(TerrainToTextureTest, ThePicturePaintsLavaAndDeepWaterAndFillsTheDestinationOpaque)
{
    const auto pTerrain = m_tables.Make();
    c_D3DTEXTURE* pDestination = m_pInterface->CreateRenderTarget(64, 32, GFXFMT_A8R8G8B8, 0, 0);
    ASSERT_TRUE(pDestination && pDestination->m_pTexture);
    SGfxLockedRect locked;
    ASSERT_EQ(pDestination->m_pTexture->LockRect(0, locked, nullptr, 0), GFX_OK);
    for (int y = 0; y < 32; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.nPitch), 64, 0x12345678u);
    pDestination->m_pTexture->UnlockRect(0);

    const int nDry = DrawsOfPicture(*pTerrain, pDestination);
    EXPECT_GT(nDry, 0);
    struct SCell {
        int nCell, nType;
        float fDepth;
    };
    // Lava, water 3 units deep, and water 2 units below the ground.
    for (const SCell& cell : {SCell{0, 1, 0.0f}, SCell{5, 0, 3.0f}, SCell{7, 2, -2.0f}})
        Flood(*pTerrain, cell.nCell, cell.nType, cell.fDepth);
    EXPECT_EQ(DrawsOfPicture(*pTerrain, pDestination), nDry + 2);

    ASSERT_EQ(pDestination->m_pTexture->LockRect(0, locked, nullptr, GFXLOCK_READONLY), GFX_OK);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.nPitch)[x] >> 24, 0xFFu);
    pDestination->m_pTexture->UnlockRect(0);
    EXPECT_EQ(m_errors.Count(), 0u);
    m_pInterface->ReleaseTexture(pDestination, 0);
}

// While only distant land is drawn there is no near terrain to picture: the destination stays as it was
// and nothing is drawn.
TEST_F(TerrainToTextureTest, InTheDistantLandOnlyModeTheDestinationIsLeftUnchanged)
{
    const auto pTerrain = m_tables.Make();
    c_D3DTEXTURE* pDestination = m_pInterface->CreateRenderTarget(16, 16, GFXFMT_A8R8G8B8, 0, 0);
    ASSERT_TRUE(pDestination && pDestination->m_pTexture);
    SGfxLockedRect locked;
    ASSERT_EQ(pDestination->m_pTexture->LockRect(0, locked, nullptr, 0), GFX_OK);
    for (int y = 0; y < 16; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.nPitch), 16, 0x12345678u);
    pDestination->m_pTexture->UnlockRect(0);
    const int nSavedMode = EngineVars().MapRenderMode;
    EngineVars().MapRenderMode = 1;
    m_pDevice->ClearCalls();
    EXPECT_FALSE(pTerrain->RenderToTexture(pDestination));
    EngineVars().MapRenderMode = nSavedMode;
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive), 0);
    ASSERT_EQ(pDestination->m_pTexture->LockRect(0, locked, nullptr, GFXLOCK_READONLY), GFX_OK);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.nPitch)[x], 0x12345678u);
    pDestination->m_pTexture->UnlockRect(0);
    m_pInterface->ReleaseTexture(pDestination, 0);
}

// Only A8R8G8B8 and X8R8G8B8 destinations take a picture; another is refused with a report, untouched.
TEST_F(TerrainToTextureTest, ADestinationOfAnotherFormatIsRefused)
{
    const auto pTerrain = m_tables.Make();
    c_D3DTEXTURE* pDestination = m_pInterface->CreateRenderTarget(16, 16, GFXFMT_R5G6B5, 0, 0);
    ASSERT_TRUE(pDestination && pDestination->m_pTexture);
    EXPECT_FALSE(pTerrain->RenderToTexture(pDestination));
    EXPECT_GT(m_errors.Count(), 0u);
    m_pInterface->ReleaseTexture(pDestination, 0);
}

// The picture as a file: a BMP square of the map render size; a path that cannot be written is reported.
TEST_F(TerrainToTextureTest, ThePictureIsWrittenAsABitmapOfTheMapRenderSize)
{
    const auto pTerrain = m_tables.Make();
    const std::string strPath = m_dir.File("Test.bmp");
    ASSERT_TRUE(pTerrain->SavePicture(strPath.c_str()));
    std::ifstream file(strPath, std::ios::binary);
    char header[26] = {};
    ASSERT_TRUE(file.read(header, sizeof(header)));
    EXPECT_EQ(std::string(header, 2), "BM");
    int32_t nWidth = 0, nHeight = 0;
    std::memcpy(&nWidth, header + 18, 4);
    std::memcpy(&nHeight, header + 22, 4);
    EXPECT_EQ(nWidth, EngineSettings().m_nMapRenderSize);
    EXPECT_EQ(std::abs(nHeight), EngineSettings().m_nMapRenderSize);
    EXPECT_EQ(m_errors.Count(), 0u);

    EXPECT_FALSE(pTerrain->SavePicture(m_dir.File("missing/folder/Test.bmp").c_str()));
    EXPECT_GT(m_errors.Count(), 0u);
}

/*
 * Checks what a texture holds after loading, reloading and copying: its width after the quality
 * skip, its flags, its texel size and its texels. The tests write small DDS files, load them
 * through the interface and compare the fields with values worked out from the file. Quality comes
 * from the shared EngineSettings, so it must be set before a load, or changed and followed by
 * FrameUpdate.
 */
#include "TextureFixture.h"

#include "3dengineex/D3DInterface/EngineSettings.h"

#include <cstring>

namespace {

using CTextureTest = CTextureFolderTest;

TEST_F(CTextureTest, QualitySkipsTopLevelsOfFullChainsOnly)
{
    Write("ROCK_BUMP.DDS", MakeDds(16, 0xFF8080FF, 5));
    Write("ROCK.DDS", MakeDds(16, 0xFF808080, 5));
    // Each quality is a number of top levels to skip, halving the width each time: 16 becomes 4
    // after two for the bump map, 8 after one for terrain and 2 after three for the rest.
    EngineSettings().m_nBumpQuality = 2;
    EngineSettings().m_nTerraQuality = 1;
    EngineSettings().m_nBaseQuality = 3;
    const struct {
        const char* szName;
        int bFullMips, bQuality, bTerrain;
        int nWidth;
        uint32_t nBumpFlag;
    } arrCases[] = {
        {"rock_bump.dds", 1, 1, 0, 4, TEXTURE_BUMP},
        {"rock_bump.dds", 1, 1, 1, 8, 0},  // a terrain texture is never a bump map
        {"rock.dds", 1, 1, 0, 2, 0},
        {"rock.dds", 0, 1, 0, 16, 0},      // without the full chain the quality flag does nothing
    };
    for (const auto& c : arrCases) {
        c_D3DTEXTURE* pTexture =
            m_pInterface->LoadTexture(c.szName, c.bFullMips, 1, GFXFMT_UNKNOWN, c.bQuality, c.bTerrain, 0);
        EXPECT_EQ(pTexture->m_nWidth, c.nWidth) << c.szName << " terrain " << c.bTerrain;
        EXPECT_EQ(pTexture->m_nSrcWidth, 16);
        EXPECT_EQ(pTexture->m_nFlags & TEXTURE_BUMP, c.nBumpFlag);
    }
    // A quality change reloads every texture at the next frame update.
    SetQualityLevel(4);
    m_pInterface->FrameUpdate(0);
    for (c_D3DTEXTURE* pTexture : m_pInterface->GetTextureList())
        EXPECT_EQ(pTexture->m_nWidth, 16) << pTexture->m_strName.GetText();
}

TEST_F(CTextureTest, MissingFileKeepsItsNameSoAReloadFindsItLater)
{
    c_D3DTEXTURE* pTexture = Load("LATE.DDS");
    EXPECT_EQ(pTexture->m_nWidth, 8);
    Write("LATE.DDS", MakeDds(32, 0xFF123456));
    // The reload fills the same object, so pointers held by users stay good.
    pTexture->Reload();
    EXPECT_EQ(pTexture->m_nWidth, 32);
}

TEST_F(CTextureTest, TexturesFromMemoryAreNeverShared)
{
    const std::vector<uint8_t> arrFile = MakeDds(4, 0xFF00FF00);
    c_D3DTEXTURE* pTexture = m_pInterface->LoadTextureFromMemory(arrFile.data(), int(arrFile.size()));
    EXPECT_EQ(pTexture->m_nWidth, 4);
    EXPECT_EQ(pTexture->m_nFlags, 0x49u);
    EXPECT_EQ(m_pInterface->GetTexture(""), nullptr);
}

TEST_F(CTextureTest, TexelSizesAndPixelCopiesByFormat)
{
    c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(4, 4, GFXFMT_R5G6B5, 0, 0);
    EXPECT_EQ(pTexture->GetTexelSize(), 2);
    const std::vector<uint16_t> arrSource(16, 0xFFFF);
    pTexture->CopyPixels(arrSource.data(), nullptr);  // not a format that takes copies
    EXPECT_EQ(pTexture->m_pTexture->Level(0)->GetBits()[0], 0);
    // The format is overwritten by hand: DXT1 packs blocks of texels and has no whole number of
    // bytes for one, so the size falls back to 4 with a report.
    pTexture->m_nFormat = GFXFMT_DXT1;
    EXPECT_EQ(pTexture->GetTexelSize(), 4);
    EXPECT_TRUE(m_errors.Contains("Unknown texel size !"));
}

TEST_F(CTextureTest, SixtyFourSampleRepeatsASmallTexture)
{
    // 32 x 16: left half red, right half blue, bottom row green; no levels to skip.
    std::vector<uint8_t> arrFile = MakeDds(32, 0, 1);
    // Byte 12 is the low byte of the DDS height, turning the square 32 x 32 file into 32 x 16; the
    // data after the 128 byte header is then cut to 2048 bytes.
    arrFile[12] = 16;
    arrFile.resize(128 + 32 * 16 * 4);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const uint32_t nColor = y == 15 ? 0xFF00FF00 : x < 16 ? 0xFFFF0000 : 0xFF0000FF;
            std::memcpy(&arrFile[128 + (y * 32 + x) * 4], &nColor, 4);
        }
    Write("SMALL.DDS", arrFile);
    std::vector<uint32_t> arrSample(64 * 64, 0);
    SampleTexture64("SMALL.DDS", arrSample.data());
    EXPECT_EQ(arrSample[0], 0xFFFF0000u);
    EXPECT_EQ(arrSample[16], 0xFF0000FFu);
    EXPECT_EQ(arrSample[32], 0xFFFF0000u);   // repeats across
    // Row 31 is row 15 of the second copy (31 - 16), the green one; row 63 below is 15 again after
    // three copies.
    EXPECT_EQ(arrSample[31 * 64], 0xFF00FF00u);  // and down
    EXPECT_EQ(arrSample[63 * 64 + 48], 0xFF00FF00u);
    std::vector<uint32_t> arrUntouched(64 * 64, 7);
    SampleTexture64("NONE.DDS", arrUntouched.data());
    EXPECT_EQ(arrUntouched[0], 7u);
}

TEST(D3DFormatNames, NamesForMessages)
{
    EXPECT_STREQ(GetD3DFormatName(GFXFMT_DXT5), "D3DFMT_DXT5");
    EXPECT_STREQ(GetD3DFormatName(GFXFMT_A16B16G16R16F), "D3DFMT_A16B16G16R16F");
    // A format without a name shows its number in hexadecimal: 35 in Direct3D, so 23.
    EXPECT_STREQ(GetD3DFormatName(GFXFMT_A2R10G10B10), "Format: [23]");
    EXPECT_STREQ(GetD3DErrorName(GFXERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    EXPECT_STREQ(GetD3DErrorName(12345), "D3DXERR_UNKNOWN");
}

} // namespace

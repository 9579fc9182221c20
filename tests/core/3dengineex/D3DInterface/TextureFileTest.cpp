#include "3dengineex/D3DInterface/TextureFile.h"

#include "TextureFixture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/ImageReader.h"

#include <stb/stb_image_write.h>

#include <cstring>
#include <iterator>

namespace {

class CTextureFileTest : public ::testing::Test {
protected:
    CTextureFileTest() : m_device(SGfxPresentParams()) {}
    uint32_t Texel(CGfxTexture& texture, uint32_t nLevel, uint32_t x, uint32_t y)
    {
        CGfxSurface* pLevel = texture.Level(nLevel);
        uint32_t v = 0;
        std::memcpy(&v, pLevel->GetBits() + y * pLevel->GetPitch() + x * 4, 4);
        return v;
    }

    CErrorCapture m_errors;
    CNullGfxDevice m_device;
};

TEST_F(CTextureFileTest, PngThroughTheDecoderWithAGeneratedChain)
{
    // 3 x 2 RGBA: red, green, blue / white, black, half-transparent grey.
    const uint8_t arrRgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                               255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 128};
    std::vector<uint8_t> arrPng;
    stbi_write_png_to_func([](void* pContext, void* pData, int nSize) {
        auto* pOut = static_cast<std::vector<uint8_t>*>(pContext);
        pOut->insert(pOut->end(), static_cast<uint8_t*>(pData), static_cast<uint8_t*>(pData) + nSize);
    }, &arrPng, 3, 2, 4, arrRgba, 12);
    CGfxTexture* pTexture = nullptr;
    SImageInfo info;
    ASSERT_EQ(CreateTextureFromFileInMemory(m_device, arrPng.data(), int(arrPng.size()), 0, 0, GFXFMT_UNKNOWN,
                                            GFXPOOL_MANAGED, 0, &info, &pTexture), GFX_OK);
    EXPECT_EQ(info.nWidth, 3u);
    EXPECT_EQ(info.nFormat, uint32_t(GFXFMT_A8R8G8B8));
    EXPECT_EQ(pTexture->GetLevelCount(), 2u);
    EXPECT_EQ(Texel(*pTexture, 0, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Texel(*pTexture, 0, 2, 0), 0xFF0000FFu);
    EXPECT_EQ(Texel(*pTexture, 0, 2, 1), 0x80808080u);
    EXPECT_EQ(Texel(*pTexture, 1, 0, 0), 0xFFFF0000u);  // point-sampled level
    pTexture->Release();
}

TEST_F(CTextureFileTest, CompressedDdsSkipsLevelsAndConverts)
{
    // 8 x 8 DXT1 with 4 levels, every block one colour per level: red, green, blue, white.
    SDdsLayout layout;
    layout.nWidth = layout.nHeight = 8;
    layout.nLevels = 4;
    layout.nFourCC = GFXFMT_DXT1;
    std::vector<uint8_t> arrFile = BuildDdsHeader(layout);
    const uint16_t arrColors[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const int arrBlocks[4] = {4, 1, 1, 1};
    for (int nLevel = 0; nLevel < 4; ++nLevel) {
        const uint8_t nLow = uint8_t(arrColors[nLevel]), nHigh = uint8_t(arrColors[nLevel] >> 8);
        for (int i = 0; i < arrBlocks[nLevel]; ++i)
            arrFile.insert(arrFile.end(), {nLow, nHigh, nLow, nHigh, 0, 0, 0, 0});  // every texel colour 0
    }
    CGfxTexture* pTexture = nullptr;
    SImageInfo info;
    ASSERT_EQ(CreateTextureFromFileInMemory(m_device, arrFile.data(), int(arrFile.size()), 0, 0, GFXFMT_A8R8G8B8,
                                            GFXPOOL_MANAGED, 2, &info, &pTexture), GFX_OK)
        << (m_errors.Reports().empty() ? "" : m_errors.Reports()[0]);
    EXPECT_EQ(info.nFormat, uint32_t(GFXFMT_DXT1));
    EXPECT_EQ(info.nMipLevels, 4u);
    SGfxSurfaceDesc desc;
    pTexture->GetLevelDesc(0, desc);
    EXPECT_EQ(desc.nWidth, 2u);
    EXPECT_EQ(pTexture->GetFormat(), uint32_t(GFXFMT_A8R8G8B8));
    EXPECT_EQ(Texel(*pTexture, 0, 1, 1), 0xFF0000FFu);
    EXPECT_EQ(Texel(*pTexture, 1, 0, 0), 0xFFFFFFFFu);
    pTexture->Release();
}

TEST_F(CTextureFileTest, SavedImagesReadBackThroughTheImageReaders)
{
    CGfxSurface* pSurface = nullptr;
    ASSERT_EQ(m_device.CreateOffscreenPlainSurface(3, 2, GFXFMT_A8R8G8B8, GFXPOOL_SCRATCH, &pSurface), GFX_OK);
    const uint32_t arrPixels[6] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203};
    for (int y = 0; y < 2; ++y)
        std::memcpy(pSurface->GetBits() + y * pSurface->GetPitch(), arrPixels + y * 3, 12);
    CTempDir dir;
    for (EImageFileFormat eFormat : {IMAGE_FILE_BMP, IMAGE_FILE_TGA}) {
        const std::string strPath = dir.File(eFormat == IMAGE_FILE_BMP ? "a.bmp" : "a.tga");
        ASSERT_TRUE(SaveSurfaceToFile(strPath.c_str(), eFormat, *pSurface));
        std::ifstream file(strPath, std::ios::binary);
        const std::string strData((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        uint32_t* pRead = nullptr;
        int nWidth = 0, nHeight = 0, bAlpha = 0;
        const int bOk = eFormat == IMAGE_FILE_BMP
                            ? LoadBmpImage(strData.data(), int(strData.size()), pRead, nWidth, nHeight)
                            : LoadTgaImage(nWidth, strData.data(), int(strData.size()), pRead, nHeight, bAlpha);
        ASSERT_TRUE(bOk) << strPath;
        ASSERT_EQ(nWidth, 3);
        ASSERT_EQ(nHeight, 2);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(pRead[i] & 0xFFFFFF, arrPixels[i] & 0xFFFFFF) << strPath << " pixel " << i;
        ThreadFree(pRead);
    }
    pSurface->Release();
}

TEST_F(CTextureFileTest, CubeMapsNeedSixSquareFaces)
{
    const std::vector<uint8_t> arrCube = MakeDds(4, 0xFF00FF00, 1, true);
    const std::vector<uint8_t> arrFlat = MakeDds(4, 0xFF00FF00, 1, false);
    CGfxCubeTexture* pCube = nullptr;
    EXPECT_EQ(CreateCubeTextureFromFileInMemory(m_device, arrFlat.data(), int(arrFlat.size()), 0, 0, GFXFMT_UNKNOWN,
                                                GFXPOOL_MANAGED, nullptr, &pCube), GFXERR_INVALIDDATA);
    ASSERT_EQ(CreateCubeTextureFromFileInMemory(m_device, arrCube.data(), int(arrCube.size()), 0, 0, GFXFMT_UNKNOWN,
                                                GFXPOOL_MANAGED, nullptr, &pCube), GFX_OK);
    EXPECT_EQ(pCube->GetLevelCount(), 3u);
    uint32_t nTexel = 0;
    std::memcpy(&nTexel, pCube->Face(5, 0)->GetBits(), 4);
    EXPECT_EQ(nTexel, 0xFF00FF00u);
    pCube->Release();
}

} // namespace

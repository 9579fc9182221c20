/*
 * Image files are built in memory, loaded on a null device, and the resulting texels are compared
 * with values worked out by hand. The cases cover generated and stored mip levels, format
 * conversion, saving and reading back, refused files and cube maps. The small TGA and BMP builders
 * let a header disagree with the data behind it, which is what the refusal test relies on.
 * Textures and surfaces a test obtains are released by that test.
 */
#include "3dengineex/D3DInterface/TextureFile.h"

#include "TextureFixture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/ImageReader.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

class CTextureFileTest : public ::testing::Test {
protected:
    CTextureFileTest() : m_device(SGfxPresentParams()) {}
    // Works for 32-bit formats only, as x is scaled by 4 bytes. Rows are found through the pitch,
    // which need not equal the width times 4.
    uint32_t Texel(CGfxTexture& texture, uint32_t nLevel, uint32_t x, uint32_t y)
    {
        CGfxSurface* pLevel = texture.Level(nLevel);
        uint32_t v = 0;
        std::memcpy(&v, pLevel->GetBits() + y * pLevel->GetPitch() + x * 4, 4);
        return v;
    }

    // Declared before the device, so it is constructed first and outlives it.
    CErrorCapture m_errors;
    CNullGfxDevice m_device;
};

TEST_F(CTextureFileTest, PngThroughTheDecoderWithAGeneratedChain)
{
    // 3 x 2 RGBA: red, green, blue / white, black, half-transparent grey.
    const uint8_t arrRgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                               255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 128};
    std::vector<uint8_t> arrPng;
    // The callback appends, so the result is right however many pieces the encoder delivers. The
    // final 12 is the row stride, 3 pixels of 4 bytes.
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
    // A 3 x 2 image halves to 1 x 1, which makes two levels.
    EXPECT_EQ(pTexture->GetLevelCount(), 2u);
    EXPECT_EQ(Texel(*pTexture, 0, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Texel(*pTexture, 0, 2, 0), 0xFF0000FFu);
    // Colour stays 0x80 beside an alpha of 0x80, so the loader does not multiply colour by alpha.
    EXPECT_EQ(Texel(*pTexture, 0, 2, 1), 0x80808080u);
    // The small level repeats the red texel at 0, 0; averaging would have mixed in its neighbours.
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
    // DXT1 stores 4 x 4 blocks, so the 8 x 8 level takes four. The 4 x 4, 2 x 2 and 1 x 1 levels
    // take one whole block each.
    const int arrBlocks[4] = {4, 1, 1, 1};
    for (int nLevel = 0; nLevel < 4; ++nLevel) {
        // Each block is two 16-bit 5:6:5 colours, low byte first, then four bytes of texel
        // indices. With both colours equal and the indices zero, the block has a single colour.
        const uint8_t nLow = uint8_t(arrColors[nLevel]), nHigh = uint8_t(arrColors[nLevel] >> 8);
        for (int i = 0; i < arrBlocks[nLevel]; ++i)
            arrFile.insert(arrFile.end(), {nLow, nHigh, nLow, nHigh, 0, 0, 0, 0});  // every texel colour 0
    }
    CGfxTexture* pTexture = nullptr;
    SImageInfo info;
    // Skipping 2 levels drops the red 8 x 8 and green 4 x 4 ones. The blue 2 x 2 level becomes
    // level 0 and the white 1 x 1 level becomes level 1.
    ASSERT_EQ(CreateTextureFromFileInMemory(m_device, arrFile.data(), int(arrFile.size()), 0, 0, GFXFMT_A8R8G8B8,
                                            GFXPOOL_MANAGED, 2, &info, &pTexture), GFX_OK)
        << (m_errors.Reports().empty() ? "" : m_errors.Reports()[0]);
    // The info describes the file, still DXT1 with 4 levels, although the texture is 2 texels wide
    // and converted to A8R8G8B8.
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
    // Copied row by row, because the surface pitch may be larger than the 12 bytes of a row.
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
        // The two readers take their arguments in different orders, and only the TGA one reports
        // alpha.
        const int bOk = eFormat == IMAGE_FILE_BMP
                            ? LoadBmpImage(strData.data(), int(strData.size()), pRead, nWidth, nHeight)
                            : LoadTgaImage(nWidth, strData.data(), int(strData.size()), pRead, nHeight, bAlpha);
        ASSERT_TRUE(bOk) << strPath;
        ASSERT_EQ(nWidth, 3);
        ASSERT_EQ(nHeight, 2);
        // The mask leaves alpha out of the comparison. Matching index by index also proves that
        // the rows come back top first, whatever order the file keeps them in.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(pRead[i] & 0xFFFFFF, arrPixels[i] & 0xFFFFFF) << strPath << " pixel " << i;
        // The reader allocates the pixels and the caller frees them, once per format.
        ThreadFree(pRead);
    }
    pSurface->Release();
}

// An 18-byte true-colour TGA header (24 bits, rows bottom first) followed by nPixelBytes bytes.
std::vector<uint8_t> TgaFile(uint16_t nWidth, uint16_t nHeight, size_t nPixelBytes)
{
    // The pixel byte count is independent of the width and height, so a header can claim more than
    // the file holds. Pixel bytes of 0x40 decode to the grey 0x404040.
    std::vector<uint8_t> arrFile(18 + nPixelBytes, 0x40);
    std::fill_n(arrFile.begin(), 18, uint8_t(0));
    // Type 2 is uncompressed true colour.
    arrFile[2] = 2;
    arrFile[12] = uint8_t(nWidth), arrFile[13] = uint8_t(nWidth >> 8);
    arrFile[14] = uint8_t(nHeight), arrFile[15] = uint8_t(nHeight >> 8);
    arrFile[16] = 24;
    return arrFile;
}

// A 24-bit BMP of 2 x 2 pixels with one header field (at nOffset, 16 bits) changed.
std::vector<uint8_t> BmpFile(size_t nOffset, uint16_t nValue)
{
    // Two 24-bit pixels take 6 bytes, padded to 8 per row, so two rows need 16 bytes after the 54
    // of headers. That gives the 70 stored as the file size.
    std::vector<uint8_t> arrFile(54 + 16, 0x40);
    const uint8_t arrHeaders[54] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,
                                    1, 0, 24, 0};
    std::copy(std::begin(arrHeaders), std::end(arrHeaders), arrFile.begin());
    // Written after the valid headers, so just this field is wrong. Offset 18 is the low half of
    // the width, 26 the plane count and 28 the bits per pixel.
    arrFile[nOffset] = uint8_t(nValue), arrFile[nOffset + 1] = uint8_t(nValue >> 8);
    return arrFile;
}

// Every texture file that is refused says so, and none is padded out to the size its header claims:
// a 1 KB file claiming 8192 x 8192 texels must not become a 256 MB texture.
TEST_F(CTextureFileTest, DamagedOrAbsurdImagesAreRefusedWithAReport)
{
    // The third case is the tightest: 4 x 4 pixels of 3 bytes need 48, and the file has 47.
    const struct {
        const char* szCase;
        std::vector<uint8_t> arrFile;
    } arrCases[] = {
        {"truncated TGA", TgaFile(8192, 8192, 1024)},
        {"absurd TGA", TgaFile(65535, 65535, 64)},
        {"TGA one byte short", TgaFile(4, 4, 4 * 4 * 3 - 1)},
        {"BMP of 8 bits", BmpFile(28, 8)},
        {"BMP of two planes", BmpFile(26, 2)},
        {"BMP of absurd width", BmpFile(18, 0xFFFF)},
        {"PNG signature, then noise", [] { std::vector<uint8_t> v(64, 0x33); std::copy_n("\x89PNG\r\n\x1a\n", 8, v.begin()); return v; }()},
    };
    for (const auto& c : arrCases) {
        // Cleared for each case, so that a report left by an earlier file cannot satisfy the check
        // below.
        m_errors.Clear();
        CGfxTexture* pTexture = nullptr;
        EXPECT_EQ(CreateTextureFromFileInMemory(m_device, c.arrFile.data(), int(c.arrFile.size()), 1, 0, GFXFMT_UNKNOWN,
                                                GFXPOOL_MANAGED, 0, nullptr, &pTexture), GFXERR_INVALIDDATA) << c.szCase;
        EXPECT_EQ(pTexture, nullptr) << c.szCase;
        EXPECT_FALSE(m_errors.Reports().empty()) << c.szCase;
    }
    // The same readers take a whole file.
    const std::vector<uint8_t> arrWhole = TgaFile(4, 4, 4 * 4 * 3);
    CGfxTexture* pTexture = nullptr;
    ASSERT_EQ(CreateTextureFromFileInMemory(m_device, arrWhole.data(), int(arrWhole.size()), 1, 0, GFXFMT_UNKNOWN,
                                            GFXPOOL_MANAGED, 0, nullptr, &pTexture), GFX_OK);
    // Loading the full 48 bytes shows that the missing byte caused the refusal above. A 24-bit
    // file has no alpha, so the texel becomes opaque.
    EXPECT_EQ(Texel(*pTexture, 0, 3, 3), 0xFF404040u);
    pTexture->Release();
}

TEST_F(CTextureFileTest, CubeMapsNeedSixSquareFaces)
{
    // The two files differ only in the last argument, so the flat one is refused for not being a
    // cube map.
    const std::vector<uint8_t> arrCube = MakeDds(4, 0xFF00FF00, 1, true);
    const std::vector<uint8_t> arrFlat = MakeDds(4, 0xFF00FF00, 1, false);
    CGfxCubeTexture* pCube = nullptr;
    EXPECT_EQ(CreateCubeTextureFromFileInMemory(m_device, arrFlat.data(), int(arrFlat.size()), 0, 0, GFXFMT_UNKNOWN,
                                                GFXPOOL_MANAGED, nullptr, &pCube), GFXERR_INVALIDDATA);
    ASSERT_EQ(CreateCubeTextureFromFileInMemory(m_device, arrCube.data(), int(arrCube.size()), 0, 0, GFXFMT_UNKNOWN,
                                                GFXPOOL_MANAGED, nullptr, &pCube), GFX_OK);
    // A face of 4 x 4 gives levels of 4, 2 and 1 texels.
    EXPECT_EQ(pCube->GetLevelCount(), 3u);
    uint32_t nTexel = 0;
    // Face 5 is the last of the six, so a loader that filled only the earlier faces would fail
    // here.
    std::memcpy(&nTexel, pCube->Face(5, 0)->GetBits(), 4);
    EXPECT_EQ(nTexel, 0xFF00FF00u);
    pCube->Release();
}

} // namespace

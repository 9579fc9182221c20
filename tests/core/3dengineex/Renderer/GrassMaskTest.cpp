/*
 * Builds small bitmaps in memory and checks how they are decoded into grey values, combined into
 * edge masks and turned into the renderer's texture list. The source picture holds eight 32x32
 * masks whose greys tell both the mask and the row, so a single texel shows which source it came
 * from. Damaged variants are made by changing or cutting a good file.
 */
#include "../D3DInterface/NullInterfaceFixture.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Renderer/GrassMask.h"
#include "common/TempDir.h"
#include "tools/lib/BmpWriter.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr int W = EDGE_MASK_SOURCE_WIDTH, H = EDGE_MASK_SOURCE_HEIGHT;

// A distinct grey per source mask and row: mask k is 10 + 20 k, plus its row inside the block.
uint32_t GreyAt(int x, int y)
{
    // The blocks are numbered column by column with the lower one first. Pixel (40, 63) lies in
    // column 1, lower row, so k = 2 and its grey is 10 + 40 + 31 = 81. The largest value is 10 +
    // 140 + 31 = 181, which still fits a byte.
    const int k = (x / 32) * 2 + (y < 32 ? 1 : 0);
    return uint32_t(10 + 20 * k + (y % 32));
}

std::vector<uint8_t> SourceBitmap(int nBits, bool bTopDown, int nWidth = W)
{
    std::vector<uint32_t> arrPixels(size_t(nWidth) * H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const uint32_t g = GreyAt(x % W, y);
            arrPixels[size_t(y) * size_t(nWidth) + size_t(x)] = nBits == 8 ? g : (g << 16 | g << 8 | g);
        }
    }
    // The palette maps each index to the same grey, so an 8-bit file must decode to the same
    // values as a 24-bit one.
    std::vector<uint32_t> arrPalette(256);
    for (uint32_t i = 0; i < 256; ++i)
        arrPalette[i] = i << 16 | i << 8 | i;
    SBmpLayout layout;
    layout.nWidth = nWidth;
    layout.nHeight = H;
    layout.nBits = nBits;
    layout.bTopDown = bTopDown;
    return BuildBmp(layout, arrPixels.data(), arrPalette);
}

// An 8-bit source with a palette of nColours grey entries, declaring nUsed of them, every pixel nIndex.
std::vector<uint8_t> PaletteBitmap(int nColours, uint32_t nUsed, uint32_t nIndex)
{
    std::vector<uint32_t> arrPixels(size_t(W) * H, nIndex);
    std::vector<uint32_t> arrPalette(size_t(nColours), 0x808080);
    SBmpLayout layout;
    layout.nWidth = W;
    layout.nHeight = H;
    layout.nBits = 8;
    // The declared count is set apart from the number of entries given, so the header can claim
    // more colours than the palette has.
    layout.nUsedColours = nUsed;
    return BuildBmp(layout, arrPixels.data(), arrPalette);
}

// Takes the file by value, so the caller's bytes stay as they were. In the bitmap header, offset
// 28 is the low byte of the bit depth and offset 30 the low byte of the compression.
std::vector<uint8_t> Patched(std::vector<uint8_t> arrFile, size_t nOffset, uint8_t nValue)
{
    arrFile[nOffset] = nValue;
    return arrFile;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> arrFile, size_t nBytes)
{
    arrFile.resize(arrFile.size() - nBytes);
    return arrFile;
}

class GrassMaskTest : public CNullInterfaceTest {};

} // namespace

TEST_F(GrassMaskTest, SourceBitmapsAreCheckedBeforeTheirPixelsAreRead)
{
    struct SCase {
        const char* szName;
        std::vector<uint8_t> arrFile;
        // An empty text means the file must be refused with exactly one report, whose wording is
        // not checked.
        const char* szReport;  // null: accepted
    };
    // The two files that declare 100000 colours differ in the entries they really hold: with 4 the
    // file is refused, with 256 it is accepted. The oversized count alone is therefore no reason
    // to refuse.
    const SCase arrCases[] = {
        {"24 bits bottom-up", SourceBitmap(24, false), nullptr},
        {"8 bits top-down", SourceBitmap(8, true), nullptr},
        {"16 bits", Patched(SourceBitmap(24, false), 28, 16), "Must be 24 or 8 bit bitmap !"},
        {"compressed", Patched(SourceBitmap(24, false), 30, 1), "Compression not supported !"},
        {"64 wide", SourceBitmap(24, false, 64), "Must be 128x64 bitmap !"},
        {"no signature", Patched(SourceBitmap(24, false), 0, 'X'), ""},
        {"pixels cut short", Cut(SourceBitmap(24, false), 100), "Bitmap pixel data cut short !"},
        {"palette count past 256 and the file", PaletteBitmap(4, 100000, 0), "Damaged bitmap palette !"},
        {"pixel beyond the palette", PaletteBitmap(4, 4, 9), "names colour 9 of a palette of 4"},
        {"palette count clamped to 256", PaletteBitmap(256, 100000, 255), nullptr},
    };
    for (const SCase& c : arrCases) {
        m_errors.Clear();
        std::vector<uint8_t> arrGrey(size_t(W) * H, 0);
        const bool bAccepted = DecodeEdgeMaskSource(c.arrFile.data(), c.arrFile.size(), arrGrey.data());
        EXPECT_EQ(bAccepted, c.szReport == nullptr) << c.szName;
        if (c.szReport && *c.szReport) {
            EXPECT_TRUE(m_errors.Contains(c.szReport)) << c.szName;
        } else if (c.szReport) {
            EXPECT_EQ(m_errors.Count(), 1u) << c.szName;
        }
    }
}

// The grey at (0, 0) is 30, from mask 1 in row 0. Had the rows come out upside down, it would be
// 41, from mask 0 in its last row.
TEST_F(GrassMaskTest, RowsComeOutTopFirstWhateverTheFilesOrder)
{
    for (const auto& [nBits, bTopDown] : {std::pair{24, false}, std::pair{24, true}, std::pair{8, false}}) {
        const std::vector<uint8_t> arrFile = SourceBitmap(nBits, bTopDown);
        std::vector<uint8_t> arrGrey(size_t(W) * H, 0);
        ASSERT_TRUE(DecodeEdgeMaskSource(arrFile.data(), arrFile.size(), arrGrey.data()));
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{127, 0}, std::pair{40, 63}, std::pair{100, 33}})
            EXPECT_EQ(arrGrey[size_t(y) * W + size_t(x)], GreyAt(x, y)) << nBits << " " << bTopDown;
    }
}

// For index 0xE3 the bits 2, 3 and 4 are clear, so masks 2, 3 and 4 compete and mask 2 wins with
// 50 + y. The greys of neighbouring masks overlap, but the minimum is taken between texels of the
// same row, where the lower k is always darker.
TEST_F(GrassMaskTest, EachMaskIsTheMinimumOfTheMasksWhoseBitIsClear)
{
    const std::vector<uint8_t> arrFile = SourceBitmap(24, false);
    std::vector<uint8_t> arrGrey(size_t(W) * H, 0);
    ASSERT_TRUE(DecodeEdgeMaskSource(arrFile.data(), arrFile.size(), arrGrey.data()));
    uint8_t arrMask[32 * 32];
    struct SCase {
        int nIndex;
        int nDarkest;  // the source mask k that gives every texel, or -1 for white
    };
    // Mask k's grey rises with k, so the lowest clear bit decides.
    const SCase arrCases[] = {{255, -1}, {0, 0}, {0xFE, 0}, {0xFD, 1}, {0x7F, 7}, {0xF0, 0}, {0xE3, 2}};
    for (const SCase& c : arrCases) {
        ComputeEdgeMask(arrGrey.data(), c.nIndex, arrMask);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 31}, std::pair{5, 17}}) {
            const uint8_t nExpected = c.nDarkest < 0 ? 255 : uint8_t(10 + 20 * c.nDarkest + y);
            EXPECT_EQ(arrMask[y * 32 + x], nExpected) << c.nIndex << " at " << x << "," << y;
        }
    }
}

TEST_F(GrassMaskTest, TheRendererListGetsAllMasksAlsoWithoutASource)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Liquids");
    SetEngineDataPaths(dir.Path().string().c_str());
    std::vector<c_D3DTEXTURE*> arrTextures;
    BuildEdgeMaskTextures(arrTextures);
    EXPECT_TRUE(m_errors.Contains("Cannot open ["));
    EXPECT_EQ(arrTextures.size(), 256u);

    const std::vector<uint8_t> arrFile = SourceBitmap(8, false);
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // before the next build reads it.
    std::ofstream(dir.File("Liquids/LavaMaskSource.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(arrFile.data()), std::streamsize(arrFile.size()));
    // The list still holds the 256 textures of the first build; the size check shows that a second
    // build replaces them and does not append.
    BuildEdgeMaskTextures(arrTextures);
    ASSERT_EQ(arrTextures.size(), 256u);
    SGfxLockedRect locked;
    ASSERT_EQ(arrTextures[0]->m_pTexture->LockRect(0, locked, nullptr, 0), GFX_OK);
    // Index 0 has every bit clear, so its first texel is the minimum over all eight masks: mask 0,
    // row 0, which is 10.
    EXPECT_EQ(static_cast<const uint8_t*>(locked.pBits)[0], 10);
    arrTextures[0]->m_pTexture->UnlockRect(0);
    ReleasePassTextures(arrTextures);
    EXPECT_TRUE(arrTextures.empty());
    // The data path is shared engine state that outlives the test, so it must not keep naming the
    // temporary directory.
    SetEngineDataPaths("");
}

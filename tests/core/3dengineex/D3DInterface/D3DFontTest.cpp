/*
 * Checks how c_D3DFONT builds, caches, measures and draws its glyph atlas, using the interface on
 * the null device. Create either reads a cache file under the engine data folder or makes the
 * atlas and writes that file, so each test gets its own temporary folder before the first font is
 * made. Results are read back along three paths: raw texels of the atlas, glyph rectangles, and
 * the draw calls the null device recorded. The device belongs to the fixture, so a test that
 * counts calls or alters the capabilities affects the steps that follow it within that test.
 */
#include "3dengineex/D3DInterface/D3DFont.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "NullInterfaceFixture.h"
#include "common/TempDir.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The interface on the null device with a data folder for the font cache.
class D3DFontTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        // Must come before the first Create, because the font cache is written below this folder.
        SetEngineDataPaths(m_dir.Path().string().c_str());
        // Text is drawn with buffer draws, which are dropped outside a scene, so the scene stays
        // open for the whole test.
        m_pInterface->BeginScene();
    }
    void TearDown() override
    {
        m_pInterface->EndScene();
        CNullInterfaceTest::TearDown();
    }
    // The arguments of Create make up the name of the cache file, so two calls with the same
    // height share one file and the second can read what the first wrote.
    std::unique_ptr<c_D3DFONT> MakeFont(int nHeight)
    {
        auto pFont = std::make_unique<c_D3DFONT>();
        EXPECT_TRUE(pFont->Create("Fixedsys", nHeight, 0, 0, 0, 400, 0, 0, 0, 238));
        return pFont;
    }
    // Copies the top level of the atlas into one tight array of two bytes a texel, so that two
    // fonts can be compared directly and texel (x, y) is found at (y * width + x) * 2.
    static std::vector<uint8_t> Texels(const c_D3DFONT& font)
    {
        const CGfxSurface* pLevel = font.GetTexture()->m_pTexture->Level(0);
        const SGfxSurfaceDesc& desc = pLevel->GetDesc();
        std::vector<uint8_t> arrTexels;
        for (uint32_t y = 0; y < desc.nHeight; ++y) {
            // Rows are stepped by the pitch, which may be larger than the row's own bytes; the
            // padding is left out of the copy.
            const uint8_t* pRow = pLevel->GetBits() + size_t(y) * pLevel->GetPitch();
            arrTexels.insert(arrTexels.end(), pRow, pRow + desc.nWidth * 2);
        }
        return arrTexels;
    }
    // Returns one entry for each DrawPrimitive call, the triangle count of that batch. The
    // recorded calls are cleared first, so the batches of an earlier draw are not counted again.
    std::vector<uint32_t> DrawnTriangles(const c_D3DFONT& font, const char* szText, const int arrClip[4])
    {
        m_pDevice->ClearCalls();
        const_cast<c_D3DFONT&>(font).DrawText(szText, arrClip, 0xFFFFFFFF, nullptr, nullptr, 1.0f);
        std::vector<uint32_t> arrTriangles;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::DrawPrimitive)
                arrTriangles.push_back(call.c);
        }
        return arrTriangles;
    }

    CTempDir m_dir;
};

} // namespace

TEST_F(D3DFontTest, ASecondCreationReadsTheCacheFileOfTheFirst)
{
    const auto pFirst = MakeFont(9);
    const std::string strCache = pFirst->GetCachePath();
    EXPECT_NE(strCache.find("FontsCache/FNT_Fixedsys_9_0_0_0_400_0_0_0_238.xfn"), std::string::npos);
    ASSERT_TRUE(std::filesystem::exists(strCache));
    const auto pSecond = MakeFont(9);
    // Compares the whole glyph table from glyph 0 byte by byte, so cached rectangles must come
    // back bit for bit, not just nearly equal.
    EXPECT_EQ(std::memcmp(&pFirst->GetGlyph(0), &pSecond->GetGlyph(0), sizeof(SFontGlyph) * FONT_GLYPHS), 0);
    EXPECT_EQ(pFirst->GetSpacing(), pSecond->GetSpacing());
    EXPECT_EQ(pFirst->GetScale(), pSecond->GetScale());
    EXPECT_EQ(Texels(*pFirst), Texels(*pSecond));
    // Covered texels are white with coverage alpha; the atlas is not empty.
    size_t nCovered = 0;
    const std::vector<uint8_t> arrTexels = Texels(*pFirst);
    for (size_t i = 0; i < arrTexels.size(); i += 2) {
        // Joins the two bytes low byte first. The upper four bits are the coverage and the lower
        // twelve the colour, so 0x8FFF is a half covered white texel while 0x8000 would fail.
        const uint16_t nTexel = uint16_t(arrTexels[i] | arrTexels[i + 1] << 8);
        EXPECT_TRUE(nTexel == 0 || (nTexel & 0x0FFF) == 0x0FFF) << i;
        nCovered += nTexel != 0;
    }
    EXPECT_GT(nCovered, 100u);
    EXPECT_EQ(m_errors.Count(), 0u);
}

// Styles the face file lacks are made: italic slants a character (its top leans right of its foot),
// underline and strike-out cover rows of every cell, even a space's, low and in the middle.
TEST_F(D3DFontTest, ItalicUnderlineStrikeOutAndEscapementAreSynthesised)
{
    // Covered texels of a character's cell, row by row.
    const auto cell = [](const c_D3DFONT& font, uint8_t c) {
        const std::vector<uint8_t> arrTexels = Texels(font);
        const SGfxSurfaceDesc& desc = font.GetTexture()->m_pTexture->Level(0)->GetDesc();
        const SFontGlyph& glyph = font.GetGlyph(c);
        // Glyph rectangles are stored as fractions of the atlas. Multiplying by its size and
        // rounding gives back whole texels, where plain truncation could lose one: 4.9999 must
        // become 5.
        const int x0 = int(std::lround(glyph.fLeft * float(desc.nWidth))), x1 = int(std::lround(glyph.fRight * float(desc.nWidth)));
        const int y0 = int(std::lround(glyph.fTop * float(desc.nHeight))), y1 = int(std::lround(glyph.fBottom * float(desc.nHeight)));
        std::vector<std::vector<int>> arrRows;
        for (int y = y0; y < y1; ++y) {
            arrRows.emplace_back();
            for (int x = x0; x < x1; ++x) {
                const size_t i = (size_t(y) * desc.nWidth + size_t(x)) * 2;
                // Either byte being set means the texel is covered; the column is kept relative to
                // the cell, so cells from different places in the atlas can be compared.
                if (arrTexels[i] | arrTexels[i + 1])
                    arrRows.back().push_back(x - x0);
            }
        }
        return arrRows;
    };
    const auto make = [](int bItalic, int bUnderline, int bStrikeOut) {
        auto pFont = std::make_unique<c_D3DFONT>();
        EXPECT_TRUE(pFont->Create("Fixedsys", 24, 0, 0, 0, 400, bItalic, bUnderline, bStrikeOut, 238));
        return pFont;
    };
    // The mean column of the covered texels in the top and bottom quarters of a cell.
    const auto lean = [](const std::vector<std::vector<int>>& arrRows) {
        // Averages the columns over rows nFrom up to but not including nTo. Rows without covered
        // texels add nothing, and a range with none at all gives 0 instead of a division by zero.
        const auto mean = [&](size_t nFrom, size_t nTo) {
            double fSum = 0;
            int nCount = 0;
            for (size_t r = nFrom; r < nTo; ++r)
                for (int x : arrRows[r])
                    fSum += x, ++nCount;
            return nCount ? fSum / nCount : 0.0;
        };
        // Mean column of the upper half less that of the lower half: positive when the character
        // leans right, negative when it leans left. With means of 7 above and 4 below the result
        // is 3.
        return mean(0, arrRows.size() / 2) - mean(arrRows.size() / 2, arrRows.size());
    };
    const auto pPlain = make(0, 0, 0), pItalic = make(1, 0, 0);
    // Measured against the plain font, since the plain letter need not have a lean of exactly 0;
    // the margin of one texel keeps rounding from deciding the test.
    EXPECT_GT(lean(cell(*pItalic, 'I')), lean(cell(*pPlain, 'I')) + 1.0);
    // An escapement of 15 degrees turns each character anticlockwise (its top to the left); the cells
    // are measured unturned, so the layout stays that of the plain font.
    auto pTurned = std::make_unique<c_D3DFONT>();
    EXPECT_TRUE(pTurned->Create("Fixedsys", 24, 0, 150, 150, 400, 0, 0, 0, 238));
    EXPECT_LT(lean(cell(*pTurned, 'I')), lean(cell(*pPlain, 'I')) - 1.0);
    EXPECT_EQ(std::memcmp(&pTurned->GetGlyph('I'), &pPlain->GetGlyph('I'), sizeof(SFontGlyph)), 0);

    const auto covered = [](const std::vector<std::vector<int>>& arrRows) {
        std::vector<size_t> arrCovered;
        for (size_t r = 0; r < arrRows.size(); ++r)
            if (!arrRows[r].empty())
                arrCovered.push_back(r);
        return arrCovered;
    };
    // A plain space has no covered texels, so whatever the next cells contain comes from the line
    // alone.
    EXPECT_TRUE(covered(cell(*pPlain, ' ')).empty());
    const auto arrUnder = covered(cell(*make(0, 1, 0), ' ')), arrStrike = covered(cell(*make(0, 0, 1), ' '));
    const size_t nRows = cell(*pPlain, ' ').size();
    ASSERT_FALSE(arrUnder.empty());
    ASSERT_FALSE(arrStrike.empty());
    // The underline lies wholly in the lower half of the cell; the strike-out ends above it and
    // starts below the first quarter.
    EXPECT_GT(arrUnder.front(), nRows / 2);
    EXPECT_LT(arrStrike.back(), arrUnder.front());
    EXPECT_GT(arrStrike.front(), nRows / 4);
}

TEST_F(D3DFontTest, ADamagedCacheFileIsReportedAndTheFontMadeAnew)
{
    // The font itself is gone after this statement, but its cache file stays on disk to be
    // damaged.
    const std::string strCache = MakeFont(9)->GetCachePath();
    std::vector<char> arrFile(std::filesystem::file_size(strCache));
    std::ifstream(strCache, std::ios::binary).read(arrFile.data(), std::streamsize(arrFile.size()));
    // Two kinds of damage: the first half of a valid file, which may still begin correctly, and 64
    // bytes that were never a font file.
    const std::vector<std::vector<char>> arrDamaged = {
        std::vector<char>(arrFile.begin(), arrFile.begin() + std::streamsize(arrFile.size() / 2)),
        std::vector<char>(64, 'x'),
    };
    for (const std::vector<char>& arrBytes : arrDamaged) {
        // The stream is a temporary, so the file is flushed and closed before MakeFont opens it.
        std::ofstream(strCache, std::ios::binary | std::ios::trunc).write(arrBytes.data(), std::streamsize(arrBytes.size()));
        m_errors.Clear();
        const auto pFont = MakeFont(9);
        EXPECT_GE(m_errors.Count(), 1u);
        EXPECT_NE(pFont->GetTexture(), nullptr);
        // The full size is back, so the damaged file was replaced and the next creation can use
        // the cache again.
        EXPECT_EQ(std::filesystem::file_size(strCache), arrFile.size());
    }
}

TEST_F(D3DFontTest, AnAlphabetTooLargeForTheDeviceShrinksAndDrawsAtItsOwnSize)
{
    const auto pLarge = MakeFont(40);
    const int nAtlas = pLarge->GetTexture()->m_nWidth;
    EXPECT_GT(nAtlas, 128);
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 192 & 191 is
    // 128.
    EXPECT_EQ(nAtlas & (nAtlas - 1), 0);
    const SFontExtent full = pLarge->GetTextExtent("Quellmoor", 1.0f);

    SGfxCaps caps = m_pDevice->GetCaps();
    caps.nMaxTextureWidth = 128;
    m_pDevice->SetCaps(caps);
    auto pSmall = std::make_unique<c_D3DFONT>();
    // Strike-out is part of the cache file's name. Setting it keeps this font from reading the
    // atlas that pLarge has just cached, which is wider than the 128 texels now allowed.
    ASSERT_TRUE(pSmall->Create("Fixedsys", 40, 0, 0, 0, 400, 0, 0, 1, 238));
    EXPECT_EQ(pSmall->GetTexture()->m_nWidth, 128);
    EXPECT_LT(pSmall->GetScale(), 1.0f);
    const SFontExtent shrunk = pSmall->GetTextExtent("Quellmoor", 1.0f);
    // The extent is divided back by the scale, so text keeps about its full size; the 20 percent
    // leaves room for the rounding of the smaller glyphs.
    EXPECT_NEAR(shrunk.nWidth, full.nWidth, full.nWidth * 0.2);
    EXPECT_NEAR(shrunk.nHeight, full.nHeight, full.nHeight * 0.2);
}

TEST_F(D3DFontTest, TextIsMeasuredByLinesAndDrawnInBatchesCutToTheClip)
{
    const auto pFont = MakeFont(9);
    const SFontExtent one = pFont->GetTextExtent("A", 1.0f);
    const SFontExtent two = pFont->GetTextExtent("A\r\nAA", 1.0f);
    // The width is that of the longest line, and "\r\n" counts as one line end, not two.
    EXPECT_EQ(two.nWidth, 2 * one.nWidth);
    EXPECT_EQ(two.nHeight, 2 * one.nHeight);
    // Empty text still has the height of one line, while a null text has none.
    EXPECT_EQ(pFont->GetTextExtent("", 1.0f).nHeight, one.nHeight);
    EXPECT_EQ(pFont->GetTextExtent(nullptr, 1.0f).nHeight, 0);

    const int arrScreen[4] = {0, 0, 4096, 4096};
    // 200 glyphs of two triangles make 400, sent as a full batch of 256 (128 glyphs) and the
    // remaining 144.
    EXPECT_EQ(DrawnTriangles(*pFont, std::string(200, 'A').c_str(), arrScreen), (std::vector<uint32_t>{256, 144}));
    // Three visible characters give six triangles; the space and the line end give none.
    EXPECT_EQ(DrawnTriangles(*pFont, "A B\r\nC", arrScreen), (std::vector<uint32_t>{6}));
    // A narrow clip: glyph boxes (padded by the spacing on both sides) that begin before its right edge
    // are drawn, cut; the others lie outside but still advance the pen.
    const int nRight = one.nWidth * 5 / 2;
    const int arrNarrow[4] = {0, 0, nRight, 4096};
    uint32_t nInside = 0;
    for (int i = 0; i < 6; ++i)
        nInside += float(i * one.nWidth) - float(pFont->GetSpacing()) - 0.5f < float(nRight);
    // Makes sure the clip leaves out at least one glyph, or the next check would not show any
    // clipping.
    ASSERT_LT(nInside, 6u);
    EXPECT_EQ(DrawnTriangles(*pFont, "AAAAAA", arrNarrow), (std::vector<uint32_t>{2 * nInside}));
    EXPECT_TRUE(DrawnTriangles(*pFont, "AAAAAA", nullptr).empty());
}

TEST_F(D3DFontTest, SceneTextIsCentredAndLeavesOutSpacesAndLineEnds)
{
    const auto pFont = MakeFont(9);
    // Starts with a stale value, to show that the function empties the list even when it has
    // nothing to add.
    std::vector<float> arrVertices{1.0f};
    pFont->BuildText3D("  \r\n ", arrVertices);
    EXPECT_TRUE(arrVertices.empty());
    pFont->BuildText3D("A B\nC", arrVertices);
    // Three visible characters, each two triangles of six vertices in all, with six floats a
    // vertex. The first two floats of a vertex are x and y, which the loop below reads.
    ASSERT_EQ(arrVertices.size(), 3u * 6 * 6);
    float fMinX = 1e9f, fMaxX = -1e9f, fMinY = 1e9f, fMaxY = -1e9f;
    for (size_t i = 0; i < arrVertices.size(); i += 6) {
        fMinX = std::min(fMinX, arrVertices[i]);
        fMaxX = std::max(fMaxX, arrVertices[i]);
        fMinY = std::min(fMinY, arrVertices[i + 1]);
        fMaxY = std::max(fMaxY, arrVertices[i + 1]);
    }
    // Equal distances to both sides of the origin mean the text is centred across and down.
    EXPECT_NEAR(fMinX, -fMaxX, 1e-5f);
    EXPECT_NEAR(fMinY, -fMaxY, 1e-5f);
}

/*
 * These tests load fonts through the fixture's LoadRecord and check what comes out of each stage:
 * the metrics and width table, the width cache on disk, and the glyph cells in the atlas textures.
 * LoadRecord answers false for a refused record, and the reports land in m_errors, which a test
 * clears when it needs to tell one load from the next. The cache tests depend on order, since each
 * load may read what an earlier one wrote. The drawing tests lock an atlas page and compare its
 * 16-bit texels with the record's colours.
 */
#include "gamecore/Interface/Items/InterfaceFont.h"

#include "FontFixture.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "gamecore/Interface/Items/FontWidthCache.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/SettingsKey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

class InterfaceFontTest : public CInterfaceFontTest {};

TEST_F(InterfaceFontTest, AFontLoadsItsFaceMetricsAndWholeWidthTable)
{
    CInterfaceFont font;
    ASSERT_TRUE(LoadRecord(font, {"Sans", 16, 400, 0, 1, 1, 0xFFFFFF00, 0xFF000000}));
    EXPECT_EQ(font.GetPixelSize(), 16);
    EXPECT_EQ(font.GetHeight(), font.GetAscent() + font.GetDescent() + 1);
    EXPECT_GT(font.GetCharWidth('W'), font.GetCharWidth('i'));
    EXPECT_EQ(font.GetCharWidth(FONT_CHAR_HARD_SPACE), font.GetCharWidth(' '));
    EXPECT_EQ(font.GetCharWidth(FONT_CHAR_LINE_MARK), 0);
    EXPECT_EQ(font.GetCharWidth(1), font.GetMaxWidth());
    EXPECT_EQ(font.GetShadowX(), 1);
    EXPECT_EQ(font.GetTextColour(), 0xFFFFFF00u);
    EXPECT_TRUE(font.IsInAtlas(0));
    EXPECT_FALSE(font.IsInAtlas('A'));
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(InterfaceFontTest, TheSizeFollowsTheVerticalScaleAndFontsOfOneFaceShareItsImage)
{
    SetInterfaceScale(1.0f, 1.5f);
    CInterfaceFont a, b;
    ASSERT_TRUE(LoadRecord(a, {"Sans", 11}));
    ASSERT_TRUE(LoadRecord(b, {"sans", 20}));
    // 11 x 1.5 = 16.5 is expected as 17, so the half is not cut off.
    EXPECT_EQ(a.GetPixelSize(), 17);
    // The paths differ only in case, and equal results show that one image serves both spellings.
    EXPECT_EQ(GetFontFileImage("Fonts\\Sans.dat"), GetFontFileImage("FONTS\\SANS.DAT"));
}

TEST_F(InterfaceFontTest, BadRecordsAndFontFilesAreRefusedWithAReport)
{
    // A null szReport means that only the refusal is checked, not the wording of a report.
    const struct {
        SFontRecordFields fields;
        size_t nCut;
        const char* szReport;
    } CASES[] = {
        {{"Missing", 16}, 0, "Font Fonts\\Missing.dat not found!"},
        {{"Sans", 16}, 3, nullptr},
        {{"Broken", 16}, 0, "Font Fonts\\Broken.dat cannot be opened"},
        {{"Sans", 0}, 0, nullptr},
        {{"Sans", -12}, 0, nullptr},
        {{"Sans", 30000}, 0, "too large"},
    };
    for (const auto& c : CASES) {
        // Without this, a report left by an earlier case could satisfy the check of the next one.
        m_errors.Clear();
        CInterfaceFont font;
        EXPECT_FALSE(LoadRecord(font, c.fields, c.nCut)) << c.fields.strName << " " << c.fields.nSize;
        if (c.szReport) {
            EXPECT_TRUE(m_errors.Contains(c.szReport)) << c.szReport;
        }
    }
}

TEST_F(InterfaceFontTest, WidthsGoToACacheFileThatLaterLoadsRead)
{
    CInterfaceFont first;
    ASSERT_TRUE(LoadRecord(first, {"Sans", 16}));
    const std::vector<std::filesystem::path> arrFiles = CacheFiles();
    ASSERT_EQ(arrFiles.size(), 1u);
    EXPECT_EQ(arrFiles[0].filename().string().size(), 12u);

    // A width changed in the file shows that the next load of the same key reads it.
    const size_t nWidthsAt = 20 + 4;
    // Opening for both reading and writing keeps the file's contents; writing alone would empty
    // it.
    std::fstream file(arrFiles[0], std::ios::in | std::ios::out | std::ios::binary);
    // The table holds one byte per character code after the first 24 bytes, so 'A' (65) lies at
    // offset 89.
    file.seekp(std::streamoff(nWidthsAt + 'A'));
    file.put(char(77));
    // The changed byte has to be on disk before the second font loads.
    file.close();
    CInterfaceFont second;
    ASSERT_TRUE(LoadRecord(second, {"Sans", 16}));
    EXPECT_EQ(second.GetCharWidth('A'), 77);

    CInterfaceFont other;
    ASSERT_TRUE(LoadRecord(other, {"Sans", 16, 700}));
    EXPECT_EQ(CacheFiles().size(), 2u) << "another weight is another key";
    // The first font took its widths before the file was changed, so it still holds the measured
    // width and not 77.
    EXPECT_EQ(other.GetCharWidth('A'), first.GetCharWidth('A'));
}

TEST_F(InterfaceFontTest, DamagedCacheFilesArePassedOverAndTheSettingTurnsTheCacheOff)
{
    CInterfaceFont first;
    ASSERT_TRUE(LoadRecord(first, {"Sans", 16}));
    ASSERT_EQ(CacheFiles().size(), 1u);
    // 100 bytes leave the first 24 and the widths of codes 0 to 75. The width of 'A' is still
    // there, yet the file must be passed over as a whole.
    std::filesystem::resize_file(CacheFiles()[0], 100);
    CInterfaceFont second;
    ASSERT_TRUE(LoadRecord(second, {"Sans", 16}));
    EXPECT_EQ(second.GetCharWidth('A'), first.GetCharWidth('A'));
    EXPECT_EQ(CacheFiles().size(), 2u) << "the cut file matched no more; a new one is written";
    EXPECT_TRUE(m_errors.Contains("is cut short"));

    OpenSettingsKey("Interface").WriteDword("UseFontsCache", 0);
    // With the earlier files gone, an empty list afterwards proves that the third load wrote
    // nothing.
    std::filesystem::remove_all(m_dir.Path() / "user" / "FontsCache");
    CInterfaceFont third;
    ASSERT_TRUE(LoadRecord(third, {"Sans", 16}));
    EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(InterfaceFontTest, GlyphsFillAtlasPagesAndSpillIntoNewOnes)
{
    CInterfaceFont font;
    ASSERT_TRUE(LoadRecord(font, {"Sans", 16, 400, 0, 1, 1, 0xFFFFFFFF, 0xFF000000}));
    // A cell is expected to be one row taller than the font, just as each advance below is one
    // more than the character's width.
    const int nCellHeight = font.GetHeight() + 1;
    std::set<std::tuple<int, int, int>> setCells;
    // The loop runs until a third page exists, so two pages have spilled over by then. The
    // assertions inside stop it at a character that gets no page.
    for (uint16_t c = 'A'; font.GetPageCount() < 3; ++c) {
        int arrCell[4] = {};
        int nAdvance = 0;
        c_D3DTEXTURE* pPage = font.GetGlyph(c, arrCell, nAdvance);
        ASSERT_NE(pPage, nullptr) << c;
        ASSERT_TRUE(font.IsInAtlas(c));
        EXPECT_EQ(pPage->m_nFormat, uint32_t(GFXFMT_A4R4G4B4));
        EXPECT_LE(arrCell[2], pPage->m_nWidth) << c;
        EXPECT_LE(arrCell[3], pPage->m_nHeight) << c;
        EXPECT_EQ(arrCell[3] - arrCell[1], nCellHeight);
        EXPECT_EQ(nAdvance, font.GetCharWidth(c) + 1);
        // The set keys a cell by page, left and top, so the insertion fails when two characters
        // are given the same corner.
        EXPECT_TRUE(setCells.emplace(font.GetGlyphRecord(c).nPage, arrCell[0], arrCell[1]).second) << "cells overlap";
    }
    EXPECT_EQ(font.GetPage(0)->m_nHeight % 32, 0);
    int arrCell[4];
    int nAdvance = 0;
    EXPECT_EQ(font.GetGlyph(' ', arrCell, nAdvance), nullptr) << "the space has no texture";
}

// Reads the A4R4G4B4 texels of a glyph's cell.
std::vector<uint16_t> CellTexels(c_D3DTEXTURE* pPage, const int arrCell[4])
{
    std::vector<uint16_t> arrTexels;
    SGfxLockedRect locked;
    // A failed lock gives an empty list; a caller that looks for a colour then finds none and its
    // test fails.
    if (pPage->m_pTexture->LockRect(0, locked, nullptr, GFXLOCK_READONLY) != GFX_OK)
        return arrTexels;
    // Right and bottom are exclusive, and the texels come out row by row, which lets a caller get
    // the row back by dividing the index by the cell width. The pitch counts bytes, so the row is
    // found through a byte pointer before the cast to 16-bit texels.
    for (int y = arrCell[1]; y < arrCell[3]; ++y)
        for (int x = arrCell[0]; x < arrCell[2]; ++x)
            arrTexels.push_back(reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                  size_t(y) * size_t(locked.nPitch))[x]);
    pPage->m_pTexture->UnlockRect(0);
    return arrTexels;
}

TEST_F(InterfaceFontTest, GlyphsAreDrawnInTheTextColourOverTheirShadow)
{
    CInterfaceFont font;
    // Each colour channel keeps its upper four bits in the atlas: F0F0F0 becomes FFF and 102030
    // becomes 123, the two values looked for below.
    ASSERT_TRUE(LoadRecord(font, {"Sans", 16, 400, 0, 2, 2, 0xFFF0F0F0, 0xFF102030}));
    int arrCell[4] = {};
    int nAdvance = 0;
    c_D3DTEXTURE* pPage = font.GetGlyph('O', arrCell, nAdvance);
    ASSERT_NE(pPage, nullptr);
    bool bText = false, bShadow = false;
    for (const uint16_t nTexel : CellTexels(pPage, arrCell)) {
        bText |= (nTexel & 0x0FFF) == 0x0FFF;
        bShadow |= (nTexel & 0x0FFF) == 0x0123;
        // A texel is either wholly zero or has some alpha, so no colour is left behind in a fully
        // transparent one.
        EXPECT_TRUE(nTexel == 0 || (nTexel & 0xF000) != 0);
    }
    EXPECT_TRUE(bText);
    EXPECT_TRUE(bShadow);

    // The underscore is a one-pixel line whatever the face draws.
    c_D3DTEXTURE* pUnderscorePage = font.GetGlyph('_', arrCell, nAdvance);
    ASSERT_NE(pUnderscorePage, nullptr);
    const int nCellWidth = arrCell[2] - arrCell[0];
    std::set<int> setTextRows;
    const std::vector<uint16_t> arrTexels = CellTexels(pUnderscorePage, arrCell);
    for (size_t i = 0; i < arrTexels.size(); ++i) {
        // Only full text colour counts, so the rows of the shadow stay out of the set. In a cell
        // 10 texels wide, index 23 would be row 2.
        if ((arrTexels[i] & 0x0FFF) == 0x0FFF)
            setTextRows.insert(int(i) / nCellWidth);
    }
    EXPECT_EQ(setTextRows.size(), 1u);
}

} // namespace

/*
 * Measures marked-up text and breaks it into lines, using a metrics-only font whose glyph widths
 * are picked so that expected sizes can be added up by hand. The fixture owns that font and
 * restores the interface scale and the style provider after a test, since both are set through
 * free functions and would reach the next one. Two thin helpers cover single measurements and line
 * lists; caret, escaping and scaling tests also call the library directly. Expected widths include
 * the padding: 2 pixels on the left, and on the right 2, or 4 for editable text.
 */
#include "gamecore/Interface/Items/TextLayout.h"

#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/RichTextStyles.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Session/InterfaceScale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t MARKUP = TEXT_FORMAT_MARKUP;

// A font of known widths without a face: letters 10 pixels, space 4, '<' 6, '&' 7, '_' 12, 'i' 3, the
// snowman 20; ascent 10, descent 3, cells 14 high.
void MakeFakeFont(CInterfaceFont& font, uint8_t nLetterWidth = 10)
{
    // The table is indexed by character code, so FONT_CHARS has to be above 9731 for the snowman's
    // entry. The narrow entries keep their widths whatever nLetterWidth is, so a font with 20
    // pixel letters still has a 4 pixel space and the same padding.
    std::vector<uint8_t> arrWidths(FONT_CHARS, nLetterWidth);
    arrWidths[' '] = 4;
    arrWidths['<'] = 6;
    arrWidths['&'] = 7;
    arrWidths['_'] = 12;
    arrWidths['i'] = 3;
    arrWidths[9731] = 20;
    font.CreateMetricsOnly(10, 3, arrWidths.data());
}

// Stands in for the style set: state 1 yields the font a test plugs in and other states yield
// none, while one image path has a height of 32 and other paths 0. That gives the tests both a hit
// and a miss for fonts and for images.
class CFakeStyles : public IRichTextStyles {
public:
    // Not owned; the test that sets it keeps the font alive while the styles are in use.
    CInterfaceFont* m_pStyleFont = nullptr;
    CInterfaceFont* GetStyleFont(int nState) override { return nState == 1 ? m_pStyleFont : nullptr; }
    uint32_t GetStyleColour(int) override { return TEXT_COLOUR_WHITE; }
    uint32_t GetFontTextColour(const CInterfaceFont*) override { return TEXT_COLOUR_WHITE; }
    int GetImageHeight(std::string_view strPath) override { return strPath == "Interface\\x.dds" ? 32 : 0; }
};

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeFakeFont(m_font);
        SetInterfaceScale(1.0f, 1.0f);
    }
    void TearDown() override
    {
        // Tests register a CFakeStyles that lives on their own stack, so the pointer has to be
        // dropped before another test measures text.
        SetRichTextStyles(nullptr);
        SetInterfaceScale(1.0f, 1.0f);
    }
    STextSize Measure(std::u16string_view text, uint32_t nFormat, int32_t* pAscent = nullptr)
    {
        // A local pointer is handed over, so a font tag that switches the measuring font in one
        // call cannot affect the next call.
        CInterfaceFont* pFont = &m_font;
        return MeasureRichTextLine(text, nFormat, pFont, pAscent);
    }
    std::vector<STextLine> Layout(std::u16string_view text, uint32_t nFormat, int nMaxWidth, STextSize* pSize = nullptr)
    {
        std::vector<STextLine> arrLines;
        const STextSize size = LayoutRichText(text, nFormat, &m_font, nMaxWidth, arrLines);
        if (pSize)
            *pSize = size;
        return arrLines;
    }

    CInterfaceFont m_font;
};

TEST_F(TextLayoutTest, LinesMeasureTheirCharactersTagsAndSpecialCharacters)
{
    // Widths are the padding plus the visible glyphs. "a<<>b" is 2 + 10 + 6 + 10 + 2 = 30 with
    // markup, where "<<>" shows one '<', and 46 without it, where both '<' and the '>' count.
    // "&File" is 2 + 12 + 3 + 10 + 10 + 2 = 39, the F giving way to the wider underscore. The tab
    // in "x\ty" adds 32, eight spaces. A trailing line feed adds no second row, so "a\n" stays 14
    // high.
    const struct {
        const char16_t* szText;
        uint32_t nFormat;
        int32_t nWidth, nHeight;
    } CASES[] = {
        // Half a space at each end around the characters.
        {u"abc", MARKUP, 34, 14},
        {u"abc<def", MARKUP, 34, 14},
        {u"a<<>b", MARKUP, 30, 14},
        {u"a<<>b", 0, 46, 14},
        {u"<a9731>", MARKUP, 24, 14},
        {u"<0xFF00FF00>x<*>y<l10><b5><t+>", MARKUP, 24, 14},
        {u"x\ty", MARKUP, 56, 14},
        {u"x\fy", MARKUP, 44, 14},
        // The mnemonic takes the wider of its letter and the underscore; "&&" is one '&'.
        {u"&File", MARKUP, 39, 14},
        {u"&File", MARKUP | TEXT_FORMAT_NO_PREFIX, 44, 14},
        {u"&&", MARKUP, 11, 14},
        {u"a<br>b", MARKUP, 14, 28},
        {u"a\nb", MARKUP, 14, 28},
        {u"a\n", MARKUP, 14, 14},
        // Editable text: no markup, a full space at the end; a tab is a glyph.
        {u"a<b", MARKUP | TEXT_FORMAT_EDITABLE, 32, 14},
        {u"\t", TEXT_FORMAT_EDITABLE, 16, 14},
        {u"<ico16j0l,'Interface\\x.dds'>", MARKUP, 20, 16},
        {u"<ico24b0l,192,0,255,63,'Interface\\x.dds'>", MARKUP, 28, 24},
        {u"<ico24z0l,'Interface\\x.dds'>", MARKUP, 28, 24},
    };
    for (const auto& c : CASES) {
        const STextSize size = Measure(c.szText, c.nFormat);
        const std::u16string_view text(c.szText);
        // Copying char by char into a narrow string is enough for the failure message, because the
        // case texts are plain ASCII.
        EXPECT_EQ(size.nWidth, c.nWidth) << std::string(text.begin(), text.end());
        EXPECT_EQ(size.nHeight, c.nHeight) << std::string(text.begin(), text.end());
    }
}

TEST_F(TextLayoutTest, ImagesRaiseTheAscentByTheirAlignmentOnTheFirstLineOnly)
{
    // Text alone has the font's ascent of 10. A 24 pixel image aligned with 'b' lifts it to the
    // image's full height, 'j' lifts it partly to 16 and 't' leaves it at 10. In the last case the
    // image sits after a break, so the first line's 10 stands.
    const struct {
        const char16_t* szText;
        int32_t nAscent;
    } CASES[] = {
        {u"x", 10},
        {u"<ico24b0l,'Interface\\x.dds'>", 24},
        {u"<ico24j0l,'Interface\\x.dds'>", 16},
        {u"<ico24t0l,'Interface\\x.dds'>", 10},
        {u"x<br><ico24b0l,'Interface\\x.dds'>", 10},
    };
    for (const auto& c : CASES) {
        int32_t nAscent = 0;
        Measure(c.szText, MARKUP, &nAscent);
        EXPECT_EQ(nAscent, c.nAscent) << std::u16string_view(c.szText).size();
    }
}

TEST_F(TextLayoutTest, ImageSizesFollowTheVerticalScaleAndTheTextureHeight)
{
    CFakeStyles styles;
    SetRichTextStyles(&styles);
    // With no size in the tag the image takes the height the styles report for its path: 32 here,
    // and 0 for the missing one, which leaves just the 4 pixels of padding.
    EXPECT_EQ(Measure(u"<icob0l,'Interface\\x.dds'>", MARKUP).nWidth, 2 + 32 + 2);
    EXPECT_EQ(Measure(u"<icob0l,'Interface\\missing.dds'>", MARKUP).nWidth, 4);
    SetInterfaceScale(1.25f, 1.25f);
    EXPECT_EQ(Measure(u"<ico10b0l,'Interface\\x.dds'>", MARKUP).nHeight, 14) << "12.5 rounds to 13, below the cell";
    // 14 * 1.25 = 17.5 rounds to 18, which is above the 14 pixel cell and so sets the line's
    // height.
    EXPECT_EQ(Measure(u"<ico14b0l,'Interface\\x.dds'>", MARKUP).nHeight, 18);
}

TEST_F(TextLayoutTest, FontTagsChangeTheMeasuringFontAndItCarriesIntoTheNextLine)
{
    CInterfaceFont wide;
    MakeFakeFont(wide, 20);
    CFakeStyles styles;
    styles.m_pStyleFont = &wide;
    SetRichTextStyles(&styles);
    // The two letters after "<F1>" measure 20 each in the wide font; "<f->" goes back to the font
    // the measurement began with, so the last one is 10.
    EXPECT_EQ(Measure(u"<F1>aa<f->a", MARKUP).nWidth, 2 + 40 + 10 + 2);
    EXPECT_EQ(Measure(u"<F7>aa", MARKUP).nWidth, 2 + 20 + 2) << "a state without a font changes nothing";

    STextSize size;
    const std::vector<STextLine> arrLines = Layout(u"<F1>a\nb", MARKUP, 1000, &size);
    ASSERT_EQ(arrLines.size(), 2u);
    // The second line holds no font tag of its own, yet its letter is 20 wide: the font chosen on
    // the first line is still in force after the line feed.
    EXPECT_EQ(arrLines[1].nWidth, 2 + 20 + 2);
}

TEST_F(TextLayoutTest, TextsBreakAtLineFeedsParagraphBlocksAndWrappedSpaces)
{
    // Starts and lengths count characters of the source text, tags and line feeds included, so
    // "one\ntwo" gives {0, 4} and {4, 3}. For wrapping, "aa bb " measures 2 + 48 + 2 = 52 and fits
    // 60, while adding "cc" would make 72, so the break falls at 6. A word wider than the limit is
    // not split. The opening paragraph tag is 16 characters long, which puts the end of the closed
    // block at 23.
    const struct {
        const char16_t* szText;
        uint32_t nFormat;
        int32_t nMaxWidth;
        std::vector<std::pair<int32_t, int32_t>> arrLines;  // start, length
    } CASES[] = {
        {u"", MARKUP, 100, {}},
        {u"one\ntwo", MARKUP, 1000, {{0, 4}, {4, 3}}},
        {u"one\ntwo", MARKUP | TEXT_FORMAT_SINGLE_LINE, 1000, {{0, 7}}},
        // Two words that do not fit break after the first word's space.
        {u"aaaa bbbb", MARKUP | TEXT_FORMAT_WORD_WRAP, 60, {{0, 5}, {5, 4}}},
        {u"aaaa bbbb", MARKUP, 60, {{0, 9}}},
        {u"aaaaaaaaaa", MARKUP | TEXT_FORMAT_WORD_WRAP, 50, {{0, 10}}},
        {u"aaaaaaa bb", MARKUP | TEXT_FORMAT_WORD_WRAP, 30, {{0, 8}, {8, 2}}},
        {u"aa bb cc dd", MARKUP | TEXT_FORMAT_WORD_WRAP, 60, {{0, 6}, {6, 5}}},
        // A paragraph block is one line whatever it holds; text after it starts the next.
        {u"<pl,f=0,r=0,i=0>a\nb<p/>c", MARKUP, 1000, {{0, 23}, {23, 1}}},
        {u"<pl,f=0,r=0,i=0>a\nb", MARKUP, 1000, {{0, 18}, {18, 1}}},
        // A stray paragraph tag ends the layout: its line and the rest get no lines.
        {u"a\nb<p/>c\nd", MARKUP, 1000, {{0, 2}}},
        {u"a\nb<pz>", MARKUP, 1000, {{0, 2}}},
        {u"a\nb<p/>c", 0, 1000, {{0, 2}, {2, 6}}},
        // A tag ends on its line: an unclosed one hides the rest of the line only.
        {u"ab<c\nd>e", MARKUP, 1000, {{0, 5}, {5, 3}}},
    };
    for (const auto& c : CASES) {
        const std::vector<STextLine> arrLines = Layout(c.szText, c.nFormat, c.nMaxWidth);
        std::vector<std::pair<int32_t, int32_t>> arrGot;
        for (const STextLine& line : arrLines)
            arrGot.emplace_back(line.nStart, line.nLength);
        const std::u16string_view text(c.szText);
        EXPECT_EQ(arrGot, c.arrLines) << std::string(text.begin(), text.end());
    }
}

TEST_F(TextLayoutTest, LayoutSizeIsTheWidestLineAndTheSumOfHeights)
{
    STextSize size;
    // The second line is the widest, 44 against 34 for the image line, and the image line counts
    // with its own 30 pixels of height instead of the font's 14.
    Layout(u"ab\nabcd\n<ico30b0l,'x'>", MARKUP, 1000, &size);
    EXPECT_EQ(size.nWidth, 2 + 40 + 2);
    EXPECT_EQ(size.nHeight, 14 + 14 + 30);
}

TEST_F(TextLayoutTest, MeasureTextFindsTheCaretLineAndItsPositions)
{
    SCaretMeasure caret;
    caret.nCaret = 4;
    int32_t nLine = -1;
    MeasureText(1000, u"ab\ncd", TEXT_FORMAT_EDITABLE, &m_font, &caret, &nLine);
    EXPECT_EQ(nLine, 1);
    EXPECT_EQ(caret.nCaret, 1);
    EXPECT_EQ(caret.nBefore, 2 + 10);
    // Here nAfter equals the full width of "cd", closing space included, as the character after
    // the caret is the line's last.
    EXPECT_EQ(caret.nAfter, 2 + 10 + 10 + 4);

    caret.nCaret = 9;
    MeasureText(1000, u"ab", TEXT_FORMAT_EDITABLE, &m_font, &caret, &nLine);
    EXPECT_EQ(caret.nBefore, 2 + 20 + 4) << "a caret beyond the line stands after the whole width";

    EXPECT_EQ(MeasureText(0, u"aaaa bbbb", MARKUP | TEXT_FORMAT_WORD_WRAP, &m_font).nHeight, 14)
        << "no maximum width, no wrapping";

    // A template of the set that names no font measures its text as taking no room.
    const STextSize none = MeasureText(1000, u"ab", TEXT_FORMAT_EDITABLE, nullptr, &caret, &nLine);
    EXPECT_EQ(none.nWidth, 0);
    EXPECT_EQ(none.nHeight, 0);
}

TEST_F(TextLayoutTest, EscapedOutsideTextMeasuresAsTheSameTextShownPlainly)
{
    const char16_t* const TEXTS[] = {u"<ico16b0l,'Interface\\x.dds'>", u"a<br>b & <0xFF00FF00>c", u"&File", u"<p/>x",
                                     u"<pl,f=0,r=0,i=0>a<p/>"};
    for (const char16_t* szText : TEXTS) {
        const std::u16string strEscaped = EscapeRichText(szText);
        // The plain side needs TEXT_FORMAT_NO_PREFIX, otherwise "&File" would lose its '&' as a
        // mnemonic and measure 39 instead of 44.
        EXPECT_EQ(Measure(strEscaped, MARKUP).nWidth, Measure(szText, TEXT_FORMAT_NO_PREFIX).nWidth);
        // One line shows that escaped "<br>" and paragraph tags neither break the text nor end the
        // layout.
        EXPECT_EQ(Layout(strEscaped, MARKUP, 1000).size(), 1u);
    }
}

TEST_F(TextLayoutTest, WidthsStretchByTheInterfaceFactor)
{
    std::vector<uint8_t> arrWidths(FONT_CHARS, 8);
    arrWidths['.'] = 1;
    arrWidths['z'] = 0;
    CInterfaceFont font;
    font.CreateMetricsOnly(10, 3, arrWidths.data());
    // Just the horizontal scale changes, and the factor follows it: 8 * 1.25 = 10, while 1 * 1.25
    // comes back as 1 and a zero width stays 0. Raw widths are not stretched, hence the 8 below.
    SetInterfaceScale(1.25f, 1.0f);
    EXPECT_FLOAT_EQ(GetInterfaceFactor(), 1.25f);
    EXPECT_EQ(font.GetCharWidth('x'), 10);
    EXPECT_EQ(font.GetCharWidth('.'), 1);
    EXPECT_EQ(font.GetCharWidth('z'), 0);
    EXPECT_EQ(font.GetCharWidth(FONT_CHAR_HARD_SPACE), font.GetCharWidth(' '));
    EXPECT_EQ(font.GetRawWidth(1), 8) << "character 1 has the max width";
    EXPECT_EQ(font.GetRawWidth(FONT_CHAR_LINE_MARK), 0);
}

} // namespace

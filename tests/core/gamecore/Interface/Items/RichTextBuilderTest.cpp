#include "gamecore/Interface/Items/RichTextBuilder.h"

#include "InterfaceFixtures.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceText.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "gamecore/Session/InterfaceSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t LEFT_TOP = TEXT_FORMAT_MARKUP | TEXT_FORMAT_LEFT | TEXT_FORMAT_TOP;
constexpr uint32_t TEXT_COLOUR = 0xFF102030;
constexpr int TEXT_TEMPLATE = 20, HIGHLIGHT_TEMPLATE = 21;
// The fake font: letters 10 pixels, space 4, '_' 12; ascent 11, descent 3, cells 15 high.
constexpr int LETTER = 10, SPACE = 4, CELL = 15;

// An item whose text, format and caret the test sets.
class CTextItem : public CInterfaceItem {
public:
    const CSStringW& GetText() override { return m_strText; }
    uint32_t GetTextFormat() override { return m_nFormat; }
    uint32_t GetCaretState() override { return m_nCaret; }
    int GetLookState() override { return m_nState; }

    CSStringW m_strText;
    uint32_t m_nFormat = LEFT_TOP;
    uint32_t m_nCaret = 0;
    int m_nState = 0;
};

class RichTextBuilderTest : public CItemEngineTest {
protected:
    void SetUp() override
    {
        CItemEngineTest::SetUp();
        m_pPreviousEngine = InstallInterfaceText();
        m_arrWidths.assign(FONT_CHARS, LETTER);
        m_arrWidths[' '] = SPACE;
        m_arrWidths['_'] = 12;
        m_pFont = new CInterfaceFont;
        m_pFont->CreateMetricsOnly(11, 3, m_arrWidths.data());
        InterfaceSet().arrFonts.Add(m_pFont);
        AddTexture(32, 32);
        STestLook text;
        text.arrValues = TemplateValues(0, -1, {{VALUES_TEXT_COLOUR, {int32_t(TEXT_COLOUR)}},
                                                {VALUES_HIGHLIGHT_TEMPLATE, {HIGHLIGHT_TEMPLATE}}});
        AddTemplate(TEXT_TEMPLATE, 0, {text});
        AddTemplate(HIGHLIGHT_TEMPLATE, 0, {GridLook(0, 2, 4, 2, 2, 4, 2)});
        m_item.Create(CLIENT, GetInterfaceTemplate(TEXT_TEMPLATE));
    }
    void TearDown() override
    {
        m_item.EmptyLooks();
        CItemEngineTest::TearDown();
        SetInterfaceTextEngine(m_pPreviousEngine);
    }
    // Builds the item's look for a text; the look.
    CInterfaceState& Build(const char16_t* szText, uint32_t nFormat = LEFT_TOP, uint32_t nCaret = 0)
    {
        m_item.m_strText = CSStringW(szText);
        m_item.m_nFormat = nFormat;
        m_item.m_nCaret = nCaret;
        m_item.SetRect(CLIENT, 1);
        return *m_item.GetCurrentLook();
    }
    static std::vector<int> Lefts(const CInterfaceState& look)
    {
        std::vector<int> arrLefts;
        for (const CPanelQuad* pQuad : look.m_arrTextQuads)
            arrLefts.push_back(pQuad->m_rect.left - CLIENT.left);
        return arrLefts;
    }

    // The top and bottom of what the item's drawing submits of its glyphs: every quad of an unclipped
    // text, the visible ranges of the visible lines of a clipped one, moved by the text offset.
    std::pair<int, int> DrawnExtent()
    {
        m_item.Draw();
        const CInterfaceState& look = *m_item.GetCurrentLook();
        int nTop = 1 << 30, nBottom = -(1 << 30);
        const auto Take = [&](int nTopEdge, int nBottomEdge) {
            if (nBottomEdge <= nTopEdge)
                return;
            nTop = std::min(nTop, nTopEdge);
            nBottom = std::max(nBottom, nBottomEdge);
        };
        if (!m_item.IsTextClipped()) {
            for (const CPanelQuad* pQuad : look.m_arrTextQuads)
                Take(pQuad->m_rect.top, pQuad->m_rect.bottom);
            return {nTop, nBottom};
        }
        const int nEnd = std::min(m_item.m_nEndVisibleLine, look.m_arrLineQuads.GetSize());
        for (int nLine = std::max(m_item.m_nFirstVisibleLine, 0); nLine < nEnd; ++nLine)
            for (const int nQuad : look.m_arrLineQuads[nLine]) {
                const CPanelQuad* pQuad = look.m_arrTextQuads[nQuad];
                Take(pQuad->m_nVisibleTop + m_item.m_nTextOffset, pQuad->m_nVisibleBottom + m_item.m_nTextOffset);
            }
        return {nTop, nBottom};
    }
    static std::u16string Words(int nCount)
    {
        std::u16string strText;
        for (int i = 0; i < nCount; ++i)
            strText += u"abcd ";
        return strText;
    }

    static constexpr SInterfaceRect CLIENT{100, 50, 400, 150};
    CTestInterfaceHost m_host;
    CTextItem m_item;
    std::vector<uint8_t> m_arrWidths;
    CInterfaceFont* m_pFont = nullptr;
    IInterfaceTextEngine* m_pPreviousEngine = nullptr;
};

TEST_F(RichTextBuilderTest, TagsAndSpecialCharactersDrawTheGlyphsTheLanguageGives)
{
    // Every line starts half a space right of its x.
    const int p = SPACE / 2;
    struct Case {
        const char16_t* szText;
        uint32_t nFormat;
        std::vector<int> arrLefts;
    } arrCases[] = {
        {u"a<<>b", LEFT_TOP, {p, p + LETTER, p + 2 * LETTER}},
        {u"a<<>b", TEXT_FORMAT_LEFT | TEXT_FORMAT_TOP, {p, p + 10, p + 20, p + 30, p + 40}},
        {u"abc<def", LEFT_TOP, {p, p + 10, p + 20}},
        {u"<a9731>x", LEFT_TOP, {p, p + 10}},
        {u"<zzz>ab", LEFT_TOP, {p, p + 10}},
        // The underscore of a mnemonic stands under its letter; "&&" draws one '&'.
        {u"&File", LEFT_TOP, {p, p, p + 10, p + 20, p + 30}},
        {u"a&&b", LEFT_TOP, {p, p + 10, p + 20}},
        {u"&File", LEFT_TOP | TEXT_FORMAT_NO_PREFIX, {p, p + 10, p + 20, p + 30, p + 40}},
        // A tab advances eight spaces.
        {u"a\tb", LEFT_TOP, {p, p + 10 + 8 * SPACE}},
    };
    for (const Case& c : arrCases)
        EXPECT_EQ(Lefts(Build(c.szText, c.nFormat)), c.arrLefts) << std::u16string(c.szText).size();
}

TEST_F(RichTextBuilderTest, ColourAndBlinkTagsChangeTheGlyphsAfterThem)
{
    const CInterfaceState& look = Build(u"<0xFF00FF00>x<*>y<r255>z<0x12345>w<l10>b<l>c");
    ASSERT_EQ(look.m_arrTextQuads.GetSize(), 6);
    EXPECT_EQ(look.m_arrTextQuads[0]->m_nColour, 0xFF00FF00u);
    EXPECT_EQ(look.m_arrTextQuads[1]->m_nColour, TEXT_COLOUR);
    EXPECT_EQ(look.m_arrTextQuads[2]->m_nColour, (TEXT_COLOUR & 0xFFFFFF00) | 0xFF);
    // A colour of five digits is no tag of colour.
    EXPECT_EQ(look.m_arrTextQuads[3]->m_nColour, (TEXT_COLOUR & 0xFFFFFF00) | 0xFF);
    // <l10>: a period of 20 ticks, shown from tick 5 to 14.
    EXPECT_EQ(look.m_arrTextQuads[4]->m_nBlinkPeriod, 20);
    EXPECT_EQ(look.m_arrTextQuads[4]->m_nBlinkOn, 5);
    EXPECT_EQ(look.m_arrTextQuads[4]->m_nBlinkOff, 15);
    EXPECT_EQ(look.m_arrTextQuads[5]->m_nBlinkPeriod, 0);
}

TEST_F(RichTextBuilderTest, TypedTextRevealsWordsOrLettersAfterTheirDelay)
{
    m_host.m_nTime = 100;
    std::vector<uint32_t> arrStarts;
    for (const CPanelQuad* pQuad : Build(u"<aw5>ab cd").m_arrTextQuads)
        arrStarts.push_back(pQuad->m_nStartTime);
    EXPECT_EQ(arrStarts, (std::vector<uint32_t>{105, 105, 0, 110, 110}));
    arrStarts.clear();
    for (const CPanelQuad* pQuad : Build(u"<ac5>ab c").m_arrTextQuads)
        arrStarts.push_back(pQuad->m_nStartTime);
    EXPECT_EQ(arrStarts, (std::vector<uint32_t>{105, 110, 0, 115}));
}

// A sound engine whose cues the test can count.
class CCueMaker final : public IInterfaceSound {
public:
    CCueMaker() { m_pPrevious = SetInterfaceSound(this); }
    ~CCueMaker() override { SetInterfaceSound(m_pPrevious); }
    CSRefBase* MakeCue(const char* szName, int) override
    {
        m_arrNames.push_back(szName);
        m_pLast = new CSRefBase;
        return m_pLast;
    }
    void Play(CSRefBase*) override {}
    void PlayLooped(CSRefBase*) override {}
    void StopLooped(CSRefBase*) override {}
    int GetMusicVolume() override { return 256; }
    void PlayVideoTrack(const char*) override {}
    void StopVideoTrack() override {}

    std::vector<std::string> m_arrNames;
    CSRefBase* m_pLast = nullptr;

private:
    IInterfaceSound* m_pPrevious = nullptr;
};

TEST_F(RichTextBuilderTest, TypedGlyphsHoldTheTypingCueAndTheTextLetsItsOwnGo)
{
    CCueMaker sound;
    const CInterfaceState& look = Build(u"<aw5,'Typing'>ab cd");
    ASSERT_EQ(sound.m_arrNames, (std::vector<std::string>{"Typing"}));
    std::vector<bool> arrHeld;
    for (const CPanelQuad* pQuad : look.m_arrTextQuads)
        arrHeld.push_back(pQuad->m_pAttachment.Get() == sound.m_pLast);
    EXPECT_EQ(arrHeld, (std::vector<bool>{true, true, false, true, true})) << "the space is not typed";
    EXPECT_EQ(sound.m_pLast->GetRefCount(), 4) << "one reference a typed glyph, none left over";
}

TEST_F(RichTextBuilderTest, TheSetKeepsEveryTextImageOnceUntilItIsUnloaded)
{
    Build(u"<ico16b0l,'a.dds'> <ico16b0l,'a.dds'>");
    Build(u"<ico16b0l,'a.dds'>");
    const CSArray<c_D3DTEXTURE*>& arrImages = InterfaceSet().arrTextImages;
    ASSERT_EQ(arrImages.GetSize(), 1) << "one image, however often it is shown";
    c_D3DTEXTURE* pImage = arrImages[0];
    const int nReferences = pImage->m_nRefCount;
    m_item.EmptyLooks();
    EXPECT_EQ(pImage->m_nRefCount, nReferences - 1) << "the look gave its own back, the set keeps its own";
    EXPECT_GE(pImage->m_nRefCount, 1);
    UnloadSet();
    EXPECT_EQ(arrImages.GetSize(), 0);
}

TEST_F(RichTextBuilderTest, RightAlignedTabColumnsEndAtTheNextStop)
{
    const CInterfaceState& look = Build(u"<t1,100r><t2,200>ab<t2>c");
    ASSERT_EQ(look.m_arrTextQuads.GetSize(), 3);
    EXPECT_EQ(look.m_arrTextQuads[1]->m_rect.right - CLIENT.left, 200);
    EXPECT_EQ(look.m_arrTextQuads[2]->m_rect.left - CLIENT.left, 200);
    // A stop defined out of order, or as stop 0, is ignored: the text stays where it is.
    EXPECT_EQ(Lefts(Build(u"<t3,50>a<t0,50>b")), (std::vector<int>{SPACE / 2, SPACE / 2 + LETTER}));
}

TEST_F(RichTextBuilderTest, ParagraphsWrapWordsAndAlignTheirLines)
{
    // Margins of 100 leave a span of 100 pixels from the line's start + 100.
    const int x0 = CLIENT.left + 100;
    const auto Lefts = [](const CInterfaceState& look) {
        std::vector<int> arrLefts;
        for (const CPanelQuad* pQuad : look.m_arrTextQuads)
            arrLefts.push_back(pQuad->m_rect.left);
        return arrLefts;
    };
    // Justified: "aa aaa a" fills its line (words of 20, 30 and 10 at 0, 40 and 90); the long word wraps
    // whole to the last line, which stays left-aligned.
    const CInterfaceState& justified = Build(u"<pa,f=0,r=100,i=0>aa aaa a bbbbbbb<p/>");
    ASSERT_EQ(justified.m_arrTextQuads.GetSize(), 13);
    const std::vector<int> arrJustified = Lefts(justified);
    EXPECT_EQ(std::vector<int>(arrJustified.begin(), arrJustified.begin() + 6),
              (std::vector<int>{x0, x0 + 10, x0 + 40, x0 + 50, x0 + 60, x0 + 90}));
    EXPECT_EQ(arrJustified[6], x0);
    const int nSecondTop = justified.m_arrTextQuads[6]->m_rect.top;
    EXPECT_EQ(nSecondTop - justified.m_arrTextQuads[0]->m_rect.top, CELL);
    // A first-line indent, extra spacing of 20 percent (3 pixels), a break; left open, the paragraph closes
    // at the end of the text.
    const CInterfaceState& indented = Build(u"<pl,f=10,r=100,i=20>ab<br>cd");
    ASSERT_EQ(indented.m_arrTextQuads.GetSize(), 4);
    EXPECT_EQ(Lefts(indented), (std::vector<int>{x0 + 10, x0 + 20, x0, x0 + 10}));
    EXPECT_EQ(indented.m_arrTextQuads[2]->m_rect.top - indented.m_arrTextQuads[0]->m_rect.top, CELL + 3);
    // Right-aligned and centred lines.
    EXPECT_EQ(Lefts(Build(u"<pr,f=0,r=100,i=0>ab<p/>")).back(), x0 + 100 - LETTER);
    EXPECT_EQ(Lefts(Build(u"<pc,f=0,r=100,i=0>ab<p/>")).front(), x0 + 40);
}

TEST_F(RichTextBuilderTest, TwoBreaksInAParagraphLeaveABlankLine)
{
    // With a shadow the line mark drawn after a break is a glyph of its own, so the second break ends the
    // line the first began; the white space after a break is skipped.
    m_pFont->CreateMetricsOnly(11, 3, m_arrWidths.data(), 1, 1);
    const int nLine = CELL + 1;
    const CInterfaceState& look = Build(u"<pl,f=0,r=0,i=0>ab<br><br> cd<p/>");
    const CPanelQuad* pA = look.m_arrTextQuads[0];
    const CPanelQuad* pC = look.m_arrTextQuads[look.m_arrTextQuads.GetSize() - 2];
    EXPECT_EQ(pC->m_rect.top - pA->m_rect.top, 2 * nLine);
    EXPECT_EQ(pC->m_rect.left, pA->m_rect.left) << "the space after the break draws nothing";
}

TEST_F(RichTextBuilderTest, AnImageThatPassesTheRightLimitStartsTheNextParagraphLine)
{
    // 29 letters end at 390; the 16-pixel image would end past 400.
    const std::u16string strText = u"<pl,f=0,r=0,i=0>" + std::u16string(29, u'a') + u"<ico16b0l,'x.dds'><p/>";
    const CInterfaceState& look = Build(strText.c_str());
    ASSERT_EQ(look.m_arrTextQuads.GetSize(), 30);
    const CPanelQuad* pImage = look.m_arrTextQuads[29];
    EXPECT_EQ(pImage->m_rect.left, CLIENT.left);
    EXPECT_GT(pImage->m_rect.top, look.m_arrTextQuads[0]->m_rect.top);
}

TEST_F(RichTextBuilderTest, AWrapOnASpaceLeavesThePenASpaceRightOfTheMargin)
{
    // The space after a full line wraps and keeps its width, so a word as wide as the line no longer fits
    // after it and breaks at its last letter.
    const std::u16string strText =
        u"<pl,f=0,r=0,i=0>" + std::u16string(30, u'a') + u" " + std::u16string(30, u'b') + u"<p/>";
    const CInterfaceState& look = Build(strText.c_str());
    ASSERT_EQ(look.m_arrTextQuads.GetSize(), 60);
    EXPECT_EQ(look.m_arrTextQuads[58]->m_rect.top, look.m_arrTextQuads[30]->m_rect.top);
    EXPECT_GT(look.m_arrTextQuads[59]->m_rect.top, look.m_arrTextQuads[58]->m_rect.top);
}

TEST_F(RichTextBuilderTest, GlyphsFilterLinearlyOnlyWithoutMultisampling)
{
    for (const int bNoMultisampling : {1, 0}) {
        InterfaceRoot().bNoMultisampling = bNoMultisampling;
        const CInterfaceState& look = Build(u"ab");
        ASSERT_EQ(look.m_arrTextQuads.GetSize(), 2);
        EXPECT_EQ((look.m_arrTextQuads[0]->m_nFlags & QUAD_LINEAR) != 0, bNoMultisampling != 0);
        EXPECT_NE(look.m_arrTextQuads[0]->m_nFlags & QUAD_TILE, 0);
    }
    InterfaceRoot().bNoMultisampling = 1;
}

TEST_F(RichTextBuilderTest, TheBlockIsPlacedByTheVerticalFormat)
{
    struct Case {
        uint32_t nFormat;
        int nTop;
    } arrCases[] = {
        {TEXT_FORMAT_LEFT | TEXT_FORMAT_TOP, 0},
        {TEXT_FORMAT_LEFT | TEXT_FORMAT_BOTTOM, 100 - 2 * CELL},
        // Centred: (100 - 30) / 2.
        {TEXT_FORMAT_LEFT, 35},
    };
    for (const Case& c : arrCases) {
        const CInterfaceState& look = Build(u"a\nb", c.nFormat);
        ASSERT_EQ(look.m_arrTextQuads.GetSize(), 2);
        EXPECT_EQ(look.m_arrTextQuads[0]->m_rect.top - CLIENT.top, c.nTop);
        EXPECT_EQ(look.m_arrTextQuads[1]->m_rect.top - CLIENT.top, c.nTop + CELL);
    }
}

TEST_F(RichTextBuilderTest, EditableTextPlacesCaretAndSelectionOnItsGlyphs)
{
    constexpr uint32_t EDITABLE = TEXT_FORMAT_EDITABLE | TEXT_FORMAT_LEFT | TEXT_FORMAT_TOP;
    const CInterfaceState& look = Build(u"abc d", EDITABLE, PackCaretState(2, 1, 3));
    ASSERT_EQ(look.m_arrLinePositions.GetSize(), 1);
    const uint32_t nPosition = look.m_arrLinePositions[0];
    EXPECT_EQ(nPosition & LINE_POSITION_FIELD, 0u);
    EXPECT_EQ(nPosition >> 10 & LINE_POSITION_FIELD, 5u) << "the end of the text has its place after \"d\"";
    EXPECT_TRUE(nPosition & LINE_POSITION_UNCUT);
    ASSERT_NE(look.m_pCaretQuad, nullptr);
    EXPECT_EQ(look.m_pCaretQuad->m_rect.left, look.m_arrTextQuads[2]->m_rect.left);
    EXPECT_EQ(look.m_pCaretQuad->m_nBlinkPeriod, 2 * CARET_BLINK_HALF_PERIOD);
    // The selection runs from the start character's left edge to the end character's.
    ASSERT_FALSE(look.m_arrSelectionQuads.IsEmpty());
    int nLeft = 1 << 30, nRight = -(1 << 30);
    for (const CPanelQuad* pQuad : look.m_arrSelectionQuads) {
        nLeft = std::min(nLeft, pQuad->m_rect.left);
        nRight = std::max(nRight, pQuad->m_rect.right);
    }
    EXPECT_EQ(nLeft, look.m_arrTextQuads[1]->m_rect.left);
    EXPECT_EQ(nRight, look.m_arrTextQuads[3]->m_rect.left);

    // Without a selection only the caret is built; an empty text keeps its caret at the client's left.
    EXPECT_TRUE(Build(u"abc", EDITABLE, PackCaretState(1, 0, -1)).m_arrSelectionQuads.IsEmpty());
    const CInterfaceState& empty = Build(u"", EDITABLE, PackCaretState(0, 0, -1));
    ASSERT_NE(empty.m_pCaretQuad, nullptr);
    EXPECT_EQ(empty.m_pCaretQuad->m_rect.left, CLIENT.left);
}

TEST_F(RichTextBuilderTest, ACaretAfterTheLastCharacterStandsAtTheTextsEnd)
{
    constexpr uint32_t EDITABLE = TEXT_FORMAT_EDITABLE | TEXT_FORMAT_LEFT | TEXT_FORMAT_TOP;
    struct Case {
        const char16_t* szText;
        int nCaret;
        int nGlyphBefore;  // the caret stands at this glyph's right edge
        int nLine;
    } arrCases[] = {
        {u"abc", 3, 2, 0},
        {u"a", 1, 0, 0},
        {u"ab\ncd", 5, 3, 1},  // the line feed draws no glyph
    };
    for (const Case& c : arrCases) {
        const CInterfaceState& look = Build(c.szText, EDITABLE, PackCaretState(c.nCaret, 0, -1));
        ASSERT_NE(look.m_pCaretQuad, nullptr);
        EXPECT_EQ(look.m_pCaretQuad->m_rect.left, look.m_arrTextQuads[c.nGlyphBefore]->m_rect.right)
            << std::u16string(c.szText).size();
        EXPECT_EQ(look.m_pCaretQuad->m_rect.top, look.m_nTextTop + c.nLine * CELL);
    }
    // A click right of the last glyph puts the caret after it.
    Build(u"abc", EDITABLE);
    EXPECT_EQ(GetCharIndexAtPoint(m_item, CLIENT.right - 1, CLIENT.top + 2), 3);
}

TEST_F(RichTextBuilderTest, AParagraphStaysInsideItsItem)
{
    // 40 words of 44 pixels wrap to 7 lines of the 300-pixel client: 105 pixels in a client 100 high.
    const std::u16string strText = u"<pl,f=0,r=0,i=0>" + Words(40) + u"<p/>";
    const CInterfaceState& look = Build(strText.c_str());
    EXPECT_EQ(m_item.IsTextClipped(), 1);
    EXPECT_EQ(look.m_arrLineQuads.GetSize(), 7) << "one quad list per wrapped line";
    const auto [nTop, nBottom] = DrawnExtent();
    EXPECT_GE(nTop, CLIENT.top);
    EXPECT_LE(nBottom, CLIENT.bottom);
    EXPECT_GT(nBottom, CLIENT.bottom - CELL) << "the last line in view is cut, not dropped";
}

TEST_F(RichTextBuilderTest, AScrolledParagraphKeepsTheLinesStillInView)
{
    m_item.m_bTextClipped = 1;
    const std::u16string strText = u"<pl,f=0,r=0,i=0>" + Words(14) + u"<p/>";
    Build(strText.c_str());
    // The first of its three lines scrolls out above the client.
    m_item.m_nTextOffset = -(CELL + 2);
    m_item.m_bClipOutOfDate = 1;
    const auto [nTop, nBottom] = DrawnExtent();
    EXPECT_EQ(nTop, CLIENT.top);
    EXPECT_GT(nBottom, CLIENT.top + CELL);
}

TEST_F(RichTextBuilderTest, TypedWordsOfAParagraphAppearOneAfterAnother)
{
    m_host.m_nTime = 1000;
    std::vector<uint32_t> arrStarts;
    for (const CPanelQuad* pQuad : Build(u"<pl,f=0,r=0,i=0><aw5>ab cd ef<p/>").m_arrTextQuads)
        arrStarts.push_back(pQuad->m_nStartTime);
    EXPECT_EQ(arrStarts, (std::vector<uint32_t>{1005, 1005, 1010, 1010, 1015, 1015}));
}

TEST_F(RichTextBuilderTest, TheBuiltBlockCountsAParagraphsWrappedLines)
{
    const std::u16string strText = u"one\n<pl,f=0,r=0,i=0>" + Words(14) + u"<p/>";
    const CInterfaceState& look = Build(strText.c_str());
    EXPECT_EQ(look.m_nBlockLines, 4);
    EXPECT_EQ(look.m_nBlockHeight, 4 * CELL);
    EXPECT_LE(look.m_nBlockWidth, CLIENT.Width());
}

TEST_F(RichTextBuilderTest, TheCharacterUnderAPointFollowsTheGlyphs)
{
    const CInterfaceState& look = Build(u"ab\ncd", TEXT_FORMAT_EDITABLE | TEXT_FORMAT_LEFT | TEXT_FORMAT_TOP);
    ASSERT_EQ(look.m_arrLinePositions.GetSize(), 2);
    const int x0 = look.m_arrTextQuads[0]->m_rect.left, y0 = CLIENT.top + 2;
    struct Case {
        int x, y, nChar;
    } arrCases[] = {
        {CLIENT.left, y0, 0},         // left of the first glyph: the line's first character
        {x0, y0, 0},                  // a glyph's left edge is its own
        {x0 + LETTER, y0, 1},         // its right edge is the next one's
        {x0 + 290, y0, 1},            // right of the last glyph: the line's last character
        {x0 + LETTER, y0 + CELL, 4},  // the second line
        {x0, y0 + 3 * CELL, -1},      // below the last line
        {CLIENT.left - 1, y0, -1},    // outside the item
    };
    for (const Case& c : arrCases)
        EXPECT_EQ(GetCharIndexAtPoint(m_item, c.x, c.y), c.nChar) << c.x << "," << c.y;
}

TEST_F(RichTextBuilderTest, AnotherStatesLookLendsItsLayoutInItsOwnColour)
{
    STestLook normal, hover;
    normal.arrValues = TemplateValues(0, -1, {{VALUES_TEXT_COLOUR, {int32_t(TEXT_COLOUR)}}});
    hover.nId = LOOK_STATE_HOVER;
    hover.arrValues = TemplateValues(0, -1, {{VALUES_TEXT_COLOUR, {int32_t(0xFFFFFFFF)}}});
    m_item.Create(CLIENT, AddTemplate(TEXT_TEMPLATE, 0, {normal, hover}));
    const std::vector<int> arrLefts = Lefts(Build(u"<0xFF00FF00>ab"));
    m_item.m_nState = LOOK_STATE_HOVER;
    m_item.UpdateLook();
    const CInterfaceState& lent = *m_item.GetCurrentLook();
    EXPECT_EQ(lent.m_nStateId, LOOK_STATE_HOVER);
    EXPECT_EQ(Lefts(lent), arrLefts);
    // Colours set by tags are not kept.
    EXPECT_EQ(lent.m_arrTextQuads[0]->m_nColour, 0xFFFFFFFFu);
}

} // namespace

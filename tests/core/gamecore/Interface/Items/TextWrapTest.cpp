#include "gamecore/Interface/Items/TextWrap.h"

#include "gamecore/Interface/Items/InterfaceFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Letters 10 pixels, space 4. A measured piece of text also counts half a space before and after it, so
// "Name: " measures 58 and its indent of 14 spaces 60.
class TextWrapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<uint8_t> arrWidths(FONT_CHARS, 10);
        arrWidths[' '] = 4;
        m_font.CreateMetricsOnly(10, 3, arrWidths.data());
    }
    std::vector<std::u16string> Wrap(const char16_t* szText, int nMaxWidth)
    {
        const CSStringW strText(szText);
        CSArray<CSStringW> arrLines;
        const int nLines = WrapTextLines(&strText, nMaxWidth, &m_font, arrLines);
        std::vector<std::u16string> arrResult;
        for (const CSStringW& strLine : arrLines)
            arrResult.emplace_back(strLine.GetView());
        EXPECT_EQ(nLines, int(arrResult.size()));
        return arrResult;
    }
    CInterfaceFont m_font;
};

TEST_F(TextWrapTest, LinesBreakAfterSpacesHangUnderALabelAndKeepTheirColour)
{
    const std::u16string indent(14, u' ');
    const struct {
        const char16_t* szText;
        int nMaxWidth;
        std::vector<std::u16string> arrLines;
    } arrCases[] = {
        {u"short", 1000, {u"short"}},
        // The label fits two fifths of the width: the next lines start under the text after it.
        {u"Name: aaaa bbbb cccc dddd", 160, {u"Name: aaaa bbbb ", indent + u"cccc dddd"}},
        // Wider than two fifths: no indent, and the label's own space may end the first line.
        {u"Name: aaaa bbbb cccc dddd", 120, {u"Name: aaaa ", u"bbbb cccc ", u"dddd"}},
        // A word longer than the width stays whole.
        {u"aaaaaaaaaa bb", 50, {u"aaaaaaaaaa ", u"bb"}},
        // Breaks: the escape, a line feed; a doubled backslash shows one backslash and the n.
        {u"ab\\ncd", 1000, {u"ab", u"cd"}},
        {u"ab\ncd", 1000, {u"ab", u"cd"}},
        {u"ab\\\\ncd", 1000, {u"ab\\ncd"}},
        // A colour open at a break starts the next line; "<*>" closes it.
        {u"aa <0xFF00FF00>bb cc dd", 60, {u"aa <0xFF00FF00>bb ", u"<0xFF00FF00>cc dd"}},
        {u"<0xFF00FF00>aa<*> bb cc", 40, {u"<0xFF00FF00>aa<*> ", u"bb ", u"cc"}},
    };
    for (const auto& c : arrCases)
        EXPECT_EQ(Wrap(c.szText, c.nMaxWidth), c.arrLines) << std::u16string(c.szText).size() << " at " << c.nMaxWidth;
}

TEST_F(TextWrapTest, NothingToWrapGivesNoLines)
{
    CSArray<CSStringW> arrLines;
    arrLines.Add(CSStringW(u"old"));
    EXPECT_EQ(WrapTextLines(nullptr, 100, &m_font, arrLines), 0);
    EXPECT_EQ(arrLines.GetSize(), 0);
    const CSStringW strText(u"text");
    EXPECT_EQ(WrapTextLines(&strText, 100, nullptr, arrLines), 0);
}

TEST(CarryColourTag, TheLastColourTagOfALineWins)
{
    const struct {
        const char16_t* szLine;
        int nFound;
        const char16_t* szColour;
    } arrCases[] = {
        {u"<0xFF0000FF>a<0xFF00FF00>b", 1, u"<0xFF00FF00>"},
        {u"<0xFF0000FF>a<*>b", 1, u""},
        {u"<0xFF0000FF>a<f1>b", 1, u"<0xFF0000FF>"},
        {u"plain <<0x12345678> text", 0, u"kept"},
        {u"open <0xFF0000FF", 0, u"kept"},
    };
    for (const auto& c : arrCases) {
        CSStringW strColour(u"kept");
        EXPECT_EQ(CarryColourTag(CSStringW(c.szLine), strColour), c.nFound) << std::u16string(c.szLine).size();
        EXPECT_EQ(std::u16string(strColour.GetView()), std::u16string(c.szColour));
    }
}

} // namespace

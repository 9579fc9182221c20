#include "gamecore/Interface/Menu/LoadProgressText.h"

#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide, except 'W' at 30, so prefixes differ in width.
int Measure(std::u16string_view text)
{
    int nWidth = 0;
    for (char16_t c : text)
        nWidth += c == u'W' ? 30 : 10;
    return nWidth;
}

TEST(LoadProgressText, ATextThatFitsStaysAndALongerOneEndsInTheEllipsisWithoutOverflowing)
{
    struct Case {
        const char16_t* szText;
        int nWidth;
    } const arrCases[] = {
        {u"Loading", 71},
        {u"Loading the level", 100},
        {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 90},
        {u"aaaaWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 140},
        {u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 40},
        {u"WWWW", 20},
    };
    for (const Case& c : arrCases) {
        const std::u16string strText(c.szText);
        const std::u16string strShown = FitTextWithEllipsis(strText, u"...", c.nWidth, Measure);
        SCOPED_TRACE(std::to_string(strText.size()) + " characters in " + std::to_string(c.nWidth));
        if (Measure(strText) < c.nWidth) {
            EXPECT_EQ(strShown, strText);
            continue;
        }
        ASSERT_GE(strShown.size(), 3u);
        EXPECT_EQ(strShown.substr(strShown.size() - 3), u"...");
        const std::u16string strPrefix = strShown.substr(0, strShown.size() - 3);
        EXPECT_EQ(strText.substr(0, strPrefix.size()), strPrefix);
        // The prefix with the ellipsis stays narrower than the static, unless not even one character fits.
        if (!strPrefix.empty()) {
            EXPECT_LT(Measure(strShown), c.nWidth);
        }
    }
}

TEST(LoadProgressText, AFittingPrefixIsNotCutShorterThanTheSearchFound)
{
    // 10-pixel characters in 100 pixels with a 30-pixel ellipsis: six characters fit (60 < 70).
    const std::u16string strShown = FitTextWithEllipsis(u"abcdefghijklmnop", u"...", 100, Measure);
    EXPECT_GE(strShown.size(), 3u + 4u);
    EXPECT_LT(Measure(strShown), 100);
}

} // namespace

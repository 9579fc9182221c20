/*
 * Checks font handling from text parsing to the draw call: colour codes are split into plain
 * characters and a colour for each, the default font measures and draws text on a recording
 * device, and two helpers are tested without any device. The fixture brings up the interface
 * before the font manager and takes them down in reverse order.
 */
#include "3dengineex/D3DInterface/FontManager.h"

#include "3dengineex/D3DInterface/D3DFont.h"
#include "NullInterfaceFixture.h"

#include <string>

namespace {

class CFontManagerTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        InitFontManager();
    }
    void TearDown() override
    {
        DestroyFontManager();
        CNullInterfaceTest::TearDown();
    }
};

TEST_F(CFontManagerTest, ColourCodesSetTheColourOfWhatFollows)
{
    struct SCase {
        const char* szText;
        std::string strPlain;
        std::vector<uint32_t> arrColours;
    };
    // In the first case the code and the single space after it vanish: A keeps the starting white
    // and B turns green. A doubled backslash yields one visible backslash, while a trailing
    // backslash or a code cut short yields no character.
    const SCase arrCases[] = {
        {"A\\FF00FF00 B", "AB", {0xFFFFFFFF, 0xFF00FF00}},
        {"A\\\\B", "A\\B", {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"AB\\", "AB", {0xFFFFFFFF, 0xFFFFFFFF}},
        {"A\\FF00", "A", {0xFFFFFFFF}},
        // A code that starts with hexadecimal digits takes them and ignores the rest.
        {"A\\FF0000FFzz B", "AB", {0xFFFFFFFF, 0xFF0000FF}},
    };
    for (const SCase& test : arrCases) {
        std::vector<char> arrText;
        std::vector<uint32_t> arrColours;
        ParseColourCodes(test.szText, arrText, arrColours);
        EXPECT_EQ(std::string(arrText.data()), test.strPlain) << test.szText;
        // The parser returns one colour more than there are visible characters, so the extra one
        // is dropped before comparing.
        arrColours.pop_back();
        EXPECT_EQ(arrColours, test.arrColours) << test.szText;
    }
    std::vector<char> arrText;
    std::vector<uint32_t> arrColours;
    // Without any hexadecimal digit the code is reported and its colour becomes 0. The count of 1
    // covers the whole test, so the cases above must have reported nothing.
    ParseColourCodes("\\XYZ A", arrText, arrColours);
    EXPECT_EQ(m_errors.Count(), 1u);
    EXPECT_EQ(arrColours[0], 0u);
    // Overlong text is cut to leave one place for the terminating zero.
    ParseColourCodes(std::string(20000, 'x').c_str(), arrText, arrColours);
    EXPECT_EQ(std::string(arrText.data()).size(), size_t(FONT_TEXT_MAX - 1));
}

TEST_F(CFontManagerTest, TheDefaultFontDrawsAndMeasuresText)
{
    c_D3DFONT* pDefault = GetFont(0);
    ASSERT_NE(pDefault, nullptr);
    // An index with no font behind it, below or above the range, falls back to font 0 instead of
    // null.
    EXPECT_EQ(GetFont(-1), pDefault);
    EXPECT_EQ(GetFont(1), pDefault);
    const SFontExtent one = GetDefaultFontCharSize();
    EXPECT_GT(one.nWidth, 0);
    EXPECT_GT(one.nHeight, 0);
    // Only the two X count towards the width; the colour code and its space add nothing.
    EXPECT_EQ(MeasureFontTextColoured("\\FF00FF00 XX", 0, 1.0f).nWidth, 2 * one.nWidth);
    m_pDevice->ClearCalls();
    m_pInterface->BeginScene();
    DrawFontText2D(nullptr, "Hi", 0xFFFFFFFF, 0);
    m_pInterface->EndScene();
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitive), 1);
}

TEST(FontManager, FaceNamesBecomeSafeFileTitles)
{
    EXPECT_EQ(c_D3DFONT::SanitiseFaceName("Times New Roman"), "TimesNewRoman");
    EXPECT_EQ(c_D3DFONT::SanitiseFaceName("../../etc/passwd"), "etcpasswd");
    EXPECT_EQ(c_D3DFONT::SanitiseFaceName(std::string(200, 'a').c_str()).size(), 64u);
}

TEST(FontManager, BoxPointDistanceTruncatesEveryCoordinate)
{
    const SBoundingBox box{{0, 0, 0, 0}, {10, 10, 10, 0}};
    // 13.9 becomes 13, which is 3 past the box on x; y is inside; z is 2 below. That gives 9 + 0 +
    // 4 = 13, where untruncated input would give about 19.
    EXPECT_EQ(BoxPointDistanceSq(box, {13.9f, 5, -2, 0}), 13);
    EXPECT_EQ(BoxPointDistanceSq(box, {5, 5, 5, 0}), 0);
}

} // namespace

/*
 * Draws short texts through DrawInterfaceText and checks the rectangle it returns and the number
 * of quads it sends. The scene is opened once the font is loaded and closed before the base
 * fixture is torn down. Clearing the device's call list before a draw keeps earlier calls out of
 * the count.
 */
#include "gamecore/Interface/Items/ImmediateText.h"

#include "FontFixture.h"

#include <gtest/gtest.h>

namespace {

class ImmediateTextTest : public CInterfaceFontTest {
protected:
    void SetUp() override
    {
        CInterfaceFontTest::SetUp();
        ASSERT_TRUE(LoadRecord(m_font, {"Sans", 16}));
        m_pInterface->BeginScene();
        m_pDevice->ClearCalls();
    }
    void TearDown() override
    {
        m_pInterface->EndScene();
        CInterfaceFontTest::TearDown();
    }
    int Draws() const { return m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitiveUP); }

    CInterfaceFont m_font;
};

TEST_F(ImmediateTextTest, TheBlockIsCentredOverItsBottomAndEachVisibleGlyphIsOneQuad)
{
    SImmediateText place;
    place.x = 32;
    place.y = 30;
    place.nLineHeight = m_font.GetHeight();
    int32_t arrRect[4] = {};
    DrawInterfaceText(u"ab\nc d", &m_font, place, arrRect);
    const int nSpace = m_font.GetCharWidth(' ');
    // The rectangle reaches half a space beyond the text above and below, and a whole space at
    // each side. With a space of 5 and a line height of 19, bottom is 32 and top is 30 - 38 - 2 =
    // -10.
    EXPECT_EQ(arrRect[3], 30 + nSpace / 2);
    EXPECT_EQ(arrRect[1], 30 - 2 * m_font.GetHeight() - nSpace / 2);
    const int nWidest = m_font.GetCharWidth('c') + nSpace + m_font.GetCharWidth('d');
    EXPECT_EQ(arrRect[2] - arrRect[0], std::max(nWidest, m_font.GetCharWidth('a') + m_font.GetCharWidth('b')) + 2 * nSpace);
    EXPECT_EQ(Draws(), 4) << "the space draws nothing";

    m_pDevice->ClearCalls();
    place.nBackground = 0x80000000;
    // Closed tags draw nothing, and the unclosed one ends the text, leaving a, b and c.
    DrawInterfaceText(u"a<0xFF00FF00>b<*>c<0xFF", &m_font, place, arrRect);
    EXPECT_EQ(Draws(), 1 + 3) << "the background, then the glyphs up to the unclosed tag";
}

TEST_F(ImmediateTextTest, GlyphsOffTheScreenAreSkippedAndTheTextScalesToTheLineHeight)
{
    SImmediateText place;
    place.x = -500;
    place.y = 30;
    place.nLineHeight = 2 * m_font.GetHeight();
    int32_t arrRect[4] = {};
    DrawInterfaceText(u"iii", &m_font, place, arrRect);
    EXPECT_EQ(Draws(), 0);
    // The space is scaled before it is halved: a width of 5 becomes 10, which gives 5 above and 5
    // below.
    EXPECT_EQ(arrRect[3] - arrRect[1], 2 * m_font.GetHeight() + 2 * (RoundInterfaceScaled(m_font.GetCharWidth(' '), 2.0f) / 2));
    EXPECT_EQ(arrRect[2] - arrRect[0], 3 * 2 * m_font.GetCharWidth('i') + 2 * 2 * m_font.GetCharWidth(' '));
}

} // namespace

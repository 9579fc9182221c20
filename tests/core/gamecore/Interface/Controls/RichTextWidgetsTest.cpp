/*
 * Drives the animated and marked-up text controls on a fake clock: tests set m_host.m_nTime, or
 * hand a tick count to UpdateAt, and compare what the next Draw or getter gives. The fixture opens
 * one dialog in SetUp, the helpers create controls inside it with new, and TearDown destroys the
 * dialog before the base fixture goes. Colour checks need a glyph in the current look, so they
 * plant one with AddGlyph and read it back with FirstGlyphColour. The derived fixture at the end
 * installs a text engine so that real line and glyph layout can be measured.
 */
#include "gamecore/Interface/Controls/RichTextWidgets.h"

#include "ControlsFixture.h"
#include "gamecore/Interface/Items/InterfaceState.h"

#include <gtest/gtest.h>

namespace {

class RichTextWidgetsTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        m_pDialog = OpenDialog();
    }
    void TearDown() override
    {
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
        CControlsTest::TearDown();
    }
    // Reports a failed Create with EXPECT_TRUE, because the ASSERT macros return without a value
    // and so cannot be used in a function that returns a pointer.
    template <class TStatic>
    TStatic* MakeStatic(const char16_t* szText)
    {
        auto* pStatic = new TStatic;
        EXPECT_TRUE(pStatic->Create(WS_POPUP | WS_VISIBLE, CSStringW(szText), {100, 100, 300, 130}, m_pDialog.Get(), -1,
                                    nullptr));
        return pStatic;
    }
    // The fake font lays text out without drawing glyphs: the test puts one glyph quad of its own colour
    // into the current look.
    void AddGlyph(CInterfaceItem& item, uint32_t nColour)
    {
        CInterfaceState* pLook = item.GetCurrentLook();
        ASSERT_NE(pLook, nullptr);
        auto* pGlyph = new CPanelQuad(SInterfaceRect{0, 0, 8, 8});
        pGlyph->Setup(0, 0, Texture(0), SQuadUV{0.0f, 1.0f, 0.0f, 1.0f}, nColour, 0, 0, 0);
        pLook->m_arrTextQuads.InsertAt(0, pGlyph);
    }
    // A read-only multi-line credits field of 100 lines, 60 pixels high.
    CCreditsEdit* MakeCredits()
    {
        auto* pCredits = new CCreditsEdit;
        if (!pCredits->Create(nullptr, m_pDialog.Get(), WS_POPUP | WS_VISIBLE | ES_READONLY | 0x4, {0, 0, 300, 60}, 4))
            return nullptr;
        std::u16string strText;
        for (int i = 0; i < 100; ++i)
            strText += u"Line\r\n";
        pCredits->SetControlText(CSStringW(strText.c_str()));
        return pCredits;
    }
    // Gives 0 when there is no look or no glyph. The colours and alphas the tests expect are all
    // nonzero, so a missing glyph fails an equality check instead of slipping through.
    static uint32_t FirstGlyphColour(CInterfaceItem& item)
    {
        CInterfaceState* pLook = item.GetCurrentLook();
        return pLook && !pLook->m_arrTextQuads.IsEmpty() ? pLook->m_arrTextQuads[0]->m_nColour : 0;
    }

    CRef<CRecordingDialog> m_pDialog;
};

TEST_F(RichTextWidgetsTest, AFadeHoldsTwoThirdsThenDropsToNothing)
{
    // The alpha stays at 255 through t = 65 of 100, then falls at once to the linear remainder: at
    // 66 it is 255 * 34 / 100 = 86.7, expected as 87, and at 99 it is 2.55, expected as 3. At the
    // full period and beyond it stays at 0.
    const struct {
        uint32_t t;
        int nAlpha;
    } cases[] = {{0, 255}, {65, 255}, {66, 87}, {99, 3}, {100, 0}, {500, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CStaticFade::FadeAlpha(c.t, 100), c.nAlpha) << c.t;

    // The clock is set before SetShown, since the fade counts from the time it is shown: 1066 is
    // 66 ms in and gives the 87 of the table above, and 1100 is the end.
    m_host.m_nTime = 1000;
    CStaticFade* pFade = MakeStatic<CStaticFade>(u"Hint");
    AddGlyph(*pFade, 0xFF204060);
    pFade->SetShown(1);
    EXPECT_EQ(pFade->IsShown(), 1);
    m_host.m_nTime = 1066;
    pFade->Draw();
    EXPECT_EQ(FirstGlyphColour(*pFade) >> 24, 87u);
    m_host.m_nTime = 1100;
    // It is the Draw at the end of the period that switches the shown flag off; the explicit
    // SetShown(0) afterwards is what brings the glyph's alpha back to 255.
    pFade->Draw();
    EXPECT_EQ(pFade->IsShown(), 0);
    pFade->SetShown(0);
    EXPECT_EQ(FirstGlyphColour(*pFade) >> 24, 255u) << "stopping restores full opacity";
}

TEST_F(RichTextWidgetsTest, ABlinkShowsGreyThreeTimesAndEndsNormal)
{
    CStaticBlink* pBlink = MakeStatic<CStaticBlink>(u"Look");
    const uint32_t nOwn = 0xFF204060;
    AddGlyph(*pBlink, nOwn);
    pBlink->StartBlink();
    std::vector<bool> arrGrey;
    // Time advances after each Draw, so the first one sees no time elapsed and is already grey.
    // Draws 0, 2 and 4 are grey, 1 and 3 show the own colour, and from 5 on the blink is over.
    for (int i = 0; i < 7; ++i) {
        pBlink->Draw();
        arrGrey.push_back(FirstGlyphColour(*pBlink) == BLINK_GREY);
        m_host.m_nTime += BLINK_TOGGLE_TIME;
    }
    EXPECT_EQ(arrGrey, (std::vector<bool>{true, false, true, false, true, false, false}));
    EXPECT_EQ(pBlink->IsBlinking(), 0);
    EXPECT_EQ(FirstGlyphColour(*pBlink), nOwn);
}

TEST_F(RichTextWidgetsTest, PulsingStaysBetweenThreeQuartersAndFullBrightness)
{
    // The extremes start at the wrong ends, so the first sample replaces them. 191 is three
    // quarters of 255 rounded down, and the required spread of more than 50 rules out a brightness
    // that never changes.
    int nLowest = 255, nHighest = 0;
    for (int t = 0; t < GLYPH_PULSE_PERIOD; ++t) {
        nLowest = std::min(nLowest, CStaticEx::PulseBrightness(t));
        nHighest = std::max(nHighest, CStaticEx::PulseBrightness(t));
    }
    EXPECT_GE(nLowest, 191);
    EXPECT_LE(nHighest, 255);
    EXPECT_GT(nHighest - nLowest, 50);
    EXPECT_EQ(CStaticEx::PulseBrightness(7), CStaticEx::PulseBrightness(7 + GLYPH_PULSE_PERIOD));
}

TEST_F(RichTextWidgetsTest, AWiderParagraphWidensTheStaticAroundItsDesignCentre)
{
    auto* pStatic = new CStaticEx;
    ASSERT_TRUE(pStatic->Create(nullptr, -1, WS_POPUP | WS_VISIBLE, CSStringW(u"Short"), {100, 100, 300, 130},
                                m_pDialog.Get()));
    // The design rectangle runs from 100 to 300, so its middle is 200. The d=400 in the markup
    // doubles the width, and the static must grow equally to both sides to keep that middle.
    const int nCentre = (pStatic->GetRect().left + pStatic->GetRect().right) / 2;
    pStatic->SetControlText(CSStringW(u"<d=400>A longer description"));
    EXPECT_EQ(pStatic->GetClientRect().Width(), 400);
    EXPECT_EQ((pStatic->GetRect().left + pStatic->GetRect().right) / 2, nCentre);
    EXPECT_GT(pStatic->GetTextWidth(), 0);
    EXPECT_EQ(pStatic->GetLineCount(), 1);
    AddGlyph(*pStatic, 0xFFFFFFFF);
    pStatic->SetAlpha(16);
    EXPECT_EQ(FirstGlyphColour(*pStatic) >> 24, 16u);
    // An empty text must bring the height back to 0 and not leave the previous paragraph's
    // measure.
    pStatic->SetControlText(CSStringW());
    EXPECT_EQ(pStatic->GetTextHeight(), 0);
}

TEST_F(RichTextWidgetsTest, ADisabledBlinkButtonDoesNotToggle)
{
    auto* pButton = new CBlinkButton;
    ASSERT_TRUE(pButton->Create(u"Map", WS_POPUP | WS_VISIBLE, 0, {10, 10, 90, 40}, m_pDialog.Get(), 9, nullptr));
    // A blinking button shows its phase through CTRL_CHECKED. One toggle time sets the bit; a
    // second one would clear it, but the button is disabled by then, so the bit stays as it was.
    pButton->SetBlinking(1);
    m_host.m_nTime += BLINK_TOGGLE_TIME;
    pButton->Draw();
    EXPECT_TRUE(pButton->GetStateWord() & CTRL_CHECKED);
    pButton->EnableWindow(0);
    m_host.m_nTime += BLINK_TOGGLE_TIME;
    pButton->Draw();
    EXPECT_TRUE(pButton->GetStateWord() & CTRL_CHECKED);
}

TEST_F(RichTextWidgetsTest, CreditsScrollFiftyPixelsASecondAcrossATickWrap)
{
    CCreditsEdit* pCredits = MakeCredits();
    ASSERT_NE(pCredits, nullptr);
    ASSERT_GT(pCredits->GetScrollEnd(), 100);
    // The first call only sets the time to count from. The 100 ms after it give 5 pixels at 50 a
    // second, the next 10 ms give half a pixel that does not show yet, and 10 ms more complete the
    // sixth.
    pCredits->UpdateAt(1000);
    pCredits->UpdateAt(1100);
    EXPECT_EQ(pCredits->GetScrollPosition(), 5);
    pCredits->UpdateAt(1110);
    EXPECT_EQ(pCredits->GetScrollPosition(), 5);
    pCredits->UpdateAt(1120);
    EXPECT_EQ(pCredits->GetScrollPosition(), 6) << "the fraction carries over";
    // A tick count that wraps between two calls still advances by the true 0x60 ms.
    pCredits->UpdateAt(0xFFFFFFF0u);
    // The position is read after the long jump to 0xFFFFFFF0, so the test does not depend on where
    // that jump ends. 0x60 is 96 ms or 4.8 pixels, which shows as 4 or 5 depending on the fraction
    // already carried.
    const int nBefore = pCredits->GetScrollPosition();
    pCredits->UpdateAt(0x00000050u);
    EXPECT_GE(pCredits->GetScrollPosition() - nBefore, 4);
    EXPECT_LE(pCredits->GetScrollPosition() - nBefore, 5);
}

// With the text engine laying the captions out as glyphs.
class RichTextGlyphsTest : public RichTextWidgetsTest {
protected:
    void SetUp() override
    {
        RichTextWidgetsTest::SetUp();
        InstallText();
    }
};

TEST_F(RichTextGlyphsTest, ARichStaticReportsItsWrappedLines)
{
    auto* pStatic = new CStaticEx;
    // A border gives the static its markup.
    ASSERT_TRUE(pStatic->Create(nullptr, -1, WS_POPUP | WS_VISIBLE | WS_BORDER, CSStringW(u"Short"),
                                {100, 100, 300, 130}, m_pDialog.Get()));
    std::u16string strText = u"<pl,f=0,r=0,i=0>";
    for (int i = 0; i < 12; ++i)
        strText += u"abcd ";
    pStatic->SetControlText(CSStringW((strText + u"<p/>").c_str()));
    pStatic->UpdateLook();
    // Words of 44 pixels: four to the 200-pixel line, three lines of 15.
    EXPECT_EQ(pStatic->GetLineCount(), 3);
    EXPECT_EQ(pStatic->GetTextHeight(), 3 * 15);
    EXPECT_LE(pStatic->GetTextWidth(), 200);
}

TEST_F(RichTextGlyphsTest, CreditsMoveTheirTextByPixels)
{
    CCreditsEdit* pCredits = MakeCredits();
    ASSERT_NE(pCredits, nullptr);
    const CInterfaceState* pLook = pCredits->GetCurrentLook();
    ASSERT_NE(pLook, nullptr);
    ASSERT_GE(pLook->m_arrLineQuads.GetSize(), 3);
    // The first glyph of the third line, which stays whole in view.
    const CPanelQuad* pGlyph = pLook->m_arrTextQuads[pLook->m_arrLineQuads[2][0]];
    const int nTop = pGlyph->m_rect.top;
    pCredits->UpdateAt(1000);
    pCredits->UpdateAt(1100);
    pCredits->Draw();
    EXPECT_EQ(pCredits->GetCurrentLook(), pLook) << "scrolling lays nothing out again";
    // Scrolling is applied as an offset on top of the laid-out rectangle, so the place on screen
    // is the sum of the two: 100 ms at 50 pixels a second moves it up by 5.
    EXPECT_EQ(pGlyph->m_rect.top + pCredits->m_nTextOffset, nTop - 5) << "5 pixels in 100 ms";
}

} // namespace

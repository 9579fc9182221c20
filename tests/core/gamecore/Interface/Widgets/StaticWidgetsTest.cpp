/*
 * Tests the simple picture widgets through the quads and draw calls they produce: a progress bar,
 * a blinking background, a solid colour and a background clipped to a scrolling window. Most cases
 * create a widget in a recording dialog, change its range, time or position, then read the first
 * quad of its current look. Blinking follows the host's time, which the tests set by hand before
 * each draw they want to differ.
 */
#include "WidgetsFixture.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/PanelQuad.h"
#include "gamecore/Interface/Widgets/ClipBkgStatic.h"
#include "gamecore/Interface/Widgets/SelectionProgress.h"
#include "gamecore/Interface/Widgets/SimpleStatics.h"

#include <gtest/gtest.h>

namespace {

class SelectionProgressTest : public CWidgetsTest {
protected:
    CSelectionProgress* MakeBar(CSDialog& dialog)
    {
        // The normal look's texture area is 40 texels wide, starting at texel 8.
        STestLook look = Look(0, 40, 8);
        look.Piece(PIECE_CENTRE, 0, 8, 0, 48, 8);
        STestLook disabled = Look(1, 40, 8);
        // The disabled piece lies elsewhere in the texture on purpose. A cut from this area would
        // start at texel 10 and row 16, one from the normal look at texel 18 and row 0, so the
        // test can tell which area was used.
        disabled.Piece(PIECE_CENTRE, 0, 0, 16, 40, 24);
        CItemTemplate* pTemplate = AddTemplate(22, 0, {look, disabled});
        auto* pBar = new CSelectionProgress;
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed creation is
        // reported here and the test runs on.
        EXPECT_EQ(pBar->Create({0, 0, 100, 8}, 1188, 0, pTemplate, &dialog, PLACE_ABSOLUTE), 1);
        return pBar;
    }
    static const CPanelQuad& FirstQuad(CSelectionProgress& bar) { return *bar.GetCurrentLook()->m_arrPanelQuads[0]; }
};

TEST_F(SelectionProgressTest, ShowsTheStretchBetweenItsFractionsCutFromTheNormalLook)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSelectionProgress* pBar = MakeBar(*pDialog);
    const SInterfaceRect client = pBar->GetClientRect();
    ASSERT_NE(pBar->GetCurrentLook(), nullptr);
    const SQuadUV whole = FirstQuad(*pBar).m_uv;
    EXPECT_EQ(FirstQuad(*pBar).m_rect, client) << "the defaults show the whole width";
    EXPECT_NEAR(whole.uLeft, 8.0f / 64.0f, 0.01f);
    EXPECT_NEAR(whole.uRight, 48.0f / 64.0f, 0.01f);

    const struct {
        int bExtra;
        float fStart, fEnd;
        // With the bar 100 pixels wide, 0.5049 falls at 50.49 and rounds to 50, which leaves the
        // plain span empty. The extra flag adds one pixel to the same span and gives 51, yet a
        // span from 0 to 0 stays empty even with the flag.
        int x0, x1;
    } cases[] = {{0, 0.25f, 0.75f, 25, 75}, {1, 0.0f, 0.0f, 0, 0}, {0, 0.5f, 0.5049f, 50, 50}, {1, 0.5f, 0.5049f, 50, 51}};
    for (const auto& c : cases) {
        pBar->SetRange(c.bExtra, c.fStart, c.fEnd);
        EXPECT_EQ(FirstQuad(*pBar).m_rect.left, client.left + c.x0) << c.fStart << ".." << c.fEnd;
        EXPECT_EQ(FirstQuad(*pBar).m_rect.right, client.left + c.x1) << c.fStart << ".." << c.fEnd;
    }
    pBar->SetRange(0, 0.25f, 0.75f);
    // A quarter and three quarters of the 40 texels, counted from texel 8: 8 + 10 = 18 and 8 + 30
    // = 38.
    EXPECT_NEAR(FirstQuad(*pBar).m_uv.uLeft, 18.0f / 64.0f, 0.01f) << "the middle half of the texture area";
    EXPECT_NEAR(FirstQuad(*pBar).m_uv.uRight, 38.0f / 64.0f, 0.01f);
    // A rebuilt look of another state is cut again, from the normal look's area.
    pBar->EnableWindow(0);
    ASSERT_EQ(pBar->GetLookState(), 1);
    // The range set before the state changed still applies to the new look.
    EXPECT_EQ(FirstQuad(*pBar).m_rect.left, client.left + 25);
    EXPECT_NEAR(FirstQuad(*pBar).m_uv.uLeft, 18.0f / 64.0f, 0.01f);
    EXPECT_NEAR(FirstQuad(*pBar).m_uv.vTop, 0.0f, 0.01f);
}

TEST(BlinkBackground, BrightnessPulsesBetween127And255EveryFiftyClockUnits)
{
    const struct {
        // The pulse starts at its middle, 191, sinks to its lowest about a quarter of the way
        // through, passes the middle at 25 and peaks near 37. The quarter points fall between
        // whole units, so those rows accept two neighbouring values.
        int nElapsed, nLow, nHigh;
    } cases[] = {{0, 191, 191}, {25, 191, 191}, {50, 191, 191}, {12, 127, 128}, {13, 127, 128}, {37, 254, 255}};
    for (const auto& c : cases) {
        EXPECT_GE(BlinkBrightness(c.nElapsed), c.nLow) << c.nElapsed;
        EXPECT_LE(BlinkBrightness(c.nElapsed), c.nHigh) << c.nElapsed;
    }
    // The brightness 191 (0xBF) becomes the alpha and scales each channel out of 255, dropping the
    // fraction: 0xFF gives 0xBF, and 0x80 gives 128 * 191 / 255 = 95.87, so 0x5F.
    EXPECT_EQ(BlinkColour(0x12FF8000, 191), 0xBFBF5F00u) << "own alpha unused, colour scaled";
}

class SimpleStaticsTest : public CWidgetsTest {};

TEST_F(SimpleStaticsTest, ABlinkingBackgroundScalesItsLookFromItsOwnColourAndKeepsTheLastOne)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pStatic = new CStaticBlinkBkg;
    ASSERT_EQ(pStatic->Create(WS_VISIBLE, CSStringW(), {0, 0, 40, 20}, pDialog.Get(), 5, nullptr), 1);
    ASSERT_NE(pStatic->GetCurrentLook(), nullptr);
    // Held by reference through the whole test, so each draw has to recolour this quad in place.
    CPanelQuad& quad = *pStatic->GetCurrentLook()->m_arrPanelQuads[0];
    m_host.m_nTime = 100;
    pStatic->StartBlinking();
    m_host.m_nTime = 112;
    pStatic->Draw();
    EXPECT_EQ(pStatic->GetElapsed(), 12);
    const uint32_t nDim = quad.m_nColour;
    EXPECT_EQ(nDim >> 24, uint32_t(BlinkBrightness(12)));
    // Frame after frame the colour comes from the look's own colour, never from the last frame's.
    pStatic->Draw();
    EXPECT_EQ(quad.m_nColour, nDim);
    m_host.m_nTime = 150;
    pStatic->Draw();
    EXPECT_EQ(quad.m_nColour, BlinkColour(quad.m_nBaseColour, BlinkBrightness(50)));
    const uint32_t nLast = quad.m_nColour;
    pStatic->StopBlinking();
    // Still blinking, the static would now be 60 units in, ten into the next pulse and much darker
    // than at 50.
    m_host.m_nTime = 160;
    pStatic->Draw();
    EXPECT_EQ(quad.m_nColour, nLast);
}

TEST_F(SimpleStaticsTest, ASolidColourStaticIsOneQuadOverItsRectangle)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pStatic = new CSolidColorStatic;
    ASSERT_EQ(pStatic->Create(WS_VISIBLE, CSStringW(), {0, 0, 1024, 768}, pDialog.Get(), 5, nullptr), 1);
    EXPECT_EQ(pStatic->m_nColour, 0xFF000000u);
    m_pDevice->ClearCalls();
    pStatic->Draw();
    // The sum leaves open which call submits the quad, but allows one draw in total.
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitiveUP) + m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitiveUP) +
                  m_pDevice->CountCalls(EGfxCall::DrawPrimitive),
              1);
}

} // namespace

namespace {

class ClipBkgStaticTest : public CWidgetsTest {
protected:
    static const CPanelQuad& FirstQuad(CClipBkgStatic& item) { return *item.GetCurrentLook()->m_arrPanelQuads[0]; }
};

TEST_F(ClipBkgStaticTest, AScrolledBackgroundIsCutToItsWindowAndHiddenOutsideIt)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    const SInterfaceRect window = {0, 100, 400, 300};
    // A piece as high as the entry: the first quad spans its whole height.
    CItemTemplate* pTemplate = AddTemplate(23, 0, {Look(0, 64, 40)});
    auto* pStatic = new CClipBkgStatic;
    // The entry covers rows 80 to 120 and the window begins at 100, so its upper 20 rows are cut
    // away.
    ASSERT_EQ(pStatic->Create({10, 80, 210, 120}, window, pDialog.Get(), pTemplate), 1);
    ASSERT_NE(pStatic->GetCurrentLook(), nullptr);
    EXPECT_TRUE(pStatic->IsVisible());
    EXPECT_EQ(FirstQuad(*pStatic).m_nVisibleTop, 100) << "cut at the window's top";
    EXPECT_GT(FirstQuad(*pStatic).m_fTopCut, 0.0f);
    EXPECT_EQ(pStatic->GetClippedRect(), (SInterfaceRect{10, 100, 210, 120}));
    EXPECT_EQ(pStatic->ContinuesBelow(), 0);

    // Moved fully below the window it hides, and says it continues below.
    pStatic->SetTop(320, 0);
    EXPECT_FALSE(pStatic->IsVisible());
    EXPECT_EQ(pStatic->ContinuesBelow(), 1);
    // Moved back across the bottom edge it shows, cut there.
    pStatic->SetTop(280, 0);
    // The entry now covers rows 280 to 320, and the window ends at 300.
    EXPECT_TRUE(pStatic->IsVisible());
    EXPECT_EQ(FirstQuad(*pStatic).m_nVisibleBottom, 300);
    EXPECT_EQ(pStatic->ContinuesBelow(), 1);

    // The same top without force cuts nothing again.
    CPanelQuad& quad = *pStatic->GetCurrentLook()->m_arrPanelQuads[0];
    // Undoing the cut by hand makes a skipped update visible: the quad keeps its full height until
    // a forced call cuts it again.
    quad.ResetVisibleRange();
    pStatic->SetTop(280, 0);
    EXPECT_EQ(quad.m_nVisibleBottom, quad.m_rect.bottom);
    pStatic->SetTop(280, 1);
    EXPECT_EQ(quad.m_nVisibleBottom, 300);
}

} // namespace

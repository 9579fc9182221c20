#include "WidgetsFixture.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/PanelQuad.h"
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
        disabled.Piece(PIECE_CENTRE, 0, 0, 16, 40, 24);
        CItemTemplate* pTemplate = AddTemplate(22, 0, {look, disabled});
        auto* pBar = new CSelectionProgress;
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
        int x0, x1;
    } cases[] = {{0, 0.25f, 0.75f, 25, 75}, {1, 0.0f, 0.0f, 0, 0}, {0, 0.5f, 0.5049f, 50, 50}, {1, 0.5f, 0.5049f, 50, 51}};
    for (const auto& c : cases) {
        pBar->SetRange(c.bExtra, c.fStart, c.fEnd);
        EXPECT_EQ(FirstQuad(*pBar).m_rect.left, client.left + c.x0) << c.fStart << ".." << c.fEnd;
        EXPECT_EQ(FirstQuad(*pBar).m_rect.right, client.left + c.x1) << c.fStart << ".." << c.fEnd;
    }
    pBar->SetRange(0, 0.25f, 0.75f);
    EXPECT_NEAR(FirstQuad(*pBar).m_uv.uLeft, 18.0f / 64.0f, 0.01f) << "the middle half of the texture area";
    EXPECT_NEAR(FirstQuad(*pBar).m_uv.uRight, 38.0f / 64.0f, 0.01f);
    // A rebuilt look of another state is cut again, from the normal look's area.
    pBar->EnableWindow(0);
    ASSERT_EQ(pBar->GetLookState(), 1);
    EXPECT_EQ(FirstQuad(*pBar).m_rect.left, client.left + 25);
    EXPECT_NEAR(FirstQuad(*pBar).m_uv.uLeft, 18.0f / 64.0f, 0.01f);
    EXPECT_NEAR(FirstQuad(*pBar).m_uv.vTop, 0.0f, 0.01f);
}

TEST(BlinkBackground, BrightnessPulsesBetween127And255EveryFiftyClockUnits)
{
    const struct {
        int nElapsed, nLow, nHigh;
    } cases[] = {{0, 191, 191}, {25, 191, 191}, {50, 191, 191}, {12, 127, 128}, {13, 127, 128}, {37, 254, 255}};
    for (const auto& c : cases) {
        EXPECT_GE(BlinkBrightness(c.nElapsed), c.nLow) << c.nElapsed;
        EXPECT_LE(BlinkBrightness(c.nElapsed), c.nHigh) << c.nElapsed;
    }
    EXPECT_EQ(BlinkColour(0x12FF8000, 191), 0xBFBF5F00u) << "own alpha unused, colour scaled";
}

class SimpleStaticsTest : public CWidgetsTest {};

TEST_F(SimpleStaticsTest, ABlinkingBackgroundScalesItsLookFromItsOwnColourAndKeepsTheLastOne)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pStatic = new CStaticBlinkBkg;
    ASSERT_EQ(pStatic->Create(WS_VISIBLE, CSStringW(), {0, 0, 40, 20}, pDialog.Get(), 5, nullptr), 1);
    ASSERT_NE(pStatic->GetCurrentLook(), nullptr);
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
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitiveUP) + m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitiveUP) +
                  m_pDevice->CountCalls(EGfxCall::DrawPrimitive),
              1);
}

} // namespace

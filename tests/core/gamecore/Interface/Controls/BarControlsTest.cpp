/*
 * Drives scroll bars, sliders and progress bars through direct calls and through their dialog, and
 * checks values, geometry, messages and sounds. Scroll bars and sliders hold a position as a
 * fraction from 0 to 1 and turn it into a value of their range; the dialog receives changing
 * messages on the way and a final one when the move is done. Held pad buttons depend on the host's
 * settable time, which the tests advance by hand before each mouse move.
 */
#include "gamecore/Interface/Controls/BarControls.h"

#include "ControlsFixture.h"

#include <gtest/gtest.h>

namespace {

using SMessage = CRecordingDialog::SMessage;

class BarControlsTest : public CControlsTest {
protected:
    // A horizontal scroll bar 0..100 at (0, 0, 216, 16): track from 0 to 200, thumb 16 wide.
    CSScrollBar* MakeBar(CSDialog& dialog)
    {
        auto* pBar = new CSScrollBar;
        EXPECT_TRUE(pBar->Create(nullptr, WS_VISIBLE | WS_POPUP, {0, 0, 216, 16}, &dialog, 3));
        return pBar;
    }
};

TEST_F(BarControlsTest, ArrowClicksStepAndReportFinalOnRelease)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSScrollBar* pBar = MakeBar(*pDialog);
    // No template was passed to Create, so the bar took the horizontal one by itself.
    EXPECT_EQ(pBar->GetTemplate(), GetInterfaceTemplate(TEMPLATE_HORIZONTAL_BAR));
    // The track is the way the thumb's left edge can travel: 216 less the thumb's 16.
    EXPECT_EQ(pBar->GetTrackLength(), 200);
    pBar->SetPos(0.5f);
    pBar->OnPosChanged(0.5f, 0);
    EXPECT_EQ(pBar->GetValue(), 50);
    // Points outside the bar's 0..216 count as its ends: -1 is the start arrow and 220 the end
    // arrow.
    EXPECT_EQ(pBar->HitPart(-1), BAR_PART_START);
    EXPECT_EQ(pBar->HitPart(pBar->GetThumb()->GetRect().left + 2), BAR_PART_THUMB);
    EXPECT_EQ(pBar->HitPart(220), BAR_PART_END);
    // Pressing the start end steps once at once.
    pDialog->m_arrMessages.clear();
    pBar->OnLButtonDown(-1, 5, 1);
    EXPECT_EQ(pBar->GetValue(), 49);
    pBar->OnLButtonUp(-1, 5, 0);
    EXPECT_EQ(pDialog->Of(DMSG_BAR_CHANGING).back(), (SMessage{DMSG_BAR_CHANGING, 3, 50 - 1}));
    // The list holds exactly one entry, so neither the press nor the step sent a final message of
    // its own.
    EXPECT_EQ(pDialog->Of(DMSG_BAR_FINAL), (std::vector<SMessage>{{DMSG_BAR_FINAL, 3, 49}}));
}

TEST_F(BarControlsTest, PageClicksJumpByThePageStepOrToTheClick)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSScrollBar* pBar = MakeBar(*pDialog);
    pBar->SetPageStep(10);
    // Value 95 puts the thumb's left edge at 0.95 * 200 = 190.
    pBar->SetValue(95, 1);
    // The thumb spans 190..206: 210 lies in the page area after it.
    EXPECT_EQ(pBar->HitPart(210), BAR_PART_PAGE_AFTER);
    pBar->OnLButtonDown(210, 5, 1);
    // 95 plus the page step of 10 would be 105; the value stops at the range's end.
    EXPECT_EQ(pBar->GetValue(), 100);
    // The final message is there although the button has not been released, unlike with an arrow
    // click.
    EXPECT_EQ(pDialog->Of(DMSG_BAR_FINAL).back().nLParam, 100);
    // Without a page step the thumb centre lands on the click.
    pBar->SetPageStep(0);
    pBar->SetValue(0, 1);
    // The click at 108 less half the thumb, 8, puts its left edge at 100 of 200, which is value
    // 50.
    pBar->OnLButtonDown(108, 5, 1);
    EXPECT_EQ(pBar->GetValue(), 50);
}

TEST_F(BarControlsTest, EmptyRangesNeverDivideByZero)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSScrollBar* pBar = MakeBar(*pDialog);
    pBar->SetValue(30, 1);
    // With the last argument 1 an empty range hides the bar and leaves the old value, even though
    // 30 lies outside 5..5.
    pBar->SetRange(5, 5, 1);
    EXPECT_FALSE(pBar->IsVisible());
    EXPECT_EQ(pBar->GetValue(), 30);
    pBar->ShowWindow(1);
    // With 0 the value moves into the range instead, and the position becomes 0 rather than the
    // result of a division by the range's zero length.
    pBar->SetRange(5, 5, 0);
    EXPECT_EQ(pBar->GetValue(), 5);
    EXPECT_EQ(pBar->GetPos(), 0.0f);
    EXPECT_FALSE(pBar->SetValue(6, 1));

    auto* pSlider = new CSSliderCtrl;
    ASSERT_TRUE(pSlider->Create(nullptr, WS_VISIBLE | WS_POPUP, {0, 50, 216, 66}, pDialog.Get(), 4));
    pSlider->SetSliderRange(7, 7);
    pSlider->SetSliderValue(7);
    EXPECT_EQ(pSlider->GetPos(), 0.0f);
    EXPECT_EQ(pSlider->SnapPos(0.5f, -1, 1), 0.0f);
    // A pad step has nowhere to go in a range of one value.
    pSlider->OnXPadButtonDown(PAD_INCREASE);
    EXPECT_EQ(pSlider->GetSliderValue(), 7);
    pSlider->OnXPadButtonUp(PAD_INCREASE);
}

TEST_F(BarControlsTest, SliderSnapsToItsLineStepAndAcceleratesUnderThePad)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pSlider = new CSSliderCtrl;
    ASSERT_TRUE(pSlider->Create(nullptr, WS_VISIBLE | WS_POPUP, {0, 0, 216, 16}, pDialog.Get(), 4));
    pSlider->SetLineStep(5);
    struct SCase {
        int nValue;
        int nDirection;
        int nExpected;
    };
    // With a line step of 5, a remainder of 1 goes down (51 to 50) but 2 already goes up (52 to
    // 55). Direction 1 moves a value already on a step down by one, 50 to 45; at the ends, 100 and
    // 0 stay where they are.
    const SCase cases[] = {{52, 0, 55}, {51, 0, 50}, {50, 1, 45}, {100, -1, 100}, {0, 1, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(RangeValue(pSlider->SnapPos(RangeFraction(c.nValue, 0, 100), c.nDirection, 0), 0, 100), c.nExpected)
            << c.nValue;

    pSlider->SetLineStep(1);
    pSlider->SetSliderValue(50);
    // The host's time runs at 30 to the second here: a hold begun at 1000 starts to repeat at 1015
    // and then steps every 3.
    m_host.m_nTime = 1000;
    pDialog->SelectItem(pSlider, 0);
    pDialog->OnXPadButtonDown(PAD_INCREASE);
    EXPECT_EQ(pSlider->GetSliderValue(), 51);
    // Held: nothing before half a second, then 5 every tenth of a second.
    m_host.m_nTime = 1014;
    // The pointer does not move; the call only gives the held slider a chance to look at the time.
    pDialog->OnMouseMove(0, 0, 0);
    EXPECT_EQ(pSlider->GetSliderValue(), 51);
    m_host.m_nTime = 1015;
    pDialog->OnMouseMove(0, 0, 0);
    EXPECT_EQ(pSlider->GetSliderValue(), 56);
    m_host.m_nTime = 1018;
    pDialog->OnMouseMove(0, 0, 0);
    EXPECT_EQ(pSlider->GetSliderValue(), 61);
    pDialog->OnXPadButtonUp(PAD_INCREASE);
    // The final message carries the value reached by the whole hold: 51 from the press, then 56
    // and 61.
    EXPECT_EQ(pDialog->Of(DMSG_BAR_FINAL).back(), (SMessage{DMSG_BAR_FINAL, 4, 61}));
    EXPECT_EQ(pDialog->GetFocus(nullptr), nullptr);
}

TEST_F(BarControlsTest, APadHeldSliderStepsWithASoundAndLoopsWhileItMoves)
{
    CRecordingInterfaceSound sound;
    SetCustomData("CustomWaveSetSlider", {"Step"});
    SetCustomData("CustomWaveScrollSlider", {"Loop"});
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pSlider = new CSSliderCtrl;
    ASSERT_TRUE(pSlider->Create(nullptr, WS_VISIBLE | WS_POPUP, {0, 0, 216, 16}, pDialog.Get(), 4));
    // Starting near the end lets the slider reach 100 within the nine moves of the loop below, so
    // the later ones move nothing.
    pSlider->SetSliderValue(90);
    m_host.m_nTime = 1000;
    pDialog->SelectItem(pSlider, 0);
    pDialog->OnXPadButtonDown(PAD_INCREASE);
    EXPECT_EQ(sound.m_arrPlays, (std::vector<std::string>{"Step"}));
    // Held past the delay the thumb runs with the loop, until the end of the range stops it.
    for (m_host.m_nTime = 1015; m_host.m_nTime < 1040; m_host.m_nTime += 3)
        pDialog->OnMouseMove(0, 0, 0);
    EXPECT_EQ(pSlider->GetSliderValue(), 100);
    ASSERT_GE(sound.m_arrPlays.size(), 3u);
    EXPECT_EQ(sound.m_arrPlays[1], "loop:Loop");
    EXPECT_EQ(sound.m_arrPlays.back(), "stop:Loop") << "a step that no longer moves stops the loop";
    // The loop was already stopped at the end of the range, so the release must not stop it a
    // second time.
    const size_t nPlays = sound.m_arrPlays.size();
    pDialog->OnXPadButtonUp(PAD_INCREASE);
    EXPECT_EQ(sound.m_arrPlays.size(), nPlays) << "nothing left to stop";
}

TEST_F(BarControlsTest, AProgressBarFillsItsClientAreaByTheValue)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    AddTemplate(30, 0, {Look(0, 8, 8)});
    // This fill has a fixed size of 192 x 12, just the client area of a 200 x 20 bar with 4-pixel
    // margins.
    AddTemplate(31, TEMPLATE_FIXED_WIDTH | TEMPLATE_FIXED_HEIGHT, {Look(0, 192, 12)});
    // Half of the 192-pixel track is 96, so the fill ends at 4 + 96 = 100. In the upright bar a
    // quarter is 48, and the fill rises from 196 to 148.
    struct Case {
        int nFillTemplate;
        SInterfaceRect rect;
        int nValue;
        SInterfaceRect fill;  // the indicator's drawn quad
    } arrCases[] = {
        // 200 x 20 with 4-pixel margins: half of the 192-pixel track.
        {30, {0, 0, 200, 20}, 50, {4, 4, 100, 16}},
        {30, {0, 0, 200, 20}, 0, {4, 4, 4, 16}},
        // Higher than wide: upwards from the client bottom.
        {30, {0, 0, 20, 200}, 25, {4, 148, 16, 196}},
        // A picture of the whole track's size stands whole and is cut to the fraction.
        {31, {0, 0, 200, 20}, 50, {4, 4, 100, 16}},
    };
    for (const Case& c : arrCases) {
        STestLook bar = GridLook(0, 4, 8, 4, 4, 8, 4);
        // After the two leading values comes a header, the key in the high half and the count 1 in
        // the low, and then the template number of the part that fills the bar.
        bar.arrValues = {0, -1, int32_t(VALUES_PART_TEMPLATE << 16 | 1), c.nFillTemplate};
        CItemTemplate* pBarTemplate = AddTemplate(40, 0, {bar});
        auto* pProgress = new CSProgressCtrl;
        ASSERT_TRUE(pProgress->Create(pBarTemplate, WS_VISIBLE | WS_POPUP, c.rect, pDialog.Get(), 7));
        // SetPos takes a value here, not a fraction as in the scroll bar.
        pProgress->SetPos(c.nValue);
        EXPECT_EQ(pProgress->GetPos(), c.nValue);
        CSProgressSign* pSign = pProgress->GetIndicator();
        ASSERT_NE(pSign, nullptr);
        EXPECT_EQ(pProgress->GetChild(0), pSign);
        EXPECT_EQ(pSign->GetParent(), pProgress);
        // A plain fill is the indicator's rectangle; a picture is cut by the indicator's one quad.
        SInterfaceRect fill = pSign->GetRect();
        const CInterfaceState* pLook = pSign->GetCurrentLook();
        if (c.nFillTemplate == 31 && pLook && !pLook->m_arrPanelQuads.IsEmpty())
            fill = pLook->m_arrPanelQuads[0]->m_rect;
        EXPECT_EQ(fill, c.fill) << c.nFillTemplate << " " << c.rect.Width() << " " << c.nValue;
        // Removing the control keeps bars of earlier cases, all with id 7, from piling up in the
        // dialog.
        pDialog->RemoveItem(pProgress);
    }
}

} // namespace

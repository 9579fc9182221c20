/*
 * Checks how a progress bar's quad is cut when its range changes: the pixel edges and the texture
 * coordinates must shrink together, so that the picture is cropped and not squeezed. The one test
 * builds a bar 100 pixels wide at x = 10, keeps its uncut quad, then sets several ranges on the
 * same bar and compares each cut with that quad.
 */
#include "gamecore/Interface/Widgets/SelectionProgress.h"

#include "../Controls/ControlsFixture.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/PanelQuad.h"

#include <gtest/gtest.h>

namespace {

using SelectionProgressCutTest = CControlsTest;

TEST_F(SelectionProgressCutTest, TheLookIsCutToTheSpanOnScreenAndInTheTexture)
{
    CRef<CSDialog> pDialog(new CSDialog);
    ASSERT_TRUE(pDialog->Create({0, 0, 400, 100}, WS_VISIBLE, GetInterfaceTemplate(0)));
    // A bar picture as wide as the bar.
    CItemTemplate* pBarTemplate = AddTemplate(30, 0, {Look(0, 100, 10)});
    auto* pBar = new CSelectionProgress;
    pBar->Create({10, 20, 110, 30}, 1188, 0, pBarTemplate, pDialog.Get(), PLACE_ABSOLUTE);
    ASSERT_NE(pBar->GetCurrentLook(), nullptr);
    ASSERT_GT(pBar->GetCurrentLook()->m_arrPanelQuads.GetSize(), 0);
    // A copy, since the bar's own quad changes with the range while the expected coordinates need
    // the uncut one.
    const CPanelQuad whole = *pBar->GetCurrentLook()->m_arrPanelQuads[0];
    ASSERT_EQ(whole.m_rect.Width(), 100) << "the whole bar at first";

    const struct {
        float fFrom, fTo;
        bool bExtend;
        int nLeft, nRight;
    } CASES[] = {
        {0.25f, 0.5f, false, 35, 60},
        // An extended span meets the next bar one pixel further; halves round away from zero.
        {0.0f, 0.305f, true, 10, 42},
        // An empty extended span stays empty.
        {0.0f, 0.0f, true, 10, 10},
    };
    for (const auto& c : CASES) {
        pBar->SetRange(c.bExtend ? 1 : 0, c.fFrom, c.fTo);
        const CPanelQuad& quad = *pBar->GetCurrentLook()->m_arrPanelQuads[0];
        EXPECT_EQ(quad.m_rect.left, c.nLeft) << c.fTo;
        EXPECT_EQ(quad.m_rect.right, c.nRight) << c.fTo;
        const float uPerPixel = (whole.m_uv.uRight - whole.m_uv.uLeft) / 100.0f;
        // Taking 10 off turns a screen edge into an offset within the bar: edges 35 and 60 lie 25
        // and 50 pixels in, a quarter and a half of the texture span.
        EXPECT_FLOAT_EQ(quad.m_uv.uLeft, whole.m_uv.uLeft + uPerPixel * float(c.nLeft - 10)) << c.fTo;
        EXPECT_FLOAT_EQ(quad.m_uv.uRight, whole.m_uv.uLeft + uPerPixel * float(c.nRight - 10)) << c.fTo;
    }
    pDialog->Destroy();
}

} // namespace

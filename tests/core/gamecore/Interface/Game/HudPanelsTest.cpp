/*
 * Drives the HUD's bars, frames and buttons on a dialog built by hand. The fixture places plain
 * items, has the bar items replaced by progress bars and brings the HUD items to the front. The
 * tests then pass a set of HUD values to the update and read back which items are visible and
 * where each bar starts and ends. The replacement has to come before an update is checked, because
 * the bars' ends are read through the progress bar type. The last test covers the placing of
 * buttons and of the target's group.
 */
#include "gamecore/Interface/Game/HudPanels.h"

#include "../Controls/ControlsFixture.h"
#include "gamecore/Interface/Widgets/SelectionProgress.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/InterfaceScale.h"

#include <gtest/gtest.h>

namespace {

class HudPanelsTest : public CControlsTest {
protected:
    // The screen display's hero and target groups as plain items; the target's upper bar is left out.
    void SetUp() override
    {
        CControlsTest::SetUp();
        m_pDialog.Attach(new CSDialog);
        ASSERT_TRUE(m_pDialog->Create({0, 0, 1024, 768}, WS_VISIBLE, GetInterfaceTemplate(0)));
        int y = 0;
        // Item number k of the list, counted from 0, stands at y = 12 * k and is 10 high. The
        // hero's lower bar is number 1, which gives the {10, 12, 210, 22} a test expects after the
        // replacement.
        for (const int nId : {HUD_HERO_FRAME, HUD_HERO_LOWER, HUD_HERO_UPPER, HUD_HERO_MAGIC, HUD_HERO_FRAME2,
                              HUD_TARGET_FRAME, HUD_TARGET_LOWER, HUD_TARGET_FRAME2}) {
            (new CSDialogItem)->Create({10, y, 210, y + 10}, nId, 0, GetInterfaceTemplate(TEMPLATE_STATIC_INDEX),
                                       m_pDialog.Get(), PLACE_ABSOLUTE);
            y += 12;
        }
        // Works on items that already exist, so it follows the loop above.
        CreateSelectionProgressBars(*m_pDialog);
        BringHudItemsToFront(*m_pDialog);
    }
    void TearDown() override
    {
        // The dialog goes first, while what the base fixture set up for it still stands.
        m_pDialog->Destroy();
        m_pDialog.Release();
        CControlsTest::TearDown();
    }
    // Null for a missing item and for one that is no progress bar, since dynamic_cast passes a
    // null pointer through.
    CSelectionProgress* Bar(int nId) { return dynamic_cast<CSelectionProgress*>(m_pDialog->GetDlgItem(nId)); }
    bool Shown(int nId) { return m_pDialog->GetDlgItem(nId) && m_pDialog->GetDlgItem(nId)->IsVisible(); }

    CRef<CSDialog> m_pDialog;
};

TEST_F(HudPanelsTest, BarItemsBecomeHudBarsOfTheSameIdAndPlaceAndFramesStayPlain)
{
    for (const int nId : {HUD_HERO_LOWER, HUD_HERO_UPPER, HUD_HERO_MAGIC, HUD_TARGET_LOWER}) {
        ASSERT_NE(Bar(nId), nullptr) << nId;
        EXPECT_EQ(Bar(nId)->GetId(), nId);
    }
    EXPECT_EQ(Bar(HUD_HERO_LOWER)->GetRect(), (SInterfaceRect{10, 12, 210, 22}));
    EXPECT_EQ(Bar(HUD_HERO_FRAME), nullptr);
    EXPECT_EQ(m_pDialog->GetDlgItem(HUD_TARGET_UPPER), nullptr) << "a missing id is skipped";
    // Still the eight items of SetUp: each bar took the place of its plain item instead of being
    // added beside it.
    EXPECT_EQ(m_pDialog->GetItemCount(), 8);
}

TEST_F(HudPanelsTest, TheHeroBarsFollowHitPointsAndTheirSecondValue)
{
    // The ends are fractions of the maximum. For 80 points, 20 second points and a maximum of 100
    // the lower bar ends at (80 - 20) / 100 = 0.6, and the upper one runs from 0.6 to 0.8.
    const struct {
        int nPoints, nSecond, nMaximum;
        bool bLower, bUpper;
        float fLowerTo, fUpperFrom, fUpperTo;
    } CASES[] = {
        // No second value: the whole health in the lower bar.
        {50, 0, 100, true, false, 0.5f, 0.0f, 0.0f},
        // A second value below the points is the top end of them, drawn with the upper bar.
        {80, 20, 100, true, true, 0.6f, 0.6f, 0.8f},
        // A second value at or above the points: all of it in the upper bar.
        {30, 30, 100, false, true, 0.0f, 0.0f, 0.3f},
        // A maximum of 0 counts as 1.
        {1, 0, 0, true, false, 1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : CASES) {
        SHudValues values;
        values.m_bHero = true;
        values.m_nHitPoints = c.nPoints;
        values.m_nSecondHitPoints = c.nSecond;
        values.m_nMaxHitPoints = c.nMaximum;
        UpdateHudBars(*m_pDialog, values);
        EXPECT_TRUE(Shown(HUD_HERO_FRAME));
        EXPECT_EQ(Shown(HUD_HERO_LOWER), c.bLower) << c.nPoints << "/" << c.nSecond;
        EXPECT_EQ(Shown(HUD_HERO_UPPER), c.bUpper) << c.nPoints << "/" << c.nSecond;
        // A hidden bar's ends are not compared; their entries in the table are mere fillers.
        if (c.bLower) {
            EXPECT_FLOAT_EQ(Bar(HUD_HERO_LOWER)->GetEnd(), c.fLowerTo) << c.nPoints << "/" << c.nSecond;
        }
        if (c.bUpper) {
            EXPECT_FLOAT_EQ(Bar(HUD_HERO_UPPER)->GetStart(), c.fUpperFrom) << c.nPoints << "/" << c.nSecond;
            EXPECT_FLOAT_EQ(Bar(HUD_HERO_UPPER)->GetEnd(), c.fUpperTo) << c.nPoints << "/" << c.nSecond;
        }
        EXPECT_FALSE(Shown(HUD_HERO_MAGIC)) << "no magic points, no magic bar";
    }
}

TEST_F(HudPanelsTest, MagicAndTargetShowOnlyWithTheirValuesAndNoHeroHidesEverything)
{
    // The expected ends are 5 / 20 = 0.25 for the magic and 3 / 4 = 0.75 for the target.
    SHudValues values;
    values.m_bHero = true;
    values.m_nHitPoints = values.m_nMaxHitPoints = 10;
    values.m_nMagicPoints = 5;
    values.m_nMaxMagicPoints = 20;
    values.m_bTarget = true;
    values.m_nTargetPoints = 3;
    values.m_nTargetMaximum = 4;
    UpdateHudBars(*m_pDialog, values);
    EXPECT_TRUE(Shown(HUD_HERO_MAGIC));
    EXPECT_FLOAT_EQ(Bar(HUD_HERO_MAGIC)->GetEnd(), 0.25f);
    EXPECT_TRUE(Shown(HUD_TARGET_FRAME));
    EXPECT_FLOAT_EQ(Bar(HUD_TARGET_LOWER)->GetEnd(), 0.75f);

    // The values stay as they were, so the channel flag alone hides the hero's group, and the
    // target's group must not go with it.
    values.m_bChannelGame = true;
    UpdateHudBars(*m_pDialog, values);
    EXPECT_FALSE(Shown(HUD_HERO_FRAME)) << "a channel game shows no hero group";
    EXPECT_FALSE(Shown(HUD_HERO_LOWER));
    EXPECT_TRUE(Shown(HUD_TARGET_LOWER));

    // Default values name neither a hero nor a target, which must also hide what the calls before
    // had shown.
    UpdateHudBars(*m_pDialog, SHudValues());
    for (const int nId : {HUD_HERO_FRAME, HUD_HERO_LOWER, HUD_HERO_MAGIC, HUD_TARGET_FRAME, HUD_TARGET_LOWER})
        EXPECT_FALSE(Shown(nId)) << nId;
}

TEST_F(HudPanelsTest, TheButtonsStandLeftOfTheMapAndTheTargetGroupIsCentred)
{
    auto* pButton = new CSDialogItem;
    pButton->Create({900, 10, 932, 50}, 1051, 0, GetInterfaceTemplate(TEMPLATE_STATIC_INDEX), m_pDialog.Get(),
                    PLACE_ABSOLUTE);
    constexpr int MAP_WIDTH = 200;
    AlignHudItems(*m_pDialog, MAP_WIDTH);
    const SInterfaceRect safe = ComputeSafeArea();
    // The gap of 20 is scaled to the screen, while the map's width is taken as it is. The next
    // check shows that the button moves without changing its width of 32.
    EXPECT_EQ(pButton->GetRect().right, safe.right - MAP_WIDTH - ScaleToScreenX(20));
    EXPECT_EQ(pButton->GetRect().Width(), 32);
    const SInterfaceRect screen = GetInterfaceScreenRect();
    const SInterfaceRect bar = m_pDialog->GetDlgItem(HUD_TARGET_LOWER)->GetRect();
    EXPECT_EQ((bar.left + bar.right) / 2, (screen.left + screen.right) / 2);
    // Frame and bar both began at x = 10, so a difference of 0 after the move means both were
    // shifted by the same distance.
    EXPECT_EQ(m_pDialog->GetDlgItem(HUD_TARGET_FRAME)->GetRect().left - bar.left, 0) << "the group moves as one";
    EXPECT_EQ(m_pDialog->GetDlgItem(HUD_HERO_FRAME)->GetRect().left, 10) << "the hero's group stays";
}

} // namespace

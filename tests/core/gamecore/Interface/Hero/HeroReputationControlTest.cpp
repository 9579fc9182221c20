// The reputation page: the rules' text in place of the text area, the scroll buttons that show only
// while it overflows, scrolling that stops at either end, the wheel, held buttons that speed up and a
// drag that starts only past two pixels.
#include "gamecore/Interface/Hero/HeroReputationControl.h"

#include "HeroScreenFixture.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Widgets/ClipTextStatic.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a page with a text of known length and reads the scroll position from the text's
// rectangle: the text itself moves while the area stays put, so a smaller top means scrolled
// further down.
class HeroReputationControlTest : public CHeroScreenTest {
protected:
    // A text of that many lines (15 pixels each).
    CHeroReputationControl* AddPage(int nLines)
    {
        // The break goes before every line but the first, so three lines give
        // "line<br>line<br>line" with no empty line at the end. The page's callback captures a
        // copy, since this string ends with the function.
        std::u16string strText;
        for (int i = 0; i < nLines; ++i)
            strText += i ? u"<br>line" : u"line";
        return AddControl(new CHeroReputationControl([strText](CHero&) { return CSStringW(strText.c_str()); }));
    }
    static int Top(const CHeroReputationControl& page) { return page.GetText()->GetRect().top; }
    static int Bottom(const CHeroReputationControl& page) { return page.GetText()->GetRect().bottom; }
    // An item that does not exist counts as not shown, whereas Enabled needs the item to be there.
    bool Shown(int nId) const { return Item(nId) && Item(nId)->IsVisible(); }
    bool Enabled(int nId) const { return !(Item(nId)->GetStateWord() & CTRL_DISABLED); }
};

} // namespace

TEST_F(HeroReputationControlTest, AShortTextHidesTheButtonsAndRefusesEveryScroll)
{
    auto* pPage = AddPage(3);
    ASSERT_NE(pPage->GetText(), nullptr);
    EXPECT_EQ(pPage->GetText()->GetRect().top, pPage->GetTextArea().top);
    EXPECT_FALSE(Shown(HERO_REPUTATION_UP_ID));
    EXPECT_FALSE(Shown(HERO_REPUTATION_DOWN_ID));
    // Three lines are 45 pixels and fit, so neither direction may move the text. A negative amount
    // scrolls down and a positive one up.
    pPage->Scroll(-50);
    pPage->Scroll(50);
    EXPECT_EQ(Top(*pPage), pPage->GetTextArea().top);
}

TEST_F(HeroReputationControlTest, ScrollingStopsAtEitherEndOfTheText)
{
    // 60 lines of 15 pixels make 900, and the assertion below confirms that this is more than the
    // area holds before the scrolling is judged.
    auto* pPage = AddPage(60);
    const SInterfaceRect area = pPage->GetTextArea();
    ASSERT_GT(Bottom(*pPage), area.bottom);
    EXPECT_TRUE(Shown(HERO_REPUTATION_UP_ID));
    EXPECT_FALSE(Enabled(HERO_REPUTATION_UP_ID)) << "nothing above yet";
    EXPECT_TRUE(Enabled(HERO_REPUTATION_DOWN_ID));

    // Far more than the text is long, so the move has to be cut short at the end; the button for
    // that direction is then disabled but stays visible.
    pPage->Scroll(-100000);
    EXPECT_EQ(Bottom(*pPage), area.bottom) << "down past the end stops with the text's end on the area's";
    EXPECT_FALSE(Enabled(HERO_REPUTATION_DOWN_ID));
    EXPECT_TRUE(Enabled(HERO_REPUTATION_UP_ID));
    pPage->Scroll(100000);
    EXPECT_EQ(Top(*pPage), area.top);
}

TEST_F(HeroReputationControlTest, TheWheelScrollsOnlyOverTheText)
{
    auto* pPage = AddPage(60);
    const SInterfaceRect area = pPage->GetTextArea();
    EXPECT_FALSE(pPage->OnMouseWheel(area.right + 50, area.top + 5, -120, 0));
    // A negative delta turns the wheel down, and -120 is one notch. The text rises by one wheel
    // step, while the same turn 50 pixels beside the area is left for others.
    EXPECT_TRUE(pPage->OnMouseWheel(area.left + 5, area.top + 5, -120, 0));
    EXPECT_EQ(Top(*pPage), area.top - ReputationSettings().nWheelStep);
}

TEST_F(HeroReputationControlTest, AHeldButtonScrollsFasterTheLongerItsStepsAreApart)
{
    auto* pPage = AddPage(60);
    ASSERT_EQ(InterfaceRoot().pActive.Get(), m_pDialog.Get());
    const SInterfaceRect down = Item(HERO_REPUTATION_DOWN_ID)->GetRect();
    const int x = (down.left + down.right) / 2, y = (down.top + down.bottom) / 2;
    const int nStep = ReputationSettings().nButtonStep;
    struct SCase {
        uint32_t nClockAdvance;
        int nMoved;
    };
    // The distance depends on the clock since the last step: no time moves 1 step, 3 ticks move 3,
    // and 20 ticks move 5 rather than 20.
    const SCase CASES[] = {{0, nStep}, {3, 3 * nStep}, {20, 5 * nStep}};
    m_host.m_nTime = 100;
    for (const SCase& c : CASES) {
        m_host.m_nTime += c.nClockAdvance;
        // Read anew for each case because the moves add up; scrolling down lowers the top, so the
        // difference is positive.
        const int nBefore = Top(*pPage);
        pPage->OnMouseMove(x, y, MOUSE_FLAG_LBUTTON);
        EXPECT_EQ(nBefore - Top(*pPage), c.nMoved) << "after " << c.nClockAdvance;
    }
    // Let go, and the next press starts slowly again.
    pPage->OnMouseMove(x, y, 0);
    // The same 20 ticks that gave 5 steps above give 1 here, because the button was released in
    // between.
    m_host.m_nTime += 20;
    const int nBefore = Top(*pPage);
    pPage->OnMouseMove(x, y, MOUSE_FLAG_LBUTTON);
    EXPECT_EQ(nBefore - Top(*pPage), nStep);
}

TEST_F(HeroReputationControlTest, ADragOfLessThanTwoPixelsDoesNotScroll)
{
    auto* pPage = AddPage(60);
    const SInterfaceRect area = pPage->GetTextArea();
    const int x = area.left + 100, y = area.top + 100;
    // The first move with the button down marks where the drag starts and scrolls nothing.
    pPage->OnMouseMove(x, y, MOUSE_FLAG_LBUTTON);
    EXPECT_EQ(pPage->OnMouseMove(x, y - 1, MOUSE_FLAG_LBUTTON), MOUSE_MOVE_NOT_TAKEN);
    EXPECT_EQ(Top(*pPage), area.top);
    // The distance counts from the press, not from the ignored move in between: 40 pixels up give
    // 20, where 39 would have given 19.
    EXPECT_EQ(pPage->OnMouseMove(x, y - 40, MOUSE_FLAG_LBUTTON), 2) << "a drag takes the move";
    EXPECT_EQ(Top(*pPage), area.top - 20) << "half the pointer's movement";
    pPage->OnMouseUp(x, y - 40, 0);
    EXPECT_EQ(pPage->OnMouseMove(x, y - 80, 0), MOUSE_MOVE_NOT_TAKEN);
}

TEST_F(HeroReputationControlTest, WithoutALocalHeroThereIsNoTextAndNoButtons)
{
    // Taken away before the page is added, because the page asks for its text when it is attached.
    m_players.m_pHero = nullptr;
    auto* pPage = AddPage(60);
    EXPECT_EQ(pPage->GetText(), nullptr);
    EXPECT_EQ(Item(HERO_REPUTATION_TEXT_ID), nullptr) << "the text area goes";
    EXPECT_FALSE(Shown(HERO_REPUTATION_UP_ID));
    // No expectation follows: the call just has to return when there is no text to move.
    pPage->Scroll(-20);
}

// With the pad, holding the stick or the d-pad down scrolls the text down and holding it up scrolls it
// back; nothing held, nothing moves.
TEST_F(HeroReputationControlTest, WithThePadAHeldDirectionScrollsTheText)
{
    m_host.m_bPad = 1;
    auto* pPage = AddPage(60);
    const SInterfaceRect area = pPage->GetTextArea();
    const int x = area.left + 5, y = area.top + 5;
    m_host.m_nTime = 100;
    for (int nCode : {PAD_BUTTON_LEFT_STICK_DOWN, PAD_BUTTON_DPAD_DOWN, PAD_BUTTON_RIGHT_STICK_DOWN}) {
        m_host.m_arrHeldPadCodes = {nCode};
        // The clock moves on by one before a held direction is tried, as it would between two
        // moves in the game.
        ++m_host.m_nTime;
        const int nBefore = Top(*pPage);
        // No mouse button is passed, so what moves the text can only be the held pad code.
        pPage->OnMouseMove(x, y, 0);
        EXPECT_LT(Top(*pPage), nBefore) << nCode;
    }
    m_host.m_arrHeldPadCodes.clear();
    const int nStill = Top(*pPage);
    pPage->OnMouseMove(x, y, 0);
    EXPECT_EQ(Top(*pPage), nStill) << "nothing held";
    // Tried after the three moves down, since at the top of the text there would be no room to
    // scroll up.
    m_host.m_arrHeldPadCodes = {PAD_BUTTON_DPAD_UP};
    ++m_host.m_nTime;
    pPage->OnMouseMove(x, y, 0);
    EXPECT_GT(Top(*pPage), nStill);
    m_host.m_arrHeldPadCodes.clear();
}

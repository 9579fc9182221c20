/*
 * Drives the overweight notice with hand-picked ticks and reads the outcome from the title line of
 * the screen display. The notice state and the title are shared by the whole program, so the
 * fixture resets both before a test.
 */
#include "gamecore/App/Game/OverweightNotice.h"

#include "gamecore/Session/UserInterface.h"

#include <gtest/gtest.h>

namespace {

constexpr int TITLE = 1;

class OverweightNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetOverweightNotice() = SOverweightNotice();
        SetTitle(u"");
    }
    void TearDown() override { SetTitle(u""); }
    static void SetTitle(const char16_t* szText) { GetUserInterface().SetScreenDisplayLine(TITLE, CSStringW(szText), -1, {}); }
    static CSStringW Title(int* pTime = nullptr)
    {
        int nTime = 0;
        CSStringW strText = GetUserInterface().GetScreenDisplayLine(TITLE, nTime);
        if (pTime)
            *pTime = nTime;
        return strText;
    }
};

TEST_F(OverweightNoticeTest, ShownWhenTheLoadGoesOverAndRepeatedAfterTheInterval)
{
    UpdateOverweightNotice(false, 10);
    EXPECT_EQ(Title().GetLength(), 0);
    UpdateOverweightNotice(true, 20);
    int nTime = 0;
    const CSStringW strNotice = Title(&nTime);
    EXPECT_GT(strNotice.GetLength(), 0);
    EXPECT_EQ(nTime, 90);

    // Something else takes the title; the notice comes back only after more than 1800 ticks.
    SetTitle(u"a door opens");
    // Last shown at tick 20: 1820 is exactly 1800 later and still too early, 1821 is the first
    // tick that passes.
    UpdateOverweightNotice(true, 1820);
    EXPECT_TRUE(Title() == u"a door opens");
    UpdateOverweightNotice(true, 1821);
    EXPECT_TRUE(Title() == strNotice);
    // The repeat restarts the interval from its own tick.
    EXPECT_EQ(GetOverweightNotice().m_nLastShownTick, 1821u);
}

TEST_F(OverweightNoticeTest, TheEndOfTheLoadClearsOnlyTheNoticeItself)
{
    UpdateOverweightNotice(true, 5);
    UpdateOverweightNotice(false, 6);
    EXPECT_EQ(Title().GetLength(), 0);

    UpdateOverweightNotice(true, 7);
    SetTitle(u"a door opens");
    // The title no longer holds the notice, so it is left alone, while the overweight flag is
    // cleared all the same.
    UpdateOverweightNotice(false, 8);
    EXPECT_TRUE(Title() == u"a door opens");
    EXPECT_FALSE(GetOverweightNotice().m_bOverweight);
}

} // namespace

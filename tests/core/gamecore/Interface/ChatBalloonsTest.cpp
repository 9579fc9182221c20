/*
 * Feeds chat lines and screen positions to the global list of balloons and checks how entries are
 * matched, shown and dropped. A line creates or refreshes its speaker's balloon, a placement shows
 * it, and an update hides it again and removes the expired ones. Time comes from a fake clock, so
 * ages are exact.
 */
#include "gamecore/Interface/ChatBalloons.h"

#include "platform/clock/FakeClock.h"
#include "platform/clock/HostClock.h"

#include <gtest/gtest.h>

namespace {

class ChatBalloonsTest : public ::testing::Test {
protected:
    void SetUp() override { ClearChatBalloons(); }
    void TearDown() override
    {
        ClearChatBalloons();
        ChatBalloonVars() = SChatBalloonVars();
    }
    static CSStringW W(const char* szText) { return CSStringW::FromAnsi(szText); }

    CFakeClock m_clock;
    // Declared after m_clock, so it is destroyed first and never outlives the clock it refers to.
    CScopedHostClock m_scopedClock{m_clock};
};

TEST_F(ChatBalloonsTest, ALineRefreshesItsSpeakersBalloonAndAnotherSpeakerGetsItsOwn)
{
    FindChatUser(1, W("Ann"), W("hello"));
    // Placing the balloon first gives the next line a shown state to clear.
    SetChatBalloonPosition(1, CSStringW(), 100, 40, 50);
    m_clock.AdvanceMs(1000);
    FindChatUser(1, W("Ann"), W("again"));
    FindChatUser(2, W("Ann"), W("other"));
    const std::vector<CUserChatTooltipInfo>& arrBalloons = GetChatBalloons();
    ASSERT_EQ(arrBalloons.size(), 2u);
    EXPECT_EQ(arrBalloons[0].m_strText, W("again"));
    // The new line waits to be placed again and is stamped when it came.
    EXPECT_EQ(arrBalloons[0].m_bShown, 0);
    EXPECT_EQ(arrBalloons[0].m_nTimeStamp, m_clock.ReadTickCount());
    EXPECT_EQ(arrBalloons[1].m_nSpeakerId, 2);
}

TEST_F(ChatBalloonsTest, PlacementKeepsTheRangeAndMatchesByIdOrByName)
{
    FindChatUser(3, W("Bob"), W("hi"));
    FindChatUser(-1, W("Cid"), W("yo"));
    SetChatBalloonPosition(3, CSStringW(), 2561, 10, 20);  // beyond the range
    EXPECT_EQ(GetChatBalloons()[0].m_bShown, 0);
    SetChatBalloonPosition(3, CSStringW(), 2560, 10, 20);
    // Speaker -1 has no id of its own, so the name picks the balloon.
    SetChatBalloonPosition(-1, W("Cid"), 0, 30, 40);
    EXPECT_EQ(GetChatBalloons()[0].m_bShown, 1);
    EXPECT_EQ(GetChatBalloons()[0].m_nX, 10);
    EXPECT_EQ(GetChatBalloons()[1].m_nY, 40);
    // An update uses up the placement, so a balloon has to be placed again after each one.
    UpdateChatBalloons();
    EXPECT_EQ(GetChatBalloons()[0].m_bShown, 0);
}

TEST_F(ChatBalloonsTest, BalloonsOlderThanTheLifetimeGoAcrossTheTickCountWrap)
{
    m_clock.JumpTickCount(-2000);  // the tick count wraps before the lifetime ends
    FindChatUser(1, W("Ann"), W("first"));
    m_clock.AdvanceMs(3000);
    FindChatUser(2, W("Bob"), W("second"));
    m_clock.AdvanceMs(2001);
    // The first balloon is now 3000 + 2001 = 5001 ms old and goes; the second is 2001 ms old and
    // stays.
    UpdateChatBalloons();
    ASSERT_EQ(GetChatBalloons().size(), 1u);
    EXPECT_EQ(GetChatBalloons()[0].m_nSpeakerId, 2);
    // The new lifetime also covers balloons already there: the second reaches 6001 ms and stays.
    ChatBalloonVars().ChatTooltipLifetime = 10000;
    m_clock.AdvanceMs(4000);
    UpdateChatBalloons();
    EXPECT_EQ(GetChatBalloons().size(), 1u);
}

} // namespace

TEST_F(ChatBalloonsTest, ALinesTagsAreKeptEscapedSoTheyShowAsTyped)
{
    // Each < becomes <<> and each & becomes &&, while > stays as it is.
    FindChatUser(1, W("Ann"), W("<tex Pic>&1"));
    ASSERT_EQ(GetChatBalloons().size(), 1u);
    EXPECT_EQ(GetChatBalloons()[0].m_strText, W("<<>tex Pic>&&1"));
}

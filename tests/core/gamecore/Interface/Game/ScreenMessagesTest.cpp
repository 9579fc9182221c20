/*
 * Feeds CScreenMessages lines with hand-picked display times and checks which ones remain listed.
 * Lines leave from the front in two ways: Add drops the oldest beyond the maximum, and Tick drops
 * them as time passes. Times count in units of which 30 make a second, so no test waits for a real
 * clock.
 */
#include "gamecore/Interface/Game/ScreenMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string First(const CScreenMessages& messages)
{
    // front() on an empty list is undefined, so an empty list reads as an empty text.
    return messages.GetLines().empty() ? u"" : messages.GetLines().front().GetText();
}

TEST(ScreenMessagesTest, TheEleventhLinePushesTheFirstOut)
{
    CScreenMessages messages;
    for (int i = 0; i < 11; ++i)
        messages.Add(CSStringW::FromAnsi(std::to_string(i).c_str()), 0);
    ASSERT_EQ(messages.GetLines().size(), 10u);
    EXPECT_EQ(First(messages), u"1");
    EXPECT_EQ(std::u16string(messages.GetLines().back().GetText()), u"10");
    // A text of two lines takes two places.
    messages.Add(u"a\nb", 0);
    // The list held 1 to 10; "a" and "b" each take a place, so 1 and 2 leave.
    EXPECT_EQ(First(messages), u"3");
    EXPECT_EQ(std::u16string(messages.GetLines().back().GetText()), u"b");
}

// A smaller maximum, set while lines are listed, keeps only the newest lines; below 1 none shows.
TEST(ScreenMessagesTest, TheMaximumTheConsoleSetsKeepsThatManyNewestLines)
{
    const struct {
        int nMax;
        size_t nKept;
        const char16_t* szFirst;
    } CASES[] = {{3, 3u, u"3"}, {1, 1u, u"5"}, {0, 0u, u""}, {-2, 0u, u""}};
    for (const auto& c : CASES) {
        CScreenMessages messages;
        for (int i = 0; i < 5; ++i)
            messages.Add(CSStringW::FromAnsi(std::to_string(i).c_str()), 0);
        messages.Add(u"5", 0, false, c.nMax);
        EXPECT_EQ(messages.GetLines().size(), c.nKept) << c.nMax;
        EXPECT_EQ(First(messages), c.szFirst) << c.nMax;
    }
}

TEST(ScreenMessagesTest, TheOldestLineLeavesOncePerSecondAfterTheLastNewLine)
{
    CScreenMessages messages;
    messages.Add(u"one", 100);
    messages.Add(u"two", 110);
    // Counted from its own arrival "one" would leave at 130; "two" arrived at 110, which moves
    // that to 140.
    messages.Tick(139);
    EXPECT_EQ(messages.GetLines().size(), 2u) << "the second line restarted the interval";
    messages.Tick(140);
    EXPECT_EQ(First(messages), u"two");
    // The next interval runs from the last removal: 140 + 30 = 170.
    messages.Tick(169);
    EXPECT_EQ(messages.GetLines().size(), 1u);
    messages.Tick(170);
    EXPECT_TRUE(messages.GetLines().empty());
    messages.Tick(1000);
    EXPECT_TRUE(messages.GetLines().empty());
}

TEST(ScreenMessagesTest, WhileAChatLineIsListedLinesLeaveAtTheChatInterval)
{
    struct SCase {
        bool bChat;
        uint32_t nChatInterval;
        // The display time at which the first line, added at 0, has gone.
        uint32_t nGoneAt;
    };
    // The chat line is the newer of the two, so its mere presence sets the pace for the game line
    // ahead of it. The last case shows that a chat interval below 30 also applies as given.
    const SCase arrCases[] = {{false, 100, 30}, {true, 100, 100}, {true, 10, 10}};
    for (const SCase& c : arrCases) {
        CScreenMessages messages;
        messages.Add(u"game", 0);
        messages.Add(u"chat", 0, c.bChat);
        messages.Tick(c.nGoneAt - 1, c.nChatInterval);
        EXPECT_EQ(messages.GetLines().size(), 2u) << "chat " << c.bChat << " interval " << c.nChatInterval;
        messages.Tick(c.nGoneAt, c.nChatInterval);
        EXPECT_EQ(First(messages), u"chat") << "chat " << c.bChat << " interval " << c.nChatInterval;
    }
    // Once the chat line has gone, game lines leave every second again.
    CScreenMessages messages;
    messages.Add(u"chat", 0, true);
    messages.Add(u"game", 0);
    messages.Tick(100, 100);
    // This restarts the interval at 100, so the older game line leaves at 130 although the chat
    // interval passed is still 100. Both texts are equal, so the size check tells that one left.
    messages.Add(u"game", 100);
    messages.Tick(130, 100);
    EXPECT_EQ(First(messages), u"game");
    EXPECT_EQ(messages.GetLines().size(), 1u);
}

} // namespace

#include "gamecore/Interface/Game/ScreenMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string First(const CScreenMessages& messages)
{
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
    EXPECT_EQ(First(messages), u"3");
    EXPECT_EQ(std::u16string(messages.GetLines().back().GetText()), u"b");
}

TEST(ScreenMessagesTest, TheOldestLineLeavesOncePerSecondAfterTheLastNewLine)
{
    CScreenMessages messages;
    messages.Add(u"one", 100);
    messages.Add(u"two", 110);
    messages.Tick(139);
    EXPECT_EQ(messages.GetLines().size(), 2u) << "the second line restarted the interval";
    messages.Tick(140);
    EXPECT_EQ(First(messages), u"two");
    messages.Tick(169);
    EXPECT_EQ(messages.GetLines().size(), 1u);
    messages.Tick(170);
    EXPECT_TRUE(messages.GetLines().empty());
    messages.Tick(1000);
    EXPECT_TRUE(messages.GetLines().empty());
}

} // namespace

/*
 * Checks chat between two connected clients: joining and leaving channels, messages to a channel,
 * channel passwords and whispers. A line starting with $ announces an added channel or user, and
 * one starting with & a removed one. WaitLine is given the beginning of the wanted line, so a
 * prefix has to be long enough to tell similar commands apart. Where a test depends on both users
 * being in a channel, it waits for the announcement first.
 */
#include "ServerFixture.h"
#include "ZnTestClient.h"

#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnTextLine.h"

using ServiceChatTest = CServerFixture;

TEST_F(ServiceChatTest, JoiningAChannelListsItsUsersAndAnnouncesTheJoiner)
{
    CZnTestClient aria, bo;
    aria.m_dataIdentity[0] = 0x42;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    aria.SendLine(ZnCmdJoinChatChannel("Main", "", 0));
    EXPECT_EQ(aria.WaitLine("/joinchatchannel"), "/joinchatchannel \"Main\" \"\" \"\"");
    EXPECT_EQ(ZnLineFields(aria.WaitLine("$chatchanneluser"))[0], "Aria");

    // Lower case on purpose: Bo must land in Aria's "Main", not in a channel of his own.
    bo.SendLine(ZnCmdJoinChatChannel("main", "", 0));
    bo.WaitLine("/joinchatchannel");
    // A braced list is evaluated from left to right, so this takes two successive lines. They are
    // sorted afterwards because the test does not depend on the order in which users are listed.
    std::vector<std::string> listed = {ZnLineFields(bo.WaitLine("$chatchanneluser"))[0], ZnLineFields(bo.WaitLine("$chatchanneluser"))[0]};
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Aria", "Bo"}));
    std::vector<std::string> joiner = ZnLineFields(aria.WaitLine("$chatchanneluser"));
    EXPECT_EQ(joiner[0], "Bo");

    bo.SendLine(ZnCmdJoinChatChannel("Other", "", 1));
    // Entering another channel leaves the present one, and those who stay are told.
    EXPECT_EQ(aria.WaitLine("&chatchanneluser"), "&chatchanneluser \"Bo\"");
}

TEST_F(ServiceChatTest, ChatReachesTheChannelWithTheRealSenderAndKeepsPercentSigns)
{
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    aria.SendLine(ZnCmdJoinChatChannel("Main", "", 0));
    bo.SendLine(ZnCmdJoinChatChannel("Main", "", 0));
    // The two joins travel on separate connections and may arrive in either order. Seeing Bo here
    // proves that both are in the channel, so his message cannot be sent before Aria can receive
    // it.
    aria.WaitLine("$chatchanneluser \"Bo\"");
    bo.SendLine(ZnCmdSend("100% \"sure\" %41"));
    // A sender name inside the text cannot pose as another user.
    std::vector<std::string> fields = ZnLineFields(aria.WaitLine("/send"));
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], "Bo");
    // %41 is the escape for the letter A, so unescaping the text once too often would turn it into
    // "A".
    EXPECT_EQ(fields[1], "100% \"sure\" %41");
    // The sender gets the message back as well.
    EXPECT_EQ(ZnLineFields(bo.WaitLine("/send"))[1], "100% \"sure\" %41");
}

TEST_F(ServiceChatTest, NewChannelsAreAnnouncedAndKeepTheirPassword)
{
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    aria.SendLine(ZnCmdJoinChatChannel("Secret", "p%w", 1));
    EXPECT_EQ(bo.WaitLine("$chatchannel \"Secret\""), "$chatchannel \"Secret\" \"1\" \"0\"");
    bo.SendLine(ZnCmdJoinChatChannel("Secret", "wrong", 0));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"invalidPasswordChannel\" \"Secret\"");
    bo.SendLine(ZnCmdJoinChatChannel("Secret", "p%w", 0));
    // The joiner is told the password, which the game keeps for joining again.
    EXPECT_EQ(bo.WaitLine("/joinchatchannel"), "/joinchatchannel \"Secret\" \"p%25w\" \"\"");
    // The last user leaving removes a channel users made.
    aria.SendLine(ZnCmdJoinChatChannel("Main", "", 0));
    // Both have now left for Main, and whichever move is handled last empties Secret.
    bo.SendLine(ZnCmdJoinChatChannel("Main", "", 0));
    // The space and quote in the prefix keep &chatchanneluser lines from matching.
    EXPECT_EQ(aria.WaitLine("&chatchannel \""), "&chatchannel \"Secret\"");
}

TEST_F(ServiceChatTest, WhispersReachTheTargetOnly)
{
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    aria.SendLine("/msg bo meet me at the well");
    // The space after /msg keeps the sender's copy, /msgc, from matching.
    EXPECT_EQ(ZnLineFields(bo.WaitLine("/msg ")), (std::vector<std::string>{"", "Aria", "", "meet me at the well"}));
    // The copy names the target as registered, "Bo", although "bo" was typed.
    EXPECT_EQ(ZnLineFields(aria.WaitLine("/msgc")), (std::vector<std::string>{"Bo", "meet me at the well"}));
    aria.SendLine("/msg nobody hello");
    EXPECT_EQ(aria.WaitLine("/error"), "/error \"notExist\" \"nobody\"");
}

TEST_F(ServiceChatTest, JoiningTheChannelOneIsInKeepsItAndItsPassword)
{
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    for (int nJoin = 0; nJoin < 2; ++nJoin) {
        // The last argument is 1 in the first round, which makes the channel, and 0 in the second,
        // which joins it again. If the second join first took Aria out, the channel would be empty
        // and removed, and its password lost with it.
        aria.SendLine(ZnCmdJoinChatChannel("Secret", "pw", 1 - nJoin));
        EXPECT_EQ(ZnLineFields(aria.WaitLine("/joinchatchannel"))[0], "Secret");
    }
    // The channel outlived the second join: it still asks for its password.
    bo.SendLine(ZnCmdJoinChatChannel("Secret", "", 0));
    EXPECT_EQ(bo.WaitLine("/error"), "/error \"invalidPasswordChannel\" \"Secret\"");
}

/*
 * Feeds a logged-in connection from both ends: typed text through ProcessChatInput, and the
 * service's lines through Receive. The results are read in three places: the lines sent back to
 * the service, the chat, log and balloon texts the game side collected, and the profile values it
 * stored. The ignore list lives in the connection, so what a test typed earlier decides which
 * later lines are shown.
 */
#include "gamecore/network/Online/ZNConnection.h"

#include "OnlineTestSide.h"

#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

namespace {

class ZNChatInputTest : public ::testing::Test {
protected:
    ZNChatInputTest()
    {
        // In a town every chat line is shown.
        GetSession() = SSession();
        GetSession().m_bGameRunning = 1;
        GetSession().m_bChannelGame = 1;
        m_online.LogIn();
        m_online.Sent();
    }
    ~ZNChatInputTest() override { GetSession() = SSession(); }

    CTestTranslations m_translations;
    COnlineTestSide m_side;
    CFakeOnlineConnection m_online;
};

} // namespace

TEST_F(ZNChatInputTest, TypedLinesAreHandledLocallySentAsTypedDroppedOrSentAsChat)
{
    // The rows build on each other and must keep their order: Bob is added by the second, so the
    // third finds him already there. The column shown holds the newest chat line of the whole run,
    // so a row that shows nothing repeats the text before it. Sent chat is written with a quote as
    // %22 and a percent sign as %25, and 256 characters still go out while 257 do not.
    struct Case {
        std::u16string input;
        std::vector<std::string> sent;
        std::u16string shown; // the last chat line shown afterwards
    } cases[] = {
        // Too short for the local command: an unknown slash line goes to the service as typed.
        {u"/ignore ", {"/ignore "}, u""},
        {u"/ignore \t Bob  ", {}, u"added Bob"},
        {u"/ignore bOB", {}, u"already bOB"},
        {u"/unignore bob", {}, u"removed bob"},
        {u"/unignore bob", {}, u"not found bob"},
        {u"/ignore Cy", {}, u"added Cy"},
        {u"/unignoreall", {}, u"all removed"},
        {u"/Music off", {"/Music off"}, u"all removed"},
        {u"/kick Bob", {}, u"all removed"},
        {u"/ADMIN hello", {}, u"all removed"},
        {u"/whois \"Bob\"", {"/whois \"Bob\""}, u"all removed"},
        {u"say \"hi\" 100%", {"/send \"say %22hi%22 100%25\""}, u"all removed"},
        {u"<b>bold</b>", {"/send \"bold\""}, u"all removed"},
        {std::u16string(256, u'a'), {"/send \"" + std::string(256, 'a') + "\""}, u"all removed"},
        {std::u16string(257, u'a'), {}, u"too long"},
    };
    for (const Case& c : cases) {
        m_online.connection.ProcessChatInput(c.input);
        // For the failure message only; the inputs are plain ASCII, so narrowing each character
        // loses nothing.
        std::string input(c.input.begin(), c.input.end());
        EXPECT_EQ(m_online.Sent(), c.sent) << input;
        EXPECT_EQ(m_side.chat.empty() ? u"" : m_side.chat.back(), c.shown) << input;
    }
}

TEST_F(ZNChatInputTest, IgnoredUsersAreNeitherShownNorLoggedWhateverTheirLetterCase)
{
    m_online.connection.ProcessChatInput(u"/ignore Bob");
    m_side.chat.clear();
    m_online.Receive("/send \"BOB\" \"hello\"");
    // The whisperer's name stands behind a mark and in another letter case than the ignored one,
    // and has to match all the same.
    m_online.Receive("/msg \"\" \"#bob\" \"\" \"psst\"");
    EXPECT_TRUE(m_side.chat.empty());
    EXPECT_TRUE(m_side.log.empty());

    m_online.Receive("/msg \"\" \"#Cy\" \"\" \"<i>hi</i>\"");
    m_online.Receive("/admin restart & wait");
    // Escaping turns < into <<> and & into &&, so markup in a message is displayed and not obeyed.
    const std::vector<std::u16string> expected = {u"Cy whispers: <<>i>hi<<>/i>", u"admin: restart && wait"};
    EXPECT_EQ(m_side.chat, expected);
    EXPECT_EQ(m_side.log, expected);
}

// The balloon over the speaker's hero gets the line as it came (the balloon escapes it itself), under the
// name without the whisper's mark; an ignored user gets none.
TEST_F(ZNChatInputTest, ChatLinesAndWhispersReachTheSpeakersBalloon)
{
    m_online.connection.ProcessChatInput(u"/ignore Bob");
    m_online.Receive("/send \"Bob\" \"hello\"");
    m_online.Receive("/send \"Dee\" \"<b>yo</b>\"");
    m_online.Receive("/msg \"\" \"#Cy\" \"\" \"psst\"");
    m_online.Receive("/msg \"\" \"$bob\" \"\" \"psst\"");
    const std::vector<std::u16string> expected = {u"Dee: <b>yo</b>", u"Cy: psst"};
    EXPECT_EQ(m_side.balloons, expected);
}

TEST_F(ZNChatInputTest, MusicAndNickAreTheUsersOwn)
{
    m_online.connection.ProcessChatInput(u"/music OFF");
    EXPECT_EQ(m_side.nMusic, 0);
    // A word other than on or off leaves the music as it was, so the 0 from the line before
    // remains.
    m_online.connection.ProcessChatInput(u"/music loud");
    EXPECT_EQ(m_side.nMusic, 0);
    m_online.connection.ProcessChatInput(u"/music on");
    EXPECT_EQ(m_side.nMusic, 1);
    EXPECT_TRUE(m_online.Sent().empty());

    // Without a "/nick" the service's confirmation changes nothing.
    m_online.Receive("/nickok");
    EXPECT_TRUE(m_side.profileLogin.empty());
    m_side.profilePassword = u"pw";
    m_online.connection.ProcessChatInput(u"/nick pw  Newname ");
    // The line goes out exactly as typed, spaces included; only the name stored in the profile is
    // trimmed.
    EXPECT_EQ(m_online.Sent(), std::vector<std::string>{"/nick pw  Newname "});
    m_online.Receive("/nickok");
    EXPECT_EQ(m_side.profileLogin, u"Newname");
    EXPECT_EQ(m_side.profilePassword, u"pw");
}

TEST_F(ZNChatInputTest, ErrorLinesOfTheServiceAreTranslatedByTheirCode)
{
    m_online.Receive("/error badGameGUID x");
    m_online.Receive("/error gameNotExist \"<Duel>\"");
    m_online.Receive("/error someNewCode \"arg\"");
    // The first text has no place for an argument, so x disappears. A code without a translation
    // is shown as itself, followed by its argument.
    const std::vector<std::u16string> expected = {u"bad game", u"no game <<>Duel>", u"someNewCode arg"};
    EXPECT_EQ(m_side.chat, expected);
    EXPECT_TRUE(m_side.log.empty());
}

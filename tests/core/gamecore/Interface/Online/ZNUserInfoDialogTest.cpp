/*
 * Checks the text of a user's status and the dialog that shows a user's record, either read-only
 * for somebody else or editable for the player. A test builds the record, shows it, presses
 * buttons by sending their commands and reads the resulting line from the fake connection. Reading
 * with Sent() empties its list, so it is also called beforehand to drop earlier lines.
 */
#include "gamecore/Interface/Online/ZNUserInfoDialog.h"

#include "OnlineDialogFixture.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/ZNLoginDialog.h"

#include <gtest/gtest.h>

namespace {

// The user information from a template with every field.
class ZNUserInfoDialogTest : public COnlineDialogTest {
protected:
    void SetUp() override
    {
        COnlineDialogTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDD_INFO", ZN_USER_INFO_TEMPLATE);
        writer.BeginDialog("IDD_INFO", 0, 0, 400, 400, "WS_VISIBLE");
        // Runs on through all the controls below, so each gets a row of its own, 22 apart.
        int y = 0;
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDC_NAME", ID_ZN_LOGIN_NAME},
                 {"IDC_GUILD", ID_ZN_USER_GUILD}, {"IDC_STATUS", ID_ZN_USER_STATUS}, {"IDC_TEXT1", ID_ZN_PERSONAL_TEXT1},
                 {"IDC_TEXT2", ID_ZN_PERSONAL_TEXT2}, {"IDC_AGE", ID_ZN_AGE}, {"IDC_LONG", ID_ZN_LONG_PERSONAL_TEXT},
                 {"IDC_DATE", ID_ZN_USER_DATE}, {"IDC_STAT1", ID_ZN_USER_STAT1}, {"IDC_STAT3", ID_ZN_USER_STAT3}}) {
            writer.Define(strName, nId);
            writer.Control("EDITTEXT", false, "", strName, 10, y += 22, 200, 20);
        }
        writer.Define("IDC_GENDER", ID_ZN_GENDER);
        writer.Control("COMBOBOX", false, "", "IDC_GENDER", 10, y += 22, 200, 80, "CBS_DROPDOWNLIST");
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDC_CLOSE", ID_ZN_USER_CLOSE},
                 {"IDC_SEND", ID_ZN_USER_SEND}, {"IDC_CLOSE2", ID_ZN_USER_CLOSE_READ_ONLY}}) {
            writer.Define(strName, nId);
            writer.Control("PUSHBUTTON", true, "Button", strName, 220, y += 22, 60, 20);
        }
        writer.EndDialog();
        LoadTemplates(writer);
    }
    // The id must be in the template, because the control found is used without a check.
    static bool Visible(CSDialog& dialog, int nId) { return FindFormControl(dialog, nId)->IsVisible() != 0; }
    // One record for both roles. Only bIsMe differs, so a difference in the controls or in what is
    // sent comes from that flag alone.
    static SZNUserInfo Record(bool bMine)
    {
        SZNUserInfo info;
        info.strName = u"Bob";
        info.bIsMe = bMine ? 1 : 0;
        // Appears in the age field, where the read-only test expects 30.
        info.nNumber7 = 30;
        info.nNumber8 = 255;
        info.bStatistics = 1;
        // The third value, with all bits set, marks an unset statistic, whose field has to stay
        // empty instead of showing a huge number.
        info.statistics = {7, 8, 0xFFFFFFFFu, 0};
        return info;
    }
    CTestTranslations m_translations;
};

TEST(ZNUserStatus, TheStatusNamesTheChannelWithoutItsSuffixAndTranslatesKeys)
{
    CTestTranslations translations;
    struct SCase {
        const char16_t* channel;
        const char16_t* game;
        const char16_t* status;
    };
    // With neither channel nor game the user counts as not logged in. The part from the number
    // sign on is cut before the lookup, so translateConnectionLost#2 becomes the translated text
    // and Market#7 just Market. An opening angle bracket in a game's name is rewritten so that it
    // shows as a character and starts no tag.
    const SCase cases[] = {
        {u"", u"", u"translateNotLoggedIn"},
        {u"", u"Duel", u"in Duel"},
        {u"translateConnectionLost#2", u"", u"on Connection lost"},
        {u"Market#7", u"<b>Duel", u"on Market in <<>b>Duel"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(FormatUserStatus(c.channel, c.game), c.status);
}

TEST_F(ZNUserInfoDialogTest, AnotherUsersRecordIsReadOnlyAndSendsNothing)
{
    ConnectFake();
    Sent();
    CZNUserInfoDialog* pDialog = ShowZNUserInfoDialog(Record(false));
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_ZN_LOGIN_NAME), u"Bob");
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_ZN_AGE), u"30");
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_ZN_USER_STAT1), u"7");
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_ZN_USER_STAT3), u"") << "an unset statistic shows nothing";
    EXPECT_FALSE(Visible(*pDialog, ID_ZN_USER_SEND));
    EXPECT_TRUE(Visible(*pDialog, ID_ZN_USER_CLOSE_READ_ONLY));
    EXPECT_TRUE(FindFormControl(*pDialog, ID_ZN_LOGIN_NAME)->GetStateWord() & EDIT_READ_ONLY);
    // The button is hidden, but its command can still be sent directly. The dialog must refuse it
    // by the record's owner and not rely on the button being out of sight.
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_USER_SEND, 0);
    EXPECT_TRUE(Sent().empty());
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_USER_CLOSE_READ_ONLY, 0);
    EXPECT_EQ(GetFrontDialog(), nullptr);
}

TEST_F(ZNUserInfoDialogTest, TheOwnRecordSendsItsAgeAsTypedWithinItsBounds)
{
    ConnectFake();
    struct SCase {
        const char16_t* age;
        const char* expected;
    };
    // An empty age goes out as -1, although the login dialog's ParseAge gives 255 for empty text,
    // so the empty case needs its own handling here. 300 is capped to 255 and 42 passes unchanged.
    for (const SCase& c : {SCase{u"", "\"-1\""}, SCase{u"300", "\"255\""}, SCase{u"42", "\"42\""}}) {
        Sent();
        CZNUserInfoDialog* pDialog = ShowZNUserInfoDialog(Record(true));
        ASSERT_NE(pDialog, nullptr);
        EXPECT_TRUE(Visible(*pDialog, ID_ZN_USER_SEND));
        EXPECT_FALSE(Visible(*pDialog, ID_ZN_USER_CLOSE_READ_ONLY));
        SetFormFieldText(*pDialog, ID_ZN_AGE, c.age);
        pDialog->WindowProc(DMSG_COMMAND, ID_ZN_USER_SEND, 0);
        const std::vector<std::string> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].rfind("/update", 0), 0u) << sent[0];
        // Searched together with its quotes, so the digits cannot match inside a longer number.
        EXPECT_NE(sent[0].find(c.expected), std::string::npos) << sent[0];
        EXPECT_EQ(GetFrontDialog(), pDialog) << "sending keeps the record open";
        // Sending leaves the record open, so escape ends this round's dialog before the next round
        // shows another.
        pDialog->WindowProc(IMSG_KEYUP, 0, VK_ESCAPE);
    }
}

} // namespace

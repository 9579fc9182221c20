/*
 * Drives the login dialog the way a player would, by typing into controls and sending window
 * messages, then checks the controls, the stored profile and the screens asked of the recording
 * game side. The fixture writes and loads the template in SetUp; a test then sets the remembered
 * profile or the given name and opens the dialog, in that order, because the mode and the first
 * field contents are settled on opening. Most tests need no connection. The last one talks to a
 * local test server and pumps online events until the connection reaches the expected state.
 */
#include "gamecore/Interface/Online/ZNLoginDialog.h"

#include "OnlineDialogFixture.h"
#include "common/WaitUntil.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"
#include "gamecore/Session/SettingsKey.h"
#include "OnlineTestServer.h"

#include <gtest/gtest.h>

namespace {

// The login dialog from a template with every control, over a settings store in a temporary folder and
// a recording game side.
class ZNLoginDialogTest : public COnlineDialogTest {
protected:
    void SetUp() override
    {
        COnlineDialogTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDD_LOGIN", ZN_DIALOG_LOGIN);
        writer.BeginDialog("IDD_LOGIN", 0, 0, 400, 400, "WS_VISIBLE");
        int y = 0;
        // Defines the id and returns the row in one call, so it can stand inside the argument list
        // of the control that uses the name: arguments are evaluated before the call, so the name
        // is defined by the time the control is written. The first control lands at y 22, the
        // second at 44.
        auto define = [&](const std::string& strName, int nId) {
            writer.Define(strName, nId);
            y += 22;
            return y;
        };
        writer.GenericControl("New", "IDC_NEW", "Button", "BS_AUTORADIOBUTTON", 10, define("IDC_NEW", ID_ZN_NEW_ACCOUNT), 100, 20);
        writer.GenericControl("Old", "IDC_OLD", "Button", "BS_AUTORADIOBUTTON", 10, define("IDC_OLD", ID_ZN_EXISTING_ACCOUNT), 100, 20);
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDC_NAME", ID_ZN_LOGIN_NAME},
                 {"IDC_PASSWORD", ID_ZN_PASSWORD}, {"IDC_AGAIN", ID_ZN_PASSWORD_AGAIN}, {"IDC_TEXT1", ID_ZN_PERSONAL_TEXT1},
                 {"IDC_TEXT2", ID_ZN_PERSONAL_TEXT2}, {"IDC_AGE", ID_ZN_AGE}, {"IDC_LONG", ID_ZN_LONG_PERSONAL_TEXT}})
            writer.Control("EDITTEXT", false, "", strName, 10, define(strName, nId), 200, 20);
        writer.Control("COMBOBOX", false, "", "IDC_GENDER", 10, define("IDC_GENDER", ID_ZN_GENDER), 200, 80, "CBS_DROPDOWNLIST");
        // This caption has no named constant. The first test lists 1411 beside the repeated
        // password, the age and the gender, with which it must be shown and hidden.
        writer.Control("LTEXT", true, "Again", "IDC_CAPTION", 220, define("IDC_CAPTION", 1411), 100, 20);
        writer.Control("PUSHBUTTON", true, "Log in", "IDC_LOGIN", 10, define("IDC_LOGIN", ID_ZN_LOGIN), 60, 20);
        writer.Control("PUSHBUTTON", true, "Back", "IDC_BACK", 80, define("IDC_BACK", ID_ZN_BACK), 60, 20);
        writer.EndDialog();
        // The last test goes on to the waiting screen and from there to the character selection,
        // so both need a template here, though their contents do not matter.
        WritePlainDialogs(writer, {{"IDD_CONNECTING", ZN_DIALOG_CONNECTING}, {"IDD_CHARACTERS", ZN_DIALOG_SELECT_CHARACTER}});
        LoadTemplates(writer);
    }
    void TearDown() override
    {
        // The given name is kept outside the fixture. A test that set one without a dialog taking
        // it would otherwise make the next test start in the existing account mode.
        SetZNLoginDialogName(u"");
        COnlineDialogTest::TearDown();
    }
    // Goes through the main menu's entry point instead of constructing the dialog. A null result
    // only records a failure, as a fatal assertion needs a function returning void, so a caller
    // has to stop by itself before using the pointer.
    CZNLoginDialog* Open()
    {
        auto* pDialog = dynamic_cast<CZNLoginDialog*>(ShowMainMenuDialog(ZN_DIALOG_LOGIN, 0));
        EXPECT_NE(pDialog, nullptr);
        return pDialog;
    }
    // The id must belong to a control of the template, because the result of the cast is
    // dereferenced at once.
    static CSDialogItem& Item(CSDialog& dialog, int nId) { return *dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId)); }
    static std::u16string Field(CSDialog& dialog, int nId) { return Text(Item(dialog, nId).GetControlText()); }
    static void Type(CSDialog& dialog, int nId, const char16_t* szText) { Item(dialog, nId).SetControlText(szText); }
    static bool Checked(CSDialog& dialog, int nId) { return Item(dialog, nId).GetStateWord() & CTRL_CHECKED; }
    static bool Shown(CSDialog& dialog, int nId) { return !(Item(dialog, nId).GetStateWord() & CTRL_HIDDEN); }
    // The game's connection to the test server, which refuses the empty stored login at once.
    void ConnectToServer(COnlineServer& server)
    {
        // The port and the certificate are stored before connecting, since the server entry added
        // below carries only a name and an address.
        CRegistryKeyPair key = OpenSettingsKey("Network");
        key.WriteDword("ZarnoNet_ServerPort", server.Port());
        key.WriteString("ZarnoNet_TrustedCertificate", server.Certificate());
        ConnectOnline();
        AddOnlineServer(u"Local", u"127.0.0.1");
        ConnectToOnlineServer(0);
    }
    template <class Fn> static bool PumpUntil(Fn fnCondition)
    {
        // Pumps before each check, so the condition sees the state left by the events just
        // handled. Without the pump nothing here would hand the connection's events on while
        // waiting.
        return WaitUntil([&] {
            PumpOnlineEvents();
            return fnCondition();
        });
    }
};

} // namespace

TEST_F(ZNLoginDialogTest, AGivenOrRememberedNameOpensTheExistingAccountMode)
{
    // The remembered name goes into the profile and the given one through SetZNLoginDialogName;
    // the last two members are the mode and the name expected from them.
    struct SCase {
        const char16_t* szRemembered;
        const char16_t* szGiven;
        bool bExisting;
        const char16_t* szName;
    };
    // All four combinations. The new account mode opens only when both names are empty, and the
    // given name wins over the remembered one: ann remembered and bob given shows bob.
    const SCase cases[] = {{u"", u"", false, u""}, {u"", u"fromServer", true, u"fromServer"},
        {u"ann", u"", true, u"ann"}, {u"ann", u"bob", true, u"bob"}};
    for (const SCase& c : cases) {
        m_side.profileLogin = c.szRemembered;
        // Stored in each case, so that the empty password field checked below means the dialog
        // left the password out, not that there was none.
        m_side.profilePassword = u"secret";
        SetZNLoginDialogName(c.szGiven);
        CZNLoginDialog* pDialog = Open();
        ASSERT_NE(pDialog, nullptr);
        EXPECT_EQ(pDialog->GetDialogType(), DIALOG_KIND_ZN_LOGIN);
        EXPECT_EQ(Checked(*pDialog, ID_ZN_EXISTING_ACCOUNT), c.bExisting) << int(c.bExisting);
        EXPECT_EQ(Checked(*pDialog, ID_ZN_NEW_ACCOUNT), !c.bExisting);
        EXPECT_EQ(Field(*pDialog, ID_ZN_LOGIN_NAME), c.szName);
        EXPECT_EQ(Field(*pDialog, ID_ZN_PASSWORD), u"");
        for (int nId : {ID_ZN_PASSWORD_AGAIN, ID_ZN_AGE, ID_ZN_GENDER, 1411})
            EXPECT_EQ(Shown(*pDialog, nId), !c.bExisting) << nId;
    }
    // The given name was taken by the dialog that showed it.
    m_side.profileLogin = u"";
    // The last round gave bob. With the profile emptied as well, a name in the field could only be
    // left over from that round.
    EXPECT_EQ(Field(*Open(), ID_ZN_LOGIN_NAME), u"");
}

TEST_F(ZNLoginDialogTest, SwitchingModesEmptiesOrRestoresTheFields)
{
    m_side.profileLogin = u"ann";
    CZNLoginDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    // Gives the switch something to clear: both ann and this password must be gone in the new
    // account mode.
    Type(*pDialog, ID_ZN_PASSWORD, u"pw");
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_NEW_ACCOUNT, 0);
    EXPECT_TRUE(Checked(*pDialog, ID_ZN_NEW_ACCOUNT));
    EXPECT_FALSE(Checked(*pDialog, ID_ZN_EXISTING_ACCOUNT));
    EXPECT_EQ(Field(*pDialog, ID_ZN_LOGIN_NAME), u"");
    EXPECT_EQ(Field(*pDialog, ID_ZN_PASSWORD), u"");
    EXPECT_TRUE(Shown(*pDialog, ID_ZN_PASSWORD_AGAIN));

    Type(*pDialog, ID_ZN_PASSWORD, u"pw");
    // Going back fetches the name from the profile again, while the password typed for the new
    // account is dropped and not carried over.
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_EXISTING_ACCOUNT, 0);
    EXPECT_TRUE(Checked(*pDialog, ID_ZN_EXISTING_ACCOUNT));
    EXPECT_EQ(Field(*pDialog, ID_ZN_LOGIN_NAME), u"ann");
    EXPECT_EQ(Field(*pDialog, ID_ZN_PASSWORD), u"");
    EXPECT_FALSE(Shown(*pDialog, ID_ZN_PASSWORD_AGAIN));
}

TEST_F(ZNLoginDialogTest, TheNameFieldRefusesQuotesAndTagsAndFieldsHaveTheirLimits)
{
    CZNLoginDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    // A result of 0 refuses the character. The same two characters must pass in the password, so
    // the refusal depends on the field and not on the character alone.
    for (char16_t ch : {u'"', u'<'}) {
        EXPECT_EQ(pDialog->WindowProc(DMSG_EDIT_CHAR, ID_ZN_LOGIN_NAME, ch), 0);
        EXPECT_NE(pDialog->WindowProc(DMSG_EDIT_CHAR, ID_ZN_PASSWORD, ch), 0);
    }
    EXPECT_EQ(pDialog->WindowProc(DMSG_EDIT_CHAR, ID_ZN_PASSWORD, KEY_CHAR_TAB), 0);
    // Three characters still leave room for an age of 300, so the limit of the field does not
    // replace the cap applied when the age is parsed.
    const std::pair<int, int> limits[] = {{ID_ZN_LOGIN_NAME, 19}, {ID_ZN_PERSONAL_TEXT1, 49}, {ID_ZN_AGE, 3},
        {ID_ZN_LONG_PERSONAL_TEXT, 255}};
    for (const auto& [nId, nLength] : limits)
        EXPECT_EQ(dynamic_cast<CSEdit&>(Item(*pDialog, nId)).GetMaxLength(), nLength) << nId;
    // The gender choice: a blank line first, then one line per translated part.
    auto& gender = dynamic_cast<CSComboBox&>(Item(*pDialog, ID_ZN_GENDER));
    ASSERT_GE(gender.GetListPart()->GetCount(), 2);
    EXPECT_EQ(Text(gender.GetListPart()->GetLineText(0)), u" ");

    // Tab walks the form and wraps to the name.
    pDialog->SetFocus(&Item(*pDialog, ID_ZN_LONG_PERSONAL_TEXT), 0);
    // The focus was put on the long text first, so a single tab (9) is enough to show the wrap.
    EXPECT_EQ(pDialog->WindowProc(IMSG_KEYUP, ID_ZN_LONG_PERSONAL_TEXT, 9), 1);
    EXPECT_EQ(pDialog->GetFocus(nullptr), &Item(*pDialog, ID_ZN_LOGIN_NAME));
}

TEST_F(ZNLoginDialogTest, TheAgeIsItsLeadingDigitsCappedAt255)
{
    // Empty text gives 255, the same value as the cap, so it cannot be told from 300. Text without
    // a leading digit gives 0 instead: 7y stops at the y and yields 7, x1 stops at once.
    const std::pair<const char16_t*, int> cases[] = {{u"", 255}, {u"0", 0}, {u"300", 255}, {u"42", 42},
        {u"7y", 7}, {u"x1", 0}};
    for (const auto& [szText, nAge] : cases)
        EXPECT_EQ(CZNLoginDialog::ParseAge(szText), nAge) << std::string(szText, szText + std::char_traits<char16_t>::length(szText));
}

TEST_F(ZNLoginDialogTest, NothingIsSentWithoutANameAPasswordOrMatchingPasswords)
{
    CZNLoginDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    m_side.screens.clear();
    // The first press finds all fields empty. The second has a name and two passwords that differ
    // only in the case of one letter, so the comparison must be exact.
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_LOGIN, 0);
    Type(*pDialog, ID_ZN_LOGIN_NAME, u"ann");
    Type(*pDialog, ID_ZN_PASSWORD, u"secret");
    Type(*pDialog, ID_ZN_PASSWORD_AGAIN, u"Secret");
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_LOGIN, 0);
    // A mismatch empties the repetition and puts the focus on the first password. No screen is
    // asked for and the profile keeps its empty login, so nothing was stored either.
    EXPECT_EQ(Field(*pDialog, ID_ZN_PASSWORD_AGAIN), u"");
    EXPECT_EQ(pDialog->GetFocus(nullptr), &Item(*pDialog, ID_ZN_PASSWORD));
    EXPECT_TRUE(m_side.screens.empty());
    EXPECT_EQ(m_side.profileLogin, u"");
}

TEST_F(ZNLoginDialogTest, ARefusedLoginLeadsThroughANewAccountToTheCharacterSelection)
{
    COnlineServer server;
    ConnectToServer(server);
    // The empty stored login is refused: the connection asks for the login dialog.
    ASSERT_TRUE(PumpUntil([&] { return !m_side.screens.empty() && m_side.screens.back() == ONLINE_SCREEN_LOGIN; }));
    // The game side only records the request for the login screen, so the test opens the dialog
    // itself.
    CZNLoginDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_NEW_ACCOUNT, 0);
    // The blanks around the name must be trimmed, while the space inside the password belongs to
    // it and has to reach the profile unchanged.
    Type(*pDialog, ID_ZN_LOGIN_NAME, u"  carla \t");
    Type(*pDialog, ID_ZN_PASSWORD, u"pass word");
    Type(*pDialog, ID_ZN_PASSWORD_AGAIN, u"pass word");
    Type(*pDialog, ID_ZN_AGE, u"33");
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_LOGIN, 0);
    EXPECT_EQ(m_side.profileLogin, u"carla");
    EXPECT_EQ(m_side.profilePassword, u"pass word");
    EXPECT_EQ(m_side.screens.back(), ONLINE_SCREEN_CONNECTING);

    // The waiting screen goes on once the characters have arrived.
    CMainMenuDialog* pWaiting = ShowMainMenuDialog(ZN_DIALOG_CONNECTING, 0);
    ASSERT_NE(pWaiting, nullptr);
    // The waiting dialog looks at the connection when its timer message comes, so the player data
    // must be there before that message is sent by hand below.
    ASSERT_TRUE(PumpUntil([&] { return GetOnlineConnection()->HasPlayerData(); }));
    pWaiting->WindowProc(DMSG_TIMER, 0, 0);
    ASSERT_NE(GetCurrentMainMenuDialog(), nullptr);
    EXPECT_EQ(GetCurrentMainMenuDialog()->GetDialogType(), DIALOG_KIND_SELECT_CHARACTER);

    // A new connection logs in with the remembered account; a wrong password is refused again.
    m_side.screens.clear();
    ConnectToServer(server);
    ASSERT_TRUE(PumpUntil([&] { return GetOnlineConnection()->HasPlayerData(); }));
    // Searches the whole record and not just its end, because a login request followed by another
    // screen would also mean that the stored account was not enough.
    EXPECT_TRUE(std::find(m_side.screens.begin(), m_side.screens.end(), ONLINE_SCREEN_LOGIN) == m_side.screens.end());
    // Only the password changes, so the account is still known to the server and the refusal comes
    // from the password.
    m_side.profilePassword = u"wrong";
    m_side.screens.clear();
    ConnectToServer(server);
    ASSERT_TRUE(PumpUntil([&] { return !m_side.screens.empty() && m_side.screens.back() == ONLINE_SCREEN_LOGIN; }));
    // The request for the login screen carries the refused name as its parameter.
    EXPECT_EQ(m_side.screenParameters.back(), u"carla");
}

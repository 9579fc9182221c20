/*
 * Walks through the online screens of the front end, from the server selection to the waiting
 * screens and the notice of an invalid version, by sending them window messages. The screens work
 * on the global online connection, so most tests connect first and then show a dialog from the
 * main menu's table. Where a screen asks the game to go elsewhere, the request lands in the
 * recording side's list of screens, which the tests clear just before the step they check. The
 * settings store lies in a temporary folder, so a server list saved by one connection can be read
 * by the next.
 */
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"

#include "OnlineDialogFixture.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"

#include <gtest/gtest.h>

namespace {

// Every key but one translates to itself. The server name format gets real text, so that the rows
// of the list can be compared: the name Far with the address far.example reads as "Far at
// far.example".
int TranslateServerFormat(CSStringW& strText, const char* szKey)
{
    if (std::string_view(szKey) != "translateZNServerNameFormat")
        return TranslateKeyUnchanged(strText, szKey);
    strText = u"%s at %s";
    return 1;
}

// The online chain's dialogs from small templates, over a settings store in a temporary folder and a
// recording game side.
class OnlineFrontEndDialogsTest : public COnlineDialogTest {
protected:
    void SetUp() override
    {
        COnlineDialogTest::SetUp();
        // The hook is global, so the one in place is kept here and TearDown puts it back.
        m_previousHook = TranslateHook;
        TranslateHook = TranslateServerFormat;
        CDialogTemplateWriter writer;
        writer.Define("IDD_SERVERS", ZN_DIALOG_SELECT_SERVER);
        writer.Define("IDC_LIST", ID_ZN_SERVER_LIST);
        writer.Define("IDC_NAME", ID_ZN_SERVER_NAME);
        writer.Define("IDC_ADDRESS", ID_ZN_SERVER_ADDRESS);
        writer.Define("IDC_ADD", ID_ZN_ADD_SERVER);
        writer.Define("IDC_BACK", ID_ZN_BACK);
        writer.BeginDialog("IDD_SERVERS", 0, 0, 400, 300, "WS_VISIBLE");
        writer.Control("LISTBOX", false, "", "IDC_LIST", 10, 10, 300, 120);
        writer.Control("EDITTEXT", false, "", "IDC_NAME", 10, 140, 200, 20);
        writer.Control("EDITTEXT", false, "", "IDC_ADDRESS", 10, 170, 200, 20);
        // Connecting and removing have no button here: the tests send those commands straight to
        // the dialog's WindowProc.
        writer.Control("PUSHBUTTON", true, "Add", "IDC_ADD", 10, 200, 60, 20);
        writer.Control("PUSHBUTTON", true, "Back", "IDC_BACK", 80, 200, 60, 20);
        writer.EndDialog();
        // Screens that the tests only open or pass through need a template to be created, but no
        // controls.
        WritePlainDialogs(writer, {{"IDD_CONNECTING", ZN_DIALOG_CONNECTING}, {"IDD_JOINING", ZN_DIALOG_JOINING_CHANNEL},
            {"IDD_CHARACTERS", ZN_DIALOG_SELECT_CHARACTER}, {"IDD_MAIN", MAIN_MENU_SCREEN},
            {"IDD_INVALID", ZN_TEMPLATE_INVALID_VERSION}, {"IDD_UPDATE_INFO", MAIN_MENU_UPDATE_INFO}});
        LoadTemplates(writer);
    }
    void TearDown() override
    {
        TranslateHook = m_previousHook;
        COnlineDialogTest::TearDown();
    }
    // The server selection over a connection that knows these servers.
    CSelectZNHostDialog* OpenServerSelection(std::initializer_list<std::pair<std::u16string, std::u16string>> servers)
    {
        ConnectOnline();
        for (const auto& [name, address] : servers)
            AddOnlineServer(name, address);
        auto* pDialog = dynamic_cast<CSelectZNHostDialog*>(ShowMainMenuDialog(ZN_DIALOG_SELECT_SERVER, 0));
        EXPECT_NE(pDialog, nullptr);
        return pDialog;
    }
    static CSListBox& List(CSDialog& dialog) { return *dynamic_cast<CSListBox*>(dialog.GetDlgItem(ID_ZN_SERVER_LIST)); }
    // The id must belong to an edit field of the template, since the result of the cast is used
    // unchecked.
    static CSEdit& Field(CSDialog& dialog, int nId) { return *dynamic_cast<CSEdit*>(dialog.GetDlgItem(nId)); }

    TranslateFn m_previousHook = nullptr;
};

} // namespace

TEST_F(OnlineFrontEndDialogsTest, TheChainIsRegisteredInOrderWithTheKindsOfItsDialogs)
{
    const int order[] = {ZN_DIALOG_SELECT_SERVER, ZN_DIALOG_LOGIN, ZN_DIALOG_CONNECTING, ZN_DIALOG_SELECT_CHARACTER,
        ZN_DIALOG_SELECT_TOWN, ZN_DIALOG_JOINING_CHANNEL};
    // Each dialog must stand directly after the one before it in the table, so a row inserted
    // between two of them fails here. The loop starts at 1 because it looks back.
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_EQ(FindMainMenuDialog(order[i]), FindMainMenuDialog(order[i - 1]) + 1) << order[i];
    EXPECT_LT(FindMainMenuDialog(MAIN_MENU_SCREEN), FindMainMenuDialog(ZN_DIALOG_SELECT_SERVER));

    // The kind a dialog reports is a different number from the id it is opened by, so the two are
    // paired here.
    const std::pair<int, int> kinds[] = {{ZN_DIALOG_SELECT_SERVER, DIALOG_KIND_SELECT_ZN_HOST},
        {ZN_DIALOG_CONNECTING, DIALOG_KIND_ZN_CONNECTING}, {ZN_DIALOG_JOINING_CHANNEL, DIALOG_KIND_ZN_CONNECTING_TO_CHANNEL}};
    for (const auto& [nId, nKind] : kinds) {
        CMainMenuDialog* pDialog = ShowMainMenuDialog(nId, 0);
        ASSERT_NE(pDialog, nullptr) << nId;
        EXPECT_EQ(pDialog->GetDialogType(), nKind);
    }
}

TEST_F(OnlineFrontEndDialogsTest, TheSelectionListsTheKnownServersAndAddsOnlyACompleteOne)
{
    CSelectZNHostDialog* pDialog = OpenServerSelection({{u"Local", u"127.0.0.1"}, {u"Far", u"far.example"}});
    ASSERT_NE(pDialog, nullptr);
    CSListBox& list = List(*pDialog);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Text(list.GetLineText(1)), u"Far at far.example");
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_TRUE(Field(*pDialog, ID_ZN_SERVER_NAME).GetStateWord() & SCROLL_NEVER_H);

    // Only a name, then only an address: nothing changes.
    for (const auto& [name, address] : {std::pair<const char16_t*, const char16_t*>{u"Half", u""}, {u"", u"10.0.0.9"}}) {
        // Both fields are written each time, so the name left from the first round cannot complete
        // the address of the second.
        Field(*pDialog, ID_ZN_SERVER_NAME).SetControlText(name);
        Field(*pDialog, ID_ZN_SERVER_ADDRESS).SetControlText(address);
        pDialog->WindowProc(DMSG_COMMAND, ID_ZN_ADD_SERVER, 0);
        EXPECT_EQ(list.GetCount(), 2);
        // The visible list and the connection's own list are checked apart, as a refused server
        // must reach neither.
        EXPECT_EQ(GetOnlineConnection()->GetServerList().size(), 2u);
    }

    Field(*pDialog, ID_ZN_SERVER_NAME).SetControlText(u"New");
    Field(*pDialog, ID_ZN_SERVER_ADDRESS).SetControlText(u"10.0.0.9");
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_ADD_SERVER, 0);
    ASSERT_EQ(list.GetCount(), 3);
    // The added server becomes the selected one: row 2, after the two known ones.
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(Text(list.GetLineText(2)), u"New at 10.0.0.9");
    // A successful add empties both fields; they are then ready for the next server.
    EXPECT_TRUE(Field(*pDialog, ID_ZN_SERVER_NAME).GetControlText().IsEmpty());
    EXPECT_TRUE(Field(*pDialog, ID_ZN_SERVER_ADDRESS).GetControlText().IsEmpty());
    // The list was saved: a new connection reads the added server.
    ConnectOnline();
    ASSERT_EQ(GetOnlineConnection()->GetServerList().size(), 3u);
    EXPECT_EQ(GetOnlineConnection()->GetServerList()[2].strAddress, u"10.0.0.9");
}

TEST_F(OnlineFrontEndDialogsTest, RemoveAndConnectNeedASelectedServer)
{
    CSelectZNHostDialog* pDialog = OpenServerSelection({});
    ASSERT_NE(pDialog, nullptr);
    // With no known server the selection opens empty, and neither connecting nor removing does anything.
    EXPECT_EQ(List(*pDialog).GetCount(), 0);
    // Opening the dialog may already have recorded a screen, and only what the next three messages
    // cause should count.
    m_side.screens.clear();
    pDialog->WindowProc(IMSG_LBUTTONDBLCLK, ID_ZN_SERVER_LIST, 0);
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_CONNECT, 0);
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_REMOVE_SERVER, 0);
    EXPECT_TRUE(m_side.screens.empty());

    Field(*pDialog, ID_ZN_SERVER_NAME).SetControlText(u"A");
    Field(*pDialog, ID_ZN_SERVER_ADDRESS).SetControlText(u"127.0.0.1");
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_ADD_SERVER, 0);
    Field(*pDialog, ID_ZN_SERVER_NAME).SetControlText(u"B");
    Field(*pDialog, ID_ZN_SERVER_ADDRESS).SetControlText(u"127.0.0.2");
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_ADD_SERVER, 0);
    // Adding B left it selected, so A in row 0 is selected before the removal. What remains must
    // then be B.
    List(*pDialog).SetCurSel(0, 1);
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_REMOVE_SERVER, 0);
    ASSERT_EQ(List(*pDialog).GetCount(), 1);
    ASSERT_EQ(GetOnlineConnection()->GetServerList().size(), 1u);
    EXPECT_EQ(GetOnlineConnection()->GetServerList()[0].strName, u"B");

    List(*pDialog).SetCurSel(0, 1);
    // A double click on the list connects to the selected server, and with a selection the message
    // counts as handled.
    EXPECT_EQ(pDialog->WindowProc(IMSG_LBUTTONDBLCLK, ID_ZN_SERVER_LIST, 0), 1);
    EXPECT_EQ(m_side.screens, std::vector<int>{ONLINE_SCREEN_CONNECTING});
}

TEST_F(OnlineFrontEndDialogsTest, TabAlternatesBetweenTheFieldsAndTypesNoTab)
{
    CSelectZNHostDialog* pDialog = OpenServerSelection({{u"Local", u"127.0.0.1"}});
    ASSERT_NE(pDialog, nullptr);
    CSEdit& name = Field(*pDialog, ID_ZN_SERVER_NAME);
    CSEdit& address = Field(*pDialog, ID_ZN_SERVER_ADDRESS);
    pDialog->SetFocus(&name, 0);
    // Three Tabs starting from the name give address, name, address. Each message carries the name
    // field's id, even when the address has the focus, so the move must follow the focus and not
    // the id.
    for (CSEdit* pExpected : {&address, &name, &address}) {
        EXPECT_EQ(pDialog->WindowProc(IMSG_KEYUP, ID_ZN_SERVER_NAME, 9), 1);
        EXPECT_EQ(pDialog->GetFocus(nullptr), pExpected);
    }
    // The list has the focus: Tab moves nothing and still goes no further.
    pDialog->SetFocus(&List(*pDialog), 0);
    // Still returns 1, so the key is used up even though the focus does not move.
    EXPECT_EQ(pDialog->WindowProc(IMSG_KEYUP, ID_ZN_SERVER_LIST, 9), 1);
    EXPECT_EQ(pDialog->GetFocus(nullptr), &List(*pDialog));
    // The character of the same key is refused with 0; otherwise a Tab would move the focus and
    // also be typed into the field.
    EXPECT_EQ(pDialog->WindowProc(DMSG_EDIT_CHAR, ID_ZN_SERVER_NAME, KEY_CHAR_TAB), 0);
}

TEST_F(OnlineFrontEndDialogsTest, BackAndCancelEndOnTheMainScreen)
{
    for (int nId : {ZN_DIALOG_SELECT_SERVER, ZN_DIALOG_CONNECTING}) {
        // Back closes the connection, so each round needs a new one.
        ConnectOnline();
        CMainMenuDialog* pDialog = ShowMainMenuDialog(nId, 0);
        ASSERT_NE(pDialog, nullptr);
        // The command may take the dialog off the screen while its own WindowProc is still
        // running; the held reference keeps the object alive until the checks are done.
        const DialogRef pHeld = HoldDialog(pDialog);
        m_side.screens.clear();
        EXPECT_EQ(pDialog->WindowProc(DMSG_COMMAND, ID_ZN_BACK, 0), 1);
        EXPECT_EQ(GetOnlineConnection(), nullptr) << nId;
        EXPECT_EQ(m_side.screens, std::vector<int>{ONLINE_SCREEN_MAIN}) << nId;
    }
    // Cancelling a channel join without a connection closes what is left of it.
    CMainMenuDialog* pJoining = ShowMainMenuDialog(ZN_DIALOG_JOINING_CHANNEL, 0);
    ASSERT_NE(pJoining, nullptr);
    m_side.screens.clear();
    // Here the result is 0, not 1 as above, yet the main screen is still asked for. The loop has
    // left no connection behind.
    EXPECT_EQ(pJoining->WindowProc(DMSG_COMMAND, ID_ZN_BACK, 0), 0);
    EXPECT_EQ(m_side.screens, std::vector<int>{ONLINE_SCREEN_MAIN});
}

TEST_F(OnlineFrontEndDialogsTest, TheWaitingScreenStaysUntilTheConnectionHasThePlayer)
{
    ConnectOnline();
    CMainMenuDialog* pDialog = ShowMainMenuDialog(ZN_DIALOG_CONNECTING, 0);
    ASSERT_NE(pDialog, nullptr);
    // A connection that has not logged in: the tick leaves the screen as it is.
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
    // The connection goes away under the open screen, and the next tick has to cope with finding
    // none.
    CloseOnlineConnection(0, nullptr);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
}

TEST_F(OnlineFrontEndDialogsTest, TheInvalidVersionNoticeClosesAndMayOpenTheUpdateInformation)
{
    // Closing comes first on purpose: the update information leaves a main menu dialog open, which
    // would spoil the check that a plain close leaves none.
    for (int nButton : {ID_ZN_CLOSE_NOTICE, ID_ZN_UPDATE_INFO}) {
        CInvalidGameVersionInfoDialog* pNotice = ShowInvalidGameVersionDialog();
        ASSERT_NE(pNotice, nullptr);
        // The notice closes itself on either button, and IsCreated() is asked afterwards, so the
        // object has to be held.
        const DialogRef pHeld = HoldDialog(pNotice);
        EXPECT_EQ(pNotice->GetDialogType(), DIALOG_KIND_INVALID_GAME_VERSION);
        EXPECT_GE(FindDialogOnStack(pNotice), 0);
        EXPECT_EQ(pNotice->WindowProc(DMSG_COMMAND, nButton, 0), 1);
        EXPECT_FALSE(pNotice->IsCreated());
        const CMainMenuDialog* pCurrent = GetCurrentMainMenuDialog();
        // One comparison covers both rounds: a current menu dialog is expected after the update
        // button and none after the close button.
        EXPECT_EQ(pCurrent != nullptr, nButton == ID_ZN_UPDATE_INFO) << nButton;
    }
    // Without templates the notice cannot be created, and the caller gets null.
    UnloadDialogTemplates();
    EXPECT_EQ(ShowInvalidGameVersionDialog(), nullptr);
}

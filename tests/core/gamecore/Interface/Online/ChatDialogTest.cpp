/*
 * Tests the network chat window, its online variant with channels and users, and the one-line
 * input field. Input enters at three depths: straight into a dialog's WindowProc, through the
 * interface's message routing, or as SDL events and injected pad states that pass through the
 * whole input layer. What the dialogs then do is read from the test host's lists of sent texts and
 * console lines, from the fake connection's stream, or from the dialogs' own controls. Chat log,
 * session, input devices and interface switches are shared by the program, so tests that change
 * them put them back.
 */
#include "gamecore/Interface/Online/ChatDialog.h"

#include "ChatTestHost.h"
#include "gamecore/App/Hosts/GameCallbacks.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "platform/window/VideoSystem.h"
#include "platform/window/InputDevices.h"
#include "platform/registry/RegistryStore.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/SettingsKey.h"
#include "core/gamecore/Graph/PresentationTestHost.h"
#include <string>
#include "OnlineDialogFixture.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ImeContext.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Online/ChatLog.h"
#include "gamecore/Interface/Online/EnterNamePasswdDialog.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/InputLineDialog.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "core/gamecore/Interface/Game/KeyCommandNotes.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// The chat windows and the input line from templates with every control, over a test game of three
// players (Ann local) and, for the online window, the game's connection on a fed stream.
class ChatDialogTest : public COnlineDialogTest {
protected:
    void SetUp() override
    {
        COnlineDialogTest::SetUp();
        AddTemplate(22, 0, {Look(0, 8, 8)});
        AddTemplate(INPUT_LINE_TEMPLATE_TEXT, 0, {Look(0, 8, 8)});
        AddTemplate(INPUT_LINE_TEMPLATE_FRAME, 0, {Look(0, 8, 8)});
        CDialogTemplateWriter writer;
        // Both windows share the lines, label and edit; the online one also gets channels, users
        // and a button. Names are defined before the controls that use them.
        for (const auto& [strName, nTemplate] : {std::pair<std::string, int>{"IDD_CHAT", CHAT_TEMPLATE}, {"IDD_ZN_CHAT", ZN_CHAT_TEMPLATE}}) {
            writer.Define(strName, nTemplate);
            writer.BeginDialog(strName, 0, 0, 400, 300, "WS_VISIBLE");
            DefineControls(writer);
            writer.Control("LISTBOX", false, "", "IDC_LINES", 10, 10, 300, 60);
            writer.Control("LTEXT", true, "", "IDC_LABEL", 10, 250, 60, 20);
            // Wider than the label it lies under. The opened window no longer has this control,
            // which the first test checks.
            writer.Control("LTEXT", true, "", "IDC_WIDEST", 10, 250, 200, 20);
            writer.Control("EDITTEXT", false, "", "IDC_EDIT", 80, 250, 300, 20);
            if (nTemplate == ZN_CHAT_TEMPLATE) {
                writer.Control("LISTBOX", false, "", "IDC_CHANNELS", 10, 80, 150, 100);
                writer.Control("LISTBOX", false, "", "IDC_USERS", 200, 80, 150, 100);
                writer.Control("PUSHBUTTON", true, "New", "IDC_NEW_CHANNEL", 10, 200, 60, 20);
            }
            writer.EndDialog();
        }
        writer.Define("IDD_FORM", ZN_NAME_PASSWD_TEMPLATE);
        writer.BeginDialog("IDD_FORM", 0, 0, 200, 100, "WS_VISIBLE");
        writer.Define("IDC_NAME", ID_ZN_FORM_NAME);
        writer.Define("IDC_PASSWORD", ID_ZN_FORM_PASSWORD);
        writer.Control("EDITTEXT", false, "", "IDC_NAME", 10, 10, 100, 20);
        writer.Control("EDITTEXT", false, "", "IDC_PASSWORD", 10, 40, 100, 20);
        writer.EndDialog();
        LoadTemplates(writer);
        // Slot 0, Ann, is the local player and -1 means no team. In masks of receivers Ann is bit
        // 0, Bob bit 1 and Cy bit 2.
        m_host.SetPlayers({{true, u"Ann", -1}, {true, u"Bob", -1}, {true, u"Cy", -1}}, 0);
        // The log outlives a single test. Lines left in it would appear in the next window and
        // upset the line counts.
        GetChatLog().ClearHistory();
    }
    void TearDown() override
    {
        GetChatLog().ClearHistory();
        COnlineDialogTest::TearDown();
    }
    static void DefineControls(CDialogTemplateWriter& writer)
    {
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDC_LINES", ID_CHAT_LINES},
                 {"IDC_LABEL", ID_CHAT_TARGET_LABEL}, {"IDC_WIDEST", ID_CHAT_TARGET_WIDEST}, {"IDC_EDIT", ID_CHAT_EDIT},
                 {"IDC_CHANNELS", ID_ZN_CHAT_CHANNELS}, {"IDC_USERS", ID_ZN_CHAT_USERS}, {"IDC_NEW_CHANNEL", ID_ZN_CREATE_CHAT_CHANNEL}})
            writer.Define(strName, nId);
    }
    // The control must exist and be a list box, as the result of the cast is used unchecked.
    static CSListBox& List(CSDialog& dialog, int nId) { return *dynamic_cast<CSListBox*>(dialog.GetDlgItem(nId)); }
    static std::u16string Line(CSDialog& dialog, int nId, int nLine) { return Text(List(dialog, nId).GetLineText(nLine)); }
    static void Type(CSDialog& dialog, std::u16string_view text)
    {
        // A string view need not end in a zero, so its length is passed along.
        dynamic_cast<CSEdit*>(dialog.GetDlgItem(ID_CHAT_EDIT))->SetControlText(CSStringW(text.data(), int(text.size())));
    }
    static std::u16string Label(CSDialog& dialog)
    {
        CInterfaceItem* pLabel = dialog.GetDlgItem(ID_CHAT_TARGET_LABEL);
        // A removed label reads as empty text; tests that care about the removal ask GetDlgItem.
        return pLabel ? Text(pLabel->GetText()) : u"";
    }
    // A key pressed or released as the window layer hands it to the interface: its scan code, and its
    // virtual key with the typed character above it.
    static int Key(int nMessage, int nScanCode, int nKeyWord)
    {
        // The scan code comes first, then the key word: virtual key in the low byte, character
        // from bit 8 up.
        const int32_t arrParams[2] = {nScanCode, nKeyWord};
        return RouteInterfaceMessage(arrParams, nMessage, 0);
    }
    static void TypeKeys(std::u16string_view text)
    {
        // Sends presses with no virtual key, just the character: 'h' is 0x68 and goes out as
        // 0x6800. No releases follow.
        for (char16_t ch : text)
            Key(IMSG_KEYDOWN, 0, int(ch) << 8);
    }
    static constexpr int ENTER_SCAN_CODE = 28;
    // Enter is 13 both as a key and as a character, which makes 0x0D0D.
    static constexpr int ENTER_WORD = VK_RETURN | VK_RETURN << 8;
    // Both halves are needed by the input line, which sends on the release. The chat window
    // already sends on the press.
    static void PressEnter()
    {
        Key(IMSG_KEYDOWN, ENTER_SCAN_CODE, ENTER_WORD);
        Key(IMSG_KEYUP, ENTER_SCAN_CODE, ENTER_WORD);
    }
    // The edit reports a key the way a typed key reaches its dialog.
    static int EditKey(CSDialog& dialog, int nVirtualKey) { return dialog.WindowProc(DMSG_EDIT_KEY, ID_CHAT_EDIT, nVirtualKey); }

    CTestTranslations m_translations;
    CChatTestHost m_host;
};

TEST_F(ChatDialogTest, OpeningStepsOnceFromTheLastTargetAndEnterSendsToThatPlayerAndTheSender)
{
    CChatDialog* pDialog = ShowChatDialog();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetDialogType(), DIALOG_KIND_CHAT);
    // From "all" the opening step passes the team (no team number) and the local slot.
    EXPECT_EQ(pDialog->GetChatTarget(), CHAT_TARGET_FIRST_PLAYER + 1);
    EXPECT_EQ(GetLastChatTarget(), CHAT_TARGET_FIRST_PLAYER + 1);
    EXPECT_EQ(pDialog->GetDlgItem(ID_CHAT_TARGET_WIDEST), nullptr);
    EXPECT_EQ(Label(*pDialog), u"to Bob");

    Type(*pDialog, u"hello Bob");
    // The edit reports Enter to its dialog with this message; no key is routed here.
    pDialog->WindowProc(DMSG_EDIT_ENTER, ID_CHAT_EDIT, 1);
    ASSERT_EQ(m_host.sentTexts.size(), 1u);
    // Mask 0b011 is Bob, the target, plus Ann, who sent it and should see her own line. Cy's bit
    // stays clear.
    EXPECT_EQ(m_host.sentTexts[0], std::make_pair(std::u16string(u"hello Bob"), 0b011u));
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_CHAT_EDIT), u"");
    EXPECT_EQ(GetFrontZNChatDialog(), pDialog) << "the window stays open after sending";

    // Down steps on to the next player and keeps what is being typed.
    Type(*pDialog, u"draft");
    // One step on from Bob in slot 1 is Cy in slot 2.
    EditKey(*pDialog, VK_DOWN);
    EXPECT_EQ(pDialog->GetChatTarget(), CHAT_TARGET_FIRST_PLAYER + 2);
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_CHAT_EDIT), u"draft");

    pDialog->WindowProc(IMSG_KEYUP, 0, VK_ESCAPE);
    EXPECT_EQ(GetFrontZNChatDialog(), nullptr);
}

TEST_F(ChatDialogTest, KeysTypedIntoTheWindowFillItsFieldAndEnterSendsThem)
{
    CChatDialog* pDialog = ShowChatDialog();
    ASSERT_NE(pDialog, nullptr);
    TypeKeys(u"hi all");
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_CHAT_EDIT), u"hi all");
    // The press alone is enough here, unlike in the input line.
    Key(IMSG_KEYDOWN, ENTER_SCAN_CODE, ENTER_WORD);
    ASSERT_EQ(m_host.sentTexts.size(), 1u);
    EXPECT_EQ(m_host.sentTexts[0].first, u"hi all");
    EXPECT_EQ(GetFrontZNChatDialog(), pDialog);
    CloseChatDialog();
}

// Keys typed into the chat window of a network game, from the window system's queue, are the window's:
// the letters of the skills and inventory screens and the skills key run no key command.
TEST_F(ChatDialogTest, KeysTypedIntoTheWindowFromTheWindowSystemRunNoKeyCommand)
{
    ASSERT_TRUE(StartVideo());
    CKeyCommandInterfaces keys;
    ASSERT_TRUE(CMouseKbd::InitInputDevices(false, 800, 600));
    // With a game running, key commands would be possible, so an empty command list says something
    // about the chat window.
    GetSession().m_bGameRunning = 1;
    GetSession().m_bNetworkGame = 1;
    CChatDialog* pDialog = ShowChatDialog();
    ASSERT_NE(pDialog, nullptr);

    for (const auto& [eKey, szText] : {std::pair{SDL_SCANCODE_C, "c"}, {SDL_SCANCODE_I, "i"}, {SDL_SCANCODE_F1, ""}}) {
        for (const Uint32 nType : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event key{};
            key.type = nType;
            key.key.state = nType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            key.key.keysym.scancode = eKey;
            ASSERT_EQ(SDL_PushEvent(&key), 1);
            // SDL reports the typed character as an event of its own beside the key press. It is
            // queued before the pump, so key and text are handled together, and none is sent for a
            // release or for F1.
            if (nType == SDL_KEYDOWN && *szText) {
                SDL_Event text{};
                text.type = SDL_TEXTINPUT;
                std::strcpy(text.text.text, szText);
                ASSERT_EQ(SDL_PushEvent(&text), 1);
            }
            ASSERT_EQ(PumpMessages(), 1);
            EXPECT_EQ(CMouseKbd::ReadInput(0), 0);
        }
    }
    EXPECT_EQ(keys.ui.m_arrCommands, std::vector<int>{});
    EXPECT_EQ(GetFrontZNChatDialog(), pDialog);
    // Each letter arrives once, though a press, a text event and a release were sent for it.
    EXPECT_EQ(GetFormFieldText(*pDialog, ID_CHAT_EDIT), u"ci");

    CloseChatDialog();
    // The session is shared, so it is reset for the tests that follow. The window is closed before
    // this, and video stops last, after the input devices.
    GetSession() = SSession();
    CMouseKbd::DoneInputDevices();
    CMouseKbd::ResetState();
    StopVideo();
}

// While a text field of the chat window holds the focus, the pad's buttons and the mouse's clicks from the
// window system are the interface's: no pad action, no hero action and no key command runs. Without the
// player's control the pad moves no hero either.
TEST_F(ChatDialogTest, PadButtonsAndClicksWhileTheWindowHoldsTheFocusOrThePlayerHasNoControlMoveNoHero)
{
    ASSERT_TRUE(StartVideo());
    GetRegistryStore().Open("", "");
    // The pad is enabled and plugged in with nothing pressed before the devices start, and one
    // reading is taken, so the trigger pulls below begin from rest.
    OpenSettingsKey("Interface").WriteDword("EnablePad", 1);
    SPadState pad;
    GetInputDevices().InjectPad(0, true, pad);
    CKeyCommandInterfaces keys;
    CTestPresentationHost host;
    ASSERT_TRUE(CMouseKbd::InitInputDevices(false, 800, 600));
    ASSERT_EQ(CMouseKbd::ReadInput(0), 0);
    GetSession().m_bGameRunning = 1;
    ASSERT_NE(ShowChatDialog(), nullptr);
    ASSERT_TRUE(InterfaceRoot().pActive);

    // The right trigger is the hero's action in the world.
    for (const uint8_t nTrigger : {uint8_t(255), uint8_t(0)}) {
        // The packet number goes up with each new state, as XInput does to mark a change.
        pad.m_nPacket++;
        pad.m_nRightTrigger = nTrigger;
        GetInputDevices().InjectPad(0, true, pad);
        EXPECT_EQ(CMouseKbd::ReadInput(0), 0);
        ASSERT_TRUE(InterfaceRoot().pActive);
    }
    for (const Uint32 nType : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event click{};
        click.type = nType;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.state = nType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        // The click lies in the bottom left corner of the 800x600 area given to InitInputDevices.
        click.button.x = 5;
        click.button.y = 595;
        ASSERT_EQ(SDL_PushEvent(&click), 1);
        ASSERT_EQ(PumpMessages(), 1);
        EXPECT_EQ(CMouseKbd::ReadInput(0), 0);
    }
    // Actions that reached the world would appear in the host's log, and key commands in the other
    // list.
    EXPECT_EQ(host.m_arrLog, std::vector<std::string>{});
    EXPECT_EQ(keys.ui.m_arrCommands, std::vector<int>{});

    // Nor, with no window holding the focus, while a script or the console has taken the player's control.
    CloseChatDialog();
    // With no active window left, the switch below is the one thing that differs from normal play,
    // so it must be what holds the action back.
    ASSERT_FALSE(InterfaceRoot().pActive);
    InterfaceSwitches().m_bWorldInput = false;
    for (const uint8_t nTrigger : {uint8_t(255), uint8_t(0)}) {
        pad.m_nPacket++;
        pad.m_nRightTrigger = nTrigger;
        GetInputDevices().InjectPad(0, true, pad);
        EXPECT_EQ(CMouseKbd::ReadInput(0), 0);
    }
    EXPECT_EQ(host.m_arrLog, std::vector<std::string>{});
    // The switch is shared and must be on again for later tests.
    InterfaceSwitches().m_bWorldInput = true;
    GetSession() = SSession();
    CMouseKbd::DoneInputDevices();
    CMouseKbd::ResetState();
    // Unplugs the pad, which would otherwise stay connected for the next test.
    GetInputDevices().InjectPad(0, false, SPadState());
    GetRegistryStore().Close();
    StopVideo();
}

TEST_F(ChatDialogTest, TheHistoryShowsOnOpeningAndANewLineFollowsOnlyAReaderAtTheBottom)
{
    // The lines end in the letters a to t, so all 20 differ.
    for (int i = 0; i < 20; ++i)
        GetChatLog().AddLine(u"old line " + std::u16string(1, char16_t(u'a' + i)), false);
    CChatDialog* pDialog = ShowChatDialog();
    ASSERT_NE(pDialog, nullptr);
    CSListBox& lines = List(*pDialog, ID_CHAT_LINES);
    ASSERT_EQ(lines.GetCount(), 20);
    // Index 19 is the last line: the window opens at the end of the history, not at its start.
    EXPECT_TRUE(lines.IsLineVisible(19));

    pDialog->AddText(u"at the bottom", true);
    EXPECT_TRUE(lines.IsLineVisible(20)) << "the view follows";
    // Moves the view to the top, as a reader looking back would. The line added next has index 21
    // and must stay out of sight.
    lines.SetTopLine(0);
    pDialog->AddText(u"while reading back", true);
    EXPECT_EQ(lines.GetTopLine(), 0) << "the view stays where the reader is";
    EXPECT_FALSE(lines.IsLineVisible(21));
}

TEST_F(ChatDialogTest, TheChatKeyClosesTheWindowAndTheGameListKeyOpensTheListInstead)
{
    // Key codes 87 and 88 are arbitrary keys that the host binds to the two actions.
    m_host.keys = {{87, KEY_ACTION_TOGGLE_CHAT}, {88, KEY_ACTION_ONLINE_GAME_LIST}};
    for (int nKey : {87, 88}) {
        CChatDialog* pDialog = ShowChatDialog();
        ASSERT_NE(pDialog, nullptr);
        // The message carries no key itself; the dialog takes the code from the interface root, so
        // it has to be set before the call.
        InterfaceRoot().nCurrentKeyCode = nKey;
        EXPECT_EQ(pDialog->WindowProc(IMSG_KEYDOWN, 0, 0), 1);
        EXPECT_EQ(GetFrontZNChatDialog(), nullptr) << nKey;
    }
    // Both keys close the window, but just the second also asks for the game list, hence one
    // command after two rounds.
    EXPECT_EQ(m_host.nGameListCommands, 1);
}

TEST_F(ChatDialogTest, OnlineWindowListsTheGuildFirstAndKeepsItWhenAGameChannelIsJoined)
{
    ConnectFake("Owls");
    m_host.eKind = CHAT_GAME_ONLINE;
    CZNConnection& connection = *GetOnlineConnection();
    // The three fields are the name, a password flag and a number. ShowChatDialog builds the
    // online window because of the host's kind set above.
    m_pStream->DeliverLine("$chatchannel \"Market\" \"\" \"1\"");
    m_pStream->DeliverLine("$chatchannel \"<icoSpam>\" \"1\" \"2\"");
    CChatDialog* pDialog = ShowChatDialog();
    ASSERT_NE(pDialog, nullptr);
    auto* pOnline = dynamic_cast<CZNChatDialog*>(pDialog);
    ASSERT_NE(pOnline, nullptr);
    EXPECT_EQ(pOnline->GetDialogType(), DIALOG_KIND_ZN_CHAT);
    EXPECT_EQ(connection.GetListenerCount(), 1u);
    CSListBox& channels = List(*pDialog, ID_ZN_CHAT_CHANNELS);
    // Three lines are the guild plus the two channels delivered before the window opened.
    ASSERT_EQ(channels.GetCount(), 3);
    EXPECT_TRUE(pOnline->HasGuildLine());
    EXPECT_NE(Line(*pDialog, ID_ZN_CHAT_CHANNELS, 0).find(u"Owls"), std::u16string::npos);
    // The "<" of the name is written as "<<>", so the text engine shows it instead of reading a
    // tag.
    EXPECT_EQ(Line(*pDialog, ID_ZN_CHAT_CHANNELS, 2), u"channel <<>icoSpam>") << "a channel name never becomes markup";

    // A channel announced while the window is open is added at once, making four lines. Joining a
    // game channel then removes all but the guild's.
    m_pStream->DeliverLine("$chatchannel \"Tavern\" \"\" \"1\"");
    EXPECT_EQ(channels.GetCount(), 4);
    pOnline->OnGameChannelJoined();
    ASSERT_EQ(channels.GetCount(), 1);
    EXPECT_NE(Line(*pDialog, ID_ZN_CHAT_CHANNELS, 0).find(u"Owls"), std::u16string::npos);

    // A line typed in the online window is the connection's chat input.
    Type(*pDialog, u"hello town");
    // Sent hands over what was written so far, so this call empties it and the check below sees
    // just the typed line.
    Sent();
    pDialog->WindowProc(DMSG_EDIT_ENTER, ID_CHAT_EDIT, 1);
    EXPECT_TRUE(m_host.sentTexts.empty());
    EXPECT_FALSE(Sent().empty());
    CloseChatDialog();
}

TEST_F(ChatDialogTest, OnlineWindowFollowsTheChannelUsersAndJoinsOrAsksForAPassword)
{
    ConnectFake();
    m_host.eKind = CHAT_GAME_ONLINE;
    m_pStream->DeliverLine("$chatchannel \"Market\" \"\" \"1\"");
    m_pStream->DeliverLine("$chatchannel \"Secret\" \"1\" \"2\"");
    CChatDialog* pDialog = ShowChatDialog();
    ASSERT_NE(pDialog, nullptr);
    CSListBox& users = List(*pDialog, ID_ZN_CHAT_USERS);
    // The count is taken first because the list may already hold users.
    const int nUsers = users.GetCount();
    m_pStream->DeliverLine("$chatchanneluser \"Bob\" \"Ravens\" \"0\" \"00000000-0000-0000-0000-000000000000\"");
    ASSERT_EQ(users.GetCount(), nUsers + 1);
    EXPECT_NE(Text(users.GetLineText(users.GetCount() - 1)).find(u"[Ravens]"), std::u16string::npos);

    // Whois for a double-clicked user.
    users.SetCurSel(users.GetCount() - 1, 0);
    // Drops earlier output, so the one line counted afterwards belongs to the double click.
    Sent();
    pDialog->WindowProc(IMSG_LBUTTONDBLCLK, ID_ZN_CHAT_USERS, 0);
    const std::vector<std::string> whois = Sent();
    ASSERT_EQ(whois.size(), 1u);
    EXPECT_NE(whois[0].find("Bob"), std::string::npos);

    // A channel with a password opens the form instead of joining.
    CSListBox& channels = List(*pDialog, ID_ZN_CHAT_CHANNELS);
    channels.SetCurSel(1, 0);
    pDialog->WindowProc(IMSG_LBUTTONDBLCLK, ID_ZN_CHAT_CHANNELS, 0);
    EXPECT_TRUE(Sent().empty());
    CSDialog* pForm = GetFrontDialog();
    ASSERT_NE(pForm, nullptr);
    EXPECT_EQ(pForm->GetDialogType(), DIALOG_KIND_ZN_ENTER_NAME_PASSWD);
    EXPECT_EQ(GetFormFieldText(*pForm, ID_ZN_FORM_NAME), u"Secret");
    // OK with no password leaves the form open and in front. Once "pw" is filled in, the same
    // command sends a single join, closes the form and brings the chat window back to the front.
    pForm->WindowProc(DMSG_COMMAND, ID_ZN_FORM_OK, 0);
    EXPECT_EQ(GetFrontDialog(), pForm) << "an empty password joins nothing";
    SetFormFieldText(*pForm, ID_ZN_FORM_PASSWORD, u"pw");
    pForm->WindowProc(DMSG_COMMAND, ID_ZN_FORM_OK, 0);
    const std::vector<std::string> join = Sent();
    ASSERT_EQ(join.size(), 1u);
    EXPECT_NE(join[0].find("Secret"), std::string::npos);
    EXPECT_EQ(GetFrontDialog(), pDialog);
    CloseChatDialog();
}

// ---- the input line ----

TEST_F(ChatDialogTest, InputLineOfANetworkGameWithNobodyElseSendsToEveryone)
{
    // Ann is alone with two empty slots, so there is no one to step to: no target, no label, and
    // the mask for everyone.
    m_host.SetPlayers({{true, u"Ann", -1}, {}, {}}, 0);
    CInputLineDialog* pLine = ShowChatInputLine();
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetChatTarget(), CHAT_TARGET_NONE);
    EXPECT_EQ(pLine->GetDlgItem(ID_CHAT_TARGET_LABEL), nullptr);
    Type(*pLine, u"anyone?");
    // Routed as a press and a release, since the line sends when the key comes up.
    PressEnter();
    ASSERT_EQ(m_host.sentTexts.size(), 1u);
    EXPECT_EQ(m_host.sentTexts[0].second, CHAT_MASK_EVERYONE);
    EXPECT_EQ(GetFrontDialog(), nullptr) << "sending closes the line";
}

TEST_F(ChatDialogTest, InputLineOfASinglePlayerGameWalksTheConsoleHistoryAndRunsTheLine)
{
    m_host.eKind = CHAT_GAME_SINGLE;
    // The oldest line comes first, so Up walks from the end of the list to its start.
    m_host.history = {"first", "second", "newest"};
    CInputLineDialog* pLine = ShowChatInputLine();
    ASSERT_NE(pLine, nullptr);
    EditKey(*pLine, VK_DOWN);
    EXPECT_EQ(GetFormFieldText(*pLine, ID_CHAT_EDIT), u"") << "Down right after opening does nothing";
    EditKey(*pLine, VK_UP);
    EXPECT_EQ(GetFormFieldText(*pLine, ID_CHAT_EDIT), u"newest");
    // From "newest" three more steps give "second", "first" and "first" again. Down then returns
    // to "second", which shows that the extra Up at the end was not counted.
    EditKey(*pLine, VK_UP);
    EditKey(*pLine, VK_UP);
    EditKey(*pLine, VK_UP);
    EXPECT_EQ(GetFormFieldText(*pLine, ID_CHAT_EDIT), u"first") << "the oldest line is where Up stops";
    EditKey(*pLine, VK_DOWN);
    EXPECT_EQ(GetFormFieldText(*pLine, ID_CHAT_EDIT), u"second");
    PressEnter();
    // In a single-player game the line goes to the console and is not sent as chat.
    EXPECT_EQ(m_host.consoleLines, std::vector<std::string>{"second"});
    EXPECT_TRUE(m_host.sentTexts.empty());
}

// The chat key is Enter, so the line opens on a press whose release then reaches it: that release
// neither sends nor closes it; keys typed then fill the field and an Enter pressed and released sends.
TEST_F(ChatDialogTest, TheInputLineOpenedByEnterTakesTypedKeysAndSendsOnTheNextEnter)
{
    CInputLineDialog* pLine = ShowChatInputLine();
    ASSERT_NE(pLine, nullptr);
    // A release without a press before it, as the key that opened the line leaves behind. The line
    // has to remember that it saw no press of its own.
    Key(IMSG_KEYUP, ENTER_SCAN_CODE, ENTER_WORD);
    EXPECT_EQ(GetFrontDialog(), pLine);
    EXPECT_TRUE(m_host.sentTexts.empty());

    TypeKeys(u"Hi");
    EXPECT_EQ(GetFormFieldText(*pLine, ID_CHAT_EDIT), u"Hi");
    Key(IMSG_KEYDOWN, ENTER_SCAN_CODE, ENTER_WORD);
    EXPECT_EQ(GetFrontDialog(), pLine) << "the press alone sends nothing";
    Key(IMSG_KEYUP, ENTER_SCAN_CODE, ENTER_WORD);
    ASSERT_EQ(m_host.sentTexts.size(), 1u);
    EXPECT_EQ(m_host.sentTexts[0].first, u"Hi");
    EXPECT_EQ(GetFrontDialog(), nullptr);
}

TEST_F(ChatDialogTest, TheChatWindowKeyWhileTypingClosesTheLineAndOpensTheWindow)
{
    m_host.keys = {{87, KEY_ACTION_TOGGLE_CHAT}};
    CInputLineDialog* pLine = ShowChatInputLine();
    ASSERT_NE(pLine, nullptr);
    // The chat window steps on to the next target when it opens; the input line keeps "all".
    EXPECT_EQ(pLine->GetChatTarget(), CHAT_TARGET_ALL) << "the line opens on the last target when it is valid";
    InterfaceRoot().nCurrentKeyCode = 87;
    EXPECT_EQ(pLine->WindowProc(IMSG_KEYDOWN, 0, 0), 1);
    CChatDialog* pChat = GetFrontZNChatDialog();
    ASSERT_NE(pChat, nullptr);
    // -1 means the line is not on the dialog stack any more, so the chat window has replaced it
    // rather than opened above it.
    EXPECT_EQ(FindDialogOnStack(pLine), -1);
    CloseChatDialog();
}

TEST_F(ChatDialogTest, ADialogOpeningOverTheInputLineClosesItAndTakesTheActivation)
{
    CGameInterface game;
    // The game interface is a local object, so the previous one is put back before the test ends.
    // Otherwise the program would keep a pointer to a dead object.
    IGameInterface* pPrevious = SetGameInterface(&game);
    CInputLineDialog* pLine = ShowChatInputLine();
    ASSERT_NE(pLine, nullptr);
    // The line must hold the activation first, or its passing to the other dialog would prove
    // nothing.
    ASSERT_EQ(InterfaceRoot().pActive.Get(), pLine);
    CRef<CSDialog> pOther(new CSDialog);
    ASSERT_TRUE(pOther->Create({100, 100, 300, 200}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    ASSERT_TRUE(pOther->OpenDialog(nullptr, 1, 0, 0));
    EXPECT_EQ(FindDialogOnStack(pLine), -1);
    EXPECT_EQ(InterfaceRoot().pActive.Get(), pOther.Get());
    pOther->DestroyWindow();
    SetGameInterface(pPrevious);
}

TEST_F(ChatDialogTest, TheInputLineShowsAComposition)
{
    CInputLineDialog* pLine = ShowChatInputLine();
    ASSERT_NE(pLine, nullptr);
    // The composition state is shared, so it is cleared before the event and again afterwards.
    ImeState() = SImeState();
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    std::strcpy(event.edit.text, "ni");
    // A text editing event is SDL's report of unfinished input. The result 1 says that the event
    // was taken as such.
    ASSERT_EQ(ImeHandleRawEvent(&event), 1);
    CImeContext* pContext = GetImeContext(*pLine);
    ASSERT_NE(pContext, nullptr);
    // The composition must belong to the line's own edit field, and its text must be visible while
    // the input is unfinished.
    EXPECT_EQ(pContext->GetEdit(), pLine->GetDlgItem(ID_CHAT_EDIT));
    EXPECT_TRUE(pContext->GetCompositionStatic()->IsVisible());
    ImeState() = SImeState();
    pLine->DestroyWindow();
}

} // namespace

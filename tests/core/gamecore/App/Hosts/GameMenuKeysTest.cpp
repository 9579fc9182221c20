// The menu key as a player presses it: SDL key events from the window system's queue through the input
// devices, the game's input route and the interface root to the game menu and the game's pause.
#include "core/gamecore/Interface/Controls/ToolkitFixture.h"
#include "gamecore/App/Game/GamePause.h"
#include "gamecore/App/Hosts/GameCallbacks.h"
#include "gamecore/App/Hosts/GameMenuShellHost.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ImeContext.h"
#include "platform/window/Clipboard.h"
#include "core/gamecore/Interface/Controls/ControlsFixture.h"
#include "gamecore/Session/SettingsKey.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Interface/Game/GameMenuDialog.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Session/Session.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/InputDevices.h"
#include "platform/window/VideoSystem.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class GameMenuKeys : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDD_GAME_MENU", GAME_MENU_TEMPLATE_SINGLE);
        writer.Define("IDC_SAVE", GAME_MENU_SAVE);
        writer.BeginDialog("IDD_GAME_MENU", 100, 100, 200, 100, "WS_POPUP | WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "Save", "IDC_SAVE", 10, 10, 180, 30, "WS_VISIBLE");
        writer.EndDialog();
        LoadWrittenTemplates(writer, m_dir);
        ASSERT_TRUE(StartVideo());
        GetRegistryStore().Close();
        GetRegistryStore().Open("", m_dir.Path().string());
        GetCurrentSettings() = CSettings();
        m_pPreviousGame = SetGameInterface(&m_game);
        m_pPreviousUi = SetUserInterface(&m_ui);
        m_pPreviousMenuHost = SetGameMenuHost(&GameMenuShellHost());
        m_ui.SetScreenSize(768, 1024, 0);
        ASSERT_TRUE(CMouseKbd::InitInputDevices(false, 1024, 768));
        GetSession().m_bGameRunning = 1;
    }
    void TearDown() override
    {
        m_ui.ResetAfterGame();
        GetSession() = SSession();
        CMouseKbd::DoneInputDevices();
        CMouseKbd::ResetState();
        SetGameMenuHost(m_pPreviousMenuHost);
        SetUserInterface(m_pPreviousUi);
        SetGameInterface(m_pPreviousGame);
        GetRegistryStore().Close();
        StopVideo();
        CToolkitTest::TearDown();
    }
    // One key event in the window system's queue, read as one input pass reads it.
    static void Key(SDL_Scancode eScancode, bool bDown)
    {
        SDL_Event event{};
        event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = eScancode;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        ASSERT_EQ(PumpMessages(), 1);
        ASSERT_EQ(CMouseKbd::ReadInput(0), 0);
    }
    static int CountGameMenus()
    {
        int nMenus = 0;
        for (const CRef<CInterfaceItem>& pItem : InterfaceRoot().arrStack)
            if (auto* pMenu = dynamic_cast<CGameMenuDialog*>(pItem.Get()); pMenu && pMenu->IsCreated())
                ++nMenus;
        return nMenus;
    }

    CGameInterface m_game;
    CInGameInterface m_ui;
    IGameInterface* m_pPreviousGame = nullptr;
    IUserInterface* m_pPreviousUi = nullptr;
    IGameMenuHost* m_pPreviousMenuHost = nullptr;
};

TEST_F(GameMenuKeys, EscapeOpensTheMenuAndAgainClosesItWithoutASecondMenuOrAStrayPause)
{
    const struct {
        bool bDown;
        int nMenus, nPause;
    } STEPS[] = {
        {true, 1, 1},
        // The release of the press that opened the menu leaves it open.
        {false, 1, 1},
        // Escape with the menu open closes it and lifts its pause; it opens no second menu above it.
        {true, 0, 0},
        {false, 0, 0},
        // The next press is a press of its own: the menu opens again.
        {true, 1, 1},
        {false, 1, 1},
    };
    for (const auto& step : STEPS) {
        Key(SDL_SCANCODE_ESCAPE, step.bDown);
        EXPECT_EQ(CountGameMenus(), step.nMenus) << "step " << (&step - STEPS);
        EXPECT_EQ(GetPauseMode(), step.nPause) << "step " << (&step - STEPS);
    }
}

TEST_F(GameMenuKeys, AnEscapeReleaseThatReachesTheMenuClosesIt)
{
    // The menu opened by a click has seen no press of Escape; the release alone closes it.
    ASSERT_NE(OpenGameMenuDialog(), nullptr);
    const int32_t arrEscape[2] = {1, 0x1B | 0x1B << 8};
    EXPECT_EQ(RouteInterfaceMessage(arrEscape, IMSG_KEYUP, 0), 1);
    EXPECT_EQ(CountGameMenus(), 0);
    EXPECT_EQ(GetPauseMode(), 0);
}

// With a game pad in use the keyboard only types: Escape opens no menu, and typed text reaches only an
// enabled field that has the focus in the dialog in front.
TEST_F(GameMenuKeys, WhileAPadIsUsedTheKeyboardOnlyTypesIntoAnEnabledFieldInFront)
{
    CMouseKbd::DoneInputDevices();
    OpenSettingsKey("Interface").WriteDword("EnablePad", 1);
    GetInputDevices().InjectPad(0, true, SPadState());
    ASSERT_TRUE(CMouseKbd::InitInputDevices(false, 1024, 768));
    ASSERT_EQ(CMouseKbd::ReadInput(0), 0);
    ASSERT_TRUE(CMouseKbd::IsPadActive());
    Key(SDL_SCANCODE_ESCAPE, true);
    Key(SDL_SCANCODE_ESCAPE, false);
    EXPECT_EQ(CountGameMenus(), 0);

    constexpr int ID_DIALOG = 500, ID_EDIT = 8;
    LoadOneEditDialog(ID_DIALOG, ID_EDIT);
    CRef<CRecordingDialog> pDialog(new CRecordingDialog);
    pDialog->m_nAnswer = 1;
    ASSERT_NE(CreateDialogFromResource(*pDialog, ID_DIALOG, nullptr, 0, nullptr), 0u);
    ASSERT_TRUE(pDialog->OpenDialog(nullptr, 1, 0, 0));
    auto* pEdit = dynamic_cast<CSEdit*>(pDialog->GetDlgItem(ID_EDIT));
    ASSERT_NE(pEdit, nullptr);
    pDialog->SetFocus(pEdit, 1);
    const auto Type = [](const char* szText) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, szText, sizeof(event.text.text) - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        ASSERT_EQ(PumpMessages(), 1);
        ASSERT_EQ(CMouseKbd::ReadInput(0), 0);
    };
    Type("ab");
    EXPECT_EQ(std::u16string(pEdit->GetControlText().GetView()), u"ab");
    pEdit->EnableWindow(0);
    Type("c");
    EXPECT_EQ(std::u16string(pEdit->GetControlText().GetView()), u"ab") << "a disabled field takes no keys";

    pDialog->DestroyWindow();
    ImeState() = SImeState();
    StopTextInput();
    GetInputDevices().InjectPad(0, false, SPadState());
}

} // namespace

// The menu key as a player presses it: SDL key events from the window system's queue through the input
// devices, the game's input route and the interface root to the game menu and the game's pause.
#include "core/gamecore/Interface/Controls/ToolkitFixture.h"
#include "gamecore/App/Game/GamePause.h"
#include "gamecore/App/Hosts/GameCallbacks.h"
#include "gamecore/App/Hosts/GameMenuShellHost.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Interface/Game/GameMenuDialog.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Session/Session.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/VideoSystem.h"

#include <SDL2/SDL.h>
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

} // namespace

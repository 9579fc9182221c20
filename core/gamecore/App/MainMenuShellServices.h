#pragma once
// The shell's side of the front end's requests that need nothing but the shell itself: ending the
// program with an address to open, restoring the main window and the Shift key state. The menu host
// the shell installs derives from this to answer them.
#include "gamecore/App/GameMain.h"
#include "gamecore/App/MainWindow.h"
#include "gamecore/App/MouseKbd.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"

class CMainMenuShellServices : public IMainMenuHost {
public:
    void QuitAndOpen(const char* szAddress) override { ::QuitAndOpen(szAddress); }
    void RestoreMainWindow() override { ::RestoreMainWindow(); }
    int IsShiftKeyHeld() override
    {
        // Input layer key codes of the left and right Shift keys.
        constexpr int KEY_LEFT_SHIFT = 42;
        constexpr int KEY_RIGHT_SHIFT = 54;
        return ((CMouseKbd::s_arrKeys[KEY_LEFT_SHIFT] | CMouseKbd::s_arrKeys[KEY_RIGHT_SHIFT]) & 0x80) ? 1 : 0;
    }
};

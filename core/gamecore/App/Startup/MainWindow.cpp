/*
 * Owns the program's one CAppWindow and a record of its size and mode, against which later mode
 * changes are compared. The main loop calls PumpMessages, which passes queued events to
 * HandleMainWindowEvent; there a close sets the session's quit code, and keys or clicks move input
 * between game and desktop. The session's m_bInputReleased flag says which of the two has it.
 * ChangeVideoMode takes down the interface and the render device, switches the window, then builds
 * both up again.
 */
#include "gamecore/App/Startup/MainWindow.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/AsyncFileLoader.h"
#include "enginecore/ResourceSystem/ImageReader.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "gamecore/App/Debug/DebugText.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Startup/CommandLineLogin.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "platform/shell/StopSignals.h"
#include "platform/window/AppWindow.h"

int s_nWindowWidth = 0;
int s_nWindowHeight = 0;
int s_bWindowFullScreen = 0;
int s_bRestoreWindow = 0;

namespace {

CAppWindow* s_pMainWindow = nullptr;

// False when the input devices cannot be taken back (input then stays released).
bool TakeInputBack()
{
    // The flag changes only once the devices are back, so a failed attempt leaves input marked as
    // released and a later click or Shift+Tab tries again.
    if (!CMouseKbd::ActivateInput(true))
        return false;
    GetSession().m_bInputReleased = 0;
    if (s_pMainWindow)
        s_pMainWindow->SetInputGrab(true);
    return true;
}

} // namespace

bool CreateMainWindow()
{
    // A second call reuses the window object. If opening fails the object is deleted, so
    // GetMainWindow then gives null.
    if (!s_pMainWindow)
        s_pMainWindow = new CAppWindow;
    const SVideoMode& mode = GetGamePresentation().GetStartupMode();
    if (!s_pMainWindow->Create(mode.m_nWidth, mode.m_nHeight, mode.m_bFullScreen)) {
        DestroyMainWindow();
        return false;
    }
    s_nWindowWidth = mode.m_nWidth;
    s_nWindowHeight = mode.m_nHeight;
    s_bWindowFullScreen = mode.m_bFullScreen;
    return true;
}

void DestroyMainWindow()
{
    delete s_pMainWindow;
    s_pMainWindow = nullptr;
}

CAppWindow* GetMainWindow()
{
    return s_pMainWindow;
}

bool IsMainWindowForeground()
{
    return s_pMainWindow && s_pMainWindow->IsForeground();
}

void SetMainWindowTitle(const char* szTitle)
{
    if (s_pMainWindow)
        s_pMainWindow->SetTitle(szTitle);
}

void SetWindowMode(int nWidth, int nHeight, int bFullScreen)
{
    if (nWidth == s_nWindowWidth && nHeight == s_nWindowHeight && bFullScreen == s_bWindowFullScreen)
        return;
    // One side at least as large is enough: from 1024x768 full screen, a window of 800x768 counts
    // and one of 800x600 does not. This must be worked out before the stored mode is overwritten
    // below.
    const bool bToLargerWindow = bFullScreen != s_bWindowFullScreen && !bFullScreen &&
                                 (nWidth >= s_nWindowWidth || nHeight >= s_nWindowHeight);
    if (s_pMainWindow) {
        s_pMainWindow->SetMode(nWidth, nHeight, bFullScreen);
        // Leaving full screen for a window at least as large: a minimise-restore cycle makes the
        // desktop redraw the frame.
        if (bToLargerWindow) {
            s_pMainWindow->Minimize();
            s_pMainWindow->Hide();
            s_bRestoreWindow = 0;
            s_pMainWindow->Show();
            s_pMainWindow->Restore();
        }
    }
    s_nWindowWidth = nWidth;
    s_nWindowHeight = nHeight;
    s_bWindowFullScreen = bFullScreen;
}

void RestoreMainWindow()
{
    // With the flag set the window is restored even when it is already in front.
    if (!s_pMainWindow || (!s_bRestoreWindow && s_pMainWindow->IsForeground()))
        return;
    s_bRestoreWindow = 0;
    s_pMainWindow->Show();
    s_pMainWindow->Restore();
}

bool SetInputReleased(bool bRelease)
{
    if (bRelease && !GetSession().m_bInputReleased) {
        // Full screen refuses the release, and the caller gets false with the flag unchanged.
        if (s_bWindowFullScreen || !CMouseKbd::ActivateInput(false))
            return false;
        GetSession().m_bInputReleased = 1;
        if (s_pMainWindow) {
            s_pMainWindow->SetInputGrab(false);
            // The pointer goes to an eighth of the window's width and height, for example 128, 96
            // in a 1024x768 window.
            s_pMainWindow->WarpCursor(s_nWindowWidth / 8, s_nWindowHeight / 8);
        }
        return true;
    }
    if (!bRelease && GetSession().m_bInputReleased)
        return TakeInputBack();
    return true;
}

void CheckInputReleaseKeys(const SWindowEvent& event)
{
    if (event.m_eType != WINDOW_EVENT_KEY_DOWN || event.m_nValue != WINDOW_KEY_TAB)
        return;
    // With both modifiers held, Tab toggles: Ctrl counts while the game has the input, Shift once
    // it is released. In full screen SetInputReleased refuses, so Ctrl+Tab does nothing.
    if ((event.m_nModifiers & WINDOW_MOD_CTRL) && !GetSession().m_bInputReleased)
        SetInputReleased(true);
    else if ((event.m_nModifiers & WINDOW_MOD_SHIFT) && GetSession().m_bInputReleased)
        TakeInputBack();
}

void HandleMainWindowEvent(const SWindowEvent& event)
{
    switch (event.m_eType) {
    case WINDOW_EVENT_CLOSE:
        GetSession().m_nQuitCode = QUIT_CODE;
        break;
    case WINDOW_EVENT_ACTIVATE:
        // While input is released, switching to the window does not take it back; that needs a
        // click in it or Shift+Tab.
        if (!GetSession().m_bInputReleased) {
            CMouseKbd::ActivateInput(event.m_nValue != 0);
        }
        break;
    case WINDOW_EVENT_KEY_DOWN:
        CheckInputReleaseKeys(event);
        // The picture is taken when the frame is presented (the back buffer is whole then).
        if (event.m_nValue == WINDOW_KEY_PRINTSCREEN && GetD3DInterface())
            GetD3DInterface()->RequestScreenshot();
        break;
    case WINDOW_EVENT_BUTTON_DOWN:
        if (GetSession().m_bInputReleased)
            SetInputReleased(false);
        break;
    default:
        break;
    }
}

int PumpMessages()
{
    // A stop signal ends the loop as the quit message does.
    if (GetStopSignal())
        return 0;
    IWindowEventSource& source = GetWindowEventSource();
    SWindowEvent event;
    while (source.Poll(event)) {
        // Returning here also skips the online events and the login step of this pass.
        if (event.m_eType == WINDOW_EVENT_QUIT)
            return 0;
        HandleMainWindowEvent(event);
    }
    // The online client's socket events come in with the window's.
    PumpOnlineEvents();
    ContinueCommandLineLogin();
    return 1;
}

int ChangeVideoMode(int nWidth, int nHeight, int bFullScreen)
{
    // An unknown mode returns 1 as well, with nothing touched, so 1 does not prove that the mode
    // changed.
    if (GetGamePresentation().FindDisplayModeIndex(bFullScreen, nWidth, nHeight) < 0)
        return 1;

    IUserInterface& ui = GetUserInterface();
    GetGamePresentation().ShowResizeSplash();
    ui.CloseMainMenuDialogs(1);
    ui.ResetAfterGame();
    ui.UnloadInterfaceSet();
    SetLevelsVisible(0);
    // Background loading is stopped before the device goes, so that none is left running while the
    // device is released.
    GetGamePresentation().StopAsyncTextureLoading();
    FileAsyncLoaderCancelAll();
    GetGamePresentation().ReleaseRenderDevice(0);

    SetWindowMode(nWidth, nHeight, bFullScreen);
    // The window already has its new size and style when the device is created on it. On failure
    // the interface stays unloaded and the quit code ends the main loop.
    if (!GetGamePresentation().CreateRenderDevice(s_pMainWindow, nWidth, nHeight, bFullScreen, 0)) {
        GetSession().m_nQuitCode = QUIT_CODE;
        return 0;
    }

    GetGamePresentation().InitEngineSubsystems(1);
    DebugTextInit();
    GetGamePresentation().ApplySkyBoxDayState();
    GetGamePresentation().ShowResizeSplash();
    SetLevelsVisible(1);
    ui.SetScreenSize(GetScreenHeight(), GetScreenWidth(), bFullScreen);
    CMouseKbd::SetInputDisplayMode(bFullScreen, GetScreenWidth(), GetScreenHeight());
    ui.LoadInterfaceSet(GetInterfaceSetFileName());
    if (GetSession().m_bGameRunning) {
        ui.RefreshForGame(0);
        GetGamePresentation().UpdateCameraInput();
    }
    // The rebuild takes time in which no tick runs, so a single-player game asks for its clock to
    // be resynced. A network game does not.
    if (GetSession().m_bGameRunning && !GetSession().m_bNetworkGame)
        s_bResyncGameClock = 1;
    if (GetSession().m_bGameRunning || GetSession().m_bMenuScene || GetSession().m_nGameKind == GAME_KIND_STILL)
        UpdateActiveLevelsAroundHero(0);
    return 1;
}

const char* GetInterfaceSetFileName()
{
    return CMouseKbd::IsPadActive() ? "Interface\\GameInterfaceX.dat" : "Interface\\GameInterface.dat";
}

void ShowSplashBitmap(const char* szName)
{
    if (!s_pMainWindow)
        return;
    CSWDFile file(szName, STREAM_READ);
    if (!file.IsOk())
        return;
    uint32_t* pPixels = nullptr;
    int nWidth = 0;
    int nHeight = 0;
    if (!LoadBmpImage(file, pPixels, nWidth, nHeight) || !pPixels)
        return;
    // The first pixel of the top row fills the rest of the window.
    const uint32_t nFill = pPixels[0] & 0xFFFFFF;
    // Half the spare room goes on each side: a picture 800 wide in a window of 1024 starts at 112.
    // A picture larger than the window gets a negative start.
    s_pMainWindow->PaintPicture(pPixels, nWidth, nHeight, (s_nWindowWidth - nWidth) / 2,
                                (s_nWindowHeight - nHeight) / 2, nFill);
    ThreadFree(pPixels);
}

#pragma once
// The program's one top-level window: created at start-up before the render device, either borderless
// full screen or captioned with a client area of the display mode's size; its message handling, the
// switch between window modes that goes with a video-mode change, the splash picture painted while the
// game loads, releasing input to the desktop, and the message pump of the main loop.
#include "platform/window/WindowEvent.h"

class CAppWindow;

extern int s_nWindowWidth;
extern int s_nWindowHeight;
extern int s_bWindowFullScreen;
// Set by the front end when the window should be shown and restored again.
extern int s_bRestoreWindow;

// Opens the window at the start-up video mode; true when a window exists.
bool CreateMainWindow();
void DestroyMainWindow();
// The window, null before creation and after destruction.
CAppWindow* GetMainWindow();
bool IsMainWindowForeground();
void SetMainWindowTitle(const char* szTitle);
// Restyles and resizes the window; nothing when the mode is unchanged.
void SetWindowMode(int nWidth, int nHeight, int bFullScreen);
// Shows and restores the window when it was hidden behind other programs.
void RestoreMainWindow();
// Releases input to the desktop (true) or takes it back (false); true when done or nothing to do.
bool SetInputReleased(bool bRelease);
// Ctrl+Tab releases input, Shift+Tab takes it back (on every key press).
void CheckInputReleaseKeys(const SWindowEvent& event);
// The window's handling of one message.
void HandleMainWindowEvent(const SWindowEvent& event);
// Handles every waiting message; 0 when the quit message was taken (later messages stay queued).
int PumpMessages();
// Applies a video-mode request: tears down what depends on the device, switches the window, recreates
// the device and rebuilds. 0 on fatal failure (the quit code is then set), else 1.
int ChangeVideoMode(int nWidth, int nHeight, int bFullScreen);
// The interface set of the current input: the pad's set while a game pad is the active input.
const char* GetInterfaceSetFileName();
// Paints a picture of the file system centred in the window; nothing when it cannot be read.
void ShowSplashBitmap(const char* szName);

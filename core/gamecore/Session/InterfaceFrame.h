#pragma once
// The interface as the main loop, the window and the console drive it: the screen size and the
// interface set, the update and the drawing of the dialogs each frame, input outside a running game, the
// front end's entry and dialogs, the video-mode change the options screens ask for, the render device's
// loss and return, and the console's texts. One part of the interface seam (UserInterface.h); its getter
// answers the installed interface. Main thread only.
// A video-mode change asked for by the options dialogs; the main loop applies it between frames.
struct SVideoModeRequest {
    int m_nWidth = 0;       // a request exists while the width is above 0
    int m_nHeight = 0;
    int m_bFullScreen = 0;
    int m_nMenuDialog = 0;  // main-menu dialog shown after the change; 0 for none
    int m_bRevert = 0;      // the request takes back a change the player declined
};

class IInterfaceFrame {
public:
    virtual ~IInterfaceFrame() = default;

    // Stores the interface's screen size (also the bounds of the cursor position).
    virtual void SetScreenSize(int nHeight, int nWidth, int bFullScreen) = 0;
    virtual int GetScreenWidth() const = 0;
    virtual int GetScreenHeight() const = 0;
    // Loads or releases the interface set ("Interface\GameInterface.dat" or "...X.dat").
    virtual void LoadInterfaceSet(const char* szName) = 0;
    virtual void UnloadInterfaceSet() = 0;
    // Per-frame update of every dialog from the top.
    virtual void Update() = 0;
    // Input outside a running game, to the dialog stack; non-zero when handled.
    virtual int RouteInputMessage(int nMessage, const void* pRecord, int nButtons) = 0;
    // Non-zero while an open dialog asks for the game to pause (the menu scene's world update stops).
    virtual int DoesDialogPauseGame() const = 0;
    // Enters the main menu after start-up.
    virtual void EnterMainMenu(int nFlags) = 0;
    virtual void CloseMainMenuDialogs(int nFlags) = 0;
    virtual void ShowMainMenuDialog(int nDialogId, int nParameter) = 0;
    // Asks the player to keep a changed mode; a revert request comes back when declined.
    virtual void ShowResolutionConfirmBox(int nOldWidth, int nOldHeight, int bOldFullScreen) = 0;
    // The pending video-mode request (width 0: none); the main loop replaces it by an empty one once
    // it has applied it.
    virtual SVideoModeRequest GetVideoModeRequest() const = 0;
    virtual void RequestVideoMode(const SVideoModeRequest& request) = 0;
    // Draws the dialogs over the committed picture.
    virtual void DrawDialogs() = 0;
    // Adds a zero-terminated wide text to the console window.
    virtual void ShowConsoleText(const char16_t* szText) = 0;
    // Offered a line that names no console command: non-zero when the interface handled it.
    virtual int HandleUnknownConsoleCommand(const char* szLine) = 0;
    // The render device was lost (0) or restored (1): dialogs drop or remake what they keep on it.
    virtual void NotifyAllDialogs(int bRestored) = 0;
    // After a screen-mode change in a game: the round map and the command bar come back when they went,
    // and a film in front is closed.
    virtual void RestoreInterfaceDialogs() {}
    // A pad plugged in or pulled out switched the pad mode on or off: the game's panels are built again
    // from the templates of the new mode.
    virtual void OnPadModeChanged() {}
};

// The installed interface (GetUserInterface) as this part.
IInterfaceFrame& GetInterfaceFrame();

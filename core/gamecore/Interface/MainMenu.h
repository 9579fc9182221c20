#pragma once
// The front end as the shell drives it: entering the main menu after start-up, closing its dialogs,
// and the video-mode request its options store. Until the menus are built, entering the main menu
// starts the menu scene (the background the menu is shown over) and shows nothing.

// The video-mode request: a request exists while the width is above 0.
extern int s_nRequestedWidth;
extern int s_nRequestedHeight;
extern int s_bRequestedFullScreen;
extern int s_nRequestedMenuDialog;
extern int s_bRequestIsRevert;

// Enters the main menu after start-up.
void EnterMainMenu(int nFlags);
void CloseMainMenuDialogs(int nFlags);
void ShowMainMenuDialog(int nDialogId, int nParameter);
// Asks the player to keep a changed mode; a revert request comes back when declined.
void ShowResolutionConfirmBox(int nOldWidth, int nOldHeight, int bOldFullScreen);

#include "gamecore/Interface/MainMenu.h"

#include "gamecore/App/SessionState.h"

int s_nRequestedWidth = 0;
int s_nRequestedHeight = 0;
int s_bRequestedFullScreen = 0;
int s_nRequestedMenuDialog = 0;
int s_bRequestIsRevert = 0;

void EnterMainMenu(int)
{
    s_bMenuScene = 1;
}

void CloseMainMenuDialogs(int)
{
}

void ShowMainMenuDialog(int, int)
{
}

void ShowResolutionConfirmBox(int, int, int)
{
}

#include "gamecore/Interface/MainMenu.h"

#include "gamecore/App/BenchmarkOptions.h"
#include "gamecore/App/PlayerProfiles.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/App/Settings.h"

int s_nRequestedWidth = 0;
int s_nRequestedHeight = 0;
int s_bRequestedFullScreen = 0;
int s_nRequestedMenuDialog = 0;
int s_bRequestIsRevert = 0;

void EnterMainMenu(int)
{
    s_bMenuScene = 1;
    // A benchmark run plays its script with the machine's settings, not a player's profile.
    if (!s_strBenchmarkScript.IsEmpty())
        return;
    if (!LoadStartProfile()) {
        ResetProfileDefaults();
        ApplySettings(GetCurrentSettings(), false);
    }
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

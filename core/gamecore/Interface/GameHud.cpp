/*
 * Keeps the autosave reminder time, when it is above 0, in step with skipped game seconds.
 */
#include "gamecore/Interface/GameHud.h"

#include "gamecore/App/SessionState.h"

void ResetInterfaceAfterGame()
{
}

void RefreshInterfaceForGame(int)
{
}

void ProcessHudInput()
{
}

void UpdateInterfaceTick()
{
}

void TickHudA()
{
}

void TickHudB()
{
}

void PauseHandling()
{
}

void AddSkippedTime(int nSeconds)
{
    if (s_nAutosaveReminderTime <= 0 || nSeconds <= 0)
        return;
    s_nAutosaveReminderTime += nSeconds;
    // With 100 stored, 50 skipped and 130 game seconds, 150 is cut to 130.
    if (s_nAutosaveReminderTime > s_nGameSeconds)
        s_nAutosaveReminderTime = s_nGameSeconds;
}

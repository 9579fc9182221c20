#include "gamecore/Interface/UserInterfaceStandIn.h"

#include "enginecore/Misc/DebugLog.h"
#include "enginecore/Misc/TextCodec.h"
#include "gamecore/App/BenchmarkOptions.h"
#include "gamecore/App/PlayerProfiles.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/App/Settings.h"

#include <cstdio>

void CUserInterfaceStandIn::SetScreenSize(int nHeight, int nWidth, int)
{
    m_nScreenWidth = nWidth;
    m_nScreenHeight = nHeight;
}

void CUserInterfaceStandIn::EnterMainMenu(int)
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

void CUserInterfaceStandIn::AddSkippedTime(int nSeconds)
{
    if (s_nAutosaveReminderTime <= 0 || nSeconds <= 0)
        return;
    s_nAutosaveReminderTime += nSeconds;
    if (s_nAutosaveReminderTime > s_nGameSeconds)
        s_nAutosaveReminderTime = s_nGameSeconds;
}

void CUserInterfaceStandIn::ShowConsoleText(const char16_t* szText)
{
    if (!szText)
        return;
    // Console lines are at most a few hundred characters; four bytes each covers any UTF-8 form.
    char szUtf8[4 * 1024];
    WideToUtf8(szUtf8, sizeof(szUtf8), szText);
    std::fputs(szUtf8, stdout);
    TraceLog("%s", szUtf8);
}

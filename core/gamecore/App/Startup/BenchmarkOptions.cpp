/*
 * Reads the benchmark options from the command line, applies the chosen video and graphics values,
 * starts the benchmark campaign and prints its speed. A script named on the command line is
 * prepared by ApplyBenchmarkOptions and run by a later StartBenchmark; with the configuration
 * option, AcceptBenchmarkConfig supplies script and mode and starts the run itself. Both ways
 * share the remembered script and mode, and the report needs the clock and frame readings
 * StartBenchmark takes.
 */
#include "gamecore/App/Startup/BenchmarkOptions.h"

#include "enginecore/Misc/Clock.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/StrUtil.h"
#include "gamecore/App/Game/GameRunSummary.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Startup/CommandLine.h"
#include "gamecore/App/Startup/GameStartup.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Interface/Menu/CampaignList.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

// Stays empty until a script has passed IsBenchmarkScript; the report prints nothing while it is
// empty.
CSStringA s_strBenchmarkScript;

namespace {

SBenchmarkMode s_benchmarkMode;
bool s_bConfigPending = false;
uint64_t s_qwBenchmarkStart = 0;
int s_nBenchmarkStartFrames = 0;


// The command line's first MAX_BENCHMARK_LINE characters in lower case.
void CopyLower(const char* szCommandLine, char (&szOut)[MAX_BENCHMARK_LINE + 1])
{
    // Stops one short of the array size to leave room for the closing zero; a null line gives an
    // empty string. The cast keeps negative char values out of tolower, which is undefined for
    // them.
    int i = 0;
    for (; szCommandLine && szCommandLine[i] && i < MAX_BENCHMARK_LINE; ++i)
        szOut[i] = char(std::tolower(static_cast<unsigned char>(szCommandLine[i])));
    szOut[i] = 0;
}

// The text nSkip characters after the option's first character, or null when that lies beyond the end.
const char* ValueAfter(const char* szLine, const char* szOption, size_t nSkip)
{
    const char* pOption = std::strstr(szLine, szOption);
    // A remainder of exactly nSkip characters passes and yields an empty string, not null.
    if (!pOption || std::strlen(pOption) < nSkip)
        return nullptr;
    return pOption + nSkip;
}

void ApplyVideoMode(const SBenchmarkMode& mode)
{
    GetGamePresentation().GetStartupMode() = {mode.m_nWidth, mode.m_nHeight, mode.m_bFullScreen};
}

// The five values as the machine's settings hold them, before any option changes them.
SBenchmarkMode CurrentBenchmarkMode()
{
    const SVideoMode& video = GetGamePresentation().GetStartupMode();
    SBenchmarkMode mode;
    mode.m_nWidth = video.m_nWidth;
    mode.m_nHeight = video.m_nHeight;
    mode.m_bFullScreen = video.m_bFullScreen;
    mode.m_nDetailLevel = std::clamp(GetStoredDetailsLevel(), 0, 2);
    mode.m_nMultisampleType = ReadMultisampleSetting(1);
    return mode;
}

// A script the file system knows, inside the benchmark folder.
bool IsBenchmarkScript(const char* szScript)
{
    return CFileManager::GetFileTime(szScript) != 0 &&
           strncasecmp(szScript, BENCHMARKS_FOLDER, std::strlen(BENCHMARKS_FOLDER)) == 0;
}

} // namespace

bool ParseBenchmarkMode(const char* szCommandLine, SBenchmarkMode& mode)
{
    char szLine[MAX_BENCHMARK_LINE + 1];
    CopyLower(szCommandLine, szLine);
    if (!std::strstr(szLine, "-benchmarkmode"))
        return false;
    // The option has 14 characters, so 15 also skips the separator. Numbers that are absent keep
    // the caller's values: "-benchmarkmode 800 600" changes only width and height.
    const char* pValues = ValueAfter(szLine, "-benchmarkmode", 15);
    if (pValues)
        std::sscanf(pValues, "%d %d %d %d %d", &mode.m_nWidth, &mode.m_nHeight, &mode.m_bFullScreen,
                    &mode.m_nDetailLevel, &mode.m_nMultisampleType);
    return true;
}

bool ParseBenchmarkScript(const char* szCommandLine, CSStringA& strScript)
{
    char szLine[MAX_BENCHMARK_LINE + 1];
    CopyLower(szCommandLine, szLine);
    const char* pPath = ValueAfter(szLine, "-benchmarkscript", 17);
    if (!pPath)
        return false;
    // The copy is already bounded, so the path cannot be longer than the line.
    char szPath[MAX_BENCHMARK_LINE + 1] = {};
    // The width 259 must not exceed MAX_BENCHMARK_LINE, or the read could overrun szPath. Reading
    // ends at white space, and the path comes out in lower case, as the line was copied that way.
    if (std::sscanf(pPath, "%259s", szPath) != 1 || !szPath[0])
        return false;
    strScript = szPath;
    return true;
}

void ApplyBenchmarkGraphics(const SBenchmarkMode& mode)
{
    ApplyBenchmarkDetailsLevel(mode.m_nDetailLevel);
    SaveMultisampleSetting(mode.m_nMultisampleType);
}

bool ApplyBenchmarkOptions(const char* szCommandLine)
{
    SBenchmarkMode mode = CurrentBenchmarkMode();
    ParseBenchmarkMode(szCommandLine, mode);
    // Stored before the branches, so GetBenchmarkMode() returns the command line's values to the
    // dialog as well.
    s_benchmarkMode = mode;
    // The dialog needs the interface, which comes up later in start-up: it opens in place of the main
    // menu and decides alone, whatever script the command line names.
    if (HasOption(szCommandLine, "-benchmarkconfig")) {
        s_bConfigPending = MountArchives(szCommandLine);
        return s_bConfigPending;
    }
    CSStringA strScript;
    // No script means an ordinary start: the mode is remembered but not applied.
    if (!ParseBenchmarkScript(szCommandLine, strScript))
        return true;
    // The archives come first because the script check asks the file manager for the file.
    if (!MountArchives(szCommandLine) || !IsBenchmarkScript(strScript))
        return false;
    s_strBenchmarkScript = strScript;
    ApplyVideoMode(mode);
    ApplyBenchmarkGraphics(mode);
    return true;
}

bool IsBenchmarkConfigPending()
{
    return s_bConfigPending;
}

const SBenchmarkMode& GetBenchmarkMode()
{
    return s_benchmarkMode;
}

bool AcceptBenchmarkConfig(const char* szScript, const SBenchmarkMode& mode)
{
    // A refused script changes nothing, so the configuration stays pending and another can be
    // chosen.
    if (!szScript || !IsBenchmarkScript(szScript))
        return false;
    s_bConfigPending = false;
    s_strBenchmarkScript = szScript;
    s_benchmarkMode = mode;
    const SVideoMode& running = GetGamePresentation().GetStartupMode();
    // Must be worked out before ApplyVideoMode: running refers to the very record that call
    // overwrites, and afterwards the two would always match.
    const bool bModeChanges = running.m_nWidth != mode.m_nWidth || running.m_nHeight != mode.m_nHeight ||
                              running.m_bFullScreen != mode.m_bFullScreen;
    ApplyVideoMode(mode);
    if (bModeChanges && !ChangeVideoMode(mode.m_nWidth, mode.m_nHeight, mode.m_bFullScreen))
        return false;
    return StartBenchmark();
}

bool StartBenchmark()
{
    ApplyBenchmarkGraphics(s_benchmarkMode);
    // Read after the graphics settings and before the campaign starts, so the measured time
    // includes StartCampaign but not the settings.
    s_qwBenchmarkStart = GetCpuTicksChecked();
    s_nBenchmarkStartFrames = GetGamePresentation().GetStats().m_nFrames;
    return StartCampaign(s_strBenchmarkScript, 0, 0, "") != 0;
}

void ReportBenchmarkFigures()
{
    const SGameRunSummary* pGame = GetLastGameRunSummary();
    if (s_strBenchmarkScript.IsEmpty() || !pGame)
        return;
    const double dSeconds = double(GetCpuTicksChecked() - s_qwBenchmarkStart) / double(GetRtcPerSecond());
    // The frame counter is not reset for a run, so the reading from the start is subtracted.
    const int nFrames = GetGamePresentation().GetStats().m_nFrames - s_nBenchmarkStartFrames;
    // With no measurable time both rates print as 0.0. Otherwise 60 turns in 2 seconds give 60 *
    // 0.5 = 30.0 turns per second.
    const double dPer = dSeconds > 0 ? 1.0 / dSeconds : 0.0;
    std::printf("Quellmoor: benchmark %s: %d turns, %d frames in %.2f s: %.1f turns, %.1f frames per second.\n",
                s_strBenchmarkScript.GetText(), pGame->m_nTurns, nFrames, dSeconds, pGame->m_nTurns * dPer,
                nFrames * dPer);
    std::fflush(stdout);
}

/*
 * Takes a benchmark run from the command line to its printed figures. ApplyBenchmarkOptions starts
 * from the machine's settings, lays the option values over them, checks the script and keeps both
 * in file-level state. StartBenchmark reads that state, notes the clock and the frame count and
 * starts the campaign; ReportBenchmarkFigures later subtracts those starting values. The three
 * depend on that order.
 */
#include "gamecore/App/BenchmarkOptions.h"

#include "enginecore/Misc/Clock.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/StrUtil.h"
#include "gamecore/App/CommandLine.h"
#include "gamecore/App/GameRunSummary.h"
#include "gamecore/App/GameSession.h"
#include "gamecore/App/GameStartup.h"
#include "gamecore/App/Settings.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Graph/GraphicsSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

CSStringA s_strBenchmarkScript;

namespace {

SBenchmarkMode s_benchmarkMode;
uint64_t s_qwBenchmarkStart = 0;
int s_nBenchmarkStartFrames = 0;

constexpr char BENCHMARK_FOLDER[] = "Scripts\\Campaigns\\Benchmark";

// The command line's first MAX_BENCHMARK_LINE characters in lower case.
void CopyLower(const char* szCommandLine, char (&szOut)[MAX_BENCHMARK_LINE + 1])
{
    // A null command line gives an empty line. Stopping at MAX_BENCHMARK_LINE leaves the last
    // place for the terminating zero; the cast is needed because tolower is undefined for negative
    // char values.
    int i = 0;
    for (; szCommandLine && szCommandLine[i] && i < MAX_BENCHMARK_LINE; ++i)
        szOut[i] = char(std::tolower(static_cast<unsigned char>(szCommandLine[i])));
    szOut[i] = 0;
}

// The text nSkip characters after the option's first character, or null when that lies beyond the end.
const char* ValueAfter(const char* szLine, const char* szOption, size_t nSkip)
{
    const char* pOption = std::strstr(szLine, szOption);
    // nSkip is the option's length plus one separator: "-benchmarkmode" has 14 characters and
    // skips 15. A line that ends right after the option is too short for that and gives null, not
    // a pointer past its end.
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

} // namespace

bool ParseBenchmarkMode(const char* szCommandLine, SBenchmarkMode& mode)
{
    char szLine[MAX_BENCHMARK_LINE + 1];
    CopyLower(szCommandLine, szLine);
    if (!std::strstr(szLine, "-benchmarkmode"))
        return false;
    const char* pValues = ValueAfter(szLine, "-benchmarkmode", 15);
    // sscanf fills the fields in order and stops at the first that is not a number, so "800 600"
    // changes width and height and leaves the other three as the caller set them.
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
    // The 259 must stay equal to MAX_BENCHMARK_LINE, the room in szPath without its zero. Reading
    // ends at white space.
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
    // The configuration dialog does not exist on this platform: asking for it is a cancel.
    if (HasOption(szCommandLine, "-benchmarkconfig"))
        return false;
    CSStringA strScript;
    if (!ParseBenchmarkScript(szCommandLine, strScript))
        return true;
    // The archives are mounted before the script's file time is asked for, and a time of 0 refuses
    // the start. Leaving out the folder's terminating zero makes the comparison a prefix test; it
    // ignores case because the parsed path is in lower case.
    if (!MountArchives(szCommandLine) || CFileManager::GetFileTime(strScript) == 0 ||
        strncasecmp(strScript, BENCHMARK_FOLDER, sizeof(BENCHMARK_FOLDER) - 1) != 0)
        return false;
    // Stored only after the checks above, so a refused script does not mark the run as a
    // benchmark.
    s_strBenchmarkScript = strScript;
    s_benchmarkMode = mode;
    ApplyVideoMode(mode);
    ApplyBenchmarkGraphics(mode);
    return true;
}

bool StartBenchmark()
{
    ApplyBenchmarkGraphics(s_benchmarkMode);
    // Both readings precede StartCampaign, so the time spent in it counts in the figures.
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
    const int nFrames = GetGamePresentation().GetStats().m_nFrames - s_nBenchmarkStartFrames;
    // Without elapsed time the rates are 0 instead of a division by zero; 120 turns in 60 s give
    // 2.0 per second.
    const double dPer = dSeconds > 0 ? 1.0 / dSeconds : 0.0;
    std::printf("Quellmoor: benchmark %s: %d turns, %d frames in %.2f s: %.1f turns, %.1f frames per second.\n",
                s_strBenchmarkScript.GetText(), pGame->m_nTurns, nFrames, dSeconds, pGame->m_nTurns * dPer,
                nFrames * dPer);
    std::fflush(stdout);
}

// The entry of the quellmoor executable: runs the game and prints a short summary of the run.
#include "3dengineex/Renderer/PassCosts.h"
#include "enginecore/Misc/ArenaUseReport.h"
#include "enginecore/Misc/Clock.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleReference.h"
#include "gamecore/App/Game/GameRunSummary.h"
#include "gamecore/App/Startup/CommandLine.h"
#include "gamecore/App/Startup/GameMain.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/Graph/FrameCost.h"
#include "gamecore/Graph/GamePresentation.h"
#include "platform/shell/StopSignals.h"
#include "platform/window/VideoSystem.h"

#include "platform/x86/ArenaChecks.h"

#include <cstdio>

#if QM_ARENA_ASAN
// The sanitizer build: the GL driver leaves what it allocates at context teardown to libraries it has
// unloaded by exit, so LeakSanitizer's check of malloc's blocks would fail every run that draws, and
// name no place to suppress. The engine's own leak check at exit covers the engine's memory.
extern "C" const char* __lsan_default_options()
{
    return "detect_leaks=0";
}
#endif

int main(int argc, char** argv)
{
    // First of all: a stop request that comes while the game starts must end it in order, not kill it.
    InstallStopSignalHandlers();
    const CSStringA strCommandLine = BuildCommandLine(argc - 1, argv + 1);
    // The console's entries register before main, so their reference page needs nothing started.
    if (HasOption(strCommandLine, "-dumpconsole")) {
        std::fputs(FormatConsoleReference(GetConsole()).c_str(), stdout);
        return EXIT_CODE_OK;
    }
    const int nExitCode = GameMain(strCommandLine);
    if (const CMainLoop* pLoop = GetLastLoop()) {
        const uint64_t qwElapsed = GetCpuTicksChecked() - pLoop->GetStartTime();
        std::printf("Quellmoor: %d ticks, %d frames in %.2f s; exit code %d.\n", pLoop->GetTicksRun(),
                    pLoop->GetRendersRun(), double(qwElapsed) / double(GetRtcPerSecond()), nExitCode);
    } else {
        std::printf("Quellmoor: start-up did not finish; exit code %d.\n", nExitCode);
    }
    if (const std::string strFrameCost = DescribeFrameCost(GetFrameCost()); !strFrameCost.empty())
        std::printf("Quellmoor: %s.\n", strFrameCost.c_str());
    if (const std::string strFrameCost = DescribeMenuFrameCost(GetFrameCost()); !strFrameCost.empty())
        std::printf("Quellmoor: %s.\n", strFrameCost.c_str());
    if (const std::string strPassCosts = DescribePassCosts(EPassCostFrame::WORLD); !strPassCosts.empty())
        std::printf("Quellmoor: frame passes %s.\n", strPassCosts.c_str());
    if (const std::string strPassCosts = DescribePassCosts(EPassCostFrame::MENU); !strPassCosts.empty())
        std::printf("Quellmoor: menu frame passes %s.\n", strPassCosts.c_str());
    if (const SGameRunSummary* pGame = GetLastGameRunSummary()) {
        std::printf("Quellmoor: %s\n", DescribeGameRun(*pGame).GetText());
    }
    std::printf("Quellmoor: engine memory at its peak %s.\n", DescribeArenaUse(GetArenaUseAtPeak()).c_str());
    return nExitCode;
}

// The entry of the quellmoor executable: runs the game and prints a short summary of the run.
#include "enginecore/Misc/Clock.h"
#include "gamecore/App/CommandLine.h"
#include "gamecore/App/GameMain.h"
#include "gamecore/App/GameRunSummary.h"
#include "gamecore/App/InputCapture.h"
#include "gamecore/App/MainLoop.h"
#include "platform/shell/StopSignals.h"
#include "platform/window/VideoSystem.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // First of all: a stop request that comes while the game starts must end it in order, not kill it.
    InstallStopSignalHandlers();
    const CSStringA strCommandLine = BuildCommandLine(argc - 1, argv + 1);
    const int nExitCode = GameMain(strCommandLine);
    if (const CMainLoop* pLoop = GetLastLoop()) {
        const uint64_t qwElapsed = GetCpuTicksChecked() - pLoop->GetStartTime();
        std::printf("Quellmoor: %d ticks, %d frames in %.2f s; exit code %d.\n", pLoop->GetTicksRun(),
                    pLoop->GetRendersRun(), double(qwElapsed) / double(GetRtcPerSecond()), nExitCode);
    } else {
        std::printf("Quellmoor: start-up did not finish; exit code %d.\n", nExitCode);
    }
    if (const SGameRunSummary* pGame = GetLastGameRunSummary()) {
        std::printf("Quellmoor: game %s: %d turns, %d of %d levels active, %lld objects updated, %lld script calls, "
                    "%d units, %lld orders executed, %d input records captured, %d replayed, world checksum %08X.\n",
                    pGame->m_strCampaignFile.GetText(), pGame->m_nTurns, pGame->m_nLevelsActive, pGame->m_nLevels,
                    static_cast<long long>(pGame->m_nObjectsUpdated), static_cast<long long>(pGame->m_nScriptCalls),
                    pGame->m_nUnits, static_cast<long long>(pGame->m_nOrdersExecuted), GetCaptureRecordsWritten(),
                    GetReplayRecordsApplied(), pGame->m_nChecksum);
    }
    return nExitCode;
}

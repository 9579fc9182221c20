/*
 * Holds the capture, replay and network tracking values and ties them, with related functions, to
 * console names. Registration happens in four groups during static initialisation, through a
 * constant whose initialiser calls the public function at the end. A failure in one group does not
 * keep the others from being registered; it only makes the overall result false.
 */
#include "gamecore/App/SessionConsoleVars.h"

#include "3dengineex/D3DInterface/EngineMessages.h"
#include "enginecore/Misc/Console.h"
#include "gamecore/App/AviCapture.h"
#include "gamecore/App/DebugText.h"
#include "gamecore/App/InputCapture.h"
#include "gamecore/Graph/AsyncTexLoader.h"

#include <iterator>

// These variables have constant initial values, so they are set before the registration below
// takes their addresses.
int s_nAviWidth = 0;
int s_nAviHeight = 0;
int s_nAviFrameRate = 0;
int s_nAviMaxFileMB = 1000;
int s_bKeysCaptureAvi = 0;
int s_bKeysCaptureInput = 0;
int s_nReplaySoundStartMs = 0;
int s_nReplaySoundStopMs = 0;
int s_bNetworkDebugTrack = 0;

namespace {

bool RegisterCaptureGroup()
{
    // The array size is also the count handed to RegisterTable, so it must match the number of
    // entries filled in; a new entry needs both changed.
    CConsoleCmd cmds[20];
    cmds[0].InitIntVar("Capture.AviWidth", &s_nAviWidth);
    cmds[1].InitIntVar("Capture.AviHeight", &s_nAviHeight);
    cmds[2].InitIntVar("Capture.AviFrameRate", &s_nAviFrameRate);
    cmds[3].InitIntVar("Capture.AviMaxFileMB", &s_nAviMaxFileMB);
    cmds[4].InitIntFuncNoArg("ChooseAviCompressor", ChooseAviCompressor);
    cmds[5].InitIntFuncNoArg("StartAviCapture", StartAviCapture);
    cmds[6].InitIntFuncInt("StartAviCaptureFrames", StartAviCaptureFrames);
    cmds[7].InitIntFuncNoArg("StopAviCapture", StopAviCapture);
    cmds[8].InitIntFuncInt("PauseAviCapture", PauseAviCapture);
    cmds[9].InitIntVar("Capture.KeysCaptureAvi", &s_bKeysCaptureAvi);
    cmds[10].InitProcString("SetCaptureFolder", SetCaptureFolder);
    cmds[11].InitProcNoArg("StartInputCaptureUnlimited", StartInputCaptureUnlimited);
    cmds[12].InitProcNoArg("StopInputCapture", StopInputCapture);
    cmds[13].InitProcInt("StartInputCapture", StartInputCapture);
    cmds[14].InitProcString("QueueReplays", QueueReplays);
    cmds[15].InitProcString("QueueReplaysWithSound", QueueReplaysWithSound);
    cmds[16].InitProcString("QueueReplaysWithAvi", QueueReplaysWithAvi);
    cmds[17].InitIntVar("Capture.KeysCaptureInput", &s_bKeysCaptureInput);
    cmds[18].InitIntVar("Capture.ReplaySoundStartMs", &s_nReplaySoundStartMs);
    cmds[19].InitIntVar("Capture.ReplaySoundStopMs", &s_nReplaySoundStopMs);
    return GetConsole().RegisterTable(cmds, int(std::size(cmds)));
}

bool RegisterTextureGroup()
{
    CConsoleCmd cmd;
    // The function returns a reference, so the console entry points at the loader's own value, not
    // at a copy.
    cmd.InitIntVar("CAsyncTexLoader.MaxTexInLoadItem", &MaxTexInLoadItem());
    return GetConsole().RegisterTable(&cmd, 1);
}

// Each entry of the debug grid group registers on its own.
bool RegisterDebugTextGroup()
{
    CConsoleCmd cmds[6];
    cmds[0].InitProcInt("DebugText.Enable", SetDebugTextEnabled);
    cmds[1].InitProcInt("DebugText.Show", SetDebugTextShown);
    cmds[2].InitIntVar("Engine.Messages", &s_bEngineMessages).SetIntRange(0, 1);
    cmds[3].InitProcNoArg("DebugText.Clear", DebugTextClear);
    cmds[4].InitProcInt("DebugText.PrintEnable", SetDebugTextPrintEnabled);
    cmds[5].InitProcInt("DebugText.PrintAtEnable", SetDebugTextPrintAtEnabled);
    bool bAll = true;
    for (const CConsoleCmd& cmd : cmds)
        bAll = GetConsole().Register(cmd) && bAll;
    return bAll;
}

bool RegisterNetworkGroup()
{
    CConsoleCmd cmd;
    cmd.InitIntVar("Network.DebugTrack", &s_bNetworkDebugTrack);
    return GetConsole().RegisterTable(&cmd, 1);
}

// Runs before main in the usual case, so GetConsole() and MaxTexInLoadItem() must work that early.
[[maybe_unused]] const bool s_bSessionConsoleRegistered = RegisterSessionConsoleEntries();

} // namespace

bool RegisterSessionConsoleEntries()
{
    // The results are stored first because chaining the calls with && would skip the groups after
    // a failed one.
    const bool bCapture = RegisterCaptureGroup();
    const bool bTexture = RegisterTextureGroup();
    const bool bDebugText = RegisterDebugTextGroup();
    const bool bNetwork = RegisterNetworkGroup();
    return bCapture && bTexture && bDebugText && bNetwork;
}

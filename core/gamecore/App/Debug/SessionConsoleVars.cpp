/*
 * Binds console names to variables and handler functions and hands them to the console registry in
 * tables, one per group. A constant initialised during static initialisation calls
 * RegisterSessionConsoleEntries, which runs the group functions in turn and joins their results.
 * The file also holds the storage of the capture, replay and network switches, while the texture
 * limit and the engine message switch are bound from their own modules. No code here acts on a
 * value; it only makes the values reachable by name.
 */
#include "gamecore/App/Debug/SessionConsoleVars.h"

#include "3dengineex/D3DInterface/EngineMessages.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/App/Debug/DebugText.h"
#include "gamecore/App/Input/AviCapture.h"
#include "gamecore/App/Input/InputCapture.h"
#include "gamecore/Graph/AsyncTexLoader.h"

#include <iterator>

// Static storage makes all of these zero before any initialiser runs, so they are valid when the
// tables below are built. Zero is also a meaningful setting for some: with Capture.AviWidth at 0
// the screen's width is taken, with Capture.AviFrameRate at 0 the rate is 30.
int s_nAviWidth;
int s_nAviHeight;
int s_nAviFrameRate;
// The default of 1000 stands only in this variable's console entry; until that is applied the
// value is 0.
int s_nAviMaxFileMB;
int s_bKeysCaptureAvi;
int s_bKeysCaptureInput;
int s_nReplaySoundStartMs;
int s_nReplaySoundStopMs;
int s_bNetworkDebugTrack;

namespace {

// Variables and commands share one table and one result. Since registration stops at the first
// refused entry, a clash near the top also costs every entry after it, so the order of the table
// matters.
bool RegisterCaptureGroup()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Capture.AviWidth", s_nAviWidth, 0, "width of captured video; 0 takes the screen's"),
        ConsoleVar("Capture.AviHeight", s_nAviHeight, 0, "height of captured video; 0 takes the screen's"),
        ConsoleVar("Capture.AviFrameRate", s_nAviFrameRate, 0, "frames per second of captured video; 0 takes 30"),
        ConsoleVar("Capture.AviMaxFileMB", s_nAviMaxFileMB, 1000, "megabytes a video file grows to before the next"),
        ConsoleCommand("ChooseAviCompressor", ChooseAviCompressor, "picks the video compressor"),
        ConsoleCommand("StartAviCapture", StartAviCapture, "starts capturing the screen to video"),
        ConsoleCommand("StartAviCaptureFrames", StartAviCaptureFrames, "captures so many frames to video"),
        ConsoleCommand("StopAviCapture", StopAviCapture, "stops capturing video"),
        ConsoleCommand("PauseAviCapture", PauseAviCapture, "1 pauses video capture, 0 resumes it"),
        ConsoleVar("Capture.KeysCaptureAvi", s_bKeysCaptureAvi, 0, "the capture keys start and stop video capture"),
        ConsoleCommand("SetCaptureFolder", SetCaptureFolder, "folder captures are written to"),
        ConsoleCommand("StartInputCaptureUnlimited", StartInputCaptureUnlimited, "records the input without a limit"),
        ConsoleCommand("StopInputCapture", StopInputCapture, "stops recording the input"),
        ConsoleCommand("StartInputCapture", StartInputCapture, "records the input for so many turns"),
        ConsoleCommand("QueueReplays", QueueReplays, "queues recorded inputs to replay"),
        ConsoleCommand("QueueReplaysWithSound", QueueReplaysWithSound, "queues replays that record their sound"),
        ConsoleCommand("QueueReplaysWithAvi", QueueReplaysWithAvi, "queues replays that capture video"),
        ConsoleVar("Capture.KeysCaptureInput", s_bKeysCaptureInput, 0, "the capture keys record the input"),
        ConsoleVar("Capture.ReplaySoundStartMs", s_nReplaySoundStartMs, 0,
                   "milliseconds into a replay its sound recording starts"),
        ConsoleVar("Capture.ReplaySoundStopMs", s_nReplaySoundStopMs, 0,
                   "milliseconds into a replay its sound recording stops"),
    };
    return RegisterConsoleDecls(decls);
}

bool RegisterTextureGroup()
{
    // The limit belongs to the loader and is reached by calling MaxTexInLoadItem, whose result is
    // bound here like a variable; 5 is its default.
    const SConsoleDecl decls[] = {
        ConsoleVar("CAsyncTexLoader.MaxTexInLoadItem", MaxTexInLoadItem(), 5,
                   "most textures one batch of the background texture loader reads"),
    };
    return RegisterConsoleDecls(decls);
}

// Each entry of the debug grid group registers on its own.
bool RegisterDebugTextGroup()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("DebugText.Enable", SetDebugTextEnabled, "1 turns the debug text grid on"),
        ConsoleCommand("DebugText.Show", SetDebugTextShown, "1 shows the debug text grid"),
        ConsoleVar("Engine.Messages", s_bEngineMessages, 0, 0, 1, "the engine's messages are kept for the grid"),
        ConsoleCommand("DebugText.Clear", DebugTextClear, "empties the debug text grid"),
        ConsoleCommand("DebugText.PrintEnable", SetDebugTextPrintEnabled, "1 lets scripts print to the grid"),
        ConsoleCommand("DebugText.PrintAtEnable", SetDebugTextPrintAtEnabled,
                       "1 lets scripts print at places of the grid"),
    };
    // The result is compared with 0 because this call, unlike the one used by the other groups,
    // does not return a plain success flag. One refused entry makes the group false without
    // holding back the rest.
    return RegisterConsoleDeclsEach(decls, "Console entry") == 0;
}

bool RegisterNetworkGroup()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Network.DebugTrack", s_bNetworkDebugTrack, 0, "the receive path logs what it takes"),
    };
    return RegisterConsoleDecls(decls);
}

// Nothing reads this constant; it exists for the call in its initialiser. Removing it would leave
// the entries unregistered unless something else made the call.
[[maybe_unused]] const bool s_bSessionConsoleRegistered = RegisterSessionConsoleEntries();

} // namespace

bool RegisterSessionConsoleEntries()
{
    // Each result is stored before they are joined. Chaining the calls directly with && would skip
    // the later groups as soon as one returned false.
    const bool bCapture = RegisterCaptureGroup();
    const bool bTexture = RegisterTextureGroup();
    const bool bDebugText = RegisterDebugTextGroup();
    const bool bNetwork = RegisterNetworkGroup();
    return bCapture && bTexture && bDebugText && bNetwork;
}

#include "gamecore/App/Startup/MainLoop.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/Misc/Clock.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/App/Input/AviCapture.h"
#include "gamecore/App/Debug/DebugText.h"
#include "gamecore/App/Game/EntityStreaming.h"
#include "gamecore/App/Game/GamePause.h"
#include "gamecore/App/Game/HudTarget.h"
#include "gamecore/App/Game/OverweightNotice.h"
#include "gamecore/App/Input/InterfaceTour.h"
#include "gamecore/App/Input/PlayTest.h"
#include "gamecore/App/Network/PacketReplay.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Debug/TradeConsoleCommands.h"
#include "gamecore/App/Game/VideoCutsceneRequest.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/network/NetworkLayer.h"
#include "gamecore/network/TurnChecksums.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/Sound/GameSound.h"
#include "platform/clock/HurriedClock.h"
#include "platform/clock/HostClock.h"
#include "platform/window/VideoSystem.h"
#include "platform/x86/ArenaUse.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>

uint64_t s_qwGameInterval = 0;
uint64_t s_qwGameStartTick = 0;
uint64_t s_qwGameStepBase = 0;
int s_nGameStepTicks = 0;
int s_bResyncGameClock = 0;
int s_nFastForwardTotal = 0;
int s_nFastForwardLeft = 0;
int RenderRate;
int ShowGameTiming;

namespace {

constexpr int TIMING_COLUMN = 30;
// A pass longer than this (after more than REANCHOR_MIN_TICKS ticks) drops the backlog.
constexpr uint64_t LONG_PASS_MS = 300;
constexpr int REANCHOR_MIN_TICKS = 2;
constexpr uint32_t RATE_LINE_MS = 3000;
constexpr uint64_t TICK_COUNT_STRETCH_SECONDS = 10;

// A fast-forward skips a minute of the game at the default rate, without drawing.
constexpr int FAST_FORWARD_TICKS = 1800;

const CMainLoop* s_pLastLoop = nullptr;
// Set by HurryMainLoop: the clock every reader uses, which the loop's waits move on.
CHurriedClock* s_pHurriedClock = nullptr;
int s_nLastWorldStep = -1;
// The last frame the loop drew was drawn without its pixels.
bool s_bLastFrameUnseen = false;
// Turns finished and the time of the last turn-rate line, for the timing lines of the tick.
int s_nTurnsFinished = 0;
uint64_t s_qwTurnLineTime = 0;

CHurriedClock* HurriedClock()
{
    return s_pHurriedClock;
}

bool IsSinglePlayer()
{
    return !GetSession().m_bNetworkGame;
}

bool IsGameOrMenuRunning()
{
    return GetSession().m_bGameRunning || GetSession().m_bMenuScene;
}

bool IsPaused()
{
    return GetPauseMode() != 0;
}

// Tick-synchronous input mode while something runs and is not paused: input then belongs to the tick.
bool IsInputInTick()
{
    return GetSession().m_bTickInput && IsGameOrMenuRunning() && !IsPaused();
}

bool HasRunningWorld()
{
    return GetSession().m_bGameRunning && HasLocalPlayer();
}

uint64_t NominalInterval()
{
    return GetRtcPerSecond() / uint64_t(std::max(GetSession().m_nGameRate, 1));
}

uint64_t ElapsedMs(uint64_t qwFrom, uint64_t qwTo)
{
    return qwTo > qwFrom ? (qwTo - qwFrom) / GetRtcPerMs() : 0;
}

class CGameLoopSteps final : public IMainLoopSteps {
public:
    int PumpMessages() override { return ::PumpMessages(); }
    int CheckRenderDevice() override { return GetGamePresentation().CheckRenderDevice(); }
    void UpdateLocalHero() override
    {
        INetworkLayer& network = GetNetworkLayer();
        if (void* pController = network.GetLocalHeroController(network.GetLocalHero()))
            network.UpdateLocalHeroController(pController);
    }
    void ReadFrameInput() override
    {
        if (!GetSession().m_bInputReleased)
            CMouseKbd::ReadInput(0);
        if (HasRunningWorld()) {
            GetGamePresentation().UpdateConversation();
            GetGamePresentation().UpdateChatDialogs();
            GetGamePresentation().UpdateCameraInput();
        }
    }
    bool PrepareFirstTurn() override
    {
        if (!HasRunningWorld())
            return false;
        // The turn must find the entities the first frame would have made.
        FinishPendingWorldView();
        return true;
    }
    void RenderStep() override
    {
        CArenaGroupScope drawing(EArenaGroup::Drawing);
        ::RenderStep();
    }
    bool IsDeviceLost() override { return GetGamePresentation().IsRenderDeviceLost(); }
    void GameTick(bool bFast) override
    {
        CArenaGroupScope worldTurn(EArenaGroup::WorldTurn);
        ::GameTick(bFast);
    }
    // A hurried loop skips to its next frame itself: a present that waits for the display passes no
    // game time once the wall is held.
    bool IsPresentPaced() override { return !HurriedClock() && GetGamePresentation().IsPresentPaced(); }
    void Wait(uint64_t qwClockUnits) override
    {
        const uint64_t qwNanoseconds = uint64_t((unsigned __int128)qwClockUnits * 1000000000u /
                                                std::max<uint64_t>(GetRtcPerSecond(), 1));
        if (CHurriedClock* pClock = HurriedClock())
            pClock->Skip(qwNanoseconds);
        else
            std::this_thread::sleep_for(std::chrono::nanoseconds(qwNanoseconds));
    }
};

} // namespace

void HurryMainLoop()
{
    if (HurriedClock())
        return;
    static CHurriedClock s_clock;
    s_pHurriedClock = &s_clock;
    SetHostClock(&s_clock);
}

bool IsMainLoopHurried()
{
    return HurriedClock() != nullptr;
}

namespace {

// ---- console ----

void QuitCommand()
{
    GetSession().m_nQuitCode = QUIT_CODE;
}

// A run that ends on a world turn instead of a tick: the copies of a network game run the same turns
// but not the same ticks, so copies that end on a turn end on the same world.
int s_nQuitAtTurn = 0;
// The world turn a copy joined its running game at; 0 for a copy that was there from the start.
int s_nJoinedAtTurn = 0;
// A copy waiting for the network game its command line asked for counts the turn in that game: the
// turns it plays alone while the lobby fills (longer on a lossy network) would end it before the game
// began. Should the game never begin, it ends this many turns (half a minute) after the turn.
constexpr int NETWORK_GAME_WAIT_TURNS = 750;

bool IsQuitTurnReached()
{
    if (s_nQuitAtTurn <= 0)
        return false;
    const int nQuitTurn = s_nJoinedAtTurn + (IsAwaitingNetworkGame() ? s_nQuitAtTurn + NETWORK_GAME_WAIT_TURNS : s_nQuitAtTurn);
    return GetSession().m_nGameTurn >= nQuitTurn;
}

// A copy of a network game that reaches the turn to end on waits, a bounded while, for the other
// players' checksums of that turn: a copy that ended first would leave the others' last turns
// uncompared. On a loaded machine the copies may be many seconds apart.
constexpr uint32_t QUIT_TURN_WAIT_MS = 60000;
std::optional<uint32_t> s_nQuitTurnReachedAt;

bool IsQuitTurnPlayedByAll()
{
    const uint32_t nNow = GetHostClock().ReadTickCount();
    if (!s_nQuitTurnReachedAt)
        s_nQuitTurnReachedAt = nNow;
    return !IsNetworkSession() || nNow - *s_nQuitTurnReachedAt >= QUIT_TURN_WAIT_MS ||
           GetTurnChecksums().HaveOthersReported(uint32_t(GetSession().m_nGameTurn));
}

// Moves the run's end to that many turns after the current one: a line that runs in the same turn on
// every copy of a network game (a trade's end, say) ends them all on the same turn.
void QuitInTurnsCommand(int nTurns)
{
    if (nTurns < 0 || GetSession().m_nGameTurn > INT32_MAX - nTurns) {
        REPORT_ERROR("Game.QuitInTurns needs a number of turns from 0, not %d", nTurns);
        return;
    }
    s_nQuitAtTurn = GetSession().m_nGameTurn + nTurns - s_nJoinedAtTurn;
}

// Lines that wait for a world turn, counted as Game.QuitAtTurn counts them: the copies of a network game
// run such a line in the same turn of the game they share.
std::multimap<int, std::string> s_turnLines;

void AtTurnCommand(const char* szArguments)
{
    char* pLine = nullptr;
    const long nTurn = std::strtol(szArguments, &pLine, 10);
    while (*pLine == ' ' || *pLine == '\t')
        ++pLine;
    if (pLine == szArguments || nTurn < 0 || nTurn > INT32_MAX || !*pLine) {
        REPORT_ERROR("Game.AtTurn needs a turn and a line, not \"%s\"", szArguments);
        return;
    }
    s_turnLines.emplace(int(nTurn), pLine);
}

void RunTurnLines()
{
    if (IsAwaitingNetworkGame())
        return;
    while (!s_turnLines.empty() && s_turnLines.begin()->first <= GetSession().m_nGameTurn) {
        const std::string strLine = s_turnLines.begin()->second;
        s_turnLines.erase(s_turnLines.begin());
        GetConsole().Execute(strLine.c_str(), false, true);
    }
}

bool RegisterMainLoopConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Game.RenderRate", RenderRate, 1, 1, 50, "world turns per drawn frame"),
        ConsoleVar("Game.ShowTiming", ShowGameTiming, 0, "shows how long turns and frames take"),
        ConsoleVar("Log.Enable", s_bEnableLog, 0, "messages are written to the log file"),
        ConsoleVar("Log.ErrorBox", s_bEnableErrorBox, 0, "errors are shown in a message box"),
        ConsoleCommand("Quit", QuitCommand, "ends the program"),
        ConsoleVar("Game.QuitAtTurn", s_nQuitAtTurn, 0,
                   "the program ends after this world turn (this many turns after joining a running game); 0 never"),
        ConsoleCommand("Game.QuitInTurns", QuitInTurnsCommand, "the program ends this many world turns after the current one"),
        ConsoleCommand("Game.AtTurn", AtTurnCommand, "a turn and a line: the line runs once that world turn is reached"),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bMainLoopConsoleRegistered = RegisterMainLoopConsoleEntries();

} // namespace

void CountQuitTurnFromJoin()
{
    s_nJoinedAtTurn = GetSession().m_nGameTurn;
}

// ---- the loop ----

bool CMainLoop::Begin()
{
    // The clock is calibrated by now; from here on a hurried run's game time is the loop's alone.
    if (CHurriedClock* pClock = HurriedClock())
        pClock->HoldWall();
    m_qwClockPerSecond = GetRtcPerSecond();
    m_qwStart = GetCpuTicksChecked();
    m_nFirstTickCount = m_nStretchTickCount = GetHostClock().ReadTickCount();
    m_qwStretchStart = m_qwStart;
    return GetSession().m_nQuitCode != QUIT_CODE;
}

bool CMainLoop::RunPass()
{
    if (!m_steps.PumpMessages())
        return false;
    if (!m_steps.CheckRenderDevice())
        return GetSession().m_nQuitCode != QUIT_CODE;

    const uint64_t qwNow = GetCpuTicksChecked();
    m_qwPassMs = ElapsedMs(m_qwPrevPass, qwNow);
    m_qwPrevPass = qwNow;
    if (ShowGameTiming)
        WritePassTiming(qwNow);

    const bool bPaced = m_steps.IsPresentPaced() != 0;
    bool bRender = m_bRenderEveryPass && (bPaced || qwNow - m_qwLastRender >= NominalInterval());
    if (!m_bRenderEveryPass) {
        const uint64_t qwRenderInterval = m_qwClockPerSecond / uint64_t(std::clamp(RenderRate, 1, 50));
        bRender = qwNow - m_qwLastRender > qwRenderInterval;
    }
    // A world that start-up entered plays its first turn before the first frame: that frame costs most
    // of a start (the driver builds its programs on first use), and the turn need not wait for it.
    if (m_bFirstPass && m_steps.PrepareFirstTurn())
        bRender = false;
    m_bFirstPass = false;
    if (bRender && GetSession().m_bGameRunning && !IsGameFrozen())
        m_steps.UpdateLocalHero();
    if (!IsInputInTick())
        m_steps.ReadFrameInput();
    if (GetSession().m_nQuitCode == QUIT_CODE)
        return false;

    if (bRender) {
        m_qwLastRender = qwNow;
        m_steps.RenderStep();
        ++m_nRendersRun;
        if (m_steps.IsDeviceLost())
            return GetSession().m_nQuitCode != QUIT_CODE;
    }
    RunSchedule(GetCpuTicksChecked());
    if (ShowGameTiming)
        WriteRateTiming();
    if (!bPaced && m_bRenderEveryPass)
        WaitForNextFrame();
    return GetSession().m_nQuitCode != QUIT_CODE;
}

// Waits for the next frame or the next due tick, whichever comes first.
void CMainLoop::WaitForNextFrame()
{
    uint64_t qwDue = m_qwLastRender + NominalInterval();
    if (s_qwGameStepBase != 0)
        qwDue = std::min(qwDue, NextDueTime());
    const uint64_t qwNow = GetCpuTicksChecked();
    if (qwDue > qwNow)
        m_steps.Wait(qwDue - qwNow);
}

void CMainLoop::Run()
{
    s_pLastLoop = this;
    if (!Begin())
        return;
    while (RunPass()) {
    }
}

void CMainLoop::ResetSchedule()
{
    s_qwGameStartTick = 0;
    s_qwGameStepBase = 0;
    m_qwLastLen = m_qwPrevLen = 0;
    m_nGameStep = 0;
    m_nTicksSinceAnchor = 0;
    m_nCatchUpPhase = 0;
}

void CMainLoop::Resync(uint64_t qwNow)
{
    m_nResyncRate = GetSession().m_nGameRate;
    s_qwGameStartTick = qwNow;
    s_qwGameInterval = std::max<uint64_t>(NominalInterval(), 1);
    s_qwGameStepBase = (qwNow / s_qwGameInterval) * s_qwGameInterval;
    m_nGameStep = 0;
    m_nTicksSinceAnchor = 0;
    m_nCatchUpPhase = 0;
    s_bResyncGameClock = 0;
}

void CMainLoop::Rebase(uint64_t qwNow)
{
    s_qwGameStepBase = (qwNow / s_qwGameInterval) * s_qwGameInterval;
    m_nGameStep = 0;
}

void CMainLoop::ReAnchor(uint64_t qwNow)
{
    if (IsSinglePlayer() && GetSession().m_bPlayback != m_bLastPlayback) {
        m_bLastPlayback = GetSession().m_bPlayback;
        Rebase(qwNow);
        m_nTicksSinceAnchor = 0;
    } else if (s_qwGameStepBase == 0) {
        Rebase(qwNow);
        m_nTicksSinceAnchor = 0;
    } else if (IsSinglePlayer() && !GetSession().m_bPlayback) {
        if (m_nGameStep > m_nResyncRate) {
            // A second of ticks since the base: a backlog is dropped, but a schedule on time keeps its
            // next due tick (rounding the base down to the present would run that tick twice).
            const uint64_t qwNextDue = NextDueTime();
            Rebase(qwNow);
            s_qwGameStepBase = std::max(s_qwGameStepBase, qwNextDue);
        } else if (m_qwPassMs > LONG_PASS_MS && m_nTicksSinceAnchor > REANCHOR_MIN_TICKS) {
            Rebase(qwNow);
            m_nTicksSinceAnchor = 0;
        }
    }
}

void CMainLoop::RunTick(int bFast)
{
    m_steps.GameTick(bFast);
    ++m_nTicksRun;
}

void CMainLoop::RunFastForward()
{
    const int nTotal = s_nFastForwardTotal;
    bool bStoppedInTick = false;
    while (s_nFastForwardLeft > 0) {
        RunTick(1);
        if (s_nFastForwardLeft == 0) {
            bStoppedInTick = true;
            break;
        }
        --s_nFastForwardLeft;
    }
    if (!bStoppedInTick && GetSession().m_nGameRate > 0)
        GetUserInterface().AddSkippedTime(nTotal / GetSession().m_nGameRate);
    s_nFastForwardLeft = 0;
    s_bResyncGameClock = 1;
}

uint64_t CMainLoop::NextDueTime() const
{
    return s_qwGameStepBase + uint64_t(m_nGameStep) * s_qwGameInterval;
}

void CMainLoop::RunSchedule(uint64_t qwNow)
{
    if (!IsGameOrMenuRunning() || (IsSinglePlayer() && GetSession().m_nPauseMode && !GetSession().m_bStepTurn)) {
        ResetSchedule();
        s_nGameStepTicks = 0;
        s_bResyncGameClock = 0;
        m_bRenderEveryPass = true;
        return;
    }
    if (s_qwGameStartTick == 0)
        s_qwGameStartTick = qwNow;
    if (GetSession().m_nGameRate != m_nResyncRate || s_bResyncGameClock)
        Resync(qwNow);
    ReAnchor(qwNow);

    if (s_nFastForwardLeft > 0 && IsSinglePlayer()) {
        RunFastForward();
        return;
    }
    if (GetSession().m_bCaptureStepping && IsSinglePlayer()) {
        RunTick(0);
        ResetSchedule();
        m_bRenderEveryPass = true;
        return;
    }

    const uint64_t qwLead = std::min(m_qwLastLen, m_qwPrevLen);
    if (qwNow + qwLead < NextDueTime()) {
        m_bRenderEveryPass = true;
        return;
    }
    ++m_nGameStep;
    ++m_nTicksSinceAnchor;
    RunTick(0);
    s_qwGameStartTick += s_qwGameInterval;

    if (GetSession().m_bNetworkGame) {
        if (m_nCatchUpPhase == -1) {
            m_nCatchUpPhase = 0;
        } else if (GetNetworkLayer().IsTurnBacklogged()) {
            // The tick does not count: the next pass runs another one at once.
            --m_nGameStep;
            --m_nTicksSinceAnchor;
            m_nCatchUpPhase = -1;
        }
    }

    const uint64_t qwAfter = GetCpuTicksChecked();
    if (ShowGameTiming) {
        const uint64_t qwDelay = qwAfter > s_qwGameStartTick ? (qwAfter - s_qwGameStartTick) / s_qwGameInterval : 0;
        DebugTextPrintAt(13, TIMING_COLUMN, "s_qwGameStartTick -> %16llu               ",
                         (unsigned long long)s_qwGameStartTick);
        DebugTextPrintAt(14, TIMING_COLUMN, "gameDelay         -> %16llu      lastLen=%d  prevLen=%d         ",
                         (unsigned long long)qwDelay, int(m_qwLastLen), int(m_qwPrevLen));
    }
    m_qwPrevLen = m_qwLastLen;
    m_qwLastLen = qwAfter - qwNow;
    m_bRenderEveryPass = qwAfter + std::min(m_qwLastLen, m_qwPrevLen) < NextDueTime();
}

void CMainLoop::WritePassTiming(uint64_t qwNow)
{
    const uint64_t qwGraphSync = m_qwClockPerSecond ? (qwNow - m_qwStart) * 30 / m_qwClockPerSecond : 0;
    const uint32_t nTickCount = GetHostClock().ReadTickCount();
    const uint32_t nSinceFirst = nTickCount - m_nFirstTickCount;
    if (qwNow - m_qwStretchStart >= TICK_COUNT_STRETCH_SECONDS * m_qwClockPerSecond) {
        m_nTickCountPer10Sec = nTickCount - m_nStretchTickCount;
        m_nStretchTickCount = nTickCount;
        m_qwStretchStart = qwNow;
    }
    static const char* const SOURCES[] = {"PerfCnt", "RDTSC", "TickCnt"};
    DebugTextPrintAt(10, TIMING_COLUMN, "RTCPerMs     -> %u      s_qwGameInterval=%u         ", GetRtcPerMs(),
                     uint32_t(s_qwGameInterval));
    DebugTextPrintAt(11, TIMING_COLUMN,
                     "graphSync    %llu %llu       GetTickCount = %u  %us    tickCountPer10Sec = %u       ",
                     (unsigned long long)qwGraphSync, (unsigned long long)(qwGraphSync / 30), nSinceFirst,
                     nSinceFirst / 1000, m_nTickCountPer10Sec);
    DebugTextPrintAt(12, TIMING_COLUMN, "RTC          -> %16llu   %s (%s)            ", (unsigned long long)qwNow,
                     SOURCES[std::clamp(GetClockSource(), 0, 2)], IsClockCorrectionActive() ? "Fix" : "");
}

void CMainLoop::WriteRateTiming()
{
    DebugTextPrintAt(15, TIMING_COLUMN, "gameTickInSec=%02d       nGameStep=%d         ", GetSession().m_nGameSeconds % 60,
                     m_nGameStep);
    const uint64_t qwNow = GetCpuTicksChecked();
    if (m_qwRateLineTime == 0 || ElapsedMs(m_qwRateLineTime, qwNow) >= RATE_LINE_MS) {
        DebugTextPrintAt(16, TIMING_COLUMN, "gameTicksPerSec=%02d  gameStepTicksPerSec=%02d    gameRate=%d     ",
                         (GetSession().m_nGameTurn - m_nRateTurns) / 3, (m_nTicksRun - m_nRateTicks) / 3, GetSession().m_nGameRate);
        m_nRateTurns = GetSession().m_nGameTurn;
        m_nRateTicks = m_nTicksRun;
        m_qwRateLineTime = qwNow;
    }
}

void MainLoop()
{
    static CMainLoop* s_pLoop = nullptr;
    delete s_pLoop;
    s_pLoop = new CMainLoop(GetGameLoopSteps());
    s_pLoop->Run();
    // The last frame, saved when the device goes, is drawn whole once more if nobody looked at it.
    if (s_bLastFrameUnseen && GetGraphicsSettings().m_bSaveLastFrame) {
        s_bLastFrameUnseen = false;
        const CUnseenFrameScope seen(false);
        GetGamePresentation().RenderGameFrame();
    }
}

const CMainLoop* GetLastLoop()
{
    return s_pLastLoop;
}

IMainLoopSteps& GetGameLoopSteps()
{
    static CGameLoopSteps s_steps;
    return s_steps;
}

// ---- tick, render step, frame update ----

int GameTick(int bFast)
{
    INetworkLayer& network = GetNetworkLayer();
    IUserInterface& ui = GetUserInterface();
    GetConsole().Tick();
    TickNetworkSession();
    if (GetSession().m_bNetworkGame) {
        network.Update();
        if (GetSession().m_nGameTurn % 100 == 0)
            CheckOnlineReconnect();
    }
    ReplayDuePackets();
    if (!bFast)
        UpdateGameSound();

    bool bWorldTurn = true;
    if (GetSession().m_bNetworkGame && IsNetworkTurnUsedUp()) {
        if (!network.IsPaused())
            WorldWaitStep();
        network.FlushQueuedCommands();
        bWorldTurn = false;
    } else if (GetSession().m_bNetworkGame && network.IsPaused()) {
        network.FlushQueuedCommands();
        bWorldTurn = false;
    }

    if (bWorldTurn) {
        if (GetSession().m_bInputCapture)
            RecordCursorObjects();
        if (GetSession().m_bTickInput && !GetSession().m_bInputReleased) {
            CMouseKbd::ReadInput(0);
            ui.ProcessHudInput();
        }
        InputCapture();
        ui.UpdateTick();
        ShowOverweightInfo();
        const bool bWorldStopped = (IsSinglePlayer() && GetGamePresentation().IsWorldHeldByCameraTrack()) ||
                                   (GetSession().m_bMenuScene && ui.DoesDialogPauseGame());
        if (!bWorldStopped && !IsQuitTurnReached()) {
            WorldCommandStep();
            if (GetSession().m_bNetworkGame)
                network.FlushQueuedCommands();
            WorldUpdate();
            RunTurnLines();
            RunTradeTriggers();
        }
        UpdateHud();
        UpdateEndOfWorldNotice();
        GetGamePresentation().TickGameCamera();
        GetGamePresentation().TickPresentation();
        GetGamePresentation().TickChatDialog();
        GetGamePresentation().TickCutsceneTrack();
        GetGamePresentation().TickConversation();
        ui.TickHudA();
        ui.TickHudB();
        if (GetSession().m_bTickInput)
            FrameUpdate();
        if (GetSession().m_bInputCapture)
            RecordEndOfTickCursor();
        if (GetSession().m_bInputReplay)
            ApplyEndOfTickCursor();
        OnlineTick(uint32_t(s_nGameStepTicks));
    }
    if (IsQuitTurnReached() && IsQuitTurnPlayedByAll())
        QuitCommand();

    if (ShowGameTiming) {
        if (IsNetworkTurnUsedUp())
            ++s_nTurnsFinished;
        const uint64_t qwNow = GetCpuTicksChecked();
        if (s_qwTurnLineTime == 0 || ElapsedMs(s_qwTurnLineTime, qwNow) >= RATE_LINE_MS) {
            DebugTextPrintAt(17, TIMING_COLUMN, "turnFinishedPerSec=%.2f       ", s_nTurnsFinished * 0.33333334);
            s_nTurnsFinished = 0;
            s_qwTurnLineTime = qwNow;
        }
        DebugTextPrintAt(18, TIMING_COLUMN, "TurnLength=%d, IOFrequency=%d, MaxClientsDiff=%d        ",
                         network.GetTurnLength(), network.GetIOFrequency(), network.GetMaxClientsDiff());
    }
    ++s_nGameStepTicks;
    return 1;
}

bool IsFrameLookedAt()
{
    const int nWorldFrameTurn = PresentationVars().SaveWorldFrameTurn;
    // Within two turns of the turn: a frame's occlusion counts come from the frame before it.
    const bool bWorldFrameNear = nWorldFrameTurn > 0 && GetSession().m_nGameTurn + 2 >= nWorldFrameTurn;
    return !IsHeadlessVideo() || IsPlayTestLookingAtFrames() || bWorldFrameNear ||
           GetSession().m_bScreenCaptureRunning || IsAviCaptureRunning() ||
           (GetD3DInterface() && GetD3DInterface()->IsScreenshotRequested());
}

int RenderStep()
{
    GetSession().m_bWindowForeground = IsMainWindowForeground();
    INetworkLayer& network = GetNetworkLayer();
    if (IsSinglePlayer())
        network.Update();
    SendOnlineKeepAlive();
    if (!IsInputInTick())
        FrameUpdate();
    GetGamePresentation().UpdateCameraSmoothing();
    if (GetSession().m_bWindowForeground || GetSession().m_bScreenCaptureRunning) {
        GetGameSound().UpdateFrame();
        s_bLastFrameUnseen = !IsFrameLookedAt();
        const CUnseenFrameScope unseen(s_bLastFrameUnseen);
        GetGamePresentation().RenderGameFrame();
        CaptureRenderedFrame();
    }
    if (!IsGameOrMenuRunning() || (GetSession().m_bGameRunning && IsSinglePlayer() && GetSession().m_nPauseMode))
        UpdateGameSound();
    return 1;
}

namespace {

void ApplyVideoModeRequest(IUserInterface& ui, const SVideoModeRequest& request)
{
    const int nOldWidth = s_nWindowWidth;
    const int nOldHeight = s_nWindowHeight;
    const int bOldFullScreen = s_bWindowFullScreen;
    if (ChangeVideoMode(request.m_nWidth, request.m_nHeight, request.m_bFullScreen)) {
        ApplyGraphicsSettingsAgain();
        if (GetSession().m_bGameRunning)
            ui.RestoreInterfaceDialogs();
        if (request.m_nMenuDialog > 0)
            ui.ShowMainMenuDialog(request.m_nMenuDialog, 0);
        const bool bChanged = nOldWidth != s_nWindowWidth || nOldHeight != s_nWindowHeight ||
                              bOldFullScreen != s_bWindowFullScreen;
        if (!request.m_bRevert && bChanged)
            ui.ShowResolutionConfirmBox(nOldWidth, nOldHeight, bOldFullScreen);
        else
            GetGamePresentation().SaveDisplayModeSettings();
    }
}

// The local hero's riding runs per frame, outside the world turn; its records reach the turn as orders.
void UpdateLocalHeroRiding()
{
    const CPlayer* pLocal = GetLocalPlayer();
    CStoreable* pHero = pLocal ? pLocal->GetHero() : nullptr;
    if (IsHeroObject(pHero))
        static_cast<CHero*>(pHero)->UpdateLocalRiding();
}

} // namespace

int FrameUpdate()
{
    if (HasRunningWorld() && GetSession().m_nWorldStepCounter != s_nLastWorldStep) {
        s_nLastWorldStep = GetSession().m_nWorldStepCounter;
        GetNetworkLayer().RefreshLocalCommandInfo();
    }
    if (HasRunningWorld() && !IsGameFrozen())
        UpdateLocalHeroRiding();
    TickInterfaceTour();
    TickPlayTest();
    IUserInterface& ui = GetUserInterface();
    ui.Update();
    ui.PauseHandling();
    GetGamePresentation().FlushAsyncTextureRequests();
    GetGamePresentation().CollectLoadedTextures();
    UpdateMusicRequest();
    UpdateVideoCutsceneRequest();
    if (const SVideoModeRequest request = ui.GetVideoModeRequest(); request.m_nWidth > 0) {
        ApplyVideoModeRequest(ui, request);
        ui.RequestVideoMode(SVideoModeRequest());
    }
    return 1;
}

// ---- session queries and controls ----

int IsGameFrozen()
{
    if (!IsGameOrMenuRunning())
        return 0;
    if (GetSession().m_bNetworkGame)
        return IsNetworkTurnUsedUp() || GetNetworkLayer().IsPaused();
    return IsPauseEffective();
}

int IsNetworkTurnUsedUp()
{
    const INetworkLayer& network = GetNetworkLayer();
    return uint32_t(network.GetTurnStartTick()) + uint32_t(network.GetTurnLength()) <= uint32_t(s_nGameStepTicks);
}

uint32_t GetTicksBehind()
{
    if (s_qwGameStartTick == 0 || s_qwGameInterval == 0)
        return 0;
    const uint64_t qwNow = GetCpuTicksChecked();
    return qwNow > s_qwGameStartTick ? uint32_t((qwNow - s_qwGameStartTick) / s_qwGameInterval) : 0;
}

void AdjustGameInterval(int nStep, int nBand)
{
    // A band of 1000 per mille or more (or a rate of 0) would divide by zero: both are clamped.
    const int64_t nClampedBand = std::clamp(nBand, 0, 999);
    const int64_t nRate = std::max(GetSession().m_nGameRate, 1);
    const uint64_t qwScaled = uint64_t(GetRtcPerMs()) * 1000000;
    const uint64_t qwSlowest = qwScaled / uint64_t((1000 - nClampedBand) * nRate);
    const uint64_t qwFastest = qwScaled / uint64_t((1000 + nClampedBand) * nRate);
    const int64_t nInterval = int64_t(s_qwGameInterval);
    const int64_t nAdjusted = nInterval + (int64_t(nStep) * nInterval) / 1000;
    if (nAdjusted < int64_t(qwFastest))
        s_qwGameInterval = qwFastest;
    else if (nAdjusted > int64_t(qwSlowest))
        s_qwGameInterval = qwSlowest;
    else
        s_qwGameInterval = uint64_t(nAdjusted);
    if (ShowGameTiming)
        DebugTextPrintAt(10, TIMING_COLUMN, "AdjustGameInterval %d -> %llu   (from GameRate= %llu)           ", nStep,
                         (unsigned long long)s_qwGameInterval, (unsigned long long)NominalInterval());
}

void StartFastForward()
{
    if (!IsSinglePlayer())
        return;
    // A paused game steps, so that the skipped ticks run.
    if (IsPaused())
        GetSession().m_bStepTurn = 1;
    s_nFastForwardTotal = FAST_FORWARD_TICKS;
    s_nFastForwardLeft = FAST_FORWARD_TICKS;
    GetPresentationState().m_bStepAheadRequest = 1;
}

void StopFastForward()
{
    if (s_nFastForwardLeft <= 0)
        return;
    const int nSkipped = s_nFastForwardTotal - s_nFastForwardLeft;
    if (nSkipped > 0 && GetSession().m_nAutosaveReminderTime > 0 && GetSession().m_nGameRate > 0)
        GetSession().m_nAutosaveReminderTime = std::min(GetSession().m_nAutosaveReminderTime + nSkipped / GetSession().m_nGameRate, GetSession().m_nGameSeconds);
    s_nFastForwardLeft = 0;
}

void IncreaseGameRate()
{
    GetSession().m_nGameRate = std::min(GetSession().m_nGameRate + GAME_RATE_STEP, GAME_RATE_MAX);
}

void DecreaseGameRate()
{
    GetSession().m_nGameRate = std::max(GetSession().m_nGameRate - GAME_RATE_STEP, GAME_RATE_MIN);
}

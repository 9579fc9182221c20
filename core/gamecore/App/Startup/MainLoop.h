#pragma once
// The program's one loop on the main thread. Each pass pumps the window messages, checks the device,
// decides whether to render, reads input, renders at most once and runs at most one fixed game tick.
// Ticks follow a schedule on the game clock at GameRate ticks per second; when the loop falls too far
// behind, the schedule is re-anchored to the present, so the game slows down instead of running a
// burst of ticks, and rendering drops to RenderRate frames per second. Where presenting does not wait
// for a display's refresh (headless), frames are drawn at most GameRate times a second and the loop
// waits between them instead of drawing as fast as the machine allows.
#include <cstdint>

// Schedule state of the session, in game-clock units.
extern uint64_t s_qwGameInterval;
extern uint64_t s_qwGameStartTick;
extern uint64_t s_qwGameStepBase;
// GameTick calls since the game started (the network turn counter).
extern int s_nGameStepTicks;
extern int s_bResyncGameClock;
extern int s_nFastForwardTotal;
extern int s_nFastForwardLeft;
// Console values: renders per second while behind (1..50), and the timing lines in the debug grid.
extern int RenderRate;
extern int ShowGameTiming;

// The steps one pass calls; the game's own steps unless a test supplies others.
class IMainLoopSteps {
public:
    virtual ~IMainLoopSteps() = default;
    // 0 when the quit message was taken.
    virtual int PumpMessages() = 0;
    // 0 while the device is lost and not yet restored.
    virtual int CheckRenderDevice() = 0;
    // The local hero controller's per-frame step (only while a running game is not frozen).
    virtual void UpdateLocalHero() = 0;
    // Input read once per frame, and the per-frame watches of a running game.
    virtual void ReadFrameInput() = 0;
    // True when a running world's first turn comes before the first frame; places the camera first.
    virtual bool PrepareFirstTurn() = 0;
    virtual void RenderStep() = 0;
    // True when the device was lost by the render step.
    virtual bool IsDeviceLost() = 0;
    virtual void GameTick(bool bFast) = 0;
    // True when presenting a frame waits for the display's refresh.
    virtual bool IsPresentPaced() = 0;
    // Lets this much game-clock time pass without work.
    virtual void Wait(uint64_t qwClockUnits) = 0;
};

// The game's steps: the message pump, the render device, RenderStep and GameTick below.
IMainLoopSteps& GetGameLoopSteps();

class CMainLoop {
public:
    explicit CMainLoop(IMainLoopSteps& steps) : m_steps(steps) {}

    // Calibrates the clock when needed and remembers the start; false when the quit code is set.
    bool Begin();
    // One pass; false when the loop must end.
    bool RunPass();
    // Begin, then passes until the quit code or the quit message.
    void Run();

    // Totals of this loop, for the run summary.
    int GetTicksRun() const { return m_nTicksRun; }
    int GetRendersRun() const { return m_nRendersRun; }
    uint64_t GetStartTime() const { return m_qwStart; }
    // Ticks run since the schedule's base, and whether every pass renders.
    int GetGameStep() const { return m_nGameStep; }
    bool IsRenderingEveryPass() const { return m_bRenderEveryPass; }

private:
    void RunSchedule(uint64_t qwNow);
    void ResetSchedule();
    void Resync(uint64_t qwNow);
    void Rebase(uint64_t qwNow);
    void ReAnchor(uint64_t qwNow);
    void RunFastForward();
    void RunTick(int bFast);
    uint64_t NextDueTime() const;
    void WritePassTiming(uint64_t qwNow);
    void WriteRateTiming();
    void WaitForNextFrame();

    IMainLoopSteps& m_steps;
    bool m_bFirstPass = true;
    uint64_t m_qwPrevPass = 0;
    uint64_t m_qwLastRender = 0;
    uint64_t m_qwStart = 0;
    uint64_t m_qwClockPerSecond = 0;
    uint64_t m_qwPassMs = 0;
    uint64_t m_qwLastLen = 0;
    uint64_t m_qwPrevLen = 0;
    int m_nGameStep = 0;
    int m_nTicksSinceAnchor = 0;
    int m_nCatchUpPhase = 0;
    int m_nResyncRate = -1;
    int m_bLastPlayback = 0;
    bool m_bRenderEveryPass = true;
    int m_nTicksRun = 0;
    int m_nRendersRun = 0;
    // Timing lines: counts since the last rate line, and the tick-count stretch.
    uint64_t m_qwRateLineTime = 0;
    int m_nRateTurns = 0;
    int m_nRateTicks = 0;
    uint32_t m_nFirstTickCount = 0;
    uint32_t m_nStretchTickCount = 0;
    uint64_t m_qwStretchStart = 0;
    uint32_t m_nTickCountPer10Sec = 0;
};

// Runs the game's loop until the quit code is set; the summary values come from GetLastLoop.
void MainLoop();
// "-hurry": the game's clock skips the time the main loop would wait, so frames and turns come as fast
// as the machine plays them, at the game times they would have come at. Once the loop runs, the time
// the machine takes to draw and play passes no game time: a loaded machine plays the same turns between
// the same frames as an idle one. For runs that no one watches (tests); a network game's copies must not
// hurry, their peers keep the wall's pace.
void HurryMainLoop();
bool IsMainLoopHurried();
// The last loop MainLoop ran (null before).
const CMainLoop* GetLastLoop();

// One tick; fast for the ticks of a fast-forward (no sound update). Returns 1.
int GameTick(int bFast);
// One render step. Returns 1.
int RenderStep();
// Whether a frame drawn now is looked at. Frames nobody can see (the window is headless) are drawn
// without their pixels unless something reads them: a play test's pixel step, a frame saved at a turn
// or as a screenshot, a film capture. Every other step of a frame runs as before, so what the run plays
// and prints stays the same.
bool IsFrameLookedAt();
// The per-frame update (from RenderStep, or from the tick in tick-synchronous input mode). Returns 1.
int FrameUpdate();
// 1 when the running game does not advance (paused, or a network turn that is used up).
int IsGameFrozen();
int IsNetworkTurnUsedUp();
// Whole intervals the schedule is behind the clock; 0 without a schedule.
uint32_t GetTicksBehind();
// Nudges the tick interval by nStep per mille, kept within nBand per mille of the nominal interval
// (step first, band second, as the network layer's call-back passes them).
void AdjustGameInterval(int nStep, int nBand);
// The copy's game was joined while it ran, at its current world turn: Game.QuitAtTurn counts from there,
// since the turns the game had played before would end this copy at once.
void CountQuitTurnFromJoin();
// Single player only: the next 1800 ticks run at once (a paused game steps through them), and the next
// frame shows the step-ahead picture.
void StartFastForward();
// Ends a running fast-forward, moving the autosave reference by the seconds it skipped.
void StopFastForward();
// The speed keys: GameRate in steps of 5 within 5..50.
void IncreaseGameRate();
void DecreaseGameRate();

#pragma once
// The in-game interface as the world's turn and the save drive it: the dialogs around a game's end and
// start, the HUD's and the commands' input each tick, the pause handling, the cursor targets chosen each
// frame and the HUD's target, the notices the turn raises, and the interface's part of a save. One part
// of the interface seam (UserInterface.h); its getter answers the installed interface. Main thread only.
#include "enginecore/StdLib/StringW.h"

#include <cstdint>

class CSArchive;
class CStoreable;
class CWorld;

// What the player points at in a running game: the aim target (what an attack, a shot or a spell would
// hit) and the pointer target (what a click would use), each with the marker the interface chose to show
// over it (-1: none), and the alternate-aim flag (the hero aims by its current action, not the crosshair).
// The aim target's kind (5 melee, 30 shot, 47 spell; -1 none), and the order the hero would give on the
// pointer target (-1 none) with the value the rules gave with it (a lock level), are what a save keeps.
struct SCursorTargets {
    CStoreable* m_pAimTarget = nullptr;
    int m_nAimMarker = -1;
    CStoreable* m_pPointerTarget = nullptr;
    int m_nPointerMarker = -1;
    int m_bAlternateAim = 0;
    int m_nAimKind = -1;
    int m_nPointerOrder = -1;
    int32_t m_nPointerValue = 0;
};

// What the HUD says of the target the player points at: the rules' description, the object word they
// answered with it (0: no target panel) and the three values the target's bars draw.
struct SHudTarget {
    CSStringW m_strInfo;
    int32_t m_nObject = 0;
    int32_t m_anValues[3] = {};
};

class IInterfaceGameTurn {
public:
    virtual ~IInterfaceGameTurn() = default;

    // The in-game dialogs around a game's end and start.
    virtual void ResetAfterGame() = 0;
    virtual void RefreshForGame(int nFlags) = 0;
    // Per-tick HUD input (tick-synchronous input mode) and the conversion of input into commands.
    virtual void ProcessHudInput() = 0;
    // The aim and walking or riding steps: the player's input becomes orders. A tick that waits for the
    // next network turn runs them alone, forced (bForce: the walking step runs although the world turn
    // has not moved on since it last ran); UpdateTick runs them first.
    virtual void ProcessCommandInput(int bForce) = 0;
    virtual void UpdateTick() = 0;
    virtual void TickHudA() = 0;
    virtual void TickHudB() = 0;
    // Per-frame pause handling (pending end-of-game and menu requests, fast-forward, pause texts).
    virtual void PauseHandling() = 0;
    // Moves the autosave reminder reference on by the seconds a fast-forward skipped.
    virtual void AddSkippedTime(int nSeconds) = 0;
    // Input while a game runs, to the key commands and the HUD; non-zero when handled.
    virtual int HandleGameInputMessage(int nMessage, const void* pRecord, int nButtons) = 0;
    // Runs an in-game key command (188..260) for a press or a release; non-zero when handled.
    virtual int ProcessGameKeyCommand(int bPressed, int nKeyCommand) = 0;
    // Sets the pending request to end the game (handled by the pause handling).
    virtual void RequestGameEnd() = 0;
    // The cursor targets, chosen once per drawn frame while a game runs; the interface holds a reference on
    // each target until the next choice (empty targets let them go).
    virtual void SetCursorTargets(const SCursorTargets& targets) = 0;
    virtual SCursorTargets GetCursorTargets() const = 0;
    // A level is about to be unloaded: the cursor targets in it are let go, and a conversation with a
    // participant there ends.
    virtual void OnLevelUnloaded(const CWorld* /*pLevel*/) {}
    // The interface takes the player's commands (a script may switch it off).
    virtual bool IsInterfaceEnabled() const { return true; }
    // The HUD's target, described once per tick after the world update; the screen display shows it.
    virtual void SetHudTarget(const SHudTarget&) {}
    virtual SHudTarget GetHudTarget() const { return {}; }
    // The notice at the end of the world ("translateEndOfTheWorld") in the screen display's conversation
    // text while bShown; otherwise it is taken down when it is still what that text shows.
    virtual void ShowEndOfWorldNotice(int /*bShown*/) {}
    // The line that explains why a network game waits (a pause, a stalled player, a joiner): it stands
    // where a single-player game shows its pause text; empty clears it.
    virtual void SetNetworkWaitingText(const CSStringW& /*strText*/) {}
    // The network layer's status line, the third of the status texts at the screen's top; empty clears it.
    virtual void SetNetworkStatusText(const CSStringW& /*strText*/) {}
    // The HUD's hint line (the online service's welcome): while it has a text it stands in the HUD text
    // line in place of what the player points at; empty clears it.
    virtual void ShowHudHintText(const CSStringW& /*strText*/) {}
    // The interface's part of a save game, read back under the archive's version; with bFresh (the state
    // a joining peer receives) the reader keeps the game's part and starts a fresh interface. False when
    // the data is damaged (reported).
    virtual bool StoreInterfaceState(CSArchive& archive) = 0;
    virtual bool LoadInterfaceState(CSArchive& archive, int bFresh) = 0;
};

// The installed interface (GetUserInterface) as this part.
IInterfaceGameTurn& GetInterfaceGameTurn();

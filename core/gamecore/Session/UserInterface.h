#pragma once
// The interface subsystems (item engine, dialogs, front-end menus, in-game HUD, item screens, quests
// and trade) as the shell, the scripts and the screens call them: one interface, reached through one
// process-wide pointer. The in-game interface (Interface/Game/InGameInterface.h) answers unless another
// is installed, so the pointer's pair is defined beside it (Interface/Game/UserInterface.cpp); tests
// install doubles. Main thread only.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringW.h"

class CSArchive;
class CStoreable;

// A video-mode change asked for by the options dialogs; the main loop applies it between frames.
struct SVideoModeRequest {
    int m_nWidth = 0;       // a request exists while the width is above 0
    int m_nHeight = 0;
    int m_bFullScreen = 0;
    int m_nMenuDialog = 0;  // main-menu dialog shown after the change; 0 for none
    int m_bRevert = 0;      // the request takes back a change the player declined
};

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

// The message-box result of its confirming button.
constexpr int MESSAGE_BOX_CONFIRMED = 1;

class IUserInterface {
public:
    virtual ~IUserInterface() = default;

    // ---- item engine ----

    // Stores the interface's screen size (also the bounds of the cursor position).
    virtual void SetScreenSize(int nHeight, int nWidth, int bFullScreen) = 0;
    virtual int GetScreenWidth() const = 0;
    virtual int GetScreenHeight() const = 0;
    // Loads or releases the interface set ("Interface\GameInterface.dat" or "...X.dat").
    virtual void LoadInterfaceSet(const char* szName) = 0;
    virtual void UnloadInterfaceSet() = 0;
    // Per-frame update of every dialog from the top.
    virtual void Update() = 0;
    // Input outside a running game, to the dialog stack; non-zero when handled.
    virtual int RouteInputMessage(int nMessage, const void* pRecord, int nButtons) = 0;
    // Non-zero while an open dialog asks for the game to pause (the menu scene's world update stops).
    virtual int DoesDialogPauseGame() const = 0;

    // ---- front end ----

    // Enters the main menu after start-up.
    virtual void EnterMainMenu(int nFlags) = 0;
    virtual void CloseMainMenuDialogs(int nFlags) = 0;
    virtual void ShowMainMenuDialog(int nDialogId, int nParameter) = 0;
    // Asks the player to keep a changed mode; a revert request comes back when declined.
    virtual void ShowResolutionConfirmBox(int nOldWidth, int nOldHeight, int bOldFullScreen) = 0;
    // The pending video-mode request (width 0: none); the main loop replaces it by an empty one once
    // it has applied it.
    virtual SVideoModeRequest GetVideoModeRequest() const = 0;
    virtual void RequestVideoMode(const SVideoModeRequest& request) = 0;

    // ---- in-game interface ----

    // The in-game dialogs around a game's end and start.
    virtual void ResetAfterGame() = 0;
    virtual void RefreshForGame(int nFlags) = 0;
    // Per-tick HUD input (tick-synchronous input mode) and the conversion of input into commands.
    virtual void ProcessHudInput() = 0;
    // The aim and walking or riding steps: the player's input becomes orders. A tick that waits for the
    // next network turn runs them alone; UpdateTick runs them first.
    virtual void ProcessCommandInput() = 0;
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
    // The interface takes the player's commands (a script may switch it off).
    virtual bool IsInterfaceEnabled() const { return true; }
    // The HUD's target, described once per tick after the world update; the screen display shows it.
    virtual void SetHudTarget(const SHudTarget&) {}
    virtual SHudTarget GetHudTarget() const { return {}; }
    // The notice at the end of the world ("translateEndOfTheWorld") in the screen display's conversation
    // text while bShown; otherwise it is taken down when it is still what that text shows.
    virtual void ShowEndOfWorldNotice(int /*bShown*/) {}

    // ---- modal dialogs ----

    // Opens the video cut-scene dialog over the whole screen for a film; a non-zero option asks to pause
    // a single-player game while it plays.
    virtual void OpenVideoCutscene(const char* szName, int nOption) = 0;
    // The type of the top modal dialog (103: the video cut-scene dialog); 0 when there is none.
    virtual int GetTopModalDialogType() const = 0;
    // Closes the top modal dialog; its close handler runs. Nothing when there is none.
    virtual void CloseTopModalDialog() = 0;
    // Offers the local hero the destinations of the portal it stepped into, while the player steers and
    // no modal dialog is on top.
    virtual void OpenSelectTeleportDialog(CStoreable* /*pTeleport*/) {}
    // Opens the hero screen at its inventory tab beside a storage the local hero opened, while the
    // player steers and no modal dialog is on top.
    virtual void OpenInventoryForObject(CStoreable* /*pStorage*/) {}
    // Draws the dialogs over the committed picture.
    virtual void DrawDialogs() = 0;

    // ---- screen display ----

    // Shows a text on one of the screen display's lines (0 the notice, 1 the title, 2 or 3; empty clears
    // it) for nTime ticks (-1: until replaced); option 1 merges it into the text the line holds (plain
    // texts join by a newline, rich-text paragraphs stay one paragraph).
    virtual void SetScreenDisplayLine(int nLine, const CSStringW& strText, int nTime, int nOption) = 0;
    // The text a line shows and its display time.
    virtual CSStringW GetScreenDisplayLine(int nLine, int& nTime) const = 0;
    // The conversation's lines: the spoken line (split at its break markers; a voiced line's markers may
    // set *pDuration) or, with bChoice, the answers the player chooses from. Nothing without a screen
    // display.
    virtual void ShowDialogLines(const CSArray<CSStringW>& arrLines, int bChoice, int32_t* pDuration, int bVoiced) = 0;
    // Shows the piece of the spoken line that belongs to nElapsed milliseconds of it.
    virtual void UpdateDialogLines(int nElapsed) = 0;
    virtual void ClearDialogLines() = 0;
    // A film's subtitle as conversation text above nBottom (pixels); bOpen opens the screen display first
    // when there is none, without its HUD panels or the command bar. Hiding clears it and, with no game
    // running, closes the screen display again.
    virtual void ShowConversationSubtitle(const CSStringW& /*strText*/, int /*bOpen*/, int /*nBottom*/) {}
    virtual void HideConversationSubtitle() {}
    // Selects the first answer (bFirst), else the next (bForward) or previous one; the pointer moves onto
    // it. 0 without a screen display.
    virtual int MoveChoiceHighlight(int bFirst, int bForward) = 0;
    // The answer under the pointer; -1 when none or without a screen display.
    virtual int GetPointedChoice() = 0;

    // ---- what the local player's scripts ask of the screen ----

    // Lays the screen display out for a conversation with the two layout words and re-applies its texts;
    // a layout of 0 while no screen display dialog exists clears both words instead.
    virtual void SetScreenDisplayLayout(int nMode, int nSecond) = 0;
    // Adds a message, word-wrapped into lines, to the screen display dialog; nothing while none exists.
    // A chat line scrolls away at the player's chat speed.
    virtual void AddScreenDisplayMessage(const CSStringW& strText, bool bChat = false) = 0;
    // Closes the command bar and the round map when the local player's interface locks now forbid them.
    virtual void CloseLockedDialogs() = 0;
    // The line that explains why a network game waits (a pause, a stalled player, a joiner): it stands
    // where a single-player game shows its pause text; empty clears it.
    virtual void SetNetworkWaitingText(const CSStringW& /*strText*/) {}
    // The hero dialog's notice flag; the dialog clears it when it shows its fourth tab.
    virtual void SetHeroDialogNotice(int nValue) = 0;
    // The render-effect level moves toward nPercent by 1.5 each interface tick; the engine's level is
    // the current percentage x 0.01 from now on.
    virtual void SetRenderEffectTarget(int nPercent) = 0;
    // Opens the hero dialog at a tab, with a partner whose goods it shows (a shop, a container, a body;
    // null for none).
    virtual void OpenHeroDialog(CStoreable* pPartner, int nTab) = 0;
    // Opens the save and load dialog in a mode (1: saving).
    virtual void OpenSaveLoadDialog(int nMode) = 0;
    // A message box with the flags; the message-box result word takes its answer (-1 while it is open).
    virtual void ShowMessageBox(const CSStringW& strText, int nFlags) = 0;
    virtual void SetMessageBoxResult(int nResult) = 0;
    virtual int GetMessageBoxResult() const = 0;
    // A script's message box: a box still pending is answered first; the answer is sent back as the
    // local player's order 174 carrying nObject, nValue and the answer.
    virtual void ShowScriptMessageBox(const CSStringW& strText, int nFlags, int nObject, int nValue) = 0;

    // ---- console ----

    // Adds a zero-terminated wide text to the console window.
    virtual void ShowConsoleText(const char16_t* szText) = 0;
    // Offered a line that names no console command: non-zero when the interface handled it.
    virtual int HandleUnknownConsoleCommand(const char* szLine) = 0;
    // The render device was lost (0) or restored (1): dialogs drop or remake what they keep on it.
    virtual void NotifyAllDialogs(int bRestored) = 0;

    // ---- saved state ----

    // The interface's part of a save game, read back under the archive's version; with bFresh (the state
    // a joining peer receives) the reader keeps the game's part and starts a fresh interface. False when
    // the data is damaged (reported).
    virtual bool StoreInterfaceState(CSArchive& archive) = 0;
    virtual bool LoadInterfaceState(CSArchive& archive, int bFresh) = 0;
};

// The installed interface: the in-game interface unless another one is installed.
IUserInterface& GetUserInterface();
// Installs pInterface (null: the in-game interface again); returns the one installed before.
IUserInterface* SetUserInterface(IUserInterface* pInterface);

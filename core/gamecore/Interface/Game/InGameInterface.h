#pragma once
// The in-game interface, the one installed behind IUserInterface. It keeps the interface's state that a
// save carries (the switches, the command bar's rows, the screen display's three lines, the input steps'
// remembered orders, the words scripts set, the screen effect's level) and runs the key commands of game
// speed and fast-forward. Every order it gives goes through the player's order path. Its dialogs are the
// video cut-scene, the screen display with the HUD panels, and the message boxes of the game and of
// script questions; the screen size, the interface set, the frame update, input and drawing go to the
// item engine's root, whose dialog stack takes what it handles. The main menu's calls go to the front
// end's dialog registry. In a game its console text goes to the screen display, else to standard output
// and the trace log. It keeps the cursor targets that the shell's pointer pass chooses. A plain
// message box counts as confirmed at once (result 1) only when no box can be built; a script's question
// opens a box whose answer goes back as the local player's order.
#include "gamecore/Interface/Game/GameInterfaceState.h"
#include "gamecore/Interface/Game/ScreenDisplayDialog.h"
#include "gamecore/Interface/Game/ScreenMessages.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Session/UserInterface.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Storeable.h"

// Dialog types of the hero screens (200 to 203) and the teleport choice (204).
constexpr int DIALOG_TYPE_HERO_FIRST = 200;
constexpr int DIALOG_TYPE_SELECT_TELEPORT = 204;
// The top modal dialog's type when the dialog has none of its own.
constexpr int DIALOG_TYPE_UNTYPED_MODAL = -1;

// The key of the pause text over the top modal dialog of a type (0: none): none over a film; over the
// hero screens and the teleport choice their own text, none where the language lacks it; else the plain
// pause text.
const char* PauseTextKey(int nTopModalType);

// The pad's buttons: d-pad, Start, Back, sticks' buttons, shoulders, A B X Y, triggers, the sticks' eight
// directions.
constexpr int PAD_BUTTON_COUNT = 24;

class CInGameInterface : public IUserInterface {
public:
    void SetScreenSize(int nHeight, int nWidth, int bFullScreen) override;
    int GetScreenWidth() const override { return m_nScreenWidth; }
    int GetScreenHeight() const override { return m_nScreenHeight; }
    // The item engine's root keeps the set, updates and draws the dialog stack and routes input to it.
    void LoadInterfaceSet(const char* szName) override;
    void UnloadInterfaceSet() override;
    void Update() override;
    int RouteInputMessage(int nMessage, const void* pRecord, int nButtons) override;
    int DoesDialogPauseGame() const override { return 0; }

    // The front end's dialog registry: entering, switching and closing (flags: 1 keeps the registry).
    void EnterMainMenu(int nFlags) override;
    void CloseMainMenuDialogs(int nFlags) override;
    void ShowMainMenuDialog(int nDialogId, int nParameter) override;
    // The box that keeps the new display mode or, unanswered in time, brings the old one back.
    void ShowResolutionConfirmBox(int nOldWidth, int nOldHeight, int bOldFullScreen) override;
    SVideoModeRequest GetVideoModeRequest() const override { return m_videoModeRequest; }
    void RequestVideoMode(const SVideoModeRequest& request) override { m_videoModeRequest = request; }

    // The game's interface state starts again, the command bar's rows empty.
    void ResetAfterGame() override;
    void NotifyAllDialogs(int bRestored) override;
    void RestoreInterfaceDialogs() override;
    void OnPadModeChanged() override;
    void CloseLockedDialogs() override;
    void RefreshForGame(int) override {}
    void ProcessHudInput() override {}
    // The shell's input sample becomes the hero's orders; the render-effect level moves toward its
    // target; the screen display's timed lines count down.
    void ProcessCommandInput(int bForce) override;
    void OnLevelUnloaded(const CWorld* pLevel) override;
    void UpdateTick() override;
    void TickHudA() override {}
    void TickHudB() override {}
    // While a game runs: a fast-forward the key command asked for starts, the autosave timer runs (its
    // message shows one frame before the save, which stalls the frame) and the pause text follows the
    // single-player pause.
    void PauseHandling() override;
    void AddSkippedTime(int nSeconds) override;
    // Keys and mouse buttons run the key commands bound to them; the release of a key whose press ran a
    // press-only command is swallowed.
    int HandleGameInputMessage(int nMessage, const void* pRecord, int nButtons) override;
    // The camera's zoom step (197), the quick save (241) and the pause (242) of a single-player game, the
    // game speed (243 faster, 244 slower, 245 the default) and the fast-forward (246); in a network game
    // the speed and fast-forward keys are orders of their number. The screens' keys (the menu, the hero
    // screen's tabs, save, load, the map and the command bar) open their screens.
    int ProcessGameKeyCommand(int bPressed, int nKeyCommand) override;
    void RequestGameEnd() override { m_bGameEndRequested = 1; }
    void SetCursorTargets(const SCursorTargets& targets) override;
    SCursorTargets GetCursorTargets() const override;
    bool IsInterfaceEnabled() const override { return m_state.m_bInterfaceEnabled; }
    void SetInterfaceEnabled(int bEnabled) override;
    // The object word and the values go into the state a save keeps; the description is made anew each
    // tick.
    void SetHudTarget(const SHudTarget& target) override;
    SHudTarget GetHudTarget() const override;
    void ShowEndOfWorldNotice(int bShown) override;

    void OpenVideoCutscene(const char* szName, int nOption) override;
    int GetTopModalDialogType() const override;
    void CloseTopModalDialog() override;
    void OpenSelectTeleportDialog(CStoreable* pTeleport) override;
    void OpenInventoryForObject(CStoreable* pStorage) override;
    // The dialog stack but the dialogs above the cursors (the film's dialog, the screen display with the
    // HUD panels among them), then, while a game runs with its HUD shown, the screen display's
    // lines, and the hero's hit-point and magic bars as text when the set has no screen display.
    void DrawDialogs() override;

    void SetScreenDisplayLine(int nLine, const CSStringW& strText, int nTime, SScreenLineForm form) override;
    CSStringW GetScreenDisplayLine(int nLine, int& nTime) const override;
    void ShowDialogLines(const CSArray<CSStringW>& arrLines, int bChoice, int32_t* pDuration, int bVoiced) override;
    void UpdateDialogLines(int nElapsed) override;
    void ClearDialogLines() override;
    int MoveChoiceHighlight(int bFirst, int bForward) override;
    int GetPointedChoice() override;
    // The subtitle is drawn over the film: the screen display moves above the film's dialog while it shows.
    void ShowConversationSubtitle(const CSStringW& strText, int bOpen, int nBottom) override;
    void HideConversationSubtitle() override;

    void SetScreenDisplayLayout(int nMode, int nSecond) override;
    void AddScreenDisplayMessage(const CSStringW& strText, bool bChat = false) override;
    void SetNetworkWaitingText(const CSStringW& strText) override { m_strNetworkWaitingText = strText; }
    void SetNetworkStatusText(const CSStringW& strText) override { m_strNetworkStatusText = strText; }
    void ShowHudHintText(const CSStringW& strText) override { m_strHudHint = strText; }
    void SetHeroDialogNotice(int nValue) override { m_state.m_nHeroDialogNotice = nValue; }
    void SetRenderEffectTarget(int nPercent) override;
    void OpenHeroDialog(CStoreable* pPartner, int nTab) override;
    void OpenSaveLoadDialog(int nMode) override;
    // The box answers into the interface's one result word; a box that cannot be built (no interface
    // set) counts as confirmed at once, so a script that waits for the answer goes on.
    void ShowMessageBox(const CSStringW& strText, int nFlags) override;
    void SetMessageBoxResult(int nResult) override { m_pMessageBoxAnswer->Set(nResult); }
    int GetMessageBoxResult() const override { return m_pMessageBoxAnswer->Get(); }
    // A question still open is answered first (with what it has); the new one is kept (a save carries
    // it) and shown. Its answer, or -1 when its box closed without one, becomes the order 174 of the
    // next interface tick.
    void ShowScriptMessageBox(const CSStringW& strText, int nFlags, int nObject, int nValue) override;
    // The words scripts set.
    int GetScreenDisplayLayout(int& nSecond) const
    {
        nSecond = m_state.m_nSecondLayout;
        return m_state.m_nConversationLayout;
    }
    int GetHeroDialogNotice() const { return m_state.m_nHeroDialogNotice; }
    float GetRenderEffectPercent() const { return m_state.m_fEffectLevel; }
    // The interface's state (its lines, its switches), the message list and the pause text on show.
    const SGameInterfaceState& GetState() const { return m_state; }
    const CScreenMessages& GetMessages() const { return m_messages; }
    const CSStringW& GetPauseText() const { return m_strPauseText; }

    void ShowConsoleText(const char16_t* szText) override;
    // A line that starts with the name of an object of the parameter data places that object under the
    // pointer; any other line is left unhandled.
    int HandleUnknownConsoleCommand(const char* szLine) override;

    // The state and the command bar's rows (GetCustomCommandRows) as a save holds them.
    bool StoreInterfaceState(CSArchive& archive) override;
    bool LoadInterfaceState(CSArchive& archive, int bFresh) override;

private:
    // A box over the game (with the backdrop while a game runs and no modal dialog is on top); null when
    // none can be shown.
    CMessageBoxDialog* OpenMessageBox(const CSStringW& strText, int nFlags, CMessageBoxAnswer* pAnswer);
    // Issues the open question's answer (order 174, sent even in a network pause) and clears it.
    void SendScriptQuestionAnswer();
    // A question with an answer, or whose box is gone, is answered.
    void FinishScriptQuestion();
    // The result word as the state holds it, and back.
    void SyncAnswersToState();
    void SyncAnswersFromState();
    static MessageBoxAnswer NewResultWord(int nValue);
    // Runs the key commands bound to a key (scan code or 512..514); true when one ran.
    // A conversation's own input: skipping a line, a pad button it takes. True when consumed.
    // A press or release of a key or pad button marked consumed is swallowed; the release clears the
    // mark.
    bool SwallowConsumedKey(int nMessage, int32_t nCode);
    // The consumed mark of a key or pad button message's code; null for other messages and codes.
    bool* ConsumedMark(int nMessage, int32_t nCode);
    // Without player control a message goes nowhere, except, while the game is paused, a key of the
    // pause, and while the pause lets the menus open, one of the game menu, the chat line or the
    // players list.
    bool DropsWithoutPlayerControl(int nMessage, int32_t nCode) const;
    bool ChatInputLineOnTop() const;
    // In a game of several players (a network game or a town of the online service) a key bound to the
    // players list is the game's while a window holds the keys: it opens and closes the list over a text
    // field being typed into. The chat input line keeps every key it gets.
    bool IsGameKeyBeforeWindows(int nMessage, int32_t nCode) const;
    // A key pressed or released while a window holds the keyboard focus is that window's, whether or not
    // it took it: a letter typed into a text field opens no screen. A window that leaves a key to the game
    // gives up the focus first; the players list's key is the exception above.
    bool IsKeyOfFocusedWindow(int nMessage, int32_t nCode) const;
    // A pad button press, repeat or release.
    static bool IsPadButtonMessage(int nMessage);
    // A mouse button pressed over a dialog that takes the pointer, or while a window holds the focus, is the
    // interface's even where no control took it: a click on an open screen's empty part strikes nobody. A
    // release still reaches the key commands when its press did, so a held attack never sticks.
    bool IsClickOfInterface(int nMessage, const int32_t* pParams);
    bool HandleConversationInput(int nMessage, int32_t nCode);
    bool ProcessKeyAction(int nKey, int bPressed);
    // The pause key of a network game asks the host to pause (or resume) the session.
    void RequestNetworkPause();
    void DrawHud() const;
    // While a game runs with its HUD shown the screen display exists (when the set has its template)
    // and its panels follow the hero and the HUD's target. While a film plays it stays for the
    // subtitles, its panels hidden and the command bar closed until the HUD shows again.
    void UpdateScreenDisplay();
    // With the pad, a hero's cast goes unless the command bar's selected slot holds a spell.
    void CheckPadCastRelease();
    // The HUD panels and the command bar shown (as the hero and the target have them) or hidden.
    void ShowPanels(bool bShow);
    // The line about what the player points at (a hint before the target's description).
    void ShowHudText(uint32_t nNow);
    // The hero's and the target's points the panels show.
    SHudValues ShownHudValues() const;
    void CloseScreenDisplay();
    void TickAutosave();
    void UpdatePauseText();
    // The pause text and the network status text onto the screen display's status items.
    void ShowStatusTexts();
    // The pointer shows over a conversation's choices, over a screen that holds the game or a window
    // with the focus (not while a film plays alone), and wherever there is no world; in the world the
    // mouse turns the view and the pointer is hidden.
    void UpdateCursorShownFlag();
    // The cursor kind of the frame: CURSOR_NONE while the pointer is hidden, else the plain pointer (the
    // pad's over the world) or the kind the dialog item under the pointer asks for.
    int UpdateCursorKind(int x, int y, uint32_t nButtons);
    // The pointer's place and buttons reach the dialogs (their hover, a drag that follows the pointer);
    // the answer is the cursor kind the item under the pointer asks for.
    int InterfaceCursorKind(int x, int y, uint32_t nButtons);
    // A translated text as a message of the screen display.
    void ShowMessage(const char* szKey);
    // A speed key of a single-player game: the new rate and its message (no message when it stays).
    void ChangeGameRate(int nRate, const char* szMessage);

    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    SVideoModeRequest m_videoModeRequest;
    SGameInterfaceState m_state;
    int m_bGameEndRequested = 0;
    int m_bFastForwardRequested = 0;
    // The cursor targets live in the state a save carries; the alternate-aim flag only here.
    int m_bAlternateAim = 0;
    CSStringW m_strHudInfo;
    CSStringW m_strHudHint;
    // The hero as the last tick's sample saw it (no hero: the HUD shows no bars).
    SInputSample m_hero;
    CScreenMessages m_messages;
    // The autosave message was shown: the save follows on the next frame.
    int m_bAutosavePending = 0;
    int m_bPauseShown = 0;
    int m_nCursorKind = 0;
    CSStringW m_strPauseText;
    // What the network layer last said about its wait.
    CSStringW m_strNetworkWaitingText;
    CSStringW m_strNetworkStatusText;
    // The plain boxes' result word (0 until a box is asked) and the script question's answer, shared
    // with the boxes that write them.
    MessageBoxAnswer m_pMessageBoxAnswer = NewResultWord(0);
    MessageBoxAnswer m_pQuestionAnswer = NewResultWord(MESSAGE_BOX_NO_ANSWER);
    DialogRef m_pQuestionBox;
    CRef<CScreenDisplayDialog> m_pScreenDisplay;
    // The screen display's panels and the command bar are off for a film.
    bool m_bPanelsHidden = false;
    // A loaded game's conversation goes on once the screen display can show its lines.
    bool m_bConversationToResume = false;
    // The pad's cast release went out for the cast running now.
    bool m_bCastReleased = false;
    // Keyboard keys and pad buttons whose press ran a press-only command or was taken by a conversation:
    // their release is swallowed.
    bool m_abConsumedKeys[256] = {};
    bool m_abConsumedPadButtons[PAD_BUTTON_COUNT] = {};
    // The left, right and middle buttons whose presses reached the key commands.
    bool m_abButtonsToGame[3] = {};
};

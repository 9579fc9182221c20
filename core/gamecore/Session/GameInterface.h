#pragma once
// The engine's and the interface's door into the game. The shell implements it and installs it at
// start-up; null before start-up and after shutdown. Main thread only.
#include "gamecore/Session/HeroInputSample.h"

class CGameLoadProgress;
class CSStringW;

// A key action that a key event triggers: its key command and whether it runs on the release as well.
struct SKeyActionHit {
    int m_nCommand = 0;
    int m_bOnRelease = 0;
};

class IGameInterface {
public:
    virtual ~IGameInterface() = default;
    // The main window (opaque), and the program instance (none on this platform).
    virtual void* GetWindow() = 0;
    virtual void* GetInstance() = 0;
    // Routes one input message to the key commands and the interface.
    virtual int OnInputMessage(int nMessage, const void* pRecord, int nButtons) = 0;
    // The main menu opens: loads the player's start profile, or applies the defaults when none loads.
    virtual void LoadStartProfile() = 0;
    // A dialog is about to open with the activation: the game closes its in-game input line when that
    // holds the activation, so the line does not keep it.
    virtual void OnDialogActivating() {}
    // The player asked to skip ahead: the game runs the next minute at once.
    virtual void StartFastForward() {}
    // The local hero and the movement input of this tick; false (the sample untouched) when no game
    // with a world runs.
    virtual bool SampleHeroInput(SInputSample& /*sample*/) { return false; }
    // The key actions of the player's bindings (either table) that a press or release of a key (a scan
    // code, or 512..514 for the left, right and middle button) triggers, in the table's order; at most
    // nMax are given, the count is returned.
    virtual int FindKeyActions(int /*nKey*/, int /*bPressed*/, SKeyActionHit* /*pHits*/, int /*nMax*/) { return 0; }
    // The text of the key bound to a key action (its primary binding, else the alternative one); false,
    // the text unchanged, when the action has no key.
    virtual bool GetActionKeyName(int /*nActionId*/, CSStringW& /*strText*/) { return false; }
    // The single-player pause (0: running); pausing also pauses every playing sound.
    virtual void SetPauseMode(int /*nMode*/) {}
    // The player's autosave switch and its interval in minutes.
    virtual void GetAutosaveSettings(int& bOn, int& nMinutes) { bOn = nMinutes = 0; }
    // The player's chat scroll speed: the higher, the sooner a chat line leaves the screen display.
    virtual int GetConsoleScrollSpeed() { return 0; }
    // Saves into the autosave or the quick-save slot; false, writing nothing, when the user folder's
    // disk lacks the room for a save.
    virtual bool AutoSave() { return false; }
    virtual bool QuickSave() { return false; }
    // A new load-progress screen (with the level or the corner layout) over the background picture, not
    // yet current; null when the game shows none.
    virtual CGameLoadProgress* NewGameLoadProgress(int /*bLevelLayout*/, int /*bCornerLayout*/,
                                                   const char* /*szBackground*/)
    {
        return nullptr;
    }
};

IGameInterface* GetGameInterface();
// Whether a screen that stops the world may pause the game: a running single-player game (not the front
// end's still scene, not a network game or a game channel) that is not paused already, while no input is
// captured or replayed, whose ticks must go on. The one who pauses then lifts only its own pause.
bool MayPauseForScreen();
// Installs pGame (null: none); returns the one installed before.
IGameInterface* SetGameInterface(IGameInterface* pGame);

#pragma once
// What the front end asks of the application shell: the game state that decides how menu dialogs
// open, the steps of entering the menu after start-up, the exit and the online connection. One
// interface and one global pointer; the shell installs its host at start-up, tests their own. Without
// one no game runs, no profile loads, nothing is configured and the exit only sets nothing. Main thread
// only.
#include "enginecore/StdLib/StringA.h"

struct SBenchmarkMode;
struct SCharacterCreationParams;

class IMainMenuHost {
public:
    virtual ~IMainMenuHost() = default;
    // The main-menu scene or a game runs, or a network game was joined.
    virtual bool IsSceneOrGameRunning() = 0;
    // True when the last player profile loaded.
    virtual bool LoadLastPlayerProfile() = 0;
    // Default settings applied when no profile loaded.
    virtual void ResetPlayerSettings() = 0;
    // True when a benchmark campaign is configured and started (the menu is then not shown).
    virtual bool StartBenchmarkCampaign() = 0;
    // True when the intro opened (it continues into the menu itself).
    virtual bool ShowIntroIfWanted() = 0;
    virtual bool IsSaveNamedOnCommandLine() = 0;
    virtual void PlayMainMenuCutscene() = 0;
    // True when the exit slide show opened.
    virtual bool OfferExitSlideShow() = 0;
    virtual void SetQuitCode(int nCode) = 0;
    // Ends the online connection without returning to the menu.
    virtual void CloseOnlineConnection() = 0;

    // The command line asked to configure a benchmark: its dialog opens in place of the menu.
    virtual bool IsBenchmarkConfigAsked() { return false; }
    // The values the benchmark configuration starts from (the machine's video mode and settings).
    virtual void GetBenchmarkStartMode(SBenchmarkMode& /*mode*/) {}
    // Starts the chosen benchmark script with the chosen mode; false when it cannot start.
    virtual bool StartConfiguredBenchmark(const char* /*szScript*/, const SBenchmarkMode& /*mode*/) { return false; }

    // ---- what the options and the update check ask; without a shell nothing happens ----

    // Ends the program and hands the address to the desktop at exit (only an openable web address is).
    virtual void QuitAndOpen(const char* /*szAddress*/) {}
    // Shows and restores the main window when another program covers it.
    virtual void RestoreMainWindow() {}
    // Left or right Shift is held in the input layer's keyboard state.
    virtual bool IsShiftKeyHeld() { return false; }

    // ---- what the pad pages, the network entry and the hero creation ask ----

    // Pauses a running single-player game for a page; true when it did.
    virtual bool RequestPause() { return false; }
    // Lifts a pause a page took (not in a hosted network game), sounds resumed.
    virtual void ResumeFromPause() {}
    // The pad is played without the mouse; or pad mode ends and mouse and keyboard are used.
    virtual void UsePadWithoutMouse() {}
    virtual void DisablePadInput() {}
    virtual void OpenGameMenu() {}
    virtual void SetMousePosition(int /*x*/, int /*y*/) {}
    virtual void ConnectOnline() {}
    // Opens the list of the local network's hosts of network games, from which one is joined.
    virtual void ShowNetworkHostList() {}
    // The "-network" request of the command line, cleared as it is taken.
    virtual bool TakeNetworkRequest() { return false; }
    // The save file named on the command line, cleared as it is taken (a name also drops the request).
    virtual CSStringA TakeCommandLineSaveName() { return CSStringA(); }
    // Checks and loads a save of the file system; a single-player game then starts paused (with the
    // pad, in the in-game menu). True when it loaded.
    virtual bool LoadCommandLineSave(const char* /*szFile*/) { return false; }
    // Makes the record the new hero and starts the campaign with the loading background; false when it
    // cannot start.
    virtual bool StartCampaign(const char* /*szFile*/, int /*nCharacterDifficulty*/, const char* /*szCampaignDifficulty*/,
                              const SCharacterCreationParams& /*params*/, const char* /*szLoadBackground*/)
    {
        return false;
    }
};

IMainMenuHost* GetMainMenuHost();
// Installs the host (null: none); returns the one installed before.
IMainMenuHost* SetMainMenuHost(IMainMenuHost* pHost);

#pragma once
// The shell's answers to the front end and to the message boxes: the game state that decides how menu
// dialogs open, the steps of entering the menu, the exit and the online connection; the pause a box
// takes while it shows and the cursor it places. Start-up installs both; main thread only.
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Menu/GameLoadProgressDialog.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"

class CMainMenuShellHost final : public IMainMenuHost {
public:
    // The menu scene or a game runs.
    bool IsSceneOrGameRunning() override;
    // The shell's profile step, which applies the defaults itself when no profile loads: always 1.
    bool LoadLastPlayerProfile() override;
    void ResetPlayerSettings() override;
    bool StartBenchmarkCampaign() override;
    bool IsBenchmarkConfigAsked() override;
    void GetBenchmarkStartMode(SBenchmarkMode& mode) override;
    // The display mode changes first when the choice differs from the running one.
    bool StartConfiguredBenchmark(const char* szScript, const SBenchmarkMode& mode) override;
    bool ShowIntroIfWanted() override;
    bool IsSaveNamedOnCommandLine() override;
    // The menu scene starts: the world behind the menu is shown and heard.
    void PlayMainMenuCutscene() override;
    // 1 when the exit slide show opened.
    bool OfferExitSlideShow() override;
    void SetQuitCode(int nCode) override;
    void CloseOnlineConnection() override;
    // Ends the program and hands the address to the desktop.
    void QuitAndOpen(const char* szAddress) override;
    void RestoreMainWindow() override;
    bool IsShiftKeyHeld() override;
    bool RequestPause() override;
    void ResumeFromPause() override;
    void UsePadWithoutMouse() override;
    void DisablePadInput() override;
    // The pad help's way back over a running game.
    void OpenGameMenu() override;
    void ConnectOnline() override;
    void ShowNetworkHostList() override;
    void SetMousePosition(int x, int y) override;
    // The record becomes the new-character state the local hero is made from; the character difficulty
    // is the campaign's start value and the campaign difficulty its start argument.
    bool TakeNetworkRequest() override;
    CSStringA TakeCommandLineSaveName() override;
    // A game loaded from the command line starts paused; with the pad the game menu opens over it.
    bool LoadCommandLineSave(const char* szFile) override;
    bool StartCampaign(const char* szFile, int nCharacterDifficulty, const char* szCampaignDifficulty,
                      const SCharacterCreationParams& params, const char* szLoadBackground) override;
};

class CMessageBoxShellHost final : public IMessageBoxHost {
public:
    // Only a running single-player game that is not paused already is paused, so the answer resumes
    // only the pause the box took.
    bool RequestPause() override;
    void ResumeGame() override;
    void SetMousePosition(int x, int y) override;
};

// The load progress's frames, the game's state, the screen display's lines and the loading screen.
class CLoadProgressShellHost final : public ILoadProgressHost {
public:
    void RenderGameFrame() override;
    void RenderDialogFrame(CSDialog& dialog) override;
    bool HasCurrentLevel() override;
    bool IsGameRunning() override;
    void ClearScreenTexts() override;
    // The cursor shows during the load only while this allows it.
    void SetCursorAllowed(bool bAllowed) override;
    void EnterLoadingScreen() override;
    void SetLoadingProgress(int nPercent) override;
    void LeaveLoadingScreen() override;
};

// Installs the shell's hosts of the menus, the message boxes and the player profiles (start-up), or
// none (shutdown).
void InstallMenuHosts(bool bInstall);

#pragma once
// The shell's answers to the in-game menu: the pause it takes, the kind of game that runs, the menu
// shortcut of the key bindings, and the screens its choices open (the save and load dialog, the options,
// the pad help, the end-game question, the online statistics and the channel game's setup). Installed
// with the menu hosts at start-up; main thread only.
#include "gamecore/App/Hosts/MenuHosts.h"
#include "gamecore/Interface/Game/GameMenuDialog.h"

// The key command of the menu shortcut.
constexpr int GAME_MENU_SHORTCUT_ACTION = 200;

class CGameMenuShellHost final : public IGameMenuHost {
public:
    bool RequestPause() override { return m_pause.RequestPause(); }
    void ResumeGame() override { m_pause.ResumeGame(); }
    bool IsNetworkGame() override;
    bool IsChannelGame() override;
    // The network game dialog is there with a game set up.
    bool HasSetUpChannelGame() override;
    bool IsMenuShortcutKey(int nKey) override;
    void OpenSaveLoad(bool bSave) override;
    // A channel game ends at once; other games ask first: yes ends the game after the turn, no brings
    // the menu back.
    void EndGame() override;
    void ShowPlayersStats() override;
    void ShowGuildsStats() override;
    void OpenOptions() override;
    void OpenPadHelp() override;
    void SetUpOrStartChannelGame() override;
    void ToggleNetworkPlayers() override;

private:
    // The same pause rule as a message box's: only a running single-player game that is not paused yet.
    CMessageBoxShellHost m_pause;
};

CGameMenuShellHost& GameMenuShellHost();

// The end of the game told to the player: the text in a box whose OK ends the game; an empty text ends
// it at once. A network game that is still starting (bAtStart) only shows the text: its peers end it.
void ShowEndGameMessage(const CSStringW& strText, bool bAtStart);
// The text key of the end-game question for the game that runs.
const char* EndGameQuestionKey(bool bGameRunning, bool bChannelGame, bool bNetworkGame);

#pragma once
// The in-game menu: load, save, options, pad help, end game and, in games of an online-service channel,
// the channel's statistics and the set-up or start of a game. Opening it pauses a single-player game and
// closing it lifts only that pause. Every choice closes the menu first and then opens its screen, which
// the menu reaches through IGameMenuHost (without a host a choice only closes the menu). The dialog
// stack holds the only reference. Main thread only.
#include "gamecore/Interface/Controls/Dialog.h"

constexpr int GAME_MENU_DIALOG_TYPE = 100;
// Templates: channel game, other network game, single-player game; each with and without a pad.
constexpr int GAME_MENU_TEMPLATE_CHANNEL = 15664;
constexpr int GAME_MENU_TEMPLATE_CHANNEL_PAD = 15686;
constexpr int GAME_MENU_TEMPLATE_NETWORK = 15554;
constexpr int GAME_MENU_TEMPLATE_NETWORK_PAD = 15694;
constexpr int GAME_MENU_TEMPLATE_SINGLE = 15553;
constexpr int GAME_MENU_TEMPLATE_SINGLE_PAD = 15684;
// Commands of the menu's templates.
// Resume has no command of its own: the menu closes as after every choice.
constexpr int GAME_MENU_RESUME = 1000;
constexpr int GAME_MENU_SAVE = 1004;
constexpr int GAME_MENU_LOAD = 1006;
constexpr int GAME_MENU_END_GAME = 1007;
constexpr int GAME_MENU_PLAYERS_STATS = 1008;
constexpr int GAME_MENU_GUILDS_STATS = 1009;
constexpr int GAME_MENU_OPTIONS = 1012;
constexpr int GAME_MENU_PAD_HELP = 1013;
constexpr int GAME_MENU_CHANNEL_GAME = 1295;
constexpr int GAME_MENU_NETWORK_PLAYERS = 1372;

// What the menu's choices open and what it asks of the game.
class IGameMenuHost {
public:
    virtual ~IGameMenuHost() = default;
    // True when it paused a single-player game (a network game, or a game paused already: false).
    virtual bool RequestPause() = 0;
    virtual void ResumeGame() = 0;
    virtual bool IsNetworkGame() = 0;
    // A game of an online-service channel; and one whose game dialog holds a set-up game.
    virtual bool IsChannelGame() = 0;
    virtual bool HasSetUpChannelGame() = 0;
    // The key (scan code or mouse-button code) is bound to the menu shortcut.
    virtual bool IsMenuShortcutKey(int nKey) = 0;
    // The save and load dialog for saving (true) or loading, marked as opened from the game menu.
    virtual void OpenSaveLoad(bool bSave) = 0;
    // Ends a channel game at once; asks the end-game question in other games.
    virtual void EndGame() = 0;
    virtual void ShowPlayersStats() = 0;
    virtual void ShowGuildsStats() = 0;
    virtual void OpenOptions() = 0;
    virtual void OpenPadHelp() = 0;
    // Sets up a channel game, or starts the one set up.
    virtual void SetUpOrStartChannelGame() = 0;
    virtual void ToggleNetworkPlayers() = 0;
};
IGameMenuHost* GetGameMenuHost();
// Installs the host (null: none); returns the one installed before.
IGameMenuHost* SetGameMenuHost(IGameMenuHost* pHost);

class CGameMenuDialog : public CSDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return GAME_MENU_DIALOG_TYPE; }
    // The pad's buttons are not this dialog's while a pad is active.
    int TakesPadInput() override;
    // Pad codes 4 (Start) and 11 (Back) close the menu; others move the selection.
    int OnXPadButtonDown(int nCode) override;
    int IsVerticalMenu() override { return 1; }
    // The hint line of the menu's pad keys.
    void UpdatePadHints() override;

    int IsPausedByMenu() const { return m_bPausedByMenu; }

private:
    void Close();
    void RunCommand(int nId);

    int m_bPausedByMenu = 0;
};

// The template for the game that runs and the pad.
int GameMenuTemplate(bool bChannelGame, bool bNetworkGame, bool bPad);
// Builds and opens the menu; null when its template cannot be built. The dialog stack owns it.
CGameMenuDialog* OpenGameMenuDialog();

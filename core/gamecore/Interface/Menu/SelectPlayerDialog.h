#pragma once
// The player selection: the profiles found on disk in a list, an edit field for a new or existing
// name, and buttons to select or delete. Opened at start-up (parameter 0), where it loads the last
// player at once when it may and opens the main screen instead of itself, and from the main screen
// (parameter 1), where the list is always shown. Profiles are reached through the profile host.
// Main thread only.
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/PlayerProfileHost.h"

class CSListBox;

// Control ids of the template.
constexpr int ID_PLAYER_LIST = 1240;
constexpr int ID_PLAYER_NAME_EDIT = 1241;
constexpr int ID_PLAYER_SELECT_BUTTON = 1005;
constexpr int ID_PLAYER_DELETE_BUTTON = 1366;
// Our own back button: to the main screen it was opened from; at start-up, where there is nothing to go
// back to, it leaves the game (the exit question). Escape presses it.
constexpr int ID_PLAYER_BACK_BUTTON = 1469;
constexpr int PLAYER_NAME_MAX_LENGTH = 256;
constexpr int DIALOG_TYPE_SELECT_PLAYER = 7;

class CSelectPlayerDialog : public CMainMenuDialog {
public:
    CSelectPlayerDialog();
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return DIALOG_TYPE_SELECT_PLAYER; }

    // The profiles in list order (tests and the pad help read them).
    const CSArray<SPlayerProfileEntry>& GetPlayers() const { return m_arrPlayers; }
    // The deletion question's answer (-1 until answered).
    CMessageBoxAnswer* GetDeleteAnswer() const { return m_pDeleteAnswer.Get(); }

private:
    // 0 when the last player loaded at once (the main screen opened instead), else 1.
    int OnInitDialog(int nParameter);
    void FillList();
    // Loads the typed or selected profile, or creates a new one, and opens the main screen.
    void SelectPlayer();
    int FindPlayer(const CSStringW& strName) const;
    void CreatePlayer(const CSStringW& strName);
    void OpenMainScreen();
    void GoBack();
    void AskDeletePlayer();
    void DeleteSelectedPlayer();
    // The list when it takes part (present, enabled, visible), else null.
    CSListBox* UsableList();

    CSArray<SPlayerProfileEntry> m_arrPlayers;
    MessageBoxAnswer m_pDeleteAnswer;
    int m_bFromMainScreen = 0;
};

CMainMenuDialog* CreateSelectPlayerDialog();
// Shows a message of the front end with an OK button, over a backdrop while a game runs.
void ShowMenuMessage(const CSStringW& strText);
// The low disk space warning, given on the first call of the run only.
void CheckDiskSpaceOnce();
// A name the player may not take: blanks and tabs only, or holding '<'.
bool IsInvalidPlayerName(const CSStringW& strName);

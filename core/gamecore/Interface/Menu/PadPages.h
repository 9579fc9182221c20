#pragma once
// The small pages beside the main screen: the controller question a pad user gets at start-up, the page
// that explains the pad (it pauses a running game while it is open), and the information page shown
// before the program connects to the online service. Main thread only.
#include "gamecore/Interface/Menu/MainMenuDialogs.h"

constexpr int ID_CONTROLLER_PAD = 1288;
constexpr int ID_CONTROLLER_MOUSE = 1289;
constexpr int ID_ENTER_NETWORK_CONTINUE = 1007;
constexpr int MAIN_MENU_ENTER_NETWORK_PAD = 15622;
constexpr int PAD_HELP_IN_GAME_TEMPLATE = 15669;
constexpr int DIALOG_TYPE_SELECT_CONTROLLER = 2;
constexpr int DIALOG_TYPE_PAD_HELP = 3;
constexpr int DIALOG_TYPE_ENTER_NETWORK = 4;

// 0 while the pad is used, so the cursor is hidden over the front end's pad-aware screens; else 1.
int ShowsCursorUnlessPad();

// The cursor is hidden over these pages while the pad is used.
class CPadPageDialog : public CMainMenuDialog {
public:
    int ShowsCursor() override { return ShowsCursorUnlessPad(); }
    // The cursor goes to the page's top-right corner; no control is selected.
    void SelectInitialItem(int nUnused, int bPreferDefault, int bPlaySound) override;
};

class CSelectControllerDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return DIALOG_TYPE_SELECT_CONTROLLER; }
};

class CXHelpDialog : public CPadPageDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int OnXPadButtonDown(int nCode) override;
    int GetDialogType() override { return DIALOG_TYPE_PAD_HELP; }
    void UpdatePadHints() override;
    int HasPausedGame() const { return m_bPausedGame; }

private:
    int m_bPausedGame = 0;
};

class CEnterNetworkDialog : public CPadPageDialog {
public:
    int GetTemplateId(int nDialogId, int nParameter) override;
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int OnXPadButtonDown(int nCode) override;
    int GetDialogType() override { return DIALOG_TYPE_ENTER_NETWORK; }
    void UpdatePadHints() override;
};

CMainMenuDialog* CreateSelectControllerDialog();
CMainMenuDialog* CreateXHelpDialog();
CMainMenuDialog* CreateEnterNetworkDialog();
// The pad help over a running game, from the in-game menu; not a switch of the main menu.
void OpenPadHelpInGame();
// The information page when "Interface"\"ShowEnterNetworkInfo" asks for it (a missing value is written
// as 0) and the language has its text, else the connection; with bSkip the connection at once.
void ShowEnterNetworkInfoOrConnect(int bSkip);

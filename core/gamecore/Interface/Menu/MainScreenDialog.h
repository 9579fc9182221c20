#pragma once
// The main screen, the hub of the front end: new game, load, network game, options, pad help and
// change of player. A new game goes straight to the character customisation when there is one
// campaign, else to the campaign choice. Main thread only.
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/PadPages.h"

constexpr int ID_MAIN_NEW_GAME = 1155;
constexpr int ID_MAIN_LOAD = 1006;
constexpr int ID_MAIN_NETWORK = 1007;
constexpr int ID_MAIN_OPTIONS = 1012;
constexpr int ID_MAIN_PAD_HELP = 1291;
constexpr int ID_MAIN_CHANGE_PLAYER = 1469;
// Our own entry beside the network game's: the hosts of network games on the local network.
constexpr int ID_MAIN_LOCAL_NETWORK = 1008;
constexpr int MAIN_MENU_OPTIONS = 15520;
constexpr int MAIN_MENU_PAD_HELP = 15667;
constexpr int MAIN_MENU_ENTER_NETWORK = 15621;
// Templates of the main screen in pad mode and in user-folder mode.
constexpr int MAIN_SCREEN_PAD_TEMPLATE = 15668;
constexpr int MAIN_SCREEN_USER_FOLDER_TEMPLATE = 15708;
// The save and load dialog's parameter: load mode 2, returning to the main screen.
constexpr int SAVE_LOAD_FROM_MAIN_SCREEN = (MAIN_MENU_SCREEN << 16) | 2;
constexpr int DIALOG_TYPE_MAIN_SCREEN = 1;
// The version line; built in code, nothing refers to it by id.
constexpr int ID_VERSION_LINE = -1;
// Our own line naming the player whose profile is in use, filled when the template has it.
constexpr int ID_MAIN_PLAYER_NAME = 1190;

class CMainScreenDialog : public CMainMenuDialog {
public:
    int GetTemplateId(int nDialogId, int nParameter) override;
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return DIALOG_TYPE_MAIN_SCREEN; }
    int IsVerticalMenu() override { return 1; }
    int ShowsCursor() override { return ShowsCursorUnlessPad(); }
    // With the pad the new-game button is selected first.
    void SelectInitialItem(int nUnused, int bPreferDefault, int bPlaySound) override;
    void UpdatePadHints() override;

private:
    void ShowPlayerName();
    // The version line, then a network entry or a save asked for on the command line; 0 when one of
    // them takes the main screen's place.
    int OnInitDialog();
    // The program's version at the screen's bottom-left corner, when the language has its format.
    void CreateVersionLine();
    void StartNewGame();
};

CMainMenuDialog* CreateMainScreenDialog();
// The file system's name of a save named on the command line: relative to the user folder when inside
// it; an absolute path is registered under its own folder and file name, relative to the folder above
// its own (a file at the root under its bare name). Either separator is accepted.
CSStringA MakeCommandLineSaveName(const char* szName, const char* szUserFolder);

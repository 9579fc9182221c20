#include "tools/lib/DemoMenuDialogs.h"

#include "tools/lib/DialogTemplateWriter.h"

#include <string>
#include <utility>

namespace {

// The screens' dialog and control ids, as the game's front end asks for them.
const std::pair<const char*, int> MENU_IDS[] = {
    {"IDD_SELECT_PLAYER", 105}, {"IDC_PLAYERS", 1240}, {"IDC_PLAYER_NAME", 1241}, {"IDC_SELECT_PLAYER", 1005},
    {"IDC_DELETE_PLAYER", 1366}, {"IDD_MAIN", 103}, {"IDD_MAIN_USER", 15708}, {"IDC_NEW_GAME", 1155},
    {"IDC_LOAD_GAME", 1006}, {"IDC_NETWORK", 1007}, {"IDC_OPTIONS", 1012}, {"IDC_CHANGE_PLAYER", 1469},
};

// A column of buttons of the main screen, from the top.
const std::pair<const char*, const char*> MAIN_BUTTONS[] = {
    {"IDC_NEW_GAME", "New game"}, {"IDC_LOAD_GAME", "Load game"}, {"IDC_NETWORK", "Network game"},
    {"IDC_OPTIONS", "Options"}, {"IDC_CHANGE_PLAYER", "Change player"},
};

void AddSelectPlayer(CDialogTemplateWriter& dialogs)
{
    dialogs.BeginDialog("IDD_SELECT_PLAYER", 312, 184, 400, 400, "WS_POPUP | WS_VISIBLE");
    dialogs.Control("LISTBOX", false, "", "IDC_PLAYERS", 20, 20, 360, 250, "WS_VISIBLE");
    dialogs.Control("EDITTEXT", false, "", "IDC_PLAYER_NAME", 20, 290, 360, 24, "WS_VISIBLE");
    dialogs.Control("PUSHBUTTON", true, "Select", "IDC_SELECT_PLAYER", 20, 340, 170, 36, "WS_VISIBLE");
    dialogs.Control("PUSHBUTTON", true, "Delete", "IDC_DELETE_PLAYER", 210, 340, 170, 36, "WS_VISIBLE");
    dialogs.EndDialog();
}

void AddMainScreen(CDialogTemplateWriter& dialogs, const char* szName)
{
    dialogs.BeginDialog(szName, 362, 204, 300, 360, "WS_POPUP | WS_VISIBLE");
    int y = 20;
    for (const auto& [szId, szText] : MAIN_BUTTONS) {
        dialogs.Control("PUSHBUTTON", true, szText, szId, 30, y, 240, 44, "WS_VISIBLE");
        y += 64;
    }
    dialogs.EndDialog();
}

} // namespace

void AddDemoMenuDialogs(CDialogTemplateWriter& dialogs)
{
    for (const auto& [szName, nId] : MENU_IDS)
        dialogs.Define(szName, nId);
    AddSelectPlayer(dialogs);
    AddMainScreen(dialogs, "IDD_MAIN");
    AddMainScreen(dialogs, "IDD_MAIN_USER");
}

#include "tools/lib/OptionsScreenTemplates.h"

#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/OptionsDialog.h"
#include "tools/lib/DialogTemplateWriter.h"

#include <string>

void AddOptionsScreenTemplates(CDialogTemplateWriter& writer)
{
    int nSymbol = 0;
    auto define = [&](int nId) {
        const std::string strName = "IDC_OPT_" + std::to_string(nId) + "_" + std::to_string(nSymbol++);
        writer.Define(strName, nId);
        return strName;
    };
    auto check = [&](int nId, int y) {
        writer.GenericControl("Check", define(nId), "Button", "BS_AUTOCHECKBOX | WS_VISIBLE", 10, y, 100, 12);
    };
    auto slider = [&](int nId, int y) {
        writer.GenericControl("", define(nId), "msctls_trackbar32", "WS_VISIBLE", 120, y, 150, 12);
    };
    auto combo = [&](int nId, int y) {
        writer.Control("COMBOBOX", false, "", define(nId), 280, y, 100, 80, "CBS_DROPDOWNLIST | WS_VISIBLE");
    };
    auto button = [&](int nId, int x, int y) {
        writer.Control("PUSHBUTTON", true, "Button", define(nId), x, y, 60, 16, "WS_VISIBLE");
    };

    for (const int nFrame : {MAIN_MENU_OPTIONS_DIALOG, OPTIONS_IN_GAME_TEMPLATE}) {
        const std::string strFrame = "IDD_OPTIONS_" + std::to_string(nFrame);
        writer.Define(strFrame, nFrame);
        writer.BeginDialog(strFrame, 0, 0, 600, 440, "WS_VISIBLE");
        writer.GenericControl("", define(ID_OPTIONS_TABS), "SysTabControl32", "WS_VISIBLE", 10, 10, 580, 380);
        button(IDOK, 10, 410);
        button(IDCANCEL, 80, 410);
        button(ID_OPTIONS_DEFAULTS, 150, 410);
        if (nFrame == MAIN_MENU_OPTIONS_DIALOG)
            button(ID_MENU_BACK, 220, 410);
        writer.EndDialog();
    }

    auto page = [&](int nTemplate) {
        const std::string strName = "IDD_OPTIONS_PAGE_" + std::to_string(nTemplate);
        writer.Define(strName, nTemplate);
        writer.BeginDialog(strName, 0, 0, 560, 340);
    };
    page(15541);
    check(ID_OPT_WINDOWED, 10);
    check(ID_OPT_ONLY_4X3, 30);
    combo(ID_OPT_RESOLUTION, 10);
    combo(ID_OPT_MULTISAMPLE, 100);
    writer.Control("LTEXT", true, "AA", define(ID_OPT_MULTISAMPLE_LABEL), 390, 100, 40, 12, "WS_VISIBLE");
    slider(ID_OPT_DETAIL_PRESET, 50);
    slider(ID_OPT_GAMMA, 70);
    slider(ID_OPT_VIEW_DISTANCE, 90);
    slider(ID_OPT_DETAIL_DISTANCE, 110);
    slider(ID_OPT_HDR, 130);
    slider(ID_OPT_QUALITY, 150);
    check(ID_OPT_SHADOWS, 170);
    check(ID_OPT_HORIZON, 190);
    check(ID_OPT_RENDER_SWITCH_B, 210);
    check(ID_OPT_HDR_SWITCH, 230);
    writer.EndDialog();

    page(15521);
    slider(ID_OPT_CAMERA_SENSITIVITY, 10);
    int y = 30;
    for (const int nId : {9229, 9232, 9251, 9249, 9233, 9234, 13705, 13706, 13707, 1194, ID_OPT_AUTOSAVE})
        check(nId, y += 18);
    slider(ID_OPT_CONSOLE_SPEED, 30);
    slider(ID_OPT_AUTOSAVE_MINUTES, 50);
    writer.EndDialog();

    page(15529);
    writer.Control("LISTBOX", false, "", define(ID_OPT_ACTIONS), 10, 10, 150, 300, "WS_VISIBLE | LBS_NOTIFY");
    writer.Control("LISTBOX", false, "", define(ID_OPT_PRIMARY_KEYS), 170, 10, 150, 300, "WS_VISIBLE | LBS_NOTIFY");
    writer.Control("LISTBOX", false, "", define(ID_OPT_ALTERNATE_KEYS), 330, 10, 150, 300, "WS_VISIBLE | LBS_NOTIFY");
    writer.EndDialog();

    page(15524);
    y = 10;
    for (const int nId : {ID_OPT_VOLUME_GLOBAL, ID_OPT_VOLUME_MUSIC, 1269, 1270, 1277})
        slider(nId, y += 18);
    for (const int nId : {1273, 1276, 1278})
        check(nId, y += 18);
    writer.EndDialog();

    page(15523);
    check(ID_OPT_VOICE, 10);
    combo(ID_OPT_CODEC, 10);
    check(ID_OPT_CHAT_LOGS, 30);
    check(ID_OPT_NETWORK_FLAG, 50);
    check(ID_OPT_OWN_PORT, 70);
    writer.Control("EDITTEXT", false, "", define(ID_OPT_PORT), 120, 70, 80, 14, "WS_VISIBLE");
    check(ID_OPT_NAT, 90);
    writer.Control("EDITTEXT", false, "", define(ID_OPT_NAT_ADDRESS), 120, 90, 160, 14, "WS_VISIBLE");
    button(ID_OPT_VOICE_TEST, 10, 120);
    button(ID_OPT_DELETE_CHAT_LOGS, 80, 120);
    button(ID_OPT_CONNECTION_INFO, 150, 120);
    writer.EndDialog();

    page(15709);
    writer.Control("LTEXT", true, "", define(ID_OPT_CREDITS), 10, 10, 400, 300, "WS_VISIBLE");
    writer.EndDialog();
}

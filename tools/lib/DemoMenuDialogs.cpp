#include "tools/lib/DemoMenuDialogs.h"

#include "tools/lib/DialogTemplateWriter.h"

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

namespace {

// The screens' dialog and control ids, as the game's front end asks for them.
const std::pair<const char*, int> MENU_IDS[] = {
    {"IDD_SELECT_PLAYER", 105}, {"IDC_PLAYERS", 1240}, {"IDC_PLAYER_NAME", 1241}, {"IDC_SELECT_PLAYER", 1005},
    {"IDC_DELETE_PLAYER", 1366}, {"IDD_MAIN", 103}, {"IDD_MAIN_USER", 15708}, {"IDC_NEW_GAME", 1155},
    {"IDC_LOAD_GAME", 1006}, {"IDC_NETWORK", 1007}, {"IDC_OPTIONS", 1012}, {"IDC_CHANGE_PLAYER", 1469},
    {"IDC_EXIT", 1000}, {"IDC_MAIN_PLAYER_NAME", 1190}, {"IDD_SAVE_LOAD", 15530}, {"IDC_SAVES", 1369}, {"IDC_SAVE_TITLE", 1177},
    {"IDC_SAVE", 1463}, {"IDC_LOAD", 1370}, {"IDC_SAVE_PREVIEW_FRAME", 1029}, {"IDC_DELETE_SAVE", 1464}, {"IDC_BACK", 2}, {"IDD_SLIDE_SHOW", DEMO_SLIDE_SHOW_DIALOG},
    {"IDD_CUSTOMIZE_CHARACTER", 120}, {"IDD_CUSTOMIZE_CHARACTER_PAD", 15696}, {"IDC_CUSTOMIZE_TEMPLATE", 1204}, {"IDC_CUSTOMIZE_TEMPLATE_PREVIOUS", 1148},
    {"IDC_CUSTOMIZE_TEMPLATE_NEXT", 1203}, {"IDC_CUSTOMIZE_DIFFICULTY", 1314}, {"IDC_CUSTOMIZE_DIFFICULTY_PREVIOUS", 1315},
    {"IDC_CUSTOMIZE_DIFFICULTY_NEXT", 1313}, {"IDC_CUSTOMIZE_ACCEPT", 1004}, {"IDC_MENU_BACK", 1469},
    {"IDC_CUSTOMIZE_PREVIEW", 1470}, {"IDC_CUSTOMIZE_PREVIEW_BEFORE", 1199},
    {"IDC_CUSTOMIZE_BODY", 1205}, {"IDC_CUSTOMIZE_BODY_PREVIOUS", 1149}, {"IDC_CUSTOMIZE_BODY_NEXT", 1206},
    {"IDC_CUSTOMIZE_HAIR", 1207}, {"IDC_CUSTOMIZE_HAIR_PREVIOUS", 1150}, {"IDC_CUSTOMIZE_HAIR_NEXT", 1208},
    {"IDC_CUSTOMIZE_HAIR_COLOUR", 1209}, {"IDC_CUSTOMIZE_HAIR_COLOUR_PREVIOUS", 1151}, {"IDC_CUSTOMIZE_HAIR_COLOUR_NEXT", 1210},
    {"IDC_CUSTOMIZE_SKIN", 1211}, {"IDC_CUSTOMIZE_SKIN_PREVIOUS", 1152}, {"IDC_CUSTOMIZE_SKIN_NEXT", 1213},
    {"IDC_CUSTOMIZE_EYES", 1212}, {"IDC_CUSTOMIZE_EYES_PREVIOUS", 1153}, {"IDC_CUSTOMIZE_EYES_NEXT", 1214},
    {"IDC_CUSTOMIZE_LOOKS", 1215}, {"IDC_CUSTOMIZE_LOOKS_PREVIOUS", 1154}, {"IDC_CUSTOMIZE_LOOKS_NEXT", 1216},
    {"IDC_CUSTOMIZE_SLIDER0", 1157}, {"IDC_CUSTOMIZE_SLIDER1", 1158}, {"IDC_CUSTOMIZE_SLIDER2", 1159},
    {"IDC_CUSTOMIZE_SLIDER3", 1160}, {"IDC_CUSTOMIZE_SLIDER0_LABEL", 1217}, {"IDC_CUSTOMIZE_SLIDER1_LABEL", 1218},
    {"IDC_CUSTOMIZE_SLIDER2_LABEL", 1219}, {"IDC_CUSTOMIZE_SLIDER3_LABEL", 1220},
    {"IDD_ZN_SELECT_SERVER", 112}, {"IDC_ZN_SERVERS", 1051}, {"IDC_ZN_SERVER_NAME", 1156}, {"IDC_ZN_SERVER_ADDRESS", 1157},
    {"IDC_ZN_ADD_SERVER", 1018}, {"IDC_ZN_REMOVE_SERVER", 133}, {"IDC_ZN_CONNECT", 1429},
    {"IDD_NETWORK_HOSTS", 15730}, {"IDC_NETWORK_HOSTS", 1051}, {"IDC_NETWORK_HOSTS_SEARCH", 1018},
    {"IDC_NETWORK_HOSTS_JOIN", 1429}, {"IDC_LOCAL_NETWORK", 1008},
    {"IDD_SAVE_LOAD_PAD", 15700}, {"IDD_SAVE_IN_GAME", 157}, {"IDD_LOAD_IN_GAME", 15542}, {"IDD_SAVE_IN_GAME_PAD", 15701},
    {"IDD_LOAD_IN_GAME_PAD", 15703}, {"IDD_GAME_MENU_PAD", 15684},
    {"IDD_GAME_MENU", 15553}, {"IDC_GAME_MENU_SAVE", 1004}, {"IDC_GAME_MENU_LOAD", 1006}, {"IDC_GAME_MENU_END_GAME", 1007},
    // Resume is a command of no screen of its own: it only closes the menu.
    {"IDC_GAME_MENU_RESUME", 1000}, {"IDC_GAME_MENU_OPTIONS", 1012},
};

// A column of buttons of the main screen, from the top.
const std::pair<const char*, const char*> MAIN_BUTTONS[] = {
    {"IDC_NEW_GAME", "New game"}, {"IDC_LOAD_GAME", "Load game"}, {"IDC_NETWORK", "Network game"},
    {"IDC_OPTIONS", "Options"}, {"IDC_CHANGE_PLAYER", "Change player"}, {"IDC_EXIT", "Exit"},
    // Last, so that the buttons above keep their places.
    {"IDC_LOCAL_NETWORK", "Local network games"},
};

// The single-player game's in-game menu, from the top.
const std::pair<const char*, const char*> GAME_MENU_BUTTONS[] = {
    {"IDC_GAME_MENU_RESUME", "translateGameMenuResume"}, {"IDC_GAME_MENU_SAVE", "translateGameMenuSave"},
    {"IDC_GAME_MENU_LOAD", "translateGameMenuLoad"},     {"IDC_GAME_MENU_OPTIONS", "translateGameMenuOptions"},
    {"IDC_GAME_MENU_END_GAME", "translateGameMenuEndGame"},
};

void AddSelectPlayer(CDialogTemplateWriter& dialogs)
{
    dialogs.BeginDialog("IDD_SELECT_PLAYER", 312, 114, 400, 470, "WS_POPUP | WS_VISIBLE");
    dialogs.Control("CTEXT", true, "translateSelectPlayerTitle", "IDC_STATIC", 20, 14, 360, 28, "WS_VISIBLE");
    dialogs.Control("LTEXT", true, "translateSelectPlayerListLabel", "IDC_STATIC", 20, 50, 360, 20, "WS_VISIBLE");
    dialogs.Control("LISTBOX", false, "", "IDC_PLAYERS", 20, 74, 360, 240, "WS_VISIBLE");
    dialogs.Control("LTEXT", true, "translateSelectPlayerNameLabel", "IDC_STATIC", 20, 332, 360, 20, "WS_VISIBLE");
    dialogs.Control("EDITTEXT", false, "", "IDC_PLAYER_NAME", 20, 360, 360, 24, "WS_VISIBLE");
    const char* const arrButtons[][2] = {
        {"IDC_SELECT_PLAYER", "translateSelectPlayerSelect"}, {"IDC_DELETE_PLAYER", "translateSelectPlayerDelete"},
        {"IDC_MENU_BACK", "translateSelectPlayerBack"}};
    int x = 20;
    for (const auto& button : arrButtons) {
        dialogs.Control("PUSHBUTTON", true, button[1], button[0], x, 410, 112, 36, "WS_VISIBLE");
        x += 124;
    }
    dialogs.EndDialog();
}

// A 300-pixel-wide dialog of one column of buttons, 64 pixels apart from the top.
template <size_t N>
void AddButtonColumn(CDialogTemplateWriter& dialogs, const char* szName, int y,
                     const std::pair<const char*, const char*> (&arrButtons)[N])
{
    dialogs.BeginDialog(szName, 362, y, 300, 36 + 64 * int(N), "WS_POPUP | WS_VISIBLE");
    for (size_t i = 0; i < N; ++i)
        dialogs.Control("PUSHBUTTON", true, arrButtons[i].second, arrButtons[i].first, 30, 20 + 64 * int(i), 240, 44,
                        "WS_VISIBLE");
    dialogs.EndDialog();
}

// The main screen: its buttons, and below them the line naming the player whose profile is in use.
void AddMainScreen(CDialogTemplateWriter& dialogs, const char* szName)
{
    const int nButtons = int(std::size(MAIN_BUTTONS));
    dialogs.BeginDialog(szName, 362, 174, 300, 66 + 64 * nButtons, "WS_POPUP | WS_VISIBLE");
    for (int i = 0; i < nButtons; ++i)
        dialogs.Control("PUSHBUTTON", true, MAIN_BUTTONS[i].second, MAIN_BUTTONS[i].first, 30, 20 + 64 * i, 240, 44,
                        "WS_VISIBLE");
    dialogs.Control("CTEXT", true, "", "IDC_MAIN_PLAYER_NAME", 20, 24 + 64 * nButtons, 260, 24, "WS_VISIBLE");
    dialogs.EndDialog();
}

// A row of buttons along the foot of a 500-pixel dialog: id and text of each, from the left.
template <size_t N>
void AddButtonRow(CDialogTemplateWriter& dialogs, const char* const (&arrButtons)[N][2])
{
    int x = 20;
    for (const auto& button : arrButtons) {
        dialogs.Control("PUSHBUTTON", true, button[1], button[0], x, 340, 100, 36, "WS_VISIBLE");
        x += 120;
    }
}

// The save and load dialog: the saves on the left and the selected save's preview on the right; a
// dialog that saves has the new save's title and Save, one that loads has Load; both delete and go back.
// Each button keeps its place whichever of Save and Load is there.
void AddSaveLoad(CDialogTemplateWriter& dialogs, const char* szName, bool bSave)
{
    dialogs.BeginDialog(szName, 262, 184, 700, 400, "WS_POPUP | WS_VISIBLE");
    dialogs.Control("LISTBOX", false, "", "IDC_SAVES", 20, 20, 460, 250, "WS_VISIBLE");
    dialogs.Control("LTEXT", true, "", "IDC_SAVE_PREVIEW_FRAME", 500, 20, 180, 250, "NOT WS_VISIBLE");
    if (bSave)
        dialogs.Control("EDITTEXT", false, "", "IDC_SAVE_TITLE", 20, 290, 460, 24, "WS_VISIBLE");
    const char* const arrButtons[][2] = {{"IDC_SAVE", "translateSaveLoadButtonSave"},
                                         {"IDC_LOAD", "translateSaveLoadButtonLoad"},
                                         {"IDC_DELETE_SAVE", "translateSaveLoadButtonDelete"},
                                         {"IDC_BACK", "translateSaveLoadButtonBack"}};
    int x = 20;
    for (const auto& button : arrButtons) {
        const bool bOther = std::string(button[0]) == (bSave ? "IDC_LOAD" : "IDC_SAVE");
        if (!bOther)
            dialogs.Control("PUSHBUTTON", true, button[1], button[0], x, 340, 100, 36, "WS_VISIBLE");
        x += 120;
    }
    dialogs.EndDialog();
}

// The customisation that starts a campaign: the hero's preview on the left; on the right a row for the
// hero, each of its looks and the difficulty, each with its label and its previous and next buttons, the
// looks' sliders, and the start and back buttons (the pad's form is alike).
void AddCustomizeCharacter(CDialogTemplateWriter& dialogs, const char* szName)
{
    dialogs.BeginDialog(szName, 62, 84, 900, 600, "WS_POPUP | WS_VISIBLE");
    dialogs.Control("LTEXT", true, "", "IDC_CUSTOMIZE_PREVIEW", 20, 20, 360, 520, "NOT WS_VISIBLE");
    dialogs.Control("LTEXT", true, "", "IDC_CUSTOMIZE_PREVIEW_BEFORE", 20, 540, 360, 20, "NOT WS_VISIBLE");
    const char* const arrRows[][2] = {
        {"IDC_CUSTOMIZE_TEMPLATE", "translateCustomizeLabelHero"},
        {"IDC_CUSTOMIZE_BODY", "translateCustomizeLabelBody"},
        {"IDC_CUSTOMIZE_HAIR", "translateCustomizeLabelHair"},
        {"IDC_CUSTOMIZE_HAIR_COLOUR", "translateCustomizeLabelHairColour"},
        {"IDC_CUSTOMIZE_SKIN", "translateCustomizeLabelSkin"},
        {"IDC_CUSTOMIZE_EYES", "translateCustomizeLabelEyes"},
        {"IDC_CUSTOMIZE_LOOKS", "translateCustomizeLabelLooks"},
        {"IDC_CUSTOMIZE_DIFFICULTY", "translateCustomizeLabelDifficulty"}};
    int y = 20;
    for (const auto& [szRow, szLabel] : arrRows) {
        const std::string strRow = szRow;
        dialogs.Control("LTEXT", true, szLabel, "IDC_STATIC", 400, y + 8, 150, 24, "WS_VISIBLE");
        dialogs.Control("PUSHBUTTON", true, "<", strRow + "_PREVIOUS", 560, y, 40, 36, "WS_VISIBLE");
        dialogs.Control("CTEXT", true, "", strRow, 610, y + 8, 220, 24);
        dialogs.Control("PUSHBUTTON", true, ">", strRow + "_NEXT", 840, y, 40, 36, "WS_VISIBLE");
        y += 46;
    }
    for (int nSlider = 0; nSlider < 4; ++nSlider) {
        const std::string strSlider = "IDC_CUSTOMIZE_SLIDER" + std::to_string(nSlider);
        dialogs.Control("LTEXT", true, "", strSlider + "_LABEL", 400, y + 2, 150, 20);
        dialogs.GenericControl("", strSlider, "msctls_trackbar32", "WS_VISIBLE", 560, y + 4, 320, 14);
        y += 30;
    }
    dialogs.Control("PUSHBUTTON", true, "translateCustomizeStart", "IDC_CUSTOMIZE_ACCEPT", 400, 540, 220, 40, "WS_VISIBLE");
    dialogs.Control("PUSHBUTTON", true, "translateCustomizeBack", "IDC_MENU_BACK", 660, 540, 220, 40, "WS_VISIBLE");
    dialogs.EndDialog();
}

// The online service's server choice, where the way in starts: the known servers, a new one's name and
// address under their labels, and add, remove, connect and back.
void AddSelectServer(CDialogTemplateWriter& dialogs)
{
    dialogs.BeginDialog("IDD_ZN_SELECT_SERVER", 262, 184, 500, 400, "WS_POPUP | WS_VISIBLE");
    dialogs.Control("LISTBOX", false, "", "IDC_ZN_SERVERS", 20, 20, 460, 180, "WS_VISIBLE");
    dialogs.Control("LTEXT", true, "translateZNSelectServerNameLabel", "IDC_STATIC", 20, 210, 220, 24, "WS_VISIBLE");
    dialogs.Control("LTEXT", true, "translateZNSelectServerAddressLabel", "IDC_STATIC", 260, 210, 220, 24, "WS_VISIBLE");
    dialogs.Control("EDITTEXT", false, "", "IDC_ZN_SERVER_NAME", 20, 240, 220, 24, "WS_VISIBLE");
    dialogs.Control("EDITTEXT", false, "", "IDC_ZN_SERVER_ADDRESS", 260, 240, 220, 24, "WS_VISIBLE");
    const char* const arrButtons[][2] = {
        {"IDC_ZN_ADD_SERVER", "Add"}, {"IDC_ZN_REMOVE_SERVER", "Remove"}, {"IDC_ZN_CONNECT", "Connect"}, {"IDC_MENU_BACK", "Back"}};
    AddButtonRow(dialogs, arrButtons);
    dialogs.EndDialog();
}

// The hosts of network games on the local network: the list, and search again, join and back.
void AddNetworkHosts(CDialogTemplateWriter& dialogs)
{
    dialogs.BeginDialog("IDD_NETWORK_HOSTS", 262, 184, 500, 400, "WS_POPUP | WS_VISIBLE");
    dialogs.Control("LISTBOX", false, "", "IDC_NETWORK_HOSTS", 20, 20, 460, 240, "WS_VISIBLE");
    const char* const arrButtons[][2] = {
        {"IDC_NETWORK_HOSTS_SEARCH", "Search"}, {"IDC_NETWORK_HOSTS_JOIN", "Join"}, {"IDC_MENU_BACK", "Back"}};
    AddButtonRow(dialogs, arrButtons);
    dialogs.EndDialog();
}

} // namespace

uint32_t DemoSlideTexel(int nSlide, int x, int y)
{
    // Dusk over the moor, then night: the slide's colour, lighter towards the horizon in its middle.
    const uint32_t arrColours[DEMO_SLIDE_COUNT] = {0xE08040, 0x4060C0};
    const uint32_t nColour = arrColours[nSlide % DEMO_SLIDE_COUNT];
    const int nLight = 160 + 95 * (DEMO_SLIDE_HEIGHT / 2 - std::abs(y - DEMO_SLIDE_HEIGHT / 2)) / (DEMO_SLIDE_HEIGHT / 2);
    uint32_t nTexel = 0xFF000000u;
    for (int nShift = 0; nShift < 24; nShift += 8)
        nTexel |= (((nColour >> nShift) & 0xFF) * uint32_t(nLight) / 255 + uint32_t(x % 128 == 0 ? 8 : 0)) << nShift;
    return nTexel;
}

void AddBenchmarkConfigDialog(CDialogTemplateWriter& dialogs)
{
    const std::pair<const char*, int> arrIds[] = {
        {"IDD_BENCHMARK_CONFIG", 15587}, {"IDC_BENCHMARK_TYPE", 1012}, {"IDC_BENCHMARK_DETAILS", 1079},
        {"IDC_BENCHMARK_SHADERS", 1142}, {"IDC_BENCHMARK_SHADER_TEST", 1143}, {"IDC_BENCHMARK_RESOLUTION", 1011},
        {"IDC_BENCHMARK_WINDOWED", 1009}, {"IDC_BENCHMARK_AA", 1013}};
    for (const auto& [szName, nId] : arrIds)
        dialogs.Define(szName, nId);
    dialogs.BeginDialog("IDD_BENCHMARK_CONFIG", 0, 0, 420, 330, "WS_POPUP | WS_VISIBLE");
    dialogs.Control("GROUPBOX", true, "translateBenchmarkGameplayTest", "IDC_STATIC", 10, 10, 400, 90, "WS_VISIBLE");
    dialogs.Control("LTEXT", true, "translateBenchmarkType", "IDC_STATIC", 20, 30, 150, 20, "WS_VISIBLE");
    dialogs.Control("COMBOBOX", false, "", "IDC_BENCHMARK_TYPE", 180, 30, 220, 80, "CBS_DROPDOWNLIST | WS_VISIBLE");
    dialogs.Control("LTEXT", true, "translateOptionsGraphicDetailsLevel", "IDC_STATIC", 20, 60, 150, 20, "WS_VISIBLE");
    dialogs.Control("COMBOBOX", false, "", "IDC_BENCHMARK_DETAILS", 180, 60, 220, 80, "CBS_DROPDOWNLIST | WS_VISIBLE");
    dialogs.Control("GROUPBOX", true, "translateBenchmarkShadersTest", "IDC_STATIC", 10, 110, 400, 50, "WS_VISIBLE");
    dialogs.Control("COMBOBOX", false, "", "IDC_BENCHMARK_SHADERS", 20, 130, 260, 80, "CBS_DROPDOWNLIST | WS_VISIBLE");
    dialogs.Control("PUSHBUTTON", true, "translatePixelShaderTest", "IDC_BENCHMARK_SHADER_TEST", 290, 130, 110, 20,
                    "WS_VISIBLE");
    dialogs.Control("GROUPBOX", true, "translateBenchmarkVideoOptions", "IDC_STATIC", 10, 170, 400, 110, "WS_VISIBLE");
    dialogs.Control("LTEXT", true, "translateOptionsResolution", "IDC_STATIC", 20, 190, 150, 20, "WS_VISIBLE");
    dialogs.Control("COMBOBOX", false, "", "IDC_BENCHMARK_RESOLUTION", 180, 190, 220, 80, "CBS_DROPDOWNLIST | WS_VISIBLE");
    dialogs.GenericControl("translateOptionsWindowedMode", "IDC_BENCHMARK_WINDOWED", "Button",
                           "BS_AUTOCHECKBOX | WS_VISIBLE", 20, 220, 200, 20);
    dialogs.Control("LTEXT", true, "translateOptionsAAMode", "IDC_STATIC", 20, 250, 150, 20, "WS_VISIBLE");
    dialogs.Control("COMBOBOX", false, "", "IDC_BENCHMARK_AA", 180, 250, 220, 80, "CBS_DROPDOWNLIST | WS_VISIBLE");
    dialogs.Control("DEFPUSHBUTTON", true, "translateBenchmarkStart", "IDOK", 200, 295, 100, 24, "WS_VISIBLE");
    dialogs.Control("PUSHBUTTON", true, "translateDialogButtonCancel", "IDCANCEL", 310, 295, 100, 24, "WS_VISIBLE");
    dialogs.EndDialog();
}

void AddDemoMenuDialogs(CDialogTemplateWriter& dialogs)
{
    for (const auto& [szName, nId] : MENU_IDS)
        dialogs.Define(szName, nId);
    AddSelectPlayer(dialogs);
    AddMainScreen(dialogs, "IDD_MAIN");
    AddMainScreen(dialogs, "IDD_MAIN_USER");
    // The front end's and the running game's save and load dialogs, in their mouse and pad forms, share
    // one layout; the front end only loads.
    for (const char* szName : {"IDD_SAVE_LOAD", "IDD_SAVE_LOAD_PAD", "IDD_LOAD_IN_GAME", "IDD_LOAD_IN_GAME_PAD"})
        AddSaveLoad(dialogs, szName, false);
    for (const char* szName : {"IDD_SAVE_IN_GAME", "IDD_SAVE_IN_GAME_PAD"})
        AddSaveLoad(dialogs, szName, true);
    for (const char* szName : {"IDD_CUSTOMIZE_CHARACTER", "IDD_CUSTOMIZE_CHARACTER_PAD"})
        AddCustomizeCharacter(dialogs, szName);
    AddSelectServer(dialogs);
    AddNetworkHosts(dialogs);
    AddButtonColumn(dialogs, "IDD_GAME_MENU", 206, GAME_MENU_BUTTONS);
    AddBenchmarkConfigDialog(dialogs);
    AddButtonColumn(dialogs, "IDD_GAME_MENU_PAD", 206, GAME_MENU_BUTTONS);
    // The slide show makes its own picture and button.
    dialogs.BeginDialog("IDD_SLIDE_SHOW", 0, 0, 1024, 768, "WS_POPUP | WS_VISIBLE");
    dialogs.EndDialog();
}

#include "tools/lib/DemoMenuDialogs.h"

#include "gamecore/Interface/Game/GameMenuDialog.h"
#include "gamecore/Interface/Menu/BenchmarkConfigDialog.h"
#include "gamecore/Interface/Menu/ChooseCampaignDialog.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "gamecore/Interface/Menu/IntroDialog.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/MainScreenDialog.h"
#include "gamecore/Interface/Menu/SaveLoadDialog.h"
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"
#include "gamecore/Interface/Online/NetworkHostListDialog.h"
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"
#include "tools/lib/DialogTemplateWriter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

namespace {

// The screens' dialog and control ids, as the game's front end asks for them.
const std::pair<const char*, int> MENU_IDS[] = {
    {"IDD_SELECT_PLAYER", MAIN_MENU_SELECT_PLAYER}, {"IDC_PLAYERS", ID_PLAYER_LIST},
    {"IDC_PLAYER_NAME", ID_PLAYER_NAME_EDIT}, {"IDC_SELECT_PLAYER", ID_PLAYER_SELECT_BUTTON},
    {"IDC_DELETE_PLAYER", ID_PLAYER_DELETE_BUTTON}, {"IDD_MAIN", MAIN_MENU_SCREEN},
    {"IDD_MAIN_USER", MAIN_SCREEN_USER_FOLDER_TEMPLATE}, {"IDC_NEW_GAME", ID_MAIN_NEW_GAME},
    {"IDC_LOAD_GAME", ID_MAIN_LOAD}, {"IDC_NETWORK", ID_MAIN_NETWORK}, {"IDC_OPTIONS", ID_MAIN_OPTIONS},
    {"IDC_CHANGE_PLAYER", ID_MAIN_CHANGE_PLAYER}, {"IDC_EXIT", ID_EXIT_BUTTON},
    {"IDC_MAIN_PLAYER_NAME", ID_MAIN_PLAYER_NAME}, {"IDD_SAVE_LOAD", MAIN_MENU_SAVE_LOAD},
    {"IDC_SAVES", ID_SAVE_LIST}, {"IDC_SAVE_TITLE", ID_SAVE_TITLE_EDIT}, {"IDC_SAVE", ID_SAVE_BUTTON},
    {"IDC_LOAD", ID_LOAD_BUTTON}, {"IDC_SAVE_PREVIEW_FRAME", ID_SAVE_PREVIEW_FRAME},
    {"IDC_DELETE_SAVE", ID_DELETE_SAVE_BUTTON}, {"IDC_BACK", ID_SAVE_LOAD_CANCEL},
    {"IDD_SLIDE_SHOW", MAIN_MENU_SLIDE_SHOW}, {"IDD_INTRO", MAIN_MENU_INTRO}, {"IDD_CUSTOMIZE_CHARACTER", MAIN_MENU_CUSTOMIZE_CHARACTER},
    {"IDD_CUSTOMIZE_CHARACTER_PAD", MAIN_MENU_CUSTOMIZE_CHARACTER_PAD},
    {"IDC_CUSTOMIZE_TEMPLATE", CUSTOMIZE_ROW_IDS[ROW_TEMPLATE].nValue},
    {"IDC_CUSTOMIZE_TEMPLATE_PREVIOUS", CUSTOMIZE_ROW_IDS[ROW_TEMPLATE].nPrevious},
    {"IDC_CUSTOMIZE_TEMPLATE_NEXT", CUSTOMIZE_ROW_IDS[ROW_TEMPLATE].nNext},
    {"IDC_CUSTOMIZE_DIFFICULTY", CUSTOMIZE_ROW_IDS[ROW_DIFFICULTY].nValue},
    {"IDC_CUSTOMIZE_DIFFICULTY_PREVIOUS", CUSTOMIZE_ROW_IDS[ROW_DIFFICULTY].nPrevious},
    {"IDC_CUSTOMIZE_DIFFICULTY_NEXT", CUSTOMIZE_ROW_IDS[ROW_DIFFICULTY].nNext},
    {"IDC_CUSTOMIZE_ACCEPT", ID_CUSTOMIZE_ACCEPT}, {"IDC_MENU_BACK", ID_MENU_BACK},
    {"IDC_CUSTOMIZE_PREVIEW", ID_CUSTOMIZE_PREVIEW}, {"IDC_CUSTOMIZE_PREVIEW_BEFORE", ID_CUSTOMIZE_PREVIEW_BELOW},
    {"IDC_CUSTOMIZE_BODY", CUSTOMIZE_ROW_IDS[ROW_BODY].nValue},
    {"IDC_CUSTOMIZE_BODY_PREVIOUS", CUSTOMIZE_ROW_IDS[ROW_BODY].nPrevious},
    {"IDC_CUSTOMIZE_BODY_NEXT", CUSTOMIZE_ROW_IDS[ROW_BODY].nNext},
    {"IDC_CUSTOMIZE_HAIR", CUSTOMIZE_ROW_IDS[ROW_HAIR].nValue},
    {"IDC_CUSTOMIZE_HAIR_PREVIOUS", CUSTOMIZE_ROW_IDS[ROW_HAIR].nPrevious},
    {"IDC_CUSTOMIZE_HAIR_NEXT", CUSTOMIZE_ROW_IDS[ROW_HAIR].nNext},
    {"IDC_CUSTOMIZE_HAIR_COLOUR", CUSTOMIZE_ROW_IDS[ROW_HAIR_COLOUR].nValue},
    {"IDC_CUSTOMIZE_HAIR_COLOUR_PREVIOUS", CUSTOMIZE_ROW_IDS[ROW_HAIR_COLOUR].nPrevious},
    {"IDC_CUSTOMIZE_HAIR_COLOUR_NEXT", CUSTOMIZE_ROW_IDS[ROW_HAIR_COLOUR].nNext},
    {"IDC_CUSTOMIZE_SKIN", CUSTOMIZE_ROW_IDS[ROW_SKIN_COLOUR].nValue},
    {"IDC_CUSTOMIZE_SKIN_PREVIOUS", CUSTOMIZE_ROW_IDS[ROW_SKIN_COLOUR].nPrevious},
    {"IDC_CUSTOMIZE_SKIN_NEXT", CUSTOMIZE_ROW_IDS[ROW_SKIN_COLOUR].nNext},
    {"IDC_CUSTOMIZE_EYES", CUSTOMIZE_ROW_IDS[ROW_EYE_COLOUR].nValue},
    {"IDC_CUSTOMIZE_EYES_PREVIOUS", CUSTOMIZE_ROW_IDS[ROW_EYE_COLOUR].nPrevious},
    {"IDC_CUSTOMIZE_EYES_NEXT", CUSTOMIZE_ROW_IDS[ROW_EYE_COLOUR].nNext},
    {"IDC_CUSTOMIZE_LOOKS", CUSTOMIZE_ROW_IDS[ROW_SCALER_GROUP].nValue},
    {"IDC_CUSTOMIZE_LOOKS_PREVIOUS", CUSTOMIZE_ROW_IDS[ROW_SCALER_GROUP].nPrevious},
    {"IDC_CUSTOMIZE_LOOKS_NEXT", CUSTOMIZE_ROW_IDS[ROW_SCALER_GROUP].nNext},
    {"IDC_CUSTOMIZE_SLIDER0", ID_CUSTOMIZE_FIRST_SLIDER}, {"IDC_CUSTOMIZE_SLIDER1", ID_CUSTOMIZE_FIRST_SLIDER + 1},
    {"IDC_CUSTOMIZE_SLIDER2", ID_CUSTOMIZE_FIRST_SLIDER + 2}, {"IDC_CUSTOMIZE_SLIDER3", ID_CUSTOMIZE_FIRST_SLIDER + 3},
    {"IDC_CUSTOMIZE_SLIDER0_LABEL", ID_CUSTOMIZE_FIRST_SLIDER_LABEL},
    {"IDC_CUSTOMIZE_SLIDER1_LABEL", ID_CUSTOMIZE_FIRST_SLIDER_LABEL + 1},
    {"IDC_CUSTOMIZE_SLIDER2_LABEL", ID_CUSTOMIZE_FIRST_SLIDER_LABEL + 2},
    {"IDC_CUSTOMIZE_SLIDER3_LABEL", ID_CUSTOMIZE_FIRST_SLIDER_LABEL + 3},
    {"IDD_ZN_SELECT_SERVER", ZN_DIALOG_SELECT_SERVER}, {"IDC_ZN_SERVERS", ID_ZN_SERVER_LIST},
    {"IDC_ZN_SERVER_NAME", ID_ZN_SERVER_NAME}, {"IDC_ZN_SERVER_ADDRESS", ID_ZN_SERVER_ADDRESS},
    {"IDC_ZN_ADD_SERVER", ID_ZN_ADD_SERVER}, {"IDC_ZN_REMOVE_SERVER", ID_ZN_REMOVE_SERVER},
    {"IDC_ZN_CONNECT", ID_ZN_CONNECT}, {"IDD_NETWORK_HOSTS", NETWORK_DIALOG_HOST_LIST},
    {"IDC_NETWORK_HOSTS", ID_NETWORK_HOSTS}, {"IDC_NETWORK_HOSTS_SEARCH", ID_NETWORK_HOSTS_SEARCH},
    {"IDC_NETWORK_HOSTS_JOIN", ID_NETWORK_HOSTS_JOIN}, {"IDC_NETWORK_HOSTS_STATUS", ID_NETWORK_HOSTS_STATUS}, {"IDC_LOCAL_NETWORK", ID_MAIN_LOCAL_NETWORK},
    {"IDD_SAVE_LOAD_PAD", MAIN_MENU_SAVE_LOAD_PAD}, {"IDD_SAVE_IN_GAME", SAVE_IN_GAME_TEMPLATE},
    {"IDD_LOAD_IN_GAME", LOAD_IN_GAME_TEMPLATE}, {"IDD_SAVE_IN_GAME_PAD", SAVE_IN_GAME_PAD_TEMPLATE},
    {"IDD_LOAD_IN_GAME_PAD", LOAD_IN_GAME_PAD_TEMPLATE}, {"IDD_GAME_MENU_PAD", GAME_MENU_TEMPLATE_SINGLE_PAD},
    {"IDD_GAME_MENU", GAME_MENU_TEMPLATE_SINGLE}, {"IDC_GAME_MENU_SAVE", GAME_MENU_SAVE},
    {"IDC_GAME_MENU_LOAD", GAME_MENU_LOAD}, {"IDC_GAME_MENU_END_GAME", GAME_MENU_END_GAME},
    {"IDC_GAME_MENU_RESUME", GAME_MENU_RESUME}, {"IDC_GAME_MENU_OPTIONS", GAME_MENU_OPTIONS},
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

// A field of one line keeps its caret in view: a name longer than the field scrolls along as it is typed.
constexpr const char* SINGLE_LINE_EDIT = "WS_VISIBLE | ES_AUTOHSCROLL";

void AddSelectPlayer(CDialogTemplateWriter& dialogs)
{
    // Its panel reaches as far below the buttons as above the title, so that it keeps to the middle.
    dialogs.BeginDialog("IDD_SELECT_PLAYER", 312, 114, 400, 540, ShownDialogStyle(312, 114, 400, 540));
    dialogs.Control("CTEXT", true, "translateSelectPlayerTitle", "IDC_STATIC", 20, 14, 360, 28, "WS_VISIBLE");
    dialogs.Control("LTEXT", true, "translateSelectPlayerListLabel", "IDC_STATIC", 20, 50, 360, 20, "WS_VISIBLE");
    dialogs.Control("LISTBOX", false, "", "IDC_PLAYERS", 20, 74, 360, 240, "WS_VISIBLE");
    dialogs.Control("LTEXT", true, "translateSelectPlayerNameLabel", "IDC_STATIC", 20, 332, 360, 20, "WS_VISIBLE");
    dialogs.Control("EDITTEXT", false, "", "IDC_PLAYER_NAME", 20, 360, 360, 32, SINGLE_LINE_EDIT);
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
    const int h = 36 + 64 * int(N);
    dialogs.BeginDialog(szName, 362, y, 300, h, ShownDialogStyle(362, y, 300, h));
    for (size_t i = 0; i < N; ++i)
        dialogs.Control("PUSHBUTTON", true, arrButtons[i].second, arrButtons[i].first, 30, 20 + 64 * int(i), 240, 44,
                        "WS_VISIBLE");
    dialogs.EndDialog();
}

// The main screen: the game's name, its buttons, and below them the line naming the player whose
// profile is in use. The name's band makes the panel as high above the middle of the screen as below it.
void AddMainScreen(CDialogTemplateWriter& dialogs, const char* szName)
{
    const int nButtons = int(std::size(MAIN_BUTTONS));
    constexpr int TITLE_BAND = 94;
    const int h = TITLE_BAND + 66 + 64 * nButtons;
    const int y = (768 - h) / 2;
    dialogs.BeginDialog(szName, 362, y, 300, h, ShownDialogStyle(362, y, 300, h));
    dialogs.Control("CTEXT", true, "translateMainWndTitle", "IDC_STATIC", 20, 30, 260, 40, "WS_VISIBLE");
    for (int i = 0; i < nButtons; ++i)
        dialogs.Control("PUSHBUTTON", true, MAIN_BUTTONS[i].second, MAIN_BUTTONS[i].first, 30, TITLE_BAND + 20 + 64 * i,
                        240, 44, "WS_VISIBLE");
    dialogs.Control("CTEXT", true, "", "IDC_MAIN_PLAYER_NAME", 20, TITLE_BAND + 24 + 64 * nButtons, 260, 24, "WS_VISIBLE");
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
        dialogs.Control("EDITTEXT", false, "", "IDC_SAVE_TITLE", 20, 290, 460, 24, SINGLE_LINE_EDIT);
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
    dialogs.BeginDialog(szName, 62, 84, 900, 600, ShownDialogStyle(62, 84, 900, 600));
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
    dialogs.BeginDialog("IDD_ZN_SELECT_SERVER", 262, 184, 500, 400, ShownDialogStyle(262, 184, 500, 400));
    dialogs.Control("LISTBOX", false, "", "IDC_ZN_SERVERS", 20, 20, 460, 180, "WS_VISIBLE");
    dialogs.Control("LTEXT", true, "translateZNSelectServerNameLabel", "IDC_STATIC", 20, 210, 220, 24, "WS_VISIBLE");
    dialogs.Control("LTEXT", true, "translateZNSelectServerAddressLabel", "IDC_STATIC", 260, 210, 220, 24, "WS_VISIBLE");
    dialogs.Control("EDITTEXT", false, "", "IDC_ZN_SERVER_NAME", 20, 240, 220, 24, SINGLE_LINE_EDIT);
    dialogs.Control("EDITTEXT", false, "", "IDC_ZN_SERVER_ADDRESS", 260, 240, 220, 24, SINGLE_LINE_EDIT);
    const char* const arrButtons[][2] = {
        {"IDC_ZN_ADD_SERVER", "Add"}, {"IDC_ZN_REMOVE_SERVER", "Remove"}, {"IDC_ZN_CONNECT", "Connect"}, {"IDC_MENU_BACK", "Back"}};
    AddButtonRow(dialogs, arrButtons);
    dialogs.EndDialog();
}

// The hosts of network games on the local network: the list, and search again, join and back.
void AddNetworkHosts(CDialogTemplateWriter& dialogs)
{
    dialogs.BeginDialog("IDD_NETWORK_HOSTS", 262, 184, 500, 400, ShownDialogStyle(262, 184, 500, 400));
    dialogs.Control("LISTBOX", false, "", "IDC_NETWORK_HOSTS", 20, 20, 460, 240, "WS_VISIBLE");
    dialogs.Control("LTEXT", true, "", "IDC_NETWORK_HOSTS_STATUS", 20, 270, 460, 24, "WS_VISIBLE");
    const char* const arrButtons[][2] = {
        {"IDC_NETWORK_HOSTS_SEARCH", "Search"}, {"IDC_NETWORK_HOSTS_JOIN", "Join"}, {"IDC_MENU_BACK", "Back"}};
    AddButtonRow(dialogs, arrButtons);
    dialogs.EndDialog();
}

constexpr uint32_t SLIDE_NEXT_MARK = 0xFFF0E6C8u;
constexpr uint32_t SLIDE_NEXT_GROUND = 0xFF202830u;
constexpr int SLIDE_NEXT_FRAME = 3;

// The next button's square: a light frame and a light arrow pointing right on a dark ground; 0 outside it.
uint32_t SlideNextButtonTexel(int x, int y)
{
    const int u = x - DEMO_SLIDE_NEXT_LEFT, v = y - DEMO_SLIDE_NEXT_TOP;
    if (u < 0 || v < 0 || u >= DEMO_SLIDE_NEXT_SIDE || v >= DEMO_SLIDE_NEXT_SIDE)
        return 0;
    const int nFar = DEMO_SLIDE_NEXT_SIDE - 1 - SLIDE_NEXT_FRAME;
    if (u < SLIDE_NEXT_FRAME || v < SLIDE_NEXT_FRAME || u > nFar || v > nFar)
        return SLIDE_NEXT_MARK;
    // The arrow's tip at three quarters across, its back at a quarter, half as tall as the square.
    const int nHalf = DEMO_SLIDE_NEXT_SIDE / 2, nBack = DEMO_SLIDE_NEXT_SIDE / 4, nTip = 3 * DEMO_SLIDE_NEXT_SIDE / 4;
    const bool bArrow = u >= nBack && u <= nTip && std::abs(v - nHalf) * (nTip - nBack) <= (nTip - u) * nBack;
    return bArrow ? SLIDE_NEXT_MARK : SLIDE_NEXT_GROUND;
}

} // namespace

namespace {

uint32_t SlideColour(float r, float g, float b)
{
    const auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f)); };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// A star where a pixel's hash is high enough (the night's sky only).
bool IsStar(int x, int y)
{
    uint32_t n = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    n = (n ^ (n >> 13)) * 1274126177u;
    return (n >> 8) % 1500 == 0;
}

// The front end's picture is the march in the morning, after the two slides' times of day.
constexpr int MORNING_LANDSCAPE = DEMO_SLIDE_COUNT;

// The march at dusk (slide 0), at night (slide 1) and in the morning: a sky that lightens towards the
// hills, the sun setting or high or the moon with the stars over far hills, the near moor dark in front
// with a house on it whose windows are lit at night.
uint32_t SlideLandscape(int nLandscape, int x, int y)
{
    const bool bNight = nLandscape == 1;
    const bool bMorning = nLandscape == MORNING_LANDSCAPE;
    const float fx = float(x), fy = float(y);
    const float fFar = 470.0f + 40.0f * std::sin(fx * 0.006f) + 18.0f * std::sin(fx * 0.017f + 1.3f);
    const float fNear = 560.0f + 30.0f * std::sin(fx * 0.004f + 2.0f) + 12.0f * std::sin(fx * 0.013f);
    const float r = bNight ? 40.0f : bMorning ? 120.0f : 230.0f, g = bNight ? 60.0f : bMorning ? 170.0f : 120.0f,
                b = bNight ? 130.0f : bMorning ? 230.0f : 60.0f;
    // The house on the near moor, its roof a gable.
    const float fHouseGround = 560.0f + 30.0f * std::sin(310.0f * 0.004f + 2.0f) + 12.0f * std::sin(310.0f * 0.013f);
    const bool bWalls = x >= 260 && x < 360 && fy >= fHouseGround - 60.0f && fy < fNear + 4.0f;
    const bool bRoof = fy < fHouseGround - 60.0f && fy >= fHouseGround - 100.0f + std::abs(fx - 310.0f) * 0.8f;
    if (bWalls || bRoof) {
        const bool bWindow = bWalls && ((x >= 278 && x < 296) || (x >= 324 && x < 342)) && fy >= fHouseGround - 44.0f &&
                             fy < fHouseGround - 26.0f;
        return bWindow && bNight ? SlideColour(250, 210, 110) : SlideColour(r * 0.08f, g * 0.08f, b * 0.08f);
    }
    if (fy >= fNear)
        return SlideColour(r * 0.12f, g * 0.14f, b * 0.12f);
    if (fy >= fFar)
        return SlideColour(r * 0.3f, g * 0.32f, b * 0.3f);
    const float fLight = 0.35f + 0.65f * fy / fFar;
    if (bNight) {
        if (std::hypot(fx - 800.0f, fy - 160.0f) < 36.0f)
            return SlideColour(236, 236, 220);
        if (IsStar(x, y))
            return SlideColour(255, 255, 240);
    } else {
        const float fSun = bMorning ? std::hypot(fx - 760.0f, fy - 150.0f) : std::hypot(fx - 700.0f, fy - 440.0f);
        if (fSun < 50.0f)
            return SlideColour(255, 220, 140);
        if (fSun < 140.0f) {
            const float fGlow = 1.0f + 0.5f * (140.0f - fSun) / 90.0f;
            return SlideColour(r * fLight * fGlow, g * fLight * fGlow, b * fLight * fGlow);
        }
    }
    return SlideColour(r * fLight, g * fLight, b * fLight);
}

} // namespace

uint32_t DemoSlideTexel(int nSlide, int x, int y)
{
    if (const uint32_t nButton = SlideNextButtonTexel(x, y))
        return nButton;
    return SlideLandscape(nSlide % DEMO_SLIDE_COUNT, x, y);
}

uint32_t DemoFrontEndTexel(int x, int y)
{
    return SlideLandscape(MORNING_LANDSCAPE, x, y);
}

void AddBenchmarkConfigDialog(CDialogTemplateWriter& dialogs)
{
    const std::pair<const char*, int> arrIds[] = {
        {"IDD_BENCHMARK_CONFIG", MAIN_MENU_BENCHMARK_CONFIG}, {"IDC_BENCHMARK_TYPE", ID_BENCHMARK_SCRIPTS},
        {"IDC_BENCHMARK_DETAILS", ID_BENCHMARK_DETAIL},       {"IDC_BENCHMARK_SHADERS", ID_BENCHMARK_SHADERS},
        {"IDC_BENCHMARK_SHADER_TEST", ID_BENCHMARK_SHADER_TEST}, {"IDC_BENCHMARK_RESOLUTION", ID_BENCHMARK_RESOLUTION},
        {"IDC_BENCHMARK_WINDOWED", ID_BENCHMARK_WINDOWED},    {"IDC_BENCHMARK_AA", ID_BENCHMARK_MULTISAMPLE}};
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
    // So does the intro: its films and pictures across the whole screen.
    dialogs.BeginDialog("IDD_INTRO", 0, 0, 1024, 768, "WS_POPUP | WS_VISIBLE");
    dialogs.EndDialog();
}

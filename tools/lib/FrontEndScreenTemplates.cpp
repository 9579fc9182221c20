#include "tools/lib/FrontEndScreenTemplates.h"

#include "gamecore/Interface/Menu/CheckUpdatesDialogs.h"
#include "gamecore/Interface/Menu/ChooseCampaignDialog.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "gamecore/Interface/Menu/GameLoadProgressDialog.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/MainScreenDialog.h"
#include "gamecore/Interface/Menu/PadPages.h"
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"
#include "tools/lib/ScreenTemplateWriter.h"

#include <utility>

namespace {

// A centred 400-pixel-wide dialog whose buttons stand one below the other, 56 pixels apart, under a
// text of the given height (none when 0): id and text of each button, from the top.
template <int N>
void ButtonPage(CScreenWriter& screen, int nDialogId, int nTextId, int nTextHeight,
                const std::pair<int, const char*> (&arrButtons)[N])
{
    const int nHeight = 40 + nTextHeight + 56 * N;
    screen.Begin(nDialogId, 312, (768 - nHeight) / 2, 400, nHeight);
    if (nTextHeight > 0)
        screen.Text(nTextId, 20, 20, 360, nTextHeight - 10);
    for (int i = 0; i < N; ++i)
        screen.Button(arrButtons[i].first, 50, 20 + nTextHeight + 56 * i, 300, 44, arrButtons[i].second);
    screen.End();
}

// The level load progress: the text and the bar with the companion picture beside it and the effect
// that plays when the bar is full; the full-screen form also has the late background.
void LoadProgress(CScreenWriter& screen, int nDialogId, bool bFullScreen)
{
    if (bFullScreen) {
        screen.Begin(nDialogId, 0, 0, 1024, 768);
        screen.Text(ID_LOAD_PROGRESS_LATE_BACKGROUND, 0, 0, 1024, 768);
        screen.Text(ID_LOAD_PROGRESS_TEXT, 212, 640, 600, 24);
        screen.Progress(ID_LOAD_PROGRESS_BAR, 212, 676, 600, 20);
        screen.Text(ID_LOAD_PROGRESS_COMPANION, 822, 666, 40, 40);
        screen.Text(ID_LOAD_PROGRESS_EFFECT, 212, 676, 600, 20);
    } else {
        screen.Begin(nDialogId, 724, 688, 300, 80);
        screen.Text(ID_LOAD_PROGRESS_TEXT, 10, 8, 280, 24);
        screen.Progress(ID_LOAD_PROGRESS_BAR, 10, 40, 230, 20);
        screen.Text(ID_LOAD_PROGRESS_COMPANION, 250, 30, 40, 40);
        screen.Text(ID_LOAD_PROGRESS_EFFECT, 10, 40, 230, 20);
    }
    screen.End();
}

// The update check: its status and the connection settings and back buttons; the settings page: the
// three ways to connect, the proxy, its user and password, and OK and back.
void CheckUpdates(CScreenWriter& screen)
{
    const std::pair<int, const char*> arrCheck[] = {{ID_UPDATE_CONNECTION_SETTINGS, "Connection settings"},
                                                    {ID_MENU_BACK, "Back"}};
    ButtonPage(screen, MAIN_MENU_CHECK_UPDATES, ID_UPDATE_STATUS_TEXT, 80, arrCheck);
    screen.Begin(MAIN_MENU_CHECK_UPDATES_SETTINGS, 262, 184, 500, 400);
    int y = 20;
    for (const auto& [nId, szText] : {std::pair{ID_UPDATE_RADIO_DIRECT, "Direct"},
                                      {ID_UPDATE_RADIO_PRECONFIGURED, "As the system is set"},
                                      {ID_UPDATE_RADIO_PROXY, "Through a proxy"}}) {
        screen.Button(nId, 20, y, 460, 30, szText);
        y += 40;
    }
    screen.Edit(ID_UPDATE_PROXY_EDIT, 20, y, 460, 24);
    screen.Edit(ID_UPDATE_USER_EDIT, 20, y + 40, 460, 24);
    screen.PasswordEdit(ID_UPDATE_PASSWORD_EDIT, 20, y + 80, 460, 24);
    screen.Button(ID_MENU_SECOND, 20, 340, 170, 36, "OK");
    screen.Button(ID_MENU_BACK, 310, 340, 170, 36, "Back");
    screen.End();
    const std::pair<int, const char*> arrInfo[] = {{ID_MENU_BACK, "Back"}};
    ButtonPage(screen, MAIN_MENU_CHECK_UPDATES_INFO, ID_UPDATE_STATUS_TEXT, 160, arrInfo);
}

// The campaign choice: the campaigns and their information, the difficulty with its label, and start,
// load and back.
void ChooseCampaign(CScreenWriter& screen)
{
    screen.Begin(MAIN_MENU_CHOOSE_CAMPAIGN, 212, 134, 600, 500);
    screen.List(ID_CAMPAIGN_LIST, 20, 20, 270, 360);
    screen.Text(ID_CAMPAIGN_INFO, 310, 20, 270, 360);
    screen.Text(ID_CAMPAIGN_DIFFICULTY_LABEL, 20, 396, 150, 24);
    screen.Combo(ID_CAMPAIGN_DIFFICULTY, 180, 396, 400, 120);
    screen.Button(ID_CAMPAIGN_START, 20, 444, 170, 36, "Start");
    screen.Button(ID_CAMPAIGN_LOAD, 215, 444, 170, 36, "Load");
    screen.Button(ID_MENU_BACK, 410, 444, 170, 36, "Back");
    screen.End();
}

// The creation of a character kept on the service: the preview and the place below it on the left; on
// the right each row of choices under its label (value between its previous and next buttons: the race,
// the hero, the body, the looks, the colours and the group of the sliders; such a character has no
// difficulty), the looks' sliders with their labels, the description with its companion, and accept and
// back.
void CreateNetworkCharacter(CScreenWriter& screen, int nDialogId)
{
    // Labels in the rows' order; a character kept on the service has no difficulty, so the rows end
    // before it.
    const char* const arrLabels[ROW_DIFFICULTY] = {
        "translateCustomizeLabelRace", "translateCustomizeLabelHero",       "translateCustomizeLabelBody",
        "translateCustomizeLabelHair", "translateCustomizeLabelHairColour", "translateCustomizeLabelSkin",
        "translateCustomizeLabelEyes", "translateCustomizeLabelLooks"};
    screen.Begin(nDialogId, 12, 4, 1000, 760);
    screen.Text(ID_CUSTOMIZE_PREVIEW, 20, 20, 360, 600);
    screen.Text(ID_CUSTOMIZE_PREVIEW_BELOW, 20, 630, 360, 20);
    int y = 20;
    for (int nRow = ROW_RACE; nRow < ROW_DIFFICULTY; ++nRow) {
        const SCustomizeRow& row = CUSTOMIZE_ROW_IDS[nRow];
        screen.Label(400, y + 5, 120, 20, arrLabels[nRow]);
        screen.Button(row.nPrevious, 524, y, 36, 30, "<");
        screen.Text(row.nValue, 568, y + 5, 130, 20);
        screen.Button(row.nNext, 706, y, 36, 30, ">");
        y += 40;
    }
    for (int nSlider = 0; nSlider < 4; ++nSlider) {
        screen.Text(ID_CUSTOMIZE_FIRST_SLIDER_LABEL + nSlider, 760, 20 + 40 * nSlider, 220, 20);
        screen.Slider(ID_CUSTOMIZE_FIRST_SLIDER + nSlider, 760, 40 + 40 * nSlider - 16, 220, 14);
    }
    screen.Text(ID_CUSTOMIZE_DESCRIPTION, 400, 400, 580, 200);
    screen.Text(ID_CUSTOMIZE_DESCRIPTION_COMPANION, 400, 610, 580, 60);
    screen.Button(ID_CUSTOMIZE_ACCEPT, 400, 700, 170, 36, "Accept");
    screen.Button(ID_MENU_BACK, 810, 700, 170, 36, "Back");
    screen.End();
}

// The notice of another game version: the service's version and the game's, its update information and
// close.
void InvalidVersion(CScreenWriter& screen)
{
    screen.Begin(ZN_TEMPLATE_INVALID_VERSION, 312, 234, 400, 300);
    screen.Text(ID_MENU_PAGE_TEXT, 20, 20, 360, 120);
    screen.Button(ID_ZN_UPDATE_INFO, 20, 240, 170, 36, "Update");
    screen.Button(ID_ZN_CLOSE_NOTICE, 210, 240, 170, 36, "Close");
    screen.End();
}

} // namespace

void AddFrontEndScreenTemplates(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, "FRONT");
    LoadProgress(screen, LOAD_PROGRESS_LEVEL_TEMPLATE, true);
    LoadProgress(screen, LOAD_PROGRESS_CORNER_TEMPLATE, false);
    CheckUpdates(screen);
    const std::pair<int, const char*> arrControllers[] = {{ID_CONTROLLER_PAD, "Pad"},
                                                          {ID_CONTROLLER_MOUSE, "Mouse and keyboard"}};
    ButtonPage(screen, MAIN_MENU_SELECT_CONTROLLER, 0, 0, arrControllers);
    const std::pair<int, const char*> arrHelp[] = {{ID_MENU_BACK, "Back"}};
    for (int nDialogId : {MAIN_MENU_PAD_HELP, PAD_HELP_IN_GAME_TEMPLATE})
        ButtonPage(screen, nDialogId, ID_MENU_PAGE_TEXT, 300, arrHelp);
    const std::pair<int, const char*> arrNetwork[] = {{ID_ENTER_NETWORK_CONTINUE, "Continue"}, {ID_MENU_BACK, "Back"}};
    for (int nDialogId : {MAIN_MENU_ENTER_NETWORK, MAIN_MENU_ENTER_NETWORK_PAD})
        ButtonPage(screen, nDialogId, ID_MENU_PAGE_TEXT, 120, arrNetwork);
    const std::pair<int, const char*> arrPadMain[] = {
        {ID_MAIN_NEW_GAME, "New game"}, {ID_MAIN_LOAD, "Load game"},           {ID_MAIN_NETWORK, "Network game"},
        {ID_MAIN_OPTIONS, "Options"},   {ID_MAIN_PAD_HELP, "Pad help"},        {ID_MAIN_CHANGE_PLAYER, "Change player"},
        {ID_EXIT_BUTTON, "Exit"}};
    ButtonPage(screen, MAIN_SCREEN_PAD_TEMPLATE, 0, 0, arrPadMain);
    ChooseCampaign(screen);
    for (int nDialogId : {MAIN_MENU_CREATE_NETWORK_CHARACTER, MAIN_MENU_CREATE_NETWORK_CHARACTER_PAD})
        CreateNetworkCharacter(screen, nDialogId);
    InvalidVersion(screen);
}

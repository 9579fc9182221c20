#include "tools/lib/FrontEndScreenTemplates.h"

#include "tools/lib/ScreenTemplateWriter.h"

#include <utility>

namespace {

constexpr int ID_BACK = 1469;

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
        screen.Text(27329, 0, 0, 1024, 768);
        screen.Text(1387, 212, 640, 600, 24);
        screen.Progress(1388, 212, 676, 600, 20);
        screen.Text(1006, 822, 666, 40, 40);
        screen.Text(1196, 212, 676, 600, 20);
    } else {
        screen.Begin(nDialogId, 724, 688, 300, 80);
        screen.Text(1387, 10, 8, 280, 24);
        screen.Progress(1388, 10, 40, 230, 20);
        screen.Text(1006, 250, 30, 40, 40);
        screen.Text(1196, 10, 40, 230, 20);
    }
    screen.End();
}

// The update check: its status and the connection settings and back buttons; the settings page: the
// three ways to connect, the proxy, its user and password, and OK and back.
void CheckUpdates(CScreenWriter& screen)
{
    const std::pair<int, const char*> arrCheck[] = {{1012, "Connection settings"}, {ID_BACK, "Back"}};
    ButtonPage(screen, 15618, 1107, 80, arrCheck);
    screen.Begin(15619, 262, 184, 500, 400);
    int y = 20;
    for (const auto& [nId, szText] : {std::pair{1129, "Direct"}, {1130, "As the system is set"}, {1131, "Through a proxy"}}) {
        screen.Button(nId, 20, y, 460, 30, szText);
        y += 40;
    }
    screen.Edit(1132, 20, y, 460, 24);
    screen.Edit(1380, 20, y + 40, 460, 24);
    screen.PasswordEdit(1242, 20, y + 80, 460, 24);
    screen.Button(1470, 20, 340, 170, 36, "OK");
    screen.Button(ID_BACK, 310, 340, 170, 36, "Back");
    screen.End();
    const std::pair<int, const char*> arrInfo[] = {{ID_BACK, "Back"}};
    ButtonPage(screen, 15620, 1107, 160, arrInfo);
}

// The campaign choice: the campaigns and their information, the difficulty with its label, and start,
// load and back.
void ChooseCampaign(CScreenWriter& screen)
{
    screen.Begin(165, 212, 134, 600, 500);
    screen.List(1427, 20, 20, 270, 360);
    screen.Text(1426, 310, 20, 270, 360);
    screen.Text(1317, 20, 396, 150, 24);
    screen.Combo(1016, 180, 396, 400, 120);
    screen.Button(1004, 20, 444, 170, 36, "Start");
    screen.Button(1006, 215, 444, 170, 36, "Load");
    screen.Button(ID_BACK, 410, 444, 170, 36, "Back");
    screen.End();
}

// The creation of a character kept on the service: the preview and the place below it on the left; on
// the right each row of choices under its label (value between its previous and next buttons: the race,
// the hero, the body, the looks, the colours and the group of the sliders; such a character has no
// difficulty), the looks' sliders with their labels, the description with its companion, and accept and
// back.
void CreateNetworkCharacter(CScreenWriter& screen, int nDialogId)
{
    struct SRow {
        int nValue, nPrevious, nNext;
        const char* szLabel;
    };
    const SRow arrRows[] = {{1202, 1147, 1201, "translateCustomizeLabelRace"},
                            {1204, 1148, 1203, "translateCustomizeLabelHero"},
                            {1205, 1149, 1206, "translateCustomizeLabelBody"},
                            {1207, 1150, 1208, "translateCustomizeLabelHair"},
                            {1209, 1151, 1210, "translateCustomizeLabelHairColour"},
                            {1211, 1152, 1213, "translateCustomizeLabelSkin"},
                            {1212, 1153, 1214, "translateCustomizeLabelEyes"},
                            {1215, 1154, 1216, "translateCustomizeLabelLooks"}};
    screen.Begin(nDialogId, 12, 4, 1000, 760);
    screen.Text(1470, 20, 20, 360, 600);
    screen.Text(1199, 20, 630, 360, 20);
    int y = 20;
    for (const SRow& row : arrRows) {
        screen.Label(400, y + 5, 120, 20, row.szLabel);
        screen.Button(row.nPrevious, 524, y, 36, 30, "<");
        screen.Text(row.nValue, 568, y + 5, 130, 20);
        screen.Button(row.nNext, 706, y, 36, 30, ">");
        y += 40;
    }
    for (int nSlider = 0; nSlider < 4; ++nSlider) {
        screen.Text(1217 + nSlider, 760, 20 + 40 * nSlider, 220, 20);
        screen.Slider(1157 + nSlider, 760, 40 + 40 * nSlider - 16, 220, 14);
    }
    screen.Text(1221, 400, 400, 580, 200);
    screen.Text(1290, 400, 610, 580, 60);
    screen.Button(1004, 400, 700, 170, 36, "Accept");
    screen.Button(ID_BACK, 810, 700, 170, 36, "Back");
    screen.End();
}

// The notice of another game version: the service's version and the game's, its update information and
// close.
void InvalidVersion(CScreenWriter& screen)
{
    screen.Begin(15689, 312, 234, 400, 300);
    screen.Text(1107, 20, 20, 360, 120);
    screen.Button(1012, 20, 240, 170, 36, "Update");
    screen.Button(1417, 210, 240, 170, 36, "Close");
    screen.End();
}

} // namespace

void AddFrontEndScreenTemplates(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, "FRONT");
    LoadProgress(screen, 15578, true);
    LoadProgress(screen, 15644, false);
    CheckUpdates(screen);
    const std::pair<int, const char*> arrControllers[] = {{1288, "Pad"}, {1289, "Mouse and keyboard"}};
    ButtonPage(screen, 15666, 0, 0, arrControllers);
    const std::pair<int, const char*> arrHelp[] = {{ID_BACK, "Back"}};
    for (int nDialogId : {15667, 15669})
        ButtonPage(screen, nDialogId, 1107, 300, arrHelp);
    const std::pair<int, const char*> arrNetwork[] = {{1007, "Continue"}, {ID_BACK, "Back"}};
    for (int nDialogId : {15621, 15622})
        ButtonPage(screen, nDialogId, 1107, 120, arrNetwork);
    const std::pair<int, const char*> arrPadMain[] = {{1155, "New game"}, {1006, "Load game"}, {1007, "Network game"},
                                                      {1012, "Options"},  {1291, "Pad help"},  {ID_BACK, "Change player"},
                                                      {1000, "Exit"}};
    ButtonPage(screen, 15668, 0, 0, arrPadMain);
    ChooseCampaign(screen);
    for (int nDialogId : {15682, 15697})
        CreateNetworkCharacter(screen, nDialogId);
    InvalidVersion(screen);
}

/*
 * Writes the dialog templates of the options screen: two frames that share one layout, and six
 * pages that go inside their tabs. Control runs from AddOptionsScreenTemplates, which makes one
 * CScreenWriter and one COptionsPageWriter around it, through one function for each page; the
 * credits page is written in place. The page writer keeps a vertical cursor that BeginPage resets
 * and each row moves down, so the order of calls in a page function is the order of its rows. Code
 * that needs free placement draws on the same screen writer directly, which leaves the cursor
 * alone.
 */
#include "tools/lib/OptionsScreenTemplates.h"

#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/OptionsDialog.h"
#include "tools/lib/ScreenTemplateWriter.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace {

// Each page is a column of rows: a label on the left and its control on the right, or a checkbox with
// its caption across the row.
constexpr int LABEL_X = 20;
// The label column ends at 20 + 250 = 270 and the controls run from 290 to 630, inside the page's
// width of 660. Change these widths together, since a checkbox row spans the sum of both.
constexpr int LABEL_W = 250;
constexpr int CONTROL_X = 290;
constexpr int CONTROL_W = 340;
constexpr int ROW_H = 22;
constexpr int ROW_STEP = 30;

// Lays a page's rows out from the top through the screen writer.
class COptionsPageWriter {
public:
    explicit COptionsPageWriter(CScreenWriter& screen) : m_screen(screen) {}

    // Opens a template and puts the cursor back at the top. One writer serves all the pages, so
    // without the reset a page would start where the last one's rows ended.
    void BeginPage(int nTemplate)
    {
        m_screen.BeginNamed("IDD_OPTIONS_PAGE_" + std::to_string(nTemplate), nTemplate, 0, 0, 660, 400, "");
        m_y = 10;
    }
    void EndPage() { m_screen.End(); }
    // Places a label at the cursor but does not move it, because the control of the same row still
    // has to go beside it; Slider, Combo and Edit move on afterwards. A label given an id is
    // written as a text item under that id, so that it can be addressed at run time. Any negative
    // id means a plain label, while 0 would count as an id.
    void Label(const char* szLabel, int nLabelId = -1)
    {
        if (nLabelId < 0)
            m_screen.Label(LABEL_X, m_y + 2, LABEL_W, ROW_H, szLabel);
        else
            m_screen.Text(nLabelId, LABEL_X, m_y + 2, LABEL_W, ROW_H, szLabel);
    }
    void Check(int nId, const char* szCaption)
    {
        m_screen.Check(nId, LABEL_X, m_y, LABEL_W + CONTROL_W, ROW_H, szCaption);
        m_y += ROW_STEP;
    }
    void Slider(int nId, const char* szLabel, int nLabelId = -1)
    {
        Label(szLabel, nLabelId);
        // The slider is 14 high and starts 4 down, which centres it in the row: 4 + 14 + 4 = 22.
        m_screen.Slider(nId, CONTROL_X, m_y + 4, CONTROL_W, 14);
        m_y += ROW_STEP;
    }
    void Combo(int nId, const char* szLabel, int nLabelId = -1)
    {
        Label(szLabel, nLabelId);
        // The height of 160 is far more than a row, as in Win32 templates, where a drop-down
        // combo's height includes its opened list. The cursor still moves by a single row, so the
        // next rows lie under that area.
        m_screen.Combo(nId, CONTROL_X, m_y, CONTROL_W, 160);
        m_y += ROW_STEP;
    }
    void Edit(int nId, const char* szLabel)
    {
        Label(szLabel);
        m_screen.Edit(nId, CONTROL_X, m_y, CONTROL_W, ROW_H);
        m_y += ROW_STEP;
    }
    // A row of buttons of equal width.
    void Buttons(std::initializer_list<std::pair<int, const char*>> buttons)
    {
        // Three buttons stand at x = 20, 225 and 430, the last ending at 620. A fourth would begin
        // at 635 and run past the page's width of 660.
        int x = LABEL_X;
        for (const auto& [nId, szCaption] : buttons) {
            m_screen.Button(nId, x, m_y, 190, 30, szCaption);
            x += 205;
        }
        m_y += 40;
    }
    void Skip(int nPixels) { m_y += nPixels; }
    CScreenWriter& Screen() { return m_screen; }

private:
    // Held by reference and not owned: the screen writer must outlive this object.
    CScreenWriter& m_screen;
    int m_y = 0;
};

// The frame: the pages' tabs, and along the foot OK, the page's defaults and the way out (Back to the
// main screen in the front end, Cancel back to the game menu in a game).
void AddOptionsFrame(CScreenWriter& screen, int nFrame)
{
    // The position centres the 700 x 540 frame on a 1024 x 768 screen: (1024 - 700) / 2 = 162 and
    // (768 - 540) / 2 = 114. The style is built from the same four numbers, so change them in both
    // places.
    screen.BeginNamed("IDD_OPTIONS_" + std::to_string(nFrame), nFrame, 162, 114, 700, 540,
                      ShownDialogStyle(162, 114, 700, 540).c_str());
    screen.Tabs(ID_OPTIONS_TABS, 10, 10, 680, 460);
    // The id and the caption of the leave button are chosen by the same test and must stay a pair.
    const int nLeave = nFrame == MAIN_MENU_OPTIONS_DIALOG ? ID_MENU_BACK : IDCANCEL;
    const char* szLeave = nFrame == MAIN_MENU_OPTIONS_DIALOG ? "translateOptionsButtonBack" : "translateOptionsButtonCancel";
    const std::pair<int, const char*> arrButtons[] = {
        {IDOK, "translateOptionsButtonOK"}, {ID_OPTIONS_DEFAULTS, "translateOptionsButtonDefaults"}, {nLeave, szLeave}};
    int x = 20;
    for (const auto& [nId, szCaption] : arrButtons) {
        screen.Button(nId, x, 484, 210, 40, szCaption);
        x += 225;
    }
    screen.End();
}

void AddGraphicsPage(COptionsPageWriter& page)
{
    page.BeginPage(OPTIONS_GRAPHICS_PAGE_TEMPLATE);
    page.Check(ID_OPT_WINDOWED, "translateOptionsLabelWindowed");
    page.Check(ID_OPT_ONLY_4X3, "translateOptionsLabelOnly4To3");
    page.Combo(ID_OPT_RESOLUTION, "translateOptionsLabelResolution");
    page.Combo(ID_OPT_MULTISAMPLE, "translateOptionsLabelAntialiasing", ID_OPT_MULTISAMPLE_LABEL);
    page.Slider(ID_OPT_DETAIL_PRESET, "translateOptionsLabelDetails");
    page.Slider(ID_OPT_GAMMA, "translateOptionsLabelGamma", ID_OPT_GAMMA_LABEL);
    page.Slider(ID_OPT_VIEW_DISTANCE, "translateOptionsLabelViewDistance");
    page.Slider(ID_OPT_DETAIL_DISTANCE, "translateOptionsLabelDetailDistance");
    page.Slider(ID_OPT_HDR, "translateOptionsLabelHdr");
    page.Slider(ID_OPT_QUALITY, "translateOptionsLabelQuality");
    page.Check(ID_OPT_SHADOWS, "translateOptionsLabelShadows");
    page.Check(ID_OPT_HORIZON, "translateOptionsLabelHorizon");
    page.Check(ID_OPT_RENDER_SWITCH_B, "translateOptionsLabelRenderSwitch");
    page.Check(ID_OPT_HDR_SWITCH, "translateOptionsLabelHdrSwitch");
    page.EndPage();
}

void AddInterfacePage(COptionsPageWriter& page)
{
    page.BeginPage(OPTIONS_INTERFACE_PAGE_TEMPLATE);
    page.Slider(ID_OPT_CAMERA_SENSITIVITY, "translateOptionsLabelCameraSensitivity");
    page.Slider(ID_OPT_CONSOLE_SPEED, "translateOptionsLabelConsoleSpeed");
    const std::pair<int, const char*> arrChecks[] = {
        {ID_OPT_REVERSE_MOUSE, "translateOptionsLabelReverseMouse"},      {ID_OPT_HARDWARE_CURSOR, "translateOptionsLabelHardwareCursor"},
        {ID_OPT_DIALOG_TEXTS, "translateOptionsLabelDialogTexts"},       {ID_OPT_AUTO_JOIN, "translateOptionsLabelAutoJoin"},
        {ID_OPT_INVERT_VERTICAL, "translateOptionsLabelInvertVertical"},    {ID_OPT_INVERT_HORIZONTAL, "translateOptionsLabelInvertHorizontal"},
        {ID_OPT_HIT_INFO, "translateOptionsLabelHitInfo"},          {ID_OPT_AUTO_AIM_SHOOT, "translateOptionsLabelAutoAimShoot"},
        {ID_OPT_AUTO_AIM_MAGIC, "translateOptionsLabelAutoAimMagic"},     {ID_OPT_WHEEL_SCROLLS_COMMANDS, "translateOptionsLabelWheelScrollsCommands"}};
    for (const auto& [nId, szCaption] : arrChecks)
        page.Check(nId, szCaption);
    // The autosave checkbox's caption names the interval; the dialog writes it.
    page.Check(ID_OPT_AUTOSAVE, "translateOptionsAutosaveFormat");
    page.Slider(ID_OPT_AUTOSAVE_MINUTES, "translateOptionsLabelAutosaveMinutes");
    page.EndPage();
}

void AddKeysPage(COptionsPageWriter& page)
{
    // This is the same writer the page uses, so items added through it land in the template that
    // BeginPage opens. The three headings share a line because Label puts its text at 10 + 2 = 12,
    // the y given to the other two. The lists share one top and height so that their rows can line
    // up.
    CScreenWriter& screen = page.Screen();
    page.BeginPage(OPTIONS_KEYBOARD_PAGE_TEMPLATE);
    page.Label("translateOptionsLabelAction");
    screen.Label(300, 12, 160, ROW_H, "translateOptionsLabelPrimaryKey");
    screen.Label(480, 12, 160, ROW_H, "translateOptionsLabelAlternateKey");
    screen.List(ID_OPT_ACTIONS, 20, 40, 270, 340, "LBS_NOTIFY");
    screen.List(ID_OPT_PRIMARY_KEYS, 300, 40, 170, 340, "LBS_NOTIFY");
    screen.List(ID_OPT_ALTERNATE_KEYS, 480, 40, 170, 340, "LBS_NOTIFY");
    page.EndPage();
}

void AddSoundPage(COptionsPageWriter& page)
{
    page.BeginPage(OPTIONS_SOUND_PAGE_TEMPLATE);
    page.Slider(ID_OPT_VOLUME_GLOBAL, "translateOptionsLabelVolumeGlobal");
    page.Slider(ID_OPT_VOLUME_MUSIC, "translateOptionsLabelVolumeMusic");
    page.Slider(ID_OPT_VOLUME_EFFECTS, "translateOptionsLabelVolumeEffects");
    page.Slider(ID_OPT_VOLUME_SPEECH, "translateOptionsLabelVolumeSpeech");
    page.Slider(ID_OPT_VOLUME_ENVIRONMENT, "translateOptionsLabelVolumeEnvironment");
    page.Check(ID_OPT_PLAY_MUSIC, "translateOptionsLabelPlayMusic");
    page.Check(ID_OPT_SWAP_CHANNELS, "translateOptionsLabelSwapChannels");
    page.Check(ID_OPT_ENVIRONMENT_EFFECTS, "translateOptionsLabelEnvironmentEffects");
    page.EndPage();
}

void AddNetworkPage(COptionsPageWriter& page)
{
    page.BeginPage(OPTIONS_NETWORK_PAGE_TEMPLATE);
    page.Check(ID_OPT_VOICE, "translateOptionsLabelVoice");
    page.Combo(ID_OPT_CODEC, "translateOptionsLabelCodec");
    page.Check(ID_OPT_CHAT_LOGS, "translateOptionsLabelChatLogs");
    page.Check(ID_OPT_NETWORK_FLAG, "translateOptionsLabelNetworkFlag");
    page.Check(ID_OPT_OWN_PORT, "translateOptionsLabelOwnPort");
    page.Edit(ID_OPT_PORT, "translateOptionsLabelPort");
    page.Check(ID_OPT_NAT, "translateOptionsLabelNat");
    page.Edit(ID_OPT_NAT_ADDRESS, "translateOptionsLabelNatAddress");
    // Eight rows have brought the cursor from 10 to 250, so the buttons stand at 260.
    page.Skip(10);
    page.Buttons({{ID_OPT_VOICE_TEST, "translateOptionsButtonVoiceTest"},
                  {ID_OPT_DELETE_CHAT_LOGS, "translateOptionsButtonDeleteChatLogs"},
                  {ID_OPT_CONNECTION_INFO, "translateOptionsButtonConnectionInfo"}});
    page.EndPage();
}

} // namespace

void AddOptionsScreenTemplates(CDialogTemplateWriter& writer)
{
    CScreenWriter screen = CScreenWriter::SymbolPerUse(writer, "IDC_OPT_");
    COptionsPageWriter page(screen);
    for (const int nFrame : {MAIN_MENU_OPTIONS_DIALOG, OPTIONS_IN_GAME_TEMPLATE})
        AddOptionsFrame(screen, nFrame);
    AddGraphicsPage(page);
    AddInterfacePage(page);
    AddKeysPage(page);
    AddSoundPage(page);
    AddNetworkPage(page);
    page.BeginPage(OPTIONS_CREDITS_PAGE_TEMPLATE);
    screen.Text(ID_OPT_CREDITS, 20, 10, 620, 370);
    page.EndPage();
}

#include "tools/lib/OptionsScreenTemplates.h"

#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/OptionsDialog.h"
#include "tools/lib/DialogTemplateWriter.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace {

// Each page is a column of rows: a label on the left and its control on the right, or a checkbox with
// its caption across the row.
constexpr int LABEL_X = 20;
constexpr int LABEL_W = 250;
constexpr int CONTROL_X = 290;
constexpr int CONTROL_W = 340;
constexpr int ROW_H = 22;
constexpr int ROW_STEP = 30;

class COptionsPageWriter {
public:
    explicit COptionsPageWriter(CDialogTemplateWriter& writer) : m_writer(writer) {}

    void BeginPage(int nTemplate)
    {
        const std::string strName = "IDD_OPTIONS_PAGE_" + std::to_string(nTemplate);
        m_writer.Define(strName, nTemplate);
        m_writer.BeginDialog(strName, 0, 0, 660, 400);
        m_y = 10;
    }
    void EndPage() { m_writer.EndDialog(); }
    std::string Define(int nId)
    {
        const std::string strName = "IDC_OPT_" + std::to_string(nId) + "_" + std::to_string(m_nSymbol++);
        m_writer.Define(strName, nId);
        return strName;
    }
    void Label(const char* szLabel, int nLabelId = -1)
    {
        const std::string strId = nLabelId < 0 ? std::string("IDC_STATIC") : Define(nLabelId);
        m_writer.Control("LTEXT", true, szLabel, strId, LABEL_X, m_y + 2, LABEL_W, ROW_H, "WS_VISIBLE");
    }
    void Check(int nId, const char* szCaption)
    {
        m_writer.GenericControl(szCaption, Define(nId), "Button", "BS_AUTOCHECKBOX | WS_VISIBLE", LABEL_X, m_y,
                                LABEL_W + CONTROL_W, ROW_H);
        m_y += ROW_STEP;
    }
    void Slider(int nId, const char* szLabel)
    {
        Label(szLabel);
        m_writer.GenericControl("", Define(nId), "msctls_trackbar32", "WS_VISIBLE", CONTROL_X, m_y + 4, CONTROL_W, 14);
        m_y += ROW_STEP;
    }
    void Combo(int nId, const char* szLabel, int nLabelId = -1)
    {
        Label(szLabel, nLabelId);
        m_writer.Control("COMBOBOX", false, "", Define(nId), CONTROL_X, m_y, CONTROL_W, 160,
                         "CBS_DROPDOWNLIST | WS_VISIBLE");
        m_y += ROW_STEP;
    }
    void Edit(int nId, const char* szLabel)
    {
        Label(szLabel);
        m_writer.Control("EDITTEXT", false, "", Define(nId), CONTROL_X, m_y, CONTROL_W, ROW_H, "WS_VISIBLE");
        m_y += ROW_STEP;
    }
    // A row of buttons of equal width.
    void Buttons(std::initializer_list<std::pair<int, const char*>> buttons)
    {
        int x = LABEL_X;
        for (const auto& [nId, szCaption] : buttons) {
            m_writer.Control("PUSHBUTTON", true, szCaption, Define(nId), x, m_y, 190, 30, "WS_VISIBLE");
            x += 205;
        }
        m_y += 40;
    }
    void Skip(int nPixels) { m_y += nPixels; }
    int Y() const { return m_y; }

private:
    CDialogTemplateWriter& m_writer;
    int m_nSymbol = 0;
    int m_y = 0;
};

// The frame: the pages' tabs, and along the foot OK, the page's defaults and the way out (Back to the
// main screen in the front end, Cancel back to the game menu in a game).
void AddOptionsFrame(CDialogTemplateWriter& writer, COptionsPageWriter& page, int nFrame)
{
    const std::string strFrame = "IDD_OPTIONS_" + std::to_string(nFrame);
    writer.Define(strFrame, nFrame);
    writer.BeginDialog(strFrame, 162, 114, 700, 540, "WS_POPUP | WS_VISIBLE");
    writer.GenericControl("", page.Define(ID_OPTIONS_TABS), "SysTabControl32", "WS_VISIBLE", 10, 10, 680, 460);
    const int nLeave = nFrame == MAIN_MENU_OPTIONS_DIALOG ? ID_MENU_BACK : IDCANCEL;
    const char* szLeave = nFrame == MAIN_MENU_OPTIONS_DIALOG ? "translateOptionsButtonBack" : "translateOptionsButtonCancel";
    const std::pair<int, const char*> arrButtons[] = {
        {IDOK, "translateOptionsButtonOK"}, {ID_OPTIONS_DEFAULTS, "translateOptionsButtonDefaults"}, {nLeave, szLeave}};
    int x = 20;
    for (const auto& [nId, szCaption] : arrButtons) {
        writer.Control("PUSHBUTTON", true, szCaption, page.Define(nId), x, 484, 210, 40, "WS_VISIBLE");
        x += 225;
    }
    writer.EndDialog();
}

void AddGraphicsPage(COptionsPageWriter& page)
{
    page.BeginPage(OPTIONS_GRAPHICS_PAGE_TEMPLATE);
    page.Check(ID_OPT_WINDOWED, "translateOptionsLabelWindowed");
    page.Check(ID_OPT_ONLY_4X3, "translateOptionsLabelOnly4To3");
    page.Combo(ID_OPT_RESOLUTION, "translateOptionsLabelResolution");
    page.Combo(ID_OPT_MULTISAMPLE, "translateOptionsLabelAntialiasing", ID_OPT_MULTISAMPLE_LABEL);
    page.Slider(ID_OPT_DETAIL_PRESET, "translateOptionsLabelDetails");
    page.Slider(ID_OPT_GAMMA, "translateOptionsLabelGamma");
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

void AddKeysPage(CDialogTemplateWriter& writer, COptionsPageWriter& page)
{
    page.BeginPage(OPTIONS_KEYBOARD_PAGE_TEMPLATE);
    page.Label("translateOptionsLabelAction");
    writer.Control("LTEXT", true, "translateOptionsLabelPrimaryKey", "IDC_STATIC", 300, 12, 160, ROW_H, "WS_VISIBLE");
    writer.Control("LTEXT", true, "translateOptionsLabelAlternateKey", "IDC_STATIC", 480, 12, 160, ROW_H, "WS_VISIBLE");
    writer.Control("LISTBOX", false, "", page.Define(ID_OPT_ACTIONS), 20, 40, 270, 340, "WS_VISIBLE | LBS_NOTIFY");
    writer.Control("LISTBOX", false, "", page.Define(ID_OPT_PRIMARY_KEYS), 300, 40, 170, 340, "WS_VISIBLE | LBS_NOTIFY");
    writer.Control("LISTBOX", false, "", page.Define(ID_OPT_ALTERNATE_KEYS), 480, 40, 170, 340,
                   "WS_VISIBLE | LBS_NOTIFY");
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
    page.Skip(10);
    page.Buttons({{ID_OPT_VOICE_TEST, "translateOptionsButtonVoiceTest"},
                  {ID_OPT_DELETE_CHAT_LOGS, "translateOptionsButtonDeleteChatLogs"},
                  {ID_OPT_CONNECTION_INFO, "translateOptionsButtonConnectionInfo"}});
    page.EndPage();
}

} // namespace

void AddOptionsScreenTemplates(CDialogTemplateWriter& writer)
{
    COptionsPageWriter page(writer);
    for (const int nFrame : {MAIN_MENU_OPTIONS_DIALOG, OPTIONS_IN_GAME_TEMPLATE})
        AddOptionsFrame(writer, page, nFrame);
    AddGraphicsPage(page);
    AddInterfacePage(page);
    AddKeysPage(writer, page);
    AddSoundPage(page);
    AddNetworkPage(page);
    page.BeginPage(OPTIONS_CREDITS_PAGE_TEMPLATE);
    writer.Control("LTEXT", true, "", page.Define(ID_OPT_CREDITS), 20, 10, 620, 370, "WS_VISIBLE");
    page.EndPage();
}

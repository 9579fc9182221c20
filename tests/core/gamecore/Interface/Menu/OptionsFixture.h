#pragma once
// What the options dialog's tests share: an options host that keeps a settings record, answers with a
// device mode the test sets and records every preview, apply and reset; the dialog frame and its six
// page templates written with the template writer; and the display modes and multisample types of the
// graphics settings, put back after the test.
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Interface/Menu/OptionsDialog.h"
#include "gamecore/Interface/Menu/OptionsHost.h"
#include "tools/lib/DialogTemplateWriter.h"

#include <string>
#include <vector>

class CTestOptionsHost final : public IOptionsHost {
public:
    CTestOptionsHost()
    {
        // Four actions: F1, F2, F3 and S (scan codes), the last without the unique rule.
        for (int nKey : {59, 60, 61, 31})
            m_current.arrBindings.push_back({{nKey, 0}, {}, 1, 0});
        m_current.arrBindings.back().bUnique = 0;
    }
    SOptionsRecord GetCurrentOptions() override { return m_current; }
    void ApplyOptions(const SOptionsRecord& options) override
    {
        m_current = options;
        ++m_nApplied;
    }
    void ResetOptionsGroup(SOptionsRecord& options, EOptionsGroup eGroup) override
    {
        m_arrResetGroups.push_back(eGroup);
        const SOptionsRecord defaults;
        if (eGroup == OPTIONS_GROUP_SOUND)
            std::copy(std::begin(defaults.arrVolumes), std::end(defaults.arrVolumes), options.arrVolumes);
        if (eGroup == OPTIONS_GROUP_GRAPHICS)
            options.fGamma = defaults.fGamma;
    }
    int CanSetGamma() override { return m_bCanSetGamma; }
    void PreviewGamma(float fGamma) override { m_arrGamma.push_back(fGamma); }
    void PreviewViewDistance(float fValue) override { m_arrViewDistance.push_back(fValue); }
    void PreviewDetailDistance(float fValue) override { m_arrDetailDistance.push_back(fValue); }
    void PreviewQualityLevel(int nLevel) override { m_arrQuality.push_back(nLevel); }
    void PreviewHdrMode(int nMode) override { m_arrHdr.push_back(nMode); }
    void PreviewVolume(int nCategory, int nVolume) override { m_arrVolumes.push_back({nCategory, nVolume}); }
    const char* GetActionTextKey(int nAction) override
    {
        static const char* const s_arrKeys[] = {"translateShortcutA", "translateShortcutB", "translateShortcutC",
                                                "translateShortcutD"};
        return s_arrKeys[nAction];
    }
    CSStringW FormatBindingText(int, const SOptionsBinding& binding) override
    {
        if (binding.nKey == 0)
            return CSStringW();
        std::string strText = "key" + std::to_string(binding.nKey);
        if (binding.nModifier)
            strText += "+" + std::to_string(binding.nModifier);
        return CSStringW::FromAnsi(strText.c_str());
    }
    int GetPressedModifierKey() override { return m_nModifier; }
    int GetLastKeyCode() override { return m_nLastKey; }
    void SetLastKeyCode(int nCode) override { m_nLastKey = nCode; }
    int IsGameRunning() override { return m_bGameRunning; }
    int IsNetworkGame() override { return m_bNetworkGame; }
    int RequestPause() override
    {
        ++m_nPauses;
        return m_bGameRunning && !m_bNetworkGame;
    }
    void ResumeGame() override { ++m_nResumes; }
    void OpenGameMenu() override { ++m_nGameMenus; }
    SOptionsDeviceMode GetDeviceMode() override { return m_device; }
    void StoreGraphicsDeviceSettings(int nMultisampleType, int nHdrMode, int nDetailPreset, int bShadows) override
    {
        m_arrStoredDevice = {nMultisampleType, nHdrMode, nDetailPreset, bShadows};
    }
    std::vector<SOptionsVoiceCodec> GetVoiceCodecs() override { return m_arrCodecs; }
    int WasVoiceTestRun() override { return m_bVoiceTestRun; }
    int RunVoiceTest() override
    {
        ++m_nVoiceTests;
        return m_bCaptureWorks;
    }
    void DeleteChatLogs() override { ++m_nChatLogsDeleted; }

    SOptionsRecord m_current;
    SOptionsDeviceMode m_device = {1024, 768, 1, 2, 2};
    int m_bCanSetGamma = 1;
    int m_bGameRunning = 0;
    int m_bNetworkGame = 0;
    int m_nModifier = 0;
    int m_nLastKey = 0;
    int m_nApplied = 0;
    int m_nPauses = 0;
    int m_nResumes = 0;
    int m_nGameMenus = 0;
    int m_bVoiceTestRun = 0;
    int m_bCaptureWorks = 0;
    int m_nVoiceTests = 0;
    int m_nChatLogsDeleted = 0;
    std::vector<SOptionsVoiceCodec> m_arrCodecs;
    std::vector<EOptionsGroup> m_arrResetGroups;
    std::vector<float> m_arrGamma, m_arrViewDistance, m_arrDetailDistance;
    std::vector<int> m_arrQuality, m_arrHdr, m_arrStoredDevice;
    std::vector<std::pair<int, int>> m_arrVolumes;
};

// Display modes and multisample types for the options: modes up to 1280 x 1024 on a 1280 x 1024 desktop,
// multisampling 0, 2 and 4 full screen and only 0 windowed. The previous graphics settings come back when
// the object goes.
class CScopedOptionsDisplayModes {
public:
    CScopedOptionsDisplayModes() : m_saved(GetGraphicsSettings())
    {
        SGraphicsSettings& settings = GetGraphicsSettings();
        settings.m_arrModes = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}};
        settings.m_arrMultisampleFull = {0, 2, 4};
        settings.m_arrMultisampleWindow = {0};
        settings.m_nDesktopWidth = 1280;
        settings.m_nDesktopHeight = 1024;
    }
    ~CScopedOptionsDisplayModes() { GetGraphicsSettings() = m_saved; }

private:
    SGraphicsSettings m_saved;
};

// The dialog frame (front end and in game) and the six pages, each control at its own place.
inline void WriteOptionsTemplates(CDialogTemplateWriter& writer)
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

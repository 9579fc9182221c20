#pragma once
// The options dialog: the player's settings on tab pages (graphics, interface, keyboard, sound, network
// and credits), edited on a private copy of the shell's current settings record. Gamma, the distances, HDR and the Global
// and Music volumes act at once as previews, which Cancel and Back take back; OK hands the copy to the
// shell, stores the device-level graphics values and, when the display mode or the device details
// changed, asks for the mode change that ends in the resolution confirmation. In a running game a mode or
// detail change is asked about first; the answer comes back with the next timer message. The front end
// opens it as dialog 15520; the in-game menu opens it from template 15555 through OpenOptionsInGame.
// Reached through the options host (OptionsHost.h); without one it does not open. Main thread only.
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Controls/TabCtrl.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/OptionsHost.h"
#include "gamecore/Interface/Menu/OptionsKeyBindings.h"
#include "gamecore/Session/Settings.h"

#include <memory>
#include <vector>


constexpr int DIALOG_TYPE_OPTIONS = 9;
constexpr int MAIN_MENU_OPTIONS_DIALOG = 15520;
constexpr int OPTIONS_IN_GAME_TEMPLATE = 15555;
// The parameter of ShowMainMenuDialog that opens the in-game form.
constexpr int OPTIONS_FROM_GAME_MENU = 1;
constexpr int MAIN_MENU_CONNECTION_INFO = 15620;

// The pages in tab order.
// The pages' templates.
constexpr int OPTIONS_GRAPHICS_PAGE_TEMPLATE = 15541;
constexpr int OPTIONS_INTERFACE_PAGE_TEMPLATE = 15521;
constexpr int OPTIONS_KEYBOARD_PAGE_TEMPLATE = 15529;
constexpr int OPTIONS_SOUND_PAGE_TEMPLATE = 15524;
constexpr int OPTIONS_NETWORK_PAGE_TEMPLATE = 15523;
constexpr int OPTIONS_CREDITS_PAGE_TEMPLATE = 15709;
enum EOptionsPage { OPTIONS_PAGE_GRAPHICS, OPTIONS_PAGE_INTERFACE, OPTIONS_PAGE_KEYBOARD, OPTIONS_PAGE_SOUND,
                    OPTIONS_PAGE_NETWORK, OPTIONS_PAGE_CREDITS, OPTIONS_PAGE_COUNT };

// Control ids of the frame and the pages.
constexpr int ID_OPTIONS_TABS = 1262;
constexpr int ID_OPTIONS_DEFAULTS = 1336;
constexpr int ID_OPTIONS_OK_ALT = 1013;
// Graphics.
constexpr int ID_OPT_WINDOWED = 1009;
constexpr int ID_OPT_ONLY_4X3 = 1304;
constexpr int ID_OPT_RESOLUTION = 1011;
constexpr int ID_OPT_DETAIL_PRESET = 1079;
constexpr int ID_OPT_MULTISAMPLE = 1013;
constexpr int ID_OPT_MULTISAMPLE_LABEL = 1086;
constexpr int ID_OPT_GAMMA = 1276;
// The brightness slider's label: it says so when the display cannot change the brightness.
constexpr int ID_OPT_GAMMA_LABEL = 9252;
constexpr int ID_OPT_VIEW_DISTANCE = 1278;
constexpr int ID_OPT_DETAIL_DISTANCE = 1277;
constexpr int ID_OPT_HDR = 1282;
constexpr int ID_OPT_QUALITY = 1280;
constexpr int ID_OPT_SHADOWS = 11700;
constexpr int ID_OPT_HORIZON = 13701;
constexpr int ID_OPT_RENDER_SWITCH_B = 13702;
constexpr int ID_OPT_HDR_SWITCH = 13703;
// Interface.
constexpr int ID_OPT_CAMERA_SENSITIVITY = 9226;
constexpr int ID_OPT_REVERSE_MOUSE = 9229;
constexpr int ID_OPT_HARDWARE_CURSOR = 9232;
constexpr int ID_OPT_INVERT_VERTICAL = 9233;
constexpr int ID_OPT_INVERT_HORIZONTAL = 9234;
constexpr int ID_OPT_AUTO_JOIN = 9249;
constexpr int ID_OPT_DIALOG_TEXTS = 9251;
constexpr int ID_OPT_HIT_INFO = 13705;
constexpr int ID_OPT_AUTO_AIM_SHOOT = 13706;
constexpr int ID_OPT_AUTO_AIM_MAGIC = 13707;
constexpr int ID_OPT_WHEEL_SCROLLS_COMMANDS = 1194;
constexpr int ID_OPT_AUTOSAVE = 1396;
constexpr int ID_OPT_AUTOSAVE_MINUTES = 9230;
constexpr int ID_OPT_CONSOLE_SPEED = 9231;
// Keyboard.
constexpr int ID_OPT_ACTIONS = 1335;
constexpr int ID_OPT_PRIMARY_KEYS = 1307;
constexpr int ID_OPT_ALTERNATE_KEYS = 1308;
// Sound.
constexpr int ID_OPT_VOLUME_GLOBAL = 1435;
constexpr int ID_OPT_VOLUME_MUSIC = 1268;
constexpr int ID_OPT_VOLUME_EFFECTS = 1269;
constexpr int ID_OPT_VOLUME_SPEECH = 1270;
constexpr int ID_OPT_VOLUME_ENVIRONMENT = 1277;
constexpr int ID_OPT_PLAY_MUSIC = 1273;
constexpr int ID_OPT_SWAP_CHANNELS = 1276;
constexpr int ID_OPT_ENVIRONMENT_EFFECTS = 1278;
// Network.
constexpr int ID_OPT_VOICE = 1436;
constexpr int ID_OPT_CODEC = 1008;
constexpr int ID_OPT_CHAT_LOGS = 1439;
constexpr int ID_OPT_NETWORK_FLAG = 13704;
constexpr int ID_OPT_OWN_PORT = 1437;
constexpr int ID_OPT_PORT = 1092;
constexpr int ID_OPT_NAT = 1438;
constexpr int ID_OPT_NAT_ADDRESS = 1093;
constexpr int ID_OPT_VOICE_TEST = 1010;
constexpr int ID_OPT_DELETE_CHAT_LOGS = 1011;
constexpr int ID_OPT_CONNECTION_INFO = 1012;
// Credits.
constexpr int ID_OPT_CREDITS = 2629;

class COptionsDialog : public CMainMenuDialog {
public:
    COptionsDialog();

    int GetTemplateId(int nDialogId, int nParameter) override;
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return DIALOG_TYPE_OPTIONS; }
    // No mnemonics while a key capture runs on the keyboard page.
    int DispatchMnemonic(int nChar) override;
    // During a key capture a mouse button over a key list is the captured key.
    int OnKeyDown(int nKey, uint32_t nFlags) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    int OnRButtonUp(int x, int y, uint32_t nKeys) override;
    int OnMButtonUp(int x, int y, uint32_t nKeys) override;

    // The page dialog, null when the page was not created.
    CSTabDialog* GetPage(int nPage) const { return m_apPages[nPage]; }
    // Index of the page in the tab control, -1 when not created.
    int GetPageIndex(int nPage) const { return m_anPageIndex[nPage]; }
    CSTabCtrl* GetTabs();
    // The keyboard page's bindings; only while the page exists.
    const COptionsKeyBindings& GetKeyBindings() const { return *m_pBindings; }
    // The answer slots of the in-game apply question and of the voice test question.
    CMessageBoxAnswer* GetApplyAnswer() const { return m_pApplyAnswer.Get(); }
    CMessageBoxAnswer* GetVoiceTestAnswer() const { return m_pVoiceTestAnswer.Get(); }
    int HaveBindingsChanged() const { return m_bBindingsChanged; }

private:
    // ---- the frame (OptionsDialog.cpp) ----
    void OnInitDialog();
    void CreatePages();
    int OnCommand(int nId);
    void OnDialogKey(int nKeyCode);
    void OnTimer();
    void Apply();
    // Asks the question in a running game; true when asked (Apply stops until the answer).
    bool AskBeforeApply(bool bNeeded, const char* szNetworkKey, const char* szGameKey);
    void RevertPreview();
    void ResetPageToDefaults();
    void UpdateCredits();
    void BuildCreditsText();
    void ReplaceCreditsPlaceholder();
    int CurrentPage();
    bool IsCurrentPage(int nPage) { return m_apPages[nPage] && CurrentPage() == nPage; }
    void SendCommand(int nPrimary, int nFallback);

    // ---- the settings pages (OptionsPages.cpp) ----
    void FillControls(const CSettings& settings);
    void ReadControls(CSettings& settings);
    void FillGraphicsPage(const CSettings& settings);
    void FillNetworkPage(const CSettings& settings);
    void ReadNetworkPage(CSettings& settings);
    void StoreNetworkValues();
    void FillResolutionList();
    void FillMultisampleList(int nType);
    int GetSelectedMultisampleType();
    // The selected resolution line's mode; false without a valid one.
    bool GetSelectedMode(int& nWidth, int& nHeight);
    void OnSliderMoved(int nId);
    void OnDetailPresetChanged();
    void SetHdrSwitchEnabled(int nHdrMode);
    void UpdateAutosaveCaption();
    void ShowOptionsMessage(const char* szKey, int nFlags, CMessageBoxAnswer* pAnswer);
    void OnVoiceCheckbox();
    void OnCodecChanged();
    void TestVoice(int bRun);
    bool IsWindowedChecked();
    void SetPortControlsEnabled();

    // ---- the keyboard page (OptionsKeyPage.cpp) ----
    void FillKeyPage();
    // The record's two binding lists as the page's lines, each with its action's rules, and back.
    std::vector<SOptionsBindingLine> BindingLines(const CSettings& settings);
    static void StoreBindingLines(const std::vector<SOptionsBindingLine>& arrLines, CSettings& settings);
    CSStringW BindingText(int nAction, int bAlternate) const;
    void StartKeyCapture(int nAction, int bAlternate);
    void StartKeyCaptureAtSelection(int bAlternate);
    void EndKeyCapture();
    void RefreshBindingLine(int bAlternate, int nAction);
    // true when it took the key (-1: the input layer's last key code)
    bool OnBindingKey(int nCode);
    void OnKeyListSelection(int nList, int bTopLineOnly);
    void SelectActionLine(int nLine);
    bool CaptureMouseButton(int x, int y, int nKeyCode);
    bool IsCapturing() const { return m_pBindings && m_pBindings->IsCapturing(); }

    template <class TControl>
    TControl* Control(int nPage, int nId) const;

    IOptionsHost* m_pHost = nullptr;
    bool m_bPausedGame = false;
    CSTabDialog* m_apPages[OPTIONS_PAGE_COUNT] = {};
    int m_anPageIndex[OPTIONS_PAGE_COUNT] = {-1, -1, -1, -1, -1, -1};
    CSettings m_settings;
    int m_bFromGameMenu = 0;
    std::vector<SDisplayMode> m_arrDisplayModes;
    std::vector<int> m_arrShownMultisampleTypes;
    std::unique_ptr<COptionsKeyBindings> m_pBindings;
    int m_bBindingsChanged = 0;
    // Set while the dialog moves the key lists itself: their notifications then end no capture.
    int m_bSyncingLists = 0;
    std::vector<SGuid> m_arrCodecGuids;
    int m_bCreditsStarted = 0;
    MessageBoxAnswer m_pApplyAnswer;
    MessageBoxAnswer m_pVoiceTestAnswer;
};

CMainMenuDialog* CreateOptionsDialog();
// Opens the options over a running game from the in-game menu; null when it cannot open.
COptionsDialog* OpenOptionsInGame();

template <class TControl>
TControl* COptionsDialog::Control(int nPage, int nId) const
{
    CSTabDialog* pPage = m_apPages[nPage];
    return pPage ? dynamic_cast<TControl*>(pPage->GetDlgItem(nId)) : nullptr;
}

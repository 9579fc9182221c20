/*
 * Runs the frame of the options dialog: its tabs, its commands, the apply and cancel paths and the
 * scrolling credits. WindowProc routes each message; creation takes the host, asks for a pause,
 * builds the pages and fills their controls from a copy of the current settings. Edits stay in the
 * controls until ReadControls collects them, while previews go straight to the host and
 * RevertPreview takes them back. Apply can stop at a yes/no question, and OnTimer later picks up
 * the answer and calls Apply again. The host pointer must be set before the dialog is created.
 */
#include "gamecore/Interface/Menu/OptionsDialog.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Controls/TabCtrl.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/InterfaceFrame.h"
#include "gamecore/Session/TranslateFormat.h"
#include "platform/window/InputKeyCodes.h"

#include <cstdio>

namespace {

// Not owned here: this file stores the pointer and never deletes it. A dialog copies it on
// DMSG_CREATE, so a later SetOptionsHost does not change the host of a dialog already open.
IOptionsHost* s_pOptionsHost = nullptr;

// The array index is the EOptionsPage value, so the rows must stay in the order of that enum.
struct SOptionsPageRow {
    int nTemplate;
    const char* szTitleKey;
    EOptionsGroup eGroup;
};

// The pages in tab order, with the settings group the defaults button resets on each.
constexpr SOptionsPageRow OPTIONS_PAGES[OPTIONS_PAGE_COUNT] = {
    {OPTIONS_GRAPHICS_PAGE_TEMPLATE, "translateOptionsTabGraphics", OPTIONS_GROUP_GRAPHICS},
    {OPTIONS_INTERFACE_PAGE_TEMPLATE, "translateOptionsTabInterface", OPTIONS_GROUP_INTERFACE},
    {OPTIONS_KEYBOARD_PAGE_TEMPLATE, "translateOptionsTabKeyboard", OPTIONS_GROUP_KEYS},
    {OPTIONS_SOUND_PAGE_TEMPLATE, "translateOptionsTabSound", OPTIONS_GROUP_SOUND},
    {OPTIONS_NETWORK_PAGE_TEMPLATE, "translateOptionsTabNetwork", OPTIONS_GROUP_NETWORK},
    {OPTIONS_CREDITS_PAGE_TEMPLATE, "translateOptionsTabCredits", OPTIONS_GROUP_NONE},
};

constexpr const char* OPTIONS_CREDITS_KEY = "translateCredits";
constexpr int CREDITS_EXTRA_TEXTS = 10;
// The credits edit: a read-only multi-line edit without scroll bars that takes no input.
constexpr uint32_t CREDITS_EDIT_STYLE = 0x90800805;
constexpr uint32_t CREDITS_EDIT_STATE = 0xC0000;
constexpr int CREDITS_DEFAULT_LINE_HEIGHT = 5;
constexpr int OPTIONS_KEY_ENTER = 13;

void AppendLineBreaks(CSStringW& strText, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        strText += u"\n";
}

} // namespace

IOptionsHost* GetOptionsHost()
{
    return s_pOptionsHost;
}

// Returns the replaced host, so a caller can put it back afterwards.
IOptionsHost* SetOptionsHost(IOptionsHost* pHost)
{
    IOptionsHost* pPrevious = s_pOptionsHost;
    s_pOptionsHost = pHost;
    return pPrevious;
}

CMainMenuDialog* CreateOptionsDialog()
{
    return new COptionsDialog;
}

// The cast gives null when no dialog comes back or when it is of another type.
COptionsDialog* OpenOptionsInGame()
{
    return dynamic_cast<COptionsDialog*>(ShowMainMenuDialog(MAIN_MENU_OPTIONS_DIALOG, OPTIONS_FROM_GAME_MENU));
}

COptionsDialog::COptionsDialog() : m_pApplyAnswer(NewMessageBoxAnswer()), m_pVoiceTestAnswer(NewMessageBoxAnswer()) {}

// Also records how the dialog was opened: parameter 1 selects template 15555 and sets
// m_bFromGameMenu, which makes Cancel reopen the game menu. With any other parameter the dialog id
// itself is the template, 15520 for example.
int COptionsDialog::GetTemplateId(int nDialogId, int nParameter)
{
    if (nParameter != OPTIONS_FROM_GAME_MENU)
        return nDialogId;
    m_bFromGameMenu = 1;
    return OPTIONS_IN_GAME_TEMPLATE;
}

CSTabCtrl* COptionsDialog::GetTabs()
{
    return dynamic_cast<CSTabCtrl*>(GetDlgItem(ID_OPTIONS_TABS));
}

// Maps the selected tab back to a page through m_anPageIndex, because a skipped page shifts the
// tabs after it: without the keyboard page, sound sits at tab 2 although its page number is 3. The
// test of m_apPages matters, since a page that was not created has index -1, the same value
// nCurrent has without a tab control.
int COptionsDialog::CurrentPage()
{
    CSTabCtrl* pTabs = GetTabs();
    const int nCurrent = pTabs ? pTabs->GetCurSel() : -1;
    for (int nPage = 0; nPage < OPTIONS_PAGE_COUNT; ++nPage)
        if (m_apPages[nPage] && m_anPageIndex[nPage] == nCurrent)
            return nPage;
    return -1;
}

int COptionsDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // A command may close the dialog or switch to another screen.
    const DialogRef pKeep = HoldDialog(this);
    // The three key lists share their notifications with other controls, so the sender's id
    // decides between key-list and slider handling below.
    const bool bKeyList = nWParam == ID_OPT_ACTIONS || nWParam == ID_OPT_PRIMARY_KEYS || nWParam == ID_OPT_ALTERNATE_KEYS;
    switch (nMessage) {
    case DMSG_CREATE:
        m_pHost = GetOptionsHost();
        // Without a host creation ends here with 0, before anything uses m_pHost.
        if (!m_pHost)
            return 0;
        OnInitDialog();
        break;
    case DMSG_DESTROY:
        // The host can still be null here if creation was refused. Clearing the flag afterwards
        // keeps a second DMSG_DESTROY from resuming twice.
        if (m_bPausedGame && m_pHost)
            m_pHost->ResumeGame();
        m_bPausedGame = false;
        break;
    case DMSG_COMMAND:
        // A handled command returns 1 and skips the base class; OnCommand's 0 lets the message go
        // on to CMainMenuDialog as well.
        if (OnCommand(nWParam))
            return 1;
        break;
    case DMSG_COMBO_SELECT:
        if (nWParam == ID_OPT_DETAIL_PRESET)
            OnDetailPresetChanged();
        else if (nWParam == ID_OPT_CODEC)
            OnCodecChanged();
        break;
    case DMSG_LIST_SELECT:
        if (bKeyList)
            OnKeyListSelection(nWParam, 0);
        break;
    case IMSG_KEYUP:
        // The key word comes in the lparam, from the dialog or from its focus control.
        if (IsCurrentPage(OPTIONS_PAGE_KEYBOARD) && OnBindingKey(nLParam & 0xFF))
            return 1;
        // Reached when the keyboard page did not take the key, so an Enter or Escape consumed as a
        // binding does not also confirm or close the dialog.
        OnDialogKey(nLParam & 0xFF);
        break;
    case DMSG_TIMER:
        OnTimer();
        break;
    case DMSG_BAR_CHANGING:
    case DMSG_BAR_FINAL:
        if (bKeyList)
            OnKeyListSelection(nWParam, 1);
        else
            OnSliderMoved(nWParam);
        break;
    case IMSG_LBUTTONDBLCLK:
        if (bKeyList)
            StartKeyCaptureAtSelection(nWParam == ID_OPT_ALTERNATE_KEYS);
        break;
    case IMSG_XBUTTONUP:
        if (IsCurrentPage(OPTIONS_PAGE_KEYBOARD) && OnBindingKey(-1))
            return 1;
        break;
    default:
        break;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

// The pages must exist before FillControls, which writes into their controls. m_bPausedGame keeps
// the result of the request, so that destruction resumes just a pause this dialog obtained.
void COptionsDialog::OnInitDialog()
{
    m_bPausedGame = m_pHost->RequestPause();
    CreatePages();
    m_settings = GetCurrentSettings();
    FillControls(m_settings);
    if (CSTabCtrl* pTabs = GetTabs(); pTabs && pTabs->GetTabCount() > 0)
        pTabs->SetCurSel(0);
}

void COptionsDialog::CreatePages()
{
    CSTabCtrl* pTabs = GetTabs();
    if (!pTabs)
        return;
    for (int nPage = 0; nPage < OPTIONS_PAGE_COUNT; ++nPage) {
        const SOptionsPageRow& row = OPTIONS_PAGES[nPage];
        CSStringW strTitle;
        if (nPage == OPTIONS_PAGE_CREDITS) {
            // Without a credits text the page is left out altogether. With one, a missing tab
            // title falls back to a fixed word, whereas the other pages are skipped when their
            // title is empty.
            if (!CTranslator::HasText(OPTIONS_CREDITS_KEY))
                continue;
            strTitle = CTranslator::HasText(row.szTitleKey) ? TranslateText(row.szTitleKey) : CSStringW(u"Credits");
        } else {
            strTitle = TranslateText(row.szTitleKey);
        }
        if (strTitle.IsEmpty())
            continue;
        auto* pPage = new CSTabDialog(row.nTemplate);
        const int nIndex = pTabs->GetTabCount();
        if (!pTabs->InsertItem(nIndex, pPage, strTitle))
            continue;
        // Recorded after the insertion succeeded, so a non-null page has a valid tab index.
        m_apPages[nPage] = pPage;
        m_anPageIndex[nPage] = nIndex;
    }
}

// The templates may carry different buttons for the same action; the fallback id is sent when the
// primary control is absent. Going through WindowProc gives a key press the same path as a click.
void COptionsDialog::SendCommand(int nPrimary, int nFallback)
{
    WindowProc(DMSG_COMMAND, GetDlgItem(nPrimary) ? nPrimary : nFallback, 0);
}

int COptionsDialog::OnCommand(int nId)
{
    switch (nId) {
    case IDOK:
    case ID_OPTIONS_OK_ALT:
        Apply();
        return 1;
    case IDCANCEL:
        // Previews are undone while the dialog still exists. The members used after DestroyWindow
        // rely on the reference WindowProc holds.
        RevertPreview();
        DestroyWindow();
        if (m_pHost->IsGameRunning() && m_bFromGameMenu)
            m_pHost->OpenGameMenu();
        return 1;
    case ID_MENU_BACK:
        RevertPreview();
        ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
        return 1;
    case ID_OPTIONS_DEFAULTS:
        ResetPageToDefaults();
        return 0;
    case ID_OPT_WINDOWED:
        FillResolutionList();
        // The selected type is read before the list is rebuilt and passed in as the type to fill
        // it for.
        FillMultisampleList(GetSelectedMultisampleType());
        return 0;
    case ID_OPT_ONLY_4X3:
        FillResolutionList();
        return 0;
    case ID_OPT_VOICE:
        OnVoiceCheckbox();
        return 0;
    case ID_OPT_OWN_PORT:
    case ID_OPT_NAT:
        SetPortControlsEnabled();
        return 0;
    case ID_OPT_VOICE_TEST:
        TestVoice(0);
        return 1;
    case ID_OPT_DELETE_CHAT_LOGS:
        if (IsCurrentPage(OPTIONS_PAGE_NETWORK))
            m_pHost->DeleteChatLogs();
        return 0;
    case ID_OPT_CONNECTION_INFO:
        // Leaving without OK takes the previews back, as Back does.
        RevertPreview();
        ShowMainMenuDialog(MAIN_MENU_CONNECTION_INFO, 0);
        return 1;
    default:
        return 0;
    }
}

void COptionsDialog::OnDialogKey(int nKeyCode)
{
    if (nKeyCode == OPTIONS_KEY_ENTER)
        SendCommand(IDOK, ID_OPTIONS_OK_ALT);
    else if (nKeyCode == VKEY_ESCAPE)
        SendCommand(IDCANCEL, ID_MENU_BACK);
}

// Handles the answers of message boxes, which arrive in their slots some time after the question
// was shown. Any answer but IDYES just clears the apply slot, leaving the dialog open with its
// edits.
void COptionsDialog::OnTimer()
{
    UpdateCredits();
    if (m_pApplyAnswer->Get() != MESSAGE_BOX_NO_ANSWER) {
        SetActiveDialog(this, 0);
        // The answer stays set while Apply runs again, so it asks nothing the second time.
        if (m_pApplyAnswer->Get() == IDYES)
            Apply();
        m_pApplyAnswer->Set(MESSAGE_BOX_NO_ANSWER);
    }
    if (const int nAnswer = m_pVoiceTestAnswer->Take(); nAnswer != MESSAGE_BOX_NO_ANSWER) {
        SetActiveDialog(this, 0);
        if (nAnswer == IDYES)
            TestVoice(1);
    }
}

// A slot that already holds an answer makes this return false, so a single yes covers both the
// mode and the detail question when Apply runs again. Outside a running game nothing is asked.
bool COptionsDialog::AskBeforeApply(bool bNeeded, const char* szNetworkKey, const char* szGameKey)
{
    if (!bNeeded || m_pApplyAnswer->Get() != MESSAGE_BOX_NO_ANSWER || !m_pHost->IsGameRunning())
        return false;
    ShowMessageBox(TranslateText(m_pHost->IsNetworkGame() ? szNetworkKey : szGameKey), MB_SET_YES_NO, m_pApplyAnswer.Get(), 1);
    return true;
}

// Works in two stages: everything up to the second question leaves m_settings and the host's
// settings untouched, so Apply can stop and be run again from the start. Without a valid
// resolution line it returns at once and the dialog stays open.
void COptionsDialog::Apply()
{
    int nWidth = 0, nHeight = 0;
    if (!GetSelectedMode(nWidth, nHeight))
        return;
    const int bFullScreen = IsWindowedChecked() ? 0 : 1;
    const SOptionsDeviceMode device = m_pHost->GetDeviceMode();
    const bool bModeChanged = nWidth != device.nWidth || nHeight != device.nHeight || bFullScreen != device.bFullScreen;
    if (AskBeforeApply(bModeChanged, "translateOptionsMessageSetResolutionInNetwork",
                       "translateOptionsMessageSetResolutionInGame"))
        return;

    // The controls are read into a scratch copy first, because the detail question may still stop
    // the apply.
    CSettings chosen = m_settings;
    ReadControls(chosen);
    const bool bDetailsChanged =
        chosen.m_nDetailWord != device.nMultisampleType || chosen.m_nDetailsLevel != device.nDetailPreset;
    if (AskBeforeApply(bDetailsChanged, "translateOptionsMessageSetDetailsMustReinitializeInNetwork",
                       "translateOptionsMessageSetDetailsMustReinitializeInGame"))
        return;

    ReadControls(m_settings);
    if (m_apPages[OPTIONS_PAGE_NETWORK])
        StoreNetworkValues();
    // The host and the game state are taken before the window is destroyed, then used to hand over
    // the settings.
    IOptionsHost* pHost = m_pHost;
    const bool bGameRunning = pHost->IsGameRunning();
    DestroyWindow();
    pHost->ApplyOptions(m_settings);
    pHost->StoreGraphicsDeviceSettings(chosen.m_nDetailWord, chosen.m_nRenderLevelWord, chosen.m_nDetailsLevel,
                                       chosen.m_nRenderSwitchA);
    pHost->PreviewQualityLevel(chosen.m_nQualityLevel);

    if (bModeChanged || bDetailsChanged) {
        SVideoModeRequest request;
        request.m_nWidth = nWidth;
        request.m_nHeight = nHeight;
        request.m_bFullScreen = bFullScreen;
        // The request names the main screen as the menu to show in the front end, and 0 in a
        // running game. Without a mode or detail change the main screen is opened directly below.
        request.m_nMenuDialog = bGameRunning ? 0 : MAIN_MENU_SCREEN;
        GetInterfaceFrame().RequestVideoMode(request);
    } else if (!bGameRunning) {
        ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
    }
}

// Restores from the current settings, not from m_settings, which ResetPageToDefaults may already
// have changed.
void COptionsDialog::RevertPreview()
{
    const CSettings& current = GetCurrentSettings();
    m_pHost->PreviewGamma(current.m_fGammaTotal);
    m_pHost->PreviewViewDistance(current.m_fViewDistance);
    m_pHost->PreviewDetailDistance(current.m_fDetailDistance);
    m_pHost->PreviewQualityLevel(current.m_nQualityLevel);
    // The HDR slider previews too: its change goes back with the others.
    m_pHost->PreviewHdrMode(current.m_nRenderLevelWord);
    m_pHost->PreviewVolume(SOUND_VOLUME_GENERIC, current.m_arrVolumes[SOUND_VOLUME_GENERIC]);
    m_pHost->PreviewVolume(SOUND_VOLUME_MUSIC, current.m_arrVolumes[SOUND_VOLUME_MUSIC]);
}

void COptionsDialog::ResetPageToDefaults()
{
    const int nPage = CurrentPage();
    if (nPage < 0)
        return;
    // Collects the edits of all pages first; otherwise FillControls below would overwrite unsaved
    // changes on the other pages with the older values.
    ReadControls(m_settings);
    m_pHost->ResetOptionsGroup(m_settings, OPTIONS_PAGES[nPage].eGroup);
    FillControls(m_settings);
    if (CSSliderCtrl* pGamma = Control<CSSliderCtrl>(OPTIONS_PAGE_GRAPHICS, ID_OPT_GAMMA); pGamma && pGamma->IsVisible())
        m_pHost->PreviewGamma(m_settings.m_fGammaTotal);
    m_pHost->PreviewViewDistance(m_settings.m_fViewDistance);
    m_pHost->PreviewVolume(SOUND_VOLUME_GENERIC, m_settings.m_arrVolumes[SOUND_VOLUME_GENERIC]);
    m_pHost->PreviewVolume(SOUND_VOLUME_MUSIC, m_settings.m_arrVolumes[SOUND_VOLUME_MUSIC]);
    m_bBindingsChanged = 1;
}

// ---- credits ----

void COptionsDialog::ReplaceCreditsPlaceholder()
{
    CSTabDialog* pPage = m_apPages[OPTIONS_PAGE_CREDITS];
    auto* pPlaceholder = pPage ? dynamic_cast<CSDialogItem*>(pPage->GetDlgItem(ID_OPT_CREDITS)) : nullptr;
    // A control that already is a CCreditsEdit is left alone, so a repeated call does nothing.
    if (!pPlaceholder || dynamic_cast<CCreditsEdit*>(pPlaceholder))
        return;
    // The rectangle and template are taken before the placeholder is destroyed, and the new edit
    // gets the same id, so lookups by ID_OPT_CREDITS find it.
    const SInterfaceRect rect = pPlaceholder->GetRect();
    CItemTemplate* pTemplate = pPlaceholder->GetTemplate();
    pPlaceholder->DestroyWindow();
    auto* pCredits = new CCreditsEdit;
    if (!pCredits->Create(pTemplate, pPage, CREDITS_EDIT_STYLE | WS_POPUP, rect, ID_OPT_CREDITS))
        return;
    pCredits->SetStateBits(CREDITS_EDIT_STATE, 1);
    pCredits->EnableWindow(0);
}

// Pads the text with blank lines so that it can scroll in from below and out at the top. A control
// 200 high with lines of 10 gives nLines 20, so 21 breaks at each end and 20 / 3 + 1 = 7 between
// sections.
void COptionsDialog::BuildCreditsText()
{
    auto* pCredits = Control<CCreditsEdit>(OPTIONS_PAGE_CREDITS, ID_OPT_CREDITS);
    if (!pCredits)
        return;
    const CInterfaceFont* pFont = GetItemFont(pCredits->GetTemplate(), 0);
    // The fallback also covers a font of height 0, which would otherwise divide by zero on the
    // next line.
    const int nLineHeight = pFont && pFont->GetHeight() > 0 ? pFont->GetHeight() : CREDITS_DEFAULT_LINE_HEIGHT;
    const int nLines = pCredits->GetRect().Height() / nLineHeight;
    const int nEdge = nLines + 1;
    const int nGap = nLines / 3 + 1;
    CSStringW strText;
    AppendLineBreaks(strText, nEdge);
    if (CTranslator::HasText("translateCredits0")) {
        strText += TranslateText("translateCredits0");
        AppendLineBreaks(strText, nGap);
    }
    strText += TranslateText(OPTIONS_CREDITS_KEY);
    for (int k = 1; k <= CREDITS_EXTRA_TEXTS; ++k) {
        char szKey[32];
        std::snprintf(szKey, sizeof(szKey), "translateCredits%d", k);
        // A gap in the numbering is skipped, not taken as the end: texts 1 and 3 both appear when
        // 2 is missing.
        if (!CTranslator::HasText(szKey))
            continue;
        AppendLineBreaks(strText, nGap);
        strText += TranslateText(szKey);
    }
    AppendLineBreaks(strText, nEdge);
    pCredits->SetControlText(strText);
}

// Driven by each timer message. Leaving the page clears m_bCreditsStarted, so coming back starts
// the scroll anew; the text is built on the first visit and kept, later visits call Restart.
void COptionsDialog::UpdateCredits()
{
    if (!m_apPages[OPTIONS_PAGE_CREDITS])
        return;
    if (CurrentPage() != OPTIONS_PAGE_CREDITS) {
        m_bCreditsStarted = 0;
        return;
    }
    auto* pCredits = Control<CCreditsEdit>(OPTIONS_PAGE_CREDITS, ID_OPT_CREDITS);
    if (!pCredits)
        return;
    if (!m_bCreditsStarted) {
        m_bCreditsStarted = 1;
        if (pCredits->GetControlText().IsEmpty())
            BuildCreditsText();
        else
            pCredits->Restart();
    }
    pCredits->Update();
}

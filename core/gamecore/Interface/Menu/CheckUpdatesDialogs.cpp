/*
 * Leads from an information page to the update check, either directly or through the connection
 * settings, which are stored in a shared record first. The check reports its progress through one
 * atomic status, and the check dialog's timer takes the status out on the main thread and changes
 * the controls there. Until a final result is shown, the close button only requests a cancel, and
 * the dialog leaves when that is reported back. Showing another screen closes the current dialog,
 * so the handlers return right after it.
 */
#include "gamecore/Interface/Menu/CheckUpdatesDialogs.h"

#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Interface/Menu/UpdateCheck.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/TranslateFormat.h"

#include <atomic>
#include <string>

namespace {

// Marks the status as empty, so it must differ from every outcome code.
constexpr int NO_UPDATE_STATUS = -1;
constexpr int KEY_UPDATE_TAB = 9;
constexpr char UPDATE_AGENT[] = "Quellmoor updates";

// Holds the latest outcome only: a new report replaces one that the timer has not taken yet.
std::atomic<int> s_nDialogStatus{NO_UPDATE_STATUS};

CSStringW TranslatedUpdateText(const char* szKey)
{
    CSStringW strText;
    TranslateHook(strText, szKey);
    return strText;
}

// A missing control, or one that is not a dialog item, is passed over.
void SetUpdateItemText(CSDialog& dialog, int nId, const CSStringW& strText)
{
    if (auto* pItem = dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId)))
        pItem->SetControlText(strText);
}

void SetCloseButtonCaption(CSDialog& dialog)
{
    SetUpdateItemText(dialog, ID_MENU_BACK, TranslatedUpdateText("translateDialogButtonClose"));
}

bool IsUpdateRadioChecked(CSDialog& dialog, int nId)
{
    const auto* pItem = dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId));
    return pItem && (pItem->GetStateWord() & CTRL_CHECKED);
}

std::string NarrowEditText(CSDialog& dialog, int nId)
{
    auto* pItem = dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId));
    // The result is built within this expression, while the temporary narrow string that GetText
    // points into still exists.
    return pItem ? CSStringA::FromWide(pItem->GetControlText().GetText()).GetText() : std::string();
}

} // namespace

// Does nothing but store the code, because the worker reports through it and the controls belong
// to the main thread.
void OnUpdateCheckProgress(int nOutcome)
{
    s_nDialogStatus.store(nOutcome);
}

// Reads without emptying, unlike PollResult, so asking does not take an outcome away from the
// dialog.
int GetUpdateDialogStatus()
{
    return s_nDialogStatus.load();
}

// ---- the check ----

int CCheckUpdatesDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == DMSG_COMMAND && nWParam == ID_MENU_BACK) {
        OnCloseButton();
        return 1;
    }
    if (nMessage == DMSG_COMMAND && nWParam == ID_MENU_SECOND) {
        if (IMainMenuHost* pHost = GetMainMenuHost())
            pHost->QuitAndOpen(GetUpdateAddress().c_str());
        return 1;
    }
    // The shared settings are passed on only when the opener asked for them; a null pointer leaves
    // the check to its default connections.
    if (nMessage == DMSG_CREATE)
        StartCheck(nLParam == UPDATE_CHECK_WITH_SETTINGS ? &GetInternetConnectionSettings() : nullptr);
    if (nMessage == DMSG_TIMER) {
        StepProgressAnimation();
        // 0 means that the main menu has replaced this dialog, so the base class must not get the
        // timer message any more.
        if (!PollResult())
            return 1;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CCheckUpdatesDialog::StartCheck(const SInternetConnectionSettings* pSettings)
{
    StepProgressAnimation();
    // Emptied before the start: a leftover from an earlier check would be shown as this one's
    // result, and emptying afterwards could erase an early report.
    s_nDialogStatus.store(NO_UPDATE_STATUS);
    StartUpdateCheck(UPDATE_AGENT, pSettings, OnUpdateCheckProgress);
}

void CCheckUpdatesDialog::StepProgressAnimation()
{
    static constexpr char16_t BAR[] = u"|/-\\";
    const uint32_t nNow = GetInterfaceTime();
    // The first step comes at once; later ones wait their interval (differences taken unsigned).
    if (!m_bAnimationRunning || (m_nAnimationStep > 0 && nNow - m_nLastStepTime < UPDATE_ANIMATION_STEP_TIME))
        return;
    m_nLastStepTime = nNow;
    CSStringW strText = TranslatedUpdateText("translateCheckUpdatesStatusConnecting");
    // The step picks the character: 0 to 3 give the four strokes in turn, and step 4 begins again
    // with the first.
    const char16_t szTail[] = {u' ', BAR[m_nAnimationStep % 4], 0};
    strText += szTail;
    SetUpdateItemText(*this, ID_UPDATE_STATUS_TEXT, strText);
    ++m_nAnimationStep;
}

int CCheckUpdatesDialog::PollResult()
{
    // Reads and empties in one operation. With a separate read and write, an outcome stored
    // between the two would be lost.
    const int nCode = s_nDialogStatus.exchange(NO_UPDATE_STATUS);
    switch (nCode) {
    case NO_UPDATE_STATUS:
        break;
    case UPDATE_CHECK_NO_SERVER_ADDRESS:
        ShowFinalStatus("translateCheckUpdatesStatusNoServerAddress");
        break;
    case UPDATE_CHECK_NO_CONNECTION:
    case UPDATE_CHECK_CONNECTION_FAILED:
        ShowFinalStatus("translateCheckUpdatesStatusConnectionFailed");
        break;
    // Not a final outcome: the animation goes on and the close button still cancels.
    case UPDATE_CHECK_CONNECTING:
        // The worker only reported it; the window is restored here, on the main thread.
        if (IMainMenuHost* pHost = GetMainMenuHost())
            pHost->RestoreMainWindow();
        break;
    case UPDATE_CHECK_SERVER_ERROR:
        ShowFinalStatus("translateCheckUpdatesStatusServerErrorConnection");
        break;
    case UPDATE_CHECK_DATABASE_ERROR:
        ShowFinalStatus("translateCheckUpdatesStatusServerErrorDatabase");
        break;
    case UPDATE_CHECK_CANCELLED:
        ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
        return 0;
    case UPDATE_CHECK_NO_UPDATE:
        ShowFinalStatus("translateCheckUpdatesNotAvailable");
        break;
    case UPDATE_CHECK_NEW_VERSION:
        ShowNewVersion();
        break;
    // An unknown code is dropped, and the dialog goes on waiting.
    default:
        break;
    }
    return 1;
}

void CCheckUpdatesDialog::SetStatusText(const char* szKey)
{
    // The animation has to stop, or its next step would write the connecting text over this one. A
    // null key stops it and leaves the text as it is.
    m_bAnimationRunning = 0;
    if (szKey)
        SetUpdateItemText(*this, ID_UPDATE_STATUS_TEXT, TranslatedUpdateText(szKey));
}

void CCheckUpdatesDialog::ShowFinalStatus(const char* szKey)
{
    // From here on the close button leaves at once, since no report from the worker is awaited.
    m_bFinished = 1;
    SetStatusText(szKey);
    SetCloseButtonCaption(*this);
}

void CCheckUpdatesDialog::ShowNewVersion()
{
    // The address was accepted by the check (https on the update server's host), but its path is the
    // server's text: it is escaped so that it shows as plain text.
    CSStringW strAddress = TranslatedUpdateText("translateUpdateAddressPrefix");
    const CSStringW strAnnounced = CSStringW::FromAnsi(GetUpdateAddress().c_str());
    strAddress += EscapeRichText(strAnnounced.GetView()).c_str();
    // Added after the escaping, so these tags still work as markup while any in the address show
    // as text.
    strAddress += u"<F-><*>";
    const CSStringW strText = TranslateFormat("translateCheckUpdateNewAvailable", SFormatArg::TextW(strAddress.GetText()));
    // Does the work of ShowFinalStatus by hand, because that takes a translation key and this text
    // is already composed.
    m_bAnimationRunning = 0;
    SetUpdateItemText(*this, ID_UPDATE_STATUS_TEXT, strText);
    if (auto* pOpen = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_MENU_SECOND)))
        pOpen->ShowWindow(1);
    m_bFinished = 1;
    SetCloseButtonCaption(*this);
}

void CCheckUpdatesDialog::OnCloseButton()
{
    if (m_bFinished) {
        ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
        return;
    }
    // The dialog leaves when the worker reports the cancel.
    CancelUpdateCheck();
}

// ---- the information page ----

int CCheckUpdatesConnectionInfoDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == DMSG_COMMAND) {
        switch (nWParam) {
        // Each screen shown closes this one: nothing of it is touched afterwards.
        case ID_UPDATE_CONNECTION_SETTINGS:
            ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES_SETTINGS, 0);
            return 1;
        case ID_MENU_BACK:
            ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
            return 1;
        case ID_MENU_SECOND:
            // Without settings: the default order of connections, whatever was applied before.
            ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES, 0);
            return 1;
        default:
            break;
        }
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

// ---- the connection settings ----

int CCheckUpdatesConnectionSettingsDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // The default is set before the base class handles the creation, which still follows below.
    if (nMessage == DMSG_CREATE)
        InitControls();
    if (nMessage == DMSG_COMMAND && nWParam == ID_MENU_BACK) {
        ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES_INFO, 0);
        return 1;
    }
    if (nMessage == DMSG_COMMAND && nWParam == ID_MENU_SECOND) {
        ApplySettings();
        return 1;
    }
    const bool bEdit = nWParam == ID_UPDATE_PROXY_EDIT || nWParam == ID_UPDATE_USER_EDIT || nWParam == ID_UPDATE_PASSWORD_EDIT;
    // The focus moves when Tab is released, and the message still reaches the base class.
    if (nMessage == IMSG_KEYUP && bEdit && nLParam == KEY_UPDATE_TAB)
        MoveFocusFrom(nWParam);
    // The Tab character is answered here and does not reach the base class, so the key serves only
    // to move the focus.
    if (nMessage == DMSG_EDIT_CHAR && nLParam == KEY_UPDATE_TAB)
        return 0;
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CCheckUpdatesConnectionSettingsDialog::InitControls()
{
    // Each opening starts from a direct connection; applied values are never shown again.
    if (auto* pDirect = dynamic_cast<CSButton*>(GetDlgItem(ID_UPDATE_RADIO_DIRECT)))
        pDirect->SetCheck(1);
}

void CCheckUpdatesConnectionSettingsDialog::ApplySettings()
{
    SInternetConnectionSettings settings;
    // The first checked button in this order decides; with none checked the mode is 0, the same as
    // direct.
    settings.m_nMode = IsUpdateRadioChecked(*this, ID_UPDATE_RADIO_DIRECT)          ? 0
                       : IsUpdateRadioChecked(*this, ID_UPDATE_RADIO_PRECONFIGURED) ? 1
                       : IsUpdateRadioChecked(*this, ID_UPDATE_RADIO_PROXY)         ? 2
                                                                         : 0;
    // The three texts are taken whatever the mode is, so a direct connection can carry a proxy
    // name as well.
    settings.m_strProxy = NarrowEditText(*this, ID_UPDATE_PROXY_EDIT);
    settings.m_strUserName = NarrowEditText(*this, ID_UPDATE_USER_EDIT);
    settings.m_strPassword = NarrowEditText(*this, ID_UPDATE_PASSWORD_EDIT);
    SInternetConnectionSettings& shared = GetInternetConnectionSettings();
    // Must be written before the check dialog is shown, because that dialog starts the check with
    // this record as it is created.
    shared = settings;
    ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES, UPDATE_CHECK_WITH_SETTINGS);
}

// nEditId must be one of the three edits, since the search has no other end. WindowProc calls this
// only after testing for them.
void CCheckUpdatesConnectionSettingsDialog::MoveFocusFrom(int nEditId)
{
    static constexpr int RING[] = {ID_UPDATE_PROXY_EDIT, ID_UPDATE_USER_EDIT, ID_UPDATE_PASSWORD_EDIT};
    int nIndex = 0;
    while (RING[nIndex] != nEditId)
        ++nIndex;
    // Shift+Tab goes back, except while the pad drives (its Shift state is not the player's).
    IMainMenuHost* pHost = GetMainMenuHost();
    const bool bBack = pHost && pHost->IsShiftKeyHeld() && !IsInterfacePadInUse();
    // Two steps forward in a ring of three are one step back: from the proxy edit, index 0,
    // Shift+Tab gives 2, the password. Going forward from the password gives 3 % 3 = 0, the proxy
    // again.
    const int nTarget = RING[(nIndex + (bBack ? 2 : 1)) % 3];
    if (auto* pEdit = dynamic_cast<CSDialogItem*>(GetDlgItem(nTarget)))
        pEdit->TakeFocus(1);
}

CMainMenuDialog* CreateCheckUpdatesDialog()
{
    return new CCheckUpdatesDialog;
}

CMainMenuDialog* CreateCheckUpdatesConnectionSettingsDialog()
{
    return new CCheckUpdatesConnectionSettingsDialog;
}

CMainMenuDialog* CreateCheckUpdatesConnectionInfoDialog()
{
    return new CCheckUpdatesConnectionInfoDialog;
}

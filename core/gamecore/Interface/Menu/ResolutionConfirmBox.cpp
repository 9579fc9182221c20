/*
 * Asks the player to confirm a new display mode and takes the old one back if no answer comes in
 * time. ShowResolutionConfirmation opens the box and gives it the old mode; timer messages then
 * drive the countdown, which answers "no" by itself when it runs out. Yes saves the display
 * settings, while no, clicked or timed out, requests the old mode through the interface frame.
 * Both answers pass through the DMSG_COMMAND branch of WindowProc.
 */
#include "gamecore/Interface/Menu/ResolutionConfirmBox.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/InterfaceFrame.h"
#include "gamecore/Session/InterfaceScreens.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/TranslateFormat.h"

namespace {

constexpr const char* TEXT_KEY = "translateSetResolutionApplyMessageFormat";
constexpr int SETTLE_FRAMES = 30;
constexpr int DEFAULT_SECONDS = 15;

// Registration happens during static initialisation; the setting is a function-local static, so it
// is ready whenever this runs.
[[maybe_unused]] const bool s_bSettingsRegistered = RegisterConsoleDecls(DescribeResolutionConfirmSettings());

} // namespace

// Returns a reference so that the console variable and the countdown share one integer; a change
// made while the box is open counts from the next tick.
int& ResolutionConfirmSeconds()
{
    static int s_nSeconds = DEFAULT_SECONDS;
    return s_nSeconds;
}

std::vector<SConsoleDecl> DescribeResolutionConfirmSettings()
{
    return {
        ConsoleVar("Interface.ResolutionConfirmSeconds", ResolutionConfirmSeconds(), DEFAULT_SECONDS,
                   "seconds the new display mode waits for a confirmation before it is taken back"),
    };
}

void CApplyChangedResolutionMessageBox::SetOldMode(int nWidth, int nHeight, int bFullScreen)
{
    m_nOldWidth = nWidth;
    m_nOldHeight = nHeight;
    m_bOldFullScreen = bFullScreen;
}

int CApplyChangedResolutionMessageBox::ShowsCursor()
{
    return IsInterfacePadInUse() ? 0 : 1;
}

void CApplyChangedResolutionMessageBox::SetCountdownText(int nSeconds)
{
    if (auto* pText = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_MESSAGE_BOX_TEXT)))
        pText->SetControlText(TranslateFormat(TEXT_KEY, SFormatArg::Int32(nSeconds)));
}

bool CApplyChangedResolutionMessageBox::TickCountdown()
{
    // The first SETTLE_FRAMES timer messages only use up the delay, so the seconds spent settling
    // in the new mode are not charged to the player.
    if (m_nDelayFrames > 0) {
        --m_nDelayFrames;
        return false;
    }
    const uint32_t nNow = GetInterfaceTime();
    // Zero marks a countdown that has not started; the first tick after the delay only takes the
    // start time.
    if (m_nStartTime == 0) {
        m_nStartTime = nNow;
        return false;
    }
    // Interface time is counted here as 30 units a second, and the unsigned subtraction stays
    // right if the clock wraps. With 15 seconds, 449 units give 14 elapsed and 1 remaining.
    const int nElapsed = int((nNow - m_nStartTime) / 30u);
    const int nRemaining = ResolutionConfirmSeconds() - nElapsed;
    // Zero is still shown for a full second: with 15 seconds the box answers no at 480 units, when
    // the remainder becomes -1.
    if (nRemaining < 0) {
        WindowProc(DMSG_COMMAND, IDNO, 0);
        return true;
    }
    // The text is rebuilt only when the number changes, not on every timer message.
    if (nRemaining != m_nShownSeconds) {
        m_nShownSeconds = nRemaining;
        SetCountdownText(nRemaining);
    }
    return false;
}

void CApplyChangedResolutionMessageBox::RevertToOldMode()
{
    SVideoModeRequest request;
    request.m_nWidth = m_nOldWidth;
    request.m_nHeight = m_nOldHeight;
    request.m_bFullScreen = m_bOldFullScreen;
    // The menu dialog is named only when no game runs; over a running game 0 is passed.
    request.m_nMenuDialog = GetSession().m_bGameRunning ? 0 : RESOLUTION_REVERT_MENU_DIALOG;
    request.m_bRevert = 1;
    GetInterfaceFrame().RequestVideoMode(request);
}

int CApplyChangedResolutionMessageBox::WindowProc(int nMessage, int nWParam, int nLParam)
{
    switch (nMessage) {
    case DMSG_CREATE:
        m_nDelayFrames = SETTLE_FRAMES;
        m_nStartTime = 0;
        m_nShownSeconds = ResolutionConfirmSeconds();
        SetCountdownText(m_nShownSeconds);
        break;
    case DMSG_TIMER:
        // True means the box has already handled its own IDNO, so the timer message must not go on
        // to the base class.
        if (TickCountdown())
            return 1;
        break;
    case DMSG_COMMAND: {
        // The base class handles the command first and may close the box; the hold keeps the old
        // mode's fields readable for RevertToOldMode.
        const DialogRef pHeld = HoldDialog(this);
        CMessageBoxDialog::WindowProc(nMessage, nWParam, nLParam);
        if (nWParam == IDYES)
            GetGamePresentation().SaveDisplayModeSettings();
        else if (nWParam == IDNO)
            RevertToOldMode();
        return 1;
    }
    default:
        break;
    }
    return CMessageBoxDialog::WindowProc(nMessage, nWParam, nLParam);
}

CApplyChangedResolutionMessageBox* ShowResolutionConfirmation(int nOldWidth, int nOldHeight, int bOldFullScreen)
{
    // Without the set's dialog template the box would be invisible and take the mode back unasked.
    if (!GetInterfaceTemplate(0))
        return nullptr;
    CSStringW strText;
    TranslateHook(strText, TEXT_KEY);
    // A backdrop is asked for only over a running game with no modal dialog already on top.
    const int bBackdrop = GetSession().m_bGameRunning && !GetInterfaceScreens().GetTopModalDialogType();
    auto* pBox = new CApplyChangedResolutionMessageBox;
    if (!ShowMessageBox(strText, MB_PAUSE_GAME | MB_SET_YES_NO, nullptr, bBackdrop, pBox))
        return nullptr;
    // The old mode is read only when IDNO is handled, and the settle delay keeps the countdown
    // from sending that before this call.
    pBox->SetOldMode(nOldWidth, nOldHeight, bOldFullScreen);
    return pBox;
}

/*
 * Opens the question about a new display mode and carries out its answer.
 * ShowResolutionConfirmation builds the box and then gives it the mode to return to; timer
 * messages reach TickCountdown through WindowProc, which first counts messages and then reads the
 * interface clock. A button press and a countdown that runs out both arrive as DMSG_COMMAND and
 * end in OnAnswer, so storing and reverting have one path.
 */
#include "gamecore/Interface/Menu/ResolutionConfirmation.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Interface/UserInterface.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/TranslateFormat.h"

namespace {

constexpr char MESSAGE_FORMAT[] = "translateSetResolutionApplyMessageFormat";

int s_nConfirmSeconds = 15;

bool RegisterResolutionConfirmSettings()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Options.ResolutionConfirmSeconds", s_nConfirmSeconds, 15, 1, 600,
                   "seconds to keep a new display mode before it reverts by itself"),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bConsoleRegistered = RegisterResolutionConfirmSettings();

bool IsConfirmInGame()
{
    IMainMenuHost* pHost = GetMainMenuHost();
    return pHost && pHost->IsSceneOrGameRunning();
}

} // namespace

int GetResolutionConfirmSeconds()
{
    return s_nConfirmSeconds;
}

CApplyChangedResolutionMessageBox* ShowResolutionConfirmation(int nOldWidth, int nOldHeight, int bOldFullScreen)
{
    CSStringW strFormat;
    TranslateHook(strFormat, MESSAGE_FORMAT);
    const bool bBackdrop = IsConfirmInGame() && GetUserInterface().GetTopModalDialogType() == 0;
    // The box hands its maker's reference to the dialog stack, or releases it when it cannot be built.
    auto* pBox = new CApplyChangedResolutionMessageBox;
    if (!ShowMessageBox(strFormat, MB_SET_YES_NO | MB_PAUSE_GAME, nullptr, bBackdrop ? 1 : 0, pBox))
        return nullptr;
    // The old mode is filled in after the box exists. That is early enough: DMSG_CREATE reads none
    // of these fields, and OnAnswer needs them only for a No.
    pBox->m_nOldWidth = nOldWidth;
    pBox->m_nOldHeight = nOldHeight;
    pBox->m_bOldFullScreen = bOldFullScreen;
    return pBox;
}

int CApplyChangedResolutionMessageBox::WindowProc(int nMessage, int nWParam, int nLParam)
{
    switch (nMessage) {
    case DMSG_CREATE:
        m_nDelayFrames = RESOLUTION_CONFIRM_DELAY_FRAMES;
        m_nStartTime = 0;
        m_nShownSeconds = s_nConfirmSeconds;
        SetCountdownText(m_nShownSeconds);
        break;
    case DMSG_TIMER:
        if (TickCountdown())
            return 1;
        break;
    case DMSG_COMMAND:
        OnAnswer(nWParam);
        return 1;
    default:
        break;
    }
    return CMessageBoxDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CApplyChangedResolutionMessageBox::ShowsCursor()
{
    return IsInterfacePadInUse() ? 0 : 1;
}

bool CApplyChangedResolutionMessageBox::TickCountdown()
{
    if (m_nDelayFrames > 0) {
        --m_nDelayFrames;
        return false;
    }
    // Zero means the clock has not started, so a clock that still reads 0 here is simply sampled
    // again at the next timer message.
    if (m_nStartTime == 0) {
        m_nStartTime = GetInterfaceTime();
        return false;
    }
    // Whole seconds, rounded down. With 15 seconds at 30 ticks each, 45 ticks give 1 elapsed and
    // 14 shown; 0 stays up for a full second, and No follows at 480 ticks, when the remainder is
    // -1. The signed 64-bit subtraction lets it go below zero.
    const uint32_t nElapsed = (GetInterfaceTime() - m_nStartTime) / uint32_t(GetInterfaceTimeRate());
    const int64_t nRemaining = int64_t(s_nConfirmSeconds) - int64_t(nElapsed);
    if (nRemaining < 0) {
        WindowProc(DMSG_COMMAND, IDNO, 0);
        return true;
    }
    if (nRemaining != m_nShownSeconds) {
        m_nShownSeconds = int(nRemaining);
        SetCountdownText(m_nShownSeconds);
    }
    return false;
}

void CApplyChangedResolutionMessageBox::SetCountdownText(int nSeconds)
{
    if (auto* pText = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_MESSAGE_BOX_TEXT)))
        pText->SetControlText(TranslateFormat(MESSAGE_FORMAT, SFormatArg::Int32(nSeconds)));
}

void CApplyChangedResolutionMessageBox::OnAnswer(int nAnswer)
{
    // The base class handles the command first and may close the box, while the old mode is still
    // read from its members below.
    const DialogRef pHeld = HoldDialog(this);
    CMessageBoxDialog::WindowProc(DMSG_COMMAND, nAnswer, 0);
    if (nAnswer == IDYES) {
        GetGamePresentation().SaveDisplayModeSettings();
    } else if (nAnswer == IDNO) {
        SVideoModeRequest request;
        request.m_nWidth = m_nOldWidth;
        request.m_nHeight = m_nOldHeight;
        request.m_bFullScreen = m_bOldFullScreen;
        request.m_nMenuDialog = IsConfirmInGame() ? 0 : MAIN_MENU_SCREEN;
        request.m_bRevert = 1;
        GetUserInterface().RequestVideoMode(request);
    }
}

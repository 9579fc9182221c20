/*
 * Runs the pad-related pages around the main menu: the controller choice, the pad help and the
 * network information page. Buttons arrive as commands in WindowProc and pad keys in
 * OnXPadButtonDown, and both lead to a page change through ShowMainMenuDialog or to a call on the
 * main menu host. Handlers that may close their own page hold a reference to it first. The host is
 * fetched on use and checked for null, so without one the pages still work but skip the host's
 * part.
 */
#include "gamecore/Interface/Menu/PadPages.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Interface/Menu/MainScreenDialog.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/SettingsKey.h"
#include "gamecore/Session/TranslateFormat.h"

namespace {

constexpr const char* PAD_BACK_HINT = "translateXPadContextMsgBack";

void ShowHints(const char* const* pKeys, int nCount)
{
    ShowInterfaceHint(pKeys, nCount, 0);
}

} // namespace

CMainMenuDialog* CreateSelectControllerDialog()
{
    return new CSelectControllerDialog;
}

CMainMenuDialog* CreateXHelpDialog()
{
    return new CXHelpDialog;
}

CMainMenuDialog* CreateEnterNetworkDialog()
{
    return new CEnterNetworkDialog;
}

int ShowsCursorUnlessPad()
{
    return IsInterfacePadInUse() ? 0 : 1;
}

// The base selection is not run, so the page opens without a chosen control whatever the arguments
// say.
void CPadPageDialog::SelectInitialItem(int, int, int)
{
    if (IMainMenuHost* pHost = GetMainMenuHost())
        pHost->SetMousePosition(GetRect().right, GetRect().top);
}

// ---- controller selection ----

int CSelectControllerDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage != DMSG_COMMAND || (nWParam != ID_CONTROLLER_PAD && nWParam != ID_CONTROLLER_MOUSE))
        return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
    // Changing the page can drop the last other reference to this dialog, so it is held until the
    // handler returns.
    const DialogRef pKeep = HoldDialog(this);
    if (IMainMenuHost* pHost = GetMainMenuHost()) {
        if (nWParam == ID_CONTROLLER_PAD)
            pHost->UsePadWithoutMouse();
        else
            pHost->DisablePadInput();
    }
    // The order matters: the host switches the input first, so IsInterfacePadInUse below answers
    // for the new choice, and the player selection is shown only after the matching set is loaded.
    ShowMainMenuDialog(-1, 0);
    // The set the player selection is built from follows the choice.
    LoadInterfaceSet(IsInterfacePadInUse() ? "Interface\\GameInterfaceX.dat" : "Interface\\GameInterface.dat");
    ShowMainMenuDialog(MAIN_MENU_SELECT_PLAYER, 0);
    return 1;
}

// ---- pad help ----

void OpenPadHelpInGame()
{
    // The page is opened directly and not through ShowMainMenuDialog, so it does not become the
    // current main menu dialog; OnXPadButtonDown relies on that to tell the two uses apart.
    CRef<CXHelpDialog> pHelp(new CXHelpDialog);
    CreateDialogFromResource(*pHelp, PAD_HELP_IN_GAME_TEMPLATE, nullptr, 0, nullptr);
    pHelp->OpenDialog(nullptr, 1, 0, 0);
}

int CXHelpDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    IMainMenuHost* pHost = GetMainMenuHost();
    // Keeps the host's answer, so that closing the page resumes the game only if this page's own
    // request paused it.
    if (nMessage == DMSG_CREATE)
        m_bPausedGame = pHost ? pHost->RequestPause() : 0;
    if (nMessage == DMSG_DESTROY && m_bPausedGame && pHost) {
        // Cleared before the call, so a repeated or nested destroy message cannot resume the game
        // twice.
        m_bPausedGame = 0;
        pHost->ResumeFromPause();
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CXHelpDialog::OnXPadButtonDown(int nCode)
{
    if (nCode != PAD_BACK)
        return CMainMenuDialog::OnXPadButtonDown(nCode);
    // DestroyWindow or the page change below may release the dialog while this method is still
    // running.
    const DialogRef pKeep = HoldDialog(this);
    IMainMenuHost* pHost = GetMainMenuHost();
    if (GetCurrentMainMenuDialog() != this) {
        // The in-game page: back to the in-game menu.
        DestroyWindow();
        if (pHost)
            pHost->OpenGameMenu();
    } else {
        ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
    }
    return 1;
}

void CXHelpDialog::UpdatePadHints()
{
    const char* const arrKeys[] = {PAD_BACK_HINT};
    ShowHints(arrKeys, 1);
}

// ---- network entry ----

void ShowEnterNetworkInfoOrConnect(int bSkip)
{
    IMainMenuHost* pHost = GetMainMenuHost();
    // The tests run from left to right, so the setting is read, and its default written when
    // missing, only if the page is not skipped and its text exists.
    if (!bSkip && CTranslator::HasText("translateEnterNetworkInfo") &&
        OpenSettingsKey("Interface").ReadDwordOrDefault("ShowEnterNetworkInfo", 0) != 0) {
        ShowMainMenuDialog(MAIN_MENU_ENTER_NETWORK, 0);
        return;
    }
    if (pHost)
        pHost->ConnectOnline();
}

int CEnterNetworkDialog::GetTemplateId(int, int)
{
    // The page is requested under one id for both input kinds; the template is picked here, when
    // it is asked for, and the arguments play no part.
    return IsInterfacePadInUse() ? MAIN_MENU_ENTER_NETWORK_PAD : MAIN_MENU_ENTER_NETWORK;
}

int CEnterNetworkDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == DMSG_COMMAND && nWParam == ID_ENTER_NETWORK_CONTINUE) {
        const DialogRef pKeep = HoldDialog(this);
        // The 1 skips the information page; with 0 the setting could bring this same page up again
        // instead of connecting.
        ShowEnterNetworkInfoOrConnect(1);
        return 1;
    }
    if (nMessage == DMSG_COMMAND && nWParam == ID_MENU_BACK) {
        const DialogRef pKeep = HoldDialog(this);
        ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
        return 1;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CEnterNetworkDialog::OnXPadButtonDown(int nCode)
{
    // Pad keys are turned into the buttons' commands, so both inputs share one path, including the
    // hold on the dialog.
    if (nCode == PAD_ACCEPT)
        return WindowProc(DMSG_COMMAND, ID_ENTER_NETWORK_CONTINUE, 0);
    if (nCode == PAD_BACK)
        return WindowProc(DMSG_COMMAND, ID_MENU_BACK, 0);
    return CMainMenuDialog::OnXPadButtonDown(nCode);
}

void CEnterNetworkDialog::UpdatePadHints()
{
    if (CTranslator::HasText("translateXPadContextMsgEnterNetworkContinue")) {
        const char* const arrKeys[] = {"translateXPadContextMsgEnterNetworkContinue", PAD_BACK_HINT};
        ShowHints(arrKeys, 2);
        return;
    }
    // Without its own pad line the page's continue text stands in for it, after the A button's picture.
    CSStringW strText(u"<F12><ico24b0l,192,0,255,63,'Interface\\xb.dds'> ");
    // The hint is put together by hand as picture, continue text, line break and back hint, and so
    // goes out as finished text, not as keys.
    strText += TranslateText("translateMainMenuEnterNetworkContinue").GetText();
    strText += u"\n";
    strText += TranslateText(PAD_BACK_HINT).GetText();
    ShowInterfaceHintText(strText, 0);
}

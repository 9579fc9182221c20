/*
 * Runs the in-game menu as a dialog whose game actions all go through one registered host. Opening
 * picks a template from the kind of game and whether the pad is in use, and creating the window
 * asks the host for a pause. A chosen command first closes the window, which gives the pause back,
 * and is then passed to the host. Escape, the menu shortcut and two pad buttons close the menu
 * without a command. With no host registered the menu still opens and closes, but its commands do
 * nothing.
 */
#include "gamecore/Interface/Game/GameMenuDialog.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/InterfaceHost.h"
#include "platform/window/InputKeyCodes.h"

namespace {

constexpr int MENU_PAD_START = 4;
constexpr int MENU_PAD_BACK = 11;

// Held as a plain pointer and null until a host is set, so each use in the dialog checks it first.
IGameMenuHost* s_pGameMenuHost = nullptr;

} // namespace

IGameMenuHost* GetGameMenuHost()
{
    return s_pGameMenuHost;
}

// Hands back the host that was set before, so a caller can put it back later; null unregisters.
IGameMenuHost* SetGameMenuHost(IGameMenuHost* pHost)
{
    IGameMenuHost* pPrevious = s_pGameMenuHost;
    s_pGameMenuHost = pHost;
    return pPrevious;
}

// The channel test comes first and wins: with bChannelGame and bNetworkGame both true and no pad,
// the result is GAME_MENU_TEMPLATE_CHANNEL.
int GameMenuTemplate(bool bChannelGame, bool bNetworkGame, bool bPad)
{
    if (bChannelGame)
        return bPad ? GAME_MENU_TEMPLATE_CHANNEL_PAD : GAME_MENU_TEMPLATE_CHANNEL;
    if (bNetworkGame)
        return bPad ? GAME_MENU_TEMPLATE_NETWORK_PAD : GAME_MENU_TEMPLATE_NETWORK;
    return bPad ? GAME_MENU_TEMPLATE_SINGLE_PAD : GAME_MENU_TEMPLATE_SINGLE;
}

void CGameMenuDialog::Close()
{
    DestroyWindow();
}

// Runs after the window has been destroyed, so it works from the id and the host alone and touches
// no dialog item. Channel and network commands are checked against the kind of game again here,
// and an unknown id is ignored.
void CGameMenuDialog::RunCommand(int nId)
{
    IGameMenuHost* pHost = s_pGameMenuHost;
    if (!pHost)
        return;
    const bool bChannel = pHost->IsChannelGame();
    switch (nId) {
    case GAME_MENU_SAVE:
    case GAME_MENU_LOAD:
        pHost->OpenSaveLoad(nId == GAME_MENU_SAVE);
        break;
    case GAME_MENU_END_GAME:
        pHost->EndGame();
        break;
    case GAME_MENU_PLAYERS_STATS:
        if (bChannel)
            pHost->ShowPlayersStats();
        break;
    case GAME_MENU_GUILDS_STATS:
        if (bChannel)
            pHost->ShowGuildsStats();
        break;
    case GAME_MENU_OPTIONS:
        pHost->OpenOptions();
        break;
    case GAME_MENU_PAD_HELP:
        pHost->OpenPadHelp();
        break;
    case GAME_MENU_CHANNEL_GAME:
        if (bChannel)
            pHost->SetUpOrStartChannelGame();
        break;
    case GAME_MENU_NETWORK_PLAYERS:
        if (pHost->IsNetworkGame())
            pHost->ToggleNetworkPlayers();
        break;
    default:
        break;
    }
}

int CGameMenuDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Close() can run inside this call, so the reference keeps the object alive until the function
    // returns.
    const DialogRef pHeld = HoldDialog(this);
    IGameMenuHost* pHost = s_pGameMenuHost;
    switch (nMessage) {
    case DMSG_CREATE:
        // Remembers the host's answer, so that destroying the window resumes only a game this menu
        // paused.
        m_bPausedByMenu = pHost ? pHost->RequestPause() : 0;
        // A template may lack this button; the caption is then left alone.
        if (auto* pGame = static_cast<CSDialogItem*>(GetDlgItem(GAME_MENU_CHANNEL_GAME))) {
            CSStringW strCaption;
            TranslateHook(strCaption, pHost && pHost->HasSetUpChannelGame() ? "translateMenuZNStartGame"
                                                                            : "translateMenuZNSetupGame");
            pGame->SetControlText(strCaption);
        }
        break;
    case DMSG_DESTROY:
        if (m_bPausedByMenu && pHost)
            pHost->ResumeGame();
        // Cleared so that a repeated destroy message cannot resume the game twice.
        m_bPausedByMenu = 0;
        break;
    case DMSG_COMMAND:
        // The menu closes (lifting its pause) before the chosen screen opens.
        Close();
        RunCommand(nWParam);
        return 1;
    case IMSG_KEYUP:
        // The key word comes in the lparam, from the dialog or from its focus control.
        if ((nLParam & 0xFF) == VKEY_ESCAPE) {
            Close();
            return 1;
        }
        // The release of the menu shortcut closes the menu; its press, which opened it, does not. The
        // bindings name keys by their scan code, the key the router is handing on.
        if (pHost && pHost->IsMenuShortcutKey(InterfaceRoot().nCurrentKeyCode)) {
            Close();
            return 0;
        }
        break;
    default:
        break;
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CGameMenuDialog::UpdatePadHints()
{
    static const char* const s_arrKeys[] = {"translateXIngameMenuDialogAccept", "translateXPadContextMsgBack"};
    ShowInterfaceHint(s_arrKeys, 2, 0);
}

int CGameMenuDialog::OnXPadButtonDown(int nCode)
{
    // Either button closes the menu and is consumed here; other buttons go on to the base dialog.
    if (nCode == MENU_PAD_START || nCode == MENU_PAD_BACK) {
        Close();
        return 1;
    }
    return CSDialog::OnXPadButtonDown(nCode);
}

CGameMenuDialog* OpenGameMenuDialog()
{
    IGameMenuHost* pHost = s_pGameMenuHost;
    const bool bPad = IsInterfacePadInUse() != 0;
    // Without a host the single-player template is used, in its pad form when the pad is in use.
    const int nTemplate = pHost ? GameMenuTemplate(pHost->IsChannelGame(), pHost->IsNetworkGame(), bPad)
                                : GameMenuTemplate(false, false, bPad);
    CRef<CGameMenuDialog> pDialog(new CGameMenuDialog);
    // If creating or opening fails, the local reference lets go of the dialog and the caller gets
    // null.
    if (!CreateDialogFromResource(*pDialog, nTemplate, nullptr, 0, nullptr) ||
        !pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0))
        return nullptr;
    return pDialog.Get();
}

int CGameMenuDialog::TakesPadInput()
{
    return IsInterfacePadInUse() ? 0 : 1;
}

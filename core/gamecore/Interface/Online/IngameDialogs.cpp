/*
 * Gives dialogs over the game their common way to open and close, plus a few lookups of the front
 * dialog, the local hero and the user's guild. Escape and the pad's back button both reach the
 * virtual Close, and other input falls through to CSDialog.
 */
#include "gamecore/Interface/Online/IngameDialogs.h"

#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/Online/OnlineConnection.h"

int CIngameDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == IMSG_KEYUP && VirtualKeyOf(nLParam) == VK_ESCAPE) {
        Close();
        return 1;
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CIngameDialog::OnXPadButtonDown(int nCode)
{
    if (nCode == PAD_BACK) {
        Close();
        return 1;
    }
    return CSDialog::OnXPadButtonDown(nCode);
}

void CIngameDialog::Close()
{
    // Destroying the window may drop the other references to this dialog, so one is held until the
    // call returns.
    const DialogRef pHeld = HoldDialog(this);
    DestroyWindow();
}

bool OpenIngameDialog(CSDialog& dialog, int nTemplate, int nCreateValue, bool bActivate)
{
    // The order matters: the dialog is opened only after its template has been built.
    return CreateDialogFromResource(dialog, nTemplate, nullptr, 0, nullptr) &&
           dialog.OpenDialog(AcceptOpeningAndTyping, bActivate ? 1 : 0, nCreateValue, 0);
}

CSDialog* GetFrontDialog()
{
    const auto& stack = InterfaceRoot().arrStack;
    // The end of the array is the top of the stack. Items that are not dialogs are skipped.
    for (int i = stack.GetSize() - 1; i >= 0; --i)
        if (auto* pDialog = dynamic_cast<CSDialog*>(stack[i].Get()))
            return pDialog;
    return nullptr;
}

CHero* GetLocalPlayerHero()
{
    return dynamic_cast<CHero*>(GetGamePlayers().GetHero(GetSession().m_nLocalPlayer));
}

std::u16string GetOnlineUserGuild()
{
    CZNConnection* pConnection = GetOnlineConnection();
    return pConnection ? pConnection->GetOwnGuild() : std::u16string();
}

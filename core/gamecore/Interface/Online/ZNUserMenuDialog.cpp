/*
 * Offers guild and trade invitations to one user of the game channel, who is kept only as an id.
 * Name and guild are looked up through the connection when the dialog is created and are not
 * refreshed later. Either invitation ends by closing the dialog.
 */
#include "gamecore/Interface/Online/ZNUserMenuDialog.h"

#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/OnlineInvitations.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineText.h"

int CZNUserMenuDialog::GetDialogType()
{
    return DIALOG_KIND_ZN_USER_MENU;
}

int CZNUserMenuDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    const DialogRef pHeld = HoldDialog(this);
    if (nMessage == DMSG_CREATE)
        Fill();
    if (nMessage == DMSG_COMMAND && nWParam == ID_ZN_INVITE_TO_GUILD) {
        Invite(INVITATION_GUILD);
        return 1;
    }
    if (nMessage == DMSG_COMMAND && nWParam == ID_ZN_INVITE_TO_TRADE) {
        Invite(INVITATION_TRADE);
        return 1;
    }
    if (nMessage == DMSG_COMMAND && nWParam == ID_ZN_USER_MENU_CLOSE) {
        Close();
        return 1;
    }
    return CIngameDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CZNUserMenuDialog::Fill()
{
    CZNConnection* pConnection = GetOnlineConnection();
    // Stays empty without a connection, and the label is then formatted with an empty name.
    std::u16string name;
    if (pConnection)
        pConnection->GetGameChannelUserName(m_nUserId, name, true);
    SetFormFieldText(*this, ID_ZN_USER_MENU_LABEL, TranslateOnlineFormat("translateZNUserMenuLabel", {name}));
    const int nIndex = pConnection ? pConnection->FindGameChannelUserById(m_nUserId) : -1;
    const std::u16string ownGuild = GetOnlineUserGuild();
    // The index is -1 without a connection, so testing it first also protects the use of
    // pConnection.
    const bool bSameGuild = nIndex >= 0 && pConnection->GetGameChannelUsers()[size_t(nIndex)].strGuild == ownGuild;
    // With "Wolves" as the player's guild, a user of "Bears" can be invited and one of "Wolves"
    // cannot. Without a guild of one's own the button is always off. A user who is not found
    // counts as being in another guild.
    if (CSDialogItem* pGuild = FindFormControl(*this, ID_ZN_INVITE_TO_GUILD))
        pGuild->EnableWindow(ownGuild.empty() || bSameGuild ? 0 : 1);
}

void CZNUserMenuDialog::Invite(int nKind)
{
    if (CZNConnection* pConnection = GetOnlineConnection()) {
        // Must be a reference: erasing from a copy would leave the connection's own list
        // unchanged. Only the list of the invitation's kind is touched, and an id that is not in
        // it does no harm.
        auto& ignores = nKind == INVITATION_GUILD ? pConnection->GetGuildInvitationIgnores()
                                                  : pConnection->GetTradeInvitationIgnores();
        ignores.erase(m_nUserId);
    }
    // Sent before Close, while the dialog and its user id are still in use.
    SendInvitation(nKind, m_nUserId);
    Close();
}

CZNUserMenuDialog* ShowZNUserMenuDialog(int32_t nUserId)
{
    CRef<CZNUserMenuDialog> pDialog(new CZNUserMenuDialog(nUserId));
    if (!OpenIngameDialog(*pDialog, ZN_USER_MENU_TEMPLATE, 0))
        return nullptr;
    return pDialog.Get();
}

/*
 * Runs the name and password form in its three modes. ShowEnterNamePasswdDialog builds the dialog,
 * opens it from a template chosen by mode and only then fills in the texts, because the controls
 * must exist first. The OK command and a released Enter both lead to Accept, which reads the
 * fields, picks the request for the mode and closes the form, while Cancel closes it without a
 * request. Other messages go on to CIngameDialog.
 */
#include "gamecore/Interface/Online/EnterNamePasswdDialog.h"

#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineText.h"

int CZNEnterNamePasswdDialog::GetDialogType()
{
    return DIALOG_KIND_ZN_ENTER_NAME_PASSWD;
}

int CZNEnterNamePasswdDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Accept and Close can destroy the window, so this reference keeps the object alive until the
    // handler returns.
    const DialogRef pHeld = HoldDialog(this);
    if (nMessage == DMSG_COMMAND && nWParam == ID_ZN_FORM_OK) {
        Accept();
        return 1;
    }
    if (nMessage == DMSG_COMMAND && nWParam == ID_ZN_FORM_CANCEL) {
        Close();
        return 1;
    }
    if (nMessage == IMSG_KEYUP && VirtualKeyOf(nLParam) == VK_RETURN) {
        Accept();
        return 1;
    }
    return CIngameDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CZNEnterNamePasswdDialog::Fill(std::u16string_view title, std::u16string_view nameCaption,
                                    std::u16string_view passwordCaption)
{
    SetFormFieldText(*this, ID_ZN_FORM_TITLE, title);
    SetFormFieldText(*this, ID_ZN_FORM_NAME_CAPTION, nameCaption);
    SetFormFieldText(*this, ID_ZN_FORM_PASSWORD_CAPTION, passwordCaption);
    // A channel to join is already chosen, so its name is shown in a disabled field. Accept takes
    // m_strName in this mode and does not read the field back.
    if (m_nMode == ZN_NAME_PASSWD_JOIN_CHANNEL) {
        SetFormFieldText(*this, ID_ZN_FORM_NAME, m_strName);
        if (CSDialogItem* pName = FindFormControl(*this, ID_ZN_FORM_NAME))
            pName->EnableWindow(0);
    }
    SetFormFieldText(*this, ID_ZN_FORM_OK, TranslateOnline("translateDialogButtonOK"));
    SetFormFieldText(*this, ID_ZN_FORM_CANCEL, TranslateOnline("translateDialogButtonCancel"));
    CInterfaceItem* pPassword = GetDlgItem(ID_ZN_FORM_PASSWORD);
    CInterfaceItem* pName = GetDlgItem(ID_ZN_FORM_NAME);
    // Focus starts on the first field that can be typed in: the password when joining, the name
    // otherwise.
    if (m_nMode == ZN_NAME_PASSWD_JOIN_CHANNEL && pPassword)
        SetFocus(pPassword, 0);
    else if (pName)
        SetFocus(pName, 0);
}

void CZNEnterNamePasswdDialog::Accept()
{
    CZNConnection* pConnection = GetOnlineConnection();
    const bool bOpen = pConnection && pConnection->IsSocketOpen();
    const std::u16string password = GetFormFieldText(*this, ID_ZN_FORM_PASSWORD);
    const std::u16string name = m_nMode == ZN_NAME_PASSWD_JOIN_CHANNEL ? m_strName : GetFormFieldText(*this, ID_ZN_FORM_NAME);
    switch (m_nMode) {
    case ZN_NAME_PASSWD_JOIN_CHANNEL:
        // Returning before Close leaves the form open for another try. The two cases below do the
        // same for an empty name.
        if (password.empty())
            return;
        if (pConnection)
            pConnection->JoinChatChannelByName(name, password);
        break;
    case ZN_NAME_PASSWD_CREATE_CHANNEL:
        if (name.empty())
            return;
        if (bOpen)
            pConnection->SendJoinChatChannel(name, password, 1);
        break;
    case ZN_NAME_PASSWD_CREATE_GUILD:
        if (name.empty())
            return;
        if (bOpen)
            pConnection->SendTestCreateGuild(name);
        break;
    default:
        break;
    }
    // The form closes first so that GetFrontDialog finds the dialog that lay under it. Reading
    // m_nMode afterwards relies on the reference held in WindowProc.
    Close();
    if (m_nMode == ZN_NAME_PASSWD_CREATE_GUILD)
        if (auto* pLadder = dynamic_cast<IGuildCreationListener*>(GetFrontDialog()))
            pLadder->OnGuildCreationRequested(name);
}

CZNEnterNamePasswdDialog* ShowEnterNamePasswdDialog(int nMode, std::u16string_view title, std::u16string_view nameCaption,
    std::u16string_view passwordCaption, std::u16string_view name)
{
    CRef<CZNEnterNamePasswdDialog> pDialog(new CZNEnterNamePasswdDialog(nMode, name));
    const int nTemplate = nMode == ZN_NAME_PASSWD_CREATE_GUILD ? ZN_GUILD_NAME_TEMPLATE : ZN_NAME_PASSWD_TEMPLATE;
    if (!OpenIngameDialog(*pDialog, nTemplate, 0))
        return nullptr;
    pDialog->Fill(title, nameCaption, passwordCaption);
    // The caller gets a plain pointer that carries no reference of its own.
    return pDialog.Get();
}

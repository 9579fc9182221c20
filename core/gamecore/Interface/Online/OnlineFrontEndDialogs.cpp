/*
 * Drives the screens between the main menu and the online service, each a WindowProc that handles
 * its own buttons and passes the rest to its base class. The server screen relies on list line n
 * being server n of the connection, since the selected line is used directly as the server index
 * for connecting and removing. The connecting screen polls the connection on its timer and moves
 * on to the character selection, while the channel-joining screen handles nothing but its cancel
 * button. RegisterOnlineMainMenuDialogs gives the main menu a factory for each dialog id of the
 * chain.
 */
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"

#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/SelectCharacterDialog.h"
#include "gamecore/Interface/Online/SelectZNChannelLevelDialog.h"
#include "gamecore/Interface/Online/ZNLoginDialog.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineText.h"

namespace {

// The fields Tab moves between, in order.
constexpr int SERVER_FIELDS[] = {ID_ZN_SERVER_NAME, ID_ZN_SERVER_ADDRESS};

// Gives each dialog type a plain function that fits the registry's factory parameter. The new
// object is handed over raw, with no reference kept here.
template <class TDialog>
CMainMenuDialog* CreateDialog()
{
    return new TDialog;
}

// Every opening starts without an unanswered delete question.
CMainMenuDialog* CreateSelectCharacterDialog()
{
    ResetDeleteCharacterAnswer();
    return new CSelectCharacterDialog;
}

// Null when the item with this id is not a list box, so test the result before calling through it.
CSListBox* ServerList(CSDialog& dialog)
{
    return dynamic_cast<CSListBox*>(dialog.GetDlgItem(ID_ZN_SERVER_LIST));
}

} // namespace

CSStringW FormatServerLine(std::u16string_view name, std::u16string_view address)
{
    const std::u16string line = TranslateOnlineFormat("translateZNServerNameFormat", {name, address});
    return CSStringW(line.c_str(), int(line.size()));
}

// ---- the server selection ----

int CSelectZNHostDialog::GetDialogType()
{
    return DIALOG_KIND_SELECT_ZN_HOST;
}

int CSelectZNHostDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    switch (nMessage) {
    case DMSG_CREATE:
        FillServerList();
        break;
    case DMSG_COMMAND:
        if (nWParam == ID_ZN_ADD_SERVER) {
            AddServer();
            return 1;
        }
        if (nWParam == ID_ZN_REMOVE_SERVER) {
            RemoveSelectedServer();
            return 1;
        }
        // With nothing selected ConnectSelectedServer returns 0, and the command goes on to the
        // base class as if it were not handled.
        if (nWParam == ID_ZN_CONNECT && ConnectSelectedServer())
            return 1;
        if (nWParam == ID_ZN_BACK) {
            // Going back gives up the online connection as well, not just this screen.
            CloseOnlineConnection(1, nullptr);
            return 1;
        }
        break;
    case IMSG_LBUTTONDBLCLK:
        if (nWParam == ID_ZN_SERVER_LIST && ConnectSelectedServer())
            return 1;
        break;
    case IMSG_KEYUP:
        if (nLParam == VK_TAB) {
            MoveFocusInOrder(*this, SERVER_FIELDS);
            return 1;
        }
        break;
    case DMSG_EDIT_CHAR:
        // Tab has its effect on key-up, where it moves the focus. Its character is stopped here so
        // that the base class does not get it as typed text.
        if (nLParam == KEY_CHAR_TAB)
            return 0;
        break;
    default:
        break;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

// Lines are appended in the order of the connection's list, which makes the line number the server
// index. The first line is selected so that connect works at once. The fields are marked even when
// there is no connection or no list.
void CSelectZNHostDialog::FillServerList()
{
    CSListBox* pList = ServerList(*this);
    const CZNConnection* pConnection = GetOnlineConnection();
    if (pList && pConnection) {
        for (const CZNHostInfo& server : pConnection->GetServerList())
            pList->InsertLine(pList->GetCount(), FormatServerLine(server.strName, server.strAddress));
        if (pList->GetCount() > 0)
            pList->SetCurSel(0, 1);
    }
    MarkFormFields(*this, SERVER_FIELDS);
}

void CSelectZNHostDialog::AddServer()
{
    const std::u16string name = GetFormFieldText(*this, ID_ZN_SERVER_NAME);
    const std::u16string address = GetFormFieldText(*this, ID_ZN_SERVER_ADDRESS);
    // AddOnlineServer runs only when both fields have text, and a negative result means that
    // nothing was added. On each of these ways out the fields keep what was typed, so the player
    // can correct it.
    if (name.empty() || address.empty() || AddOnlineServer(name, address) < 0)
        return;
    // The new line goes last and is selected, ready to connect. Line and server indexes stay equal
    // only as long as AddOnlineServer appends too.
    if (CSListBox* pList = ServerList(*this))
        pList->SetCurSel(pList->InsertLine(pList->GetCount(), FormatServerLine(name, address)), 1);
    SetFormFieldText(*this, ID_ZN_SERVER_NAME, {});
    SetFormFieldText(*this, ID_ZN_SERVER_ADDRESS, {});
}

void CSelectZNHostDialog::RemoveSelectedServer()
{
    CSListBox* pList = ServerList(*this);
    const CZNConnection* pConnection = GetOnlineConnection();
    if (!pList || !pConnection)
        return;
    const int nSelected = GetSelectedListLine(pList);
    // The index comes from the list box but is used on the server list, so it is checked against
    // the latter's size.
    if (nSelected < 0 || nSelected >= int(pConnection->GetServerList().size()))
        return;
    RemoveOnlineServer(nSelected);
    pList->DeleteLine(nSelected);
}

// Returns 1 once a connection attempt has been asked for, and 0 when no line is selected, so that
// WindowProc can pass the message on.
int CSelectZNHostDialog::ConnectSelectedServer()
{
    const int nSelected = GetSelectedListLine(ServerList(*this));
    if (nSelected < 0)
        return 0;
    ConnectToOnlineServer(nSelected);
    return 1;
}

// ---- the waiting screens ----

int CZNConnectingDialog::GetDialogType()
{
    return DIALOG_KIND_ZN_CONNECTING;
}

int CZNConnectingDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == DMSG_TIMER) {
        const CZNConnection* pConnection = GetOnlineConnection();
        // Both conditions are needed: the socket opens before the characters are there, and the
        // next screen shows them. Until then the timer message goes on to the base class and the
        // next one tests again.
        if (pConnection && pConnection->IsSocketOpen() && pConnection->HasPlayerData()) {
            // This dialog closes here: nothing of it is touched afterwards.
            ShowMainMenuDialog(ZN_DIALOG_SELECT_CHARACTER, 0);
            return 1;
        }
    }
    if (nMessage == DMSG_COMMAND && nWParam == ID_ZN_BACK) {
        CloseOnlineConnection(1, nullptr);
        return 1;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CZNConnectingToGameChannelDialog::GetDialogType()
{
    return DIALOG_KIND_ZN_CONNECTING_TO_CHANNEL;
}

int CZNConnectingToGameChannelDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == DMSG_COMMAND && nWParam == ID_ZN_BACK) {
        // Cancelling gives up just the join and keeps the connection. Only when there is none left
        // does the button close the online part altogether.
        if (CZNConnection* pConnection = GetOnlineConnection())
            pConnection->CancelJoinGameChannel();
        else
            CloseOnlineConnection(1, nullptr);
        return 0;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

// ---- the invalid-version notice ----

int CInvalidGameVersionInfoDialog::GetDialogType()
{
    return DIALOG_KIND_INVALID_GAME_VERSION;
}

int CInvalidGameVersionInfoDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == DMSG_COMMAND && (nWParam == ID_ZN_CLOSE_NOTICE || nWParam == ID_ZN_UPDATE_INFO)) {
        // The modal notice goes away before the update information opens, so that it does not stay
        // on top of it. After this call only the nWParam argument is used, no member.
        DestroyWindow();
        if (nWParam == ID_ZN_UPDATE_INFO)
            ShowMainMenuDialog(MAIN_MENU_UPDATE_INFO, 0);
        return 1;
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

CInvalidGameVersionInfoDialog* ShowInvalidGameVersionDialog()
{
    // Building from the template and opening can each fail; on either way out this reference lets
    // go of the dialog.
    CRef<CInvalidGameVersionInfoDialog> pDialog(new CInvalidGameVersionInfoDialog);
    if (!CreateDialogFromResource(*pDialog, ZN_TEMPLATE_INVALID_VERSION, nullptr, 0, nullptr))
        return nullptr;
    if (!pDialog->OpenDialog(nullptr, 1, 0, 0))
        return nullptr;
    return pDialog.Get();
}

// ---- the registry ----

void RegisterOnlineMainMenuDialogs()
{
    RegisterMainMenuDialog("BkgZNServer", ZN_DIALOG_SELECT_SERVER, CreateDialog<CSelectZNHostDialog>, 0);
    RegisterMainMenuDialog("BkgZNLogin", ZN_DIALOG_LOGIN, CreateDialog<CZNLoginDialog>, 0);
    RegisterMainMenuDialog("BkgZNConnecting", ZN_DIALOG_CONNECTING, CreateDialog<CZNConnectingDialog>, 0);
    // The one entry with its own factory, because the pending delete answer has to be reset at
    // each opening. The two waiting screens share a name and differ in id and class.
    RegisterMainMenuDialog("BkgSelectCharacter", ZN_DIALOG_SELECT_CHARACTER, CreateSelectCharacterDialog, 0);
    RegisterMainMenuDialog("BkgSelectTown", ZN_DIALOG_SELECT_TOWN, CreateDialog<CSelectZNChannelLevelDialog>, 0);
    RegisterMainMenuDialog("BkgZNConnecting", ZN_DIALOG_JOINING_CHANNEL, CreateDialog<CZNConnectingToGameChannelDialog>, 0);
}

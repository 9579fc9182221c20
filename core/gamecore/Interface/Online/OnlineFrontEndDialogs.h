#pragma once
// The chain of front-end screens that leads into the online service: the server selection, the waiting
// screen while the connection logs in and fetches the characters, the waiting screen while a game channel
// is joined, and the notice that the service runs another game version. The connection outlives the
// screens; each screen reads it when it needs it and treats a missing one as not connected.
#include "gamecore/Interface/Menu/MainMenuDialogs.h"

// Main-menu dialog ids of the chain.
constexpr int ZN_DIALOG_CONNECTING = 110;
constexpr int ZN_DIALOG_LOGIN = 111;
constexpr int ZN_DIALOG_SELECT_SERVER = 112;
constexpr int ZN_DIALOG_SELECT_CHARACTER = 15659;
constexpr int ZN_DIALOG_SELECT_TOWN = 15662;
constexpr int ZN_DIALOG_JOINING_CHANNEL = 15679;
// The caption of the waiting screens (the login's, a town join's).
constexpr int ID_ZN_WAITING_CAPTION = 1006;
// The invalid-version notice's template, and the update checker's information it may open.
constexpr int ZN_TEMPLATE_INVALID_VERSION = 15689;
constexpr int MAIN_MENU_UPDATE_INFO = 15620;

// Controls of the chain's dialogs.
constexpr int ID_ZN_SERVER_LIST = 1051;
constexpr int ID_ZN_SERVER_NAME = 1156;
constexpr int ID_ZN_SERVER_ADDRESS = 1157;
constexpr int ID_ZN_ADD_SERVER = 1018;
constexpr int ID_ZN_REMOVE_SERVER = 133;
constexpr int ID_ZN_CONNECT = 1429;
constexpr int ID_ZN_BACK = 1469;
constexpr int ID_ZN_CLOSE_NOTICE = 1417;
constexpr int ID_ZN_UPDATE_INFO = 1012;

// The known servers, one line each; add, remove, connect, back.
class CSelectZNHostDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;

private:
    void FillServerList();
    void AddServer();
    void RemoveSelectedServer();
    int ConnectSelectedServer();
};

// Waits until the connection is open and the player's characters have arrived.
class CZNConnectingDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;
};

// Waits for the reply to a game-channel join; cancel forgets the join.
class CZNConnectingToGameChannelDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;
};

// The notice that the service runs another game version; no main-menu dialog.
class CInvalidGameVersionInfoDialog : public CSDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;
};

// Opens the invalid-version notice as a modal dialog on top of whatever is shown; null when its template
// cannot be built.
CInvalidGameVersionInfoDialog* ShowInvalidGameVersionDialog();

// The line of a server in the selection: its name and address in the language's format.
CSStringW FormatServerLine(std::u16string_view name, std::u16string_view address);

// Registers the chain's dialogs with the main-menu registry, in the chain's order.
void RegisterOnlineMainMenuDialogs();

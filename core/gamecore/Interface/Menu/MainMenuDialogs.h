#pragma once
// The front end: a registry of main-menu dialogs, each known by its dialog id with the background it
// is shown over and the factory of its object, and the one way of switching between them,
// ShowMainMenuDialog, which closes the current dialog and opens the registered one. Exactly one
// main-menu dialog is current at a time; message boxes of the previous screen do not survive a switch.
// Outside a game the dialogs cover the screen with their pictures; while the menu scene or a game
// runs they open without background and without covering the screen, unless registered to. Main thread
// only.
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Session/Session.h"

class CMainMenuDialog;
using MainMenuDialogFactory = CMainMenuDialog* (*)();

struct CRegisteredMainMenuDialog {
    DialogProc m_pfnProc = nullptr;
    MainMenuDialogFactory m_pfnCreate = nullptr;
    int m_nDialogId = 0;
    CSStringA m_strBackground;
    int m_bFullScreenInGame = 0;
};

// Common ids.
constexpr int MAIN_MENU_SCREEN = 103;
constexpr int MAIN_MENU_SELECT_PLAYER = 105;
constexpr int MAIN_MENU_SELECT_CONTROLLER = 15666;
constexpr int MAIN_MENU_SLIDE_SHOW = 15580;
constexpr int ID_EXIT_BUTTON = 1000;
// The two buttons most front-end templates end with: back (or close), and the screen's own action.
constexpr int ID_MENU_BACK = 1469;
constexpr int ID_MENU_SECOND = 1470;
// The text above the buttons of a page that shows one (the pad help, the network entry, the version notice).
constexpr int ID_MENU_PAGE_TEXT = 1107;
// True for the release of Escape, which the front end's screens take as their way back.
bool IsEscapeRelease(int nMessage, int nLParam);

// The base of every front-end dialog: the exit question and the template choice.
class CMainMenuDialog : public CSDialog {
public:
    CMainMenuDialog();
    // The template built for the dialog id (the base: the id itself).
    virtual int GetTemplateId(int nDialogId, int nParameter);
    int WindowProc(int nMessage, int nWParam, int nLParam) override;

    // The exit question's answer (-1 until answered); the box shares it, so it may outlive the dialog.
    CMessageBoxAnswer* GetExitAnswer() const { return m_pExitAnswer.Get(); }

private:
    MessageBoxAnswer m_pExitAnswer;
};

// Appends a registration (no duplicate test) and returns it as stored.
const CRegisteredMainMenuDialog& RegisterMainMenuDialog(const char* szBackground, int nDialogId,
                                                        MainMenuDialogFactory pfnCreate, int bFullScreenInGame);
// Registers the rows of the screens above the front end (the online service's dialogs, which the front end
// cannot include); the shell installs it at start-up and it runs after the built-in rows each time the
// registry is made. Null: none. Returns the registrar it replaces.
using MainMenuRowsRegistrar = void (*)();
MainMenuRowsRegistrar SetMainMenuRowsRegistrar(MainMenuRowsRegistrar pfnRegister);
// Index of the first registration of that id, -1 when none.
int FindMainMenuDialog(int nDialogId);
int GetMainMenuDialogCount();
// Closes the current dialog and opens the dialog of that id (an id below 0 only closes); the new
// current dialog, or null. A dialog that switches while it is being closed wins: its choice is returned.
CMainMenuDialog* ShowMainMenuDialog(int nDialogId, int nParameter);
// The current dialog when it is a main-menu dialog, else null.
CMainMenuDialog* GetCurrentMainMenuDialog();
// A front-end screen opened by other means becomes the current dialog: the next switch closes it. The
// holder takes a reference and releases the dialog held before (without closing it).
void AdoptMainMenuDialog(CSDialog* pDialog);
// Loads the interface set and the last profile, then shows the intro, the controller or the player
// selection (or nothing when a benchmark runs).
void EnterMainMenu();
// Closes the current dialog and the online connection; with bKeepRegistry 0 the registry goes too.
void CloseMainMenu(int bKeepRegistry);

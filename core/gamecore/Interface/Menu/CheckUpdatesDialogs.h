#pragma once
// The three front-end dialogs of the update check: the information page (check now, or set up the
// connection first), the connection-settings page and the check itself, which turns a progress bar in
// its status text until the worker's outcome arrives, then shows it and, for a newer version, offers to
// end the program and open the download address. The worker only stores its outcome in one atomic word
// (OnUpdateCheckProgress); the check dialog polls it in its timer message, so every window and dialog
// call happens on the main thread. All three are registered main-menu dialogs.
#include "gamecore/Interface/Menu/MainMenuDialogs.h"

#include <cstdint>

struct SInternetConnectionSettings;

constexpr int MAIN_MENU_CHECK_UPDATES = 15618;
constexpr int MAIN_MENU_CHECK_UPDATES_SETTINGS = 15619;
constexpr int MAIN_MENU_CHECK_UPDATES_INFO = 15620;

// Control ids of the three templates.
constexpr int ID_UPDATE_STATUS_TEXT = 1107;
constexpr int ID_UPDATE_CONNECTION_SETTINGS = 1012;
constexpr int ID_UPDATE_RADIO_DIRECT = 1129;
constexpr int ID_UPDATE_RADIO_PRECONFIGURED = 1130;
constexpr int ID_UPDATE_RADIO_PROXY = 1131;
constexpr int ID_UPDATE_PROXY_EDIT = 1132;
constexpr int ID_UPDATE_USER_EDIT = 1380;
constexpr int ID_UPDATE_PASSWORD_EDIT = 1242;

// The opening value of the check dialog that makes it use the program-wide connection settings (0: none,
// the default order of connections). Dialog parameters are 32-bit, so the record is named, not addressed.
constexpr int UPDATE_CHECK_WITH_SETTINGS = 1;

// Interface clock counts between two steps of the turning bar.
constexpr uint32_t UPDATE_ANIMATION_STEP_TIME = 5;

class CCheckUpdatesDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;

    int IsFinished() const { return m_bFinished; }

private:
    void StartCheck(const SInternetConnectionSettings* pSettings);
    void StepProgressAnimation();
    // 0 when the outcome replaced this dialog by the main screen.
    int PollResult();
    void SetStatusText(const char* szKey);
    void ShowFinalStatus(const char* szKey);
    void ShowNewVersion();
    void OnCloseButton();

    int m_bAnimationRunning = 1;
    int m_nAnimationStep = 0;
    uint32_t m_nLastStepTime = 0;
    int m_bFinished = 0;
};

class CCheckUpdatesConnectionInfoDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
};

class CCheckUpdatesConnectionSettingsDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;

private:
    void InitControls();
    void ApplySettings();
    void MoveFocusFrom(int nEditId);
};

// The progress callback of the check (worker thread): stores the outcome for the dialog to poll.
void OnUpdateCheckProgress(int nOutcome);
// The stored outcome, -1 when nothing new.
int GetUpdateDialogStatus();

// The factories of the three dialogs' main-menu rows.
CMainMenuDialog* CreateCheckUpdatesDialog();
CMainMenuDialog* CreateCheckUpdatesConnectionSettingsDialog();
CMainMenuDialog* CreateCheckUpdatesConnectionInfoDialog();

#pragma once
// The campaign choice before a new game: the campaigns in a list, the difficulty levels of the
// selected one in a combo box, and buttons to start it, to load a saved game or to go back. Starting
// hands campaign and difficulty to the character customisation. Main thread only.
#include "gamecore/Interface/Menu/MainMenuDialogs.h"

constexpr int MAIN_MENU_CHOOSE_CAMPAIGN = 165;
constexpr int MAIN_MENU_SAVE_LOAD = 15530;
// The save and load dialog's parameter: load mode 2, returning to the campaign choice.
constexpr int SAVE_LOAD_FROM_CAMPAIGN = (MAIN_MENU_CHOOSE_CAMPAIGN << 16) | 2;
constexpr int ID_CAMPAIGN_LIST = 1427;
constexpr int ID_CAMPAIGN_DIFFICULTY = 1016;
constexpr int ID_CAMPAIGN_DIFFICULTY_LABEL = 1317;
constexpr int ID_CAMPAIGN_INFO = 1426;
constexpr int ID_CAMPAIGN_START = 1004;
constexpr int ID_CAMPAIGN_LOAD = 1006;
constexpr int DIALOG_TYPE_CHOOSE_CAMPAIGN = 5;

class CChooseCampaignDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return DIALOG_TYPE_CHOOSE_CAMPAIGN; }

    const CSArray<CSStringA>& GetCampaignFiles() const { return m_arrCampaignFiles; }

private:
    void OnInitDialog();
    // Refills the difficulty choice for the selected campaign.
    void FillDifficulties();
    void StartCampaign();

    CSArray<CSStringA> m_arrCampaignFiles;
    CSArray<CSStringW> m_arrCampaignNames;
};

CMainMenuDialog* CreateChooseCampaignDialog();

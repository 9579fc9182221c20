#pragma once
// The character customisation, where the player makes a hero before play. In campaign mode (dialog
// 120) the opener names the campaign and its difficulty, which the campaign start receives with the
// hero. Main thread only.
#include "gamecore/Interface/Menu/MainMenuDialogs.h"

constexpr int MAIN_MENU_CUSTOMIZE_CHARACTER = 120;
constexpr int DIALOG_TYPE_CUSTOMIZE_CHARACTER = 13;

class CCustomizeCharacterDialog : public CMainMenuDialog {
public:
    int GetDialogType() override { return DIALOG_TYPE_CUSTOMIZE_CHARACTER; }
    // The campaign script and its difficulty as text; the opener sets them right after the opening.
    void SetCampaign(const CSStringA& strFile, const CSStringA& strDifficulty);
    const CSStringA& GetCampaignFile() const { return m_strCampaignFile; }
    const CSStringA& GetCampaignDifficulty() const { return m_strCampaignDifficulty; }

private:
    CSStringA m_strCampaignFile;
    CSStringA m_strCampaignDifficulty;
};

CMainMenuDialog* CreateCustomizeCharacterDialog();
// Takes the price of a role-playing network character from the gold; false (gold unchanged) when the
// gold does not reach the price, and the character is then not made.
bool PayForNetworkCharacter(int& nGold, int nPrice);

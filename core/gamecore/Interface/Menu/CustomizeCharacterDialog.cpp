#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"

CMainMenuDialog* CreateCustomizeCharacterDialog()
{
    return new CCustomizeCharacterDialog;
}

void CCustomizeCharacterDialog::SetCampaign(const CSStringA& strFile, const CSStringA& strDifficulty)
{
    m_strCampaignFile = strFile;
    m_strCampaignDifficulty = strDifficulty;
}

bool PayForNetworkCharacter(int& nGold, int nPrice)
{
    if (nPrice < 0 || nGold < nPrice)
        return false;
    nGold -= nPrice;
    return true;
}

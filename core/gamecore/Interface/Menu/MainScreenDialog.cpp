#include "gamecore/Interface/Menu/MainScreenDialog.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Menu/CampaignList.h"
#include "gamecore/Interface/Menu/ChooseCampaignDialog.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "gamecore/Interface/Menu/PlayerProfileHost.h"
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"
#include "gamecore/Session/InterfaceHost.h"

CMainMenuDialog* CreateMainScreenDialog()
{
    return new CMainScreenDialog;
}

int CMainScreenDialog::GetTemplateId(int, int)
{
    if (IsInterfacePadInUse())
        return MAIN_SCREEN_PAD_TEMPLATE;
    IPlayerProfileHost* pProfiles = GetPlayerProfileHost();
    return pProfiles && pProfiles->IsUserFolderMode() ? MAIN_SCREEN_USER_FOLDER_TEMPLATE : MAIN_MENU_SCREEN;
}

int CMainScreenDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // A button switches to another screen, which closes this one.
    CRef<CSDialog> pKeep;
    pKeep.Share(this);
    if (nMessage == DMSG_COMMAND) {
        switch (nWParam) {
        case ID_MAIN_LOAD:
            ShowMainMenuDialog(MAIN_MENU_SAVE_LOAD, SAVE_LOAD_FROM_MAIN_SCREEN);
            return 1;
        case ID_MAIN_OPTIONS:
            ShowMainMenuDialog(MAIN_MENU_OPTIONS, 0);
            return 1;
        case ID_MAIN_NEW_GAME:
            StartNewGame();
            return 1;
        case ID_MAIN_PAD_HELP:
            ShowMainMenuDialog(MAIN_MENU_PAD_HELP, 0);
            return 1;
        case ID_MAIN_CHANGE_PLAYER:
            // From here the list is always shown.
            ShowMainMenuDialog(MAIN_MENU_SELECT_PLAYER, 1);
            return 1;
        default:
            break;
        }
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CMainScreenDialog::StartNewGame()
{
    CSArray<CSStringA> arrCampaigns;
    ListCampaigns(arrCampaigns);
    if (arrCampaigns.GetSize() == 0) {
        CSStringW strText;
        TranslateHook(strText, "translateOptionNotAvailable");
        ShowMenuMessage(strText);
        return;
    }
    if (arrCampaigns.GetSize() > 1) {
        ShowMainMenuDialog(MAIN_MENU_CHOOSE_CAMPAIGN, 0);
        return;
    }
    const CSStringA strCampaign = arrCampaigns[0];
    if (auto* pCustomize = dynamic_cast<CCustomizeCharacterDialog*>(ShowMainMenuDialog(MAIN_MENU_CUSTOMIZE_CHARACTER, 0)))
        pCustomize->SetCampaign(strCampaign, "0");
}

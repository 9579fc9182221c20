/*
 * Shows the available campaigns in a list and turns the selected row into a campaign file and a
 * difficulty for the character customisation. File names and display names lie in two arrays of
 * the same order, so one list index serves both. Creation fills the list, selects row 0 and fills
 * the difficulty combo; later selections refill the combo through the list's message. Starting
 * reads both selections, switches the screen and hands them to the dialog the switch returns.
 */
#include "gamecore/Interface/Menu/ChooseCampaignDialog.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Menu/CampaignList.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"

namespace {

CSStringW& DifficultyNoneText()
{
    // The text is looked up on first use and kept; as long as it is empty, the next call tries the
    // lookup again.
    static CSStringW s_strNone;
    if (s_strNone.IsEmpty())
        TranslateHook(s_strNone, "translateSelectCampaignDifficultyNone");
    return s_strNone;
}

void FillCombo(CSComboBox& combo, const SCampaignDifficulties& difficulties)
{
    const int nCount = difficulties.arrNames.GetSize();
    CSListBox* pList = combo.GetListPart();
    // With two or more levels the combo can be used, with exactly one it is shown but disabled,
    // and with none it holds a placeholder line and is hidden.
    combo.EnableWindow(nCount >= 2 ? 1 : 0);
    ResetComboBox(combo);
    if (nCount == 0) {
        pList->InsertLine(0, DifficultyNoneText());
        combo.SetCurSel(0, 1);
        combo.ShowWindow(0);
        return;
    }
    combo.ShowWindow(5);
    for (const CSStringW& strName : difficulties.arrNames)
        pList->InsertLine(pList->GetCount(), strName);
    // A default outside the list falls back to the first level: with three names, a default of 3
    // or -1 selects 0.
    const int nDefault = difficulties.nDefault;
    combo.SetCurSel(nDefault >= 0 && nDefault < nCount ? nDefault : 0, 1);
}

} // namespace

CMainMenuDialog* CreateChooseCampaignDialog()
{
    return new CChooseCampaignDialog;
}

int CChooseCampaignDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // A handler may switch to another screen, which closes this one.
    CRef<CSDialog> pKeep;
    pKeep.Share(this);
    switch (nMessage) {
    case DMSG_CREATE:
        OnInitDialog();
        break;
    // Creation and selection go on to the base class after their own work; commands that switch
    // the screen return at once.
    case DMSG_LIST_SELECT:
        FillDifficulties();
        break;
    case DMSG_COMMAND:
        if (nWParam == ID_CAMPAIGN_START) {
            StartCampaign();
            return 1;
        }
        if (nWParam == ID_CAMPAIGN_LOAD) {
            ShowMainMenuDialog(MAIN_MENU_SAVE_LOAD, SAVE_LOAD_FROM_CAMPAIGN);
            return 1;
        }
        if (nWParam == ID_MENU_BACK) {
            ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
            return 1;
        }
        break;
    case IMSG_KEYUP:
        if (IsEscapeRelease(nMessage, nLParam)) {
            ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
            return 1;
        }
        break;
    case 0x203:
        if (nWParam == ID_CAMPAIGN_LIST) {
            StartCampaign();
            return 1;
        }
        break;
    default:
        break;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CChooseCampaignDialog::OnInitDialog()
{
    ListCampaigns(m_arrCampaignFiles);
    GetCampaignNames(m_arrCampaignFiles, m_arrCampaignNames);
    if (CSDialogItem* pInfo = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_CAMPAIGN_INFO)))
        pInfo->SetControlText(CSStringW());
    CSStringW strPrefix;
    TranslateHook(strPrefix, "translateSelectCampaignEnabledNamePrefix");
    if (CSDialogItem* pCombo = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_CAMPAIGN_DIFFICULTY)))
        pCombo->EnableWindow(0);
    CSListBox* pList = dynamic_cast<CSListBox*>(GetDlgItem(ID_CAMPAIGN_LIST));
    if (!pList)
        return;
    for (const CSStringW& strName : m_arrCampaignNames) {
        CSStringW strLine = strPrefix;
        strLine += strName;
        pList->InsertLine(pList->GetCount(), strLine);
    }
    // FillDifficulties is called directly, so the first fill does not wait for a selection
    // message. With no campaigns the combo stays disabled as set above.
    if (pList->GetCount() > 0) {
        pList->SetCurSel(0, 1);
        FillDifficulties();
    }
}

void CChooseCampaignDialog::FillDifficulties()
{
    CSListBox* pList = dynamic_cast<CSListBox*>(GetDlgItem(ID_CAMPAIGN_LIST));
    CSComboBox* pCombo = dynamic_cast<CSComboBox*>(GetDlgItem(ID_CAMPAIGN_DIFFICULTY));
    const int nIndex = pList ? pList->GetCurSel() : -1;
    // The bound is the file array rather than the list's line count, because the index is used on
    // that array next.
    if (!pCombo || nIndex < 0 || nIndex >= m_arrCampaignFiles.GetSize())
        return;
    const SCampaignDifficulties difficulties = GetCampaignDifficulties(m_arrCampaignFiles[nIndex]);
    FillCombo(*pCombo, difficulties);
    if (difficulties.arrNames.GetSize() == 0)
        if (CSDialogItem* pLabel = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_CAMPAIGN_DIFFICULTY_LABEL)))
            pLabel->ShowWindow(0);
}

void CChooseCampaignDialog::StartCampaign()
{
    CSListBox* pList = dynamic_cast<CSListBox*>(GetDlgItem(ID_CAMPAIGN_LIST));
    const int nIndex = pList ? pList->GetCurSel() : -1;
    if (nIndex < 0 || nIndex >= m_arrCampaignFiles.GetSize())
        return;
    CSComboBox* pCombo = dynamic_cast<CSComboBox*>(GetDlgItem(ID_CAMPAIGN_DIFFICULTY));
    // The level is passed on as the decimal index of the selected line: the third level gives "2",
    // a missing combo "-1".
    const int nDifficulty = pCombo && pCombo->GetListPart() ? pCombo->GetListPart()->GetCurSel() : -1;
    CSStringA strDifficulty;
    strDifficulty.Format("%d", nDifficulty);
    // The switch closes this dialog: the file name must outlive it.
    const CSStringA strFile = m_arrCampaignFiles[nIndex];
    CCustomizeCharacterDialog* pCustomize =
        dynamic_cast<CCustomizeCharacterDialog*>(ShowMainMenuDialog(MAIN_MENU_CUSTOMIZE_CHARACTER, 0));
    if (!pCustomize) {
        REPORT_ERROR("Cannot create CutomizeCharacterDialog!");
        return;
    }
    // The campaign can only be set after the switch, because the customisation dialog does not
    // exist before it. Its parameter 0 has already put it in campaign mode.
    pCustomize->SetCampaign(strFile, strDifficulty);
}

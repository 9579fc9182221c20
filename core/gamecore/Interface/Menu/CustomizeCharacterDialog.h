#pragma once
// The character customisation, where the player makes a hero before play. In campaign mode (dialog 120)
// the hero template is the first campaign hero, the opener names the campaign and its difficulty, and
// accepting starts the campaign with the hero; in character mode (dialog 15682, opened with a mask of hero
// kinds) race, sex and template are chosen too and accepting adds a network character. Every choice steps
// a row of previous and next buttons and fills one creation record; a live preview follows it and the
// whole dialog can be worked with the pad. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Interface/Menu/CharacterChoices.h"
#include "gamecore/Interface/Menu/CharacterPreview.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"

constexpr int MAIN_MENU_CUSTOMIZE_CHARACTER = 120;
constexpr int MAIN_MENU_CUSTOMIZE_CHARACTER_PAD = 15696;
constexpr int MAIN_MENU_CREATE_NETWORK_CHARACTER = 15682;
constexpr int MAIN_MENU_CREATE_NETWORK_CHARACTER_PAD = 15697;
constexpr int MAIN_MENU_NETWORK_CHARACTERS = 15659;
constexpr int DIALOG_TYPE_CUSTOMIZE_CHARACTER = 13;

constexpr int ID_CUSTOMIZE_ACCEPT = 1004;
constexpr int ID_CUSTOMIZE_PREVIEW = 1470;
constexpr int ID_CUSTOMIZE_PREVIEW_BELOW = 1199;
constexpr int ID_CUSTOMIZE_FIRST_SLIDER = 1157;
constexpr int ID_CUSTOMIZE_FIRST_SLIDER_LABEL = 1217;
constexpr int ID_CUSTOMIZE_DESCRIPTION = 1221;
constexpr int ID_CUSTOMIZE_DESCRIPTION_COMPANION = 1290;

// One row of the dialog: the control that shows its value and its previous and next buttons.
struct SCustomizeRow {
    int nValue;
    int nPrevious;
    int nNext;
};
enum ECustomizeRow {
    ROW_RACE, ROW_TEMPLATE, ROW_BODY, ROW_HAIR, ROW_HAIR_COLOUR, ROW_SKIN_COLOUR, ROW_EYE_COLOUR, ROW_SCALER_GROUP,
    ROW_DIFFICULTY, CUSTOMIZE_ROWS
};
constexpr SCustomizeRow CUSTOMIZE_ROW_IDS[CUSTOMIZE_ROWS] = {
    {1202, 1147, 1201}, {1204, 1148, 1203}, {1205, 1149, 1206}, {1207, 1150, 1208}, {1209, 1151, 1210},
    {1211, 1152, 1213}, {1212, 1153, 1214}, {1215, 1154, 1216}, {1314, 1315, 1313},
};

// A row of the pad's table: a control, the commands that step it (-1 none) and whether the pad's left
// and right go to the control itself.
struct SCustomizePadRow {
    int nControl;
    int nPrevious;
    int nNext;
    int bForward;
};

class CCustomizeCharacterDialog : public CMainMenuDialog {
public:
    CCustomizeCharacterDialog();

    int GetTemplateId(int nDialogId, int nParameter) override;
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return DIALOG_TYPE_CUSTOMIZE_CHARACTER; }
    int IsVerticalMenu() override { return 1; }
    void SelectInitialItem(int nUnused, int bPreferDefault, int bPlaySound) override;
    void UpdatePadHints() override;
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonRepeat(int nCode) override;
    int OnXPadButtonUp(int nCode) override;

    // The campaign script and its difficulty as text; the opener sets them right after the opening.
    void SetCampaign(const CSStringA& strFile, const CSStringA& strDifficulty);
    const CSStringA& GetCampaignFile() const { return m_strCampaignFile; }
    const CSStringA& GetCampaignDifficulty() const { return m_strCampaignDifficulty; }

    const SCharacterCreationParams& GetRecord() const { return m_record; }
    int IsCharacterMode() const { return m_bCharacterMode; }
    int GetCharacterDifficulty() const { return m_nCharacterDifficulty; }
    int GetRowIndex(ECustomizeRow eRow) const { return *RowIndex(eRow); }
    const CSArray<uint32_t>& GetHeroTemplates() const { return m_arrTemplates; }
    const CSArray<CSStringA>& GetScalerGroups() const { return m_arrScalerGroups; }
    const SPreviewAnimation& GetPreviewAnimation() const { return m_animation; }
    CSMeshButton* GetPreview();

private:
    // ---- the rows (CustomizeCharacterDialog.cpp) ----
    void InitCustomisation();
    // Each answers 1 when the row moved (or was refreshed); 0 when the step left the list.
    int StepRow(ECustomizeRow eRow, int nStep, int nCount);
    int SelectRace(int nStep);
    int SelectTemplate(int nStep, int bRebuild);
    int SelectBody(int nStep, int bRebuild);
    int SelectLook(ECustomizeRow eRow, int nStep, int bApply);
    int SelectDifficulty(int nStep);
    int SelectScalerGroup(int nStep);
    void RebuildScalers();
    // The sliders of a group (-1: none) with their labels; those without a scaler are hidden.
    void ShowScalerSliders(int nGroup);
    void OnScalerSlider(int nId);
    // A previous or next button of a row: answers 0 for any other id.
    int OnRowButton(int nId);
    void UpdateDescription();
    void UpdateDescriptionVisibility();
    void Accept();
    void Cancel();
    int* RowIndex(ECustomizeRow eRow);
    const int* RowIndex(ECustomizeRow eRow) const;
    void SetItemText(int nId, const CSStringW& strText);
    int RowCount(ECustomizeRow eRow) const;

    // ---- the preview and the pad (CustomizeCharacterPreview.cpp) ----
    void CreatePreview();
    // The figure built anew from the record (a body or template choice), the view kept.
    void RebuildPreview();
    // The record's part and colour choices applied to the figure as it stands (a looks row).
    void ApplyLooksToPreview();
    void RestartPreviewAnimation();
    void UpdatePreviewAnimation();
    void PreviewTimerWork();
    void RefreshHold() { m_animation.RefreshHold(); }
    const SCustomizePadRow* CurrentPadRow() const;
    int NavigateRows(int nCode);
    // Where a push past the first or the last row goes: the other end, or null.
    CInterfaceItem* WrapTarget(CInterfaceItem* pSelected, bool bUp);
    // A code for the current row without commands: the list codes are swallowed, a forwarded row's
    // control gets the code through the handler; 0 without such a row.
    int ForwardToRow(int nCode, int (CInterfaceItem::*pfnHandler)(int));
    // The pad code a forwarded row's control gets for left and right.
    static int ForwardedCode(int nCode);

    int m_bCharacterMode = 0;
    uint32_t m_nKindMask = HERO_KIND_CAMPAIGN;
    CSArray<CSStringW> m_arrRaceNames;
    CSArray<uint32_t> m_arrTemplates;
    CSArray<uint32_t> m_arrBodies;
    SBodyChoiceCounts m_counts;
    CSArray<CSStringA> m_arrScalerNamesA;
    CSArray<CSStringA> m_arrScalerNamesB;
    CSArray<CSStringA> m_arrScalerGroups;
    int m_nRace = 0, m_nTemplate = 0, m_nBody = 0, m_nHair = 0, m_nHairColour = 0, m_nSkinColour = 0,
        m_nEyeColour = 0, m_nScalerGroup = 0;
    SCharacterCreationParams m_record;
    CSStringA m_strCampaignFile;
    CSStringA m_strCampaignDifficulty;
    int m_nCharacterDifficulty = 1;
    SPreviewAnimation m_animation;
    const SCustomizePadRow* m_pPadRows = nullptr;
    int m_nPadRows = 0;
    // Set until the pad line has shown, highlighted, that Back shows the pad's information.
    int m_bPadHintFirstTime = 1;
};

CMainMenuDialog* CreateCustomizeCharacterDialog();
// The game-rules word that holds the gold price of every role-playing character after the first.
constexpr int GAME_RULES_WORD_RPG_CHARACTER_PRICE = 39;
// The price of a further role-playing character.
int GetRpgCharacterPrice();
// Takes the price of a role-playing network character from the gold, never below 0 (a negative price
// takes nothing).
void PayForNetworkCharacter(int& nGold, int nPrice);

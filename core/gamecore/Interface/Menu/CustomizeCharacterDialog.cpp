/*
 * Lets the player build a character row by row, keeps the choices in one record and shows them on
 * a preview figure. The choices form a chain: a race lists templates, a template fills the record
 * and lists bodies, and a body sets how many hairs and colours there are, so a change high up
 * selects the lower rows again with step 0. StepRow guards each row's index and its two buttons.
 * The creation parameter picks the mode: 0 ends in a campaign start, anything else in a new entry
 * of the character table.
 */
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Interface/Menu/ScalerSliders.h"
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>
#include <iterator>

namespace {

// The position in this table is the race index, which also goes to ListHeroTemplates in character
// mode. FindLookValueName cuts a race's word out of its key, so a new key must begin with the same
// 18 characters.
constexpr const char* RACE_KEYS[] = {"translateCharacterMale", "translateCharacterFemale", "translateCharacterMaleElf",
                                     "translateCharacterFemaleElf"};
constexpr const char* DIFFICULTY_KEYS[] = {"translateCharacterDifficultyLevelEasy", "translateCharacterDifficultyLevelMedium",
                                           "translateCharacterDifficultyLevelHard"};
// Must equal the number of difficulty keys: StepRow limits the index with this count, and
// SelectDifficulty then reads the key table without a further check.
constexpr int CHARACTER_DIFFICULTIES = 3;
// The record's values the looks rows write: hair among the appearance values, the colours among the
// colour values.
constexpr int LOOK_VALUE_SKIN = 0, LOOK_VALUE_EYES = 2, LOOK_VALUE_HAIR_COLOUR = 4, LOOK_PART_HAIR_CHOICE = 1;
constexpr int DESCRIPTION_SKILLS = 5;

CSStringW Translate(const char* szKey)
{
    CSStringW strText;
    TranslateHook(strText, szKey);
    return strText;
}

const char* LookLabelKey(ECustomizeRow eRow)
{
    switch (eRow) {
    case ROW_HAIR: return "translateCharacterHair";
    case ROW_HAIR_COLOUR: return "translateCharacterHairColor";
    case ROW_SKIN_COLOUR: return "translateCharacterSkinColor";
    default: return "translateCharacterEyesColor";
    }
}

// The name the data gives a looks row's value: the race's own (the row's key, the race's word of its key
// and the index: "translateCharacterHairFemale0") before the one all races share (the key and the index).
bool FindLookValueName(ECustomizeRow eRow, int nRace, int nIndex, CSStringW& strName)
{
    // A race's word follows the 18 characters every race key starts with.
    constexpr size_t RACE_WORD_AT = 18;
    CSStringA strKey;
    if (nRace >= 0 && nRace < int(std::size(RACE_KEYS))) {
        strKey.Format("%s%s%d", LookLabelKey(eRow), RACE_KEYS[nRace] + RACE_WORD_AT, nIndex);
        if (TranslateHook(strName, strKey.GetText()))
            return true;
    }
    // Reached when the race is out of range or its own key has no text. For race 3, skin colour 2,
    // "translateCharacterSkinColorFemaleElf2" is tried first, then "translateCharacterSkinColor2".
    strKey.Format("%s%d", LookLabelKey(eRow), nIndex);
    return TranslateHook(strName, strKey.GetText()) != 0;
}

} // namespace

CMainMenuDialog* CreateCustomizeCharacterDialog()
{
    return new CCustomizeCharacterDialog;
}

int GetRpgCharacterPrice()
{
    return GetGameRulesParams().GetInt(GAME_RULES_WORD_RPG_CHARACTER_PRICE);
}

void PayForNetworkCharacter(int& nGold, int nPrice)
{
    // A negative price counts as 0 and the gold stops at 0: 50 gold at a price of 80 leaves 0, at
    // a price of -10 it leaves 50.
    nGold = std::max(nGold - std::max(nPrice, 0), 0);
}

CCustomizeCharacterDialog::CCustomizeCharacterDialog() = default;

// Only stores the two strings; Accept reads them in campaign mode. They can therefore arrive after
// the dialog is already on screen, which is how the campaign choice passes them.
void CCustomizeCharacterDialog::SetCampaign(const CSStringA& strFile, const CSStringA& strDifficulty)
{
    m_strCampaignFile = strFile;
    m_strCampaignDifficulty = strDifficulty;
}

int CCustomizeCharacterDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Accepting and going back switch to another screen, which closes this one.
    const DialogRef pKeep = HoldDialog(this);
    switch (nMessage) {
    case DMSG_CREATE:
        // The creation parameter is both the mode switch and the mask of hero kinds: 0 means
        // campaign mode with the campaign kind, any other value is used as the mask itself. Both
        // members must be set before InitCustomisation, whose selections read them.
        m_bCharacterMode = nLParam != 0;
        m_nKindMask = nLParam != 0 ? uint32_t(nLParam) : HERO_KIND_CAMPAIGN;
        // Index 1 is the medium level. InitCustomisation then selects with step 0, which keeps the
        // index and brings text and buttons in line with it.
        if (!m_bCharacterMode)
            m_nCharacterDifficulty = 1;
        InitCustomisation();
        break;
    case DMSG_COMMAND:
        if (nWParam == ID_CUSTOMIZE_ACCEPT) {
            Accept();
            return 1;
        }
        if (nWParam == ID_MENU_BACK) {
            Cancel();
            return 1;
        }
        if (OnRowButton(nWParam))
            return 1;
        break;
    case IMSG_KEYUP:
        if (IsEscapeRelease(nMessage, nLParam)) {
            Cancel();
            return 1;
        }
        break;
    case DMSG_TIMER:
        UpdateDescriptionVisibility();
        PreviewTimerWork();
        break;
    case DMSG_BAR_CHANGING:
    case DMSG_BAR_FINAL:
        // The slider ids are consecutive, so the range test finds the scaler sliders and the
        // offset from the first id is the slider's number. Both bar messages are treated alike, so
        // the figure follows while the bar is still being dragged.
        if (nWParam >= ID_CUSTOMIZE_FIRST_SLIDER && nWParam < ID_CUSTOMIZE_FIRST_SLIDER + SCALER_SLIDERS) {
            OnScalerSlider(nWParam);
            PreviewTimerWork();
        }
        break;
    default:
        break;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CCustomizeCharacterDialog::InitCustomisation()
{
    if (m_bCharacterMode)
        SetItemText(ID_CUSTOMIZE_ACCEPT, Translate("translateButtonCreateNewCharacter"));
    // The preview comes first because SelectRace works down the chain to RebuildPreview. The race
    // names must also be in place before that call: their number is the race row's count, and with
    // a count of 0 StepRow would refuse.
    CreatePreview();
    m_arrRaceNames.RemoveAll();
    for (const char* szKey : RACE_KEYS)
        m_arrRaceNames.Add(Translate(szKey));
    if (!m_bCharacterMode)
        SelectDifficulty(0);
    SelectRace(0);
    if (CSMeshButton* pPreview = GetPreview())
        pPreview->LoadZoomPresets();
}

// ---- rows ----

int* CCustomizeCharacterDialog::RowIndex(ECustomizeRow eRow)
{
    // Casting const away is allowed here, since this overload is called on a non-const object; it
    // keeps the table of members in one place.
    return const_cast<int*>(static_cast<const CCustomizeCharacterDialog*>(this)->RowIndex(eRow));
}

const int* CCustomizeCharacterDialog::RowIndex(ECustomizeRow eRow) const
{
    // The row value is the subscript, so the pointers must stand in the order of ECustomizeRow. A
    // new row needs its index at the matching place here, its ids in CUSTOMIZE_ROW_IDS and a case
    // in RowCount.
    const int* arrIndexes[CUSTOMIZE_ROWS] = {&m_nRace,       &m_nTemplate,  &m_nBody,        &m_nHair,
                                             &m_nHairColour, &m_nSkinColour, &m_nEyeColour, &m_nScalerGroup,
                                             &m_nCharacterDifficulty};
    return arrIndexes[eRow];
}

int CCustomizeCharacterDialog::RowCount(ECustomizeRow eRow) const
{
    switch (eRow) {
    case ROW_RACE: return m_arrRaceNames.GetSize();
    case ROW_TEMPLATE: return m_arrTemplates.GetSize();
    case ROW_BODY: return m_arrBodies.GetSize();
    case ROW_HAIR: return m_counts.nHair;
    case ROW_HAIR_COLOUR: return m_counts.nHairColour;
    case ROW_SKIN_COLOUR: return m_counts.nSkinColour;
    case ROW_EYE_COLOUR: return m_counts.nEyeColour;
    case ROW_SCALER_GROUP: return m_arrScalerGroups.GetSize();
    default: return CHARACTER_DIFFICULTIES;
    }
}

void CCustomizeCharacterDialog::SetItemText(int nId, const CSStringW& strText)
{
    if (auto* pItem = dynamic_cast<CSDialogItem*>(GetDlgItem(nId)))
        pItem->SetControlText(strText);
}

int CCustomizeCharacterDialog::StepRow(ECustomizeRow eRow, int nStep, int nCount)
{
    int& nIndex = *RowIndex(eRow);
    // Step 0 is a refresh: it checks the current index against the count and sets the buttons
    // again. A refused step changes nothing. With 3 entries and index 1, a step of 1 gives 2 and
    // disables the next button; one more would give 3 and returns 0. A count of 0 refuses any
    // step.
    const int nNew = nIndex + nStep;
    if (nNew < 0 || nNew >= nCount)
        return 0;
    nIndex = nNew;
    const SCustomizeRow& row = CUSTOMIZE_ROW_IDS[eRow];
    if (auto* pPrevious = dynamic_cast<CSDialogItem*>(GetDlgItem(row.nPrevious)))
        pPrevious->EnableWindow(nNew != 0);
    if (auto* pNext = dynamic_cast<CSDialogItem*>(GetDlgItem(row.nNext)))
        pNext->EnableWindow(nNew != nCount - 1);
    return 1;
}

int CCustomizeCharacterDialog::OnRowButton(int nId)
{
    for (int i = 0; i < CUSTOMIZE_ROWS; ++i) {
        const SCustomizeRow& row = CUSTOMIZE_ROW_IDS[i];
        if (nId != row.nPrevious && nId != row.nNext)
            continue;
        const int nStep = nId == row.nNext ? 1 : -1;
        const auto eRow = static_cast<ECustomizeRow>(i);
        int bStepped = 0;
        switch (eRow) {
        case ROW_RACE: bStepped = SelectRace(nStep); break;
        case ROW_TEMPLATE: bStepped = SelectTemplate(nStep, 0); break;
        case ROW_BODY: bStepped = SelectBody(nStep, 0); break;
        case ROW_SCALER_GROUP: bStepped = SelectScalerGroup(nStep); break;
        case ROW_DIFFICULTY: bStepped = SelectDifficulty(nStep); break;
        // Hair and the three colours share one method; the 1 has the change applied to the
        // standing figure straight away.
        default: bStepped = SelectLook(eRow, nStep, 1); break;
        }
        // With the pad a step is heard, since the pad's player may not be looking at the row.
        if (bStepped && IsInterfacePadInUse())
            PlayInterfaceCustomWave(CUSTOM_WAVE_CUSTOM_1);
        // Shaping the body keeps a running hold of the idle animation going.
        if (bStepped && eRow != ROW_RACE && eRow != ROW_TEMPLATE && eRow != ROW_DIFFICULTY)
            RefreshHold();
        // The command counts as handled even if the step was refused at an end of the row, so it
        // does not reach the base class.
        return 1;
    }
    return 0;
}

int CCustomizeCharacterDialog::SelectRace(int nStep)
{
    // Where the dialog has no race control, the race index stays as it is and the templates are
    // still listed.
    if (GetDlgItem(CUSTOMIZE_ROW_IDS[ROW_RACE].nValue)) {
        if (!StepRow(ROW_RACE, nStep, RowCount(ROW_RACE)))
            return 0;
        SetItemText(CUSTOMIZE_ROW_IDS[ROW_RACE].nValue, m_arrRaceNames[m_nRace]);
    }
    // Character mode lists the templates with the chosen race; campaign mode passes -1 in place of
    // a race index.
    ListHeroTemplates(m_nKindMask, m_bCharacterMode ? m_nRace : -1, !m_bCharacterMode, m_arrTemplates);
    // The new template list may be shorter than the old one, so the lower indexes go back to 0
    // before the step-0 calls check them.
    m_nTemplate = m_nBody = m_nHair = m_nHairColour = m_nSkinColour = m_nEyeColour = 0;
    SelectTemplate(0, 1);
    return 1;
}

// bRebuild is only handed on to SelectBody, where it decides whether the scaler names, values and
// groups are read again: a race change passes 1, a step in the template row 0.
int CCustomizeCharacterDialog::SelectTemplate(int nStep, int bRebuild)
{
    const int nValueId = CUSTOMIZE_ROW_IDS[ROW_TEMPLATE].nValue;
    const bool bShown = GetDlgItem(nValueId) != nullptr;
    if (bShown && !StepRow(ROW_TEMPLATE, nStep, RowCount(ROW_TEMPLATE)))
        return 0;
    // An empty list leaves the record, the bodies and the preview as they were.
    if (m_nTemplate < 0 || m_nTemplate >= m_arrTemplates.GetSize())
        return 0;
    const uint32_t nTemplateId = m_arrTemplates[m_nTemplate];
    m_record.m_nTemplateId = nTemplateId;
    if (bShown) {
        SetItemText(nValueId, GetHeroTemplateName(nTemplateId, m_nKindMask == HERO_KIND_NETWORK_BOTH));
        UpdateDescription();
    }
    // The template's values must be copied before SelectBody, which writes the chosen body, hair
    // and colours over them. In the reverse order the copy could undo those choices.
    CopyHeroTemplateValues(nTemplateId, m_record);
    ListBodyMeshes(nTemplateId, m_arrBodies);
    SelectBody(0, bRebuild);
    RestartPreviewAnimation();
    return 1;
}

int CCustomizeCharacterDialog::SelectBody(int nStep, int bRebuild)
{
    const int nValueId = CUSTOMIZE_ROW_IDS[ROW_BODY].nValue;
    if (GetDlgItem(nValueId)) {
        if (!StepRow(ROW_BODY, nStep, RowCount(ROW_BODY)))
            return 0;
        SetItemText(nValueId, Translate("translateCharacterMesh"));
    }
    m_record.m_nBodyVariant = m_nBody;
    // With a body control StepRow has already checked the index. Without one the body list may be
    // empty, and the zero counts then leave no look to choose.
    m_counts = m_nBody < m_arrBodies.GetSize() ? GetBodyChoiceCounts(m_arrBodies[m_nBody]) : SBodyChoiceCounts{};
    // An empty list leaves its index at -1: that row's refresh then fails and the record keeps its value.
    m_nHair = std::min(m_nHair, m_counts.nHair - 1);
    // A choice the new body does not offer drops to its last one: hair colour index 3 on a body
    // with 2 colours becomes 1, while index 0 stays.
    m_nHairColour = std::min(m_nHairColour, m_counts.nHairColour - 1);
    m_nSkinColour = std::min(m_nSkinColour, m_counts.nSkinColour - 1);
    m_nEyeColour = std::min(m_nEyeColour, m_counts.nEyeColour - 1);
    // Step 0 writes the limited indexes into the record and refreshes texts and buttons. Nothing
    // is applied to the figure here, because RebuildPreview below makes it anew.
    for (ECustomizeRow eRow : {ROW_HAIR, ROW_HAIR_COLOUR, ROW_SKIN_COLOUR, ROW_EYE_COLOUR})
        SelectLook(eRow, 0, 0);
    // The scalers are read into the record first, so that the record is complete when the preview
    // is rebuilt.
    if (bRebuild)
        RebuildScalers();
    RebuildPreview();
    return 1;
}

int CCustomizeCharacterDialog::SelectLook(ECustomizeRow eRow, int nStep, int bApply)
{
    SetItemText(CUSTOMIZE_ROW_IDS[eRow].nValue, Translate(LookLabelKey(eRow)));
    if (!StepRow(eRow, nStep, RowCount(eRow)))
        return 0;
    const int nIndex = *RowIndex(eRow);
    // A value the data names shows its name; the others the row's text.
    CSStringW strName;
    if (FindLookValueName(eRow, m_nRace, nIndex, strName))
        SetItemText(CUSTOMIZE_ROW_IDS[eRow].nValue, strName);
    switch (eRow) {
    case ROW_HAIR: m_record.m_anLookParts[LOOK_PART_HAIR_CHOICE] = nIndex; break;
    case ROW_HAIR_COLOUR: m_record.m_anLookValues[LOOK_VALUE_HAIR_COLOUR] = nIndex; break;
    case ROW_SKIN_COLOUR: m_record.m_anLookValues[LOOK_VALUE_SKIN] = nIndex; break;
    default: m_record.m_anLookValues[LOOK_VALUE_EYES] = nIndex; break;
    }
    // The figure stays; only the parts or colours the step changed are made again.
    if (bApply)
        ApplyLooksToPreview();
    return 1;
}

int CCustomizeCharacterDialog::SelectDifficulty(int nStep)
{
    const int nValueId = CUSTOMIZE_ROW_IDS[ROW_DIFFICULTY].nValue;
    // Character mode never calls this on creation. Without the control the index cannot be
    // stepped, and a campaign starts with the value set on creation.
    if (!GetDlgItem(nValueId) || !StepRow(ROW_DIFFICULTY, nStep, CHARACTER_DIFFICULTIES))
        return 0;
    SetItemText(nValueId, Translate(DIFFICULTY_KEYS[m_nCharacterDifficulty]));
    return 1;
}

void CCustomizeCharacterDialog::RebuildScalers()
{
    if (m_nBody < m_arrBodies.GetSize()) {
        // Each set pairs a name array with a value array of the record. The sliders use one index
        // for both, so the two must be filled together.
        ReadBodyScalers(m_arrBodies[m_nBody], 0, m_arrScalerNamesA, m_record.m_afLookA);
        ReadBodyScalers(m_arrBodies[m_nBody], 1, m_arrScalerNamesB, m_record.m_afLookB);
    }
    BuildScalerGroups(m_arrScalerNamesA, m_arrScalerNamesB, m_arrScalerGroups);
    // Without groups no slider has a scaler to show.
    if (!SelectScalerGroup(0))
        ShowScalerSliders(-1);
}

int CCustomizeCharacterDialog::SelectScalerGroup(int nStep)
{
    if (!StepRow(ROW_SCALER_GROUP, nStep, RowCount(ROW_SCALER_GROUP)))
        return 0;
    CSStringW strText = Translate("translateScalersGroup");
    const CSStringA& strGroup = m_arrScalerGroups[m_nScalerGroup];
    // Only the leading text is translated; the group's own name comes from the scaler names and is
    // appended after passing through WithoutSpaces.
    strText += CSStringW::FromAnsi(WithoutSpaces(strGroup.GetText(), size_t(strGroup.GetLength())));
    SetItemText(CUSTOMIZE_ROW_IDS[ROW_SCALER_GROUP].nValue, strText);
    ShowScalerSliders(m_nScalerGroup);
    return 1;
}

void CCustomizeCharacterDialog::ShowScalerSliders(int nGroup)
{
    for (int d = 0; d < SCALER_SLIDERS; ++d) {
        auto* pSlider = dynamic_cast<CSSliderCtrl*>(GetDlgItem(ID_CUSTOMIZE_FIRST_SLIDER + d));
        auto* pLabel = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_CUSTOMIZE_FIRST_SLIDER_LABEL + d));
        // OnScalerSlider makes the same lookup with the same two sizes, so a slider writes back to
        // the value it displays. Changing the arguments in one place only would break that link.
        // RebuildScalers passes -1 when there is no group to show.
        const SScalerSlot slot = GetScalerSlot(nGroup, d, m_record.m_afLookA.GetSize(), m_record.m_afLookB.GetSize());
        const CSArray<CSStringA>& arrNames = slot.bSetB ? m_arrScalerNamesB : m_arrScalerNamesA;
        const bool bUsed = slot.nIndex >= 0 && slot.nIndex < arrNames.GetSize();
        // A slider past the end of its set has no scaler: hidden, it neither reads nor writes.
        for (CSDialogItem* pItem : {static_cast<CSDialogItem*>(pSlider), pLabel})
            if (pItem)
                pItem->ShowWindow(bUsed ? 5 : 0);
        if (!bUsed)
            continue;
        CSStringA strLabel;
        if (pLabel && GetScalerLabel(arrNames[slot.nIndex], strLabel)) {
            CSStringW strLabelText = Translate("translateScaler");
            strLabelText += CSStringW::FromAnsi(strLabel);
            pLabel->SetControlText(strLabelText);
        }
        if (pSlider) {
            // The record keeps fractions, the slider whole percent, and the conversion cuts off
            // the rest: 0.75 shows as 75, 0.256 as 25. Showing a value does not write it back, so
            // the finer fraction stays in the record until the slider is moved.
            const float fValue = slot.bSetB ? m_record.m_afLookB[slot.nIndex] : m_record.m_afLookA[slot.nIndex];
            pSlider->SetSliderRange(0, 100);
            pSlider->SetSliderValue(int(fValue * 100.0f));
        }
    }
}

void CCustomizeCharacterDialog::OnScalerSlider(int nId)
{
    auto* pSlider = dynamic_cast<CSSliderCtrl*>(GetDlgItem(nId));
    const SScalerSlot slot = GetScalerSlot(m_nScalerGroup, nId - ID_CUSTOMIZE_FIRST_SLIDER, m_record.m_afLookA.GetSize(),
                                           m_record.m_afLookB.GetSize());
    if (!pSlider || slot.nIndex < 0)
        return;
    CSArray<float, float>& arrValues = slot.bSetB ? m_record.m_afLookB : m_record.m_afLookA;
    // The way back from percent to a fraction: 40 is stored as about 0.4. The preview then
    // receives both sets and is not rebuilt.
    arrValues[slot.nIndex] = float(pSlider->GetSliderValue()) * 0.01f;
    if (CSMeshButton* pPreview = GetPreview())
        pPreview->SetScalers(m_record.m_afLookA, m_record.m_afLookB);
    // A slider move sets the hold to its full length every time, whereas a row step goes through
    // RefreshHold.
    m_animation.nHold = PREVIEW_HOLD;
}

void CCustomizeCharacterDialog::UpdateDescription()
{
    if (!m_bCharacterMode || !GetDlgItem(ID_CUSTOMIZE_DESCRIPTION))
        return;
    const uint32_t nTemplateId = m_record.m_nTemplateId;
    const CSStringW strName = GetHeroTemplateName(nTemplateId, false);
    CSArray<int> arrSkills;
    ListDescribedSkills(nTemplateId, arrSkills);
    // The format takes ten arguments: the name, four attributes and five skill names. With fewer
    // skills the remaining names stay empty strings, so the argument list keeps its length.
    CSStringW arrSkillNames[DESCRIPTION_SKILLS];
    for (int i = 0; i < arrSkills.GetSize(); ++i) {
        CSStringA strKey;
        strKey.Format("translateSkillName%d", arrSkills[i]);
        arrSkillNames[i] = Translate(strKey);
    }
    // The format is a language file's: it goes through the checked formatter.
    const int32_t* pAttributes = m_record.m_anBaseAttributes;
    SetItemText(ID_CUSTOMIZE_DESCRIPTION,
                TranslateFormat("translateHERO_Descr",
                                {SFormatArg::TextW(strName.GetText()), SFormatArg::Int32(pAttributes[0]),
                                 SFormatArg::Int32(pAttributes[1]), SFormatArg::Int32(pAttributes[2]),
                                 SFormatArg::Int32(pAttributes[3]), SFormatArg::TextW(arrSkillNames[0].GetText()),
                                 SFormatArg::TextW(arrSkillNames[1].GetText()), SFormatArg::TextW(arrSkillNames[2].GetText()),
                                 SFormatArg::TextW(arrSkillNames[3].GetText()), SFormatArg::TextW(arrSkillNames[4].GetText())}));
}

void CCustomizeCharacterDialog::UpdateDescriptionVisibility()
{
    auto* pDescription = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_CUSTOMIZE_DESCRIPTION));
    if (!pDescription)
        return;
    // One rectangle is drawn around the controls of the race and template rows, gaps included, so
    // the description does not flicker as the cursor crosses from one button to the next. Controls
    // from 100 to 140 and from 160 to 200 give 100 to 200, and a cursor at 150 counts as over
    // them.
    SInterfaceRect bounds{};
    bool bAny = false;
    for (ECustomizeRow eRow : {ROW_RACE, ROW_TEMPLATE}) {
        const SCustomizeRow& row = CUSTOMIZE_ROW_IDS[eRow];
        for (int nId : {row.nValue, row.nPrevious, row.nNext})
            if (CInterfaceItem* pItem = GetDlgItem(nId)) {
                const SInterfaceRect& rect = pItem->GetRect();
                // The first control found sets the rectangle by itself; merging it with the zeroed
                // start value would stretch the area to the screen's origin.
                bounds = bAny ? SInterfaceRect{std::min(bounds.left, rect.left), std::min(bounds.top, rect.top),
                                               std::max(bounds.right, rect.right), std::max(bounds.bottom, rect.bottom)}
                              : rect;
                bAny = true;
            }
    }
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    // The right and bottom edges lie outside the area. If none of the controls exists, the cursor
    // is never over them and the preview stays visible.
    const bool bOver = bAny && x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
    auto show = [](CInterfaceItem* pItem, bool bShow) {
        auto* pControl = dynamic_cast<CSDialogItem*>(pItem);
        // This runs on every timer message, so ShowWindow is called only when the visibility
        // really has to change.
        if (pControl && (pControl->IsVisible() != 0) != bShow)
            pControl->ShowWindow(bShow ? 5 : 0);
    };
    show(pDescription, bOver);
    show(GetDlgItem(ID_CUSTOMIZE_DESCRIPTION_COMPANION), bOver);
    // The preview takes the opposite state, so the description and the figure replace each other
    // instead of overlapping.
    show(GetPreview(), !bOver);
}

void CCustomizeCharacterDialog::Accept()
{
    if (!m_bCharacterMode) {
        // The start ends this dialog's scene: what it needs is copied first.
        const CSStringA strFile = m_strCampaignFile, strDifficulty = m_strCampaignDifficulty;
        ShowMainMenuDialog(-1, 0);
        IMainMenuHost* pHost = GetMainMenuHost();
        // The difficulty and the record are still read from this object after the switch, which
        // works because WindowProc holds a reference to the dialog. If there is no host or the
        // start fails, the main screen is brought up, since the call above has already left this
        // one.
        if (!pHost || !pHost->StartCampaign(strFile, m_nCharacterDifficulty, strDifficulty, m_record, "BkgCampaignLoadProgress"))
            ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
        return;
    }
    SCharacterTable& table = GetCharacterTable();
    // A role-playing character costs gold; the last of it buys one all the same.
    if (GetHeroKindFlags(m_record.m_nTemplateId) & HERO_KIND_NETWORK_RPG)
        PayForNetworkCharacter(table.m_nMoney, GetRpgCharacterPrice());
    // The record enters the table before the switch, so it is already there when the network
    // character screen opens.
    table.AddCharacter(m_record);
    ShowMainMenuDialog(MAIN_MENU_NETWORK_CHARACTERS, 0);
}

void CCustomizeCharacterDialog::Cancel()
{
    // Nothing is stored or paid on the way out. Campaign mode goes back to the main screen, not to
    // the campaign choice it was opened from.
    ShowMainMenuDialog(m_bCharacterMode ? MAIN_MENU_NETWORK_CHARACTERS : MAIN_MENU_SCREEN, 0);
}

#include "gamecore/Interface/Hero/EditAlchemyFormulaDialog.h"

#include "gamecore/Gameplay/DisplayNames.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/HeroRecords.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Hero/HeroScreenCommands.h"
#include "gamecore/Interface/Hero/HeroScreenKeys.h"
#include "gamecore/Interface/Hero/PadButtons.h"

namespace {

// The formula the editor shows: the brewed recipe or a formula the hero knows; null for none.
const CAlchemyFormula* FindEditedFormula(const CHero& hero, int32_t nFormulaId)
{
    const CHeroItems& items = hero.GetHeroItems();
    if (nFormulaId == ALCHEMY_BREWED_RECIPE)
        return &items.m_CurrentFormula;
    const int nIndex = FindAlchemyFormula(hero, nFormulaId);
    return nIndex >= 0 ? &items.m_aFormulas[static_cast<size_t>(nIndex)] : nullptr;
}

} // namespace

void CEditAlchemyFormulaDialog::OnCreate()
{
    const CHero* pHero = GetInterfaceLocalHero();
    const CAlchemyFormula* pFormula = pHero ? FindEditedFormula(*pHero, m_nFormulaId) : nullptr;
    if (pFormula) {
        m_row.m_nId = pFormula->m_nId;
        m_row.m_strStoredName = pFormula->m_strName;
        m_row.m_strDisplayName = GetNameOrTranslation(pFormula->m_strName);
        m_row.m_strIngredients = BuildIngredientsText(*pFormula, 0);
    }
    if (auto* pEdit = dynamic_cast<CSEdit*>(GetDlgItem(ALCHEMY_EDITOR_NAME_ID))) {
        pEdit->SetMaxLength(ALCHEMY_FORMULA_NAME_LENGTH);
        pEdit->SetControlText(m_row.m_strDisplayName);
    }
}

void CEditAlchemyFormulaDialog::Save()
{
    CSStringW strName;
    if (auto* pEdit = dynamic_cast<CSDialogItem*>(GetDlgItem(ALCHEMY_EDITOR_NAME_ID)))
        strName = pEdit->GetControlText();
    // An untouched name keeps what is stored, so that a translate key stays a key.
    if (strName == m_row.m_strDisplayName)
        strName = m_row.m_strStoredName;
    if (m_nFormulaId == ALCHEMY_BREWED_RECIPE)
        IssueHeroScreenCommand(ALCHEMY_COMMAND_SAVE_BREWED, {}, nullptr, &strName);
    else
        IssueHeroScreenCommand(ALCHEMY_COMMAND_RENAME, {{7, m_nFormulaId}}, nullptr, &strName);
    DestroyWindow();
}

void CEditAlchemyFormulaDialog::Delete()
{
    if (m_nFormulaId != ALCHEMY_BREWED_RECIPE)
        IssueHeroScreenCommand(ALCHEMY_COMMAND_DELETE, {{7, m_nFormulaId}});
    DestroyWindow();
}

int CEditAlchemyFormulaDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    switch (nMessage) {
    case DMSG_CREATE:
        OnCreate();
        break;
    case DMSG_COMMAND:
        if (nWParam == ALCHEMY_EDITOR_SAVE_ID) {
            Save();
            return 0;
        }
        if (nWParam == ALCHEMY_EDITOR_DELETE_ID) {
            Delete();
            return 0;
        }
        break;
    case DMSG_EDIT_KEY:
        // The name box takes its editing keys (the caret, deleting); Enter and Esc act on their release.
        if (nWParam == ALCHEMY_EDITOR_NAME_ID)
            return 1;
        break;
    case IMSG_KEYUP:
        if (HeroKeyCode(nWParam) == HERO_KEY_ENTER) {
            Save();
            return 0;
        }
        if (HeroKeyCode(nWParam) == HERO_KEY_ESCAPE) {
            DestroyWindow();
            return 0;
        }
        break;
    default:
        break;
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CEditAlchemyFormulaDialog::OnXPadButtonDown(int nCode)
{
    if (nCode == PAD_BUTTON_B) {
        DestroyWindow();
        return 1;
    }
    return CSDialog::OnXPadButtonDown(nCode);
}

CRef<CEditAlchemyFormulaDialog> OpenFormulaEditor(int32_t nFormulaId)
{
    CRef<CEditAlchemyFormulaDialog> pDialog(new CEditAlchemyFormulaDialog(nFormulaId));
    if (!CreateDialogFromResource(*pDialog, ALCHEMY_EDITOR_TEMPLATE, nullptr, 0, nullptr) ||
        !pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0))
        return {};
    return pDialog;
}

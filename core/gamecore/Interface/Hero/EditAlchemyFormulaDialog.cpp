#include "gamecore/Interface/Hero/EditAlchemyFormulaDialog.h"

#include "gamecore/Gameplay/DisplayNames.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/HeroRecords.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Hero/HeroScreenCommands.h"
#include "gamecore/Interface/Hero/HeroTooltips.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"
#include "gamecore/Interface/Hero/HeroScreenKeys.h"
#include "gamecore/Interface/Hero/PadButtons.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The view's margins inside its area and the height of a text line, in design units.
constexpr int VIEW_MARGIN_LEFT = 4;
constexpr int VIEW_MARGIN_TOP = 10;
constexpr int VIEW_MARGIN_RIGHT = 10;
constexpr int VIEW_MARGIN_BOTTOM = 7;
constexpr int VIEW_LINE_HEIGHT = 16;
constexpr uint32_t VIEW_LINE_STYLE = WS_POPUP | SS_LEFTNOWORDWRAP;
// The side the buttons' tool-tips prefer: left and above.
constexpr int BUTTON_TOOLTIP_SIDE = 4;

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
        m_row.m_strResult = GetTemplateNameOrOwn(pFormula->m_Result.m_nTemplateId);
    }
    if (auto* pEdit = dynamic_cast<CSEdit*>(GetDlgItem(ALCHEMY_EDITOR_NAME_ID))) {
        pEdit->SetMaxLength(ALCHEMY_FORMULA_NAME_LENGTH);
        pEdit->SetControlText(m_row.m_strDisplayName);
    }
    if (pFormula)
        LayOutView();
    // With the pad the context lines say what the buttons do.
    if (!IsInterfacePadInUse()) {
        for (const auto& [nId, szKey] : {std::pair{ALCHEMY_EDITOR_SAVE_ID, "translateAlchemyTooltipSaveFormula"},
                                         std::pair{ALCHEMY_EDITOR_DELETE_ID, "translateAlchemyTooltipDeleteFormula"}}) {
            if (auto* pButton = dynamic_cast<CSDialogItem*>(GetDlgItem(nId)))
                CreateKeyTooltip(*pButton, szKey, BUTTON_TOOLTIP_SIDE);
        }
    }
}

void CEditAlchemyFormulaDialog::SelectItem(CInterfaceItem* pItem, int bPlaySound)
{
    CSDialog::SelectItem(pItem, bPlaySound);
    const int nId = pItem && pItem->IsDialogItem() ? static_cast<CSDialogItem*>(pItem)->GetId() : 0;
    const char* const arrKeys[] = {
        nId == ALCHEMY_EDITOR_SAVE_ID     ? "translateXPadContextMsgSaveAlchemyFormula"
        : nId == ALCHEMY_EDITOR_DELETE_ID ? "translateXPadContextMsgDeleteAlchemyFormula"
                                          : nullptr,
        "translateXPadContextMsgCloseAlchemyDialog"};
    if (IsInterfacePadInUse())
        ShowInterfaceHint(arrKeys, int(std::size(arrKeys)), 0);
}

SInterfaceRect CEditAlchemyFormulaDialog::ViewRect()
{
    const CInterfaceItem* pArea = GetDlgItem(ALCHEMY_EDITOR_VIEW_ID);
    SInterfaceRect rect = pArea ? pArea->GetRect() : GetRect();
    rect.left += ScaleToScreenX(VIEW_MARGIN_LEFT);
    rect.top += ScaleToScreenY(VIEW_MARGIN_TOP);
    rect.right -= ScaleToScreenX(VIEW_MARGIN_RIGHT);
    rect.bottom -= ScaleToScreenY(VIEW_MARGIN_BOTTOM);
    return rect;
}

void CEditAlchemyFormulaDialog::LayOutView()
{
    const SInterfaceRect view = ViewRect();
    const int nLineHeight = std::max(1, ScaleToScreenY(VIEW_LINE_HEIGHT));
    const std::vector<SAlchemyDetailLine> arrLines = BuildAlchemyDetailLines(m_row);
    int y = view.top;
    for (int nLine = 0; nLine < ALCHEMY_DETAIL_LINES; ++nLine) {
        // A formula without a result shows no result line.
        if (nLine == ALCHEMY_DETAIL_RESULT && m_row.m_strResult.IsEmpty())
            continue;
        const SAlchemyDetailLine& line = arrLines[size_t(nLine)];
        const SInterfaceRect rect{view.left + ScaleToScreenX(line.m_nIndent), y, view.right,
                                  y + line.m_nTextLines * nLineHeight};
        y = rect.bottom;
        auto* pStatic = new CSStatic;
        if (!pStatic->Create(VIEW_LINE_STYLE, line.m_strText, rect, this, ALCHEMY_EDITOR_FIRST_LINE_ID + nLine, nullptr))
            pStatic->Release();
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

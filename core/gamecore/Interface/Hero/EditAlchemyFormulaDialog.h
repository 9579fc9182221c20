#pragma once
// The small dialog in which the player names and saves an alchemy formula: a formula the hero knows (to
// rename or delete it) or the recipe just brewed (to keep it as a new formula). It shows what the formula
// brews and its ingredients, and an edit box for the name, and issues the save, rename or delete as a
// player command; it never changes the hero's formulas itself. Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Hero/AlchemyFormulaRows.h"

#include <cstdint>

constexpr int ALCHEMY_EDITOR_TEMPLATE = 15642;
constexpr int ALCHEMY_EDITOR_DIALOG_TYPE = 202;
constexpr int ALCHEMY_EDITOR_NAME_ID = 1156;
constexpr int ALCHEMY_EDITOR_SAVE_ID = 1463;
constexpr int ALCHEMY_EDITOR_DELETE_ID = 1464;
constexpr int ALCHEMY_EDITOR_VIEW_ID = 1506;
// The view's lines: what the formula brews, the ingredients' label and the ingredients.
constexpr int ALCHEMY_EDITOR_FIRST_LINE_ID = 1520;
// The formula id of the recipe just brewed.
constexpr int32_t ALCHEMY_BREWED_RECIPE = -1;
// The longest name the edit box takes.
constexpr int ALCHEMY_FORMULA_NAME_LENGTH = 128;
// Commands: keep the brewed recipe, rename a formula, delete a formula.
constexpr int32_t ALCHEMY_COMMAND_SAVE_BREWED = 83;
constexpr int32_t ALCHEMY_COMMAND_RENAME = 84;
constexpr int32_t ALCHEMY_COMMAND_DELETE = 85;

class CEditAlchemyFormulaDialog : public CSDialog {
public:
    explicit CEditAlchemyFormulaDialog(int32_t nFormulaId) : m_nFormulaId(nFormulaId) {}

    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return ALCHEMY_EDITOR_DIALOG_TYPE; }
    int OnXPadButtonDown(int nCode) override;
    // The base's selection, then the pad's context lines: what the selected button does, and closing.
    void SelectItem(CInterfaceItem* pItem, int bPlaySound) override;

    int32_t GetFormulaId() const { return m_nFormulaId; }
    const SAlchemyFormulaRow& GetRow() const { return m_row; }
    // Issues the save (brewed recipe) or rename (known formula) with the edited name and closes.
    void Save();
    // Issues the delete of a known formula (nothing for the brewed recipe) and closes.
    void Delete();

private:
    // Loads the formula of the local hero into the row, the edit box and the view.
    void OnCreate();
    // The view's area (the dialog's own without one) inside its margins.
    SInterfaceRect ViewRect();
    // The view's lines from its top: what the formula brews, the ingredients' label and the ingredients.
    void LayOutView();

    int32_t m_nFormulaId;
    SAlchemyFormulaRow m_row;
};

// Creates and opens the editor from its template; null when it cannot be built.
CRef<CEditAlchemyFormulaDialog> OpenFormulaEditor(int32_t nFormulaId);

#pragma once
// The small dialog in which the player names and saves an alchemy formula: a formula the hero knows (to
// rename or delete it) or the recipe just brewed (to keep it as a new formula). It shows what the formula
// brews and its ingredients in a view that scrolls (wheel, the scroll buttons held, a drag, the pad's
// right stick), and an edit box for the name, and issues the save, rename or delete as a player command;
// it never changes the hero's formulas itself. Closing hands the pad focus back to the alchemy page.
// Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Hero/AlchemyFormulaRows.h"
#include "gamecore/Interface/Widgets/ScrolledList.h"

#include <cstdint>

constexpr int ALCHEMY_EDITOR_TEMPLATE = 15642;
constexpr int ALCHEMY_EDITOR_DIALOG_TYPE = 202;
constexpr int ALCHEMY_EDITOR_NAME_ID = 1156;
constexpr int ALCHEMY_EDITOR_SAVE_ID = 1463;
constexpr int ALCHEMY_EDITOR_DELETE_ID = 1464;
constexpr int ALCHEMY_EDITOR_VIEW_ID = 1506;
constexpr int ALCHEMY_EDITOR_SCROLL_UP_ID = 1508;
constexpr int ALCHEMY_EDITOR_SCROLL_DOWN_ID = 1509;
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
    explicit CEditAlchemyFormulaDialog(int32_t nFormulaId);

    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return ALCHEMY_EDITOR_DIALOG_TYPE; }
    // B closes; the right stick scrolls the view; the rest goes to the base.
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonRepeat(int nCode) override;
    // Over the view a notch scrolls it by the wheel step (up for a positive delta).
    int OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys) override;
    // The left button held on a scroll button scrolls, faster the longer since the last step; the left
    // button pressed in the view and moved drags the view (the pointer stays where it was pressed).
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    // The release that ends a drag of the view is the drag's own (of the button the setting drags with).
    int OnLButtonUp(int x, int y, uint32_t nKeys) override;
    int OnRButtonUp(int x, int y, uint32_t nKeys) override;
    // The base's selection, then the pad's context lines: what the selected button does, scrolling while
    // the view does not show everything at its top, and closing.
    void SelectItem(CInterfaceItem* pItem, int bPlaySound) override;

    int32_t GetFormulaId() const { return m_nFormulaId; }
    const SAlchemyFormulaRow& GetRow() const { return m_row; }
    // Issues the save (brewed recipe) or rename (known formula) with the edited name and closes.
    void Save();
    // Issues the delete of a known formula (nothing for the brewed recipe) and closes.
    void Delete();
    // Closes; the hero screen's alchemy page below gets the pad focus back (its result after the brewed
    // recipe).
    void Close();
    // Moves the view's lines by the pixels (positive: towards the top); nothing past either end.
    void ScrollView(int nPixels);
    int GetScroll() const { return m_nScroll; }
    bool IsAtEnd() const { return m_bAtEnd; }

private:
    // Loads the formula of the local hero into the row, the edit box and the view.
    void OnCreate();
    // The view's area (the dialog's own without one) inside its margins.
    SInterfaceRect ViewRect();
    // The view's lines from its top plus the scroll: what the formula brews, the ingredients' label and the
    // ingredients, each as high as its text and cut to the view. Scrolled down with room left below the
    // last line, the view moves back unless bRelayoutOnly.
    void LayOutView(bool bRelayoutOnly);
    void ShowPadLines();
    // A scroll button held (nDirection 1 up, -1 down) steps the view.
    void StepScrollButton(int nDirection);
    int DragScroll(int x, int y, uint32_t nKeys);

    int32_t m_nFormulaId;
    SAlchemyFormulaRow m_row;
    CAlchemyTextLines m_textLines;
    int m_nScroll = 0;
    bool m_bAtEnd = true;
    CTextListDragScroll m_dragScroll;
    uint32_t m_nLastScrollStep = 0;
};

// Creates and opens the editor from its template; null when it cannot be built.
CRef<CEditAlchemyFormulaDialog> OpenFormulaEditor(int32_t nFormulaId);

#pragma once
// The alchemy tab of the hero screen: the pot's five ingredient slots and its result slot as six cells,
// the hero's formulas as a list of rows, the cook button and the formula editor's button. Pot items are
// moved, dropped and taken back, formulas selected (which fills the pot) and the pot cooked, each as a
// player command; after cooking the hero may keep the brewed recipe, which opens the formula editor.
// While the cooking effect plays the control takes no input. Main thread only.
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Interface/Hero/AlchemyFormulaRows.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Widgets/ScrolledList.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

constexpr int HERO_ALCHEMY_CONTROL_ID = 7;
// The hero screen's item that places the alchemy page, and the dialog template of the page's items.
constexpr int ALCHEMY_AREA_ID = 1184;
constexpr int ALCHEMY_TEMPLATE = 15641;
constexpr int ALCHEMY_FIRST_CELL_ID = 2260;
constexpr int ALCHEMY_FIRST_COUNT_ID = 2270;
constexpr int ALCHEMY_RESULT_CELL = 5;
constexpr int ALCHEMY_COOK_ID = 1504;
constexpr int ALCHEMY_LIST_ID = 1506;
constexpr int ALCHEMY_EDIT_ID = 1507;
constexpr int ALCHEMY_SCROLL_UP_ID = 1508;
constexpr int ALCHEMY_SCROLL_DOWN_ID = 1509;
constexpr int ALCHEMY_PAD_FRAME_ID = 1531;
// Ids of the list's own text lines, above the template's ids.
constexpr int ALCHEMY_LINE_ID_FIRST = 31000;
// Commands of the pot and the list.
constexpr int32_t ALCHEMY_COMMAND_TO_INVENTORY = 80;
constexpr int32_t ALCHEMY_COMMAND_MOVE_IN_POT = 81;
constexpr int32_t ALCHEMY_COMMAND_COOK = 82;
constexpr int32_t ALCHEMY_COMMAND_SELECT = 86;
constexpr int32_t ALCHEMY_COMMAND_DESELECT = 87;
constexpr int32_t ALCHEMY_COMMAND_DROP = 95;
// The effect's step at which the pot and the list show what cooking made; the most steps one timer
// message takes, however late it comes.
constexpr int ALCHEMY_EFFECT_REFRESH_STEP = 30;
constexpr int ALCHEMY_EFFECT_MAX_STEPS = 3;

// Opens the formula editor for a formula id (or the brewed recipe).
using FormulaEditorOpener = std::function<void(int32_t nFormulaId)>;

// One laid-out text line of the formula list: a row's name, and below a selected row what it brews, the
// ingredients' label and the ingredients (each as high as its text).
enum class EAlchemyLine { Name, Result, Label, Ingredients };
struct SAlchemyListLine {
    EAlchemyLine kind = EAlchemyLine::Name;
    int nRow = 0;
    SInterfaceRect rect;
    CSStringW strText;  // formatted for the rich-text engine
};

class CParticlesEmiter;

// What the formula list keeps from one opening to the next and a save carries: its scroll position in
// interface units (0 at the top, negative further down) and whether it leaves out the formulas whose
// ingredients the hero lacks.
struct SAlchemyListSavedState {
    int nScroll = 0;
    int bHideMissing = 0;
};
SAlchemyListSavedState& AlchemyListSavedState();

// The sound list the dialog plays when cooking begins.
constexpr int ALCHEMY_COOKING_SOUND_LIST = 44;

class CHeroAlchemyControl : public CItemsListControl {
public:
    explicit CHeroAlchemyControl(FormulaEditorOpener fnOpenEditor = {});

    int GetId() const override { return HERO_ALCHEMY_CONTROL_ID; }
    // The page's items come from its own template; without a local hero the page stays empty.
    void Attach(CItemsControlArray* pOwner) override;
    void Layout() override;
    void OnTimer() override;
    bool OnItemCommand(int nId) override;
    int Refresh(int bWorldChanged) override;
    bool GetDragInfo(int nId, int nModifiers, SDragInfo& info) override;
    bool DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override;
    // The pot item's description, in the look and at the side of the hero screen's item tips.
    void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip) override;
    void OnCellRightClick(int nIndex) override;
    // A click on a row's line toggles the row.
    bool OnMouseUp(int x, int y, uint32_t nFlags) override;
    bool OnMouseWheel(int x, int y, int nDelta, uint32_t nFlags) override;
    // The left button held on a scroll button scrolls the list; so does a drag in the list with the drag
    // button of the settings (the left unless set to the right).
    int OnMouseMove(int x, int y, uint32_t nFlags) override;
    // With the right button dragging the list, its release ends the drag.
    bool OnRightMouseUp(int x, int y, uint32_t nFlags) override;
    // A on a pot cell takes its item back, on the cook and edit buttons presses them, on the list toggles
    // the pad's row; Y on a movable pot cell asks to drop it (Y again drops, B keeps it); the right stick
    // moves the pad's row.
    bool OnPadButton(int nItemId, int nCode) override;
    // A pot cell with an item; the list while it has rows; Cook while cooking is possible; Edit while a
    // row is selected; each only when shown.
    bool CanPadFocus(int nItemId, int) override;
    // The list, else Cook, else the first pot cell, else Edit.
    bool SetDefaultPadFocus() override;
    // With the pad in use, after the formula editor closed: the result cell when preferred and it can
    // take the focus, else Edit.
    void RestorePadFocus(bool bPreferResult);
    // A pot cell with an item: taking it back and, while it may move, dropping it; the list, the cook
    // button while cooking is possible, the edit button while a row is selected; else the line clears.
    void ShowPadContext(int nItemId) override;
    // Saves the list's scroll position for the next opening; the cooking effects go.
    ~CHeroAlchemyControl() override;
    // The cooking effects, each at the centre of its pot cell.
    void Draw() override;
    // The cooking effect of a pot slot while it plays, null otherwise.
    CParticlesEmiter* GetCookingEffect(int nSlot) const;

    // Whether pot slot N may move now (-1: whether anything may go into the pot): never while the effect
    // plays; the result always; the ingredients only while no formula is loaded or selected and the
    // result slot is empty.
    bool CanMovePotItem(int nSlot) const;
    // The cook command, unless the effect plays or cooking is not possible.
    bool Cook();
    // Selects the row (deselecting every other) or deselects it, with the matching commands.
    void ToggleRow(int nRow);
    // Whether the point lies on the formula list's item (a formula item dropped there is learnt).
    bool IsPointInFormulaList(int x, int y) const;
    // The formula a formula item of the template teaches, when the hero knows it, comes into view.
    void ShowFormulaForItem(uint32_t nTemplateId);

    // Scrolls by pixels (positive: up); nothing at the top or when everything fits.
    void ScrollList(int nPixels);
    // Moves the pad's row by one (the first row when none), keeping it in view; false at either end.
    bool MovePadRow(bool bDown);

    const CAlchemyFormulaRows& GetRows() const { return m_rows; }
    const std::vector<SAlchemyListLine>& GetLines() const { return m_arrLines; }
    const SInterfaceRect& GetListRect() const { return m_rcList; }
    int GetScroll() const { return m_nScroll; }
    bool IsAtEnd() const { return m_bAtEnd != 0; }
    int GetPadRow() const { return m_nPadRow; }
    int GetPendingDropCell() const { return m_nPendingDrop; }
    bool IsWaitingForCook() const { return m_bWaitingForCook != 0; }
    bool IsEffectPlaying() const { return m_bEffect != 0; }
    int GetEffectSteps() const { return m_nEffectSteps; }

private:
    void UpdateCookButton();
    void StartEffect();
    void EndEffect();
    void FreeCookingEffects();
    void BuildRows(bool bRecomputeMasks, bool bMarkCurrent);
    // Lays the rows out from the list's top plus the scroll offset; a wanted row (-1: none) is brought into
    // view unless bRelayoutOnly.
    void LayOutList(int nWantedRow, bool bRelayoutOnly);
    void UpdateListButtons();
    void UpdatePadFrame();
    int RowAtPoint(int x, int y) const;
    // Whether the row is one the list shows (not left out for the ingredients the hero lacks).
    bool IsRowShown(int nRow) const;
    int DragList(int x, int y, uint32_t nFlags);
    // Selects or clears the row and lays the list out with it wanted while it is selected.
    void ToggleRowShown(int nRow);

    FormulaEditorOpener m_fnOpenEditor;
    CAlchemyFormulaRows m_rows;
    int m_bWaitingForCook = 0;
    int m_bEffect = 0;
    int m_nEffectSteps = 0;
    uint32_t m_nLastEffectTime = 0;
    std::vector<SAlchemyListLine> m_arrLines;
    CAlchemyTextLines m_textLines;
    SInterfaceRect m_rcList;
    int m_nScroll = 0;
    int m_bAtEnd = 1;
    int m_bLaidOut = 0;
    int m_nPadRow = -1;
    int m_nPendingDrop = -1;
    uint32_t m_nLastScrollButtonTime = 0;
    CTextListDragScroll m_listDrag;
    std::array<CParticlesEmiter*, HERO_POT_SLOTS> m_apCookingEffects{};
    // The frame item's size as the template gives it (-1 until read).
    int m_nFrameWidth = -1;
    int m_nFrameHeight = -1;
};

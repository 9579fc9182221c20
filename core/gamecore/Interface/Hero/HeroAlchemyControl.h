#pragma once
// The alchemy tab of the hero screen: the pot's five ingredient slots and its result slot as six cells,
// the hero's formulas as a list of rows, the cook button and the formula editor's button. Pot items are
// moved, dropped and taken back, formulas selected (which fills the pot) and the pot cooked, each as a
// player command; after cooking the hero may keep the brewed recipe, which opens the formula editor.
// While the cooking effect plays the control takes no input. Main thread only.
#include "gamecore/Interface/Hero/AlchemyFormulaRows.h"
#include "gamecore/Interface/Hero/ItemsListControl.h"

#include <cstdint>
#include <functional>

constexpr int HERO_ALCHEMY_CONTROL_ID = 7;
constexpr int ALCHEMY_FIRST_CELL_ID = 2260;
constexpr int ALCHEMY_FIRST_COUNT_ID = 2270;
constexpr int ALCHEMY_RESULT_CELL = 5;
constexpr int ALCHEMY_COOK_ID = 1504;
constexpr int ALCHEMY_LIST_ID = 1506;
constexpr int ALCHEMY_EDIT_ID = 1507;
constexpr int ALCHEMY_SCROLL_UP_ID = 1508;
constexpr int ALCHEMY_SCROLL_DOWN_ID = 1509;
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

class CHeroAlchemyControl : public CItemsListControl {
public:
    explicit CHeroAlchemyControl(FormulaEditorOpener fnOpenEditor = {});

    int GetId() const override { return HERO_ALCHEMY_CONTROL_ID; }
    void Layout() override;
    void OnTimer() override;
    bool OnItemCommand(int nId) override;
    int Refresh(int bWorldChanged) override;
    bool GetDragInfo(int nId, int nModifiers, SDragInfo& info) override;
    bool DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override;
    void OnCellRightClick(int nIndex) override;

    // Whether pot slot N may move now (-1: whether anything may go into the pot): never while the effect
    // plays; the result always; the ingredients only while no formula is loaded or selected and the
    // result slot is empty.
    bool CanMovePotItem(int nSlot) const;
    // The cook command, unless the effect plays or cooking is not possible.
    bool Cook();
    // Selects the row (deselecting every other) or deselects it, with the matching commands.
    void ToggleRow(int nRow);

    const CAlchemyFormulaRows& GetRows() const { return m_rows; }
    bool IsWaitingForCook() const { return m_bWaitingForCook != 0; }
    bool IsEffectPlaying() const { return m_bEffect != 0; }
    int GetEffectSteps() const { return m_nEffectSteps; }

private:
    void UpdateCookButton();
    void StartEffect();
    void EndEffect();
    void BuildRows(bool bRecomputeMasks, bool bMarkCurrent);

    FormulaEditorOpener m_fnOpenEditor;
    CAlchemyFormulaRows m_rows;
    int m_bWaitingForCook = 0;
    int m_bEffect = 0;
    int m_nEffectSteps = 0;
    uint32_t m_nLastEffectTime = 0;
};

/*
 * Holds the constant table of built-in actions and derives from it the default binding lists, the
 * check of a list and the lookup by action id. The row number ties them together: record n of a
 * binding list belongs to row n of the table. Lookup by id uses a reverse index built from the
 * same table on first use; after that the code only reads both.
 */
#include "gamecore/Session/ShortcutActions.h"

#include <algorithm>
#include <iterator>

namespace {

// The two flag sets the table uses: DOWN is 1 | 4 = 5, DOWN_UP is 1 | 2 | 4 = 7.
constexpr int32_t DOWN = SHORTCUT_ON_KEY_DOWN | SHORTCUT_LISTED;
constexpr int32_t DOWN_UP = SHORTCUT_ON_KEY_DOWN | SHORTCUT_ON_KEY_UP | SHORTCUT_LISTED;

// Row order is part of the data contract: IsKeyBindingListValid compares ids row by row, so
// moving, adding or removing a row makes lists filled under the old order invalid. Ids are unique
// but not sorted. Two rows may share a key and differ by modifier, as 239 (key 45) and 240 (key 45
// with 56).
constexpr SShortcutAction ACTIONS[SHORTCUT_ACTION_COUNT] = {
    {193, DOWN, "translateShortcutCameraRotateLeft", 199, 0, 0, 0},
    {194, DOWN, "translateShortcutCameraRotateRight", 207, 0, 0, 0},
    {191, DOWN, "translateShortcutCameraAngleUp", 201, 0, 0, 0},
    {192, DOWN, "translateShortcutCameraAngleDown", 209, 0, 0, 0},
    {195, DOWN, "translateShortcutCameraZoomIn", 211, 0, 0, 0},
    {196, DOWN, "translateShortcutCameraZoomOut", 210, 0, 0, 0},
    {197, DOWN, "translateShortcutCameraStepZoomIn", 15, 0, 0, 0},
    {200, DOWN, "translateShortcutMenu", 1, 0, 0, 0},
    {241, DOWN, "translateShortcutQuickSave", 59, 56, 0, 0},
    {203, DOWN, "translateShortcutSave", 60, 56, 0, 0},
    {204, DOWN, "translateShortcutLoad", 61, 56, 0, 0},
    {206, DOWN, "translateShortcutShowSkillsDialog", 59, 0, 46, 0},
    {208, DOWN, "translateShortcutShowInventoryDialog", 60, 0, 23, 0},
    {207, DOWN, "translateShortcutShowMagicDialog", 61, 0, 50, 0},
    {201, DOWN, "translateShortcutQuests", 62, 0, 38, 0},
    {202, DOWN, "translateShortcutReputation", 63, 0, 34, 0},
    {205, DOWN, "translateShortcutShowMap", 64, 0, 0, 0},
    {235, DOWN, "translateShortcutShowDefaultCommandsDialog", 65, 0, 0, 0},
    {236, DOWN, "translateShortcutShowCustom1CommandsDialog", 66, 0, 0, 0},
    {237, DOWN, "translateShortcutShowCustom2CommandsDialog", 67, 0, 0, 0},
    {238, DOWN, "translateShortcutShowCustom3CommandsDialog", 68, 0, 0, 0},
    {259, DOWN, "translateShortcutShowNextCommandsDialog", 514, 0, 0, 0},
    {239, DOWN, "translateShortcutScrollNextSelectedCommand", 45, 0, 0, 0},
    {240, DOWN, "translateShortcutScrollPrevSelectedCommand", 45, 56, 0, 0},
    {231, DOWN, "translateShortcutShowChatInput", 28, 0, 0, 0},
    {232, DOWN, "translateShortcutShowChatDialog", 87, 0, 0, 0},
    {233, DOWN, "translateShortcutSetupZNGame", 88, 0, 0, 0},
    {234, DOWN, "translateShortcutCancelZNGame", 88, 29, 0, 0},
    {242, DOWN, "translateShortcutPause", 197, 0, 0, 0},
    {257, DOWN_UP, "translateShortcutAttack", 512, 0, 0, 0},
    {258, DOWN_UP, "translateShortcutMakeSelectedCommand", 513, 0, 0, 0},
    {198, DOWN, "translateShortcutMoveStepForward", 17, 0, 0, 0},
    {199, DOWN, "translateShortcutMoveStepBack", 31, 0, 0, 0},
    {189, DOWN, "translateShortcutMoveStepLeft", 30, 0, 0, 0},
    {190, DOWN, "translateShortcutMoveStepRight", 32, 0, 0, 0},
    {16, DOWN, "translateShortcutStartJump", 18, 0, 0, 0},
    {11, DOWN, "translateShortcutMoveOneStepBack", 16, 0, 0, 0},
    {23, DOWN, "translateShortcutHorseQuickStop", 44, 0, 0, 0},
    {36, DOWN, "translateShortcutCallHorse", 35, 0, 0, 0},
    {230, DOWN, "translateShortcutCommandAction", 57, 0, 0, 0},
    {33, DOWN, "translateShortcutCommandSetArmedMode", 33, 0, 0, 0},
    {69, DOWN, "translateShortcutCommandUsePrevWeapon", 19, 0, 0, 0},
    {70, DOWN, "translateShortcutCommandUseNextWeapon", 20, 0, 0, 0},
    {210, DOWN_UP, "translateShortcutCommandMakeCommandSlot0", 2, 0, 0, 0},
    {211, DOWN_UP, "translateShortcutCommandMakeCommandSlot1", 3, 0, 0, 0},
    {212, DOWN_UP, "translateShortcutCommandMakeCommandSlot2", 4, 0, 0, 0},
    {213, DOWN_UP, "translateShortcutCommandMakeCommandSlot3", 5, 0, 0, 0},
    {214, DOWN_UP, "translateShortcutCommandMakeCommandSlot4", 6, 0, 0, 0},
    {215, DOWN_UP, "translateShortcutCommandMakeCommandSlot5", 7, 0, 0, 0},
    {216, DOWN_UP, "translateShortcutCommandMakeCommandSlot6", 8, 0, 0, 0},
    {217, DOWN_UP, "translateShortcutCommandMakeCommandSlot7", 9, 0, 0, 0},
    {218, DOWN_UP, "translateShortcutCommandMakeCommandSlot8", 10, 0, 0, 0},
    {219, DOWN_UP, "translateShortcutCommandMakeCommandSlot9", 11, 0, 0, 0},
};

// Must be at least the highest id in the table, now 259; the SActionIndex constructor writes at
// each id without a range check.
constexpr int MAX_ACTION_ID = 259;

// Reverse map from action id to table row, one slot for each id from 0 to MAX_ACTION_ID.
struct SActionIndex {
    int m_arrRows[MAX_ACTION_ID + 1];

    SActionIndex()
    {
        // Ids without an action need -1, because 0 is a real row (action 193).
        std::fill(std::begin(m_arrRows), std::end(m_arrRows), -1);
        for (int nRow = 0; nRow < SHORTCUT_ACTION_COUNT; ++nRow)
            m_arrRows[ACTIONS[nRow].m_nActionId] = nRow;
    }
};

const SActionIndex& ActionIndex()
{
    // A function-local static is built once even when several threads make the first call
    // together.
    static const SActionIndex s_index;
    return s_index;
}

} // namespace

const SShortcutAction& GetShortcutAction(int nRow)
{
    // An out-of-range row still gives a valid reference: -5 gives row 0 and 60 gives row 52.
    // Callers that must tell a bad row apart ask IsShortcutActionRow.
    return ACTIONS[std::clamp(nRow, 0, SHORTCUT_ACTION_COUNT - 1)];
}

bool IsShortcutActionRow(int nRow)
{
    return nRow >= 0 && nRow < SHORTCUT_ACTION_COUNT;
}

int GetActionRow(int nActionId)
{
    // The range test comes before the array access. Id 193 gives row 0, id 219 gives row 52, and
    // id 0 or 300 gives -1.
    return nActionId >= 0 && nActionId <= MAX_ACTION_ID ? ActionIndex().m_arrRows[nActionId] : -1;
}

void FillKeyBindings(CKeyBindingList& list, bool bAlternative)
{
    // The list gets exactly one record per row, and the loop then overwrites all three fields of
    // each, so earlier bindings do not survive.
    list.SetSize(SHORTCUT_ACTION_COUNT);
    for (int nRow = 0; nRow < SHORTCUT_ACTION_COUNT; ++nRow) {
        const SShortcutAction& action = ACTIONS[nRow];
        list[nRow].m_nActionId = action.m_nActionId;
        // For action 206 this stores key 59 for the default list and 46 for the alternative one;
        // actions without an alternative get 0, no key.
        list[nRow].m_nKey = bAlternative ? action.m_nAltKey : action.m_nDefaultKey;
        list[nRow].m_nModifier = bAlternative ? action.m_nAltModifier : action.m_nDefaultModifier;
    }
}

bool IsKeyBindingListValid(const CKeyBindingList& list)
{
    // The size is checked first so that the loop can index every row.
    if (list.GetSize() != SHORTCUT_ACTION_COUNT)
        return false;
    // Ids alone are compared; keys and modifiers may hold whatever the player chose.
    for (int nRow = 0; nRow < SHORTCUT_ACTION_COUNT; ++nRow) {
        if (list[nRow].m_nActionId != ACTIONS[nRow].m_nActionId)
            return false;
    }
    return true;
}

bool IsActionListed(int nRow)
{
    // The row test runs first and keeps the flags from being read outside the table.
    return IsShortcutActionRow(nRow) && (ACTIONS[nRow].m_nFlags & SHORTCUT_LISTED) != 0;
}

bool IsActionModifierFree(int nRow)
{
    return IsShortcutActionRow(nRow) && (ACTIONS[nRow].m_nFlags & SHORTCUT_MODIFIER_FREE) != 0;
}

#pragma once
// The built-in shortcut actions and the binding records the settings keep: the 53 actions in row order
// with their flags, the translate key of their names and their default and alternative keys; a binding
// list holds one record per action. The table is constant data; the row index of an action id is built
// on first use. Any thread may read it.
//
// Key codes: 1..255 keyboard scan codes, 512..519 mouse buttons, 0 no key.
#include "enginecore/StdLib/Array.h"

#include <cstdint>

// One binding: the action id, the key and the modifier key. Stored as three int32.
struct SCommandKey {
    int32_t m_nActionId = 0;
    int32_t m_nKey = 0;
    int32_t m_nModifier = 0;
};
static_assert(sizeof(SCommandKey) == 12);

// One built-in action.
struct SShortcutAction {
    int32_t m_nActionId;
    int32_t m_nFlags;
    const char* m_szTextKey;
    int32_t m_nDefaultKey;
    int32_t m_nDefaultModifier;
    int32_t m_nAltKey;
    int32_t m_nAltModifier;
};

// Action flags.
constexpr int32_t SHORTCUT_ON_KEY_DOWN = 0x1;
constexpr int32_t SHORTCUT_ON_KEY_UP = 0x2;
constexpr int32_t SHORTCUT_LISTED = 0x4;
constexpr int32_t SHORTCUT_MODIFIER_FREE = 0x8;

constexpr int SHORTCUT_ACTION_COUNT = 53;

using CKeyBindingList = CArray<SCommandKey>;

// The built-in table, in row order (a row outside it is clamped to the nearest one).
const SShortcutAction& GetShortcutAction(int nRow);
bool IsShortcutActionRow(int nRow);
// Row of an action id; -1 when none.
int GetActionRow(int nActionId);
// Sets a list to the 53 default records (bAlternative: the alternative keys).
void FillKeyBindings(CKeyBindingList& list, bool bAlternative);
// True when a list has 53 records with the built-in action ids in row order.
bool IsKeyBindingListValid(const CKeyBindingList& list);
// Whether the row's action is listed (its key may be bound to no other listed action), and whether it
// stores no modifier and matches any; false for a row outside the table.
bool IsActionListed(int nRow);
bool IsActionModifierFree(int nRow);

#pragma once
// Shortcut actions and their key bindings: the 53 built-in actions with their default keys, the
// binding records that the settings keep (a primary and an alternative list), the tests that turn key
// events and held keys into actions, and the texts that name keys on screen.
//
// Key codes: 1..255 keyboard scan codes, 512..519 mouse buttons (512 left, 513 right, 514 middle,
// 515..519 buttons 4..8), 0 no key.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringW.h"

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
constexpr int KEY_MOUSE_FIRST = 512;
constexpr int KEY_MOUSE_LAST = 519;
constexpr int KEY_NAME_COUNT = 152;

using CKeyBindingList = CArray<SCommandKey>;

// The built-in table, in row order.
const SShortcutAction& GetShortcutAction(int nRow);
// Row of an action id; -1 when none.
int GetActionRow(int nActionId);

// Builds the keyboard-layout names and the action index; once at start.
void InitKeyBindings();
// Sets a list to the 53 default records (bAlternative: the alternative keys).
void FillKeyBindings(CKeyBindingList& list, bool bAlternative);
// True when a list has 53 records with the built-in action ids in row order.
bool IsKeyBindingListValid(const CKeyBindingList& list);
// The first held modifier key that is not nExcept; 0 when none or in pad mode.
int GetPressedModifierKey(int nExcept);
// Whether a key event matches the row's binding in the list: the row's key-down bit for a press, its
// key-up bit for a release.
bool IsKeyActionPressed(int nRow, const CKeyBindingList& list, int nKey, bool bKeyDown, int nExceptModifier);
// IsKeyActionPressed for the action's row in the current primary list, then the alternative list.
bool IsActionTriggered(int nActionId, int nKey, bool bKeyDown);
// Whether the action's key in the list is held now together with its modifier.
bool IsActionHeld(int nActionId, const CKeyBindingList& list);
// IsActionHeld in either current list.
bool IsKeyBound(int nActionId);
// Text of the action's primary binding, or of the alternative one when the primary has no key;
// false (text unchanged) when the action has no row or no key.
bool GetActionKeyName(int nActionId, CSStringW& strText);
// On-screen text of a key with its modifier; unchanged for a row outside the table or key 0.
void FormatShortcutKeyText(int nRow, int nKey, CSStringW& strText, int nModifier);
// The name key of a code for the current layout, else its default name; null for an unknown code.
const char* FindKeyName(int nCode);
bool IsActionListed(int nRow);
bool IsActionModifierFree(int nRow);
// Whether a key code is held now (keyboard state or mouse button mask).
bool IsKeyCodeHeld(int nKey);
// Writes the binding table to the trace log, one line per action.
void TraceKeyBindings();

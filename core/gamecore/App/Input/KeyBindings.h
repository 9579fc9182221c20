#pragma once
// Shortcut actions at the keyboard: the tests that turn key events and held keys into the actions of the
// built-in table (Session/ShortcutActions.h) through the current bindings, and the texts that name keys
// on screen.
//
// Key codes: 1..255 keyboard scan codes, 512..519 mouse buttons (512 left, 513 right, 514 middle,
// 515..519 buttons 4..8), 0 no key.
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Session/ShortcutActions.h"

#include <cstdint>

constexpr int KEY_MOUSE_FIRST = 512;
constexpr int KEY_MOUSE_LAST = 519;
constexpr int KEY_NAME_COUNT = 152;

// Builds the keyboard-layout names; once at start.
void InitKeyBindings();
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
// Whether a key code is held now (keyboard state or mouse button mask).
bool IsKeyCodeHeld(int nKey);
// Writes the binding table to the trace log, one line per action.
void TraceKeyBindings();

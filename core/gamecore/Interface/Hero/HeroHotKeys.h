#pragma once
// The hero screen fills the command bar's slots: a bar slot key (or a skill, item or magic slot dropped
// on a bar slot) puts the skill, item or magic slot under the pointer into that slot of the row the bar
// shows. Only while the bar is open, with a local hero, and with the pad in use or a row the player
// arranges shown (row 0 is the hero's own); an item dropped on the bar's own row goes into the player's
// first row. Main thread only.
#include <cstdint>

class CInventoryItem;
class CItemsControlArray;

// Whether the screen may fill bar slots now.
bool CanDefineHeroHotKeys();
// The bar slot whose button holds the screen point; -1 for none (or without a bar).
int CommandBarSlotAt(int x, int y);

// Puts a bar command (an item for the item types, else null) into bar slot nSlot, which becomes the
// selected slot; false when the slot or the row takes nothing.
bool AssignBarSlot(int nSlot, int32_t nType, int32_t nIndex, const CInventoryItem* pItem);
// Whether a bar slot of the selected row can take the bar command (an item for the item types, else
// null), while the screen may fill bar slots; nothing changes.
bool CanAssignToBar(int32_t nType, int32_t nIndex, const CInventoryItem* pItem);
// The item screens' hot key of a focused item: with bTestOnly whether a bar slot can take the command,
// otherwise it goes into the bar's selected slot.
bool DefineBarHotKey(int32_t nType, int32_t nIndex, const CInventoryItem* pItem, bool bTestOnly);
// A skill's bar command into the slot: false for a skill without one (and for skill 39 with bKey).
bool AssignSkillToBarSlot(int nSlot, int nSkill, bool bKey);

// An inventory item (command 68 with its entry) into the slot.
bool AssignItemToBarSlot(int nSlot, const CInventoryItem& item);
// A bar command dropped at a screen point: into the bar slot there; while the bar shows its own row 0,
// into that slot of the player's first row, which the bar then shows. False when no slot took it.
bool DropOnCommandBar(int32_t nType, int32_t nIndex, const CInventoryItem* pItem, int x, int y);
// An inventory item (command 68 with its entry), and the spell of a magic slot, dropped so.
bool DropItemOnCommandBar(const CInventoryItem& item, int x, int y);
bool DropMagicSlotOnCommandBar(int nMagicSlot, int x, int y);

// Slot key nSlot (0..9) for what lies under the pointer among the screen's controls: the skills page's
// skill, else the inventory's item, else the magic slot; false when nothing was assigned.
bool DefineHotKeyFromPointer(CItemsControlArray& controls, int nSlot);
// The same for what lies at a screen point (the pad focus item's centre with the pad).
bool DefineHotKeyAtPoint(CItemsControlArray& controls, int nSlot, int x, int y);

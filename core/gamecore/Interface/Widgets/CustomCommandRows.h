#pragma once
// The command bar's five rows of slots: row 0 the default row, rows 1 to 3 the player's own rows, row 4
// the row used while a pad is in use. A slot holds a command of the bar, a link to another slot of the
// bar or a spell card of one of the hero's magic slots; empty slots hold type 0. The rows and the bar's
// selected slot belong to this machine's interface: no peer's game state reads them. One record behind
// its accessor; main thread only.
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"

#include <cstdint>
#include <vector>

class CHero;
class CUnit;

// The command bar as the rows see it: told when the rows it shows changed, and whether it is open.
class ICommandBarView {
public:
    virtual ~ICommandBarView() = default;
    virtual void OnRowsChanged() = 0;
};

// Slot types: a spell asked for by magic slot (kept as the spell itself), the bar's commands, an item by
// template, the spell of a magic slot, a link to a slot of the bar.
constexpr int32_t COMMAND_ROW_EMPTY = 0;
constexpr int32_t COMMAND_ROW_SPELL_REQUEST = 46;
constexpr int32_t COMMAND_ROW_SPELL_REQUEST_LAST = 47;
constexpr int32_t COMMAND_ROW_FIRST_COMMAND = 48;
constexpr int32_t COMMAND_ROW_TEMPLATE_ITEM = 65;
constexpr int32_t COMMAND_ROW_INVENTORY_ITEM = 68;
constexpr int32_t COMMAND_ROW_LAST_COMMAND = 67;
constexpr int32_t COMMAND_ROW_SPELL = 115;
constexpr int32_t COMMAND_ROW_FIRST_LINK = 220;
constexpr int32_t COMMAND_ROW_LAST_LINK = 229;

// The bar command of a command number (its type less 26): never below the first command, and never the
// item by template, which needs an item that no number carries; numbers past the commands and the item
// by template itself end just before it.
int32_t CommandRowCommandType(int32_t nNumber);

struct SCommandRowEntry {
    int32_t m_nType = COMMAND_ROW_EMPTY;
    int32_t m_nIndex = 0;
    CInventoryItem m_item;
};

class CCustomCommandRows : public IQuickSlotSource {
public:
    static constexpr int ROW_COUNT = QUICK_SLOT_ARRAYS;
    static constexpr int PAD_ROW = 4;
    static constexpr int MAGIC_SLOTS = 3;
    // Slots of the bar.
    static constexpr int SLOT_COUNT = 10;
    // A row grows as far as a slot a script names, the bar showing its first slots; a row never holds
    // more than this, so that a stray slot number cannot take the memory.
    static constexpr int MAX_ROW_ENTRIES = 256;

    // Puts a command, a link or a magic slot's spell (the card of the hero's slot nIndex) into a slot of a
    // row; the row grows to hold the slot, and another slot of the row holding the same entry is emptied.
    // False, changing nothing, for a row or slot outside the rows, a type no slot holds, or a spell
    // request without a card in that slot. Type 0 empties the slot (nothing to do beyond the row's end).
    bool SetEntry(int nRow, int nSlot, int32_t nType, int32_t nIndex, CUnit* pHero);
    // The script forms: a command number (type number + 26, kept within the bar's commands; the item
    // by template, which needs an item, gives the command before it), a link to a
    // slot number of the bar (kept within 0..9), a magic slot's spell (kept within 0..2).
    bool SetCommand(int nRow, int nSlot, int32_t nNumber);
    bool SetSlotLink(int nRow, int nSlot, int32_t nSlotNumber);
    bool SetSpell(int nRow, int nSlot, int32_t nMagicSlot, CUnit* pHero);
    // An item of the hero's inventory (a copy, by its entry id): equipment of the weapon classes whose
    // template allows the row, a potion that can be used, or a teleport item; a trap stands in the slot by
    // its template. False for any other item.
    bool SetItem(int nRow, int nSlot, const CInventoryItem& item);
    // An item the template makes goes into the slot without the hero carrying one: a potion that can be
    // drunk and a teleport of the kind a hero sets up as an item to use, a trap as its template. False
    // for any other template.
    bool SetItemOfTemplate(int nRow, int nSlot, uint32_t nTemplateId);
    // A row (an empty one outside 0..4).
    const std::vector<SCommandRowEntry>& GetRow(int nRow) const;
    // Replaces a row as a save holds it (cut to the bar's slots); nothing for a row outside 0..4.
    void SetRow(int nRow, std::vector<SCommandRowEntry> arrEntries);
    // Every row empty, no slot selected.
    void Clear();

    // The rows as a character's quick-slot arrays: type and index as the slot's two values.
    void CopyQuickSlotArrays(CQuickSlotArray (&aDest)[QUICK_SLOT_ARRAYS]) const override;
    // The other way: a character's quick-slot arrays become the rows (each cut to the bar's slots).
    void TakeQuickSlotArrays(const CQuickSlotArray (&aSource)[QUICK_SLOT_ARRAYS]);

    // ---- the selected row (with a pad in use always the pad's row) ----
    int GetSelectedRow() const { return m_nSelectedRow; }
    void SetSelectedRow(int nRow) { m_nSelectedRow = nRow; }
    // The row the bar shows and the item screens edit: the pad's row while a pad is in use.
    int GetSelectedCustomRow() const;
    // Row 0 is the bar's own: the item screens change the other rows only.
    bool IsSelectedRowEditable() const;
    // The selected row's entries (row 0 for a selected row outside the rows).
    const std::vector<SCommandRowEntry>& GetSelectedRowArray() const;
    // The item screens' forms: a command, link or spell request (SetEntry), or an item (SetItem), on the
    // selected row; false on row 0. The Can forms only test, on a copy of the rows.
    bool SetSelectedRowEntry(int nSlot, int32_t nType, int32_t nIndex, CUnit* pHero);
    bool SetSelectedRowItem(int nSlot, const CInventoryItem& item);
    bool CanSetSelectedRowEntry(int nSlot, int32_t nType, int32_t nIndex, CUnit* pHero) const;
    bool CanSetSelectedRowItem(int nSlot, const CInventoryItem& item) const;
    // The spell card of a slot of the selected row goes into the hero's magic slot it names: true once
    // the command went out (whatever the hero's controller then makes of it). False on row 0, for a slot
    // without a spell card, without a hero, when a magic slot holds that card already or the hero holds
    // none of it.
    bool UseSpellEntryOfSelectedRow(int nSlot, CHero* pHero) const;
    // The next row (after row 4 comes row 0).
    void SelectNextRow();

    // The slot of the bar that is highlighted (-1: none).
    int32_t GetSelectedSlot() const { return m_nSelectedSlot; }
    void SetSelectedSlot(int32_t nSlot) { m_nSelectedSlot = nSlot; }

private:
    // Puts the entry as it stands into the slot, emptying the row's other slots that hold it again.
    bool PutEntry(int nRow, int nSlot, const SCommandRowEntry& entry);

    void NotifyView() const;

    std::vector<SCommandRowEntry> m_arrRows[ROW_COUNT];
    int32_t m_nSelectedSlot = -1;
    int m_nSelectedRow = 0;
};

// The command that a spell slot of the bar issues: the card goes into the magic slot.
constexpr int32_t COMMAND_ROW_USE_SPELL_CARD = 115;

CCustomCommandRows& GetCustomCommandRows();
// The open bar that shows the rows (null when none is open); returns the one set before.
ICommandBarView* SetCommandBarView(ICommandBarView* pView);

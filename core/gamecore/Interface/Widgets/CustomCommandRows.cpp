/*
 * Keeps the command bar's rows of slot entries and decides what may stand in them. The setters
 * turn a command, link, spell or item into an entry and reject what does not qualify; an accepted
 * one goes through PutEntry, which clears its duplicates from the row, stores it and notifies. The
 * selected-row calls choose the row first: row 0 is refused, and a pad in use overrides the stored
 * choice. One registered view hears of changes, and only of those to the shared instance, so trial
 * objects can run the same setters silently.
 */
#include "gamecore/Interface/Widgets/CustomCommandRows.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/Units/UnitStats.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>
#include <utility>

namespace {

// Equipment may stand on a row only when its template flag word says so.
constexpr uint32_t EQUIPMENT_FLAG_ON_COMMAND_ROW = 0x1;

bool IsSpellType(int32_t nType)
{
    // Several request types ask for a spell, but SetEntry stores each of them as
    // COMMAND_ROW_SPELL, so later readers of a row set that way need to test for that one type
    // only.
    return nType == COMMAND_ROW_SPELL ||
           (nType >= COMMAND_ROW_SPELL_REQUEST && nType <= COMMAND_ROW_SPELL_REQUEST_LAST);
}

// An item by template needs the item's template, which none of these forms carries.
bool IsCommandType(int32_t nType)
{
    return nType >= COMMAND_ROW_FIRST_COMMAND && nType <= COMMAND_ROW_LAST_COMMAND &&
           nType != COMMAND_ROW_TEMPLATE_ITEM;
}

bool IsLinkType(int32_t nType)
{
    return nType >= COMMAND_ROW_FIRST_LINK && nType <= COMMAND_ROW_LAST_LINK;
}

// The card of a magic slot of the hero; null without a hero or a card there.
const CInventoryItem* FindSlotCard(CUnit* pHero, int32_t nMagicSlot)
{
    if (!pHero)
        return nullptr;
    const std::vector<CMagicSlot>& arrSlots = pHero->GetMagicSlots();
    if (nMagicSlot < 0 || nMagicSlot >= static_cast<int32_t>(arrSlots.size()))
        return nullptr;
    const CInventoryItems& arrCards = arrSlots[static_cast<size_t>(nMagicSlot)].m_arrCards;
    // The first card stands for the whole magic slot. The pointer leads into the hero's own array,
    // so it must not be kept; SetEntry copies the card at once.
    return arrCards.empty() ? nullptr : &arrCards.front();
}

// Items of one template and kind stand for the same slot entry.
bool IsSameItem(const CInventoryItem& a, const CInventoryItem& b)
{
    // Entry ids and counts are left out on purpose here: two potions of one template with
    // different entry ids still share a single slot entry.
    return a.m_nKind == b.m_nKind && a.m_nTemplateId == b.m_nTemplateId;
}

// A slot holding the entry again: a spell of the same magic slot, the same item (a worn piece by its
// entry id), or the same command or link.
bool IsSameEntry(const SCommandRowEntry& a, const SCommandRowEntry& b)
{
    // The index is the magic slot, so two entries match even when the cards they were stored with
    // differ.
    if (IsSpellType(a.m_nType))
        return IsSpellType(b.m_nType) && a.m_nIndex == b.m_nIndex;
    if (a.m_nType == COMMAND_ROW_TEMPLATE_ITEM || a.m_nType == COMMAND_ROW_INVENTORY_ITEM) {
        if (a.m_nType != b.m_nType)
            return false;
        // Two weapons of one template remain separate entries, because each has its own entry id
        // as index.
        if (a.m_nType == COMMAND_ROW_INVENTORY_ITEM && a.m_item.m_nKind == ITEM_KIND_EQUIPMENT)
            return a.m_nIndex == b.m_nIndex;
        return IsSameItem(a.m_item, b.m_item);
    }
    // Commands and links are stored with index 0, so the type alone identifies them. Empty slots
    // never match anything.
    return a.m_nType != COMMAND_ROW_EMPTY && a.m_nType == b.m_nType;
}

} // namespace

// Validates fully before touching the row, so a false result leaves it as it was. The hero is
// needed only for spell types; commands, links and emptying work with null.
bool CCustomCommandRows::SetEntry(int nRow, int nSlot, int32_t nType, int32_t nIndex, CUnit* pHero)
{
    // A negative row or slot would index before the rows.
    if (nRow < 0 || nRow >= ROW_COUNT || nSlot < 0)
        return false;
    SCommandRowEntry entry;
    if (IsSpellType(nType)) {
        const CInventoryItem* pCard = nIndex >= 0 && nIndex < MAGIC_SLOTS ? FindSlotCard(pHero, nIndex) : nullptr;
        if (!pCard)
            return false;
        // The entry keeps a copy of the card, so it still knows the template after the hero's
        // magic slot changes. UseSpellEntryOfSelectedRow relies on that.
        entry = {COMMAND_ROW_SPELL, nIndex, *pCard};
    } else if (IsCommandType(nType) || IsLinkType(nType)) {
        entry = {nType, 0, {}};
    } else if (nType == COMMAND_ROW_EMPTY) {
        // Emptying a slot the row does not reach changes nothing.
        if (static_cast<size_t>(nSlot) >= m_arrRows[nRow].size())
            return true;
    } else {
        return false;
    }
    return PutEntry(nRow, nSlot, entry);
}

// The row must already be checked by the caller; only the slot is checked here. Example: a row of
// three entries has a command in slot 2, and the same command is put into slot 5. The row grows to
// six entries, slot 2 becomes empty, slots 3 and 4 are empty fillers and slot 5 holds the command.
bool CCustomCommandRows::PutEntry(int nRow, int nSlot, const SCommandRowEntry& entry)
{
    if (nSlot < 0 || nSlot >= MAX_ROW_ENTRIES)
        return false;
    std::vector<SCommandRowEntry>& arrRow = m_arrRows[nRow];
    if (static_cast<size_t>(nSlot) >= arrRow.size())
        arrRow.resize(static_cast<size_t>(nSlot) + 1);
    // Duplicates are cleared before the new entry is written; the other way round the entry would
    // match itself and be wiped.
    for (SCommandRowEntry& other : arrRow) {
        if (IsSameEntry(other, entry))
            other = {};
    }
    arrRow[static_cast<size_t>(nSlot)] = entry;
    NotifyView();
    return true;
}

namespace {

ICommandBarView* g_pCommandBarView = nullptr;

} // namespace

// Returns the view that was registered before, so that the caller can put it back later. The
// pointer is not owned: a view has to be unregistered before it is destroyed. Null turns the
// notices off.
ICommandBarView* SetCommandBarView(ICommandBarView* pView)
{
    ICommandBarView* pPrevious = g_pCommandBarView;
    g_pCommandBarView = pView;
    return pPrevious;
}

void CCustomCommandRows::NotifyView() const
{
    // Only the rows the bar shows tell it.
    if (g_pCommandBarView && this == &GetCustomCommandRows())
        g_pCommandBarView->OnRowsChanged();
}

int CCustomCommandRows::GetSelectedCustomRow() const
{
    return IsInterfacePadInUse() ? PAD_ROW : m_nSelectedRow;
}

bool CCustomCommandRows::IsSelectedRowEditable() const
{
    const int nRow = GetSelectedCustomRow();
    return nRow > 0 && nRow < ROW_COUNT;
}

const std::vector<SCommandRowEntry>& CCustomCommandRows::GetSelectedRowArray() const
{
    // Out-of-range selections fall back to row 0, so the reference is valid in every case. Callers
    // that need an editable row must ask IsSelectedRowEditable as well.
    const int nRow = GetSelectedCustomRow();
    return m_arrRows[nRow >= 0 && nRow < ROW_COUNT ? nRow : 0];
}

bool CCustomCommandRows::SetSelectedRowEntry(int nSlot, int32_t nType, int32_t nIndex, CUnit* pHero)
{
    return IsSelectedRowEditable() && SetEntry(GetSelectedCustomRow(), nSlot, nType, nIndex, pHero);
}

bool CCustomCommandRows::SetSelectedRowItem(int nSlot, const CInventoryItem& item)
{
    return IsSelectedRowEditable() && SetItem(GetSelectedCustomRow(), nSlot, item);
}

bool CCustomCommandRows::CanSetSelectedRowEntry(int nSlot, int32_t nType, int32_t nIndex, CUnit* pHero) const
{
    // A trial on a copy: the rows themselves stay as they are.
    CCustomCommandRows trial;
    // Only the selected row is taken over, not the entries: whether an entry is accepted depends
    // on the row, the slot number and the entry itself, never on what the row already holds.
    trial.m_nSelectedRow = m_nSelectedRow;
    return trial.SetSelectedRowEntry(nSlot, nType, nIndex, pHero);
}

bool CCustomCommandRows::CanSetSelectedRowItem(int nSlot, const CInventoryItem& item) const
{
    CCustomCommandRows trial;
    trial.m_nSelectedRow = m_nSelectedRow;
    return trial.SetSelectedRowItem(nSlot, item);
}

// Issues the command for a spell entry whose card lies in the inventory but in none of the hero's
// magic slots. The entry's index names the magic slot it was stored for. False for any other
// entry, for row 0 and without a hero.
bool CCustomCommandRows::UseSpellEntryOfSelectedRow(int nSlot, CHero* pHero) const
{
    const std::vector<SCommandRowEntry>& arrRow = GetSelectedRowArray();
    if (!IsSelectedRowEditable() || nSlot < 0 || static_cast<size_t>(nSlot) >= arrRow.size() || !pHero)
        return false;
    const SCommandRowEntry& entry = arrRow[static_cast<size_t>(nSlot)];
    if (entry.m_nType != COMMAND_ROW_SPELL)
        return false;
    const uint32_t nCard = entry.m_item.m_nTemplateId;
    int nMagicSlot = -1, nIndex = -1;
    bool bBooster = false;
    const CHeroItems& items = pHero->GetHeroItems();
    if (items.FindMagicCard(nCard, nMagicSlot, nIndex, bBooster) || items.FindInventoryItemById(nCard) < 0)
        return false;
    return IssueHeroScreenCommand(COMMAND_ROW_USE_SPELL_CARD,
                                  {{1, entry.m_item.m_nCount}, {7, entry.m_nIndex}, {9, static_cast<int32_t>(nCard)}});
}

void CCustomCommandRows::SelectNextRow()
{
    // Wraps from the last row to row 0. While a pad is in use the selected custom row stays
    // PAD_ROW, so this changes only the stored choice.
    m_nSelectedRow = (m_nSelectedRow + 1) % ROW_COUNT;
    NotifyView();
}

int32_t CommandRowCommandType(int32_t nNumber)
{
    // Number 20 gives 20 + 26 = 46 before the bounds apply. The sum is made in 64 bits because a
    // number near the top of the 32-bit range would overflow.
    int64_t nType = std::max<int64_t>(int64_t{nNumber} + 26, COMMAND_ROW_FIRST_COMMAND);
    // The item by template needs an item no number carries; numbers past the commands end before it.
    if (nType > COMMAND_ROW_LAST_COMMAND || nType == COMMAND_ROW_TEMPLATE_ITEM)
        nType = COMMAND_ROW_TEMPLATE_ITEM - 1;
    return static_cast<int32_t>(nType);
}

bool CCustomCommandRows::SetCommand(int nRow, int nSlot, int32_t nNumber)
{
    return SetEntry(nRow, nSlot, CommandRowCommandType(nNumber), 0, nullptr);
}

bool CCustomCommandRows::SetSlotLink(int nRow, int nSlot, int32_t nSlotNumber)
{
    // Out-of-range numbers are clamped, not refused: 0 and any negative number give the first
    // link. The 64-bit sum cannot overflow before the clamp.
    const int64_t nType = int64_t{nSlotNumber} + COMMAND_ROW_FIRST_LINK;
    return SetEntry(nRow, nSlot,
                    static_cast<int32_t>(std::clamp<int64_t>(nType, COMMAND_ROW_FIRST_LINK, COMMAND_ROW_LAST_LINK)), 0,
                    nullptr);
}

bool CCustomCommandRows::SetSpell(int nRow, int nSlot, int32_t nMagicSlot, CUnit* pHero)
{
    // The magic slot is clamped, so -1 asks for slot 0. The call still fails when the hero has no
    // card there.
    return SetEntry(nRow, nSlot, COMMAND_ROW_SPELL_REQUEST_LAST, std::clamp(nMagicSlot, 0, MAGIC_SLOTS - 1), pHero);
}

bool CCustomCommandRows::SetItem(int nRow, int nSlot, const CInventoryItem& item)
{
    if (nRow < 0 || nRow >= ROW_COUNT || nSlot < 0 || item.m_nTemplateId == 0)
        return false;
    // Each kind has its own condition: equipment must be a weapon with the row flag, a potion must
    // not be flagged unusable, and teleports pass as they are. Traps are stored by template with
    // index 0; the others keep the item's entry id as index.
    switch (item.m_nKind) {
    case ITEM_KIND_EQUIPMENT:
        if (!IsClassIdOf(GetTemplateClassId(item.m_nTemplateId), CLASS_ID_WEAPON) ||
            !(static_cast<uint32_t>(GetTemplateWord(item.m_nTemplateId, ITEM_WORD_FLAGS)) &
              EQUIPMENT_FLAG_ON_COMMAND_ROW))
            return false;
        break;
    case ITEM_KIND_POTION:
        if (static_cast<uint32_t>(GetItemBlockWord(item, POTION_WORD_FLAGS)) & EFFECT_UNUSABLE_POTION)
            return false;
        break;
    case ITEM_KIND_TELEPORT:
        break;
    case ITEM_KIND_TRAP:
        return PutEntry(nRow, nSlot, {COMMAND_ROW_TEMPLATE_ITEM, 0, item});
    default:
        return false;
    }
    return PutEntry(nRow, nSlot, {COMMAND_ROW_INVENTORY_ITEM, item.m_nEntryId, item});
}

bool CCustomCommandRows::SetItemOfTemplate(int nRow, int nSlot, uint32_t nTemplateId)
{
    // The teleport kind a hero sets up.
    constexpr int32_t TELEPORT_KIND_SET_UP = 2;
    if (nRow < 0 || nRow >= ROW_COUNT || nSlot < 0 || nTemplateId == 0)
        return false;
    CInventoryItem item;
    // No hero item stands behind this entry: it is built from the template alone and stored with
    // index 0. Equipment templates match none of the classes below, so they are refused.
    item.SetFromTemplate(nTemplateId, CSStringW(), -1, nullptr, 0, 0, 0);
    const uint32_t nClass = GetTemplateClassId(nTemplateId);
    int32_t nType = COMMAND_ROW_EMPTY;
    if (IsClassIdOf(nClass, CLASS_ID_POTION_ARTEFACT))
        nType = (static_cast<uint32_t>(GetItemBlockWord(item, POTION_WORD_FLAGS)) & EFFECT_UNUSABLE_POTION)
                    ? COMMAND_ROW_EMPTY
                    : COMMAND_ROW_INVENTORY_ITEM;
    else if (IsClassIdOf(nClass, CLASS_ID_TELEPORT))
        nType = GetTemplateWord(nTemplateId, TELEPORT_WORD_KIND) == TELEPORT_KIND_SET_UP ? COMMAND_ROW_INVENTORY_ITEM
                                                                                         : COMMAND_ROW_EMPTY;
    else if (IsClassIdOf(nClass, CLASS_ID_TRAP))
        nType = COMMAND_ROW_TEMPLATE_ITEM;
    return nType != COMMAND_ROW_EMPTY && PutEntry(nRow, nSlot, {nType, 0, item});
}

const std::vector<SCommandRowEntry>& CCustomCommandRows::GetRow(int nRow) const
{
    static const std::vector<SCommandRowEntry> s_empty;
    return nRow >= 0 && nRow < ROW_COUNT ? m_arrRows[nRow] : s_empty;
}

void CCustomCommandRows::SetRow(int nRow, std::vector<SCommandRowEntry> arrEntries)
{
    if (nRow < 0 || nRow >= ROW_COUNT)
        return;
    // Entries past the limit are cut off, keeping the same bound as PutEntry. The view is not told
    // here; TakeQuickSlotArrays does so once, after all rows are in place.
    if (arrEntries.size() > static_cast<size_t>(MAX_ROW_ENTRIES))
        arrEntries.resize(MAX_ROW_ENTRIES);
    m_arrRows[nRow] = std::move(arrEntries);
}

// Assigning a fresh object resets the selected row along with the entries. The view is told
// afterwards, so it reads the cleared state.
void CCustomCommandRows::Clear()
{
    *this = CCustomCommandRows();
    NotifyView();
}

void CCustomCommandRows::CopyQuickSlotArrays(CQuickSlotArray (&aDest)[QUICK_SLOT_ARRAYS]) const
{
    for (int nRow = 0; nRow < ROW_COUNT; ++nRow) {
        aDest[nRow].clear();
        // Type, index and item go out in the order in which TakeQuickSlotArrays reads them back;
        // the two must change together.
        for (const SCommandRowEntry& entry : m_arrRows[nRow])
            aDest[nRow].push_back({entry.m_nType, entry.m_nIndex, entry.m_item});
    }
}

void CCustomCommandRows::TakeQuickSlotArrays(const CQuickSlotArray (&aSource)[QUICK_SLOT_ARRAYS])
{
    for (int nRow = 0; nRow < ROW_COUNT; ++nRow) {
        std::vector<SCommandRowEntry> arrEntries;
        for (const CCommandDialogCustomModeItem& slot : aSource[nRow])
            arrEntries.push_back({slot.m_nValueA, slot.m_nValueB, slot.m_Item});
        SetRow(nRow, std::move(arrEntries));
    }
    NotifyView();
}

CCustomCommandRows& GetCustomCommandRows()
{
    // Created on the first call. NotifyView compares against this object's address, so a copy of
    // it never notifies the view.
    static CCustomCommandRows s_rows;
    return s_rows;
}

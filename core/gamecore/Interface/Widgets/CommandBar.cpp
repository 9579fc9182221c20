/*
 * Turns the hero's commands and the player's stored rows into one entry per slot and shows the
 * entries as buttons. Refresh collects the commands, fills m_arrEntries through BuildDefaultRow
 * for row 0 or BuildCustomRow for another row, and SetEverySlot then redraws from them. The
 * selected slot and row live in the shared CCustomCommandRows object, not in the dialog. The timer
 * message drives the pad ring, a postponed selection and a refresh when the game turn changes.
 * s_pBar holds the bar that ShowCommandBar opens and CloseCommandBar ends at once.
 */
#include "gamecore/Interface/Widgets/CommandBar.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/Hero/PotionChoice.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Widgets/GameScreenIds.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/InventoryItemButton.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/PlayerCommandHost.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int TIMER_MESSAGE = 275;
constexpr int DIRECTIONS = 8;
// The top pass that the hero screen is drawn in.
constexpr int HERO_SCREEN_DRAW_LAYER = 10;

// Copies a collected command into a bar entry. In the source the flags keep a command out of row 0
// and the group is its slot there; in the copy the flags are cleared and the group is the slot it
// is shown in.
SCommandBarEntry FromInfo(const CCommandInfo& info, int nSlot)
{
    SCommandBarEntry entry;
    entry.m_info = info;
    entry.m_info[COMMAND_INFO_FLAGS] = 0;
    entry.m_info[COMMAND_INFO_GROUP] = nSlot;
    entry.m_info[COMMAND_INFO_EXTRA] = 0;
    return entry;
}

// An entry for an item the bar shows: use-item or item type, the item's first value (inventory index or
// entry id), its template, the pieces held, disabled when the hero cannot use it now.
SCommandBarEntry ItemEntry(int32_t nType, int32_t nFirst, const CInventoryItem& item, int nCount, bool bUsable,
                           int nSlot)
{
    SCommandBarEntry entry;
    entry.m_info[COMMAND_INFO_TYPE] = nType;
    entry.m_info[COMMAND_INFO_DISABLED] = bUsable ? 0 : 1;
    entry.m_info[COMMAND_INFO_ARG_A] = nFirst;
    entry.m_info[COMMAND_INFO_ARG_B] = static_cast<int32_t>(item.m_nTemplateId);
    entry.m_info[COMMAND_INFO_PRIORITY] = COMMAND_BAR_PLACEHOLDER_PICTURE;
    entry.m_info[COMMAND_INFO_GROUP] = nSlot;
    entry.m_info[COMMAND_INFO_EXTRA] = nCount;
    entry.m_item = item;
    return entry;
}

SCommandBarEntry Placeholder(int32_t nType, int32_t nFirst, int32_t nSecond, int nSlot)
{
    SCommandBarEntry entry;
    entry.m_info[COMMAND_INFO_TYPE] = nType;
    entry.m_info[COMMAND_INFO_DISABLED] = 1;
    entry.m_info[COMMAND_INFO_ARG_A] = nFirst;
    entry.m_info[COMMAND_INFO_ARG_B] = nSecond;
    entry.m_info[COMMAND_INFO_PRIORITY] = COMMAND_BAR_PLACEHOLDER_PICTURE;
    entry.m_info[COMMAND_INFO_GROUP] = nSlot;
    return entry;
}

// The first command of the type (of row 0 only, unless the player is editing the rows); -1 for none.
int FindCommandOfType(const CCommandInfoArray& arrCommands, int32_t nType, bool bEditing)
{
    for (int i = 0; i < arrCommands.GetSize(); ++i) {
        if (arrCommands[i][COMMAND_INFO_TYPE] == nType && (bEditing || arrCommands[i][COMMAND_INFO_FLAGS] == 0))
            return i;
    }
    return -1;
}

// The bar command a link to a row-0 slot stands for: the command of the types 48-67 that row 0 keeps in
// that slot; one excluded from row 0 only while editing.
int FindLinkedCommand(const CCommandInfoArray& arrCommands, int nSlot, bool bEditing)
{
    int nFound = -1;
    for (int i = 0; i < arrCommands.GetSize(); ++i) {
        const CCommandInfo& info = arrCommands[i];
        if (info[COMMAND_INFO_TYPE] < COMMAND_ROW_FIRST_COMMAND || info[COMMAND_INFO_TYPE] > COMMAND_ROW_LAST_COMMAND ||
            info[COMMAND_INFO_GROUP] != nSlot)
            continue;
        if (info[COMMAND_INFO_FLAGS] == 0)
            return i;
        if (nFound < 0)
            nFound = i;
    }
    return bEditing ? nFound : -1;
}

// The cast command of a card in a magic slot, whichever of the two cast kinds the card has.
int FindCastCommand(const CCommandInfoArray& arrCommands, int nSlot, uint32_t nCard)
{
    const int nIndex = arrCommands.Find(COMMAND_BAR_CAST, nSlot, static_cast<int32_t>(nCard));
    return nIndex >= 0 ? nIndex : arrCommands.Find(COMMAND_BAR_CAST_AT_TARGET, nSlot, static_cast<int32_t>(nCard));
}

uint32_t SlotCard(CHero& hero, int nSlot)
{
    const std::vector<CMagicSlot>& arrSlots = hero.GetMagicSlots();
    if (nSlot < 0 || static_cast<size_t>(nSlot) >= arrSlots.size() || arrSlots[static_cast<size_t>(nSlot)].m_arrCards.empty())
        return 0;
    return arrSlots[static_cast<size_t>(nSlot)].m_arrCards.front().m_nTemplateId;
}

// The caption of a slot: the count of an item, the mark of a spell card to put on a magic slot.
CSStringW SlotCaption(const SCommandBarEntry& entry)
{
    const int32_t nType = entry.GetType();
    if (nType == COMMAND_ROW_SPELL) {
        CSStringW strMark;
        return TranslateHook(strMark, "translateCommandInventoryMarkUseMagicOnSlot") ? strMark : CSStringW(u"X");
    }
    if (nType == COMMAND_ROW_TEMPLATE_ITEM || nType == COMMAND_ROW_INVENTORY_ITEM)
        return TranslateFormat("translateCommandInventoryItemCountFormat", SFormatArg::Int32(entry.m_info[COMMAND_INFO_EXTRA]));
    return CSStringW();
}

bool IsSpellEntry(const SCommandBarEntry& entry)
{
    const int32_t nType = entry.GetType();
    return nType == COMMAND_BAR_CAST || nType == COMMAND_BAR_CAST_AT_TARGET || nType == COMMAND_ROW_SPELL;
}

// The item whose picture a slot shows: the entry's item, or for a spell the card it casts (its second
// value), so a spell put on the bar shows its card; 0 for none.
uint32_t SlotPictureItem(const SCommandBarEntry& entry)
{
    if (entry.m_item.m_nTemplateId != 0)
        return entry.m_item.m_nTemplateId;
    return IsSpellEntry(entry) ? static_cast<uint32_t>(entry.m_info[COMMAND_INFO_ARG_B]) : 0;
}

SCommandBarEntry PotionEntry(CHero& hero, bool bHitPoints, int nSlot)
{
    int nCount = 0;
    const int nIndex = bHitPoints ? PickPotionForHitPoints(hero, nCount) : PickPotionForMagicPoints(hero, nCount);
    const CInventoryItems& arrInventory = hero.GetHeroItems().m_aInventory;
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= arrInventory.size())
        return {};
    const CInventoryItem& item = arrInventory[static_cast<size_t>(nIndex)];
    return ItemEntry(COMMAND_ROW_INVENTORY_ITEM, item.m_nEntryId, item, nCount, CanUseInventoryEntry(item, hero, true, false),
                     nSlot);
}

// Resolves one stored row item against what the hero has now. Items are looked up in the
// inventory, commands and links in arrCommands, spells in the magic slots and then in the
// inventory. What is not found leaves the slot empty, but while editing, items and spells keep a
// disabled entry so that the player still sees what the slot holds.
SCommandBarEntry CustomEntry(const SCommandRowEntry& rowItem, const CCommandInfoArray& arrCommands, CHero* pHero,
                             bool bEditing, int nSlot)
{
    const int32_t nType = rowItem.m_nType;
    if (nType == COMMAND_ROW_TEMPLATE_ITEM || nType == COMMAND_ROW_INVENTORY_ITEM) {
        const CHeroItems* pItems = pHero ? &pHero->GetHeroItems() : nullptr;
        // A template item is matched by template, stack key and parameter block, so another
        // matching stack can take its place. An inventory item is matched by its entry id and
        // means one particular entry.
        const int nIndex = !pItems ? -1
                           : nType == COMMAND_ROW_TEMPLATE_ITEM
                               ? pItems->FindStackableInventoryItem(rowItem.m_item.m_nTemplateId, rowItem.m_item.m_nStackKey,
                                                                    rowItem.m_item.GetSlotObject())
                               : pItems->FindInventoryEntry(rowItem.m_nIndex);
        if (nIndex < 0)
            return bEditing ? ItemEntry(nType, -1, rowItem.m_item, 0, false, nSlot) : SCommandBarEntry{};
        const CInventoryItem& held = pItems->m_aInventory[static_cast<size_t>(nIndex)];
        // The first value differs by type: the inventory index for a template item, the entry id
        // for an inventory item. An index can go stale when the inventory changes, so it holds
        // only until the next Refresh.
        const int32_t nFirst = nType == COMMAND_ROW_TEMPLATE_ITEM ? nIndex : held.m_nEntryId;
        return ItemEntry(nType, nFirst, rowItem.m_item, held.m_nCount, CanUseInventoryEntry(held, *pHero, true, false),
                         nSlot);
    }
    if (nType >= COMMAND_ROW_FIRST_COMMAND && nType <= COMMAND_ROW_LAST_COMMAND) {
        const int nIndex = FindCommandOfType(arrCommands, nType, bEditing);
        return nIndex >= 0 ? FromInfo(arrCommands[nIndex], nSlot) : SCommandBarEntry{};
    }
    if (nType >= COMMAND_ROW_FIRST_LINK && nType <= COMMAND_ROW_LAST_LINK) {
        const int nIndex = FindLinkedCommand(arrCommands, nType - COMMAND_ROW_FIRST_LINK, bEditing);
        return nIndex >= 0 ? FromInfo(arrCommands[nIndex], nSlot) : SCommandBarEntry{};
    }
    if (nType == COMMAND_ROW_SPELL || nType == COMMAND_BAR_CAST || nType == COMMAND_BAR_CAST_AT_TARGET) {
        const uint32_t nCard = nType == COMMAND_ROW_SPELL ? rowItem.m_item.m_nTemplateId
                                                          : (pHero ? SlotCard(*pHero, rowItem.m_nIndex) : 0);
        // COMMAND_ROW_SPELL names a card, so each magic slot with that card in front is tried
        // until one has a cast command. The two cast types name a slot, and the others are
        // skipped. With the card in slots 1 and 3, a spell entry tries 1 first, while a cast entry
        // stored for slot 3 looks at 3 alone.
        for (int nMagicSlot = 0; pHero && nCard && nMagicSlot < CCustomCommandRows::MAGIC_SLOTS; ++nMagicSlot) {
            if (SlotCard(*pHero, nMagicSlot) != nCard || (nType != COMMAND_ROW_SPELL && nMagicSlot != rowItem.m_nIndex))
                continue;
            const int nIndex = FindCastCommand(arrCommands, nMagicSlot, nCard);
            if (nIndex >= 0)
                return FromInfo(arrCommands[nIndex], nSlot);
        }
        // No cast command was found, but the card is in the inventory, so the entry offers to put
        // it on a magic slot. Placeholder makes it disabled, hence the value is set again from
        // CanPlaceMagicCard.
        if (nType == COMMAND_ROW_SPELL && pHero && pHero->GetHeroItems().FindInventoryItemById(nCard) >= 0) {
            bool bAlreadySpell = false;
            const bool bPlaceable = pHero->GetHeroItems().CanPlaceMagicCard(nCard, nullptr, bAlreadySpell);
            SCommandBarEntry entry = Placeholder(COMMAND_ROW_SPELL, rowItem.m_nIndex, static_cast<int32_t>(nCard), nSlot);
            entry.m_info[COMMAND_INFO_DISABLED] = bPlaceable ? 0 : 1;
            entry.m_item = rowItem.m_item;
            return entry;
        }
        if (!bEditing)
            return {};
        return nType == COMMAND_ROW_SPELL ? Placeholder(COMMAND_ROW_SPELL, rowItem.m_nIndex, static_cast<int32_t>(nCard), nSlot)
                                          : Placeholder(COMMAND_BAR_CAST, rowItem.m_nIndex, 0, nSlot);
    }
    const int nIndex = nType != COMMAND_ROW_EMPTY ? FindCommandOfType(arrCommands, nType, true) : -1;
    return nIndex >= 0 ? FromInfo(arrCommands[nIndex], nSlot) : SCommandBarEntry{};
}

} // namespace

void BuildDefaultRow(const CCommandInfoArray& arrCommands, CHero* pHero, CCommandBarEntries& arrEntries)
{
    std::fill(arrEntries.begin(), arrEntries.end(), SCommandBarEntry{});
    for (int i = 0; i < arrCommands.GetSize(); ++i) {
        const CCommandInfo& info = arrCommands[i];
        const int nSlot = info[COMMAND_INFO_GROUP];
        // The first command for a slot keeps it and later ones of the same group are passed over.
        // A potion command that finds no potion leaves the slot empty, so a later command can
        // still take it.
        if (info[COMMAND_INFO_FLAGS] != 0 || nSlot < 0 || static_cast<size_t>(nSlot) >= arrEntries.size() ||
            !arrEntries[static_cast<size_t>(nSlot)].IsEmpty())
            continue;
        const int32_t nType = info[COMMAND_INFO_TYPE];
        if (nType == COMMAND_BAR_HIT_POINT_POTION || nType == COMMAND_BAR_MAGIC_POINT_POTION) {
            if (pHero)
                arrEntries[static_cast<size_t>(nSlot)] = PotionEntry(*pHero, nType == COMMAND_BAR_HIT_POINT_POTION, nSlot);
            continue;
        }
        arrEntries[static_cast<size_t>(nSlot)] = FromInfo(info, nSlot);
    }
}

void BuildCustomRow(const std::vector<SCommandRowEntry>& arrRow, const CCommandInfoArray& arrCommands, CHero* pHero,
                    bool bEditing, CCommandBarEntries& arrEntries)
{
    // Goes by the bar's slots, not the row's items: a row of 8 items on a bar of 10 slots blanks
    // slots 8 and 9, and a row longer than the bar is cut off.
    for (size_t i = 0; i < arrEntries.size(); ++i)
        arrEntries[i] = i < arrRow.size() ? CustomEntry(arrRow[i], arrCommands, pHero, bEditing, static_cast<int>(i))
                                          : SCommandBarEntry{};
}

int FindUsableSlot(int nStart, const CCommandBarEntries& arrEntries, bool bForward, int32_t nType)
{
    const int nSlots = static_cast<int>(arrEntries.size());
    if (nSlots == 0)
        return -1;
    int nSlot = std::clamp(nStart, 0, nSlots - 1);
    for (int nStep = 0; nStep < nSlots; ++nStep) {
        const SCommandBarEntry& entry = arrEntries[static_cast<size_t>(nSlot)];
        // A potion ends the search whatever nType asks for, even while it is disabled. Another
        // entry has to be enabled and, unless nType is 0, of that type.
        if (entry.m_item.m_nKind == ITEM_KIND_POTION || (entry.IsEnabled() && (nType == 0 || entry.GetType() == nType)))
            return nSlot;
        // Stepping back adds one less than the slot count, which keeps the dividend from going
        // negative: with 10 slots, back from 0 is (0 + 9) % 10 = 9.
        nSlot = (nSlot + (bForward ? 1 : nSlots - 1)) % nSlots;
    }
    return -1;
}

// Gives the first value of an enabled spell cast at a target. The selected slot is asked first;
// without bPad the first matching entry of the bar will do instead. A negative nSpell accepts any
// spell. nOut is written only when the answer is true, so callers set their own default.
bool GetSelectedSpell(const CCommandBarEntries& arrEntries, int nSelected, int32_t nSpell, bool bPad, int32_t& nOut)
{
    const auto isCast = [nSpell](const SCommandBarEntry& entry) {
        return entry.IsEnabled() && entry.GetType() == COMMAND_BAR_CAST_AT_TARGET &&
               (nSpell < 0 || entry.m_info[COMMAND_INFO_ARG_A] == nSpell);
    };
    if (nSelected >= 0 && static_cast<size_t>(nSelected) < arrEntries.size() &&
        isCast(arrEntries[static_cast<size_t>(nSelected)])) {
        nOut = arrEntries[static_cast<size_t>(nSelected)].m_info[COMMAND_INFO_ARG_A];
        return true;
    }
    if (bPad)
        return false;
    for (const SCommandBarEntry& entry : arrEntries) {
        if (isCast(entry)) {
            nOut = entry.m_info[COMMAND_INFO_ARG_A];
            return true;
        }
    }
    return false;
}

bool AssignCommandToSelectedSlot(int32_t nType, int32_t nIndex, const CInventoryItem* pItem,
                                 const CCommandInfoArray& arrCommands, bool bPad, CUnit* pHero)
{
    CCustomCommandRows& rows = GetCustomCommandRows();
    const int nSlot = rows.GetSelectedSlot();
    if (pItem)
        return rows.SetSelectedRowItem(nSlot, *pItem);
    // With the pad a command is stored as a link to its row-0 slot. A command of group 3 becomes
    // COMMAND_ROW_FIRST_LINK + 3, which CustomEntry turns back into slot 3 for FindLinkedCommand.
    // A command that is not in the list, or whose slot lies beyond the last link, keeps its own
    // type.
    if (bPad && nType >= COMMAND_ROW_FIRST_COMMAND && nType <= COMMAND_ROW_LAST_COMMAND &&
        nType != COMMAND_ROW_TEMPLATE_ITEM) {
        const int nCommand = FindCommandOfType(arrCommands, nType, true);
        const int nQuickSlot = nCommand >= 0 ? arrCommands[nCommand][COMMAND_INFO_GROUP] : -1;
        if (nQuickSlot >= 0 && nQuickSlot <= COMMAND_ROW_LAST_LINK - COMMAND_ROW_FIRST_LINK)
            nType = COMMAND_ROW_FIRST_LINK + nQuickSlot;
    }
    return rows.SetSelectedRowEntry(nSlot, nType, nIndex, pHero);
}

// Directions run clockwise from 0 for up to 7 for up and left, with -1 for none. Up and right is
// row 0, column 2, hence 1; down and left is row 2, column 0, hence 5.
int PadRingDirection(bool bUp, bool bDown, bool bLeft, bool bRight, int nStored)
{
    // Opposite buttons held together keep the stored direction. With none stored, up, down and
    // left together leave just left, hence 6.
    if ((bUp && bDown) || (bLeft && bRight)) {
        if (nStored >= 0)
            return nStored;
        bUp = bUp && !bDown;
        bLeft = bLeft && !bRight;
        bDown = bRight = false;
    }
    static const int s_anDirections[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
    const int nRow = bUp ? 0 : (bDown ? 2 : 1);
    const int nColumn = bLeft ? 0 : (bRight ? 2 : 1);
    return s_anDirections[nRow][nColumn];
}

// Returns the slot to select now, or -1 when there is nothing new. A closed ring opens once a
// direction has been held for the open delay, or at once with bQuickOpen; an open ring answers a
// change to another direction immediately. After the release it stays open until the close delay
// has passed since the last update with a direction held.
int CCommandBarPadRing::Update(int nDirection, uint32_t nNow, bool bQuickOpen)
{
    if (nDirection != m_nDirection) {
        m_nDirection = nDirection;
        m_nDirectionSince = nNow;
        if (m_bOpen && nDirection >= 0) {
            m_nRenewed = nNow;
            return nDirection % DIRECTIONS;
        }
    }
    if (nDirection < 0) {
        // Unsigned subtraction keeps the elapsed time right when the clock wraps: a renewal at
        // 0xFFFFFFFB and a time of 5 give 10.
        if (m_bOpen && nNow - m_nRenewed >= static_cast<uint32_t>(COMMAND_BAR_RING_CLOSE_DELAY))
            m_bOpen = false;
        return -1;
    }
    m_nRenewed = nNow;
    if (!m_bOpen && (bQuickOpen || nNow - m_nDirectionSince >= static_cast<uint32_t>(COMMAND_BAR_RING_OPEN_DELAY))) {
        m_bOpen = true;
        return nDirection % DIRECTIONS;
    }
    return -1;
}

// ---- the dialog ----

CCommandsDialog::CCommandsDialog() : m_pPreviousView(SetCommandBarView(this)) {}

CCommandsDialog::~CCommandsDialog()
{
    // A bar made while this one was still held has taken the rows' notices over; it keeps them.
    ICommandBarView* pCurrent = SetCommandBarView(m_pPreviousView);
    // The call above has already put the earlier view back, so a newer bar that was in force has
    // to be set again.
    if (pCurrent != this)
        SetCommandBarView(pCurrent);
}

// Reads the template and size of a sample control and destroys it, so that only its look stays.
// For a missing control the first slot's size is used and the template stays null, which LookOf
// replaces by the slot's own. It has to run after m_arrSlotRects is filled.
CCommandsDialog::SSlotLook CCommandsDialog::TakeLook(int nId)
{
    SSlotLook look;
    auto* pItem = dynamic_cast<CSDialogItem*>(GetDlgItem(nId));
    const SInterfaceRect rect = pItem ? pItem->GetRect() : (m_arrSlotRects.empty() ? SInterfaceRect{} : m_arrSlotRects[0]);
    look.nWidth = rect.Width();
    look.nHeight = rect.Height();
    if (pItem) {
        look.pTemplate = pItem->GetTemplate();
        pItem->DestroyWindow();
    }
    return look;
}

// The slot controls of the dialog template only supply positions and templates. Each is replaced
// by an item button with the same id, so that GetDlgItem finds the button from then on.
void CCommandsDialog::BuildBar()
{
    m_arrSlotRects.clear();
    m_arrSlotTemplates.clear();
    const SInterfaceRect rcBar = GetRect();
    for (int nSlot = 0;; ++nSlot) {
        auto* pOld = dynamic_cast<CSDialogItem*>(GetDlgItem(COMMAND_BAR_FIRST_SLOT_ID + nSlot));
        if (!pOld)
            break;
        SInterfaceRect rect = pOld->GetRect();
        m_arrSlotTemplates.push_back(pOld->GetTemplate());
        // Kept relative to the bar, because the bar is moved later; SetSlot adds the current
        // position back.
        rect.Offset(-rcBar.left, -rcBar.top);
        m_arrSlotRects.push_back(rect);
    }
    m_itemLook = TakeLook(COMMAND_BAR_ITEM_LOOK_ID);
    m_spellLook = TakeLook(COMMAND_BAR_SPELL_LOOK_ID);
    m_plainSpellLook = TakeLook(COMMAND_BAR_PLAIN_SPELL_LOOK_ID);
    for (int nSlot = 0; nSlot < GetSlotCount(); ++nSlot) {
        const int nId = COMMAND_BAR_FIRST_SLOT_ID + nSlot;
        static_cast<CSDialogItem*>(GetDlgItem(nId))->DestroyWindow();
        SInterfaceRect rect = m_arrSlotRects[static_cast<size_t>(nSlot)];
        rect.Offset(rcBar.left, rcBar.top);
        auto* pButton = new CInventoryItemButton;
        if (!pButton->Create(COMMAND_BAR_BUTTON_STYLE, rect, {}, this, nId, m_arrSlotTemplates[static_cast<size_t>(nSlot)])) {
            pButton->Release();
            m_arrSlotRects.resize(static_cast<size_t>(nSlot));
            m_arrSlotTemplates.resize(static_cast<size_t>(nSlot));
            break;
        }
        // The slot's frame, then its overlay, are drawn above its button.
        CInterfaceItem* pBelow = pButton;
        for (const int nAboveId : {COMMAND_BAR_FIRST_FRAME_ID + nSlot, COMMAND_BAR_FIRST_OVERLAY_ID + nSlot}) {
            if (CInterfaceItem* pAbove = GetDlgItem(nAboveId)) {
                MoveItemAbove(pAbove, pBelow);
                pBelow = pAbove;
            }
        }
    }
    // The row builders fill only as many entries as the array has, so it is sized before Refresh.
    // The first selection comes last because it searches the filled entries.
    m_arrEntries.assign(m_arrSlotRects.size(), SCommandBarEntry{});
    Refresh();
    SelectFirstSlot();
}

void CCommandsDialog::SelectFirstSlot()
{
    int nSlot = GetCustomCommandRows().GetSelectedSlot();
    if (IsInterfacePadInUse()) {
        // With the pad the last slot mirrors the selection and cannot be selected itself. On a bar
        // of 9 slots 0 to 7 are valid, and a stored 8 falls back to 0.
        if (nSlot < 0 || nSlot > GetSlotCount() - 2)
            nSlot = 0;
    } else if (nSlot < 0) {
        // Without a stored selection a spell cast at a target or a potion is looked for first,
        // then any usable slot; with neither, slot 0 is selected even if it is empty.
        nSlot = FindUsableSlot(0, m_arrEntries, true, COMMAND_BAR_CAST_AT_TARGET);
        if (nSlot < 0)
            nSlot = FindUsableSlot(0, m_arrEntries, true, 0);
        nSlot = std::max(nSlot, 0);
    }
    SelectSlot(nSlot);
}

void CCommandsDialog::Refresh()
{
    CHero* pHero = GetInterfaceLocalHero();
    CCommandInfoArray arrCommands;
    if (pHero)
        pHero->CollectCommands(arrCommands);
    const CCustomCommandRows& rows = GetCustomCommandRows();
    const int nRow = rows.GetSelectedCustomRow();
    const bool bPad = IsInterfacePadInUse();
    if (nRow == 0) {
        BuildDefaultRow(arrCommands, pHero, m_arrEntries);
    } else {
        // The pad's last slot shows the selection, so the ring holds one row item fewer than the slots.
        std::vector<SCommandRowEntry> arrRow = rows.GetRow(nRow);
        // On a pad bar of 9 slots the row is cut to 8 items, which leaves slot 8 empty in
        // m_arrEntries.
        if (bPad && GetSlotCount() > 0 && arrRow.size() > static_cast<size_t>(GetSlotCount() - 1))
            arrRow.resize(static_cast<size_t>(GetSlotCount() - 1));
        BuildCustomRow(arrRow, arrCommands, pHero, m_bHeroDialogOpen, m_arrEntries);
    }
    for (int nMark = 0; nMark < CCustomCommandRows::ROW_COUNT - 1; ++nMark) {
        if (auto* pMark = dynamic_cast<CSDialogItem*>(GetDlgItem(COMMAND_BAR_FIRST_ROW_MARK_ID + nMark)))
            pMark->ShowWindow(!bPad && nMark == nRow);
    }
    SetEverySlot();
}

void CCommandsDialog::SetEverySlot()
{
    for (int nSlot = 0; nSlot < GetSlotCount(); ++nSlot)
        SetSlot(nSlot);
    if (auto* pRingMark = dynamic_cast<CSDialogItem*>(GetDlgItem(COMMAND_BAR_RING_MARK_ID)))
        pRingMark->ShowWindow(IsInterfacePadInUse() && m_ring.IsOpen());
}

// Maps a slot to the entry it displays. Only the pad's last slot differs: it shows the entry of
// the selected ring slot, or a shared empty one when no slot before it is selected. ExecuteSlot
// and RunSlotSelection index m_arrEntries directly and do not use this mapping.
const SCommandBarEntry& CCommandsDialog::ShownEntry(int nSlot, bool bPad) const
{
    static const SCommandBarEntry s_empty;
    if (!bPad || nSlot != GetSlotCount() - 1)
        return m_arrEntries[static_cast<size_t>(nSlot)];
    const int nSelected = GetCustomCommandRows().GetSelectedSlot();
    return nSelected >= 0 && nSelected < nSlot ? m_arrEntries[static_cast<size_t>(nSelected)] : s_empty;
}

void CCommandsDialog::SetSlot(int nSlot)
{
    auto* pButton = dynamic_cast<CInventoryItemButton*>(GetDlgItem(COMMAND_BAR_FIRST_SLOT_ID + nSlot));
    if (!pButton)
        return;
    const bool bPad = IsInterfacePadInUse();
    const SCommandBarEntry& entry = ShownEntry(nSlot, bPad);
    // The entry's look, centred in the slot.
    const SSlotLook look = LookOf(entry, nSlot);
    SInterfaceRect rcSlot = m_arrSlotRects[static_cast<size_t>(nSlot)];
    rcSlot.Offset(GetRect().left, GetRect().top);
    const int x = (rcSlot.left + rcSlot.right - look.nWidth) / 2, y = (rcSlot.top + rcSlot.bottom - look.nHeight) / 2;
    const SInterfaceRect rcButton = {x, y, x + look.nWidth, y + look.nHeight};
    pButton->SetTemplate(look.pTemplate, 0);
    if (pButton->GetRect() != rcButton) {
        // The item's picture is fitted to the button's size when it is set.
        pButton->ClearItem();
        pButton->SetRect(rcButton, 1);
    }
    pButton->SetControlText(SlotCaption(entry));
    if (const uint32_t nPictureItem = SlotPictureItem(entry)) {
        std::vector<uint8_t> arrBlock(INVENTORY_BLOCK_SIZE, 0);
        if (const uint8_t* pBlock = entry.m_item.GetSlotObject())
            std::memcpy(arrBlock.data(), pBlock, std::min<size_t>(entry.m_item.m_arrParams.size(), arrBlock.size()));
        pButton->SetInventoryItem(nPictureItem, arrBlock.data());
    } else {
        pButton->ClearItem();
    }
    // With the pad the ring's slots show while it is open, the selection's slot while it is closed (and
    // the hero screen, which opens the ring at once, is not open).
    const bool bRingSlot = nSlot < GetSlotCount() - 1;
    const bool bSelectionShown = !m_ring.IsOpen() && !m_bHeroDialogOpen;
    const bool bSelected = nSlot == GetCustomCommandRows().GetSelectedSlot();
    pButton->ShowWindow(!bPad || (bRingSlot ? m_ring.IsOpen() : bSelectionShown));
    pButton->EnableWindow(entry.IsEnabled());
    pButton->SetStateBits(CTRL_CHECKED, entry.m_info[COMMAND_INFO_ACTIVE] ? 1 : 0);
    // The frame marks the selected slot. With the pad a ring slot is framed only while the ring is
    // open, and the last slot whenever it is shown, since it stands for the selection.
    if (auto* pFrame = dynamic_cast<CSDialogItem*>(GetDlgItem(COMMAND_BAR_FIRST_FRAME_ID + nSlot)))
        pFrame->ShowWindow(!bPad ? bSelected : (bRingSlot ? bSelected && m_ring.IsOpen() : bSelectionShown));
}

CCommandsDialog::SSlotLook CCommandsDialog::LookOf(const SCommandBarEntry& entry, int nSlot) const
{
    const SInterfaceRect& rcSlot = m_arrSlotRects[static_cast<size_t>(nSlot)];
    SSlotLook look{m_arrSlotTemplates[static_cast<size_t>(nSlot)], rcSlot.Width(), rcSlot.Height()};
    const int32_t nType = entry.GetType();
    if (IsSpellEntry(entry)) {
        look = entry.m_info[COMMAND_INFO_ARG_B] != 0 ? m_spellLook : m_plainSpellLook;
    } else if (nType == COMMAND_ROW_TEMPLATE_ITEM || nType == COMMAND_ROW_INVENTORY_ITEM) {
        look = m_itemLook;
    } else if (nType != COMMAND_ROW_EMPTY) {
        // The command's own picture, at its fixed size where it has one.
        if (CItemTemplate* pTemplate = GetInterfaceTemplate(entry.m_info[COMMAND_INFO_PRIORITY])) {
            look.pTemplate = pTemplate;
            look.nWidth = pTemplate->m_nFixedWidth > 0 ? pTemplate->m_nFixedWidth : look.nWidth;
            look.nHeight = pTemplate->m_nFixedHeight > 0 ? pTemplate->m_nFixedHeight : look.nHeight;
        }
    }
    if (!look.pTemplate)
        look.pTemplate = m_arrSlotTemplates[static_cast<size_t>(nSlot)];
    return look;
}

void CCommandsDialog::ExecuteSlot(int nSlot, int bPressed)
{
    if (nSlot < 0 || nSlot >= GetSlotCount() || !m_arrEntries[static_cast<size_t>(nSlot)].IsEnabled())
        return;
    const SCommandBarEntry& entry = m_arrEntries[static_cast<size_t>(nSlot)];
    // A card that still has to be put on a magic slot goes to the rows, and only on the press.
    // Other entries reach the host for press and release alike, with both of their values.
    if (entry.GetType() == COMMAND_ROW_SPELL) {
        if (bPressed)
            GetCustomCommandRows().UseSpellEntryOfSelectedRow(nSlot, GetInterfaceLocalHero());
        return;
    }
    if (IPlayerCommandHost* pHost = GetPlayerCommandHost())
        pHost->IssueInterfaceCommand(bPressed, entry.m_info[COMMAND_INFO_ARG_A], entry.GetType(),
                                     entry.m_info[COMMAND_INFO_ARG_B]);
}

void CCommandsDialog::SelectSlot(int nSlot)
{
    GetCustomCommandRows().SetSelectedSlot(nSlot);
    // The selected slot is stored at once, but under the hero screen its effect waits until the
    // timer message finds that screen gone. Of several changes made in between, only the last one
    // takes effect.
    if (GetHeroScreenOnTop())
        m_bReselectPending = true;
    else
        RunSlotSelection();
    SetEverySlot();
}

// Selecting has an effect only for a COMMAND_ROW_SPELL entry, whose card is then put to use. The
// entry is read when this runs, so after a delay it is the one the slot holds by then.
void CCommandsDialog::RunSlotSelection()
{
    const int nSlot = GetCustomCommandRows().GetSelectedSlot();
    if (nSlot >= 0 && nSlot < GetSlotCount() && m_arrEntries[static_cast<size_t>(nSlot)].GetType() == COMMAND_ROW_SPELL)
        GetCustomCommandRows().UseSpellEntryOfSelectedRow(nSlot, GetInterfaceLocalHero());
}

int CCommandsDialog::GetDrawLayer()
{
    return IsInterfacePadInUse() && GetHeroScreenOnTop() ? HERO_SCREEN_DRAW_LAYER : 0;
}

// False, with the ring left alone, is the answer for the D-pad's own buttons and while a direction
// is held. For another button an open ring is only marked here; UpdatePadRing closes it, because
// it has to see the change to redraw the slots. The answer is true even when the ring was closed
// already.
bool CCommandsDialog::CloseRingOnPadButton(int nCode)
{
    if ((nCode >= PAD_BUTTON_DPAD_UP && nCode <= PAD_BUTTON_DPAD_RIGHT) || m_ring.IsDirectionHeld())
        return false;
    if (m_ring.IsOpen())
        m_bCloseRing = true;
    return true;
}

void CCommandsDialog::UpdatePadRing()
{
    // A running slide moves the bar itself, so placing it now would work against the slide.
    if (!(GetStateWord() & DLG_SLIDING))
        PlaceWithPad();
    m_nRingDirection = PadRingDirection(IsInterfacePadCodeHeld(PAD_BUTTON_DPAD_UP) != 0,
                                        IsInterfacePadCodeHeld(PAD_BUTTON_DPAD_DOWN) != 0,
                                        IsInterfacePadCodeHeld(PAD_BUTTON_DPAD_LEFT) != 0,
                                        IsInterfacePadCodeHeld(PAD_BUTTON_DPAD_RIGHT) != 0, m_nRingDirection);
    // Taken before the requested close, so that this close leads to a redraw just like a change
    // inside Update.
    const bool bWasOpen = m_ring.IsOpen();
    if (m_bCloseRing) {
        m_bCloseRing = false;
        m_ring.Close();
    }
    const int nChosen = m_ring.Update(m_nRingDirection, GetInterfaceTime(), GetHeroScreenOnTop() != nullptr);
    // SelectSlot redraws the slots itself, hence the else. Choosing the slot already selected does
    // not run its selection again, yet the opening of the ring still gets its redraw from the
    // second branch.
    if (nChosen >= 0 && nChosen < GetSlotCount() - 1 && nChosen != GetCustomCommandRows().GetSelectedSlot())
        SelectSlot(nChosen);
    else if (m_ring.IsOpen() != bWasOpen)
        SetEverySlot();
}

void CCommandsDialog::PlaceWithPad()
{
    const SInterfaceRect rc = GetRect();
    SInterfaceRect rcTarget = GetCommandBarPlacement(rc.Width(), rc.Height()).rect;
    SInterfaceRect rcFocus;
    CItemsControlsDialog* pScreen = GetHeroScreenOnTop();
    if (pScreen && pScreen->GetPadFocusHotKeyTarget(rcFocus)) {
        // Right of the item, centred on it; left of it where the screen ends first; inside the screen.
        const SInterfaceRootState& root = InterfaceRoot();
        int x = rcFocus.right;
        if (x + rc.Width() > root.nScreenWidth)
            x = rcFocus.left - rc.Width();
        const int y = (rcFocus.top + rcFocus.bottom - rc.Height()) / 2;
        // The inner max keeps the upper bound from falling below 0 for a bar larger than the
        // screen, as std::clamp needs its bounds in order. Only left and top are set, because the
        // move below reads nothing else.
        rcTarget.left = std::clamp(x, 0, std::max(0, root.nScreenWidth - rc.Width()));
        rcTarget.top = std::clamp(y, 0, std::max(0, root.nScreenHeight - rc.Height()));
    }
    if (rcTarget.left != rc.left || rcTarget.top != rc.top)
        Move(rcTarget.left - rc.left, rcTarget.top - rc.top);
}

// The flag is also the editing mode for BuildCustomRow, so the entries are rebuilt at once and the
// placeholders of missing items and spells appear or go.
void CCommandsDialog::SetHeroDialogOpen(bool bOpen)
{
    m_bHeroDialogOpen = bOpen;
    Refresh();
}

int CCommandsDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    switch (nMessage) {
    case DMSG_CREATE:
        BuildBar();
        break;
    case DMSG_SLIDE_ENDED:
        // The direction comes in the second value: 0 for a slide out.
        if (nLParam == 0) {
            // This completes SlideOut, which starts its slide with direction 0. The end of a slide
            // in goes on to the base class.
            DestroyWindow();
            return 1;
        }
        break;
    case DMSG_COMMAND:
        if (nWParam >= COMMAND_BAR_FIRST_SLOT_ID && nWParam < COMMAND_BAR_FIRST_SLOT_ID + GetSlotCount()) {
            ExecuteSlot(nWParam - COMMAND_BAR_FIRST_SLOT_ID, 1);
            return 1;
        }
        break;
    case TIMER_MESSAGE:
        if (IsInterfacePadInUse())
            UpdatePadRing();
        if (m_bReselectPending && !GetHeroScreenOnTop()) {
            m_bReselectPending = false;
            RunSlotSelection();
        }
        // Potions used up, items picked up and commands that became usable show at the next world update.
        if (GetSession().m_nGameTurn != m_nLastTurn) {
            m_nLastTurn = GetSession().m_nGameTurn;
            Refresh();
        }
        break;
    default:
        break;
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

// The bar is measured and placed only after it has been created. Move puts it at its final place
// first, and a slide then runs from the start position to that same place. An empty reference
// means that creating or opening failed.
CRef<CCommandsDialog> OpenCommandsDialog(bool bSlide)
{
    CRef<CCommandsDialog> pBar(new CCommandsDialog);
    const int nTemplate = IsInterfacePadInUse() ? COMMAND_BAR_PAD_TEMPLATE : COMMAND_BAR_TEMPLATE;
    if (!CreateDialogFromResource(*pBar, nTemplate, nullptr, 0, nullptr) || !pBar->OpenDialog(AcceptOpeningAndTyping, 0, 0, 0))
        return {};
    const SInterfaceRect rcNow = pBar->GetRect();
    const SCommandBarPlacement place = GetCommandBarPlacement(rcNow.Width(), rcNow.Height());
    pBar->Move(place.rect.left - rcNow.left, place.rect.top - rcNow.top);
    if (bSlide)
        pBar->StartSlide(1, place.rcSlideStart.left, place.rcSlideStart.top, place.rect.left, place.rect.top);
    return pBar;
}

namespace {

CRef<CCommandsDialog> s_pBar;

} // namespace

// The stack is searched from its end, passing over the bar itself, and the first other dialog
// decides: a type other than HERO_DIALOG_TYPE gives null, even with a hero screen further down.
// The static_cast relies on that type check.
CItemsControlsDialog* GetHeroScreenOnTop()
{
    const CSArray<CRef<CInterfaceItem>>& arrStack = InterfaceRoot().arrStack;
    for (int i = arrStack.GetSize() - 1; i >= 0; --i) {
        auto* pDialog = dynamic_cast<CSDialog*>(arrStack[i].Get());
        if (pDialog && pDialog->GetDialogType() != COMMAND_BAR_DIALOG_TYPE)
            return pDialog->GetDialogType() == HERO_DIALOG_TYPE ? static_cast<CItemsControlsDialog*>(pDialog) : nullptr;
    }
    return nullptr;
}

CCommandsDialog* GetCommandBar()
{
    // s_pBar can still hold a bar whose window is destroyed, as after a finished SlideOut. Such a
    // bar counts as none.
    return s_pBar && s_pBar->IsCreated() ? s_pBar.Get() : nullptr;
}

int GetCommandBarSpellSlot()
{
    const CCommandsDialog* pBar = GetCommandBar();
    int32_t nSlot = -1;
    constexpr bool SELECTED_ONLY = true;
    // SELECTED_ONLY goes in as bPad, so even without a pad the rest of the bar is not searched.
    if (!pBar || !GetSelectedSpell(pBar->GetEntries(), GetCustomCommandRows().GetSelectedSlot(), -1, SELECTED_ONLY,
                                   nSlot))
        return -1;
    return nSlot;
}

void ShowCommandBar(bool bSlide)
{
    if (GetCommandBar())
        return;
    // Drops an ended bar before the new one is made. If this was the last reference, its
    // destructor gives the rows' notices back before the new constructor takes them over.
    s_pBar.Release();
    s_pBar = OpenCommandsDialog(bSlide);
}

void CloseCommandBar()
{
    if (CCommandsDialog* pBar = GetCommandBar())
        pBar->DestroyWindow();
    s_pBar.Release();
}

namespace {

// The bottom of the hero's panels on the screen display (the action frame when shown, else the hero
// frame); -1 without a screen display or either item.
int HeroPanelBottom()
{
    const CSArray<CRef<CInterfaceItem>>& arrStack = InterfaceRoot().arrStack;
    for (int i = 0; i < arrStack.GetSize(); ++i) {
        auto* pDialog = dynamic_cast<CSDialog*>(arrStack[i].Get());
        if (!pDialog || pDialog->GetDialogType() != DIALOG_TYPE_SCREEN_DISPLAY)
            continue;
        CInterfaceItem* pLower = pDialog->GetDlgItem(HUD_ACTION_FRAME);
        if (pLower && pLower->IsVisible())
            return pLower->GetRect().bottom;
        if (CInterfaceItem* pUpper = pDialog->GetDlgItem(HUD_HERO_FRAME))
            return pUpper->GetRect().bottom;
    }
    return -1;
}

} // namespace

// With the pad the bar sits under the hero panels and slides in from the left; otherwise it sits
// at the bottom left and slides up from below. For a pad bar 300 wide, a safe area starting at 20
// and panels ending at 120, the target is left 20, top 120, and the slide starts at left -280.
SCommandBarPlacement GetCommandBarPlacement(int nWidth, int nHeight)
{
    const SInterfaceRect rcSafe = ComputeSafeArea();
    SCommandBarPlacement place;
    if (IsInterfacePadInUse()) {
        const int nPanels = HeroPanelBottom();
        const int nTop = nPanels >= 0 ? nPanels : rcSafe.top;
        place.rect = {rcSafe.left, nTop, rcSafe.left + nWidth, nTop + nHeight};
        place.rcSlideStart = {place.rect.left - nWidth, nTop, place.rect.left, nTop + nHeight};
    } else {
        place.rect = {rcSafe.left, rcSafe.bottom - nHeight, rcSafe.left + nWidth, rcSafe.bottom};
        place.rcSlideStart = {rcSafe.left, rcSafe.bottom, rcSafe.left + nWidth, rcSafe.bottom + nHeight};
    }
    return place;
}

void CCommandsDialog::ChangeRow()
{
    // More steps than any slide curve has.
    constexpr int FINISH_SLIDE_STEPS = 1 << 20;
    StepSlide(FINISH_SLIDE_STEPS);
    Refresh();
}

// Does nothing during a slide, whichever way it goes. The bar stays created until the slide has
// ended and WindowProc destroys it.
void CCommandsDialog::SlideOut()
{
    if (GetStateWord() & DLG_SLIDING)
        return;
    const SInterfaceRect& rc = GetRect();
    const SCommandBarPlacement place = GetCommandBarPlacement(rc.Width(), rc.Height());
    m_bSlidingOut = true;
    StartSlide(0, rc.left, rc.top, place.rcSlideStart.left, place.rcSlideStart.top);
}

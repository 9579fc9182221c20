// The hero's exchange with storage objects: buying from and selling to shop units, taking from and
// putting into containers, and looting dead units. Every move is one piece at a time, so that a refusal
// (money, weight, room) stops a multi-piece move with what has moved kept.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/UnitLoot.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Gameplay/Units/Unit.h"

namespace {

// Sellable tests: the equipment template flag word and the passive items' word 12.
constexpr uint32_t EQUIPMENT_NOT_SELLABLE = 0x20000000;
constexpr int PASSIVE_ITEM_WORD_FLAGS = 12;
constexpr uint32_t PASSIVE_ITEM_NOT_SELLABLE = 0x1000000;
// Tells the shop's trade event what the closing visit spent and earned.
constexpr int32_t SHOP_EVENT_SPENT = 0;
constexpr int32_t SHOP_EVENT_EARNED = 1;
// A weapon a spell conjured.
constexpr uint32_t OBJECT_FLAG_CONJURED_WEAPON = 0x2;

// Null for a shop unit that is dead or lacks the shop flag; the callers then go on to try the
// object as a container or a body.
CShopUnit* AsShop(CStoreable* pObject)
{
    auto* pShop = dynamic_cast<CShopUnit*>(pObject);
    return pShop && pShop->HasFlag(OBJECT_FLAG_ALIVE) && (pShop->GetUnitFlags() & UNIT_SHOP) ? pShop : nullptr;
}

CContainer* AsContainer(CStoreable* pObject)
{
    auto* pContainer = dynamic_cast<CContainer*>(pObject);
    return pContainer && pContainer->HasFlag(OBJECT_FLAG_ALIVE) ? pContainer : nullptr;
}

// A dead unit offers its loot.
CUnitBase* AsLootedUnit(CStoreable* pObject)
{
    auto* pUnit = dynamic_cast<CUnitBase*>(pObject);
    return pUnit && !pUnit->HasFlag(OBJECT_FLAG_ALIVE) ? pUnit : nullptr;
}

// The item arrays a hero takes from, in the order a take looks: a shop's stock, a container's content,
// or a unit's carried goods (a mount's bags) and, once the unit is dead, its loot.
std::vector<CInventoryItems*> SourceArrays(CStoreable* pObject)
{
    if (CShopUnit* pShop = AsShop(pObject))
        return {&pShop->GetStock()};
    if (CContainer* pContainer = AsContainer(pObject))
        return {&pContainer->GetItems()};
    // A living mount gives its bags only, a dead mount its bags and then its loot, another dead
    // unit its loot only, and another living unit nothing at all.
    std::vector<CInventoryItems*> arrArrays;
    if (auto* pUnit = dynamic_cast<CUnitBase*>(pObject)) {
        if (pUnit->GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_MOUNT)
            arrArrays.push_back(&pUnit->GetLoot(1));
        if (!pUnit->HasFlag(OBJECT_FLAG_ALIVE))
            arrArrays.push_back(&pUnit->GetLoot(0));
    }
    return arrArrays;
}

// The array that holds the entry the reference names (the first array when none does); null for an
// object without items.
CInventoryItems* SourceItems(CStoreable* pObject, int32_t nSourceRef)
{
    const std::vector<CInventoryItems*> arrArrays = SourceArrays(pObject);
    for (CInventoryItems* pItems : arrArrays) {
        // When both lists of a dead mount hold the same reference, the earlier array, the bags,
        // wins.
        if (FindItemEntry(*pItems, nSourceRef) >= 0)
            return pItems;
    }
    return arrArrays.empty() ? nullptr : arrArrays.front();
}

// The piece a dead unit wears in the place, as a one-entry source named by its WornPieceReference;
// false when the unit lives, wears nothing there, or the piece cannot leave it (no dropped form, or the
// unit's built-in weapon).
bool GetWornPiece(const CUnit& unit, int nPlace, CInventoryItems& items)
{
    const CEquipment* pPiece = unit.HasFlag(OBJECT_FLAG_ALIVE) ? nullptr : unit.GetEquipmentByKey(nPlace);
    if (!pPiece || pPiece->GetParamsId() == unit.GetParamsWord(PARAMS_WORD_BUILT_IN_WEAPON) ||
        pPiece->GetParamsWord(PARAMS_WORD_EQUIPMENT_ARTEFACT) == 0)
        return false;
    CInventoryItem item;
    // The entry id is the reference itself, so the entry search in CanTakeFrom finds this single
    // piece under the same number the caller passed in.
    item.SetEquipment(pPiece->GetParamsId(), pPiece->GetBlock().m_abBytes.data(), WornPieceReference(nPlace), 0, 0);
    items = {item};
    return true;
}

// A negative reference names the piece a dead unit wears in slot ~reference: that unit, with the piece
// as its one-entry source; null for any other reference or object.
CUnit* WornPieceSource(CStoreable* pObject, int32_t nSourceRef, CInventoryItems& items)
{
    auto* pUnit = dynamic_cast<CUnit*>(pObject);
    // The complement turns the reference back into a place: -1 names place 0 and -4 names place 3.
    // References of zero and above stay free for ordinary list entries, so the sign alone picks
    // the route.
    return pUnit && nSourceRef < 0 && GetWornPiece(*pUnit, ~nSourceRef, items) ? pUnit : nullptr;
}

} // namespace

// Gold is a special artefact whose kind word is 0. The offsets count bytes while the block is read
// by word, hence the division by 4. An amount of 0 can come with either answer, so callers must go
// by the return value.
bool IsGoldItem(const CInventoryItem& item, int32_t& nAmount)
{
    nAmount = 0;
    if (!IsTemplateOfClass(item.m_nTemplateId, CLASS_ID_SPECIAL_ARTEFACT) ||
        GetItemBlockWord(item, GOLD_KIND_OFFSET / 4) != 0)
        return false;
    nAmount = GetItemBlockWord(item, GOLD_AMOUNT_OFFSET / 4);
    return true;
}

// The flag that forbids a sale sits in a different word for equipment and for passive items, so
// each class has its own test. Templates of other classes can be sold, and template 0 cannot.
bool IsSellableTemplate(uint32_t nTemplateId)
{
    if (nTemplateId == 0)
        return false;
    const auto nFlags = static_cast<uint32_t>(GetTemplateWord(nTemplateId, ITEM_WORD_FLAGS));
    if (IsTemplateOfClass(nTemplateId, CLASS_ID_EQUIPMENT))
        return (nFlags & EQUIPMENT_NOT_SELLABLE) == 0;
    if (IsTemplateOfClass(nTemplateId, CLASS_ID_SIMPLE_PASSIVE))
        return (static_cast<uint32_t>(GetTemplateWord(nTemplateId, PASSIVE_ITEM_WORD_FLAGS)) & PASSIVE_ITEM_NOT_SELLABLE) == 0;
    return true;
}

// Empty for a living unit, since GetWornPiece refuses each of its pieces. The entry id of a
// returned piece is its worn reference, which TakeAllFromObject hands back to TakeItemFromObject.
CInventoryItems GetTakeableWornPieces(const CUnit& unit)
{
    CInventoryItems arrPieces;
    for (int i = 0; i < unit.GetEquipmentCount(); ++i) {
        const CEquipment* pPiece = unit.GetEquipmentAt(i);
        CInventoryItems piece;
        // A second piece in a place is out of reach: a take names the place.
        const bool bFirstInPlace = pPiece && unit.GetEquipmentByKey(pPiece->GetSlot()) == pPiece;
        if (bFirstInPlace && GetWornPiece(unit, pPiece->GetSlot(), piece))
            arrPieces.push_back(piece.front());
    }
    return arrPieces;
}

// A true answer means the object is a living shop or a living container. StoreItemInObject relies
// on this when it uses the container without a null test.
bool CanStoreItemInObject(CStoreable* pObject, const CInventoryItem& item, bool& bOverCapacity)
{
    bOverCapacity = false;
    if (item.m_nKind == ITEM_KIND_NONE)
        return false;
    if (AsShop(pObject))
        return IsSellableTemplate(item.m_nTemplateId);
    return AsContainer(pObject) != nullptr;
}

// Chooses the source just as TakeItemFromObject does, but moves nothing. The hero's own body is
// kept off the worn route, so a negative reference to the hero is only looked up in the lists.
bool CHeroItems::CanTakeItemFromObject(CStoreable* pObject, int32_t nSourceRef, int32_t nPlace, STakeOffer& offer) const
{
    CInventoryItems worn;
    if (pObject != &m_Hero && WornPieceSource(pObject, nSourceRef, worn))
        return CanTakeFrom({&worn, nullptr}, nSourceRef, nPlace, false, offer);
    return CanTakeFrom({SourceItems(pObject, nSourceRef), AsShop(pObject)}, nSourceRef, nPlace, false, offer);
}

// Fills the offer step by step and returns true only when no refusal was raised. The source index
// and the item are set before the tests, because TakeFrom may still join a piece that was refused
// for weight or room; only missing money rules that out.
bool CHeroItems::CanTakeFrom(const STakeSource& source, int32_t nSourceRef, int32_t nPlace, bool bToPosition,
                             STakeOffer& offer) const
{
    offer = STakeOffer();
    const int nIndex = source.m_pItems ? FindItemEntry(*source.m_pItems, nSourceRef) : -1;
    if (nIndex < 0)
        return false;
    const CInventoryItem& item = (*source.m_pItems)[static_cast<size_t>(nIndex)];
    offer.m_nSourceIndex = nIndex;
    offer.m_nAvailable = item.m_nCount;
    offer.m_Item = item;
    // Without a shop the price keeps its default and money cannot be a reason for refusal.
    if (source.m_pShop) {
        int32_t nBuyPercent = 0, nSellPercent = 0;
        source.m_pShop->GetPriceFactors(&m_Hero, nBuyPercent, nSellPercent);
        offer.m_nPrice = GetItemBuyPrice(item, *source.m_pShop, nBuyPercent);
        offer.m_Refusal.m_bNotEnoughMoney = m_nMoney < offer.m_nPrice;
    }
    int32_t nGold = 0;
    // Gold becomes money and not an inventory entry, so the weight and room tests are skipped. A
    // refusal over the price still counts.
    if (IsGoldItem(item, nGold)) {
        offer.m_nGoldAmount = nGold;
        return !offer.m_Refusal.Any();
    }
    const int32_t nWeight = GetPieceWeight(item);
    // With a capacity of 100 and 95 carried, a piece of weight 5 passes and one of 6 is refused.
    // The sum is taken in 64 bits so that it cannot overflow. A piece without weight passes even
    // when the hero is already overloaded.
    offer.m_Refusal.m_bOverWeight =
        nWeight >= 1 && int64_t{m_Hero.GetStats().m_nCarryCapacity} < int64_t{m_nTotalWeight} + nWeight;
    // A piece meant for a position needs no grid place, so the search for room is left out and
    // m_Place is not filled.
    if (bToPosition)
        return !offer.m_Refusal.Any();
    const SGridItem what{item.m_nTemplateId, item.m_nStackKey, item.GetSlotObject()};
    // The wanted place packs two coordinates into one number: 0x00020003 gives 3 from the low half
    // and 2 from the high half. If the piece does not fit there, or no place was named, a free one
    // is searched for, and only when that fails too is there no room.
    const bool bAtPlace = nPlace != GRID_NO_PLACE &&
                          CanPlaceInInventoryAt(what, static_cast<int16_t>(nPlace & 0xFFFF), nPlace >> 16, offer.m_Place);
    offer.m_Refusal.m_bNoRoom = !bAtPlace && !FindFreeGridPlace(what, offer.m_Place);
    return !offer.m_Refusal.Any();
}

// Uses the place CanTakeFrom found just before. Its target is an index into the inventory, so
// nothing may add or remove entries between the two calls.
int32_t CHeroItems::AddTakenPiece(const STakeOffer& offer)
{
    // A new id is drawn even when the piece then stacks, as the screens expect the counter to move.
    const int32_t nEntryId = m_nNextEntryId++;
    if (offer.m_Place.m_nTarget >= 0) {
        CInventoryItem& target = m_aInventory[static_cast<size_t>(offer.m_Place.m_nTarget)];
        // The sum is made as an int and capped, so a full stack of 32767 stays at 32767 and does
        // not wrap to a negative 16-bit count.
        target.m_nCount = static_cast<int16_t>(std::min(target.m_nCount + 1, 32767));
        return nEntryId;
    }
    const CInventoryItem& source = offer.m_Item;
    const auto x = static_cast<int16_t>(offer.m_Place.m_nX);
    const auto y = static_cast<int16_t>(offer.m_Place.m_nY);
    CInventoryItem item;
    if (source.m_nKind == ITEM_KIND_EQUIPMENT) {
        item.SetEquipment(source.m_nTemplateId, source.m_arrParams.empty() ? nullptr : source.m_arrParams.data(),
                          nEntryId, x, y);
        item.m_strName = source.m_strName;
    } else {
        item.SetFromTemplate(source.m_nTemplateId, source.m_strName, source.m_nStackKey, source.GetSlotObject(),
                             nEntryId, x, y);
    }
    m_aInventory.push_back(std::move(item));
    return nEntryId;
}

// A worn piece goes through a temporary list of one entry, with no shop and therefore no price.
// Whether that list is empty afterwards decides if the unit loses the piece; the returned id could
// not tell, as it is 0 for a joined piece too.
int32_t CHeroItems::TakeItemFromObject(int32_t nPlace, CStoreable* pObject, int32_t nSourceRef, bool bAll, bool& bGold,
                                       const STakeTarget& target)
{
    CInventoryItems worn;
    if (CUnit* pUnit = pObject != &m_Hero ? WornPieceSource(pObject, nSourceRef, worn) : nullptr) {
        const int32_t nEntryId = TakeFrom({&worn, nullptr}, nPlace, nSourceRef, false, bGold, target);
        // The piece left its one-entry source only when the hero took it.
        if (worn.empty())
            pUnit->RemoveEquipmentInPlace(~nSourceRef, true);
        return nEntryId;
    }
    return TakeFrom({SourceItems(pObject, nSourceRef), AsShop(pObject)}, nPlace, nSourceRef, bAll, bGold, target);
}

// Joins the piece into an item the hero already has, so that no new entry is made. Without a
// position the target is an inventory entry named by id, and an id of zero or below finds none.
// With a position the target is whatever item stands there, and its block is changed directly.
bool CHeroItems::JoinTakenPiece(const CInventoryItem& piece, const STakeTarget& target, int nPosition)
{
    if (!target.m_bToPosition) {
        const int nTarget = target.m_nJoinTarget > 0 ? FindInventoryEntry(target.m_nJoinTarget) : -1;
        return nTarget >= 0 &&
               CanJoinItems(piece.m_nTemplateId, m_aInventory[static_cast<size_t>(nTarget)].m_nTemplateId,
                            piece.GetEquipmentBlock(), piece.GetSlotObject(),
                            m_aInventory[static_cast<size_t>(nTarget)].GetEquipmentBlock()) &&
               JoinIntoEntry(piece.m_nTemplateId, piece.GetEquipmentBlock(), piece.GetSlotObject(), target.m_nJoinTarget);
    }
    uint32_t nTemplate = 0;
    uint8_t* pBlock = nullptr;
    return GetPositionItem(nPosition, nTemplate, pBlock) &&
           JoinItemInto(nTemplate, piece.m_nTemplateId, piece.GetEquipmentBlock(), piece.GetSlotObject(), pBlock);
}

// Works on an entry AddTakenPiece has already put into the inventory. Success shows in the entry
// having left the inventory for its position. If it is still there, it is taken out again and the
// weight recomputed, and the false return makes TakeFrom stop before the source or the money is
// touched.
bool CHeroItems::EquipTakenEntry(int nPosition, int32_t nEntryId)
{
    const int nIndex = FindInventoryEntry(nEntryId);
    if (nIndex < 0)
        return false;
    const CInventoryItem& entry = m_aInventory[static_cast<size_t>(nIndex)];
    const bool bCard = IsTemplateOfClass(entry.m_nTemplateId, CLASS_ID_MAGIC_CARD);
    // The upper bound depends on the item: magic cards go by the magic slots and equipment by the
    // item positions. Other kinds get a limit of 0, so that for them UseEntry is passed -1, as it
    // is for a position out of range.
    const int nLimit = bCard ? HERO_MAGIC_SLOTS : entry.m_nKind == ITEM_KIND_EQUIPMENT ? HERO_ITEM_POSITIONS : 0;
    UseEntry(nEntryId, nPosition >= 0 && nPosition < nLimit ? nPosition : -1, false, false);
    const int nLeft = FindInventoryEntry(nEntryId);
    if (nLeft < 0)
        return true;
    RemoveOneItem(m_aInventory, nLeft);
    RecomputeWeight();
    return false;
}

// Moves the pieces one by one: ask, then join, pay out as gold or add, then equip if a position
// was named, then remove from the source and charge the price. Returns the id drawn for the last
// piece added to the inventory, which is 0 when the pieces were joined or were gold.
int32_t CHeroItems::TakeFrom(const STakeSource& source, int32_t nPlace, int32_t nSourceRef, bool bAll, bool& bGold,
                             const STakeTarget& target)
{
    bGold = false;
    int32_t nLastEntryId = 0;
    bool bEquipmentJoined = false;
    STakeOffer offer;
    const int nGridPlace = target.m_bToPosition ? GRID_NO_PLACE : nPlace;
    // This first offer only settles the number of passes. A refused piece still gets one pass,
    // because it may be possible to join it.
    const int nPieces =
        CanTakeFrom(source, nSourceRef, nGridPlace, target.m_bToPosition, offer) && bAll ? offer.m_nAvailable : 1;
    for (int i = 0; i < nPieces; ++i) {
        // Asked again for each piece, since the last one changed the money, the weight and the
        // free places. With 100 in money and a price that stays at 40, a stack of three yields two
        // pieces; the third is refused with 20 left.
        const bool bCanTake = CanTakeFrom(source, nSourceRef, nGridPlace, target.m_bToPosition, offer);
        // A piece is joined only once it is paid for; an unpaid join would be a free item.
        const bool bJoined = offer.m_nSourceIndex >= 0 && target.m_nJoinTarget != 0 &&
                             !offer.m_Refusal.m_bNotEnoughMoney && JoinTakenPiece(offer.m_Item, target, nPlace);
        // A piece that was not joined needs an accepted offer. When a join at a position was asked
        // for and failed, the move ends here, so the piece is not equipped in place of the join.
        if (!bJoined && (!bCanTake || (target.m_bToPosition && target.m_nJoinTarget != 0)))
            break;
        bEquipmentJoined |= bJoined && target.m_bToPosition && nPlace < HERO_EQUIPMENT_SLOTS;
        int32_t nEntryId = 0;
        if (offer.m_nGoldAmount >= 0 && !bJoined) {
            AddMoney(offer.m_nGoldAmount);
            bGold = true;
        } else if (!bJoined) {
            nEntryId = AddTakenPiece(offer);
            nLastEntryId = nEntryId;
        }
        RecomputeWeight();
        if (target.m_bToPosition && !bJoined && !bGold && !EquipTakenEntry(nPlace, nEntryId))
            break;
        // The source gives up its piece only now that the hero has it. Each break above leaves the
        // source and the hero's money as they were for this piece.
        RemoveOneItem(*source.m_pItems, offer.m_nSourceIndex);
        if (offer.m_nPrice > 0) {
            // Adds up what this visit spent, for CloseStorage to report. The sum is made in 64
            // bits and held at INT32_MAX.
            m_nMoneyTallyA = static_cast<int32_t>(std::min<int64_t>(int64_t{m_nMoneyTallyA} + offer.m_nPrice, INT32_MAX));
            AddMoney(-int64_t{offer.m_nPrice});
        }
    }
    // Joining into a worn item changes its block without an equip step, so the stats are refreshed
    // here, once for all pieces.
    if (bEquipmentJoined)
        m_Hero.RefreshEquipmentStats(0, 1);
    return nLastEntryId;
}

// A shop is left out, so taking everything never spends money.
void CHeroItems::TakeAllFromObject(CStoreable* pObject)
{
    if (AsShop(pObject))
        return;
    // What a body wears comes off first, then what lies in its lists.
    if (const auto* pUnit = dynamic_cast<const CUnit*>(pObject); pUnit && pUnit != &m_Hero) {
        bool bGold = false;
        // The pieces are collected into a list of their own first, because each take can remove
        // equipment from the unit.
        for (const CInventoryItem& piece : GetTakeableWornPieces(*pUnit))
            TakeItemFromObject(GRID_NO_PLACE, pObject, piece.m_nEntryId, false, bGold);
    }
    for (CInventoryItems* pItems : SourceArrays(pObject))
        TakeAllFrom({pItems, nullptr});
}

// Stays on one entry as long as pieces leave it and steps on at the first refusal, so an item that
// is too heavy does not keep the hero from lighter ones behind it. Each pass either shrinks the
// source or moves the index, which is what ends the loop. A stack of three with room for two takes
// two successful passes and a third that steps on.
void CHeroItems::TakeAllFrom(const STakeSource& source)
{
    CInventoryItems& items = *source.m_pItems;
    size_t i = 0;
    while (i < items.size()) {
        const size_t nLength = items.size();
        const int16_t nBefore = items[i].m_nCount;
        bool bGold = false;
        const int32_t nEntryId = TakeFrom(source, GRID_NO_PLACE, items[i].m_nEntryId, false, bGold, {});
        // An emptied entry left the array, so the next one now stands at this index.
        if (items.size() != nLength)
            continue;
        if ((nEntryId > 0 || bGold) && items[i].m_nCount < nBefore)
            continue;
        ++i;
    }
}

bool CHeroItems::CanTakeWornPiece(const CUnit& unit, int nPlace) const
{
    CInventoryItems items;
    STakeOffer offer;
    return &unit != &m_Hero && GetWornPiece(unit, nPlace, items) &&
           CanTakeFrom({&items, nullptr}, WornPieceReference(nPlace), GRID_NO_PLACE, false, offer);
}

int32_t CHeroItems::TakeWornPiece(CUnit& unit, int nPlace)
{
    bool bGold = false;
    return &unit == &m_Hero ? 0 : TakeItemFromObject(GRID_NO_PLACE, &unit, WornPieceReference(nPlace), false, bGold);
}

// Adds the item to the object and, in a shop, pays the hero, but does not take it from the hero.
// The caller removes one piece after a true return; after a false one nothing has changed.
bool CHeroItems::StoreItemInObject(const CInventoryItem& item, CStoreable* pObject)
{
    bool bOverCapacity = false;
    if (!CanStoreItemInObject(pObject, item, bOverCapacity))
        return false;
    if (CShopUnit* pShop = AsShop(pObject)) {
        int32_t nBuyPercent = 0, nSellPercent = 0;
        pShop->GetPriceFactors(&m_Hero, nBuyPercent, nSellPercent);
        const int32_t nPrice = GetItemSellPrice(item, *pShop, nSellPercent);
        AddItemToArray(item, pShop->GetStock(), item.m_strName, pShop->GetNextEntryId());
        // The counterpart of the spending tally in TakeFrom, with the same cap.
        m_nMoneyTallyB = static_cast<int32_t>(std::min<int64_t>(int64_t{m_nMoneyTallyB} + nPrice, INT32_MAX));
        AddMoney(nPrice);
        return true;
    }
    CContainer* pContainer = AsContainer(pObject);
    AddItemToArray(item, pContainer->GetItems(), item.m_strName, pContainer->GetNextEntryId());
    return true;
}

void CHeroItems::StoreEntryInObject(int32_t nEntryId, CStoreable* pObject, bool bAll)
{
    int nIndex = FindInventoryEntry(nEntryId);
    if (nIndex < 0)
        return;
    // The count is read before the loop because the entry disappears with its last piece. For the
    // same reason the index is looked up again after each removal, and a missing entry ends the
    // loop.
    const int nPieces = bAll ? m_aInventory[static_cast<size_t>(nIndex)].m_nCount : 1;
    for (int i = 0; i < nPieces && nIndex >= 0; ++i) {
        if (!StoreItemInObject(m_aInventory[static_cast<size_t>(nIndex)], pObject))
            break;
        RemoveOneItem(m_aInventory, nIndex);
        nIndex = FindInventoryEntry(nEntryId);
    }
    RecomputeWeight();
    MarkDroppedSomething();
}

// Offers the piece in a position to the sink and removes it only if the sink accepts, so a refused
// piece stays where it is. The two spare positions map to entries 0 and 1 of the second inventory;
// the other valid positions are worn equipment.
bool CHeroItems::GivePosition(int nPosition, const PieceSink& sink)
{
    if (nPosition == HERO_SPARE_POSITION || nPosition == HERO_SPARE_POSITION + 1) {
        const auto nSpare = static_cast<size_t>(nPosition - HERO_SPARE_POSITION);
        if (nSpare >= m_aSecondInventory.size() || !sink(m_aSecondInventory[nSpare]))
            return false;
        RemoveGoneSpare(nSpare);
        return true;
    }
    if (nPosition < 0 || nPosition >= HERO_EQUIPMENT_SLOTS)
        return false;
    const CEquipment* pWorn = m_Hero.GetEquipmentByKey(nPosition);
    // A conjured weapon is no item of its own.
    if (!pWorn || (IsClassIdOf(pWorn->GetClassId(), CLASS_ID_WEAPON) && pWorn->HasFlag(OBJECT_FLAG_CONJURED_WEAPON)))
        return false;
    CInventoryItem item;
    // Worn equipment is an object and not an inventory item, so an item is built from its
    // template, its block and the entry id kept for the position.
    item.SetEquipment(pWorn->GetParamsId(), pWorn->GetBlock().m_abBytes.data(), m_aEquipped[nPosition].m_nEntryId, 0, 0);
    if (!sink(item))
        return false;
    // Compared with the entry id of the position, so this must run before that id is set to 0
    // below; afterwards the two could no longer match.
    if (nPosition == 1 && m_Hero.m_nRingWeaponTemplate > 0 && m_Hero.m_nRingWeaponTemplate == m_aEquipped[nPosition].m_nEntryId)
        m_Hero.m_nRingWeaponTemplate = 0;
    m_aEquipped[nPosition].m_nEntryId = 0;
    RemoveEquippedItem(nPosition, true, true);
    return true;
}

void CHeroItems::GiveSlotCard(int nSlot, bool bBooster, int32_t nEntryId, bool bAll, const PieceSink& sink)
{
    int nIndex = -1;
    CInventoryItems* pCards = FindSlotCard(nSlot, bBooster, nEntryId, nIndex);
    if (!pCards)
        return;
    CInventoryItems& arrCards = *pCards;
    const int nPieces = bAll ? arrCards[static_cast<size_t>(nIndex)].m_nCount : 1;
    for (int i = 0; i < nPieces; ++i) {
        // Read before the removal: when the last piece goes, the entry goes with it, and the index
        // would then point at another card or past the end.
        const bool bLast = arrCards[static_cast<size_t>(nIndex)].m_nCount <= 1;
        if (!sink(arrCards[static_cast<size_t>(nIndex)]))
            break;
        RemoveOneItem(arrCards, nIndex);
        if (bLast)
            break;
    }
    RecomputeWeight();
    m_Hero.OnMagicSlotsChanged();
}

void CHeroItems::StorePositionInObject(CStoreable* pObject, int nPosition)
{
    if (GivePosition(nPosition, [&](const CInventoryItem& item) { return StoreItemInObject(item, pObject); }))
        MarkDroppedSomething();
}

void CHeroItems::StoreCardInObject(int nSlot, CStoreable* pObject, bool bBooster, int32_t nEntryId, bool bAll)
{
    GiveSlotCard(nSlot, bBooster, nEntryId, bAll, [&](const CInventoryItem& item) { return StoreItemInObject(item, pObject); });
    MarkDroppedSomething();
}

// An id found in the inventory decides first. Otherwise card kind 1 means a card and 2 a booster,
// and nPosition is then a magic slot; for other kinds it is a position of the hero.
void CHeroItems::StoreInObject(CStoreable* pObject, int32_t nEntryId, int nPosition, int nCardKind, bool bAll)
{
    if (nEntryId > 0 && FindInventoryEntry(nEntryId) >= 0)
        StoreEntryInObject(nEntryId, pObject, bAll);
    else if (nCardKind == 1 || nCardKind == 2)
        StoreCardInObject(nPosition, pObject, nCardKind == 2, nEntryId, bAll);
    else
        StorePositionInObject(pObject, nPosition);
}

// Tries shop, container and body in that order, and an object that is none of them returns false.
// Only the container route can set bOpening.
bool CHeroItems::OpenStorage(CStoreable* pObject, bool bForce, bool& bOpening)
{
    bOpening = false;
    if (CShopUnit* pShop = AsShop(pObject))
        return pShop->OpenTrade(&m_Hero, bForce);
    if (CContainer* pContainer = AsContainer(pObject))
        return pContainer->RequestOpen(&m_Hero, true, bForce, bOpening) != 0;
    // A dead body opens when its loot is handed to the hero.
    CUnitBase* pUnit = AsLootedUnit(pObject);
    return pUnit && GiveLootToHero(*pUnit, &m_Hero, bForce) != 0;
}

// The shop hears both sums before they are cleared. They are cleared for other objects as well, so
// the next visit starts from zero.
void CHeroItems::CloseStorage(CStoreable* pObject)
{
    if (CShopUnit* pShop = AsShop(pObject)) {
        pShop->NotifyTrade(&m_Hero, m_nMoneyTallyA, SHOP_EVENT_SPENT);
        pShop->NotifyTrade(&m_Hero, m_nMoneyTallyB, SHOP_EVENT_EARNED);
    } else if (CContainer* pContainer = AsContainer(pObject)) {
        pContainer->OnClosedByUser(&m_Hero);
    } else if (CUnitBase* pUnit = AsLootedUnit(pObject)) {
        NotifyLootTaken(*pUnit, &m_Hero);
    }
    m_nMoneyTallyA = 0;
    m_nMoneyTallyB = 0;
}

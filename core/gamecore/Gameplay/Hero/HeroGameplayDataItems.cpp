// The items of a character not in play: what it carries weighs, and items move between its main
// inventory grid and other item arrays as they do for a hero in play, within its carrying limit.
#include <algorithm>
#include <limits>

#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/InventoryGrid.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"

namespace {

// Pieces the carrying limit still takes of items weighing nPieceWeight each (no limit for weightless
// items); 0 once the limit is reached or when there is none.
int32_t PiecesWithinLimit(int32_t nLimit, int32_t nCarried, int32_t nPieceWeight)
{
    // Weightless pieces leave before the division, which a zero weight would break. The largest
    // int32 stands for no limit, since the callers take the minimum with the amount they want.
    if (nPieceWeight <= 0)
        return std::numeric_limits<int32_t>::max();
    if (nLimit < 1)
        return 0;
    // The subtraction runs in 64 bits and is floored at 0, so a load already above the limit gives
    // 0 rather than a negative count. With limit 100, 70 carried and pieces of 8, 30 / 8 leaves 3
    // pieces.
    return static_cast<int32_t>(std::max<int64_t>(int64_t{nLimit} - nCarried, 0) / nPieceWeight);
}

// The most pieces one grid place holds of the item; 0 when it cannot enter a grid.
int32_t StackLimit(const CInventoryItem& item)
{
    // Cards skip the extents lookup: their stack is bounded only by what the 16-bit count can
    // hold.
    if (item.IsMagicCard())
        return std::numeric_limits<int16_t>::max();
    SItemExtents extents;
    return GetStoredItemExtents(item, extents) ? extents.m_nStackLimit : 0;
}

// The slot object is passed on as the item hands it out, so use the result only while the item is
// alive and unchanged.
SGridItem GridItemOf(const CInventoryItem& item)
{
    return {item.m_nTemplateId, item.m_nStackKey, item.GetSlotObject()};
}

// The sum is formed as int and capped before narrowing, so 32760 + 10 becomes 32767 instead of
// wrapping to a negative count.
int16_t AddCount(int16_t nCount, int32_t nAdded)
{
    return static_cast<int16_t>(std::min<int32_t>(nCount + nAdded, std::numeric_limits<int16_t>::max()));
}

} // namespace

int32_t CHeroGameplayData::GetTotalWeight() const
{
    // The sum is kept in 64 bits and capped at the end, so an extreme load reads as the largest
    // int32 and still counts as over the limit.
    const int64_t nTotal = GetCarriedArraysWeight(m_aInventory, m_aSecondInventory, m_aMagicSlots, m_aAlchemyPot) +
                           GetItemsWeight(m_aEquipped);
    return static_cast<int32_t>(std::min<int64_t>(nTotal, std::numeric_limits<int32_t>::max()));
}

bool CHeroGameplayData::AddItem(const CInventoryItem& item, bool bAll, int& x, int& y, int& nAdded, bool bWeight)
{
    // Cleared before the first return, so a caller can read the count after a refusal too.
    nAdded = 0;
    if (m_nTemplateId == 0)
        return false;
    int nWidth = 0, nHeight = 0;
    GetTemplateGridSize(m_nTemplateId, nWidth, nHeight);
    const int32_t nPieceWeight = GetPieceWeight(item);
    const int32_t nLimit = StackLimit(item);
    if (nLimit < 1)
        return false;
    // A count below 1 passes through unchanged even without bAll; the loop is then skipped and the
    // call returns false with nothing added.
    int32_t nAmount = bAll || item.m_nCount < 1 ? item.m_nCount : 1;
    const SGridItem gridItem = GridItemOf(item);
    SGridPlace place;
    while (nAmount > 0) {
        // The allowance is worked out anew each round because pieces stacked in the round before
        // now weigh too. With limit 100, 70 carried and pieces of 8, an amount of 5 is cut to 3;
        // once a stack has taken 2 of them, 86 is carried and the last one still fits.
        if (bWeight)
            nAmount = std::min(nAmount, PiecesWithinLimit(m_Stats.m_nCarryCapacity, GetTotalWeight(), nPieceWeight));
        if (nAmount < 1)
            return nAdded > 0;
        if (!CanPlaceItemAt(m_aInventory, nWidth, nHeight, gridItem, x, y, place)) {
            if (!FindFreeGridPlace(m_aInventory, nWidth, nHeight, gridItem, place))
                return nAdded > 0;
            x = place.m_nX;
            y = place.m_nY;
        }
        // A negative target means a free place, not a stack. The loop ends with nAmount still to
        // be stored, and the code below makes the new entry at (x, y).
        if (place.m_nTarget < 0)
            break;
        CInventoryItem& stack = m_aInventory[static_cast<size_t>(place.m_nTarget)];
        const int32_t nMoved = std::min(nAmount, nLimit - stack.m_nCount);
        // A stack without room ends the call; going round again with an unchanged amount could
        // repeat forever.
        if (nMoved <= 0)
            return nAdded > 0;
        stack.m_nCount = AddCount(stack.m_nCount, nMoved);
        nAdded += nMoved;
        nAmount -= nMoved;
    }
    if (nAmount < 1)
        return nAdded > 0;

    CInventoryItem added;
    // The id is drawn only once a new entry is certain, so pieces that went onto stacks use up
    // none.
    const int32_t nEntryId = m_nNextEntryId++;
    if (item.m_nKind == ITEM_KIND_EQUIPMENT)
        added.SetEquipment(item.m_nTemplateId, item.GetEquipmentBlock(), nEntryId, static_cast<int16_t>(x),
                           static_cast<int16_t>(y));
    else
        added.SetFromTemplate(item.m_nTemplateId, item.m_strName, item.m_nStackKey, item.GetSlotObject(), nEntryId,
                              static_cast<int16_t>(x), static_cast<int16_t>(y));
    added.m_nCount = static_cast<int16_t>(std::min<int32_t>(nAmount, std::numeric_limits<int16_t>::max()));
    m_aInventory.push_back(std::move(added));
    nAdded += nAmount;
    return true;
}

bool CHeroGameplayData::CanAcceptItem(int nWidth, int nHeight, const CInventoryItems& arrItems, int nIndex,
                                      int32_t& nPlace, bool& bOverWeight, bool& bNoRoom) const
{
    // Room and weight are judged separately, so both reasons can be set at once. An index outside
    // the array is reported as no room.
    bOverWeight = false;
    bNoRoom = false;
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= arrItems.size()) {
        bNoRoom = true;
        return false;
    }
    const CInventoryItem& item = arrItems[static_cast<size_t>(nIndex)];
    const SGridItem gridItem = GridItemOf(item);
    SGridPlace place;
    // A packed place holds x in the low 16 bits and y above them: 0x00020003 is x 3, y 2. The
    // no-place value has to be sorted out before it is unpacked.
    const bool bAtPlace = nPlace != GRID_NO_PLACE &&
                          CanPlaceItemAt(m_aInventory, nWidth, nHeight, gridItem, nPlace & 0xFFFF, nPlace >> 16, place);
    if (bAtPlace || FindFreeGridPlace(m_aInventory, nWidth, nHeight, gridItem, place))
        nPlace = PackGridPlace(place.m_nX, place.m_nY);
    else
        bNoRoom = true;
    const int32_t nPieceWeight = GetPieceWeight(item);
    // Reaching the limit exactly is allowed: with limit 100 and 92 carried, a piece of 8 still
    // goes in and one of 9 does not.
    bOverWeight = nPieceWeight > 0 && int64_t{m_Stats.m_nCarryCapacity} < int64_t{GetTotalWeight()} + nPieceWeight;
    return !bOverWeight && !bNoRoom;
}

bool CHeroGameplayData::TakeItemFrom(CInventoryItems& arrItems, int nIndex, bool bAll, int x, int y)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= arrItems.size())
        return false;
    CInventoryItem& item = arrItems[static_cast<size_t>(nIndex)];
    int nAdded = 0;
    if (!AddItem(item, bAll, x, y, nAdded, true))
        return false;
    // Only what AddItem really took is subtracted, so a partial move leaves the rest behind. The
    // erase ends the life of the item reference and shifts later indices.
    item.m_nCount = static_cast<int16_t>(item.m_nCount - nAdded);
    if (item.m_nCount <= 0)
        arrItems.erase(arrItems.begin() + nIndex);
    return true;
}

int CHeroGameplayData::GiveItemTo(CInventoryItems& arrTarget, int32_t nCapacity, int32_t nEntryId, int nIndex, bool bAll)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_aInventory.size())
        return 0;
    CInventoryItem& item = m_aInventory[static_cast<size_t>(nIndex)];
    int32_t nAmount = !bAll && item.m_nCount > 0 ? 1 : item.m_nCount;
    const int32_t nPieceWeight = GetPieceWeight(item);
    if (nPieceWeight > 0) {
        // The target's remaining capacity decides here, not this character's: capacity 50, a
        // target weighing 35 and pieces of 4 give 15 / 4 = 3 pieces.
        nAmount = std::min<int32_t>(nAmount, static_cast<int32_t>(std::max<int64_t>(
                                                 int64_t{nCapacity} - GetItemsWeight(arrTarget), 0) / nPieceWeight));
        if (nAmount < 1)
            return 0;
    }
    const auto stack = item.IsUnstackable() ? arrTarget.end()
                                            : std::find_if(arrTarget.begin(), arrTarget.end(),
                                                           [&](const CInventoryItem& other) { return item.CanStackWith(other); });
    if (stack != arrTarget.end()) {
        stack->m_nCount = AddCount(stack->m_nCount, nAmount);
    } else {
        CInventoryItem copy = item;
        copy.m_nCount = static_cast<int16_t>(nAmount);
        // The entry id comes from the caller because it has to suit the target array;
        // m_nNextEntryId numbers only this character's own items.
        copy.m_nEntryId = nEntryId;
        arrTarget.push_back(std::move(copy));
    }
    item.m_nCount = static_cast<int16_t>(item.m_nCount - nAmount);
    if (item.m_nCount <= 0)
        m_aInventory.erase(m_aInventory.begin() + nIndex);
    return 1;
}

int CHeroGameplayData::MoveItem(int32_t nEntryId, int x, int y, bool bAll)
{
    int nWidth = 0, nHeight = 0;
    GetTemplateGridSize(m_nTemplateId, nWidth, nHeight);
    return MoveItemInGrid(nEntryId, m_aInventory, m_nNextEntryId, nWidth, nHeight, x, y, bAll);
}

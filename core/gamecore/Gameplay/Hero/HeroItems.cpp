/*
 * Looks up, weighs, lays out and pays out what the hero carries. Lookups hand the hero's own
 * arrays to shared item and grid helpers and give back an index into the array searched. Grid
 * operations first ask the hero's template for the grid size; when a move or rearrangement
 * succeeds, the cached weight is rebuilt and the hero's statistics are invalidated. The weight is
 * summed from the item arrays, the magic slots, the pot and the equipment objects in 64 bits, then
 * capped to 32. Money changes here go through one saturating add, which the gold drop also uses.
 */
#include "gamecore/Gameplay/Hero/HeroItems.h"

#include <algorithm>
#include <limits>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// Null references and objects that are not equipment are skipped, and each piece is weighed by its
// template alone, with no block.
int32_t CarriedEquipmentWeight(const CUnit& unit)
{
    int64_t nTotal = 0;
    for (const CRef<CGeneric>& object : unit.GetItems())
        if (object && IsClassIdOf(object->GetClassId(), CLASS_ID_EQUIPMENT))
            nTotal += GetItemWeight(object->GetParamsId(), nullptr);
    return static_cast<int32_t>(std::min<int64_t>(nTotal, std::numeric_limits<int32_t>::max()));
}

} // namespace

bool CHeroItems::FindMagicCard(uint32_t nTemplateId, int& nSlot, int& nIndex, bool& bBooster) const
{
    const std::vector<CMagicSlot>& arrSlots = m_Hero.GetMagicSlots();
    for (size_t s = 0; s < arrSlots.size(); ++s) {
        // Both lists of a slot are searched before the next slot, so a booster in slot 0 is found
        // ahead of a spell card in slot 1.
        for (const bool bBoosters : {false, true}) {
            const int nFound = FindItemByTemplate(bBoosters ? arrSlots[s].m_arrBoosters : arrSlots[s].m_arrCards, nTemplateId);
            if (nFound >= 0) {
                nSlot = static_cast<int>(s);
                nIndex = nFound;
                bBooster = bBoosters;
                return true;
            }
        }
    }
    nSlot = nIndex = -1;
    bBooster = false;
    return false;
}

// The index is good only until the array changes, since an insertion or removal can shift it; keep
// the entry id across such steps.
int CHeroItems::FindInventoryEntry(int32_t nEntryId) const
{
    return FindItemEntry(m_aInventory, nEntryId);
}

int CHeroItems::FindInventoryItemById(uint32_t nTemplateId) const
{
    return FindItemByTemplate(m_aInventory, nTemplateId);
}

int CHeroItems::FindStackableInventoryItem(uint32_t nTemplateId, int32_t nStackKey, const uint8_t* pBlock) const
{
    return FindStackableItem(m_aInventory, nTemplateId, nStackKey, pBlock);
}

// The index counts from the start of the second array. FindHeroEntryIndex adds the main
// inventory's size: with 5 main entries, spare 1 becomes script index 6.
int CHeroItems::FindSecondInventoryEntry(int32_t nEntryId) const
{
    return FindItemEntry(m_aSecondInventory, nEntryId);
}

int CHeroItems::FindSecondArrayItemById(uint32_t nTemplateId) const
{
    return FindItemByTemplate(m_aSecondInventory, nTemplateId);
}

int CHeroItems::CountStackableItems(uint32_t nTemplateId, int32_t nStackKey, const uint8_t* pBlock,
                                    int32_t& nFirstEntryId) const
{
    nFirstEntryId = -1;
    int nCount = 0;
    for (const CInventoryItem& item : m_aInventory) {
        if (!ItemsStackable(nStackKey, nTemplateId, item, pBlock))
            continue;
        // Entry ids count up from 1, so a negative value means that no match has been seen yet.
        if (nFirstEntryId < 0)
            nFirstEntryId = item.m_nEntryId;
        nCount += item.m_nCount;
    }
    return nCount;
}

int64_t GetCarriedArraysWeight(const CInventoryItems& arrMain, const CInventoryItems& arrSecond,
                               const std::vector<CMagicSlot>& arrSlots, const CInventoryItem (&aPot)[HERO_POT_SLOTS])
{
    // Widening the first operand makes the addition run in 64 bits, so two large weights cannot
    // overflow before the caller caps the total.
    int64_t nTotal = int64_t{GetItemsWeight(arrMain)} + GetItemsWeight(arrSecond);
    for (const CMagicSlot& slot : arrSlots)
        nTotal += int64_t{GetItemsWeight(slot.m_arrCards)} + GetItemsWeight(slot.m_arrBoosters);
    // Pot places are fixed records, not a list, so empty ones are skipped and each filled one is
    // weighed as a one-item range.
    for (const CInventoryItem& item : aPot)
        if (item.m_nKind != ITEM_KIND_NONE)
            nTotal += GetItemsWeight({&item, 1});
    return nTotal;
}

int32_t CHeroItems::ComputeTotalWeight() const
{
    // Worn equipment is weighed through the hero's objects; m_aEquipped only remembers entry ids
    // and grid places and adds nothing here.
    const int64_t nTotal = GetCarriedArraysWeight(m_aInventory, m_aSecondInventory, m_Hero.GetMagicSlots(),
                                                  m_aAlchemyPot) +
                           CarriedEquipmentWeight(m_Hero);
    return static_cast<int32_t>(std::min<int64_t>(nTotal, std::numeric_limits<int32_t>::max()));
}

void CHeroItems::RecomputeWeight()
{
    // The new weight is stored before the statistics are invalidated, so a recalculation that
    // reads it cannot meet the old value.
    m_nTotalWeight = ComputeTotalWeight();
    m_Hero.InvalidateStats();
}

void GetTemplateGridSize(uint32_t nTemplateId, int& nWidth, int& nHeight)
{
    nWidth = HERO_DEFAULT_GRID_SIZE;
    nHeight = HERO_DEFAULT_GRID_SIZE;
    const CUpdateInfo* pInfo = GetUpdateInfo(nTemplateId);
    const auto* pSize = pInfo ? pInfo->GetArray<int32_t>(HERO_WORD_GRID_SIZE) : nullptr;
    // Both sizes are replaced together or not at all: a list of 12 and 8 gives 12 by 8, while a
    // list holding only 12 leaves 10 by 10.
    if (pSize && pSize->GetCount() >= 2) {
        nWidth = pSize->GetData()[0];
        nHeight = pSize->GetData()[1];
    }
}

void CHeroItems::GetGridSize(int& nWidth, int& nHeight) const
{
    GetTemplateGridSize(m_Hero.GetParamsId(), nWidth, nHeight);
}

bool CHeroItems::CanPlaceInInventoryAt(const SGridItem& item, int x, int y, SGridPlace& place) const
{
    int nWidth = 0, nHeight = 0;
    GetGridSize(nWidth, nHeight);
    return CanPlaceItemAt(m_aInventory, nWidth, nHeight, item, x, y, place);
}

bool CHeroItems::FindFreeGridPlace(const SGridItem& item, SGridPlace& place) const
{
    int nWidth = 0, nHeight = 0;
    GetGridSize(nWidth, nHeight);
    // The leading colons are needed: inside the class the plain name finds this member, which
    // hides the free function.
    return ::FindFreeGridPlace(m_aInventory, nWidth, nHeight, item, place);
}

int CHeroItems::MoveInventoryItem(int32_t nEntryId, int x, int y, bool bAll)
{
    int nWidth = 0, nHeight = 0;
    GetGridSize(nWidth, nHeight);
    if (!MoveItemInGrid(nEntryId, m_aInventory, m_nNextEntryId, nWidth, nHeight, x, y, bAll))
        return 0;
    RecomputeWeight();
    return 1;
}

int CHeroItems::ArrangeInventory()
{
    int nWidth = 0, nHeight = 0;
    GetGridSize(nWidth, nHeight);
    if (!ArrangeInventoryGrid(m_aInventory, nWidth, nHeight))
        return 0;
    RecomputeWeight();
    return 1;
}

void CHeroItems::AddMoney(int64_t nAmount)
{
    // The sum is clamped before narrowing: 2,000,000,000 plus 500,000,000 is stored as
    // 2,147,483,647, and 30 with -50 becomes 0.
    const int64_t nMoney = std::clamp<int64_t>(int64_t{m_nMoney} + nAmount, 0, std::numeric_limits<int32_t>::max());
    m_nMoney = static_cast<int32_t>(nMoney);
}

void CHeroItems::DropMoney(int32_t nAmount)
{
    // A request above the purse drops what is there: 250 asked with 100 held gives 100.
    const int32_t nDropped = std::min(nAmount, m_nMoney);
    const uint32_t nGold = GetSpecialUpdateParams(SPECIAL_UPDATE_GOLD);
    CSPoint3D place{};
    uint8_t nDirection = 0;
    // The place search comes last, so it runs only when there is gold to drop and a template for
    // it; no money has moved yet.
    if (nAmount < 0 || nDropped <= 0 || nGold == 0 || !FindDropPlace(true, place, nDirection, false))
        return;
    CRef<CGeneric> object(CreateObjectFromParams(nGold, 255, -1));
    auto* pGold = dynamic_cast<CSpecialArtefact*>(object.Get());
    if (!pGold)
        return;
    pGold->BindParams(nGold);
    const uint8_t anDir[3] = {nDirection, 0, 0};
    pGold->PlaceInLevel(m_Hero.GetLevel(), place, anDir, 0, 0, 0);
    // The purse is charged only once the object lies in the level, and with the same amount the
    // object receives, so gold is neither made nor lost.
    if (pGold->IsGold()) {
        pGold->SetGoldAmount(nDropped);
        AddMoney(-int64_t{nDropped});
    }
    MarkDroppedSomething();
}

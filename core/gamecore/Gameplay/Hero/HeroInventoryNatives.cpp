// The script natives that give, find, count and take the hero's items by template name or by place, and
// find its keys. A script sees the hero's items as one entry index space: the main inventory's entries
// first, then the spare weapons of the second array. Each native checks its hero word first and gives its
// neutral answer for a word that is no live hero, a null or unknown name and an index outside the space.
#include <algorithm>
#include <climits>

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptRoutineSource.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// A key is a special item whose block has type 2 in word 9, its level in word 15 and its bits in word 16.
constexpr int HERO_KEY_WORD_TYPE = 9;
constexpr int32_t HERO_KEY_TYPE = 2;
constexpr int HERO_KEY_WORD_LEVEL = 15;
constexpr int HERO_KEY_WORD_BITS = 16;

// The template a script names; 0 for a null text or an unknown name.
uint32_t NamedItemTemplate(uint32_t nName)
{
    const char* szName = GetScriptText(nName, GetRunningNative());
    uint32_t nTemplateId = 0;
    return szName && FindUpdateIdByName(szName, nTemplateId) ? nTemplateId : 0;
}

// The entry at an index of the entry index space; null outside it.
CInventoryItem* HeroEntryAt(CHero& hero, int32_t nIndex)
{
    CHeroItems& items = hero.GetHeroItems();
    const auto nMain = static_cast<int32_t>(items.m_aInventory.size());
    if (nIndex < 0)
        return nullptr;
    if (nIndex < nMain)
        return &items.m_aInventory[static_cast<size_t>(nIndex)];
    const auto nSpare = static_cast<size_t>(nIndex - nMain);
    return nSpare < items.m_aSecondInventory.size() ? &items.m_aSecondInventory[nSpare] : nullptr;
}

// ---- giving, finding and taking by template name ----

// The item an object-id text names goes to the hero: 1 when it went into the inventory (gold into the
// money) or, with bDrop, lies beside the hero; the entry that took it and the object on the ground go to
// the outputs a script passes.
int32_t GiveHeroItem(uint32_t nHero, uint32_t nText, int32_t bDrop, int32_t* pEntryId, uint32_t* pDropped)
{
    CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    const char* szText = pHero ? GetScriptText(nText, GetRunningNative()) : nullptr;
    SUnitCreateParams record;
    InitUnitCreateParams(record);
    if (!szText || !ParseScriptObjectId(szText, record))
        return 0;
    int32_t nEntryId = 0;
    CRef<CStoreable> dropped;
    const bool bGiven = pHero->GetHeroItems().AddItemFromRecord(record, bDrop != 0, nEntryId, dropped);
    if (pEntryId)
        *pEntryId = nEntryId;
    if (pDropped)
        AssignScriptObjectVariable(*pDropped, dropped.Get());
    return bGiven ? 1 : 0;
}

int32_t GiveHeroItemPlain(uint32_t nHero, uint32_t nText, int32_t bDrop)
{
    return GiveHeroItem(nHero, nText, bDrop, nullptr, nullptr);
}

// What the hero's items answer about the named template (whether the hero has such an item, how many);
// with bAlso the magic slots and the carried equipment count too. 0 for no hero or no such template.
template <int (CHeroItems::*Ask)(uint32_t, bool) const>
int32_t AskHeroItems(uint32_t nHero, uint32_t nName, int32_t bAlso)
{
    const CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    const uint32_t nTemplateId = pHero ? NamedItemTemplate(nName) : 0;
    return nTemplateId ? (pHero->GetHeroItems().*Ask)(nTemplateId, bAlso != 0) : 0;
}

template <int (CHeroItems::*Ask)(uint32_t, bool) const> int32_t AskHeroItemsAnywhere(uint32_t nHero, uint32_t nName)
{
    return AskHeroItems<Ask>(nHero, nName, 1);
}

// Up to nCount items of the template leave the hero: bit 0 when the inventory or the spare weapons gave,
// bit 1 when a magic slot or the carried equipment did.
int32_t RemoveHeroItems(uint32_t nHero, uint32_t nName, int32_t bDrop, int32_t bAlso, int32_t nCount)
{
    CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    const uint32_t nTemplateId = pHero ? NamedItemTemplate(nName) : 0;
    return nTemplateId ? pHero->GetHeroItems().RemoveItemsOfTemplate(nTemplateId, bDrop != 0, bAlso != 0, nCount) : 0;
}

int32_t RemoveHeroItem(uint32_t nHero, uint32_t nName, int32_t bDrop, int32_t bAlso)
{
    return RemoveHeroItems(nHero, nName, bDrop, bAlso, 1);
}

int32_t RemoveHeroItemAnywhere(uint32_t nHero, uint32_t nName, int32_t bDrop)
{
    return RemoveHeroItems(nHero, nName, bDrop, 1, 1);
}

// Room on the hero's grid for one item of the template.
int32_t HeroHasRoomFor(uint32_t nHero, uint32_t nName)
{
    const CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    const uint32_t nTemplateId = pHero ? NamedItemTemplate(nName) : 0;
    SGridPlace place;
    return nTemplateId && pHero->GetHeroItems().FindFreeGridPlace({nTemplateId, -1, nullptr}, place) ? 1 : 0;
}

// ---- the entry index space ----

// Pieces of a main entry, or the whole spare weapon, at the index: 1, or 0 outside the space.
int32_t RemoveHeroEntryAt(uint32_t nHero, int32_t nIndex, int32_t nCount, int32_t bDrop)
{
    CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    if (!pHero || !HeroEntryAt(*pHero, nIndex))
        return 0;
    CHeroItems& items = pHero->GetHeroItems();
    const auto nMain = static_cast<int32_t>(items.m_aInventory.size());
    if (nIndex < nMain)
        items.RemoveInventoryItems(nIndex, nCount, bDrop != 0);
    else
        items.RemoveSecondArrayEntry(nIndex - nMain, bDrop != 0);
    return 1;
}

int32_t CountHeroPieces(uint32_t nHero)
{
    const CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    if (!pHero)
        return 0;
    const CHeroItems& items = pHero->GetHeroItems();
    int64_t nCount = 0;
    for (const CInventoryItems* pItems : {&items.m_aInventory, &items.m_aSecondInventory}) {
        for (const CInventoryItem& item : *pItems)
            nCount += item.m_nCount;
    }
    return static_cast<int32_t>(std::min<int64_t>(nCount, INT32_MAX));
}

int32_t CountHeroEntries(uint32_t nHero)
{
    const CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    if (!pHero)
        return 0;
    const CHeroItems& items = pHero->GetHeroItems();
    return static_cast<int32_t>(items.m_aInventory.size() + items.m_aSecondInventory.size());
}

// The index of the entry with the id; -1 when the hero has none.
int32_t FindHeroEntryIndex(uint32_t nHero, int32_t nEntryId)
{
    const CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    if (!pHero)
        return -1;
    const CHeroItems& items = pHero->GetHeroItems();
    if (const int nIndex = items.FindInventoryEntry(nEntryId); nIndex >= 0)
        return nIndex;
    const int nSpare = items.FindSecondInventoryEntry(nEntryId);
    return nSpare >= 0 ? static_cast<int32_t>(items.m_aInventory.size()) + nSpare : -1;
}

// The equipment slot whose record remembers the entry id; a record without an item remembers id 0, which
// names no entry.
int32_t FindEquipmentSlotOfEntry(uint32_t nHero, int32_t nEntryId)
{
    const CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    if (!pHero || nEntryId <= 0)
        return -1;
    const CInventoryItem* pSlots = pHero->GetHeroItems().m_aEquipped;
    const CInventoryItem* pFound =
        std::find_if(pSlots, pSlots + HERO_EQUIPMENT_SLOTS,
                     [nEntryId](const CInventoryItem& slot) { return slot.m_nEntryId == nEntryId; });
    return pFound == pSlots + HERO_EQUIPMENT_SLOTS ? -1 : static_cast<int32_t>(pFound - pSlots);
}

uint32_t GetHeroEntryName(uint32_t nHero, int32_t nIndex)
{
    CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    const CInventoryItem* pItem = pHero ? HeroEntryAt(*pHero, nIndex) : nullptr;
    return pItem ? GetTemplateNameText(pItem->m_nTemplateId) : GetNeutralScriptText();
}

int32_t GetHeroEntryCount(uint32_t nHero, int32_t nIndex)
{
    CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    const CInventoryItem* pItem = pHero ? HeroEntryAt(*pHero, nIndex) : nullptr;
    return pItem ? pItem->m_nCount : 0;
}

// The equipment block of an entry that is equipment and no magic card; null for anything else.
uint32_t GetHeroEntryBlock(uint32_t nHero, int32_t nIndex)
{
    CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    CInventoryItem* pItem = pHero ? HeroEntryAt(*pHero, nIndex) : nullptr;
    return pItem && !pItem->IsMagicCard() ? GuestWord(pItem->GetEquipmentBlock()) : 0;
}

// ---- keys of the main inventory ----

// What a key must open: with bAnyBit one of the bits (or no bits on either side), else exactly the bits;
// a level equal to nLevel when bCompare and bExact agree, else at least nLevel (bExact alone) or at most
// nLevel (bCompare alone).
struct SHeroKeyQuery {
    int32_t nBits = 0;
    bool bAnyBit = false;
    int32_t nLevel = INT32_MIN;
    bool bCompare = false;
    bool bExact = true;
};

bool IsMatchingHeroKey(const CInventoryItem& item, const SHeroKeyQuery& query)
{
    if (item.m_nKind != ITEM_KIND_SPECIAL || GetItemBlockWord(item, HERO_KEY_WORD_TYPE) != HERO_KEY_TYPE)
        return false;
    const int32_t nBits = GetItemBlockWord(item, HERO_KEY_WORD_BITS);
    const int32_t nLevel = GetItemBlockWord(item, HERO_KEY_WORD_LEVEL);
    const bool bBits =
        query.bAnyBit ? (query.nBits & nBits) != 0 || (query.nBits == 0 && nBits == 0) : query.nBits == nBits;
    if (query.bCompare == query.bExact)
        return bBits && nLevel == query.nLevel;
    return bBits && (query.bExact ? nLevel >= query.nLevel : nLevel <= query.nLevel);
}

SHeroKeyQuery HeroKeyQuery(int32_t nBits, int32_t bAnyBit, int32_t nLevel, int32_t bCompare, int32_t bExact)
{
    return {nBits, bAnyBit != 0, nLevel, bCompare != 0, bExact != 0};
}

int32_t CountHeroKeys(uint32_t nHero, int32_t nBits, int32_t bAnyBit, int32_t nLevel, int32_t bCompare, int32_t bExact)
{
    const CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    if (!pHero)
        return 0;
    const SHeroKeyQuery query = HeroKeyQuery(nBits, bAnyBit, nLevel, bCompare, bExact);
    int64_t nCount = 0;
    for (const CInventoryItem& item : pHero->GetHeroItems().m_aInventory)
        nCount += IsMatchingHeroKey(item, query) ? item.m_nCount : 0;
    return static_cast<int32_t>(std::min<int64_t>(nCount, INT32_MAX));
}

int32_t CountHeroKeysOfAnyLevel(uint32_t nHero, int32_t nBits, int32_t bAnyBit)
{
    return CountHeroKeys(nHero, nBits, bAnyBit, INT32_MIN, 0, 1);
}

// The first matching key: its index, bits and level go to the outputs, all three of which a script must
// pass.
int32_t FindHeroKey(uint32_t nHero, int32_t nBits, int32_t bAnyBit, int32_t nLevel, int32_t bCompare, int32_t bExact,
                    int32_t* pIndex, int32_t* pKeyBits, int32_t* pKeyLevel)
{
    const CHero* pHero = GetScriptWorldObjectAs<CHero>(nHero);
    if (!pHero || !pIndex || !pKeyBits || !pKeyLevel)
        return 0;
    const SHeroKeyQuery query = HeroKeyQuery(nBits, bAnyBit, nLevel, bCompare, bExact);
    const CInventoryItems& arrItems = pHero->GetHeroItems().m_aInventory;
    const auto found = std::find_if(arrItems.begin(), arrItems.end(),
                                    [&query](const CInventoryItem& item) { return IsMatchingHeroKey(item, query); });
    if (found == arrItems.end())
        return 0;
    *pIndex = static_cast<int32_t>(found - arrItems.begin());
    *pKeyBits = GetItemBlockWord(*found, HERO_KEY_WORD_BITS);
    *pKeyLevel = GetItemBlockWord(*found, HERO_KEY_WORD_LEVEL);
    return 1;
}

int32_t FindHeroKeyOfAnyLevel(uint32_t nHero, int32_t nBits, int32_t bAnyBit, int32_t* pIndex, int32_t* pKeyBits,
                              int32_t* pKeyLevel)
{
    return FindHeroKey(nHero, nBits, bAnyBit, INT32_MIN, 0, 1, pIndex, pKeyBits, pKeyLevel);
}

const SScriptRoutine HERO_INVENTORY_ROUTINES[] = {
    {"N1566", NativeCallback<&FindHeroKey>()},
    {"N1567", NativeCallback<&FindHeroKeyOfAnyLevel>()},
    {"N1568", NativeCallback<&CountHeroKeys>()},
    {"N1569", NativeCallback<&CountHeroKeysOfAnyLevel>()},
    {"N1570", NativeCallback<&GetHeroEntryBlock>()},
    {"N1571", NativeCallback<&GetHeroEntryCount>()},
    {"N1572", NativeCallback<&GetHeroEntryName>()},
    {"N1573", NativeCallback<&FindEquipmentSlotOfEntry>()},
    {"N1574", NativeCallback<&FindHeroEntryIndex>()},
    {"N1575", NativeCallback<&HeroHasRoomFor>()},
    {"N1576", NativeCallback<&CountHeroEntries>()},
    {"N1577", NativeCallback<&CountHeroPieces>()},
    {"N1578", NativeCallback<&AskHeroItems<&CHeroItems::CountItemsOfTemplate>>()},
    {"N1579", NativeCallback<&AskHeroItemsAnywhere<&CHeroItems::CountItemsOfTemplate>>()},
    {"N1580", NativeCallback<&RemoveHeroEntryAt>()},
    {"N1581", NativeCallback<&RemoveHeroItems>()},
    {"N1582", NativeCallback<&RemoveHeroItem>()},
    {"N1583", NativeCallback<&RemoveHeroItemAnywhere>()},
    {"N1584", NativeCallback<&AskHeroItems<&CHeroItems::HasItemOfTemplate>>()},
    {"N1585", NativeCallback<&AskHeroItemsAnywhere<&CHeroItems::HasItemOfTemplate>>()},
    {"N1586", NativeCallback<&GiveHeroItem>()},
    {"N1587", NativeCallback<&GiveHeroItemPlain>()},
};

const SScriptRoutine* GetHeroInventoryRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(HERO_INVENTORY_ROUTINES));
    return HERO_INVENTORY_ROUTINES;
}

const CScriptRoutineSource s_heroInventoryRoutines(&GetHeroInventoryRoutines);

} // namespace

// The script natives that fill a shop's stock, a container's contents and a unit's two loot lists from an
// object-id text: each checks its object's class, parses the text and adds one piece of the item it names.
// A wrong object, a text that does not parse or a template that is no item answers -1. A unit's loot also
// fills from its params loot list. The container's contents and the loot lists answer whether they hold
// plain items of a template and how many, count all their pieces, give up one piece of a template and are
// emptied, through one family of routines over the owner's array. A shop's buy and sell factors by price
// category, its stock's names and whether it trades are read and set here too, and its stock goes through
// the same family of routines.
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/ScriptRoutineSource.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

int32_t AddFromText(uint32_t nText, CInventoryItems& arrItems, int32_t& nEntryCounter)
{
    const char* szText = GetScriptText(nText, GetRunningNative());
    SUnitCreateParams description;
    InitUnitCreateParams(description);
    if (!szText || !ParseScriptObjectId(szText, description))
        return -1;
    return BuildItemsFromTemplateEntry(description, arrItems, nEntryCounter);
}

int32_t AddShopItem(uint32_t nShop, uint32_t nText)
{
    auto* pShop = GetScriptWorldObjectAs<CShopUnit>(nShop);
    return pShop ? AddFromText(nText, pShop->GetStock(), pShop->GetNextEntryId()) : -1;
}

int32_t AddContainerItem(uint32_t nContainer, uint32_t nText)
{
    auto* pContainer = static_cast<CContainer*>(GetScriptWorldObject(nContainer, CLASS_ID_CONTAINER));
    return pContainer ? AddFromText(nText, pContainer->GetItems(), pContainer->GetNextEntryId()) : -1;
}

// Both lists take their entry ids from the unit's one counter.
template <int List> int32_t AddUnitLootItem(uint32_t nUnit, uint32_t nText)
{
    auto* pUnit = static_cast<CUnitBase*>(GetScriptWorldObject(nUnit, CLASS_ID_UNIT_BASE));
    if (!pUnit)
        return -1;
    // The unit's counter hands out one id; a piece that stacks leaves it unused, which no entry minds.
    int32_t nEntryId = pUnit->TakeLootEntryId();
    return AddFromText(nText, pUnit->GetLoot(List), nEntryId);
}

// The unit's params loot list, its first nMaximum templates (all when negative), into its loot; the
// number of templates used.
int32_t FillUnitLoot(uint32_t nUnit, int32_t nMaximum)
{
    auto* pUnit = static_cast<CUnitBase*>(GetScriptWorldObject(nUnit, CLASS_ID_UNIT_BASE));
    return pUnit ? pUnit->FillLootFromParams(nMaximum) : 0;
}

int32_t FillAllUnitLoot(uint32_t nUnit)
{
    return FillUnitLoot(nUnit, -1);
}

// ---- the item-array family: one routine per operation over the owner's array ----

// The array of the owner at a script word; null for a word that is no object of the owner's class.
using ItemArrayFn = CInventoryItems* (*)(uint32_t nObject);

CInventoryItems* ContainerItems(uint32_t nContainer)
{
    auto* pContainer = static_cast<CContainer*>(GetScriptWorldObject(nContainer, CLASS_ID_CONTAINER));
    return pContainer ? &pContainer->GetItems() : nullptr;
}

CInventoryItems* ShopStock(uint32_t nShop)
{
    auto* pShop = GetScriptWorldObjectAs<CShopUnit>(nShop);
    return pShop ? &pShop->GetStock() : nullptr;
}

template <int List> CInventoryItems* UnitLoot(uint32_t nUnit)
{
    auto* pUnit = static_cast<CUnitBase*>(GetScriptWorldObject(nUnit, CLASS_ID_UNIT_BASE));
    return pUnit ? &pUnit->GetLoot(List) : nullptr;
}

// Index of the first entry that takes a plain piece of the named template; -1 for none.
int FindPlainEntry(const CInventoryItems& arrItems, uint32_t nName)
{
    const uint32_t nTemplate = GetScriptTemplateId(nName, GetRunningNative());
    return nTemplate ? FindStackableItem(arrItems, nTemplate, -1, nullptr) : -1;
}

template <ItemArrayFn Items> int32_t HasPlainItem(uint32_t nObject, uint32_t nName)
{
    const CInventoryItems* pItems = Items(nObject);
    return pItems && FindPlainEntry(*pItems, nName) >= 0 ? 1 : 0;
}

template <ItemArrayFn Items> int32_t CountPlainItemsNamed(uint32_t nObject, uint32_t nName)
{
    const CInventoryItems* pItems = Items(nObject);
    const uint32_t nTemplate = pItems ? GetScriptTemplateId(nName, GetRunningNative()) : 0;
    return nTemplate ? CountPlainItems(*pItems, nTemplate) : 0;
}

template <ItemArrayFn Items> int32_t CountAllItems(uint32_t nObject)
{
    const CInventoryItems* pItems = Items(nObject);
    if (!pItems)
        return 0;
    int32_t nTotal = 0;
    for (const CInventoryItem& item : *pItems)
        nTotal += item.m_nCount;
    return nTotal;
}

template <ItemArrayFn Items> void RemoveOnePlainItem(uint32_t nObject, uint32_t nName)
{
    CInventoryItems* pItems = Items(nObject);
    if (const int nIndex = pItems ? FindPlainEntry(*pItems, nName) : -1; nIndex >= 0)
        RemoveOneItem(*pItems, nIndex);
}

template <ItemArrayFn Items> void ClearItems(uint32_t nObject)
{
    if (CInventoryItems* pItems = Items(nObject))
        pItems->clear();
}

// ---- a shop's price factors by category (the buy table first) and the names of its stock ----

constexpr int PRICE_CATEGORIES = 15;
constexpr int32_t NEUTRAL_PRICE_FACTOR = 100;

template <bool Sell> int32_t GetShopFactor(uint32_t nShop, int32_t nCategory)
{
    const auto* pShop = GetScriptWorldObjectAs<CShopUnit>(nShop);
    if (!pShop)
        return 0;
    return Sell ? pShop->GetSellFactor(nCategory) : pShop->GetBuyFactor(nCategory);
}

// Each table keeps 16 bits; a category outside the tables changes nothing.
template <bool Sell> void SetShopFactor(uint32_t nShop, int32_t nCategory, int32_t nPercent)
{
    auto* pShop = GetScriptWorldObjectAs<CShopUnit>(nShop);
    if (!pShop || nCategory < 0 || nCategory >= PRICE_CATEGORIES)
        return;
    const auto nBuy = static_cast<int16_t>(Sell ? pShop->GetBuyFactor(nCategory) : nPercent);
    const auto nSell = static_cast<int16_t>(Sell ? nPercent : pShop->GetSellFactor(nCategory));
    pShop->SetFactors(nCategory, nBuy, nSell);
}

// The template name of a stock entry; the shared empty text for a bad index or a word that is no shop.
uint32_t GetShopStockName(uint32_t nShop, int32_t nIndex)
{
    auto* pShop = GetScriptWorldObjectAs<CShopUnit>(nShop);
    if (!pShop || nIndex < 0 || nIndex >= static_cast<int32_t>(pShop->GetStock().size()))
        return GetNeutralScriptText();
    return GetTemplateNameText(pShop->GetStock()[nIndex].m_nTemplateId);
}

int32_t DoesShopTrade(uint32_t nShop)
{
    const auto* pShop = GetScriptWorldObjectAs<CShopUnit>(nShop);
    return pShop && pShop->Trades() ? 1 : 0;
}

void SetShopTrades(uint32_t nShop, int32_t bOn)
{
    if (auto* pShop = GetScriptWorldObjectAs<CShopUnit>(nShop))
        pShop->SetTrades(bOn != 0);
}

// ---- a shop's stock by index and its trade script ----

void RemoveStockItemAt(uint32_t nShop, int32_t nIndex)
{
    if (CInventoryItems* pStock = ShopStock(nShop))
        RemoveOneItem(*pStock, nIndex);
}

// The own block of a stock entry of equipment, which scripts read and write in place; 0 for a magic card,
// another kind or a bad index.
uint32_t GetStockItemBlock(uint32_t nShop, int32_t nIndex)
{
    CInventoryItems* pStock = ShopStock(nShop);
    if (!pStock || nIndex < 0 || nIndex >= static_cast<int32_t>(pStock->size()))
        return 0;
    CInventoryItem& item = (*pStock)[static_cast<size_t>(nIndex)];
    return item.IsMagicCard() ? 0 : GuestWord(item.GetEquipmentBlock());
}

void SetShopTradeScript(uint32_t nShop, int32_t nScript)
{
    if (auto* pShop = GetScriptWorldObjectAs<CShopUnit>(nShop))
        pShop->SetTradeScript(nScript);
}

const SScriptRoutine ITEM_ARRAY_ROUTINES[] = {
    {"N1515", NativeCallback<&GetShopFactor<true>>()},
    {"N1516", NativeCallback<&SetShopFactor<true>>()},
    {"N1517", NativeCallback<&GetShopFactor<false>>()},
    {"N1518", NativeCallback<&SetShopFactor<false>>()},
    {"N1522", NativeCallback<&GetShopStockName>()},
    {"N1519", NativeCallback<&DoesShopTrade>()},
    {"N1520", NativeCallback<&SetShopTrades>()},
    {"N1514", NativeCallback<&SetShopTradeScript>()},
    {"N1521", NativeCallback<&GetStockItemBlock>()},
    {"N1523", NativeCallback<&CountAllItems<&ShopStock>>()},
    {"N1524", NativeCallback<&CountPlainItemsNamed<&ShopStock>>()},
    {"N1525", NativeCallback<&ClearItems<&ShopStock>>()},
    {"N1526", NativeCallback<&RemoveStockItemAt>()},
    {"N1527", NativeCallback<&RemoveOnePlainItem<&ShopStock>>()},
    {"N1528", NativeCallback<&HasPlainItem<&ShopStock>>()},
    {"AddShopItem", NativeCallback<&AddShopItem>()},
    {"AddContainerItem", NativeCallback<&AddContainerItem>()},
    {"AddUnitLootItem", NativeCallback<&AddUnitLootItem<0>>()},
    {"N1441", NativeCallback<&AddUnitLootItem<1>>()},
    {"N1440", NativeCallback<&HasPlainItem<&UnitLoot<1>>>()},
    {"N1439", NativeCallback<&CountPlainItemsNamed<&UnitLoot<1>>>()},
    {"N1438", NativeCallback<&CountAllItems<&UnitLoot<1>>>()},
    {"N1437", NativeCallback<&RemoveOnePlainItem<&UnitLoot<1>>>()},
    {"N1436", NativeCallback<&ClearItems<&UnitLoot<1>>>()},
    {"N1447", NativeCallback<&HasPlainItem<&UnitLoot<0>>>()},
    {"N1446", NativeCallback<&CountPlainItemsNamed<&UnitLoot<0>>>()},
    {"N1445", NativeCallback<&CountAllItems<&UnitLoot<0>>>()},
    {"N1444", NativeCallback<&RemoveOnePlainItem<&UnitLoot<0>>>()},
    {"N1443", NativeCallback<&ClearItems<&UnitLoot<0>>>()},
    {"N1456", NativeCallback<&HasPlainItem<&ContainerItems>>()},
    {"N1455", NativeCallback<&CountPlainItemsNamed<&ContainerItems>>()},
    {"N1454", NativeCallback<&CountAllItems<&ContainerItems>>()},
    {"N1453", NativeCallback<&RemoveOnePlainItem<&ContainerItems>>()},
    {"N1452", NativeCallback<&ClearItems<&ContainerItems>>()},
    {"FillUnitLoot", NativeCallback<&FillUnitLoot>()},
    {"FillAllUnitLoot", NativeCallback<&FillAllUnitLoot>()},
};

const SScriptRoutine* GetItemArrayRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(ITEM_ARRAY_ROUTINES));
    return ITEM_ARRAY_ROUTINES;
}

const CScriptRoutineSource s_itemArrayRoutines(&GetItemArrayRoutines);

} // namespace

// The script natives that fill a shop's stock, a container's contents and a unit's loot from an object-id
// text: each checks its object's class, parses the text and adds one piece of the item it names. A wrong
// object, a text that does not parse or a template that is no item answers -1. A unit's loot also fills
// from its params loot list. A shop's buy and sell factors by price category, its stock's names and
// whether it trades are read and set here too, and its stock is counted, searched and emptied by name.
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
    if (!szText || !ParseObjectId(szText, description))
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

int32_t AddUnitLootItem(uint32_t nUnit, uint32_t nText)
{
    auto* pUnit = static_cast<CUnitBase*>(GetScriptWorldObject(nUnit, CLASS_ID_UNIT_BASE));
    if (!pUnit)
        return -1;
    // The unit's counter hands out one id; a piece that stacks leaves it unused, which no entry minds.
    int32_t nEntryId = pUnit->TakeLootEntryId();
    return AddFromText(nText, pUnit->GetLoot(0), nEntryId);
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
    const CUpdateInfo* pInfo = GetUpdateInfo(pShop->GetStock()[nIndex].m_nTemplateId);
    return pInfo ? GuestWord(pInfo->GetName().GetText()) : GetNeutralScriptText();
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

// ---- an item array counted, searched and emptied by template name ----

// The entry that stacks with a plain item of the named template; -1 for none or an unknown name.
int FindPlainEntry(const CInventoryItems& arrItems, uint32_t nText)
{
    const uint32_t nTemplateId = GetScriptTemplateId(nText, GetRunningNative());
    return nTemplateId ? FindStackableItem(arrItems, nTemplateId, -1, nullptr) : -1;
}

int32_t HasPlainItem(const CInventoryItems* pItems, uint32_t nText)
{
    return pItems && FindPlainEntry(*pItems, nText) >= 0 ? 1 : 0;
}

int32_t CountPlainItemsNamed(const CInventoryItems* pItems, uint32_t nText)
{
    const uint32_t nTemplateId = pItems ? GetScriptTemplateId(nText, GetRunningNative()) : 0;
    return nTemplateId ? CountPlainItems(*pItems, nTemplateId) : 0;
}

int32_t CountAllItems(const CInventoryItems* pItems)
{
    if (!pItems)
        return 0;
    int32_t nTotal = 0;
    for (const CInventoryItem& item : *pItems)
        nTotal += item.m_nCount;
    return nTotal;
}

void RemoveOnePlainItem(CInventoryItems* pItems, uint32_t nText)
{
    const int nIndex = pItems ? FindPlainEntry(*pItems, nText) : -1;
    if (nIndex >= 0)
        RemoveOneItem(*pItems, nIndex);
}

// ---- a shop's stock ----

CInventoryItems* ShopStock(uint32_t nShop)
{
    auto* pShop = GetScriptWorldObjectAs<CShopUnit>(nShop);
    return pShop ? &pShop->GetStock() : nullptr;
}

int32_t HasStockItem(uint32_t nShop, uint32_t nText)
{
    return HasPlainItem(ShopStock(nShop), nText);
}

int32_t CountStockItems(uint32_t nShop, uint32_t nText)
{
    return CountPlainItemsNamed(ShopStock(nShop), nText);
}

int32_t CountAllStock(uint32_t nShop)
{
    return CountAllItems(ShopStock(nShop));
}

void RemoveStockItem(uint32_t nShop, uint32_t nText)
{
    RemoveOnePlainItem(ShopStock(nShop), nText);
}

void RemoveStockItemAt(uint32_t nShop, int32_t nIndex)
{
    if (CInventoryItems* pStock = ShopStock(nShop))
        RemoveOneItem(*pStock, nIndex);
}

void ClearStock(uint32_t nShop)
{
    if (CInventoryItems* pStock = ShopStock(nShop))
        pStock->clear();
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
    {"N1523", NativeCallback<&CountAllStock>()},
    {"N1524", NativeCallback<&CountStockItems>()},
    {"N1525", NativeCallback<&ClearStock>()},
    {"N1526", NativeCallback<&RemoveStockItemAt>()},
    {"N1527", NativeCallback<&RemoveStockItem>()},
    {"N1528", NativeCallback<&HasStockItem>()},
    {"AddShopItem", NativeCallback<&AddShopItem>()},
    {"AddContainerItem", NativeCallback<&AddContainerItem>()},
    {"AddUnitLootItem", NativeCallback<&AddUnitLootItem>()},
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

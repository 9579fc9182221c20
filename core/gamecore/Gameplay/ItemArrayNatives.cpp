// The script natives that fill a shop's stock, a container's contents and a unit's loot from an object-id
// text: each checks its object's class, parses the text and adds one piece of the item it names. A wrong
// object, a text that does not parse or a template that is no item answers -1. A unit's loot also fills
// from its params loot list. A shop's buy and sell factors by price category, its stock's names and
// whether it trades are read and set here too.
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

const SScriptRoutine ITEM_ARRAY_ROUTINES[] = {
    {"N1515", NativeCallback<&GetShopFactor<true>>()},
    {"N1516", NativeCallback<&SetShopFactor<true>>()},
    {"N1517", NativeCallback<&GetShopFactor<false>>()},
    {"N1518", NativeCallback<&SetShopFactor<false>>()},
    {"N1522", NativeCallback<&GetShopStockName>()},
    {"N1519", NativeCallback<&DoesShopTrade>()},
    {"N1520", NativeCallback<&SetShopTrades>()},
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

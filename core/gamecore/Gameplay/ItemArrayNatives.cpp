// The script natives that fill a shop's stock, a container's contents and a unit's loot from an object-id
// text: each checks its object's class, parses the text and adds one piece of the item it names. A wrong
// object, a text that does not parse or a template that is no item answers -1. A unit's loot also fills
// from its params loot list.
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/ScriptRoutineSource.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"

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

const SScriptRoutine ITEM_ARRAY_ROUTINES[] = {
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

// The hero's items: packing a full 10 by 10 inventory grid anew, and 1,000 shop transactions (a buy and
// a sale back, with prices, weight, room and money). References: copying the same item array, and the
// raw array work of the same transactions (one piece onto a stack and off again).
#include "BenchRatio.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/InventoryGrid.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int GRID_SIDE = 10;
constexpr int TRANSACTIONS = 1000;

// Name lookups such as GetUpdateIdByName depend on these parameters. Each benchmark declares this
// first, so they are freed after all the items and units that were made from them.
struct SParams {
    SParams()
    {
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ReadParBytes(ParContent(writer));
    }
    ~SParams() { FreeParameters(); }
};

// A full grid: 2 by 2, 2 by 1 and 1 by 1 potions that cover all 100 cells, in reverse placement order.
CInventoryItems FullGrid()
{
    const uint32_t nPotion = GetUpdateIdByName("HealingPotion");
    CInventoryItems arrItems;
    int32_t nEntryId = 1;
    // Captures by reference, so the entry ids run on from call to call: 1 to 20, then 21 to 40,
    // then 41 to 50. No two items share an id.
    auto add = [&](int nWidth, int nHeight, int nCount) {
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        // Five 32-bit words overwrite the first 20 bytes of the block, with the item's width and
        // height second and third. The rest stays zero.
        const int32_t anWords[] = {1, nWidth, nHeight, 1, nEntryId};
        std::memcpy(arrBlock.data(), anWords, sizeof(anWords));
        for (int i = 0; i < nCount; ++i) {
            CInventoryItem item;
            item.SetFromTemplate(nPotion, CSStringW(), nEntryId, arrBlock.data(), nEntryId, 0, 0);
            ++nEntryId;
            arrItems.push_back(std::move(item));
        }
    };
    // The cells add up to 20 x 1 + 20 x 2 + 10 x 4 = 100, exactly the 10 x 10 grid. Changing a
    // count or a size leaves gaps or makes a full packing impossible.
    add(1, 1, 20);
    add(2, 1, 20);
    add(2, 2, 10);
    return arrItems;
}

void BM_CopyItemArray(benchmark::State& state)
{
    SParams params;
    const CInventoryItems arrItems = FullGrid();
    for (auto _ : state) {
        // The copy is also destroyed within the pass, so the reference time includes freeing it.
        CInventoryItems arrCopy = arrItems;
        benchmark::DoNotOptimize(arrCopy.data());
    }
}
BENCHMARK(BM_CopyItemArray);

void BM_ArrangeFullGrid(benchmark::State& state)
{
    SParams params;
    // Shared by all passes: each one after the first arranges the array as the previous call left
    // it.
    CInventoryItems arrItems = FullGrid();
    int nPacked = 0;
    for (auto _ : state)
        nPacked += ArrangeInventoryGrid(arrItems, GRID_SIDE, GRID_SIDE);
    // The results are summed over all passes, so the error appears only when the sum is still zero
    // at the end.
    if (nPacked == 0)
        state.SkipWithError("the full grid did not pack");
}
BENCHMARK(BM_ArrangeFullGrid);

void BM_RawStackTransactions(benchmark::State& state)
{
    SParams params;
    CInventoryItem potion;
    potion.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), -1, nullptr, 1, 0, 0);
    CInventoryItems arrStock = {potion};
    CInventoryItems arrInventory;
    int32_t nStockIds = 2, nHeroIds = 1;
    for (auto _ : state) {
        // The inventory is empty at the start of each round. The first call gives it the entry
        // that the second one reads as arrInventory[0], and the removal empties it again for the
        // next round.
        for (int i = 0; i < TRANSACTIONS; ++i) {
            AddItemToArray(arrStock[0], arrInventory, CSStringW(), nHeroIds);
            AddItemToArray(arrInventory[0], arrStock, CSStringW(), nStockIds);
            RemoveOneItem(arrInventory, 0);
        }
    }
}
BENCHMARK(BM_RawStackTransactions);

void BM_ShopTransactions(benchmark::State& state)
{
    SParams params;
    // The casts are unchecked, so these two names must belong to a hero and a shop template. The
    // test below catches only null.
    CRef<CHero> pHero(static_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Hero"))));
    CRef<CShopUnit> pShop(static_cast<CShopUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName("Trader"))));
    if (!pHero || !pShop) {
        state.SkipWithError("no hero or trader");
        return;
    }
    pShop->SetFlags(pShop->GetFlags() | OBJECT_FLAG_ALIVE);
    pHero->GetStats().m_nCarryCapacity = 1000;
    CInventoryItem potion;
    potion.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), -1, nullptr, 1, 0, 0);
    // The stock is replaced by this single potion, so GetStock()[0] in the loop is the potion.
    pShop->GetStock() = {potion};
    CHeroItems& items = pHero->GetHeroItems();
    items.m_nMoney = 1000000;
    int64_t nDone = 0;
    for (auto _ : state) {
        for (int i = 0; i < TRANSACTIONS; ++i) {
            bool bGold = false;
            // The entry id is read from the stock anew for each purchase. The call returns the id
            // under which the sale back then finds the item, and only results above zero count as
            // done.
            const int32_t nEntryId = items.TakeItemFromObject(GRID_NO_PLACE, pShop.Get(), pShop->GetStock()[0].m_nEntryId,
                                                              false, bGold);
            items.StoreEntryInObject(nEntryId, pShop.Get(), false);
            nDone += nEntryId > 0;
        }
    }
    // Without this check a run in which every purchase was refused would pass for a very fast one.
    if (nDone == 0)
        state.SkipWithError("no transaction went through");
    // Both units are released while the parameters are still loaded, since params was declared
    // first and is destroyed last.
    pHero->ReleaseEntity(0);
    pShop->ReleaseEntity(0);
}
BENCHMARK(BM_ShopTransactions);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "Items",
                                   {{"arranging a full grid (vs copying its items)", "BM_CopyItemArray", "BM_ArrangeFullGrid"},
                                    {"1,000 shop transactions (vs raw stack work)", "BM_RawStackTransactions",
                                     "BM_ShopTransactions"}});
}

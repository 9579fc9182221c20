// A shop's natives through a compiled unit: its buy and sell factors kept per price category in 16 bits,
// the names of its stock, and whether it trades.
#include "core/gamecore/ZarnoC/NativeTestWorld.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"

#include <string>

using namespace zctest;

namespace {
class ItemArrayNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override { return {1515, 1516, 1517, 1518, 1522, 1519, 1520}; }
    static std::string Text(int32_t nWord) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(U(nWord))); }
};
}  // namespace

TEST_F(ItemArrayNatives, AShopKeepsItsFactorsPerCategoryAndNamesItsStock)
{
    CShopUnit* pShop = Place<CShopUnit>("Trader", 1000, 1000);
    ASSERT_NE(pShop, nullptr);
    const uint32_t nShop = W(pShop);
    EXPECT_EQ(Native(1517, {nShop, 3}), 100) << "a new shop sells at 100 percent";
    Native(1518, {nShop, 3, 70000});
    EXPECT_EQ(Native(1517, {nShop, 3}), 4464) << "cut to 16 bits";
    Native(1516, {nShop, 3, 80});
    EXPECT_EQ(Native(1515, {nShop, 3}), 80);
    EXPECT_EQ(Native(1517, {nShop, 3}), 4464) << "the other table keeps its value";
    Native(1518, {nShop, 15, 50});
    EXPECT_EQ(Native(1517, {nShop, 15}), 100) << "no category 15";

    EXPECT_EQ(Text(Native(1522, {nShop, 0})), "") << "an empty stock";
    CInventoryItem sword;
    sword.m_nTemplateId = GetUpdateIdByName("Sword");
    pShop->GetStock().push_back(sword);
    EXPECT_EQ(Text(Native(1522, {nShop, 0})), "Sword");
    EXPECT_EQ(Text(Native(1522, {nShop, 1})), "");
    const CStoreable* pCrate = Place("Crate", 1500, 1000);
    EXPECT_EQ(Native(1517, {W(pCrate), 3}), 0) << "a crate is no shop";
}

TEST_F(ItemArrayNatives, AShopTradesFromItsMakingUntilAScriptStopsIt)
{
    CShopUnit* pShop = Place<CShopUnit>("Trader", 1000, 1000);
    ASSERT_NE(pShop, nullptr);
    const uint32_t nShop = W(pShop);
    EXPECT_EQ(Native(1519, {nShop}), 1);
    Native(1520, {nShop, 0});
    EXPECT_EQ(Native(1519, {nShop}), 0);
    EXPECT_FALSE(pShop->Trades());
    Native(1520, {nShop, 5});
    EXPECT_EQ(Native(1519, {nShop}), 1);
    CUnit* pKnight = Place<CUnit>("Knight", 1500, 1000);
    Native(1520, {W(pKnight), 1});
    EXPECT_FALSE(pKnight->GetUnitFlags() & UNIT_SHOP) << "a knight is no shop";
    EXPECT_EQ(Native(1519, {W(pKnight)}), 0);
}

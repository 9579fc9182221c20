// The quick-use potion: the plain refill that best fills what is missing, not overfilling first, then the
// smallest difference, then the smaller template id; a potion with further effects is never chosen.
#include "gamecore/Gameplay/Hero/PotionChoice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../WorldTestParams.h"
#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Trap.h"

namespace {

// Checks what the hero's quick-use choices return and what using them takes from the inventory.
// SetUp makes a hero who lacks 50 hit points, and Potion and Trap build entries with a parameter
// block of their own, zero except for the words under test. The tests replace m_aInventory as a
// whole, so the expected indices are positions in the list just assigned.
class PotionChoiceTest : public CWorldParamsTest {
protected:
    void SetUp() override
    {
        CWorldParamsTest::SetUp();
        m_pHero = static_cast<CHero*>(CreateObjectFromParamsBound(Id("Hero")));
        ASSERT_NE(m_pHero, nullptr);
        m_pHero->SetHitPoints(m_pHero->GetMaxHitPoints() - 50);
    }
    void TearDown() override
    {
        // The hero goes before the base class tears down, the reverse of the order in SetUp.
        m_pHero->ReleaseEntity(0);
        m_pHero->Release();
        CWorldParamsTest::TearDown();
    }
    // A healing potion of its own block restoring nHitPoints (word 11), with a further effect in word 20.
    CInventoryItem Potion(int32_t nHitPoints, int32_t nEntryId, int nCount = 1, int32_t nEffect = 0)
    {
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        // Words are 4 bytes wide, so word 11 starts at byte 44, the offset at which the first test
        // reads the value back.
        std::memcpy(arrBlock.data() + 4 * 11, &nHitPoints, 4);
        std::memcpy(arrBlock.data() + 4 * 20, &nEffect, 4);
        CInventoryItem item;
        item.SetFromTemplate(Id("HealingPotion"), CSStringW(), 1, arrBlock.data(), nEntryId, 0, 0);
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }

    // A trap of its own block: the category in word 6, the trap skill it needs in word 7.
    CInventoryItem Trap(int32_t nCategory, int32_t nSkill, int32_t nEntryId, int nCount = 1)
    {
        std::vector<uint8_t> arrBlock(184, 0);
        std::memcpy(arrBlock.data() + 4 * 6, &nCategory, 4);
        std::memcpy(arrBlock.data() + 4 * 7, &nSkill, 4);
        CInventoryItem item;
        // The last test asks for a trap by this nEntryId, not by its position in the inventory.
        item.SetFromTemplate(Id("SpikeTrap"), CSStringW(), nEntryId, arrBlock.data(), nEntryId, 0, 0);
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }

    CHero* m_pHero = nullptr;
};

} // namespace

TEST_F(PotionChoiceTest, TheBestRefillForWhatIsMissingIsChosen)
{
    // With 50 missing, the first three rows differ from the need by 10 against 20, 10 against 5
    // and 20 against 5. The last two rows hold the same pair in both orders: both potions
    // overfill, by 5 and by 20, and 55 must win wherever it stands.
    const struct {
        int32_t nFirst, nSecond;
        int32_t nChosen;
    } cases[] = {{40, 70, 40}, {60, 45, 45}, {30, 45, 45}, {55, 70, 55}, {70, 55, 55}};
    for (const auto& c : cases) {
        m_pHero->GetHeroItems().m_aInventory = {Potion(c.nFirst, 1), Potion(c.nSecond, 2)};
        int nCount = 0;
        const int nIndex = PickPotionForHitPoints(*m_pHero, nCount);
        // The pickers answer -1 when nothing fits, which would be a huge index once cast to
        // size_t, so the test stops here first.
        ASSERT_GE(nIndex, 0);
        int32_t nRestores = 0;
        std::memcpy(&nRestores, m_pHero->GetHeroItems().m_aInventory[static_cast<size_t>(nIndex)].m_arrParams.data() + 44, 4);
        EXPECT_EQ(nRestores, c.nChosen) << c.nFirst << " or " << c.nSecond;
        EXPECT_EQ(nCount, 1);
    }
}

TEST_F(PotionChoiceTest, FurtherEffectsAreNeverChosenAndStacksCountTogether)
{
    // Entry 0 would fill the gap exactly but carries effect 7. The two plain 20-point entries tie,
    // the one with the smaller id wins, and their pieces add up to 2 + 1 = 3.
    m_pHero->GetHeroItems().m_aInventory = {Potion(50, 1, 1, 7), Potion(20, 2, 2), Potion(20, 3, 1)};
    int nCount = 0;
    EXPECT_EQ(PickPotionForHitPoints(*m_pHero, nCount), 1) << "the exact potion has a further effect";
    EXPECT_EQ(nCount, 3) << "both entries of the stackable potion";

    // The hero lacks 50, so the maximum does not cut the gain of 20.
    const int nBefore = m_pHero->GetHitPoints();
    CallRoutine("HeroDrinkHealthPotion", {ArenaWord(m_pHero)});
    EXPECT_EQ(m_pHero->GetHitPoints(), nBefore + 20);
    EXPECT_EQ(m_pHero->GetHeroItems().m_aInventory[1].m_nCount, 1) << "one piece drunk";
    EXPECT_EQ(PickPotionForMagicPoints(*m_pHero, nCount), -1) << "none restores magic points";
}

TEST_F(PotionChoiceTest, TrapsRankUsableFirstAndFillBothPlacesFromOneCategoryWhenAlone)
{
    const CInventoryItem beyond = Trap(0, 99, 1);
    const CInventoryItem usable = Trap(0, 0, 2, 2);
    const CInventoryItem other = Trap(1, 0, 3);
    // The trap that needs skill 99 ranks behind the usable one but is not dropped: in the first
    // row it still fills the second place, with index 0. In the second row category 1 has a trap
    // of its own, so that place goes to index 2. An empty place is index -1 with count 0.
    const struct {
        std::vector<CInventoryItem> arrItems;
        int nFirst, nFirstCount, nSecond, nSecondCount;
    } cases[] = {
        {{beyond, usable}, 1, 2, 0, 1},        // one category: its best, then its second
        {{beyond, usable, other}, 1, 2, 2, 1}, // both: the best of each
        {{}, -1, 0, -1, 0},
    };
    for (const auto& c : cases) {
        m_pHero->GetHeroItems().m_aInventory = c.arrItems;
        const STrapChoice choice = PickTraps(*m_pHero);
        EXPECT_EQ(choice.anIndex[0], c.nFirst) << c.arrItems.size();
        EXPECT_EQ(choice.anCount[0], c.nFirstCount) << c.arrItems.size();
        EXPECT_EQ(choice.anIndex[1], c.nSecond) << c.arrItems.size();
        EXPECT_EQ(choice.anCount[1], c.nSecondCount) << c.arrItems.size();
    }
}

TEST_F(PotionChoiceTest, ASetTrapTakesOnePieceWithItsBlock)
{
    // Two pieces, so that the entry outlives the laying with a count of 1.
    m_pHero->GetHeroItems().m_aInventory = {Trap(1, 0, 4, 2)};
    CRef<CStoreable> made;
    EXPECT_EQ(m_pHero->CreateTrapObject(0, 9, made), 0) << "no such entry";
    // The hero lays the trap its prepared entry names.
    ASSERT_EQ(m_pHero->CreateTrapObject(0, 4, made), 1);
    auto* pTrap = dynamic_cast<CTrap*>(made.Get());
    ASSERT_NE(pTrap, nullptr);
    EXPECT_EQ(pTrap->GetBlockWord(6), 1) << "the entry's own block";
    ASSERT_EQ(m_pHero->GetHeroItems().m_aInventory.size(), 1u);
    EXPECT_EQ(m_pHero->GetHeroItems().m_aInventory[0].m_nCount, 1);
    pTrap->ReleaseEntity(0);
}

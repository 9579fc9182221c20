#include "gamecore/Gameplay/UnitLoot.h"

#include <gtest/gtest.h>

#include "LoadedLevelTest.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Session/GamePlayers.h"

namespace {

// Two player slots; the hero of slot 1 is whatever the test names.
class CTwoPlayers : public IGamePlayers {
public:
    int GetSlotCount() const override { return 2; }
    // Slot 0 has no hero, so a mark made for the wrong slot would show up in the mask.
    CStoreable* GetHero(int nSlot) const override { return nSlot == 1 ? m_pHero : nullptr; }
    CStoreable* m_pHero = nullptr;
};

} // namespace

// A unit whose params list a potion, nothing, a sword and a second potion as its loot.
class UnitLootTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        FreeParameters();
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        const auto nPotion = static_cast<int32_t>(GetTemplate(writer, nGroup, "HealingPotion"));
        const auto nSword = static_cast<int32_t>(GetTemplate(writer, nGroup, "Sword"));
        AddObjectTemplate(writer, nGroup, "Looter", CLASS_ID_UNIT, "Knight.vdf", {{PARAMS_WORD_MAX_HIT_POINTS, 50}},
                          {{UNIT_WORD_LOOT_ITEMS, {nPotion, 0, nSword, nPotion}}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        // The game keeps this pointer to a member of the fixture, so TearDown clears it before the
        // fixture goes.
        SetGamePlayers(&m_players);
    }
    void TearDown() override
    {
        SetGamePlayers(nullptr);
        CLoadedLevelTest::TearDown();
    }
    static uint32_t GetTemplate(CParFileWriter& writer, int nGroup, const char* szName)
    {
        return static_cast<uint32_t>(EarlierTemplateId(writer, nGroup, szName));
    }
    CTwoPlayers m_players;
};

TEST_F(UnitLootTest, ParamsLootFillsTheFirstListUpToTheMaximum)
{
    auto* pUnit = Place<CUnitBase>("Looter", 1000, 1000);
    EXPECT_FALSE(pUnit->HasLoot());
    // With a maximum of 2 the entries read are the potion and the empty one, so a single item is
    // added.
    EXPECT_EQ(pUnit->FillLootFromParams(2), 1) << "the empty entry counts toward the maximum, not the answer";
    ASSERT_EQ(pUnit->GetLoot(0).size(), 1u);
    EXPECT_TRUE(pUnit->HasLoot());

    pUnit->GetLoot(0).clear();
    // A maximum of -1 means no limit. The answer counts the potion, the sword and the second
    // potion, 3 in all, though stacking leaves two entries in the list.
    EXPECT_EQ(pUnit->FillLootFromParams(-1), 3);
    const std::vector<CInventoryItem>& arrLoot = pUnit->GetLoot(0);
    ASSERT_EQ(arrLoot.size(), 2u) << "the second potion stacks onto the first";
    EXPECT_EQ(arrLoot[0].m_nTemplateId, Id("HealingPotion"));
    EXPECT_EQ(arrLoot[0].m_nCount, 2);
    EXPECT_EQ(arrLoot[1].m_nTemplateId, Id("Sword")) << "equipment goes in as itself";
    EXPECT_EQ(pUnit->FillLootFromParams(0), 0);
    EXPECT_EQ(Place<CUnitBase>("Knight", 1200, 1000)->FillLootFromParams(-1), 0) << "a unit without a list";
    EXPECT_TRUE(pUnit->IsLootEmpty()) << "no loot script, no droppable equipment, no goods";
}

TEST_F(UnitLootTest, LootIsHandedOutOnlyWhenAllowedOrForcedAndMarksThePlayer)
{
    auto* pUnit = Place<CUnitBase>("Looter", 1000, 1000);
    CStoreable* pHero = Place("Knight", 1100, 1000);
    m_players.m_pHero = pHero;
    // Without a hero nothing is given, even when forced.
    EXPECT_EQ(GiveLootToHero(*pUnit, nullptr, true), 0);
    EXPECT_EQ(GiveLootToHero(*pUnit, pHero, false), 0) << "neither a loot script nor the rules script allows it";
    EXPECT_FALSE(pUnit->HasFlag(UNIT_FLAG_LOOT_HANDED_OUT));
    EXPECT_FALSE(IsHeroPlayerInUnitMask(pHero, *pUnit));

    EXPECT_EQ(GiveLootToHero(*pUnit, pHero, true), 1);
    EXPECT_TRUE(pUnit->HasFlag(UNIT_FLAG_LOOT_HANDED_OUT));
    EXPECT_TRUE(IsHeroPlayerInUnitMask(pHero, *pUnit));
    // The hero sits in slot 1, so its mark is bit 1, the value 2.
    EXPECT_EQ(pUnit->GetLootTakenMask(0), 1u << 1);
    EXPECT_FALSE(IsHeroPlayerInUnitMask2(pHero, *pUnit)) << "the second list is its own";
    EXPECT_FALSE(pUnit->HasFlag(UNIT_FLAG_LOOT2_HANDED_OUT));

    EXPECT_EQ(GiveLoot2ToHero(*pUnit, pHero, true), 1);
    EXPECT_TRUE(IsHeroPlayerInUnitMask2(pHero, *pUnit));
    EXPECT_FALSE(IsHeroPlayerInUnitMask(Place("Knight", 1200, 1000), *pUnit)) << "no player's hero";
    NotifyLootTaken(*pUnit, pHero); // nobody to tell: no effect, no fault
}

// The alchemy pot with a rules script that sets the limits and cooks: ingredients in within the limits,
// a formula learnt by a trial cook, the pot refilled from it and cooked, and a brewed trap whose block
// names a template that cannot give its second part.
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/ErrorCapture.h"
#include "HeroRulesUnitTest.h"
#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

using namespace zctest;

namespace {

// The script passes the hero as a 32-bit number, which is widened to pointer size before the cast;
// this holds only while the hero lies at an address that fits 32 bits.
CHero* Cook(uint32_t nHero)
{
    return reinterpret_cast<CHero*>(static_cast<uintptr_t>(nHero));
}

// Command 80: ten in a slot, ten in all.
int NativeLimits(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t nPerSlot, uint32_t nTotal)
{
    *reinterpret_cast<int32_t*>(static_cast<uintptr_t>(nPerSlot)) = 10;
    *reinterpret_cast<int32_t*>(static_cast<uintptr_t>(nTotal)) = 10;
    return 1;
}

// Command 70: two or more pieces brew one healing potion; all are used up and recorded.
int NativeCook(uint8_t*, uint32_t nHero, uint32_t)
{
    CHero& hero = *Cook(nHero);
    // Only the ingredient slots are summed, so a brew already lying in the result slot does not
    // count towards the two pieces.
    int nTotal = 0;
    for (int i = 0; i < POT_INGREDIENT_SLOTS; ++i)
        nTotal += GetPotItemCount(hero, i);
    // Too small a mixture returns before anything is consumed, so a failed cook leaves the
    // ingredients where they were.
    if (nTotal < 2)
        return 0;
    // Each filled slot is emptied by its whole count; empty slots are skipped, so no call is made
    // for zero pieces.
    for (int i = 0; i < POT_INGREDIENT_SLOTS; ++i)
        if (const int nCount = GetPotItemCount(hero, i))
            ConsumePotItem(hero, i, nCount, true, nCount, 0);
    SetPotResult(hero, "HealingPotion", 1, true, nullptr, nullptr, nullptr);
    return 1;
}

// The fixture sets up the script and templates once per test; the tests then write the inventory
// directly, work the pot through the alchemy functions and read the hero's items back.
class HeroAlchemyTest : public CHeroRulesUnitTest {
protected:
    void SetUp() override
    {
        // The qualified call runs this one SetUp and passes over an override in a class between it
        // and this fixture.
        CScriptUnitTest::SetUp();
        // Static, so each native is appended once per process and later tests reuse its index. The
        // last number is the callback's parameter count and must follow its signature: seven for
        // the limits, three for the cook.
        static const int s_nLimits = AppendNative(NativeCallback<&NativeLimits>(), 7);
        static const int s_nCook = AppendNative(NativeCallback<&NativeCook>(), 3);
        ASSERT_TRUE(WriteForwardingUnit("Scripts/Alchemy.zco", 81, {{80, s_nLimits, 7}, {70, s_nCook, 3}},
                                        {0x0dde8, 1, 1, {5}}));
        Mount(Vfs("data"), "wd;zco");
        CParFileWriter writer;
        // The demo templates go in first, because Tripwire below refers to one of them by its
        // position in the group rather than by name.
        const int nGroup = AddDemoWorldTemplates(writer);
        // A trap whose default block names "Snare" (which has its second part) or "Knight" (no trap).
        m_nSnare = AddObjectTemplate(writer, nGroup, "Snare", CLASS_ID_TRAP, "Trap.vdf", {{12, 7}, {43, 9}});
        // Tripwire names template 1 of group 0, which is no trap.
        AddObjectTemplate(writer, nGroup, "Noose", CLASS_ID_TRAP, "Trap.vdf", {{30 + 10, static_cast<int32_t>(m_nSnare)}, {80, 0}});
        // It is built like Noose except for the template named in word 40, so a difference between
        // the two brews can come only from that template.
        AddObjectTemplate(writer, nGroup, "Tripwire", CLASS_ID_TRAP, "Trap.vdf", {{30 + 10, 1}, {80, 0}});
        // The templates must be read before the hero is started, since the hero's own template is
        // looked up by name.
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        StartHero("Scripts\\Alchemy.zco", "Hero");
        m_pHero->GetStats().m_nCarryCapacity = 100;
    }

    // Makes a stack for the tests to place by hand. The count is written after the template fill
    // so that it replaces whatever the fill left; entry ids have to fit 16 bits because one of the
    // two copies is narrowed.
    CInventoryItem Item(const char* szName, int nCount, int32_t nEntryId)
    {
        CInventoryItem item;
        item.SetFromTemplate(GetUpdateIdByName(szName), CSStringW(), -1, nullptr, nEntryId, static_cast<int16_t>(nEntryId), 0);
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }
    CHeroItems& Items() { return m_pHero->GetHeroItems(); }

    // Template id of Snare, kept because Noose's block has to name it; Snare must therefore be
    // added before Noose.
    uint32_t m_nSnare = 0;
};

} // namespace

TEST_F(HeroAlchemyTest, ThePotTakesIngredientsWithinTheLimitsIntoTheSlotThatHoldsThem)
{
    Items().m_aInventory = {Item("Mandrake", 12, 1), Item("Mandrake", 1, 2)};
    // Entries 1 and 2 are taken by hand above, so the next free id has to be moved past them.
    Items().m_nNextEntryId = 3;
    // Entry 2 gives its single mandrake to slot 0. Entry 1 then offers all 12 with slot 3 as the
    // target, but goes to slot 0 and may add only 9 to reach ten, which leaves 12 - 9 = 3.
    PutIntoPot(*m_pHero, 2, 0, false);
    PutIntoPot(*m_pHero, 1, 3, true);
    EXPECT_EQ(GetPotItemCount(*m_pHero, 0), 10) << "the slot holding mandrakes takes them, up to ten in all";
    EXPECT_EQ(GetPotItemCount(*m_pHero, 3), 0);
    EXPECT_EQ(Items().m_aInventory[0].m_nCount, 3);
    EXPECT_TRUE(CanCook(*m_pHero));

    UnloadRulesScript();
    // Emptying still works without the script, so the pot is known to be bare before the next
    // attempt.
    EXPECT_TRUE(EmptyPot(*m_pHero));
    PutIntoPot(*m_pHero, 1, 0, true);
    EXPECT_EQ(CountAlchemyPotItems(*m_pHero), 0) << "without the rules' answer nothing goes in";
}

TEST_F(HeroAlchemyTest, AFormulaLearntByATrialCookRefillsThePotAndMarksItsBrew)
{
    Items().m_aInventory = {Item("Mandrake", 3, 1), Item("MandrakeBrew", 1, 2)};
    Items().m_nNextEntryId = 3;
    // The 1 is the position in the inventory, not an entry id: it picks the MandrakeBrew. The
    // trial finds that two mandrakes make the mixture.
    ASSERT_TRUE(LearnAlchemyFormula(*m_pHero, 1));
    ASSERT_EQ(Items().m_aFormulas.size(), 1u);
    EXPECT_EQ(Items().m_aFormulas[0].m_Result.m_nTemplateId, GetUpdateIdByName("HealingPotion"));
    EXPECT_EQ(CountAlchemyPotItems(*m_pHero), 0) << "the trial left the pot as it was";
    EXPECT_FALSE(LearnAlchemyFormula(*m_pHero, 1)) << "a mixture the hero knows";

    const int32_t nId = Items().m_aFormulas[0].m_nId;
    // Filling takes the formula's two mandrakes out of the stack of three, so one stays behind.
    FillPotFromFormula(*m_pHero, nId);
    EXPECT_EQ(GetPotItemCount(*m_pHero, 0), 2);
    EXPECT_EQ(Items().m_aInventory[0].m_nCount, 1);
    CookPotion(*m_pHero);
    EXPECT_EQ(GetPotItemCount(*m_pHero, 0), 0);
    EXPECT_EQ(GetPotItemCount(*m_pHero, POT_RESULT_SLOT), 1);
    // Both flags are masked together, so the check also fails if the cook marks this mixture as
    // unknown.
    EXPECT_EQ(m_pHero->GetUnitFlags() & (UNIT_POT_COOKED | UNIT_POT_UNKNOWN_MIX), UNIT_POT_COOKED) << "a known mixture";
    EXPECT_EQ(Items().m_aAlchemyPot[POT_RESULT_SLOT].m_nStackKey, nId) << "the brew carries the formula's id";
    ReturnPotItem(*m_pHero, POT_RESULT_SLOT, true);
    EXPECT_EQ(GetPotItemCount(*m_pHero, POT_RESULT_SLOT), 0);
    EXPECT_EQ(Items().m_aInventory.back().m_nTemplateId, GetUpdateIdByName("HealingPotion"));

    // One mandrake is left and two are needed. The fill is all or nothing: the single piece is not
    // moved into the pot.
    FillPotFromFormula(*m_pHero, nId);
    EXPECT_EQ(CountAlchemyPotItems(*m_pHero), 0) << "one mandrake is not enough for the formula";
}

TEST_F(HeroAlchemyTest, ABrewedTrapTakesItsSecondPartOnlyFromATrapThatHasOne)
{
    // Noose names Snare, whose word 12 is 7, and that 7 must arrive at byte 56 of the brew.
    // Tripwire names the Knight, so the word stays 0 and one error is reported.
    const struct {
        const char* szTrap;
        int32_t nWordAt56;
        size_t nReports;
    } cases[] = {{"Noose", 7, 0}, {"Tripwire", 0, 1}};
    for (const auto& c : cases) {
        // The slot is cleared each round so that the second brew cannot be mistaken for, or
        // stacked onto, the first.
        Items().m_aAlchemyPot[POT_RESULT_SLOT] = CInventoryItem();
        // A new capture per round, set up before the brew, counts only that round's reports.
        CErrorCapture errors;
        SetPotResult(*m_pHero, c.szTrap, 1, true, nullptr, nullptr, nullptr);
        const CInventoryItem& result = Items().m_aAlchemyPot[POT_RESULT_SLOT];
        ASSERT_NE(result.GetSlotObject(), nullptr) << c.szTrap;
        int32_t nWord = 0;
        // The object is raw bytes here, so the word is copied out instead of being read through a
        // cast pointer.
        std::memcpy(&nWord, result.GetSlotObject() + 56, 4);
        EXPECT_EQ(nWord, c.nWordAt56) << c.szTrap;
        EXPECT_EQ(errors.Count(), c.nReports) << c.szTrap;
    }
}

TEST_F(HeroAlchemyTest, AnUnknownBrewIsSavedRenamedReorderedAndDeletedWithItsNameKept)
{
    Items().m_aInventory = {Item("Mandrake", 2, 1)};
    PutIntoPot(*m_pHero, 1, 2, true);
    MovePotItem(*m_pHero, 2, 4);
    MovePotItem(*m_pHero, 4, POT_RESULT_SLOT);
    EXPECT_EQ(GetPotItemCount(*m_pHero, 4), 2) << "the result slot takes nothing";
    CookPotion(*m_pHero);
    ASSERT_TRUE(m_pHero->GetUnitFlags() & UNIT_POT_UNKNOWN_MIX);

    // No formula was known when the pot was cooked, so the mixture is left as the working formula;
    // saving it gives it an id and writes that id onto the brew still in the result slot.
    SaveWorkingFormula(*m_pHero, u"Sleep");
    ASSERT_EQ(Items().m_aFormulas.size(), 1u);
    const int32_t nId = Items().m_aFormulas[0].m_nId;
    EXPECT_EQ(Items().m_aAlchemyPot[POT_RESULT_SLOT].m_nStackKey, nId) << "the brew now carries the new formula";
    SaveWorkingFormula(*m_pHero, u"Twice");
    EXPECT_EQ(Items().m_aFormulas.size(), 1u) << "the working formula was used up";

    // A second formula is needed to have an order at all. It starts last; the first move puts it
    // on top and the second has nowhere to go.
    CAlchemyFormula other;
    other.m_nId = nId + 1;
    Items().m_aFormulas.push_back(other);
    MoveFormulaUp(*m_pHero, nId + 1);
    MoveFormulaUp(*m_pHero, nId + 1);
    EXPECT_EQ(Items().m_aFormulas[0].m_nId, nId + 1);
    MoveFormulaDown(*m_pHero, nId);
    EXPECT_EQ(Items().m_aFormulas[1].m_nId, nId) << "the last stays last";

    RenameAlchemyFormula(*m_pHero, nId, u"");
    RenameAlchemyFormula(*m_pHero, nId, u"Slumber");
    // The brew is returned before its formula is deleted, so afterwards the name can come only
    // from the item itself.
    ReturnPotItem(*m_pHero, POT_RESULT_SLOT, true);
    DeleteAlchemyFormula(*m_pHero, nId);
    ASSERT_EQ(Items().m_aFormulas.size(), 1u);
    EXPECT_EQ(Items().m_aInventory.back().m_nStackKey, nId);
    EXPECT_TRUE(Items().m_aInventory.back().m_strName == CSStringW(u"Slumber")) << "the brew keeps the formula's name";
}

TEST_F(HeroAlchemyTest, MissingIngredientsCountThePotAndADeletedFormulasIdIsNeverHandedOutAgain)
{
    Items().m_aInventory = {Item("Mandrake", 1, 1), Item("MandrakeBrew", 1, 2)};
    Items().m_nNextEntryId = 3;
    ASSERT_TRUE(LearnAlchemyFormula(*m_pHero, 1));
    // A copy, because the formula is deleted further down while its id and ingredients are still
    // compared.
    const CAlchemyFormula formula = Items().m_aFormulas[0];
    EXPECT_EQ(GetMissingIngredients(formula, *m_pHero, false), 1u) << "one mandrake of two";

    PutIntoPot(*m_pHero, 1, 0, true);
    bool bSingle = false;
    EXPECT_FALSE(CanCookWithReason(*m_pHero, bSingle));
    EXPECT_TRUE(bSingle) << "one piece in the pot";
    // The first mandrake now lies in the pot, so one in the inventory and one in the pot make the
    // two the formula needs.
    Items().m_aInventory.push_back(Item("Mandrake", 1, 5));
    EXPECT_EQ(GetMissingIngredients(formula, *m_pHero, true), 0u) << "the piece in the pot counts";

    DeleteAlchemyFormula(*m_pHero, formula.m_nId);
    EmptyPot(*m_pHero);
    // The inventory has been reshaped by now, so the brew's position is looked up from its entry
    // id 2 instead of being assumed.
    ASSERT_TRUE(LearnAlchemyFormula(*m_pHero, Items().FindInventoryEntry(2)));
    EXPECT_NE(Items().m_aFormulas[0].m_nId, formula.m_nId) << "brews may still carry the old id";
}

TEST_F(HeroAlchemyTest, RenumberedFormulasKeepSharingTheirIdsWithTheItemsBrewedFromThem)
{
    // The items share entry id 1; for this test only the key that ties them to a formula matters.
    const auto keyed = [&](const char* szName, int32_t nKey) {
        CInventoryItem item = Item(szName, 1, 1);
        item.m_nStackKey = nKey;
        return item;
    };
    Items().m_aFormulas.resize(2);
    // The ids run downwards on purpose: new ids follow the order of the list, so 7 becomes 20 and
    // 3 becomes 21, and each key has to be mapped through its old id.
    Items().m_aFormulas[0].m_nId = 7;
    Items().m_aFormulas[1].m_nId = 3;
    Items().m_aInventory = {keyed("HealingPotion", 3), keyed("Mandrake", -1)};
    Items().m_aAlchemyPot[2] = keyed("HealingPotion", 7);
    Items().m_CurrentFormula.m_Result = keyed("HealingPotion", 9);
    AlchemyFormulaIdCounter() = 20;

    RenumberFormulaIds(*m_pHero);
    EXPECT_EQ(Items().m_aFormulas[0].m_nId, 20);
    EXPECT_EQ(Items().m_aFormulas[1].m_nId, 21);
    EXPECT_EQ(Items().m_aInventory[0].m_nStackKey, 21) << "the potion follows its formula";
    EXPECT_EQ(Items().m_aInventory[1].m_nStackKey, -1) << "no key stays no key";
    EXPECT_EQ(Items().m_aAlchemyPot[2].m_nStackKey, 20);
    EXPECT_EQ(Items().m_CurrentFormula.m_Result.m_nStackKey, 22) << "an id of no formula is renumbered too";
    EXPECT_EQ(AlchemyFormulaIdCounter(), 23);
}

// The animation table a unit plays from: its template's while its hands are empty, else the entry of the
// held tables that its drawn weapons or its hand-1 gear select; the same for a creation record.
#include <gtest/gtest.h>

#include "CombatTestWorld.h"
#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ObjectIdText.h"

namespace {

// Item words: the table offset alone, beside a weapon, beside gear, beside gear of hand kind 7 (word 5).
constexpr int OFFSET = 21, BESIDE_WEAPON = 22, BESIDE_GEAR = 23, BESIDE_KIND_7 = 24, HAND_KIND = 5;

} // namespace

// Builds a small set of tables in a known order and items whose words point into it, so that each
// test can name the table it expects. Holding() then makes a unit with any pair of these items in
// its hands.
class UnitAnimationSetTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // The tables: the plain one first, then four held ones; Held3 alone has an animation 5.
        const int nTables = writer.AddGroup();
        AddAnimationTable(writer, nTables, "Plain", {{0, 10}});
        AddAnimationTable(writer, nTables, "Held1", {{0, 10}});
        AddAnimationTable(writer, nTables, "Held2", {{0, 10}});
        // The empty entries only fill places 1 to 4, so that the last one becomes animation 5, the
        // mark by which a test recognises this table.
        AddAnimationTable(writer, nTables, "Held3", {{0, 10}, {}, {}, {}, {}, {20, 30}});
        AddAnimationTable(writer, nTables, "Held4", {{0, 10}});
        const auto nPlain = static_cast<int32_t>(writer.TemplateId(nTables, 0));
        // An item's offset counts from this table starting at 1, so 1 means Held1 and 3 means
        // Held3. The order in which the tables are added is therefore part of what the tests
        // expect.
        const auto nHeld1 = static_cast<int32_t>(writer.TemplateId(nTables, 1));
        AddObjectTemplate(writer, nGroup, "Juggler", CLASS_ID_UNIT, "Knight.vdf",
                          {{UNIT_WORD_ANIMATION_PARAMS, nPlain}, {UNIT_WORD_HELD_ANIMATION_PARAMS, nHeld1}});
        AddObjectTemplate(writer, nGroup, "OneSet", CLASS_ID_UNIT, "Knight.vdf",
                          {{UNIT_WORD_ANIMATION_PARAMS, nPlain}});
        AddObjectTemplate(writer, nGroup, "HeldOnly", CLASS_ID_UNIT, "Knight.vdf",
                          {{UNIT_WORD_HELD_ANIMATION_PARAMS, nHeld1}});
        // The held id names no template of this file, while the plain one is good, so there is a
        // table to fall back on.
        AddObjectTemplate(writer, nGroup, "Broken", CLASS_ID_UNIT, "Knight.vdf",
                          {{UNIT_WORD_ANIMATION_PARAMS, nPlain}, {UNIT_WORD_HELD_ANIMATION_PARAMS, 0x70000001}});
        AddObjectTemplate(writer, nGroup, "Beast", CLASS_ID_UNIT_BASE, "Knight.vdf",
                          {{UNIT_WORD_ANIMATION_PARAMS, nHeld1}, {UNIT_WORD_HELD_ANIMATION_PARAMS, nPlain}});
        // The four words all differ, so the table that comes out shows which word was read.
        AddObjectTemplate(writer, nGroup, "Mace", CLASS_ID_WEAPON, "Blade.vdf",
                          {{OFFSET, 3}, {BESIDE_WEAPON, 2}, {BESIDE_GEAR, 4}, {BESIDE_KIND_7, 1}});
        AddObjectTemplate(writer, nGroup, "Axe", CLASS_ID_WEAPON, "Blade.vdf", {{OFFSET, 2}, {BESIDE_WEAPON, -1}});
        AddObjectTemplate(writer, nGroup, "Knife", CLASS_ID_WEAPON, "Blade.vdf", {{OFFSET, 0}});
        // Ten lies beyond the four held tables, which tries the upper limit.
        AddObjectTemplate(writer, nGroup, "Lance", CLASS_ID_WEAPON, "Blade.vdf", {{OFFSET, 10}});
        AddObjectTemplate(writer, nGroup, "Shield", CLASS_ID_EQUIPMENT, "Buckler.vdf", {{OFFSET, 2}});
        AddObjectTemplate(writer, nGroup, "Torch", CLASS_ID_EQUIPMENT, "Buckler.vdf", {{HAND_KIND, 7}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }

    // The unit holding the named items (null or "" for an empty hand), weapons drawn or not.
    CUnit* Holding(const char* szUnit, const char* szHand0, const char* szHand1, bool bDrawn)
    {
        CUnit* pUnit = Make<CUnit>(szUnit);
        const char* aszHands[2] = {szHand0, szHand1};
        for (uint8_t nHand = 0; nHand < 2; ++nHand) {
            if (!aszHands[nHand] || !*aszHands[nHand])
                continue;
            auto* pItem = Make<CEquipment>(aszHands[nHand]);
            // The item is tied to its unit and hand before it joins the unit's items; the hand
            // number is what tells the two places apart.
            pItem->InitFromItem(pItem->GetParamsId(), SEquipmentBlock(), pUnit, nHand);
            pUnit->AddItem(pItem);
        }
        // This replaces the whole flag word, so the unit keeps no other unit flag.
        pUnit->SetUnitFlags(bDrawn ? UNIT_WEAPONS_DRAWN : 0);
        return pUnit;
    }
};

TEST_F(UnitAnimationSetTest, TheHandsChooseTheTable)
{
    // For the Juggler the count starts at Held1, so the mace's 3 gives Held3. OneSet has no held
    // tables of its own and counts from Plain, so the same 3 gives Held2. With two weapons the one
    // in hand 0 decides: the mace's 2 wins over the knife's 0. Weapons that are put away do not
    // count, but gear in hand 1 does.
    const struct {
        const char* szCase;
        const char* szUnit;
        const char* szHand0;
        const char* szHand1;
        bool bDrawn;
        const char* szTable;
    } cases[] = {
        {"weapons away", "Juggler", "Mace", "", false, "Plain"},
        {"a drawn weapon alone: word 21", "Juggler", "Mace", "", true, "Held3"},
        {"beside a second weapon: word 22", "Juggler", "Mace", "Knife", true, "Held2"},
        {"beside gear: word 23", "Juggler", "Mace", "Shield", true, "Held4"},
        {"beside gear of hand kind 7: word 24", "Juggler", "Mace", "Torch", true, "Held1"},
        {"a word 22 below 1 falls back to word 21", "Juggler", "Axe", "Knife", true, "Held2"},
        {"past the last table: the last", "Juggler", "Lance", "", true, "Held4"},
        {"an offset of 0", "Juggler", "Knife", "", true, "Plain"},
        {"only hand 1 holds a weapon", "Juggler", "", "Mace", true, "Held3"},
        {"gear in hand 1 with the weapons away", "Juggler", "", "Shield", false, "Held2"},
        {"a weapon in hand 1 with the weapons away", "Juggler", "", "Mace", false, "Plain"},
        {"word 12 alone also starts the held tables", "OneSet", "Mace", "", true, "Held2"},
        {"word 13 alone is also the plain table", "HeldOnly", "", "", false, "Held1"},
    };
    for (const auto& c : cases) {
        CUnit* pUnit = Holding(c.szUnit, c.szHand0, c.szHand1, c.bDrawn);
        EXPECT_EQ(pUnit->GetAnimationSet(), GetUpdateIdByName(c.szTable)) << c.szCase;
        // The choice and the table in use are asked separately, and both must agree.
        EXPECT_EQ(pUnit->GetAnimParamsId(), pUnit->GetAnimationSet()) << c.szCase << ": the table played";
    }
}

TEST_F(UnitAnimationSetTest, TheUnitPlaysFromTheChosenTable)
{
    CUnit* pUnit = Holding("Juggler", "Mace", "", false);
    pUnit->RefreshAnimTable();
    EXPECT_FALSE(pUnit->HasAnimation(5));
    pUnit->SetUnitFlags(UNIT_WEAPONS_DRAWN);
    // Changing the flags alters the choice; the test refreshes before it looks up an animation
    // again and claims nothing about the time in between.
    pUnit->RefreshAnimTable();
    EXPECT_TRUE(pUnit->HasAnimation(5)) << "the drawn mace's table";
}

TEST_F(UnitAnimationSetTest, HeldTablesOutsideTheFileAreReportedAndThePlainOneIsUsed)
{
    // The capture must exist before the unit is made and asked, so that a report from either step
    // is caught.
    CErrorCapture errors;
    CUnit* pUnit = Holding("Broken", "Mace", "", true);
    // The drawn mace would pick a held table, so Plain here comes from the failed lookup and not
    // from empty hands.
    EXPECT_EQ(pUnit->GetAnimationSet(), GetUpdateIdByName("Plain"));
    EXPECT_TRUE(errors.Contains("0x70000001"));
}

// A record is judged without making a unit. A shield in hand 1 counts with its offset of 2, giving
// Held2, while a mace there leaves the plain table, as with weapons put away.
TEST_F(UnitAnimationSetTest, ACreationRecordChoosesByItsHand1Gear)
{
    const struct {
        const char* szUnit;
        const char* szHand1;
        const char* szTable;
    } cases[] = {
        {"Juggler", "", "Plain"},     {"Juggler", "Shield", "Held2"}, {"Juggler", "Mace", "Plain"},
        {"Beast", "Shield", "Held1"}, {"Chest", "Shield", nullptr},
    };
    for (const auto& c : cases) {
        SUnitCreateParams record;
        InitUnitCreateParams(record);
        record.m_nParamsId = GetUpdateIdByName(c.szUnit);
        // Slot 1 stands for hand 1, and an id of 0 leaves it empty.
        record.m_aSlots[1].m_nParamsId = *c.szHand1 ? GetUpdateIdByName(c.szHand1) : 0;
        // A null table name in the cases stands for the result 0, no table at all, which the chest
        // gets even with a shield in its slot.
        EXPECT_EQ(GetAnimationSetForCreateParams(record), c.szTable ? GetUpdateIdByName(c.szTable) : 0u)
            << c.szUnit << " with " << c.szHand1;
    }
}

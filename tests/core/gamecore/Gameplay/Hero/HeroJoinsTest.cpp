// Joining items with a rules script that allows joins and enhancements: two equal weapons merge, items of
// numbered looks join only with the same look, a stack of enhancements stops at the first refusal, an
// equipped weapon joins into a spare one, and nothing joins without the script.
#include "gamecore/Gameplay/Hero/HeroItems.h"

#include <gtest/gtest.h>

#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
#include "HeroRulesUnitTest.h"
#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

using namespace zctest;

namespace {

// Lets a written rules script forward its join and enhancement commands to small natives, so the
// tests decide what the rules answer. The natives get item blocks as arena words, turn them into
// pointers here, and leave their result in byte 0 for a join or byte 1 for an enhancement. The
// fixture writes the script, loads the templates and starts the hero, in that order. Tests then
// fill the hero's lists by hand, join, and read those bytes back. The count of enhancements left
// is shared by the natives and outlives a test, so a test that enhances has to set it first.
uint8_t* Block(uint32_t nWord)
{
    return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(nWord));
}

// Enhancements the script still allows.
int s_nEnhancementsLeft = 0;

// Commands 56 and 58: equal items may always join.
int NativeMayJoin(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t)
{
    return 1;
}

// Commands 57 and 59: the result's byte 0 is the sum of both items' byte 0.
int NativeJoin(uint8_t*, uint32_t, uint32_t, uint32_t nSource, uint32_t nTarget, uint32_t nOut)
{
    // The sum is cut to one byte, so marks should add up to at most 255; 2 and 5 give 7. The
    // result goes to a block of its own, and the natives leave the source and target blocks to the
    // caller.
    Block(nOut)[0] = static_cast<uint8_t>(Block(nSource)[0] + Block(nTarget)[0]);
    return 1;
}

// Command 60: while enhancements are left.
int NativeMayEnhance(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t)
{
    // Asking does not use anything up; only NativeEnhance lowers the count. With 2 left, the
    // script therefore agrees twice and refuses the third time.
    return s_nEnhancementsLeft > 0 ? 1 : 0;
}

// Command 61: the artefact's byte 0 is added to the target's byte 1.
int NativeEnhance(uint8_t*, uint32_t, uint32_t, uint32_t nTarget, uint32_t nSpecial)
{
    --s_nEnhancementsLeft;
    // Unlike a join, this writes straight into the target's block, so repeated enhancements add
    // up.
    Block(nTarget)[1] = static_cast<uint8_t>(Block(nTarget)[1] + Block(nSpecial)[0]);
    return 1;
}

class HeroJoinsTest : public CHeroRulesUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        // The indices are static because SetUp runs for each test while a native needs adding only
        // once per process. The number beside each callback is its count of argument words and
        // must match the count in the script's table.
        static const int s_nMayJoin = AppendNative(NativeCallback<&NativeMayJoin>(), 5);
        static const int s_nJoin = AppendNative(NativeCallback<&NativeJoin>(), 6);
        static const int s_nMayEnhance = AppendNative(NativeCallback<&NativeMayEnhance>(), 5);
        static const int s_nEnhance = AppendNative(NativeCallback<&NativeEnhance>(), 5);
        // The commands for asking share one native and so do those for joining, so 56 and 58
        // behave alike, as do 57 and 59.
        ASSERT_TRUE(WriteForwardingUnit("Scripts/Joins.zco", 64,
                                        {{56, s_nMayJoin, 5}, {58, s_nMayJoin, 5}, {57, s_nJoin, 6}, {59, s_nJoin, 6},
                                         {60, s_nMayEnhance, 5}, {61, s_nEnhance, 5}},
                                        {0x10de8, 1, 1, {5}}));
        // The folder is mounted after the script was written into it and before StartHero asks for
        // the script by name.
        Mount(Vfs("data"), "wd;zco");
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        AddObjectTemplate(writer, nGroup, "Squire", CLASS_ID_HERO, "Hero.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {HERO_WORD_USE_BITS, 1}});
        // The use mask 1 shares its bit with the squire's use bits, which lets the hero equip the
        // blade.
        AddObjectTemplate(writer, nGroup, "Blade", CLASS_ID_WEAPON, "Sword.vdf",
                          {{EQUIPMENT_WORD_SLOTS, 1}, {EQUIPMENT_WORD_USE_MASK, 1}}, {{ITEM_WORD_EQUIPMENT_SIZE, {1, 2}}});
        // The numbered look flag is what makes the look byte count when two of these are joined.
        AddObjectTemplate(writer, nGroup, "Mail", CLASS_ID_EQUIPMENT, "Sword.vdf",
                          {{PARAMS_WORD_LOOK_FLAGS, static_cast<int32_t>(EQUIPMENT_LOOK_NUMBERED)}, {EQUIPMENT_WORD_SLOTS, 1 << 3},
                           {EQUIPMENT_WORD_USE_MASK, 1}},
                          {{ITEM_WORD_EQUIPMENT_SIZE, {2, 2}}});
        // The whetstone's default block adds 3.
        AddObjectTemplate(writer, nGroup, "Whetstone", CLASS_ID_SPECIAL_ARTEFACT, "Herb.vdf",
                          {{ITEM_WORD_DEFAULT_BLOCK, 3}, {ITEM_WORD_EXTENTS, 1}, {ITEM_WORD_EXTENTS + 1, 1},
                           {ITEM_WORD_EXTENTS + 2, 10}});
        // The templates have to be read before StartHero, which looks up the squire by name.
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        StartHero("Scripts\\Joins.zco", "Squire");
        // A capacity this high keeps weight from being a reason for any refusal here.
        m_pHero->GetStats().m_nCarryCapacity = 1000;
    }

    CHeroItems& Items() { return m_pHero->GetHeroItems(); }
    // An equipment item whose block has the mark at byte 0 and the look number at byte 12.
    CInventoryItem Item(const char* szName, int32_t nEntryId, int16_t x, uint8_t nMark, uint8_t nLook = 0)
    {
        // Bytes that are not named stay 0, so two items differ only in their mark and look.
        uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {nMark};
        block[EQUIPMENT_BLOCK_TEXTURE_VARIANT] = nLook;
        CInventoryItem item;
        item.SetEquipment(GetUpdateIdByName(szName), block, nEntryId, x, 0);
        return item;
    }
    const CInventoryItem& Entry(int32_t nEntryId)
    {
        // A missing id gives a negative index. EXPECT_GE reports it but does not stop the test, so
        // the index is raised to 0 for the access below; the inventory must hold at least one
        // entry.
        const int nIndex = Items().FindInventoryEntry(nEntryId);
        EXPECT_GE(nIndex, 0) << nEntryId;
        return Items().m_aInventory[static_cast<size_t>(std::max(nIndex, 0))];
    }

};

} // namespace

TEST_F(HeroJoinsTest, TwoEqualWeaponsMergeIntoTheTarget)
{
    // CanJoinEntries takes list indices while the native takes entry ids: index 0 is id 1, index 1
    // is id 2 and the mail at index 2 is id 3.
    Items().m_aInventory = {Item("Blade", 1, 0, 2), Item("Blade", 2, 3, 5), Item("Mail", 3, 1, 1)};
    EXPECT_FALSE(Items().CanJoinEntries(0, 0)) << "an entry never joins itself";
    EXPECT_FALSE(Items().CanJoinEntries(2, 0)) << "different templates";
    EXPECT_TRUE(Items().CanJoinEntries(1, 0));

    // The source comes first, then the target: entry 1 goes into entry 2, whose byte 0 becomes 2 +
    // 5 = 7.
    CallRoutine("HeroJoinEntries", {ArenaWord(m_pHero), 1, 2});
    EXPECT_LT(Items().FindInventoryEntry(1), 0) << "the source is used up";
    EXPECT_EQ(Entry(2).m_arrParams[0], 7);
    EXPECT_EQ(Entry(2).m_nPosX, 3) << "the target keeps its place";

    UnloadRulesScript();
    // After the join the list is blade 2, mail 3 and now blade 4, so indices 0 and 2 are equal
    // weapons again and only the unloaded script can refuse them.
    Items().m_aInventory.push_back(Item("Blade", 4, 0, 1));
    EXPECT_FALSE(Items().CanJoinEntries(0, 2)) << "no rules script, no join";
}

TEST_F(HeroJoinsTest, NumberedLooksJoinOnlyWithTheSameLook)
{
    const uint32_t nMail = GetUpdateIdByName("Mail");
    // All three have the same template and mark; a and b share look 4 while c has look 5, so the
    // look alone decides.
    const CInventoryItem a = Item("Mail", 1, 0, 1, 4), b = Item("Mail", 2, 2, 1, 4), c = Item("Mail", 3, 4, 1, 5);
    // CanJoinItems works on template ids and blocks, so none of these items has to lie in the
    // inventory.
    EXPECT_TRUE(Items().CanJoinItems(nMail, nMail, a.GetEquipmentBlock(), nullptr, b.GetEquipmentBlock()));
    EXPECT_FALSE(Items().CanJoinItems(nMail, nMail, a.GetEquipmentBlock(), nullptr, c.GetEquipmentBlock()));
    EXPECT_FALSE(Items().CanJoinItems(nMail, nMail, nullptr, nullptr, b.GetEquipmentBlock())) << "no source block";
}

TEST_F(HeroJoinsTest, AStackOfEnhancementsStopsAtTheFirstRefusal)
{
    CInventoryItem stone;
    // No block is given, so the stone takes the template's default, whose first byte is 3.
    stone.SetFromTemplate(GetUpdateIdByName("Whetstone"), CSStringW(), -1, nullptr, 5, 0, 0);
    stone.m_nCount = 5;
    Items().m_aInventory = {stone, Item("Mail", 6, 2, 0)};
    // Two of the five stones are used before the refusal: 5 - 2 leaves 3, and the mail's byte 1
    // goes from 0 to 3 to 6.
    s_nEnhancementsLeft = 2;
    // With true the whole stack is tried, one stone after another, instead of a single one.
    Items().JoinEntryIntoEntry(5, 6, true);
    EXPECT_EQ(Entry(5).m_nCount, 3) << "the remaining artefacts are kept";
    EXPECT_EQ(Entry(6).m_arrParams[1], 6);
}

TEST_F(HeroJoinsTest, AnEquippedWeaponJoinsIntoASpareOne)
{
    Items().m_aInventory = {Item("Blade", 1, 0, 2)};
    Items().EquipItem(false, 0, 0, false);
    ASSERT_NE(m_pHero->GetEquipmentByKey(0), nullptr);
    Items().m_aSecondInventory = {Item("Blade", 2, 0, 4)};
    // Both are filled with template ids by the call below, so a caller learns what would be
    // joined.
    uint32_t nSource = 0, nTarget = 0;
    EXPECT_TRUE(Items().CanJoinPositions(HERO_SPARE_POSITION, 0, nSource, nTarget));
    EXPECT_EQ(nSource, GetUpdateIdByName("Blade"));
    EXPECT_EQ(Items().JoinPositions(0, 0), 0) << "a position never joins itself";

    // Moving the equipped blade onto the spare position joins the two instead of swapping them:
    // the slot ends up empty and the spare's byte 0 becomes 2 + 4 = 6.
    CallRoutine("HeroMovePosition", {ArenaWord(m_pHero), 0, static_cast<uint32_t>(HERO_SPARE_POSITION), 1});
    EXPECT_EQ(m_pHero->GetEquipmentByKey(0), nullptr) << "the equipped source is used up";
    ASSERT_EQ(Items().m_aSecondInventory.size(), 1u);
    EXPECT_EQ(Items().m_aSecondInventory[0].m_arrParams[0], 6);
}

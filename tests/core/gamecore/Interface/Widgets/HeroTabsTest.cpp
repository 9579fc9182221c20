// The hero screen's tabs: locks and cut-scenes close them, the pad walks the open ones, each shows its
// controls (the container first with a second party), and its background follows the second party.
#include "gamecore/Interface/Widgets/HeroTabs.h"

#include "gamecore/Gameplay/ClassIds.h"

#include <gtest/gtest.h>

TEST(HeroTabsTest, LockFlagsAndCutScenesCloseTabsOnlyForALocalPlayer)
{
    // Indexed by tab, and the bits do not follow the tab order: 0x8000 locks tab 1 and 0x4000
    // locks tab 2.
    const uint32_t LOCKS[HERO_TAB_COUNT] = {0x2000, 0x8000, 0x4000, 0x10, 0x20};
    for (int nTab = 0; nTab < HERO_TAB_COUNT; ++nTab) {
        EXPECT_TRUE(IsHeroTabAvailable(nTab, {true, 0, false})) << nTab;
        EXPECT_FALSE(IsHeroTabAvailable(nTab, {true, LOCKS[nTab], false})) << nTab;
        // Locks and cut-scenes count only when the first field is set. With it false, all bits
        // locked and a cut-scene running still leave the tab open.
        EXPECT_TRUE(IsHeroTabAvailable(nTab, {false, ~0u, true})) << "no player: every tab " << nTab;
        // A cut-scene closes the quests tab and those after it, while the tabs before it stay
        // usable.
        EXPECT_EQ(IsHeroTabAvailable(nTab, {true, 0, true}), nTab < HERO_TAB_QUESTS) << nTab;
    }
    // An index outside 0 to 4 is refused at either end, so it never reaches a lock bit.
    EXPECT_FALSE(IsHeroTabAvailable(5, {}));
    EXPECT_FALSE(IsHeroTabAvailable(-1, {}));
}

// The search steps from the current tab in the given direction, passes over closed tabs and wraps
// at both ends. From tab 1 with tab 2 locked, a forward step lands on 3. It has to stop after one
// round, or a hero with a single open tab would keep it looping.
TEST(HeroTabsTest, ThePadTabKeysSkipClosedTabsAndWrap)
{
    const SHeroTabAccess open{true, 0, false};
    EXPECT_EQ(NextHeroTab(4, true, open), 0);
    EXPECT_EQ(NextHeroTab(0, false, open), 4);
    const SHeroTabAccess magicLocked{true, 0x4000, false};
    EXPECT_EQ(NextHeroTab(1, true, magicLocked), 3);
    EXPECT_EQ(NextHeroTab(3, false, magicLocked), 1);
    // Every other tab locked: the current one stays.
    const SHeroTabAccess onlyInventory{true, 0x2000 | 0x4000 | 0x10 | 0x20, false};
    EXPECT_EQ(NextHeroTab(1, true, onlyInventory), 1);
    EXPECT_EQ(NextHeroTab(1, false, onlyInventory), 1);
    EXPECT_EQ(NextHeroTab(2, false, {true, 0, true}), 1);
}

// The order of the kinds is part of the result, so whole vectors are compared. With a second
// party, kind 10 takes the place of 7 in the inventory but is put ahead of 8 and 9 in magic; the
// skills tab shows no container. An unknown tab gives an empty list.
TEST(HeroTabsTest, EachTabShowsItsControlsWithTheContainerFirst)
{
    using V = std::vector<int>;
    EXPECT_EQ(HeroTabControlKinds(HERO_TAB_SKILLS, true), (V{3, 4}));
    EXPECT_EQ(HeroTabControlKinds(HERO_TAB_INVENTORY, false), (V{7, 5, 3, 6, 2}));
    EXPECT_EQ(HeroTabControlKinds(HERO_TAB_INVENTORY, true), (V{10, 5, 3, 6, 2}));
    EXPECT_EQ(HeroTabControlKinds(HERO_TAB_MAGIC, false), (V{8, 9}));
    EXPECT_EQ(HeroTabControlKinds(HERO_TAB_MAGIC, true), (V{10, 8, 9}));
    EXPECT_EQ(HeroTabControlKinds(HERO_TAB_QUESTS, false), (V{11, 13}));
    EXPECT_EQ(HeroTabControlKinds(HERO_TAB_REPUTATION, false), (V{14}));
    EXPECT_TRUE(HeroTabControlKinds(7, false).empty());
}

TEST(HeroTabsTest, TheBackgroundFollowsTheSecondParty)
{
    struct SCase {
        const char* szParty;
        bool bPresent;
        uint32_t nClassId;
        bool bLoot;
        uint32_t nParamFlags;
        EHeroSecondParty party;
        int nInventory, nMagic;
    };
    // Looting is decided before the class: a shopkeeper being looted is a LootedUnit with 1518,
    // not a Shop with 1517. Saddle bags count only for a unit that is not looted and has the
    // parameter flag. A party that fits no other kind is Other and shares the shop's two
    // backgrounds.
    const SCase CASES[] = {
        {"hero alone", false, 0, false, 0, EHeroSecondParty::None, 1516, 1520},
        {"shop", true, CLASS_ID_SHOP_UNIT, false, 0, EHeroSecondParty::Shop, 1517, 1521},
        {"looted shopkeeper", true, CLASS_ID_SHOP_UNIT, true, 0, EHeroSecondParty::LootedUnit, 1518, 1522},
        {"container", true, CLASS_ID_CONTAINER, false, 0, EHeroSecondParty::Container, 1519, 1523},
        {"dead unit", true, CLASS_ID_UNIT_BASE, true, 0, EHeroSecondParty::LootedUnit, 1518, 1522},
        {"horse with bags", true, CLASS_ID_UNIT_BASE, false, UNIT_PARAM_FLAG_SADDLE_BAGS,
         EHeroSecondParty::SaddleBags, 1528, 1529},
        {"living unit", true, CLASS_ID_UNIT_BASE, false, 0, EHeroSecondParty::Other, 1517, 1521},
    };
    for (const SCase& c : CASES) {
        const EHeroSecondParty party = ClassifyHeroSecondParty(c.bPresent, c.nClassId, c.bLoot, c.nParamFlags);
        EXPECT_EQ(party, c.party) << c.szParty;
        EXPECT_EQ(HeroTabBackgroundDefine(HERO_TAB_INVENTORY, party), c.nInventory) << c.szParty;
        EXPECT_EQ(HeroTabBackgroundDefine(HERO_TAB_MAGIC, party), c.nMagic) << c.szParty;
        // The skills background is the same for every party in the table.
        EXPECT_EQ(HeroTabBackgroundDefine(HERO_TAB_SKILLS, party), 1515) << c.szParty;
    }
    EXPECT_EQ(HeroTabBackgroundDefine(HERO_TAB_QUESTS, EHeroSecondParty::Shop), 1524);
    EXPECT_EQ(HeroTabBackgroundDefine(HERO_TAB_REPUTATION, EHeroSecondParty::None), 1525);
}

TEST(HeroTabsTest, TheTabKeyOfTheShownTabClosesAndTheScreenEndsWithItsParty)
{
    EXPECT_EQ(HeroTabKeyAction(HERO_TAB_INVENTORY, HERO_TAB_INVENTORY), EHeroTabKey::Close);
    EXPECT_EQ(HeroTabKeyAction(HERO_TAB_MAGIC, HERO_TAB_INVENTORY), EHeroTabKey::Switch);
    struct SCase {
        bool bHero, bParty, bInWorld, bAlive, bLoot, bValid;
    };
    // Without a hero the screen ends; with a hero alone it stays. A second party must be in the
    // world, and its being alive must be the opposite of being looted. A revived unit is alive and
    // looted, so the screen ends, and so it does for a dead shopkeeper who is not being looted.
    const SCase CASES[] = {
        {false, false, false, false, false, false},
        {true, false, false, false, false, true},
        {true, true, true, true, false, true},   // a living horse or shopkeeper
        {true, true, true, false, true, true},   // a dead unit being looted
        {true, true, true, true, true, false},   // the looted unit revived
        {true, true, false, true, false, false}, // the container left the world
        {true, true, true, false, false, false}, // the shopkeeper died
    };
    for (const SCase& c : CASES) {
        EXPECT_EQ(IsHeroScreenStillValid(c.bHero, c.bParty, c.bInWorld, c.bAlive, c.bLoot), c.bValid)
            << c.bHero << c.bParty << c.bInWorld << c.bAlive << c.bLoot;
    }
}

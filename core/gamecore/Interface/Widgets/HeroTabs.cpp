/*
 * Holds the rules of the hero screen's tabs as functions without state: each answer depends on the
 * arguments and the constant tables alone. ClassifyHeroSecondParty reduces the object beside the
 * hero to a kind, from which HeroTabBackgroundDefine picks a picture. IsHeroTabAvailable decides
 * whether a tab is open, and NextHeroTab relies on it while walking the tabs.
 */
#include "gamecore/Interface/Widgets/HeroTabs.h"

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"

namespace {

// The interface lock flag that closes each tab.
constexpr uint32_t TAB_LOCK_FLAGS[HERO_TAB_COUNT] = {0x2000, 0x8000, 0x4000, 0x10, 0x20};

// The tables below fill these fields by position. The container comes before the looted unit,
// which is why 1519 stands before 1518 in the inventory row; reordering the fields would swap
// pictures without an error.
struct STabBackground {
    int nNone, nShop, nContainer, nLootedUnit, nSaddleBags;
};
// Tabs 1 and 2 show the second party's kind; "other" draws the shop's picture.
constexpr STabBackground INVENTORY_BACKGROUNDS = {1516, 1517, 1519, 1518, 1528};
constexpr STabBackground MAGIC_BACKGROUNDS = {1520, 1521, 1523, 1522, 1529};
constexpr int SKILLS_BACKGROUND = 1515;
constexpr int QUESTS_BACKGROUND = 1524;
constexpr int REPUTATION_BACKGROUND = 1525;

int PartyBackground(const STabBackground& backgrounds, EHeroSecondParty party)
{
    switch (party) {
    case EHeroSecondParty::None:
        return backgrounds.nNone;
    case EHeroSecondParty::Container:
        return backgrounds.nContainer;
    case EHeroSecondParty::LootedUnit:
        return backgrounds.nLootedUnit;
    case EHeroSecondParty::SaddleBags:
        return backgrounds.nSaddleBags;
    case EHeroSecondParty::Shop:
    case EHeroSecondParty::Other:
        // Shop and Other leave the switch and share the return below it.
        break;
    }
    return backgrounds.nShop;
}

} // namespace

bool IsHeroTabAvailable(int nTab, const SHeroTabAccess& access)
{
    // The range test must come first because nTab indexes TAB_LOCK_FLAGS further down.
    if (nTab < 0 || nTab >= HERO_TAB_COUNT)
        return false;
    if (!access.bLocalPlayer)
        return true;
    // One set bit closes one tab: flags of 0x4000 close tab 2 and leave the other four to the
    // cut-scene rule.
    if (access.nLockFlags & TAB_LOCK_FLAGS[nTab])
        return false;
    return !(access.bCutscene && (nTab == HERO_TAB_QUESTS || nTab == HERO_TAB_REPUTATION));
}

int NextHeroTab(int nCurrent, bool bForward, const SHeroTabAccess& access)
{
    for (int nStep = 1; nStep <= HERO_TAB_COUNT; ++nStep) {
        // Going back is written as a forward offset, so the remainder is never taken of a negative
        // number. From tab 0 backward, step 1 gives offset 4 and thus tab 4. The fifth step lands
        // on the current tab itself in both directions.
        const int nOffset = bForward ? nStep : HERO_TAB_COUNT - nStep;
        const int nTab = (nCurrent + nOffset) % HERO_TAB_COUNT;
        if (IsHeroTabAvailable(nTab, access))
            return nTab;
    }
    return nCurrent;
}

std::vector<int> HeroTabControlKinds(int nTab, bool bSecondParty)
{
    switch (nTab) {
    case HERO_TAB_SKILLS:
        return {HERO_CONTROL_STATISTICS, HERO_CONTROL_SKILLS};
    case HERO_TAB_INVENTORY:
        // The container takes the place of the alchemy control here, so the count stays five; on
        // the magic tab it is an extra control.
        return {bSecondParty ? HERO_CONTROL_CONTAINER : HERO_CONTROL_ALCHEMY, HERO_CONTROL_EQUIPMENT,
                HERO_CONTROL_STATISTICS, HERO_CONTROL_INVENTORY, HERO_CONTROL_MONEY_WEIGHT};
    case HERO_TAB_MAGIC:
        if (bSecondParty)
            return {HERO_CONTROL_CONTAINER, HERO_CONTROL_MAGIC_SLOTS, HERO_CONTROL_MAGIC_INVENTORY};
        return {HERO_CONTROL_MAGIC_SLOTS, HERO_CONTROL_MAGIC_INVENTORY};
    case HERO_TAB_QUESTS:
        return {HERO_CONTROL_QUESTS_MAP, HERO_CONTROL_QUESTS_LOG};
    case HERO_TAB_REPUTATION:
        return {HERO_CONTROL_REPUTATION};
    default:
        return {};
    }
}

EHeroSecondParty ClassifyHeroSecondParty(bool bPresent, uint32_t nClassId, bool bLoot, uint32_t nParamFlags)
{
    if (!bPresent)
        return EHeroSecondParty::None;
    // The order of the tests decides the kind. A shop unit that is being looted is no shop and
    // goes on to the tests below; for a container the loot flag makes no difference.
    if (IsClassIdOf(nClassId, CLASS_ID_SHOP_UNIT) && !bLoot)
        return EHeroSecondParty::Shop;
    if (IsClassIdOf(nClassId, CLASS_ID_CONTAINER))
        return EHeroSecondParty::Container;
    if (IsClassIdOf(nClassId, CLASS_ID_UNIT_BASE)) {
        if (bLoot)
            return EHeroSecondParty::LootedUnit;
        // Reached for a unit that is not being looted; without the bag flag it ends as Other.
        if (nParamFlags & UNIT_PARAM_FLAG_SADDLE_BAGS)
            return EHeroSecondParty::SaddleBags;
    }
    return EHeroSecondParty::Other;
}

int HeroTabBackgroundDefine(int nTab, EHeroSecondParty party)
{
    switch (nTab) {
    case HERO_TAB_SKILLS:
        return SKILLS_BACKGROUND;
    case HERO_TAB_INVENTORY:
        return PartyBackground(INVENTORY_BACKGROUNDS, party);
    case HERO_TAB_MAGIC:
        return PartyBackground(MAGIC_BACKGROUNDS, party);
    case HERO_TAB_QUESTS:
        return QUESTS_BACKGROUND;
    case HERO_TAB_REPUTATION:
        return REPUTATION_BACKGROUND;
    default:
        // An unknown tab has no picture, and -1 says so.
        return -1;
    }
}

EHeroTabKey HeroTabKeyAction(int nTab, int nCurrent)
{
    return nTab == nCurrent ? EHeroTabKey::Close : EHeroTabKey::Switch;
}

bool IsHeroScreenStillValid(bool bHeroAlive, bool bSecondParty, bool bPartyInWorld, bool bPartyAlive, bool bLoot)
{
    if (!bHeroAlive)
        return false;
    // Without a second party the remaining flags are ignored. With one, alive and looted must
    // differ: a dead unit being looted keeps the screen open, but one that is alive while bLoot is
    // set closes it.
    return !bSecondParty || (bPartyInWorld && bPartyAlive == !bLoot);
}

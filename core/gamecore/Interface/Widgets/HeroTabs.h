#pragma once
// The tabs of the hero screen: which are open to the player, which item controls each shows (with or
// without a second party beside the hero), which background the tab draws, and the order in which the pad
// walks them. Pure rules of the screen; the dialog applies them.
#include <cstdint>
#include <vector>

constexpr int HERO_TAB_SKILLS = 0;
constexpr int HERO_TAB_INVENTORY = 1;
constexpr int HERO_TAB_MAGIC = 2;
constexpr int HERO_TAB_QUESTS = 3;
constexpr int HERO_TAB_REPUTATION = 4;
constexpr int HERO_TAB_COUNT = 5;

// Item control kinds of the hero screen.
constexpr int HERO_CONTROL_MONEY_WEIGHT = 2;
constexpr int HERO_CONTROL_STATISTICS = 3;
constexpr int HERO_CONTROL_SKILLS = 4;
constexpr int HERO_CONTROL_EQUIPMENT = 5;
constexpr int HERO_CONTROL_INVENTORY = 6;
constexpr int HERO_CONTROL_ALCHEMY = 7;
constexpr int HERO_CONTROL_MAGIC_SLOTS = 8;
constexpr int HERO_CONTROL_MAGIC_INVENTORY = 9;
constexpr int HERO_CONTROL_CONTAINER = 10;
constexpr int HERO_CONTROL_QUESTS_MAP = 11;
constexpr int HERO_CONTROL_QUESTS_LOG = 13;
constexpr int HERO_CONTROL_REPUTATION = 14;

// The unit parameter flag of a horse that carries bags.
constexpr uint32_t UNIT_PARAM_FLAG_SADDLE_BAGS = 0x1000;

// What the local player's interface lets the screen show.
struct SHeroTabAccess {
    bool bLocalPlayer = false;  // without one every tab is open
    uint32_t nLockFlags = 0;    // the player's interface lock flags
    bool bCutscene = false;     // quests and reputation close during a cut-scene
};

bool IsHeroTabAvailable(int nTab, const SHeroTabAccess& access);

// The tab the pad's tab keys go to: the first open one after (or before) the current, wrapping; the
// current tab itself when no other is open.
int NextHeroTab(int nCurrent, bool bForward, const SHeroTabAccess& access);

// The control kinds of a tab in the order they are created; the container, when shown, comes first.
std::vector<int> HeroTabControlKinds(int nTab, bool bSecondParty);

// What the second party beside the hero is.
enum class EHeroSecondParty { None, Shop, Container, LootedUnit, SaddleBags, Other };
EHeroSecondParty ClassifyHeroSecondParty(bool bPresent, uint32_t nClassId, bool bLoot, uint32_t nParamFlags);

// The template define of the tab's background picture.
int HeroTabBackgroundDefine(int nTab, EHeroSecondParty party);

// What a tab key does: a tab key of the tab shown closes the screen; another switches to its tab.
enum class EHeroTabKey { Switch, Close };
EHeroTabKey HeroTabKeyAction(int nTab, int nCurrent);

// Whether the screen may stay open: a living hero, and a second party that is still in the world (object
// flag 2) and alive exactly when it is not being looted.
bool IsHeroScreenStillValid(bool bHeroAlive, bool bSecondParty, bool bPartyInWorld, bool bPartyAlive, bool bLoot);

#pragma once
// The loot of units. A unit carries two item lists that a player's hero may take from its body: the
// first for any dead unit, the second for a unit that carries goods (params flag 0x1000). Each list is
// handed out by a script object named by the unit (its event 12 decides, its command 13 hears that the
// loot was taken), or by the rules script (commands 65 and 66) when the unit names none; the unit marks
// the players whose heroes took it in a 32-bit mask. Main thread only.
#include <cstdint>

class CStoreable;
class CUnitBase;

// Object flags of a unit whose first or second loot list was handed out at least once.
constexpr uint32_t UNIT_FLAG_LOOT_HANDED_OUT = 0x40000;
constexpr uint32_t UNIT_FLAG_LOOT2_HANDED_OUT = 0x80000;
// The unit params list of item templates that FillLootFromParams puts into the first loot list.
constexpr int UNIT_WORD_LOOT_ITEMS = 101;

// The hero's player has taken the first (second) loot list of the unit.
bool IsHeroPlayerInUnitMask(const CStoreable* pHero, const CUnitBase& unit);
bool IsHeroPlayerInUnitMask2(const CStoreable* pHero, const CUnitBase& unit);

// Asks the loot's script object (else the rules script) whether the hero may take the first (second)
// loot list; when it may, or with bForced, the list counts as handed out to the hero's player and 1 is
// answered. 0 for a null hero or a refusal.
int GiveLootToHero(CUnitBase& unit, CStoreable* pHero, bool bForced);
int GiveLoot2ToHero(CUnitBase& unit, CStoreable* pHero, bool bForced);
// Tells the loot's script object (else the rules script) that the hero took from the first (second)
// list.
void NotifyLootTaken(CUnitBase& unit, CStoreable* pHero);
void NotifyLoot2Taken(CUnitBase& unit, CStoreable* pHero);

#pragma once
// The potion the hero's quick-use key drinks: of the main inventory's plain refills (no further effects),
// the one that best refills what is missing of the hit or magic points, preferring a potion that does not
// overfill, then the smallest difference, then the smaller template id. Traps the hero may set are those
// within its trap skill. Main thread only.
#include <cstdint>

class CHero;
class CTrap;

// The two traps the quick-use bar shows: main-inventory indexes (-1 for none) and the pieces stacked
// behind each.
struct STrapChoice {
    int anIndex[2] = {-1, -1};
    int anCount[2] = {0, 0};
};

// The main-inventory index of the choice (-1 for none); nCount gets the pieces that stack with it.
int PickPotionForHitPoints(CHero& hero, int& nCount);
int PickPotionForMagicPoints(CHero& hero, int& nCount);
// The hero drinks (the potion's own block, else its template's); true when it took effect. The caller
// takes the piece off.
bool UseInventoryPotion(CHero& hero, int nIndex);
// Drinks one piece of the choice, if any.
void DrinkBestHitPointPotion(CHero& hero);
void DrinkBestMagicPointPotion(CHero& hero);
// The hero's trap skill reaches what the trap block (its word 7) requires; false for a null block.
bool IsTrapUsable(const uint8_t* pTrapBlock, const CHero& hero);
// A trap entry with a block (its own or its template's) that the hero may set lies in the inventory.
bool HasUsableTrap(const CHero& hero);
// The trap of each category (the low bits of block word 6: zero or not) that ranks first, usable traps
// before those beyond the hero's skill and then by template id; with traps of one category only, its first
// and second.
STrapChoice PickTraps(const CHero& hero);
// One piece of the main entry becomes a trap object, not yet placed, carrying the entry's block, stack key
// and name; the caller owns the returned reference. Null when the entry is missing or makes no trap.
CTrap* MakeTrapFromEntry(CHero& hero, int32_t nEntryId);

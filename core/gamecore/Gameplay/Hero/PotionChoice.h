#pragma once
// The potion the hero's quick-use key drinks: of the main inventory's plain refills (no further effects),
// the one that best refills what is missing of the hit or magic points, preferring a potion that does not
// overfill, then the smallest difference, then the smaller template id. Main thread only.
class CHero;

// The main-inventory index of the choice (-1 for none); nCount gets the pieces that stack with it.
int PickPotionForHitPoints(CHero& hero, int& nCount);
int PickPotionForMagicPoints(CHero& hero, int& nCount);
// The hero drinks (the potion's own block, else its template's); true when it took effect. The caller
// takes the piece off.
bool UseInventoryPotion(CHero& hero, int nIndex);
// Drinks one piece of the choice, if any.
void DrinkBestHitPointPotion(CHero& hero);
void DrinkBestMagicPointPotion(CHero& hero);

#pragma once
// Opening the hero screen: the hero dialog built from its template, each tab's item controls made by
// the screen's control factory, beside the object the hero deals with (a shop, a container, a body to
// loot, a horse with bags), or beside nothing. Main thread only.
#include "gamecore/Interface/Hero/HeroDialog.h"

#include "enginecore/StdLib/Ref.h"

class CItemsControl;
class CHero;
class CStoreable;

// The hero screen's control of a kind, every tab's (the container page only beside a second party);
// null for a kind the screen has no control of.
CItemsControl* MakeHeroScreenControl(int nKind, const SHeroSecondParty& party);

// What the partner is beside the hero: a unit that no longer lives is looted.
SHeroSecondParty HeroSecondPartyOf(CStoreable* pPartner);

// The living horse with saddle bags that a screen opened on nothing shows beside the hero: the one the
// hero rides, else the one the pointer rests on; null for none.
CStoreable* BagsBesideHero(const CHero& hero);
// Builds and opens the hero screen at the tab, its tabs open as LocalHeroTabAccess says; opened on
// nothing, a horse's bags (BagsBesideHero) show beside the hero. Null without a living local hero or when
// its template cannot be built (nothing is shown then).
CRef<CHeroDialog> OpenHeroScreen(CStoreable* pPartner, int nTab);
// A tab key: the open hero screen goes to the tab, or closes when the tab is the one it shows; without
// an open screen a new one opens at the tab (as OpenHeroScreen without a second party).
void ShowHeroScreenTab(int nTab);

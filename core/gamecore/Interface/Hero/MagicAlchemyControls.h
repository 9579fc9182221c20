#pragma once
// The hero screen's control factory part for the controls of the magic and alchemy tabs and the page of
// the second party: the hero dialog's factory asks it for these kinds and builds the others itself.
#include "gamecore/Interface/Hero/HeroDialog.h"

// The control of the kind (alchemy 7, magic slots 8, magic book 9, container or shop 10); null for
// another kind, and for the container page without a second party.
CItemsControl* MakeMagicAlchemyContainerControl(int nKind, const SHeroSecondParty& party);

#pragma once
// What the local player's interface lets the hero screen and the screens that stand for it (trade,
// exchange) show, and the keys of their pages. Main thread only.
#include "gamecore/Interface/Widgets/HeroTabs.h"

// What the local player's interface lets the screens show: its lock bits, to which a game channel always
// adds the quests, reputation and command-bar locks; every tab without a local player's interface.
SHeroTabAccess LocalHeroTabAccess();

// Whether the key is bound to the key command (in the game's first key set).
bool IsKeyBoundToCommand(int nKey, int nCommand);
// The page a key shows in the dialogs that stand for the hero screen (trade, exchange): the inventory
// for the inventory key, the magic page for the magic key, while the player may open that page; -1 for
// any other key.
int HeroTabOfPageKey(int nKey);

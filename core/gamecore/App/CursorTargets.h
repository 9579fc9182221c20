#pragma once
// What the local hero aims and points at, chosen once per drawn frame of a running game and handed to the
// interface, which keeps them and shows a marker over each, until the interface's own picking exists: the
// aim target is the one the hero's aimed shot is locked on; the pointer target is the hovered object when
// the hero has an order for it, with the cursor of that order. Cursor numbers double as marker numbers.
// Main thread only.
#include "gamecore/Interface/UserInterface.h"

class CHero;

// Cursors of the pointer target by the hero's order on it, and of an aimed shot.
constexpr int CURSOR_MOUNT = 12;
constexpr int CURSOR_SHOP = 11;
constexpr int CURSOR_GATE = 13;
constexpr int CURSOR_USE = 18;
constexpr int CURSOR_LOOT_DENIED = 19;
constexpr int CURSOR_LOOT = 20;
constexpr int CURSOR_LOOT_EMPTY = 21;
constexpr int CURSOR_PICK_UP = 22;
constexpr int CURSOR_PICK_UP_FORCED = 23;
constexpr int CURSOR_TALK = 3;
constexpr int CURSOR_TELEPORT_FIRST = 24;
constexpr int CURSOR_SHOT = 37;
// The aim target's kind of a ranged shot.
constexpr int AIM_KIND_SHOT = 30;

// The cursor of an order the hero would give on the target (-1: none), and the value kept with it (0
// unless the rules script gives the target of a gate or storage order a lock level: then the cursor
// tells the level and the value is the rules').
int PointerTargetCursor(const CHero& hero, const CStoreable& target, int nOrder, int32_t& nValue);
// The targets for the hero and the hovered object (either may be null); the alternate-aim flag stays clear.
SCursorTargets ChooseCursorTargets(CHero* pHero, CStoreable* pHovered);
// The pointer pass of a running game: picks the hovered object and hands the interface the targets.
void UpdatePointerTarget();

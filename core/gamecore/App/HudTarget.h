#pragma once
// The HUD's description of what the player points at, made once per game tick after the world update:
// the unit described is the aim target, else the pointer target; the rules script words the description
// from its name and answers the object word the HUD's target panel shows. Main thread only.
#include "gamecore/Interface/UserInterface.h"

class CHero;

// The name the HUD gives a target: a player's hero by its user name, everything else by its display name.
CSStringW HudTargetName(const CStoreable& target);
// The description of the target for the hero (either may be null): the three values cleared, the info
// text and the object word as the rules script (command 77) gives them, empty and 0 without it.
SHudTarget DescribeHudTarget(CHero* pHero, CStoreable* pTarget);
// The tick's HUD step: while the interface is switched off only the object word is cleared; otherwise
// the interface gets the local hero's description of its cursor targets.
void UpdateHud();

#pragma once
// The HUD's texts of each game tick after the world update: the description of what the player points at
// (the unit described is the aim target, else the pointer target; the rules script words the description
// from its name and answers the object word the HUD's target panel shows) and the notice at the end of
// the world. Main thread only.
#include "gamecore/Session/UserInterface.h"

class CHero;

// The name the HUD gives a target: a player's hero by its user name, everything else by its display name.
CSStringW HudTargetName(const CStoreable& target);
// The description of the target for the hero (either may be null): the info text, the object word and
// the three bar values as the rules script (command 77) gives them, empty and 0 without it.
SHudTarget DescribeHudTarget(CHero* pHero, CStoreable* pTarget);
// The tick's HUD step: while the interface is switched off only the object word is cleared; otherwise
// the interface gets the local hero's description of its cursor targets.
void UpdateHud();

// The tick's notice at the end of the world: shown while the local hero views from the edge band of a
// side of its level with no open neighbour beyond it.
void UpdateEndOfWorldNotice();

#pragma once
// The markers drawn over the committed picture of a world frame: the mark over the local hero for a while
// after it rose a level (while it has points to spend), the crosshair of its aimed weapon or spell, and the
// flash over the screen while it is hurt. Main thread only.

// The hero's action states of aiming a shot and of aiming a spell.
constexpr int HERO_STATE_AIMING = 19;
constexpr int HERO_STATE_AIMING_ALT = 40;

// Nothing while the interface's marker switch is off.
void DrawWorldMarkers();
// The crosshair marker the local hero's action state asks for (-1: none), and whether it is the spell's.
int ChooseCrosshairMarker(int nActionState, int& bSpell);

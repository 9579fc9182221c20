#pragma once
// The game's side of the physics characters: units near the hero stand in the hero's physics as circles
// that push it aside (PhysicsCharacterManager.h). A unit's character follows the unit as it moves and
// goes when the unit leaves the game. Characters are keyed by the object number; the hero's own (number
// 0) is moved by the hero's control, never from here. Main thread only.
#include "enginecore/Misc/Math3D.h"

class CUnitBase;

// World units to physics units: x, y times 0.15625; z from 4096 up.
c_VECTOR WorldToPhysics(const CSPoint3D& position);
// Moves the unit's character to the unit, when it has one, stands in the current level and lies within
// the hero's reach (1440 world units along both axes).
void SyncUnitPhysicsCharacter(const CUnitBase& unit);
// Deletes the unit's character, when it has one.
void RemoveUnitPhysicsCharacter(const CUnitBase& unit);

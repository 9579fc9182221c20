#pragma once
// The game's side of the physics characters: units near the hero stand in the hero's physics as circles
// that push it aside (PhysicsCharacterManager.h). A unit's character follows the unit as it moves and
// goes when the unit leaves the game. Characters are keyed by the object number; the hero's own (number
// 0) is moved by the hero's control, never from here. Main thread only.
#include "enginecore/Misc/Math3D.h"

class CStoreable;
class CUnitBase;

// World units to physics units: x, y times 0.15625; z from 4096 up.
c_VECTOR WorldToPhysics(const CSPoint3D& position);
// Moves the unit's character to the unit, when it has one, stands in the current level and lies within
// the hero's reach (1440 world units along both axes).
void SyncUnitPhysicsCharacter(const CUnitBase& unit);
// Deletes the unit's character, when it has one.
void RemoveUnitPhysicsCharacter(const CUnitBase& unit);

// Bulky passive objects stand in the hero's physics too: a circle around the object (params flag
// 0x200000), or two circles at the ends of its long axis (0x2000000), sized by its footprint.
constexpr uint32_t PASSIVE_PHYSICS_BLOCKER = 0x200000;
constexpr uint32_t PASSIVE_PHYSICS_BLOCKER_ORIENTED = 0x2000000;
void CreateObjectPhysicsBlocker(const CStoreable& object);
void CreateObjectPhysicsBlockerOriented(const CStoreable& object);
void RemoveObjectPhysicsBlocker(const CStoreable& object);
// The scan around the hero that gives the units and bulky objects near it their characters and drops
// the far ones: it runs on the first call with a new interval, then on every nInterval-th call.
void UpdateNearbyPhysicsCharacters(int nInterval, CUnitBase& hero);

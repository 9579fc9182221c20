#pragma once
// The game's side of the physics doors: each gate of the current level stands in the hero's physics as a
// door element (PhysicsDynamicElements.h) built from its footprint boxes, the leaf as the doorway box
// (blocking while the gate is closed) and the boxes of the opened position as wing boxes (blocking while
// it is open), and the door follows the gate's state as it changes. Main thread only.
#include "physiclib/Wraper/PhysicsDynamicElements.h"

struct SMeshParamsBox;
class CGate;
class CStoreable;
class CWorld;

// The door record of a footprint box: its bounds (heights counted from 4096 at the gate's own height)
// and its kind bits as the doorway and wing flags.
SDoorRecord DoorRecordOfBox(const SMeshParamsBox& box);
// Deletes every door and builds the doors of every gate of the level again.
void BuildDoors(CWorld& level);
// Sets the gate's door state from its flags (after each change of its motion bits).
void SyncGateDoor(const CGate& gate);

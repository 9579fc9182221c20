#pragma once
// The water pools of the current level as the hero's physics sees them: one box of water (or lava, when
// the record's name says so) per water record with a rectangle, which the hero's swimming, lift and lava
// damage are tested against (PhysicsCharacterHero.h). Main thread only.
#include <vector>

#include "physiclib/Wraper/PhysicsCharacterHero.h"

class CWorld;
struct CWaterPool;

// The pool of a water record: its rectangle (x0, y0, x1, y1 in terrain squares, kept in the record's four
// short words) grown by two squares on every side, 40 physics units a square, its top 8 units under the
// water height; false for a record whose rectangle is empty.
bool MakePhysWaterPool(const CWaterPool& record, PhysWaterPool& pool);
// Builds the pools of the level's records in their order and hands them to the hero's character.
void BuildWaterPools(const CWorld& level);
const std::vector<PhysWaterPool>& GetLevelWaterPools();

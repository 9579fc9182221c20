#pragma once
// What the hero's physics keeps across a save: the statistics of its character (distance walked, swum
// and ridden, the highest fall, jumps, events), and the game's additions to them. Main thread only.
class CSArchive;

// Six 4-byte values: walked, swum, highest fall (floats), jumps (integer), ridden (float), events
// (integer). All zero without a hero character.
void StoreHeroPhysicsState(CSArchive& archive);
// Clears the six values, then reads the first four, and the last two from archives of version 1.24 on
// (major in byte 2, minor in byte 3 of the version word). False when the data ends early.
bool RestoreHeroPhysicsState(CSArchive& archive);
// A ridden unit carrying the hero moved this many world units.
void AddHeroRiddenDistance(int nWorldUnits);

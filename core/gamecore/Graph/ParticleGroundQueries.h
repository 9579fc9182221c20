#pragma once
// The two ground queries the particle engine calls back into the game: the ground height under a world
// position of the current level (ground marks follow it, sparks bounce on it) and whether a point lies
// above the ground (world-space particles below it are dropped). Main thread.
class c_ENTITY;

// Height in altitude units (with the 4096 offset) at world (x, y); the water surface counts with the
// water flag, the interpolated ground with the precise flag. 0 without a current level.
int GetGroundHeight(c_ENTITY* pEntity, int x, int y, int bObjectHeights, int bWater, int bPrecise);
// 1 when the ground (water included) at (x, y) lies below z, else 0 (0 without a current level).
int IsBelowGround(c_ENTITY* pEntity, int x, int y, int z);
// Installs both into the particle engine's hooks.
void InstallParticleGroundQueries();

#pragma once
// The local hero's physics: each game tick the hero's local control walks or stands the hero's physics
// character (PhysicsCharacterManager.h) and moves the hero unit to where the physics put it, so that the
// terrain's collision, walls and closed doors stop the hero. It keeps the terrain collision streamed
// around the hero (TerrainSoupManager.h) and, on a level change, the level's water pools and doors. World
// units become physics units times 0.15625; the hero's controller stands 61.5 world units above its
// feet. Main thread only; character placements under the physics lock.
#include <string>

#include "enginecore/Misc/Math3D.h"

class CLocalHeroCtrl;
class CStoreable;
class CWorld;
struct SLocalHeroPhysics;

// The text between the first backslash and the last dot of a level's file name.
std::string GetLevelBaseName(const char* szFileName);

// The ground kind under (x, y) from the level's terrain attribute samples (4 bits every 64 units, the
// nearer sample in an axis past half way but in the last column or row): bit 3 is water (kind 10), else
// the low three bits. 0 without the level's cells.
int GetHeroGroundKind(const CWorld& level, int x, int y);

// Places the hero's character at the hero unit (after a load, a placement, a level entry); with bReset
// and no other object the character's state starts afresh. A new level's water pools and doors are
// built once.
void UpdateUnitPhysics(CLocalHeroCtrl& control, int bReset, const CStoreable* pOther);
// Drops the streamed terrain collision (under the physics lock): the next placement streams it anew.
void DropHeroTerrainCollision();
// Puts the character at the unit's place as the control saw it, with the terrain collision around it.
void PlaceHeroAtUnit(SLocalHeroPhysics& control);
// One tick of walking by the step (world units); the unit follows the character. A step grows with the
// hero's run-up (from nothing over the first ticks of a walk); a step whose parts cancel moves at its
// length.
void StepHeroWalk(CLocalHeroCtrl& control, int nStepX, int nStepY);
// One tick of a step the hero's own motion gives (a side step or a swing's lunge), in physics units as
// they stand: slowed while side-stepping (bSlow); bSecond (a swing) changes nothing in the physics. The
// character leans toward the pad's left stick while a pad is in use (none otherwise).
void StepHeroSteered(CLocalHeroCtrl& control, int nStepX, int nStepY, int bSlow, int bSecond);
// Presentation only: where a frame draws the hero walked by its physics this tick, between its last two
// places by the time since the tick began (under a second, the game not paused); false when the unit's
// own place is drawn. Nothing of the world or the physics changes.
bool GetHeroDrawPosition(const SLocalHeroPhysics& control, CSPoint3D& out);
// The deflection a steered step hands the physics: the pad's left stick (each axis -1..1) while a pad is
// in use, else the unit vector of the interface's movement direction, else (-100, -100) for none.
void GetHeroSteerDeflection(float& x, float& y);
// One tick without a step: the character settles under its weight.
void StepHeroStand(CLocalHeroCtrl& control);
// The character's pace flag (a swimmer's stroke); nothing without a character.
void SetHeroPace(int bPace);

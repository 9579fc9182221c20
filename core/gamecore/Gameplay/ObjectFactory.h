#pragma once
// Making world objects: from a params id (the parameter block's word 0 names the class in the class
// registry), from an object-id record, and from an object text line of a level file.
#include <cstdint>

#include "enginecore/StdLib/Ref.h"

class CStoreable;
class CGeneric;
class CWorld;
struct CSPoint3D;
struct SUnitCreateParams;

// A new, unbound object of the class that the params' word 0 names, with its model variant and scale
// (255 and -1: from the model name); null for an unknown id or class. The caller holds the creation
// reference.
CGeneric* CreateObjectFromParams(uint32_t nParamsId, uint8_t nVariant, int16_t nScale);
// CreateObjectFromParams with variant 255 and scale -1, then BindParams.
CGeneric* CreateObjectFromParamsBound(uint32_t nParamsId);
// CreateObjectFromParams with the record's params id, then the object's ApplyObjectId; null when the
// params do not describe a storeable.
CStoreable* CreateObjectFromObjectId(int16_t nScale, uint8_t nVariant, const SUnitCreateParams& record, int nUnitLevel);
// True when the chain of params blocks (word 13) reaches a missile within 10 blocks, or runs past 10
// or into a missing block; false for 0 and for a chain that ends in 0.
bool IsMissileParamsId(uint32_t nParamsId);
// Makes the follower object of the params id at the source's level, position and direction.
void SpawnFollower(uint32_t nParamsId, const CStoreable& source);
// Whether an effect of the params id is worth making: one somebody may see (bShown), or one that acts by
// itself (missile params). False for 0.
bool IsEffectWanted(uint32_t nParamsId, bool bShown);
// Makes an effect object (a follower) of the params id at a point of the level, facing the direction,
// and leaves it to itself; with bShown it counts down a second as shown objects do. Nothing for 0, a
// null level or a full pool. Returns the effect while the level holds it, or null.
CStoreable* SpawnEffectAt(uint32_t nParamsId, CWorld* pLevel, const CSPoint3D& at, uint8_t nDirection, bool bShown);
// The particle file an effect object of the params id would show, played at the point outside the world,
// where no peer's world, save or checksum sees it; false when the template shows no particle file.
bool PresentEffectAt(uint32_t nParamsId, const CWorld* pLevel, const CSPoint3D& at, uint8_t nDirection);
// The effect of the params id where it is wanted (SpawnEffectAt, bShown as the world's view decides);
// else, where the place was drawn lately (bDrawn), presented only (PresentEffectAt). Nothing for 0 or a
// null level.
void ShowEffectAt(uint32_t nParamsId, CWorld* pLevel, const CSPoint3D& at, uint8_t nDirection, bool bShown,
                  bool bDrawn);

// Reads one object text line, makes the object and places it in the level; null for a line it cannot
// use (reported when the line is malformed). The counter numbers the level's numbered objects; with
// bFilter, objects flagged not to come back and removed numbered objects are not made. The object
// lives on in the level's cell (the creator's reference is dropped).
CStoreable* ParseStoreableLine(const char* szLine, CWorld& level, bool bFilter, int& nCounter);
// Places a made object into its target level (or parks it there while the level is not loaded); the
// level holds it from then on. A unit takes the free place nearest the position; a height of 0, or a
// template that follows the ground, puts the object on the ground. Defined with the natives that make
// objects (UnitNatives.cpp).
void PlaceCreatedObject(CStoreable& object, CWorld& level, CSPoint3D position, uint8_t nDirection);

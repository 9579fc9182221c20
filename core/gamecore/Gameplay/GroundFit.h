#pragma once
// Fitting an object to the ground: its height, and for some kinds its pitch and roll, from the terrain
// and water of its level (and of the neighbour levels its corners reach) under its ground box, steered
// by the twelve ground-fit flags of its params.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"

class CGameMeshParams;
class CWorld;

// Ground-fit flags.
constexpr uint32_t GROUND_FIT_CORNERS = 0x0F;   // any: the four-corner fit
constexpr uint32_t GROUND_FIT_PITCH = 0x02;     // the four-corner fit also sets the pitch
constexpr uint32_t GROUND_FIT_ROLL = 0x04;      // ... and the roll
constexpr uint32_t GROUND_FIT_POOLS = 0x10;     // stand on water pools above the ground
constexpr uint32_t GROUND_FIT_SURFACE = 0x80;   // the water surface instead of the terrain
constexpr uint32_t GROUND_FIT_LOWEST = 0x100;   // sink to the lowest ground under the bounds box
// The ground point of a mesh (its slot kind).
constexpr int GROUND_POINT_SLOT = 24;

// Sets position.z (and with the flags the pitch and roll bytes of anDir) for an object standing at
// the position in the level; the four corner heights go to anCorners. Returns the new z.
int32_t FitFootprintToTerrain(CWorld& level, const CGameMeshParams* pMesh, uint32_t nFlags, CSPoint3D& position,
                              uint8_t (&anDir)[3], int nHeightOffset, bool bGroundPoint, int32_t (&anCorners)[4]);

#pragma once
// Ray queries against a terrain's box hierarchy (large nodes, their 16 big nodes, their 16 cells), in
// world units measured from the ray's origin: the nearest hit of one ray (the game camera's terrain point
// under the cursor) and the nearest hits of four rays within a radius (the light map's spot footprints).
// Boxes of the hierarchy are terrain-local and moved by the terrain's origin. Pure queries: any thread
// that may read the terrain's nodes.
#include "enginecore/Misc/Math3D.h"

class c_LEVEL_TERRAIN;

// Squared distance from the ray's origin to where it enters the box: 0 with the origin inside, -1 when
// the ray misses it (slabs of Woo; w is not read).
float RayBoxDistanceSq(const SRay& ray, const SBoundingBox& box);
// Distance to the nearest ground hit, or -1 (also for a terrain without nodes).
float IntersectRayTerrain(const c_LEVEL_TERRAIN* pTerrain, const SRay& ray);
// For each ray the distance to its nearest ground hit within the radius, or -1.
void IntersectFourRaysTerrain(const c_LEVEL_TERRAIN* pTerrain, const SRay arrRays[4], float arrOut[4], float fRadius);

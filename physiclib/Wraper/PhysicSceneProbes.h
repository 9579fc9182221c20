#pragma once
// Queries of the main physics world's static geometry: the ground and walls around a rag doll, which
// builds a local copy of them in its own world, and how far the game camera can stand from its target.
// All three only read the scene; main thread, the rag doll's two with the physics lock held. Without a
// main world with a scene they find nothing.
#include "enginecore/Misc/Math3D.h"

#include <vector>

class CPhysicsScene;

// The simulated scene of the main world; null without a main world that has one.
CPhysicsScene* GetMainPhysicsScene();

// An axis-aligned box in physics units.
struct SProbeBox {
    float afMin[3];
    float afMax[3];
};

// Four rays straight down from 7/8 of the box's height, at the corners (min x, min y), (max x, min y),
// (min x, max y), (max x, max y), reaching the box's height. A hit stores its z and lowers *pfLowest to
// z - 0.5 when that is smaller; a miss stores -10000.
void ProbeRagDollGround(const SProbeBox& box, float afHeights[4], float* pfLowest);
// Rows of rays outwards across the box (GetWallProbeRays per side); each hit adds a pose with identity
// rotation half a row step beyond the hit. The list is emptied first.
void ProbeRagDollWalls(std::vector<c_MATRIX>& arrPoses, const SProbeBox& box);
// Marches growing spheres from the target (engine units) back along the viewing direction (azimuth and
// polar angle from +z, radians) and answers, in engine units, the distance of the first sphere that
// touches static geometry of group 0, or of the first tested at or beyond the distance.
float ProbeCameraDistance(const c_VECTOR& target, float fDistance, float fAzimuth, float fPolar);

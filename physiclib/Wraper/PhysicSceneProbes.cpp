/*
 * Answers questions about the main world's static geometry by casting rays and testing spheres
 * against its scene. Every probe fetches the scene anew through GetMainPhysicsScene and keeps
 * nothing between calls. The rag doll's two probes stay in physics units throughout, while the
 * camera probe takes engine units, works in physics units and converts its answer back at the end.
 * Ray count, camera start height and step scale come from the settings, so a changed setting takes
 * effect at the next call.
 */
#include "physiclib/Wraper/PhysicSceneProbes.h"

#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicSettings.h"
#include "physiclib/Wraper/PhysicWorldODE.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float NO_GROUND = -10000.0f;
constexpr float GROUND_START = 0.875f;
constexpr float WALL_START = 0.825f;
constexpr float WALL_REACH = 0.75f;
constexpr float WALL_DOWN = -0.1f;
// Makes a unit direction together with WALL_DOWN (0.994987² + 0.1² = 1), so a ray's reach is a
// true length. A different slope needs this value recomputed.
constexpr float WALL_ACROSS = 0.994987f;
// Camera probes: engine units to physics units and the height the camera rig adds.
constexpr float PHYSICS_PER_ENGINE = 40.0f;
constexpr float CAMERA_BASE_HEIGHT = 653.12f;
constexpr float CAMERA_END_LIFT = 20.0f;

// One row of wall rays: from start along the direction, stepping across; each hit is pushed by the
// offset into the wall.
void CastWallRow(const CPhysicsScene& scene, std::vector<c_MATRIX>& arrPoses, const float afStart[3],
                 const float afStep[3], const float afDirection[3], float fReach, const float afPush[3])
{
    const int nRays = GetWallProbeRays();
    for (int i = 0; i < nRays; ++i) {
        // The row ends one step before the far edge: 20 rays across 40 units start at offsets 0,
        // 2, ... 38.
        const float afFrom[3] = {afStart[0] + i * afStep[0], afStart[1] + i * afStep[1], afStart[2]};
        float afHit[3];
        if (!scene.RayCastStatic(afFrom, afDirection, fReach, afHit))
            continue;
        c_MATRIX pose = IdentityMatrix();
        for (int k = 0; k < 3; ++k)
            pose.m[3][k] = afHit[k] + afPush[k];
        arrPoses.push_back(pose);
    }
}

} // namespace

CPhysicsScene* GetMainPhysicsScene()
{
    // The cast also gives null for a null main world or one of another class, so one test covers
    // both cases.
    auto* pWorld = dynamic_cast<c_PHYSIC_WORLD_ODE*>(GetMainPhysicsWorld());
    return pWorld ? pWorld->GetScene() : nullptr;
}

void ProbeRagDollGround(const SProbeBox& box, float afHeights[4], float* pfLowest)
{
    const CPhysicsScene* pScene = GetMainPhysicsScene();
    const float fHeight = box.afMax[2] - box.afMin[2];
    // For a box from z 0 to 80 the rays start at 70 and end at -10, so ground a little below the
    // box is still found.
    const float fStartZ = box.afMin[2] + GROUND_START * fHeight;
    const float afDown[3] = {0, 0, -1};
    for (int i = 0; i < 4; ++i) {
        const float afFrom[3] = {(i & 1) ? box.afMax[0] : box.afMin[0], (i & 2) ? box.afMax[1] : box.afMin[1],
                                 fStartZ};
        float afHit[3];
        if (!pScene || !pScene->RayCastStatic(afFrom, afDown, fHeight, afHit)) {
            afHeights[i] = NO_GROUND;
            continue;
        }
        afHeights[i] = afHit[2];
        // Only ever lowers the value, so the caller must set it before the call; with four misses
        // it stays as it was.
        if (pfLowest)
            *pfLowest = std::min(*pfLowest, afHit[2] - 0.5f);
    }
}

void ProbeRagDollWalls(std::vector<c_MATRIX>& arrPoses, const SProbeBox& box)
{
    arrPoses.clear();
    const CPhysicsScene* pScene = GetMainPhysicsScene();
    const int nRays = GetWallProbeRays();
    // The ray count is a divisor below, so zero has to leave here.
    if (!pScene || nRays <= 0)
        return;
    const float w = box.afMax[0] - box.afMin[0];
    const float d = box.afMax[1] - box.afMin[1];
    const float z = box.afMin[2] + WALL_START * (box.afMax[2] - box.afMin[2]);
    // The width sets the reach of all four rows. With a width of 40, a ray from 15 towards +x
    // reaches 30 and ends near 44.9, beyond the side at 40.
    const float fReach = WALL_REACH * w;
    const float fStepY = d / nRays, fStepX = w / nRays;
    const float afAlongY[3] = {0, fStepY, 0}, afAlongX[3] = {fStepX, 0, 0};
    struct SRow {
        float afStart[3];
        const float* pfStep;
        float afDirection[3];
        float afPush[3];
    };
    // Rows come in facing pairs: the one starting at 3/8 heads for the far side and the one at 5/8
    // for the near side, so both cross the middle. The push has the sign of the direction, which
    // moves the pose into the wall.
    const SRow arrRows[] = {
        {{box.afMin[0] + 0.375f * w, box.afMin[1], z}, afAlongY, {WALL_ACROSS, 0, WALL_DOWN}, {w / (2 * nRays), 0, 0}},
        {{box.afMin[0] + 0.625f * w, box.afMin[1], z}, afAlongY, {-WALL_ACROSS, 0, WALL_DOWN}, {-w / (2 * nRays), 0, 0}},
        {{box.afMin[0], box.afMin[1] + 0.375f * d, z}, afAlongX, {0, WALL_ACROSS, WALL_DOWN}, {0, d / (2 * nRays), 0}},
        {{box.afMin[0], box.afMin[1] + 0.625f * d, z}, afAlongX, {0, -WALL_ACROSS, WALL_DOWN}, {0, -d / (2 * nRays), 0}},
    };
    for (const SRow& row : arrRows)
        CastWallRow(*pScene, arrPoses, row.afStart, row.pfStep, row.afDirection, fReach, row.afPush);
}

float ProbeCameraDistance(const c_VECTOR& target, float fDistance, float fAzimuth, float fPolar)
{
    const CPhysicsScene* pScene = GetMainPhysicsScene();
    const float afStart[3] = {PHYSICS_PER_ENGINE * target.x, PHYSICS_PER_ENGINE * target.y,
                              PHYSICS_PER_ENGINE * target.z - CAMERA_BASE_HEIGHT + GetCameraProbeStartHeight()};
    const float afEnd[3] = {
        PHYSICS_PER_ENGINE * (target.x - fDistance * std::sin(fPolar) * std::sin(fAzimuth)),
        PHYSICS_PER_ENGINE * (target.y - fDistance * std::sin(fPolar) * std::cos(fAzimuth)),
        PHYSICS_PER_ENGINE * (target.z + fDistance * std::cos(fPolar)) - CAMERA_BASE_HEIGHT + CAMERA_END_LIFT};
    float afDir[3] = {afEnd[0] - afStart[0], afEnd[1] - afStart[1], afEnd[2] - afStart[2]};
    const float fLength = std::sqrt(afDir[0] * afDir[0] + afDir[1] * afDir[1] + afDir[2] * afDir[2]);
    // Start and end coincide, so there is no direction to normalise.
    if (fLength <= 0.0f)
        return 0.0f;
    for (float& f : afDir)
        f /= fLength;
    const float fScale = GetCameraProbeStepScale() * 0.014285714f;
    float t = 0.0f;
    for (int k = 0;; ++k) {
        // Distances grow with the square of k. At a step scale of 5, k = 0 tests at 0.8 and k = 10
        // at about 3.35.
        t = float(k) * float(k) * fScale * 0.3571f + 0.8f;
        const float afCentre[3] = {afStart[0] + t * afDir[0], afStart[1] + t * afDir[1], afStart[2] + t * afDir[2]};
        const float fRadius = std::max(float(k) * fScale, 0.52f);
        if (pScene && pScene->OverlapsStaticSphere(afCentre, fRadius))
            break;
        // The test on k ends the loop even when the step scale is 0 and t stays at 0.8. The last t
        // may overshoot: a length of 400 stops at k = 126 with t near 405.7, which returns about
        // 10.14.
        if (t >= fLength || float(k + 1) >= fLength)
            break;
    }
    return t * 0.025f;
}

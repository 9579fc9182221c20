/*
 * Finds the nearest ground a ray meets by walking large nodes, big nodes and cells, and runs the
 * costly cell test only where the box above it could still hold a nearer hit. RayBoxDistanceSq
 * does the pruning for both queries: the single-ray query compares box entry with its best hit so
 * far, the four-ray query with the radius and each ray's own best. Distances are squared while
 * four rays are searched and plain for one ray; -1 stands for no hit in both.
 */
#include "3dengineex/Level/TerrainRayQueries.h"

#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Renderer/GeometryHelpers.h"

#include <cmath>

namespace {

float Axis(const c_VECTOR& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// Moves a local box by the terrain's x and y only; z is taken as already being in world units.
SBoundingBox WorldBox(const c_VECTOR& vMin, const c_VECTOR& vMax, const c_LEVEL_TERRAIN& terrain)
{
    const float x = terrain.m_mWorld.m[3][0], y = terrain.m_mWorld.m[3][1];
    return {{vMin.x + x, vMin.y + y, vMin.z, vMin.w}, {vMax.x + x, vMax.y + y, vMax.z, vMax.w}};
}

// The squared amount by which a point lies outside a box (0 inside).
float PointBoxDistanceSq(const c_VECTOR& p, const SBoundingBox& box)
{
    float fSum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float v = Axis(p, i), lo = Axis(box.vMin, i), hi = Axis(box.vMax, i);
        const float d = v < lo ? lo - v : v > hi ? v - hi : 0.0f;
        fSum += d * d;
    }
    return fSum;
}

// A cell's nearest hit of the ray in world units, or -1.
float CellHit(const c_LEVEL_TERRAIN_NODE_SMALL& cell, const SRay& ray)
{
    // IntersectRay answers in multiples of the direction vector, so the length turns it into
    // units: t = 5 along (0, 0, -2) is a hit 10 units away.
    const float t = cell.IntersectRay(ray, -1.0f);
    return t >= 0.0f ? t * VectorLength3(ray.vDirection) : -1.0f;
}

// The rays of mask whose box distance lies in 0..fLimitSq.
unsigned ActiveRays(const SRay arrRays[4], unsigned nMask, const SBoundingBox& box, float fLimitSq)
{
    // Bit r stands for ray r: when only rays 0 and 2 reach the box the result is 0b0101, and the
    // caller tests nothing else below that node.
    unsigned nActive = 0;
    for (int r = 0; r < 4; ++r) {
        const float d = (nMask & (1u << r)) ? RayBoxDistanceSq(arrRays[r], box) : -1.0f;
        if (d >= 0.0f && d <= fLimitSq)
            nActive |= 1u << r;
    }
    return nActive;
}

} // namespace

float RayBoxDistanceSq(const SRay& ray, const SBoundingBox& box)
{
    // Per axis, arrT holds the ray parameter at the box side facing the origin. Example: box 0..10
    // on every axis, origin (-5, 5, 20), direction (1, 0, -1) gives t = 5 for x, none for y and 10
    // for z. The largest, 10, is the entry; there x = 5 and y = 5 lie inside, so the result is 100
    // + 0 + 100 = 200.
    float arrPlane[3], arrT[3];
    bool bInside = true;
    for (int i = 0; i < 3; ++i) {
        const float o = Axis(ray.vOrigin, i), lo = Axis(box.vMin, i), hi = Axis(box.vMax, i);
        // Stays -1 when the origin is within this slab or the ray runs parallel to it, so the axis
        // cannot win the maximum below.
        arrT[i] = -1.0f;
        if (o < lo || o > hi) {
            bInside = false;
            arrPlane[i] = o < lo ? lo : hi;
            const float d = Axis(ray.vDirection, i);
            if (d != 0.0f)
                arrT[i] = (arrPlane[i] - o) / d;
        }
    }
    if (bInside)
        return 0.0f;
    int nAxis = arrT[1] > arrT[0] ? 1 : 0;
    if (arrT[2] > arrT[nAxis])
        nAxis = 2;
    const float t = arrT[nAxis];
    // No side lies ahead: the box is behind the origin, or the ray is parallel to the slab it is
    // outside of.
    if (t < 0.0f)
        return -1.0f;
    float fSum = 0.0f;
    for (int j = 0; j < 3; ++j) {
        const float o = Axis(ray.vOrigin, j);
        const float p = j == nAxis ? arrPlane[j] : o + t * Axis(ray.vDirection, j);
        if (j != nAxis && (p < Axis(box.vMin, j) || p > Axis(box.vMax, j)))
            return -1.0f;
        fSum += (p - o) * (p - o);
    }
    return fSum;
}

void c_LEVEL_TERRAIN_NODE_SMALL::IntersectRays4(const SRay arrRays[4], unsigned nRayMask, float arrDistancesSq[4],
                                                float fLimitSq) const
{
    const SBoundingBox box = GetWorldBox();
    for (int r = 0; r < 4; ++r) {
        // Negative means this ray has no hit yet, so the caller must fill the array with -1 before
        // the first cell.
        const float fCurrent = arrDistancesSq[r];
        const float fBoxSq = (nRayMask & (1u << r)) ? RayBoxDistanceSq(arrRays[r], box) : -1.0f;
        if (fBoxSq < 0.0f || fBoxSq > fLimitSq || (fCurrent >= 0.0f && fBoxSq > fCurrent))
            continue;
        const float d = CellHit(*this, arrRays[r]);
        if (d >= 0.0f && d * d <= fLimitSq && (fCurrent < 0.0f || d * d < fCurrent))
            arrDistancesSq[r] = d * d;
    }
}

float IntersectRayTerrain(const c_LEVEL_TERRAIN* pTerrain, const SRay& ray)
{
    float fNearest = -1.0f;
    if (!pTerrain)
        return fNearest;
    const auto skip = [&](const SBoundingBox& box) {
        const float d2 = RayBoxDistanceSq(ray, box);
        // An entry farther away than the best hit rules out the whole subtree.
        return d2 < 0.0f || (fNearest > 0.0f && std::sqrt(d2) > fNearest);
    };
    for (const c_LEVEL_TERRAIN_NODE_LARGE* pLarge : pTerrain->m_arrLargeNodes) {
        if (skip(WorldBox(pLarge->m_vBoxMin, pLarge->m_vBoxMax, *pTerrain)))
            continue;
        for (const c_LEVEL_TERRAIN_NODE_BIG& big : pLarge->m_arrBig) {
            if (!big.IsUsed() || skip(big.GetWorldBox()))
                continue;
            for (const c_LEVEL_TERRAIN_NODE_SMALL& cell : big.m_arrSmall) {
                const float r = cell.IsUsed() ? CellHit(cell, ray) : -1.0f;
                if (r >= 0.0f && (fNearest < 0.0f || r < fNearest))
                    fNearest = r;
            }
        }
    }
    return fNearest >= 0.0f ? fNearest : -1.0f;
}

void IntersectFourRaysTerrain(const c_LEVEL_TERRAIN* pTerrain, const SRay arrRays[4], float arrOut[4], float fRadius)
{
    // Comes before the null test, so a missing terrain also answers -1 for all four.
    for (int r = 0; r < 4; ++r)
        arrOut[r] = -1.0f;
    if (!pTerrain)
        return;
    const float fLimitSq = fRadius * fRadius, fCellReach = (fRadius + 40.0f) * (fRadius + 40.0f);
    // Outputs hold squared distances while the search runs.
    for (const c_LEVEL_TERRAIN_NODE_LARGE* pLarge : pTerrain->m_arrLargeNodes) {
        const unsigned nLarge = ActiveRays(arrRays, 0xF, WorldBox(pLarge->m_vBoxMin, pLarge->m_vBoxMax, *pTerrain), fLimitSq);
        if (!nLarge)
            continue;
        for (const c_LEVEL_TERRAIN_NODE_BIG& big : pLarge->m_arrBig) {
            const unsigned nBig = big.IsUsed() ? ActiveRays(arrRays, nLarge, big.GetWorldBox(), fLimitSq) : 0;
            for (const c_LEVEL_TERRAIN_NODE_SMALL& cell : big.m_arrSmall) {
                // The cell's reach is measured from the first ray's origin alone. Origins less
                // than 40 units apart lose no hit, as a point within fRadius of one of them is
                // then within fRadius + 40 of the first.
                if (!nBig || !cell.IsUsed() || PointBoxDistanceSq(arrRays[0].vOrigin, cell.GetWorldBox()) >= fCellReach)
                    continue;
                cell.IntersectRays4(arrRays, nBig, arrOut, fLimitSq);
            }
        }
    }
    for (int r = 0; r < 4; ++r) {
        // Leaves the -1 of a ray without a hit as it is.
        if (arrOut[r] > 0.0f)
            arrOut[r] = std::sqrt(arrOut[r]);
    }
}

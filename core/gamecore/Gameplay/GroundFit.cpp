/*
 * Works out the height at which an object stands, and its tilt if asked, by sampling the ground
 * around its position. FitFootprintToTerrain picks one of three ways in a fixed order: the four
 * corners of the ground box, the mesh's ground point, or the height at the position, which may
 * then be lowered to the lowest ground under the bounds. All of them read heights through
 * HeightAt, which chooses between terrain and water surface; water pools count only outside the
 * corner fit.
 */
#include "gamecore/Gameplay/GroundFit.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"

namespace {

// The ground box of an object without mesh parameters.
SMeshParamsBox DefaultGroundBox()
{
    SMeshParamsBox box;
    box.x0 = -32;
    box.x1 = 32;
    box.y0 = -32;
    box.y1 = 32;
    box.top = 32;
    return box;
}

int32_t HeightAt(const CWorld& level, uint32_t nFlags, int x, int y)
{
    int bInWater = 0;
    return (nFlags & GROUND_FIT_SURFACE) ? level.GetSurfaceHeight(x, y, bInWater)
                                         : static_cast<int32_t>(level.GetAltitude(x, y));
}

// The height at a point, with GROUND_FIT_POOLS raised to the water pool there.
int32_t HeightOrPoolAt(const CWorld& level, uint32_t nFlags, int x, int y)
{
    const int32_t nHeight = HeightAt(level, nFlags, x, y);
    int32_t nPool = 0;
    if ((nFlags & GROUND_FIT_POOLS) && level.GetWaterPoolLevel(x, y, nPool))
        return std::max(nHeight, nPool);
    return nHeight;
}

// The height under a corner that may lie in a neighbour level; clamped into this level otherwise.
int32_t CornerHeight(CWorld& level, uint32_t nFlags, const CSPoint3D& corner)
{
    CSPoint3D inLevel;
    CWorld* pHolder = nullptr;
    if (level.FindLevelAt(inLevel, corner, pHolder, false) && pHolder->HasTerrainData())
        return HeightAt(*pHolder, nFlags, inLevel.x, inLevel.y);
    // A corner outside every usable level takes the height at this level's edge: with a width of 4
    // squares, x 1100 becomes 1023. The inner max keeps the upper bound from falling below 0,
    // which std::clamp does not allow.
    const int x = std::clamp(corner.x, 0, std::max(level.GetWidth() * 256 - 1, 0));
    const int y = std::clamp(corner.y, 0, std::max(level.GetHeight() * 256 - 1, 0));
    return HeightAt(level, nFlags, x, y);
}

int32_t FourCornerFit(CWorld& level, const SMeshParamsBox& box, uint32_t nFlags, const CSPoint3D& position,
                      uint8_t (&anDir)[3], int nHeightOffset, int32_t (&h)[4])
{
    // The table values are scaled by 65536, so the products need 64 bits before they are divided
    // back.
    const int64_t s = SinTable256(anDir[0]), c = CosTable256(anDir[0]);
    // Corners run around the box, so 0 and 2 are opposite, as are 1 and 3; the diagonal averages
    // and edge cases below rely on this order.
    const int32_t anCorners[4][2] = {{box.x0, box.y1}, {box.x1, box.y1}, {box.x1, box.y0}, {box.x0, box.y0}};
    for (int i = 0; i < 4; ++i) {
        const int64_t bx = anCorners[i][0], by = anCorners[i][1];
        const CSPoint3D corner = {position.x + static_cast<int32_t>((c * bx + s * by) / 65536),
                                  position.y + static_cast<int32_t>((c * by - s * bx) / 65536), position.z};
        h[i] = CornerHeight(level, nFlags, corner);
    }
    int m = 0;
    for (int i = 1; i < 4; ++i)
        if (h[i] > h[m])
            m = i;
    const int32_t X = HeightAt(level, nFlags, position.x, position.y);
    // Taking the highest of the centre and the two diagonal averages keeps the object's middle
    // from sinking into a ridge that runs along a diagonal.
    const int32_t u = std::max({X, (h[0] + h[2]) / 2, (h[1] + h[3]) / 2});
    if (nFlags & (GROUND_FIT_PITCH | GROUND_FIT_ROLL)) {
        // The tilt follows the edge between the highest corner and the higher of its two
        // neighbours. With corners 40, 30, 0, 10 and centre 20, u is 20 and the edge is 0-1, so w
        // is 35 - 20 = 15 and r is (40 - 30) / 2 = 5.
        int v;
        if (m == 0 || m == 2)
            v = h[1] <= h[3] ? 3 : 1;
        else
            v = h[2] <= h[0] ? 0 : 2;
        const int a = std::min(m, v), b = std::max(m, v);
        int32_t w = 0, r = 0;
        if (a == 0 && b == 1) {
            w = (h[0] + h[1]) / 2 - u;
            r = (h[0] - h[1]) / 2;
        } else if (a == 0 && b == 3) {
            w = (h[0] - h[3]) / 2;
            r = (h[0] + h[3]) / 2 - u;
        } else if (a == 1 && b == 2) {
            w = (h[1] - h[2]) / 2;
            r = u - (h[1] + h[2]) / 2;
        } else {
            w = u - (h[2] + h[3]) / 2;
            r = (h[3] - h[2]) / 2;
        }
        if (nFlags & GROUND_FIT_PITCH)
            anDir[1] = GetAngleOfSlope(std::abs(box.y1), w);
        if (nFlags & GROUND_FIT_ROLL)
            anDir[2] = GetAngleOfSlope(std::abs(box.x0), r);
    }
    return nHeightOffset + u;
}

int32_t LowestUnderBounds(const CWorld& level, const SMeshParamsBox& bounds, uint32_t nFlags, const CSPoint3D& position,
                          uint8_t nYaw, int nHeightOffset, int32_t z)
{
    const int32_t xm = (bounds.x0 + bounds.x1) / 2, ym = (bounds.y0 + bounds.y1) / 2;
    const int32_t anPoints[8][2] = {{bounds.x0, bounds.y0}, {bounds.x1, bounds.y0}, {bounds.x0, bounds.y1},
                                    {bounds.x1, bounds.y1}, {xm, bounds.y0},         {xm, bounds.y1},
                                    {bounds.x0, ym},        {bounds.x1, ym}};
    for (const auto& point : anPoints) {
        int32_t x = point[0], y = point[1];
        RotateBoxPoint(x, y, bounds, nYaw);
        x += position.x;
        y += position.y;
        // Points outside the level are skipped, not clamped. The result starts from the caller's z
        // and can only go down, so it stays valid even when all eight points are skipped.
        if (x < 0 || y < 0 || (x >> 8) >= level.GetWidth() || (y >> 8) >= level.GetHeight())
            continue;
        z = std::min(z, nHeightOffset + HeightOrPoolAt(level, nFlags, x, y));
    }
    return z;
}

} // namespace

int32_t FitFootprintToTerrain(CWorld& level, const CGameMeshParams* pMesh, uint32_t nFlags, CSPoint3D& position,
                              uint8_t (&anDir)[3], int nHeightOffset, bool bGroundPoint, int32_t (&anCorners)[4])
{
    // Any of the four low bits chooses this way, so the pitch or roll flag alone is enough. It is
    // the only way that fills anCorners; the others leave the caller's values alone.
    if (nFlags & GROUND_FIT_CORNERS) {
        position.z = FourCornerFit(level, pMesh ? pMesh->mainBox : DefaultGroundBox(), nFlags, position, anDir,
                                   nHeightOffset, anCorners);
        return position.z;
    }
    int32_t anPoint[3] = {};
    if (bGroundPoint && pMesh && !(nFlags & GROUND_FIT_LOWEST) &&
        GetSlotPosition(*pMesh, GROUND_POINT_SLOT, anDir[0], anPoint)) {
        const int x = std::clamp(position.x + anPoint[0], 0, std::max(level.GetWidth() * 256 - 1, 0));
        const int y = std::clamp(position.y + anPoint[1], 0, std::max(level.GetHeight() * 256 - 1, 0));
        // Subtracting the slot's own height puts the ground point, not the object's origin, on the
        // ground: ground at 100 and a slot 12 up give z 88.
        position.z = nHeightOffset + HeightOrPoolAt(level, nFlags, x, y) - anPoint[2];
        return position.z;
    }
    int32_t z = nHeightOffset + HeightOrPoolAt(level, nFlags, position.x, position.y);
    // Without a mesh there is no bounds box, and the height at the position stands.
    if ((nFlags & GROUND_FIT_LOWEST) && pMesh)
        z = LowestUnderBounds(level, pMesh->unionBox, nFlags, position, anDir[0], nHeightOffset, z);
    position.z = z;
    return z;
}

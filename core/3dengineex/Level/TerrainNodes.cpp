/*
 * Turns altitude samples into vertices for a tree of small, big and large nodes, and keeps the
 * bounds and flags by which the tree is culled. Building runs downward: the large node clears its
 * vertex block, each used big node takes 400 vertices of it, and each small node writes 25 of
 * those while its box and altitude range are folded back up. Cell edits don't touch the tree's
 * summaries directly; water tops are recomputed behind dirty flags, and stamp state is held as -1
 * for unknown until a query resolves it. Visibility tests read the boxes of the last build and the
 * stored water tops, so both must be brought up to date before culling.
 */
#include "3dengineex/Level/TerrainNodes.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "3dengineex/Level/TerrainOverlay.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Grows by one for each large node build that does work; calls that find the node current don't
// count.
int s_nGroundBuilds = 0;

// Five samples span a cell's four quads, plus one extra on each side.
constexpr int GRID = 7;
// How far around a node's box its stamp meshes may reach.
constexpr float STAMP_BOX_MARGIN = 50.0f;

// The stamp test of every node level: the box grown by the stamp margin lies in view and within the stamp
// far distance of the camera.
bool IsStampBoxVisible(const SBoundingBox& box, const c_MATRIX& mViewProj, const c_VECTOR& vCamera)
{
    // The frustum test comes first and rejects the box before any distance is worked out.
    if (!ClipTestBoxExpanded(IDENTITY_MATRIX, mViewProj, box, STAMP_BOX_MARGIN))
        return false;
    // Squared distance along one axis from the grown box, zero inside it. With bounds 0 to 40 and
    // p = 100, the grown edge is at 90, so d = 10 and the result is 100.
    const auto axis = [](float p, float lo, float hi) {
        const float d = p < lo - STAMP_BOX_MARGIN ? lo - STAMP_BOX_MARGIN - p
                                                  : (p > hi + STAMP_BOX_MARGIN ? p - hi - STAMP_BOX_MARGIN : 0.0f);
        return d * d;
    };
    // The sum of the three axes is a squared distance, so it is compared with the square of the
    // far distance and no root is needed.
    const float fFar = TerrainSettings().StampFar;
    return axis(vCamera.x, box.vMin.x, box.vMax.x) + axis(vCamera.y, box.vMin.y, box.vMax.y) +
               axis(vCamera.z, box.vMin.z, box.vMax.z) <=
           fFar * fFar;
}

struct SVec3 {
    float x, y, z;
};

SVec3 Sub(const SVec3& a, const SVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

SVec3 Cross(const SVec3& a, const SVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const SVec3& a, const SVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Unit vector, or zero for the zero vector.
SVec3 Normalize(const SVec3& v)
{
    const float fLength = std::sqrt(Dot(v, v));
    // A zero vector would divide by zero below and spread NaN into the packed vertex bytes.
    if (fLength == 0.0f)
        return {0.0f, 0.0f, 0.0f};
    return {v.x / fLength, v.y / fLength, v.z / fLength};
}

uint32_t PackNormalByte(float n)
{
    // Maps -1..1 to 0..255 and truncates, so 0 becomes 127 (from 127.5). The clamp works on the
    // scaled value, which keeps the result in one byte even if n strays slightly past 1.
    return uint32_t(std::clamp((n * 0.5f + 0.5f) * 255.0f, 0.0f, 255.0f));
}

uint32_t PackTangent(const SVec3& t)
{
    // The top byte stays zero, which lets BuildVertices OR the cell slot into it.
    return PackDirectionByte(t.x) << 16 | PackDirectionByte(t.y) << 8 | PackDirectionByte(t.z);
}

// The 7 x 7 sample grid around a cell (one sample beyond each side), raw values.
struct SCellGrid {
    // All three arrays are indexed row * GRID + column. The cell's own 25 samples sit at rows and
    // columns 1 to 5; 0 and 6 are the surrounding ring.
    SVec3 arrPoints[GRID * GRID];
    SVec3 arrNormals[GRID * GRID];
    SVec3 arrTangents[GRID * GRID];
};

// The straight boundary of a coarse-edged terrain: between two corner samples, fraction k / 4.
int CoarseEdgeSample(int a, int b, int k)
{
    // Gives exactly a at k = 0 and b at k = 4, so the straightened edge still meets the true
    // corner samples. Between them it truncates: a = 100, b = 101, k = 3 gives 100.75 and returns
    // 100.
    return int(float(a) + float(b - a) * float(k) * 0.25f);
}

int RawSample(const c_LEVEL_TERRAIN& terrain, int nSampleX, int nSampleY)
{
    // The terrain takes the row first, while the helpers here pass x first. The mask keeps the low
    // 15 bits, the part that holds the height.
    return terrain.GetAltitudeSample(nSampleY, nSampleX) & 0x7FFF;
}

// The raw sample of grid point (gc, gr), with the coarse-edge rule on the outer boundary.
int GridSample(const c_LEVEL_TERRAIN& terrain, int nCol, int nRow, int gc, int gr, bool bCoarse)
{
    // Grid point 0 lies one sample before the cell's first. For nCol = 2, gc = 0 is sample 7, gc =
    // 1 is sample 8 (the cell's left edge) and gc = 6 is sample 13.
    const int sx = 4 * nCol - 1 + gc, sy = 4 * nRow - 1 + gr;
    const int c = gc - 1, r = gr - 1;
    // The straightening applies to the cell's own 5 x 5 samples; the ring outside them stays raw.
    // A corner lying on two outer edges gives the same sample whichever test catches it first.
    if (bCoarse && c >= 0 && c <= 4 && r >= 0 && r <= 4) {
        const int x0 = 4 * nCol, y0 = 4 * nRow;
        if (nCol == 0 && c == 0)
            return CoarseEdgeSample(RawSample(terrain, x0, y0), RawSample(terrain, x0, y0 + 4), r);
        if (nRow == 0 && r == 0)
            return CoarseEdgeSample(RawSample(terrain, x0, y0), RawSample(terrain, x0 + 4, y0), c);
        if (nCol == terrain.m_nWidth - 1 && c == 4)
            return CoarseEdgeSample(RawSample(terrain, x0 + 4, y0), RawSample(terrain, x0 + 4, y0 + 4), r);
        if (nRow == terrain.m_nHeight - 1 && r == 4)
            return CoarseEdgeSample(RawSample(terrain, x0, y0 + 4), RawSample(terrain, x0 + 4, y0 + 4), c);
    }
    return RawSample(terrain, sx, sy);
}

// Sums face normals and tangents of the grid's 72 triangles into their corner points.
void AccumulateTriangleFrames(SCellGrid& grid)
{
    // Adds one triangle's unit normal and tangent to its three corners. Both are normalised before
    // being summed, so a steep, large triangle weighs no more than a flat one; BuildVertices
    // normalises the sums.
    const auto addTriangle = [&](int i0, int i1, int i2) {
        const SVec3& p0 = grid.arrPoints[i0];
        const SVec3& p1 = grid.arrPoints[i1];
        const SVec3& p2 = grid.arrPoints[i2];
        const SVec3 n = Normalize(Cross(Sub(p1, p0), Sub(p2, p1)));
        // Texture coordinates are the positions' x and y.
        const SVec3 e1 = Sub(p1, p0), e2 = Sub(p2, p0);
        // Twice the triangle's signed area in the xy plane. A zero area gives fInv = 0, hence a
        // zero tangent instead of a division by zero.
        const float fDet = e1.x * e2.y - e2.x * e1.y;
        const float fInv = fDet != 0.0f ? 1.0f / fDet : 0.0f;
        // With x and y as texture coordinates this reduces to (1, 0, height change per unit x),
        // and b below to (0, 1, height change per unit y).
        SVec3 t{(e1.x * e2.y - e2.x * e1.y) * fInv, (e1.y * e2.y - e2.y * e1.y) * fInv,
                (e1.z * e2.y - e2.z * e1.y) * fInv};
        const SVec3 b{(e2.x * e1.x - e1.x * e2.x) * fInv, (e2.y * e1.x - e1.y * e2.x) * fInv,
                      (e2.z * e1.x - e1.z * e2.x) * fInv};
        // Removes the part of the tangent that runs along the normal, which leaves it lying at a
        // right angle to the normal.
        const float fAlong = Dot(n, t);
        t = Normalize({t.x - n.x * fAlong, t.y - n.y * fAlong, t.z - n.z * fAlong});
        // Turns the tangent round if the normal, tangent and b would form a mirrored frame.
        if (Dot(Cross(n, t), b) < 0.0f)
            t = {-t.x, -t.y, -t.z};
        for (int i : {i0, i1, i2}) {
            grid.arrNormals[i] = {grid.arrNormals[i].x + n.x, grid.arrNormals[i].y + n.y, grid.arrNormals[i].z + n.z};
            grid.arrTangents[i] = {grid.arrTangents[i].x + t.x, grid.arrTangents[i].y + t.y,
                                   grid.arrTangents[i].z + t.z};
        }
    };
    // Covers 6 x 6 quads, two triangles each. Every one of the cell's own samples thereby gets all
    // six triangles that touch it, including those reaching into neighbouring cells; this is what
    // the extra ring of samples is for.
    for (int gc = 0; gc < GRID - 1; ++gc) {
        for (int gr = 0; gr < GRID - 1; ++gr) {
            const int v = gr * GRID + gc;
            // Both triangles share the diagonal from v + 1 to v + GRID and run in the same
            // direction, so on this grid their normals point up.
            addTriangle(v, v + 1, v + GRID);
            addTriangle(v + 1, v + GRID + 1, v + GRID);
        }
    }
}

// The w lanes are carried through unchanged.
void GrowBox(c_VECTOR& vMin, c_VECTOR& vMax, float x, float y, float z)
{
    vMin = {std::min(vMin.x, x), std::min(vMin.y, y), std::min(vMin.z, z), vMin.w};
    vMax = {std::max(vMax.x, x), std::max(vMax.y, y), std::max(vMax.z, z), vMax.w};
}

// The other box must already hold something. An inverted start box (1e8 to -1e8) would stretch the
// target to that whole range, because both of its corners are added as points.
void UniteBox(c_VECTOR& vMin, c_VECTOR& vMax, const c_VECTOR& vOtherMin, const c_VECTOR& vOtherMax)
{
    GrowBox(vMin, vMax, vOtherMin.x, vOtherMin.y, vOtherMin.z);
    GrowBox(vMin, vMax, vOtherMax.x, vOtherMax.y, vOtherMax.z);
}

// Applies the x and y of the matrix's translation row and nothing else of it; z bounds pass
// through as they are.
SBoundingBox Translated(const c_VECTOR& vMin, const c_VECTOR& vMax, const c_MATRIX& mWorld)
{
    const float x = mWorld.m[3][0], y = mWorld.m[3][1];
    return {{vMin.x + x, vMin.y + y, vMin.z, vMin.w}, {vMax.x + x, vMax.y + y, vMax.z, vMax.w}};
}

} // namespace

uint32_t PackDirectionByte(float v)
{
    // The clamp comes before the scaling, so the product can't leave 0..255 and the cast is well
    // defined.
    return uint32_t((std::clamp(v, -1.0f, 1.0f) * 0.5f + 0.5f) * 255.0f);
}

// Narrows the interval of ray parameters that lie between the box's two planes on each axis in
// turn; the ray hits if the interval is still not empty after all three. The result counts in
// lengths of the direction vector, so it is a distance in world units when that vector has unit
// length.
float IntersectRayBox(const SRay& ray, const SBoundingBox& box)
{
    const float arrOrigin[3] = {ray.vOrigin.x, ray.vOrigin.y, ray.vOrigin.z};
    const float arrDir[3] = {ray.vDirection.x, ray.vDirection.y, ray.vDirection.z};
    const float arrMin[3] = {box.vMin.x, box.vMin.y, box.vMin.z};
    const float arrMax[3] = {box.vMax.x, box.vMax.y, box.vMax.z};
    // Starting at 0 makes boxes behind the origin miss and gives 0 for an origin inside the box.
    float tNear = 0.0f, tFar = 1e30f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of planes never crosses them: it misses if it starts outside
        // them, and otherwise the axis sets no limit. This also avoids dividing by zero.
        if (arrDir[i] == 0.0f) {
            if (arrOrigin[i] < arrMin[i] || arrOrigin[i] > arrMax[i])
                return -1.0f;
            continue;
        }
        float t0 = (arrMin[i] - arrOrigin[i]) / arrDir[i];
        float t1 = (arrMax[i] - arrOrigin[i]) / arrDir[i];
        // A negative direction meets the upper plane first. From origin 30 with direction -1 and
        // bounds 10 to 20, t0 = 20 and t1 = 10 are swapped, and the ray enters at 10.
        if (t0 > t1)
            std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar)
            return -1.0f;
    }
    return tNear;
}

// ---- small node ----

void c_LEVEL_TERRAIN_NODE_SMALL::ClearState()
{
    // The box is wiped along with the cell, so the large node is marked as not built below; its
    // next Build restores the box and the vertices. Needs m_pBig and the big node's m_pLarge to be
    // set.
    m_vBoxMin = m_vBoxMax = {};
    ClearCellState();
    m_pBig->m_pLarge->m_bBuilt = 0;
}

// Sets the record pointers to null without releasing them, so a caller that holds records must
// release them first, as ResetCell does. The box and the build flag are left alone.
void c_LEVEL_TERRAIN_NODE_SMALL::ClearCellState()
{
    m_pGrass = nullptr;
    m_nGrassNeighbours = 0;
    // A top of -1 is the mark for no fog that the fog methods test.
    m_fFogTop = m_fFogBottom = -1.0f;
    m_nWaterColor = 0xFF000000u;
    m_bWaterLit = 0;
    m_fWaterValue = m_fWaterHeight = 0.0f;
    m_bHasWater = 0;
    std::fill(std::begin(m_afStampWeights), std::end(m_afStampWeights), 0.0f);
    m_nHasStamps = 0;
    m_pWaterSurface = nullptr;
    m_nFogColor = 0xFF000000u;
    m_bOpaqueFog = 0;
    m_nEdgeMask = 0;
    m_nSelectionGroup = 0;
    m_nSelectionQuads = 0;
    m_nGPColor = 0xFFFFFFFFu;
    m_bGP = 0;
    m_nOverlayMarks = 0;
    // The cell has just lost its stamps, so the big node's stored answer may no longer hold.
    m_pBig->m_nHasStamps = -1;
}

void c_LEVEL_TERRAIN_NODE_SMALL::BuildOverlayMarkGeometry(std::vector<SOverlayLineVertex>& arrOut) const
{
    if (!m_nOverlayMarks)
        return;
    constexpr int POINTS = 9;
    constexpr uint32_t MARK_COLOUR = 0x80FF0000u;
    // Each height is looked up once for the 81 points, as up to four squares share a point.
    SOverlayLineVertex arrGrid[POINTS * POINTS];
    for (int i = 0; i < POINTS; ++i) {
        for (int j = 0; j < POINTS; ++j) {
            const float x = 40.0f * float(m_nCol) + 5.0f * float(j), y = 40.0f * float(m_nRow) + 5.0f * float(i);
            arrGrid[i * POINTS + j] = {x, y, m_pTerrain->GetHeightBilinear(x, y), MARK_COLOUR};
        }
    }
    const auto point = [&arrGrid](int j, int i) { return arrGrid[i * POINTS + j]; };
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            // Rows go up in steps of eight bits: bit 10 is row 1, column 2, the square that begins
            // 10 units along x and 5 along y from the cell's corner.
            if (!((m_nOverlayMarks >> (i * 8 + j)) & 1u))
                continue;
            arrOut.insert(arrOut.end(), {point(j, i + 1), point(j, i), point(j + 1, i), point(j + 1, i),
                                         point(j + 1, i + 1), point(j, i + 1)});
        }
    }
}

void c_LEVEL_TERRAIN_NODE_SMALL::BuildSelectionGeometry(std::vector<SOverlayPosition>& arrOut) const
{
    // Corner of a sample quad, with c and r from 0 to 4. GetAltitudeSample takes the row before
    // the column.
    const auto corner = [this](int c, int r) {
        const int nCol = 4 * m_nCol + c, nRow = 4 * m_nRow + r;
        return SOverlayPosition{10.0f * float(nCol), 10.0f * float(nRow),
                                TerrainHeightOfSample(m_pTerrain->GetAltitudeSample(nRow, nCol) & 0x7FFFu)};
    };
    for (int nBit = 0; nBit < 16; ++nBit) {
        if (!((m_nSelectionQuads >> nBit) & 1u))
            continue;
        // Bit 6, for example, gives column 2, row 1. The triangles below use the same diagonal as
        // the quads in AccumulateTriangleFrames.
        const int c = nBit % 4, r = nBit / 4;
        arrOut.insert(arrOut.end(), {corner(c, r), corner(c + 1, r), corner(c, r + 1), corner(c + 1, r),
                                     corner(c + 1, r + 1), corner(c, r + 1)});
    }
}

void c_LEVEL_TERRAIN_NODE_SMALL::Init(c_LEVEL_TERRAIN* pTerrain, c_LEVEL_TERRAIN_NODE_BIG* pBig, int nCol, int nRow)
{
    m_pTerrain = pTerrain;
    m_pBig = pBig;
    m_nCol = nCol;
    m_nRow = nRow;
    pTerrain->m_arrCellNodes[size_t(nCol) + size_t(nRow) * size_t(pTerrain->m_nWidth)] = this;
    // Has to come after m_pBig is stored, since clearing reaches through it to the large node. The
    // big node likewise sets its own m_pLarge before it initialises its cells.
    ClearState();
}

void c_LEVEL_TERRAIN_NODE_SMALL::Reset()
{
    // The records are released here before ClearState; the other way round, their pointers would
    // be nulled while still held.
    ResetCell();
    ClearState();
}

void c_LEVEL_TERRAIN_NODE_SMALL::ResetCell()
{
    STerrainGrassDef::Release(m_pGrass);
    STerrainWaterSurface::Release(m_pWaterSurface);
    ClearCellState();
}

// Works in three modes: simple vertices carry positions alone, cheap normals come from height
// differences, and the full mode averages the triangles around each sample. It also widens the big
// node's altitude range, which c_LEVEL_TERRAIN_NODE_BIG::BuildVertices must have reset beforehand.
void c_LEVEL_TERRAIN_NODE_SMALL::BuildVertices(STerrainVertex* pOut)
{
    const c_LEVEL_TERRAIN& terrain = *m_pTerrain;
    const STerrainSettings& settings = TerrainSettings();
    const bool bSimple = settings.SimpleVertices != 0;
    const bool bCheap = !bSimple && settings.CheapNormals != 0;
    // Edges are straightened in the full mode alone.
    const bool bCoarse = !bSimple && !bCheap && terrain.m_bCoarseEdges != 0;
    // Zeroed because the triangle pass adds to the normals and tangents.
    SCellGrid grid{};
    for (int gr = 0; gr < GRID; ++gr) {
        for (int gc = 0; gc < GRID; ++gc) {
            const int nRaw = GridSample(terrain, m_nCol, m_nRow, gc, gr, bCoarse);
            // The range takes in the ring samples too, so it can reach slightly beyond the heights
            // this cell draws.
            m_pBig->m_nMinAltitude = uint16_t(std::min<int>(m_pBig->m_nMinAltitude, nRaw));
            m_pBig->m_nMaxAltitude = uint16_t(std::max<int>(m_pBig->m_nMaxAltitude, nRaw));
            grid.arrPoints[gr * GRID + gc] = {10.0f * float(4 * m_nCol - 1 + gc), 10.0f * float(4 * m_nRow - 1 + gr),
                                              TerrainHeightOfSample(uint32_t(nRaw))};
        }
    }
    if (bCheap) {
        for (int gr = 1; gr < GRID - 1; ++gr) {
            for (int gc = 1; gc < GRID - 1; ++gc) {
                const auto h = [&](int c, int r) { return grid.arrPoints[r * GRID + c].z; };
                // The two samples compared are 20 units apart, so a true slope would use a factor
                // of 0.05; 0.075 makes the relief half as strong again. A fall of 2 units across
                // them gives 0.15. The loop skips the ring, whose points lack a neighbour on one
                // side.
                grid.arrNormals[gr * GRID + gc] = {(h(gc - 1, gr) - h(gc + 1, gr)) * 0.075f,
                                                   (h(gc, gr - 1) - h(gc, gr + 1)) * 0.075f, 1.0f};
                grid.arrTangents[gr * GRID + gc] = {0.0f, 1.0f, 0.0f};
            }
        }
    } else if (!bSimple) {
        AccumulateTriangleFrames(grid);
    }
    // Starts inverted so that the first point sets both corners.
    m_vBoxMin = {1e8f, 1e8f, 1e8f, 1e8f};
    m_vBoxMax = {-1e8f, -1e8f, -1e8f, -1e8f};
    const uint32_t nSlot = uint32_t(GetSlot()) << 24;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            // Steps over the ring: vertex (0, 0) of the cell is grid point 8, and (4, 4) is 40.
            const int g = (r + 1) * GRID + (c + 1);
            const SVec3& p = grid.arrPoints[g];
            STerrainVertex& v = pOut[r * 5 + c];
            v = {p.x, p.y, p.z, 0, 0, 0};
            GrowBox(m_vBoxMin, m_vBoxMax, p.x, p.y, p.z);
            // Simple vertices keep their three packed words at zero, cell slot included.
            if (bSimple)
                continue;
            const SVec3 n = Normalize(grid.arrNormals[g]);
            const SVec3 t = Normalize(grid.arrTangents[g]);
            const int sx = 4 * m_nCol + c, sy = 4 * m_nRow + r;
            // Two of the normal's components are stored, x here and y in the next word; z has no
            // byte of its own.
            v.nColorAndNormalX = PackNormalByte(n.x) << 24 | (terrain.GetSampleColor(sx, sy) & 0xFFFFFF);
            v.nBlendAndNormalY = PackNormalByte(n.y) << 24 | (terrain.GetBlendWord(sx, sy, m_nCol, m_nRow) >> 8);
            v.nTangentAndSlot = PackTangent(t) | nSlot;
        }
    }
    // Widens the box by a hair, since a level cell would otherwise have equal lower and upper z
    // bounds.
    m_vBoxMin = {m_vBoxMin.x - 0.0001f, m_vBoxMin.y - 0.0001f, m_vBoxMin.z - 0.0001f, m_vBoxMin.w};
    m_vBoxMax = {m_vBoxMax.x + 0.0001f, m_vBoxMax.y + 0.0001f, m_vBoxMax.z + 0.0001f, m_vBoxMax.w};
}

SBoundingBox c_LEVEL_TERRAIN_NODE_SMALL::GetWorldBox() const
{
    return Translated(m_vBoxMin, m_vBoxMax, m_pTerrain->m_mWorld);
}

float c_LEVEL_TERRAIN_NODE_SMALL::IntersectRay(const SRay& ray, float fMaxDistance) const
{
    // The distance limit is applied to the box, not to the triangles: a cell whose box begins
    // within it can still return a hit that lies beyond it. A negative limit means none.
    const float fBox = IntersectRayBox(ray, GetWorldBox());
    if (fBox < 0.0f || (fMaxDistance >= 0.0f && fBox > fMaxDistance))
        return -1.0f;
    const c_MATRIX& mWorld = m_pTerrain->m_mWorld;
    float arrPoints[25][3];
    // The points are made afresh from the altitude samples and moved to the terrain's place, so
    // the vertex block isn't read. The box tested above does come from the last build.
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            const int sx = 4 * m_nCol + c, sy = 4 * m_nRow + r;
            arrPoints[r * 5 + c][0] = 10.0f * float(sx) + mWorld.m[3][0];
            arrPoints[r * 5 + c][1] = 10.0f * float(sy) + mWorld.m[3][1];
            arrPoints[r * 5 + c][2] = TerrainHeightOfSample(m_pTerrain->GetAltitudeSample(sy, sx));
        }
    }
    const uint16_t* pIndices = GetTerrainCellIndices();
    float fBest = -1.0f;
    // 96 indices are the cell's 32 triangles, two for each of its 16 quads. All are tried, as a
    // nearer hit may come later in the list.
    for (int i = 0; i < 96; i += 3) {
        const float t = IntersectRayTriangle(arrPoints[pIndices[i]], arrPoints[pIndices[i + 1]],
                                             arrPoints[pIndices[i + 2]], ray);
        if (t >= 0.0f && (fBest < 0.0f || t < fBest))
            fBest = t;
    }
    return fBest;
}

float c_LEVEL_TERRAIN_NODE_SMALL::IntersectRayWater(const SRay& ray, float fMaxDistance) const
{
    if (!m_bHasWater)
        return -1.0f;
    SBoundingBox box = GetWorldBox();
    // Squeezes the ground box to a thin sheet at the water height; the cell's x and y extent stays
    // as the outline of the surface.
    box.vMin.z = m_fWaterHeight - 0.0001f;
    box.vMax.z = m_fWaterHeight + 0.0001f;
    const float t = IntersectRayBox(ray, box);
    return t >= 0.0f && (fMaxDistance < 0.0f || t <= fMaxDistance) ? t : -1.0f;
}

void c_LEVEL_TERRAIN_NODE_SMALL::SetFog(float fTop, float fBottom)
{
    // Neighbour masks aren't refreshed here. Switching fog on or off alters the m_nEdgeMask of
    // this cell and of the cells around it, so UpdateFogNeighbours is due on each of them.
    m_fFogTop = fTop;
    m_fFogBottom = fBottom;
}

void c_LEVEL_TERRAIN_NODE_SMALL::SetGrass(const STerrainGrassKey* pKey)
{
    // The new record is taken before the old one is dropped, so setting the key that is already in
    // place doesn't let go of the shared record in between. Grass neighbour bits, here and in the
    // adjoining cells, are not updated by this call.
    STerrainGrassDef* pNew = pKey ? STerrainGrassDef::Acquire(*pKey) : nullptr;
    STerrainGrassDef::Release(m_pGrass);
    m_pGrass = pNew;
}

void c_LEVEL_TERRAIN_NODE_SMALL::SetWaterSurface(const STerrainWaterKey* pKey, const char* szName1,
                                                 const char* szName2)
{
    // Same order as in SetGrass: acquire, then release.
    STerrainWaterSurface* pNew = pKey ? STerrainWaterSurface::Acquire(*pKey, szName1, szName2) : nullptr;
    STerrainWaterSurface::Release(m_pWaterSurface);
    m_pWaterSurface = pNew;
}

namespace {

// Bit i set for each of the eight neighbours (from the upper left, clockwise) inside the grid that fnTest
// accepts.
template <typename TTest>
int NeighbourBits(const c_LEVEL_TERRAIN_NODE_SMALL& node, const TTest& fnTest)
{
    // The position in this table is the bit number. If just the cell to the right (1, 0) passes,
    // bit 3 is set and the result is 8.
    static const int s_arrOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    int nBits = 0;
    for (int i = 0; i < 8; ++i) {
        const c_LEVEL_TERRAIN_NODE_SMALL* pOther =
            node.m_pTerrain->GetCellNode(node.m_nCol + s_arrOffsets[i][0], node.m_nRow + s_arrOffsets[i][1]);
        // Null stands for a position outside the grid, so border cells get no bits on that side.
        if (pOther && fnTest(*pOther))
            nBits |= 1 << i;
    }
    return nBits;
}

} // namespace

void c_LEVEL_TERRAIN_NODE_SMALL::UpdateGrassNeighbours()
{
    m_nGrassNeighbours = 0;
    if (!m_pGrass)
        return;
    // Comparing the first texture alone lets two cells count as neighbours even when the rest of
    // their keys differs.
    m_nGrassNeighbours = NeighbourBits(*this, [this](const c_LEVEL_TERRAIN_NODE_SMALL& other) {
        return other.m_pGrass && other.m_pGrass->m_key.m_nTextureA == m_pGrass->m_key.m_nTextureA;
    });
}

void c_LEVEL_TERRAIN_NODE_SMALL::UpdateFogNeighbours()
{
    m_nEdgeMask = 0;
    if (m_fFogTop == -1.0f)
        return;
    m_nEdgeMask = uint8_t(
        NeighbourBits(*this, [](const c_LEVEL_TERRAIN_NODE_SMALL& other) { return other.m_fFogTop != -1.0f; }));
}

c_VECTOR c_LEVEL_TERRAIN_NODE_SMALL::GetWaterColour() const
{
    // The lowest byte goes to x: 0x00FF8000 gives x = 0, y = 128 / 255 and z = 1. The alpha byte
    // is dropped and w is left for the caller to fill.
    c_VECTOR v{float(m_nWaterColor & 0xFF) / 255.0f, float((m_nWaterColor >> 8) & 0xFF) / 255.0f,
               float((m_nWaterColor >> 16) & 0xFF) / 255.0f, 0.0f};
    if (!m_bWaterLit) {
        // The fume colour holds its first and third channels the other way round, hence x times z
        // and z times x.
        const c_VECTOR& fume = *GetGrassFumeColor();
        v.x *= fume.z;
        v.y *= fume.y;
        v.z *= fume.x;
    }
    return v;
}

void c_LEVEL_TERRAIN_NODE_SMALL::GetWaterAndFog(c_VECTOR& vColour, c_VECTOR& vFactors) const
{
    vColour = {};
    vFactors = {};
    // Divides by m_fWaterValue, so a cell flagged as having water needs a value other than zero.
    if (m_bHasWater) {
        vColour = GetWaterColour();
        vColour.w = m_fWaterHeight;
        vFactors.x = 1.0f / m_fWaterValue;
    }
    if (m_fFogTop != -1.0f) {
        // Top and bottom must differ. A top of 30 over a bottom of 10 gives 0.05.
        vFactors.z = 1.0f / (m_fFogTop - m_fFogBottom);
        vFactors.w = m_fFogBottom;
    }
}

void c_LEVEL_TERRAIN_NODE_SMALL::GetWater(c_VECTOR& vColour, c_VECTOR& vParams) const
{
    if (!m_bHasWater)
        return;
    vColour = GetWaterColour();
    vColour.w = 1.0f;
    vParams.x = m_fWaterHeight;
    vParams.y = 1.0f / m_fWaterValue;
}

// A change in one cell can alter the answer at both levels above. The -1 makes each look again at
// its next stamp query, instead of searching on every edit.
void c_LEVEL_TERRAIN_NODE_SMALL::MarkStampsUnknown()
{
    m_pBig->m_nHasStamps = -1;
    m_pBig->m_pLarge->m_nHasStamps = -1;
}

void c_LEVEL_TERRAIN_NODE_SMALL::SetStampWeight(int nIndex, float fWeight)
{
    // The index must be 0 to 15; anything else is reported and changes nothing.
    if (nIndex < 0 || nIndex >= 16) {
        REPORT_ERROR(nullptr);
        return;
    }
    m_afStampWeights[nIndex] = std::clamp(fWeight, 0.0f, 1.0f);
    // Unknown rather than 1, because the clamped weight may be zero while other weights still
    // count.
    m_nHasStamps = -1;
    MarkStampsUnknown();
}

void c_LEVEL_TERRAIN_NODE_SMALL::ClearStampWeight(int nIndex)
{
    if (nIndex < 0 || nIndex >= 16) {
        REPORT_ERROR(nullptr);
        return;
    }
    m_afStampWeights[nIndex] = 0.0f;
    m_nHasStamps = -1;
    MarkStampsUnknown();
}

void c_LEVEL_TERRAIN_NODE_SMALL::ClearStampWeights()
{
    std::fill(std::begin(m_afStampWeights), std::end(m_afStampWeights), 0.0f);
    // The cell's own answer is known at once, but the nodes above may have stamps in other cells
    // and must look again.
    m_nHasStamps = 0;
    MarkStampsUnknown();
}

void c_LEVEL_TERRAIN_NODE_SMALL::UpdateHasStamps()
{
    if (m_nHasStamps != -1)
        return;
    // One weight other than zero is enough.
    m_nHasStamps = std::any_of(std::begin(m_afStampWeights), std::end(m_afStampWeights),
                               [](float f) { return f != 0.0f; }) ? 1 : 0;
}

bool c_LEVEL_TERRAIN_NODE_SMALL::IsStampVisible(const c_MATRIX& mViewProj, const c_VECTOR& vCamera)
{
    // Resolves an unknown state first, which is why this query is not const.
    UpdateHasStamps();
    return m_nHasStamps == 1 && IsStampBoxVisible(GetWorldBox(), mViewProj, vCamera);
}

// ---- big node ----

void c_LEVEL_TERRAIN_NODE_BIG::Init(int nBigX, int nBigY, c_LEVEL_TERRAIN* pTerrain, c_LEVEL_TERRAIN_NODE_LARGE* pLarge)
{
    m_nBigX = nBigX;
    m_nBigY = nBigY;
    m_pTerrain = pTerrain;
    // Must be set before the cells are initialised, because their ClearState writes to the large
    // node.
    m_pLarge = pLarge;
    m_fWaterTop = TERRAIN_NO_WATER_TOP;
    m_bWaterDirty = 1;
    m_nBaseVertex = 0;
    m_nMinAltitude = m_nMaxAltitude = 4096;
    m_vBoxMin = m_vBoxMax = {};
    int nSlot = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The column runs fastest, so in a full node a cell's place in m_arrSmall equals its
            // GetSlot(): column 2, row 1 is entry 6.
            const int nCol = 4 * nBigX + j, nRow = 4 * nBigY + i;
            if (nCol < pTerrain->m_nWidth && nRow < pTerrain->m_nHeight)
                m_arrSmall[nSlot++].Init(pTerrain, this, nCol, nRow);
            else
                REPORT_ERROR("Partial terrain node found ! (%i x %i -- %i x %i)", pTerrain->m_nWidth,
                             pTerrain->m_nHeight, nCol, nRow);
        }
    }
    m_nHasStamps = -1;
}

void c_LEVEL_TERRAIN_NODE_BIG::BuildVertices(int nBaseVertex, STerrainVertex* pOut)
{
    m_vBoxMin = {1e8f, 1e8f, 1e8f, 1e8f};
    m_vBoxMax = {-1e8f, -1e8f, -1e8f, -1e8f};
    // An inverted range, from the largest 15-bit sample down to 0, which the cells narrow to the
    // real one as they are built.
    m_nMinAltitude = 0x7FFF;
    m_nMaxAltitude = 0;
    m_nBaseVertex = nBaseVertex;
    for (int s = 0; s < 16; ++s) {
        c_LEVEL_TERRAIN_NODE_SMALL& small = m_arrSmall[s];
        if (!small.IsUsed())
            continue;
        // Each cell owns 25 vertices at a place fixed by its entry: entry 3 starts at vertex 75.
        // Unused entries leave their vertices as the caller cleared them.
        small.BuildVertices(pOut + TERRAIN_CELL_VERTICES * s);
        UniteBox(m_vBoxMin, m_vBoxMax, small.m_vBoxMin, small.m_vBoxMax);
    }
}

void c_LEVEL_TERRAIN_NODE_BIG::UpdateWaterTop()
{
    // Code that changes a cell's water has to set this flag on the big node and on the large node
    // as well, since each checks its own.
    if (!m_bWaterDirty)
        return;
    m_bWaterDirty = 0;
    m_fWaterTop = TERRAIN_NO_WATER_TOP;
    for (const c_LEVEL_TERRAIN_NODE_SMALL& small : m_arrSmall) {
        // Looks for the highest water. The test against the marker accepts the first cell with
        // water whatever its height.
        if (small.IsUsed() && small.m_bHasWater &&
            (m_fWaterTop == TERRAIN_NO_WATER_TOP || small.m_fWaterHeight > m_fWaterTop))
            m_fWaterTop = small.m_fWaterHeight;
    }
}

void c_LEVEL_TERRAIN_NODE_BIG::UpdateHasStamps()
{
    if (m_nHasStamps != -1)
        return;
    m_nHasStamps = 0;
    for (c_LEVEL_TERRAIN_NODE_SMALL& small : m_arrSmall) {
        if (!small.IsUsed())
            continue;
        small.UpdateHasStamps();
        if (small.m_nHasStamps == 1) {
            // One cell settles it. Cells after this one may stay at -1 and are resolved when they
            // are asked themselves.
            m_nHasStamps = 1;
            return;
        }
    }
}

// Measures to the altitude range instead of the vertex box. Coordinates are cut to whole units
// first: a point at x = -30.7 beside a node starting at 0 counts as 30 away and adds 900. 64-bit
// squares leave ample room for large distances.
int64_t c_LEVEL_TERRAIN_NODE_BIG::GetDistanceSq(const c_VECTOR& vPoint) const
{
    const c_MATRIX& mWorld = m_pTerrain->m_mWorld;
    const auto axis = [](int64_t p, int64_t lo, int64_t hi) {
        const int64_t d = p < lo ? lo - p : (p > hi ? p - hi : 0);
        return d * d;
    };
    // A big node is 16 samples of 10 units wide, hence 160.
    const float x0 = mWorld.m[3][0] + 160.0f * float(m_nBigX), y0 = mWorld.m[3][1] + 160.0f * float(m_nBigY);
    const float z0 = mWorld.m[3][2] + TerrainHeightOfSample(m_nMinAltitude);
    const float z1 = mWorld.m[3][2] + TerrainHeightOfSample(m_nMaxAltitude);
    return axis(int64_t(vPoint.x), int64_t(x0), int64_t(x0 + 160.0f)) +
           axis(int64_t(vPoint.y), int64_t(y0), int64_t(y0 + 160.0f)) + axis(int64_t(vPoint.z), int64_t(z0), int64_t(z1));
}

SBoundingBox c_LEVEL_TERRAIN_NODE_BIG::GetWorldBox() const
{
    return Translated(m_vBoxMin, m_vBoxMax, m_pTerrain->m_mWorld);
}

bool c_LEVEL_TERRAIN_NODE_BIG::IsVisible(const c_MATRIX& mViewProj) const
{
    return ClipTestBox(GetWorldBox(), mViewProj) != 0;
}

bool c_LEVEL_TERRAIN_NODE_BIG::IsVisibleExpanded(const c_MATRIX& mViewProj, float fMargin) const
{
    SBoundingBox box = GetWorldBox();
    // Water can stand above the ground, so the box is raised to it. Without water the marker lies
    // far below and normally changes nothing. Reads the stored top, so UpdateWaterTop has to run
    // first.
    box.vMax.z = std::max(box.vMax.z, m_fWaterTop);
    return ClipTestBoxExpanded(IDENTITY_MATRIX, mViewProj, box, fMargin) != 0;
}

bool c_LEVEL_TERRAIN_NODE_BIG::IsVisibleForShadows() const
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return false;
    // Ground just outside the view can still throw a shadow into it, so the box is grown on all
    // sides before the camera test.
    const SBoundingBox box = GetWorldBox();
    const float m = TerrainSettings().ShadowMargin;
    const SBoundingBox grown{{box.vMin.x - m, box.vMin.y - m, box.vMin.z - m, box.vMin.w},
                             {box.vMax.x + m, box.vMax.y + m, box.vMax.z + m, box.vMax.w}};
    return ClipTestBox(grown, pRenderer->GetCameraViewProjMatrix()) != 0;
}

bool c_LEVEL_TERRAIN_NODE_BIG::IsEarlyDepthCandidate(const c_MATRIX& mViewProj, const c_VECTOR& vCamera) const
{
    const SBoundingBox box = GetWorldBox();
    if (!ClipTestBox(box, mViewProj))
        return false;
    // Half the sum of the three extents; times 0.33 it is roughly the mean half extent. A box of
    // 160 x 160 x 40 gives 180, which makes the allowance below about 208 units, so the node must
    // lie at least that much closer than the start of the view fade.
    const float fHalf = ((box.vMax.x - box.vMin.x) + (box.vMax.y - box.vMin.y) + (box.vMax.z - box.vMin.z)) * 0.5f;
    const float d = std::sqrt(float(GetDistanceSq(vCamera)));
    return d + fHalf * 0.33f * 3.5f < EngineSettings().m_fViewFadeStart;
}

bool c_LEVEL_TERRAIN_NODE_BIG::IsStampVisible(const c_MATRIX& mViewProj, const c_VECTOR& vCamera)
{
    UpdateHasStamps();
    return m_nHasStamps == 1 && IsStampBoxVisible(GetWorldBox(), mViewProj, vCamera);
}

// Both arrays need room for 16 entries. Unused cells write zeros, so nothing from a previously
// filled node remains.
void c_LEVEL_TERRAIN_NODE_BIG::FillWaterFume(c_VECTOR* pColours, c_VECTOR* pFactors) const
{
    for (int s = 0; s < 16; ++s) {
        if (m_arrSmall[s].IsUsed())
            m_arrSmall[s].GetWaterAndFog(pColours[s], pFactors[s]);
        else
            pColours[s] = pFactors[s] = {};
    }
}

// ---- large node ----

c_LEVEL_TERRAIN_NODE_LARGE::c_LEVEL_TERRAIN_NODE_LARGE(int nLargeX, int nLargeY, c_LEVEL_TERRAIN* pTerrain)
    : m_pTerrain(pTerrain), m_nLargeX(nLargeX), m_nLargeY(nLargeY)
{
    // The node owns this block until its destructor; the trailing parentheses zero it.
    m_pVertices = new STerrainVertex[TERRAIN_LARGE_VERTICES]();
    int nSlot = 0;
    for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 4; ++k) {
            const int bx = 4 * nLargeX + k, by = 4 * nLargeY + j;
            // Tests the big node's first cell, so every big node in use has at least one cell.
            // Nodes inside the grid are packed to the front: on a terrain 8 cells wide, entries 0
            // and 1 are row 0 and entry 2 begins row 1. Take a node's position from m_nBigX and
            // m_nBigY, not from its index.
            if (4 * bx < pTerrain->m_nWidth && 4 * by < pTerrain->m_nHeight)
                m_arrBig[nSlot++].Init(bx, by, pTerrain, this);
        }
    }
    m_nHasStamps = -1;
}

c_LEVEL_TERRAIN_NODE_LARGE::~c_LEVEL_TERRAIN_NODE_LARGE()
{
    // The lease goes back before the vertex memory and the cells' shared records are given up.
    ReleaseTerrainLease(*this);
    for (c_LEVEL_TERRAIN_NODE_BIG& big : m_arrBig) {
        for (c_LEVEL_TERRAIN_NODE_SMALL& small : big.m_arrSmall) {
            if (small.IsUsed()) {
                STerrainGrassDef::Release(small.m_pGrass);
                STerrainWaterSurface::Release(small.m_pWaterSurface);
            }
        }
    }
    delete[] m_pVertices;
}

void c_LEVEL_TERRAIN_NODE_LARGE::Reset()
{
    ResetCells();
    // The cells' Reset below wipes their boxes, so the ground must be built again before the node
    // is culled or drawn.
    m_bBuilt = 0;
    m_bGlobalRebuild = 0;
    for (c_LEVEL_TERRAIN_NODE_BIG& big : m_arrBig) {
        big.m_nMinAltitude = big.m_nMaxAltitude = 4096;
        for (c_LEVEL_TERRAIN_NODE_SMALL& small : big.m_arrSmall) {
            if (small.IsUsed())
                small.Reset();
        }
    }
}

void c_LEVEL_TERRAIN_NODE_LARGE::ResetCells()
{
    // m_bBuilt is left as it is: the vertices in system memory stay current and can be uploaded
    // again under a later lease.
    ReleaseTerrainLease(*this);
    m_bWaterDirty = 1;
    m_fWaterTop = TERRAIN_NO_WATER_TOP;
    for (c_LEVEL_TERRAIN_NODE_BIG& big : m_arrBig) {
        big.m_bWaterDirty = 1;
        big.m_fWaterTop = TERRAIN_NO_WATER_TOP;
        big.m_nHasStamps = -1;
        for (c_LEVEL_TERRAIN_NODE_SMALL& small : big.m_arrSmall) {
            if (small.IsUsed())
                small.ResetCell();
        }
    }
}

void c_LEVEL_TERRAIN_NODE_LARGE::Build()
{
    if (m_bBuilt || !m_pVertices)
        return;
    m_vBoxMin = {1e8f, 1e8f, 1e8f, 1e8f};
    m_vBoxMax = {-1e8f, -1e8f, -1e8f, -1e8f};
    // Big nodes and cells that are not in use write nothing, so this keeps leftovers of an earlier
    // build out of the block.
    std::memset(static_cast<void*>(m_pVertices), 0, sizeof(STerrainVertex) * TERRAIN_LARGE_VERTICES);
    for (int k = 0; k < 16; ++k) {
        c_LEVEL_TERRAIN_NODE_BIG& big = m_arrBig[k];
        if (!big.IsUsed())
            continue;
        // Big node k starts at vertex 400 * k, so k = 3 starts at 1200. It stores that number as
        // its base vertex for drawing.
        big.BuildVertices(TERRAIN_BIG_VERTICES * k, m_pVertices + TERRAIN_BIG_VERTICES * k);
        UniteBox(m_vBoxMin, m_vBoxMax, big.m_vBoxMin, big.m_vBoxMax);
    }
    m_bBuilt = 1;
    m_bGlobalRebuild = 0;
    ++s_nGroundBuilds;
    // A held buffer still contains the old ground and is refreshed at once. Without a lease there
    // is nothing to update yet.
    if (m_pLease)
        UploadTerrainVertices(*m_pLease, m_pVertices);
}

void c_LEVEL_TERRAIN_NODE_LARGE::UpdateWaterTop()
{
    // Runs even when the large node itself is not dirty, because the big nodes' own visibility
    // tests read their tops. A big node's new top reaches the large node when that one's flag is
    // set too.
    for (c_LEVEL_TERRAIN_NODE_BIG& big : m_arrBig) {
        if (big.IsUsed())
            big.UpdateWaterTop();
    }
    if (!m_bWaterDirty)
        return;
    m_bWaterDirty = 0;
    m_fWaterTop = TERRAIN_NO_WATER_TOP;
    for (const c_LEVEL_TERRAIN_NODE_BIG& big : m_arrBig) {
        if (big.IsUsed() && big.m_fWaterTop != TERRAIN_NO_WATER_TOP &&
            (m_fWaterTop == TERRAIN_NO_WATER_TOP || big.m_fWaterTop > m_fWaterTop))
            m_fWaterTop = big.m_fWaterTop;
    }
}

void c_LEVEL_TERRAIN_NODE_LARGE::UpdateHasStamps()
{
    // Same scheme as in the big node, one level up: stop at the first node with stamps and leave
    // the rest unresolved.
    if (m_nHasStamps != -1)
        return;
    m_nHasStamps = 0;
    for (c_LEVEL_TERRAIN_NODE_BIG& big : m_arrBig) {
        if (!big.IsUsed())
            continue;
        big.UpdateHasStamps();
        if (big.m_nHasStamps == 1) {
            m_nHasStamps = 1;
            return;
        }
    }
}

bool c_LEVEL_TERRAIN_NODE_LARGE::IsVisible(const c_MATRIX& mViewProj) const
{
    // Relies on the box of the last Build and on the water top from the last UpdateWaterTop.
    SBoundingBox box = Translated(m_vBoxMin, m_vBoxMax, m_pTerrain->m_mWorld);
    box.vMax.z = std::max(box.vMax.z, m_fWaterTop);
    return ClipTestBoxExpanded(IDENTITY_MATRIX, mViewProj, box, EngineSettings().m_fTerrainMargin) != 0;
}

bool c_LEVEL_TERRAIN_NODE_LARGE::IsStampVisible(const c_MATRIX& mViewProj, const c_VECTOR& vCamera)
{
    UpdateHasStamps();
    return m_nHasStamps == 1 &&
           IsStampBoxVisible(Translated(m_vBoxMin, m_vBoxMax, m_pTerrain->m_mWorld), mViewProj, vCamera);
}

int CountTerrainGroundBuilds()
{
    return s_nGroundBuilds;
}

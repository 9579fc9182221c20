/*
 * Turns a level's terrain samples into a coarse land grid, flat water triangles and scattered
 * trees, or reads those arrays back from a parser section, and draws them. Build and Load both
 * fill the CPU arrays and end in CreateBuffers, which copies land and water into device buffers
 * for Draw and DrawWater; Save, PaintMap, the billboards and neighbouring clusters read the arrays
 * themselves. Build depends on its order: land vertices, edge matching, bounding box, water, then
 * the forest, which darkens land colours after water has copied them. Trees go another way:
 * FillBillboards writes their vertices into the caller's buffer and must run before
 * AppendBillboards, which offsets the indices it prepared. Tunables come from the one
 * HorizonSettings object, bound to console variables.
 */
#include "3dengineex/Level/HorizonCluster.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Level/LevelHorizon.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainNodes.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Parser/Parser.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The box starts inverted, minimum at +1e8 and maximum at -1e8, so the first vertex sets both
// ends.
constexpr float CLUSTER_BOX_RESET = 1e8f;
constexpr uint32_t CLUSTER_FVF = 0x1C2;  // XYZ | DIFFUSE | SPECULAR
// Build compares heights 8 samples apart, which is 80 world units. A true slope would need 1/80 =
// 0.0125, so 0.0075 keeps 0.6 of it: a rise of 80 tilts the normal by 0.6 instead of 1.
constexpr float NORMAL_SCALE = 0.0075f;

// Sole source of the defaults, since the fields of SHorizonSettings have no initialisers. It
// serves twice: the constructor applies the defaults through it, and the registration below
// exposes the shared object to the console. A new field needs an entry here or it stays
// uninitialised.
std::vector<SConsoleDecl> DescribeHorizonSettings(SHorizonSettings& s)
{
    return {
        ConsoleVar("Horizon.ForestMapMinX", s.nForestMapMinX, -384,
                   "world x in cells of the forest map's first column (levels west of it get no trees)"),
        ConsoleVar("Horizon.ForestMapMinY", s.nForestMapMinY, -1408,
                   "world y in cells of the forest map's first row (levels south of it get no trees)"),
        ConsoleVar("Horizon.TreeDensityDivisor", s.nTreeDensityDivisor, 16,
                   "forest map density that makes one horizon tree"),
        ConsoleVar("Horizon.Brightness", s.fBrightness, 1.1f, "scale of the horizon land's colours"),
        ConsoleVar("Horizon.ForestShade", s.fForestShade, 1.0f, "shade of horizon trees over their average density"),
        ConsoleVar("Horizon.ForestShadeMin", s.fForestShadeMin, 0.3f, "darkest shade of horizon trees"),
        ConsoleVar("Horizon.ObjectFar", s.fObjectFar, 30000.0f, "how far horizon objects and trees are drawn"),
        ConsoleVar("Horizon.Far", s.fHorizonFar, 50000.0f, "far plane of the horizon"),
        ConsoleVar("Horizon.BillboardFade", s.fBillboardFade, 3500.0f, "distance horizon trees fade in over"),
        ConsoleVar("Horizon.PentagramSegments", s.nPentagramSegments, 20, "segments per pentagram edge"),
        ConsoleVar("Horizon.PentagramPlanes", s.nPentagramPlanes, 6, "planes of each pentagram band"),
    };
}

// Runs during static initialisation. HorizonSettings() builds its object on first call, so the
// variables exist here whatever the order of other static objects.
[[maybe_unused]] const bool s_bHorizonSettingsRegistered =
    RegisterConsoleDecls(DescribeHorizonSettings(HorizonSettings()));

struct SVec3f {
    float x, y, z;
};

int Clamp(int v, int nMax)
{
    return std::clamp(v, 0, std::max(nMax - 1, 0));
}

// Height at a terrain sample, 4 samples to a cell. Coordinates outside the level are clamped to
// its edge, so callers may ask for neighbours beyond the border; without altitude data the ground
// is flat.
float Altitude(const SHorizonBuildData& data, int x, int y)
{
    const int W = 4 * data.nWidth, H = 4 * data.nHeight;
    if (!data.pAltitudes || W <= 0 || H <= 0)
        return TerrainHeightOfSample(4096);
    return TerrainHeightOfSample(data.pAltitudes[int64_t(Clamp(y, H)) * W + Clamp(x, W)]);
}

// Each channel multiplied and shifted right by 8, clamped at 255.
uint32_t ModulateColor(uint32_t a, uint32_t b)
{
    uint32_t nOut = 0;
    for (int nShift = 0; nShift < 24; nShift += 8) {
        // The shift divides by 256, not 255, so full white times full white gives 255 * 255 >> 8 =
        // 254. The top byte is not processed and comes out 0.
        const uint32_t c = std::min<uint32_t>((((a >> nShift) & 0xFF) * ((b >> nShift) & 0xFF)) >> 8, 255u);
        nOut |= c << nShift;
    }
    return nOut;
}

uint32_t AddSaturated(uint32_t a, uint32_t b)
{
    uint32_t nOut = 0;
    for (int nShift = 0; nShift < 24; nShift += 8)
        nOut |= std::min<uint32_t>(((a >> nShift) & 0xFF) + ((b >> nShift) & 0xFF), 255u) << nShift;
    return nOut;
}

// Each channel times trunc(f * 255), shifted right by 8, clamped at 255.
uint32_t ScaleColor(uint32_t nColor, float f)
{
    // A factor above 1 brightens: 1.1 becomes 280, and a channel of 200 becomes 200 * 280 >> 8 =
    // 218. A factor of 1 becomes 255 and turns 200 into 199. Negative factors give black.
    const uint32_t nFactor = uint32_t(std::max(0.0f, std::trunc(f * 255.0f)));
    uint32_t nOut = 0;
    for (int nShift = 0; nShift < 24; nShift += 8)
        nOut |= std::min<uint32_t>((((nColor >> nShift) & 0xFF) * nFactor) >> 8, 255u) << nShift;
    return nOut;
}

// Rebuilds the ground colour at one sample: up to four layer colours weighted by the blend map,
// summed with saturation, then multiplied by the colour map.
uint32_t SampleColor(const SHorizonBuildData& data, int x, int y)
{
    const int W = 4 * data.nWidth, H = 4 * data.nHeight;
    x = Clamp(x, W);
    y = Clamp(y, H);
    // The blend map has one extra column and row per 16 samples, so sample 17 lies in column 18.
    // Without a blend map the first layer gets full weight and the other three none.
    const uint32_t nBlend = data.pBlend ? data.pBlend[int64_t(y + y / 16) * (W + W / 16) + x + x / 16] : 0xFFu;
    const uint32_t nLayers = data.pTextureSets ? data.pTextureSets[int64_t(y / 16) * (W / 16) + x / 16] : 0u;
    uint32_t nColor = 0;
    for (int k = 0; k < 4; ++k) {
        const uint32_t nLayer = (nLayers >> (8 * k)) & 0xFF;
        // A layer byte of 16 or more has no entry in arrLayerColors and is skipped. Multiplying
        // the weight by 0x010101 repeats it in the three colour channels.
        const uint32_t nWeight = (nBlend >> (8 * k)) & 0xFF;
        if (nLayer < 16)
            nColor = AddSaturated(nColor, ModulateColor(data.arrLayerColors[nLayer], nWeight * 0x010101u));
    }
    const uint32_t nMap = data.pColors ? data.pColors[int64_t(y) * W + x] & 0xFFFFFF : 0xFFFFFF;
    return ModulateColor(nColor, nMap);
}

uint32_t PackNormal(const SVec3f& n)
{
    return PackDirectionByte(n.x) << 16 | PackDirectionByte(n.y) << 8 | PackDirectionByte(n.z);
}

// Mean of the 17 x 17 = 289 samples around a point. Land vertices are 16 samples apart, so
// neighbouring windows meet. SampleColor repeats edge samples past the border, which keeps the
// divisor right there too.
uint32_t AverageColor(const SHorizonBuildData& data, int sx, int sy)
{
    float arrSums[3] = {};
    for (int y = sy - 8; y <= sy + 8; ++y)
        for (int x = sx - 8; x <= sx + 8; ++x) {
            const uint32_t c = SampleColor(data, x, y);
            for (int k = 0; k < 3; ++k)
                arrSums[k] += float((c >> (8 * k)) & 0xFF) / 255.0f;
        }
    uint32_t nOut = 0;
    for (int k = 0; k < 3; ++k)
        nOut |= uint32_t(std::clamp(arrSums[k] / 289.0f, 0.0f, 1.0f) * 255.0f) << (8 * k);
    return nOut;
}

// Creates a device buffer and copies the data in. An empty array yields null without a report,
// which is how clusters lacking land or water end up with no buffer. The caller owns the reference
// and gives it up through ReleaseBuffer.
CGfxBuffer* CreateFilledBuffer(const void* pData, int nBytes, bool bIndices)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    CGfxDevice* pDevice = pInterface ? pInterface->GetDevice() : nullptr;
    if (nBytes <= 0)
        return nullptr;
    CGfxBuffer* pBuffer = nullptr;
    const GfxResult nResult = !pDevice ? GFXERR_INVALIDCALL
                              : bIndices ? pDevice->CreateIndexBuffer(uint32_t(nBytes), 0, GFXFMT_INDEX16, &pBuffer)
                                         : pDevice->CreateVertexBuffer(uint32_t(nBytes), 0, CLUSTER_FVF, &pBuffer);
    if (nResult != GFX_OK || !pBuffer) {
        if (nResult == GFX_E_OUTOFMEMORY || nResult == GFXERR_OUTOFVIDEOMEMORY)
            REPORT_ERROR(bIndices ? "Cannot create index buffer (out of memory) !"
                                  : "Cannot create vertex buffer (out of memory) !");
        else if (!bIndices)
            REPORT_ERROR("Cannot create vertex buffer with specified size (%i) !", nBytes);
        return nullptr;
    }
    void* pLocked = nullptr;
    if (pBuffer->Lock(0, 0, &pLocked, 0) != GFX_OK || !pLocked) {
        REPORT_ERROR(bIndices ? "Cannot lock index buffer !" : "Cannot lock vertex buffer !");
        return pBuffer;
    }
    std::memcpy(pLocked, pData, size_t(nBytes));
    pBuffer->Unlock();
    return pBuffer;
}

// Clearing the pointer lets ReleaseBuffers run repeatedly, from CreateBuffers and again from the
// destructor.
void ReleaseBuffer(CGfxBuffer*& pBuffer)
{
    if (pBuffer)
        pBuffer->Release();
    pBuffer = nullptr;
}

// Billboard sizes travel in one byte each: 0.9 becomes 1, so a small tree does not vanish, and 300
// becomes 255.
uint8_t SizeByte(float f)
{
    const int n = int(std::trunc(f));
    if (n == 0)
        return 1;
    return uint32_t(n) > 255u ? 255 : uint8_t(n);
}

// Maps heights from -640 to about 3720 onto 0..255, as the factor is 1/4360. Height 0 gives 640 /
// 4360 * 255, truncated to 37.
uint32_t AlphaOfHeight(float z)
{
    return uint32_t(std::clamp((z + 640.0f) * 0.0002293578f, 0.0f, 1.0f) * 255.0f);
}

} // namespace

SHorizonSettings::SHorizonSettings()
{
    ApplyConsoleDefaults(DescribeHorizonSettings(*this));
}

SHorizonSettings& HorizonSettings()
{
    static SHorizonSettings s_settings;
    return s_settings;
}

uint16_t GetHorizonClusterWaterLevel(const SHorizonBuildData& data, int x, int y)
{
    if (!data.pCells)
        return 0;
    // The window reaches one cell beyond each side of a 4 x 4 cell land quad, so water touching
    // the quad's border still counts. Scanning goes row by row and the first non-zero level wins.
    for (int cy = y - 1; cy < y + 5; ++cy)
        for (int cx = x - 1; cx < x + 5; ++cx) {
            if (cx < 0 || cy < 0 || cx >= data.nWidth || cy >= data.nHeight)
                continue;
            // The top bit is not part of the level and is masked off before the test for zero.
            const uint16_t nLevel = data.pCells[int64_t(cy) * data.nWidth + cx].nWaterLevel & 0x7FFF;
            if (nLevel)
                return nLevel;
        }
    return 0;
}

c_LEVEL_HORIZON_CLUSTER::~c_LEVEL_HORIZON_CLUSTER()
{
    ReleaseBuffers();
}

void c_LEVEL_HORIZON_CLUSTER::ReleaseBuffers()
{
    ReleaseBuffer(m_pIB);
    ReleaseBuffer(m_pVB);
    ReleaseBuffer(m_pWaterVB);
}

// The counts are taken from the arrays here, so any change to the arrays needs another call before
// it shows in Draw or DrawWater. Strides are 20 bytes per vertex and 2 per index.
void c_LEVEL_HORIZON_CLUSTER::CreateBuffers()
{
    ReleaseBuffers();
    m_nVertexCount = int(m_arrVertices.size());
    m_nIndexCount = int(m_arrIndices.size());
    m_nWaterVertices = int(m_arrWater.size());
    m_pVB = CreateFilledBuffer(m_arrVertices.data(), m_nVertexCount * 20, false);
    m_pWaterVB = CreateFilledBuffer(m_arrWater.data(), m_nWaterVertices * 20, false);
    m_pIB = CreateFilledBuffer(m_arrIndices.data(), m_nIndexCount * 2, true);
}

// Closes seams by copying the neighbour's edge values into this cluster; the neighbour is not
// changed, so the cluster built later adapts to the earlier one. x and y are left alone because
// they are local to each cluster. A corner belongs to two edges and keeps the values of the last
// one matched.
void c_LEVEL_HORIZON_CLUSTER::MatchNeighbourEdges(int nColumns, int nRows, bool bColourOnly)
{
    if (!m_pHorizon)
        return;
    struct SEdge {
        int x, y;
        bool bVertical;  // left or right edge
        int nMine, nTheirs;  // column (vertical) or row of the shared edge
    };
    // Neighbours are looked up 8 cells outside each edge.
    const SEdge arrEdges[4] = {{m_nX - 8, m_nY, true, 0, nColumns - 1},
                               {m_nX + m_nWidth + 8, m_nY, true, nColumns - 1, 0},
                               {m_nX, m_nY - 8, false, 0, nRows - 1},
                               {m_nX, m_nY + m_nHeight + 8, false, nRows - 1, 0}};
    for (const SEdge& edge : arrEdges) {
        const c_LEVEL_HORIZON_CLUSTER* pOther = m_pHorizon->FindClusterAt(edge.x, edge.y);
        // Water-only clusters have no land vertices to match and are skipped. The shared edge must
        // also have the same length, since vertices are paired one to one.
        if (!pOther || pOther == this || pOther->m_arrVertices.empty() ||
            (edge.bVertical ? pOther->m_nHeight != m_nHeight : pOther->m_nWidth != m_nWidth))
            continue;
        const int nOtherColumns = pOther->m_nWidth / 4 + 1;
        const int nCount = edge.bVertical ? nRows : nColumns;
        for (int i = 0; i < nCount; ++i) {
            // For a left edge of two 33-column clusters, row 2 takes its values from the
            // neighbour's last column: vertex 2 * 33 + 0 = 66 here reads vertex 2 * 33 + 32 = 98
            // there.
            const int nMine = edge.bVertical ? i * nColumns + edge.nMine : edge.nMine * nColumns + i;
            const int nTheirs = edge.bVertical ? i * nOtherColumns + edge.nTheirs : edge.nTheirs * nOtherColumns + i;
            SHorizonClusterVertex& v = m_arrVertices[size_t(nMine)];
            const SHorizonClusterVertex& w = pOther->m_arrVertices[size_t(nTheirs)];
            v.nColor = w.nColor;
            if (!bColourOnly) {
                v.z = w.z;
                v.nNormal = w.nNormal;
            }
        }
    }
}

// Replaces any earlier contents. Land vertices are made even for a water-only cluster, because the
// water and the box are derived from them. Positions are local to the cluster; m_nX, m_nY and m_nZ
// carry its place in the world.
void c_LEVEL_HORIZON_CLUSTER::Build(const SHorizonBuildData& data, int X, int Y, int Z, int bWaterOnly,
                                    const uint32_t* pForestMap, int nMapWidth, int nMapHeight)
{
    const int w = data.nWidth, h = data.nHeight;
    m_nX = X;
    m_nY = Y;
    m_nZ = Z;
    m_nWidth = w;
    m_nHeight = h;
    m_bWaterOnly = bWaterOnly ? 1 : 0;
    m_arrVertices.clear();
    m_arrWater.clear();
    m_arrIndices.clear();
    m_arrTrees.clear();

    // Corner normals of every cell.
    std::vector<SVec3f> arrNormals(size_t(w + 1) * size_t(h + 1));
    for (int r = 0; r <= h; ++r)
        for (int c = 0; c <= w; ++c) {
            const float dx = (Altitude(data, 4 * c - 4, 4 * r) - Altitude(data, 4 * c + 4, 4 * r)) * NORMAL_SCALE;
            const float dy = (Altitude(data, 4 * c, 4 * r - 4) - Altitude(data, 4 * c, 4 * r + 4)) * NORMAL_SCALE;
            const float l = std::sqrt(dx * dx + dy * dy + 1.0f);
            arrNormals[size_t(r) * size_t(w + 1) + size_t(c)] = {dx / l, dy / l, 1.0f / l};
        }

    const int nColumns = w / 4 + 1, nRows = h / 4 + 1;
    m_vBoxMin = {CLUSTER_BOX_RESET, CLUSTER_BOX_RESET, CLUSTER_BOX_RESET, 0.0f};
    m_vBoxMax = {-CLUSTER_BOX_RESET, -CLUSTER_BOX_RESET, -CLUSTER_BOX_RESET, 0.0f};
    for (int r = 0; r <= h; r += 4) {
        for (int c = 0; c <= w; c += 4) {
            SVec3f n{};
            // Sums the corner normals up to 2 cells away, 25 of them inside the cluster and fewer
            // at its border, and normalises the result, so a vertex reflects the slopes around it
            // and not one sharp step.
            for (int y = std::max(r - 2, 0); y <= std::min(r + 2, h); ++y)
                for (int x = std::max(c - 2, 0); x <= std::min(c + 2, w); ++x) {
                    const SVec3f& g = arrNormals[size_t(y) * size_t(w + 1) + size_t(x)];
                    n = {n.x + g.x, n.y + g.y, n.z + g.z};
                }
            const float l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            if (l > 0.0f)
                n = {n.x / l, n.y / l, n.z / l};
            const uint32_t nColor = ScaleColor(AverageColor(data, 4 * c, 4 * r), HorizonSettings().fBrightness);
            m_arrVertices.push_back({float(4 * c) * 10.0f, float(4 * r) * 10.0f, Altitude(data, 4 * c, 4 * r),
                                     PackNormal(n), nColor});
        }
    }
    // Must come before the box and the water, which both use the final vertices: matching can
    // change edge heights.
    MatchNeighbourEdges(nColumns, nRows, false);
    for (const SHorizonClusterVertex& v : m_arrVertices) {
        m_vBoxMin = {std::min(m_vBoxMin.x, v.x), std::min(m_vBoxMin.y, v.y), std::min(m_vBoxMin.z, v.z), 0.0f};
        m_vBoxMax = {std::max(m_vBoxMax.x, v.x), std::max(m_vBoxMax.y, v.y), std::max(m_vBoxMax.z, v.z), 0.0f};
    }
    if (m_arrVertices.size() > 65535)
        REPORT_ERROR("Terrain to large for INDEX16 !");

    // Water copies position, normal and colour from the land vertex and replaces the height, so it
    // has to run while m_arrVertices is filled. Water has no index buffer; six vertices are stored
    // per quad.
    const auto water = [&](int i, int nLevel) {
        SHorizonClusterVertex v = m_arrVertices[size_t(i)];
        v.z = TerrainHeightOfSample(uint32_t(nLevel));
        m_arrWater.push_back(v);
    };
    if (!m_bWaterOnly) {
        for (int r = 0; r + 1 < nRows; ++r)
            for (int c = 0; c + 1 < nColumns; ++c) {
                const int i = r * nColumns + c, j = i + nColumns;
                for (int nIndex : {i, i + 1, j + 1, i, j + 1, j})
                    m_arrIndices.push_back(uint16_t(nIndex));
                if (const uint16_t nLevel = GetHorizonClusterWaterLevel(data, 4 * c, 4 * r))
                    for (int nIndex : {i, i + 1, j + 1, i, j + 1, j})
                        water(nIndex, nLevel);
            }
        // Comes after the water so that the forest's shading stays out of the colours the water
        // copied.
        ScatterForest(data, pForestMap, nMapWidth, nMapHeight, nColumns, nRows);
    } else {
        // Water-only quads span 4 grid steps, or 16 cells, a side: a 33 x 33 grid gives at most 8
        // x 8 quads. The level comes from the window at each quad's low corner.
        for (int r = 0; r + 4 < nRows; r += 4)
            for (int c = 0; c + 4 < nColumns; c += 4) {
                const int i = r * nColumns + c, j = (r + 4) * nColumns + c;
                if (const uint16_t nLevel = GetHorizonClusterWaterLevel(data, 4 * c, 4 * r))
                    for (int nIndex : {i, i + 4, j + 4, i, j + 4, j})
                        water(nIndex, nLevel);
            }
        // An empty vertex list marks the cluster as having no land: no land buffers are made,
        // neighbours skip it when matching edges, and Load recognises it by this.
        m_arrVertices.clear();
        m_arrIndices.clear();
    }
    CreateBuffers();
}

// Reads one forest map pixel per land vertex, turns its four channels into trees and darkens the
// vertex where trees are dense. The early returns leave the cluster without trees and its land
// unshaded.
void c_LEVEL_HORIZON_CLUSTER::ScatterForest(const SHorizonBuildData& data, const uint32_t* pForestMap, int nMapWidth,
                                            int nMapHeight, int nColumns, int nRows)
{
    if (!pForestMap || nMapWidth <= 0 || nMapHeight <= 0)
        return;
    if (nColumns != HORIZON_FOREST_VERTICES || nRows != HORIZON_FOREST_VERTICES) {
        REPORT_ERROR("Hardcoded base for horizon map size is 33 (%i %i)", nColumns, nRows);
        return;
    }
    const SHorizonSettings& settings = HorizonSettings();
    const int MX = settings.nForestMapMinX, MY = settings.nForestMapMinY;
    if (m_nX - MX < 0) {
        REPORT_ERROR("Horizon map global offsets changed ? (current minimumX is: %i (%i)", MX, m_nX);
        return;
    }
    if (m_nY - MY < 0) {
        REPORT_ERROR("Horizon map global offsets changed ? (current minimumY is: %i (%i)", MY, m_nY);
        return;
    }
    // The integer division comes first on purpose for the result: offsets snap to whole 128-cell
    // levels of 32 pixels. With MX = -384, an m_nX of -256 starts at column 32, and so would -200.
    // The 33rd pixel is shared with the next level.
    const int nColumn0 = std::clamp((m_nX - MX) / 128 * 32, 0, std::max(nMapWidth - HORIZON_FOREST_VERTICES, 0));
    const int nRow0 = std::clamp((m_nY - MY) / 128 * 32, 0, std::max(nMapHeight - HORIZON_FOREST_VERTICES, 0));
    const int D = std::max(settings.nTreeDensityDivisor, 1);
    // Remainders left by the division, one per channel, carried from vertex to vertex so that low
    // densities still add up to trees.
    int arrCarry[4] = {};
    float A = -1.0f;
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nColumns; ++c) {
            const bool bQuad = c + 1 < nColumns && r + 1 < nRows;
            // Wet quads get no trees and leave the carry and the running average as they were.
            // Vertices of the last row and column start no quad, so they are not tested.
            if (bQuad && GetHorizonClusterWaterLevel(data, 4 * c, 4 * r))
                continue;
            // The map's first row lies at the bottom of the picture.
            const int nPixelRow = std::min(nRow0 + r, nMapHeight - 1);
            const int nPixelColumn = std::min(nColumn0 + c, nMapWidth - 1);
            const uint32_t nPixel = pForestMap[int64_t(nMapHeight - 1 - nPixelRow) * nMapWidth + nPixelColumn];
            int nKept = 0;
            const int sx = 16 * c, sy = 16 * r;
            const float h00 = Altitude(data, sx, sy), h10 = Altitude(data, sx + 16, sy),
                        h01 = Altitude(data, sx, sy + 16), h11 = Altitude(data, sx + 16, sy + 16);
            for (int k = 0; k < 4; ++k) {
                // With a divisor of 16 and a steady density of 20, four vertices get 1, 1, 1 and 2
                // trees while the carry runs 4, 8, 12, 0: five trees, as 4 * 20 / 16 requires.
                const int v = int((nPixel >> (8 * k)) & 0xFF) + arrCarry[k];
                const int n = v / D;
                arrCarry[k] = std::max(v - n * D, 0);
                for (int t = 0; t < n; ++t) {
                    // Offsets are even, from 0 to 14 samples, so a tree stays short of the next
                    // vertex at 16. Each channel k covers four tree kinds; k = 2 gives kinds 8 to
                    // 11.
                    const int ox = 2 * (CrtRand() & 7), oy = 2 * (CrtRand() & 7);
                    const int nKind = (CrtRand() & 3) + 4 * k;
                    // For random values from 0 to 32767 the last factor spans about -1 to 1, so a
                    // variation of 0.25 gives scales from 0.75 to 1.25. Trees whose scale falls to
                    // 0 or below are dropped.
                    const float fScale =
                        1.0f + m_pHorizon->GetTreeKind(nKind).fVariation * float(CrtRand() - 16383) * 6.103702e-5f;
                    if (fScale <= 0.0f)
                        continue;
                    const float fx = float(ox) / 16.0f, fy = float(oy) / 16.0f;
                    // Ground height interpolated between the four surrounding land vertices, plus
                    // 10 units.
                    const float z = (h00 * (1 - fx) + h10 * fx) * (1 - fy) + (h01 * (1 - fx) + h11 * fx) * fy + 10.0f;
                    m_arrTrees.push_back({float(sx + ox) * 10.0f, float(sy + oy) * 10.0f, z, fScale, nKind});
                    ++nKept;
                }
            }
            // A is a running tree count, negative until the first trees appear. Weighting new
            // counts by 0.6 softens the shading along a row; the value also carries over from the
            // end of one row into the next.
            if (A < 0.0f && nKept > 0)
                A = float(nKept);
            else if (A >= 0.0f)
                A = 0.4f * A + 0.6f * float(nKept);
            // With ForestShade 1 and ForestShadeMin 0.3, an average of 2 trees shades by 0.5 and
            // an average of 4 stops at 0.3. After a lone tree the average falls to 0.4 at the next
            // empty vertex, which ends the shading.
            if (A >= 0.5f) {
                SHorizonClusterVertex& vertex = m_arrVertices[size_t(r * nColumns + c)];
                vertex.nColor = ScaleColor(vertex.nColor,
                                           std::clamp(settings.fForestShade / A, settings.fForestShadeMin, 1.0f));
            }
        }
    }
    // Shading has changed the edge colours, so they are matched again; heights and normals already
    // agree and are left alone.
    MatchNeighbourEdges(nColumns, nRows, true);
}

void c_LEVEL_HORIZON_CLUSTER::Load(c_PARSER& parser, int nChunk)
{
    if (!parser.BeginSection(nChunk)) {
        REPORT_ERROR(nullptr);
        return;
    }
    int32_t nVertices = 0, nIndices = 0, nWater = 0, nTrees = 0;
    parser.GetInt("NumVertexes", &nVertices, 0);
    parser.GetInt("NumFaces", &nIndices, 0);
    // Counts from the file are limited before memory is reserved for them. Despite its key,
    // NumFaces counts indices, three per triangle.
    nVertices = std::clamp(nVertices, 0, 1 << 20);
    nIndices = std::clamp(nIndices, 0, 1 << 22);
    m_arrIndices.assign(size_t(nIndices), 0);
    m_arrVertices.assign(size_t(nVertices), SHorizonClusterVertex{});
    if (nIndices > 0)
        parser.GetData("Faces", m_arrIndices.data(), nIndices * 2, 1);
    if (nVertices > 0)
        parser.GetData("Vertexes", m_arrVertices.data(), nVertices * 20, 1);
    parser.GetVector("TMin", &m_vBoxMin, 0);
    parser.GetVector("TMax", &m_vBoxMax, 0);
    c_VECTOR vPosition{};
    parser.GetVector("LPos", &vPosition, 0);
    // LPos holds integers stored bit for bit in float fields, as Save writes them. Read as a
    // float, -384 is not even a number, so the components must be copied and not converted.
    std::memcpy(&m_nX, &vPosition.x, 4);
    std::memcpy(&m_nY, &vPosition.y, 4);
    std::memcpy(&m_nZ, &vPosition.z, 4);
    parser.GetInt("WaterVertsNum", &nWater, 0);
    nWater = std::clamp(nWater, 0, 1 << 22);
    m_arrWater.assign(size_t(nWater), SHorizonClusterVertex{});
    if (nWater > 0)
        parser.GetData("WaterVerts", m_arrWater.data(), nWater * 20, 1);
    parser.GetInt("TreesCnt", &nTrees, 0);
    nTrees = std::clamp(nTrees, 0, 1 << 22);
    m_arrTrees.assign(size_t(nTrees), SHorizonTree{});
    if (nTrees > 0)
        parser.GetData("TreesData", m_arrTrees.data(), nTrees * 20, 1);
    // Keeps the kind within the 16 that FillBillboards can look up and that fit its packed byte.
    for (SHorizonTree& tree : m_arrTrees)
        tree.nKind = std::clamp(tree.nKind, 0, HORIZON_TREE_KINDS - 1);
    // An index beyond the vertices would draw from outside the buffer: such a cluster keeps no land.
    if (std::any_of(m_arrIndices.begin(), m_arrIndices.end(), [&](uint16_t i) { return i >= nVertices; })) {
        REPORT_ERROR("Horizon cluster %i: face index beyond %i vertices !", nChunk, nVertices);
        m_arrIndices.clear();
    }
    parser.EndSection();
    // The size is not stored but recovered from the box: the last vertex of a 128-cell side lies
    // at 5120, and 5120 / 40 = 128. Local positions start at 0, which this relies on.
    m_nWidth = std::max(int(std::lround(m_vBoxMax.x / 40.0f)), 0);
    m_nHeight = std::max(int(std::lround(m_vBoxMax.y / 40.0f)), 0);
    m_bWaterOnly = m_arrVertices.empty() ? 1 : 0;
    CreateBuffers();
}

// Writes from the CPU arrays, not from the device buffers. The tree count is left out when there
// are no trees; Load then keeps its starting count of 0.
void c_LEVEL_HORIZON_CLUSTER::Save(c_PARSER& parser, int nChunk) const
{
    if (!parser.BeginSection(nChunk)) {
        REPORT_ERROR(nullptr);
        return;
    }
    parser.PutInt("NumVertexes", int32_t(m_arrVertices.size()));
    parser.PutInt("NumFaces", int32_t(m_arrIndices.size()));
    parser.PutInt("WaterVertsNum", int32_t(m_arrWater.size()));
    if (!m_arrIndices.empty())
        parser.PutData("Faces", m_arrIndices.data(), int(m_arrIndices.size() * 2));
    if (!m_arrVertices.empty())
        parser.PutData("Vertexes", m_arrVertices.data(), int(m_arrVertices.size() * 20));
    parser.PutVector("TMin", m_vBoxMin);
    parser.PutVector("TMax", m_vBoxMax);
    if (!m_arrWater.empty())
        parser.PutData("WaterVerts", m_arrWater.data(), int(m_arrWater.size() * 20));
    c_VECTOR vPosition{};
    std::memcpy(&vPosition.x, &m_nX, 4);
    std::memcpy(&vPosition.y, &m_nY, 4);
    std::memcpy(&vPosition.z, &m_nZ, 4);
    parser.PutVector("LPos", vPosition);
    if (!m_arrTrees.empty()) {
        parser.PutInt("TreesCnt", int32_t(m_arrTrees.size()));
        parser.PutData("TreesData", m_arrTrees.data(), int(m_arrTrees.size() * 20));
    }
    parser.EndSection();
}

// Sets no transform although the vertices are local to the cluster, so the caller must place it in
// the world first. A cluster without land has null buffers and draws nothing.
void c_LEVEL_HORIZON_CLUSTER::Draw() const
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !m_pIB || !m_pVB || m_nVertexCount <= 0 || m_nIndexCount <= 0)
        return;
    pInterface->SetFVF(CLUSTER_FVF);
    pInterface->SetStreamSource(0, m_pVB, 0, 20);
    pInterface->SetIndices(m_pIB);
    pInterface->DrawIndexedPrimitive(0, uint32_t(m_nVertexCount), uint32_t(m_nIndexCount / 3));
}

void c_LEVEL_HORIZON_CLUSTER::DrawWater() const
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !m_pWaterVB || m_nWaterVertices <= 0)
        return;
    pInterface->SetFVF(CLUSTER_FVF);
    pInterface->SetStreamSource(0, m_pWaterVB, 0, 20);
    pInterface->DrawPrimitive(GFXPT_TRIANGLELIST, 0, uint32_t(m_nWaterVertices / 3));
}

// Writes 4 vertices of 16 bytes per tree, 64 bytes in all, and rebuilds the index template. The
// caller must provide that room beyond nOffset. With no trees the template stays empty, so
// AppendBillboards adds nothing.
int c_LEVEL_HORIZON_CLUSTER::FillBillboards(int nOffset, uint8_t* pDestination)
{
    m_arrBillboardTemplate.clear();
    if (m_arrTrees.empty())
        return 0;
    // Turns the byte offset into a vertex number, so the offset has to be a multiple of 16.
    m_nBillboardBase = nOffset / 16;
    uint8_t* pOut = pDestination + nOffset;
    for (const SHorizonTree& tree : m_arrTrees) {
        const SHorizonTreeKind& kind = m_pHorizon->GetTreeKind(tree.nKind);
        const uint32_t nWidth = SizeByte(kind.fWidth * tree.fScale), nHeight = SizeByte(kind.fHeight * tree.fScale);
        // Unlike the land, billboards are stored in world coordinates: a cell is 40 units wide,
        // while m_nZ is added unscaled.
        const float arrPosition[3] = {tree.x + float(m_nX) * 40.0f, tree.y + float(m_nY) * 40.0f,
                                      tree.z + float(m_nZ)};
        for (uint32_t nCorner = 0; nCorner < 4; ++nCorner) {
            // The four corners share one position and differ only in the corner number. Kind 5,
            // corner 2, height 48 and width 32 pack to 0x05023020.
            const uint32_t nPacked = uint32_t(tree.nKind) << 24 | nCorner << 16 | nHeight << 8 | nWidth;
            std::memcpy(pOut, arrPosition, 12);
            std::memcpy(pOut + 12, &nPacked, 4);
            pOut += 16;
        }
    }
    for (uint16_t t = 0; t < uint16_t(m_arrTrees.size()); ++t)
        for (int nCorner : {0, 1, 2, 0, 2, 3})
            m_arrBillboardTemplate.push_back(uint16_t(4 * t + nCorner));
    return int(m_arrTrees.size()) * 64;
}

int c_LEVEL_HORIZON_CLUSTER::AppendBillboards(uint32_t* pDestination, int nIndexCount, int nIndexCapacity) const
{
    const int nCount = int(m_arrBillboardTemplate.size());
    // The buffer holds every cluster's indices exactly: the last cluster that fits is drawn too.
    if (nCount == 0 || nIndexCount + nCount > nIndexCapacity)
        return 0;
    // The template counts from the cluster's own first vertex; adding the base makes the indices
    // valid in the buffer shared by the clusters.
    for (int i = 0; i < nCount; ++i)
        pDestination[nIndexCount + i] = uint32_t(m_arrBillboardTemplate[size_t(i)]) + uint32_t(m_nBillboardBase);
    return nCount;
}

void c_LEVEL_HORIZON_CLUSTER::PaintMap(uint32_t* pPicture, int nWidth, int nHeight, int nMinX, int nMinY) const
{
    const auto paint = [&](const SHorizonClusterVertex& v, uint32_t nColor) {
        // One pixel covers 160 units, the spacing of land vertices, and nMinX is in pixels: a
        // cluster at cell -384 starts at -15360 / 160 = -96. Rows grow with y here, whereas
        // ScatterForest reads its map with the rows reversed.
        const int px = int((float(m_nX) * 40.0f + v.x) / 160.0f) - nMinX;
        const int py = int((float(m_nY) * 40.0f + v.y) / 160.0f) - nMinY;
        if (px >= 0 && py >= 0 && px < nWidth && py < nHeight)
            pPicture[int64_t(py) * nWidth + px] = (nColor & 0xFFFFFF) | AlphaOfHeight(v.z) << 24;
    };
    for (const SHorizonClusterVertex& v : m_arrVertices)
        paint(v, v.nColor);
    // Water is painted after the land so that it replaces the land pixel at the same place.
    for (const SHorizonClusterVertex& v : m_arrWater)
        paint(v, 0x0000FF);
}

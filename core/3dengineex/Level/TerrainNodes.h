#pragma once
// The node hierarchy of a level terrain: a small node per cell (4 x 4 altitude samples, 25 vertices), a
// big node per 4 x 4 cells (the unit of drawing, 400 vertices) and a large node per 16 x 16 cells (the
// unit of vertex storage: 6400 vertices in system memory, uploaded into a leased pool buffer while it is
// drawn). Vertices are terrain-local: moving a terrain rebuilds nothing.
//
// Threads: the main thread makes, resets and edits nodes (edits only set flags); the render worker builds
// and culls them under the terrain's lock; the passes draw them inside the frame commit.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <vector>

class CGfxBuffer;
class c_D3DTEXTURE;
class c_LEVEL_TERRAIN;
class c_LEVEL_TERRAIN_NODE_BIG;
class c_LEVEL_TERRAIN_NODE_LARGE;
struct STerrainGrassDef;
struct STerrainGrassKey;
struct STerrainWaterKey;
struct STerrainWaterSurface;
struct STerrainVertexSlot;
struct SOverlayLineVertex;
struct SOverlayPosition;

// What the renderer's node lists hold: a drawable big node.
struct STerrainNode {};

// The vertex of every terrain node buffer (24 bytes): position, then colour and normal x, blend and
// normal y, and the packed tangent with the cell's slot in its big node.
#pragma pack(push, 1)
struct STerrainVertex {
    float x, y, z;
    uint32_t nColorAndNormalX;  // bits 24..31 normal x byte, 0..23 the sample colour
    uint32_t nBlendAndNormalY;  // bits 24..31 normal y byte, 0..23 the blend word >> 8
    uint32_t nTangentAndSlot;   // bits 16..23 x, 8..15 y, 0..7 z; bits 24..31 the cell slot
};
#pragma pack(pop)
static_assert(sizeof(STerrainVertex) == 24 && offsetof(STerrainVertex, nTangentAndSlot) == 20);

constexpr int TERRAIN_CELL_VERTICES = 25;
constexpr int TERRAIN_BIG_VERTICES = 400;
constexpr int TERRAIN_LARGE_VERTICES = 6400;
// Marks the absence of water in the water tops.
constexpr float TERRAIN_NO_WATER_TOP = -8196.0f;

// A direction component in a byte: trunc((clamp(v, -1, 1) * 0.5 + 0.5) * 255).
uint32_t PackDirectionByte(float v);
// Ray parameter of the entry into the box (0 when the origin is inside), or -1 when the ray misses it.
float IntersectRayBox(const SRay& ray, const SBoundingBox& box);

class c_LEVEL_TERRAIN_NODE_SMALL {
public:
    // Set-up by the big node: registers the node in the terrain's cell array and clears its state.
    void Init(c_LEVEL_TERRAIN* pTerrain, c_LEVEL_TERRAIN_NODE_BIG* pBig, int nCol, int nRow);
    // Drops the shared records and clears the state again (terrain reuse).
    void Reset();
    // Drops the shared records and clears what the cell shows (water, fog, grass, stamps, marks) but
    // keeps its ground: its box and the vertices built from it stay current.
    void ResetCell();

    // Writes the cell's 25 vertices and rebuilds the node box.
    void BuildVertices(STerrainVertex* pOut);
    // Nearest hit distance of the ray (world units) with the cell's triangles, or -1; a non-negative
    // fMaxDistance skips cells whose box lies farther.
    float IntersectRay(const SRay& ray, float fMaxDistance) const;
    // Lowers each squared distance of the rays in nRayMask to a nearer hit of the cell within fLimitSq (a
    // negative distance: no hit yet); rays whose box distance is beyond the limit or their hit are skipped.
    void IntersectRays4(const SRay arrRays[4], unsigned nRayMask, float arrDistancesSq[4], float fLimitSq) const;
    // Distance to the cell's water surface, or -1.
    float IntersectRayWater(const SRay& ray, float fMaxDistance) const;

    void SetFog(float fTop, float fBottom);
    // Takes the shared record for the key (null: none) and drops the previous one.
    void SetGrass(const STerrainGrassKey* pKey);
    void SetWaterSurface(const STerrainWaterKey* pKey, const char* szName1, const char* szName2);
    // Bits of the neighbours inside the grid whose grass has this cell's first texture (0 without grass).
    void UpdateGrassNeighbours();

    // Shader values of the cell's water and fog: colour (w = water height) and (1 / value, 0, fog factor,
    // fog bottom); zeros where the cell has no water or fog.
    void GetWaterAndFog(c_VECTOR& vColour, c_VECTOR& vFactors) const;
    // With water: the colour (w = 1) and (water height, 1 / value) in the first two lanes of vParams;
    // both left as they are without water.
    void GetWater(c_VECTOR& vColour, c_VECTOR& vParams) const;
    // Sets the cell's 8 x 8 block of the 8-bit water mask (two texels per altitude sample) to 255 when
    // the cell has water; texels outside the mask are skipped.
    void PaintWaterMask(int nWidth, int nHeight, uint8_t* pMask) const;
    // The water colour's three bytes / 255, tinted by the grass fume colour unless lit.
    c_VECTOR GetWaterColour() const;

    void SetStampWeight(int nIndex, float fWeight);
    void ClearStampWeight(int nIndex);
    void ClearStampWeights();
    void UpdateHasStamps();
    // The cell has stamps (resolving an unknown state) and its box grown by 50 is in view and within the
    // stamp far distance of the camera.
    bool IsStampVisible(const c_MATRIX& mViewProj, const c_VECTOR& vCamera);
    // Hands the cell's stamp instances for a camera at vCamera to the terrain's stamp meshes (weights
    // faded out between the stamp near and far distances).
    void BuildStampInstances(const c_VECTOR& vCamera) const;

    // The node box in world units (translated by the terrain origin).
    SBoundingBox GetWorldBox() const;
    int GetSlot() const { return (m_nCol & 3) + 4 * (m_nRow & 3); }
    bool IsUsed() const { return m_pTerrain != nullptr; }

    c_LEVEL_TERRAIN* m_pTerrain = nullptr;
    c_LEVEL_TERRAIN_NODE_BIG* m_pBig = nullptr;
    int m_nCol = 0, m_nRow = 0;
    c_VECTOR m_vBoxMin{}, m_vBoxMax{};
    STerrainGrassDef* m_pGrass = nullptr;
    int m_nGrassNeighbours = 0;
    float m_fFogTop = -1.0f;
    float m_fFogBottom = -1.0f;
    uint32_t m_nWaterColor = 0xFF000000;
    int m_bWaterLit = 0;
    float m_fWaterValue = 0.0f;
    float m_fWaterHeight = 0.0f;
    int m_bHasWater = 0;
    float m_afStampWeights[16] = {};
    int m_nHasStamps = 0;
    STerrainWaterSurface* m_pWaterSurface = nullptr;
    // What the fog map pass reads: the RGB of the cell's local fog, whether it is drawn opaque, and the
    // edge mask of its fog neighbours (bit k set: neighbour k has fog too, so that edge is not faded).
    uint32_t m_nFogColor = 0xFF000000u;
    int m_bOpaqueFog = 0;
    uint8_t m_nEdgeMask = 0;

    // Overlay input, cleared at set-up: the selection (bit 0 draws the cell with selection texture 0,
    // bits 1..7 its group g, drawn again with texture g), the selected sample quads (bit row * 4 +
    // column), the cell's tint (ARGB, drawn while m_bGP is set) and its mark squares (bit row * 8 +
    // column of its 8 x 8 squares).
    uint8_t m_nSelectionGroup = 0;
    uint16_t m_nSelectionQuads = 0;
    uint32_t m_nGPColor = 0xFFFFFFFFu;
    int m_bGP = 0;
    uint64_t m_nOverlayMarks = 0;

    // Bits of the neighbours inside the grid that have local fog (0 without fog of its own).
    void UpdateFogNeighbours();
    // Appends two triangles (terrain-local, half-transparent red) for each marked square, on a 9 x 9 grid
    // of points 5 units apart that follows the ground.
    void BuildOverlayMarkGeometry(std::vector<SOverlayLineVertex>& arrOut) const;
    // Appends the two triangles (as the full-detail pattern cuts them) of each selected sample quad,
    // at the raw samples' heights.
    void BuildSelectionGeometry(std::vector<SOverlayPosition>& arrOut) const;

private:
    void MarkStampsUnknown();
    void ClearState();
    void ClearCellState();
};

// A cell is the 40 x 40 sub-patch that the water, fog, light, border and reflection passes read: its
// column and row, its box relative to its terrain, its fog, its water level and its shared water
// description. The renderer's water lists hold these records.
using CTerrainSubPatch = c_LEVEL_TERRAIN_NODE_SMALL;

class c_LEVEL_TERRAIN_NODE_BIG : public STerrainNode {
public:
    void Init(int nBigX, int nBigY, c_LEVEL_TERRAIN* pTerrain, c_LEVEL_TERRAIN_NODE_LARGE* pLarge);
    // Builds the 16 cells into pOut (400 vertices) and unites their boxes.
    void BuildVertices(int nBaseVertex, STerrainVertex* pOut);
    void UpdateWaterTop();
    void UpdateHasStamps();
    // Squared distance (64-bit integer units) from the point to the node's grid extent.
    int64_t GetDistanceSq(const c_VECTOR& vPoint) const;
    // The node box in world units.
    SBoundingBox GetWorldBox() const;
    // Frustum test of the world box grown by fMargin (the top first raised to the water top).
    bool IsVisibleExpanded(const c_MATRIX& mViewProj, float fMargin) const;
    bool IsVisible(const c_MATRIX& mViewProj) const;
    // The grass fill's test: the box grown by 10.
    bool IsVisibleNear(const c_MATRIX& mViewProj) const { return IsVisibleExpanded(mViewProj, 10.0f); }
    // The shadow pass's test: the box grown by the shadow margin against the frame's camera.
    bool IsVisibleForShadows() const;
    // Inside the frustum and near enough that its depth is worth laying down before the colour passes.
    bool IsEarlyDepthCandidate(const c_MATRIX& mViewProj, const c_VECTOR& vCamera) const;
    // The four layer textures of the node, their selection mask and map scales.
    void GetTextures(c_D3DTEXTURE* arrTextures[4], c_VECTOR& vMask, c_VECTOR& vMapScales) const;
    // The cell stamp test on the big node's box.
    bool IsStampVisible(const c_MATRIX& mViewProj, const c_VECTOR& vCamera);
    // The water-fume values of the 16 cells in slot order.
    void FillWaterFume(c_VECTOR* pColours, c_VECTOR* pFactors) const;
    bool IsUsed() const { return m_pTerrain != nullptr; }

    c_LEVEL_TERRAIN* m_pTerrain = nullptr;
    c_LEVEL_TERRAIN_NODE_LARGE* m_pLarge = nullptr;
    int m_nBigX = 0, m_nBigY = 0;
    int m_nBaseVertex = 0;
    c_VECTOR m_vBoxMin{}, m_vBoxMax{};
    int m_bWaterDirty = 1;
    float m_fWaterTop = TERRAIN_NO_WATER_TOP;
    uint16_t m_nMinAltitude = 4096, m_nMaxAltitude = 4096;
    int m_nHasStamps = -1;
    c_LEVEL_TERRAIN_NODE_SMALL m_arrSmall[16];
};

class c_LEVEL_TERRAIN_NODE_LARGE {
public:
    c_LEVEL_TERRAIN_NODE_LARGE(int nLargeX, int nLargeY, c_LEVEL_TERRAIN* pTerrain);
    ~c_LEVEL_TERRAIN_NODE_LARGE();
    c_LEVEL_TERRAIN_NODE_LARGE(const c_LEVEL_TERRAIN_NODE_LARGE&) = delete;
    c_LEVEL_TERRAIN_NODE_LARGE& operator=(const c_LEVEL_TERRAIN_NODE_LARGE&) = delete;

    // Gives back the lease and forgets the build, the water tops and the stamps of every node.
    void Reset();
    // Gives back the lease and forgets the water tops, the stamps and every cell's state, keeping the
    // built vertices and boxes.
    void ResetCells();
    // Rebuilds the vertex block when it is not current (and re-uploads it into a held lease).
    void Build();
    void UpdateWaterTop();
    void UpdateHasStamps();
    // Frustum test of the box grown by the terrain node margin, the top raised to the water top.
    bool IsVisible(const c_MATRIX& mViewProj) const;
    // The cell stamp test on the large node's box.
    bool IsStampVisible(const c_MATRIX& mViewProj, const c_VECTOR& vCamera);
    // The buffer to draw the node from (leasing a free slot and uploading), or null.
    CGfxBuffer* AcquireVertexBuffer();

    STerrainVertexSlot* m_pLease = nullptr;
    c_LEVEL_TERRAIN* m_pTerrain = nullptr;
    STerrainVertex* m_pVertices = nullptr;
    c_LEVEL_TERRAIN_NODE_BIG m_arrBig[16];
    int m_nLargeX = 0, m_nLargeY = 0;
    c_VECTOR m_vBoxMin{}, m_vBoxMax{};
    int m_bBuilt = 0;
    int m_bWaterDirty = 1;
    float m_fWaterTop = TERRAIN_NO_WATER_TOP;
    int m_nHasStamps = -1;
    int m_bGlobalRebuild = 0;
};

// Large nodes whose vertices were built since the program started: what rebuilding ground costs shows
// in this count.
int CountTerrainGroundBuilds();

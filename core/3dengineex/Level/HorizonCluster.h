#pragma once
// A horizon cluster: a low-detail copy of one level's terrain drawn around the playable level: a land
// mesh with one vertex every 4 cells, the level's water as flat triangles, and forest billboards
// scattered from the world-wide forest map. Built by a developer command from the loaded terrain,
// stored in the horizon file and read back from it.
//
// Threads: main thread (building, loading, drawing inside the frame commit).
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <vector>

class CGfxBuffer;
class c_LEVEL_HORIZON;
class c_PARSER;
struct STerrainCell;

struct SHorizonClusterVertex {
    float x, y, z;
    uint32_t nNormal;  // packed signed normal
    uint32_t nColor;   // terrain colour
};
static_assert(sizeof(SHorizonClusterVertex) == 20);

struct SHorizonTree {
    float x, y, z;
    float fScale;
    int32_t nKind;
};
static_assert(sizeof(SHorizonTree) == 20);

struct SHorizonTreeKind {
    float fWidth = 32.0f;     // TreeSX
    float fHeight = 48.0f;    // TreeSY
    float fVariation = 0.0f;  // TreeSVar
};

constexpr int HORIZON_TREE_KINDS = 16;
// A cluster with trees is 128 x 128 cells: 33 x 33 land vertices, one forest map pixel each.
constexpr int HORIZON_FOREST_VERTICES = 33;

// The terrain data a cluster is built from (read only while building).
struct SHorizonBuildData {
    int nWidth = 0, nHeight = 0;                 // cells
    const uint16_t* pAltitudes = nullptr;        // 4W x 4H
    const uint32_t* pColors = nullptr;           // 4W x 4H, or null (white)
    const uint32_t* pBlend = nullptr;            // (4W + 4W/16) x (4H + 4H/16), or null
    const uint32_t* pTextureSets = nullptr;      // (4W/16) x (4H/16), or null
    const STerrainCell* pCells = nullptr;        // W x H
    uint32_t arrLayerColors[16] = {};            // average colour of each layer texture
};

// The horizon's shared settings of the forest, colours, distances and the pentagram: console variables,
// each starting at the default its console entry declares.
struct SHorizonSettings {
    SHorizonSettings();

    int nForestMapMinX; // cells
    int nForestMapMinY;
    int nTreeDensityDivisor;
    float fBrightness;
    float fForestShade;
    float fForestShadeMin;
    float fObjectFar;
    float fHorizonFar;
    float fBillboardFade;
    // Pentagram segments per edge and band planes (a level's pentagram text replaces them).
    int nPentagramSegments;
    int nPentagramPlanes;
};
SHorizonSettings& HorizonSettings();

class c_LEVEL_HORIZON_CLUSTER {
public:
    explicit c_LEVEL_HORIZON_CLUSTER(c_LEVEL_HORIZON* pHorizon) : m_pHorizon(pHorizon) {}
    ~c_LEVEL_HORIZON_CLUSTER();
    c_LEVEL_HORIZON_CLUSTER(const c_LEVEL_HORIZON_CLUSTER&) = delete;
    c_LEVEL_HORIZON_CLUSTER& operator=(const c_LEVEL_HORIZON_CLUSTER&) = delete;

    // Builds from terrain data at cell offsets X, Y and height Z, then creates the buffers. pForestMap:
    // the forest map's pixels, top row first (null: no trees).
    void Build(const SHorizonBuildData& data, int X, int Y, int Z, int bWaterOnly, const uint32_t* pForestMap,
               int nMapWidth, int nMapHeight);
    // Reads child chunk nChunk of the horizon file; the vertex lists are dropped after upload, the trees
    // kept for FillBillboards.
    void Load(c_PARSER& parser, int nChunk);
    void Save(c_PARSER& parser, int nChunk) const;
    void Draw() const;
    void DrawWater() const;
    // Writes the trees' billboard vertices at the running byte offset; returns the bytes written.
    int FillBillboards(int nOffset, uint8_t* pDestination);
    // Writes the billboard indices (32-bit); returns their number (0 when the horizon's buffer is full).
    int AppendBillboards(uint32_t* pDestination, int nIndexCount, int nIndexCapacity) const;
    // Paints the land (colour, height as alpha) and water of the cluster into a map picture.
    void PaintMap(uint32_t* pPicture, int nWidth, int nHeight, int nMinX, int nMinY) const;
    // The world box of the cluster at an offset.
    bool HasWater() const { return m_nWaterVertices > 0; }
    int GetTreeCount() const { return int(m_arrTrees.size()); }

    std::vector<SHorizonClusterVertex> m_arrVertices;
    std::vector<SHorizonClusterVertex> m_arrWater;
    std::vector<uint16_t> m_arrIndices;
    std::vector<SHorizonTree> m_arrTrees;
    int m_nVertexCount = 0, m_nIndexCount = 0, m_nWaterVertices = 0;
    CGfxBuffer* m_pIB = nullptr;
    CGfxBuffer* m_pVB = nullptr;
    CGfxBuffer* m_pWaterVB = nullptr;
    c_VECTOR m_vBoxMin{}, m_vBoxMax{};
    int m_nX = 0, m_nY = 0, m_nZ = 0;
    int m_nWidth = 0, m_nHeight = 0;  // cells
    int m_bWaterOnly = 0;
    int m_nBillboardBase = 0;
    std::vector<uint16_t> m_arrBillboardTemplate;

private:
    void CreateBuffers();
    void ReleaseBuffers();
    void ScatterForest(const SHorizonBuildData& data, const uint32_t* pForestMap, int nMapWidth, int nMapHeight,
                       int nColumns, int nRows);
    // Edge vertices take their values from the matching vertex of the neighbouring cluster.
    void MatchNeighbourEdges(int nColumns, int nRows, bool bColourOnly);

    c_LEVEL_HORIZON* m_pHorizon = nullptr;
};

// The water level of the first wet cell of the 6 x 6 cells from (x - 1, y - 1); 0 when none.
uint16_t GetHorizonClusterWaterLevel(const SHorizonBuildData& data, int x, int y);

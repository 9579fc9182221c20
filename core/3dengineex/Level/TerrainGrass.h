#pragma once
// Grass blades of the cells, generated each frame they are drawn and never stored: camera-facing quads
// placed pseudo-randomly but repeatably from one shared table of random records, so a cell looks the
// same every frame, with a density that fades out with camera distance. The cells' stamp instances
// (c_LEVEL_TERRAIN_NODE_SMALL::BuildStampInstances) are placed from the same table.
//
// Threads: the table is filled once on the main thread (first terrain); generation runs in the frame
// commit. Nothing here touches the game's shared generator.
#include "3dengineex/Level/TerrainNodes.h"

#include <cstdint>

// The grass vertex (32 bytes): position; sample colour and corner number; water fume colour and
// brightness; half floats water height, 1 / water value, fog factor, fog bottom; half floats variant,
// light.
#pragma pack(push, 1)
struct SGrassVertex {
    float x, y, z;
    uint32_t nColorAndCorner;
    uint32_t nFumeAndBrightness;
    uint16_t arrWaterFog[4];
    uint16_t arrVariantLight[2];
};
#pragma pack(pop)
static_assert(sizeof(SGrassVertex) == 32 && offsetof(SGrassVertex, arrVariantLight) == 28);

constexpr int GRASS_MAX_CELL_VERTICES = 512;

struct STerrainRandomRecord {
    float x, y, z;
    int w;
};

// Fills the 64 x 64 table from the classic 15-bit generator with a fixed seed (same table every run).
void FillTerrainRandomTable();
const STerrainRandomRecord& GetTerrainRandomRecord(int a, int b);

// Writes the cell's grass blades (up to GRASS_MAX_CELL_VERTICES vertices) for a camera at vCamera;
// fDensity: the layer density times the global density; nSeed 0 for the first layer, 16 for the second.
// Returns the vertex count (4 per blade).
int BuildGrassBlades(const c_LEVEL_TERRAIN_NODE_SMALL& node, SGrassVertex* pOut, float fDensity, int nSeed,
                     const c_VECTOR& vCamera);

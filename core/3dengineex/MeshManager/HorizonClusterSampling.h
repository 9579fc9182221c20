#pragma once
// What the horizon cluster builder takes from a terrain's fine data for its coarse mesh (one vertex at
// every fourth cell corner, one quad per block of 4 x 4 cells): the mean colour of the colour samples
// around a corner, the mean direction of the corner normals around it, and the water level in or
// beside a block. The helpers keep no state and only read what they are given.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>

struct STerrainCell;

// The cluster's size in terrain cells: columns (x) and rows (y).
struct SHorizonClusterSize {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
};

// The colour sample at (x, y) of an image of 4 x width by 4 x height samples (0x..RRGGBB), clamped into
// the image; red, green and blue in 0..1, alpha 0.
c_VECTOR SampleHorizonClusterColor(const SHorizonClusterSize& cluster, int x, int y, const uint32_t* pColours);
// The mean of the 17 x 17 samples centred on the corner's sample (edges repeat; the divisor stays 289),
// clamped and packed as A8R8G8B8 with alpha 0.
uint32_t AverageHorizonClusterColor(const SHorizonClusterSize& cluster, int nColumn, int nRow,
                                    const uint32_t* pColours);
// The normalised sum of the 5 x 5 corner vectors centred on the corner ((width + 1) x (height + 1)
// vectors, edges repeat); (0, 0, 0, 0) when they cancel out.
c_VECTOR& AverageHorizonClusterNormal(const SHorizonClusterSize& cluster, c_VECTOR& out, int nColumn, int nRow,
                                      const c_VECTOR* pCorners);
// The first water level (low 15 bits) in row order of the 6 x 6 cells made of the block whose top-left
// cell is (first column, first row) and the ring around it, edges repeating; 0 when dry or without cells.
uint16_t FindHorizonClusterWaterLevel(int nFirstRow, int nFirstColumn, const SHorizonClusterSize& cluster,
                                      const STerrainCell* pCells);

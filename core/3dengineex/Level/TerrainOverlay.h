#pragma once
// The terrain overlay's line work: marks drawn over a level terrain after the terrain itself: the cell
// grid with its big-node edges and margin band, the margin boundary, tick marks at samples and a
// wireframe rectangle. One module holds the line list and the effect "terrainoverlay.efx", which is
// loaded the first time a terrain has something to show; DrawLineList also serves other debug lines.
//
// Threads: the thread that commits the frame; no lock.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <vector>

class c_LEVEL_TERRAIN;

// One line vertex (XYZ | DIFFUSE); a segment is two consecutive vertices.
struct SOverlayLineVertex {
    float x, y, z;
    uint32_t nColor;
};
static_assert(sizeof(SOverlayLineVertex) == 16);

// A tick at a sample: direction 1 along x, -1 along y, anything else nothing.
struct STerrainOverlayTick {
    int x, y;
    int nDirection;
};

// The overlay inputs a terrain carries.
struct STerrainOverlay {
    std::vector<STerrainOverlayTick> arrTicks;
    int bGrid = 0;
    int bMarginLines = 0;
    int nMargin = 40;  // cells; the level loading sets 0
    int nWireRectX = 0, nWireRectY = 0, nWireRectWidth = 0, nWireRectHeight = 0;  // samples
    int bWireRect = 0;
};

// Rebuilds the line list of a terrain (terrain-local points) with boxes culled by mCull; the list of the
// last build.
void BuildTerrainOverlayLines(const c_LEVEL_TERRAIN& terrain, const c_MATRIX& mCull);
const std::vector<SOverlayLineVertex>& GetOverlayLines();
void AddOverlayLine(const SOverlayLineVertex& a, const SOverlayLineVertex& b);
// Draws a terrain's overlay lines when it has any to show (loads the effect on first use).
void RenderTerrainOverlay(const c_LEVEL_TERRAIN& terrain);
// Draws nCount / 2 segments of the caller's vertices in world units; nothing without the effect.
void DrawLineList(const SOverlayLineVertex* pVertices, int nCount);
// Forgets the effect and empties the line list (level manager shutdown, effect reload).
void ReleaseTerrainOverlay();

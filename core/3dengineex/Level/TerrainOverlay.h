#pragma once
// The terrain overlay: marks drawn over a level terrain after the terrain itself: mark squares at an
// eighth of a cell and cells tinted in their own colour, and line work: the cell grid with its big-node
// edges and margin band, the margin boundary, tick marks at samples and a wireframe rectangle. One module holds the line list and the effect "terrainoverlay.efx", which is
// loaded the first time a terrain has something to show; DrawLineList also serves other debug lines.
//
// Threads: the thread that commits the frame; no lock.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <vector>

class c_D3DTEXTURE;
class c_LEVEL_TERRAIN;

// One line vertex (XYZ | DIFFUSE); a segment is two consecutive vertices.
struct SOverlayLineVertex {
    float x, y, z;
    uint32_t nColor;
};
static_assert(sizeof(SOverlayLineVertex) == 16);

// A corner of a selected sample quad, terrain-local.
struct SOverlayPosition {
    float x, y, z;
};
static_assert(sizeof(SOverlayPosition) == 12);

// A tick at a sample: direction 1 along x, -1 along y, anything else nothing.
struct STerrainOverlayTick {
    int x, y;
    int nDirection;
};

// The overlay inputs a terrain carries.
struct STerrainOverlay {
    // Selection textures by group: entry 0 for plain selection, entry g for group g; entries may be null.
    std::vector<c_D3DTEXTURE*> arrTextures;
    std::vector<STerrainOverlayTick> arrTicks;
    int bGrid = 0;
    int bMarginLines = 0;
    int nMargin = 40;  // cells; the level loading sets 0
    int nWireRectX = 0, nWireRectY = 0, nWireRectWidth = 0, nWireRectHeight = 0;  // samples
    int bWireRect = 0;
    int bMarks = 0;  // draw the cells' mark squares and colour tints
    int bPM = 0;     // run the passes of the PM technique (no geometry)
};

// Rebuilds the line list of a terrain (terrain-local points) with boxes culled by mCull; the list of the
// last build.
void BuildTerrainOverlayLines(const c_LEVEL_TERRAIN& terrain, const c_MATRIX& mCull);
const std::vector<SOverlayLineVertex>& GetOverlayLines();
void AddOverlayLine(const SOverlayLineVertex& a, const SOverlayLineVertex& b);
// Draws a terrain's overlay when it has something to show (loads the effect on first use): over its
// visible big nodes the selected cells by group, the selected sample quads, with marks on the mark
// squares and the tinted cells, the PM passes (nothing of this or the lines when no big node is in
// view), then the line work.
void RenderTerrainOverlay(const c_LEVEL_TERRAIN& terrain);
// The mark squares of the last marked draw (three vertices a triangle).
const std::vector<SOverlayLineVertex>& GetOverlayMarkVertices();
// Draws nCount / 2 segments of the caller's vertices in world units; nothing without the effect.
void DrawLineList(const SOverlayLineVertex* pVertices, int nCount);
// Forgets the effect and empties the line list (level manager shutdown, effect reload).
void ReleaseTerrainOverlay();
// Loads the effect again when it is loaded (effect reload); the line list is emptied.
void ReloadTerrainOverlay();

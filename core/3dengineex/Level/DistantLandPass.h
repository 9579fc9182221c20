#pragma once
// The distant-land pass: draws what lies beyond the real terrain for every terrain of the frame: the
// coarse distant-land pieces, their water, and the distant billboards, through the distant-land
// techniques of the shared terrain effect. The renderer calls it three times a frame (land after the
// sky, billboards after the main terrain pass, water after the first queue flush) and once more in the
// reflection pass.
//
// Threads: inside the frame commit, on the thread that draws. The billboard list persists between calls
// and is refilled only by a gathering call.
#include "3dengineex/Level/DistantObjects.h"
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <vector>

class c_LEVEL_TERRAIN;

// Draws the pieces (bLand), their water (bWater) and the billboards (bBillboards; gathered again only
// with bGather, else none is drawn).
void RenderDistantLand(const std::vector<c_LEVEL_TERRAIN*>& arrTerrains, int bLand, int bWater, int bBillboards,
                       int bGather);
// Distant land is on and would draw (not while the shadow map is drawn), and some terrain of the list
// has a distant mesh object in view.
bool IsAnyDistantLandVisible(const std::vector<c_LEVEL_TERRAIN*>& arrTerrains);
// Fade vectors {1/f^2, E^2, max(0, D - W)^2, 1/W^2} of the three kinds; the reflection pass has its own.
c_VECTOR GetDistantLandFadeFactors(int bFullRange);
// How the clouds' shadow on distant land moves: the level sky's cloud drift, zeros without a sky.
c_VECTOR DistantCloudsFactors();
c_VECTOR GetDistantWaterFadeFactors(int bFullRange);
c_VECTOR GetDistantBillboardFadeFactors(int bFullRange);

// Billboard vertex: the foot point, the colour with alpha 255, and the corner and size bytes the vertex
// shader expands the quad from.
struct SDistantBillboardVertex {
    float x, y, z;
    uint32_t nDiffuse;
    uint32_t nSpecular;
};
static_assert(sizeof(SDistantBillboardVertex) == 20);

// Appends the billboard's six vertices; returns the triangles it adds (2).
int EmitDistantBillboard(const SDistantBillboard& billboard, std::vector<SDistantBillboardVertex>& arrOut);
// Sort order: by texture, then records without the full-range flag first.
bool CompareDistantBillboards(const SDistantBillboard& a, const SDistantBillboard& b);
// The billboards the last gathering call collected, in drawing order.
const std::vector<SDistantBillboard>& GetDistantBillboards();
// Draw calls of billboard batches of the last billboard call.
int GetDistantBillboardBatchCount();

#pragma once
// Instanced trees: an object without a mesh file, named "TREE::texture:width:height", drawn as one
// camera-facing textured quad per instance, and the impostor sprites that stand in for distant objects.
// All trees of a frame share one dynamic vertex buffer and are drawn with "tree.efx" (which also takes
// the wind), batched by texture, 512 per draw call at most, opaque ones first.
//
// Threads: main thread (instances added while entities update in the commit, drawn later in it).
#include "3dengineex/MeshManager/SpriteObject.h"

#include <cstdint>

constexpr const char* TREE_PREFIX = "TREE::";

// One tree of one frame (36 bytes). Impostor sprites are transient: gone after the draw that drew them.
struct STreeInstance {
    c_D3DTEXTURE* pTexture;
    uint32_t nColour;  // tint in the colour bytes, alpha in the top byte
    float x, y, z;
    float fZero;
    float fWidth, fHeight;
    int32_t bTransient;
};

// A tree vertex (40 bytes): position, colour, the quad corner (u, v), the size and the local fog (scale,
// bottom) at the tree. Drawn as XYZ | DIFFUSE | TEX3: the size and the fog are the second and third
// texture-coordinate pairs.
struct STreeVertex {
    float x, y, z;
    uint32_t nColour;
    float u, v;
    float fWidth, fHeight;
    float fFogScale, fFogBottom;
};
static_assert(sizeof(STreeVertex) == 40);

class c_OBJECT_TREE : public c_OBJECT_SPRITE {
public:
    // Reads the texture, width and height from the name; a damaged name is reported.
    explicit c_OBJECT_TREE(const char* szName);
    // Adds this frame's tree for an entity drawn by the matrix, when its box is in view.
    void RenderStamp(const c_MATRIX& mWorld) override;
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

private:
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};

void InitTrees();
void LoadTreeEffect();
void TreesOnResetDevice();
void ReleaseTrees();
void ClearTrees();
void AddTreeInstance(const STreeInstance& instance);
int GetTreeCount();
// The instance at the index (below GetTreeCount).
const STreeInstance& GetTreeInstance(int nIndex);
// An object's impostor sprite of size w x h placed by the matrix, faded in over the level-of-detail band
// of its level (0 or 1; other levels are opaque); nothing when it is out of view.
void AddObjectTreeSprite(float fWidth, float fHeight, c_D3DTEXTURE* pTexture, const c_MATRIX& mWorld, int nLevel);
// The impostor's alpha (0..1) at a distance for a level of detail.
float GetImpostorFade(float fDistance, int nLevel);
// Draws every tree (frame commit), then drops the transient ones.
void RenderTrees();
int GetTreeDrawCount();

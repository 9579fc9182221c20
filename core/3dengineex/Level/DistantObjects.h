#pragma once
// Distant objects: the tree billboards and the far mesh objects (c_DLAND_OBJECT) that stand on the
// distant land, kept by a level terrain in one list. Every object gets a key from the terrain's counter, which the level loading keeps to remove or
// move it later (a contiguous run of keys names all objects of one neighbour level). Each frame the
// distant-land pass culls them, directly or through a quadtree once there are 100 or more, and gathers
// the visible ones: meshes into the distant mesh queue, billboards as records, which it sorts and draws.
//
// Threads: adds, removals and moves come from the level loading on the main thread; culling runs inside
// the frame commit. The ready word is written atomically (texture loads may move off the main thread).
#include "enginecore/Misc/Math3D.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class c_D3DTEXTURE;
class c_DLAND_OBJECT;
class c_LEVEL_TERRAIN;

constexpr int DISTANT_TEXTURE_NAME = 64;
// From this many objects on, culling goes through the quadtree.
constexpr int DISTANT_TREE_MIN_OBJECTS = 100;

struct SDistantObject {
    uint8_t m_bFullRangeObject = 0;
    uint32_t m_nKey = 0;
    // A billboard uses only the translation row: its foot point relative to the terrain origin.
    c_MATRIX m_mMatrix{};
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    uint32_t m_nColor = 0;
    // Empty for anything but a billboard; a name of 64 characters or more is not stored.
    char m_szTexture[DISTANT_TEXTURE_NAME] = {};
    c_D3DTEXTURE* m_pTexture = nullptr;
    int m_bReady = 0;
    // The shared mesh object of a mesh (one reference); null for a billboard.
    c_DLAND_OBJECT* m_pDLandObject = nullptr;
};

// A visible billboard as the distant-land pass draws it.
struct SDistantBillboard {
    float x, y, z;  // foot point in engine units, terrain origin added
    float fWidth, fHeight;
    uint32_t nColor;
    c_D3DTEXTURE* pTexture;
    uint8_t bFullRange;
};

// One quadtree node: the objects of a leaf, its box (terrain-relative) and four children.
struct SDistantObjectNode {
    std::vector<uint32_t> arrIndices;
    int bFullRange = 0;
    SBoundingBox box{};
    std::unique_ptr<SDistantObjectNode> arrChildren[4];
};

// The distant-object state a terrain owns.
struct SDistantObjectList {
    uint32_t nNextKey = 0;
    std::vector<SDistantObject> arrObjects;
    std::unique_ptr<SDistantObjectNode> pTree;
};

// Adds a billboard at a point relative to the terrain origin; returns its key. The colour is shaded a
// little by the terrain's random table at the point, so that neighbouring trees differ.
uint32_t AddDistantBillboardObject(const c_VECTOR& vPosition, c_LEVEL_TERRAIN& terrain, float fWidth, float fHeight,
                                   const char* szTexture, uint32_t nColor, int bFullRange);
// Adds a mesh object placed by a matrix relative to the terrain; its meshes load on the loader thread.
uint32_t AddDistantMeshObject(c_LEVEL_TERRAIN& terrain, const c_MATRIX& mMatrix, const char* szMeshName, int bFullRange);
void RemoveDistantObjectsByKey(c_LEVEL_TERRAIN& terrain, uint32_t nKey);
// Removes every object whose key lies in first..last (unsigned, both included).
void RemoveDistantObjectsInRange(c_LEVEL_TERRAIN& terrain, uint32_t nFirst, uint32_t nLast);
void SetDistantObjectMatrix(c_LEVEL_TERRAIN& terrain, uint32_t nKey, const c_MATRIX& mMatrix);
void SetDistantObjectPosition(c_LEVEL_TERRAIN& terrain, uint32_t nKey, const c_VECTOR& vPosition);
void MoveDistantObjectsInRange(c_LEVEL_TERRAIN& terrain, uint32_t nFirst, uint32_t nLast, const c_VECTOR& vOffset);
void ClearDistantObjects(c_LEVEL_TERRAIN& terrain);
// Culls the objects for this frame: the visible meshes go into the distant mesh queue, the visible
// billboards are appended to arrOut.
void RenderDistantObjects(c_LEVEL_TERRAIN& terrain, std::vector<SDistantBillboard>& arrOut);
// Queues every visible mesh object (the whole list, no quadtree).
void DrawDistantMeshObjects(c_LEVEL_TERRAIN& terrain);
bool AnyDistantMeshObjectVisible(c_LEVEL_TERRAIN& terrain);
// Builds the quadtree when there is none and there are enough objects.
void BuildDistantObjectTree(c_LEVEL_TERRAIN& terrain);

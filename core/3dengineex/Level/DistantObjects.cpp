/*
 * Keeps a terrain's list of distant objects and, each time it is asked, turns the part in view
 * into mesh queue entries and billboard records. The add, remove and move functions edit the list
 * and drop the quadtree, which stores list indices and positions and so goes stale with such an
 * edit. RenderDistantObjects rebuilds the tree when the list is long enough, then walks it, or
 * tests the objects one by one when there is no tree. Both ways share the same frustum pair, box
 * helpers and CullMeshObject. Objects hold their position relative to the terrain, and the
 * terrain's placement is added only while culling.
 */
#include "3dengineex/Level/DistantObjects.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainGrass.h"
#include "3dengineex/MeshManager/DistantObjectMeshes.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float TREE_BOX_RESET = 100000000.0f;
// Leaves are at most this wide; the root box reaches this far beyond the objects in x and y, and twice
// as far in z; a node's test box is grown by TREE_NODE_MARGIN.
constexpr float TREE_LEAF_SIZE = 512.0f;
constexpr float TREE_NODE_MARGIN = 256.0f;
// A mesh object not loaded yet is culled as a box this far around its origin; a loaded one by its box
// grown by the margin.
constexpr float MESH_PLACEHOLDER_EXTENT = 512.0f;
constexpr float MESH_CULL_MARGIN = 40.0f;

// The two frustums of a frame: the near one starts just before the view fade, the full-range one at 10.
struct SDistantFrustums {
    c_MATRIX mNear, mFull;
    // Nonzero picks the full-range frustum; callers pass an object's own flag or the flag of a
    // whole tree node.
    const c_MATRIX& For(int bFullRange) const { return bFullRange ? mFull : mNear; }
};

SDistantFrustums FrameFrustums()
{
    SDistantFrustums frustums{};
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return frustums;
    // In the reflection pass both entries are the same matrix, so the full-range flag makes no
    // difference to culling there.
    if (pRenderer->IsReflectionPass()) {
        frustums.mNear = frustums.mFull = pRenderer->GetViewProjectionMatrix();
        return frustums;
    }
    const c_MATRIX mView = pRenderer->GetViewMatrix();
    // Points are row vectors here, with the translation in row 3, so the transform applied first
    // (the view) is the last argument. MeshWorld follows the same order.
    MatrixMultiply(frustums.mNear, pRenderer->GetDistantLandProjection(0), mView);
    MatrixMultiply(frustums.mFull, pRenderer->GetDistantLandProjection(1), mView);
    return frustums;
}

// Scales each colour channel by 0.75 + 0.25 * |t| with its own random component and keeps alpha.
// For components within -1..1 the factor stays in 0.75..1, so a colour is only darkened and the
// byte mask cuts nothing off. Example: a channel of 201 with t = 0.5 gets the factor 0.875, which
// gives 175.875 and is stored as 175.
uint32_t ShadeColor(uint32_t nColor, const STerrainRandomRecord& t)
{
    const auto channel = [nColor](int nShift, float fFactor) {
        const float f = float((nColor >> nShift) & 0xFF) / 255.0f * fFactor;
        return uint32_t(f * 255.0f) & 0xFF;
    };
    return (nColor & 0xFF000000u) | channel(16, 0.75f + 0.25f * std::fabs(t.x)) << 16 |
           channel(8, 0.75f + 0.25f * std::fabs(t.y)) << 8 | channel(0, 0.75f + 0.25f * std::fabs(t.z));
}

// The texture name is what marks a record as a billboard; there is no separate type field.
// Clearing the name therefore also ends the record's life as a billboard.
bool IsBillboard(const SDistantObject& object)
{
    return object.m_szTexture[0] != 0;
}

// Gives back what the record holds and nulls it, so a second call finds nothing to release. The
// record has no destructor, so this has to run before it leaves the list.
void ReleaseObject(SDistantObject& object)
{
    if (object.m_pDLandObject) {
        ReleaseDistantObject(object.m_pDLandObject);
        object.m_pDLandObject = nullptr;
    }
    if (!IsBillboard(object))
        return;
    if (object.m_pTexture && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(object.m_pTexture, 1);
    object.m_szTexture[0] = 0;
    object.m_pTexture = nullptr;
    object.m_bReady = 0;
}

// Must follow each change to the order, number or positions of the objects: the leaves refer to
// objects by list index and were sorted by position. The next RenderDistantObjects call builds a
// new tree if one is needed.
void DiscardTree(c_LEVEL_TERRAIN& terrain)
{
    terrain.m_distantObjects.pTree.reset();
}

// Linear search by key. The pointer is good only until the list grows or shrinks, since the
// objects lie directly in the vector.
SDistantObject* FindObject(c_LEVEL_TERRAIN& terrain, uint32_t nKey)
{
    for (SDistantObject& object : terrain.m_distantObjects.arrObjects) {
        if (object.m_nKey == nKey)
            return &object;
    }
    return nullptr;
}

// A billboard keeps its x and y unless one of them moves by more than a unit; z always follows.
void MoveTo(SDistantObject& object, float x, float y, float z)
{
    float* pRow = object.m_mMatrix.m[3];
    // The distance is measured from the stored position, so small steps are not lost for good.
    // Example: a billboard at x = 100 asked to go to 100.6 stays at 100, and asked next to go to
    // 101.2 it moves, as 1.2 is more than 1. When either axis passes the limit, both are taken
    // over.
    if (std::fabs(x - pRow[0]) > 1.0f || std::fabs(y - pRow[1]) > 1.0f || !IsBillboard(object)) {
        pRow[0] = x;
        pRow[1] = y;
    }
    pRow[2] = z;
}

c_VECTOR Origin(const c_LEVEL_TERRAIN& terrain)
{
    return {terrain.m_mWorld.m[3][0], terrain.m_mWorld.m[3][1], terrain.m_mWorld.m[3][2], 0.0f};
}

SBoundingBox BillboardBox(const SDistantObject& object, const c_VECTOR& vOrigin)
{
    const float x = object.m_mMatrix.m[3][0] + vOrigin.x, y = object.m_mMatrix.m[3][1] + vOrigin.y,
                z = object.m_mMatrix.m[3][2] + vOrigin.z;
    // The larger of the two sizes serves for all three axes, so the box does not depend on which
    // way the billboard faces. Example: 200 wide and 600 high gives 300 to each side of the foot
    // point and 600 upwards.
    const float s = std::max(object.m_fWidth, object.m_fHeight);
    return {{x - 0.5f * s, y - 0.5f * s, z, 0.0f}, {x + 0.5f * s, y + 0.5f * s, z + s, 0.0f}};
}

void AppendBillboard(const SDistantObject& object, const c_VECTOR& vOrigin, std::vector<SDistantBillboard>& arrOut)
{
    // The initialisers follow the field order of SDistantBillboard. The texture pointer is copied
    // without taking a reference, so the record may be used only while the object still holds its
    // texture.
    arrOut.push_back({object.m_mMatrix.m[3][0] + vOrigin.x, object.m_mMatrix.m[3][1] + vOrigin.y,
                      object.m_mMatrix.m[3][2] + vOrigin.z, object.m_fWidth, object.m_fHeight, object.m_nColor,
                      object.m_pTexture, object.m_bFullRangeObject});
}

// The mesh object's box for culling: its own once loaded, else the placeholder.
SBoundingBox MeshCullBox(const c_DLAND_OBJECT& mesh)
{
    if (mesh.IsReady())
        return mesh.m_box;
    const float e = MESH_PLACEHOLDER_EXTENT;
    return {{-e, -e, -e, 0.0f}, {e, e, e, 0.0f}};
}

// Queues the mesh object at the world matrix when its grown box is in the frustum; true when it is.
bool CullMeshObject(const SDistantObject& object, const c_MATRIX& mWorld, const SDistantFrustums& frustums, bool bQueue)
{
    const c_DLAND_OBJECT& mesh = *object.m_pDLandObject;
    if (!ClipTestBoxExpanded(mWorld, frustums.For(object.m_bFullRangeObject), MeshCullBox(mesh), MESH_CULL_MARGIN))
        return false;
    if (bQueue)
        QueueDLandObject(mesh, mWorld, object.m_bFullRangeObject);
    return true;
}

// A mesh object's placement relative to the terrain, carried by the terrain's placement.
c_MATRIX MeshWorld(const SDistantObject& object, const c_LEVEL_TERRAIN& terrain)
{
    c_MATRIX mWorld;
    MatrixMultiply(mWorld, terrain.m_mWorld, object.m_mMatrix);
    return mWorld;
}

// One entry per list object, in list order, so that a point's index is also the object's index.
struct STreePoint {
    float x, y, z;
    float fWeight;  // 1 normal, 2 full range, -1 taken
};

// True when neither the node nor anything below it holds an object.
bool IsNodeEmpty(const SDistantObjectNode& node)
{
    if (!node.arrIndices.empty())
        return false;
    return std::all_of(std::begin(node.arrChildren), std::end(node.arrChildren),
                       [](const auto& pChild) { return !pChild || IsNodeEmpty(*pChild); });
}

void BuildNode(SDistantObjectNode& node, std::vector<STreePoint>& arrPoints, const SBoundingBox& box)
{
    node.box = box;
    // One side at or below the limit is enough to stop. Splitting halves x and y only, so each
    // node spans the full height of the root.
    if (box.vMax.x - box.vMin.x <= TREE_LEAF_SIZE || box.vMax.y - box.vMin.y <= TREE_LEAF_SIZE) {
        node.arrIndices.reserve(64);
        // Bounds count as inside, grown by a unit; a point taken by one leaf is marked so no later leaf
        // takes it too.
        for (size_t i = 0; i < arrPoints.size(); ++i) {
            STreePoint& p = arrPoints[i];
            if (p.fWeight <= 0.0f || p.x < box.vMin.x - 1.0f || p.x > box.vMax.x + 1.0f || p.y < box.vMin.y - 1.0f ||
                p.y > box.vMax.y + 1.0f || p.z < box.vMin.z - 1.0f || p.z > box.vMax.z + 1.0f)
                continue;
            // Weights are 1 or 2, so 1.5 separates normal from full-range objects without an exact
            // float comparison.
            if (p.fWeight > 1.5f)
                node.bFullRange = 1;
            node.arrIndices.push_back(uint32_t(i));
            // The grown bounds of neighbouring leaves overlap; without the mark an object near a
            // shared edge would be drawn twice. The leaf visited first gets it.
            p.fWeight = -1.0f;
        }
        return;
    }
    const float mx = 0.5f * (box.vMin.x + box.vMax.x), my = 0.5f * (box.vMin.y + box.vMax.y);
    const SBoundingBox arrQuadrants[4] = {
        {{box.vMin.x, box.vMin.y, box.vMin.z, 0.0f}, {mx, my, box.vMax.z, 0.0f}},
        {{box.vMin.x, my, box.vMin.z, 0.0f}, {mx, box.vMax.y, box.vMax.z, 0.0f}},
        {{mx, box.vMin.y, box.vMin.z, 0.0f}, {box.vMax.x, my, box.vMax.z, 0.0f}},
        {{mx, my, box.vMin.z, 0.0f}, {box.vMax.x, box.vMax.y, box.vMax.z, 0.0f}},
    };
    for (int i = 0; i < 4; ++i) {
        node.arrChildren[i] = std::make_unique<SDistantObjectNode>();
        BuildNode(*node.arrChildren[i], arrPoints, arrQuadrants[i]);
    }
    // Runs after all four children are built. Empty branches are dropped, and the full-range flag
    // climbs to the root: a parent tested with the near frustum could otherwise hide a full-range
    // object below it.
    for (auto& pChild : node.arrChildren) {
        if (IsNodeEmpty(*pChild))
            pChild.reset();
        else if (pChild->bFullRange)
            node.bFullRange = 1;
    }
}

// Outcodes of the 8 corners: the node is out when all of them lie beyond one plane.
bool IsNodeVisible(const SBoundingBox& box, const c_MATRIX& m)
{
    uint32_t nAll = 0x3F;
    for (int i = 0; i < 8; ++i) {
        const float x = i & 1 ? box.vMax.x : box.vMin.x, y = i & 2 ? box.vMax.y : box.vMin.y,
                    z = i & 4 ? box.vMax.z : box.vMin.z;
        const float cx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
        const float cy = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
        const float cz = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
        const float cw = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
        const uint32_t nCode = (cx > cw) | (cx < -cw) << 1 | (cy > cw) << 2 | (cy < -cw) << 3 | (cz > cw) << 4 |
                               (cz < -cw) << 5;
        // A bit survives only if all corners set it. A box with some corners beyond the left plane
        // and the others beyond the right one ends at 0 and counts as visible, so the test may
        // keep a box that is out of view but drops none that reaches into it.
        nAll &= nCode;
    }
    return nAll == 0;
}

void RenderNode(const SDistantObjectNode& node, const std::vector<SDistantObject>& arrObjects,
                const SDistantFrustums& frustums, const c_VECTOR& vOrigin, std::vector<SDistantBillboard>& arrOut)
{
    // The node box encloses object origins, not their extents, hence the margin. The terrain
    // origin is added here and not stored, so the tree stays valid when the terrain itself moves.
    const SBoundingBox box{{node.box.vMin.x - TREE_NODE_MARGIN + vOrigin.x, node.box.vMin.y - TREE_NODE_MARGIN + vOrigin.y,
                            node.box.vMin.z - TREE_NODE_MARGIN + vOrigin.z, 0.0f},
                           {node.box.vMax.x + TREE_NODE_MARGIN + vOrigin.x, node.box.vMax.y + TREE_NODE_MARGIN + vOrigin.y,
                            node.box.vMax.z + TREE_NODE_MARGIN + vOrigin.z, 0.0f}};
    if (!IsNodeVisible(box, frustums.For(node.bFullRange)))
        return;
    for (const auto& pChild : node.arrChildren) {
        if (pChild)
            RenderNode(*pChild, arrObjects, frustums, vOrigin, arrOut);
    }
    // A billboard in a node that holds a full-range object is tested with the full-range frustum; a mesh
    // with its own, at its matrix moved by the terrain origin.
    for (uint32_t nIndex : node.arrIndices) {
        // The index is valid only because each add or removal discards the tree.
        const SDistantObject& object = arrObjects[nIndex];
        if (object.m_pDLandObject) {
            c_MATRIX mWorld = object.m_mMatrix;
            for (int i = 0; i < 3; ++i)
                mWorld.m[3][i] += (&vOrigin.x)[i];
            CullMeshObject(object, mWorld, frustums, true);
        } else if (IsBillboard(object) && object.m_bReady &&
            ClipTestBox(BillboardBox(object, vOrigin), frustums.For(node.bFullRange)))
            AppendBillboard(object, vOrigin, arrOut);
    }
}

} // namespace

uint32_t AddDistantBillboardObject(const c_VECTOR& vPosition, c_LEVEL_TERRAIN& terrain, float fWidth, float fHeight,
                                   const char* szTexture, uint32_t nColor, int bFullRange)
{
    SDistantObjectList& list = terrain.m_distantObjects;
    SDistantObject object;
    // The table is looked up with the position cut to whole numbers, so the same spot gets the
    // same shade each time the object is added.
    object.m_nColor = ShadeColor(nColor, GetTerrainRandomRecord(int(vPosition.x), int(vPosition.y)));
    object.m_nKey = list.nNextKey++;
    object.m_bFullRangeObject = bFullRange ? 1 : 0;
    object.m_fWidth = fWidth;
    object.m_fHeight = fHeight;
    for (int i = 0; i < 4; ++i)
        object.m_mMatrix.m[i][i] = 1.0f;
    object.m_mMatrix.m[3][0] = vPosition.x;
    object.m_mMatrix.m[3][1] = vPosition.y;
    object.m_mMatrix.m[3][2] = vPosition.z;
    // A name too long for the field stays empty: the record is then no billboard at all, instead of
    // one that later passes for a mesh without its object.
    if (szTexture && std::strlen(szTexture) < DISTANT_TEXTURE_NAME)
        std::strcpy(object.m_szTexture, szTexture);
    if (IsBillboard(object)) {
        if (c_D3DINTERFACE* pInterface = GetD3DInterface())
            object.m_pTexture = pInterface->LoadTexture(object.m_szTexture, 1, 1, 0, 1, 0, 0);
        std::atomic_ref<int>(object.m_bReady).store(1);
    }
    // The list's copy takes over the texture reference; the local record has no destructor that
    // would release it.
    list.arrObjects.push_back(object);
    DiscardTree(terrain);
    return object.m_nKey;
}

uint32_t AddDistantMeshObject(c_LEVEL_TERRAIN& terrain, const c_MATRIX& mMatrix, const char* szMeshName, int bFullRange)
{
    SDistantObjectList& list = terrain.m_distantObjects;
    SDistantObject object;
    object.m_nKey = list.nNextKey++;
    object.m_bFullRangeObject = bFullRange ? 1 : 0;
    object.m_mMatrix = mMatrix;
    object.m_pDLandObject = c_MESH_MANAGER::GetDistantObject(szMeshName);
    // Without a mesh manager the record stays, an empty slot that keeps its key.
    list.arrObjects.push_back(object);
    DiscardTree(terrain);
    return object.m_nKey;
}

void RemoveDistantObjectsByKey(c_LEVEL_TERRAIN& terrain, uint32_t nKey)
{
    RemoveDistantObjectsInRange(terrain, nKey, nKey);
}

// Keys are compared, not list positions, and the remaining objects keep their order. If nFirst is
// greater than nLast, nothing matches.
void RemoveDistantObjectsInRange(c_LEVEL_TERRAIN& terrain, uint32_t nFirst, uint32_t nLast)
{
    std::vector<SDistantObject>& arrObjects = terrain.m_distantObjects.arrObjects;
    for (size_t i = 0; i < arrObjects.size();) {
        if (arrObjects[i].m_nKey < nFirst || arrObjects[i].m_nKey > nLast) {
            ++i;
            continue;
        }
        ReleaseObject(arrObjects[i]);
        // The next object slides into slot i, so i must not advance here. Example: with keys 5, 6,
        // 7, 8 and the range 6..7, slot 1 is erased twice and 5, 8 remain.
        arrObjects.erase(arrObjects.begin() + std::ptrdiff_t(i));
        DiscardTree(terrain);
    }
}

// A billboard takes only the translation, under the one-unit rule of MoveTo; anything else takes
// the whole matrix.
void SetDistantObjectMatrix(c_LEVEL_TERRAIN& terrain, uint32_t nKey, const c_MATRIX& mMatrix)
{
    if (SDistantObject* pObject = FindObject(terrain, nKey)) {
        if (IsBillboard(*pObject))
            MoveTo(*pObject, mMatrix.m[3][0], mMatrix.m[3][1], mMatrix.m[3][2]);
        else
            pObject->m_mMatrix = mMatrix;
    }
    DiscardTree(terrain);
}

void SetDistantObjectPosition(c_LEVEL_TERRAIN& terrain, uint32_t nKey, const c_VECTOR& vPosition)
{
    if (SDistantObject* pObject = FindObject(terrain, nKey)) {
        MoveTo(*pObject, vPosition.x, vPosition.y, vPosition.z);
        DiscardTree(terrain);
    }
}

// Adds the offset directly, without going through MoveTo, so billboards follow even a shift of
// less than a unit.
void MoveDistantObjectsInRange(c_LEVEL_TERRAIN& terrain, uint32_t nFirst, uint32_t nLast, const c_VECTOR& vOffset)
{
    bool bMoved = false;
    for (SDistantObject& object : terrain.m_distantObjects.arrObjects) {
        if (object.m_nKey < nFirst || object.m_nKey > nLast)
            continue;
        object.m_mMatrix.m[3][0] += vOffset.x;
        object.m_mMatrix.m[3][1] += vOffset.y;
        object.m_mMatrix.m[3][2] += vOffset.z;
        bMoved = true;
    }
    if (bMoved)
        DiscardTree(terrain);
}

void ClearDistantObjects(c_LEVEL_TERRAIN& terrain)
{
    for (SDistantObject& object : terrain.m_distantObjects.arrObjects)
        ReleaseObject(object);
    // The key counter is not reset, so a key kept from before the clearing does not match an
    // object added afterwards.
    terrain.m_distantObjects.arrObjects.clear();
    DiscardTree(terrain);
}

void BuildDistantObjectTree(c_LEVEL_TERRAIN& terrain)
{
    SDistantObjectList& list = terrain.m_distantObjects;
    // An existing tree is taken as current, which holds only because the editing functions discard
    // it. With 99 objects no tree is built, with 100 one is.
    if (list.pTree || list.arrObjects.size() < size_t(DISTANT_TREE_MIN_OBJECTS))
        return;
    std::vector<STreePoint> arrPoints;
    arrPoints.reserve(list.arrObjects.size());
    // Starts inside out, so that the first point sets both corners. This works for coordinates
    // within plus or minus TREE_BOX_RESET.
    SBoundingBox box{{TREE_BOX_RESET, TREE_BOX_RESET, TREE_BOX_RESET, 0.0f},
                     {-TREE_BOX_RESET, -TREE_BOX_RESET, -TREE_BOX_RESET, 0.0f}};
    for (const SDistantObject& object : list.arrObjects) {
        const STreePoint p{object.m_mMatrix.m[3][0], object.m_mMatrix.m[3][1], object.m_mMatrix.m[3][2],
                           object.m_bFullRangeObject ? 2.0f : 1.0f};
        box.vMin = {std::min(box.vMin.x, p.x), std::min(box.vMin.y, p.y), std::min(box.vMin.z, p.z), 0.0f};
        box.vMax = {std::max(box.vMax.x, p.x), std::max(box.vMax.y, p.y), std::max(box.vMax.z, p.z), 0.0f};
        arrPoints.push_back(p);
    }
    // Keeps the box from being flat or empty. Example: if all objects stand on one spot, the root
    // is 1024 wide and splits once into leaves of 512, which meets the leaf limit exactly.
    box.vMin.x -= TREE_LEAF_SIZE;
    box.vMin.y -= TREE_LEAF_SIZE;
    box.vMin.z -= 2.0f * TREE_LEAF_SIZE;
    box.vMax.x += TREE_LEAF_SIZE;
    box.vMax.y += TREE_LEAF_SIZE;
    box.vMax.z += 2.0f * TREE_LEAF_SIZE;
    list.pTree = std::make_unique<SDistantObjectNode>();
    BuildNode(*list.pTree, arrPoints, box);
}

// Appends to arrOut without clearing it, so one list can collect the billboards of several
// terrains.
void RenderDistantObjects(c_LEVEL_TERRAIN& terrain, std::vector<SDistantBillboard>& arrOut)
{
    SDistantObjectList& list = terrain.m_distantObjects;
    if (list.arrObjects.empty())
        return;
    const SDistantFrustums frustums = FrameFrustums();
    const c_VECTOR vOrigin = Origin(terrain);
    BuildDistantObjectTree(terrain);
    if (list.pTree) {
        RenderNode(*list.pTree, list.arrObjects, frustums, vOrigin, arrOut);
        return;
    }
    // Here a billboard is tested with the frustum of its own flag, whereas in the tree the flag of
    // its leaf decides.
    for (const SDistantObject& object : list.arrObjects) {
        if (object.m_pDLandObject)
            CullMeshObject(object, MeshWorld(object, terrain), frustums, true);
        else if (IsBillboard(object) && object.m_bReady &&
                 ClipTestBox(BillboardBox(object, vOrigin), frustums.For(object.m_bFullRangeObject)))
            AppendBillboard(object, vOrigin, arrOut);
    }
}

void DrawDistantMeshObjects(c_LEVEL_TERRAIN& terrain)
{
    const SDistantFrustums frustums = FrameFrustums();
    for (const SDistantObject& object : terrain.m_distantObjects.arrObjects) {
        if (object.m_pDLandObject)
            CullMeshObject(object, MeshWorld(object, terrain), frustums, true);
    }
}

// Stops at the first visible mesh object and queues nothing; billboards do not count.
bool AnyDistantMeshObjectVisible(c_LEVEL_TERRAIN& terrain)
{
    const SDistantFrustums frustums = FrameFrustums();
    const std::vector<SDistantObject>& arrObjects = terrain.m_distantObjects.arrObjects;
    return std::any_of(arrObjects.begin(), arrObjects.end(), [&](const SDistantObject& object) {
        return object.m_pDLandObject && CullMeshObject(object, MeshWorld(object, terrain), frustums, false);
    });
}

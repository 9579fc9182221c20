/*
 * Builds the collision shapes of static bodies from cooked data, triangle lists or height grids,
 * and draws their outlines. The mesh classes share one base that keeps the pose and lists; their
 * MakeShape returns a rigid pose and a shape, while the height field keeps its own grid and
 * creates its body itself. Scale is split off the pose and worked into the points or the grid,
 * because the body gets only rotation and position. The stored points stay unscaled, since the
 * outline is drawn with the full pose.
 */
#include "physiclib/Wraper/PhysicObjectStaticMeshODE.h"

#include "enginecore/Misc/ErrorReport.h"
#include "physiclib/Wraper/ConcaveCooker.h"
#include "physiclib/Wraper/PhysicBodyBuild.h"
#include "physiclib/Wraper/PhysicDebugLines.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicSettings.h"
#include "physiclib/Wraper/PhysicWorldODE.h"
#include "platform/physics/CookedShape.h"

#include <cmath>
#include <string>

namespace {

constexpr uint32_t MESH_OUTLINE_COLOUR = 0xFFFFFFFF;
// The four-point hull: its square lies this far above the heights, its foot this far below sample 0.
constexpr float HULL_LIFT = 0.1f;
constexpr float HULL_FOOT_DEPTH = 16.0f;
// The first two triangles cover the square of corners 0 to 3; the other four join its edges to the
// foot, point 4. They serve the outline, as the hull is built from the points alone.
constexpr uint32_t HULL_TRIANGLES[18] = {0, 1, 3, 0, 3, 2, 2, 3, 4, 3, 1, 4, 1, 0, 4, 0, 2, 4};
constexpr float UNIT_SAMPLE_SCALE = 1.0f / 65536.0f;
// The terrain sample value that ends up at height 0; smaller samples give negative heights.
constexpr int TERRAIN_ALTITUDE_BASE = 4096;
constexpr float WORLD_TO_PHYSICS = 0.15625f;

// Two triangles per grid cell, cells row by row.
std::vector<uint32_t> GridTriangleIndices(int nColumns, int nRows)
{
    std::vector<uint32_t> arrIndices;
    // A grid needs two samples each way to have a cell; smaller or negative sizes give an empty
    // list.
    if (nColumns < 2 || nRows < 2)
        return arrIndices;
    // The factors are converted before multiplying, so the product is formed in size_t and not in
    // int.
    arrIndices.reserve(size_t(nColumns - 1) * size_t(nRows - 1) * 6);
    const uint32_t w = uint32_t(nColumns);
    for (uint32_t r = 0; r + 1 < uint32_t(nRows); ++r) {
        for (uint32_t c = 0; c + 1 < w; ++c) {
            // Samples are numbered c + r * w. In a grid of 3 columns and 2 rows the first cell
            // gives (0, 3, 4) and (0, 4, 1), the second (1, 4, 5) and (1, 5, 2), 12 indices in
            // all. Height lists must use the same numbering.
            arrIndices.insert(arrIndices.end(), {c + r * w, c + (r + 1) * w, c + 1 + (r + 1) * w});
            arrIndices.insert(arrIndices.end(), {c + r * w, c + 1 + (r + 1) * w, c + 1 + r * w});
        }
    }
    return arrIndices;
}

// The pose without its scale, and the length of each of its axes (1 for a zero axis).
SPhysicsPose SplitPoseScale(const c_MATRIX& pose, float afScale[3])
{
    c_MATRIX rigid = pose;
    for (int i = 0; i < 3; ++i) {
        // The axes are the first three rows of the matrix. A row (3, 0, 0) gives a scale of 3 and
        // becomes (1, 0, 0); the entries outside the 3 x 3 part are not divided.
        afScale[i] = AxisLength(pose, i);
        // Avoids a division by zero; a zero axis stays zero and its points are multiplied by 1.
        if (afScale[i] <= 0)
            afScale[i] = 1.0f;
        for (int j = 0; j < 3; ++j)
            rigid.m[i][j] /= afScale[i];
    }
    return MatrixToNxMat34(rigid);
}

} // namespace

// ---- shared by the mesh classes ----

c_PHYSIC_OBJECT_STATIC_MESH_ODE::c_PHYSIC_OBJECT_STATIC_MESH_ODE(const char* szName, int nKind,
                                                                 c_PHYSIC_WORLD_ODE* pWorld, const c_MATRIX& pose)
    : c_PHYSIC_OBJECT_STATIC_ODE(szName, nKind, pWorld), m_pose(pose)
{
}

void c_PHYSIC_OBJECT_STATIC_MESH_ODE::SetLists(const c_VECTOR* pPoints, int nPoints, const uint32_t* pIndices,
                                               int nIndices)
{
    CopyMeshLists(pPoints, nPoints, pIndices, nIndices, m_arrPoints, m_arrIndices);
}

void c_PHYSIC_OBJECT_STATIC_MESH_ODE::SetHeightGrid(int nColumns, int nRows, const float* pHeights)
{
    // Leaves both lists empty, which MakeShape later reports and turns into no body.
    if (!pHeights || nColumns < 2 || nRows < 2)
        return;
    // The grid starts at -G and its step is 2 * G / count. With 4 columns the x values are -G,
    // -G/2, 0 and G/2, so the last sample lies one step before +G. Heights are taken as z,
    // unchanged.
    const float G = GetPhysicsGridSize();
    m_arrPoints.reserve(size_t(nColumns) * size_t(nRows) * 3);
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nColumns; ++c)
            m_arrPoints.insert(m_arrPoints.end(), {float(c) * 2 * G / float(nColumns) - G,
                                                   float(r) * 2 * G / float(nRows) - G, pHeights[c + r * nColumns]});
    m_arrIndices = GridTriangleIndices(nColumns, nRows);
}

// Reads the cooker, checks that the data is of the wanted kind and only then builds the shape. A
// failure at any of the three stages leaves its reason in strError and falls through to the two
// reports and the null result.
std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_STATIC_MESH_ODE::LoadCooked(c_CONCAVE_COOKER* pCooker, int nCookedKind)
{
    std::string strError;
    SCookedShapeData data;
    if (ReadCookerData(pCooker, data, strError)) {
        // Compared before the data is moved into the builder, so a hull body cannot end up with a
        // triangle mesh or the reverse.
        if (int(data.eKind) == nCookedKind) {
            if (std::shared_ptr<CPhysicsShape> pShape = BuildCookedShape(std::move(data), strError))
                return pShape;
        } else {
            strError = "cooked data of another shape kind";
        }
    }
    REPORT_ERROR("PhysX: Cooked shape of [%s] refused: %s", GetName(), strError.c_str());
    REPORT_ERROR("PhysX: NULL Triangle mesh!");
    return nullptr;
}

SPhysicsPose c_PHYSIC_OBJECT_STATIC_MESH_ODE::RigidPose(float afScale[3]) const
{
    return SplitPoseScale(m_pose, afScale);
}

SPhysicsTriangles c_PHYSIC_OBJECT_STATIC_MESH_ODE::ScaledTriangles() const
{
    float afScale[3];
    // Called for the scale alone; the pose it returns is not needed here.
    RigidPose(afScale);
    // Works on a copy. Scaling m_arrPoints in place would make the outline wrong, because m_pose
    // would apply the scale a second time.
    SPhysicsTriangles mesh{m_arrPoints, m_arrIndices};
    // The list is flat x, y, z, so i % 3 is the axis: element 7 is the y of the third point and
    // takes afScale[1].
    for (size_t i = 0; i < mesh.arrPoints.size(); ++i)
        mesh.arrPoints[i] *= afScale[i % 3];
    return mesh;
}

// Draws the unscaled points with the whole m_pose, scale included, which matches the scaled points
// on the rigid body.
void c_PHYSIC_OBJECT_STATIC_MESH_ODE::DrawListTriangles()
{
    if (IsPhysicsOutlineDrawOn() && !m_arrPoints.empty() && !m_arrIndices.empty())
        DrawDebugTriangles(int(m_arrIndices.size()), MESH_OUTLINE_COLOUR, m_pose, m_arrPoints.data(), m_arrIndices.data());
}

// ---- triangle mesh ----

c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE::c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                                       c_CONCAVE_COOKER* pCooker, const c_MATRIX& pose)
    : c_PHYSIC_OBJECT_STATIC_MESH_ODE(szName, PHYSIC_STATIC_TRIMESH, pWorld, pose), m_pCooker(pCooker)
{
}

c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE::c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                                       int nColumns, int nRows, const float* pHeights,
                                                                       const c_MATRIX& pose)
    : c_PHYSIC_OBJECT_STATIC_MESH_ODE(szName, PHYSIC_STATIC_TRIMESH, pWorld, pose)
{
    SetHeightGrid(nColumns, nRows, pHeights);
}

c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE::c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                                       const c_VECTOR* pPoints, int nPoints,
                                                                       const uint32_t* pIndices, int nIndices,
                                                                       const c_MATRIX& pose)
    : c_PHYSIC_OBJECT_STATIC_MESH_ODE(szName, PHYSIC_STATIC_TRIMESH, pWorld, pose)
{
    SetLists(pPoints, nPoints, pIndices, nIndices);
}

// The pose is set before any return, so the caller has it in every case. bMakesBody is cleared
// only for empty lists; a refused shape returns null and leaves the flag as the caller set it.
std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE::MakeShape(SPhysicsPose& pose, bool& bMakesBody)
{
    float afScale[3];
    pose = RigidPose(afScale);
    if (m_pCooker)
        return LoadCooked(m_pCooker, int(ECookedKind::TriangleMesh));
    if (m_arrPoints.empty() || m_arrIndices.empty()) {
        REPORT_ERROR(nullptr);
        bMakesBody = false;
        return nullptr;
    }
    // The scale has to be in the points, since the pose handed back no longer has it.
    std::shared_ptr<CPhysicsShape> pShape = CPhysicsShape::TriangleMesh(ScaledTriangles());
    if (!pShape)
        REPORT_ERROR("PhysX: NULL Triangle mesh !");
    return pShape;
}

void c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE::DebugDraw()
{
    // A body from a cooker has no lists of its own to draw.
    if (!m_pCooker)
        DrawListTriangles();
}

// ---- convex hull ----

c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE::c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE(const char* szName,
                                                                               c_PHYSIC_WORLD_ODE* pWorld,
                                                                               c_CONCAVE_COOKER* pCooker,
                                                                               const c_MATRIX& pose)
    : c_PHYSIC_OBJECT_STATIC_MESH_ODE(szName, PHYSIC_STATIC_CONVEX_HULL, pWorld, pose), m_pCooker(pCooker)
{
    // Matched by the ReleaseRef in the destructor, which tests the same pointer.
    if (m_pCooker)
        m_pCooker->AddRef();
}

// Makes a five-point body from a grid of exactly 2 x 2 heights: a square on top and a foot below.
// Other sizes leave the lists empty, and MakeShape then refuses the body.
c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE::c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE(const char* szName,
                                                                               c_PHYSIC_WORLD_ODE* pWorld, int nColumns,
                                                                               int nRows, const float* pHeights,
                                                                               const c_MATRIX& pose)
    : c_PHYSIC_OBJECT_STATIC_MESH_ODE(szName, PHYSIC_STATIC_CONVEX_HULL, pWorld, pose)
{
    if (!pHeights || nColumns != 2 || nRows != 2)
        return;
    // The corners lie half a spacing either side of the origin; a grid size of 6 gives a spacing
    // of 1 and corners at -0.5 and 0.5.
    const float fSpacing = GetPhysicsGridSize() / 6.0f;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            m_arrPoints.insert(m_arrPoints.end(), {(float(c) - 0.5f) * fSpacing, (float(r) - 0.5f) * fSpacing,
                                                   pHeights[c + r * 2] + HULL_LIFT});
    // The foot sits under the middle of the square but takes its depth from the first height.
    // Heights of 10 put the square at 10.1 and the foot at -6.
    m_arrPoints.insert(m_arrPoints.end(), {0.0f, 0.0f, pHeights[0] - HULL_FOOT_DEPTH});
    m_arrIndices.assign(std::begin(HULL_TRIANGLES), std::end(HULL_TRIANGLES));
}

c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE::c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE(const char* szName,
                                                                               c_PHYSIC_WORLD_ODE* pWorld,
                                                                               const c_VECTOR* pPoints, int nPoints,
                                                                               const uint32_t* pIndices, int nIndices,
                                                                               const c_MATRIX& pose)
    : c_PHYSIC_OBJECT_STATIC_MESH_ODE(szName, PHYSIC_STATIC_CONVEX_HULL, pWorld, pose)
{
    SetLists(pPoints, nPoints, pIndices, nIndices);
    // Only a report: the lists are kept, and MakeShape still multiplies the scale into the points.
    if (HasScaleComponent(pose))
        REPORT_ERROR("PhysX: HULL Matrix cannot have scale component !");
}

c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE::~c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE()
{
    if (!m_pCooker)
        return;
    // The count is read after the release, so the cooker has to survive ReleaseRef.
    m_pCooker->ReleaseRef();
    // The creator deletes the cooker; the last reference must stay with it.
    if (m_pCooker->GetRefCount() < 1)
        REPORT_ERROR(nullptr);
}

std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE::MakeShape(SPhysicsPose& pose, bool& bMakesBody)
{
    float afScale[3];
    pose = RigidPose(afScale);
    if (m_pCooker)
        return LoadCooked(m_pCooker, int(ECookedKind::ConvexHull));
    // The triangles are not required, because the hull is computed from the points; without
    // indices the body exists but has no outline.
    if (m_arrPoints.empty()) {
        REPORT_ERROR(nullptr);
        bMakesBody = false;
        return nullptr;
    }
    std::shared_ptr<CPhysicsShape> pShape = CPhysicsShape::ConvexHull(ScaledTriangles().arrPoints);
    if (!pShape)
        REPORT_ERROR("PhysX: NULL Triangle mesh!");
    return pShape;
}

// ---- height field ----

c_PHYSIC_OBJECT_STATIC_HFIELD_ODE::c_PHYSIC_OBJECT_STATIC_HFIELD_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                                     const c_MATRIX& pose, int nColumns, int nRows,
                                                                     const float* pHeights, int bUpdatable)
    : c_PHYSIC_OBJECT_STATIC_HFIELD(szName, PHYSIC_STATIC_HFIELD), m_pWorld(pWorld), m_pose(pose),
      m_bUpdatable(bUpdatable)
{
    // An empty m_grid is the mark of bad input; Create reports it and makes no body.
    if (!pHeights || nColumns < 2 || nRows < 2)
        return;
    const float G = GetPhysicsGridSize();
    // Same layout as SetHeightGrid, kept as origin and cell size: 4 columns give cells of G / 2
    // starting at -G. The heights are copied, so the caller's array is not needed afterwards.
    m_grid = {nColumns, nRows, 2 * G / float(nColumns), 2 * G / float(nRows), -G, -G,
              std::vector<float>(pHeights, pHeights + size_t(nColumns) * size_t(nRows))};
    BuildIndices();
}

c_PHYSIC_OBJECT_STATIC_HFIELD_ODE::c_PHYSIC_OBJECT_STATIC_HFIELD_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                                     const c_MATRIX& pose, const uint16_t* pSamples,
                                                                     int nFirstColumn, int nFirstRow, int nColumns,
                                                                     int nRows, int bUpdatable)
    : c_PHYSIC_OBJECT_STATIC_HFIELD(szName, PHYSIC_STATIC_HFIELD), m_pWorld(pWorld), m_pose(pose),
      m_bUpdatable(bUpdatable)
{
    if (!pSamples || nColumns < 2 || nRows < 2)
        return;
    // The sign of the first column selects the mode. From 0 up, the samples are terrain altitudes
    // and the grid is offset by the first column and row; below 0, the cells are 1 wide, the
    // origin is 0 and nFirstRow is ignored.
    const bool bTerrain = nFirstColumn >= 0;
    const float fSpacing = bTerrain ? GetTerrainSampleSpacing() : 1.0f;
    m_grid = {nColumns, nRows, fSpacing, fSpacing, bTerrain ? float(nFirstColumn) * fSpacing : 0.0f,
              bTerrain ? float(nFirstRow) * fSpacing : 0.0f, {}};
    m_grid.arrHeights.resize(size_t(nColumns) * size_t(nRows));
    for (size_t i = 0; i < m_grid.arrHeights.size(); ++i) {
        // Drops the top bit, so 0x9040 reads the same as 0x1040, which is 4160.
        const int nSample = pSamples[i] & 0x7FFF;
        // A terrain sample of 4160 becomes (4160 - 4096) * 0.15625 = 10, and a sample of 0 becomes
        // -640. In the other mode 16384 becomes 0.25, and the largest masked value, 32767, stays
        // just under 0.5.
        m_grid.arrHeights[i] = bTerrain ? float(nSample - TERRAIN_ALTITUDE_BASE) * WORLD_TO_PHYSICS
                                        : float(nSample) * UNIT_SAMPLE_SCALE;
    }
    BuildIndices();
}

c_PHYSIC_OBJECT_STATIC_HFIELD_ODE::~c_PHYSIC_OBJECT_STATIC_HFIELD_ODE()
{
    // Uses the world, which must still exist when the height field is destroyed.
    ReleaseSceneBody(*m_pWorld, m_pBody);
}

void c_PHYSIC_OBJECT_STATIC_HFIELD_ODE::BuildIndices()
{
    // The triangles depend on the grid size only and are used just for the outline; the shape is
    // made from the heights.
    m_arrIndices = GridTriangleIndices(m_grid.nColumns, m_grid.nRows);
}

// Scales a copy of the grid, builds the height field from it and places the body at the rigid
// pose. m_grid keeps its unscaled values, so calling this again does not apply the scale twice.
void c_PHYSIC_OBJECT_STATIC_HFIELD_ODE::Create()
{
    CPhysicsLockScope lock(m_pWorld);
    if (m_grid.arrHeights.empty()) {
        REPORT_ERROR(nullptr);
        return;
    }
    // The pose's scale goes into the grid; the body keeps the rigid rest.
    SPhysicsHeightGrid grid = m_grid;
    float afScale[3];
    const SPhysicsPose rigid = SplitPoseScale(m_pose, afScale);
    // Origin and cell size are scaled together to keep the grid in place under the pose: with a
    // scale of 2, an origin of -4 and cells of 0.5 become -8 and 1. The third axis scales the
    // heights.
    grid.fCellX *= afScale[0];
    grid.fOriginX *= afScale[0];
    grid.fCellY *= afScale[1];
    grid.fOriginY *= afScale[1];
    for (float& f : grid.arrHeights)
        f *= afScale[2];
    SPhysicsBodyDesc desc;
    // The grid is moved away here and must not be read below this line.
    desc.pShape = CPhysicsShape::HeightField(std::move(grid));
    desc.pose = rigid;
    desc.pMaterial = &m_material;
    desc.pOwner = static_cast<c_PHYSIC_ENTITY*>(this);
    m_pBody = CreateSceneBody(*m_pWorld, GetName(), desc, "PhysX: ");
}

void c_PHYSIC_OBJECT_STATIC_HFIELD_ODE::DebugDraw()
{
    if (!IsPhysicsOutlineDrawOn() || m_arrIndices.empty())
        return;
    // Rebuilt on each call from the unscaled grid, row by row in the order the triangle indices
    // expect; m_pose then adds the scale.
    std::vector<float> arrPoints;
    arrPoints.reserve(m_grid.arrHeights.size() * 3);
    for (int r = 0; r < m_grid.nRows; ++r)
        for (int c = 0; c < m_grid.nColumns; ++c)
            arrPoints.insert(arrPoints.end(), {m_grid.fOriginX + float(c) * m_grid.fCellX,
                                               m_grid.fOriginY + float(r) * m_grid.fCellY,
                                               m_grid.arrHeights[size_t(c) + size_t(r) * size_t(m_grid.nColumns)]});
    DrawDebugTriangles(int(m_arrIndices.size()), MESH_OUTLINE_COLOUR, m_pose, arrPoints.data(), m_arrIndices.data());
}

void c_PHYSIC_OBJECT_STATIC_HFIELD_ODE::Remove()
{
    // Last use of this object here; no member is touched after the world has handled the removal.
    m_pWorld->RemoveNode(this);
}

void c_PHYSIC_OBJECT_STATIC_HFIELD_ODE::UpdateHeights(const float*, int nColumns, int nRows)
{
    if (!m_bUpdatable) {
        REPORT_ERROR(nullptr);
        return;
    }
    if (nColumns != m_grid.nColumns || nRows != m_grid.nRows) {
        REPORT_ERROR("Bad HField size for update !");
        return;
    }
    CPhysicsLockScope lock(m_pWorld);
}

void c_PHYSIC_OBJECT_STATIC_HFIELD_ODE::SetMatrix(const c_MATRIX& matrix)
{
    CPhysicsLockScope lock(m_pWorld);
    // Stored even when there is no body, so the outline and a later Create use the new matrix.
    m_pose = matrix;
    // The grid keeps the scale it was built with; the body takes the rigid part.
    float afScale[3];
    if (m_pBody)
        m_pBody->SetPose(SplitPoseScale(matrix, afScale));
}

void c_PHYSIC_OBJECT_STATIC_HFIELD_ODE::SetRestitution(float fValue)
{
    CPhysicsLockScope lock(m_pWorld);
    // Writes the member whose address Create puts into the body description; the friction setters
    // below do the same.
    m_material.fRestitution = fValue;
}

void c_PHYSIC_OBJECT_STATIC_HFIELD_ODE::SetDynamicFriction(float fValue)
{
    CPhysicsLockScope lock(m_pWorld);
    m_material.fDynamicFriction = fValue;
}

void c_PHYSIC_OBJECT_STATIC_HFIELD_ODE::SetStaticFriction(float fValue)
{
    CPhysicsLockScope lock(m_pWorld);
    m_material.fStaticFriction = fValue;
}

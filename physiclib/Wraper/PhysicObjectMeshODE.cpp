/*
 * Turns a point and index list, or the data held by a shared cooker, into the shape of a dynamic
 * body. The constructors store only the source and the starting matrix; Create checks the source
 * and hands over to the base Create, which calls back into MakeShape. MakeShape gathers the
 * triangles and passes them to BuildShape, where the subclasses choose between a moving triangle
 * mesh and a convex hull. The own lists also feed the outline, so they stay in the object after
 * the shape is built.
 */
#include "physiclib/Wraper/PhysicObjectMeshODE.h"

#include "enginecore/Misc/ErrorReport.h"
#include "physiclib/Wraper/ConcaveCooker.h"
#include "physiclib/Wraper/PhysicBodyBuild.h"
#include "physiclib/Wraper/PhysicDebugLines.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicSettings.h"
#include "physiclib/Wraper/PhysicWorldODE.h"
#include "platform/physics/CookedShape.h"

// Leaves m_pCooker null, which is what makes Create and MakeShape use the lists. The copied points
// are flat floats, three to a point, so 4 points become 12 floats.
c_PHYSIC_OBJECT_MESH_ODE::c_PHYSIC_OBJECT_MESH_ODE(const char* szName, int nKind, c_PHYSIC_WORLD_ODE* pWorld,
                                                   const c_VECTOR* pPoints, int nPoints, const uint32_t* pIndices,
                                                   int nIndices, const c_MATRIX& pose, const c_MATRIX& shapePose)
    : c_PHYSIC_OBJECT_ODE(szName, nKind, pWorld), m_shapePose(shapePose)
{
    m_matrix = pose;
    CopyMeshLists(pPoints, nPoints, pIndices, nIndices, m_arrPoints, m_arrIndices);
}

c_PHYSIC_OBJECT_MESH_ODE::c_PHYSIC_OBJECT_MESH_ODE(const char* szName, int nKind, c_PHYSIC_WORLD_ODE* pWorld,
                                                   c_CONCAVE_COOKER* pCooker, const c_MATRIX& pose,
                                                   const c_MATRIX& shapePose)
    : c_PHYSIC_OBJECT_ODE(szName, nKind, pWorld), m_shapePose(shapePose), m_pCooker(pCooker)
{
    m_matrix = pose;
    // A null cooker leaves the body with neither source; Create then reports an error and makes no
    // body.
    if (m_pCooker)
        m_pCooker->AddRef();
}

c_PHYSIC_OBJECT_MESH_ODE::~c_PHYSIC_OBJECT_MESH_ODE()
{
    if (!m_pCooker)
        return;
    // Held over both the release and the count check. The simulated body is released later, by the
    // base destructor.
    CPhysicsLockScope lock(m_pWorld);
    // The count is read after this call, so ReleaseRef must not delete the cooker. With one body
    // and its creator the count goes from 2 to 1; reaching 0 means the creator's reference is
    // already gone.
    m_pCooker->ReleaseRef();
    // The cooker's creator keeps a reference of its own for as long as bodies use it.
    if (m_pCooker->GetRefCount() <= 0)
        REPORT_ERROR(nullptr);
}

void c_PHYSIC_OBJECT_MESH_ODE::Create()
{
    // Only a body without a cooker can be refused here; unreadable cooker data shows up later, in
    // MakeShape.
    if (!m_pCooker && (m_arrPoints.empty() || m_arrIndices.empty())) {
        REPORT_ERROR(nullptr);
        return;
    }
    c_PHYSIC_OBJECT_ODE::Create();
}

std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_MESH_ODE::MakeShape(c_MATRIX& localPose, int&)
{
    localPose = m_shapePose;
    SPhysicsTriangles mesh;
    if (m_pCooker) {
        SCookedShapeData data;
        std::string strError;
        // When the read fails, mesh stays empty and is still offered to BuildShape, so the refusal
        // can be followed by the NULL mesh message below.
        if (ReadCookerData(m_pCooker, data, strError))
            mesh = std::move(data.mesh);
        else
            REPORT_ERROR("%sCooked shape of [%s] refused: %s", MessagePrefix(), GetName(), strError.c_str());
    } else {
        // Copied, not moved: the outline and a later Create need the lists again. The index count
        // is rounded down to a multiple of 3, so 8 indices give 8 / 3 * 3 = 6 and the last two are
        // dropped.
        mesh.arrPoints = m_arrPoints;
        // Whole triangles only.
        mesh.arrIndices.assign(m_arrIndices.begin(), m_arrIndices.begin() + ptrdiff_t(m_arrIndices.size() / 3 * 3));
        // Only reports; the mesh goes on to BuildShape, whose result decides whether there is a
        // shape.
        if (!CPhysicsShape::IsValidMesh(mesh))
            REPORT_ERROR(m_nKind == PHYSIC_TRIMESH ? "Error while cooking !" : "PhysX: Error while cooking !");
    }
    std::shared_ptr<CPhysicsShape> pShape = BuildShape(std::move(mesh));
    if (!pShape)
        REPORT_ERROR("%sNULL Triangle mesh !", MessagePrefix());
    return pShape;
}

void c_PHYSIC_OBJECT_MESH_ODE::DebugDraw()
{
    if (!IsPhysicsOutlineDrawOn() || m_arrPoints.empty() || m_arrIndices.empty())
        return;
    // The points are already at full size, so the scale is the identity and only the shape pose
    // and the body matrix place them.
    DrawDebugTriangles(int(m_arrIndices.size()), OutlineColour(), ShapeToWorld(IdentityMatrix(), m_shapePose, true),
                       m_arrPoints.data(), m_arrIndices.data());
}

// ---- triangle mesh ----

c_PHYSIC_OBJECT_TRIMESH_ODE::c_PHYSIC_OBJECT_TRIMESH_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                         const c_VECTOR* pPoints, int nPoints,
                                                         const uint32_t* pIndices, int nIndices, const c_MATRIX& pose,
                                                         const c_MATRIX& shapePose)
    : c_PHYSIC_OBJECT_MESH_ODE(szName, PHYSIC_TRIMESH, pWorld, pPoints, nPoints, pIndices, nIndices, pose, shapePose)
{
}

c_PHYSIC_OBJECT_TRIMESH_ODE::c_PHYSIC_OBJECT_TRIMESH_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                         c_CONCAVE_COOKER* pCooker, const c_MATRIX& pose,
                                                         const c_MATRIX& shapePose)
    : c_PHYSIC_OBJECT_MESH_ODE(szName, PHYSIC_TRIMESH, pWorld, pCooker, pose, shapePose)
{
}

std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_TRIMESH_ODE::BuildShape(SPhysicsTriangles mesh)
{
    return CPhysicsShape::MovingTriangleMesh(std::move(mesh));
}

// ---- convex hull ----

c_PHYSIC_OBJECT_CONVEX_HULL_ODE::c_PHYSIC_OBJECT_CONVEX_HULL_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                                 const c_VECTOR* pPoints, int nPoints,
                                                                 const uint32_t* pIndices, int nIndices,
                                                                 const c_MATRIX& pose, const c_MATRIX& shapePose)
    : c_PHYSIC_OBJECT_MESH_ODE(szName, PHYSIC_CONVEX_HULL, pWorld, pPoints, nPoints, pIndices, nIndices, pose,
                               shapePose)
{
    for (const c_MATRIX* pMatrix : {&pose, &shapePose})
        if (HasScaleComponent(*pMatrix))
            REPORT_ERROR("PhysX: HULL Matrix cannot have scale component!");
}

c_PHYSIC_OBJECT_CONVEX_HULL_ODE::c_PHYSIC_OBJECT_CONVEX_HULL_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                                 c_CONCAVE_COOKER* pCooker, const c_MATRIX& pose,
                                                                 const c_MATRIX& shapePose)
    : c_PHYSIC_OBJECT_MESH_ODE(szName, PHYSIC_CONVEX_HULL, pWorld, pCooker, pose, shapePose)
{
}

// The hull needs the points alone and drops the indices. Own lists must still contain indices,
// because Create checks both lists before it gets this far.
std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_CONVEX_HULL_ODE::BuildShape(SPhysicsTriangles mesh)
{
    return CPhysicsShape::ConvexHull(std::move(mesh.arrPoints));
}

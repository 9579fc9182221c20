/*
 * Turns sizes, triangle lists, points and height grids into Bullet collision shapes, each wrapped
 * in a shared object that also carries a volume. The factories check their input where it can be
 * malformed, move the source arrays into the new object, and only then let Bullet take pointers
 * into them. Both mesh kinds go through one helper that prepares the mesh interface and leaves the
 * final shape to its caller. Kinds that never set a volume keep 0. The two pose functions convert
 * between the layer's rigid placements and Bullet transforms.
 */
#include "platform/physics/PhysicsShape.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265358979f;

// A hull fills part of its box; half of it is a fair estimate for masses from density.
float HalfBoxVolume(const btVector3& aabbMin, const btVector3& aabbMax)
{
    // The bounds passed in come from getAabb and include the collision margin, so the estimate
    // grows slightly with it. A box of 2 x 1 x 1 gives 1.
    const btVector3 extent = aabbMax - aabbMin;
    return 0.5f * extent.x() * extent.y() * extent.z();
}

// The volume a closed mesh encloses (sum of the signed tetrahedra to the origin); about 0 for open ones.
float EnclosedVolume(const SPhysicsTriangles& mesh)
{
    // Terms far from the origin are large and cancel each other, so they are summed in double.
    double fSum = 0;
    const auto point = [&mesh](uint32_t n) {
        return btVector3(mesh.arrPoints[n * 3], mesh.arrPoints[n * 3 + 1], mesh.arrPoints[n * 3 + 2]);
    };
    for (size_t t = 0; t + 2 < mesh.arrIndices.size(); t += 3) {
        const btVector3 a = point(mesh.arrIndices[t]), b = point(mesh.arrIndices[t + 1]), c = point(mesh.arrIndices[t + 2]);
        // For the corners (1,0,0), (0,1,0), (0,0,1) the product is 1 and the term 1/6; the other
        // three faces of that tetrahedron pass through the origin and add 0.
        fSum += a.dot(b.cross(c)) / 6.0;
    }
    // Inward winding makes the sum negative, hence the absolute value.
    return float(std::fabs(fSum));
}

} // namespace

btTransform PoseToTransform(const SPhysicsPose& pose)
{
    const btMatrix3x3 basis(pose.r[0][0], pose.r[0][1], pose.r[0][2], pose.r[1][0], pose.r[1][1], pose.r[1][2],
                            pose.r[2][0], pose.r[2][1], pose.r[2][2]);
    return btTransform(basis, btVector3(pose.t[0], pose.t[1], pose.t[2]));
}

SPhysicsPose TransformToPose(const btTransform& transform)
{
    SPhysicsPose pose;
    const btMatrix3x3& basis = transform.getBasis();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            pose.r[i][j] = basis[i][j];
        pose.t[i] = transform.getOrigin()[i];
    }
    return pose;
}

// Members die in reverse order of declaration: the outer Bullet shape, the inner shape and
// children, the mesh interface, and last the arrays they point into. Keep that order when adding
// fields.
CPhysicsShape::~CPhysicsShape() = default;

std::shared_ptr<CPhysicsShape> CPhysicsShape::Sphere(float fRadius)
{
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<CPhysicsShape> pShape(new CPhysicsShape(SPHERE));
    pShape->m_pShape = std::make_unique<btSphereShape>(fRadius);
    pShape->m_fVolume = 4.0f / 3.0f * PI * fRadius * fRadius * fRadius;
    return pShape;
}

std::shared_ptr<CPhysicsShape> CPhysicsShape::Box(float fHalfX, float fHalfY, float fHalfZ)
{
    std::shared_ptr<CPhysicsShape> pShape(new CPhysicsShape(BOX));
    pShape->m_pShape = std::make_unique<btBoxShape>(btVector3(fHalfX, fHalfY, fHalfZ));
    pShape->m_fVolume = 8.0f * fHalfX * fHalfY * fHalfZ;
    return pShape;
}

std::shared_ptr<CPhysicsShape> CPhysicsShape::Capsule(float fRadius, float fHeight)
{
    std::shared_ptr<CPhysicsShape> pShape(new CPhysicsShape(CAPSULE));
    pShape->m_pShape = std::make_unique<btCapsuleShape>(fRadius, fHeight);
    // Cylinder plus the two end caps as one sphere: radius 0.5 and height 1 give about 1.31, with
    // a total length of 2.
    pShape->m_fVolume = PI * fRadius * fRadius * (fHeight + 4.0f / 3.0f * fRadius);
    return pShape;
}

std::shared_ptr<CPhysicsShape> CPhysicsShape::Plane(float fNormalX, float fNormalY, float fNormalZ, float fDistance)
{
    std::shared_ptr<CPhysicsShape> pShape(new CPhysicsShape(PLANE));
    btVector3 normal(fNormalX, fNormalY, fNormalZ);
    // A zero normal cannot be normalised and falls back to +z. The distance is passed on unscaled,
    // so it counts along the unit normal.
    if (normal.length2() > 0)
        normal.normalize();
    else
        normal.setValue(0, 0, 1);
    pShape->m_pShape = std::make_unique<btStaticPlaneShape>(normal, fDistance);
    return pShape;
}

std::shared_ptr<CPhysicsShape> CPhysicsShape::Compound(const std::vector<std::shared_ptr<CPhysicsShape>>& arrChildren,
                                                       const std::vector<SPhysicsPose>& arrPoses)
{
    std::shared_ptr<CPhysicsShape> pShape(new CPhysicsShape(COMPOUND));
    auto pCompound = std::make_unique<btCompoundShape>(true, int(arrChildren.size()));
    // Stops at the shorter list, so a child without a pose is left out. Children must not be null.
    for (size_t i = 0; i < arrChildren.size() && i < arrPoses.size(); ++i) {
        pCompound->addChildShape(PoseToTransform(arrPoses[i]), arrChildren[i]->GetShape());
        // Volumes are simply added, so overlapping parts count twice.
        pShape->m_fVolume += arrChildren[i]->GetVolume();
        pShape->m_arrChildren.push_back(arrChildren[i]);
    }
    pShape->m_pShape = std::move(pCompound);
    return pShape;
}

bool CPhysicsShape::IsValidMesh(const SPhysicsTriangles& mesh)
{
    const size_t nPoints = mesh.arrPoints.size() / 3;
    if (mesh.arrIndices.size() < 3 || nPoints == 0)
        return false;
    // Every index is checked, even one or two left over after the last whole triangle. With 4
    // points, index 3 passes and 4 fails.
    return std::none_of(mesh.arrIndices.begin(), mesh.arrIndices.end(), [nPoints](uint32_t n) { return n >= nPoints; });
}

std::shared_ptr<CPhysicsShape> CPhysicsShape::WithMeshInterface(EKind eKind, SPhysicsTriangles mesh)
{
    if (!IsValidMesh(mesh))
        return nullptr;
    const size_t nPoints = mesh.arrPoints.size() / 3;
    const size_t nTriangles = mesh.arrIndices.size() / 3;
    std::shared_ptr<CPhysicsShape> pShape(new CPhysicsShape(eKind));
    // The mesh must reach its final place before the data pointers below are taken; changing these
    // vectors later would leave Bullet with dangling pointers.
    pShape->m_triangles = std::move(mesh);
    btIndexedMesh part;
    part.m_numTriangles = int(nTriangles);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(pShape->m_triangles.arrIndices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = int(nPoints);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(pShape->m_triangles.arrPoints.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    auto pArray = std::make_unique<btTriangleIndexVertexArray>();
    pArray->addIndexedMesh(part, PHY_INTEGER);
    pShape->m_pMeshInterface = std::move(pArray);
    return pShape;
}

std::shared_ptr<CPhysicsShape> CPhysicsShape::TriangleMesh(SPhysicsTriangles mesh)
{
    std::shared_ptr<CPhysicsShape> pShape = WithMeshInterface(TRIANGLE_MESH, std::move(mesh));
    if (!pShape)
        return nullptr;
    // The mesh interface is borrowed, not owned. The flag turns on quantized bounds in the tree,
    // which is built right here.
    auto pMesh = std::make_unique<btBvhTriangleMeshShape>(pShape->m_pMeshInterface.get(), true);
    pMesh->setMargin(SKIN_WIDTH);
    pShape->m_pShape = std::move(pMesh);
    return pShape;
}

std::shared_ptr<CPhysicsShape> CPhysicsShape::MovingTriangleMesh(SPhysicsTriangles mesh)
{
    std::shared_ptr<CPhysicsShape> pShape = WithMeshInterface(MOVING_TRIANGLE_MESH, std::move(mesh));
    if (!pShape)
        return nullptr;
    auto pMesh = std::make_unique<btGImpactMeshShape>(pShape->m_pMeshInterface.get());
    pMesh->setMargin(SKIN_WIDTH);
    // Recomputes the bounds with the new margin; the getAabb call below relies on them.
    pMesh->updateBound();
    pShape->m_fVolume = EnclosedVolume(pShape->m_triangles);
    // Reached when the signed sum is exactly zero, as for a flat mesh in a plane through the
    // origin.
    if (pShape->m_fVolume <= 0) {
        btVector3 aabbMin, aabbMax;
        pMesh->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
        pShape->m_fVolume = HalfBoxVolume(aabbMin, aabbMax);
    }
    pShape->m_pShape = std::move(pMesh);
    return pShape;
}

std::shared_ptr<CPhysicsShape> CPhysicsShape::ConvexHull(std::vector<float> arrPoints)
{
    const size_t nPoints = arrPoints.size() / 3;
    if (nPoints < 4)
        return nullptr;
    std::shared_ptr<CPhysicsShape> pShape(new CPhysicsShape(CONVEX_HULL));
    auto pHull = std::make_unique<btConvexHullShape>(arrPoints.data(), int(nPoints), int(3 * sizeof(float)));
    pHull->setMargin(SKIN_WIDTH);
    btVector3 aabbMin, aabbMax;
    pHull->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
    pShape->m_fVolume = HalfBoxVolume(aabbMin, aabbMax);
    // Bullet's hull has copied the points by now, so they can be moved; they are kept for
    // GetTriangles, with no indices.
    pShape->m_triangles.arrPoints = std::move(arrPoints);
    pShape->m_pShape = std::move(pHull);
    return pShape;
}

std::shared_ptr<CPhysicsShape> CPhysicsShape::HeightField(SPhysicsHeightGrid grid)
{
    if (grid.nColumns < 2 || grid.nRows < 2 ||
        grid.arrHeights.size() != size_t(grid.nColumns) * size_t(grid.nRows))
        return nullptr;
    std::shared_ptr<CPhysicsShape> pShape(new CPhysicsShape(HEIGHT_FIELD));
    // Bullet reads the heights in place, so the grid moves in first and everything below uses the
    // stored copy.
    pShape->m_grid = std::move(grid);
    const SPhysicsHeightGrid& g = pShape->m_grid;
    const auto [itMin, itMax] = std::minmax_element(g.arrHeights.begin(), g.arrHeights.end());
    // Samples from 2 to 10 give bounds of -998 to 10, and so a centre height of -494.
    const float fMin = *itMin - HEIGHT_FIELD_DEPTH;
    const float fMax = *itMax;
    // The 2 makes z the up axis; the final true flips the quad edges.
    auto pField = std::make_unique<btHeightfieldTerrainShape>(g.nColumns, g.nRows, g.arrHeights.data(), fMin, fMax, 2,
                                                              true);
    pField->setLocalScaling(btVector3(g.fCellX, g.fCellY, 1.0f));
    pField->buildAccelerator();
    // Bullet centres the field on its bounds; the compound puts sample (0, 0) back on the grid's origin.
    const btVector3 centre(g.fOriginX + 0.5f * float(g.nColumns - 1) * g.fCellX,
                           g.fOriginY + 0.5f * float(g.nRows - 1) * g.fCellY, 0.5f * (fMin + fMax));
    auto pCompound = std::make_unique<btCompoundShape>(false, 1);
    // With 3 columns, cell size 2 and origin 10, the centre lies at x = 12 and the first sample at
    // 12 - 2 = 10. The compound holds a raw pointer, so the field is kept in m_pInnerShape.
    pCompound->addChildShape(btTransform(btMatrix3x3::getIdentity(), centre), pField.get());
    pShape->m_pInnerShape = std::move(pField);
    pShape->m_pShape = std::move(pCompound);
    return pShape;
}

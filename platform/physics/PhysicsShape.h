#pragma once
// A collision shape of the physics layer over Bullet, together with every array the shape reads (Bullet
// keeps pointers into mesh vertices and height samples, so they live as long as the shape). Shapes are
// immutable once built and may be shared by several bodies (std::shared_ptr), as a cooked mesh is.
//
// Mappings from the rigid-body SDK the game was written for, made here once:
// - Capsule: the SDK's capsule lies along its local y axis and its height is the distance between the
//   centres of its two end spheres; btCapsuleShape has the same axis and the same meaning of height.
// - Box: built from half extents, as the SDK's box description is.
// - Plane: the SDK's plane holds the points p with normal . p = d; btStaticPlaneShape takes the same d.
// - Skin width: the SDK keeps contacts this far apart; Bullet's collision margin plays that role. Sphere,
//   capsule and box fold the margin into their size (their surface stays where it was asked), meshes
//   and hulls take the skin width as their margin.
// - Height field: the SDK cooked a height field as a triangle mesh over a regular grid, triangles split
//   along the diagonal from sample (c, r) to (c + 1, r + 1); btHeightfieldTerrainShape splits that way
//   only with its quad edges flipped. It centres itself on its bounds, so it sits in a compound that
//   moves it back to the grid's origin. The SDK's field is solid below its surface down to a vertical
//   extent of HEIGHT_FIELD_DEPTH; Bullet's is a thin sheet, so its bounds reach that deep and the scene
//   turns contacts that would push a body down through the surface (see PhysicsHeightFieldContacts.h).
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

// A rigid placement: a 3x3 rotation applied to column vectors (r[i][j], row i column j) and a
// translation, the SDK's pose convention.
struct SPhysicsPose {
    float r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float t[3] = {0, 0, 0};
};

// A regular grid of heights: sample (c, r) stands at (x0 + c * dx, y0 + r * dy, height[c + r * columns]).
struct SPhysicsHeightGrid {
    int nColumns = 0;
    int nRows = 0;
    float fCellX = 1.0f;
    float fCellY = 1.0f;
    float fOriginX = 0.0f;
    float fOriginY = 0.0f;
    std::vector<float> arrHeights;
};

// A triangle mesh: three floats per point, three indices per triangle.
struct SPhysicsTriangles {
    std::vector<float> arrPoints;
    std::vector<uint32_t> arrIndices;
};

class CPhysicsShape {
public:
    enum EKind { SPHERE, BOX, CAPSULE, PLANE, COMPOUND, TRIANGLE_MESH, CONVEX_HULL, HEIGHT_FIELD, MOVING_TRIANGLE_MESH };

    // The skin width every mesh and hull is built with (the SDK parameter the game sets).
    static constexpr float SKIN_WIDTH = 0.033f;
    // How far below its lowest sample a height field is solid.
    static constexpr float HEIGHT_FIELD_DEPTH = 1000.0f;

    static std::shared_ptr<CPhysicsShape> Sphere(float fRadius);
    static std::shared_ptr<CPhysicsShape> Box(float fHalfX, float fHalfY, float fHalfZ);
    static std::shared_ptr<CPhysicsShape> Capsule(float fRadius, float fHeight);
    static std::shared_ptr<CPhysicsShape> Plane(float fNormalX, float fNormalY, float fNormalZ, float fDistance);
    // Several shapes, each at its local pose; the children are kept alive by the compound.
    static std::shared_ptr<CPhysicsShape> Compound(const std::vector<std::shared_ptr<CPhysicsShape>>& arrChildren,
                                                   const std::vector<SPhysicsPose>& arrPoses);
    // False when the mesh has no triangle or an index points past the points.
    static bool IsValidMesh(const SPhysicsTriangles& mesh);
    // Null when the mesh is not valid. For static and kinematic bodies only.
    static std::shared_ptr<CPhysicsShape> TriangleMesh(SPhysicsTriangles mesh);
    // A triangle mesh a dynamic body can carry (Bullet's GImpact mesh, which the scene's dispatcher
    // knows); its volume is the one the mesh encloses, or half its box when it is open. Null when the
    // mesh is not valid.
    static std::shared_ptr<CPhysicsShape> MovingTriangleMesh(SPhysicsTriangles mesh);
    // The hull of the points (three floats each); null for fewer than four points.
    static std::shared_ptr<CPhysicsShape> ConvexHull(std::vector<float> arrPoints);
    // Null for a grid below 2 x 2 or with a wrong number of heights.
    static std::shared_ptr<CPhysicsShape> HeightField(SPhysicsHeightGrid grid);

    ~CPhysicsShape();
    CPhysicsShape(const CPhysicsShape&) = delete;
    CPhysicsShape& operator=(const CPhysicsShape&) = delete;

    EKind GetKind() const { return m_eKind; }
    btCollisionShape* GetShape() const { return m_pShape.get(); }
    // Solid volume, for masses from density; 0 for planes, meshes and height fields.
    float GetVolume() const { return m_fVolume; }
    // The source data of meshes, hulls and height fields (empty for the others).
    const SPhysicsTriangles& GetTriangles() const { return m_triangles; }
    const SPhysicsHeightGrid& GetHeightGrid() const { return m_grid; }

private:
    explicit CPhysicsShape(EKind eKind) : m_eKind(eKind) {}
    // A shape of the kind holding the mesh and its Bullet mesh interface; null when the mesh is not valid.
    static std::shared_ptr<CPhysicsShape> WithMeshInterface(EKind eKind, SPhysicsTriangles mesh);

    EKind m_eKind;
    float m_fVolume = 0.0f;
    SPhysicsTriangles m_triangles;
    SPhysicsHeightGrid m_grid;
    std::unique_ptr<btStridingMeshInterface> m_pMeshInterface;
    std::vector<std::shared_ptr<CPhysicsShape>> m_arrChildren;
    std::unique_ptr<btCollisionShape> m_pInnerShape;
    std::unique_ptr<btCollisionShape> m_pShape;
};

// Bullet transform of a pose, and back.
btTransform PoseToTransform(const SPhysicsPose& pose);
SPhysicsPose TransformToPose(const btTransform& transform);

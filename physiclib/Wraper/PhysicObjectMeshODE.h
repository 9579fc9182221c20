#pragma once
// Dynamic bodies shaped by a mesh: the triangle mesh (kind 5) and the convex hull (kind 6). A body takes
// its mesh either from point and index lists of its own (made into a shape at every Create) or from a
// shared cooker (counted: each body adds a reference and gives it back when deleted). Every body builds
// its own shape; what a cooker shares is the cooked data.
//
// Mapping: a dynamic triangle mesh is Bullet's GImpact mesh (Bullet's plain triangle meshes cannot move);
// its mass is the density times the volume the mesh encloses. A convex body from a cooker of a triangle
// mesh is the hull of its points.
#include "physiclib/Wraper/PhysicObjectODE.h"

#include <string>
#include <vector>

class c_CONCAVE_COOKER;

class c_PHYSIC_OBJECT_MESH_ODE : public c_PHYSIC_OBJECT_ODE {
public:
    // Copies the points (x, y, z of each) and the indices.
    c_PHYSIC_OBJECT_MESH_ODE(const char* szName, int nKind, c_PHYSIC_WORLD_ODE* pWorld, const c_VECTOR* pPoints,
                             int nPoints, const uint32_t* pIndices, int nIndices, const c_MATRIX& pose,
                             const c_MATRIX& shapePose);
    // Adds a reference to the cooker.
    c_PHYSIC_OBJECT_MESH_ODE(const char* szName, int nKind, c_PHYSIC_WORLD_ODE* pWorld, c_CONCAVE_COOKER* pCooker,
                             const c_MATRIX& pose, const c_MATRIX& shapePose);
    // Gives the cooker reference back; the creator's own must remain (an error without text otherwise).
    ~c_PHYSIC_OBJECT_MESH_ODE() override;

    // Own lists that are empty report an error without text and make no body.
    void Create() override;
    // With the outline switch on, the own lists' triangles; a body from a cooker draws nothing.
    void DebugDraw() override;

    int GetPointCount() const { return int(m_arrPoints.size() / 3); }
    int GetIndexCount() const { return int(m_arrIndices.size()); }
    c_CONCAVE_COOKER* GetCooker() const { return m_pCooker; }

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(c_MATRIX& localPose, int& nGroup) override;
    // The shape of the points and whole triangles; null when Bullet refuses them.
    virtual std::shared_ptr<CPhysicsShape> BuildShape(SPhysicsTriangles mesh) = 0;
    // "" or "PhysX: ", before the messages.
    virtual const char* MessagePrefix() const = 0;

private:
    std::vector<float> m_arrPoints;
    std::vector<uint32_t> m_arrIndices;
    c_MATRIX m_shapePose;
    c_CONCAVE_COOKER* m_pCooker = nullptr;
};

class c_PHYSIC_OBJECT_TRIMESH_ODE : public c_PHYSIC_OBJECT_MESH_ODE {
public:
    c_PHYSIC_OBJECT_TRIMESH_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_VECTOR* pPoints, int nPoints,
                                const uint32_t* pIndices, int nIndices, const c_MATRIX& pose, const c_MATRIX& shapePose);
    c_PHYSIC_OBJECT_TRIMESH_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, c_CONCAVE_COOKER* pCooker,
                                const c_MATRIX& pose, const c_MATRIX& shapePose);

protected:
    std::shared_ptr<CPhysicsShape> BuildShape(SPhysicsTriangles mesh) override;
    const char* MessagePrefix() const override { return ""; }
};

class c_PHYSIC_OBJECT_CONVEX_HULL_ODE : public c_PHYSIC_OBJECT_MESH_ODE {
public:
    // A body matrix or shape pose with a scale component is reported (once each) and kept.
    c_PHYSIC_OBJECT_CONVEX_HULL_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_VECTOR* pPoints,
                                    int nPoints, const uint32_t* pIndices, int nIndices, const c_MATRIX& pose,
                                    const c_MATRIX& shapePose);
    c_PHYSIC_OBJECT_CONVEX_HULL_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, c_CONCAVE_COOKER* pCooker,
                                    const c_MATRIX& pose, const c_MATRIX& shapePose);

protected:
    std::shared_ptr<CPhysicsShape> BuildShape(SPhysicsTriangles mesh) override;
    const char* MessagePrefix() const override { return "PhysX: "; }
};

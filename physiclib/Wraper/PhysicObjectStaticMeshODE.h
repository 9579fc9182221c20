#pragma once
// Static bodies whose collision comes from mesh data rather than a primitive: the triangle mesh (kind
// 12), the convex hull (kind 14) and the height field (kind 13). Their data comes from a cooker
// (ConcaveCooker.h), from point and index lists, or from a grid of heights; Create builds the shape.
//
// Grids are row-major (sample c + r * columns); cell (c, r) gives the triangles (c, r)-(c, r+1)-(c+1, r+1)
// and (c, r)-(c+1, r+1)-(c+1, r). Float-height grids span the grid size G on each side of the pose's
// origin, with points c * 2G / columns - G apart.
//
// Mapping: the simulation moves bodies rigidly, so a scale in a body's pose (a height field of unit
// samples is meant to be scaled by its pose) is baked into the shape's points and the body keeps the
// pose's pure rotation and translation.
#include "physiclib/Wraper/PhysicObjectStaticODE.h"

#include <vector>

class c_CONCAVE_COOKER;

// What the mesh classes share: the pose and the point and index lists their shape is made of.
class c_PHYSIC_OBJECT_STATIC_MESH_ODE : public c_PHYSIC_OBJECT_STATIC_ODE {
public:
    c_PHYSIC_OBJECT_STATIC_MESH_ODE(const char* szName, int nKind, c_PHYSIC_WORLD_ODE* pWorld, const c_MATRIX& pose);

    int GetPointCount() const { return int(m_arrPoints.size() / 3); }
    int GetIndexCount() const { return int(m_arrIndices.size()); }
    // Point n as given (before the pose).
    c_VECTOR GetPoint(int n) const { return {m_arrPoints[3 * n], m_arrPoints[3 * n + 1], m_arrPoints[3 * n + 2], 0}; }
    const c_MATRIX& GetPose() const { return m_pose; }

protected:
    const char* GetMessagePrefix() const override { return "PhysX: "; }
    // Copies the lists (the fourth float of each point dropped).
    void SetLists(const c_VECTOR* pPoints, int nPoints, const uint32_t* pIndices, int nIndices);
    // The float-height grid spanning G on each side, with its triangles.
    void SetHeightGrid(int nColumns, int nRows, const float* pHeights);
    // The cooked shape of the cooker, checked to be of the kind; null after a report.
    std::shared_ptr<CPhysicsShape> LoadCooked(c_CONCAVE_COOKER* pCooker, int nCookedKind);
    // The pose without its scale, and the scale of each local axis.
    SPhysicsPose RigidPose(float afScale[3]) const;
    // The lists with the pose's scale applied.
    SPhysicsTriangles ScaledTriangles() const;
    void DrawListTriangles();

    c_MATRIX m_pose;
    std::vector<float> m_arrPoints;
    std::vector<uint32_t> m_arrIndices;
};

class c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE : public c_PHYSIC_OBJECT_STATIC_MESH_ODE {
public:
    c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, c_CONCAVE_COOKER* pCooker,
                                       const c_MATRIX& pose);
    c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, int nColumns, int nRows,
                                       const float* pHeights, const c_MATRIX& pose);
    c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_VECTOR* pPoints,
                                       int nPoints, const uint32_t* pIndices, int nIndices, const c_MATRIX& pose);
    // Draws the lists; a mesh from cooked data draws nothing.
    void DebugDraw() override;

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(SPhysicsPose& pose, bool& bMakesBody) override;

private:
    c_CONCAVE_COOKER* m_pCooker = nullptr;
};

class c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE : public c_PHYSIC_OBJECT_STATIC_MESH_ODE {
public:
    // Takes a reference on the cooker.
    c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, c_CONCAVE_COOKER* pCooker,
                                           const c_MATRIX& pose);
    // A 2 x 2 grid of heights: a square 0.1 above them with a foot point 16 below sample (0, 0).
    c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, int nColumns, int nRows,
                                           const float* pHeights, const c_MATRIX& pose);
    // A pose with scale is reported ("PhysX: HULL Matrix cannot have scale component !").
    c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_VECTOR* pPoints,
                                           int nPoints, const uint32_t* pIndices, int nIndices, const c_MATRIX& pose);
    // Gives back the cooker reference.
    ~c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE() override;
    // A hull draws only a description mesh, which this build does not read: nothing.
    void DebugDraw() override {}

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(SPhysicsPose& pose, bool& bMakesBody) override;

private:
    c_CONCAVE_COOKER* m_pCooker = nullptr;
};

class c_PHYSIC_OBJECT_STATIC_HFIELD_ODE : public c_PHYSIC_OBJECT_STATIC_HFIELD {
public:
    // Float heights on the grid spanning G on each side.
    c_PHYSIC_OBJECT_STATIC_HFIELD_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_MATRIX& pose,
                                      int nColumns, int nRows, const float* pHeights, int bUpdatable);
    // 16-bit samples: with nFirstColumn < 0 a unit grid of heights (s & 0x7FFF) / 65536; else terrain
    // samples 10 units apart from (nFirstColumn, nFirstRow), heights ((s & 0x7FFF) - 4096) * 0.15625.
    c_PHYSIC_OBJECT_STATIC_HFIELD_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_MATRIX& pose,
                                      const uint16_t* pSamples, int nFirstColumn, int nFirstRow, int nColumns,
                                      int nRows, int bUpdatable);
    ~c_PHYSIC_OBJECT_STATIC_HFIELD_ODE() override;

    void Create() override;
    void PostStep() override {}
    void DebugDraw() override;
    void Remove() override;

    // Sizes equal to the field's change nothing (no caller needs the heights applied); other sizes
    // report "Bad HField size for update !"; a field that is not updatable reports.
    void UpdateHeights(const float* pHeights, int nColumns, int nRows) override;
    void SetMatrix(const c_MATRIX& matrix) override;
    void SetRestitution(float fValue) override;
    float GetRestitution() override { return m_material.fRestitution; }
    void SetDynamicFriction(float fValue) override;
    float GetDynamicFriction() override { return m_material.fDynamicFriction; }
    void SetStaticFriction(float fValue) override;
    float GetStaticFriction() override { return m_material.fStaticFriction; }

    CPhysicsBody* GetBody() { return m_pBody.get(); }
    const SPhysicsHeightGrid& GetGrid() const { return m_grid; }
    int GetIndexCount() const { return int(m_arrIndices.size()); }

private:
    void BuildIndices();

    c_PHYSIC_WORLD_ODE* m_pWorld;
    c_MATRIX m_pose;
    SPhysicsHeightGrid m_grid;
    std::vector<uint32_t> m_arrIndices;
    int m_bUpdatable;
    SPhysicsMaterial m_material = {0.1f, 0.1f, 0.1f};
    std::unique_ptr<CPhysicsBody> m_pBody;
};

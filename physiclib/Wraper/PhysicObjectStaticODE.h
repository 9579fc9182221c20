#pragma once
// Static bodies: c_PHYSIC_OBJECT_STATIC_ODE holds what every static class shares (the world, the
// simulated body, the common Create and the destruction), and one class per primitive shape adds its
// parameters, its shape and its outline. Static bodies never move under simulation; moving one means
// removing it and creating it again. They use the world's default material unless a class has its own.
#include "physiclib/Wraper/PhysicEntity.h"
#include "platform/physics/PhysicsBody.h"

#include <memory>

class c_PHYSIC_WORLD_ODE;

class c_PHYSIC_OBJECT_STATIC_ODE : public c_PHYSIC_OBJECT_STATIC {
public:
    c_PHYSIC_OBJECT_STATIC_ODE(const char* szName, int nKind, c_PHYSIC_WORLD_ODE* pWorld);
    // Releases the simulated body under the lock.
    ~c_PHYSIC_OBJECT_STATIC_ODE() override;

    // Builds the body from MakeShape at the pose it gives; a null shape reports and makes no body.
    void Create() override;
    void PostStep() override {}
    void Remove() override;

    CPhysicsBody* GetBody() { return m_pBody.get(); }

protected:
    // The shape and the body's pose; bMakesBody false for a class that never has a body.
    virtual std::shared_ptr<CPhysicsShape> MakeShape(SPhysicsPose& pose, bool& bMakesBody) = 0;
    // The material of the body; null for the world's default material.
    virtual const SPhysicsMaterial* GetOwnMaterial() { return nullptr; }
    // Put before the messages of a failed creation.
    virtual const char* GetMessagePrefix() const { return ""; }

    c_PHYSIC_WORLD_ODE* m_pWorld;
    std::unique_ptr<CPhysicsBody> m_pBody;
};

class c_PHYSIC_OBJECT_STATIC_PLANE_ODE : public c_PHYSIC_OBJECT_STATIC_ODE {
public:
    // Normal in x, y, z, distance in w.
    c_PHYSIC_OBJECT_STATIC_PLANE_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_VECTOR& plane);
    void DebugDraw() override {}

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(SPhysicsPose& pose, bool& bMakesBody) override;

private:
    c_VECTOR m_plane;
};

class c_PHYSIC_OBJECT_STATIC_SPHERE_ODE : public c_PHYSIC_OBJECT_STATIC_ODE {
public:
    // Centre in x, y, z, radius in w.
    c_PHYSIC_OBJECT_STATIC_SPHERE_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_VECTOR& sphere);
    void DebugDraw() override;

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(SPhysicsPose& pose, bool& bMakesBody) override;

private:
    c_VECTOR m_sphere;
};

class c_PHYSIC_OBJECT_STATIC_BOX_ODE : public c_PHYSIC_OBJECT_STATIC_ODE {
public:
    // Full edge lengths.
    c_PHYSIC_OBJECT_STATIC_BOX_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_VECTOR& size,
                                   const c_MATRIX& pose);
    void DebugDraw() override;

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(SPhysicsPose& pose, bool& bMakesBody) override;

private:
    c_VECTOR m_size;
    c_MATRIX m_pose;
};

// A capsule along the pose's z axis.
class c_PHYSIC_OBJECT_STATIC_CYLINDER_ODE : public c_PHYSIC_OBJECT_STATIC_ODE {
public:
    c_PHYSIC_OBJECT_STATIC_CYLINDER_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, float fRadius,
                                        float fHeight, const c_MATRIX& pose);
    void DebugDraw() override;

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(SPhysicsPose& pose, bool& bMakesBody) override;

private:
    c_MATRIX m_pose;
    float m_fRadius;
    float m_fHeight;
};

// A cylinder without collision: data and outline only, never a body.
class c_PHYSIC_OBJECT_STATIC_CYLINDER_WC_ODE : public c_PHYSIC_OBJECT_STATIC_ODE {
public:
    c_PHYSIC_OBJECT_STATIC_CYLINDER_WC_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, float fRadius,
                                           float fHeight, const c_MATRIX& pose);
    void DebugDraw() override;

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(SPhysicsPose& pose, bool& bMakesBody) override;

private:
    c_MATRIX m_pose;
    float m_fRadius;
    float m_fHeight;
};

// Up to MAX_BOXES boxes in one static body.
class c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE : public c_PHYSIC_OBJECT_STATIC_ODE {
public:
    static constexpr int MAX_BOXES = 1024;

    // Posts of 3.8 x 3.8 x 100 centred on each matrix. More than MAX_BOXES is reported and cut.
    c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_MATRIX* pPosts,
                                       int nCount);
    // Axis-aligned boxes between their minimum and maximum corners.
    c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const SBoundingBox* pBoxes,
                                       int nCount);
    void DebugDraw() override;

    int GetBoxCount() const { return m_nBoxes; }
    // Half extents (x, y, z) and local pose of box nIndex.
    const c_VECTOR& GetHalfExtents(int nIndex) const { return m_boxes[nIndex].halfExtents; }
    const c_MATRIX& GetLocalPose(int nIndex) const { return m_boxes[nIndex].pose; }

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(SPhysicsPose& pose, bool& bMakesBody) override;

private:
    struct SBox {
        c_VECTOR halfExtents;
        c_MATRIX pose;
    };
    // The count in use, reported and clamped when above MAX_BOXES.
    int ClampCount(int nCount);

    SBox m_boxes[MAX_BOXES];
    int m_nBoxes = 0;
};

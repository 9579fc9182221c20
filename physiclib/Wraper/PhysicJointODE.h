#pragma once
// The joint kinds on the platform layer's joints (platform/physics/PhysicsJoint.h). Every joint keeps a
// complete description of its own; each setter changes the description under the physics lock and makes
// the simulated joint anew from it. The simulated joint exists only while at least one of the two
// bodies has a simulated body. Joints are made only by their world.
#include "physiclib/Wraper/PhysicJoint.h"
#include "platform/physics/PhysicsJoint.h"

#include <memory>

class c_PHYSIC_WORLD_ODE;

// What every joint kind shares, over the kind's interface.
template <class TInterface>
class c_PHYSIC_JOINT_ODE : public TInterface {
public:
    c_PHYSIC_JOINT_ODE(const char* szName, int nKind, c_PHYSIC_WORLD_ODE* pWorld, EPhysicsJointKind eKind,
                       const char* szSource);
    // Releases the simulated joint under the lock.
    ~c_PHYSIC_JOINT_ODE() override;

    // Makes nothing: SetBodies makes the joint.
    void Create() override;
    // Makes the joint anew, its state kept, when a body's joint collision changed; refreshes the anchor
    // and axis the debug outline shows.
    void PostStep() override;
    void DebugDraw() override;
    void Remove() override;
    c_PHYSIC_OBJECT* GetBody1() override { return m_pBody1; }
    c_PHYSIC_OBJECT* GetBody2() override { return m_pBody2; }
    void SetBodies(c_PHYSIC_OBJECT* pBody1, c_PHYSIC_OBJECT* pBody2) override;
    void Detach() override;

    // Whether the simulated joint exists, and its description (for tests and the debug outline).
    bool HasJoint() const { return m_pJoint != nullptr; }
    const SPhysicsJointDesc& GetDesc() const { return m_desc; }
    CPhysicsJoint* GetJoint() { return m_pJoint.get(); }
    int GetJointCollisionState() const { return m_nJointCollision; }

protected:
    // Applies a change to the description and makes the joint anew: the frame every setter runs in.
    template <class TChange>
    void Change(TChange&& change);
    void SetAnchor(float x, float y, float z);
    void SetAxis(float x, float y, float z);

    SPhysicsJointDesc m_desc;
    c_VECTOR m_anchor = {0, 0, 0, 0};
    c_VECTOR m_axis = {0, 0, 0, 0};

private:
    int CurrentJointCollision();
    // The caller holds the lock.
    void Rebuild();

    c_PHYSIC_WORLD_ODE* m_pWorld;
    c_PHYSIC_OBJECT* m_pBody1 = nullptr;
    c_PHYSIC_OBJECT* m_pBody2 = nullptr;
    int m_nJointCollision = 0;
    const char* m_szSource;
    std::unique_ptr<CPhysicsJoint> m_pJoint;
};

class c_PHYSIC_JOINT_BALL_ODE : public c_PHYSIC_JOINT_ODE<c_PHYSIC_JOINT_BALL> {
public:
    c_PHYSIC_JOINT_BALL_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld);
    void SetGlobalAnchor(float x, float y, float z) override { SetAnchor(x, y, z); }
    void SetTwistSpring(float fSpring, float fDamper, float fTarget) override;
    void SetSwingSpring(float fSpring, float fDamper, float fTarget) override;
    void SetJointSpring(float fSpring, float fDamper, float fTarget) override;
};

class c_PHYSIC_JOINT_FIXED_ODE : public c_PHYSIC_JOINT_ODE<c_PHYSIC_JOINT_FIXED> {
public:
    c_PHYSIC_JOINT_FIXED_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld);
};

class c_PHYSIC_JOINT_HINGE_ODE : public c_PHYSIC_JOINT_ODE<c_PHYSIC_JOINT_HINGE> {
public:
    c_PHYSIC_JOINT_HINGE_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld);
    void SetGlobalAxis(float x, float y, float z) override { SetAxis(x, y, z); }
    void SetGlobalAnchor(float x, float y, float z) override { SetAnchor(x, y, z); }
    void SetUnused(int32_t) override;
    void SetLowLimit(float fAngle, float fRestitution) override;
    void SetHighLimit(float fAngle, float fRestitution) override;
    void SetSpring(float fSpring, float fDamper, float fTarget) override;
};

class c_PHYSIC_JOINT_SLIDE_ODE : public c_PHYSIC_JOINT_ODE<c_PHYSIC_JOINT_SLIDE> {
public:
    c_PHYSIC_JOINT_SLIDE_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld);
    void SetGlobalAxis(float x, float y, float z) override { SetAxis(x, y, z); }
    void SetGlobalAnchor(float x, float y, float z) override { SetAnchor(x, y, z); }
    void SetUnused(int32_t) override;
    void SetLowLimit(float, float) override;
    void SetHighLimit(float, float) override;
};

class c_PHYSIC_JOINT_DOF6_ODE : public c_PHYSIC_JOINT_ODE<c_PHYSIC_JOINT_DOF6> {
public:
    c_PHYSIC_JOINT_DOF6_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld);
    void SetGlobalAnchor(float x, float y, float z) override { SetAnchor(x, y, z); }
    void SetGlobalAxis(float x, float y, float z) override { SetAxis(x, y, z); }
    void SetMotion(int nAxis, int nMotion) override;
    void SetLimitField(int nBlock, int nField, float fValue) override;
};

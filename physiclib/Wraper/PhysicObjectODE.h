#pragma once
// Dynamic bodies: c_PHYSIC_OBJECT_ODE implements the dynamic body interface on one simulated body of
// its world's scene; one small class per primitive shape says which shape the body gets. Bodies are made
// only by their world, which lists them and then calls Create; after every step the world's PostStep
// copies the simulated pose into the body's matrix, which GetMatrix returns.
//
// A body without a simulated body (a cylinder WC, or a creation that failed) answers IsAwake with 0,
// keeps its matrix and ignores every operation that would need one; the stored values still change.
#include "physiclib/Wraper/PhysicEntity.h"
#include "platform/physics/PhysicsBody.h"

#include <memory>

class c_PHYSIC_WORLD_ODE;

class c_PHYSIC_OBJECT_ODE : public c_PHYSIC_OBJECT {
public:
    c_PHYSIC_OBJECT_ODE(const char* szName, int nKind, c_PHYSIC_WORLD_ODE* pWorld);
    // Releases the simulated body under the lock.
    ~c_PHYSIC_OBJECT_ODE() override;

    // Builds the body from MakeShape: density 5, the world's sleep thresholds, its own material.
    void Create() override;
    void PostStep() override;

    void Remove() override;
    void SetAwake(int bAwake) override;
    int IsAwake() override;
    void SetRestitution(float fValue) override;
    float GetRestitution() override { return m_material.fRestitution; }
    void SetDynamicFriction(float fValue) override;
    float GetDynamicFriction() override { return m_material.fDynamicFriction; }
    void SetStaticFriction(float fValue) override;
    float GetStaticFriction() override { return m_material.fStaticFriction; }
    void SetJointCollision(int bCollide) override;
    int GetJointCollision() override { return m_bJointCollision; }
    void SetPosition(const c_VECTOR& position) override;
    void SetOrientation(const c_MATRIX& orientation) override;
    void SetMatrix(const c_MATRIX& matrix) override;
    void SetLinearVelocity(const c_VECTOR& velocity) override;
    void SetAngularVelocity(const c_VECTOR& velocity) override;
    void AddImpulse(const c_VECTOR& impulse) override;
    void SetMass(float fMass) override;
    void SetBodyMass(float fMass) override;
    void SetMassCenter(const c_VECTOR& centre) override;
    void SetMassOrientation(const c_MATRIX& orientation) override;
    void ScaleLinearVelocity(float fFactor) override;
    void AddLinearVelocity(const c_VECTOR& velocity) override;
    c_MATRIX GetMatrix() override { return m_matrix; }
    void* GetActor() override { return m_pBody.get(); }
    void EnableGravity(int bEnabled) override;
    void MovePosition(const c_VECTOR& position) override;
    void MoveOrientation(const c_MATRIX& orientation) override;
    void MoveMatrix(const c_MATRIX& matrix) override;
    void SetKinematic(int bKinematic) override;
    int IsSleeping() override { return !IsAwake(); }

    // The world's SetSleepVelocities: -1 gives the engine's default.
    void SetSleepLinearVelocity(float fValue);
    void SetSleepAngularVelocity(float fValue);

    // Damping in the SDK's sense (share of velocity lost per second, v' = v (1 - d dt)); Bullet loses the
    // share b per second compounded (v' = v (1 - b)^dt), so b = 1 - e^-d keeps the decay of a second.
    void SetDamping(float fLinear, float fAngular);

    CPhysicsBody* GetBody() { return m_pBody.get(); }
    const c_VECTOR& GetMassCenter() const { return m_massCentre; }

protected:
    // The shape of the body, its place on the body and its collision group; null makes no body.
    virtual std::shared_ptr<CPhysicsShape> MakeShape(c_MATRIX& localPose, int& nGroup) = 0;
    // Outline colour: green while awake, yellow asleep.
    uint32_t OutlineColour();
    // The shape pose when it is not the identity, placed in front of the body matrix.
    c_MATRIX ShapeToWorld(const c_MATRIX& scale, const c_MATRIX& shapePose, bool bApplyShapePose) const;
    // Teleports on the first move after creation or SetKinematic(0), moves kinematically afterwards.
    void Move(const SPhysicsPose& target);

    c_PHYSIC_WORLD_ODE* m_pWorld;
    c_MATRIX m_matrix;

private:
    c_VECTOR m_massCentre = {0, 0, 0, 0};
    c_MATRIX m_massFrame;
    int m_bJointCollision = 0;
    SPhysicsMaterial m_material = {0.4f, 0.4f, 0.3f};
    std::unique_ptr<CPhysicsBody> m_pBody;
    int m_bMoved = 0;
};

class c_PHYSIC_OBJECT_SPHERE_ODE : public c_PHYSIC_OBJECT_ODE {
public:
    // Centre in x, y, z and radius in w; the body matrix is the identity at the centre.
    c_PHYSIC_OBJECT_SPHERE_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_VECTOR& sphere,
                               const c_MATRIX& shapePose);
    void DebugDraw() override;

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(c_MATRIX& localPose, int& nGroup) override;

private:
    c_VECTOR m_sphere;
    c_MATRIX m_shapePose;
};

class c_PHYSIC_OBJECT_BOX_ODE : public c_PHYSIC_OBJECT_ODE {
public:
    // Full edge lengths; collision group 3.
    c_PHYSIC_OBJECT_BOX_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_VECTOR& size,
                            const c_MATRIX& pose, const c_MATRIX& shapePose);
    void DebugDraw() override;

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(c_MATRIX& localPose, int& nGroup) override;

private:
    c_VECTOR m_size;
    c_MATRIX m_shapePose;
};

// A capsule whose axis lies along the body's z axis.
class c_PHYSIC_OBJECT_CYLINDER_ODE : public c_PHYSIC_OBJECT_ODE {
public:
    c_PHYSIC_OBJECT_CYLINDER_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, float fRadius, float fHeight,
                                 const c_MATRIX& pose, const c_MATRIX& shapePose);
    void DebugDraw() override;

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(c_MATRIX& localPose, int& nGroup) override;

private:
    float m_fRadius;
    float m_fHeight;
    c_MATRIX m_shapePose;
};

// A cylinder without collision: it keeps its data and draws its outline, and never has a body.
class c_PHYSIC_OBJECT_CYLINDER_WC_ODE : public c_PHYSIC_OBJECT_ODE {
public:
    c_PHYSIC_OBJECT_CYLINDER_WC_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, float fRadius, float fHeight,
                                    const c_MATRIX& pose, const c_MATRIX& shapePose);
    void DebugDraw() override;

protected:
    std::shared_ptr<CPhysicsShape> MakeShape(c_MATRIX& localPose, int& nGroup) override;

private:
    float m_fRadius;
    float m_fHeight;
    c_MATRIX m_shapePose;
};

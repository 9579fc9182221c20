#pragma once
// One rigid body of a physics scene over Bullet: static (never moves), dynamic (moved by the simulation)
// or kinematic (moved by its owner). The body keeps its shape alive and carries an owner pointer that
// contact reports hand back. A body belongs to one scene from AddBody to RemoveBody; it must not be
// deleted while it is in a scene.
//
// Mappings from the SDK the game was written for, made here once:
// - Materials: the SDK gives each contact the average of the two materials' frictions and restitutions;
//   the scene installs Bullet's combine callbacks to do the same. Bullet has one friction coefficient:
//   the dynamic friction is used, the static friction is kept for the getters only.
// - Sleep thresholds: the SDK's sleep velocities; -1 means the SDK's own default, 0.01 for both (its
//   squared defaults are 0.0001), not Bullet's much higher ones.
// - Wake counter: the SDK keeps an awake body awake for at least its wake counter. Bullet puts a body to
//   sleep once it has been slow for gDeactivationTime seconds, so the counter becomes a deactivation
//   time that starts that many seconds below that limit. A body seen moving gets the default counter
//   again, as in the SDK, not Bullet's whole gDeactivationTime.
// - Sleep test: Bullet compares each step's velocities with the thresholds, but a box resting on
//   triangles jitters at a few hundredths each step while going nowhere, so at the SDK's thresholds it
//   would never sleep. The test reads the velocities low-pass filtered over SLEEP_FILTER_SECONDS
//   instead: the jitter averages out, a body really moving keeps its speed. Bodies are made with the
//   SDK's energy sleep test, so a body is also slow when its kinetic energy per unit of mass stays below
//   SLEEP_ENERGY (the SDK's default): a crate in a pile that creeps a few hundredths a second, as
//   stacked solver contacts do, comes to rest instead of keeping the pile awake for a minute.
// - Sleep islands: bodies sleep and wake together with the bodies they touch (a contact within
//   touching distance), as in the SDK; Bullet's own islands join every two bodies whose bounds overlap.
// - Kinematic bodies: the SDK teleports with a set-pose and moves over the next step with a kinematic
//   move. Teleport sets the world and interpolation transforms and the motion state together, so Bullet
//   sees no motion; a kinematic move sets only the motion state, from which Bullet derives the
//   velocity of the next step. A kinematic move of a body that is not kinematic is refused, as by the SDK.
// - Collision groups: the SDK's groups 0 to 31 become one filter bit each; every group collides with
//   every other, as the SDK's group table does at start.
// - Mass centre: Bullet's body frame is its centre of mass. A body given a mass frame other than its
//   own origin moves that frame in Bullet and holds its shape in a compound at the inverse offset; the
//   pose the body answers and takes stays the shape's. As in the SDK, the inertia stays that of the
//   shape about its own origin.
// - Swept motion: a dynamic body moving more than half its smallest extent in one step is swept with a
//   sphere inside it (Bullet's continuous collision), so small fast bodies do not pass through thin or
//   solid ground between two steps.
#include "platform/physics/PhysicsShape.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <memory>

// Friction and restitution of a surface; shared by the bodies that use it (a scene's default material).
struct SPhysicsMaterial {
    float fDynamicFriction = 0.5f;
    float fStaticFriction = 0.5f;
    float fRestitution = 0.0f;
};

// How a new body starts.
struct SPhysicsBodyDesc {
    std::shared_ptr<CPhysicsShape> pShape;
    SPhysicsPose pose;
    // 0 for a static body; else the mass is the density times the shape's volume (or fMass when set).
    float fDensity = 0.0f;
    float fMass = 0.0f;
    // -1: the engine's defaults.
    float fSleepLinear = -1.0f;
    float fSleepAngular = -1.0f;
    float fLinearDamping = 0.0f;
    float fAngularDamping = 0.05f;
    float fWakeCounter = 0.4f;
    int nGroup = 0;
    // Null: the scene's default material.
    const SPhysicsMaterial* pMaterial = nullptr;
    void* pOwner = nullptr;
};

class CPhysicsBody {
public:
    explicit CPhysicsBody(const SPhysicsBodyDesc& desc);
    ~CPhysicsBody();
    CPhysicsBody(const CPhysicsBody&) = delete;
    CPhysicsBody& operator=(const CPhysicsBody&) = delete;

    bool IsDynamic() const { return m_fDynamicMass > 0; }
    void* GetOwner() const { return m_pOwner; }
    const CPhysicsShape& GetShape() const { return *m_pShape; }
    btRigidBody& GetBulletBody() { return m_body; }
    // The body's material, or the scene default it follows (null until it is in a scene).
    const SPhysicsMaterial* GetMaterial() const { return m_pMaterial; }
    void SetMaterial(const SPhysicsMaterial* pMaterial) { m_pMaterial = pMaterial; }

    // The pose of the body's shape.
    SPhysicsPose GetPose() const;
    // Teleports: no velocity results from the jump.
    void SetPose(const SPhysicsPose& pose);
    void SetPosition(float x, float y, float z);
    void SetRotation(const float r[3][3]);
    // Kinematic bodies only: the pose the body reaches over the next step; false when refused.
    bool MoveTo(const SPhysicsPose& pose);

    void GetLinearVelocity(float v[3]) const;
    void SetLinearVelocity(const float v[3]);
    void SetAngularVelocity(const float v[3]);
    // An impulse at the centre of mass; wakes the body.
    void ApplyImpulse(const float v[3]);
    // Keeps the inertia's proportions to the shape; a dynamic body's mass must stay above 0.
    void SetMass(float fMass);
    float GetMass() const;
    // The centre of mass and its axes, in world space.
    SPhysicsPose GetMassFrame() const;
    // Moves the centre of mass and its axes (world space) without moving the body; dynamic bodies only.
    // The scene must forget the body's collision pairs afterwards (CPhysicsScene::SetMassFrame).
    bool SetMassFrame(const SPhysicsPose& frame);

    bool IsSleeping() const;
    // Awake for at least fWakeCounter seconds.
    void WakeUp(float fWakeCounter);
    void PutToSleep();
    // -1 gives the engine's default for that threshold.
    void SetSleepThresholds(float fLinear, float fAngular);
    float GetSleepLinear() const { return m_body.getLinearSleepingThreshold(); }
    float GetSleepAngular() const { return m_body.getAngularSleepingThreshold(); }
    // The sleep test of one step of fSeconds, in place of Bullet's (see the head of this file): counts
    // the time the body has been slow, or gives it the default wake counter again.
    void UpdateDeactivation(float fSeconds);
    // Half the square of the filtered speeds, the turn weighted by the inertia per unit of mass.
    float FilteredKineticEnergy() const;

    // Bullet's damping: the share of velocity lost per second.
    void SetDamping(float fLinear, float fAngular) { m_body.setDamping(fLinear, fAngular); }
    void SetGravityEnabled(bool bEnabled, const btVector3& sceneGravity);
    void SetKinematic(bool bKinematic);
    bool IsKinematic() const { return m_body.isKinematicObject(); }

    int GetGroup() const { return m_nGroup; }
    // Takes effect when the body is next added to a scene.
    void SetGroup(int nGroup) { m_nGroup = nGroup & 31; }

    static constexpr float DEFAULT_SLEEP_LINEAR = 0.01f;
    static constexpr float DEFAULT_SLEEP_ANGULAR = 0.01f;
    static constexpr float DEFAULT_WAKE_COUNTER = 0.4f;
    static constexpr float SLEEP_FILTER_SECONDS = 0.2f;
    static constexpr float SLEEP_ENERGY = 0.005f;

private:
    static btRigidBody::btRigidBodyConstructionInfo MakeInfo(const SPhysicsBodyDesc& desc, btVector3& inertia);
    void EnableSweptMotion();

    std::shared_ptr<CPhysicsShape> m_pShape;
    // The shape in a compound that puts it back around a moved centre of mass; null while none is moved.
    std::shared_ptr<CPhysicsShape> m_pMassShape;
    // The mass frame in the shape's frame: Bullet's body transform is the shape's pose times this.
    btTransform m_massOffset = btTransform::getIdentity();
    // Bullet reads a kinematic body's next pose from its motion state at the start of each step.
    btDefaultMotionState m_motion;
    btVector3 m_inertia;
    // The mass a kinematic body gets back when it turns dynamic again (Bullet wants kinematic ones massless).
    float m_fDynamicMass = 0.0f;
    btRigidBody m_body;
    // What the sleep test reads (UpdateDeactivation).
    btVector3 m_filteredLinear{0, 0, 0};
    btVector3 m_filteredAngular{0, 0, 0};
    const SPhysicsMaterial* m_pMaterial;
    void* m_pOwner;
    int m_nGroup;
};

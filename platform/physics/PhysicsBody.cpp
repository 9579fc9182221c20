/*
 * Wraps one Bullet rigid body and keeps two frames for it: the pose of the shape, which callers
 * set and get, and the centre-of-mass transform that Bullet moves. m_massOffset links them (mass
 * transform = pose * m_massOffset), and GetPose, SetPose and MoveTo convert through it. Mass and
 * inertia come from the description; m_fDynamicMass and m_inertia keep them while the body is
 * kinematic. Rest is judged from velocities smoothed in UpdateDeactivation, which drives Bullet's
 * deactivation timer.
 */
#include "platform/physics/PhysicsBody.h"

#include <BulletDynamics/Dynamics/btDynamicsWorld.h>

#include <algorithm>

namespace {

float SleepOrDefault(float fValue, float fDefault)
{
    return fValue < 0 ? fDefault : fValue;
}

} // namespace

btRigidBody::btRigidBodyConstructionInfo CPhysicsBody::MakeInfo(const SPhysicsBodyDesc& desc, btVector3& inertia)
{
    // An explicit mass wins over density: density 2 and volume 3 give 6 only while fMass is 0 or
    // less. With neither, the mass stays 0, which makes the body static to Bullet.
    float fMass = 0.0f;
    if (desc.fDensity > 0 || desc.fMass > 0)
        fMass = desc.fMass > 0 ? desc.fMass : desc.fDensity * desc.pShape->GetVolume();
    inertia.setValue(0, 0, 0);
    if (fMass > 0)
        desc.pShape->GetShape()->calculateLocalInertia(fMass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(fMass, nullptr, desc.pShape->GetShape(), inertia);
    info.m_startWorldTransform = PoseToTransform(desc.pose);
    info.m_linearDamping = desc.fLinearDamping;
    info.m_angularDamping = desc.fAngularDamping;
    info.m_linearSleepingThreshold = SleepOrDefault(desc.fSleepLinear, DEFAULT_SLEEP_LINEAR);
    info.m_angularSleepingThreshold = SleepOrDefault(desc.fSleepAngular, DEFAULT_SLEEP_ANGULAR);
    return info;
}

CPhysicsBody::CPhysicsBody(const SPhysicsBodyDesc& desc)
    : m_pShape(desc.pShape), m_motion(PoseToTransform(desc.pose)), m_body(MakeInfo(desc, m_inertia)), m_pMaterial(desc.pMaterial), m_pOwner(desc.pOwner),
      m_nGroup(desc.nGroup & 31)
{
    m_body.setUserPointer(this);
    m_body.setMotionState(&m_motion);
    m_fDynamicMass = GetMass();
    if (m_body.getInvMass() > 0) {
        WakeUp(desc.fWakeCounter);
        EnableSweptMotion();
    }
}

void CPhysicsBody::EnableSweptMotion()
{
    btVector3 aabbMin, aabbMax;
    m_pShape->GetShape()->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
    // For a bounding box of 2 x 1 x 4 the half sizes are 1, 0.5 and 2, so sweeping starts when a
    // step moves the body more than 0.5, with a sphere of radius 0.45.
    const btVector3 half = 0.5f * (aabbMax - aabbMin);
    const float fSmallest = half[half.minAxis()];
    m_body.setCcdMotionThreshold(fSmallest);
    m_body.setCcdSweptSphereRadius(0.9f * fSmallest);
}

CPhysicsBody::~CPhysicsBody() = default;

SPhysicsPose CPhysicsBody::GetPose() const
{
    return TransformToPose(m_body.getWorldTransform() * m_massOffset.inverse());
}

void CPhysicsBody::SetPose(const SPhysicsPose& pose)
{
    const btTransform transform = PoseToTransform(pose) * m_massOffset;
    // All three are set: Bullet fills the motion state from the interpolation transform and reads
    // it back for a kinematic body, so a stale copy would undo the jump.
    m_body.setWorldTransform(transform);
    m_body.setInterpolationWorldTransform(transform);
    m_motion.setWorldTransform(transform);
    if (m_body.getBroadphaseHandle())
        m_body.activate();
}

void CPhysicsBody::SetPosition(float x, float y, float z)
{
    SPhysicsPose pose = GetPose();
    pose.t[0] = x;
    pose.t[1] = y;
    pose.t[2] = z;
    SetPose(pose);
}

void CPhysicsBody::SetRotation(const float r[3][3])
{
    SPhysicsPose pose = GetPose();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            pose.r[i][j] = r[i][j];
    SetPose(pose);
}

bool CPhysicsBody::MoveTo(const SPhysicsPose& pose)
{
    if (!IsKinematic())
        return false;
    // Only the motion state changes here. Bullet reads it at the next step and derives the body's
    // velocity from the distance, which lets it push others; SetPose moves the body at once,
    // without such a velocity.
    m_motion.setWorldTransform(PoseToTransform(pose) * m_massOffset);
    return true;
}

void CPhysicsBody::GetLinearVelocity(float v[3]) const
{
    const btVector3& velocity = m_body.getLinearVelocity();
    v[0] = velocity.x();
    v[1] = velocity.y();
    v[2] = velocity.z();
}

void CPhysicsBody::SetLinearVelocity(const float v[3])
{
    m_body.setLinearVelocity(btVector3(v[0], v[1], v[2]));
}

void CPhysicsBody::SetAngularVelocity(const float v[3])
{
    m_body.setAngularVelocity(btVector3(v[0], v[1], v[2]));
}

void CPhysicsBody::ApplyImpulse(const float v[3])
{
    m_body.applyCentralImpulse(btVector3(v[0], v[1], v[2]));
    m_body.activate(true);
}

void CPhysicsBody::SetMass(float fMass)
{
    if (fMass <= 0 || IsKinematic() || m_body.getInvMass() <= 0)
        return;
    m_pShape->GetShape()->calculateLocalInertia(fMass, m_inertia);
    m_body.setMassProps(fMass, m_inertia);
    m_body.updateInertiaTensor();
    m_fDynamicMass = fMass;
}

float CPhysicsBody::GetMass() const
{
    return m_body.getInvMass() > 0 ? 1.0f / m_body.getInvMass() : 0.0f;
}

SPhysicsPose CPhysicsBody::GetMassFrame() const
{
    return TransformToPose(m_body.getWorldTransform());
}

bool CPhysicsBody::SetMassFrame(const SPhysicsPose& frame)
{
    if (!IsDynamic())
        return false;
    const btTransform massTransform = PoseToTransform(frame);
    // Found with the old offset, before that is replaced, so that the shape stays where it is.
    // With the shape at x = 10 and the frame at x = 11, unrotated, the offset becomes 1 and the
    // shape sits at -1 in the compound: GetPose still gives 10.
    const btTransform shapeTransform = m_body.getWorldTransform() * m_massOffset.inverse();
    m_massOffset = shapeTransform.inverse() * massTransform;
    m_pMassShape = CPhysicsShape::Compound({m_pShape}, {TransformToPose(m_massOffset.inverse())});
    // Bullet stores a plain pointer, so m_pMassShape has to keep the compound alive.
    m_body.setCollisionShape(m_pMassShape->GetShape());
    m_body.setCenterOfMassTransform(massTransform);
    m_motion.setWorldTransform(massTransform);
    return true;
}

bool CPhysicsBody::IsSleeping() const
{
    const int nState = m_body.getActivationState();
    return nState == ISLAND_SLEEPING || nState == DISABLE_SIMULATION;
}

void CPhysicsBody::WakeUp(float fWakeCounter)
{
    if (IsKinematic())
        return;
    m_body.forceActivationState(ACTIVE_TAG);
    // Bullet's timer counts up to gDeactivationTime, so this leaves fWakeCounter seconds of rest
    // before sleep: with its default of 2 s, a counter of 0.4 starts the timer at 1.6.
    m_body.setDeactivationTime(gDeactivationTime - fWakeCounter);
}

void CPhysicsBody::PutToSleep()
{
    if (IsKinematic())
        return;
    m_body.setLinearVelocity(btVector3(0, 0, 0));
    m_body.setAngularVelocity(btVector3(0, 0, 0));
    m_body.forceActivationState(ISLAND_SLEEPING);
}

float CPhysicsBody::FilteredKineticEnergy() const
{
    const float fInverseMass = m_body.getInvMass();
    // The spin is turned into body axes, where the inertia is diagonal. The result is energy per
    // unit of mass: a speed of 0.2 without spin gives 0.02.
    const btVector3 spin = m_body.getWorldTransform().getBasis().transpose() * m_filteredAngular;
    const btVector3 inertia = m_body.getLocalInertia();
    const float fTurn = inertia.x() * spin.x() * spin.x() + inertia.y() * spin.y() * spin.y() +
                        inertia.z() * spin.z() * spin.z();
    return 0.5f * (m_filteredLinear.length2() + fTurn * fInverseMass);
}

void CPhysicsBody::UpdateDeactivation(float fSeconds)
{
    const int nState = m_body.getActivationState();
    if (nState == ISLAND_SLEEPING || nState == DISABLE_DEACTIVATION) {
        m_filteredLinear.setZero();
        m_filteredAngular.setZero();
        return;
    }
    // Moves the filtered velocities part of the way to the current ones, so a dip or spike of one
    // short step counts little; the cap at 1 keeps a long step from overshooting.
    const float fShare = std::min(1.0f, fSeconds / SLEEP_FILTER_SECONDS);
    m_filteredLinear += fShare * (m_body.getLinearVelocity() - m_filteredLinear);
    m_filteredAngular += fShare * (m_body.getAngularVelocity() - m_filteredAngular);
    const float fLinear = GetSleepLinear();
    const float fAngular = GetSleepAngular();
    if ((m_filteredLinear.length2() < fLinear * fLinear && m_filteredAngular.length2() < fAngular * fAngular) ||
        FilteredKineticEnergy() < SLEEP_ENERGY) {
        m_body.setDeactivationTime(m_body.getDeactivationTime() + fSeconds);
        return;
    }
    // Motion takes back rest time until at least DEFAULT_WAKE_COUNTER is left; min keeps a longer
    // wake time given by WakeUp.
    m_body.setDeactivationTime(std::min(m_body.getDeactivationTime(), gDeactivationTime - DEFAULT_WAKE_COUNTER));
    m_body.setActivationState(ACTIVE_TAG);
}

void CPhysicsBody::SetSleepThresholds(float fLinear, float fAngular)
{
    m_body.setSleepingThresholds(SleepOrDefault(fLinear, DEFAULT_SLEEP_LINEAR),
                                 SleepOrDefault(fAngular, DEFAULT_SLEEP_ANGULAR));
}

void CPhysicsBody::SetGravityEnabled(bool bEnabled, const btVector3& sceneGravity)
{
    int nFlags = m_body.getFlags();
    if (bEnabled)
        nFlags &= ~BT_DISABLE_WORLD_GRAVITY;
    else
        nFlags |= BT_DISABLE_WORLD_GRAVITY;
    // The flag keeps the world from setting its own gravity on the body when it is added;
    // setGravity acts at once.
    m_body.setFlags(nFlags);
    m_body.setGravity(bEnabled ? sceneGravity : btVector3(0, 0, 0));
}

void CPhysicsBody::SetKinematic(bool bKinematic)
{
    if (bKinematic == IsKinematic())
        return;
    if (bKinematic) {
        m_body.setCollisionFlags(m_body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        m_body.setMassProps(0, btVector3(0, 0, 0));
        m_body.setLinearVelocity(btVector3(0, 0, 0));
        m_body.setAngularVelocity(btVector3(0, 0, 0));
        // Bullet moves a kinematic body only while it is active.
        m_body.forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    m_body.setCollisionFlags(m_body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Both values were left untouched above, and SetMass ignores kinematic bodies, so the former
    // mass returns; it is 0 for a body made without mass, which becomes static again.
    m_body.setMassProps(m_fDynamicMass, m_inertia);
    m_body.updateInertiaTensor();
    m_body.forceActivationState(ACTIVE_TAG);
    m_body.setLinearVelocity(btVector3(0, 0, 0));
    m_body.setAngularVelocity(btVector3(0, 0, 0));
}

/*
 * Turns a joint description into a configured Bullet constraint with six axes and ties that
 * constraint's stay in the scene to the life of one object. The global setters and the getter work
 * on the description alone, converting between world space and the frames stored per body, so a
 * setter must run before Create to affect the joint. Create moves the frames into Bullet's
 * mass-centred ones, configures the axes by kind, wakes the bodies and hands the constraint to the
 * scene. The configuring routines express locked, limited and free axes through one pair of limits
 * per axis.
 */
#include "platform/physics/PhysicsJoint.h"

#include "platform/physics/PhysicsScene.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

namespace {

// Bullet's y rotation is an Euler angle that turns over at a quarter turn.
constexpr float MAX_SWING1 = 1.5533f;  // 89 degrees

// Bullet takes a lower limit above the upper as "free".
constexpr float FREE_LOW = 1.0f;
constexpr float FREE_HIGH = -1.0f;

// A null body gives the identity, so for the fixed world a stored frame and its world frame are
// the same and callers need no special case.
btTransform WorldPose(const CPhysicsBody* pBody)
{
    return pBody ? PoseToTransform(pBody->GetPose()) : btTransform::getIdentity();
}

// The frame in the Bullet body's own frame, which is its centre of mass rather than its pose.
btTransform BulletFrame(CPhysicsBody* pBody, const SPhysicsPose& frame)
{
    if (!pBody)
        return PoseToTransform(frame);
    // Maps pose space to mass space. With an unrotated body whose mass centre lies 1 above its
    // pose origin, a frame at the pose origin comes out at z = -1.
    const btTransform poseToMass = pBody->GetBulletBody().getWorldTransform().inverse() * WorldPose(pBody);
    return poseToMass * PoseToTransform(frame);
}

// The pair encodes the state: equal values lock the axis, low below high limits it, and low above
// high frees it.
void SetAxis(btGeneric6DofSpring2Constraint& c, int nAxis, float fLow, float fHigh)
{
    c.setLimit(nAxis, fLow, fHigh);
}

void SetSpring(btGeneric6DofSpring2Constraint& c, int nAxis, const SPhysicsJointSpring& spring)
{
    // A disabled spring leaves the axis as it is, so it does not undo one that an earlier call
    // enabled.
    if (!spring.bEnabled)
        return;
    c.enableSpring(nAxis, true);
    c.setStiffness(nAxis, spring.fSpring);
    c.setDamping(nAxis, spring.fDamper);
    c.setEquilibriumPoint(nAxis, spring.fTarget);
}

// Limits of one degree of freedom (0-2 linear, 3-5 angular) by its motion state.
void SetMotion(btGeneric6DofSpring2Constraint& c, int nAxis, int nMotion, float fLow, float fHigh, float fBounce)
{
    // Any value other than locked or limited ends up free. The bounce is set for a limited axis
    // alone.
    if (nMotion == JOINT_MOTION_LOCKED)
        SetAxis(c, nAxis, 0.0f, 0.0f);
    else if (nMotion == JOINT_MOTION_LIMITED) {
        SetAxis(c, nAxis, fLow, fHigh);
        c.setBounce(nAxis, fBounce);
    } else
        SetAxis(c, nAxis, FREE_LOW, FREE_HIGH);
}

void ConfigureBall(btGeneric6DofSpring2Constraint& c, const SPhysicsJointDesc& desc)
{
    for (int i = 0; i < 3; ++i)
        SetAxis(c, i, 0.0f, 0.0f);
    for (int i = 3; i < 6; ++i)
        SetAxis(c, i, FREE_LOW, FREE_HIGH);
    // The order decides which spring wins. Springs on one axis replace each other instead of
    // adding up, so an enabled joint spring, set last, overrides the twist and swing springs.
    SetSpring(c, 3, desc.twistSpring);
    SetSpring(c, 4, desc.swingSpring);
    SetSpring(c, 5, desc.swingSpring);
    for (int i = 3; i < 6; ++i)
        SetSpring(c, i, desc.jointSpring);
}

void ConfigureHinge(btGeneric6DofSpring2Constraint& c, const SPhysicsJointDesc& desc)
{
    for (int i = 0; i < 6; ++i)
        SetAxis(c, i, 0.0f, 0.0f);
    if (desc.bHingeLimited) {
        SetAxis(c, 3, desc.hingeLow.fValue, desc.hingeHigh.fValue);
        // The axis has one bounce for both ends, so the two restitutions are averaged: 0.2 and 0.6
        // give 0.4.
        c.setBounce(3, 0.5f * (desc.hingeLow.fRestitution + desc.hingeHigh.fRestitution));
    } else
        SetAxis(c, 3, FREE_LOW, FREE_HIGH);
    SetSpring(c, 3, desc.hingeSpring);
}

void ConfigureSlide(btGeneric6DofSpring2Constraint& c)
{
    for (int i = 0; i < 6; ++i)
        SetAxis(c, i, 0.0f, 0.0f);
    SetAxis(c, 0, FREE_LOW, FREE_HIGH);
    SetAxis(c, 3, FREE_LOW, FREE_HIGH);
}

void ConfigureDof6(btGeneric6DofSpring2Constraint& c, const SPhysicsJointDesc& desc)
{
    // One distance serves both directions: 2 allows -2 to 2 along a limited axis. It must not be
    // negative, because swapped ends would read as free.
    const float fLinear = desc.linearLimit.fValue;
    for (int i = 0; i < 3; ++i)
        SetMotion(c, i, desc.anMotion[i], -fLinear, fLinear, desc.linearLimit.fRestitution);
    SetMotion(c, 3, desc.anMotion[3], desc.twistLow.fValue, desc.twistHigh.fValue,
              0.5f * (desc.twistLow.fRestitution + desc.twistHigh.fRestitution));
    // The sign is dropped and the size capped: -0.5 becomes 0.5, and 2.0 becomes 1.5533. This
    // matters only when the axis is limited, since SetMotion ignores the range otherwise.
    const float fSwing1 = std::min(std::fabs(desc.swing1Limit.fValue), MAX_SWING1);
    SetMotion(c, 4, desc.anMotion[4], -fSwing1, fSwing1, desc.swing1Limit.fRestitution);
    const float fSwing2 = std::fabs(desc.swing2Limit.fValue);
    SetMotion(c, 5, desc.anMotion[5], -fSwing2, fSwing2, desc.swing2Limit.fRestitution);
}

// Any unit vector perpendicular to v (v of unit length).
btVector3 Perpendicular(const btVector3& v)
{
    // The helper vector must not be nearly parallel to v, or the cross product would be too short
    // to normalize. For v = (0, 0, 1) the x axis is taken and the result is (0, -1, 0).
    const btVector3 other = std::fabs(v.z()) < 0.9f ? btVector3(0, 0, 1) : btVector3(1, 0, 0);
    return other.cross(v).normalized();
}

} // namespace

void SetJointGlobalAnchor(SPhysicsJointDesc& desc, float x, float y, float z)
{
    for (int i = 0; i < 2; ++i) {
        // Each body's inverse pose turns the same world point into that body's own coordinates, so
        // both anchors coincide at the current poses.
        const btVector3 local = WorldPose(desc.apBodies[i]).inverse() * btVector3(x, y, z);
        for (int k = 0; k < 3; ++k)
            desc.aFrames[i].t[k] = local[k];
    }
}

void SetJointGlobalAxis(SPhysicsJointDesc& desc, float x, float y, float z)
{
    btVector3 axis(x, y, z);
    if (axis.length2() <= 0.0f)
        return;
    axis.normalize();
    const btVector3 normal = Perpendicular(axis);
    const btVector3 binormal = axis.cross(normal);
    btMatrix3x3 worldBasis;
    // setValue takes its numbers row by row, so axis, normal and binormal become the columns, with
    // the joint axis as x.
    worldBasis.setValue(axis.x(), normal.x(), binormal.x(), axis.y(), normal.y(), binormal.y(), axis.z(),
                        normal.z(), binormal.z());
    for (int i = 0; i < 2; ++i) {
        // The transpose of a rotation is its inverse. Both frames receive the same world
        // orientation, so the joint's angles are zero at the current poses.
        const btMatrix3x3 local = WorldPose(desc.apBodies[i]).getBasis().transpose() * worldBasis;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                desc.aFrames[i].r[r][c] = local[r][c];
    }
}

void GetJointGlobalFrame(const SPhysicsJointDesc& desc, float afAnchor[3], float afAxis[3])
{
    const btTransform world = WorldPose(desc.apBodies[0]) * PoseToTransform(desc.aFrames[0]);
    const btVector3 axis = world.getBasis().getColumn(0);
    for (int k = 0; k < 3; ++k) {
        afAnchor[k] = world.getOrigin()[k];
        afAxis[k] = axis[k];
    }
}

std::unique_ptr<CPhysicsJoint> CPhysicsJoint::Create(CPhysicsScene& scene, const SPhysicsJointDesc& desc)
{
    CPhysicsBody* pA = desc.apBodies[0];
    CPhysicsBody* pB = desc.apBodies[1];
    if (!pA && !pB)
        return nullptr;
    // Bullet wants a body first; the fixed world stands in for the missing one.
    std::unique_ptr<btGeneric6DofSpring2Constraint> pConstraint;
    // When just the first body is given, it becomes Bullet's second one and the frames swap along
    // with it. The world's frame is used unconverted, as it is already in world space.
    if (pA && pB)
        pConstraint = std::make_unique<btGeneric6DofSpring2Constraint>(
            pA->GetBulletBody(), pB->GetBulletBody(), BulletFrame(pA, desc.aFrames[0]), BulletFrame(pB, desc.aFrames[1]));
    else if (pA)
        pConstraint = std::make_unique<btGeneric6DofSpring2Constraint>(
            btTypedConstraint::getFixedBody(), pA->GetBulletBody(), PoseToTransform(desc.aFrames[1]),
            BulletFrame(pA, desc.aFrames[0]));
    else
        pConstraint = std::make_unique<btGeneric6DofSpring2Constraint>(
            btTypedConstraint::getFixedBody(), pB->GetBulletBody(), PoseToTransform(desc.aFrames[0]),
            BulletFrame(pB, desc.aFrames[1]));
    switch (desc.eKind) {
    case EPhysicsJointKind::BALL: ConfigureBall(*pConstraint, desc); break;
    case EPhysicsJointKind::FIXED:
        for (int i = 0; i < 6; ++i)
            SetAxis(*pConstraint, i, 0.0f, 0.0f);
        break;
    case EPhysicsJointKind::HINGE: ConfigureHinge(*pConstraint, desc); break;
    case EPhysicsJointKind::SLIDE: ConfigureSlide(*pConstraint); break;
    case EPhysicsJointKind::DOF6: ConfigureDof6(*pConstraint, desc); break;
    }
    // A changed joint must move bodies that were resting under the old one.
    for (CPhysicsBody* pBody : desc.apBodies)
        if (pBody)
            pBody->GetBulletBody().activate(true);
    // The constraint enters the scene fully configured, and the joint object made next is what
    // takes it out again.
    scene.AddConstraint(*pConstraint, desc.bCollide);
    return std::unique_ptr<CPhysicsJoint>(new CPhysicsJoint(scene, std::move(pConstraint)));
}

CPhysicsJoint::CPhysicsJoint(CPhysicsScene& scene, std::unique_ptr<btGeneric6DofSpring2Constraint> pConstraint)
    : m_scene(scene), m_pConstraint(std::move(pConstraint))
{
}

CPhysicsJoint::~CPhysicsJoint()
{
    // Runs before the members are destroyed, so the world has let go of the constraint by the time
    // its memory is freed.
    m_scene.RemoveConstraint(*m_pConstraint);
}

void CPhysicsJoint::GetAngles(float afAngles[3])
{
    // Recomputes the angles from the bodies' present transforms instead of relying on what the
    // solver last prepared.
    m_pConstraint->calculateTransforms();
    for (int i = 0; i < 3; ++i)
        afAngles[i] = m_pConstraint->getAngle(i);
}

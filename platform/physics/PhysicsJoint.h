#pragma once
// A joint between two bodies of one physics scene, or between one body and the fixed world, over
// Bullet. The joint is made from a complete description (SPhysicsJointDesc) and is never changed in
// place: its owner edits the description and makes the joint anew, as the SDK the game was written for
// did with its joint descriptions. A joint must be destroyed before either of its bodies.
//
// Mappings from the SDK, made here once. Every kind is one btGeneric6DofSpring2Constraint between two
// joint frames; a frame's x axis is the joint axis (the SDK's twist axis), its y axis the normal:
// - ball: position locked, rotation free; the twist spring drives the x rotation, the swing spring y
//   and z, the joint spring all three.
// - fixed: everything locked.
// - hinge (revolute): rotation about x only, limited to [low, high] while the limit is on; its spring
//   drives x. A limit's restitution is the bounce of that axis.
// - slide (cylindrical): moves along and turns about x.
// - six degrees of freedom: each of x, y, z, twist (x), swing 1 (y) and swing 2 (z) locked, limited or
//   free. The linear limit is a distance along each limited axis, the twist limit the pair [low, high],
//   the swing limits symmetric about 0. Bullet's y rotation (swing 1) cannot pass a quarter turn, so its
//   limit is held below that.
// - Limit springs and dampings are kept in the description; Bullet's limits are hard stops, so they do
//   not change the simulation.
// - Breaking forces are infinite, as the SDK's defaults are.
#include "platform/physics/PhysicsBody.h"

#include <memory>

class CPhysicsScene;
class btGeneric6DofSpring2Constraint;

enum class EPhysicsJointKind { BALL, FIXED, HINGE, SLIDE, DOF6 };

// Motion of one degree of freedom of a six-degree-of-freedom joint.
enum EPhysicsJointMotion { JOINT_MOTION_LOCKED = 0, JOINT_MOTION_LIMITED = 1, JOINT_MOTION_FREE = 2 };

struct SPhysicsJointLimit {
    float fValue = 0.0f;
    float fRestitution = 0.0f;
    float fSpring = 0.0f;
    float fDamping = 0.0f;
};

struct SPhysicsJointSpring {
    bool bEnabled = false;
    float fSpring = 0.0f;
    float fDamper = 0.0f;
    float fTarget = 0.0f;
};

struct SPhysicsJointDesc {
    EPhysicsJointKind eKind = EPhysicsJointKind::BALL;
    // Null for the fixed world.
    CPhysicsBody* apBodies[2] = {nullptr, nullptr};
    // The joint frame in each body's pose frame (in world space for the fixed world).
    SPhysicsPose aFrames[2];
    bool bCollide = false;

    // Hinge.
    bool bHingeLimited = false;
    SPhysicsJointLimit hingeLow;
    SPhysicsJointLimit hingeHigh;
    SPhysicsJointSpring hingeSpring;
    // Ball.
    SPhysicsJointSpring twistSpring;
    SPhysicsJointSpring swingSpring;
    SPhysicsJointSpring jointSpring;
    // Six degrees of freedom: x, y, z, twist, swing 1, swing 2.
    int anMotion[6] = {JOINT_MOTION_FREE, JOINT_MOTION_FREE, JOINT_MOTION_FREE,
                       JOINT_MOTION_FREE, JOINT_MOTION_FREE, JOINT_MOTION_FREE};
    SPhysicsJointLimit linearLimit;
    SPhysicsJointLimit twistLow;
    SPhysicsJointLimit twistHigh;
    SPhysicsJointLimit swing1Limit;
    SPhysicsJointLimit swing2Limit;
};

// Places both frames of the description at a world anchor, keeping their axes (the bodies' current
// poses give the frames).
void SetJointGlobalAnchor(SPhysicsJointDesc& desc, float x, float y, float z);
// Turns both frames so that their x axis is the world axis, keeping their anchors; an axis of length 0
// changes nothing.
void SetJointGlobalAxis(SPhysicsJointDesc& desc, float x, float y, float z);
// The world anchor and axis of the first frame.
void GetJointGlobalFrame(const SPhysicsJointDesc& desc, float afAnchor[3], float afAxis[3]);

class CPhysicsJoint {
public:
    // Null when neither body is given (the SDK made no joint then).
    static std::unique_ptr<CPhysicsJoint> Create(CPhysicsScene& scene, const SPhysicsJointDesc& desc);
    // Takes the joint out of its scene.
    ~CPhysicsJoint();
    CPhysicsJoint(const CPhysicsJoint&) = delete;
    CPhysicsJoint& operator=(const CPhysicsJoint&) = delete;

    // The rotation of body 2's frame relative to body 1's about the frame's x, y and z axes (radians,
    // Bullet's x-y-z angles), as of the last step.
    void GetAngles(float afAngles[3]);

private:
    CPhysicsJoint(CPhysicsScene& scene, std::unique_ptr<btGeneric6DofSpring2Constraint> pConstraint);

    CPhysicsScene& m_scene;
    std::unique_ptr<btGeneric6DofSpring2Constraint> m_pConstraint;
};

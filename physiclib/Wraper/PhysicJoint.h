#pragma once
// The joint kinds as callers see them: each adds its own setters to c_PHYSIC_JOINT (PhysicEntity.h).
// Angles are radians. A world makes joints by name (CreateBallJoint ...) and owns them.
#include "physiclib/Wraper/PhysicEntity.h"

// Motion states of the six-degree-of-freedom joint.
constexpr int PHYSIC_MOTION_LOCKED = 0;
constexpr int PHYSIC_MOTION_LIMITED = 1;
constexpr int PHYSIC_MOTION_FREE = 2;

class c_PHYSIC_JOINT_BALL : public c_PHYSIC_JOINT {
public:
    using c_PHYSIC_JOINT::c_PHYSIC_JOINT;
    virtual void SetGlobalAnchor(float x, float y, float z) = 0;
    // A spring above 0.0001 switches it on, any other switches it off.
    virtual void SetTwistSpring(float fSpring, float fDamper, float fTarget) = 0;
    virtual void SetSwingSpring(float fSpring, float fDamper, float fTarget) = 0;
    virtual void SetJointSpring(float fSpring, float fDamper, float fTarget) = 0;
};

class c_PHYSIC_JOINT_FIXED : public c_PHYSIC_JOINT {
public:
    using c_PHYSIC_JOINT::c_PHYSIC_JOINT;
};

class c_PHYSIC_JOINT_HINGE : public c_PHYSIC_JOINT {
public:
    using c_PHYSIC_JOINT::c_PHYSIC_JOINT;
    virtual void SetGlobalAxis(float x, float y, float z) = 0;
    virtual void SetGlobalAnchor(float x, float y, float z) = 0;
    // Takes one value and changes nothing.
    virtual void SetUnused(int32_t nValue) = 0;
    // The limit is on while the low value is below 0 or the high value above 0.
    virtual void SetLowLimit(float fAngle, float fRestitution) = 0;
    virtual void SetHighLimit(float fAngle, float fRestitution) = 0;
    virtual void SetSpring(float fSpring, float fDamper, float fTarget) = 0;
};

class c_PHYSIC_JOINT_SLIDE : public c_PHYSIC_JOINT {
public:
    using c_PHYSIC_JOINT::c_PHYSIC_JOINT;
    virtual void SetGlobalAxis(float x, float y, float z) = 0;
    virtual void SetGlobalAnchor(float x, float y, float z) = 0;
    // These three change nothing.
    virtual void SetUnused(int32_t nValue) = 0;
    virtual void SetLowLimit(float fValue, float fRestitution) = 0;
    virtual void SetHighLimit(float fValue, float fRestitution) = 0;
};

class c_PHYSIC_JOINT_DOF6 : public c_PHYSIC_JOINT {
public:
    using c_PHYSIC_JOINT::c_PHYSIC_JOINT;
    virtual void SetGlobalAnchor(float x, float y, float z) = 0;
    virtual void SetGlobalAxis(float x, float y, float z) = 0;
    // Motion of x, y, z, twist, swing 1, swing 2 (axis 0-5): locked, limited or free; any other value
    // is reported and locks.
    virtual void SetMotion(int nAxis, int nMotion) = 0;
    // Limit block 0-4 (linear, twist low, twist high, swing 1, swing 2), field 0-3 (value, restitution,
    // damping, spring).
    virtual void SetLimitField(int nBlock, int nField, float fValue) = 0;
};

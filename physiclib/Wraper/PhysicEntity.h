#pragma once
// The nodes of a physics world as callers see them: the entity base with its kind code and name, and the
// abstract body and joint interfaces derived from it. Every node is made and owned by its world
// (PhysicWorld.h); callers remove nodes through Remove and never delete them.
#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/StringA.h"

// Kind codes: 1-6 dynamic bodies, 7-15 static bodies, 16-20 joints, 21 cloth.
enum EPhysicEntityKind {
    PHYSIC_SPHERE = 1,
    PHYSIC_BOX = 2,
    PHYSIC_CYLINDER = 3,
    PHYSIC_CYLINDER_WC = 4,
    PHYSIC_TRIMESH = 5,
    PHYSIC_CONVEX_HULL = 6,
    PHYSIC_STATIC_PLANE = 7,
    PHYSIC_STATIC_SPHERE = 8,
    PHYSIC_STATIC_BOX = 9,
    PHYSIC_STATIC_CYLINDER = 10,
    PHYSIC_STATIC_CYLINDER_WC = 11,
    PHYSIC_STATIC_TRIMESH = 12,
    PHYSIC_STATIC_HFIELD = 13,
    PHYSIC_STATIC_CONVEX_HULL = 14,
    PHYSIC_STATIC_BOXGRID = 15,
    PHYSIC_JOINT_BALL = 16,
    PHYSIC_JOINT_FIXED = 17,
    PHYSIC_JOINT_HINGE = 18,
    PHYSIC_JOINT_SLIDE = 19,
    PHYSIC_JOINT_DOF6 = 20,
    PHYSIC_CLOTH = 21,
};

inline bool IsDynamicBodyKind(int nKind)
{
    return nKind >= PHYSIC_SPHERE && nKind <= PHYSIC_CONVEX_HULL;
}
inline bool IsJointKind(int nKind)
{
    return nKind >= PHYSIC_JOINT_BALL && nKind <= PHYSIC_JOINT_DOF6;
}

class c_PHYSIC_ENTITY {
public:
    // Copies the name (none when null).
    c_PHYSIC_ENTITY(const char* szName, int nKind);

    // Builds the node's simulated object; the world calls it once, right after listing the node.
    virtual void Create() = 0;
    // After every step, in node-list order: dynamic bodies take their simulated pose.
    virtual void PostStep() = 0;
    // Adds the node's outline to the physics debug lines.
    virtual void DebugDraw() = 0;
    // Releases the simulated object under the physics lock; does not unlink the node.
    virtual ~c_PHYSIC_ENTITY() = default;

    // The name's characters, or null when the name is empty.
    const char* GetName() const { return m_strName.IsEmpty() ? nullptr : m_strName.GetText(); }

    const int m_nKind;

private:
    CSStringA m_strName;
};

// A dynamic body (kinds 1-6).
class c_PHYSIC_OBJECT : public c_PHYSIC_ENTITY {
public:
    using c_PHYSIC_ENTITY::c_PHYSIC_ENTITY;

    // Asks the world to remove this node: joints using it are detached, then it is deleted.
    virtual void Remove() = 0;
    virtual void SetAwake(int bAwake) = 0;
    virtual int IsAwake() = 0;
    virtual void SetRestitution(float fValue) = 0;
    virtual float GetRestitution() = 0;
    virtual void SetDynamicFriction(float fValue) = 0;
    virtual float GetDynamicFriction() = 0;
    virtual void SetStaticFriction(float fValue) = 0;
    virtual float GetStaticFriction() = 0;
    virtual void SetJointCollision(int bCollide) = 0;
    virtual int GetJointCollision() = 0;
    virtual void SetPosition(const c_VECTOR& position) = 0;
    virtual void SetOrientation(const c_MATRIX& orientation) = 0;
    virtual void SetMatrix(const c_MATRIX& matrix) = 0;
    virtual void SetLinearVelocity(const c_VECTOR& velocity) = 0;
    virtual void SetAngularVelocity(const c_VECTOR& velocity) = 0;
    virtual void AddImpulse(const c_VECTOR& impulse) = 0;
    virtual void SetMass(float fMass) = 0;
    virtual void SetBodyMass(float fMass) = 0;
    virtual void SetMassCenter(const c_VECTOR& centre) = 0;
    virtual void SetMassOrientation(const c_MATRIX& orientation) = 0;
    virtual void ScaleLinearVelocity(float fFactor) = 0;
    virtual void AddLinearVelocity(const c_VECTOR& velocity) = 0;
    // The pose of the last step or setter; no lock.
    virtual c_MATRIX GetMatrix() = 0;
    virtual void* GetActor() = 0;
    virtual void EnableGravity(int bEnabled) = 0;
    // The first call teleports, later calls move kinematically over the next step.
    virtual void MovePosition(const c_VECTOR& position) = 0;
    virtual void MoveOrientation(const c_MATRIX& orientation) = 0;
    virtual void MoveMatrix(const c_MATRIX& matrix) = 0;
    virtual void SetKinematic(int bKinematic) = 0;
    virtual int IsSleeping() = 0;
};

// A static body (kinds 7-15).
class c_PHYSIC_OBJECT_STATIC : public c_PHYSIC_ENTITY {
public:
    using c_PHYSIC_ENTITY::c_PHYSIC_ENTITY;

    // Asks the world to remove this node.
    virtual void Remove() = 0;
};

// A static height field (kind 13) with its own material and pose.
class c_PHYSIC_OBJECT_STATIC_HFIELD : public c_PHYSIC_OBJECT_STATIC {
public:
    using c_PHYSIC_OBJECT_STATIC::c_PHYSIC_OBJECT_STATIC;

    virtual void UpdateHeights(const float* pHeights, int nColumns, int nRows) = 0;
    virtual void SetMatrix(const c_MATRIX& matrix) = 0;
    virtual void SetRestitution(float fValue) = 0;
    virtual float GetRestitution() = 0;
    virtual void SetDynamicFriction(float fValue) = 0;
    virtual float GetDynamicFriction() = 0;
    virtual void SetStaticFriction(float fValue) = 0;
    virtual float GetStaticFriction() = 0;
};

// A piece of cloth (kind 21): a triangle mesh simulated as cloth, some vertices pinned in world space.
// Two record forms come from the game: cloth vertex records (CLOTH_VERTEX_STRIDE bytes: position x, y, z
// floats first, the pinned byte last) and render vertex records (CLOTH_RENDER_STRIDE bytes: position x, y,
// z, then the packed normal; the rest is the caller's).
class c_PHYSIC_OBJECT_CLOTH : public c_PHYSIC_ENTITY {
public:
    static constexpr int CLOTH_VERTEX_STRIDE = 81;
    static constexpr int CLOTH_VERTEX_PINNED = 80;
    static constexpr int CLOTH_RENDER_STRIDE = 36;

    using c_PHYSIC_ENTITY::c_PHYSIC_ENTITY;

    virtual void Remove() = 0;
    // Writes each vertex's simulated position and packed normal into the render records; nothing before
    // the first step that gave data.
    virtual void GetVertices(void* pRenderVertices) = 0;
    // Pins every flagged vertex at its record's position and frees the others.
    virtual void SetAttachments(const void* pClothVertices) = 0;
    virtual void SetBendingStiffness(float fValue) = 0;
    virtual void SetDampingCoefficient(float fValue) = 0;
    virtual void SetFriction(float fValue) = 0;
    virtual void SetPressure(float fValue) = 0;
    virtual void SetThickness(float fValue) = 0;
    virtual void SetFlags(int nFlags) = 0;
    virtual void SetSleepLinearVelocity(float fValue) = 0;
    virtual int IsSleeping() = 0;
    // Non-zero puts the cloth to sleep; zero wakes it for at least 0.4 s.
    virtual void SetSleeping(int bSleeping) = 0;
    virtual void SetExternalAcceleration(const c_VECTOR& acceleration) = 0;
    virtual void SetWindAcceleration(const c_VECTOR& acceleration) = 0;
};

// A joint between two dynamic bodies (kinds 16-20); the joint kinds add their own operations.
class c_PHYSIC_JOINT : public c_PHYSIC_ENTITY {
public:
    using c_PHYSIC_ENTITY::c_PHYSIC_ENTITY;

    virtual void Remove() = 0;
    virtual c_PHYSIC_OBJECT* GetBody1() = 0;
    virtual c_PHYSIC_OBJECT* GetBody2() = 0;
    // Connects the joint anew (either body may be none: the fixed world); the old joint's state is lost.
    virtual void SetBodies(c_PHYSIC_OBJECT* pBody1, c_PHYSIC_OBJECT* pBody2) = 0;
    // Releases the simulated joint and forgets both bodies; the joint stays in its world.
    virtual void Detach() = 0;
};

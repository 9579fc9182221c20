/*
 * Keeps each joint's settings in a description, m_desc, and turns it into a simulated joint
 * whenever something changes. A setter goes through Change, which takes the world's lock, edits
 * the description and calls Rebuild to replace the old joint by a new one. Without a body on
 * either side the settings are only stored, and SetBodies brings them into effect later. PostStep
 * refreshes the anchor and axis that DebugDraw uses.
 */
#include "physiclib/Wraper/PhysicJointODE.h"

#include "enginecore/Misc/ErrorReport.h"
#include "physiclib/Wraper/PhysicDebugLines.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicSettings.h"
#include "physiclib/Wraper/PhysicWorldODE.h"

#include <cmath>

namespace {

constexpr float SPRING_THRESHOLD = 0.0001f;
constexpr uint32_t AXIS_COLOUR = 0xFFFF0000;
constexpr float AXIS_LENGTH = 4.0f;

CPhysicsBody* ActorOf(c_PHYSIC_OBJECT* pBody)
{
    return pBody ? static_cast<CPhysicsBody*>(pBody->GetActor()) : nullptr;
}

// Damper and target are stored even when the spring ends up off. The comparison is strict, so a
// spring of exactly SPRING_THRESHOLD stays off.
void FillSpring(SPhysicsJointSpring& spring, float fSpring, float fDamper, float fTarget)
{
    spring.fSpring = fSpring;
    spring.fDamper = fDamper;
    spring.fTarget = fTarget;
    spring.bEnabled = fSpring > SPRING_THRESHOLD;
}

c_VECTOR Vector(const float* p)
{
    return {p[0], p[1], p[2], 0};
}

} // namespace

template <class TInterface>
c_PHYSIC_JOINT_ODE<TInterface>::c_PHYSIC_JOINT_ODE(const char* szName, int nKind, c_PHYSIC_WORLD_ODE* pWorld,
                                                   EPhysicsJointKind eKind, const char* szSource)
    : TInterface(szName, nKind), m_pWorld(pWorld), m_szSource(szSource)
{
    m_desc.eKind = eKind;
}

// The joint is released in the body because members are destroyed only after it, when the lock
// scope has already ended.
template <class TInterface>
c_PHYSIC_JOINT_ODE<TInterface>::~c_PHYSIC_JOINT_ODE()
{
    CPhysicsLockScope lock(m_pWorld);
    m_pJoint.reset();
}

// Makes no simulated joint: a new node has no bodies yet, so the first one comes from Rebuild.
template <class TInterface>
void c_PHYSIC_JOINT_ODE<TInterface>::Create()
{
    CPhysicsLockScope lock;
}

// One willing body is enough, and a missing body counts as unwilling: flags 0 and 1 give 1. The
// result is always 0 or 1, so PostStep can compare it directly with the stored value.
template <class TInterface>
int c_PHYSIC_JOINT_ODE<TInterface>::CurrentJointCollision()
{
    const bool bCollide = (m_pBody1 && m_pBody1->GetJointCollision()) || (m_pBody2 && m_pBody2->GetJointCollision());
    return bCollide ? 1 : 0;
}

// Takes no lock itself; Change holds it around the call.
template <class TInterface>
void c_PHYSIC_JOINT_ODE<TInterface>::Rebuild()
{
    // The description holds the joint's whole state (its frames on both bodies), so keeping the state
    // across a rebuild needs no copy back.
    m_pJoint.reset();
    m_desc.apBodies[0] = ActorOf(m_pBody1);
    m_desc.apBodies[1] = ActorOf(m_pBody2);
    // One missing actor is allowed and ties the other body to the fixed world. With both missing
    // there is nothing to connect, and the node stays without a simulated joint.
    if (!m_desc.apBodies[0] && !m_desc.apBodies[1])
        return;
    // Remembered as the value this joint is built with, so that PostStep rebuilds only after a
    // body's flag changes, not on every step.
    m_nJointCollision = CurrentJointCollision();
    m_desc.bCollide = m_nJointCollision != 0;
    // After a failure m_pJoint is empty and PostStep does not retry; the next setter that goes
    // through Change does.
    if (!m_pWorld->GetScene() || !(m_pJoint = CPhysicsJoint::Create(*m_pWorld->GetScene(), m_desc)))
        REPORT_ERROR("%s: Cannot create joint [%s]", m_szSource, this->GetName() ? this->GetName() : "");
}

// The lock spans both the edit and the rebuild. Each call builds a new joint, so setting a low and
// then a high limit builds two.
template <class TInterface>
template <class TChange>
void c_PHYSIC_JOINT_ODE<TInterface>::Change(TChange&& change)
{
    CPhysicsLockScope lock(m_pWorld);
    change();
    Rebuild();
}

template <class TInterface>
void c_PHYSIC_JOINT_ODE<TInterface>::PostStep()
{
    if (!m_pJoint)
        return;
    // The collision flag is handed over when the joint is created, so a later change on a body
    // reaches the joint only through a rebuild.
    if (CurrentJointCollision() != m_nJointCollision)
        Rebuild();
    // Rebuild may have left no joint, so the test is needed again.
    if (!m_pJoint)
        return;
    float afAnchor[3], afAxis[3];
    GetJointGlobalFrame(m_desc, afAnchor, afAxis);
    m_anchor = Vector(afAnchor);
    m_axis = Vector(afAxis);
}

template <class TInterface>
void c_PHYSIC_JOINT_ODE<TInterface>::DebugDraw()
{
    if (!IsPhysicsOutlineDrawOn() || !m_pJoint)
        return;
    const int nKind = this->m_nKind;
    if (nKind == PHYSIC_JOINT_BALL) {
        DrawDebugCross(m_anchor, 4.0f);
        return;
    }
    // Fixed and slide joints draw nothing.
    if (nKind != PHYSIC_JOINT_HINGE && nKind != PHYSIC_JOINT_DOF6)
        return;
    DrawDebugCross(m_anchor, 2.0f);
    const float fLength = std::sqrt(m_axis.x * m_axis.x + m_axis.y * m_axis.y + m_axis.z * m_axis.z);
    // A zero axis has no direction, and the division below would fail.
    if (fLength <= 0.0f)
        return;
    // SetAxis stores the axis as given, so its length need not be 1. An axis of (0, 0, 2) has
    // length 2, f becomes 2, and the line ends 4 units from the anchor.
    const float f = AXIS_LENGTH / fLength;
    AddDebugLine(m_anchor, {m_anchor.x + f * m_axis.x, m_anchor.y + f * m_axis.y, m_anchor.z + f * m_axis.z, 0},
                 AXIS_COLOUR);
}

// The world owns the node, so the caller must not use the joint after this.
template <class TInterface>
void c_PHYSIC_JOINT_ODE<TInterface>::Remove()
{
    m_pWorld->RemoveNode(this);
}

template <class TInterface>
void c_PHYSIC_JOINT_ODE<TInterface>::SetBodies(c_PHYSIC_OBJECT* pBody1, c_PHYSIC_OBJECT* pBody2)
{
    Change([&] {
        m_pBody1 = pBody1;
        m_pBody2 = pBody2;
    });
}

// Anchor, axis, springs and limits stay in the description, so a later SetBodies builds the joint
// with them again.
template <class TInterface>
void c_PHYSIC_JOINT_ODE<TInterface>::Detach()
{
    CPhysicsLockScope lock(m_pWorld);
    m_pBody1 = m_pBody2 = nullptr;
    m_pJoint.reset();
    // Cleared so that the description keeps no pointer to an actor that may be deleted next.
    m_desc.apBodies[0] = m_desc.apBodies[1] = nullptr;
}

template <class TInterface>
void c_PHYSIC_JOINT_ODE<TInterface>::SetAnchor(float x, float y, float z)
{
    Change([&] {
        // Runs before Rebuild fetches the actors, so the description still holds those of the last
        // rebuild here.
        SetJointGlobalAnchor(m_desc, x, y, z);
        m_anchor = {x, y, z, 0};
    });
}

template <class TInterface>
void c_PHYSIC_JOINT_ODE<TInterface>::SetAxis(float x, float y, float z)
{
    Change([&] {
        SetJointGlobalAxis(m_desc, x, y, z);
        m_axis = {x, y, z, 0};
    });
}

// The member bodies are defined in this source file, so other sources can link only against the
// instantiations listed here. A new joint interface needs its own line.
template class c_PHYSIC_JOINT_ODE<c_PHYSIC_JOINT_BALL>;
template class c_PHYSIC_JOINT_ODE<c_PHYSIC_JOINT_FIXED>;
template class c_PHYSIC_JOINT_ODE<c_PHYSIC_JOINT_HINGE>;
template class c_PHYSIC_JOINT_ODE<c_PHYSIC_JOINT_SLIDE>;
template class c_PHYSIC_JOINT_ODE<c_PHYSIC_JOINT_DOF6>;

// ---- ball ----

c_PHYSIC_JOINT_BALL_ODE::c_PHYSIC_JOINT_BALL_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld)
    : c_PHYSIC_JOINT_ODE(szName, PHYSIC_JOINT_BALL, pWorld, EPhysicsJointKind::BALL, "ODE_JointBall")
{
}

void c_PHYSIC_JOINT_BALL_ODE::SetTwistSpring(float fSpring, float fDamper, float fTarget)
{
    Change([&] { FillSpring(m_desc.twistSpring, fSpring, fDamper, fTarget); });
}

void c_PHYSIC_JOINT_BALL_ODE::SetSwingSpring(float fSpring, float fDamper, float fTarget)
{
    Change([&] { FillSpring(m_desc.swingSpring, fSpring, fDamper, fTarget); });
}

void c_PHYSIC_JOINT_BALL_ODE::SetJointSpring(float fSpring, float fDamper, float fTarget)
{
    Change([&] { FillSpring(m_desc.jointSpring, fSpring, fDamper, fTarget); });
}

// ---- fixed ----

c_PHYSIC_JOINT_FIXED_ODE::c_PHYSIC_JOINT_FIXED_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld)
    : c_PHYSIC_JOINT_ODE(szName, PHYSIC_JOINT_FIXED, pWorld, EPhysicsJointKind::FIXED, "ODE_JointFixed")
{
}

// ---- hinge ----

c_PHYSIC_JOINT_HINGE_ODE::c_PHYSIC_JOINT_HINGE_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld)
    : c_PHYSIC_JOINT_ODE(szName, PHYSIC_JOINT_HINGE, pWorld, EPhysicsJointKind::HINGE, "ODE_JointHinge")
{
}

void c_PHYSIC_JOINT_HINGE_ODE::SetUnused(int32_t)
{
    CPhysicsLockScope lock;
}

void c_PHYSIC_JOINT_HINGE_ODE::SetLowLimit(float fAngle, float fRestitution)
{
    Change([&] {
        m_desc.hingeLow.fValue = fAngle;
        m_desc.hingeLow.fRestitution = fRestitution;
        // Worked out from both ends in both setters, so they may be called in either order. Low
        // -0.5 with high 0 limits the hinge; 0 and 0 leave it unlimited.
        m_desc.bHingeLimited = m_desc.hingeLow.fValue < 0 || m_desc.hingeHigh.fValue > 0;
    });
}

void c_PHYSIC_JOINT_HINGE_ODE::SetHighLimit(float fAngle, float fRestitution)
{
    Change([&] {
        m_desc.hingeHigh.fValue = fAngle;
        m_desc.hingeHigh.fRestitution = fRestitution;
        // Setting high back to 0 while low is 0 switches the limit off again.
        m_desc.bHingeLimited = m_desc.hingeLow.fValue < 0 || m_desc.hingeHigh.fValue > 0;
    });
}

void c_PHYSIC_JOINT_HINGE_ODE::SetSpring(float fSpring, float fDamper, float fTarget)
{
    Change([&] { FillSpring(m_desc.hingeSpring, fSpring, fDamper, fTarget); });
}

// ---- slide ----

c_PHYSIC_JOINT_SLIDE_ODE::c_PHYSIC_JOINT_SLIDE_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld)
    : c_PHYSIC_JOINT_ODE(szName, PHYSIC_JOINT_SLIDE, pWorld, EPhysicsJointKind::SLIDE, "ODE_JointSlide")
{
}

// The slide joint's one-value operation and its limits were never given a meaning.
void c_PHYSIC_JOINT_SLIDE_ODE::SetUnused(int32_t)
{
    CPhysicsLockScope lock;
}

void c_PHYSIC_JOINT_SLIDE_ODE::SetLowLimit(float, float)
{
    CPhysicsLockScope lock;
}

void c_PHYSIC_JOINT_SLIDE_ODE::SetHighLimit(float, float)
{
    CPhysicsLockScope lock;
}

// ---- six degrees of freedom ----

c_PHYSIC_JOINT_DOF6_ODE::c_PHYSIC_JOINT_DOF6_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld)
    : c_PHYSIC_JOINT_ODE(szName, PHYSIC_JOINT_DOF6, pWorld, EPhysicsJointKind::DOF6, "ODE_JointDOF6")
{
}

void c_PHYSIC_JOINT_DOF6_ODE::SetMotion(int nAxis, int nMotion)
{
    // A wrong axis is ignored without a report or a rebuild, unlike a wrong motion value.
    if (nAxis < 0 || nAxis >= 6)
        return;
    if (nMotion < PHYSIC_MOTION_LOCKED || nMotion > PHYSIC_MOTION_FREE) {
        REPORT_ERROR("Unknown motion state [%i]", nMotion);
        nMotion = PHYSIC_MOTION_LOCKED;
    }
    Change([&] { m_desc.anMotion[nAxis] = nMotion; });
}

void c_PHYSIC_JOINT_DOF6_ODE::SetLimitField(int nBlock, int nField, float fValue)
{
    // The order here is the block numbering callers rely on: block 2 is twistHigh.
    SPhysicsJointLimit* const apBlocks[] = {&m_desc.linearLimit, &m_desc.twistLow, &m_desc.twistHigh,
                                            &m_desc.swing1Limit, &m_desc.swing2Limit};
    if (nBlock < 0 || nBlock >= 5 || nField < 0 || nField >= 4)
        return;
    SPhysicsJointLimit& limit = *apBlocks[nBlock];
    // Damping is field 2 and spring field 3, whereas the limit blocks of a description file hold
    // spring before damping. Values copied from a record must therefore be matched by meaning, not
    // by position.
    float* const apFields[] = {&limit.fValue, &limit.fRestitution, &limit.fDamping, &limit.fSpring};
    // The pointers lead into m_desc, so the value is in place when Rebuild reads it.
    Change([&] { *apFields[nField] = fValue; });
}

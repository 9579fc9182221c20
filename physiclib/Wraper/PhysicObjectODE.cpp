/*
 * Runs a dynamic body from creation to release and holds the primitive shapes that plug into it.
 * Create asks the subclass for a shape through MakeShape, fills a body description from the
 * world's settings and keeps the result in m_pBody; the setters then act on that body under a
 * physics lock. m_matrix is the copy that drawing and relative moves start from, and PostStep
 * refreshes it from the body. The subclasses store their sizes and a shape pose, which serve both
 * the shape and the outline.
 */
#include "physiclib/Wraper/PhysicObjectODE.h"

#include "enginecore/Misc/MathUtil.h"
#include "physiclib/Wraper/PhysicBodyBuild.h"
#include "physiclib/Wraper/PhysicDebugLines.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicSettings.h"
#include "physiclib/Wraper/PhysicWorldODE.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float BODY_DENSITY = 5.0f;
constexpr float AWAKE_WAKE_COUNTER = 0.4f;
// Given by SetKinematic in place of the shorter counter that Create and SetAwake use.
constexpr float KINEMATIC_WAKE_COUNTER = 32.0f;
constexpr uint32_t AWAKE_COLOUR = 0xFF00FF00;
constexpr uint32_t ASLEEP_COLOUR = 0xFFFFFF00;
constexpr int BOX_GROUP = 3;

// The pose moved to the position, its rotation kept.
SPhysicsPose PlacedAt(SPhysicsPose pose, const c_VECTOR& position)
{
    pose.t[0] = position.x;
    pose.t[1] = position.y;
    pose.t[2] = position.z;
    return pose;
}

// The orientation's rotation at the place's position.
SPhysicsPose TurnedTo(const c_MATRIX& orientation, const SPhysicsPose& place)
{
    // The conversion supplies the rotation only; the loop fills in all three position values from
    // the other pose.
    SPhysicsPose pose = MatrixToNxMat33(orientation);
    for (int i = 0; i < 3; ++i)
        pose.t[i] = place.t[i];
    return pose;
}

} // namespace

// No body is made here: MakeShape is pure virtual and cannot be reached until the subclass is
// constructed, so Create has to be a separate call.
c_PHYSIC_OBJECT_ODE::c_PHYSIC_OBJECT_ODE(const char* szName, int nKind, c_PHYSIC_WORLD_ODE* pWorld)
    : c_PHYSIC_OBJECT(szName, nKind), m_pWorld(pWorld), m_matrix(IdentityMatrix()), m_massFrame(IdentityMatrix())
{
}

c_PHYSIC_OBJECT_ODE::~c_PHYSIC_OBJECT_ODE()
{
    // Goes through the world, which therefore has to outlive its bodies.
    ReleaseSceneBody(*m_pWorld, m_pBody);
}

void c_PHYSIC_OBJECT_ODE::Create()
{
    CPhysicsLockScope lock(m_pWorld);
    // Defaults for a MakeShape that leaves its outputs alone: shape at the body's origin, group 0.
    c_MATRIX localPose = IdentityMatrix();
    int nGroup = 0;
    std::shared_ptr<CPhysicsShape> pShape = MakeShape(localPose, nGroup);
    // A cylinder WC has no shape on purpose, so it leaves quietly with m_pBody still null. For the
    // other kinds a null shape goes on to PlaceShape and CreateSceneBody.
    if (!pShape && m_nKind == PHYSIC_CYLINDER_WC)
        return;
    SPhysicsBodyDesc desc;
    desc.pShape = PlaceShape(pShape, localPose);
    desc.pose = MatrixToNxMat34(m_matrix);
    desc.fDensity = BODY_DENSITY;
    desc.fSleepLinear = m_pWorld->GetSleepLinearVelocity();
    desc.fSleepAngular = m_pWorld->GetSleepAngularVelocity();
    desc.fWakeCounter = AWAKE_WAKE_COUNTER;
    desc.nGroup = nGroup;
    // The address of the member, the same one the friction and restitution setters write to.
    desc.pMaterial = &m_material;
    // The cast fixes which base the owner pointer refers to; code reading it back has to treat it
    // as a c_PHYSIC_ENTITY.
    desc.pOwner = static_cast<c_PHYSIC_ENTITY*>(this);
    m_pBody = CreateSceneBody(*m_pWorld, GetName(), desc);
    // Has to follow the assignment of m_pBody, since SetDamping does nothing without a body.
    if (m_pWorld->HasDamping())
        SetDamping(m_pWorld->GetLinearDamping(), m_pWorld->GetAngularDamping());
}

void c_PHYSIC_OBJECT_ODE::SetDamping(float fLinear, float fAngular)
{
    // For d = 0.5 the result is 1 - e^-0.5, about 0.39. The clamp turns a negative d into 0, and a
    // very large d approaches 1.
    const auto toBullet = [](float d) { return std::clamp(1.0f - std::exp(-d), 0.0f, 1.0f); };
    if (m_pBody)
        m_pBody->SetDamping(toBullet(fLinear), toBullet(fAngular));
}

// Takes no lock itself; the callers in this code already hold one. Without a body m_matrix keeps
// its last value.
void c_PHYSIC_OBJECT_ODE::PostStep()
{
    if (m_pBody)
        m_matrix = NxMat34ToMatrix(m_pBody->GetPose());
}

void c_PHYSIC_OBJECT_ODE::Remove()
{
    m_pWorld->RemoveNode(this);
}

void c_PHYSIC_OBJECT_ODE::SetAwake(int bAwake)
{
    CPhysicsLockScope lock(m_pWorld);
    if (!m_pBody)
        return;
    if (bAwake)
        m_pBody->WakeUp(AWAKE_WAKE_COUNTER);
    else
        m_pBody->PutToSleep();
}

int c_PHYSIC_OBJECT_ODE::IsAwake()
{
    CPhysicsLockScope lock(m_pWorld);
    // A missing body counts as not awake, so IsSleeping answers 1 for it.
    return m_pBody && !m_pBody->IsSleeping() ? 1 : 0;
}

void c_PHYSIC_OBJECT_ODE::SetRestitution(float fValue)
{
    CPhysicsLockScope lock(m_pWorld);
    m_material.fRestitution = fValue;
}

void c_PHYSIC_OBJECT_ODE::SetDynamicFriction(float fValue)
{
    CPhysicsLockScope lock(m_pWorld);
    m_material.fDynamicFriction = fValue;
}

void c_PHYSIC_OBJECT_ODE::SetStaticFriction(float fValue)
{
    CPhysicsLockScope lock(m_pWorld);
    m_material.fStaticFriction = fValue;
}

void c_PHYSIC_OBJECT_ODE::SetJointCollision(int bCollide)
{
    CPhysicsLockScope lock;
    m_bJointCollision = bCollide;
}

void c_PHYSIC_OBJECT_ODE::SetPosition(const c_VECTOR& position)
{
    CPhysicsLockScope lock(m_pWorld);
    if (!m_pBody)
        return;
    m_pBody->SetPosition(position.x, position.y, position.z);
    // Copies the new pose back at once, so GetMatrix is right before the next step has run. The
    // other pose setters do the same.
    PostStep();
}

void c_PHYSIC_OBJECT_ODE::SetOrientation(const c_MATRIX& orientation)
{
    CPhysicsLockScope lock(m_pWorld);
    if (!m_pBody)
        return;
    // Only the rotation part is handed over; the body's position stays.
    m_pBody->SetRotation(MatrixToNxMat33(orientation).r);
    PostStep();
}

void c_PHYSIC_OBJECT_ODE::SetMatrix(const c_MATRIX& matrix)
{
    CPhysicsLockScope lock(m_pWorld);
    if (!m_pBody)
        return;
    m_pBody->SetPose(MatrixToNxMat34(matrix));
    PostStep();
}

void c_PHYSIC_OBJECT_ODE::SetLinearVelocity(const c_VECTOR& velocity)
{
    CPhysicsLockScope lock(m_pWorld);
    // Passes the address of x as the start of three floats, so x, y and z must stay adjacent and
    // in this order in c_VECTOR. The angular velocity and impulse calls rely on the same layout.
    if (m_pBody)
        m_pBody->SetLinearVelocity(&velocity.x);
}

void c_PHYSIC_OBJECT_ODE::SetAngularVelocity(const c_VECTOR& velocity)
{
    CPhysicsLockScope lock(m_pWorld);
    if (m_pBody)
        m_pBody->SetAngularVelocity(&velocity.x);
}

void c_PHYSIC_OBJECT_ODE::AddImpulse(const c_VECTOR& impulse)
{
    CPhysicsLockScope lock(m_pWorld);
    if (m_pBody)
        m_pBody->ApplyImpulse(&impulse.x);
}

void c_PHYSIC_OBJECT_ODE::SetMass(float fMass)
{
    CPhysicsLockScope lock(m_pWorld);
    if (m_pBody)
        m_pBody->SetMass(fMass);
}

void c_PHYSIC_OBJECT_ODE::SetBodyMass(float fMass)
{
    SetMass(fMass);
}

void c_PHYSIC_OBJECT_ODE::SetMassCenter(const c_VECTOR& centre)
{
    CPhysicsLockScope lock(m_pWorld);
    // Stored before the checks, so GetMassCenter returns the new value even when there is no body
    // or scene.
    m_massCentre = centre;
    if (!m_pBody || !m_pWorld->GetScene())
        return;
    // Replaces the position of the current mass frame and keeps its rotation; SetMassOrientation
    // does the opposite, so the two can be called in either order.
    m_pWorld->GetScene()->SetMassFrame(*m_pBody, PlacedAt(m_pBody->GetMassFrame(), centre));
}

void c_PHYSIC_OBJECT_ODE::SetMassOrientation(const c_MATRIX& orientation)
{
    CPhysicsLockScope lock(m_pWorld);
    m_massFrame = orientation;
    if (!m_pBody || !m_pWorld->GetScene())
        return;
    m_pWorld->GetScene()->SetMassFrame(*m_pBody, TurnedTo(orientation, m_pBody->GetMassFrame()));
}

void c_PHYSIC_OBJECT_ODE::ScaleLinearVelocity(float fFactor)
{
    CPhysicsLockScope lock(m_pWorld);
    if (!m_pBody)
        return;
    float v[3];
    m_pBody->GetLinearVelocity(v);
    for (float& f : v)
        f *= fFactor;
    // Read, scale and write happen under one lock, so no other holder of it can change the
    // velocity in between.
    m_pBody->SetLinearVelocity(v);
}

void c_PHYSIC_OBJECT_ODE::AddLinearVelocity(const c_VECTOR& velocity)
{
    CPhysicsLockScope lock(m_pWorld);
    if (!m_pBody)
        return;
    float v[3];
    m_pBody->GetLinearVelocity(v);
    v[0] += velocity.x;
    v[1] += velocity.y;
    v[2] += velocity.z;
    m_pBody->SetLinearVelocity(v);
}

void c_PHYSIC_OBJECT_ODE::EnableGravity(int bEnabled)
{
    CPhysicsLockScope lock(m_pWorld);
    // The scene is needed for its gravity vector, which the body takes along with the switch;
    // without a scene the call does nothing.
    if (m_pBody && m_pWorld->GetScene())
        m_pBody->SetGravityEnabled(bEnabled != 0, m_pWorld->GetScene()->GetGravity());
}

// Shared end of the three Move functions, each of which passes a complete pose. The flag m_bMoved
// picks the teleport for the first call and MoveTo for those after it.
void c_PHYSIC_OBJECT_ODE::Move(const SPhysicsPose& target)
{
    CPhysicsLockScope lock(m_pWorld);
    if (!m_pBody)
        return;
    if (!m_bMoved) {
        m_bMoved = 1;
        m_pBody->SetPose(target);
    } else {
        m_pBody->MoveTo(target);
    }
    PostStep();
}

void c_PHYSIC_OBJECT_ODE::MovePosition(const c_VECTOR& position)
{
    // Starts from m_matrix, so the rotation is the one last copied from the body.
    Move(PlacedAt(MatrixToNxMat34(m_matrix), position));
}

void c_PHYSIC_OBJECT_ODE::MoveOrientation(const c_MATRIX& orientation)
{
    Move(TurnedTo(orientation, MatrixToNxMat34(m_matrix)));
}

void c_PHYSIC_OBJECT_ODE::MoveMatrix(const c_MATRIX& matrix)
{
    Move(MatrixToNxMat34(matrix));
}

void c_PHYSIC_OBJECT_ODE::SetKinematic(int bKinematic)
{
    CPhysicsLockScope lock(m_pWorld);
    // Cleared even without a body, so that the next Move teleports instead of travelling from an
    // old pose.
    if (!bKinematic)
        m_bMoved = 0;
    if (!m_pBody)
        return;
    m_pBody->SetKinematic(bKinematic != 0);
    m_pBody->WakeUp(KINEMATIC_WAKE_COUNTER);
}

void c_PHYSIC_OBJECT_ODE::SetSleepLinearVelocity(float fValue)
{
    CPhysicsLockScope lock(m_pWorld);
    // SetSleepThresholds sets both values together, so the angular one is read back and passed
    // through unchanged.
    if (m_pBody)
        m_pBody->SetSleepThresholds(fValue, m_pBody->GetSleepAngular());
}

void c_PHYSIC_OBJECT_ODE::SetSleepAngularVelocity(float fValue)
{
    CPhysicsLockScope lock(m_pWorld);
    if (m_pBody)
        m_pBody->SetSleepThresholds(m_pBody->GetSleepLinear(), fValue);
}

uint32_t c_PHYSIC_OBJECT_ODE::OutlineColour()
{
    return IsAwake() ? AWAKE_COLOUR : ASLEEP_COLOUR;
}

c_MATRIX c_PHYSIC_OBJECT_ODE::ShapeToWorld(const c_MATRIX& scale, const c_MATRIX& shapePose,
                                           bool bApplyShapePose) const
{
    // ThenMatrix applies its left argument first: scale, shape pose, body matrix. With scale 2 and
    // a shape offset of 3, a point at 1 lands at 1 * 2 + 3 = 5 in body space; the other order
    // would scale the offset too and give 8.
    if (bApplyShapePose && !IsIdentityMatrix(shapePose))
        return ThenMatrix(ThenMatrix(scale, shapePose), m_matrix);
    return ThenMatrix(scale, m_matrix);
}

// ---- sphere ----

c_PHYSIC_OBJECT_SPHERE_ODE::c_PHYSIC_OBJECT_SPHERE_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                       const c_VECTOR& sphere, const c_MATRIX& shapePose)
    : c_PHYSIC_OBJECT_ODE(szName, PHYSIC_SPHERE, pWorld), m_sphere(sphere), m_shapePose(shapePose)
{
    // Only x, y and z matter here; w holds the radius.
    m_matrix = TranslationMatrix(sphere);
}

std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_SPHERE_ODE::MakeShape(c_MATRIX& localPose, int&)
{
    localPose = m_shapePose;
    // The size is checked before the factory is called, and a bad radius gives a null shape.
    return IsValidShapeSize(m_sphere.w) ? CPhysicsShape::Sphere(m_sphere.w) : nullptr;
}

void c_PHYSIC_OBJECT_SPHERE_ODE::DebugDraw()
{
    if (IsPhysicsOutlineDrawOn())
        DrawDebugSphere(OutlineColour(), ShapeToWorld(ScaleMatrix(m_sphere.w, m_sphere.w, m_sphere.w), m_shapePose, true));
}

// ---- box ----

c_PHYSIC_OBJECT_BOX_ODE::c_PHYSIC_OBJECT_BOX_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const c_VECTOR& size,
                                                 const c_MATRIX& pose, const c_MATRIX& shapePose)
    : c_PHYSIC_OBJECT_ODE(szName, PHYSIC_BOX, pWorld), m_size(size), m_shapePose(shapePose)
{
    m_matrix = pose;
}

std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_BOX_ODE::MakeShape(c_MATRIX& localPose, int& nGroup)
{
    localPose = m_shapePose;
    nGroup = BOX_GROUP;
    if (!IsValidShapeSize(m_size.x, m_size.y, m_size.z))
        return nullptr;
    // The shape takes half extents while m_size holds full edges: 2 x 4 x 6 becomes 1, 2, 3.
    // DebugDraw scales its box by the full edges.
    return CPhysicsShape::Box(m_size.x * 0.5f, m_size.y * 0.5f, m_size.z * 0.5f);
}

void c_PHYSIC_OBJECT_BOX_ODE::DebugDraw()
{
    if (IsPhysicsOutlineDrawOn())
        DrawDebugBox(ShapeToWorld(ScaleMatrix(m_size.x, m_size.y, m_size.z), m_shapePose, true), OutlineColour());
}

// ---- cylinder (capsule) ----

c_PHYSIC_OBJECT_CYLINDER_ODE::c_PHYSIC_OBJECT_CYLINDER_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                           float fRadius, float fHeight, const c_MATRIX& pose,
                                                           const c_MATRIX& shapePose)
    : c_PHYSIC_OBJECT_ODE(szName, PHYSIC_CYLINDER, pWorld), m_fRadius(fRadius), m_fHeight(fHeight),
      m_shapePose(shapePose)
{
    m_matrix = pose;
}

std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_CYLINDER_ODE::MakeShape(c_MATRIX& localPose, int&)
{
    // The capsule's own axis is y; turned about x it lies along the body's z.
    localPose = ThenMatrix(RotationAboutAxis(HALF_PI, 1, 0, 0), m_shapePose);
    return IsValidShapeSize(m_fRadius, m_fHeight) ? CPhysicsShape::Capsule(m_fRadius, m_fHeight) : nullptr;
}

void c_PHYSIC_OBJECT_CYLINDER_ODE::DebugDraw()
{
    if (!IsPhysicsOutlineDrawOn())
        return;
    const uint32_t nColour = OutlineColour();
    // The height scales z, matching the axis that MakeShape gives the capsule.
    const c_MATRIX toWorld = ShapeToWorld(ScaleMatrix(m_fRadius, m_fRadius, m_fHeight), m_shapePose, true);
    DrawDebugCylinder(nColour, toWorld, 0, 0);
    for (float fEnd : {0.5f, -0.5f}) {
        // The ends lie at z = 0.5 and -0.5 before scaling, so a height of 4 puts them 2 units
        // either side of the middle. The w of 1 lets the translation take part.
        const c_VECTOR at = MatrixTransformPoint(toWorld, {0, 0, fEnd, 1});
        // Built from the radius and the end point alone; using toWorld would stretch the spheres
        // by the height.
        DrawDebugSphere(nColour, ThenMatrix(ScaleMatrix(m_fRadius, m_fRadius, m_fRadius), TranslationMatrix(at)));
    }
}

// ---- cylinder WC ----

c_PHYSIC_OBJECT_CYLINDER_WC_ODE::c_PHYSIC_OBJECT_CYLINDER_WC_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                                 float fRadius, float fHeight, const c_MATRIX& pose,
                                                                 const c_MATRIX& shapePose)
    : c_PHYSIC_OBJECT_ODE(szName, PHYSIC_CYLINDER_WC, pWorld), m_fRadius(fRadius), m_fHeight(fHeight),
      m_shapePose(shapePose)
{
    m_matrix = pose;
}

// The null result pairs with the kind test in Create, which returns before describing a body.
std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_CYLINDER_WC_ODE::MakeShape(c_MATRIX&, int&)
{
    return nullptr;
}

void c_PHYSIC_OBJECT_CYLINDER_WC_ODE::DebugDraw()
{
    // Here the height scales y, unlike the capsule, and the shape pose is left out by the false
    // argument. With no body IsAwake is 0, so the outline has the asleep colour.
    if (IsPhysicsOutlineDrawOn())
        DrawDebugCylinder(OutlineColour(), ShapeToWorld(ScaleMatrix(m_fRadius, m_fHeight, m_fRadius), m_shapePose, false),
                          0, 1);
}

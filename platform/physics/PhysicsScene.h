#pragma once
// One simulated scene over Bullet's soft-rigid dynamics world: the bodies and cloths in it, its gravity,
// its default material, its fixed step, the contacts of the last step and its debug geometry. A scene is used by one
// thread at a time; the physics library's lock sees to that. Nothing here reports errors: operations
// answer false or null and the caller reports.
//
// Mappings from the SDK the game was written for, made here once:
// - Stepping: the SDK ran one fixed step per call (maximum time step = the step length, fixed timing);
//   Step does the same with one Bullet sub-step of exactly that length, so results depend on the number
//   of steps and never on wall time. Bullet's solver runs the SDK's 8 iterations.
// - Bounce threshold: the SDK parameter (-0.5: relative speeds below 0.5 do not bounce) becomes the
//   solver's restitution velocity threshold.
// - Contact reports: after each step the scene walks Bullet's contact manifolds and keeps one record per
//   touching pair (both bodies' owners, the number of points, the deepest point and its normal).
// - Debug geometry: Bullet's debug drawer gives wire lines of every shape and contact points; the scene
//   hands them out as lines and points, the SDK's debug renderable's first two kinds.
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsCloth.h"

#include <memory>
#include <vector>

class btConstraintSolver;
class btSoftRigidDynamicsWorld;
class btTypedConstraint;

struct SPhysicsContact {
    void* pOwnerA;
    void* pOwnerB;
    int nPoints;
    float afPoint[3];
    // From B towards A.
    float afNormal[3];
};

struct SPhysicsDebugLine {
    float afFrom[3];
    float afTo[3];
    uint32_t nColour;  // 0xRRGGBB
};

struct SPhysicsDebugPoint {
    float afAt[3];
    uint32_t nColour;
};

class CPhysicsScene {
public:
    static constexpr int SOLVER_ITERATIONS = 8;
    static constexpr float BOUNCE_THRESHOLD = 0.5f;

    CPhysicsScene();
    // Takes every body still in the scene out of it first.
    ~CPhysicsScene();
    CPhysicsScene(const CPhysicsScene&) = delete;
    CPhysicsScene& operator=(const CPhysicsScene&) = delete;

    // Advances the scene (bodies and cloths) by fSeconds in one step and collects the contacts of that step.
    void Step(float fSeconds);
    // Steps taken since creation.
    int GetStepCount() const { return m_nSteps; }

    void SetGravity(float x, float y, float z);
    btVector3 GetGravity() const;
    // The material of bodies made without one; changes apply to every such body at once.
    SPhysicsMaterial& DefaultMaterial() { return m_defaultMaterial; }

    // The scene does not own the body; false when it already is in a scene.
    bool AddBody(CPhysicsBody& body);
    void RemoveBody(CPhysicsBody& body);
    int GetBodyCount() const;
    // Moves a body into another collision group at once (the body keeps the group when it leaves the
    // scene); a body of another scene only keeps the group for later.
    void SetBodyGroup(CPhysicsBody& body, int nGroup);
    // Moves a dynamic body's centre of mass and its axes (world space) and drops the collision pairs
    // Bullet made for its former shape; false for other bodies.
    bool SetMassFrame(CPhysicsBody& body, const SPhysicsPose& frame);

    // A cloth in this scene, owned by the scene until RemoveCloth; null when the mesh is refused.
    CPhysicsCloth* CreateCloth(const SPhysicsClothDesc& desc);
    // Takes the cloth out of the scene and deletes it; a cloth of another scene is left alone.
    void RemoveCloth(CPhysicsCloth* pCloth);
    int GetClothCount() const { return int(m_arrCloths.size()); }

    // Joints (PhysicsJoint.h) enter and leave through these; bCollide keeps contacts between the two
    // bodies, which Bullet otherwise drops.
    void AddConstraint(btTypedConstraint& constraint, bool bCollide);
    void RemoveConstraint(btTypedConstraint& constraint);

    // Queries against static bodies only. The ray answers the closest hit within fLength along the unit
    // direction (and, when asked, the surface normal there); the sphere tells whether it overlaps a
    // static body of collision group 0.
    bool RayCastStatic(const float afFrom[3], const float afDirection[3], float fLength, float afHit[3],
                       float afNormal[3] = nullptr) const;
    bool OverlapsStaticSphere(const float afCentre[3], float fRadius) const;
    // Sweeps an upright capsule (radius, height of its straight part, centred on the point) along the
    // move: the fraction of the move until it first touches a static body of collision group 0 (1 when
    // it touches none; bodies of other groups are let through, as doors opened by their groups are) and
    // the surface normal there. Surfaces the capsule moves away from or along do not stop it, so a
    // capsule resting on the ground can always leave it.
    float SweepCapsuleStatic(const float afFrom[3], const float afMove[3], float fRadius, float fHeight,
                             float afNormal[3]) const;

    const std::vector<SPhysicsContact>& GetContacts() const { return m_arrContacts; }

    // Wire lines of every shape and the current contact points.
    void CollectDebugGeometry(std::vector<SPhysicsDebugLine>& arrLines, std::vector<SPhysicsDebugPoint>& arrPoints);

private:
    void CollectContacts();

    std::unique_ptr<btDefaultCollisionConfiguration> m_pConfiguration;
    std::unique_ptr<btCollisionDispatcher> m_pDispatcher;
    std::unique_ptr<btBroadphaseInterface> m_pBroadphase;
    std::unique_ptr<btConstraintSolver> m_pSolver;
    std::unique_ptr<btSoftRigidDynamicsWorld> m_pWorld;
    std::vector<std::unique_ptr<CPhysicsCloth>> m_arrCloths;
    SPhysicsMaterial m_defaultMaterial;
    std::vector<SPhysicsContact> m_arrContacts;
    int m_nSteps = 0;
};

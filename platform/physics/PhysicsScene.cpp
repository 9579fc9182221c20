/*
 * Runs one Bullet world of rigid bodies, cloths and constraints, and answers queries against its
 * static bodies. A step prepares the cloths, advances the world once, lets the cloths finish and
 * then gathers the touching contacts into a list for the caller. Inside that step the world
 * subclass remembers height-field contacts, detects collisions, corrects those contacts for the
 * solver and applies its own sleep rules. Rigid bodies and constraints are borrowed and must be
 * taken out before they are destroyed, while cloths belong to the scene. Body groups become
 * broadphase filter bits, which the overlap and sweep queries test again.
 */
#include "platform/physics/PhysicsScene.h"

#include "platform/physics/PhysicsHeightFieldContacts.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace {

// Bullet fills its contact and algorithm pools element by element when a scene is made (4096 of each
// by default: 3.6 MiB of contacts per scene, all of it resident). A scene of this game holds far fewer
// pairs at once, and past its pool Bullet takes further elements from the heap, so smaller pools change
// nothing but the memory.
constexpr int CONTACT_POOL_ELEMENTS = 256;
constexpr int ALGORITHM_POOL_ELEMENTS = 256;

btDefaultCollisionConstructionInfo PoolSizes()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = CONTACT_POOL_ELEMENTS;
    info.m_defaultMaxCollisionAlgorithmPoolSize = ALGORITHM_POOL_ELEMENTS;
    return info;
}

// Null means either no body behind the object or a body without a material; the callers then fall
// back to Bullet's own coefficient for that object.
const SPhysicsMaterial* MaterialOf(const btCollisionObject* pObject)
{
    const auto* pBody = static_cast<const CPhysicsBody*>(pObject->getUserPointer());
    return pBody ? pBody->GetMaterial() : nullptr;
}

// The SDK's average combine mode for both coefficients.
btScalar AverageFriction(const btCollisionObject* pA, const btCollisionObject* pB)
{
    // Replaces Bullet's default product of the two values: 0.2 against 0.6 gives 0.4 here, where
    // the product would be 0.12.
    const SPhysicsMaterial* pMa = MaterialOf(pA);
    const SPhysicsMaterial* pMb = MaterialOf(pB);
    const float fA = pMa ? pMa->fDynamicFriction : pA->getFriction();
    const float fB = pMb ? pMb->fDynamicFriction : pB->getFriction();
    return 0.5f * (fA + fB);
}

btScalar AverageRestitution(const btCollisionObject* pA, const btCollisionObject* pB)
{
    const SPhysicsMaterial* pMa = MaterialOf(pA);
    const SPhysicsMaterial* pMb = MaterialOf(pB);
    const float fA = pMa ? pMa->fRestitution : pA->getRestitution();
    const float fB = pMb ? pMb->fRestitution : pB->getRestitution();
    return 0.5f * (fA + fB);
}

uint32_t PackColour(const btVector3& colour)
{
    // Clamping comes first because converting a negative or too large float to unsigned is
    // undefined. Adding 0.5 rounds to nearest: 0.5 becomes 128, so mid grey packs to 0x808080 with
    // the top byte zero.
    const auto channel = [](float f) { return uint32_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return channel(colour.x()) << 16 | channel(colour.y()) << 8 | channel(colour.z());
}

// Hands Bullet's debug output to two lists.
class CDebugCollector : public btIDebugDraw {
public:
    // The lists are held by reference and appended to, so they must outlive the collector and keep
    // whatever they held before.
    CDebugCollector(std::vector<SPhysicsDebugLine>& arrLines, std::vector<SPhysicsDebugPoint>& arrPoints)
        : m_arrLines(arrLines), m_arrPoints(arrPoints)
    {
    }
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override
    {
        m_arrLines.push_back({{from.x(), from.y(), from.z()}, {to.x(), to.y(), to.z()}, PackColour(colour)});
    }
    void drawContactPoint(const btVector3& at, const btVector3&, btScalar, int, const btVector3& colour) override
    {
        m_arrPoints.push_back({{at.x(), at.y(), at.z()}, PackColour(colour)});
    }
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    // The mode is fixed, as setDebugMode ignores its argument; it decides what Bullet draws.
    int getDebugMode() const override { return DBG_DrawWireframe | DBG_DrawContactPoints; }

private:
    std::vector<SPhysicsDebugLine>& m_arrLines;
    std::vector<SPhysicsDebugPoint>& m_arrPoints;
};

// Sleep islands of the bodies that touch. Bullet joins every two bodies whose bounds overlap, so in a
// pile of crates a box merely near a creeping one could never sleep; here only a contact point within
// touching distance joins two bodies, the way the solver couples them.
class CContactIslandManager : public btSimulationIslandManager {
public:
    // Bullet calls this at the start of building islands. Bodies linked by constraints are joined
    // afterwards by the world, so only contacts need handling here.
    void updateActivationState(btCollisionWorld* pWorld, btDispatcher* pDispatcher) override
    {
        btCollisionObjectArray& arrObjects = pWorld->getCollisionObjectArray();
        int nIndex = 0;
        for (int i = 0; i < arrObjects.size(); ++i) {
            btCollisionObject* pObject = arrObjects[i];
            // The tag is also the body's element number in the union-find. Numbers run without
            // gaps in array order, because Bullet's later pass counts the same array the same way
            // to read the islands back.
            if (!pObject->isStaticOrKinematicObject())
                pObject->setIslandTag(nIndex++);
            pObject->setCompanionId(-1);
            pObject->setHitFraction(btScalar(1));
        }
        initUnionFind(nIndex);
        for (int i = 0; i < pDispatcher->getNumManifolds(); ++i) {
            const btPersistentManifold* pManifold = pDispatcher->getManifoldByIndexInternal(i);
            const btCollisionObject* pA = pManifold->getBody0();
            const btCollisionObject* pB = pManifold->getBody1();
            // Static and kinematic objects do not merge: otherwise the ground would tie everything
            // standing on it into one island, and they have no element number of their own in the
            // union-find.
            if (pA->mergesSimulationIslands() && pB->mergesSimulationIslands() && Touch(*pManifold))
                getUnionFind().unite(pA->getIslandTag(), pB->getIslandTag());
        }
    }

private:
    // Distances are positive across a gap, and a manifold can keep points that have drifted
    // slightly apart. A gap of 0.005 still joins two bodies, while one of 0.03 does not.
    static constexpr btScalar TOUCHING_DISTANCE = btScalar(0.01);
    static bool Touch(const btPersistentManifold& manifold)
    {
        for (int i = 0; i < manifold.getNumContacts(); ++i) {
            if (manifold.getContactPoint(i).getDistance() <= TOUCHING_DISTANCE)
                return true;
        }
        return false;
    }
};

// Bullet's world with the height-field contacts corrected between collision detection and solving, sleep
// islands of touching bodies (CContactIslandManager), and the bodies' own sleep test
// (CPhysicsBody::UpdateDeactivation) in place of Bullet's.
class CSceneWorld : public btSoftRigidDynamicsWorld {
public:
    CSceneWorld(btDispatcher* pDispatcher, btBroadphaseInterface* pBroadphase, btConstraintSolver* pSolver,
                btCollisionConfiguration* pConfiguration)
        : btSoftRigidDynamicsWorld(pDispatcher, pBroadphase, pSolver, pConfiguration)
    {
        // The world frees the manager it owns.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        // The replacement must come from Bullet's aligned allocator, since the world's destructor
        // calls the manager's destructor and then frees the memory with btAlignedFree, just as is
        // done here with the first one.
        void* pMemory = btAlignedAlloc(sizeof(CContactIslandManager), 16);
        m_islandManager = new (pMemory) CContactIslandManager();
    }
    void performDiscreteCollisionDetection() override
    {
        // Has to precede detection, while the manifolds still hold the impulses of the previous
        // solve.
        m_heightFieldContacts.Remember(*getDispatcher());
        btSoftRigidDynamicsWorld::performDiscreteCollisionDetection();
        // Rewrites the manifolds that detection has just filled, so it belongs after the base
        // call; the solver then sees the corrected contacts.
        PushBodiesOutOfHeightFields(*getDispatcher(), m_heightFieldContacts);
    }
    // Bullet's state changes after the test: a body slow for long enough asks to sleep (its island
    // sleeps once every body in it asks), one that is not turns active again.
    void updateActivationState(btScalar fSeconds) override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* pRigid = m_nonStaticRigidBodies[i];
            // Objects without a body of ours behind them keep Bullet's own slowness test.
            if (auto* pBody = static_cast<CPhysicsBody*>(pRigid->getUserPointer()))
                pBody->UpdateDeactivation(fSeconds);
            else
                pRigid->updateDeactivation(fSeconds);
            if (!pRigid->wantsSleeping()) {
                // A body set to stay awake for good keeps that state instead of becoming merely
                // active.
                if (pRigid->getActivationState() != DISABLE_DEACTIVATION)
                    pRigid->setActivationState(ACTIVE_TAG);
            } else if (pRigid->isStaticOrKinematicObject()) {
                // Kinematic bodies belong to no island that could put them to sleep later, so they
                // sleep at once.
                pRigid->setActivationState(ISLAND_SLEEPING);
            } else if (pRigid->getActivationState() == ACTIVE_TAG) {
                // The first of two stages: the body asks here, and the island pass later turns the
                // request into sleep or holds it back.
                pRigid->setActivationState(WANTS_DEACTIVATION);
            } else if (pRigid->getActivationState() == ISLAND_SLEEPING) {
                // Clears leftover motion so that the body does not resume an old drift when it is
                // woken.
                pRigid->setAngularVelocity(btVector3(0, 0, 0));
                pRigid->setLinearVelocity(btVector3(0, 0, 0));
            }
        }
    }

private:
    // Lives as long as the world, because what one detection pass remembers comes from the solve
    // of the step before.
    CHeightFieldContactMemory m_heightFieldContacts;
};

} // namespace

// The world keeps plain pointers to the configuration, dispatcher, broadphase and solver, so they
// must be built before it and outlive it.
CPhysicsScene::CPhysicsScene()
    : m_pConfiguration(std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>(PoolSizes())),
      m_pDispatcher(std::make_unique<btCollisionDispatcher>(m_pConfiguration.get())),
      m_pBroadphase(std::make_unique<btDbvtBroadphase>()),
      m_pSolver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      m_pWorld(std::make_unique<CSceneWorld>(m_pDispatcher.get(), m_pBroadphase.get(), m_pSolver.get(),
                                             m_pConfiguration.get()))
{
    // Without this registration the dispatcher has no algorithm for GImpact mesh shapes, and they
    // would not collide.
    btGImpactCollisionAlgorithm::registerAlgorithm(m_pDispatcher.get());
    // These callbacks are global to the process, so they apply to all Bullet worlds in it. The
    // height-field correction calls them too, which gives its added contacts the same averaged
    // coefficients.
    gCalculateCombinedFrictionCallback = AverageFriction;
    gCalculateCombinedRestitutionCallback = AverageRestitution;
    m_pWorld->getSolverInfo().m_numIterations = SOLVER_ITERATIONS;
    // Impacts slower than this do not bounce, which lets bodies with restitution settle.
    m_pWorld->getSolverInfo().m_restitutionVelocityThreshold = BOUNCE_THRESHOLD;
    // Overrides the downward gravity that Bullet's worlds start with, for rigid and soft bodies
    // alike.
    SetGravity(0, 0, 0);
}

CPhysicsScene::~CPhysicsScene()
{
    // Bullet fills the slot of a removed object with the last one, so going from the end keeps the
    // remaining indices valid. Removal also clears the broadphase handle by which AddBody tells
    // whether a body is in a world.
    for (int i = m_pWorld->getNumCollisionObjects() - 1; i >= 0; --i)
        m_pWorld->removeCollisionObject(m_pWorld->getCollisionObjectArray()[i]);
}

void CPhysicsScene::Step(float fSeconds)
{
    // With a zero or negative time nothing moves, yet the step counter still advances and the
    // contact list is rebuilt from the existing manifolds.
    if (fSeconds > 0) {
        for (const auto& pCloth : m_arrCloths)
            pCloth->BeforeStep(GetGravity());
        // One substep whose fixed length is the whole time: a call with 0.02 makes a single step
        // of 0.02. Bullet neither splits it nor carries a remainder into the next call.
        m_pWorld->stepSimulation(fSeconds, 1, fSeconds);
        for (const auto& pCloth : m_arrCloths)
            pCloth->AfterStep(fSeconds);
    }
    ++m_nSteps;
    CollectContacts();
}

void CPhysicsScene::SetGravity(float x, float y, float z)
{
    m_pWorld->setGravity(btVector3(x, y, z));
    // Soft bodies read gravity from the world info, which setGravity does not touch, so both
    // copies have to be kept equal.
    m_pWorld->getWorldInfo().m_gravity.setValue(x, y, z);
}

btVector3 CPhysicsScene::GetGravity() const
{
    return m_pWorld->getGravity();
}

bool CPhysicsScene::AddBody(CPhysicsBody& body)
{
    btRigidBody& rigid = body.GetBulletBody();
    // A broadphase handle marks a body that is already in a world; adding it again is refused and
    // changes nothing.
    if (rigid.getBroadphaseHandle())
        return false;
    // The scene lends its default material to a body that has none, and RemoveBody takes it back.
    if (!body.GetMaterial())
        body.SetMaterial(&m_defaultMaterial);
    // The group number picks one filter bit: group 0 gives 1, group 3 gives 8, so it must lie
    // between 0 and 31. The mask -1 accepts all groups.
    m_pWorld->addRigidBody(&rigid, int(1u << body.GetGroup()), -1);
    return true;
}

void CPhysicsScene::RemoveBody(CPhysicsBody& body)
{
    btRigidBody& rigid = body.GetBulletBody();
    if (!rigid.getBroadphaseHandle())
        return;
    m_pWorld->removeRigidBody(&rigid);
    // The default material is a member of this scene, so a body leaving it must not go on pointing
    // there. A material of the body's own stays.
    if (body.GetMaterial() == &m_defaultMaterial)
        body.SetMaterial(nullptr);
}

void CPhysicsScene::SetBodyGroup(CPhysicsBody& body, int nGroup)
{
    // Stored even for a body outside the scene, so that a later AddBody uses the new group.
    body.SetGroup(nGroup);
    btCollisionObject* pObject = &body.GetBulletBody();
    const btCollisionObjectArray& arrObjects = m_pWorld->getCollisionObjectArray();
    // findLinearSearch returns the array size when nothing is found. A body in no world, or in a
    // different one, gets just its group number changed.
    if (!pObject->getBroadphaseHandle() || arrObjects.findLinearSearch(pObject) == arrObjects.size())
        return;
    // Bullet reads the filter when a body enters the broadphase: the body goes out and in again.
    const SPhysicsMaterial* pMaterial = body.GetMaterial();
    // Leaving the broadphase also drops the body's pairs and their contacts, which the next step
    // finds afresh.
    RemoveBody(body);
    // Put back before AddBody, because RemoveBody clears the pointer when it is the default
    // material.
    body.SetMaterial(pMaterial);
    AddBody(body);
}

int CPhysicsScene::GetBodyCount() const
{
    // Cloths are collision objects of the same world: 7 objects with 2 cloths leave 5 bodies.
    return m_pWorld->getNumCollisionObjects() - GetClothCount();
}

CPhysicsCloth* CPhysicsScene::CreateCloth(const SPhysicsClothDesc& desc)
{
    std::unique_ptr<CPhysicsCloth> pCloth = CPhysicsCloth::Create(desc, m_pWorld->getWorldInfo());
    if (!pCloth)
        return nullptr;
    m_pWorld->addSoftBody(&pCloth->GetSoftBody());
    m_arrCloths.push_back(std::move(pCloth));
    // The scene keeps ownership. The returned pointer survives growth of the list, since the list
    // moves the owning pointers and not the cloths.
    return m_arrCloths.back().get();
}

void CPhysicsScene::RemoveCloth(CPhysicsCloth* pCloth)
{
    // Searching first makes a null pointer, or a cloth this scene does not own, a harmless no-op.
    const auto it = std::find_if(m_arrCloths.begin(), m_arrCloths.end(),
                                 [pCloth](const auto& pOwn) { return pOwn.get() == pCloth; });
    if (it == m_arrCloths.end())
        return;
    // The soft body must leave the world before the erase destroys the cloth and the body with it.
    m_pWorld->removeSoftBody(&pCloth->GetSoftBody());
    m_arrCloths.erase(it);
}

bool CPhysicsScene::SetMassFrame(CPhysicsBody& body, const SPhysicsPose& frame)
{
    if (!body.SetMassFrame(frame))
        return false;
    // Cached contacts are stored in the Bullet body's own frame, which moves with the mass centre.
    // Cleaning the pairs throws those contacts away so that the next step computes them in the new
    // frame. A body outside the world has no proxy and nothing to clean.
    if (btBroadphaseProxy* pProxy = body.GetBulletBody().getBroadphaseHandle())
        m_pBroadphase->getOverlappingPairCache()->cleanProxyFromPairs(pProxy, m_pDispatcher.get());
    return true;
}

void CPhysicsScene::AddConstraint(btTypedConstraint& constraint, bool bCollide)
{
    // Bullet's flag means the opposite, namely to disable collisions between the linked bodies,
    // hence the negation.
    m_pWorld->addConstraint(&constraint, !bCollide);
}

void CPhysicsScene::RemoveConstraint(btTypedConstraint& constraint)
{
    m_pWorld->removeConstraint(&constraint);
}

namespace {

// Closest hit among static bodies.
class CStaticRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* pProxy) const override
    {
        // Kinematic bodies are skipped as well as dynamic ones. Unlike the overlap and sweep
        // filters below, this one accepts static bodies of any group.
        const auto* pObject = static_cast<const btCollisionObject*>(pProxy->m_clientObject);
        return pObject->isStaticObject() && ClosestRayResultCallback::needsCollision(pProxy);
    }
};

// Any static body of group 0 that the sphere touches.
class CStaticOverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    bool needsCollision(btBroadphaseProxy* pProxy) const override
    {
        const auto* pObject = static_cast<const btCollisionObject*>(pProxy->m_clientObject);
        // Bit 1 is what AddBody sets for group 0; a body of group 2 carries 4 and is passed over.
        return pObject->isStaticObject() && (pProxy->m_collisionFilterGroup & 1);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        // A positive distance is a gap, so a point counts only from exact touching inward.
        if (point.getDistance() <= 0)
            m_bHit = true;
        return 0;
    }
    bool m_bHit = false;
};

// The first static body met by a swept shape, among those the sweep moves into.
class CStaticSweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    CStaticSweepCallback(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), m_move(to - from)
    {
    }
    bool needsCollision(btBroadphaseProxy* pProxy) const override
    {
        const auto* pObject = static_cast<const btCollisionObject*>(pProxy->m_clientObject);
        return pObject->isStaticObject() && (pProxy->m_collisionFilterGroup & 1) &&
               ClosestConvexResultCallback::needsCollision(pProxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool bNormalInWorldSpace) override
    {
        // The normal may arrive in the hit object's frame; it must be in world space to be
        // compared with the move.
        const btVector3 normal = bNormalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        // Ignores surfaces that the sweep leaves or slides along, so a shape already touching a
        // wall can still move away. For a move along +x, a normal of (-1, 0, 0) counts and (1, 0,
        // 0) does not. Returning the unchanged fraction lets the search go on.
        if (normal.dot(m_move) >= 0)
            return m_closestHitFraction;
        result.m_hitNormalLocal = normal;
        // The normal is already in world space, so the flag is true; passing the old flag could
        // rotate it a second time.
        return ClosestConvexResultCallback::addSingleResult(result, true);
    }

private:
    btVector3 m_move;
};

} // namespace

bool CPhysicsScene::RayCastStatic(const float afFrom[3], const float afDirection[3], float fLength,
                                  float afHit[3], float afNormal[3]) const
{
    const btVector3 from(afFrom[0], afFrom[1], afFrom[2]);
    // The length multiplies the direction as given, so it is a distance only for a unit direction.
    const btVector3 to = from + fLength * btVector3(afDirection[0], afDirection[1], afDirection[2]);
    CStaticRayCallback callback(from, to);
    m_pWorld->rayTest(from, to, callback);
    // On a miss the output arrays keep their old contents. On a hit afHit must be valid, while
    // afNormal may be null.
    if (!callback.hasHit())
        return false;
    const btVector3 normal = callback.m_hitNormalWorld.normalized();
    for (int i = 0; i < 3; ++i) {
        afHit[i] = callback.m_hitPointWorld[i];
        if (afNormal)
            afNormal[i] = normal[i];
    }
    return true;
}

float CPhysicsScene::SweepCapsuleStatic(const float afFrom[3], const float afMove[3], float fRadius, float fHeight,
                                        float afNormal[3]) const
{
    const btVector3 from(afFrom[0], afFrom[1], afFrom[2]);
    const btVector3 move(afMove[0], afMove[1], afMove[2]);
    afNormal[0] = afNormal[1] = afNormal[2] = 0;
    // Without movement there is no direction to block, so the whole move counts as free.
    if (move.length2() <= 0)
        return 1;
    // Bullet's height is the distance between the centres of the two end spheres: radius 0.5 and
    // height 1 make a capsule 2 long, standing along z with its middle at the start point.
    btCapsuleShapeZ capsule(fRadius, fHeight);
    btTransform start, end;
    start.setIdentity();
    end.setIdentity();
    start.setOrigin(from);
    end.setOrigin(from + move);
    CStaticSweepCallback callback(from, from + move);
    m_pWorld->convexSweepTest(&capsule, start, end, callback);
    if (!callback.hasHit())
        return 1;
    const btVector3 normal = callback.m_hitNormalWorld.normalized();
    for (int i = 0; i < 3; ++i)
        afNormal[i] = normal[i];
    // The fraction of the move that is free: 0.25 of a move of length 4 means contact after 1.
    return callback.m_closestHitFraction;
}

bool CPhysicsScene::OverlapsStaticSphere(const float afCentre[3], float fRadius) const
{
    btSphereShape sphere(fRadius);
    // The probe is a temporary that is not added to the world; contactTest needs just its shape
    // and transform.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.getWorldTransform().setOrigin(btVector3(afCentre[0], afCentre[1], afCentre[2]));
    CStaticOverlapCallback callback;
    m_pWorld->contactTest(&probe, callback);
    return callback.m_bHit;
}

void CPhysicsScene::CollectContacts()
{
    m_arrContacts.clear();
    const int nManifolds = m_pDispatcher->getNumManifolds();
    for (int i = 0; i < nManifolds; ++i) {
        const btPersistentManifold* pManifold = m_pDispatcher->getManifoldByIndexInternal(i);
        int nTouching = 0;
        int nDeepest = -1;
        for (int p = 0; p < pManifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = pManifold->getContactPoint(p);
            // Points still separated by a gap are left out, so a manifold holding nothing else
            // yields no record.
            if (point.getDistance() > 0)
                continue;
            // Deeper means more negative: distances of 0.01, -0.02 and -0.05 give two touching
            // points, with the third as the deepest.
            if (nDeepest < 0 || point.getDistance() < pManifold->getContactPoint(nDeepest).getDistance())
                nDeepest = p;
            ++nTouching;
        }
        if (!nTouching)
            continue;
        const auto* pA = static_cast<const CPhysicsBody*>(pManifold->getBody0()->getUserPointer());
        const auto* pB = static_cast<const CPhysicsBody*>(pManifold->getBody1()->getUserPointer());
        const btManifoldPoint& deepest = pManifold->getContactPoint(nDeepest);
        // Position and normal are both taken on the second object, and the normal points from it
        // toward the first. The order of the two owners in the record therefore carries meaning.
        const btVector3& at = deepest.getPositionWorldOnB();
        const btVector3& normal = deepest.m_normalWorldOnB;
        // One record per manifold, so a pair of bodies with several manifolds appears several
        // times. An owner is null where the object has no body behind it.
        m_arrContacts.push_back({pA ? pA->GetOwner() : nullptr,
                                 pB ? pB->GetOwner() : nullptr,
                                 nTouching,
                                 {at.x(), at.y(), at.z()},
                                 {normal.x(), normal.y(), normal.z()}});
    }
}

void CPhysicsScene::CollectDebugGeometry(std::vector<SPhysicsDebugLine>& arrLines,
                                         std::vector<SPhysicsDebugPoint>& arrPoints)
{
    CDebugCollector collector(arrLines, arrPoints);
    m_pWorld->setDebugDrawer(&collector);
    m_pWorld->debugDrawWorld();
    // The collector lives on this stack frame, so the world must drop its pointer before the
    // function returns.
    m_pWorld->setDebugDrawer(nullptr);
}

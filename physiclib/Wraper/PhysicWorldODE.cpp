/*
 * Implements the physics world on top of a CPhysicsScene and a single list that holds bodies,
 * joints and cloth alike. The creation operations funnel through CreateNode, which checks the
 * name, constructs the node and hands it to AddNode, where it is listed and created; from then on
 * the world owns it until RemoveNode or the destructor deletes it. Step advances the scene,
 * refreshes the contact report and then lets the nodes catch up. The operations lock in nested
 * scopes, so the physics lock must be one the same thread can take again.
 */
#include "physiclib/Wraper/PhysicWorldODE.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/StrUtil.h"
#include "physiclib/Wraper/PhysicDebugLines.h"
#include "physiclib/Wraper/PhysicDescription.h"
#include "physiclib/Wraper/PhysicJointODE.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicObjectClothODE.h"
#include "physiclib/Wraper/PhysicObjectMeshODE.h"
#include "physiclib/Wraper/PhysicObjectODE.h"
#include "physiclib/Wraper/PhysicObjectStaticMeshODE.h"
#include "physiclib/Wraper/PhysicObjectStaticODE.h"
#include "physiclib/Wraper/PhysicSettings.h"

namespace {

// The two texts differ in wording only; both lead to the same refusal, and each takes the name as
// its one argument.
constexpr const char* STATIC_DUPLICATE = "PhysX: World: node with this name [%s] already exist!";
constexpr const char* DYNAMIC_DUPLICATE = "PhysX: Name [%s] already exist in world!";
// A debug point is drawn as a short diagonal line, 0.2 long on each axis.
constexpr float DEBUG_POINT_HALF_SIZE = 0.1f;
// Forces the top byte of a debug colour to full: 0x0000FF00 becomes 0xFF00FF00.
constexpr uint32_t OPAQUE = 0xFF000000;

c_VECTOR Vector(const float* p)
{
    return {p[0], p[1], p[2], 0};
}

} // namespace

// ---- contact report ----

void c_PHYSX_CONTACT_RAPORT::OnContactNotify(const std::vector<SPhysicsContact>& arrContacts)
{
    // The list is replaced with every report, so it describes the latest step alone and a pair
    // that has parted disappears by itself.
    m_arrPairs.SetSize(0, -1, false);
    for (const SPhysicsContact& contact : arrContacts) {
        // The casts check nothing: whatever is set as a contact's owner must really be a
        // c_PHYSIC_ENTITY.
        m_arrPairs.Add({static_cast<c_PHYSIC_ENTITY*>(contact.pOwnerA), static_cast<c_PHYSIC_ENTITY*>(contact.pOwnerB),
                        contact.nPoints, Vector(contact.afPoint), Vector(contact.afNormal)});
    }
}

// The pair matches in either order, since the scene may name the two bodies either way round. Only
// contacts of the last step count.
bool c_PHYSX_CONTACT_RAPORT::AreTouching(const c_PHYSIC_ENTITY* pA, const c_PHYSIC_ENTITY* pB) const
{
    for (const SContactPair& pair : m_arrPairs)
        if ((pair.pNodeA == pA && pair.pNodeB == pB) || (pair.pNodeA == pB && pair.pNodeB == pA))
            return true;
    return false;
}

// Keeps the report from holding a pointer to a deleted node until the next step rebuilds it.
void c_PHYSX_CONTACT_RAPORT::ForgetNode(const c_PHYSIC_ENTITY* pNode)
{
    // Runs backwards because RemoveAt closes the gap; going forwards, the entry after a removed
    // one would be skipped.
    for (int i = m_arrPairs.GetSize() - 1; i >= 0; --i)
        if (m_arrPairs[i].pNodeA == pNode || m_arrPairs[i].pNodeB == pNode)
            m_arrPairs.RemoveAt(i);
}

// ---- construction, stepping, destruction ----

c_PHYSIC_WORLD_ODE::c_PHYSIC_WORLD_ODE(const char* szName, int bMainWorld)
    : c_PHYSIC_WORLD(szName, bMainWorld), m_contactReport(this)
{
    CPhysicsLockScope lock;
    // The scene has to exist before the setters below run. They pass a value on only when there is
    // a scene, so earlier calls would fill the members and leave the scene on its own defaults.
    m_pScene = std::make_unique<CPhysicsScene>();
    // About 60 steps make one simulated second. These virtual calls run this class's versions,
    // even if a derived class overrides them, because the object is still under construction.
    SetStepLength(0.01666f);
    SetDynamicFriction(0.9f);
    SetStaticFriction(0.5f);
    SetRestitution(1.0f);
    // Pulls towards -z, since z is up.
    SetGravity(c_VECTOR{0, 0, -30, 0});
}

c_PHYSIC_WORLD_ODE::~c_PHYSIC_WORLD_ODE()
{
    // Held to the end of the destructor, so no other holder of the lock sees the list while its
    // nodes are being deleted.
    CPhysicsLockScope lock(this);
    // Joints go first: a simulated joint must not outlive its bodies.
    for (c_PHYSIC_ENTITY* pNode : m_arrNodes)
        if (IsJointKind(pNode->m_nKind))
            static_cast<c_PHYSIC_JOINT*>(pNode)->Detach();
    // From here until RemoveAll the list holds pointers to deleted nodes, and the loop is walking
    // it, so a node's destructor must neither look up other nodes nor change the list.
    for (c_PHYSIC_ENTITY* pNode : m_arrNodes)
        delete pNode;
    m_arrNodes.RemoveAll();
    // Released explicitly after the nodes, so the scene is still there while their destructors
    // run.
    m_pScene.reset();
}

// Takes no lock itself, unlike the setters; the caller has to keep the node list still for the
// whole call.
void c_PHYSIC_WORLD_ODE::Step()
{
    if (m_pScene) {
        m_pScene->Step(m_fStepLength);
        // Done before the PostStep calls, so a node that asks for contacts there gets those of the
        // step just made.
        m_contactReport.OnContactNotify(m_pScene->GetContacts());
    }
    for (c_PHYSIC_ENTITY* pNode : m_arrNodes)
        pNode->PostStep();
}

// ---- node list ----

template <class TNode, class... TArgs>
TNode* c_PHYSIC_WORLD_ODE::CreateNode(const char* szName, const char* szDuplicateMessage, TArgs&&... args)
{
    // Held from the name check until the node is listed, so that no other thread can add the same
    // name in between.
    CPhysicsLockScope lock(this);
    // Testing before construction spares building a node that would be refused. FindNode answers
    // null for a null name, so a null name passes here and AddNode then tests the name the node
    // itself reports.
    if (m_bUniqueNames && FindNode(szName)) {
        REPORT_ERROR(szDuplicateMessage, szName);
        return nullptr;
    }
    // Every node class takes its name and its world first; the remaining arguments go through
    // unchanged, and their types choose among a class's constructors.
    TNode* pNode = new TNode(szName, this, std::forward<TArgs>(args)...);
    // After a refusal AddNode has already deleted the node, so pNode dangles and must not be
    // returned or read.
    return AddNode(pNode) ? pNode : nullptr;
}

// Takes ownership of the node in every case: it is either listed or deleted here, and after a null
// result the caller must not touch it again.
c_PHYSIC_ENTITY* c_PHYSIC_WORLD_ODE::AddNode(c_PHYSIC_ENTITY* pNode)
{
    if (!pNode) {
        REPORT_ERROR("PhysX: NULL Node !");
        return nullptr;
    }
    if (m_bUniqueNames && FindNode(pNode->GetName())) {
        REPORT_ERROR(STATIC_DUPLICATE, pNode->GetName());
        // Neither listed nor anyone else's: the node would be lost.
        delete pNode;
        return nullptr;
    }
    CPhysicsLockScope lock(this);
    // Listed before Create runs, so anything Create calls can already find the node by name and
    // counts it.
    m_arrNodes.Add(pNode);
    pNode->Create();
    return pNode;
}

// Takes a node out of the world and deletes it; the caller's pointer is invalid afterwards.
void c_PHYSIC_WORLD_ODE::RemoveNode(c_PHYSIC_ENTITY* pNode)
{
    CPhysicsLockScope lock(this);
    const int nIndex = m_arrNodes.IndexOf(pNode);
    // A null pointer or a node of another world is left alone: nothing is detached and nothing
    // deleted.
    if (!pNode || nIndex < 0)
        return;
    // Joints holding the body must let go before it is deleted. They stay in the list as
    // unconnected nodes and still have to be removed on their own.
    for (c_PHYSIC_ENTITY* pOther : m_arrNodes) {
        if (!IsJointKind(pOther->m_nKind))
            continue;
        // The kind test above is what makes this cast valid; a joint class with a kind that
        // IsJointKind does not accept would keep its pointer to the deleted body.
        auto* pJoint = static_cast<c_PHYSIC_JOINT*>(pOther);
        if (pJoint->GetBody1() == pNode || pJoint->GetBody2() == pNode)
            pJoint->Detach();
    }
    // The node leaves the list and the contact report before the delete, so neither is left with a
    // dangling pointer.
    m_arrNodes.RemoveAt(nIndex);
    m_contactReport.ForgetNode(pNode);
    delete pNode;
}

// Walks the list from the oldest node, so with duplicate names the first one created wins and
// later ones cannot be reached by name. The cost grows with the number of nodes, also for each
// creation while unique names are on.
c_PHYSIC_ENTITY* c_PHYSIC_WORLD_ODE::FindNode(const char* szName)
{
    if (!szName)
        return nullptr;
    for (c_PHYSIC_ENTITY* pNode : m_arrNodes)
        if (StrCmpNullSafe(pNode->GetName(), szName) == 0)
            return pNode;
    return nullptr;
}

int c_PHYSIC_WORLD_ODE::GetNodeCount()
{
    return m_arrNodes.GetSize();
}

c_PHYSIC_ENTITY* c_PHYSIC_WORLD_ODE::GetNode(int nIndex)
{
    // An index is good only until the next removal: once node 2 is removed, the former node 3
    // answers to index 2.
    if (nIndex < 0 || nIndex >= m_arrNodes.GetSize()) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    return m_arrNodes[nIndex];
}

// ---- settings ----

void c_PHYSIC_WORLD_ODE::SetStepLength(float fSeconds)
{
    CPhysicsLockScope lock(this);
    // Takes effect with the next Step, which passes this value to the scene.
    m_fStepLength = fSeconds;
}

void c_PHYSIC_WORLD_ODE::SetDynamicFriction(float fValue)
{
    // The physics thread reads the default material while it steps.
    CPhysicsLockScope lock(this);
    m_fDynamicFriction = fValue;
    // The world keeps its own copy as well, so the value is stored even without a scene. The
    // number goes through unchecked.
    if (m_pScene)
        m_pScene->DefaultMaterial().fDynamicFriction = fValue;
}

void c_PHYSIC_WORLD_ODE::SetStaticFriction(float fValue)
{
    CPhysicsLockScope lock(this);
    m_fStaticFriction = fValue;
    if (m_pScene)
        m_pScene->DefaultMaterial().fStaticFriction = fValue;
}

void c_PHYSIC_WORLD_ODE::SetRestitution(float fValue)
{
    CPhysicsLockScope lock(this);
    m_fRestitution = fValue;
    if (m_pScene)
        m_pScene->DefaultMaterial().fRestitution = fValue;
}

void c_PHYSIC_WORLD_ODE::SetGravity(const c_VECTOR& gravity)
{
    CPhysicsLockScope lock(this);
    // The whole vector is kept, but the scene receives only x, y and z.
    m_gravity = gravity;
    if (m_pScene)
        m_pScene->SetGravity(gravity.x, gravity.y, gravity.z);
}

void c_PHYSIC_WORLD_ODE::SetSleepVelocities(float fLinear, float fAngular)
{
    CPhysicsLockScope lock(this);
    // Remembered as well as applied, because the loop below reaches only the bodies that exist
    // now.
    m_fSleepLinearVelocity = fLinear;
    m_fSleepAngularVelocity = fAngular;
    for (c_PHYSIC_ENTITY* pNode : m_arrNodes) {
        if (!IsDynamicBodyKind(pNode->m_nKind))
            continue;
        // Every node whose kind passes IsDynamicBodyKind must derive from c_PHYSIC_OBJECT_ODE, as
        // this cast is not checked at run time.
        auto* pBody = static_cast<c_PHYSIC_OBJECT_ODE*>(pNode);
        pBody->SetSleepLinearVelocity(fLinear);
        pBody->SetSleepAngularVelocity(fAngular);
    }
}

// Stops at the first body that is awake. A world without dynamic bodies counts as asleep; static
// bodies, joints and cloth that are not of a dynamic body kind have no say.
int c_PHYSIC_WORLD_ODE::IsAsleep()
{
    CPhysicsLockScope lock(this);
    for (c_PHYSIC_ENTITY* pNode : m_arrNodes)
        if (IsDynamicBodyKind(pNode->m_nKind) && !static_cast<c_PHYSIC_OBJECT*>(pNode)->IsSleeping())
            return 0;
    return 1;
}

int c_PHYSIC_WORLD_ODE::GetUniqueNames()
{
    return m_bUniqueNames;
}

void c_PHYSIC_WORLD_ODE::SetUniqueNames(int bUnique)
{
    // Affects later creations only: duplicates already in the list stay, and FindNode goes on
    // returning the oldest of them.
    m_bUniqueNames = bUnique;
}

int c_PHYSIC_WORLD_ODE::IsHardwareScene()
{
    return m_bHardwareScene;
}

void c_PHYSIC_WORLD_ODE::DebugDraw()
{
    CPhysicsLockScope lock(this);
    // The two ways of drawing exclude each other. Without the simulation's own drawing, each node
    // is asked to draw itself, which needs no scene.
    if (!IsPhysicsSdkDrawOn()) {
        for (c_PHYSIC_ENTITY* pNode : m_arrNodes)
            pNode->DebugDraw();
        return;
    }
    if (!m_pScene)
        return;
    std::vector<SPhysicsDebugLine> arrLines;
    std::vector<SPhysicsDebugPoint> arrPoints;
    // Lines and points are gathered into local lists first and turned into debug lines afterwards.
    m_pScene->CollectDebugGeometry(arrLines, arrPoints);
    for (const SPhysicsDebugPoint& point : arrPoints) {
        const float* p = point.afAt;
        const float d = DEBUG_POINT_HALF_SIZE;
        AddDebugLine({p[0] - d, p[1] - d, p[2] - d, 0}, {p[0] + d, p[1] + d, p[2] + d, 0}, point.nColour | OPAQUE);
    }
    for (const SPhysicsDebugLine& line : arrLines)
        AddDebugLine(Vector(line.afFrom), Vector(line.afTo), line.nColour | OPAQUE);
}

// ---- creation: static bodies ----

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticPlane(const char* szName, const c_VECTOR& plane)
{
    // Pattern of the creation operations: the node class is the template argument, then come the
    // name, the text for a duplicate and the constructor's own arguments in its order.
    return CreateNode<c_PHYSIC_OBJECT_STATIC_PLANE_ODE>(szName, STATIC_DUPLICATE, plane);
}

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticSphere(const char* szName, const c_VECTOR& sphere)
{
    return CreateNode<c_PHYSIC_OBJECT_STATIC_SPHERE_ODE>(szName, STATIC_DUPLICATE, sphere);
}

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticBox(const char* szName, const c_VECTOR& size,
                                                            const c_MATRIX& pose)
{
    return CreateNode<c_PHYSIC_OBJECT_STATIC_BOX_ODE>(szName, STATIC_DUPLICATE, size, pose);
}

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticCylinder(const char* szName, float fRadius, float fHeight,
                                                                 const c_MATRIX& pose)
{
    return CreateNode<c_PHYSIC_OBJECT_STATIC_CYLINDER_ODE>(szName, STATIC_DUPLICATE, fRadius, fHeight, pose);
}

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticCylinderWC(const char* szName, float fRadius, float fHeight,
                                                                   const c_MATRIX& pose)
{
    return CreateNode<c_PHYSIC_OBJECT_STATIC_CYLINDER_WC_ODE>(szName, STATIC_DUPLICATE, fRadius, fHeight, pose);
}

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticBoxGrid(const char* szName, const c_MATRIX* pPosts, int nCount)
{
    // Shares its node class with the operation below; the pointer type, matrices here and bounding
    // boxes there, picks the constructor.
    return CreateNode<c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE>(szName, STATIC_DUPLICATE, pPosts, nCount);
}

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticBoxGridFromRange(const char* szName, const SBoundingBox* pBoxes,
                                                                         int nCount)
{
    return CreateNode<c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE>(szName, STATIC_DUPLICATE, pBoxes, nCount);
}

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticTriMesh(const char* szName, c_CONCAVE_COOKER* pCooker,
                                                                const c_MATRIX& pose)
{
    // The world stores no reference to the cooker itself; it only hands the pointer to the node,
    // and the caller keeps ownership.
    return CreateNode<c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE>(szName, STATIC_DUPLICATE, pCooker, pose);
}

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticTriMeshFromHeights(const char* szName, int nColumns, int nRows,
                                                                           const float* pHeights, const c_MATRIX& pose)
{
    // Same node class as for a cooked mesh, reached through the constructor that takes a grid of
    // heights.
    return CreateNode<c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE>(szName, STATIC_DUPLICATE, nColumns, nRows, pHeights, pose);
}

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticTriMeshFromLists(const char* szName, const c_VECTOR* pPoints,
                                                                         int nPoints, const uint32_t* pIndices,
                                                                         int nIndices, const c_MATRIX& pose)
{
    return CreateNode<c_PHYSIC_OBJECT_STATIC_TRIMESH_ODE>(szName, STATIC_DUPLICATE, pPoints, nPoints, pIndices,
                                                          nIndices, pose);
}

c_PHYSIC_OBJECT_STATIC_HFIELD* c_PHYSIC_WORLD_ODE::CreateStaticHeightField(const char* szName, const c_MATRIX& pose,
                                                                           int nColumns, int nRows,
                                                                           const float* pHeights, int bUpdatable)
{
    return CreateNode<c_PHYSIC_OBJECT_STATIC_HFIELD_ODE>(szName, STATIC_DUPLICATE, pose, nColumns, nRows, pHeights,
                                                         bUpdatable);
}

c_PHYSIC_OBJECT_STATIC_HFIELD* c_PHYSIC_WORLD_ODE::CreateStaticHeightField16(const char* szName, const c_MATRIX& pose,
                                                                             int nColumns, int nRows,
                                                                             const uint16_t* pSamples, int bUpdatable)
{
    // Passes -1, -1 as first column and row, a pair the Ex operation below cannot produce because
    // it raises negative values to 0.
    return CreateNode<c_PHYSIC_OBJECT_STATIC_HFIELD_ODE>(szName, STATIC_DUPLICATE, pose, pSamples, -1, -1, nColumns,
                                                         nRows, bUpdatable);
}

c_PHYSIC_OBJECT_STATIC_HFIELD* c_PHYSIC_WORLD_ODE::CreateStaticHeightField16Ex(const char* szName,
                                                                               const c_MATRIX& pose,
                                                                               const uint16_t* pSamples,
                                                                               int nFirstColumn, int nFirstRow,
                                                                               int nColumns, int nRows)
{
    // Negative starts become 0 while the counts stay as given: first column -3 with 10 columns is
    // passed on as 0 and 10. The closing 0 makes the field not updatable.
    return CreateNode<c_PHYSIC_OBJECT_STATIC_HFIELD_ODE>(szName, STATIC_DUPLICATE, pose, pSamples,
                                                         nFirstColumn < 0 ? 0 : nFirstColumn,
                                                         nFirstRow < 0 ? 0 : nFirstRow, nColumns, nRows, 0);
}

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticConvexHull(const char* szName, c_CONCAVE_COOKER* pCooker,
                                                                   const c_MATRIX& pose)
{
    return CreateNode<c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE>(szName, STATIC_DUPLICATE, pCooker, pose);
}

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticConvexHullFromArrays(const char* szName, int nColumns,
                                                                             int nRows, const float* pHeights,
                                                                             const c_MATRIX& pose)
{
    // Three operations make this hull class, from a cooker, a grid of heights or point and index
    // lists; the argument types decide which constructor runs.
    return CreateNode<c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE>(szName, STATIC_DUPLICATE, nColumns, nRows, pHeights,
                                                              pose);
}

c_PHYSIC_OBJECT_STATIC* c_PHYSIC_WORLD_ODE::CreateStaticConvexHullFromLists(const char* szName,
                                                                            const c_VECTOR* pPoints, int nPoints,
                                                                            const uint32_t* pIndices, int nIndices,
                                                                            const c_MATRIX& pose)
{
    return CreateNode<c_PHYSIC_OBJECT_STATIC_CONVEX_HULL_ODE>(szName, STATIC_DUPLICATE, pPoints, nPoints, pIndices,
                                                              nIndices, pose);
}

// ---- creation: dynamic bodies ----

c_PHYSIC_OBJECT* c_PHYSIC_WORLD_ODE::CreateSphere(const char* szName, const c_VECTOR& sphere,
                                                  const c_MATRIX& shapePose)
{
    // From here on duplicates are reported with the other text, but the name is compared with all
    // nodes of the world, static ones included.
    return CreateNode<c_PHYSIC_OBJECT_SPHERE_ODE>(szName, DYNAMIC_DUPLICATE, sphere, shapePose);
}

c_PHYSIC_OBJECT* c_PHYSIC_WORLD_ODE::CreateSphere(const char* szName, const c_VECTOR& sphere)
{
    // Goes through the full overload, so the lock and the name check stay in one place.
    return CreateSphere(szName, sphere, IdentityMatrix());
}

c_PHYSIC_OBJECT* c_PHYSIC_WORLD_ODE::CreateBox(const char* szName, const c_VECTOR& size, const c_MATRIX& pose,
                                               const c_MATRIX& shapePose)
{
    // The body's pose comes before the shape's pose. Both have the same type, so swapping them
    // would compile and misplace the shape.
    return CreateNode<c_PHYSIC_OBJECT_BOX_ODE>(szName, DYNAMIC_DUPLICATE, size, pose, shapePose);
}

c_PHYSIC_OBJECT* c_PHYSIC_WORLD_ODE::CreateBox(const char* szName, const c_VECTOR& size, const c_MATRIX& pose)
{
    return CreateBox(szName, size, pose, IdentityMatrix());
}

c_PHYSIC_OBJECT* c_PHYSIC_WORLD_ODE::CreateCylinder(const char* szName, float fRadius, float fHeight,
                                                    const c_MATRIX& pose, const c_MATRIX& shapePose)
{
    // Radius and height are both floats, so their order matters just as silently as that of the
    // two poses.
    return CreateNode<c_PHYSIC_OBJECT_CYLINDER_ODE>(szName, DYNAMIC_DUPLICATE, fRadius, fHeight, pose, shapePose);
}

c_PHYSIC_OBJECT* c_PHYSIC_WORLD_ODE::CreateCylinder(const char* szName, float fRadius, float fHeight,
                                                    const c_MATRIX& pose)
{
    return CreateCylinder(szName, fRadius, fHeight, pose, IdentityMatrix());
}

c_PHYSIC_OBJECT* c_PHYSIC_WORLD_ODE::CreateCylinderWC(const char* szName, float fRadius, float fHeight,
                                                      const c_MATRIX& pose, const c_MATRIX& shapePose)
{
    return CreateNode<c_PHYSIC_OBJECT_CYLINDER_WC_ODE>(szName, DYNAMIC_DUPLICATE, fRadius, fHeight, pose, shapePose);
}

c_PHYSIC_OBJECT* c_PHYSIC_WORLD_ODE::CreateCylinderWC(const char* szName, float fRadius, float fHeight,
                                                      const c_MATRIX& pose)
{
    return CreateCylinderWC(szName, fRadius, fHeight, pose, IdentityMatrix());
}

c_PHYSIC_OBJECT* c_PHYSIC_WORLD_ODE::CreateTriMesh(const char* szName, c_CONCAVE_COOKER* pCooker, const c_MATRIX& pose,
                                                   const c_MATRIX& shapePose)
{
    return CreateNode<c_PHYSIC_OBJECT_TRIMESH_ODE>(szName, DYNAMIC_DUPLICATE, pCooker, pose, shapePose);
}

c_PHYSIC_OBJECT* c_PHYSIC_WORLD_ODE::CreateTriMeshFromLists(const char* szName, const c_VECTOR* pPoints, int nPoints,
                                                            const uint32_t* pIndices, int nIndices,
                                                            const c_MATRIX& pose, const c_MATRIX& shapePose)
{
    // Each pointer is followed by its count; nIndices counts single indices in pIndices, not the
    // points.
    return CreateNode<c_PHYSIC_OBJECT_TRIMESH_ODE>(szName, DYNAMIC_DUPLICATE, pPoints, nPoints, pIndices, nIndices,
                                                   pose, shapePose);
}

c_PHYSIC_OBJECT* c_PHYSIC_WORLD_ODE::CreateConvexHull(const char* szName, c_CONCAVE_COOKER* pCooker,
                                                      const c_MATRIX& pose, const c_MATRIX& shapePose)
{
    return CreateNode<c_PHYSIC_OBJECT_CONVEX_HULL_ODE>(szName, DYNAMIC_DUPLICATE, pCooker, pose, shapePose);
}

c_PHYSIC_OBJECT* c_PHYSIC_WORLD_ODE::CreateConvexHullFromLists(const char* szName, const c_VECTOR* pPoints,
                                                               int nPoints, const uint32_t* pIndices, int nIndices,
                                                               const c_MATRIX& pose, const c_MATRIX& shapePose)
{
    return CreateNode<c_PHYSIC_OBJECT_CONVEX_HULL_ODE>(szName, DYNAMIC_DUPLICATE, pPoints, nPoints, pIndices,
                                                       nIndices, pose, shapePose);
}

// ---- creation: joints, cloth, description files ----

c_PHYSIC_JOINT* c_PHYSIC_WORLD_ODE::CreateBallJoint(const char* szName)
{
    // A joint starts without bodies and is connected afterwards. As it shares the list with the
    // bodies, a joint cannot take a body's name while unique names are on.
    return CreateNode<c_PHYSIC_JOINT_BALL_ODE>(szName, DYNAMIC_DUPLICATE);
}

c_PHYSIC_JOINT* c_PHYSIC_WORLD_ODE::CreateFixedJoint(const char* szName)
{
    return CreateNode<c_PHYSIC_JOINT_FIXED_ODE>(szName, DYNAMIC_DUPLICATE);
}

c_PHYSIC_JOINT* c_PHYSIC_WORLD_ODE::CreateHingeJoint(const char* szName)
{
    return CreateNode<c_PHYSIC_JOINT_HINGE_ODE>(szName, DYNAMIC_DUPLICATE);
}

c_PHYSIC_JOINT* c_PHYSIC_WORLD_ODE::CreateSlideJoint(const char* szName)
{
    return CreateNode<c_PHYSIC_JOINT_SLIDE_ODE>(szName, DYNAMIC_DUPLICATE);
}

c_PHYSIC_JOINT* c_PHYSIC_WORLD_ODE::CreateDOF6Joint(const char* szName)
{
    return CreateNode<c_PHYSIC_JOINT_DOF6_ODE>(szName, DYNAMIC_DUPLICATE);
}

c_PHYSIC_ENTITY* c_PHYSIC_WORLD_ODE::CreateCloth(const char* szName, const void* pVertices, const uint16_t* pIndices,
                                                 int nVertices, int nIndices, float fDensity, float fThickness)
{
    // Unlike the mesh operations, both pointers come first and both counts after them, and the
    // indices are 16 bits wide.
    return CreateNode<c_PHYSIC_OBJECT_CLOTH_ODE>(szName, DYNAMIC_DUPLICATE, pVertices, pIndices, nVertices, nIndices,
                                                 fDensity, fThickness);
}

int c_PHYSIC_WORLD_ODE::CreateFromDescription(const char* szFileName, const c_VECTOR* pOffset, int nVariant)
{
    // Held while the description is fetched and built, so other holders of the lock see all of its
    // bodies and joints or none. The creation operations called for this world lock again inside.
    CPhysicsLockScope lock(this);
    const SPhysicsDescription* pDesc = GetPhysicsDescription(szFileName, nVariant);
    return BuildPhysicsDescription(*this, *pDesc, pOffset);
}

void c_PHYSIC_WORLD_ODE::SetDamping(float fLinear, float fAngular)
{
    CPhysicsLockScope lock(this);
    m_fLinearDamping = fLinear;
    m_fAngularDamping = fAngular;
    // Tells damping set to 0 from damping that was not set, which the two numbers alone could not
    // show.
    m_bDampingSet = true;
    // Applies the values to the dynamic bodies already listed; joints and static bodies are passed
    // over.
    for (c_PHYSIC_ENTITY* pNode : m_arrNodes)
        if (IsDynamicBodyKind(pNode->m_nKind))
            static_cast<c_PHYSIC_OBJECT_ODE*>(pNode)->SetDamping(fLinear, fAngular);
}

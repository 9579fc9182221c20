#pragma once
// c_PHYSIC_WORLD_ODE: the one implementation of the physics world, over a Bullet scene of the platform
// layer. It owns the scene and its node list, creates the nodes into it, steps it when the physics
// thread asks and draws debug outlines. Its contact report keeps the touching pairs of the last step.
#include "enginecore/StdLib/Array.h"
#include "physiclib/Wraper/PhysicWorld.h"
#include "platform/physics/PhysicsScene.h"

#include <memory>

class c_PHYSIC_WORLD_ODE;

// The touching pairs of a world's last step, as the scene reports them (owners are the world's nodes).
class c_PHYSX_CONTACT_RAPORT {
public:
    struct SContactPair {
        c_PHYSIC_ENTITY* pNodeA;
        c_PHYSIC_ENTITY* pNodeB;
        int nPoints;
        c_VECTOR point;
        // From B towards A.
        c_VECTOR normal;
    };

    explicit c_PHYSX_CONTACT_RAPORT(c_PHYSIC_WORLD_ODE* pWorld) : m_pWorld(pWorld) {}

    // Replaces the pairs with those of the step just taken.
    void OnContactNotify(const std::vector<SPhysicsContact>& arrContacts);
    int GetPairCount() const { return m_arrPairs.GetSize(); }
    const SContactPair& GetPair(int nIndex) const { return m_arrPairs[nIndex]; }
    // True when the two nodes touched in the last step (either order).
    bool AreTouching(const c_PHYSIC_ENTITY* pA, const c_PHYSIC_ENTITY* pB) const;
    // Forgets the pairs that name the node (it is being deleted).
    void ForgetNode(const c_PHYSIC_ENTITY* pNode);

private:
    c_PHYSIC_WORLD_ODE* m_pWorld;
    CSArray<SContactPair> m_arrPairs;
};

class c_PHYSIC_WORLD_ODE : public c_PHYSIC_WORLD {
public:
    // Step 0.01666 s, gravity (0, 0, -30), default material: dynamic friction 0.9, static 0.5,
    // restitution 1.0; paused until its creator clears the flag.
    c_PHYSIC_WORLD_ODE(const char* szName, int bMainWorld);
    ~c_PHYSIC_WORLD_ODE() override;

    void Step() override;
    int CreateFromDescription(const char* szFileName, const c_VECTOR* pOffset, int nVariant) override;

    c_PHYSIC_OBJECT_STATIC* CreateStaticPlane(const char* szName, const c_VECTOR& plane) override;
    c_PHYSIC_OBJECT_STATIC* CreateStaticSphere(const char* szName, const c_VECTOR& sphere) override;
    c_PHYSIC_OBJECT_STATIC* CreateStaticBox(const char* szName, const c_VECTOR& size, const c_MATRIX& pose) override;
    c_PHYSIC_OBJECT_STATIC* CreateStaticCylinder(const char* szName, float fRadius, float fHeight,
                                                 const c_MATRIX& pose) override;
    c_PHYSIC_OBJECT_STATIC* CreateStaticCylinderWC(const char* szName, float fRadius, float fHeight,
                                                   const c_MATRIX& pose) override;
    c_PHYSIC_OBJECT_STATIC* CreateStaticBoxGrid(const char* szName, const c_MATRIX* pPosts, int nCount) override;
    c_PHYSIC_OBJECT_STATIC* CreateStaticBoxGridFromRange(const char* szName, const SBoundingBox* pBoxes,
                                                         int nCount) override;
    c_PHYSIC_OBJECT_STATIC* CreateStaticTriMesh(const char* szName, c_CONCAVE_COOKER* pCooker,
                                                const c_MATRIX& pose) override;
    c_PHYSIC_OBJECT_STATIC* CreateStaticTriMeshFromHeights(const char* szName, int nColumns, int nRows,
                                                           const float* pHeights, const c_MATRIX& pose) override;
    c_PHYSIC_OBJECT_STATIC* CreateStaticTriMeshFromLists(const char* szName, const c_VECTOR* pPoints, int nPoints,
                                                         const uint32_t* pIndices, int nIndices,
                                                         const c_MATRIX& pose) override;
    c_PHYSIC_OBJECT_STATIC_HFIELD* CreateStaticHeightField(const char* szName, const c_MATRIX& pose, int nColumns,
                                                           int nRows, const float* pHeights, int bUpdatable) override;
    c_PHYSIC_OBJECT_STATIC_HFIELD* CreateStaticHeightField16(const char* szName, const c_MATRIX& pose, int nColumns,
                                                             int nRows, const uint16_t* pSamples,
                                                             int bUpdatable) override;
    c_PHYSIC_OBJECT_STATIC_HFIELD* CreateStaticHeightField16Ex(const char* szName, const c_MATRIX& pose,
                                                               const uint16_t* pSamples, int nFirstColumn,
                                                               int nFirstRow, int nColumns, int nRows) override;
    c_PHYSIC_OBJECT_STATIC* CreateStaticConvexHull(const char* szName, c_CONCAVE_COOKER* pCooker,
                                                   const c_MATRIX& pose) override;
    c_PHYSIC_OBJECT_STATIC* CreateStaticConvexHullFromArrays(const char* szName, int nColumns, int nRows,
                                                             const float* pHeights, const c_MATRIX& pose) override;
    c_PHYSIC_OBJECT_STATIC* CreateStaticConvexHullFromLists(const char* szName, const c_VECTOR* pPoints, int nPoints,
                                                            const uint32_t* pIndices, int nIndices,
                                                            const c_MATRIX& pose) override;

    c_PHYSIC_OBJECT* CreateSphere(const char* szName, const c_VECTOR& sphere, const c_MATRIX& shapePose) override;
    c_PHYSIC_OBJECT* CreateSphere(const char* szName, const c_VECTOR& sphere) override;
    c_PHYSIC_OBJECT* CreateBox(const char* szName, const c_VECTOR& size, const c_MATRIX& pose,
                               const c_MATRIX& shapePose) override;
    c_PHYSIC_OBJECT* CreateBox(const char* szName, const c_VECTOR& size, const c_MATRIX& pose) override;
    c_PHYSIC_OBJECT* CreateCylinder(const char* szName, float fRadius, float fHeight, const c_MATRIX& pose,
                                    const c_MATRIX& shapePose) override;
    c_PHYSIC_OBJECT* CreateCylinder(const char* szName, float fRadius, float fHeight, const c_MATRIX& pose) override;
    c_PHYSIC_OBJECT* CreateCylinderWC(const char* szName, float fRadius, float fHeight, const c_MATRIX& pose,
                                      const c_MATRIX& shapePose) override;
    c_PHYSIC_OBJECT* CreateCylinderWC(const char* szName, float fRadius, float fHeight,
                                      const c_MATRIX& pose) override;
    c_PHYSIC_OBJECT* CreateTriMesh(const char* szName, c_CONCAVE_COOKER* pCooker, const c_MATRIX& pose,
                                   const c_MATRIX& shapePose) override;
    c_PHYSIC_OBJECT* CreateTriMeshFromLists(const char* szName, const c_VECTOR* pPoints, int nPoints,
                                            const uint32_t* pIndices, int nIndices, const c_MATRIX& pose,
                                            const c_MATRIX& shapePose) override;
    c_PHYSIC_OBJECT* CreateConvexHull(const char* szName, c_CONCAVE_COOKER* pCooker, const c_MATRIX& pose,
                                      const c_MATRIX& shapePose) override;
    c_PHYSIC_OBJECT* CreateConvexHullFromLists(const char* szName, const c_VECTOR* pPoints, int nPoints,
                                               const uint32_t* pIndices, int nIndices, const c_MATRIX& pose,
                                               const c_MATRIX& shapePose) override;

    c_PHYSIC_JOINT* CreateBallJoint(const char* szName) override;
    c_PHYSIC_JOINT* CreateFixedJoint(const char* szName) override;
    c_PHYSIC_JOINT* CreateHingeJoint(const char* szName) override;
    c_PHYSIC_JOINT* CreateSlideJoint(const char* szName) override;
    c_PHYSIC_JOINT* CreateDOF6Joint(const char* szName) override;
    c_PHYSIC_ENTITY* CreateCloth(const char* szName, const void* pVertices, const uint16_t* pIndices, int nVertices,
                                 int nIndices, float fDensity, float fThickness) override;

    c_PHYSIC_ENTITY* FindNode(const char* szName) override;
    void SetStepLength(float fSeconds) override;
    void SetDynamicFriction(float fValue) override;
    void SetStaticFriction(float fValue) override;
    void SetRestitution(float fValue) override;
    void SetGravity(const c_VECTOR& gravity) override;
    void SetSleepVelocities(float fLinear, float fAngular) override;
    int GetNodeCount() override;
    c_PHYSIC_ENTITY* GetNode(int nIndex) override;
    void DebugDraw() override;
    int IsAsleep() override;
    int GetUniqueNames() override;
    void SetUniqueNames(int bUnique) override;
    int IsHardwareScene() override;

    // Damping of every dynamic body, now and later: the share of its velocity a body loses per second
    // in the SDK's sense (v' = v (1 - d dt)). Until it is called bodies keep the platform's defaults.
    void SetDamping(float fLinear, float fAngular);
    bool HasDamping() const { return m_bDampingSet; }
    float GetLinearDamping() const { return m_fLinearDamping; }
    float GetAngularDamping() const { return m_fAngularDamping; }

    // Lists the node and calls its Create. Null (and the node deleted) for a name the world already
    // holds while names are unique; "PhysX: NULL Node !" for a null node.
    c_PHYSIC_ENTITY* AddNode(c_PHYSIC_ENTITY* pNode);
    // Detaches the joints that use the node, unlists it and deletes it; a node of another world, or
    // none, changes nothing.
    void RemoveNode(c_PHYSIC_ENTITY* pNode);

    // The scene the nodes live in; null when it could not be made.
    CPhysicsScene* GetScene() { return m_pScene.get(); }
    const c_PHYSX_CONTACT_RAPORT& GetContactReport() const { return m_contactReport; }
    float GetStepLength() const { return m_fStepLength; }
    float GetDynamicFriction() const { return m_fDynamicFriction; }
    float GetStaticFriction() const { return m_fStaticFriction; }
    float GetRestitution() const { return m_fRestitution; }
    const c_VECTOR& GetGravity() const { return m_gravity; }
    float GetSleepLinearVelocity() const { return m_fSleepLinearVelocity; }
    float GetSleepAngularVelocity() const { return m_fSleepAngularVelocity; }

private:
    // The frame every creation shares: lock, name check, construction, AddNode.
    template <class TNode, class... TArgs>
    TNode* CreateNode(const char* szName, const char* szDuplicateMessage, TArgs&&... args);

    int m_bHardwareScene = 0;
    float m_fStepLength = 0.01666f;
    float m_fRestitution = 1.0f;
    float m_fDynamicFriction = 0.9f;
    float m_fStaticFriction = 0.5f;
    c_VECTOR m_gravity = {0, 0, 0, 0};
    float m_fSleepLinearVelocity = -1.0f;
    float m_fSleepAngularVelocity = -1.0f;
    float m_fLinearDamping = 0.0f;
    float m_fAngularDamping = 0.0f;
    bool m_bDampingSet = false;
    std::unique_ptr<CPhysicsScene> m_pScene;
    c_PHYSX_CONTACT_RAPORT m_contactReport;
    CSArray<c_PHYSIC_ENTITY*> m_arrNodes;
    int m_bUniqueNames = 1;
};

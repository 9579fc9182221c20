#pragma once
// c_PHYSIC_WORLD: the abstract physics world through which the game and the engine make bodies, joints
// and cloth by name. A world owns its nodes and simulates them together; the physics library
// (PhysicLib.h) creates, lists, steps and destroys worlds. The operations keep their fixed order. Every
// creation operation takes the node name first and returns the new node, or null when it was refused.
//
// Physics coordinates are the matrices' own: z is up, and the wrapper converts no units (the game turns
// world units into physics units before it calls). Matrices are row-major for row vectors; rows 0-2 are
// the local axes, row 3 the translation.
//
// Threads: the main thread and the physics thread use worlds at once. Operations that change the node
// list or touch the simulation take the physics lock and raise the busy counter; FindNode, GetNode,
// GetNodeCount and the flag accessors take no lock (hold PhysicsLock around them to keep the list still).
#include "physiclib/Wraper/PhysicEntity.h"
#include "platform/physics/PhysicsShape.h"

#include <atomic>
#include <cstdint>

class c_CONCAVE_COOKER;

class c_PHYSIC_WORLD {
public:
    // Paused, not busy; the name or "<physic world 2>" when none is given.
    c_PHYSIC_WORLD(const char* szName, int bMainWorld);

    // One simulation step of the step length, then PostStep of every node; the physics thread's call.
    virtual void Step() = 0;
    // Destroys every node in list order, then the scene.
    virtual ~c_PHYSIC_WORLD() = default;
    // Builds the bodies and joints of a physics description file, moved by the offset; 1 when read.
    virtual int CreateFromDescription(const char* szFileName, const c_VECTOR* pOffset, int nVariant) = 0;

    // Static bodies. Shape vectors: plane normal and distance in w; sphere centre and radius in w; box
    // full edge lengths.
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticPlane(const char* szName, const c_VECTOR& plane) = 0;
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticSphere(const char* szName, const c_VECTOR& sphere) = 0;
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticBox(const char* szName, const c_VECTOR& size, const c_MATRIX& pose) = 0;
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticCylinder(const char* szName, float fRadius, float fHeight,
                                                         const c_MATRIX& pose) = 0;
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticCylinderWC(const char* szName, float fRadius, float fHeight,
                                                           const c_MATRIX& pose) = 0;
    // Posts 3.8 x 3.8 x 100 centred on each matrix.
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticBoxGrid(const char* szName, const c_MATRIX* pPosts, int nCount) = 0;
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticBoxGridFromRange(const char* szName, const SBoundingBox* pBoxes,
                                                                 int nCount) = 0;
    // The cooker must outlive the body.
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticTriMesh(const char* szName, c_CONCAVE_COOKER* pCooker,
                                                        const c_MATRIX& pose) = 0;
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticTriMeshFromHeights(const char* szName, int nColumns, int nRows,
                                                                   const float* pHeights, const c_MATRIX& pose) = 0;
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticTriMeshFromLists(const char* szName, const c_VECTOR* pPoints,
                                                                 int nPoints, const uint32_t* pIndices, int nIndices,
                                                                 const c_MATRIX& pose) = 0;
    virtual c_PHYSIC_OBJECT_STATIC_HFIELD* CreateStaticHeightField(const char* szName, const c_MATRIX& pose,
                                                                   int nColumns, int nRows, const float* pHeights,
                                                                   int bUpdatable) = 0;
    virtual c_PHYSIC_OBJECT_STATIC_HFIELD* CreateStaticHeightField16(const char* szName, const c_MATRIX& pose,
                                                                     int nColumns, int nRows,
                                                                     const uint16_t* pSamples, int bUpdatable) = 0;
    virtual c_PHYSIC_OBJECT_STATIC_HFIELD* CreateStaticHeightField16Ex(const char* szName, const c_MATRIX& pose,
                                                                       const uint16_t* pSamples, int nFirstColumn,
                                                                       int nFirstRow, int nColumns, int nRows) = 0;
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticConvexHull(const char* szName, c_CONCAVE_COOKER* pCooker,
                                                           const c_MATRIX& pose) = 0;
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticConvexHullFromArrays(const char* szName, int nColumns, int nRows,
                                                                     const float* pHeights, const c_MATRIX& pose) = 0;
    virtual c_PHYSIC_OBJECT_STATIC* CreateStaticConvexHullFromLists(const char* szName, const c_VECTOR* pPoints,
                                                                    int nPoints, const uint32_t* pIndices,
                                                                    int nIndices, const c_MATRIX& pose) = 0;

    // Dynamic bodies; the shape pose places the shape on its body (identity when not given).
    virtual c_PHYSIC_OBJECT* CreateSphere(const char* szName, const c_VECTOR& sphere, const c_MATRIX& shapePose) = 0;
    virtual c_PHYSIC_OBJECT* CreateSphere(const char* szName, const c_VECTOR& sphere) = 0;
    virtual c_PHYSIC_OBJECT* CreateBox(const char* szName, const c_VECTOR& size, const c_MATRIX& pose,
                                       const c_MATRIX& shapePose) = 0;
    virtual c_PHYSIC_OBJECT* CreateBox(const char* szName, const c_VECTOR& size, const c_MATRIX& pose) = 0;
    virtual c_PHYSIC_OBJECT* CreateCylinder(const char* szName, float fRadius, float fHeight, const c_MATRIX& pose,
                                            const c_MATRIX& shapePose) = 0;
    virtual c_PHYSIC_OBJECT* CreateCylinder(const char* szName, float fRadius, float fHeight,
                                            const c_MATRIX& pose) = 0;
    virtual c_PHYSIC_OBJECT* CreateCylinderWC(const char* szName, float fRadius, float fHeight, const c_MATRIX& pose,
                                              const c_MATRIX& shapePose) = 0;
    virtual c_PHYSIC_OBJECT* CreateCylinderWC(const char* szName, float fRadius, float fHeight,
                                              const c_MATRIX& pose) = 0;
    virtual c_PHYSIC_OBJECT* CreateTriMesh(const char* szName, c_CONCAVE_COOKER* pCooker, const c_MATRIX& pose,
                                           const c_MATRIX& shapePose) = 0;
    virtual c_PHYSIC_OBJECT* CreateTriMeshFromLists(const char* szName, const c_VECTOR* pPoints, int nPoints,
                                                    const uint32_t* pIndices, int nIndices, const c_MATRIX& pose,
                                                    const c_MATRIX& shapePose) = 0;
    virtual c_PHYSIC_OBJECT* CreateConvexHull(const char* szName, c_CONCAVE_COOKER* pCooker, const c_MATRIX& pose,
                                              const c_MATRIX& shapePose) = 0;
    virtual c_PHYSIC_OBJECT* CreateConvexHullFromLists(const char* szName, const c_VECTOR* pPoints, int nPoints,
                                                       const uint32_t* pIndices, int nIndices, const c_MATRIX& pose,
                                                       const c_MATRIX& shapePose) = 0;

    // Joints, connected later through their own operations.
    virtual c_PHYSIC_JOINT* CreateBallJoint(const char* szName) = 0;
    virtual c_PHYSIC_JOINT* CreateFixedJoint(const char* szName) = 0;
    virtual c_PHYSIC_JOINT* CreateHingeJoint(const char* szName) = 0;
    virtual c_PHYSIC_JOINT* CreateSlideJoint(const char* szName) = 0;
    virtual c_PHYSIC_JOINT* CreateDOF6Joint(const char* szName) = 0;
    virtual c_PHYSIC_ENTITY* CreateCloth(const char* szName, const void* pVertices, const uint16_t* pIndices,
                                         int nVertices, int nIndices, float fDensity, float fThickness) = 0;

    // The first node of that name (exact case); null for a null name.
    virtual c_PHYSIC_ENTITY* FindNode(const char* szName) = 0;
    // Simulated seconds of one step.
    virtual void SetStepLength(float fSeconds) = 0;
    // The default material, used by every static body without a material of its own.
    virtual void SetDynamicFriction(float fValue) = 0;
    virtual void SetStaticFriction(float fValue) = 0;
    virtual void SetRestitution(float fValue) = 0;
    virtual void SetGravity(const c_VECTOR& gravity) = 0;
    // Sleep thresholds of every dynamic body, now and later; -1 means the engine's default.
    virtual void SetSleepVelocities(float fLinear, float fAngular) = 0;
    virtual int GetNodeCount() = 0;
    // Creation order, removed nodes closed up; outside the list: reported, null.
    virtual c_PHYSIC_ENTITY* GetNode(int nIndex) = 0;
    // Adds the outlines of the nodes (or the simulation's own debug geometry) to the debug lines.
    virtual void DebugDraw() = 0;
    // 1 when every dynamic body sleeps.
    virtual int IsAsleep() = 0;
    virtual int GetUniqueNames() = 0;
    // While set, every creation refuses a name the world already holds.
    virtual void SetUniqueNames(int bUnique) = 0;
    // Always 0: there is no hardware simulation.
    virtual int IsHardwareScene() = 0;

    // 1 at construction: the physics thread does not step a paused world. Changed with atomic exchanges.
    std::atomic<int32_t> m_nPaused;
    // Raised around every simulation call on this world's objects; the thread skips a busy world.
    std::atomic<int32_t> m_nBusy;
    int m_bMainWorld;
    CSStringA m_strName;
};

// Each value clamped to -1..1 and stored as trunc((v * 0.5 + 0.5) * 255): x in bits 16-23, y in 8-15,
// z in 0-7, w in 24-31.
uint32_t PackSignedVectorToColor(float x, float y, float z, float w);
// out.xyz = in.x * row0 + in.y * row1 + in.z * row2 (no translation); out.w = 1. in and out may alias.
void MatrixTransformNormal(const c_MATRIX& matrix, const c_VECTOR& in, c_VECTOR& out);
// out.xyz = in.x * row0 + in.y * row1 + in.z * row2 + row3, out.w = 1.
c_VECTOR MatrixTransformPoint(const c_MATRIX& matrix, const c_VECTOR& in);
// Engine matrix to simulation pose: the rotation is the transposed upper 3x3 block, the translation
// row 3; nothing is normalised.
SPhysicsPose MatrixToNxMat34(const c_MATRIX& matrix);
// The transposed 3x3 block alone, as a pose without translation.
SPhysicsPose MatrixToNxMat33(const c_MATRIX& matrix);
// Simulation pose to engine matrix (last column 0, 0, 0, 1).
c_MATRIX NxMat34ToMatrix(const SPhysicsPose& pose);
// The identity matrix, and whether every element of a matrix lies within 0.0001 of it.
c_MATRIX IdentityMatrix();
bool IsIdentityMatrix(const c_MATRIX& matrix);
// Rotation by fAngle radians about an axis; the identity for an axis shorter than 0.0001.
c_MATRIX RotationAboutAxis(float fAngle, float x, float y, float z);
c_MATRIX ScaleMatrix(float x, float y, float z);
c_MATRIX TranslationMatrix(const c_VECTOR& v);
// The matrix that takes points through a first, then through b.
c_MATRIX ThenMatrix(const c_MATRIX& a, const c_MATRIX& b);

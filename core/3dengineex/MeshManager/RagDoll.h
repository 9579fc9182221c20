#pragma once
// Rag dolls: a character's animation tree coupled with a small physics world of its own, built from a
// physics description file ("physic/" below the data root). While the doll follows the animation its
// bodies are kinematic and are moved to the animated nodes; once the game switches it to its physics
// phase, the bodies turn dynamic, take the impulses queued for them, and the skeleton follows the
// bodies. Around the body the doll copies the main world's ground and walls as static shapes, so that
// the body falls onto the ground it stood on.
//
// Bodies and nodes go by name: a body "psx_Hips" or "Hips" drives the node "Hips".
//
// Threads: main thread. The physics thread steps the doll's world while it is not paused; the doll's
// updates pause it (atomic exchange) for the time they touch it instead of taking the physics lock.
// The list of live doll worlds is changed and read on the main thread only.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <string>
#include <vector>

class c_ANIMATION_NODE;
class c_ANIMATION_TREE;
class c_PHYSIC_OBJECT;
class c_PHYSIC_WORLD_ODE;

class c_RAG_DOLL {
public:
    // Builds the doll's world from the description (a name whose second character is ':' is a full
    // path): damping 1.0 and pi/12, step 0.075 s, gravity (0, 0, Engine.RagDollParam). The world stays
    // paused, so the physics thread leaves it alone, until its owner clears the flag.
    explicit c_RAG_DOLL(const char* szDescription);
    ~c_RAG_DOLL();
    c_RAG_DOLL(const c_RAG_DOLL&) = delete;
    c_RAG_DOLL& operator=(const c_RAG_DOLL&) = delete;

    // Ends the simulation for good: the skeleton keeps its last pose.
    void DeleteRAGWorld();
    // Pairs the world's named dynamic bodies with the nodes of the tree.
    void CompileNodes();
    // Copies the main world's ground and walls around the entity matrix's position into the doll's
    // world; once per doll.
    void AddRagEnvironment(const c_MATRIX& mEntity);

    // 0: the bodies follow the animation; non-zero: the animation follows the bodies.
    int IsInPhysicsPhase() const { return m_nPhysicsPhase; }
    void SetPhysicsPhase(int nPhase) { m_nPhysicsPhase = nPhase; }
    int GetPhysicsFrames() const { return m_nPhysicsFrames; }
    void SetPhysicsFrames(int nFrames) { m_nPhysicsFrames = nFrames; }
    // Set at creation: following the animation also places the bodies directly, until cleared.
    int GetTeleport() const { return m_nTeleport; }
    void SetTeleport(int bTeleport) { m_nTeleport = bTeleport; }
    c_PHYSIC_WORLD_ODE* GetWorld() const { return m_pWorld; }
    int GetEnvironmentShapeCount() const { return m_nEnvironmentShapes; }
    int GetRagNodeCount() const { return int(m_arrRagNodes.size()); }
    c_ANIMATION_NODE* GetRagNode(int i) const { return m_arrRagNodes[size_t(i)].pNode; }
    c_PHYSIC_OBJECT* GetRagBody(int i) const { return m_arrRagNodes[size_t(i)].pBody; }
    int GetQueuedForceCount() const { return int(m_arrForces.size()); }

private:
    friend void RagDollFollowAnimation(c_ANIMATION_TREE& tree, c_RAG_DOLL& doll, const c_MATRIX& mEntity);
    friend void RagDollDriveAnimation(c_ANIMATION_TREE& tree, c_RAG_DOLL& doll, const c_MATRIX& mEntity);
    friend void RagDollAddForce(c_RAG_DOLL& doll, const char* szBody, const c_VECTOR& force);
    friend void RagDollStartPhysics(c_RAG_DOLL& doll);
    friend void RagDollPlaceBodies(c_RAG_DOLL& doll, const c_MATRIX& mEntity);
    friend bool RagDollGetBodyMatrix(c_RAG_DOLL& doll, const char* szNode, c_MATRIX& out);
    friend void RagDollAddStaticBox(c_RAG_DOLL& doll, const c_VECTOR& size, const c_MATRIX& transform);
    friend void RagDollAddStaticHull(c_RAG_DOLL& doll, const c_VECTOR* pPoints, int nPoints, const uint32_t* pIndices,
                                     int nIndices, const c_MATRIX& transform);

    struct SRagNode {
        c_PHYSIC_OBJECT* pBody;
        c_ANIMATION_NODE* pNode;
        c_MATRIX mLast;
    };
    struct SForce {
        c_PHYSIC_OBJECT* pBody;
        c_VECTOR force;
    };

    // Compiles again when the doll is stepped for another tree (or a reloaded one).
    void BindTree(c_ANIMATION_TREE& tree);
    // Pauses the world and answers whether it was paused.
    int Pause();
    void RestorePause(int bWasPaused);
    void AddGroundPatches(float cx, float cy, float cz, float R, float& fLowest, float afBox[4]);

    std::vector<SRagNode> m_arrRagNodes;
    std::vector<SForce> m_arrForces;
    int m_nPhysicsFrames = 0;
    int m_nPhysicsPhase = 0;
    c_ANIMATION_TREE* m_pTree = nullptr;
    int m_nTreeGeneration = -1;
    c_PHYSIC_WORLD_ODE* m_pWorld = nullptr;
    int m_nTeleport = 1;
    int m_bEnvironmentAdded = 0;
    int m_nEnvironmentShapes = 0;
};

// The two halves of a doll's step that the tree's evaluation calls: move the bodies to the animated
// nodes (kinematic phase), or write the bodies' poses into the nodes as external model matrices
// (physics phase; the first call frees the bodies and applies the queued impulses).
void RagDollFollowAnimation(c_ANIMATION_TREE& tree, c_RAG_DOLL& doll, const c_MATRIX& mEntity);
void RagDollDriveAnimation(c_ANIMATION_TREE& tree, c_RAG_DOLL& doll, const c_MATRIX& mEntity);
// The physics phase's first step frees the bodies and applies the queued impulses; every call counts a
// simulated step.
void RagDollStartPhysics(c_RAG_DOLL& doll);
// A doll without a skeleton to follow: its bodies, described around the origin, are placed once by the
// entity matrix and held there until the physics phase.
void RagDollPlaceBodies(c_RAG_DOLL& doll, const c_MATRIX& mEntity);
// The world matrix of the body that drives a node ("psx_" name or the node's own); false without one.
bool RagDollGetBodyMatrix(c_RAG_DOLL& doll, const char* szNode, c_MATRIX& out);
// Queues an impulse for the named dynamic body; other names are ignored.
void RagDollAddForce(c_RAG_DOLL& doll, const char* szBody, const c_VECTOR& force);
// An object adds one of its collision shapes to the doll's world: a box of full edge lengths, or the
// hull of points.
void RagDollAddStaticBox(c_RAG_DOLL& doll, const c_VECTOR& size, const c_MATRIX& transform);
void RagDollAddStaticHull(c_RAG_DOLL& doll, const c_VECTOR* pPoints, int nPoints, const uint32_t* pIndices,
                          int nIndices, const c_MATRIX& transform);
// Every live doll world draws its debug outline.
void DrawRagDollWorlds();
int GetRagDollWorldCount();

/*
 * Ties an animation skeleton to a private physics world and passes poses between them in either
 * direction. RagDollFollowAnimation moves the bodies to the animated nodes, while
 * RagDollDriveAnimation writes body matrices back into the nodes; both first call BindTree, which
 * has CompileNodes pair bodies with nodes by name when the tree has changed. Impulses from
 * RagDollAddForce wait in a queue until RagDollStartPhysics frees the bodies on its first step.
 * Code that moves bodies brackets the work with Pause and RestorePause. A doll whose world is gone
 * stays usable and replays its last pose.
 */
#include "3dengineex/MeshManager/RagDoll.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Matrix.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicSceneProbes.h"
#include "physiclib/Wraper/PhysicWorldODE.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr float LINEAR_DAMPING = 1.0f;
constexpr float ANGULAR_DAMPING = 0.2617994f;  // pi / 12
constexpr float STEP_LENGTH = 0.075f;
constexpr int GRID_CELLS = 13;
constexpr float CELL_SHARE = 0.15384616f;       // 2 / 13 of the grid's half-width
// AddGroundPatches compares corner heights with this value exactly, so it has to stay equal to
// what ProbeRagDollGround reports for a corner without ground.
constexpr float NO_GROUND = -10000.0f;
// Starts far above real ground so that a probed height can only lower it; if it is unchanged
// afterwards, no ground was found.
constexpr float NO_LOWEST = 100000000.0f;
constexpr float BLOCK_MARGIN = 40.0f;
constexpr const char* BODY_PREFIX = "psx_";

// The static inside the function is built on the first call, whatever the order of static
// initialisation. The list does not own the worlds: each doll destroys its own.
std::vector<c_PHYSIC_WORLD_ODE*>& LiveWorlds()
{
    static std::vector<c_PHYSIC_WORLD_ODE*> s_arrWorlds;
    return s_arrWorlds;
}

// A relative name such as "a.txt" becomes the data root plus "/physic/a.txt". The root comes from
// the engine settings, hence the check that they are set up.
std::string DescriptionPath(const char* szDescription)
{
    if (!AreEngineSettingsInitialized())
        REPORT_ERROR(nullptr);
    if (IsAbsoluteDataPath(szDescription))
        return szDescription;
    return std::string(GetEngineDataRoot()) + "/physic/" + szDescription;
}

} // namespace

c_RAG_DOLL::c_RAG_DOLL(const char* szDescription)
{
    const std::string strPath = DescriptionPath(szDescription ? szDescription : "");
    // A world of another type makes the cast give null. The doll then simply has no world, a state
    // its functions test for.
    m_pWorld = dynamic_cast<c_PHYSIC_WORLD_ODE*>(CreatePhysicsWorld(0, nullptr));
    if (!m_pWorld)
        return;
    m_pWorld->SetDamping(LINEAR_DAMPING, ANGULAR_DAMPING);
    m_pWorld->CreateFromDescription(strPath.c_str(), nullptr, 0);
    m_pWorld->SetStepLength(STEP_LENGTH);
    m_pWorld->SetGravity({0, 0, EngineVars().RagDollParam, 0});
    LiveWorlds().push_back(m_pWorld);
}

c_RAG_DOLL::~c_RAG_DOLL()
{
    DeleteRAGWorld();
}

void c_RAG_DOLL::DeleteRAGWorld()
{
    if (!m_pWorld)
        return;
    auto& arrWorlds = LiveWorlds();
    auto it = std::find(arrWorlds.begin(), arrWorlds.end(), m_pWorld);
    // The world leaves the list before it is destroyed, so DrawRagDollWorlds does not meet a dead
    // pointer.
    if (it != arrWorlds.end())
        arrWorlds.erase(it);
    DestroyPhysicsWorld(m_pWorld);
    m_pWorld = nullptr;
    // Keeps the doll in the physics phase. RagDollDriveAnimation finds no world there and replays
    // the mLast matrices, which is why m_arrRagNodes is not cleared here.
    m_nPhysicsPhase = 1;
}

int c_RAG_DOLL::Pause()
{
    // The exchange sets the flag and reads its old value in one atomic step. A doll without a
    // world counts as paused.
    return m_pWorld ? m_pWorld->m_nPaused.exchange(1) : 1;
}

// Puts back the earlier state instead of clearing the flag, so a world its owner had not started
// yet stays paused.
void c_RAG_DOLL::RestorePause(int bWasPaused)
{
    if (m_pWorld)
        m_pWorld->m_nPaused.exchange(bWasPaused);
}

void c_RAG_DOLL::CompileNodes()
{
    m_arrRagNodes.clear();
    if (!m_pWorld || !m_pTree)
        return;
    WaitAnimationReady(*m_pTree);
    m_arrRagNodes.reserve(64);
    for (int i = 0; i < m_pWorld->GetNodeCount(); ++i) {
        c_PHYSIC_ENTITY* pEntity = m_pWorld->GetNode(i);
        const char* szName = pEntity->GetName();
        if (!IsDynamicBodyKind(pEntity->m_nKind) || !szName)
            continue;
        // The 4 is the length of BODY_PREFIX and has to change with it.
        if (strncmp(szName, BODY_PREFIX, 4) == 0)
            szName += 4;
        c_ANIMATION_NODE* pNode = m_pTree->GetRoot()->FindByName(szName);
        // A body without a node of its name gets no pair, so it neither follows the animation nor
        // drives it. The saved matrix is the identity until the first RagDollDriveAnimation.
        if (pNode)
            m_arrRagNodes.push_back({static_cast<c_PHYSIC_OBJECT*>(pEntity), pNode, IDENTITY_MATRIX});
    }
}

void c_RAG_DOLL::BindTree(c_ANIMATION_TREE& tree)
{
    // The generation is compared as well as the address, because a reloaded tree can keep its
    // address while its old node pointers are no longer valid. Compiling again also resets the
    // saved poses.
    if (&tree == m_pTree && tree.GetGeneration() == m_nTreeGeneration)
        return;
    m_pTree = &tree;
    m_nTreeGeneration = tree.GetGeneration();
    CompileNodes();
}

void RagDollFollowAnimation(c_ANIMATION_TREE& tree, c_RAG_DOLL& doll, const c_MATRIX& mEntity)
{
    doll.BindTree(tree);
    if (!doll.m_pWorld)
        return;
    const int bWasPaused = doll.Pause();
    // The bodies follow the nodes' model matrices, the same space the physics phase writes back
    // (skeletons here give every bone its parent's id, so a matrix relative to that parent would place
    // each body at its parent's origin).
    for (const c_RAG_DOLL::SRagNode& rag : doll.m_arrRagNodes) {
        c_MATRIX mWorld;
        // Node space to model space comes first, then the entity's placement;
        // RagDollDriveAnimation undoes the second step with the inverse.
        MatrixProduct(mWorld, rag.pNode->GetModel(), mEntity);
        rag.pBody->SetKinematic(1);
        rag.pBody->MoveMatrix(mWorld);
        if (doll.m_nTeleport)
            rag.pBody->SetMatrix(mWorld);
    }
    doll.RestorePause(bWasPaused);
}

void RagDollDriveAnimation(c_ANIMATION_TREE& tree, c_RAG_DOLL& doll, const c_MATRIX& mEntity)
{
    doll.BindTree(tree);
    if (!doll.m_pWorld) {
        for (const c_RAG_DOLL::SRagNode& rag : doll.m_arrRagNodes)
            rag.pNode->SetExternalModel(rag.mLast);
        return;
    }
    RagDollStartPhysics(doll);
    c_MATRIX mInverse = mEntity;
    InvertMatrix4x4(mInverse);
    for (c_RAG_DOLL::SRagNode& rag : doll.m_arrRagNodes) {
        // Takes the entity's placement out of the body's world matrix. With an unrotated entity at
        // x = 100, a body at x = 130 gives a node at x = 30. The result is saved so that the pose
        // outlives the world.
        MatrixProduct(rag.mLast, rag.pBody->GetMatrix(), mInverse);
        rag.pNode->SetExternalModel(rag.mLast);
    }
}

void RagDollStartPhysics(c_RAG_DOLL& doll)
{
    if (!doll.m_pWorld)
        return;
    // The frame count is the trigger: setting it back to 0 with SetPhysicsFrames makes the next
    // call free the bodies and apply the queue again, as the queue is not emptied.
    if (doll.m_nPhysicsFrames == 0) {
        const int bWasPaused = doll.Pause();
        c_PHYSIC_WORLD_ODE& world = *doll.m_pWorld;
        // Frees the dynamic bodies, including those without a node. This comes before the impulses
        // because a kinematic body does not respond to forces.
        for (int i = 0; i < world.GetNodeCount(); ++i)
            if (IsDynamicBodyKind(world.GetNode(i)->m_nKind))
                static_cast<c_PHYSIC_OBJECT*>(world.GetNode(i))->SetKinematic(0);
        for (const c_RAG_DOLL::SForce& force : doll.m_arrForces)
            force.pBody->AddImpulse(force.force);
        doll.RestorePause(bWasPaused);
    }
    ++doll.m_nPhysicsFrames;
}

void RagDollPlaceBodies(c_RAG_DOLL& doll, const c_MATRIX& mEntity)
{
    if (!doll.m_pWorld)
        return;
    const int bWasPaused = doll.Pause();
    c_PHYSIC_WORLD_ODE& world = *doll.m_pWorld;
    for (int i = 0; i < world.GetNodeCount(); ++i) {
        if (!IsDynamicBodyKind(world.GetNode(i)->m_nKind))
            continue;
        auto* pBody = static_cast<c_PHYSIC_OBJECT*>(world.GetNode(i));
        c_MATRIX mPlaced;
        // Builds on the body's current matrix, so a second call would move it again: an entity at
        // x = 100 would put a body described at the origin at 100, then at 200.
        MatrixProduct(mPlaced, pBody->GetMatrix(), mEntity);
        pBody->SetKinematic(1);
        pBody->SetMatrix(mPlaced);
    }
    doll.RestorePause(bWasPaused);
}

bool RagDollGetBodyMatrix(c_RAG_DOLL& doll, const char* szNode, c_MATRIX& out)
{
    if (!doll.m_pWorld || !szNode)
        return false;
    // The prefixed name wins over the plain one. The output is left untouched when the answer is
    // false.
    c_PHYSIC_ENTITY* pNode = doll.m_pWorld->FindNode((std::string(BODY_PREFIX) + szNode).c_str());
    if (!pNode)
        pNode = doll.m_pWorld->FindNode(szNode);
    if (!pNode || !IsDynamicBodyKind(pNode->m_nKind))
        return false;
    out = static_cast<c_PHYSIC_OBJECT*>(pNode)->GetMatrix();
    return true;
}

// Useful only before the first physics step, since RagDollStartPhysics reads the queue while the
// frame count is 0.
void RagDollAddForce(c_RAG_DOLL& doll, const char* szBody, const c_VECTOR& force)
{
    if (!doll.m_pWorld)
        return;
    c_PHYSIC_ENTITY* pNode = doll.m_pWorld->FindNode(szBody);
    if (pNode && IsDynamicBodyKind(pNode->m_nKind))
        doll.m_arrForces.push_back({static_cast<c_PHYSIC_OBJECT*>(pNode), force});
}

// One convex patch per cell of a 13 x 13 grid whose four corners all find ground; afBox (min x, min y,
// max x, max y) grows over the patches' centres.
void c_RAG_DOLL::AddGroundPatches(float cx, float cy, float cz, float R, float& fLowest, float afBox[4])
{
    // Edge length of a cell: R = 130 gives 260 / 13 = 20. The cells run from cx - R to cx + R, and
    // the probe reaches from 325 below the body to 130 above it.
    const float F = R * CELL_SHARE;
    for (int i = 0; i < GRID_CELLS; ++i) {
        for (int j = 0; j < GRID_CELLS; ++j) {
            const SProbeBox cell = {{cx - R + j * F, cy - R + i * F, cz - 2.5f * R},
                                    {cx - R + (j + 1) * F, cy - R + (i + 1) * F, cz + R}};
            float afHeights[4];
            ProbeRagDollGround(cell, afHeights, &fLowest);
            // One missing corner drops the whole cell; otherwise the marker height would become a
            // corner of the hull.
            if (std::any_of(afHeights, afHeights + 4, [](float h) { return h == NO_GROUND; }))
                continue;
            const float fCentreX = 0.5f * (cell.afMin[0] + cell.afMax[0]);
            const float fCentreY = 0.5f * (cell.afMin[1] + cell.afMax[1]);
            // Moves the patch in x and y only, so the probed heights are used as they are.
            const c_MATRIX mPatch = TranslationMatrix({fCentreX, fCentreY, 0, 0});
            if (m_pWorld->CreateStaticConvexHullFromArrays(nullptr, 2, 2, afHeights, mPatch))
                ++m_nEnvironmentShapes;
            afBox[0] = std::min(afBox[0], fCentreX);
            afBox[1] = std::min(afBox[1], fCentreY);
            afBox[2] = std::max(afBox[2], fCentreX);
            afBox[3] = std::max(afBox[3], fCentreY);
        }
    }
}

void c_RAG_DOLL::AddRagEnvironment(const c_MATRIX& mEntity)
{
    if (m_bEnvironmentAdded || !m_pWorld)
        return;
    // Set before the work starts, so a later call does nothing even if no ground was found this
    // time.
    m_bEnvironmentAdded = 1;
    const int bWasPaused = Pause();
    m_nEnvironmentShapes = 0;
    const float R = EngineVars().PhysicsAngleParam;
    // The ground is copied around the body itself: the hero's heading, which would shift the square
    // ahead of the hero, belongs to the hero's physics character, which this engine does not keep.
    const float cx = mEntity.m[3][0], cy = mEntity.m[3][1], cz = mEntity.m[3][2];
    const int bUniqueNames = m_pWorld->GetUniqueNames();
    // The patches and posts are added without names, so unique naming is off meanwhile. The old
    // setting returns before the named planes are created.
    m_pWorld->SetUniqueNames(0);
    {
        CPhysicsLockScope lock;
        float fLowest = NO_LOWEST;
        float afBox[4] = {cx, cy, cx, cy};
        AddGroundPatches(cx, cy, cz, R, fLowest, afBox);
        // Keeps the border at least 40 units from the body on all four sides, even when no patch
        // was found there.
        afBox[0] = std::min(afBox[0], cx - BLOCK_MARGIN);
        afBox[1] = std::min(afBox[1], cy - BLOCK_MARGIN);
        afBox[2] = std::max(afBox[2], cx + BLOCK_MARGIN);
        afBox[3] = std::max(afBox[3], cy + BLOCK_MARGIN);
        std::vector<c_MATRIX> arrPosts;
        ProbeRagDollWalls(arrPosts, {{cx - R, cy - R, cz - 2.5f * R}, {cx + R, cy + R, cz + R}});
        if (!arrPosts.empty() && m_pWorld->CreateStaticBoxGrid(nullptr, arrPosts.data(), int(arrPosts.size())))
            ++m_nEnvironmentShapes;
        m_pWorld->SetUniqueNames(bUniqueNames);
        // The planes form a floor and four walls facing inward. A largest x of 150 gives normal -1
        // and distance -150, which keeps x at 150 or less. With the lowest ground at 10 and R =
        // 130 the floor lies at 10 - 65 = -55, below the patches, to catch a body that slips past
        // them.
        if (fLowest != NO_LOWEST) {
            m_pWorld->CreateStaticPlane("GroundLow", {0, 0, 1, fLowest - 0.5f * R});
            m_pWorld->CreateStaticPlane("PBlockAP", {1, 0, 0, afBox[0]});
            m_pWorld->CreateStaticPlane("PBlockBP", {-1, 0, 0, -afBox[2]});
            m_pWorld->CreateStaticPlane("PBlockCP", {0, 1, 0, afBox[1]});
            m_pWorld->CreateStaticPlane("PBlockDP", {0, -1, 0, -afBox[3]});
        }
    }
    RestorePause(bWasPaused);
}

void RagDollAddStaticBox(c_RAG_DOLL& doll, const c_VECTOR& size, const c_MATRIX& transform)
{
    if (doll.m_pWorld && doll.m_pWorld->CreateStaticBox(nullptr, size, transform))
        ++doll.m_nEnvironmentShapes;
}

void RagDollAddStaticHull(c_RAG_DOLL& doll, const c_VECTOR* pPoints, int nPoints, const uint32_t* pIndices,
                          int nIndices, const c_MATRIX& transform)
{
    if (doll.m_pWorld &&
        doll.m_pWorld->CreateStaticConvexHullFromLists(nullptr, pPoints, nPoints, pIndices, nIndices, transform))
        ++doll.m_nEnvironmentShapes;
}

void DrawRagDollWorlds()
{
    for (c_PHYSIC_WORLD_ODE* pWorld : LiveWorlds())
        pWorld->DebugDraw();
}

int GetRagDollWorldCount()
{
    return int(LiveWorlds().size());
}

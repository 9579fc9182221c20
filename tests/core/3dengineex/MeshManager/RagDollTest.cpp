/*
 * Drops the demo humanoid's rag doll onto flat ground and checks how its bodies, joints, forces
 * and skeleton behave. EvaluateAnimationTree links the two sides: before the physics phase it
 * places the bodies from the animation, and during that phase it carries the bodies' poses back to
 * the nodes. The doll simulates in a world of its own, into which AddRagEnvironment copies the
 * surroundings found in the main world. A doll must therefore be posed and given its environment
 * before its world is stepped, and Fall keeps that order.
 */
#include "3dengineex/MeshManager/RagDoll.h"

#include "MeshFixture.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "physiclib/Wraper/PhysicJointODE.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorldODE.h"
#include "tools/lib/DemoHumanoid.h"
#include "tools/lib/DemoRagDoll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float GROUND = 1.0f;
// The ground field: 64 x 64 samples over 88.6 units (the physics grid's spacing), from -46 on both axes.
constexpr int FIELD_SAMPLES = 64;
// The translation put into the field's matrix, not its corner: the field itself starts 45 units
// lower, at -46, and ends at -46 + 88.6 = 42.6.
constexpr float FIELD_START = -1.0f;
// How far a joint may stand past its limit once the body rests.
constexpr float LIMIT_SLACK = 0.12f;

// The demo humanoid's model (y up) turned into physics space (z up), standing at a point.
c_MATRIX Stand(float x, float y, float z)
{
    // Vectors are rows here, so a model point (a, b, c) lands at (x - a, y + c, z + b). Swapping y
    // and z alone would mirror the figure; the negated x keeps this a pure rotation.
    return {{{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {x, y, z, 1}}};
}

c_VECTOR PositionOf(c_PHYSIC_OBJECT* pBody)
{
    // The translation is in the fourth row of the matrix.
    const c_MATRIX m = pBody->GetMatrix();
    return {m.m[3][0], m.m[3][1], m.m[3][2], 0};
}

// The demo humanoid, its rag doll and flat ground in the main physics world.
class CRagDollTest : public CMeshTest {
protected:
    // The demo files are written first because the animation is loaded from them. The ground must
    // be in the main world before a test calls AddRagEnvironment, which copies from there.
    void SetUp() override
    {
        CMeshTest::SetUp();
        std::string strError;
        ASSERT_TRUE(WriteDemoHumanoid(m_dir.Path().string(), strError)) << strError;
        ASSERT_TRUE(WriteDemoRagDoll(m_dir.Path().string(), strError)) << strError;
        ASSERT_EQ(PhysicsInit(), 1);
        const std::vector<float> arrHeights(FIELD_SAMPLES * FIELD_SAMPLES, GROUND);
        c_MATRIX mField = IdentityMatrix();
        mField.m[3][0] = mField.m[3][1] = FIELD_START;
        ASSERT_TRUE(GetMainPhysicsWorld()->CreateStaticHeightField("ground", mField, FIELD_SAMPLES, FIELD_SAMPLES,
                                                                   arrHeights.data(), 0));
        m_pTree = c_MESH_MANAGER::GetAnimation("Humanoid\\Death.ani");
        ASSERT_NE(m_pTree, nullptr);
        // Loading may still be going on when GetAnimation returns, so the tests wait here before
        // evaluating the tree.
        WaitAnimationReady(*m_pTree);
    }
    void TearDown() override
    {
        // Still null if an assertion in SetUp failed early, since tear-down runs in that case too.
        if (m_pTree)
            m_pTree->Release();
        PhysicsShutdown();
        CMeshTest::TearDown();
    }

    // Builds a doll standing half a unit above the ground, pushes it and lets it fall for nSteps.
    std::unique_ptr<c_RAG_DOLL> Fall(int nSteps)
    {
        auto pDoll = std::make_unique<c_RAG_DOLL>(DEMO_RAG_DOLL_NAME);
        const c_MATRIX mEntity = Stand(0, 0, GROUND + 0.5f);
        // Puts the bodies into the animation's first pose before the environment is added and the
        // forces are queued.
        EvaluateAnimationTree(*m_pTree, 0.0f, pDoll.get(), mEntity, 0);
        pDoll->SetTeleport(0);
        pDoll->AddRagEnvironment(mEntity);
        RagDollAddForce(*pDoll, "Hips", {0, -2, 1, 0});
        RagDollAddForce(*pDoll, "Head", {0, -1, 0, 0});
        pDoll->SetPhysicsPhase(1);
        for (int i = 0; i < nSteps; ++i) {
            EvaluateAnimationTree(*m_pTree, float(i), pDoll.get(), mEntity, 0);
            // The lock covers the step alone; the tree is evaluated before it is taken.
            CPhysicsLockScope lock;
            pDoll->GetWorld()->Step();
        }
        // One more evaluation after the last step, so that the skeleton shows where that step left
        // the bodies. It also counts as a physics frame: 300 steps give 301.
        EvaluateAnimationTree(*m_pTree, 0.0f, pDoll.get(), mEntity, 0);
        return pDoll;
    }

    // A reference held by the fixture and given back in TearDown.
    c_ANIMATION_TREE* m_pTree = nullptr;
};

TEST_F(CRagDollTest, BodiesPairWithTheirNodesAndFollowTheAnimation)
{
    c_RAG_DOLL doll(DEMO_RAG_DOLL_NAME);
    ASSERT_NE(doll.GetWorld(), nullptr);
    // The doll's world starts paused.
    EXPECT_EQ(doll.GetWorld()->m_nPaused.load(), 1);
    EvaluateAnimationTree(*m_pTree, 0.0f, &doll, Stand(5, 6, 7), 0);
    EXPECT_EQ(doll.GetRagNodeCount(), 6);
    // The hips body stands where the hips node is, in the entity's frame.
    for (int i = 0; i < doll.GetRagNodeCount(); ++i) {
        if (doll.GetRagNode(i)->GetName() != "Hips")
            continue;
        const c_MATRIX& m = doll.GetRagNode(i)->GetModel();
        const c_VECTOR p = PositionOf(doll.GetRagBody(i));
        // These offsets are Stand written out: model x is subtracted, model z moves along y and
        // model y along z.
        EXPECT_NEAR(p.x, 5 - m.m[3][0], 1e-4f);
        EXPECT_NEAR(p.y, 6 + m.m[3][2], 1e-4f);
        EXPECT_NEAR(p.z, 7 + m.m[3][1], 1e-4f);
    }
}

TEST_F(CRagDollTest, TheEnvironmentIsCopiedOnce)
{
    c_RAG_DOLL doll(DEMO_RAG_DOLL_NAME);
    doll.AddRagEnvironment(Stand(0, 0, GROUND + 0.5f));
    const int nShapes = doll.GetEnvironmentShapeCount();
    // The field reaches under 12 of the 13 columns and rows of the grid (it ends at 42.6, short of the
    // last cells).
    EXPECT_EQ(nShapes, 144);
    EXPECT_NE(doll.GetWorld()->FindNode("GroundLow"), nullptr);
    EXPECT_NE(doll.GetWorld()->FindNode("PBlockAP"), nullptr);
    const int nNodes = doll.GetWorld()->GetNodeCount();
    // The second call must add no nodes, so the environment is not doubled when a caller repeats
    // it.
    doll.AddRagEnvironment(Stand(0, 0, GROUND + 0.5f));
    EXPECT_EQ(doll.GetWorld()->GetNodeCount(), nNodes);
}

TEST_F(CRagDollTest, AFallenDollRestsOnTheGroundWithinItsJointLimits)
{
    std::unique_ptr<c_RAG_DOLL> pDoll = Fall(300);
    c_PHYSIC_WORLD_ODE& world = *pDoll->GetWorld();
    // The pushes on "Hips" and "Head" made in Fall.
    EXPECT_EQ(pDoll->GetQueuedForceCount(), 2);
    EXPECT_EQ(pDoll->GetPhysicsFrames(), 301);
    // Lying: every body is near the ground and above it, and the hips are no longer at standing height.
    for (int i = 0; i < pDoll->GetRagNodeCount(); ++i) {
        const c_VECTOR p = PositionOf(pDoll->GetRagBody(i));
        EXPECT_GT(p.z, GROUND - 0.05f) << pDoll->GetRagNode(i)->GetName();
        EXPECT_LT(p.z, GROUND + 1.2f) << pDoll->GetRagNode(i)->GetName();
    }
    // At rest: a further second moves nothing noticeably.
    std::vector<c_VECTOR> arrBefore;
    for (int i = 0; i < pDoll->GetRagNodeCount(); ++i)
        arrBefore.push_back(PositionOf(pDoll->GetRagBody(i)));
    // Steps the world directly, without evaluating the tree; 14 steps make up the second. Just the
    // height is compared afterwards, so a small sideways slide does not fail the test.
    for (int i = 0; i < 14; ++i)
        world.Step();
    for (int i = 0; i < pDoll->GetRagNodeCount(); ++i) {
        const c_VECTOR p = PositionOf(pDoll->GetRagBody(i));
        EXPECT_NEAR(p.z, arrBefore[size_t(i)].z, 0.03f) << pDoll->GetRagNode(i)->GetName();
    }
    // Every joint within its limits.
    int nJoints = 0;
    // The world's node list mixes bodies and joints. The kind decides which cast is valid, so it
    // must be tested before the static_cast.
    for (int i = 0; i < world.GetNodeCount(); ++i) {
        c_PHYSIC_ENTITY* pNode = world.GetNode(i);
        float afAngles[3];
        if (pNode->m_nKind == PHYSIC_JOINT_HINGE) {
            auto* pHinge = static_cast<c_PHYSIC_JOINT_HINGE_ODE*>(pNode);
            ASSERT_TRUE(pHinge->HasJoint());
            pHinge->GetJoint()->GetAngles(afAngles);
            EXPECT_GE(afAngles[0], pHinge->GetDesc().hingeLow.fValue - LIMIT_SLACK) << pNode->GetName();
            EXPECT_LE(afAngles[0], pHinge->GetDesc().hingeHigh.fValue + LIMIT_SLACK) << pNode->GetName();
            ++nJoints;
        } else if (pNode->m_nKind == PHYSIC_JOINT_DOF6) {
            auto* pJoint = static_cast<c_PHYSIC_JOINT_DOF6_ODE*>(pNode);
            ASSERT_TRUE(pJoint->HasJoint());
            pJoint->GetJoint()->GetAngles(afAngles);
            const SPhysicsJointDesc& desc = pJoint->GetDesc();
            // Angle 0 is the twist, with separate low and high limits. Angles 1 and 2 are the
            // swings, whose single limit holds in both directions, hence the absolute value.
            EXPECT_GE(afAngles[0], desc.twistLow.fValue - LIMIT_SLACK) << pNode->GetName();
            EXPECT_LE(afAngles[0], desc.twistHigh.fValue + LIMIT_SLACK) << pNode->GetName();
            EXPECT_LE(std::fabs(afAngles[1]), desc.swing1Limit.fValue + LIMIT_SLACK) << pNode->GetName();
            EXPECT_LE(std::fabs(afAngles[2]), desc.swing2Limit.fValue + LIMIT_SLACK) << pNode->GetName();
            ++nJoints;
        }
    }
    // Six bodies joined without a loop need five joints. The count also proves that the checks
    // above were reached.
    EXPECT_EQ(nJoints, 5);
    // The skeleton follows the bodies: the hips node sits where the hips body lies.
    for (int i = 0; i < pDoll->GetRagNodeCount(); ++i) {
        if (pDoll->GetRagNode(i)->GetName() != "Hips")
            continue;
        const c_MATRIX& m = pDoll->GetRagNode(i)->GetModel();
        const c_VECTOR p = PositionOf(pDoll->GetRagBody(i));
        // The entity stands at z = 1.5 and model y points up in the world, so the body's height is
        // 1.5 plus the node's model y.
        EXPECT_NEAR(p.z, GROUND + 0.5f + m.m[3][1], 1e-3f);
    }
}

TEST_F(CRagDollTest, TwoFallsEndInTheSamePose)
{
    std::unique_ptr<c_RAG_DOLL> pFirst = Fall(120);
    // The first doll is still alive during the second fall, so the test also shows that the two
    // simulations do not disturb each other.
    std::unique_ptr<c_RAG_DOLL> pSecond = Fall(120);
    ASSERT_EQ(pFirst->GetRagNodeCount(), pSecond->GetRagNodeCount());
    for (int i = 0; i < pFirst->GetRagNodeCount(); ++i) {
        const c_MATRIX a = pFirst->GetRagBody(i)->GetMatrix(), b = pSecond->GetRagBody(i)->GetMatrix();
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(a.m[k / 4][k % 4], b.m[k / 4][k % 4]);
    }
}

TEST_F(CRagDollTest, ADeletedWorldKeepsTheLastPose)
{
    std::unique_ptr<c_RAG_DOLL> pDoll = Fall(40);
    const int nWorlds = GetRagDollWorldCount();
    std::vector<c_MATRIX> arrPoses;
    for (int i = 0; i < m_pTree->GetNodeCount(); ++i)
        arrPoses.push_back(m_pTree->GetNode(i)->GetModel());
    pDoll->DeleteRAGWorld();
    EXPECT_EQ(pDoll->GetWorld(), nullptr);
    EXPECT_EQ(GetRagDollWorldCount(), nWorlds - 1);
    // Evaluates at another time than Fall's last call, so nodes driven by the animation again
    // would be free to move away from the stored pose.
    EvaluateAnimationTree(*m_pTree, 17.0f, pDoll.get(), Stand(0, 0, GROUND + 0.5f), 0);
    for (int i = 0; i < m_pTree->GetNodeCount(); ++i)
        for (int k = 12; k < 15; ++k)
            EXPECT_NEAR(m_pTree->GetNode(i)->GetModel().m[k / 4][k % 4], arrPoses[size_t(i)].m[k / 4][k % 4], 1e-4f);
}

TEST_F(CRagDollTest, ForcesGoOnlyToDynamicBodiesByName)
{
    c_RAG_DOLL doll(DEMO_RAG_DOLL_NAME);
    RagDollAddForce(doll, "Hips", {1, 0, 0, 0});
    RagDollAddForce(doll, "Neck", {1, 0, 0, 0});
    RagDollAddForce(doll, "Tail", {1, 0, 0, 0});
    RagDollAddForce(doll, nullptr, {1, 0, 0, 0});
    // Of the four calls just the one for "Hips" is queued. The other two names and the null name
    // are dropped without failing.
    EXPECT_EQ(doll.GetQueuedForceCount(), 1);
}

} // namespace

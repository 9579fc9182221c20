/*
 * Builds small physics worlds, steps them by hand and checks the bookkeeping of nodes and names,
 * the settling of bodies, contacts, repeatability, debug lines and locking. Most tests own a
 * c_PHYSIC_WORLD_ODE on the stack, fill it through its Create calls or AddNode, call Step, and
 * read the result back from the world, its nodes or its scene. Two probe classes stand in for real
 * nodes and joints where a test must see which callbacks the world makes. The last three tests
 * need the library itself, so they begin with PhysicsInit and end with PhysicsShutdown, and they
 * put every debug switch they turn on back to 0.
 */
#include "physiclib/Wraper/PhysicWorldODE.h"

#include "common/ErrorCapture.h"
#include "physiclib/Wraper/PhysicDebugLines.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicObjectODE.h"
#include "physiclib/Wraper/PhysicSettings.h"
#include "physiclib/Wraper/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Full edge lengths, not half sizes: a box of this size rests with its centre 0.5 above the
// ground.
const c_VECTOR UNIT_BOX = {1, 1, 1, 0};
// A plane facing up whose surface lies at z = 0, so rest heights can be read straight from a
// body's z.
const c_VECTOR GROUND = {0, 0, 1, 0};

// A node that only counts its calls, to watch the world's bookkeeping.
class CProbeNode : public c_PHYSIC_OBJECT_STATIC {
public:
    // The count of deletions is kept in the test's own variable, because a counter inside the node
    // could not be read once the node is deleted.
    CProbeNode(const char* szName, int* pnDeleted) : c_PHYSIC_OBJECT_STATIC(szName, PHYSIC_STATIC_BOX), m_pnDeleted(pnDeleted) {}
    ~CProbeNode() override { ++*m_pnDeleted; }
    void Create() override { ++m_nCreated; }
    void PostStep() override {}
    void DebugDraw() override {}
    void Remove() override {}
    int m_nCreated = 0;

private:
    int* m_pnDeleted;
};

// A joint that records when it is detached (the joint kinds come with their own classes).
class CProbeJoint : public c_PHYSIC_JOINT {
public:
    // The joint has no name, so several probes can join one world without breaking its rule of
    // unique names.
    CProbeJoint(c_PHYSIC_OBJECT* pBody1, c_PHYSIC_OBJECT* pBody2)
        : c_PHYSIC_JOINT(nullptr, PHYSIC_JOINT_BALL), m_pBody1(pBody1), m_pBody2(pBody2)
    {
    }
    void Create() override {}
    void PostStep() override {}
    void DebugDraw() override {}
    void Remove() override {}
    c_PHYSIC_OBJECT* GetBody1() override { return m_pBody1; }
    c_PHYSIC_OBJECT* GetBody2() override { return m_pBody2; }
    void SetBodies(c_PHYSIC_OBJECT* pBody1, c_PHYSIC_OBJECT* pBody2) override
    {
        m_pBody1 = pBody1;
        m_pBody2 = pBody2;
    }
    // After this both getters give null, so the joint no longer points at the body that is going
    // away.
    void Detach() override
    {
        m_pBody1 = m_pBody2 = nullptr;
        ++m_nDetached;
    }
    int m_nDetached = 0;

private:
    c_PHYSIC_OBJECT* m_pBody1;
    c_PHYSIC_OBJECT* m_pBody2;
};

TEST(PhysicWorldODE, ANewWorldHasTheStartValuesAndIsPaused)
{
    c_PHYSIC_WORLD_ODE world(nullptr, 0);
    EXPECT_FLOAT_EQ(world.GetDynamicFriction(), 0.9f);
    EXPECT_FLOAT_EQ(world.GetStaticFriction(), 0.5f);
    EXPECT_FLOAT_EQ(world.GetRestitution(), 1.0f);
    EXPECT_FLOAT_EQ(world.GetStepLength(), 0.01666f);
    EXPECT_FLOAT_EQ(world.GetGravity().z, -30.0f);
    EXPECT_EQ(world.m_nPaused.load(), 1);
    EXPECT_STREQ(world.m_strName.GetText(), "<physic world 2>");
    EXPECT_EQ(world.IsHardwareScene(), 0);
    EXPECT_EQ(world.GetUniqueNames(), 1);
    // The pause flag does not hold back a direct Step: the world is still paused here, yet its
    // scene counts one step.
    world.Step();
    EXPECT_EQ(world.GetScene()->GetStepCount(), 1);
}

// While names are unique, a create call for a taken name reports an error, gives null and adds
// nothing. The static plane and the dynamic box report it in different words, so each text is
// checked apart.
TEST(PhysicWorldODE, UniqueNamesRefuseASecondNodeOfTheSameName)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    CErrorCapture errors;
    c_PHYSIC_OBJECT_STATIC* pFirst = world.CreateStaticPlane("floor", GROUND);
    ASSERT_TRUE(pFirst);
    EXPECT_EQ(world.CreateStaticPlane("floor", GROUND), nullptr);
    EXPECT_TRUE(errors.Contains("node with this name [floor] already exist"));
    EXPECT_EQ(world.CreateBox("floor", UNIT_BOX, At(0, 0, 0)), nullptr);
    EXPECT_TRUE(errors.Contains("Name [floor] already exist in world"));
    EXPECT_EQ(world.GetNodeCount(), 1);

    // With the rule off, a second "floor" may join. The lookup then gives the node that was added
    // first, it minds upper and lower case, and a null name finds nothing.
    world.SetUniqueNames(0);
    ASSERT_TRUE(world.CreateStaticPlane("floor", GROUND));
    EXPECT_EQ(world.GetNodeCount(), 2);
    EXPECT_EQ(world.FindNode("floor"), pFirst);
    EXPECT_EQ(world.FindNode("FLOOR"), nullptr);
    EXPECT_EQ(world.FindNode(nullptr), nullptr);
}

// A new world insists on unique names, yet nodes without a name may stand side by side. The crowd
// tests below depend on this, as they create up to 200 boxes with a null name in one world.
TEST(PhysicWorldODE, EmptyNamesNeverCollide)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    c_PHYSIC_OBJECT_STATIC* pA = world.CreateStaticPlane("", GROUND);
    c_PHYSIC_OBJECT_STATIC* pB = world.CreateStaticPlane(nullptr, GROUND);
    ASSERT_TRUE(pA && pB);
    EXPECT_EQ(pA->GetName(), nullptr);
    EXPECT_EQ(pB->GetName(), nullptr);
}

TEST(PhysicWorldODE, GetNodeOutsideTheListReportsAndGivesNull)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    world.CreateStaticPlane("a", GROUND);
    // Capturing starts after the plane is made, so the count holds just the two lookups. With one
    // node in the list the only valid index is 0, and -1 and 1 are the nearest misses on either
    // side.
    CErrorCapture errors;
    EXPECT_EQ(world.GetNode(-1), nullptr);
    EXPECT_EQ(world.GetNode(1), nullptr);
    EXPECT_EQ(errors.Count(), 2u);
}

TEST(PhysicWorldODE, RemovalClosesTheGapAndForeignNodesAreLeftAlone)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    c_PHYSIC_WORLD_ODE other("o", 0);
    world.CreateStaticPlane("a", GROUND);
    c_PHYSIC_OBJECT* pB = world.CreateBox("b", UNIT_BOX, At(0, 0, 5));
    c_PHYSIC_OBJECT_STATIC* pC = world.CreateStaticBox("c", UNIT_BOX, At(5, 0, 0));
    c_PHYSIC_OBJECT_STATIC* pForeign = other.CreateStaticPlane("f", GROUND);
    // The plane belongs to the other world, so this call must change neither list: 3 nodes stay
    // here and 1 stays there.
    world.RemoveNode(pForeign);
    EXPECT_EQ(world.GetNodeCount(), 3);
    EXPECT_EQ(other.GetNodeCount(), 1);
    pB->Remove();
    ASSERT_EQ(world.GetNodeCount(), 2);
    // The list was a, b, c. With b gone, c moves from index 2 to index 1, so an index kept across
    // a removal may name another node.
    EXPECT_EQ(world.GetNode(1), pC);
    // Static nodes have a body in the scene as well: the two left are the plane a and the box c.
    EXPECT_EQ(world.GetScene()->GetBodyCount(), 2);
}

TEST(PhysicWorldODE, RemovingABodyDetachesTheJointsThatUseIt)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    c_PHYSIC_OBJECT* pArm = world.CreateBox("arm", UNIT_BOX, At(0, 0, 0));
    c_PHYSIC_OBJECT* pHand = world.CreateBox("hand", UNIT_BOX, At(2, 0, 0));
    c_PHYSIC_OBJECT* pOther = world.CreateBox("other", UNIT_BOX, At(4, 0, 0));
    // The arm is the first body of one joint and the second body of another, since the world must
    // look at both ends. The third joint does not use the arm and has to be left alone.
    auto* pShoulder = new CProbeJoint(pArm, nullptr);
    auto* pWrist = new CProbeJoint(pHand, pArm);
    auto* pElsewhere = new CProbeJoint(pHand, pOther);
    world.AddNode(pShoulder);
    world.AddNode(pWrist);
    world.AddNode(pElsewhere);
    pArm->Remove();
    EXPECT_EQ(pShoulder->m_nDetached, 1);
    EXPECT_EQ(pWrist->m_nDetached, 1);
    EXPECT_EQ(pElsewhere->m_nDetached, 0);
    // Three boxes and three joints make six nodes, and only the arm leaves. Detached joints stay
    // in the list, which is why their counters can still be read above.
    EXPECT_EQ(world.GetNodeCount(), 5);
    EXPECT_EQ(world.FindNode("arm"), nullptr);
}

// AddNode takes over the node it is given even when it refuses it, so a caller must not use or
// delete the pointer after a null result.
TEST(PhysicWorldODE, AddNodeOfADuplicateFreesItAndGivesNull)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    int nDeleted = 0;
    auto* pFirst = new CProbeNode("same", &nDeleted);
    ASSERT_EQ(world.AddNode(pFirst), pFirst);
    EXPECT_EQ(pFirst->m_nCreated, 1);
    CErrorCapture errors;
    EXPECT_EQ(world.AddNode(new CProbeNode("same", &nDeleted)), nullptr);
    // The one deletion is the refused duplicate; the first node is still in the list.
    EXPECT_EQ(nDeleted, 1);
    EXPECT_EQ(world.GetNodeCount(), 1);
    EXPECT_EQ(world.AddNode(nullptr), nullptr);
    EXPECT_TRUE(errors.Contains("PhysX: NULL Node !"));
}

TEST(PhysicWorldODE, AsleepOnlyWhenEveryDynamicBodySleeps)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    world.CreateStaticPlane("ground", GROUND);
    // A world with no dynamic body counts as asleep, since static nodes have nothing that could be
    // awake. A new box starts awake and so ends that state at once.
    EXPECT_EQ(world.IsAsleep(), 1);
    c_PHYSIC_OBJECT* pBox = world.CreateBox("box", UNIT_BOX, At(0, 0, 3));
    EXPECT_EQ(world.IsAsleep(), 0);
    pBox->SetAwake(0);
    EXPECT_EQ(world.IsAsleep(), 1);
    pBox->SetAwake(1);
    EXPECT_EQ(world.IsAsleep(), 0);
}

// Bodies dropped onto each kind of ground come to rest on its surface and fall asleep.
TEST(PhysicWorldODE, BodiesFallRestAndSleepOnEveryKindOfGround)
{
    // A 4 x 4 grid spans -45 .. 22.5 on both axes.
    const float afFlat[16] = {};
    const c_VECTOR quad[4] = {{-50, -50, 0, 0}, {50, -50, 0, 0}, {50, 50, 0, 0}, {-50, 50, 0, 0}};
    // Two triangles share the diagonal from corner 0 to corner 2. Both run counterclockwise seen
    // from above, so their normals point up toward the falling bodies.
    const uint32_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
    for (const char* szGround : {"plane", "box", "height field", "triangle mesh"}) {
        c_PHYSIC_WORLD_ODE world("w", 0);
        const std::string strGround = szGround;
        // All four grounds have their surface at z = 0, so the same rest heights hold for each.
        // The box, for example, is 2 thick with its centre at -1, which puts its top at 0.
        if (strGround == "plane")
            world.CreateStaticPlane("ground", GROUND);
        else if (strGround == "box")
            world.CreateStaticBox("ground", {100, 100, 2, 0}, At(0, 0, -1));
        else if (strGround == "height field")
            world.CreateStaticHeightField("ground", IdentityMatrix(), 4, 4, afFlat, 0);
        else
            world.CreateStaticTriMeshFromLists("ground", quad, 4, quadIndices, 6, IdentityMatrix());
        c_PHYSIC_OBJECT* pBox = world.CreateBox("box", UNIT_BOX, At(0, 0, 4));
        // The first three numbers are the centre and the fourth is the radius, so the ball too
        // comes to rest at 0.5.
        c_PHYSIC_OBJECT* pBall = world.CreateSphere("ball", {3, 3, 4, 0.5f});
        ASSERT_TRUE(pBox && pBall) << szGround;
        // A new world starts with a restitution of 1. The bodies and the world are all set to 0 so
        // that the drop does not go on as a long series of bounces.
        pBox->SetRestitution(0);
        pBall->SetRestitution(0);
        world.SetRestitution(0);
        int nSteps = 0;
        // The loop ends as soon as everything sleeps. The cap of 2000 steps makes a scene that
        // never settles fail the check below instead of hanging the test.
        while (!world.IsAsleep() && nSteps < 2000) {
            world.Step();
            ++nSteps;
        }
        EXPECT_EQ(world.IsAsleep(), 1) << szGround;
        EXPECT_NEAR(PositionOf(pBox).z, 0.5f, 0.1f) << szGround;
        EXPECT_NEAR(PositionOf(pBall).z, 0.5f, 0.1f) << szGround;
        // Sideways drift is allowed up to 0.5, but a box that slid further on flat ground would
        // fail.
        EXPECT_NEAR(PositionOf(pBox).x, 0.0f, 0.5f) << szGround;
    }
}

// Boxes tumbling onto uneven ground end up jittering on its triangles; they must settle and sleep.
TEST(PhysicWorldODE, BoxesDroppedOnUnevenGroundAllFallAsleep)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    constexpr int SAMPLES = 32;
    std::vector<float> arrHeights;
    // Waves between -0.5 and 0.5 carry small steps of 0, 0.05, 0.1 or 0.15. At r = 1, c = 1 the
    // remainder is 10 % 4 = 2, which adds 0.1. The formula uses no random numbers, so the ground
    // is the same in each run.
    for (int r = 0; r < SAMPLES; ++r)
        for (int c = 0; c < SAMPLES; ++c)
            arrHeights.push_back(0.5f * std::sin(0.4f * float(c)) * std::cos(0.5f * float(r)) + 0.05f * float((c * 7 + r * 3) % 4));
    world.CreateStaticHeightField("ground", IdentityMatrix(), SAMPLES, SAMPLES, arrHeights.data(), 0);
    constexpr int BOXES = 30;
    for (int i = 0; i < BOXES; ++i) {
        // Each box gets its own tilt from its index, so the boxes land on corners and edges as
        // well as on faces.
        c_MATRIX pose = RotationAboutAxis(0.37f * float(i), 1, 0.5f, 0.2f);
        // Ten boxes stand in a row and there are three rows. Box 17 starts at x = -15 + 21 = 6, y
        // = -6 + 4 = -2 and z = 2 + 0.9 = 2.9. The gaps of 3 and 4 are wider than a unit box's
        // diagonal of about 1.73, so no two overlap at the start, however they are turned.
        pose.m[3][0] = -15.0f + 3.0f * float(i % 10);
        pose.m[3][1] = -6.0f + 4.0f * float(i / 10);
        pose.m[3][2] = 2.0f + 0.3f * float(i % 7);
        ASSERT_TRUE(world.CreateBox(nullptr, UNIT_BOX, pose));
    }
    int nSteps = 0;
    while (!world.IsAsleep() && nSteps < 1800) {
        world.Step();
        ++nSteps;
    }
    // Counting the boxes that are awake tells more in a failure than a plain yes or no from
    // IsAsleep.
    int nAwake = 0;
    // The kind is tested first because the ground is in the node list too, and the cast to
    // c_PHYSIC_OBJECT is meant for dynamic bodies. The && keeps the cast from being reached for
    // anything else.
    for (int i = 0; i < world.GetNodeCount(); ++i)
        nAwake += IsDynamicBodyKind(world.GetNode(i)->m_nKind) && !static_cast<c_PHYSIC_OBJECT*>(world.GetNode(i))->IsSleeping();
    EXPECT_EQ(nAwake, 0);
}

// A crowd: 200 boxes in two layers over a wider patch of uneven ground, some landing on others. After a
// minute of steps every one of them has come to rest, the last to settle too.
TEST(PhysicWorldODE, TwoHundredBoxesDroppedOnUnevenGroundAllFallAsleepWithinAMinute)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    constexpr int SAMPLES = 48;
    std::vector<float> arrHeights;
    for (int r = 0; r < SAMPLES; ++r)
        for (int c = 0; c < SAMPLES; ++c)
            arrHeights.push_back(0.5f * std::sin(0.4f * float(c)) * std::cos(0.5f * float(r)) + 0.05f * float((c * 7 + r * 3) % 4));
    world.CreateStaticHeightField("ground", IdentityMatrix(), SAMPLES, SAMPLES, arrHeights.data(), 0);
    constexpr int BOXES = 200;
    for (int i = 0; i < BOXES; ++i) {
        // The index splits into a layer of 100 boxes and a cell within it, and the cell into 20
        // columns and 5 rows. Box 137 is in layer 1, cell 37, so column 17 and row 1.
        const int nLayer = i / 100, nCell = i % 100;
        c_MATRIX pose = RotationAboutAxis(0.37f * float(i), 1, 0.5f, 0.2f);
        // The upper layer is shifted by 0.6 and 0.8, less than a box's edge, so its boxes come
        // down partly on those below. Box 137 starts at x = -27 + 45.9 + 0.6 = 19.5, y = -12 + 5 +
        // 0.8 = -6.2 and z = 2 + 1.2 + 2.5 = 5.7.
        pose.m[3][0] = -27.0f + 2.7f * float(nCell % 20) + 0.6f * float(nLayer);
        pose.m[3][1] = -12.0f + 5.0f * float(nCell / 20) + 0.8f * float(nLayer);
        pose.m[3][2] = 2.0f + 0.3f * float(i % 7) + 2.5f * float(nLayer);
        ASSERT_TRUE(world.CreateBox(nullptr, UNIT_BOX, pose));
    }
    for (int nStep = 0; nStep < 1800 && !world.IsAsleep(); ++nStep)
        world.Step();
    int nAwake = 0;
    for (int i = 0; i < world.GetNodeCount(); ++i)
        nAwake += IsDynamicBodyKind(world.GetNode(i)->m_nKind) && !static_cast<c_PHYSIC_OBJECT*>(world.GetNode(i))->IsSleeping();
    EXPECT_EQ(nAwake, 0);
}

// A pile: 200 boxes of mixed sizes dropped five layers deep into a bowl of uneven ground, most of them
// landing on others. Within a minute of steps the pile has stopped creeping and every box sleeps.
TEST(PhysicWorldODE, APileOfMixedBoxesInABowlComesToRestAndSleepsWithinAMinute)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    constexpr int SAMPLES = 40;
    std::vector<float> arrHeights;
    for (int r = 0; r < SAMPLES; ++r) {
        for (int c = 0; c < SAMPLES; ++c) {
            // Distances are taken from sample 20, 20, the middle of the bowl. The corner sample 0,
            // 0 lies 20 away on both axes and so gets a height of 0.01 * 800 = 8, which keeps the
            // pile from spreading out. The remainder adds ripples of 0, 0.1 or 0.2.
            const float dx = float(c) - 0.5f * SAMPLES, dy = float(r) - 0.5f * SAMPLES;
            arrHeights.push_back(0.01f * (dx * dx + dy * dy) + 0.1f * float((c * 5 + r * 3) % 3));
        }
    }
    world.CreateStaticHeightField("bowl", IdentityMatrix(), SAMPLES, SAMPLES, arrHeights.data(), 0);
    constexpr int LAYERS = 5, ROWS = 5, COLUMNS = 8;
    for (int i = 0; i < LAYERS * ROWS * COLUMNS; ++i) {
        const int nLayer = i / (ROWS * COLUMNS), nCell = i % (ROWS * COLUMNS);
        // The three edges repeat after 5, 3 and 4 boxes, so the same size comes back only after
        // 60. Box 123 measures 1.25 by 0.6 by 1.0.
        const c_VECTOR size{0.5f + 0.25f * float(i % 5), 0.6f + 0.3f * float(i % 3), 0.4f + 0.2f * float(i % 4), 0};
        c_MATRIX pose = RotationAboutAxis(0.41f * float(i), 0.3f, 1, 0.6f);
        // Every second layer is shifted by 0.4 on both axes, so boxes do not drop in straight
        // columns. Box 123 is in layer 3, column 3, row 0 and starts at x = -0.5, y = -3.2, z =
        // 9.7.
        pose.m[3][0] = -6.3f + 1.8f * float(nCell % COLUMNS) + 0.4f * float(nLayer % 2);
        pose.m[3][1] = -3.6f + 1.8f * float(nCell / COLUMNS) + 0.4f * float(nLayer % 2);
        pose.m[3][2] = 4.0f + 1.9f * float(nLayer);
        ASSERT_TRUE(world.CreateBox(nullptr, size, pose));
    }
    for (int nStep = 0; nStep < 1800 && !world.IsAsleep(); ++nStep)
        world.Step();
    int nAwake = 0;
    for (int i = 0; i < world.GetNodeCount(); ++i)
        nAwake += IsDynamicBodyKind(world.GetNode(i)->m_nKind) && !static_cast<c_PHYSIC_OBJECT*>(world.GetNode(i))->IsSleeping();
    EXPECT_EQ(nAwake, 0);
}

TEST(PhysicWorldODE, ContactsOfTheLastStepAreReported)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    c_PHYSIC_OBJECT_STATIC* pGround = world.CreateStaticPlane("ground", GROUND);
    c_PHYSIC_OBJECT* pBox = world.CreateBox("box", UNIT_BOX, At(0, 0, 0.5f));
    // This box is far above the ground and has no contact after one step, which shows that the
    // report lists real contacts and not just every pair of nodes.
    c_PHYSIC_OBJECT* pHigh = world.CreateBox("high", UNIT_BOX, At(10, 0, 20));
    world.Step();
    const c_PHYSX_CONTACT_RAPORT& report = world.GetContactReport();
    EXPECT_TRUE(report.AreTouching(pGround, pBox));
    EXPECT_FALSE(report.AreTouching(pGround, pHigh));
    ASSERT_GE(report.GetPairCount(), 1);
    EXPECT_GE(report.GetPair(0).nPoints, 1);
    // Removing a body drops its pairs from the report at once, without another step. The reference
    // taken above sees the change, so no pair is left that names a deleted node.
    pBox->Remove();
    EXPECT_EQ(report.GetPairCount(), 0);
}

TEST(PhysicWorldODE, TheSameSceneSteppedTwiceEndsInTheSamePlaces)
{
    // Each run builds its own world and copies the end poses out before that world is destroyed,
    // so nothing passes from the first run to the second.
    const auto run = [](std::vector<c_MATRIX>& arrEnd) {
        c_PHYSIC_WORLD_ODE world("w", 0);
        world.CreateStaticPlane("ground", GROUND);
        std::vector<c_PHYSIC_OBJECT*> arrBodies;
        for (int i = 0; i < 20; ++i) {
            c_MATRIX pose = RotationAboutAxis(0.3f * float(i), 1, 1, 0);
            // The bodies start one above the other with small sideways offsets, so they fall into
            // a heap and hit each other. Body 13 starts at x = 0.7, y = 0.9, z = 15. In such a
            // heap a tiny difference in the order of contacts would grow into different end
            // places.
            pose.m[3][0] = float(i % 4) * 0.7f;
            pose.m[3][1] = float(i / 4) * 0.3f;
            pose.m[3][2] = 2.0f + float(i);
            arrBodies.push_back(i % 2 ? world.CreateBox(nullptr, UNIT_BOX, pose)
                                      : world.CreateCylinder(nullptr, 0.3f, 1.0f, pose));
        }
        StepWorld(world, 300);
        for (c_PHYSIC_OBJECT* pBody : arrBodies)
            arrEnd.push_back(pBody->GetMatrix());
    };
    std::vector<c_MATRIX> arrFirst, arrSecond;
    run(arrFirst);
    run(arrSecond);
    ASSERT_EQ(arrFirst.size(), arrSecond.size());
    // The poses are compared byte by byte with no tolerance, so even a difference in the last bit
    // fails. The sizes are asserted first so that the comparison cannot read past the second list.
    EXPECT_EQ(std::memcmp(arrFirst.data(), arrSecond.data(), arrFirst.size() * sizeof(c_MATRIX)), 0);
}

TEST(PhysicWorldODE, SleepVelocitiesReachEveryDynamicBodyAndMinusOneRestoresTheDefault)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    auto* pEarly = static_cast<c_PHYSIC_OBJECT_ODE*>(world.CreateBox("early", UNIT_BOX, At(0, 0, 0)));
    // The new limits must reach the body that already exists and also be kept for bodies made
    // later, which the box "middle" checks.
    world.SetSleepVelocities(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(pEarly->GetBody()->GetSleepLinear(), 0.25f);
    EXPECT_FLOAT_EQ(pEarly->GetBody()->GetSleepAngular(), 0.5f);
    auto* pMiddle = static_cast<c_PHYSIC_OBJECT_ODE*>(world.CreateBox("middle", UNIT_BOX, At(5, 0, 0)));
    EXPECT_FLOAT_EQ(pMiddle->GetBody()->GetSleepLinear(), 0.25f);
    // Here -1 means the default and is not stored as a limit: a body made afterwards has the two
    // default constants of CPhysicsBody.
    world.SetSleepVelocities(-1, -1);
    auto* pLate = static_cast<c_PHYSIC_OBJECT_ODE*>(world.CreateBox("late", UNIT_BOX, At(10, 0, 0)));
    EXPECT_FLOAT_EQ(pLate->GetBody()->GetSleepLinear(), CPhysicsBody::DEFAULT_SLEEP_LINEAR);
    EXPECT_FLOAT_EQ(pLate->GetBody()->GetSleepAngular(), CPhysicsBody::DEFAULT_SLEEP_ANGULAR);
}

TEST(PhysicWorldODE, SimulationDebugDrawingTurnsPointsIntoShortLines)
{
    PhysicsInit();
    c_PHYSIC_WORLD* pWorld = CreatePhysicsWorld(0, "debug");
    ASSERT_TRUE(pWorld);
    {
        // The lock is held for the world calls only; the block ends before the vertices are read
        // and the library is shut down.
        CPhysicsLockScope lock;
        pWorld->CreateStaticPlane("ground", GROUND);
        // The centre is 0.05 lower than the rest height of 0.5, so the box surely cuts into the
        // plane and the step has contact points to draw.
        pWorld->CreateBox("box", UNIT_BOX, At(0, 0, 0.45f));
        pWorld->Step();
        SetPhysicsDebugSwitches(0, 1);
        pWorld->DebugDraw();
        SetPhysicsDebugSwitches(0, 0);
    }
    const int nCount = GetPhysicsDebugVertexCount();
    EXPECT_GT(nCount, 24);
    const SPhysicsDebugVertex* pV = GetPhysicsDebugVertices();
    bool bFoundPointLine = false;
    // The vertices form a line list, two for each line, so the loop moves on by two.
    for (int i = 0; i + 1 < nCount; i += 2) {
        EXPECT_EQ(pV[i].nColour & 0xFF000000, 0xFF000000u);
        // A point shows up as a short line from p to p + (0.2, 0.2, 0.2). One line with just that
        // offset proves that points were drawn.
        if (std::fabs(pV[i + 1].x - pV[i].x - 0.2f) < 1e-4f && std::fabs(pV[i + 1].y - pV[i].y - 0.2f) < 1e-4f &&
            std::fabs(pV[i + 1].z - pV[i].z - 0.2f) < 1e-4f)
            bFoundPointLine = true;
    }
    EXPECT_TRUE(bFoundPointLine);
    PhysicsShutdown();
}

TEST(PhysicWorldODE, NodeOutlinesAreDrawnWhileTheirSwitchIsOn)
{
    PhysicsInit();
    c_PHYSIC_WORLD* pWorld = GetMainPhysicsWorld();
    {
        CPhysicsLockScope lock;
        pWorld->CreateStaticBox("box", UNIT_BOX, At(0, 0, 0));
        pWorld->DebugDraw();
        // Both switches are off, so DebugDraw leaves the buffer empty.
        EXPECT_EQ(GetPhysicsDebugVertexCount(), 0);
        SetPhysicsDebugSwitches(1, 0);
        pWorld->DebugDraw();
        SetPhysicsDebugSwitches(0, 0);
    }
    // A box has 12 edges with 2 ends each, which makes 24 vertices.
    EXPECT_EQ(GetPhysicsDebugVertexCount(), 24);
    PhysicsShutdown();
}

TEST(PhysicWorldODE, DefaultMaterialSettersWaitForThePhysicsLock)
{
    PhysicsInit();
    c_PHYSIC_WORLD* pWorld = GetMainPhysicsWorld();
    std::atomic<bool> bHeld{false}, bRelease{false};
    std::thread holder([&] {
        PhysicsLock();
        bHeld = true;
        while (!bRelease)
            std::this_thread::yield();
        PhysicsUnlock();
    });
    // The setter may start only once the lock is surely held; otherwise it could finish before the
    // holder gets there.
    while (!bHeld)
        std::this_thread::yield();
    std::atomic<bool> bSet{false};
    std::thread setter([&] {
        pWorld->SetDynamicFriction(0.2f);
        bSet = true;
    });
    // The pause gives a setter that ignored the lock time to finish and be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // This is an EXPECT because the lines after it must run even on failure: leaving the test with
    // threads not yet joined would end the whole program.
    EXPECT_FALSE(bSet.load());
    // The release has to come before the joins, as the holder spins until it sees the flag and the
    // setter waits for the holder's lock.
    bRelease = true;
    holder.join();
    setter.join();
    EXPECT_FLOAT_EQ(static_cast<c_PHYSIC_WORLD_ODE*>(pWorld)->GetDynamicFriction(), 0.2f);
    PhysicsShutdown();
}

} // namespace

/*
 * Hangs, drops, blows and puts to sleep small square cloth sheets, then checks how high their
 * vertices stand. Sheet builds the mesh, the fixture sets gravity along -y, and Steps advances the
 * scene by 0.04 s at a time, so step counts in the tests stand for durations. CreateCloth hands
 * back raw pointers that the tests do not delete. The last test steps nothing: it breaks a valid
 * sheet in one way at a time and expects creation to fail.
 */
#include "platform/physics/PhysicsScene.h"

#include <BulletSoftBody/btSoftBody.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A square sheet of n x n vertices, one unit apart, in the x-z plane at height 10; the row z = 0 is
// pinned when bPinTop is set.
SPhysicsClothDesc Sheet(int n, bool bPinTop)
{
    // Vertex (x, z) has index z * n + x. In Sheet(4) the pinned row is therefore 0 to 3, the far
    // row 12 to 15, and the 3 x 3 cells give 18 triangles.
    SPhysicsClothDesc desc;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            desc.arrPoints.insert(desc.arrPoints.end(), {float(x), 10.0f, float(z)});
            desc.arrPinned.push_back(bPinTop && z == 0 ? 1 : 0);
        }
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            const uint32_t a = uint32_t(z * n + x), b = a + 1, c = a + uint32_t(n), d = c + 1;
            desc.arrIndices.insert(desc.arrIndices.end(), {a, c, b, b, c, d});
        }
    return desc;
}

float Height(const CPhysicsCloth& cloth, int nVertex)
{
    std::vector<float> arrPositions;
    cloth.GetPositions(arrPositions);
    return arrPositions[size_t(nVertex) * 3 + 1];
}

struct ClothScene : ::testing::Test {
    CPhysicsScene scene;
    void SetUp() override { scene.SetGravity(0, -9.8f, 0); }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            scene.Step(0.04f);
    }
};

TEST_F(ClothScene, PinnedVerticesStayWhileTheRestFalls)
{
    CPhysicsCloth* pCloth = scene.CreateCloth(Sheet(4, true));
    ASSERT_TRUE(pCloth);
    EXPECT_EQ(pCloth->GetVertexCount(), 16);
    EXPECT_EQ(pCloth->GetTriangleCount(), 18);
    EXPECT_EQ(scene.GetClothCount(), 1);
    // Cloths are counted apart from rigid bodies.
    EXPECT_EQ(scene.GetBodyCount(), 0);
    Steps(20);
    for (int x = 0; x < 4; ++x) {
        EXPECT_TRUE(pCloth->IsPinned(x));
        EXPECT_FLOAT_EQ(Height(*pCloth, x), 10.0f);
        EXPECT_LT(Height(*pCloth, 12 + x), 8.0f);
    }
    // The links hold the far row within three units of the pinned one.
    EXPECT_GT(Height(*pCloth, 12), 6.8f);
}

TEST_F(ClothScene, AFreedVertexFallsAndARepinnedOneStandsWhereItWasPut)
{
    CPhysicsCloth* pCloth = scene.CreateCloth(Sheet(3, true));
    ASSERT_TRUE(pCloth);
    // A null position frees the vertex, while a given one pins it there. Vertex 0 is a corner of
    // the pinned row, and vertex 8 is the free corner diagonally opposite.
    pCloth->SetPinned(0, nullptr);
    const float afAt[3] = {0, 20, 0};
    pCloth->SetPinned(8, afAt);
    Steps(10);
    EXPECT_FALSE(pCloth->IsPinned(0));
    EXPECT_LT(Height(*pCloth, 0), 10.0f);
    EXPECT_FLOAT_EQ(Height(*pCloth, 8), 20.0f);
    EXPECT_FLOAT_EQ(Height(*pCloth, 1), 10.0f);
}

TEST_F(ClothScene, MassIsTheDensityTimesTheArea)
{
    SPhysicsClothDesc desc = Sheet(3, false);
    desc.fDensity = 2.0f;
    CPhysicsCloth* pCloth = scene.CreateCloth(desc);
    ASSERT_TRUE(pCloth);
    // Three vertices a side, one unit apart, span 2 x 2 units: area 4 at density 2 weighs 8.
    EXPECT_NEAR(pCloth->GetSoftBody().getTotalMass(), 2.0f * 4.0f, 1e-4f);
}

TEST_F(ClothScene, AccelerationsAndTheGravityFlagMoveFreeVertices)
{
    SPhysicsClothDesc desc = Sheet(3, false);
    // Without flags gravity does not act, so pFloating should stay put and pBlown's rise comes
    // from its two accelerations alone.
    desc.nFlags = 0;
    CPhysicsCloth* pFloating = scene.CreateCloth(desc);
    CPhysicsCloth* pBlown = scene.CreateCloth(desc);
    ASSERT_TRUE(pFloating && pBlown);
    pBlown->SetWindAcceleration(0, 4, 0);
    pBlown->SetExternalAcceleration(0, 1, 0);
    Steps(10);
    EXPECT_NEAR(Height(*pFloating, 4), 10.0f, 1e-4f);
    // 5 units/s^2 for 0.4 s gives about 0.4 units.
    EXPECT_NEAR(Height(*pBlown, 4), 10.4f, 0.15f);
}

TEST_F(ClothScene, ASleepingClothStandsStillUntilWoken)
{
    CPhysicsCloth* pCloth = scene.CreateCloth(Sheet(3, true));
    ASSERT_TRUE(pCloth);
    pCloth->PutToSleep();
    Steps(10);
    EXPECT_TRUE(pCloth->IsSleeping());
    // Vertex 8 is not pinned and gravity is on, so only sleep can hold it at 10.
    EXPECT_FLOAT_EQ(Height(*pCloth, 8), 10.0f);
    pCloth->WakeUp(0.4f);
    Steps(10);
    EXPECT_FALSE(pCloth->IsSleeping());
    EXPECT_LT(Height(*pCloth, 8), 10.0f);
}

TEST_F(ClothScene, WithASleepVelocityASlowClothFallsAsleepAfterItsWakeCounter)
{
    CPhysicsCloth* pCloth = scene.CreateCloth(Sheet(3, true));
    CPhysicsCloth* pDefault = scene.CreateCloth(Sheet(3, true));
    ASSERT_TRUE(pCloth && pDefault);
    // Free fall reaches only about 4.3 units/s in the 11 steps (0.44 s) below, far under this
    // threshold, so the wake counter alone decides when the cloth sleeps.
    pCloth->SetSleepLinearVelocity(1000.0f);
    Steps(9);  // 0.36 s: still within the wake counter
    EXPECT_FALSE(pCloth->IsSleeping());
    Steps(2);
    EXPECT_TRUE(pCloth->IsSleeping());
    Steps(50);
    // After 61 steps, or 2.44 s, the cloth without a sleep velocity of its own is still awake.
    EXPECT_FALSE(pDefault->IsSleeping());
}

TEST(PhysicsCloth, RefusesMeshesThatDoNotHoldTogether)
{
    struct SCase {
        const char* szWhat;
        void (*pfnBreak)(SPhysicsClothDesc&);
    };
    const SCase aCases[] = {
        {"an index past the points", [](SPhysicsClothDesc& d) { d.arrIndices[4] = 9; }},
        {"no triangle", [](SPhysicsClothDesc& d) { d.arrIndices.clear(); }},
        {"only degenerate triangles", [](SPhysicsClothDesc& d) { d.arrIndices = {0, 0, 1}; }},
        {"a flag missing", [](SPhysicsClothDesc& d) { d.arrPinned.pop_back(); }},
        {"a partial point", [](SPhysicsClothDesc& d) { d.arrPoints.pop_back(); }},
        {"a partial triangle", [](SPhysicsClothDesc& d) { d.arrIndices.pop_back(); }},
    };
    CPhysicsScene scene;
    for (const SCase& c : aCases) {
        // A fresh sheet for each case keeps one break from hiding another.
        SPhysicsClothDesc desc = Sheet(3, false);
        c.pfnBreak(desc);
        EXPECT_FALSE(CPhysicsCloth::IsValidMesh(desc)) << c.szWhat;
        EXPECT_EQ(scene.CreateCloth(desc), nullptr) << c.szWhat;
    }
    SPhysicsClothDesc mixed = Sheet(3, false);
    // A triangle that names one vertex three times is dropped rather than refused when proper ones
    // remain, so eight of the nine are kept.
    mixed.arrIndices.insert(mixed.arrIndices.end(), {2, 2, 2});
    CPhysicsCloth* pCloth = scene.CreateCloth(mixed);
    ASSERT_TRUE(pCloth);
    EXPECT_EQ(pCloth->GetTriangleCount(), 8);
    scene.RemoveCloth(pCloth);
    // Zero also shows that the refused meshes above left no cloth in the scene.
    EXPECT_EQ(scene.GetClothCount(), 0);
}

} // namespace

#include "platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr float STEP = 1.0f / 60.0f;

std::unique_ptr<CPhysicsBody> MakeBox(float fHalf, float x, float z, float fMass)
{
    SPhysicsBodyDesc desc;
    desc.pShape = CPhysicsShape::Box(fHalf, fHalf, fHalf);
    desc.pose.t[0] = x;
    desc.pose.t[2] = z;
    desc.fMass = fMass;
    desc.fAngularDamping = 0;
    return std::make_unique<CPhysicsBody>(desc);
}

TEST(PhysicsBody, BodiesSleepOnlyBelowTheDefaultThresholdOfOneHundredth)
{
    struct Case {
        float fSpeed;
        bool bSleeps;
    } const cases[] = {{0.0f, true}, {0.005f, true}, {0.3f, false}};
    for (const Case& test : cases) {
        auto pBox = MakeBox(0.5f, 0, 0, 1);
        EXPECT_FLOAT_EQ(pBox->GetSleepLinear(), 0.01f);
        EXPECT_FLOAT_EQ(pBox->GetSleepAngular(), 0.01f);
        CPhysicsScene scene;
        scene.AddBody(*pBox);
        const float v[3] = {test.fSpeed, 0, 0};
        pBox->SetLinearVelocity(v);
        for (int i = 0; i < 240; ++i)
            scene.Step(STEP);
        EXPECT_EQ(pBox->IsSleeping(), test.bSleeps) << test.fSpeed;
    }
}

// Contact jitter: velocities that flip every step while the body goes nowhere let it sleep; a steady
// speed above the sleep energy keeps it awake, though each step's speed is lower than the jitter's; a
// creep of a few hundredths a second rests.
TEST(PhysicsBody, TheSleepTestReadsVelocitiesFilteredOverSteps)
{
    struct Case {
        float fFirst;
        float fSecond;
        bool bSleeps;
    } const cases[] = {{0.05f, -0.05f, true}, {0.5f, -0.5f, true}, {0.02f, 0.02f, true}, {0.2f, 0.2f, false}};
    for (const Case& test : cases) {
        auto pBox = MakeBox(0.5f, 0, 0, 1);
        CPhysicsScene scene;
        scene.AddBody(*pBox);
        for (int i = 0; i < 240; ++i) {
            const float v[3] = {i % 2 ? test.fSecond : test.fFirst, 0, 0};
            const float w[3] = {0, 0, v[0]};
            pBox->SetLinearVelocity(v);
            pBox->SetAngularVelocity(w);
            scene.Step(STEP);
        }
        EXPECT_EQ(pBox->IsSleeping(), test.bSleeps) << test.fFirst << " " << test.fSecond;
    }
}

// Sleep joins only bodies that touch: a box resting beside a moving one, close enough for their bounds to
// overlap but not touching it, falls asleep while the other slides on past it.
TEST(PhysicsBody, ARestingBodyNearAMovingOneItDoesNotTouchSleeps)
{
    auto pResting = MakeBox(0.5f, 0, 0, 1);
    auto pMoving = MakeBox(0.5f, 1.03f, 0, 1);
    CPhysicsScene scene;
    scene.AddBody(*pResting);
    scene.AddBody(*pMoving);
    const float v[3] = {0, 0.3f, 0};
    for (int i = 0; i < 150; ++i) {
        pMoving->SetLinearVelocity(v);
        scene.Step(STEP);
    }
    EXPECT_FALSE(pMoving->IsSleeping());
    EXPECT_TRUE(pResting->IsSleeping());
}

// Moving refills the default wake counter of 0.4 s: a body that stops sleeps soon after its filtered
// speed has come down, not after Bullet's two seconds of rest.
TEST(PhysicsBody, ABodyThatStopsSleepsAfterTheDefaultWakeCounter)
{
    auto pBox = MakeBox(0.5f, 0, 0, 1);
    CPhysicsScene scene;
    scene.AddBody(*pBox);
    const float v[3] = {1, 0, 0};
    pBox->SetLinearVelocity(v);
    for (int i = 0; i < 120; ++i)
        scene.Step(STEP);
    const float still[3] = {0, 0, 0};
    pBox->SetLinearVelocity(still);
    int nSteps = 0;
    while (!pBox->IsSleeping() && nSteps < 600) {
        scene.Step(STEP);
        ++nSteps;
    }
    EXPECT_GT(nSteps, int(CPhysicsBody::DEFAULT_WAKE_COUNTER / STEP));
    EXPECT_LT(nSteps, int(1.8f / STEP));
}

TEST(PhysicsBody, ABodyTurnsAboutItsMovedCentreOfMass)
{
    auto pBox = MakeBox(0.5f, 0, 0, 1);
    CPhysicsScene scene;
    scene.AddBody(*pBox);
    SPhysicsPose frame;
    frame.t[0] = 1.0f;
    ASSERT_TRUE(scene.SetMassFrame(*pBox, frame));
    EXPECT_FLOAT_EQ(pBox->GetPose().t[0], 0.0f);
    EXPECT_FLOAT_EQ(pBox->GetMassFrame().t[0], 1.0f);
    const float spin[3] = {0, 0, 3.14159265f};
    pBox->SetAngularVelocity(spin);
    // Half a turn about the centre of mass at x = 1 carries the box's origin from x = 0 to x = 2.
    for (int i = 0; i < 60; ++i)
        scene.Step(STEP);
    EXPECT_NEAR(pBox->GetPose().t[0], 2.0f, 0.05f);
    EXPECT_NEAR(pBox->GetPose().t[1], 0.0f, 0.05f);
    EXPECT_NEAR(pBox->GetMassFrame().t[0], 1.0f, 1e-3f);
}

TEST(PhysicsBody, ABoxWhoseCentreOfMassHangsOverItsEdgeTipsOver)
{
    struct Case {
        float fCentreX;
        bool bTips;
    } const cases[] = {{0.0f, false}, {1.5f, true}};
    for (const Case& test : cases) {
        auto pGround = MakeBox(5, 0, -5, 0);
        auto pBox = MakeBox(0.5f, 0, 0.5f, 1);
        CPhysicsScene scene;
        scene.SetGravity(0, 0, -10);
        scene.AddBody(*pGround);
        scene.AddBody(*pBox);
        SPhysicsPose frame;
        frame.t[0] = test.fCentreX;
        frame.t[2] = 0.5f;
        scene.SetMassFrame(*pBox, frame);
        for (int i = 0; i < 120; ++i)
            scene.Step(STEP);
        // The box's own z axis stays upright unless it tips.
        EXPECT_EQ(pBox->GetPose().r[2][2] < 0.9f, test.bTips) << test.fCentreX;
    }
}

TEST(PhysicsBody, OnlyDynamicBodiesTakeAMassFrame)
{
    auto pStatic = MakeBox(0.5f, 0, 0, 0);
    CPhysicsScene scene;
    scene.AddBody(*pStatic);
    SPhysicsPose frame;
    frame.t[0] = 1.0f;
    EXPECT_FALSE(scene.SetMassFrame(*pStatic, frame));
    EXPECT_FLOAT_EQ(pStatic->GetPose().t[0], 0.0f);
}

} // namespace

/*
 * Hangs, limits, locks and frees bodies with hinge, ball, fixed and six-axis joints, then steps
 * the world and looks at where the bodies end up. Settings are also read back from the joint's
 * description, which holds them even with no body attached. A joint becomes real once SetBodies
 * gives it a body, and a null second body ties it to the world. Some body settings reach the joint
 * only during a step.
 */
#include "physiclib/Wraper/PhysicJointODE.h"

#include "physiclib/Wraper/PhysicsTestSupport.h"
#include "tests/common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A box hanging one unit below a hinge on the world, pushed sideways by gravity along x.
struct SHangingBox {
    c_PHYSIC_WORLD_ODE world{"w", 0};
    c_PHYSIC_OBJECT* pBox = nullptr;
    c_PHYSIC_JOINT_HINGE_ODE* pHinge = nullptr;

    // The box is 2 high and centred at z -1, so its top meets the hinge at the origin. Equal pulls
    // along x and down make 45 degrees the resting angle. The world creates both objects, and
    // nothing here deletes them.
    SHangingBox()
    {
        world.SetGravity({10, 0, -10, 0});
        pBox = world.CreateBox("box", {0.2f, 0.2f, 2.0f, 0}, At(0, 0, -1));
        pHinge = static_cast<c_PHYSIC_JOINT_HINGE_ODE*>(world.CreateHingeJoint("hinge"));
        pHinge->SetBodies(pBox, nullptr);
        pHinge->SetGlobalAnchor(0, 0, 0);
        pHinge->SetGlobalAxis(0, 1, 0);
    }
    // Angle of the box about the hinge, from hanging straight down.
    float Swing()
    {
        // At (0, 0, -1) this gives 0; at (0.707, 0, -0.707) it gives 0.785. Positive is towards
        // +x.
        const c_VECTOR p = PositionOf(pBox);
        return std::atan2(p.x, -p.z);
    }
};

TEST(PhysicJointODE, AHingeLimitHoldsTheSwing)
{
    SHangingBox rig;
    rig.pHinge->SetLowLimit(-0.3f, 0.5f);
    rig.pHinge->SetHighLimit(0.3f, 0.5f);
    StepWorld(rig.world, 240);
    // Gravity would swing the box to 45 degrees; the limit stops it at 0.3 rad.
    EXPECT_LT(std::fabs(rig.Swing()), 0.36f);
    // The lower bound shows that the box really swung towards the limit and was not simply stuck
    // at zero.
    EXPECT_GT(std::fabs(rig.Swing()), 0.2f);
    // The anchor holds: the box's centre stays one unit from the hinge.
    const c_VECTOR p = PositionOf(rig.pBox);
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 1.0f, 0.05f);
}

TEST(PhysicJointODE, AnUnlimitedHingeSwingsFreely)
{
    SHangingBox rig;
    StepWorld(rig.world, 400);
    // Above the 0.36 allowed in the limited case, so the two tests cannot both pass with the same
    // swing.
    EXPECT_GT(std::fabs(rig.Swing()), 0.5f);
}

TEST(PhysicJointODE, TheHingeLimitIsOnWhileEitherSideIsOpen)
{
    struct SCase {
        float fLow, fHigh;
        bool bLimited;
    };
    // The limit is on if the low side is below zero or the high side above it. A low of 0.2 with a
    // high of -0.1 meets neither condition and counts as unlimited.
    const SCase arrCases[] = {{-0.5f, 0.0f, true}, {0.0f, 0.0f, false}, {0.0f, 0.3f, true}, {0.2f, -0.1f, false}};
    for (const SCase& c : arrCases) {
        SHangingBox rig;
        rig.pHinge->SetLowLimit(c.fLow, 0.5f);
        rig.pHinge->SetHighLimit(c.fHigh, 0.5f);
        EXPECT_EQ(rig.pHinge->GetDesc().bHingeLimited, c.bLimited) << c.fLow << " " << c.fHigh;
        // Restitution is stored even when the limit itself is off.
        EXPECT_FLOAT_EQ(rig.pHinge->GetDesc().hingeLow.fRestitution, 0.5f);
    }
}

TEST(PhysicJointODE, SpringsSwitchOnAboveTheThreshold)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    auto* pBall = static_cast<c_PHYSIC_JOINT_BALL_ODE*>(world.CreateBallJoint("ball"));
    // The stiffness must exceed a threshold to enable the spring: 0.0001 leaves it off and 0.0002
    // turns it on.
    pBall->SetTwistSpring(0.0001f, 1, 0);
    EXPECT_FALSE(pBall->GetDesc().twistSpring.bEnabled);
    pBall->SetTwistSpring(0.0002f, 1, 0);
    EXPECT_TRUE(pBall->GetDesc().twistSpring.bEnabled);
    pBall->SetJointSpring(5, 2, 0.25f);
    EXPECT_TRUE(pBall->GetDesc().jointSpring.bEnabled);
    EXPECT_FLOAT_EQ(pBall->GetDesc().jointSpring.fTarget, 0.25f);
}

TEST(PhysicJointODE, AnUnknownMotionIsReportedAndLocks)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    auto* pJoint = static_cast<c_PHYSIC_JOINT_DOF6_ODE*>(world.CreateDOF6Joint("d6"));
    CErrorCapture errors;
    // No motion has the value 5. The axis falls back to locked rather than keeping a number the
    // joint could not act on.
    pJoint->SetMotion(0, 5);
    EXPECT_TRUE(errors.Contains("Unknown motion state [5]"));
    EXPECT_EQ(pJoint->GetDesc().anMotion[0], PHYSIC_MOTION_LOCKED);
    pJoint->SetMotion(1, PHYSIC_MOTION_LIMITED);
    EXPECT_EQ(pJoint->GetDesc().anMotion[1], PHYSIC_MOTION_LIMITED);
}

TEST(PhysicJointODE, AJointExistsOnlyWithABody)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    c_PHYSIC_OBJECT* pBox = world.CreateBox("box", {1, 1, 1, 0}, At(0, 0, 0));
    auto* pFixed = static_cast<c_PHYSIC_JOINT_FIXED_ODE*>(world.CreateFixedJoint("fixed"));
    CErrorCapture errors;
    // Two null bodies are a valid way to leave the joint unbuilt, so no report is expected.
    pFixed->SetBodies(nullptr, nullptr);
    EXPECT_FALSE(pFixed->HasJoint());
    EXPECT_EQ(errors.Count(), 0u);
    pFixed->SetBodies(pBox, nullptr);
    EXPECT_TRUE(pFixed->HasJoint());
    // A body fixed to the world does not fall.
    world.SetGravity({0, 0, -10, 0});
    StepWorld(world, 60);
    EXPECT_NEAR(PositionOf(pBox).z, 0.0f, 0.01f);
    // Removing the body detaches the joint first.
    pBox->Remove();
    EXPECT_FALSE(pFixed->HasJoint());
    // The joint object outlives the body and must not keep a pointer to it.
    EXPECT_EQ(pFixed->GetBody1(), nullptr);
}

TEST(PhysicJointODE, ABodysJointCollisionReachesItsJointsAtTheNextStep)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    c_PHYSIC_OBJECT* pA = world.CreateBox("a", {1, 1, 1, 0}, At(0, 0, 0));
    c_PHYSIC_OBJECT* pB = world.CreateBox("b", {1, 1, 1, 0}, At(1, 0, 0));
    auto* pBall = static_cast<c_PHYSIC_JOINT_BALL_ODE*>(world.CreateBallJoint("ball"));
    pBall->SetBodies(pA, pB);
    pBall->SetGlobalAnchor(0.5f, 0, 0);
    EXPECT_EQ(pBall->GetJointCollisionState(), 0);
    // Set on the second body only; the joint still reads 0 until the step carries the change over.
    pB->SetJointCollision(1);
    world.Step();
    EXPECT_EQ(pBall->GetJointCollisionState(), 1);
    // Passing the setting on must not cost the connection between the two boxes.
    EXPECT_TRUE(pBall->HasJoint());
}

TEST(PhysicJointODE, ALockedSixAxisJointHoldsItsBodyInPlace)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    world.SetGravity({0, 0, -10, 0});
    c_PHYSIC_OBJECT* pBox = world.CreateBox("box", {1, 1, 1, 0}, At(0, 0, 0));
    auto* pJoint = static_cast<c_PHYSIC_JOINT_DOF6_ODE*>(world.CreateDOF6Joint("d6"));
    pJoint->SetBodies(pBox, nullptr);
    pJoint->SetGlobalAnchor(0, 0, 0.5f);
    // Locks the six axes one by one; index 2 is movement along z, which is freed again below.
    for (int nAxis = 0; nAxis < 6; ++nAxis)
        pJoint->SetMotion(nAxis, PHYSIC_MOTION_LOCKED);
    StepWorld(world, 60);
    EXPECT_NEAR(PositionOf(pBox).z, 0.0f, 0.02f);
    // Set free along z, it falls.
    pJoint->SetMotion(2, PHYSIC_MOTION_FREE);
    StepWorld(world, 60);
    // The fall shows that gravity was acting all along and that the lock alone had held the box.
    EXPECT_LT(PositionOf(pBox).z, -1.0f);
}

} // namespace

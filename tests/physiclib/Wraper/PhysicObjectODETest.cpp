/*
 * Checks dynamic bodies made from primitives: their shapes and mass, kinematic moves, sleeping,
 * velocities, mass centre and gravity. Each test builds its own world and steps it by hand, so no
 * thread or lock is involved. Results are read partly from the wrapper object and partly from the
 * Bullet body behind it. Objects may also exist without a body, and then they have to accept the
 * same calls.
 */
#include "physiclib/Wraper/PhysicObjectODE.h"

#include "physiclib/Wraper/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const c_VECTOR UNIT_BOX = {1, 1, 1, 0};

btVector3 HalfExtentsOf(c_PHYSIC_OBJECT* pBody)
{
    // The cast holds only for a plain box. A box made with a shape pose of its own is wrapped in a
    // compound and must not be passed here.
    auto* pShape = static_cast<c_PHYSIC_OBJECT_ODE*>(pBody)->GetBody()->GetShape().GetShape();
    return static_cast<btBoxShape*>(pShape)->getHalfExtentsWithMargin();
}

TEST(PhysicObjectODE, BoxesKeepHalfTheirSizeAndTheirOwnGroup)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    auto* pBox = static_cast<c_PHYSIC_OBJECT_ODE*>(world.CreateBox("box", {2, 4, 6, 0}, At(0, 0, 0)));
    // The first three values are the centre and the fourth is the radius.
    auto* pBall = static_cast<c_PHYSIC_OBJECT_ODE*>(world.CreateSphere("ball", {5, 5, 5, 1}));
    ASSERT_TRUE(pBox && pBall);
    // The size given is the full edge, so 2, 4, 6 becomes half extents of 1, 2, 3.
    const btVector3 half = HalfExtentsOf(pBox);
    EXPECT_FLOAT_EQ(half.x(), 1.0f);
    EXPECT_FLOAT_EQ(half.y(), 2.0f);
    EXPECT_FLOAT_EQ(half.z(), 3.0f);
    EXPECT_EQ(pBox->GetBody()->GetGroup(), 3);
    EXPECT_EQ(pBall->GetBody()->GetGroup(), 0);
    // The sphere's body stands at its centre; density 5 gives its mass.
    EXPECT_FLOAT_EQ(PositionOf(pBall).y, 5.0f);
    EXPECT_NEAR(pBall->GetBody()->GetMass(), 5.0f * 4.0f / 3.0f * 3.14159265f, 1e-3f);
}

TEST(PhysicObjectODE, ACapsuleStandsAlongTheBodysZAxis)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    auto* pCapsule = static_cast<c_PHYSIC_OBJECT_ODE*>(world.CreateCylinder("c", 0.5f, 2.0f, At(0, 0, 0)));
    btVector3 aabbMin, aabbMax;
    pCapsule->GetBody()->GetBulletBody().getAabb(aabbMin, aabbMax);
    // The length 2 covers the straight part, and a cap of radius 0.5 at each end makes 3. Across,
    // it is twice the radius, 1.
    EXPECT_NEAR(aabbMax.z() - aabbMin.z(), 3.0f, 0.1f);
    EXPECT_NEAR(aabbMax.x() - aabbMin.x(), 1.0f, 0.1f);
}

TEST(PhysicObjectODE, AShapePoseWithinTheToleranceCountsAsTheIdentity)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    c_MATRIX nearly = IdentityMatrix();
    // Row 3 holds the translation. An offset of 0.00005 counts as none and keeps the bare box,
    // while the offset of 1 below needs a compound to carry it.
    nearly.m[3][0] = 0.00005f;
    auto* pBox = static_cast<c_PHYSIC_OBJECT_ODE*>(world.CreateBox("a", UNIT_BOX, At(0, 0, 0), nearly));
    EXPECT_EQ(pBox->GetBody()->GetShape().GetKind(), CPhysicsShape::BOX);
    auto* pMoved = static_cast<c_PHYSIC_OBJECT_ODE*>(world.CreateBox("b", UNIT_BOX, At(0, 0, 0), At(0, 0, 1)));
    EXPECT_EQ(pMoved->GetBody()->GetShape().GetKind(), CPhysicsShape::COMPOUND);
}

TEST(PhysicObjectODE, TheFirstMoveTeleportsAndLaterMovesTakeAStep)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    world.SetGravity({0, 0, 0, 0});
    c_PHYSIC_OBJECT* pBody = world.CreateBox("k", UNIT_BOX, At(0, 0, 0));
    pBody->SetKinematic(1);
    // The first move after the body becomes kinematic takes effect at once, without a step.
    pBody->MovePosition({5, 0, 0, 0});
    EXPECT_FLOAT_EQ(PositionOf(pBody).x, 5.0f);
    pBody->MovePosition({6, 0, 0, 0});
    // Later moves just set a target: the body still stands at 5 and gets to 6 in the next step.
    EXPECT_FLOAT_EQ(PositionOf(pBody).x, 5.0f);
    world.Step();
    EXPECT_NEAR(PositionOf(pBody).x, 6.0f, 1e-4f);
    // Leaving and entering the kinematic state again makes the next move a teleport once more.
    pBody->SetKinematic(0);
    pBody->SetKinematic(1);
    pBody->MovePosition({-3, 0, 0, 0});
    EXPECT_FLOAT_EQ(PositionOf(pBody).x, -3.0f);
}

TEST(PhysicObjectODE, KinematicBodiesStayAwakeLongerThanWokenOnes)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    world.CreateStaticPlane("ground", {0, 0, 1, 0});
    c_PHYSIC_OBJECT* pWoken = world.CreateBox("woken", UNIT_BOX, At(0, 0, 0.5f));
    c_PHYSIC_OBJECT* pKinematic = world.CreateBox("kinematic", UNIT_BOX, At(5, 0, 0.5f));
    pKinematic->SetKinematic(1);
    // About 6.7 s of simulated time, enough for the resting box to fall asleep while the kinematic
    // one stays awake.
    StepWorld(world, 400);
    EXPECT_EQ(pWoken->IsAwake(), 0);
    EXPECT_EQ(pKinematic->IsAwake(), 1);
    pWoken->SetAwake(1);
    EXPECT_EQ(pWoken->IsAwake(), 1);
}

TEST(PhysicObjectODE, VelocitiesScaleAndAdd)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    world.SetGravity({0, 0, 0, 0});
    c_PHYSIC_OBJECT* pBody = world.CreateBox("b", UNIT_BOX, At(0, 0, 0));
    pBody->SetLinearVelocity({1, 2, 3, 0});
    // Adding a zero vector must leave the velocity as it was.
    pBody->AddLinearVelocity({0, 0, 0, 0});
    world.Step();
    // One step of 0.01666 at a y velocity of 2 moves the body by 0.0333.
    EXPECT_NEAR(PositionOf(pBody).y, 2 * 0.01666f, 1e-4f);
    pBody->ScaleLinearVelocity(0);
    const c_VECTOR before = PositionOf(pBody);
    StepWorld(world, 5);
    EXPECT_FLOAT_EQ(PositionOf(pBody).y, before.y);
}

TEST(PhysicObjectODE, BothMassOperationsGiveTheSameMass)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    auto* pA = static_cast<c_PHYSIC_OBJECT_ODE*>(world.CreateBox("a", UNIT_BOX, At(0, 0, 0)));
    auto* pB = static_cast<c_PHYSIC_OBJECT_ODE*>(world.CreateBox("b", UNIT_BOX, At(3, 0, 0)));
    pA->SetMass(7);
    pB->SetBodyMass(7);
    EXPECT_FLOAT_EQ(pA->GetBody()->GetMass(), 7.0f);
    EXPECT_FLOAT_EQ(pB->GetBody()->GetMass(), 7.0f);
}

TEST(PhysicObjectODE, AMassCentreOverTheEdgeTipsTheBoxOverWithoutMovingItsMatrix)
{
    struct Case {
        c_VECTOR centre;
        bool bTips;
    } const cases[] = {{{0, 0, 0.5f, 0}, false}, {{1.5f, 0, 0.5f, 0}, true}};
    // The base of the box reaches from x = -0.5 to 0.5. A mass centre at x = 0 lies above it, and
    // one at 1.5 lies beyond the edge, so the box tips.
    for (const Case& test : cases) {
        c_PHYSIC_WORLD_ODE world("w", 0);
        // The slab is 1 thick and centred at -0.5, so its top is at z = 0 and the unit box starts
        // resting on it.
        world.CreateStaticBox("ground", {10, 10, 1, 0}, At(0, 0, -0.5f));
        c_PHYSIC_OBJECT* pBox = world.CreateBox("box", UNIT_BOX, At(0, 0, 0.5f));
        pBox->SetMassCenter(test.centre);
        // Setting the mass centre must not shift the position that callers see, even though the
        // body turns about another point.
        EXPECT_FLOAT_EQ(PositionOf(pBox).x, 0.0f);
        StepWorld(world, 90);
        // The box's z axis is the matrix's third row; it leans away from upright only when the box tips.
        EXPECT_EQ(pBox->GetMatrix().m[2][2] < 0.9f, test.bTips) << test.centre.x;
    }
}

TEST(PhysicObjectODE, ACylinderWithoutCollisionHasNoBodyAndKeepsItsMatrix)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    c_PHYSIC_OBJECT* pBody = world.CreateCylinderWC("wc", 1, 2, At(1, 2, 3));
    EXPECT_EQ(pBody->GetActor(), nullptr);
    EXPECT_EQ(pBody->IsSleeping(), 1);
    StepWorld(world, 10);
    // Without a body the object ignores the new position, and z stays at the 3 it was created
    // with.
    pBody->SetPosition({9, 9, 9, 0});
    EXPECT_FLOAT_EQ(PositionOf(pBody).z, 3.0f);
    EXPECT_EQ(world.GetScene()->GetBodyCount(), 0);
}

TEST(PhysicObjectODE, ABodyWithABadSizeIsListedWithoutABody)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    // A radius of 0 cannot make a shape, yet the object is still returned.
    c_PHYSIC_OBJECT* pBody = world.CreateSphere("flat", {0, 0, 0, 0});
    ASSERT_TRUE(pBody);
    EXPECT_EQ(pBody->GetActor(), nullptr);
    // The value has to be kept by the object itself, as there is no body to hold it.
    pBody->SetRestitution(0.7f);
    EXPECT_FLOAT_EQ(pBody->GetRestitution(), 0.7f);
}

TEST(PhysicObjectODE, DisabledGravityLeavesABodyFloating)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    c_PHYSIC_OBJECT* pBody = world.CreateBox("b", UNIT_BOX, At(0, 0, 10));
    pBody->EnableGravity(0);
    StepWorld(world, 30);
    EXPECT_FLOAT_EQ(PositionOf(pBody).z, 10.0f);
    pBody->EnableGravity(1);
    // A body that hung still may have gone to sleep, and a sleeping body does not start to fall
    // when gravity comes back.
    pBody->SetAwake(1);
    StepWorld(world, 30);
    EXPECT_LT(PositionOf(pBody).z, 9.0f);
}

} // namespace

#include "physiclib/Wraper/PhysicsCharacter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

float PlanarLength(const c_VECTOR& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The hero stands at the origin; the character at (x, y).
template <typename T>
void PlaceAt(T& character, float x, float y)
{
    character.m_current = {x, y, 0, 0};
}

const double HERO[3] = {0, 0, 0};

} // namespace

TEST(PhysicsCharacter, ACirclePushMovesTheWishedPointOutToBothRadiiOrLeavesIt)
{
    struct Case {
        c_VECTOR a;
        c_VECTOR b;
        c_VECTOR push;
    } aCases[] = {
        // Clear of the circle: no push.
        {{20, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // 3 from the centre, radii 7 + 5: pushed out to 12.
        {{3, 0, 0, 0}, {0, 0, 0, 0}, {9, 0, 0, 0}},
        {{0, -4, 0, 0}, {0, 2, 0, 0}, {0, -6, 0, 0}},
        // Exactly on the centre: nothing to push along.
        {{1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : aCases) {
        const c_VECTOR push = ComputeCirclePush(c.a, c.b, 7, 5);
        EXPECT_FLOAT_EQ(push.x, c.push.x);
        EXPECT_FLOAT_EQ(push.y, c.push.y);
        EXPECT_FLOAT_EQ(push.z, 0);
    }
}

TEST(PhysicsCharacter, UnitsHorsesAndBlockersPushWithTheirCircles)
{
    const c_VECTOR wish = {1, 0, 0, 0};
    CPhysicsCharacterNPC npc(5, 4.0f);
    PlaceAt(npc, 6, 0);
    // The wished point lies 5 from the unit: pushed back to 7 + 4 = 11 from it.
    EXPECT_FLOAT_EQ(npc.ComputePush(HERO, wish).x, -6);
    PlaceAt(npc, 30, 0);
    EXPECT_FLOAT_EQ(PlanarLength(npc.ComputePush(HERO, wish)), 0);

    // A horse facing -y (heading 64 turns the x axis to (0, -1)): its circles at 0, -10 and -20 along y
    // from its centre; only the last reaches the wished point, 1 from it.
    CPhysicsCharacterHorse horse(6, 4.0f, 20.0f);
    horse.SetDirection(64);
    PlaceAt(horse, 1, 21);
    EXPECT_NEAR(horse.ComputePush(HERO, wish).y, -10, 1e-4);
    EXPECT_NEAR(horse.ComputePush(HERO, wish).x, 0, 1e-4);

    // A blocker with one circle pushes as one circle of inner radius 4.9; with none not at all.
    CPhysicsBlocker one(7, 3.0f, 50.0f, 1);
    PlaceAt(one, 4, 0);
    EXPECT_NEAR(one.ComputePush(HERO, wish).x, -(4.9f + 3.0f - 3.0f), 1e-5);
    CPhysicsBlocker none(8, 3.0f, 50.0f, 0);
    PlaceAt(none, 1, 0);
    EXPECT_FLOAT_EQ(PlanarLength(none.ComputePush(HERO, wish)), 0);
    // Two circles at both ends of a 40-long row along +x: the far end lies 1.5 short of the point.
    CPhysicsBlocker row(9, 3.0f, 40.0f, 2);
    row.SetDirection(0);
    PlaceAt(row, -40.5f, 0);
    EXPECT_NEAR(row.ComputePush(HERO, wish).x, 4.9f + 3.0f - 1.5f, 1e-4);
}

TEST(PhysicsCharacter, LandingTicksCountDownAndStopAtZero)
{
    CPhysicsCharacterNPC npc(5, 1.0f);
    npc.SetLandingTicks(3);
    npc.SetLandingTicks(-1);
    EXPECT_EQ(npc.GetLandingTicks(), 3);
    npc.CountDownLandingTicks(1);
    EXPECT_EQ(npc.GetLandingTicks(), 2);
    npc.CountDownLandingTicks(5);
    EXPECT_EQ(npc.GetLandingTicks(), 0);
}

/*
 * Checks how the hero falls, runs up, walks, jumps, burns, sinks and swims. The tests of pure
 * arithmetic make a bare CPhysicsCharacterHero, set its fields and call one method. The others use
 * the shared test world, where PlaceHero sets the starting place and each Tick makes one move,
 * after which the hero's flags, statistics and controller position are read. Flags for ground and
 * water are brought up to date by a tick, so a test ticks at least once after placing the hero.
 */
#include "physiclib/Wraper/PhysicsCharacterHero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsCharacterTestWorld.h"

// Adds nothing to its base but a suite name of its own: GoogleTest does not allow TEST and TEST_F
// to share one suite, and the tests without a world use the shorter name.
class PhysicsCharacterHeroTest : public CPhysicsCharacterWorldTest {};

TEST(PhysicsCharacterHero, AFallHurtsByItsHeightAndKillsFromTwoHundredAndFifty)
{
    // The rows at 165 find the border between hurt and dead. That fall costs 50, so a hero with 51
    // points lives with the damage and one with 50 dies. A fatal fall sets only its own flag and
    // leaves damage, slowdown and hard landing at 0.
    struct Case {
        float fHeight;
        int nHitPoints;
        int nDamage;
        int nSlowdown;
        int bHard;
        int bFatal;
    } aCases[] = {
        {80, 100, 0, 0, 0, 0},
        {165, 100, 50, 15, 1, 0},
        {165, 51, 50, 15, 1, 0},
        {165, 50, 0, 0, 0, 1},
        {251, 100, 0, 0, 0, 1},
    };
    for (const Case& c : aCases) {
        // A new hero for each row keeps flags set by one fall out of the next.
        CPhysicsCharacterHero hero(0);
        hero.m_nMaxHitPoints = 100;
        hero.m_nHitPoints = c.nHitPoints;
        hero.m_fFallHeight = c.fHeight;
        hero.EvaluateFall();
        EXPECT_EQ(hero.GetDamage(), c.nDamage) << c.fHeight << " " << c.nHitPoints;
        EXPECT_EQ(hero.m_nSlowdownTicks, c.nSlowdown) << c.fHeight;
        EXPECT_EQ(hero.m_bHardLanding, c.bHard) << c.fHeight;
        EXPECT_EQ(hero.GetFatalFall(), c.bFatal) << c.fHeight << " " << c.nHitPoints;
    }
}

TEST(PhysicsCharacterHero, TheRunUpGrowsToItsCapAndSwimmingStrokesWearItDown)
{
    CPhysicsCharacterHero hero(0);
    EXPECT_FLOAT_EQ(hero.GetRunUpFactor(), 0);
    // Asking for the factor is itself what makes the run-up grow, so the calls are made for that
    // effect and their results are dropped.
    for (int i = 0; i < 20; ++i)
        hero.GetRunUpFactor();
    EXPECT_NEAR(hero.GetRunUpFactor(), std::log10(9.0f), 1e-5);
    hero.m_bSwimming = 1;
    // Swimming halves the number inside the logarithm and not the factor: log10(4.5) is about
    // 0.65, while half of log10(9) would be about 0.48.
    EXPECT_NEAR(hero.GetRunUpFactor(), std::log10(4.5f), 1e-5);
    hero.ReduceRunUp(4);
    EXPECT_EQ(hero.m_nRunUp, 9) << "halved while swimming";
    hero.m_nSlowdownTicks = 1;
    EXPECT_EQ(hero.DecayRunUp(), 0);
    EXPECT_EQ(hero.m_nRunUp, 4);

    // Thirteen strokes without the pace wear it down four times (every third stroke).
    CPhysicsCharacterHero swimmer(0);
    swimmer.m_nRunUp = 12;
    for (int i = 0; i < 13; ++i)
        swimmer.MoveBy({1, 0, 0, 0});
    // Each of the four times takes 2 away, so 4 of the 12 are left.
    EXPECT_EQ(swimmer.m_nRunUp, 12 - 4 * 2);
}

TEST_F(PhysicsCharacterHeroTest, TheHeroStandsOnTheGroundAndWalksWithoutSinking)
{
    // Starting half a unit too high makes the hero settle first, so the height check covers
    // landing as well as walking.
    PlaceHero(0, 0, REST_Z + 0.5f);
    for (int i = 0; i < 40; ++i)
        Tick({1, 0, 0, 0});
    EXPECT_NEAR(HeroZ(), REST_Z, 0.1);
    EXPECT_GT(m_pHero->GetController()->GetPosition()[0], 20);
    EXPECT_GT(m_pHero->m_nGroundContacts, 0);
    EXPECT_NEAR(m_pHero->m_groundNormal.z, 1, 1e-3);
    EXPECT_EQ(m_pHero->m_bFalling, 0);
    EXPECT_GT(m_pHero->m_statistics.fWalked, 20);
}

TEST_F(PhysicsCharacterHeroTest, SixMovesWithoutGroundStartAFallThatEndsOnTheGround)
{
    PlaceHero(0, 0, 400);
    for (int i = 0; i < 5; ++i)
        Tick({0, 0, 0, 0});
    EXPECT_EQ(m_pHero->m_bFalling, 0);
    Tick({0, 0, 0, 0});
    EXPECT_EQ(m_pHero->m_bFalling, 1);
    // The limit of 200 ticks ends the loop if the hero never lands; the check after it then fails.
    for (int i = 0; i < 200 && m_pHero->m_bFalling; ++i)
        Tick({0, 0, 0, 0});
    EXPECT_EQ(m_pHero->m_bFalling, 0);
    EXPECT_NEAR(HeroZ(), REST_Z, 0.1);
    // From about 390 up: a fatal fall, recorded as the highest.
    EXPECT_EQ(m_pHero->GetFatalFall(), 1);
    EXPECT_GT(m_pHero->m_statistics.fHighestFall, 250);
}

TEST_F(PhysicsCharacterHeroTest, AStandingJumpLeavesAlongTheHeadingAndLandsAgain)
{
    PlaceHero(0, 0, REST_Z);
    // A jump is taken only on ground that is flat enough, so one tick without movement lets the
    // hero meet the ground first.
    Tick({0, 0, 0, 0});
    m_pHero->m_nHeading = 64;
    Manager().Jump_();
    ASSERT_EQ(m_pHero->m_bJumping, 1);
    EXPECT_EQ(m_pHero->m_statistics.nJumps, 1);
    float fHighest = 0;
    for (int i = 0; i < 100 && m_pHero->m_bJumping; ++i) {
        Tick({0, 0, 0, 0});
        // The height is followed during the jump because the hero is back at rest height when the
        // loop ends.
        fHighest = std::max(fHighest, HeroZ());
    }
    EXPECT_EQ(m_pHero->m_bJumping, 0);
    EXPECT_GT(fHighest, REST_Z + 2);
    EXPECT_NEAR(HeroZ(), REST_Z, 0.1);
    // Heading 64 turns (1.2, 0) to (0, -1.2): the jump went toward -y.
    EXPECT_LT(m_pHero->GetController()->GetPosition()[1], -2);
    EXPECT_NEAR(m_pHero->GetController()->GetPosition()[0], 0, 0.01);
}

TEST_F(PhysicsCharacterHeroTest, LavaBurnsEveryMoveAndDeepWaterSinksAHeroThatCannotSwim)
{
    // Pools whose surface lies at 15, above the standing hero's centre.
    const std::vector<PhysWaterPool> arrPools = {{{0, 0, -10, 0}, {50, 50, 25, 0}, 1, 500}};
    // The hero keeps a pointer to the list, so the list must live as long as the ticks that use
    // it.
    m_pHero->m_pWaterPools = &arrPools;
    PlaceHero(0, 0, REST_Z);
    for (int i = 0; i < 3; ++i) {
        // Damage is cleared before each tick, so the 5 is what that single move cost.
        m_pHero->SetDamage(0);
        Tick({0, 0, 0, 0});
        EXPECT_EQ(m_pHero->GetDamage(), 5) << i;
        EXPECT_EQ(m_pHero->m_bInWater, 1);
    }
    // Swim level 0: not swimming, deep water, sinking by 2.
    EXPECT_EQ(m_pHero->m_bSwimming, 0);
    EXPECT_EQ(m_pHero->m_bDeepWater, 1);
    EXPECT_FLOAT_EQ(m_pHero->GetWaterAdjust().z, -2);
    // Outside the pool nothing of it remains.
    PlaceHero(200, 0, REST_Z);
    // The hero learns that it has left the pool only by moving, so a tick must follow the new
    // placing.
    Tick({0, 0, 0, 0});
    EXPECT_EQ(m_pHero->m_bInWater, 0);
    EXPECT_EQ(m_pHero->m_bDeepWater, 0);
}

TEST_F(PhysicsCharacterHeroTest, AHeroThatCanSwimFloatsAndSwimsWithStrokes)
{
    const std::vector<PhysWaterPool> arrPools = {{{0, 0, -10, 0}, {50, 50, 25, 0}, 0, 500}};
    m_pHero->m_pWaterPools = &arrPools;
    m_pHero->m_nSwimLevel = 2;
    PlaceHero(0, 0, REST_Z);
    for (int i = 0; i < 20; ++i)
        Tick({5, 0, 0, 0});
    EXPECT_EQ(m_pHero->m_bSwimming, 1);
    EXPECT_GT(m_pHero->m_statistics.fSwum, 10);
    // Distance in water goes to its own statistic; not even the first move in the pool counts as
    // walking.
    EXPECT_FLOAT_EQ(m_pHero->m_statistics.fWalked, 0);
    // The water lifts the swimmer toward 4.5 above its surface.
    EXPECT_GT(HeroZ(), REST_Z + 0.5);
    EXPECT_LE(HeroZ(), 15 + 4.5 + 0.1);
}

// Weapon reach: the rider's longer reach, the reach limit with and without the swing margin, the
// rider's side window, the strike height window and the shot distance band and elevation.
#include "gamecore/Gameplay/Units/WeaponReach.h"

#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/Footprint.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "tools/lib/MeshParamsWriter.h"

// The attacker stands at (2000, 2000) facing +x with a blade in hand. The tests then move the
// target and ask whether it can be struck, so distance, direction and height can each be varied
// alone.
class WeaponReachTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        CCombatTestWorld::SetUp();
        m_pAttacker = Place("Knight", 2000, 2000, 64);
        m_pBlade = Arm(m_pAttacker, "Blade");
        // Starts on the attacker's own spot; a test moves it before it measures anything.
        m_pTarget = Place("Knight", 2000, 2000, 0);
    }
    // Puts the target at the distance in the direction (0 along +y, 64 along +x).
    void PutTarget(int32_t nDistance, uint8_t nDirection)
    {
        // Handles the four axis directions only: distance 100 in direction 192 gives (1900, 2000),
        // while a direction in between would leave the target on the attacker's spot.
        const int32_t dx = nDirection == 64 ? nDistance : nDirection == 192 ? -nDistance : 0;
        const int32_t dy = nDirection == 0 ? nDistance : nDirection == 128 ? -nDistance : 0;
        const uint8_t anDir[3] = {0, 0, 0};
        // The attacker's height is reused so that the strike height plays no part in the answer.
        m_pTarget->SetPosition({2000 + dx, 2000 + dy, m_pAttacker->GetPosition().z}, anDir);
    }

    CUnit* m_pAttacker = nullptr;
    CWeapon* m_pBlade = nullptr;
    CUnit* m_pTarget = nullptr;
};

TEST_F(WeaponReachTest, ReachLimitWithAndWithoutTheSwingMargin)
{
    // Distances run from centre to centre, so both radii are added to the blade's reach.
    const int32_t r = BLADE_REACH + m_pAttacker->GetRadius() + m_pTarget->GetRadius();
    struct SCase {
        int32_t nDistance;
        bool bSwing;
        int nAnswer;
    };
    // The limit itself still counts as reached and one unit more does not. A swing in progress
    // moves the limit out by 32. At distance 10 the two units overlap, which is no obstacle.
    const SCase cases[] = {
        {r, false, REACH_IN_FRONT},      {r + 1, false, REACH_NONE},       {r + 32, true, REACH_IN_FRONT},
        {r + 33, true, REACH_NONE},      {10, false, REACH_IN_FRONT},
    };
    for (const SCase& c : cases) {
        PutTarget(c.nDistance, 64);
        EXPECT_EQ(IsAttackInReach(m_pTarget, m_pAttacker, m_pBlade->GetReach(), c.bSwing, 0, 0, nullptr), c.nAnswer)
            << c.nDistance << (c.bSwing ? " swinging" : "");
    }
    // In distance but along +y while the attacker faces +x: the answer is a matter of turning, and
    // the angle handed back is the 64 steps between the two. It starts at -1 so that an unwritten
    // value would show.
    PutTarget(r, 0);
    int nAngle = -1;
    EXPECT_EQ(IsAttackInReach(m_pTarget, m_pAttacker, m_pBlade->GetReach(), false, 0, 0, &nAngle), REACH_NOT_FACING);
    EXPECT_EQ(nAngle, 64);
    EXPECT_EQ(m_pBlade->CheckReach(m_pTarget), REACH_NOT_FACING) << "a direct-strike weapon tests melee reach";
    // A missing attacker gives no reach, whatever length is passed.
    EXPECT_EQ(IsAttackInReach(m_pTarget, nullptr, 100, false, 0, 0, nullptr), REACH_NONE);
}

TEST_F(WeaponReachTest, ADirectStrikeWeaponReachesFartherByTheLungeOnFootOnly)
{
    CUnit* pDuelist = Place("Duelist", 2000, 2000, 64);
    CWeapon* pBlade = Arm(pDuelist, "Blade");
    // Must be above 0, or the two checks that follow would ask for opposite answers at the same
    // distance.
    const int32_t nLunge = GetLungeDistance(*pDuelist);
    ASSERT_GT(nLunge, 0);
    const int32_t r = BLADE_REACH + pDuelist->GetRadius() + m_pTarget->GetRadius();
    const uint8_t anDir[3] = {0, 0, 0};
    m_pTarget->SetPosition({2000 + r + nLunge, 2000, pDuelist->GetPosition().z}, anDir);
    // The plain test knows only the reach it is given and fails here; CheckReach adds the lunge
    // itself and succeeds. One unit farther, CheckReach fails as well.
    EXPECT_EQ(IsAttackInReach(m_pTarget, pDuelist, pBlade->GetReach(), false, 0, 0, nullptr), REACH_NONE);
    EXPECT_EQ(pBlade->CheckReach(m_pTarget), REACH_IN_FRONT) << "the reach bonus of a unit on foot";
    m_pTarget->SetPosition({2000 + r + nLunge + 1, 2000, pDuelist->GetPosition().z}, anDir);
    EXPECT_EQ(pBlade->CheckReach(m_pTarget), REACH_NONE);
}

// The same with the demo's mesh params, so that objects have their boxes.
class WeaponReachOfObjectsTest : public WeaponReachTest {
protected:
    void SetUp() override
    {
        // The boxes must be in the store before any object is placed.
        AddDemoMeshParams(GetMeshParamsStore());
        WeaponReachTest::SetUp();
    }
    void TearDown() override
    {
        WeaponReachTest::TearDown();
        // The store is shared by the whole process, so it is emptied once the world that used it
        // is gone.
        FreeMeshParams();
    }
};

// A crate (boxes -32..32 each way) is measured at its nearest box, and a unit behind it is not reached.
TEST_F(WeaponReachOfObjectsTest, AnObjectIsReachedAtItsNearestBoxAndNothingThroughAnother)
{
    const int32_t z = m_pAttacker->GetPosition().z;
    CStoreable* pCrate = nullptr;
    // Each crate leaves the level before the next stands, taking its footprint with it.
    const auto placeCrate = [&](int32_t x) {
        if (pCrate)
            pCrate->RemoveFromLevel(1);
        pCrate = Make<CStoreable>("Crate");
        const uint8_t anDir[3] = {0, 0, 0};
        pCrate->PlaceInLevel(&m_level, {x, 1000, z}, anDir, 0, 0, 0);
    };
    // No second radius here: an object is measured to the edge of its box and not to its centre.
    const int32_t nReach = BLADE_REACH + m_pAttacker->GetRadius();
    // The crate's near edge falls on a square's edge, so the squares it fills are all its own.
    const int32_t x = (2000 + nReach + 31) / 32 * 32 - nReach;
    // The position follows from rounding the edge up to a multiple of 32. If nReach were 130, 2000
    // + 130 would round up to 2144, the attacker would stand at 2014 and the crate's near edge
    // would fall on 2144.
    m_pAttacker->SetPosition({x, 1000, z}, m_pAttacker->GetDirection());
    // The box reaches 32 back from the centre, so its near edge lies exactly nReach away. One unit
    // farther, below, is out of reach.
    placeCrate(x + nReach + 32);
    EXPECT_EQ(GetFootprintDistance(*pCrate, m_pAttacker->GetPosition()), nReach);
    EXPECT_EQ(IsAttackInReach(pCrate, m_pAttacker, BLADE_REACH, false, 0, 0, nullptr), REACH_IN_FRONT)
        << "its centre lies 32 beyond the reach";
    placeCrate(x + nReach + 33);
    EXPECT_EQ(IsAttackInReach(pCrate, m_pAttacker, BLADE_REACH, false, 0, 0, nullptr), REACH_NONE);

    // The box now covers 968..1032 on both axes. The first point lies inside and has distance 0;
    // 1100 is 68 past one edge and 900 is 68 short of the other; off a corner both gaps combine
    // into the straight distance.
    placeCrate(1000);
    struct SCase {
        CSPoint3D point;
        int nDistance;
    } const cases[] = {{{1010, 990, 0}, 0}, {{1100, 1000, 0}, 68}, {{1000, 900, 0}, 68}, {{1100, 1100, 0}, GetLength2D(68, 68)}};
    for (const SCase& c : cases)
        EXPECT_EQ(GetFootprintDistance(*pCrate, c.point), c.nDistance) << c.point.x << ", " << c.point.y;

    const int32_t r = nReach + m_pTarget->GetRadius();
    const uint8_t anDir[3] = {0, 0, 0};
    m_pTarget->SetPosition({x + r, 1000, z}, anDir);
    // The crate is still far off at x 1000, so this shows the target reachable with nothing
    // between; the next check then differs only by the crate.
    ASSERT_EQ(IsAttackInReach(m_pTarget, m_pAttacker, BLADE_REACH, false, 0, 0, nullptr), REACH_IN_FRONT);
    placeCrate(x + r / 2 + 24);
    EXPECT_EQ(IsAttackInReach(m_pTarget, m_pAttacker, BLADE_REACH, false, 0, 0, nullptr), REACH_NONE)
        << "the crate stands between them";
    // The target is moved away, and the crate that blocked the strike a moment ago is now what is
    // struck.
    m_pTarget->SetPosition({2000, 3000, z}, anDir);
    EXPECT_EQ(IsAttackInReach(pCrate, m_pAttacker, BLADE_REACH, false, 0, 0, nullptr), REACH_IN_FRONT)
        << "its own squares do not block the crate itself";
}

TEST_F(WeaponReachTest, RiderReachesFartherAndStrikesSideways)
{
    // Any unit can serve as the mount here; it stands far away and only the link to it matters.
    CUnit* pHorse = Place("Knight", 3000, 3000, 0);
    m_pAttacker->SetMount(pHorse);
    // 150 percent in whole numbers: 101 * 150 / 100 is 151, with the half cut off.
    EXPECT_EQ(m_pBlade->GetReach(), BLADE_REACH * 150 / 100);
    EXPECT_EQ(m_pBlade->GetReach(), 151);

    // Facing 64 (+x): the target straight ahead is d = 0, to +y is d = -64 (left), to -y d = +64 (right).
    struct SCase {
        uint8_t nDirection;
        bool bSwing;
        int16_t nAnim;
        int nAnswer;
        int nAngle;
    };
    // A rider strikes to the sides, so a target straight ahead is 64 steps off. With no strike
    // animation (-1) either side will do. During a swing the animation fixes the side: a right
    // strike at a target on the left is 128 steps off.
    const SCase cases[] = {
        {64, false, -1, REACH_NOT_FACING, 64},  {128, false, -1, REACH_IN_FRONT, 0},
        {0, false, -1, REACH_IN_FRONT, 0},      {128, true, ANIM_RIDER_STRIKE_RIGHT, REACH_IN_FRONT, 0},
        {0, true, ANIM_RIDER_STRIKE_RIGHT, REACH_NOT_FACING, 128}, {0, true, ANIM_RIDER_STRIKE_LEFT, REACH_IN_FRONT, 0},
        {64, true, -1, REACH_NOT_FACING, 64},
    };
    for (const SCase& c : cases) {
        PutTarget(100, c.nDirection);
        // Must be set before the question is asked, as the reach test reads the side from the
        // attacker's current animation.
        m_pAttacker->SetAnimIndex(c.nAnim);
        int nAngle = -1;
        EXPECT_EQ(IsAttackInReach(m_pTarget, m_pAttacker, m_pBlade->GetReach(), c.bSwing, 0, 0, &nAngle), c.nAnswer)
            << int(c.nDirection) << " anim " << c.nAnim;
        EXPECT_EQ(nAngle, c.nAngle) << int(c.nDirection) << " anim " << c.nAnim;
    }
    m_pAttacker->SetMount(nullptr);
}

TEST_F(WeaponReachTest, StrikeHeightWindowNeverNarrowsBelowItsMinimum)
{
    struct SCase {
        int32_t nDistance, nRise;
        bool bWithin;
    };
    const SCase cases[] = {
        {0, 128, true}, {0, 129, false}, {0, -96, true}, {0, -97, false},
        // 1000 units away: 1000 * 93053 / 65536 = 1419 either way.
        {1000, 1419, true}, {1000, 1420, false}, {1000, -1419, true}, {1000, -1420, false},
    };
    const uint8_t anDir[3] = {0, 0, 0};
    for (const SCase& c : cases) {
        // The target stays above or below the attacker's spot; the distance is passed as an
        // argument and does not come from the positions. At distance 0 the slope alone would allow
        // no rise at all, and the minimum of 128 up and 96 down applies, both ends included.
        m_pTarget->SetPosition({2000, 2000, m_pAttacker->GetPosition().z + c.nRise}, anDir);
        EXPECT_EQ(IsWithinStrikeHeight(m_pTarget, m_pAttacker, c.nDistance), c.bWithin)
            << c.nDistance << " " << c.nRise;
    }
}

TEST(WeaponShotTest, DistanceBandComesBeforeElevation)
{
    struct SCase {
        int32_t nDistance;
        int8_t nElevation;
        bool bCheck;
        int nAnswer;
        int16_t nAnim;
    };
    // The band is 100..2000. The first case is both too near and too steep and is answered as too
    // near. Elevation is limited to 48 only when the check is asked for; beyond 16 either way the
    // animation changes from level to up or down. A refused shot still sets the animation, to
    // level.
    const SCase cases[] = {
        {50, 90, true, REACH_TOO_CLOSE, ANIM_SHOT_LEVEL}, {5000, 0, true, REACH_NONE, ANIM_SHOT_LEVEL},
        {500, 49, true, REACH_BAD_ELEVATION, ANIM_SHOT_LEVEL}, {500, 49, false, REACH_IN_FRONT, ANIM_SHOT_UP},
        {500, -48, true, REACH_IN_FRONT, ANIM_SHOT_DOWN}, {500, 16, true, REACH_IN_FRONT, ANIM_SHOT_LEVEL},
        {500, -16, true, REACH_IN_FRONT, ANIM_SHOT_LEVEL}, {500, 17, true, REACH_IN_FRONT, ANIM_SHOT_UP},
        {500, -17, true, REACH_IN_FRONT, ANIM_SHOT_DOWN},
    };
    for (const SCase& c : cases) {
        int16_t nAnim = -1;
        EXPECT_EQ(ClassifyShot(c.nDistance, 100, 2000, c.nElevation, c.bCheck, nAnim), c.nAnswer)
            << c.nDistance << " " << int(c.nElevation);
        EXPECT_EQ(nAnim, c.nAnim) << c.nDistance << " " << int(c.nElevation);
    }
}

TEST_F(WeaponReachTest, WeaponWithoutAcceptedAmmunitionHasNoShot)
{
    auto* pBow = Make<CWeapon>("Sword");
    pBow->InitFromItem(pBow->GetParamsId(), SEquipmentBlock(), m_pAttacker, 1);
    m_pAttacker->AddItem(pBow);
    // 0 stands for no shot: the attacker carries nothing this weapon accepts.
    EXPECT_EQ(pBow->GetShotParamsId(), 0u);
    // Close by and straight ahead, so the refusal is not due to a target too far off or to the
    // side.
    PutTarget(50, 64);
    EXPECT_EQ(pBow->CheckReach(m_pTarget), REACH_NONE);
}

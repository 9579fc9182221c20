#include "gamecore/Gameplay/Missile.h"

#include <gtest/gtest.h>

#include <climits>

#include "MissileTestBase.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/MissileTrace.h"
#include "gamecore/Gameplay/UnitBase.h"

class MissileTest : public CMissileTestBase {};

TEST_F(MissileTest, PoolHandsOutSlotsInOrderAndReusesTheLastFreed)
{
    CRef<CMissile> a(new CMissile), b(new CMissile), c(new CMissile);
    EXPECT_EQ(reinterpret_cast<char*>(b.Get()) - reinterpret_cast<char*>(a.Get()), sizeof(CMissile));
    EXPECT_EQ(reinterpret_cast<char*>(c.Get()) - reinterpret_cast<char*>(b.Get()), sizeof(CMissile));
    CMissile* pFreed = b.Get();
    b.Release();
    CRef<CMissile> d(new CMissile);
    EXPECT_EQ(d.Get(), pFreed);
    EXPECT_TRUE(d->HasFlag(MISSILE_STATE_FIRST_HIT));
}

TEST_F(MissileTest, AStraightShotStrikesItsTargetAndIsRemoved)
{
    CStoreable* pTarget = Place("Knight", 1500, 1000);
    const int64_t nHits = CMissile::GetHitCount();
    CRef<CMissile> arrow = Launch(ArrowBlock(), {1000, 1000, GROUND + 100}, pTarget);
    EXPECT_EQ(arrow->GetFlightKind(), MISSILE_FLIGHT_STRAIGHT);
    // Aimed at the knight's hit point, spread by up to a third of its radius.
    EXPECT_NEAR(arrow->GetYaw(), 64, 3);
    EXPECT_GT(arrow->GetVelocity().x, 0);
    const int nTurns = FlyOut(*arrow);
    // 460 units to the knight's radius at 40 a turn.
    EXPECT_GE(nTurns, 11);
    EXPECT_LE(nTurns, 13);
    EXPECT_EQ(CMissile::GetHitCount(), nHits + 1);
    // The arrow stays where it struck while its impact on a unit sounds (entries 4, the unit's body,
    // and 3, any target), then goes.
    EXPECT_EQ(arrow->GetSoundPackState().m_nRequested, (1u << MISSILE_SOUND_IMPACT_TARGET) | (1u << 4));
    EXPECT_TRUE(arrow->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(FlyOut(*arrow), MISSILE_SOUND_LINGER_TURNS);
    EXPECT_FALSE(arrow->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(arrow->GetTarget(), nullptr) << "a removed missile lets go of its target";
}

TEST_F(MissileTest, AFlyingMissileDrawsItsTrailAndLetsItGoWhereItStrikes)
{
    CStoreable* pTarget = Place("Knight", 1500, 1000);
    CRef<CMissile> arrow = Launch(ArrowBlock(), {1000, 1000, GROUND + 100}, pTarget);
    CRef<CStoreable> trail;
    trail.Share(arrow->GetTrail());
    ASSERT_NE(trail.Get(), nullptr) << "the rules' trail index 0 names the arrow's first trail";
    auto* pTrail = static_cast<CDynamic*>(trail.Get());
    EXPECT_EQ(pTrail->GetParamsId(), Id("ArrowTrail"));
    const int nLifetime = pTrail->GetLifeTime();
    ASSERT_GT(nLifetime, 3);
    EXPECT_TRUE(pTrail->HasFlag(OBJECT_FLAG_LINKED));
    // The world turns both: the trail keeps to the flying arrow.
    for (int i = 0; i < 3; ++i) {
        arrow->UpdateTurn();
        pTrail->UpdateTurn();
    }
    EXPECT_GT(arrow->GetPosition().x, 1100);
    EXPECT_EQ(pTrail->GetPosition().x, arrow->GetPosition().x);
    EXPECT_EQ(pTrail->GetPosition().y, arrow->GetPosition().y);

    // Struck: the arrow lingers while its impact sounds, the trail is let go and fades where it is.
    for (int i = 0; i < 50 && arrow->GetTrail(); ++i)
        arrow->UpdateTurn();
    ASSERT_EQ(arrow->GetTrail(), nullptr);
    EXPECT_TRUE(arrow->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(pTrail->GetHost(), nullptr);
    const CSPoint3D at = pTrail->GetPosition();
    int nTurns = 0;
    while (pTrail->HasFlag(OBJECT_FLAG_LINKED) && nTurns < 200) {
        pTrail->UpdateTurn();
        ++nTurns;
    }
    EXPECT_EQ(pTrail->GetPosition().x, at.x) << "it stays where the flight ended";
    EXPECT_EQ(nTurns, nLifetime - 3 + 1) << "its lifetime runs out";
}

TEST_F(MissileTest, EndsWithoutDamageAtTheLevelEdgeAndAtTheEndOfItsRange)
{
    const int64_t nHits = CMissile::GetHitCount();
    const uint8_t west[3] = {192, 0, 0};
    CRef<CMissile> arrow = Launch(ArrowBlock(), {100, 1000, GROUND + 100}, nullptr, nullptr, west);
    EXPECT_EQ(FlyOut(*arrow), 3) << "x < 0 after the third step";
    EXPECT_FALSE(arrow->HasFlag(OBJECT_FLAG_LINKED));

    // Range 3200 of an object's missile: 4800 flown, at 40 a turn 120 turns, over a level 4096 wide.
    const uint8_t south[3] = {0, 0, 0};
    CRef<CMissile> far = Launch(ArrowBlock(), {100, 10, GROUND + 100}, nullptr, nullptr, south);
    EXPECT_EQ(far->GetRange(), 4800);
    EXPECT_EQ(FlyOut(*far), 103) << "the level's south edge (y 4096) comes first";
    EXPECT_EQ(CMissile::GetHitCount(), nHits);
}

TEST_F(MissileTest, WithoutTheAlwaysHitFlagAndWithoutRulesNoHitIsDelivered)
{
    CStoreable* pTarget = Place("Knight", 1500, 1000);
    const int64_t nHits = CMissile::GetHitCount();
    CRef<CMissile> arrow = Launch(ArrowBlock(0), {1000, 1000, GROUND + 100}, pTarget);
    EXPECT_GT(FlyOut(*arrow), 0);
    EXPECT_EQ(CMissile::GetHitCount(), nHits);
    EXPECT_TRUE(arrow->HasFlag(MISSILE_STATE_FIRST_HIT)) << "the first hit is still to come";
}

TEST_F(MissileTest, PiercePowerPassesThroughUnitsWhileItLasts)
{
    Place("Knight", 1200, 1000);
    Place("Knight", 1400, 1000);
    Place("Knight", 1600, 1000);
    const int64_t nHits = CMissile::GetHitCount();
    CRef<CMissile> arrow(new CMissile);
    arrow->GetRulesData().m_nPiercePower = 250;
    const SMissileParams block = ArrowBlock();
    arrow->LaunchFromObject(reinterpret_cast<const int32_t*>(&block), Id("Arrow"), &m_level, nullptr, 0, nullptr,
                            {1000, 1000, GROUND + 100}, {1000, 1000, GROUND + 100}, EAST);
    ASSERT_GT(FlyOut(*arrow), 0);
    EXPECT_EQ(CMissile::GetHitCount(), nHits + 3) << "two pierced, the third stops it";
    EXPECT_EQ(arrow->GetRulesData().m_nPiercePower, 50);
    EXPECT_NEAR(arrow->GetPosition().x, 1600 - 40, 12) << "it stops at the third knight's edge, to a sub-step";
}

TEST_F(MissileTest, MissilesThatMayNotStrikeUnitsFlyThroughThem)
{
    Place("Knight", 1300, 1000);
    const int64_t nHits = CMissile::GetHitCount();
    CRef<CMissile> arrow = Launch(ArrowBlock(MISSILE_FLAG_ALWAYS_HIT | MISSILE_FLAG_NO_UNITS), {1000, 1000, GROUND + 100});
    EXPECT_EQ(FlyOut(*arrow, 30), -1);
    EXPECT_GT(arrow->GetPosition().x, 1400);
    EXPECT_EQ(CMissile::GetHitCount(), nHits);

    // The shooter itself is never struck, though the shot starts inside it.
    CStoreable* pShooter = Place("Knight", 2000, 2000);
    CRef<CMissile> own = Launch(ArrowBlock(), {2000, 2000, GROUND + 100}, nullptr, pShooter);
    EXPECT_EQ(FlyOut(*own, 5), -1);
}

TEST_F(MissileTest, AnUnaimedShotDrawsItsSpreadFromTheSharedGenerator)
{
    s_nGameRandomSeed = 7;
    CRef<CMissile> first = Launch(ArrowBlock(), {1000, 1000, GROUND + 100});
    const int32_t nSeedAfter = s_nGameRandomSeed;
    s_nGameRandomSeed = 7;
    CRef<CMissile> second = Launch(ArrowBlock(), {1000, 1000, GROUND + 100});
    EXPECT_EQ(s_nGameRandomSeed, nSeedAfter);
    EXPECT_NE(nSeedAfter, 7) << "two draws";
    EXPECT_EQ(first->GetVelocity().x, second->GetVelocity().x);
    EXPECT_EQ(first->GetVelocity().y, second->GetVelocity().y);
    EXPECT_EQ(first->GetVelocity().z, second->GetVelocity().z);
}

TEST_F(MissileTest, ArcsOnlyWhenTheLaunchPitchLiesWellAboveTheDirectLine)
{
    auto* pShooter = Place<CUnitBase>("Knight", 1000, 1000);
    CStoreable* pTarget = Place("Knight", 2000, 1000);
    // The aim point is the target's hit point 120 up; from 100 up the direct line is nearly level.
    struct Case {
        uint8_t nPitch;
        int8_t nKind;
    } const cases[] = {{3, MISSILE_FLIGHT_STRAIGHT}, {8, MISSILE_FLIGHT_ARC}, {250, MISSILE_FLIGHT_STRAIGHT}};
    for (const Case& c : cases) {
        const uint8_t anDir[3] = {64, c.nPitch, 0};
        CRef<CMissile> shot(new CMissile);
        shot->LaunchFromWeapon(Id("Arrow"), pShooter, nullptr, 1000, pTarget, {1000 + 50, 1000, GROUND + 100}, anDir,
                               false, false, 0);
        EXPECT_EQ(shot->GetFlightKind(), c.nKind) << int(c.nPitch);
        if (c.nKind == MISSILE_FLIGHT_ARC) {
            EXPECT_LT(shot->GetPitchRate(), 0) << "the arc turns downward";
            EXPECT_EQ(shot->GetRange(), 2000);
        }
        shot->RemoveFromLevel(1);
    }
}

TEST_F(MissileTest, ExtremeSpeedsAndRangesStayInRange)
{
    CRef<CMissile> arrow = Launch(ArrowBlock(MISSILE_FLAG_ALWAYS_HIT, INT32_MAX), {1000, 1000, GROUND + 100});
    EXPECT_EQ(FlyOut(*arrow, 3), 1) << "the first step leaves the level";
    auto* pShooter = Place<CUnitBase>("Knight", 1000, 1000);
    CRef<CMissile> shot(new CMissile);
    shot->LaunchFromWeapon(Id("Arrow"), pShooter, nullptr, INT32_MAX, nullptr, {1000, 1000, GROUND + 100}, EAST, true,
                           false, 0);
    EXPECT_EQ(shot->GetRange(), INT32_MAX);
    shot->RemoveFromLevel(1);
}

TEST_F(MissileTest, StoredAndLoadedWithItsOverrideAndFlightState)
{
    CRef<CMissile> arrow = Launch(ArrowBlock(MISSILE_FLAG_ALWAYS_HIT, 33), {1000, 1000, GROUND + 100});
    arrow->GetRulesData().m_nPiercePower = 321;
    arrow->UpdateTurn();
    uint8_t* pData = nullptr;
    int nSize = 0;
    StoreAlone(*arrow, pData, nSize);
    CRef<CMissile> loaded(new CMissile);
    EXPECT_TRUE(LoadAlone(*loaded, pData, nSize));
    EXPECT_EQ(loaded->GetMissileParams().m_nSpeed, 33);
    EXPECT_EQ(loaded->GetMissileParams().m_nLaunchMode, MISSILE_LAUNCH_FLYING);
    EXPECT_EQ(loaded->GetRulesData().m_nPiercePower, 321);
    EXPECT_EQ(loaded->GetFinePos().x, arrow->GetFinePos().x);
    EXPECT_EQ(loaded->GetVelocity().y, arrow->GetVelocity().y);
    EXPECT_EQ(loaded->GetTravelled(), 33);
    EXPECT_EQ(loaded->GetRange(), 4800);

    // A truncated stored form is reported, not read past its end.
    CRef<CMissile> damaged(new CMissile);
    EXPECT_FALSE(LoadAlone(*damaged, pData, nSize - 10));
    ThreadFree(pData);
}

TEST_F(MissileTest, ADryRunReachesAFreeTargetAndStopsAtWhatStandsBetween)
{
    CStoreable* pShooter = Place("Knight", 1000, 1000);
    CStoreable* pTarget = Place("Knight", 1800, 1000);
    const CSPoint3D start = {1000, 1000, GROUND + 100};
    const CSPoint3D aim = {1800, 1000, GROUND + 100};
    CRef<CStoreable> hit;
    EXPECT_EQ(TraceShot(0, m_level, pShooter, start, pTarget, aim, 40, hit), 1) << "the shooter it starts in is no stop";
    EXPECT_EQ(hit.Get(), pTarget);
    EXPECT_EQ(TraceShot(0, m_level, pShooter, start, nullptr, {1400, 1000, GROUND}, 0, hit), 1)
        << "without a target it must come down near its end";
    EXPECT_EQ(TraceShot(0, m_level, pShooter, start, nullptr, {-5000, 1000, GROUND + 100}, 40, hit), 0)
        << "it leaves the level";

    CStoreable* pBlocker = Place("Knight", 1400, 1000);
    EXPECT_EQ(TraceShot(0, m_level, pShooter, start, pTarget, aim, 40, hit), 0);
    EXPECT_EQ(hit.Get(), pBlocker);
    // A shot that spares friends passes a friend of the shooter's; units here have no parties, so
    // none is a friend and the blocker still stops it.
    EXPECT_FALSE(CanShotHit(0, pShooter, pShooter, pTarget));
    EXPECT_TRUE(CanShotHit(MISSILE_FLAG_NO_FRIENDLY_HITS, pBlocker, pShooter, pTarget));
    EXPECT_TRUE(CanShotHit(0, nullptr, pShooter, pTarget));
}

/*
 * Follows missiles from launch over their turns in a flat level to the strike, the level's edge or
 * the end of their range, and checks hits, position, sounds, trail and drawing on the way. Most
 * tests launch from an edited parameter block or a template, step the missile with FlyOut, which
 * gives the number of turns flown or -1 if the limit came first, and compare the shared hit
 * counter before and after. Others call the step test, the look-ahead and the dry run directly,
 * without a missile. The hit counter, the random seed, the combat rules and the network flag
 * outlast a single missile, so tests compare differences, set the seed themselves and put rules
 * and flag back.
 */
#include "gamecore/Gameplay/Missile.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "3dengineex/Entity/FastContainer.h"
#include "MissileTestBase.h"
#include "core/gamecore/Gameplay/Units/CombatTestRules.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/MissileTrace.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/Session.h"

// Adds nothing to the base it shares with MissileLingerTest; it only gives these tests a suite
// name of their own.
class MissileTest : public CMissileTestBase {};

TEST_F(MissileTest, PoolHandsOutSlotsInOrderAndReusesTheLastFreed)
{
    // The missiles of earlier tests were given back in any order: with no missile left, the pool gives
    // back its blocks and the next missile takes a fresh one.
    CFastContainerBase::ReleaseAllFreeBlocks();
    // Taken from one fresh block, the three lie side by side, each sizeof(CMissile) bytes after
    // the one before.
    CRef<CMissile> a(new CMissile), b(new CMissile), c(new CMissile);
    EXPECT_EQ(reinterpret_cast<char*>(b.Get()) - reinterpret_cast<char*>(a.Get()), sizeof(CMissile));
    EXPECT_EQ(reinterpret_cast<char*>(c.Get()) - reinterpret_cast<char*>(b.Get()), sizeof(CMissile));
    // Kept only to compare addresses; the missile behind it is gone after the next line.
    CMissile* pFreed = b.Get();
    b.Release();
    CRef<CMissile> d(new CMissile);
    EXPECT_EQ(d.Get(), pFreed);
    // A missile in a reused slot starts like a new one, with its first hit still to come.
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
    // 460 / 40 is 11.5, so the knight is reached during the 12th turn; the bounds leave one turn
    // on either side for the spread of the aim.
    const int nTurns = FlyOut(*arrow);
    // 460 units to the knight's radius at 40 a turn.
    EXPECT_GE(nTurns, 11);
    EXPECT_LE(nTurns, 13);
    EXPECT_EQ(CMissile::GetHitCount(), nHits + 1);
    // The arrow stays where it struck while its impact on a unit sounds (entries 4, the unit's body,
    // and 3, any target), then goes.
    EXPECT_EQ(arrow->GetSoundPackState().m_nRequested, (1u << MISSILE_SOUND_IMPACT_TARGET) | (1u << 4));
    EXPECT_TRUE(arrow->HasFlag(OBJECT_FLAG_LINKED));
    // The first FlyOut returned at the strike, so this second one counts only the turns the arrow
    // waits for its sound.
    EXPECT_EQ(FlyOut(*arrow), MISSILE_SOUND_LINGER_TURNS);
    EXPECT_FALSE(arrow->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(arrow->GetTarget(), nullptr) << "a removed missile lets go of its target";
}

TEST_F(MissileTest, AFlyingMissileDrawsItsTrailAndLetsItGoWhereItStrikes)
{
    CStoreable* pTarget = Place("Knight", 1500, 1000);
    CRef<CMissile> arrow = Launch(ArrowBlock(), {1000, 1000, GROUND + 100}, pTarget);
    CRef<CStoreable> trail;
    // The test holds a reference of its own, since the arrow lets go of the trail when it strikes
    // and the checks go on after that.
    trail.Share(arrow->GetTrail());
    ASSERT_NE(trail.Get(), nullptr) << "the rules' trail index 0 names the arrow's first trail";
    auto* pTrail = static_cast<CDynamic*>(trail.Get());
    EXPECT_EQ(pTrail->GetParamsId(), Id("ArrowTrail"));
    const int nLifetime = pTrail->GetLifeTime();
    // The trail must outlive the three turns below, or it would be gone before the arrow strikes.
    ASSERT_GT(nLifetime, 3);
    EXPECT_TRUE(pTrail->HasFlag(OBJECT_FLAG_LINKED));
    // The world turns both: the trail keeps to the flying arrow.
    for (int i = 0; i < 3; ++i) {
        // The arrow moves before its trail, so that the trail's turn finds the arrow already at
        // its new place and the two positions can be equal.
        arrow->UpdateTurn();
        pTrail->UpdateTurn();
    }
    // Three steps of 40 from x 1000 bring it to about 1120.
    EXPECT_GT(arrow->GetPosition().x, 1100);
    EXPECT_EQ(pTrail->GetPosition().x, arrow->GetPosition().x);
    EXPECT_EQ(pTrail->GetPosition().y, arrow->GetPosition().y);

    // Struck: the arrow lingers while its impact sounds, the trail is let go and fades where it is.
    for (int i = 0; i < 50 && arrow->GetTrail(); ++i)
        arrow->UpdateTurn();
    // This loop turned the arrow alone, so the trail has still aged only three turns.
    ASSERT_EQ(arrow->GetTrail(), nullptr);
    EXPECT_TRUE(arrow->HasFlag(OBJECT_FLAG_LINKED));
    // Without a host nothing moves the trail any more, which the unchanged x below confirms.
    EXPECT_EQ(pTrail->GetHost(), nullptr);
    const CSPoint3D at = pTrail->GetPosition();
    int nTurns = 0;
    while (pTrail->HasFlag(OBJECT_FLAG_LINKED) && nTurns < 200) {
        pTrail->UpdateTurn();
        ++nTurns;
    }
    EXPECT_EQ(pTrail->GetPosition().x, at.x) << "it stays where the flight ended";
    // Three turns are used up and one more removes it: a lifetime of 10 would give 8 here.
    EXPECT_EQ(nTurns, nLifetime - 3 + 1) << "its lifetime runs out";
}

TEST_F(MissileTest, EndsWithoutDamageAtTheLevelEdgeAndAtTheEndOfItsRange)
{
    const int64_t nHits = CMissile::GetHitCount();
    const uint8_t west[3] = {192, 0, 0};
    CRef<CMissile> arrow = Launch(ArrowBlock(), {100, 1000, GROUND + 100}, nullptr, nullptr, west);
    // From x 100 at 40 a turn the arrow stands at 60, 20 and then -20.
    EXPECT_EQ(FlyOut(*arrow), 3) << "x < 0 after the third step";
    EXPECT_FALSE(arrow->HasFlag(OBJECT_FLAG_LINKED));

    // Range 3200 of an object's missile: 4800 flown, at 40 a turn 120 turns, over a level 4096 wide.
    const uint8_t south[3] = {0, 0, 0};
    // Yaw 0 flies along +y. From y 10 the arrow is at 4090 after 102 turns, still inside, and at
    // 4130 after 103.
    CRef<CMissile> far = Launch(ArrowBlock(), {100, 10, GROUND + 100}, nullptr, nullptr, south);
    EXPECT_EQ(far->GetRange(), 4800);
    EXPECT_EQ(FlyOut(*far), 103) << "the level's south edge (y 4096) comes first";
    // Leaving the level counts as an end but not as a hit, for both arrows.
    EXPECT_EQ(CMissile::GetHitCount(), nHits);
}

TEST_F(MissileTest, WithoutTheAlwaysHitFlagAndWithoutRulesNoHitIsDelivered)
{
    CStoreable* pTarget = Place("Knight", 1500, 1000);
    const int64_t nHits = CMissile::GetHitCount();
    // The block has no flags, so nothing forces the hit, and no combat rules are set that could
    // decide it. The flight still ends at the knight; only the hit is missing.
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
    // Set by hand before the launch, so the missile is made here rather than by the Launch helper;
    // the launch leaves the value alone.
    arrow->GetRulesData().m_nPiercePower = 250;
    const SMissileParams block = ArrowBlock();
    // The parameter block travels as a pointer to its 32-bit words, hence the cast.
    arrow->LaunchFromObject(reinterpret_cast<const int32_t*>(&block), Id("Arrow"), &m_level, nullptr, 0, nullptr,
                            {1000, 1000, GROUND + 100}, {1000, 1000, GROUND + 100}, EAST_FACING);
    ASSERT_GT(FlyOut(*arrow), 0);
    EXPECT_EQ(CMissile::GetHitCount(), nHits + 3) << "two pierced, the third stops it";
    // Each unit passed costs 100: 250 becomes 150 and then 50, which is too little for the third
    // knight.
    EXPECT_EQ(arrow->GetRulesData().m_nPiercePower, 50);
    // A knight's radius is 40, so the edge facing the shot lies at 1560.
    EXPECT_NEAR(arrow->GetPosition().x, 1600 - 40, 12) << "it stops at the third knight's edge, to a sub-step";
}

TEST_F(MissileTest, MissilesThatMayNotStrikeUnitsFlyThroughThem)
{
    Place("Knight", 1300, 1000);
    const int64_t nHits = CMissile::GetHitCount();
    CRef<CMissile> arrow = Launch(ArrowBlock(MISSILE_FLAG_ALWAYS_HIT | MISSILE_FLAG_NO_UNITS), {1000, 1000, GROUND + 100});
    // Still flying after 30 turns, some 1200 units on; -1 says that no end came within the limit.
    EXPECT_EQ(FlyOut(*arrow, 30), -1);
    // Beyond 1400 the arrow is clear of the knight at 1300, whose far edge is at 1340.
    EXPECT_GT(arrow->GetPosition().x, 1400);
    EXPECT_EQ(CMissile::GetHitCount(), nHits);

    // The shooter itself is never struck, though the shot starts inside it.
    CStoreable* pShooter = Place("Knight", 2000, 2000);
    CRef<CMissile> own = Launch(ArrowBlock(), {2000, 2000, GROUND + 100}, nullptr, pShooter);
    // Five turns cover 200 units, enough to leave the shooter's radius of 40 without a strike.
    EXPECT_EQ(FlyOut(*own, 5), -1);
}

TEST_F(MissileTest, AnUnaimedShotDrawsItsSpreadFromTheSharedGenerator)
{
    s_nGameRandomSeed = 7;
    CRef<CMissile> first = Launch(ArrowBlock(), {1000, 1000, GROUND + 100});
    const int32_t nSeedAfter = s_nGameRandomSeed;
    // The same seed must give the same draws and so the same velocity on all three axes; copies of
    // a network game depend on this to stay alike.
    s_nGameRandomSeed = 7;
    CRef<CMissile> second = Launch(ArrowBlock(), {1000, 1000, GROUND + 100});
    EXPECT_EQ(s_nGameRandomSeed, nSeedAfter);
    // Shows that the generator was used at all; without a draw the equal velocities would prove
    // nothing.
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
        // Pitch counts 256 to a full turn, so 3 is about 4 degrees, 8 about 11 degrees and 250
        // means -6, about 8 degrees downward. The direct line climbs 20 over 950 units, little
        // more than one degree, and only the 8 lies far enough above it.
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
            // The weapon's range of 1000 becomes a flight length of 2000 for the arc.
            EXPECT_EQ(shot->GetRange(), 2000);
        }
        // Taken out at once, so that no shot is left in the level for the next case.
        shot->RemoveFromLevel(1);
    }
}

TEST_F(MissileTest, ExtremeSpeedsAndRangesStayInRange)
{
    // The second argument is the speed, here the largest 32-bit value; the position must leave the
    // level without wrapping round to a place inside it.
    CRef<CMissile> arrow = Launch(ArrowBlock(MISSILE_FLAG_ALWAYS_HIT, INT32_MAX), {1000, 1000, GROUND + 100});
    EXPECT_EQ(FlyOut(*arrow, 3), 1) << "the first step leaves the level";
    auto* pShooter = Place<CUnitBase>("Knight", 1000, 1000);
    CRef<CMissile> shot(new CMissile);
    shot->LaunchFromWeapon(Id("Arrow"), pShooter, nullptr, INT32_MAX, nullptr, {1000, 1000, GROUND + 100}, EAST_FACING, true,
                           false, 0);
    // The range is already at the top of its type, so whatever the launch adds to it has to stop
    // there; a wrapped result would be another number.
    EXPECT_EQ(shot->GetRange(), INT32_MAX);
    shot->RemoveFromLevel(1);
}

TEST_F(MissileTest, StoredAndLoadedWithItsOverrideAndFlightState)
{
    CRef<CMissile> arrow = Launch(ArrowBlock(MISSILE_FLAG_ALWAYS_HIT, 33), {1000, 1000, GROUND + 100});
    arrow->GetRulesData().m_nPiercePower = 321;
    // One turn is flown before storing, so that position and travelled distance differ from those
    // of a fresh launch.
    arrow->UpdateTurn();
    uint8_t* pData = nullptr;
    int nSize = 0;
    StoreAlone(*arrow, pData, nSize);
    CRef<CMissile> loaded(new CMissile);
    EXPECT_TRUE(LoadAlone(*loaded, pData, nSize));
    // The 33 was given only through the block at launch, so the block has to be part of the stored
    // form.
    EXPECT_EQ(loaded->GetMissileParams().m_nSpeed, 33);
    EXPECT_EQ(loaded->GetMissileParams().m_nLaunchMode, MISSILE_LAUNCH_FLYING);
    EXPECT_EQ(loaded->GetRulesData().m_nPiercePower, 321);
    EXPECT_EQ(loaded->GetFinePos().x, arrow->GetFinePos().x);
    EXPECT_EQ(loaded->GetVelocity().y, arrow->GetVelocity().y);
    // One turn at speed 33.
    EXPECT_EQ(loaded->GetTravelled(), 33);
    EXPECT_EQ(loaded->GetRange(), 4800);

    // A truncated stored form is reported, not read past its end.
    CRef<CMissile> damaged(new CMissile);
    EXPECT_FALSE(LoadAlone(*damaged, pData, nSize - 10));
    // The buffer serves both loads, the whole one and the shortened one, so it is freed only after
    // the second.
    ThreadFree(pData);
}

TEST_F(MissileTest, ADryRunReachesAFreeTargetAndStopsAtWhatStandsBetween)
{
    CStoreable* pShooter = Place("Knight", 1000, 1000);
    CStoreable* pTarget = Place("Knight", 1800, 1000);
    const CSPoint3D start = {1000, 1000, GROUND + 100};
    const CSPoint3D aim = {1800, 1000, GROUND + 100};
    CRef<CStoreable> hit;
    // The result is 1 when the shot reaches its aim and 0 when something stops it or it leaves the
    // level; hit receives the object met.
    EXPECT_EQ(TraceShot(0, m_level, pShooter, start, pTarget, aim, 40, hit), 1) << "the shooter it starts in is no stop";
    EXPECT_EQ(hit.Get(), pTarget);
    EXPECT_EQ(TraceShot(0, m_level, pShooter, start, nullptr, {1400, 1000, GROUND}, 0, hit), 1)
        << "without a target it must come down near its end";
    EXPECT_EQ(TraceShot(0, m_level, pShooter, start, nullptr, {-5000, 1000, GROUND + 100}, 40, hit), 0)
        << "it leaves the level";

    // Placed only now, halfway along the line, so that the same shot that got through above is
    // stopped.
    CStoreable* pBlocker = Place("Knight", 1400, 1000);
    EXPECT_EQ(TraceShot(0, m_level, pShooter, start, pTarget, aim, 40, hit), 0);
    EXPECT_EQ(hit.Get(), pBlocker);
    // A shot that spares friends passes the units tied to the shooter; the blocker is none of them.
    EXPECT_FALSE(CanShotHit(0, pShooter, pShooter, pTarget));
    EXPECT_TRUE(CanShotHit(MISSILE_FLAG_NO_FRIENDLY_HITS, pBlocker, pShooter, pTarget));
    // Without an object there is nothing to spare, so the answer is yes.
    EXPECT_TRUE(CanShotHit(0, nullptr, pShooter, pTarget));
    auto* pShooterUnit = static_cast<CUnitBase*>(pShooter);
    auto* pBlockerUnit = static_cast<CUnitBase*>(pBlocker);
    // The tie is tried in both directions, first with the blocker linked to the shooter, then with
    // the shooter linked to the blocker; either one spares the blocker.
    for (const bool bLeader : {false, true}) {
        (bLeader ? pShooterUnit : pBlockerUnit)->SetLinkedUnit(bLeader ? pBlockerUnit : pShooterUnit);
        EXPECT_FALSE(CanShotHit(MISSILE_FLAG_NO_FRIENDLY_HITS, pBlocker, pShooter, pTarget))
            << (bLeader ? "the shooter's leader" : "the shooter's companion");
        EXPECT_TRUE(CanShotHit(0, pBlocker, pShooter, pTarget)) << "a shot that spares nobody";
        // Both links are cleared, so that the next round tests one direction alone and the party
        // check below starts without any tie.
        pShooterUnit->SetLinkedUnit(nullptr);
        pBlockerUnit->SetLinkedUnit(nullptr);
    }
    // Both units join party 3, which unlike a link does not spare the blocker.
    pBlockerUnit->GetPartyNums().AddSorted(3);
    pShooterUnit->GetPartyNums().AddSorted(3);
    EXPECT_TRUE(CanShotHit(MISSILE_FLAG_NO_FRIENDLY_HITS, pBlocker, pShooter, pTarget)) << "a shared party ties nobody";
}

namespace {

// A network game for as long as it lives.
class CNetworkGame {
public:
    // The flag is set for as long as the object lives, so a test that ends early through a failed
    // ASSERT still resets it. The end writes 0 rather than the earlier value, so two of these must
    // not be nested.
    CNetworkGame() { GetSession().m_bNetworkGame = 1; }
    ~CNetworkGame() { GetSession().m_bNetworkGame = 0; }
    // No copies: the end of a copy would switch the network game off while the first object still
    // lives.
    CNetworkGame(const CNetworkGame&) = delete;
    CNetworkGame& operator=(const CNetworkGame&) = delete;
};

} // namespace

TEST_F(MissileTest, InANetworkGameOnlyOpenWaterStopsAMissileAtItsSurface)
{
    // A lake of 6 x 6 squares, its surface 100 above the ground.
    CLevelFileBuilder builder(16, 16);
    // The upper bounds are exclusive: squares 2 to 7 of 256 units each, so the water runs from 512
    // up to 2048 in x and y.
    builder.WaterSurface(2, 2, 8, 8, GROUND + 100);
    CWorld level;
    ASSERT_TRUE(ReadLevel(builder, level));
    struct SCase {
        const char* szWhere;
        CSPoint3D point;
        int bAlone, bNetwork;
    };
    // The last two numbers are the results expected alone and in a network game. Alone, being
    // below the surface is enough; in a network game the corner square, with dry ground to the
    // west and north, no longer counts, while one dry side is still accepted.
    const SCase cases[] = {
        {"in the lake", {5 * 256, 5 * 256, GROUND + 50}, 1, 1},
        {"at the lake's corner, water on two sides only", {2 * 256 + 10, 2 * 256 + 10, GROUND + 50}, 1, 0},
        {"at the lake's west shore, water on three sides", {2 * 256 + 10, 5 * 256, GROUND + 50}, 1, 1},
        {"above the lake", {5 * 256, 5 * 256, GROUND + 150}, 0, 0},
        {"over dry ground", {13 * 256, 13 * 256, GROUND + 50}, 0, 0},
    };
    for (const SCase& c : cases) {
        for (const bool bNetwork : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.szWhere << (bNetwork ? ", network game" : ", alone"));
            // Filled only for the network half of a case and gone at the end of each pass, so the
            // flag never reaches the next one.
            std::optional<CNetworkGame> game;
            if (bNetwork)
                game.emplace();
            const int nExpected = bNetwork ? c.bNetwork : c.bAlone;
            CRef<CStoreable> hit;
            // Starts at a value the step never gives, so the check also shows that the step writes
            // it when nothing is struck.
            int bGround = -1;
            // The step runs 12 units along +x and ends at the tested point.
            const CSPoint3D start = {c.point.x - 12, c.point.y, c.point.z};
            EXPECT_EQ(TestMissileStep(level, c.point, start, nullptr, nullptr, nullptr, hit, bGround), nExpected);
            EXPECT_EQ(bGround, nExpected);
        }
    }
    level.UnloadLevelData();
}

TEST_F(MissileTest, InANetworkGameATargetJustBehindAnObstacleIsStillStruck)
{
    // Each target with a point 50 west of it; before the first stands another knight.
    auto* pTarget = Place<CUnitBase>("Knight", 1500, 1000);
    // With a radius of 40 the target's edge is at 1460, so the point at 1450 touches only the
    // blocker centred on it.
    ASSERT_LT(pTarget->GetRadius(), 50) << "the point lies outside the target";
    CStoreable* pBlocker = Place("Knight", 1450, 1000);
    CStoreable* pFree = Place("Knight", 2500, 1000);
    const CSPoint3D blocked = {1450, 1000, GROUND + 50}, free = {2450, 1000, GROUND + 50};
    // Tests a single step of 12 units along +x that ends at the point, with no shooter; the ground
    // result is not needed here.
    const auto step = [this](const CSPoint3D& point, CStoreable* pAim, CRef<CStoreable>& hit) {
        int bGround = 0;
        return TestMissileStep(m_level, point, {point.x - 12, point.y, point.z}, nullptr, nullptr, pAim, hit, bGround);
    };
    CRef<CStoreable> hit;
    EXPECT_EQ(step(blocked, pTarget, hit), 1);
    EXPECT_EQ(hit.Get(), pBlocker) << "alone the obstacle takes the hit";
    EXPECT_EQ(step(free, pFree, hit), 0) << "nothing there yet";

    // From here to the end of the test the session counts as a network game, so the same steps are
    // now tested with the look-ahead.
    CNetworkGame game;
    EXPECT_EQ(step(blocked, pTarget, hit), 1);
    EXPECT_EQ(hit.Get(), pTarget) << "the target lies ahead behind the obstacle";
    EXPECT_EQ(step(free, pFree, hit), 0) << "with the way free the missile meets its target a turn later";
    // A step that strikes nothing also empties hit, which still held the target from the call
    // before.
    EXPECT_EQ(hit.Get(), nullptr);
    // Heading zero would never move the walk on, so it has to give up at once.
    EXPECT_EQ(LookAheadForTarget(blocked, &m_level, 0, 0, 0, 50, nullptr, nullptr, pTarget), 0) << "no heading";
    EXPECT_EQ(LookAheadForTarget(blocked, &m_level, 12, 0, 0, 50, nullptr, nullptr, nullptr), 0) << "no target";
    // One stride of -24 from x 20 already ends at -4.
    EXPECT_EQ(LookAheadForTarget({20, 1000, GROUND + 50}, &m_level, -24, 0, 0, 50, nullptr, nullptr, pTarget), 0)
        << "the walk leaves the level";
}

namespace {

// The dynamics of the params standing at the point.
int CountDynamicsAt(CWorld& level, uint32_t nParamsId, const CSPoint3D& point)
{
    // An object is listed in the cell of its position, so one cell is enough. With 4 x 4 cells
    // over 4096 units, x 1300 lies in cell 1. The point must be inside the level, since the cell
    // is used unchecked.
    CObjectsList* pCell = level.GetCell(point.x >> OBJECT_CELL_SHIFT, point.y >> OBJECT_CELL_SHIFT);
    int nCount = 0;
    CObjectsListIterator iterator(*pCell, false);
    while (CStoreable* pObject = iterator.Next()) {
        // Class, parameters and exact position all have to match, so a launched arrow with the
        // same parameters is not counted as a near-miss object.
        if (pObject->GetClassId() == CLASS_ID_DYNAMIC && pObject->GetParamsId() == nParamsId &&
            pObject->GetPosition().x == point.x && pObject->GetPosition().y == point.y &&
            pObject->GetPosition().z == point.z)
            ++nCount;
    }
    return nCount;
}

} // namespace

TEST_F(MissileTest, AShotAimedPastItsTargetLeavesANearMissObjectAndStartlesTheTargetInFront)
{
    CTestRules rules;
    // The rules are a local object known to the game by its address, so they are taken away again
    // at the end of the test.
    SetCombatRules(&rules);
    rules.m_strNearMissObject = "Arrow";
    auto* pShooter = Place<CUnit>("Knight", 1000, 1000);
    auto* pTarget = Place<CUnit>("Knight", 1500, 1000);
    CRef<CMissile> arrow = Launch(ArrowBlock(), {1000, 1000, GROUND + 100}, pTarget, pShooter);
    // Turns the arrow exactly east, without the spread from its launch, so that what lies in front
    // of it depends only on the points below.
    arrow->SetPosition(arrow->GetPosition(), EAST_FACING);
    struct SCase {
        const char* szWhat;
        int16_t nAimPast;
        int x;
        bool bHitObject;
        int nReported, nPlaced;
    };
    // The distances are measured from the target's edge: 100 in front of it, at x 1360, is still
    // reported, while 140, at x 1320, is not.
    const int r = pTarget->GetRadius();
    const SCase cases[] = {
        {"in front of the target", 1, 1500 - r - 100, false, 1, 1},
        {"too far in front", 1, 1500 - r - 140, false, 0, 1},
        {"beyond the target, which lies behind the flight", 1, 1600, false, 0, 1},
        {"on an object", 1, 1400, true, 0, 0},
        {"not aimed past", 0, 1400, false, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The rules record every call, so both lists are emptied to hold this case's calls alone.
        rules.m_arrSpecialCodes.clear();
        rules.m_arrNearMissKinds.clear();
        arrow->GetRulesData().m_nAimPast = c.nAimPast;
        // Seven units above the ground, so that an object found at ground height must have been
        // set down there.
        const CSPoint3D point = {c.x, 1000, GROUND + 7};
        EXPECT_EQ(arrow->OnNearMissImpact(point, c.bHitObject ? pShooter : nullptr), c.nReported);
        // A count of 0 makes an empty vector, so this also checks that the rules were not called.
        EXPECT_EQ(rules.m_arrSpecialCodes, std::vector<int>(c.nReported, RULES_CODE_NEAR_MISS_REPORT));
        EXPECT_EQ(rules.m_arrNearMissKinds, std::vector<int>(c.nPlaced, RULES_CODE_NEAR_MISS));
        // The object lands on the ground, and is made unseen only because it is a missile.
        EXPECT_EQ(CountDynamicsAt(m_level, Id("Arrow"), {point.x, point.y, GROUND}), c.nPlaced);
    }
    // An object that is no missile is made only where the missile is seen.
    rules.m_strNearMissObject = "ArrowTrail";
    // The last case above left the value at 0, with which nothing would be placed.
    arrow->GetRulesData().m_nAimPast = 1;
    arrow->OnNearMissImpact({1300, 1100, GROUND}, nullptr);
    EXPECT_EQ(CountDynamicsAt(m_level, Id("ArrowTrail"), {1300, 1100, GROUND}), 0);
    // A running countdown counts as being seen, so the same call at the same point now makes the
    // object.
    arrow->SetShownCountdown(10);
    arrow->OnNearMissImpact({1300, 1100, GROUND}, nullptr);
    EXPECT_EQ(CountDynamicsAt(m_level, Id("ArrowTrail"), {1300, 1100, GROUND}), 1);
    SetCombatRules(nullptr);
}

// A missile sounds the struck material: a unit's body bits (flesh without), a passive object's material
// byte (nothing without one).
TEST_F(MissileTest, TheImpactSoundFollowsTheStruckMaterial)
{
    FreeParameters();
    CParFileWriter writer;
    const int nGroup = AddDemoWorldTemplates(writer);
    AddObjectTemplate(writer, nGroup, "StoneGolem", CLASS_ID_UNIT, "Knight.vdf",
                      {{PARAMS_WORD_MAX_HIT_POINTS, 50}, {PARAMS_WORD_UNIT_FLAGS, 0x40000}});
    AddObjectTemplate(writer, nGroup, "IronCrate", CLASS_ID_PASSIVE, "Crate.vdf",
                      {{PARAMS_WORD_MAX_HIT_POINTS, 20}, {PARAMS_WORD_HIT_MATERIAL, 0x12}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    CRef<CMissile> arrow(new CMissile);
    // Binding the parameters is enough to look up a sound; the arrow is never launched.
    arrow->BindParams(Id("Arrow"));
    const struct {
        const char* szTarget;
        int nSound;
    } cases[] = {{"Knight", MISSILE_SOUND_MATERIAL_FIRST}, {"StoneGolem", MISSILE_SOUND_MATERIAL_FIRST + 2},
                 {"IronCrate", MISSILE_SOUND_MATERIAL_FIRST + 1}, {"Crate", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(arrow->GetHitSoundIndex(Place(c.szTarget, 1500, 1500)), c.nSound) << c.szTarget;
    EXPECT_EQ(arrow->GetHitSoundIndex(nullptr), -1);
}

// The frame draws a flying missile where it is, facing its flight; an attached missile at its target's
// point; a missile that waits after its hit (its impact sounding) not at all.
TEST_F(MissileTest, AMissileIsDrawnAlongItsFlightAtItsTargetWhenAttachedAndNotAfterItsHit)
{
    CStoreable* pTarget = Place("Knight", 1500, 1000);
    CRef<CMissile> arrow = Launch(ArrowBlock(), {1000, 1000, GROUND + 100}, pTarget);
    arrow->GetEntityHolder().Finish();
    c_ENTITY* pEntity = arrow->GetEntityHolder().GetFinishedEntity();
    ASSERT_NE(pEntity, nullptr);
    CSPoint3D at;
    // The return value tells whether the missile is drawn at all. The call comes before the
    // rotation is read, because the placement also turns the entity.
    ASSERT_TRUE(arrow->GetEntityPlacement(at));
    EXPECT_EQ(at.x, arrow->GetPosition().x);
    // Directions count 256 to a full turn, so a value times pi / 128 is the angle in radians: yaw
    // 64 gives about 1.571.
    EXPECT_FLOAT_EQ(pEntity->m_vRotation.x, float(arrow->GetYaw()) * 3.14159265f / 128.0f);
    EXPECT_FLOAT_EQ(pEntity->m_vRotation.y, float(arrow->GetDirection()[1]) * 3.14159265f / 128.0f);
    ASSERT_GT(FlyOut(*arrow, 20), 0) << "it struck";
    // The arrow is still in the level here, waiting for its sound, and yet it has no placement.
    ASSERT_TRUE(arrow->HasFlag(MISSILE_STATE_LINGER));
    EXPECT_FALSE(arrow->GetEntityPlacement(at));
    FlyOut(*arrow);

    SMissileParams attached = ArrowBlock();
    attached.m_nLaunchMode = MISSILE_LAUNCH_ATTACHED;
    attached.m_nLifetime = 50;
    CRef<CMissile> beam = Launch(attached, {1000, 1000, GROUND + 100}, pTarget);
    ASSERT_EQ(beam->GetFlightKind(), MISSILE_FLIGHT_ATTACHED);
    ASSERT_TRUE(beam->GetEntityPlacement(at));
    // The beam was launched from x 1000, but it is drawn at its target's point rather than at its
    // start.
    EXPECT_EQ(at.x, beam->GetTargetPos().x);
    EXPECT_EQ(at.y, beam->GetTargetPos().y);
    beam->RemoveFromLevel(1);
}

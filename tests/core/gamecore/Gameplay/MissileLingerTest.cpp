#include "gamecore/Gameplay/Missile.h"

#include <gtest/gtest.h>

#include <vector>

#include "MissileTestBase.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

namespace {

// A lingering missile of the launch mode: lifetime L, period T, radius R, depth D; it strikes without
// a rules script because of the always-hit flag.
SMissileParams LingerBlock(int32_t nMode, int32_t L, int32_t T, int32_t R, int32_t D = 0)
{
    SMissileParams block = ArrowBlock();
    block.m_nLaunchMode = nMode;
    block.m_nLifetime = L;
    block.m_nPeriod = T;
    block.m_nAreaRadius = R;
    block.m_nAreaDepth = D;
    return block;
}

} // namespace

class MissileLingerTest : public CMissileTestBase {
protected:
    // Hits delivered by the missile over its turns until it ends (at most nLimit turns), with the turn
    // of each hit.
    // The world's turns run the missile (and keep the turn count the ring stamps with).
    std::vector<int> HitTurns(CMissile& missile, int nLimit = 100)
    {
        std::vector<int> arrTurns;
        for (int nTurn = 1; nTurn <= nLimit && missile.HasFlag(OBJECT_FLAG_LINKED); ++nTurn) {
            const int64_t nBefore = CMissile::GetHitCount();
            m_level.UpdateTurn();
            for (int64_t n = nBefore; n < CMissile::GetHitCount(); ++n)
                arrTurns.push_back(nTurn);
        }
        return arrTurns;
    }
};

TEST_F(MissileLingerTest, EachLaunchModeSitsOnTheTargetPointWithItsFlightKind)
{
    const struct Case {
        int32_t nMode;
        int8_t nKind;
    } cases[] = {{MISSILE_LAUNCH_AURA, MISSILE_FLIGHT_AURA},       {MISSILE_LAUNCH_ATTACHED, MISSILE_FLIGHT_ATTACHED},
                 {MISSILE_LAUNCH_CHAIN, MISSILE_FLIGHT_CHAIN},     {MISSILE_LAUNCH_PULSE, MISSILE_FLIGHT_PULSE},
                 {MISSILE_LAUNCH_PUSH_WAVE, MISSILE_FLIGHT_PUSH_WAVE}, {MISSILE_LAUNCH_RING, MISSILE_FLIGHT_RING},
                 {MISSILE_LAUNCH_BURST, MISSILE_FLIGHT_BURST},     {MISSILE_LAUNCH_ANIMATED, MISSILE_FLIGHT_ANIMATED},
                 {MISSILE_LAUNCH_SWEEP, MISSILE_FLIGHT_SWEEP}};
    for (const Case& c : cases) {
        CRef<CMissile> missile = Launch(LingerBlock(c.nMode, 20, 5, 300), {1500, 1500, GROUND + 500});
        EXPECT_EQ(missile->GetFlightKind(), c.nKind) << c.nMode;
        EXPECT_TRUE(missile->HasFlag(OBJECT_FLAG_LINKED)) << c.nMode;
        // The kinds that sit on a point stand on the ground there.
        if (c.nMode != MISSILE_LAUNCH_ATTACHED && c.nMode != MISSILE_LAUNCH_SWEEP) {
            EXPECT_EQ(missile->GetPosition().z, GROUND) << c.nMode;
        }
        missile->RemoveFromLevel(1);
    }
}

TEST_F(MissileLingerTest, ChainsPaceTheirStepsByLifetimeAndUnitCount)
{
    // Units within the radius of the target point, each struck once, T turns after it was armed.
    const struct Case {
        int nUnits;
        int32_t L;
        int16_t nLimit;
        int32_t nTurnsPerStep, nUnitsPerStep;
        size_t nKept;
    } cases[] = {{4, 10, 8, 2, 1, 4}, {7, 3, 8, 1, 3, 7}, {3, 10, 0, 10, 1, 1}};
    for (const Case& c : cases) {
        std::vector<CStoreable*> arrUnits;
        for (int i = 0; i < c.nUnits; ++i)
            arrUnits.push_back(Place("Knight", 1400 + 30 * i, 1500 + (i % 2) * 60));
        CRef<CMissile> chain(new CMissile);
        chain->GetRulesData().m_nChainLimit = c.nLimit;
        const SMissileParams block = LingerBlock(MISSILE_LAUNCH_CHAIN, c.L, 2, 400);
        chain->LaunchFromObject(reinterpret_cast<const int32_t*>(&block), Id("Arrow"), &m_level, nullptr, 0, nullptr,
                                {1500, 1500, GROUND}, {1500, 1500, GROUND}, EAST_FACING);
        EXPECT_EQ(chain->GetHitTargets().size(), c.nKept) << c.nUnits;
        EXPECT_EQ(chain->GetVelocity().x, c.nTurnsPerStep) << c.nUnits;
        EXPECT_EQ(chain->GetVelocity().z, c.nUnitsPerStep) << c.nUnits;
        EXPECT_EQ(chain->GetTravelled(), 2 + c.L + 2);
        EXPECT_EQ(HitTurns(*chain).size(), c.nKept) << "every kept unit is struck once";
        for (CStoreable* pUnit : arrUnits)
            pUnit->RemoveFromLevel(1);
    }
}

TEST_F(MissileLingerTest, PulsesStrikeTheAreaOrElseOnlyTheirTarget)
{
    CStoreable* pTarget = Place("Knight", 1500, 1500);
    Place("Knight", 1600, 1500);
    // With a radius both knights are struck every 4 turns, the first after 3; the target is not
    // struck on its own besides.
    CRef<CMissile> area = Launch(LingerBlock(MISSILE_LAUNCH_PULSE, 12, 4, 300), {1500, 1500, GROUND}, pTarget);
    EXPECT_EQ(HitTurns(*area), (std::vector<int>{3, 3, 7, 7, 11, 11}));
    CRef<CMissile> single = Launch(LingerBlock(MISSILE_LAUNCH_PULSE, 12, 4, 0), {1500, 1500, GROUND}, pTarget);
    EXPECT_EQ(HitTurns(*single), (std::vector<int>{3, 7, 11}));
}

TEST_F(MissileLingerTest, AnAuraStrikesOnceAfterItsPeriod)
{
    CStoreable* pTarget = Place("Knight", 1500, 1500);
    CRef<CMissile> aura = Launch(LingerBlock(MISSILE_LAUNCH_AURA, 10, 4, 0), {1500, 1500, GROUND}, pTarget);
    EXPECT_EQ(HitTurns(*aura), std::vector<int>{5});
    EXPECT_FALSE(aura->HasFlag(OBJECT_FLAG_LINKED)) << "gone after its lifetime";
}

TEST_F(MissileLingerTest, RingsStrikeTheirBandAndEachUnitOncePerPeriod)
{
    Place("Knight", 1500, 1500);  // the centre: outside a ring 100 deep
    Place("Knight", 1800, 1500);  // in the band
    // Strikes every 3 turns from the third, each unit again only 6 turns after its last strike.
    CRef<CMissile> ring = Launch(LingerBlock(MISSILE_LAUNCH_RING, 14, 6, 330, 100), {1500, 1500, GROUND});
    EXPECT_EQ(HitTurns(*ring), (std::vector<int>{3, 9}));
    // A ring as deep as its radius is a disc.
    CRef<CMissile> disc = Launch(LingerBlock(MISSILE_LAUNCH_RING, 4, 6, 330, 330), {1500, 1500, GROUND});
    EXPECT_EQ(HitTurns(*disc), (std::vector<int>{3, 3}));
}

TEST_F(MissileLingerTest, ASweepStrikesEveryUnitItPassesOnce)
{
    for (int x : {1300, 1700, 2100})
        Place("Knight", x, 1500);
    Place("Knight", 1700, 2500);  // far off the front's path
    CRef<CMissile> sweep = Launch(LingerBlock(MISSILE_LAUNCH_SWEEP, 0, 0, 200, 60), {1000, 1500, GROUND + 50});
    EXPECT_EQ(HitTurns(*sweep, 200).size(), 3u);
    EXPECT_FALSE(sweep->HasFlag(OBJECT_FLAG_LINKED)) << "it ends at the end of its range";
}

TEST_F(MissileLingerTest, APushWaveOrdersTheUnitsItStrikesAway)
{
    auto* pKnight = Place<CUnitBase>("Knight", 1500, 1560);
    const int64_t nOrders = GetExecutedOrderCount();
    CRef<CMissile> wave = Launch(LingerBlock(MISSILE_LAUNCH_PUSH_WAVE, 4, 10, 400, 200), {1500, 1500, GROUND});
    EXPECT_EQ(HitTurns(*wave), std::vector<int>{3});
    EXPECT_EQ(GetExecutedOrderCount(), nOrders + 1) << "one move order to the place behind";
    EXPECT_TRUE(pKnight->HasFlag(OBJECT_FLAG_ALIVE));
}

TEST_F(MissileLingerTest, ALingeringMissileRoundTripsItsCounters)
{
    CRef<CMissile> burst = Launch(LingerBlock(MISSILE_LAUNCH_BURST, 14, 6, 330), {1500, 1500, GROUND});
    HitTurns(*burst, 4);
    uint8_t* pData = nullptr;
    int nSize = 0;
    StoreAlone(*burst, pData, nSize);
    CRef<CMissile> loaded(new CMissile);
    EXPECT_TRUE(LoadAlone(*loaded, pData, nSize));
    ThreadFree(pData);
    EXPECT_EQ(loaded->GetFlightKind(), MISSILE_FLIGHT_BURST);
    EXPECT_EQ(loaded->GetTravelled(), burst->GetTravelled());
    EXPECT_EQ(loaded->GetVelocity().x, burst->GetVelocity().x);
    EXPECT_EQ(loaded->GetVelocity().y, burst->GetVelocity().y);
}

TEST_F(MissileLingerTest, ImpactDynamicsAppearOnlyInViewButAlwaysDrawTheirPick)
{
    // A missile that strikes at once (launch mode 0) with impact lists of a plain dynamic, "Smoke".
    FreeParameters();
    CParFileWriter writer;
    AddDemoWorldTemplates(writer);
    const int nGroup = writer.AddGroup();
    const auto nSmoke = static_cast<int32_t>(AddObjectTemplate(writer, nGroup, "Smoke", CLASS_ID_DYNAMIC, "Spark.prt", {}));
    AddObjectTemplate(writer, nGroup, "Firebolt", CLASS_ID_MISSILE, "Arrow.vdf", {{28, MISSILE_LAUNCH_INSTANT}},
                      {{MISSILE_WORD_TARGET_IMPACTS, {nSmoke, nSmoke}}, {MISSILE_WORD_GROUND_IMPACTS, {nSmoke}}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    ASSERT_EQ(Id("Smoke"), static_cast<uint32_t>(nSmoke));

    // A strike on the ground: the shooter's view decides.
    CStoreable* pShooter = Place("Signpost", 1000, 1500);
    for (const bool bInView : {false, true}) {
        pShooter->SetShownCountdown(bInView ? 5 : 0);
        const int nObjects = m_level.CountObjects();
        s_nGameRandomSeed = 11;
        DrawGameRandom();
        const int32_t nAfterOneDraw = s_nGameRandomSeed;
        s_nGameRandomSeed = 11;
        CRef<CMissile> bolt(new CMissile);
        bolt->LaunchFromObject(nullptr, Id("Firebolt"), &m_level, pShooter, 0, nullptr, {1500, 1500, GROUND},
                               {1000, 1500, GROUND}, EAST_FACING);
        EXPECT_EQ(s_nGameRandomSeed, nAfterOneDraw) << "one pick from the ground's list, seen or not";
        EXPECT_EQ(m_level.CountObjects(), nObjects + (bInView ? 1 : 0)) << bInView;
        EXPECT_FALSE(bolt->HasFlag(OBJECT_FLAG_LINKED)) << "a missile that strikes at once is never placed";
    }
}

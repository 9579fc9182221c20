/*
 * Flies bats one UpdateTurn at a time and checks the way they take as well as where they end.
 * Flyers are placed in the level, given an order such as FlyTo2D or LandAt, or just a height to
 * hold, and then stepped. The order has to come before the turns, since they work from the state
 * it sets. Horizontal distances are sums over the axes, so their limits are looser than
 * straight-line ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "FlyerTestLevel.h"
#include "gamecore/Gameplay/Movement/UnitFlyable.h"

class UnitFlightTest : public CFlyerLevelTest {};

TEST_F(UnitFlightTest, ALandedFlyerClimbsStraightUpThenCruisesToItsDestinationTheSameWayEveryTime)
{
    const uint8_t anGround[3] = {64, 0, 0};
    std::vector<CSPoint3D> arrTraces[2];
    for (std::vector<CSPoint3D>& arrTrace : arrTraces) {
        CUnitBase* pBat = PlaceBat(2000, 2000, 64);
        // A bat fresh from PlaceBat hovers, so it is set down at height 0 first; without this
        // there would be no take-off to watch.
        Flyer(pBat).PlaceAt({2000, 2000, GROUND}, anGround);
        ASSERT_EQ(Flyer(pBat).GetFlightState(), FLIGHT_LANDED);
        Flyer(pBat).FlyTo2D(5000, 2500);
        EXPECT_EQ(Flyer(pBat).GetFlightState(), FLIGHT_TAKING_OFF);
        // The take-off rises on the spot to 160 above the ground.
        int nClimb = 0;
        // The cap of 100 turns ends the loop even if the take-off never finishes; the state check
        // after it then fails.
        while (Flyer(pBat).GetFlightState() == FLIGHT_TAKING_OFF && nClimb < 100) {
            Flyer(pBat).UpdateTurn();
            EXPECT_EQ(pBat->GetPosition().x, 2000);
            EXPECT_EQ(pBat->GetPosition().y, 2000);
            ++nClimb;
        }
        EXPECT_NEAR(pBat->GetPosition().z, GROUND + 160, 2);
        EXPECT_EQ(Flyer(pBat).GetFlightState(), FLIGHT_FLYING);
        EXPECT_EQ(Flyer(pBat).GetTakeOffStep(), 8);
        arrTrace = Fly(pBat);
        EXPECT_EQ(Flyer(pBat).GetFlightState(), FLIGHT_HOVERING);
        const CSPoint3D& at = pBat->GetPosition();
        EXPECT_LT(std::abs(at.x - 5000) + std::abs(at.y - 2500), 32) << at.x << "," << at.y;
        // It flies inside its corridor: 192 to 2048 above the ground + 128.
        EXPECT_GE(at.z, GROUND + 128 + 192);
        EXPECT_LE(at.z, GROUND + 128 + 2048);
        for (size_t i = 1; i < arrTrace.size(); ++i) {
            const CSPoint3D& a = arrTrace[i - 1];
            const CSPoint3D& b = arrTrace[i];
            // A straight step of 48, the bat's speed, adds up to at most about 68 over two axes,
            // so 96 leaves room but still catches a leap.
            EXPECT_LE(std::abs(b.x - a.x) + std::abs(b.y - a.y), 2 * 48) << "turn " << i;
        }
        // The second round must start without the first bat, which would otherwise be a neighbour
        // to steer around.
        pBat->RemoveFromLevel(1);
    }
    // Stops here on unequal lengths, because the loop indexes both traces by the size of the
    // first.
    ASSERT_EQ(arrTraces[0].size(), arrTraces[1].size());
    for (size_t i = 0; i < arrTraces[0].size(); ++i) {
        EXPECT_EQ(arrTraces[0][i].x, arrTraces[1][i].x);
        EXPECT_EQ(arrTraces[0][i].y, arrTraces[1][i].y);
        EXPECT_EQ(arrTraces[0][i].z, arrTraces[1][i].z);
    }
}

TEST_F(UnitFlightTest, AHoveringFlyerOnlyTurnsDuringTheFirstTakeOffSteps)
{
    CUnitBase* pBat = PlaceBat(2000, 2000, 0);
    const CSPoint3D start = pBat->GetPosition();
    Flyer(pBat).FlyTo2D(6000, 2000);
    for (int i = 0; i < 4; ++i) {
        Flyer(pBat).UpdateTurn();
        EXPECT_EQ(pBat->GetPosition().x, start.x) << "turn " << i;
        EXPECT_EQ(pBat->GetPosition().y, start.y) << "turn " << i;
    }
    for (int i = 0; i < 6; ++i)
        Flyer(pBat).UpdateTurn();
    EXPECT_GT(pBat->GetPosition().x, start.x);
}

TEST_F(UnitFlightTest, TheCorridorPullsAHighFlyerDownAndPushesALowOneUp)
{
    CUnitBase* pHigh = PlaceBat(2000, 2000);
    CUnitBase* pLow = PlaceBat(5000, 5000);
    const uint8_t anDir[3] = {0, 0, 0};
    Flyer(pHigh).PlaceAt({2000, 2000, GROUND + 128 + 3000}, anDir);
    Flyer(pLow).PlaceAt({5000, 5000, GROUND + 200}, anDir);
    // Holding flyers give way to the correction a little at a time (their held point moves by 16).
    for (int i = 0; i < 400; ++i) {
        Flyer(pHigh).UpdateTurn();
        Flyer(pLow).UpdateTurn();
    }
    // It starts 3128 above the ground and only has to sink more than 300, not reach the corridor's
    // top at 2176.
    EXPECT_LT(pHigh->GetPosition().z, GROUND + 128 + 3000 - 300);
    // From 200 above the ground it must rise to at least 304, the corridor's floor of 320 less one
    // correction of 16.
    EXPECT_GE(pLow->GetPosition().z, GROUND + 128 + 192 - 16);
}

TEST_F(UnitFlightTest, ALandingFlyerSetsDownOnAFreePlaceAndStandsOnTheGround)
{
    CUnitBase* pBat = PlaceBat(3000, 3000);
    Flyer(pBat).LandAt(3500, 3200);
    EXPECT_TRUE(Flyer(pBat).GetFlyFlags() & FLY_FLAG_LANDING_CHOSEN);
    Fly(pBat, 3000);
    EXPECT_EQ(Flyer(pBat).GetFlightState(), FLIGHT_LANDED);
    EXPECT_TRUE(pBat->IsOnGround());
    const CSPoint3D& at = pBat->GetPosition();
    // The bat starts 500 + 200 = 700 away by this measure, so it must have flown towards the
    // point, though the free place may lie beside it.
    EXPECT_LT(std::abs(at.x - 3500) + std::abs(at.y - 3200), 400);
    EXPECT_NEAR(at.z, GROUND, 8);
}

TEST_F(UnitFlightTest, TwoFlyersSentToOnePointEndApartAndNeverPassThroughEachOther)
{
    CUnitBase* pA = PlaceBat(2000, 3000, 64);
    CUnitBase* pB = PlaceBat(2000, 3300, 64);
    Flyer(pA).FlyTo2D(6000, 3100);
    Flyer(pB).FlyTo2D(6000, 3100);
    int nClosest = 1 << 30;
    for (int i = 0; i < 1500; ++i) {
        // Both flyers take their turn before the distance is measured, A first.
        const int nA = Flyer(pA).UpdateTurn(), nB = Flyer(pB).UpdateTurn();
        const CSPoint3D& a = pA->GetPosition();
        const CSPoint3D& b = pB->GetPosition();
        if (i > 20)
            nClosest = std::min(nClosest, std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z));
        if (!nA && !nB)
            break;
    }
    EXPECT_GT(nClosest, 20);
}

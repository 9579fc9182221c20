/*
 * Checks the rules of the flying controller mostly one call at a time: which controller a unit
 * gets, when it counts as landed or arrived, its climbing speed, how it reacts to other flyers and
 * what it stores. Limits are tested by values on both sides of them. Flyers are moved straight to
 * the wanted spot with PlaceAt, so most tests need no turns at all. The storing test is the
 * exception: it flies some turns first, then compares the bytes of the original with those of the
 * copy read back.
 */
#include "gamecore/Gameplay/Movement/UnitFlyable.h"

#include <gtest/gtest.h>

#include "FlyerTestLevel.h"
#include "common/ArchiveBytes.h"
#include "core/gamecore/Gameplay/StoreableBytes.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"

namespace {

constexpr uint32_t SAVE_VERSION = 0x24015653;

// Writes the object to a temporary archive and returns a copy of the bytes, as the archive's own
// buffer ends with this function.
std::vector<uint8_t> StoredForm(CSObject* pObject)
{
    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) {
        archive.SetVersion(SAVE_VERSION);
        archive.WriteObjectRef(pObject);
    });
    return {bytes.Data(), bytes.Data() + bytes.Size()};
}

} // namespace

class UnitFlyableTest : public CFlyerLevelTest {};

TEST_F(UnitFlyableTest, AFlyingUnitGetsAFlyingControllerAndALandedOneWalks)
{
    CUnitBase* pBat = PlaceBat(4000, 4000);
    ASSERT_NE(dynamic_cast<CUnitFlyable*>(pBat->GetMoveCtrl()), nullptr);
    EXPECT_EQ(pBat->GetMoveMode(), 1);
    EXPECT_EQ(Flyer(pBat).GetFlightState(), FLIGHT_HOVERING);
    EXPECT_FALSE(pBat->IsOnGround());
    EXPECT_EQ(Flyer(pBat).GetSpeed(), 48);
    EXPECT_EQ(Flyer(pBat).GetTurnRate(), 1);

    // True brings the walking controller and move mode 0, false the flying one and mode 1.
    SetFlyingMode(*pBat, true);
    EXPECT_EQ(pBat->GetMoveMode(), 0);
    EXPECT_NE(dynamic_cast<CUnitLand*>(pBat->GetMoveCtrl()), nullptr);
    EXPECT_TRUE(pBat->IsOnGround());
    SetFlyingMode(*pBat, false);
    EXPECT_EQ(pBat->GetMoveMode(), 1);
}

TEST_F(UnitFlyableTest, PlacingDecidesLandedOrHoveringAtThirtyTwoAboveTheSurface)
{
    CUnitBase* pBat = PlaceBat(4000, 4000);
    const uint8_t anDir[3] = {0, 0, 0};
    Flyer(pBat).PlaceAt({4000, 4000, GROUND + 31}, anDir);
    EXPECT_EQ(Flyer(pBat).GetFlightState(), FLIGHT_LANDED);
    EXPECT_FALSE(Flyer(pBat).IsActive());
    Flyer(pBat).PlaceAt({4000, 4000, GROUND + 32}, anDir);
    EXPECT_EQ(Flyer(pBat).GetFlightState(), FLIGHT_HOVERING);
}

TEST_F(UnitFlyableTest, ConstructionAndRequestsKeepTheirNumbers)
{
    // A radius of 10 is raised to the least one, 32.
    EXPECT_EQ(CUnitFlyable(10, 64, 16).GetRadius(), 32);
    const CUnitFlyable quick(40, 64, 16);
    struct Case {
        int32_t nHeight, nSpeed;
    };
    // A quarter of the speed at no height, rising evenly to the full speed at 384.
    for (const Case c : {Case{100, 28}, Case{0, 16}, Case{192, 40}, Case{383, 63}, Case{384, 64}, Case{5000, 64}})
        EXPECT_EQ(quick.GetVerticalSpeed(c.nHeight), c.nSpeed) << c.nHeight;
    // Even a speed of 0 gives 1 here, not a standstill.
    EXPECT_EQ(CUnitFlyable(40, 0, 16).GetVerticalSpeed(0), 1);

    // A cruise height is 640 above the ground of the destination.
    CUnitBase* pBat = PlaceBat(4000, 4000);
    Flyer(pBat).FlyTo2D(6000, 5000);
    EXPECT_EQ(Flyer(pBat).GetDestination().z, GROUND + 640);
    EXPECT_TRUE(Flyer(pBat).GetFlyFlags() & FLY_FLAG_MOVE_2D);
    EXPECT_TRUE(Flyer(pBat).IsMoving());
    Flyer(pBat).Halt();
    EXPECT_EQ(Flyer(pBat).GetFlightState(), FLIGHT_HOVERING);
    EXPECT_FALSE(Flyer(pBat).IsActive());
}

TEST_F(UnitFlyableTest, AFlyerTravelsUntilItIsWithinSixteenOfItsDestination)
{
    CUnitBase* pBat = PlaceBat(4000, 4000);
    Flyer(pBat).FlyTo2D(6000, 5000);
    EXPECT_EQ(Flyer(pBat).IsTravelling(), 1);
    EXPECT_EQ(Flyer(pBat).HasArrived(), 0);
    // Kept as a copy, because the loop gives new orders to the same flyer and every case must
    // measure from the same point.
    const CSPoint3D dest = Flyer(pBat).GetDestination();
    const uint8_t anDir[3] = {0, 0, 0};
    struct Case {
        int32_t dx, dz;
        int bArrived;
    };
    // Sixteen away on one axis has arrived and seventeen has not. The last case is within 16 on
    // each axis but not in total: 12 and 12 make about 17 in a straight line, so the axes are not
    // judged separately.
    for (const Case c : {Case{16, 0, 1}, Case{17, 0, 0}, Case{0, -16, 1}, Case{12, 12, 0}}) {
        Flyer(pBat).PlaceAt({dest.x + c.dx, dest.y, dest.z + c.dz}, anDir);
        // The order is given again after each placement, so that both queries are answered for a
        // flyer with a destination at the new spot.
        Flyer(pBat).FlyTo3D(dest.x, dest.y, dest.z);
        EXPECT_EQ(Flyer(pBat).HasArrived(), c.bArrived) << c.dx << "," << c.dz;
        EXPECT_EQ(Flyer(pBat).IsTravelling(), Flyer(pBat).IsMoving() && !c.bArrived) << c.dx << "," << c.dz;
    }
}

TEST_F(UnitFlyableTest, FlyersPushOnlyWhenCloserThanTheirRadiiAndReplanUnderOthers)
{
    // Bats without mesh boxes have the least radius, 32; two of them reach 64.
    CUnitBase* pLow = PlaceBat(4000, 4000);
    CUnitBase* pHigh = PlaceBat(4000, 4100);
    const uint8_t anDir[3] = {0, 0, 0};
    Flyer(pLow).PlaceAt({4000, 4000, 1000}, anDir);
    Flyer(pHigh).PlaceAt({4000, 4070, 1000}, anDir);
    CSPoint3D push = {0, 0, 0};
    // At 70 apart, beyond the reach of 64, the call reports no push and leaves the vector at zero.
    EXPECT_FALSE(Flyer(pLow).FlyerRepulsion(Flyer(pHigh), push));
    EXPECT_EQ(push.y, 0);
    // 70 apart is within 32 + 32 + 128: the lower (or level) flyer must work its steering out again.
    const uint8_t anHold[3] = {0, 0, 0};
    // Ten lower than the other flyer, so the two calls below have clearly different answers: only
    // the lower one has to replan.
    Flyer(pLow).PlaceAt({4000, 4000, 990}, anHold);
    Flyer(pLow).CheckFlyerProximity(Flyer(pHigh));
    EXPECT_TRUE(Flyer(pLow).MustReplan());
    Flyer(pHigh).CheckFlyerProximity(Flyer(pLow));
    EXPECT_FALSE(Flyer(pHigh).MustReplan());

    Flyer(pHigh).PlaceAt({4000, 4040, 990}, anDir);
    EXPECT_TRUE(Flyer(pLow).FlyerRepulsion(Flyer(pHigh), push));
    // Now 40 apart, the other flyer lies towards greater y, so the push points to smaller y. Both
    // share the same x, which leaves that part zero.
    EXPECT_LT(push.y, 0);
    EXPECT_EQ(push.x, 0);
}

TEST_F(UnitFlyableTest, AStoredFlyerReadsBackWithEveryField)
{
    CUnitBase* pBat = PlaceBat(4000, 4000, 32);
    Flyer(pBat).FlyTo2D(7000, 6000);
    // Twelve turns take the bat into its flight, so that position, velocity and take-off step have
    // had time to leave their starting values before they are stored.
    for (int i = 0; i < 12; ++i)
        Flyer(pBat).UpdateTurn();
    const std::vector<uint8_t> arrFirst = StoredForm(pBat->GetMoveCtrl());

    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) {
        archive.SetVersion(SAVE_VERSION);
        archive.WriteObjectRef(pBat->GetMoveCtrl());
    });
    CSObject* pObject = nullptr;
    bytes.Read([&](CSArchive& archive) {
        // The reader is given the version the writer used before anything is read, so both sides
        // agree on the layout.
        archive.SetVersion(SAVE_VERSION);
        archive.ReadObjectRef(pObject, CUnitFlyable::CLASS_ID);
        EXPECT_TRUE(archive.IsOk());
    });
    auto* pLoaded = dynamic_cast<CUnitFlyable*>(pObject);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetFlightState(), Flyer(pBat).GetFlightState());
    EXPECT_EQ(pLoaded->GetControllerPosition().x, Flyer(pBat).GetControllerPosition().x);
    EXPECT_EQ(pLoaded->GetVelocity().y, Flyer(pBat).GetVelocity().y);
    EXPECT_EQ(pLoaded->GetTakeOffStep(), Flyer(pBat).GetTakeOffStep());
    const std::vector<uint8_t> arrSecond = StoredForm(pLoaded);
    // The owner's own record differs (read without its level); the controller's part is the tail.
    ASSERT_GE(arrSecond.size(), 7u + 30 * 4 + 1 + 12 * 4);
    // The last 7 + 120 + 1 + 48 = 176 bytes are compared. The size check comes first because
    // stepping back from the end past the beginning of a vector is undefined.
    const size_t nTail = 7 + 30 * 4 + 1 + 12 * 4;
    EXPECT_EQ(std::vector<uint8_t>(arrFirst.end() - nTail, arrFirst.end()),
              std::vector<uint8_t>(arrSecond.end() - nTail, arrSecond.end()));
    // Reading made a second owner along with the controller. It is fetched while the controller
    // still exists, the two are unlinked, and then each is released by hand.
    CUnitBase* pOwner = pLoaded->GetOwner();
    pOwner->SetMoveCtrl(nullptr);
    ReleaseReadLevel(*pOwner);
    pLoaded->Release();
    pOwner->Release();
}

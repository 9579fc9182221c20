/*
 * Checks that one house's ceiling plane at most is kept: a CreateObjectBlockingPlane call drops
 * the previous plane and adds a new one only for an object with a number, under which it is then
 * found.
 */
#include "gamecore/Gameplay/Movement/HouseCeilingPlane.h"

#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicsDynamicElements.h"

class HouseCeilingPlaneTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        ASSERT_EQ(PhysicsInit(), 1);
    }
    void TearDown() override
    {
        PhysicsShutdown();
        CLoadedLevelTest::TearDown();
    }
};

TEST_F(HouseCeilingPlaneTest, EnteringAnotherHouseReplacesThePlaneAndLeavingRemovesIt)
{
    CStoreable* pFirst = Place("House", 1000, 1000, GROUND + 64);
    CStoreable* pSecond = Place("House", 3000, 1000);
    pFirst->SetObjectNumber(31);
    pSecond->SetObjectNumber(32);

    CreateObjectBlockingPlane(pFirst);
    ASSERT_EQ(GetDynamicElementCount(), 1);
    const auto* pPlane = dynamic_cast<const CPhysicsBlockingPlane*>(FindElement(31));
    ASSERT_TRUE(pPlane);
    EXPECT_TRUE(pPlane->IsBuilt());
    // The distance counts from GROUND in physics units: 64 world units up gives 10.
    EXPECT_FLOAT_EQ(pPlane->GetPlane().fDistance, 64 * 0.15625f) << "the house's height, no ceiling set";

    CreateObjectBlockingPlane(pSecond);
    ASSERT_EQ(GetDynamicElementCount(), 1);
    EXPECT_TRUE(HasElement(32));

    // The plane made under number 32 still has to go, although its house no longer carries that
    // number.
    pSecond->SetObjectNumber(0);
    CreateObjectBlockingPlane(pSecond);
    EXPECT_EQ(GetDynamicElementCount(), 0) << "an object without an id gets no plane";
    // The first house gets its plane back, so that the null call has something to remove.
    CreateObjectBlockingPlane(pFirst);
    CreateObjectBlockingPlane(nullptr);
    EXPECT_EQ(GetDynamicElementCount(), 0);
}

#include "physiclib/Wraper/PhysicsDynamicElements.h"

#include <gtest/gtest.h>

#include "PhysicsCharacterTestWorld.h"

class PhysicsBlockingPlaneTest : public CPhysicsCharacterWorldTest {
protected:
    // Lifts the hero's controller straight up from the ground; the height of its centre afterwards.
    float RiseBy(float fHeight)
    {
        PlaceHero(0, 0, REST_Z);
        const float afUp[3] = {0, 0, fHeight};
        m_pHero->GetController()->Move(afUp, 0);
        return HeroZ();
    }
};

TEST_F(PhysicsBlockingPlaneTest, ACeilingStopsTheHeroUnderItWhileItBlocks)
{
    SBlockingPlaneRecord plane;
    plane.fDistance = 30;
    auto* pPlane = new CPhysicsBlockingPlane(12, plane);
    AddElement(pPlane);
    ASSERT_TRUE(pPlane->IsBuilt());
    EXPECT_EQ(pPlane->GetKind(), PHYSICAL_KIND_BLOCKING_PLANE);
    EXPECT_STREQ(pPlane->GetUserData(), "House_Ceil_BlockingPlane");
    EXPECT_EQ(pPlane->GetState(), 1);
    // The capsule's top (centre + 4.25 + 3.5) stays under the plane's height.
    EXPECT_LT(RiseBy(40) + 7.75f, 30.01f);

    pPlane->SetState(0);
    EXPECT_GT(RiseBy(40), 40) << "a passable plane lets the hero through";
    pPlane->SetState(1);
    EXPECT_LT(RiseBy(40) + 7.75f, 30.01f);
}

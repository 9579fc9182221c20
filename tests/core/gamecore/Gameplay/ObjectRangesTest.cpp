/*
 * Checks the range, range band and cone tests between a point and an object, and the point where
 * effects appear on an object. The fixture adds demo mesh params to the world params, because
 * heights and hit points come from the mesh bound to a template. Object then places such a
 * template at (1000, 1000, 0), and the range tests report the measured distance through an out
 * parameter.
 */
#include "gamecore/Gameplay/ObjectRanges.h"

#include <gtest/gtest.h>

#include "WorldTestParams.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "tools/lib/MeshParamsWriter.h"

class ObjectRangesTest : public CWorldParamsTest {
protected:
    void SetUp() override
    {
        // The world params come first and the meshes are added to them; TearDown undoes the two in
        // reverse order.
        CWorldParamsTest::SetUp();
        AddDemoMeshParams(GetMeshParamsStore());
    }
    void TearDown() override
    {
        FreeMeshParams();
        CWorldParamsTest::TearDown();
    }

    // A storeable with the params (and so the mesh) of a template, standing at (1000, 1000, 0).
    CRef<CStoreable> Object(const char* szParams, uint8_t nYaw = 0)
    {
        CRef<CStoreable> object(new CStoreable);
        object->BindParams(Id(szParams));
        const uint8_t anDir[3] = {nYaw, 0, 0};
        object->SetPosition({1000, 1000, 0}, anDir);
        return object;
    }
};

TEST_F(ObjectRangesTest, TallObjectsAreMeasuredAtTheirMiddleToo)
{
    CRef<CStoreable> knight = Object("Knight");
    EXPECT_EQ(knight->GetMeshHeight(), 180);
    int nDistance = -1;
    // The point lies at half of the knight's 180, so the distance is 0 although the feet are 90
    // below.
    EXPECT_TRUE(IsPointInRange3D({1000, 1000, 90}, 1, nDistance, *knight));
    EXPECT_EQ(nDistance, 0);

    CRef<CStoreable> crate = Object("Crate");
    // The crate is measured from its base only, giving 32. The outer limit is exclusive, so 32 is
    // not within 32, while the lower limit of a band is inclusive. The distance is written even
    // when the answer is false.
    EXPECT_FALSE(IsPointInRange3D({1000, 1000, 32}, 32, nDistance, *crate));
    EXPECT_EQ(nDistance, 32);
    EXPECT_TRUE(IsPointInRangeBand3D({1000, 1000, 32}, 32, 33, nDistance, *crate));
    EXPECT_FALSE(IsPointInRangeBand3D({1000, 1000, 32}, 0, 32, nDistance, *crate));
}

TEST_F(ObjectRangesTest, EffectPositionFollowsTheHitPointAndTheYaw)
{
    CSPoint3D out{};
    Object("Knight")->GetEffectPosition(out);
    // The knight's hit point lies 10 ahead and 120 up. Yaw 0 faces +y, and yaw 64, a quarter turn,
    // moves the same 10 onto x.
    EXPECT_EQ(out.x, 1000);
    EXPECT_EQ(out.y, 1010);
    EXPECT_EQ(out.z, 120);
    Object("Knight", 64)->GetEffectPosition(out);
    EXPECT_EQ(out.x, 1010);
    EXPECT_EQ(out.y, 1000);
    // No hit point: half the height.
    Object("Crate")->GetEffectPosition(out);
    EXPECT_EQ(out.z, 32);
}

TEST_F(ObjectRangesTest, ConesByHalfAngle)
{
    CRef<CStoreable> crate = Object("Crate");
    int nDistance = 0;
    // Straight along +y from the crate is direction 0; along -y direction 128.
    EXPECT_TRUE(IsPointInCone(*crate, {1000, 1300, 0}, 500, 0, 0, nDistance));
    // The point is about 13 of 256 direction steps off the axis: outside a half angle of 0, inside
    // one of 127.
    EXPECT_FALSE(IsPointInCone(*crate, {1100, 1300, 0}, 500, 0, 0, nDistance));
    EXPECT_TRUE(IsPointInCone(*crate, {1100, 1300, 0}, 500, 0, 127, nDistance));
    // Straight behind is 128 steps off, so only a half angle of 128 takes in the full circle.
    EXPECT_FALSE(IsPointInCone(*crate, {1000, 700, 0}, 500, 0, 127, nDistance));
    EXPECT_TRUE(IsPointInCone(*crate, {1000, 700, 0}, 500, 0, 128, nDistance));
    EXPECT_FALSE(IsPointInCone(*crate, {1000, 1600, 0}, 500, 0, 0, nDistance));
    EXPECT_EQ(nDistance, 600);
}

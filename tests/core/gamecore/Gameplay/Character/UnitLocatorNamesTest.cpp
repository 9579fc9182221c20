// The locator names the units' model records add to the engine's table.
#include "gamecore/Gameplay/Character/UnitLocatorNames.h"

#include "3dengineex/MeshManager/LocatorNames.h"
#include "core/gamecore/Gameplay/WorldTestParams.h"

#include <gtest/gtest.h>

class UnitLocatorNamesTest : public CWorldParamsTest {
protected:
    void SetUp() override
    {
        CWorldParamsTest::SetUp();
        ResetKnownLocatorNames();
        ResetUnitLocatorNamesCollected();
    }
    void TearDown() override
    {
        ResetKnownLocatorNames();
        ResetUnitLocatorNamesCollected();
        CWorldParamsTest::TearDown();
    }
};

TEST_F(UnitLocatorNamesTest, ASharedRecordAddsItsNewNamesOnce)
{
    // Knights, duellists and the hero share "HumanLocators": "Hips", "HIPS" and "Belt".
    const int nBuiltIn = GetKnownLocatorCount();
    EXPECT_FALSE(IsKnownLocatorName("Belt"));
    CollectUnitLocatorNames();
    EXPECT_EQ(GetKnownLocatorCount(), nBuiltIn + 1);
    EXPECT_TRUE(IsKnownLocatorName("Belt"));
    // "HIPS" was seen as "Hips" (without case) and not added; the lookup keeps case.
    EXPECT_FALSE(IsKnownLocatorName("HIPS"));
    EXPECT_TRUE(IsKnownLocatorName("Hips"));
    CollectUnitLocatorNames();
    EXPECT_EQ(GetKnownLocatorCount(), nBuiltIn + 1);
}

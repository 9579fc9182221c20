/*
 * Drives the terrain fragment list and the ground slide factors through console lines, then reads
 * the outcome back from the shared manager. No level files exist here, so only names, order and
 * count of the held records are checked, not their ground.
 */
#include "physiclib/Wraper/TerrainSoupConsole.h"

#include <gtest/gtest.h>

#include "PhysicsCharacterTestWorld.h"
#include "enginecore/Misc/Console.h"
#include "physiclib/Wraper/TerrainSoupFragment.h"
#include "physiclib/Wraper/TerrainSoupManager.h"
#include "tests/common/ErrorCapture.h"

namespace {

class TerrainSoupConsoleTest : public CPhysicsCharacterWorldTest {
protected:
    // The manager is a single shared instance, so its records are dropped here, while the physics
    // world still exists; the base class shuts that down next.
    void TearDown() override
    {
        Soup().Clear();
        CPhysicsCharacterWorldTest::TearDown();
    }
    static CTerrainSoupManager& Soup() { return CTerrainSoupManager::GetInstance(); }
    static std::vector<std::string> HeldNames()
    {
        std::vector<std::string> arrNames;
        for (int i = 0; i < Soup().GetFragmentCount(); ++i)
            arrNames.push_back(Soup().GetFragment(i).GetName());
        return arrNames;
    }
};

} // namespace

TEST_F(TerrainSoupConsoleTest, FragmentsAreLoadedByHandAndDroppedByTheMarkInTheirNames)
{
    // Without files every load fails with a report, but its record stays held under its name.
    CErrorCapture errors;
    // Column and row become two digits each: 12 and 3 give Gone_1203. The newest record stands
    // first in the list.
    for (const char* szLine : {"Physics.LoadTerrainFragment Gone 12 3", "Physics.LoadTerrainFragment Gone 2 3",
                               "Physics.LoadTerrainFragment Gone 14 0", "Physics.LoadTerrainFragment Gone"})
        GetConsole().Execute(szLine, false, false);
    EXPECT_TRUE(errors.Contains("expected a level name, a column and a row")) << "a short argument is refused";
    ASSERT_EQ(HeldNames(), (std::vector<std::string>{"Gone_1400", "Gone_0203", "Gone_1203"}));

    // The mark "_1" fits Gone_1400 and Gone_1203, whose columns begin with 1, but not Gone_0203.
    EXPECT_EQ(DropMarkedTerrainFragments("_1", true), 2);
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"Gone_0203"}));
    // Here the mark is the tail of the command's own name, and the records without it go.
    GetConsole().Execute("Physics.DropTerrainFragmentsNotNamed_1", false, false);
    EXPECT_EQ(Soup().GetFragmentCount(), 0);

    GetConsole().Execute("Physics.LoadTerrainFragment Gone 1 1", false, false);
    Soup().SetCurrentLevel("Gone");
    GetConsole().Execute("Physics.ClearTerrainSoup", false, false);
    EXPECT_EQ(Soup().GetFragmentCount(), 0);
    EXPECT_EQ(Soup().GetCurrentLevel(), "");
}

TEST_F(TerrainSoupConsoleTest, AGroundSlideFactorIsSetOnlyForAKnownKindAndAValueOfZeroOrMore)
{
    // Kept to be written back at the end, as the factor is not part of the fixture.
    const float fOld = GetGroundSlideFactor(3);
    // The rows build on each other: the refused -1 and the refused kind 11 must leave the 2.5 of
    // the first row, so their order matters.
    struct Case {
        const char* szLine;
        float fExpected;
    } const aCases[] = {{"Physics.SetGroundSlideFactor 3 2.5", 2.5f},
                        {"Physics.SetGroundSlideFactor 3 -1", 2.5f},
                        {"Physics.SetGroundSlideFactor 11 4", 2.5f},
                        {"Physics.SetGroundSlideFactor 3 0", 0.0f}};
    CErrorCapture errors;
    for (const Case& c : aCases) {
        GetConsole().Execute(c.szLine, false, false);
        EXPECT_FLOAT_EQ(GetGroundSlideFactor(3), c.fExpected) << c.szLine;
    }
    EXPECT_EQ(GetGroundSlideFactor(11), 0.0f);
    SetGroundSlideFactor(3, fOld);
}

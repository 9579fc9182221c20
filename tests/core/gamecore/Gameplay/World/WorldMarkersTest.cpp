// Level markers and object groups: the searches over the sorted markers, the script edits that need a
// known name, and the object a marker designates.
#include <gtest/gtest.h>

#include "../LoadedLevelTest.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/World/World.h"

namespace {

// Adds four markers to a loaded level. Each one lies at x = 100 * number and y = 0, so a position
// or a distance from the origin tells which marker was found.
class CWorldMarkersTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        // Names that differ only in case share one run, numbered 1 to 3; "Knight" is a params name.
        for (const auto& m : {std::pair{"gate", 2}, std::pair{"GATE", 3}, std::pair{"Gate", 1}, std::pair{"Knight", 5}}) {
            CLevelMarker marker(m.first, m.second);
            marker.m_nX = 100 * m.second;
            marker.m_nY = 0;
            // The numbers of the gate markers arrive as 2, 3, 1, so the sorted run the tests rely
            // on comes from this insertion and not from the order of the list.
            m_level.GetMarkers().InsertSorted(marker);
        }
    }
};

TEST_F(CWorldMarkersTest, NamesMatchWithoutCaseAndRunsAreSortedByNumber)
{
    for (const char* szName : {"gate", "GATE", "Gate"}) {
        EXPECT_EQ(m_level.CountMarkers(szName), 3) << szName;
        // The last argument chooses the end of the run: true gives the last marker of the name,
        // here number 3.
        const int nLast = m_level.FindMarker(szName, 0, true);
        ASSERT_GE(nLast, 0);
        EXPECT_EQ(m_level.GetMarkers()[nLast].m_nNumber, 3);
        CArray<int32_t> arrNumbers;
        m_level.GetMarkersByName(arrNumbers, szName);
        ASSERT_EQ(arrNumbers.GetSize(), 3);
        EXPECT_EQ(arrNumbers[0], 1);
        EXPECT_EQ(arrNumbers[2], 3);
    }
    EXPECT_EQ(m_level.CountMarkers(nullptr), 0);
    EXPECT_EQ(m_level.FindMarkerExact("Gate", 4), -1);
    // The run of a name is contiguous, so a start one past its last marker has no further match,
    // although other names may follow there.
    EXPECT_EQ(m_level.FindMarker("Gate", m_level.FindMarker("Gate", 0, true) + 1, false), -1)
        << "a start past the run finds nothing";
    CSPoint3D position;
    uint8_t nDirection = 0;
    ASSERT_TRUE(m_level.GetMarkerPosition("gATe", 2, position, nDirection));
    EXPECT_EQ(position.x, 200);
}

TEST_F(CWorldMarkersTest, RangeCountsExcludeTheRadiusAndRangeSearchesIncludeIt)
{
    // The gates lie at 100, 200 and 300, and only the first is nearer than 200.
    EXPECT_EQ(m_level.CountMarkersInRange("Gate", 0, 0, 200), 1) << "the marker at 200 lies on the radius";
    CArray<CSStringA> arrNames, arrOutNames;
    CArray<int32_t> arrOutNumbers;
    arrNames.Add(CSStringA("Gate"));
    arrNames.Add(CSStringA("Knight"));
    m_level.FindMarkersInNamesInRange(arrNames, 0, 0, 200, arrOutNames, arrOutNumbers, true);
    ASSERT_EQ(arrOutNumbers.GetSize(), 2);
    EXPECT_EQ(arrOutNumbers[0], 1);
    EXPECT_EQ(arrOutNumbers[1], 2);
    // This radius takes in the three gates and the knight, which lies exactly at 500. They are
    // added to the two results already in the arrays.
    m_level.FindMarkersInNamesInRange(arrNames, 0, 0, 500, arrOutNames, arrOutNumbers, false);
    EXPECT_EQ(arrOutNumbers.GetSize(), 2 + 4) << "without clear the results are appended";
}

TEST_F(CWorldMarkersTest, ScriptEditsNeedAKnownNameAndAddNoSecondMarker)
{
    // The marker keeps its x of 500 = 100 * 5 and does not take the 1 passed here.
    m_level.AddMarker("Knight", 5, {1, 2, 3}, 9, "again");
    EXPECT_EQ(m_level.CountMarkers("Knight"), 1) << "an existing (name, number) changes nothing";
    EXPECT_EQ(m_level.GetMarkers()[m_level.FindMarkerExact("Knight", 5)].m_nX, 500);
    m_level.AddMarker("NoSuchThing", 1, {1, 2, 3}, 0, nullptr);
    EXPECT_EQ(m_level.CountMarkers("NoSuchThing"), 0) << "a name the parameters do not know adds nothing";
    // The marker exists, but its name is not in the parameters, so the edit is refused and x stays
    // 100.
    m_level.SetMarkerXY("Gate", 1, 7, 7);
    EXPECT_EQ(m_level.GetMarkers()[m_level.FindMarkerExact("Gate", 1)].m_nX, 100) << "not a params name";

    // Knight 2 sorts before the existing knight 5, and the lookups below must find each of them by
    // its own number.
    m_level.AddMarker("Knight", 2, {10, 20, 30}, 64, nullptr);
    m_level.SetMarkerPlacement("Knight", 2, {11, 21, 31}, 65);
    CSPoint3D position;
    uint8_t nDirection = 0;
    ASSERT_TRUE(m_level.GetMarkerPosition("Knight", 2, position, nDirection));
    EXPECT_EQ(position.z, 31);
    EXPECT_EQ(nDirection, 65);

    // Takes a marker from the middle of the run, which leaves 1 and 3.
    m_level.RemoveMarker("Gate", 2);
    EXPECT_EQ(m_level.CountMarkers("Gate"), 2);
    EXPECT_GE(m_level.FindMarkerExact("Gate", 3), 0) << "the rest stays sorted and searchable";
    EXPECT_GE(m_level.FindMarkerExact("Knight", 5), 0);
}

TEST_F(CWorldMarkersTest, AMarkerFindsTheNumberedObjectInItsCellOrThroughItsGroup)
{
    // Doors are their own group in the demo parameters.
    CLevelMarker marker("Door", 4);
    marker.m_nX = 1500;
    marker.m_nY = 1500;
    m_level.GetMarkers().InsertSorted(marker);
    // Lies in the marker's neighbourhood but carries number 3, so being close is not enough.
    CStoreable* pOther = Place("Door", 1500, 1600);
    pOther->SetGroupIndex(3);
    EXPECT_EQ(m_level.FindObjectsByMarkerName("Door", 4), nullptr) << "another number does not answer";
    // Stands 50 units off the marker on both axes: the object has to share the cell, not the exact
    // position.
    CStoreable* pDoor = Place("Door", 1450, 1450);
    pDoor->SetGroupIndex(4);
    EXPECT_EQ(m_level.FindObjectsByMarkerName("Door", 4), pDoor);
    EXPECT_EQ(m_level.FindObjectsByMarkerName("Door", 5), nullptr) << "no marker (Door, 5)";

    // A grouped object away from the marker's cell is found through its group.
    pDoor->SetGroupIndex(-1);
    CStoreable* pFar = Place("Door", 3500, 3500);
    pFar->SetGroupIndex(4);
    // The group lookup goes through this registration, and the number is set before it.
    m_level.AddNumberedObject(pFar);
    EXPECT_EQ(m_level.FindObjectsByMarkerName("Door", 4), pFar);
    // The far door still exists and still has number 4, but once it is out of the group neither
    // way of searching reaches it.
    m_level.RemoveNumberedObject(pFar);
    EXPECT_EQ(m_level.FindObjectsByMarkerName("Door", 4), nullptr);
}

} // namespace

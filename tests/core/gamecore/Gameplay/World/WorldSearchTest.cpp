#include "gamecore/Gameplay/World/WorldSearch.h"

#include <gtest/gtest.h>

#include "../LoadedLevelTest.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/TargetFilter.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/GamePlayers.h"

#include <vector>

class WorldSearchTest : public CLoadedLevelTest {
protected:
    void TearDown() override
    {
        ClearSearchResults();
        CLoadedLevelTest::TearDown();
    }
    // The default unit filter: every full unit, living, on the ground or in the air.
    int CountUnits(int x, int y, int nRadius, bool bStopAtFirst = false)
    {
        return FindObjectsInRadius(m_level, x, y, nRadius, TARGET_FILTER_DEFAULT, 0, nullptr, bStopAtFirst);
    }
};

TEST_F(WorldSearchTest, CellRangeRoundsTheRadiusUpAndClampsToTheGrid)
{
    struct Case {
        int x, y, nRadius;
        SCellRange expected;
    } const cases[] = {
        {1500, 1500, 1, {0, 2, 0, 2}},         // a radius of 1 still takes the 3 x 3 cells around
        {1500, 1500, 1024, {0, 2, 0, 2}},      // a whole cell widens by one cell, no more
        {1500, 1500, 1025, {0, 3, 0, 3}},      // one unit more: two cells (clamped at the edge)
        {3500, 100, 1024, {2, 3, 0, 1}},       // near the corner
        {-5000, -5000, 1024, {0, -4, 0, -4}},  // wholly outside: nothing
    };
    for (const Case& c : cases) {
        const SCellRange range = GetCellRangeAround(m_level, c.x, c.y, c.nRadius);
        EXPECT_EQ(range.nFirstX, c.expected.nFirstX) << c.x << "," << c.nRadius;
        EXPECT_EQ(range.nLastX, c.expected.nLastX) << c.x << "," << c.nRadius;
        EXPECT_EQ(range.nFirstY, c.expected.nFirstY) << c.y << "," << c.nRadius;
        EXPECT_EQ(range.nLastY, c.expected.nLastY) << c.y << "," << c.nRadius;
        EXPECT_EQ(range.IsEmpty(), c.x < 0) << c.x;
    }
}

TEST_F(WorldSearchTest, RadiusSearchCountsUnitsStrictlyInsideOnce)
{
    Place("Knight", 1000, 1000);
    Place("Knight", 1300, 1000); // 300 away, in the next cell
    Place("Signpost", 1010, 1000); // not a unit
    EXPECT_EQ(CountUnits(1000, 1000, 300), 1) << "a unit exactly at the radius is outside";
    EXPECT_EQ(CountUnits(1000, 1000, 301), 2);
    EXPECT_EQ(CountUnits(1000, 1000, 301, true), 1);
    // Planar distance max + min / 2: (200, 100) is 250 away.
    EXPECT_EQ(CountUnits(1200, 1100, 251), 2);
    EXPECT_EQ(CountUnits(1200, 1100, 250), 1);

    EXPECT_EQ(CollectObjectsInRadius(m_level, 1000, 1000, 400, TARGET_FILTER_DEFAULT, nullptr), 2);
    ASSERT_EQ(GetSearchResults().GetSize(), 2);
    EXPECT_EQ(GetSearchResults()[0]->GetPosition().x, 1000) << "cells in row-then-column order";
    EXPECT_EQ(GetSearchResults()[1]->GetPosition().x, 1300);
}

TEST_F(WorldSearchTest, TheUnitFilterDecides)
{
    auto* pDead = Place<CUnitBase>("Knight", 1000, 1000);
    pDead->SetFlags(pDead->GetFlags() & ~OBJECT_FLAG_ALIVE);
    auto* pParty = Place<CUnitBase>("Knight", 1100, 1000);
    pParty->GetPartyNums().AddSorted(7);
    EXPECT_EQ(CountUnits(1000, 1000, 500), 1);
    EXPECT_EQ(FindObjectsInRadius(m_level, 1000, 1000, 500, TARGET_FILTER_DEFAULT | TARGET_FILTER_DEAD, 0, nullptr, false), 2);
    EXPECT_EQ(FindObjectsInRadius(m_level, 1000, 1000, 500, TARGET_FILTER_DEAD, 0, nullptr, false), 0)
        << "the kind bits are needed without a params id";
    EXPECT_EQ(FindObjectsInRadius(m_level, 1000, 1000, 500, TARGET_FILTER_DEAD, Id("Knight"), nullptr, false), 1)
        << "a params id replaces the kind tests";

    // A viewer finds the units of its own parties only.
    auto* pViewer = Place<CUnitBase>("Knight", 3000, 3000);
    pViewer->GetPartyNums().AddSorted(7);
    EXPECT_EQ(FindObjectsInRadius(m_level, 1000, 1000, 500, TARGET_FILTER_DEFAULT, 0, pViewer, false), 1);
}

TEST_F(WorldSearchTest, TypeSearchTakesAnyClassAndTheWholeGridWhenTheRangeCoversIt)
{
    Place("Signpost", 100, 100);
    Place("Signpost", 3900, 3900);
    Place("Herb", 150, 100);
    // No unit stands anywhere: objects of other classes are found in cells without units all the same.
    EXPECT_EQ(CollectObjectsOfTypeInRadius(m_level, 100, 100, 200, Id("Signpost")), 1);
    // A range that reaches every cell takes every signpost, however far.
    EXPECT_EQ(CollectObjectsOfTypeInRadius(m_level, 2000, 2000, 2048, Id("Signpost")), 2);
    EXPECT_EQ(CollectObjectsOfTypeInRadius(m_level, 2000, 2000, 2048, 0), 0);
    EXPECT_EQ(GetSearchResults().GetSize(), 0);
}

TEST_F(WorldSearchTest, ReplacingKeepsPlaceAndDirectionAndEndsForEqualIds)
{
    Place("Signpost", 500, 500, GROUND, 32);
    Place("Signpost", 600, 500);
    Place("Signpost", 3000, 3000);
    EXPECT_EQ(ReplaceObjectsInRadius(m_level, 500, 500, 300, Id("Signpost"), Id("Signpost")), 0);
    EXPECT_EQ(ReplaceObjectsInRadius(m_level, 500, 500, 300, Id("Signpost"), Id("Herb")), 2);
    EXPECT_EQ(CollectObjectsOfTypeInRadius(m_level, 2000, 2000, 4096, Id("Signpost")), 1);
    ASSERT_EQ(CollectObjectsOfTypeInRadius(m_level, 2000, 2000, 4096, Id("Herb")), 2);
    const CStoreable* pFirst = GetSearchResults()[0].Get();
    EXPECT_EQ(pFirst->GetPosition().x, 500);
    EXPECT_EQ(pFirst->GetYaw(), 32);
    EXPECT_FALSE(m_arrObjects[0]->HasFlag(OBJECT_FLAG_LINKED)) << "the old object left the level";
}

TEST_F(WorldSearchTest, AReplacementThatCannotBeMadeLeavesTheOldObjectStanding)
{
    Place("Signpost", 500, 500);
    // A sound template has an id but makes no world object.
    ASSERT_NE(Id("StepSound"), 0u);
    EXPECT_EQ(ReplaceObjectsInRadius(m_level, 500, 500, 300, Id("Signpost"), Id("StepSound")), 0);
    EXPECT_TRUE(m_arrObjects[0]->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(CollectObjectsOfTypeInRadius(m_level, 500, 500, 300, Id("Signpost")), 1);
}

TEST_F(WorldSearchTest, UnitAtPointCoversItsRadiusAcrossCellBorders)
{
    // Knights have radius 40; this one stands just east of the border of cells 0 and 1.
    Place("Knight", 1030, 500);
    struct Case {
        int x;
        bool bFound;
    } const cases[] = {{1000, true}, {995, true}, {1060, true}, {1071, false}};
    for (const Case& c : cases)
        EXPECT_EQ(FindUnitAtPoint(m_level, {c.x, 500, GROUND}, false) != nullptr, c.bFound) << c.x;

    auto* pDead = Place<CUnitBase>("Knight", 2500, 2500);
    pDead->SetFlags(pDead->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_EQ(FindUnitAtPoint(m_level, {2500, 2500, GROUND}, false), nullptr);
    EXPECT_EQ(FindUnitAtPoint(m_level, {2500, 2500, GROUND}, true), pDead);
    EXPECT_EQ(FindUnitAtPoint(m_level, {-1, 2500, GROUND}, true), nullptr);
}

TEST_F(WorldSearchTest, TouchSearchesLookIntoTheNeighbourCellOnlyNearItsEdge)
{
    CStoreable* pTrap = Place("SpikeTrap", 1000, 500);
    // Points in column 1 at offsets 31 and 32; the trap, 55 and 56 units away, stands in column 0.
    EXPECT_EQ(FindTrapAtPoint(m_level, {1024 + 31, 500, 0}, false), pTrap);
    EXPECT_EQ(FindTrapAtPoint(m_level, {1024 + 32, 500, 0}, false), nullptr);
    EXPECT_EQ(FindTrapAtPoint(m_level, {1000, 500, 0}, true), pTrap);
    EXPECT_EQ(FindTrapAtPoint(m_level, {1001, 500, 0}, true), nullptr) << "exact: standing on the point";
    EXPECT_EQ(FindArtefactAtPoint(m_level, {1000, 500, 0}, false), nullptr) << "a trap is no artefact";
    EXPECT_EQ(FindTrapAtPoint(m_level, {-1, 500, 0}, false), nullptr);
}

TEST_F(WorldSearchTest, PassiveSearchesMeasureTheSolidFootprint)
{
    CStoreable* pCrate = Place("Crate", 2000, 2000); // a box 64 x 64 about its place
    EXPECT_EQ(FindFirstObjectAt(m_level, {2010, 2010, 0}), pCrate);
    EXPECT_EQ(FindFirstObjectAt(m_level, {2040, 2000, 0}), nullptr);
    EXPECT_EQ(FindPassiveNearPoint(m_level, {2040, 2000, 0}, 16), pCrate) << "8 beyond the box";
    EXPECT_EQ(FindPassiveNearPoint(m_level, {2060, 2000, 0}, 16), nullptr);
    Place("Knight", 2100, 2100);
    EXPECT_EQ(FindFirstObjectAt(m_level, {2100, 2100, 0}), nullptr) << "units are not passive";
}

TEST_F(WorldSearchTest, RingTablesGoOutwardFromTheCentreCell)
{
    for (int nRadius : {1, 2, MAX_CELL_RING_RADIUS}) {
        const std::vector<SCellOffset>& arrRing = GetCellRingOffsets(nRadius);
        ASSERT_EQ(arrRing.size(), static_cast<size_t>((2 * nRadius + 1) * (2 * nRadius + 1))) << nRadius;
        EXPECT_EQ(arrRing[0].dx, 0);
        EXPECT_EQ(arrRing[0].dy, 0);
        for (size_t i = 1; i < arrRing.size(); ++i)
            ASSERT_LE(arrRing[i - 1].nSortValue, arrRing[i].nSortValue) << nRadius << " at " << i;
    }
    EXPECT_EQ(GetCellRingOffsets(30).size(), GetCellRingOffsets(MAX_CELL_RING_RADIUS).size());

    // A walk over a ring meets a unit standing on a cell corner once.
    Place("Knight", 1024, 1024);
    static int s_nVisits;
    s_nVisits = 0;
    VisitObjectsInCellRing(m_level, 1, 1, 2, true, [](CStoreable*, void*) { return ++s_nVisits, true; }, nullptr);
    EXPECT_EQ(s_nVisits, 1);
}

// A touch object with touch radius 50 at (1100, 1000), just inside the second cell column: a point in
// the first cell finds it only from within 320 of that cell's far edge.
TEST_F(WorldSearchTest, ATouchObjectIsNearWithinTheRadiiInTheCellsNextToThePoint)
{
    FreeParameters();
    CParFileWriter writer;
    const int nGroup = AddDemoWorldTemplates(writer);
    AddObjectTemplate(writer, nGroup, "Bell", CLASS_ID_PASSIVE, "Crate.vdf", {{PARAMS_WORD_MAX_HIT_POINTS, 1}, {15, 50}});
    AddObjectTemplate(writer, nGroup, "Mute", CLASS_ID_PASSIVE, "Crate.vdf", {{PARAMS_WORD_MAX_HIT_POINTS, 1}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    Place("Bell", 1100, 1000);
    Place("Mute", 3000, 3000);
    const struct {
        int x, y;
        bool bNear;
    } cases[] = {
        {1100, 1000, true}, {1170, 1000, true},  {1171, 1000, false}, // radius 20 plus 50
        {1030, 1000, true}, {1100, 1060, true}, {1100, 1071, false},
        {3000, 3000, false},                                          // no touch radius
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNearTouchObject(m_level, c.x, c.y, 20), c.bNear) << c.x << ", " << c.y;
    EXPECT_TRUE(IsNearTouchObject(m_level, 1024 + 1, 1000, 100)) << "within the bell's cell";
    EXPECT_FALSE(IsNearTouchObject(m_level, 703, 1000, 400)) << "the next cell is not searched from 321 before its edge";
    EXPECT_TRUE(IsNearTouchObject(m_level, 704, 1000, 400));
}

namespace {

class CHeroAt final : public IGamePlayers {
public:
    int GetSlotCount() const override { return 1; }
    CStoreable* GetHero(int) const override { return m_pHero; }
    CStoreable* m_pHero = nullptr;
};

bool CollectVisited(CStoreable* pObject, void* pContext)
{
    static_cast<std::vector<CStoreable*>*>(pContext)->push_back(pObject);
    return true;
}

}  // namespace

// The active walk and the inactive walk split the level between them: before the level keeps active
// cells every cell is active; a hero in cell (0, 0) leaves cell (3, 3) to the inactive walk.
TEST_F(WorldSearchTest, TheActiveAndInactiveWalksSplitTheLevelsCells)
{
    CStoreable* pNear = Place("Crate", 500, 500);
    CStoreable* pFar = Place("Crate", 3700, 3700);
    std::vector<CStoreable*> arrActive, arrInactive;
    VisitObjectsInActiveCells(m_level, &CollectVisited, &arrActive);
    VisitObjectsInInactiveCells(m_level, false, &CollectVisited, &arrInactive);
    EXPECT_EQ(arrActive, (std::vector<CStoreable*>{pNear, pFar})) << "no active-cell bits yet: all active";
    EXPECT_TRUE(arrInactive.empty());

    CHeroAt hero;
    hero.m_pHero = pNear;
    SetGamePlayers(&hero);
    const int nRadiusBefore = GetActiveRadius();
    SetActiveRadius(1024);
    m_level.UpdateTurn();
    ASSERT_FALSE(m_level.IsCellActive(3, 3));
    arrActive.clear();
    VisitObjectsInActiveCells(m_level, &CollectVisited, &arrActive);
    VisitObjectsInInactiveCells(m_level, false, &CollectVisited, &arrInactive);
    EXPECT_EQ(arrActive, (std::vector<CStoreable*>{pNear}));
    EXPECT_EQ(arrInactive, (std::vector<CStoreable*>{pFar}));
    SetActiveRadius(nRadiusBefore);
    SetGamePlayers(nullptr);
}

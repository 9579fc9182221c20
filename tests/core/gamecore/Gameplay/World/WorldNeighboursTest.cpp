/*
 * Links six small levels by the file names they give each other and checks what follows from those
 * links: which level lies on which side, where a position outside one level lands in another, how
 * far apart two positions are, and which edges count as closed. The fixture builds the same map
 * for each test, so a test may close or unlink a level without harm to the next. A square is 256
 * units wide, so a side of 32 squares spans 8192 units, and the expected coordinates follow from
 * that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/gamecore/Gameplay/World/OpenedLevel.h"
#include "gamecore/Gameplay/World/World.h"

class WorldNeighbours : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Middle (32 x 32) names its east and north; its west names middle as its east only; the
        // north-east level (32 x 16) is reached through the north level's east name.
        m_pMiddle = Opened("Middle.lnd", 32, 32, {{LEVEL_LINK_EAST, "East.lnd"}, {LEVEL_LINK_NORTH, "levels\\NORTH.lnd"}});
        m_pWest = Opened("West.lnd", 64, 32, {{LEVEL_LINK_EAST, "Middle.lnd"}});
        m_pEast = Opened("East.lnd", 32, 32);
        m_pNorth = Opened("North.lnd", 32, 16, {{LEVEL_LINK_EAST, "NorthEast.lnd"}});
        m_pNorthEast = Opened("NorthEast.lnd", 32, 16);
        m_pFar = Opened("Far.lnd", 32, 32);
        // The array only points at the levels, which the unique_ptr members own. The far level is
        // in it too, although no name leads to or from it, so the tests have a level without
        // links.
        for (CWorld* pLevel : {m_pMiddle.get(), m_pWest.get(), m_pEast.get(), m_pNorth.get(), m_pNorthEast.get(), m_pFar.get()})
            m_arrLevels.Add(pLevel);
        // Diagonals are read from the neighbours' direct links: a second round sees the links of the
        // levels that came later in the first.
        for (int nRound = 0; nRound < 2; ++nRound)
            for (CWorld* pLevel : m_arrLevels)
                pLevel->LoadNeighbourLevels(m_arrLevels);
    }

    std::unique_ptr<CWorld> m_pMiddle, m_pWest, m_pEast, m_pNorth, m_pNorthEast, m_pFar;
    CArray<CWorld*> m_arrLevels;
};

TEST_F(WorldNeighbours, LinksComeFromEitherSidesNamesAndDiagonalsFromTheNeighbours)
{
    // The middle level names no west neighbour; this link exists only because the west level names
    // the middle as its east.
    EXPECT_EQ(m_pMiddle->GetNeighbour(LEVEL_LINK_WEST), m_pWest.get());
    EXPECT_EQ(m_pWest->GetNeighbour(LEVEL_LINK_EAST), m_pMiddle.get());
    EXPECT_EQ(m_pMiddle->GetNeighbour(LEVEL_LINK_EAST), m_pEast.get());
    EXPECT_EQ(m_pEast->GetNeighbour(LEVEL_LINK_WEST), m_pMiddle.get());
    // The name was given as levels\NORTH.lnd, so the match with North.lnd has to ignore both
    // folder and letter case.
    EXPECT_EQ(m_pMiddle->GetNeighbour(LEVEL_LINK_NORTH), m_pNorth.get());
    EXPECT_EQ(m_pMiddle->GetNeighbour(LEVEL_LINK_NORTH_EAST), m_pNorthEast.get());
    EXPECT_EQ(m_pMiddle->GetNeighbour(LEVEL_LINK_SOUTH), nullptr);
    EXPECT_TRUE(m_pWest->IsSelfOrNeighbourOf(m_pMiddle.get()));
    EXPECT_FALSE(m_pFar->IsSelfOrNeighbourOf(m_pMiddle.get()));

    m_pMiddle->UnlinkNeighbour(m_pEast.get());
    EXPECT_EQ(m_pMiddle->GetNeighbour(LEVEL_LINK_EAST), nullptr);
}

TEST_F(WorldNeighbours, PositionsCrossTheLinks)
{
    CSPoint3D out;
    CWorld* pLevel = nullptr;
    EXPECT_TRUE(m_pMiddle->FindLevelAt(out, {-10, 100, 7}, pLevel, false));
    EXPECT_EQ(pLevel, m_pWest.get());
    // The west level is 64 squares or 16384 units wide, so 10 units beyond the middle's west edge
    // is 16384 - 10 = 16374 there.
    EXPECT_EQ(out.x, 16374);
    EXPECT_EQ(out.y, 100);
    EXPECT_EQ(out.z, 7);

    // A closed neighbour is skipped on request: the position stays, clamped.
    m_pWest->SetClosed(true);
    EXPECT_FALSE(m_pMiddle->FindLevelAt(out, {-10, 100, 0}, pLevel, true));
    EXPECT_EQ(pLevel, m_pMiddle.get());
    EXPECT_EQ(out.x, 0);
    EXPECT_TRUE(m_pMiddle->FindLevelAt(out, {-10, 100, 0}, pLevel, false));

    // South has no neighbour: clamped to the last unit.
    EXPECT_FALSE(m_pMiddle->FindLevelAt(out, {100, 40000, 0}, pLevel, false));
    EXPECT_EQ(out.y, 32 * 256 - 1);

    // Both axes leave the level at once: x is 8197 - 8192 = 5, and y is -5 plus the 4096 units of
    // a level 16 squares high, so 4091.
    EXPECT_TRUE(m_pMiddle->FindLevelAt(out, {32 * 256 + 5, -5, 0}, pLevel, false));
    EXPECT_EQ(pLevel, m_pNorthEast.get());
    EXPECT_EQ(out.x, 5);
    EXPECT_EQ(out.y, 16 * 256 - 5);

    int dx = 0, dy = 0;
    EXPECT_TRUE(m_pMiddle->FindNeighbourOffset(m_pNorthEast.get(), dx, dy, 1));
    // Offsets are in squares and are added to a position of the start level to get one in the
    // target level.
    EXPECT_EQ(dx, -32);
    EXPECT_EQ(dy, 16);
    // The last argument limits how many links may be followed. West to east goes through the
    // middle, which takes two, and the widths add up to 64 + 32 squares.
    EXPECT_FALSE(m_pWest->FindNeighbourOffset(m_pEast.get(), dx, dy, 1));
    EXPECT_TRUE(m_pWest->FindNeighbourOffset(m_pEast.get(), dx, dy, 2));
    EXPECT_EQ(dx, -64 - 32);

    // The position belongs to the last level named and is converted into the coordinates of the
    // first.
    EXPECT_TRUE(CWorld::ConvertPosition(out, {10, 20, 30}, m_pEast.get(), m_pMiddle.get()));
    EXPECT_EQ(out.x, 10 - 32 * 256);
    EXPECT_FALSE(CWorld::ConvertPosition(out, {10, 20, 30}, m_pFar.get(), m_pMiddle.get()));
}

TEST_F(WorldNeighbours, DistancesAcrossLevels)
{
    // The quick distance is the longer axis plus half the shorter: 300 + 100 / 2 = 350.
    EXPECT_EQ(CWorld::GetDistance(m_pMiddle.get(), {300, 100, 0}, {0, 0, 0}, m_pMiddle.get()), 350);
    // The west position lies 200 units beyond the shared border and the other one 100 units inside
    // it, so 300 in all.
    EXPECT_EQ(CWorld::GetDistance(m_pMiddle.get(), {100, 100, 0}, {64 * 256 - 200, 100, 0}, m_pWest.get()), 300);
    EXPECT_EQ(CWorld::GetDistance(m_pWest.get(), {0, 0, 0}, {0, 0, 0}, m_pEast.get()), LEVEL_DISTANCE_UNREACHABLE);
    // The third axis adds a quarter: 400 + 200 / 2 + 100 / 4 = 525.
    EXPECT_EQ(CWorld::GetDistance3D(m_pMiddle.get(), m_pMiddle.get(), {0, 0, 0}, {400, 200, 100}), 525);
    EXPECT_EQ(CWorld::GetExactDistance(m_pMiddle.get(), {0, 0, 0}, {300, 400, 0}, m_pMiddle.get()), 500);
    // Positions from scripts may lie 4e9 apart: the distances saturate instead of wrapping.
    const CSPoint3D farWest = {-2000000000, -2000000000, -2000000000}, farEast = {2000000000, 2000000000, 2000000000};
    EXPECT_EQ(CWorld::GetDistance(m_pMiddle.get(), farWest, farEast, m_pMiddle.get()), INT32_MAX);
    EXPECT_EQ(CWorld::GetDistance3D(m_pMiddle.get(), m_pMiddle.get(), farWest, farEast), INT32_MAX);
    EXPECT_EQ(CWorld::GetExactDistance(m_pMiddle.get(), farWest, farEast, m_pMiddle.get()), INT32_MAX);
}

TEST_F(WorldNeighbours, ClosedEdgeBands)
{
    // The south edge of the middle level has no neighbour.
    const CSPoint3D nearSouth = {4000, 32 * 256 - 100, 0};
    EXPECT_TRUE(m_pMiddle->IsInClosedEdgeBand(nearSouth, true));
    // Inside the band a step away from the edge is allowed (y 8092 to 7892), a step closer to it
    // is not, and neither is entering the band from the open level.
    EXPECT_TRUE(m_pMiddle->CanMoveInEdgeBand(nearSouth, {4000, 32 * 256 - 300, 0}));
    EXPECT_FALSE(m_pMiddle->CanMoveInEdgeBand(nearSouth, {4000, 32 * 256 - 50, 0}));
    EXPECT_FALSE(m_pMiddle->CanMoveInEdgeBand({4000, 4000, 0}, nearSouth));
    // The open west edge has no band.
    EXPECT_FALSE(m_pMiddle->IsInClosedEdgeBand({100, 4000, 0}, true));
    m_pWest->SetClosed(true);
    EXPECT_TRUE(m_pMiddle->IsInClosedEdgeBand({100, 4000, 0}, true));

    int nStart = -1, nLength = -1;
    EXPECT_TRUE(m_pMiddle->GetEdgeSpan(LEVEL_LINK_NORTH, nStart, nLength));
    EXPECT_EQ(nLength, 32);
    EXPECT_FALSE(m_pMiddle->GetEdgeSpan(LEVEL_LINK_SOUTH, nStart, nLength));
}

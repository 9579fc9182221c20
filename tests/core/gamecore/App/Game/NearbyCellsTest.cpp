/*
 * Checks the table of cell offsets around a centre, sorted by distance, and the counts that say
 * how long a prefix of it a radius covers. The lists by radius hold that same prefix, sorted by
 * row instead. The tables are built once for the suite and the tests only read them.
 */
#include "gamecore/App/Game/NearbyCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

class NearbyCells : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildNearbyCellTable(); }
};

TEST_F(NearbyCells, DistanceTableIsOrderedAndCounted)
{
    const CSortArray<CSPoint3D>& table = s_arrNearbyCells;
    ASSERT_GT(table.GetSize(), 0);
    EXPECT_EQ(table[0].x, 0);
    EXPECT_EQ(table[0].y, 0);
    EXPECT_EQ(table[0].z, 0);
    EXPECT_EQ(s_anNearbyCellCounts[0], 1);
    EXPECT_EQ(s_anNearbyCellCounts[1], 9) << "the diagonal neighbours are one cell away";
    EXPECT_EQ(s_anNearbyCellCounts[19], table.GetSize());
    for (int i = 0; i < table.GetSize(); ++i) {
        const CSPoint3D& p = table[i];
        ASSERT_LE(std::abs(p.x), 19);
        ASSERT_LE(std::abs(p.y), 19);
        ASSERT_LE(p.z, 19);
        if (i > 0) {
            ASSERT_LE(table[i - 1].z, p.z);
        }
    }
    // count[k] is the number of offsets whose exact distance is at most k cells.
    for (int k = 0; k < 19; ++k) {
        // Counted afresh by brute force. The four diagonal neighbours bypass the circle test, as 1
        // + 1 is more than 1 * 1, yet they belong to k = 1: 1 + 4 + 4 = 9. For k = 2 the limit is
        // 4, which gives 13.
        int nWithin = 0;
        for (int dy = -19; dy <= 19; ++dy)
            for (int dx = -19; dx <= 19; ++dx)
                nWithin += (std::abs(dx) == 1 && std::abs(dy) == 1) ? k >= 1 : dx * dx + dy * dy <= k * k;
        EXPECT_EQ(s_anNearbyCellCounts[k], nWithin) << k;
    }
}

TEST_F(NearbyCells, RadiusListsHoldTheirPrefixInRowOrder)
{
    ASSERT_EQ(s_arrSeeingPoints[0].GetSize(), 1);
    const auto& list2 = s_arrSeeingPoints[2];
    ASSERT_EQ(list2.GetSize(), 13);
    for (int i = 0; i < list2.GetSize(); ++i) {
        EXPECT_LE(std::abs(list2[i].x) + std::abs(list2[i].y), 2) << i;
        if (i > 0) {
            const CSPoint3D& a = list2[i - 1];
            const CSPoint3D& b = list2[i];
            // Strictly rising order also rules out a cell listed twice.
            EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x)) << i;
        }
    }
    for (int k = 0; k < NEARBY_CELL_RADII; ++k)
        EXPECT_EQ(s_arrSeeingPoints[k].GetSize(), s_anNearbyCellCounts[k]) << k;
}

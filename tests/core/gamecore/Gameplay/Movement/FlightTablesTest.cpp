/*
 * Checks the flight lookup functions, the direction difference and the vector helpers as plain
 * calls on numbers, with no level or unit loaded. The lookups run from one list of cases, each
 * naming a table, an index and the expected entry. The tests share no state, so they can run in
 * any order.
 */
#include "gamecore/Gameplay/Movement/FlightTables.h"

#include <gtest/gtest.h>

#include <climits>

TEST(FlightTablesTest, LookupsFollowTheTablesAndClampTheirIndexIntoThem)
{
    struct Case {
        const char* szTable;
        int32_t nValue;
        int32_t nExpected;
    };
    // Indexes sit in pairs on both sides of a step, so a table shifted by one entry fails: yaw0
    // gives 3 at 11 and 4 at 12. Others lie outside the table, such as 5000 or -5.
    const Case aCases[] = {
        {"yaw0", 0, 0}, {"yaw0", 11, 3}, {"yaw0", 12, 4}, {"yaw0", 17, 4}, {"yaw0", 18, 5}, {"yaw0", 24, 5},
        {"yaw0", 25, 6}, {"yaw0", 128, 6}, {"yaw0", 300, 6}, {"yaw1", 6, 2}, {"yaw1", 7, 3}, {"yaw1", 128, 3},
        {"roll", 3, 1}, {"roll", 12, 4}, {"roll", 16, 4}, {"roll", 17, 5}, {"roll", 24, 6}, {"roll", 127, 6},
        // Past the end of the 128-entry roll table a difference of 128 reads the last entry.
        {"roll", 128, 6}, {"roll", -5, 0},
        {"turnroll0", 1, 0}, {"turnroll0", 2, 1}, {"turnroll0", 9, 8}, {"turnroll0", 10, 10}, {"turnroll0", 24, 38},
        {"turnroll0", 29, 38}, {"turnroll0", 128, 38}, {"turnroll1", 8, 7}, {"turnroll1", 9, 8}, {"turnroll1", 40, 8},
        {"pitch0", 5, 0}, {"pitch0", 6, 1}, {"pitch0", 24, 8}, {"pitch0", 39, 8}, {"pitch0", 40, 9}, {"pitch0", 45, 10},
        {"pitch0", 5000, 10}, {"pitch1", 15, 4}, {"pitch1", 99, 4},
        {"takeoff", 0, 5}, {"takeoff", 7, 5}, {"takeoff", 8, 10}, {"takeoff", 25, 95}, {"takeoff", 26, 100},
        {"takeoff", 29, 100}, {"brake", 0, 16}, {"brake", 1, 20}, {"brake", 19, 100}, {"brake", 40, 100},
        {"scan", 4, 0}, {"scan", 5, 1}, {"scan", 11, 3}, {"scan", 19, 1}, {"scan", 29, 0},
        // A crowd of 30 or more flyers reads the last of the 30 entries.
        {"scan", 30, 0}, {"scan", INT_MAX, 0}, {"scan", -1, 0},
    };
    for (const Case& c : aCases) {
        // A std::string makes the == below compare text, not pointers.
        const std::string table = c.szTable;
        int32_t nGot = -99;
        // The digit ending a name picks the first argument: "yaw1" passes true. A name that
        // matches no branch ends up at the scan lookup.
        if (table == "yaw0" || table == "yaw1")
            nGot = GetYawStep(table == "yaw1", c.nValue);
        else if (table == "roll")
            nGot = GetRollStep(c.nValue);
        else if (table == "turnroll0" || table == "turnroll1")
            nGot = GetTurnRoll(table == "turnroll1", c.nValue);
        else if (table == "pitch0" || table == "pitch1")
            nGot = GetSpeedPitch(table == "pitch1", c.nValue);
        else if (table == "takeoff")
            nGot = GetTakeOffRamp(c.nValue);
        else if (table == "brake")
            nGot = GetBrakeRamp(c.nValue);
        else
            nGot = GetScanInterval(c.nValue);
        EXPECT_EQ(nGot, c.nExpected) << c.szTable << "[" << c.nValue << "]";
    }
    // The limit need not equal the highest roll expected above: 38 for both with 0, but 10 against
    // 8 with 1.
    EXPECT_EQ(GetRollLimit(0), 38);
    EXPECT_EQ(GetRollLimit(1), 10);
    EXPECT_EQ(GetClimbPitch(0), -16);
    EXPECT_EQ(GetClimbPitch(1), -6);
}

TEST(FlightTablesTest, DirectionDifferencesTakeTheShortWayRound)
{
    struct Case {
        uint8_t nFrom, nTo;
        int32_t nMagnitude, nSense;
    };
    // Differences wrap at 256: 250 to 4 is 10 upward, 4 to 250 is 10 downward. Equal directions
    // and the exact half turn of 128 both give sense 1.
    const Case aCases[] = {{10, 10, 0, 1}, {0, 1, 1, 1}, {0, 128, 128, 1}, {0, 129, 127, -1}, {250, 4, 10, 1}, {4, 250, 10, -1}};
    for (const Case& c : aCases) {
        const SDirectionDiff diff = GetDirectionDiff(c.nFrom, c.nTo);
        // The int casts print numbers, since a uint8_t would stream as a character.
        EXPECT_EQ(diff.nMagnitude, c.nMagnitude) << int(c.nFrom) << "->" << int(c.nTo);
        EXPECT_EQ(diff.nSense, c.nSense) << int(c.nFrom) << "->" << int(c.nTo);
    }
}

TEST(FlightTablesTest, PushesOfHugeFactorsSaturateInsteadOfWrapping)
{
    CSPoint3D push = {0, 0, 0};
    // Even 3 times this factor exceeds 64 bits, so a wrapped product could turn z negative.
    AddScaled(push, {100000, -100000, 3}, INT64_MAX / 2, 1000);
    EXPECT_EQ(push.x, INT_MAX);
    EXPECT_EQ(push.y, INT_MIN);
    EXPECT_GT(push.z, 0);
    CSPoint3D v = {300, 400, 0};
    // Length 500 cut to 50 scales both axes by a tenth, keeping the direction.
    CutToLength(v, 50);
    EXPECT_EQ(v.x, 30);
    EXPECT_EQ(v.y, 40);
}

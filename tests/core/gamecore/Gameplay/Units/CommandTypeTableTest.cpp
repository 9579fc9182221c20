/*
 * Checks the table of command types from three sides: the columns of each row, the two yes-or-no
 * tests asked by type number, and the parser's refusal of bad text. The first two tests only read
 * the table, while the last one parses short texts of its own into a local array. The expected
 * columns are written here a second time on purpose, so a change to a row has to be made in both
 * places before the tests pass again.
 */
#include "gamecore/Gameplay/Units/CommandTypeTable.h"

#include <gtest/gtest.h>

#include "common/ErrorCapture.h"

// Every row the table of command types gives, as runs: first, last, pick, kind, immediate, active.
TEST(CommandTypeTable, EveryTypeHasItsColumns)
{
    // Both ends of a run are inclusive: {10, 14, 0, 2, 0, 1} says that types 10 to 14 have no
    // pointer pick, kind 2, are not immediate and are active.
    const int aRuns[][6] = {
        {0, 4, 0, 0, 0, 0},        {5, 5, 0, 0, 0, 1},        {6, 6, 1, 8, 0, 1},      {7, 7, 1, 9, 0, 1},
        {8, 8, 0, 2, 0, 1},        {9, 9, 0, 0, 0, 1},        {10, 14, 0, 2, 0, 1},    {15, 16, 0, 0, 0, 1},
        {17, 17, 0, 2, 0, 1},      {18, 18, 0, 0, 0, 1},      {19, 19, 0, 2, 0, 1},    {20, 20, 0, 0, 0, 1},
        {21, 21, 0, 2, 0, 1},      {22, 23, 0, 0, 0, 1},      {24, 25, 0, 2, 0, 1},    {26, 26, 0, 0, 0, 1},
        {27, 27, 1, 5, 0, 1},      {28, 28, 0, 6, 0, 1},      {29, 29, 0, 0, 0, 1},    {30, 30, 0, 15, 0, 1},
        {31, 31, 0, 8, 0, 1},      {32, 32, 1, 8, 0, 1},      {33, 33, 0, 1, 0, 1},    {34, 34, 1, 5, 0, 1},
        {35, 36, 0, 0, 0, 1},      {37, 37, 0, 2, 1, 1},      {38, 40, 0, 0, 1, 1},    {41, 41, 0, 8, 1, 1},
        {42, 42, 0, 0, 1, 1},      {43, 43, 0, 2, 1, 1},      {44, 44, 1, 5, 0, 0},    {45, 45, 0, 13, 0, 1},
        {46, 46, 0, 2, 0, 1},      {47, 47, 1, 16, 0, 1},     {48, 49, 0, 0, 0, 1},    {50, 58, 1, 6, 0, 1},
        {59, 62, 0, 0, 0, 1},      {63, 63, 0, 1, 0, 1},      {64, 64, 1, 5, 0, 1},    {65, 65, 1, 13, 0, 1},
        {66, 67, 1, 6, 0, 1},      {68, 68, 0, 13, 1, 0},     {69, 70, 0, 0, 1, 1},    {71, 72, 0, 0, 1, 0},
        {73, 74, 0, 8, 1, 0},      {75, 75, 0, 11, 1, 0},     {76, 77, 0, 8, 1, 0},    {78, 78, 0, 11, 1, 0},
        {79, 81, 0, 13, 1, 0},     {82, 82, 0, 0, 1, 0},      {83, 84, 0, 20, 1, 0},   {85, 89, 0, 2, 1, 0},
        {90, 90, 0, 0, 1, 0},      {91, 92, 0, 2, 1, 0},      {93, 93, 0, 4, 1, 0},    {94, 95, 0, 8, 1, 0},
        {96, 98, 1, 5, 0, 0},      {99, 99, 1, 5, 0, 1},      {100, 100, 1, 15, 0, 0}, {101, 101, 0, 19, 1, 0},
        {102, 102, 0, 5, 1, 0},    {103, 103, 0, 19, 1, 0},   {104, 104, 0, 5, 0, 0},  {105, 105, 0, 5, 1, 0},
        {106, 107, 0, 8, 1, 0},    {108, 109, 0, 13, 1, 0},   {110, 110, 0, 0, 1, 0},  {111, 111, 0, 2, 1, 0},
        {112, 112, 0, 0, 1, 0},    {113, 113, 0, 5, 0, 1},    {114, 114, 0, 0, 0, 1},  {115, 115, 0, 13, 0, 0},
        {116, 116, 0, 2, 0, 0},    {117, 117, 0, 0, 0, 0},    {118, 118, 0, 0, 0, 1},  {119, 132, 0, 0, 0, 0},
        {133, 141, 0, 1, 0, 0},    {142, 142, 0, 1, 1, 0},    {143, 152, 0, 5, 0, 0},  {153, 162, 0, 8, 0, 0},
        {163, 260, 0, 0, 0, 0},
    };
    int nNext = 0;
    for (const auto& run : aRuns) {
        // Runs must join without gap or overlap. The run 0 to 4 sets nNext to 5, so the next has
        // to begin at 5; otherwise some types would go unchecked without notice.
        ASSERT_EQ(run[0], nNext);
        for (int nType = run[0]; nType <= run[1]; ++nType) {
            const CCommandTypeRecord& record = GetCommandTypeRecord(nType);
            EXPECT_EQ(record.m_nType, nType);
            EXPECT_EQ(record.m_bPointerPick, run[2]) << nType;
            EXPECT_EQ(record.m_nParamKind, run[3]) << nType;
            EXPECT_EQ(record.m_bImmediate, run[4]) << nType;
            EXPECT_EQ(record.m_bActiveOrder, run[5]) << nType;
        }
        nNext = run[1] + 1;
    }
    // The last run ends at 260, so this holds only for a count of 261. A type added to the table
    // without a run fails here.
    EXPECT_EQ(nNext, COMMAND_TYPE_COUNT);
}

TEST(CommandTypeTable, RestrictedAndRidingTestsFollowTheActiveColumn)
{
    // The four columns do not settle these answers: 37 and 43 both hold 0, 2, 1, 1 in their rows,
    // yet only 37 passes the restricted test.
    struct Case {
        int nType;
        bool bRestricted;
        bool bRiding;
    } cases[] = {{37, true, false}, {42, true, false}, {43, false, false}, {104, false, true}, {105, true, true},
                 {96, false, true}, {6, false, false}, {5, false, true},  {31, false, true},  {9, false, true},
                 {200, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(PassesRestrictedTest(c.nType), c.bRestricted) << c.nType;
        EXPECT_EQ(PassesRidingTest(c.nType), c.bRiding) << c.nType;
    }
}

TEST(CommandTypeTable, MalformedTablesAreRefusedWithTheLine)
{
    // Valid text has to cover 0 to 260 without a break. The first text stops one short, the second
    // skips 101, and the third gives kind 21 where the highest kind in the table is 20.
    const char* aTexts[] = {
        "0 259 0 0 0 0\n",                 // ends early
        "0 100 0 0 0 0\n102 260 0 0 0 0\n", // a gap
        "0 260 0 21 0 0\n",                // kind out of range
        "0 260 2 0 0 0\n",                 // not a flag
        "# comment\n0 x\n",                // not numbers
    };
    for (const char* szText : aTexts) {
        CCommandTypeRecord aRecords[COMMAND_TYPE_COUNT];
        // A new capture for each text keeps one text's error out of the next one's count, which
        // must be exactly one.
        CErrorCapture errors;
        EXPECT_FALSE(ParseCommandTypeTable(szText, aRecords)) << szText;
        EXPECT_EQ(errors.Count(), 1u);
    }
}

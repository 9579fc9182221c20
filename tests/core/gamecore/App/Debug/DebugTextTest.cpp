/*
 * Checks the debug text grid, which print calls fill with characters and a draw call hands out as
 * runs with pixel places. The grid and its switches are shared by the whole process, so the
 * fixture turns the text on before sizing the grid, and afterwards frees it and puts each switch
 * back.
 */
#include "gamecore/App/Debug/DebugText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DebugTextGrid : public testing::Test {
protected:
    void SetUp() override
    {
        SetDebugTextEnabled(1);
        DebugTextInitSize(1024, 768, 8, 16);
    }
    void TearDown() override
    {
        DebugTextFree();
        SetDebugTextEnabled(0);
        SetDebugTextShown(1);
        SetDebugTextPrintEnabled(1);
        SetDebugTextPrintAtEnabled(1);
    }
    static std::string Row(int nRow) { return GetDebugTextRow(nRow); }
};

TEST_F(DebugTextGrid, SizeFollowsTheScreenAndTheCharacterCell)
{
    // Two cells are kept free each way: 1024 / 8 - 2 = 126 columns and 768 / 16 - 2 = 46 rows.
    EXPECT_EQ(GetDebugTextColumns(), 126);
    EXPECT_EQ(GetDebugTextRows(), 46);
    DebugTextInitSize(20, 40, 8, 16);  // fewer than 4 cells across: 2
    EXPECT_EQ(GetDebugTextColumns(), 2);
    EXPECT_EQ(GetDebugTextRows(), 2);
    DebugTextInitSize(1 << 30, 1 << 30, 1, 1);  // an absurd screen is bounded
    EXPECT_EQ(GetDebugTextColumns(), DEBUG_TEXT_MAX_COLUMNS);
    EXPECT_EQ(GetDebugTextRows(), DEBUG_TEXT_MAX_ROWS);
}

TEST_F(DebugTextGrid, TabsCountFromTheGridStart)
{
    DebugTextPrint("a\tb");
    EXPECT_EQ(GetDebugTextRow(0)[8], 'b');
    DebugTextClear();
    // A row takes 127 characters, its 126 columns and the closing zero, and tab stops are
    // multiples of 8 over the whole grid, so this one lands in column 1 and not 8.
    DebugTextPrint("\n\tx");  // second row starts at 127; the tab goes to 128
    EXPECT_EQ(GetDebugTextRow(1)[1], 'x');
}

TEST_F(DebugTextGrid, PlacedTextIsCutAtTheRowEndAndOutOfRangePlacesAreClamped)
{
    DebugTextPrintAt(3, 120, "0123456789");
    EXPECT_EQ(std::string(GetDebugTextRow(3) + 120), "012345");
    DebugTextPrintAt(999, 0, "last");
    EXPECT_EQ(Row(45), "last");
    DebugTextPrintAt(-5, -7, "first");
    EXPECT_EQ(Row(0), "first");
    // Column 126 is one past the last. Unlike a row that is too large, it is not pulled back, and
    // nothing is written.
    DebugTextPrintAt(2, 126, "none");
    EXPECT_EQ(Row(2), "");
}

TEST_F(DebugTextGrid, RunningTextScrollsAndLeavesTheOldLastRowTail)
{
    DebugTextInitSize(48, 64, 8, 16);  // 4 columns, 2 rows
    DebugTextPrint("abcd");
    DebugTextPrint("wxyz");
    // Both rows are full, so they move up by one. The last row is not blanked, and Q replaces only
    // its first character.
    DebugTextPrint("Q");
    EXPECT_EQ(Row(0), "wxyz");
    EXPECT_EQ(Row(1), "Qxyz");
}

TEST_F(DebugTextGrid, SwitchesGateTextAndVisibility)
{
    SetDebugTextPrintEnabled(0);
    DebugTextPrint("hidden");
    EXPECT_EQ(Row(0), "");
    SetDebugTextShown(0);
    EXPECT_EQ(s_bDebugTextVisible, 0);
    SetDebugTextShown(1);
    EXPECT_EQ(s_bDebugTextVisible, 1);
    SetDebugTextEnabled(0);
    EXPECT_EQ(s_bDebugTextVisible, 0);
    DebugTextPrintAt(0, 0, "off");
    EXPECT_EQ(Row(0), "");
}

TEST_F(DebugTextGrid, DrawGivesEveryRunAtItsPixelPlace)
{
    static std::vector<std::string> s_arrDrawn;
    s_arrDrawn.clear();
    // The drawer is a plain function pointer, so the lambda can capture nothing and the list has
    // to be static.
    SetDebugTextDrawer([](int nX, int nY, const char* pText, int nLength) {
        s_arrDrawn.push_back(std::to_string(nX) + "," + std::to_string(nY) + ":" + std::string(pText, size_t(nLength)));
    });
    DebugTextPrintAt(0, 2, "ab");
    DebugTextPrintAt(1, 0, "c");
    DebugTextDraw();
    SetDebugTextDrawer(nullptr);
    // Column 2 gives x = 2 * 8 = 16, while y lies one cell lower than the row number suggests: row
    // 0 is at 16 and row 1 at 32.
    EXPECT_EQ(s_arrDrawn, (std::vector<std::string>{"16,16:ab", "0,32:c"}));
}

} // namespace

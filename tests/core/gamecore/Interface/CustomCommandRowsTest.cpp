#include "gamecore/Interface/CustomCommandRows.h"

#include <gtest/gtest.h>

namespace {

TEST(CustomCommandRowsTest, ScriptCommandNumbersStayWithinTheCommandsThatNeedNoItem)
{
    const struct {
        int32_t nNumber, nType;
    } CASES[] = {
        {-100, COMMAND_ROW_FIRST_COMMAND}, {22, 48}, {38, 64},
        // 65 stands for an item by template, which a number cannot name.
        {39, 64}, {40, 66}, {41, 67}, {42, 64}, {0x7FFFFFFF, 64},
    };
    for (const auto& c : CASES) {
        CCustomCommandRows rows;
        ASSERT_TRUE(rows.SetCommand(0, 0, c.nNumber)) << c.nNumber;
        EXPECT_EQ(rows.GetRow(0)[0].m_nType, c.nType) << c.nNumber;
    }
}

TEST(CustomCommandRowsTest, ASlotBeyondTheBarIsItsLastSlot)
{
    CCustomCommandRows rows;
    ASSERT_TRUE(rows.SetCommand(1, 1000000, 22));
    ASSERT_EQ(rows.GetRow(1).size(), static_cast<size_t>(CCustomCommandRows::SLOT_COUNT));
    EXPECT_EQ(rows.GetRow(1).back().m_nType, 48);
    // A saved row longer than the bar is cut to it.
    rows.SetRow(2, std::vector<SCommandRowEntry>(50));
    EXPECT_EQ(rows.GetRow(2).size(), static_cast<size_t>(CCustomCommandRows::SLOT_COUNT));
}

} // namespace

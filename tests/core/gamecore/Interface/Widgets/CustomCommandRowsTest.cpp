#include "gamecore/Interface/Widgets/CustomCommandRows.h"

#include "core/gamecore/Gameplay/WorldTestParams.h"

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

TEST(CustomCommandRowsTest, ASlotBeyondTheRowGrowsItAndAStraySlotNumberIsRefused)
{
    CCustomCommandRows rows;
    ASSERT_TRUE(rows.SetCommand(1, 4, 22));
    ASSERT_TRUE(rows.SetCommand(1, 12, 23));
    ASSERT_EQ(rows.GetRow(1).size(), 13u);
    EXPECT_EQ(rows.GetRow(1)[4].m_nType, 48);
    for (int nSlot = 5; nSlot < 12; ++nSlot)
        EXPECT_EQ(rows.GetRow(1)[size_t(nSlot)].m_nType, COMMAND_ROW_EMPTY) << nSlot;
    EXPECT_EQ(rows.GetRow(1)[12].m_nType, 49);
    // A number no row reaches changes nothing.
    EXPECT_FALSE(rows.SetCommand(1, 1000000, 22));
    EXPECT_EQ(rows.GetRow(1).size(), 13u);
    // A saved row keeps what it holds, up to the longest row.
    rows.SetRow(2, std::vector<SCommandRowEntry>(50));
    EXPECT_EQ(rows.GetRow(2).size(), 50u);
    rows.SetRow(3, std::vector<SCommandRowEntry>(100000));
    EXPECT_EQ(rows.GetRow(3).size(), static_cast<size_t>(CCustomCommandRows::MAX_ROW_ENTRIES));
}

class CustomCommandRowTemplatesTest : public CWorldParamsTest {};

// A script may put an item on the bar by its template alone: a potion and a trap go in as the template
// makes them, the potion to be used as an item, the trap by its template; a gateway of the fixed kind, a
// unit and equipment (which must come from the hero's own items) do not.
TEST_F(CustomCommandRowTemplatesTest, APotionOrATrapGoesOnTheBarByItsTemplate)
{
    const struct {
        const char* szTemplate;
        bool bTaken;
        int32_t nType;
    } cases[] = {
        {"HealingPotion", true, COMMAND_ROW_INVENTORY_ITEM}, {"SpikeTrap", true, COMMAND_ROW_TEMPLATE_ITEM},
        {"Gateway", false, COMMAND_ROW_EMPTY},           {"Knight", false, COMMAND_ROW_EMPTY},
        {"Sword", false, COMMAND_ROW_EMPTY},
    };
    for (const auto& c : cases) {
        CCustomCommandRows rows;
        EXPECT_EQ(rows.SetItemOfTemplate(1, 2, Id(c.szTemplate)), c.bTaken) << c.szTemplate;
        if (!c.bTaken) {
            EXPECT_TRUE(rows.GetRow(1).empty()) << c.szTemplate;
            continue;
        }
        ASSERT_EQ(rows.GetRow(1).size(), 3u) << c.szTemplate;
        EXPECT_EQ(rows.GetRow(1)[2].m_nType, c.nType) << c.szTemplate;
        EXPECT_EQ(rows.GetRow(1)[2].m_item.m_nTemplateId, Id(c.szTemplate)) << c.szTemplate;
    }
}

// A character's quick-slot rows become the bar's rows as they were, and going back gives the same rows;
// rows the character lacks are emptied.
TEST(CustomCommandRowsTest, ACharactersQuickSlotRowsBecomeTheBarsRows)
{
    CQuickSlotArray aSaved[QUICK_SLOT_ARRAYS];
    aSaved[1] = {{48, 0, {}}, {COMMAND_ROW_EMPTY, 0, {}}, {COMMAND_ROW_SPELL, 2, {}}};
    aSaved[4] = {{COMMAND_ROW_INVENTORY_ITEM, 17, {}}};
    aSaved[4][0].m_Item.m_nEntryId = 17;
    CCustomCommandRows rows;
    ASSERT_TRUE(rows.SetCommand(2, 0, 22));
    rows.TakeQuickSlotArrays(aSaved);
    EXPECT_TRUE(rows.GetRow(2).empty()) << "a row the character does not have";
    ASSERT_EQ(rows.GetRow(1).size(), 3u);
    EXPECT_EQ(rows.GetRow(1)[2].m_nType, COMMAND_ROW_SPELL);
    EXPECT_EQ(rows.GetRow(1)[2].m_nIndex, 2);
    ASSERT_EQ(rows.GetRow(4).size(), 1u);
    EXPECT_EQ(rows.GetRow(4)[0].m_item.m_nEntryId, 17);
    CQuickSlotArray aBack[QUICK_SLOT_ARRAYS];
    rows.CopyQuickSlotArrays(aBack);
    for (int nRow = 0; nRow < QUICK_SLOT_ARRAYS; ++nRow) {
        ASSERT_EQ(aBack[nRow].size(), aSaved[nRow].size()) << nRow;
        for (size_t i = 0; i < aBack[nRow].size(); ++i) {
            EXPECT_EQ(aBack[nRow][i].m_nValueA, aSaved[nRow][i].m_nValueA) << nRow << " " << i;
            EXPECT_EQ(aBack[nRow][i].m_nValueB, aSaved[nRow][i].m_nValueB) << nRow << " " << i;
        }
    }
}

TEST(CustomCommandRowsTest, TypeZeroEmptiesASlotAndBeyondTheRowChangesNothing)
{
    CCustomCommandRows rows;
    ASSERT_TRUE(rows.SetEntry(1, 2, 48, 0, nullptr));
    ASSERT_TRUE(rows.SetEntry(1, 0, 49, 0, nullptr));
    ASSERT_TRUE(rows.SetEntry(1, 2, COMMAND_ROW_EMPTY, 0, nullptr));
    ASSERT_EQ(rows.GetRow(1).size(), 3u);
    EXPECT_EQ(rows.GetRow(1)[2].m_nType, COMMAND_ROW_EMPTY);
    EXPECT_EQ(rows.GetRow(1)[0].m_nType, 49) << "the other entries stay";
    EXPECT_TRUE(rows.SetEntry(1, 8, COMMAND_ROW_EMPTY, 0, nullptr));
    EXPECT_EQ(rows.GetRow(1).size(), 3u);
}

} // namespace

namespace {

TEST(CustomCommandRowsTest, TheItemScreensEditOnlyTheSelectedPlayerRow)
{
    CCustomCommandRows rows;
    EXPECT_EQ(rows.GetSelectedCustomRow(), 0);
    EXPECT_FALSE(rows.IsSelectedRowEditable());
    EXPECT_FALSE(rows.SetSelectedRowEntry(0, 50, 0, nullptr)) << "row 0 is the bar's own";
    EXPECT_FALSE(rows.CanSetSelectedRowEntry(0, 50, 0, nullptr));
    for (int i = 0; i < 3; ++i)
        rows.SelectNextRow();
    EXPECT_EQ(rows.GetSelectedRow(), 3);
    EXPECT_TRUE(rows.CanSetSelectedRowEntry(2, 50, 0, nullptr));
    EXPECT_TRUE(rows.GetRow(3).empty()) << "the test changes nothing";
    EXPECT_TRUE(rows.SetSelectedRowEntry(2, 50, 0, nullptr));
    ASSERT_EQ(rows.GetSelectedRowArray().size(), 3u);
    EXPECT_EQ(rows.GetSelectedRowArray()[2].m_nType, 50);
    rows.SelectNextRow();
    rows.SelectNextRow();
    EXPECT_EQ(rows.GetSelectedRow(), 0) << "after row 4 comes row 0";
}

// Counts what the rows tell the open bar.
class CCountingView final : public ICommandBarView {
public:
    void OnRowsChanged() override { ++m_nChanges; }
    int m_nChanges = 0;
};

TEST(CustomCommandRowsTest, TheOpenBarHearsOfChangesToTheRowsItShows)
{
    CCountingView view;
    ICommandBarView* pPrevious = SetCommandBarView(&view);
    CCustomCommandRows other;
    other.SetCommand(1, 0, 22);
    EXPECT_EQ(view.m_nChanges, 0) << "rows the bar does not show";
    GetCustomCommandRows().SetCommand(1, 0, 22);
    EXPECT_EQ(view.m_nChanges, 1);
    GetCustomCommandRows().Clear();
    EXPECT_EQ(view.m_nChanges, 2);
    SetCommandBarView(pPrevious);
}

} // namespace

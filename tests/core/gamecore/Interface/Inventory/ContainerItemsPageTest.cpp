// The paged item grid: free places row by row, left to right; new pages when no page has room; items
// keeping their page and place across a repacking, emptied pages removed with later items moving down; an
// item too large for any page refused with a report instead of covering squares beyond the page; and the
// common inventory's grid size, which needs an inventory grid to measure.
#include "gamecore/Interface/Inventory/ContainerItemsPage.h"

#include "../../../../common/ErrorCapture.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class ContainerItemsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    void TearDown() override { FreeParameters(); }

    // A potion whose own block gives its extents.
    static CInterfaceInventoryItem Item(int32_t nEntryId, int nWidth, int nHeight)
    {
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        const int32_t anWords[] = {1, nWidth, nHeight, 20};
        std::memcpy(arrBlock.data(), anWords, sizeof(anWords));
        CInterfaceInventoryItem cell;
        cell.m_item.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), nEntryId, arrBlock.data(),
                                    nEntryId, 0, 0);
        cell.m_item.m_nCount = 1;
        return cell;
    }
    static CSArray<CInterfaceInventoryItem> Cells(std::initializer_list<CInterfaceInventoryItem> cells)
    {
        CSArray<CInterfaceInventoryItem> arr;
        for (const CInterfaceInventoryItem& cell : cells)
            arr.Add(cell);
        return arr;
    }
    struct SPlace {
        int nPage, x, y;
        bool operator==(const SPlace&) const = default;
    };
    static SPlace PlaceOf(const CInterfaceInventoryItem& cell)
    {
        return {cell.m_nValue, cell.m_item.m_nPosX, cell.m_item.m_nPosY};
    }
};

TEST_F(ContainerItemsPageTest, ItemsTakeTheFirstFreePlaceRowByRowAndANewPageWhenNoneHasRoom)
{
    // A 3 x 2 grid: a 2 x 2 item, two 1 x 1 items, then a 2 x 1 item that finds no room.
    CSArray<CInterfaceInventoryItem> arr = Cells({Item(1, 2, 2), Item(2, 1, 1), Item(3, 1, 1), Item(4, 2, 1)});
    EXPECT_EQ(LayoutPages(3, 2, arr, nullptr), 2);
    EXPECT_EQ(PlaceOf(arr[0]), (SPlace{0, 0, 0}));
    EXPECT_EQ(PlaceOf(arr[1]), (SPlace{0, 2, 0}));
    EXPECT_EQ(PlaceOf(arr[2]), (SPlace{0, 2, 1}));
    EXPECT_EQ(PlaceOf(arr[3]), (SPlace{1, 0, 0}));

    CContainerItemsPage page;
    page.Init(3, 2);
    page.MarkPlaced(arr[0].m_item, 1, 0);
    EXPECT_EQ(page.GetOccupancy(1, 1), 1);
    EXPECT_EQ(page.IsAnchor(1, 0), 1);
    EXPECT_EQ(page.GetOwner(2, 1), arr[0].m_item.m_nTemplateId);
    int x = -1, y = -1;
    EXPECT_TRUE(page.FindFreePlace(arr[1].m_item, x, y));
    EXPECT_EQ((SPlace{0, x, y}), (SPlace{0, 0, 0}));
    EXPECT_FALSE(page.FindFreePlace(arr[0].m_item, x, y)) << "no 2 x 2 place is left";
    page.MarkPlaced(arr[0].m_item, 2, 0);
    EXPECT_EQ(page.GetOccupancy(2, 0), 1) << "a place reaching beyond the page marks nothing";
}

TEST_F(ContainerItemsPageTest, ARepackingKeepsPlacesRemovesEmptiedPagesAndPlacesNewItems)
{
    CSArray<CInterfaceInventoryItem> arrOld = Cells({Item(1, 2, 2), Item(2, 2, 2), Item(3, 2, 2)});
    ASSERT_EQ(LayoutPages(2, 2, arrOld, nullptr), 3);

    // Item 2 (page 1) went: item 3 moves down to page 1.
    CSArray<CInterfaceInventoryItem> arrGone = Cells({Item(1, 2, 2), Item(3, 2, 2)});
    EXPECT_EQ(LayoutPages(2, 2, arrGone, &arrOld), 2);
    EXPECT_EQ(PlaceOf(arrGone[0]), (SPlace{0, 0, 0}));
    EXPECT_EQ(PlaceOf(arrGone[1]), (SPlace{1, 0, 0}));
    // Item 2 went and item 4 came: the new item takes the emptied page, item 3 stays where it was.
    CSArray<CInterfaceInventoryItem> arrNew = Cells({Item(1, 2, 2), Item(3, 2, 2), Item(4, 1, 1)});
    EXPECT_EQ(LayoutPages(2, 2, arrNew, &arrOld), 3);
    EXPECT_EQ(PlaceOf(arrNew[1]), (SPlace{2, 0, 0}));
    EXPECT_EQ(PlaceOf(arrNew[2]), (SPlace{1, 0, 0}));

    // A kept item keeps its place even where a new item would have gone first.
    CSArray<CInterfaceInventoryItem> arrSmall = Cells({Item(5, 1, 1), Item(6, 1, 1)});
    ASSERT_EQ(LayoutPages(2, 2, arrSmall, nullptr), 1);
    arrSmall[1].m_item.m_nPosX = 1;
    arrSmall[1].m_item.m_nPosY = 1;
    CSArray<CInterfaceInventoryItem> arrAgain = Cells({Item(7, 1, 1), Item(6, 1, 1)});
    EXPECT_EQ(LayoutPages(2, 2, arrAgain, &arrSmall), 1);
    EXPECT_EQ(PlaceOf(arrAgain[1]), (SPlace{0, 1, 1}));
    EXPECT_EQ(PlaceOf(arrAgain[0]), (SPlace{0, 0, 0}));
}

TEST_F(ContainerItemsPageTest, AnItemLargerThanAPageIsReportedAndAddsNoPage)
{
    CErrorCapture errors;
    CSArray<CInterfaceInventoryItem> arr = Cells({Item(1, 5, 1), Item(2, 1, 1)});
    EXPECT_EQ(LayoutPages(3, 2, arr, nullptr), 1) << "only the page of the item that fits";
    EXPECT_EQ(PlaceOf(arr[0]), (SPlace{0, 0, 0}));
    EXPECT_EQ(PlaceOf(arr[1]), (SPlace{0, 0, 0}));
    EXPECT_TRUE(errors.Contains("does not fit on a page of 3 x 2 squares"));

    // A place kept from a larger grid that no longer lies on the page is given up for a free one.
    CSArray<CInterfaceInventoryItem> arrOld = Cells({Item(3, 1, 1)});
    arrOld[0].m_nValue = 0;
    arrOld[0].m_item.m_nPosX = 7;
    CSArray<CInterfaceInventoryItem> arrNew = Cells({Item(3, 1, 1)});
    EXPECT_EQ(LayoutPages(3, 2, arrNew, &arrOld), 1);
    EXPECT_EQ(PlaceOf(arrNew[0]), (SPlace{0, 0, 0}));
}

TEST_F(ContainerItemsPageTest, TheCommonGridTakesTheInventorysSquareSizeAndNeedsAnInventoryToMeasure)
{
    struct Case {
        int nAreaW, nAreaH, nInvColumns, nInvRows, nInvW, nInvH, nColumns, nRows;
    } const cases[] = {
        {300, 100, 10, 4, 500, 200, 6, 2},  // 50 x 50 squares
        {300, 100, 10, 4, 0, 0, 10, 4},     // no inventory grid: the rules' counts, not 3000 x 400 squares
        {300, 100, 10, 4, 500, 0, 10, 4},
        {-5, 100, 10, 4, 500, 200, 0, 2},
    };
    for (const Case& c : cases) {
        int nColumns = -1, nRows = -1;
        CommonGridSize(c.nAreaW, c.nAreaH, c.nInvColumns, c.nInvRows, c.nInvW, c.nInvH, nColumns, nRows);
        EXPECT_EQ(nColumns, c.nColumns) << c.nAreaW << " x " << c.nAreaH << " over " << c.nInvW;
        EXPECT_EQ(nRows, c.nRows) << c.nAreaW << " x " << c.nAreaH << " over " << c.nInvH;
    }
}

} // namespace

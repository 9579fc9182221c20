// The exchange screen's controls on stored character records: every move that reaches the records marks
// the character table for sending, whatever it moved, and a move without its cell does nothing; a
// character that cannot carry an item makes its weight blink; the common inventory's entry counter moves whatever the move did; the weight text's two formats;
// the common inventory on pages; and the school tabs that wrap.
#include "gamecore/Interface/Inventory/SharedInventoryControls.h"

#include "../Hero/ItemScreenFixture.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/TranslateFormat.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int WEIGHT_TEXT_LEFT = 1155, WEIGHT_TEXT_RIGHT = 1233;

class CTestHost : public IExchangeControlsHost {
public:
    const std::vector<CHeroGameplayData*>& GetRecords() override { return m_arrRecords; }
    SCharacterTable* GetTable() override { return &m_table; }
    int GetView() override { return 0; }
    int GetSchool() override { return m_nSchool; }
    void SetSchool(int nSchool) override { m_nSchool = nSchool; }

    std::vector<CHeroGameplayData*> m_arrRecords;
    SCharacterTable m_table;
    int m_nSchool = 0;
};

class SharedInventoryControlsTest : public CItemScreenTest {
protected:
    void SetUp() override
    {
        CItemScreenTest::SetUp();
        AddStatic(WEIGHT_TEXT_LEFT, {100, 20, 300, 40});
        AddStatic(WEIGHT_TEXT_RIGHT, {600, 20, 800, 40});
        AddStatic(CONTAINER_GRID_AREA_ID, {100, 500, 300, 600});
        for (CHeroGameplayData& record : m_aRecords) {
            record.m_nTemplateId = GetUpdateIdByName("Hero");
            record.m_Stats.m_nCarryCapacity = 10;
            m_host.m_arrRecords.push_back(&record);
        }
    }
    // A potion whose own block gives its weight and extents.
    static CInventoryItem Potion(int32_t nEntryId, int nWeight, int nCount, int x = 0, int y = 0)
    {
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        const int32_t anWords[] = {nWeight, 1, 1, 20};
        std::memcpy(arrBlock.data(), anWords, sizeof(anWords));
        CInventoryItem item;
        item.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), nEntryId, arrBlock.data(), nEntryId,
                             static_cast<int16_t>(x), static_cast<int16_t>(y));
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }
    template <class T> T* Add(T* pControl)
    {
        m_pArray->Add(pControl);
        return pControl;
    }
    CHeroGameplayData m_aRecords[2];
    CTestHost m_host;
};

} // namespace

TEST_F(SharedInventoryControlsTest, AMoveThatReachesTheRecordsMarksTheTableWhetherOrNotAnythingMoved)
{
    m_aRecords[0].m_aInventory = {Potion(1, 1, 1, 0, 0), Potion(2, 1, 1, 1, 0)};
    m_aRecords[1].m_aInventory = {Potion(3, 9, 1)};
    auto* pLeft = Add(new CInventoryControl(0, 0, &m_host));
    auto* pRight = Add(new CInventoryControl(1, 1, &m_host));
    Add(new CWeightControl(0, 0, &m_host));
    Add(new CWeightControl(1, 1, &m_host));
    ASSERT_EQ(pLeft->GetCells().GetSize(), 2);

    EXPECT_EQ(pLeft->MoveWithinGrid(5, 3, 3, true), 0) << "no such cell";
    EXPECT_EQ(m_host.m_table.m_bPending, 0);
    // Onto the other item's square: nothing moves, and the table is marked all the same.
    EXPECT_EQ(pLeft->MoveWithinGrid(0, 1, 0, true), 1);
    EXPECT_EQ(m_host.m_table.m_bPending, 1);
    EXPECT_EQ(m_aRecords[0].m_aInventory[0].m_nPosX, 0) << "the item stays";
    m_host.m_table.m_bPending = 0;

    // The right character carries 9 of 10: a piece of 1 goes, the next one does not and its weight blinks.
    EXPECT_EQ(pLeft->MoveToOtherCharacter(*pRight, 0, -1, -1, true), 1);
    EXPECT_EQ(m_host.m_table.m_bPending, 1);
    EXPECT_EQ(m_aRecords[1].m_aInventory.size(), 2u);
    EXPECT_EQ(pLeft->GetCells().GetSize(), 1) << "the source shows the outcome";
    m_host.m_table.m_bPending = 0;
    auto* pBlink = dynamic_cast<CStaticBlink*>(DialogItem(WEIGHT_TEXT_RIGHT));
    ASSERT_NE(pBlink, nullptr) << "the weight text blinks in a static of its own";
    EXPECT_FALSE(pBlink->IsBlinking());
    EXPECT_EQ(pLeft->MoveToOtherCharacter(*pRight, 0, -1, -1, true), 1);
    EXPECT_EQ(m_host.m_table.m_bPending, 1);
    EXPECT_EQ(m_aRecords[0].m_aInventory.size(), 1u) << "the item stays";
    EXPECT_TRUE(pBlink->IsBlinking());

    // To the common inventory: the counter moves even when the move is refused.
    const int32_t nCounter = m_host.m_table.m_nNextSharedEntryId;
    m_host.m_table.m_bPending = 0;
    EXPECT_EQ(pLeft->MoveToCommon(*Add(new CCommonContainerControl(&m_host)), 0, true), 1);
    EXPECT_EQ(m_host.m_table.m_nNextSharedEntryId, nCounter + 1);
    EXPECT_EQ(m_host.m_table.m_bPending, 1);
    EXPECT_EQ(m_host.m_table.m_aSharedItems.size(), GetGameRulesParams().GetInt(0) >= 1 ? 1u : 0u);
}

TEST_F(SharedInventoryControlsTest, TheWeightTextSaysWhenTheLimitIsExceeded)
{
    struct Case {
        int nWeight;
        const char* szKey;
    } const cases[] = {{10, "translateInventoryWeightFormat"}, {11, "translateInventoryWeightFormatExceeded"}};
    auto* pWeight = Add(new CWeightControl(0, 0, &m_host));
    for (const Case& c : cases) {
        m_aRecords[0].m_aInventory = {Potion(1, c.nWeight, 1)};
        pWeight->Refresh(1);
        EXPECT_EQ(pWeight->GetShownWeight(), c.nWeight);
        EXPECT_EQ(DialogItem(WEIGHT_TEXT_LEFT)->GetControlText(),
                  TranslateFormat(c.szKey, {SFormatArg::Int32(c.nWeight), SFormatArg::Int32(10)}))
            << c.nWeight;
    }
}

TEST_F(SharedInventoryControlsTest, TheCommonInventoryLiesOnPagesAndMovesIntoAnInventory)
{
    // Without an inventory control the common grid takes the rules' counts, never a square per pixel.
    m_host.m_table.m_aSharedItems = {Potion(1, 1, 1), Potion(2, 1, 2)};
    auto* pCommon = Add(new CCommonContainerControl(&m_host));
    EXPECT_LE(pCommon->GetLayout().nColumns, 200);
    ASSERT_EQ(pCommon->GetAllCells().GetSize(), 2);

    auto* pLeft = Add(new CInventoryControl(0, 0, &m_host));
    EXPECT_EQ(pCommon->MoveToInventory(*pLeft, 1, -1, -1, true), 1);
    EXPECT_EQ(m_host.m_table.m_bPending, 1);
    ASSERT_EQ(m_aRecords[0].m_aInventory.size(), 1u);
    EXPECT_EQ(m_aRecords[0].m_aInventory[0].m_nCount, 2);
    EXPECT_EQ(pCommon->GetAllCells().GetSize(), 1);
    EXPECT_EQ(pCommon->MoveToInventory(*pLeft, 1, -1, -1, true), 0) << "the cell is gone";
}

TEST_F(SharedInventoryControlsTest, SchoolTabsWrapAndDoNotReselectTheShownSchool)
{
    auto* pSchools = Add(new CMagicSchoolsControl(&m_host));
    EXPECT_EQ(m_host.m_nSchool, 0);
    EXPECT_FALSE(pSchools->SelectSchool(0)) << "already shown";
    EXPECT_TRUE(pSchools->OnPadButton(0, 22));
    EXPECT_EQ(m_host.m_nSchool, 4) << "before 0 comes 4";
    EXPECT_TRUE(pSchools->OnPadButton(0, 23));
    EXPECT_EQ(m_host.m_nSchool, 0) << "after 4 comes 0";
    EXPECT_TRUE(pSchools->OnItemCommand(MAGIC_SCHOOL_FIRST_TAB_ID + 2));
    EXPECT_EQ(m_host.m_nSchool, 2);
    EXPECT_FALSE(pSchools->OnItemCommand(MAGIC_SCHOOL_FIRST_TAB_ID + 5));
}

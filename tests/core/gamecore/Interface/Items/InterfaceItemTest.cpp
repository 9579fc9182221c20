#include "gamecore/Interface/Items/InterfaceItem.h"

#include "InterfaceFixtures.h"

namespace {

// An item whose look state and text the test sets.
class CStateItem : public CInterfaceItem {
public:
    int GetLookState() override { return m_nState; }
    const CSStringW& GetText() override { return m_strText; }
    CInterfaceItem* GetChild(int nIndex) override { return nIndex == 0 ? m_pChild : nullptr; }
    void UpdateLook() override
    {
        ++m_nUpdates;
        CInterfaceItem::UpdateLook();
    }

    int m_nState = 0;
    CSStringW m_strText;
    CInterfaceItem* m_pChild = nullptr;
    int m_nUpdates = 0;
};

class InterfaceItemTest : public CItemEngineTest {
protected:
    void SetUp() override
    {
        CItemEngineTest::SetUp();
        AddTexture(32, 32);
        std::vector<STestLook> arrLooks;
        for (int nState : {0, 1, 2, 3, 4, int(LOOK_STATE_HOVER)})
            arrLooks.push_back(GridLook(int16_t(nState), 4, 8, 4, 4, 8, 4));
        m_pTemplate = AddTemplate(0, 0, arrLooks);
        ASSERT_NE(m_pTemplate, nullptr);
        m_pItem.Attach(new CStateItem);
        ASSERT_EQ(m_pItem->Create({0, 0, 40, 20}, m_pTemplate), 1);
    }
    void TearDown() override
    {
        m_pItem.Release();
        CItemEngineTest::TearDown();
    }
    std::vector<int> CachedStates() const
    {
        std::vector<int> arrStates;
        for (int i = 0; i < m_pItem->GetLookCount(); ++i)
            arrStates.push_back(m_pItem->GetLook(i)->m_nStateId);
        return arrStates;
    }

    CItemTemplate* m_pTemplate = nullptr;
    CRef<CStateItem> m_pItem;
};

TEST_F(InterfaceItemTest, HiddenLookDrawsNothingHitsNothingAndSkipsChildren)
{
    CRef<CStateItem> pChild(new CStateItem);
    ASSERT_EQ(pChild->Create({2, 2, 30, 18}, m_pTemplate), 1);
    m_pItem->m_pChild = pChild.Get();
    m_pItem->UpdateLook();
    EXPECT_EQ(pChild->m_nUpdates, 1);
    EXPECT_TRUE(m_pItem->HitTest(5, 5, 0));

    m_pItem->m_nState = -1;
    m_pItem->UpdateLook();
    EXPECT_EQ(pChild->m_nUpdates, 1) << "children are not updated";
    EXPECT_FALSE(m_pItem->HitTest(5, 5, 0));
    const SUserInterfaceQuadStats before = GetUserInterfaceQuadStats();
    m_pItem->Draw();
    FlushUserInterfaceQuads();
    EXPECT_EQ(GetUserInterfaceQuadStats().nQuads, before.nQuads);
    m_pItem->m_pChild = nullptr;
}

TEST_F(InterfaceItemTest, CacheKeepsFourLooksMostRecentFirst)
{
    for (int nState : {0, int(LOOK_STATE_HOVER), 0, int(LOOK_STATE_HOVER)}) {
        m_pItem->m_nState = nState;
        m_pItem->UpdateLook();
    }
    EXPECT_EQ(CachedStates(), (std::vector<int>{LOOK_STATE_HOVER, 0})) << "two looks built, then reordered";
    CInterfaceState* pHover = m_pItem->GetLook(0);

    for (int nState : {1, 2, 3}) {
        m_pItem->m_nState = nState;
        m_pItem->UpdateLook();
    }
    EXPECT_EQ(CachedStates(), (std::vector<int>{3, 2, 1, LOOK_STATE_HOVER})) << "state 0 was least recently used";
    m_pItem->m_nState = LOOK_STATE_HOVER;
    m_pItem->UpdateLook();
    EXPECT_EQ(m_pItem->GetLook(0), pHover) << "a cached look is reused, not rebuilt";
}

TEST_F(InterfaceItemTest, NewTextReusesThePanelOfTheSameState)
{
    m_pItem->m_nState = LOOK_STATE_HOVER;
    m_pItem->UpdateLook();
    CInterfaceState* pOld = m_pItem->GetLook(0);
    m_pItem->m_strText = u"changed";
    m_pItem->UpdateLook();
    CInterfaceState* pNew = m_pItem->GetLook(0);
    ASSERT_NE(pNew, pOld);
    ASSERT_EQ(pNew->m_arrPanelQuads.GetSize(), pOld->m_arrPanelQuads.GetSize());
    for (int i = 0; i < pNew->m_arrPanelQuads.GetSize(); ++i) {
        EXPECT_NE(pNew->m_arrPanelQuads[i], pOld->m_arrPanelQuads[i]);
        EXPECT_EQ(pNew->m_arrPanelQuads[i]->m_rect, pOld->m_arrPanelQuads[i]->m_rect);
        EXPECT_EQ(pNew->m_arrPanelQuads[i]->m_uv, pOld->m_arrPanelQuads[i]->m_uv);
    }
}

TEST_F(InterfaceItemTest, CreateRefusesRectanglesTheTemplateCannotFill)
{
    CRef<CStateItem> pItem(new CStateItem);
    EXPECT_EQ(pItem->Create({0, 0, 7, 20}, m_pTemplate), 0) << "narrower than both side margins";
    EXPECT_EQ(pItem->Create({0, 0, 20, 7}, m_pTemplate), 0) << "lower than both margins";
    EXPECT_EQ(pItem->GetTemplate(), nullptr) << "a refused rectangle changes nothing";

    CItemTemplate* pFixed = AddTemplate(1, TEMPLATE_FIXED_WIDTH, {GridLook(0, 4, 8, 4, 4, 8, 4)});
    EXPECT_EQ(pItem->Create({0, 0, 17, 20}, pFixed), 0);
    EXPECT_EQ(pItem->Create({0, 0, 16, 20}, pFixed), 1);
    EXPECT_EQ(pItem->GetLookFlags(), LOOK_CREATED | LOOK_OUT_OF_DATE);
}

TEST_F(InterfaceItemTest, MovingOffsetsQuadsAndRectangle)
{
    m_pItem->UpdateLook();
    const SInterfaceRect before = m_pItem->GetLook(0)->m_arrPanelQuads[0]->m_rect;
    m_pItem->Move(5, -3);
    SInterfaceRect expected = before;
    expected.Offset(5, -3);
    EXPECT_EQ(m_pItem->GetLook(0)->m_arrPanelQuads[0]->m_rect, expected);
    EXPECT_EQ(m_pItem->GetRect(), (SInterfaceRect{5, -3, 45, 17}));
}

TEST_F(InterfaceItemTest, FirstEffectTickCountsOne)
{
    m_pItem->UpdateLook();
    m_pItem->PlayEffect(3);
    EXPECT_EQ(m_pItem->GetEffectTicksPlayed(), 1);
    m_pItem->PlayEffect(3);
    EXPECT_EQ(m_pItem->GetEffectTicksPlayed(), 4);
}

TEST_F(InterfaceItemTest, FitRectToTemplateSizesAndAligns)
{
    CItemTemplate* pFixed = AddTemplate(1, TEMPLATE_FIXED_WIDTH, {GridLook(0, 4, 8, 4, 4, 8, 4)});
    const struct {
        uint32_t nAlign;
        SInterfaceRect expected;
    } arrCases[] = {
        {0, {12, 0, 28, 20}}, {4, {0, 0, 16, 20}}, {8, {24, 0, 40, 20}},
    };
    for (const auto& c : arrCases) {
        SInterfaceRect rect{0, 0, 40, 20};
        EXPECT_FALSE(FitRectToTemplate(rect, pFixed, c.nAlign));
        EXPECT_EQ(rect, c.expected) << c.nAlign;
    }
    SInterfaceRect small{0, 0, 4, 4};
    FitRectToTemplate(small, m_pTemplate, 5);
    EXPECT_EQ(small, (SInterfaceRect{0, 0, 8, 8})) << "the margins are the smallest size";
}

} // namespace

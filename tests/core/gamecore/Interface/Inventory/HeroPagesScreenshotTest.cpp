// The hero screen's right-hand pages as the game opens them, on OpenGL with the demo interface set and
// the demo's dialog templates: the page of a chest and of a shop and the alchemy page each take their
// items from their own template, placed at their area of the hero screen, and draw there: a chest's item
// in its cell on the grid, take-all beside a chest but not in a shop, and the pot's cook button where the
// container's page would be. A take onto an inventory item it joins shows the join effect.
#include "../Controls/DemoInterfaceGlFixture.h"
#include "core/3dengineex/ParticleEx/ParticleEffectFixture.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Hero/HeroAlchemyControl.h"
#include "gamecore/Interface/Inventory/HeroItemJoins.h"
#include "gamecore/Interface/Hero/HeroScreen.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int SCREEN_WIDTH = 512;
constexpr int SCREEN_HEIGHT = 384;

class CPageHeroPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return 1; }
    CStoreable* GetHero(int nSlot) const override { return nSlot == 0 ? m_pHero : nullptr; }
    CStoreable* m_pHero = nullptr;
};

// Only the chest's entry 5 joins into the hero's entry 77.
class CPageJoins final : public IHeroItemJoins {
public:
    bool CanJoinItems(const CInventoryItem& source, const CInventoryItem& target) override
    {
        return source.m_nEntryId == 5 && target.m_nEntryId == 77;
    }
    bool CanJoinEntryIntoPosition(int32_t, int, uint32_t&) override { return false; }
    bool CanJoinPositions(int, int) override { return false; }
};

class HeroPagesScreenshotTest : public CDemoInterfaceGlTest {
protected:
    HeroPagesScreenshotTest()
    {
        m_nWidth = m_nForceScaleX = SCREEN_WIDTH;
        m_nHeight = m_nForceScaleY = SCREEN_HEIGHT;
    }
    void SetUp() override
    {
        // The join effect's file, in the data folder before it is mounted.
        WriteOneCycleEffectFile(m_dir.Path() / "data/Particles/Join.prt");
        CDemoInterfaceGlTest::SetUp();
        if (IsSkipped())
            return;
        LoadDialogTemplates();
        CParFileWriter writer;
        AddDemoTemplates(writer);
        AddDemoWorldTemplates(writer);
        AddJoinEffectTable(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        m_pHero.Attach(static_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Hero"))));
        ASSERT_TRUE(m_pHero);
        m_players.m_pHero = m_pHero.Get();
        SetGamePlayers(&m_players);
        GetSession().m_nLocalPlayer = 0;
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CloseScreen();
            GetSession().m_nLocalPlayer = -1;
            SetGamePlayers(nullptr);
            m_pHero.Release();
            FreeParameters();
        }
        CDemoInterfaceGlTest::TearDown();
    }
    // The item sound table (special update 11 of the demo's special group): no sound lists, and "Join.prt" as
    // the join effect of two items that are no special artefacts.
    static void AddJoinEffectTable(CParFileWriter& writer)
    {
        const int nGroup = writer.AddGroup();
        CParTemplateBuilder table = writer.AddTemplate(nGroup, "ItemSounds");
        for (int nList = 0; nList < 45; ++nList)
            table.StringArray({});
        table.String("Join.prt");
        writer.Groups()[1].m_arrTemplates[11].SetScalarParam(0, writer.TemplateId(nGroup, 0));
    }
    void CloseScreen()
    {
        if (m_pScreen.Get())
            m_pScreen->Close();
        m_pScreen.Release();
    }
    // The screen on the object (none: the hero alone) at the inventory tab, drawn once.
    std::vector<uint32_t> OpenAndDraw(CStoreable* pObject)
    {
        CloseScreen();
        m_pScreen = OpenHeroScreen(pObject, HERO_TAB_INVENTORY);
        EXPECT_TRUE(m_pScreen.Get());
        return DrawFrame();
    }
    SInterfaceRect Rect(int nId) const
    {
        const CInterfaceItem* pItem = m_pScreen ? m_pScreen->GetDlgItem(nId) : nullptr;
        EXPECT_NE(pItem, nullptr) << "item " << nId;
        return pItem ? pItem->GetRect() : SInterfaceRect{};
    }
    bool Visible(int nId) const
    {
        auto* pItem = m_pScreen ? dynamic_cast<CSDialogItem*>(m_pScreen->GetDlgItem(nId)) : nullptr;
        return pItem && pItem->IsVisible();
    }
    static uint32_t Centre(const std::vector<uint32_t>& arrPixels, const SInterfaceRect& rect)
    {
        const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
        return arrPixels[size_t(y) * SCREEN_WIDTH + size_t(x)] | 0xFF000000;
    }
    // The item begins inside the area (the page's items are placed at it, not at their template's origin).
    static bool Inside(const SInterfaceRect& item, const SInterfaceRect& area)
    {
        return area.Contains(item.left, item.top) && item.Width() > 0 && item.Height() > 0;
    }
    // A second party made from its template as the world makes it: linked into the world, so the screen's timer
    // keeps it open.
    template <class TObject>
    static CRef<TObject> MakeInWorld(const char* szTemplate)
    {
        CRef<TObject> pObject;
        pObject.Attach(static_cast<TObject*>(CreateObjectFromParamsBound(GetUpdateIdByName(szTemplate))));
        if (pObject)
            pObject->SetFlags(pObject->GetFlags() | OBJECT_FLAG_LINKED);
        return pObject;
    }
    static CInventoryItem Potion(int32_t nEntryId, int16_t nColumn = 0)
    {
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        const int32_t anWords[] = {1, 1, 1, 20};
        std::memcpy(arrBlock.data(), anWords, sizeof(anWords));
        CInventoryItem item;
        item.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), nEntryId, arrBlock.data(), nEntryId,
                             nColumn, 0);
        item.m_nCount = 1;
        return item;
    }

    CRef<CHero> m_pHero;
    CPageHeroPlayers m_players;
    CRef<CHeroDialog> m_pScreen;
};

} // namespace

TEST_F(HeroPagesScreenshotTest, TheContainerAndAlchemyPagesComeFromTheirTemplatesAtTheirAreas)
{
    if (IsSkipped())
        GTEST_SKIP();
    const CRef<CContainer> pChest = MakeInWorld<CContainer>("LootChest");
    const CRef<CShopUnit> pShop = MakeInWorld<CShopUnit>("Trader");
    ASSERT_TRUE(pChest && pShop);
    pChest->GetItems() = {Potion(1)};
    pShop->GetStock() = {Potion(1)};

    const std::vector<uint32_t> arrChest = OpenAndDraw(pChest.Get());
    ASSERT_NE(m_pScreen->GetControls().FindById(CONTAINER_CONTROL_ID), nullptr);
    const SInterfaceRect rcPage = Rect(CONTAINER_AREA_ID), rcGrid = Rect(CONTAINER_GRID_AREA_ID);
    const SInterfaceRect rcCell = Rect(CONTAINER_FIRST_CELL_ID), rcTakeAll = Rect(CONTAINER_TAKE_ALL_ID);
    EXPECT_TRUE(Inside(rcGrid, rcPage));
    EXPECT_TRUE(Inside(rcTakeAll, rcPage));
    EXPECT_TRUE(Inside(rcCell, rcGrid)) << "the item's cell lies on the grid";
    EXPECT_LT(rcCell.left - rcGrid.left, rcCell.Width()) << "at the grid's first square";
    EXPECT_TRUE(Visible(CONTAINER_TAKE_ALL_ID));
    // Below the cell the grid is empty: the cell is drawn in its own look.
    const SInterfaceRect rcBelow = {rcCell.left, rcCell.bottom + 2, rcCell.right, rcCell.bottom + rcCell.Height() + 2};
    EXPECT_NE(Centre(arrChest, rcCell), Centre(arrChest, rcBelow));
    EXPECT_TRUE(m_errors.Reports().empty()) << m_errors.Reports().front();

    const std::vector<uint32_t> arrShop = OpenAndDraw(pShop.Get());
    EXPECT_FALSE(Visible(CONTAINER_TAKE_ALL_ID)) << "a shop sells its goods one by one";
    EXPECT_NE(Centre(arrShop, rcTakeAll), Centre(arrChest, rcTakeAll));
    EXPECT_EQ(Centre(arrShop, rcCell), Centre(arrChest, rcCell)) << "the goods lie where the chest's item lay";

    // The hero alone: the alchemy page takes the container's place.
    const std::vector<uint32_t> arrAlone = OpenAndDraw(nullptr);
    ASSERT_NE(m_pScreen->GetControls().FindById(HERO_ALCHEMY_CONTROL_ID), nullptr);
    EXPECT_EQ(m_pScreen->GetDlgItem(CONTAINER_GRID_AREA_ID), nullptr);
    const SInterfaceRect rcCook = Rect(ALCHEMY_COOK_ID);
    EXPECT_TRUE(Inside(rcCook, Rect(ALCHEMY_AREA_ID)));
    EXPECT_TRUE(Inside(Rect(ALCHEMY_FIRST_CELL_ID + ALCHEMY_RESULT_CELL), Rect(ALCHEMY_AREA_ID)));
    EXPECT_NE(Centre(arrAlone, rcCook), Centre(arrChest, rcCook));
    EXPECT_TRUE(m_errors.Reports().empty()) << m_errors.Reports().front();
}

TEST_F(HeroPagesScreenshotTest, ATakeOntoAnInventoryItemItJoinsShowsTheJoinEffectUntilItEnds)
{
    if (IsSkipped())
        GTEST_SKIP();
    CPageJoins joins;
    IHeroItemJoins* pPreviousJoins = SetHeroItemJoins(&joins);
    m_pHero->GetHeroItems().m_aInventory = {Potion(77), Potion(78, 2)};
    const CRef<CContainer> pChest = MakeInWorld<CContainer>("LootChest");
    ASSERT_TRUE(pChest);
    pChest->GetItems() = {Potion(5), Potion(6, 1)};
    OpenAndDraw(pChest.Get());
    auto* pPage = static_cast<CContainerObjectControl*>(m_pScreen->GetControls().FindById(CONTAINER_CONTROL_ID));
    ASSERT_NE(pPage, nullptr);
    ASSERT_NE(m_pScreen->GetControls().FindById(HERO_CONTROL_INVENTORY), nullptr);

    ASSERT_TRUE(pPage->IssueTake(1, 0, 0, 78, false)) << "entry 6 does not join entry 78";
    EXPECT_EQ(m_pScreen->GetCombineEffects().GetCount(), 0);
    ASSERT_TRUE(pPage->IssueTake(0, 0, 0, 77, false));
    EXPECT_EQ(m_pScreen->GetCombineEffects().GetCount(), 1);
    // The screen's timer steps the effect until its one cycle has died out.
    for (int nTimer = 0; m_pScreen->GetCombineEffects().GetCount() > 0 && nTimer < 1000; ++nTimer) {
        m_host.m_nTime += 10;
        m_pScreen->WindowProc(ITEMS_MSG_TIMER, 0, 0);
    }
    EXPECT_EQ(m_pScreen->GetCombineEffects().GetCount(), 0);
    CloseScreen();
    SetHeroItemJoins(pPreviousJoins);
    PurgeParticlesMeshCache(1, 1);
}

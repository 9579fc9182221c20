// The container and shop page of the hero screen on a test dialog with the demo's templates: a chest's
// items on pages of the inventory's square size with page buttons, pages that disappear when emptied with
// the current page kept in range, the take commands of each drop target, take-all (never in a shop),
// the shop's buy and sell prices, and a body's worn pieces.
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"

#include "gamecore/Interface/Inventory/HeroItemJoins.h"
#include "gamecore/Interface/Inventory/HeroJoinQuestion.h"

#include "../Hero/ItemScreenFixture.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/TranslateFormat.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr int INVENTORY_AREA_ID = 52;

// The hero inventory beside the container: 8 x 4 squares of 50 pixels.
class CInventoryStandIn : public CItemsListControl {
public:
    explicit CInventoryStandIn(const SLayout& layout) : CItemsListControl(layout) {}
    int GetId() const override { return 6; }
    // Hands over a copy of m_arrData whenever the cells are refilled. Changing m_arrData alone
    // does not alter the cells already built, so the tests call RefreshCells(1) after setting it.
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override
    {
        for (const CInterfaceInventoryItem& cell : m_arrData)
            arrCells.Add(cell);
    }
    std::vector<CInterfaceInventoryItem> m_arrData;
};

// The magic slots beside the container: only its id and rows matter to a drop.
class CMagicSlotsStandIn : public CItemsControl {
public:
    int GetId() const override { return 8; }
};

// The worn pieces beside the container: only its id matters to a drop.
class CEquipmentStandIn : public CItemsControl {
public:
    int GetId() const override { return 5; }
};

// Join rules of the test: which (source entry, target entry) pairs join.
class CEntryJoins final : public IHeroItemJoins {
public:
    // Installs itself for as long as it lives and puts the previous rules back on destruction, so
    // a test's pairs do not reach the next test. Nested instances must end in reverse order.
    CEntryJoins() : m_pPrevious(SetHeroItemJoins(this)) {}
    ~CEntryJoins() override { SetHeroItemJoins(m_pPrevious); }
    // The pair is ordered: {5, 77} lets entry 5 join onto entry 77 but not 77 onto 5. With the set
    // empty nothing joins.
    bool CanJoinItems(const CInventoryItem& source, const CInventoryItem& target) override
    {
        return m_setPairs.count({source.m_nEntryId, target.m_nEntryId}) != 0;
    }
    // Joins by position are refused throughout, so a question in these tests can only come from a
    // pair in m_setPairs.
    bool CanJoinEntryIntoPosition(int32_t, int, uint32_t&) override { return false; }
    bool CanJoinPositions(int, int) override { return false; }
    std::set<std::pair<int32_t, int32_t>> m_setPairs;

private:
    IHeroItemJoins* m_pPrevious;
};

// Adds the container's dialog items, a chest and a trader to the hero screen fixture. A test fills
// the object first, then adds the inventory and last the container, because the page reads its
// contents and the inventory's square size when it is added. Later changes to the object show
// after WorldUpdate().
class ContainerObjectControlTest : public CLocalHeroScreenTest {
protected:
    void SetUp() override
    {
        // The base goes first: the statics below need its dialog, and the objects need its loaded
        // templates.
        CLocalHeroScreenTest::SetUp();
        // The grid area is 200 x 100 pixels, which is 4 x 2 squares of the inventory's 50. The
        // three magic cells end at y = 540, so the drop at y = 600 further down lies below all of
        // them.
        for (const auto& [nId, rect] : std::vector<std::pair<int, SInterfaceRect>>{
                 {CONTAINER_GRID_AREA_ID, {600, 100, 800, 200}},
                 {CONTAINER_TITLE_ID, {600, 60, 800, 90}},
                 {CONTAINER_NEXT_PAGE_ID, {810, 100, 840, 130}},
                 {CONTAINER_PREVIOUS_PAGE_ID, {560, 100, 590, 130}},
                 {CONTAINER_TAKE_ALL_ID, {600, 210, 700, 240}},
                 {INVENTORY_AREA_ID, {100, 100, 500, 300}},
                 {MAGIC_SLOT_FIRST_CELL_ID, {100, 400, 140, 440}},
                 {MAGIC_SLOT_FIRST_CELL_ID + 1, {100, 450, 140, 490}},
                 {MAGIC_SLOT_FIRST_CELL_ID + 2, {100, 500, 140, 540}}})
            AddStatic(nId, rect);
        // The casts are unchecked, so each template name must belong to an object of the type it
        // is cast to. The assertion below only catches an object that was not created.
        m_pChest.Attach(static_cast<CContainer*>(CreateObjectFromParamsBound(GetUpdateIdByName("LootChest"))));
        m_pShop.Attach(static_cast<CShopUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName("Trader"))));
        ASSERT_TRUE(m_pChest && m_pShop);
    }
    void TearDown() override
    {
        // The controls were built on raw pointers to the chest and the shop, so they go before
        // those objects are released. The base comes last because it owns what both rest on.
        m_pArray.reset();
        m_pChest.Release();
        m_pShop.Release();
        CLocalHeroScreenTest::TearDown();
    }
    // A 2 x 2 potion whose own block gives its extents.
    static CInventoryItem Potion(int32_t nEntryId, int nCount = 1, int nSize = 2)
    {
        // The block has the full potion size and is zeroed. Only its first four 32-bit words are
        // set, the second and third being width and height. Tests choose nSize to steer the
        // paging: at 2, two potions fill a 4 x 2 page.
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        const int32_t anWords[] = {1, nSize, nSize, 20};
        std::memcpy(arrBlock.data(), anWords, sizeof(anWords));
        CInventoryItem item;
        item.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), nEntryId, arrBlock.data(), nEntryId, 0, 0);
        // The count is stored in 16 bits, so a value above 32767 would not survive the cast.
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }
    // The demo's spark bolt card, as a hero carries it.
    static CInventoryItem Card(int32_t nEntryId)
    {
        const std::vector<uint8_t> arrBlock(ITEM_EQUIPMENT_BLOCK_SIZE, 0);
        CInventoryItem item;
        item.SetEquipment(GetUpdateIdByName("SparkBolt"), arrBlock.data(), nEntryId, 0, 0);
        return item;
    }
    // The returned pointer is borrowed: the control belongs to m_pArray and is gone after its
    // reset in TearDown. The area repeats the rectangle of the INVENTORY_AREA_ID static, and the
    // two must stay equal for the squares to be 50 pixels.
    CInventoryStandIn* AddInventory()
    {
        CItemsListControl::SLayout layout;
        layout.nAreaItemId = INVENTORY_AREA_ID;
        layout.nFirstCellId = 3000;
        layout.nColumns = 8;
        layout.nRows = 4;
        auto* pInventory = new CInventoryStandIn(layout);
        pInventory->SetArea({100, 100, 500, 300});
        m_pArray->Add(pInventory);
        return pInventory;
    }
    // The area is the smallest rectangle around the grid, title, page buttons and take-all button
    // placed in SetUp. With bLoot set the object is opened as a body to search, which turns off
    // the shop behaviour. The array owns the control.
    CContainerObjectControl* AddContainer(CStoreable* pObject, bool bLoot = false)
    {
        auto* pControl = new CContainerObjectControl(pObject, bLoot);
        pControl->SetArea({560, 60, 840, 240});
        m_pArray->Add(pControl);
        return pControl;
    }
    // Looks at the disabled bit only. A hidden button can still count as enabled, so visibility is
    // checked separately with IsVisible().
    bool IsEnabled(int nId) { return !(DialogItem(nId)->GetStateWord() & CTRL_DISABLED); }

    CRef<CContainer> m_pChest;
    CRef<CShopUnit> m_pShop;
};

} // namespace

TEST_F(ContainerObjectControlTest, AChestsItemsLieOnPagesThatFollowWhatTheChestHolds)
{
    AddInventory();
    m_pChest->GetItems() = {Potion(1), Potion(2), Potion(3, 4)};
    CContainerObjectControl* pControl = AddContainer(m_pChest.Get());

    // The 200 x 100 grid holds 4 x 2 squares of the inventory's 50 pixels: two 2 x 2 items a page.
    EXPECT_EQ(pControl->GetLayout().nColumns, 4);
    EXPECT_EQ(pControl->GetLayout().nRows, 2);
    ASSERT_EQ(pControl->GetPageCount(), 2);
    ASSERT_EQ(pControl->GetCells().GetSize(), 2);
    // Item 2 starts at column 2: 600 + 2 * 50 = 700, and it spans 100 pixels each way. Its cell is
    // drawn one pixel inside that square on every side, hence 701 to 799 and 101 to 199.
    EXPECT_EQ(DialogItem(CONTAINER_FIRST_CELL_ID + 1)->GetRect(), (SInterfaceRect{701, 101, 799, 199}));
    EXPECT_FALSE(IsEnabled(CONTAINER_PREVIOUS_PAGE_ID));
    EXPECT_TRUE(IsEnabled(CONTAINER_NEXT_PAGE_ID));
    EXPECT_TRUE(IsEnabled(CONTAINER_TAKE_ALL_ID));

    // Goes through the array as a button press would, so the routing of the button's id is tested
    // along with the page change.
    EXPECT_TRUE(m_pArray->DispatchMessage(ITEMS_MSG_COMMAND, CONTAINER_NEXT_PAGE_ID, 0));
    EXPECT_EQ(pControl->GetCurrentPage(), 1);
    // GetCells() holds the current page only, while GetAllCells() holds the items of every page.
    // Here that is item 3 alone out of three.
    ASSERT_EQ(pControl->GetCells().GetSize(), 1);
    EXPECT_EQ(pControl->GetCells()[0].m_item.m_nEntryId, 3);
    EXPECT_TRUE(DialogItem(CONTAINER_FIRST_COUNT_ID)->IsVisible()) << "the stack of 4 shows its count";
    EXPECT_FALSE(pControl->NextPage()) << "no page after the last";

    // The first item goes: the third keeps its page, which is now the only other one.
    m_pChest->GetItems() = {Potion(2), Potion(3, 4)};
    // The chest is changed behind the page's back. The update is what makes the page compare the
    // contents and lay them out again.
    WorldUpdate();
    EXPECT_EQ(pControl->GetPageCount(), 2);
    EXPECT_EQ(pControl->GetCurrentPage(), 1);
    EXPECT_EQ(pControl->GetAllCells()[0].m_item.m_nPosX, 2) << "item 2 keeps its place";

    // The item of the shown page goes: its page goes with it and the current page falls back.
    m_pChest->GetItems() = {Potion(2)};
    WorldUpdate();
    EXPECT_EQ(pControl->GetPageCount(), 1);
    // Page 1 was shown and one page is left, so the only index in range is 0. Without the fallback
    // the page would show no cells although item 2 is still there.
    EXPECT_EQ(pControl->GetCurrentPage(), 0);
    ASSERT_EQ(pControl->GetCells().GetSize(), 1);
    EXPECT_FALSE(IsEnabled(CONTAINER_NEXT_PAGE_ID));

    m_pChest->GetItems().clear();
    WorldUpdate();
    // An empty chest has no page at all, not one empty page, so code that uses the page count must
    // cope with 0.
    EXPECT_EQ(pControl->GetPageCount(), 0);
    EXPECT_FALSE(IsEnabled(CONTAINER_TAKE_ALL_ID)) << "nothing to take";
}

// Each case drops a cell and compares the whole set of recorded parameters. The recording path
// leaves out parameters that are 0, so one missing from an expected map means it was 0. The path
// only records, so the chest stays unchanged and the same cells serve every case.
TEST_F(ContainerObjectControlTest, EachDropTargetGetsItsTakeCommand)
{
    CInventoryStandIn* pInventory = AddInventory();
    CInterfaceInventoryItem onto;
    onto.m_item = Potion(77, 1, 1);
    pInventory->m_arrData = {onto};
    pInventory->RefreshCells(1);
    auto* pSlots = new CMagicSlotsStandIn;
    m_pArray->Add(pSlots);
    auto* pEquipment = new CEquipmentStandIn;
    m_pArray->Add(pEquipment);
    m_pChest->GetItems() = {Potion(5, 3), Card(6)};
    CContainerObjectControl* pControl = AddContainer(m_pChest.Get());
    const int32_t nTemplate = static_cast<int32_t>(m_pChest->GetItems()[0].m_nTemplateId);
    const auto nCard = static_cast<int32_t>(GetUpdateIdByName("SparkBolt"));
    // Finds an item's index on the shown page by its entry, as the order of the cells need not be
    // that of the chest. It gives -1 when the item is not on that page.
    const auto CellOf = [&](int32_t nEntryId) {
        for (int i = 0; i < pControl->GetCells().GetSize(); ++i)
            if (pControl->GetCells()[i].m_item.m_nEntryId == nEntryId)
                return i;
        return -1;
    };

    struct Case {
        const char* szWhat;
        int32_t nEntryId;
        CItemsControl* pTarget;
        int y, nTargetCell, nColumn, nRow, bWhole;
        std::map<int, int32_t> params;
    } const cases[] = {
        {"inventory, onto its item", 5, pInventory, 0, 0, 3, 1, 1, {{1, 5}, {2, 3 + 65536}, {3, 77}, {6, 1}, {9, nTemplate}}},
        {"inventory, negative row", 5, pInventory, 0, -1, 40000, -2, 0, {{1, 5}, {2, 32767}, {3, -1}, {9, nTemplate}}},
        {"a card on a magic slot's booster cell", 6, pSlots, 0, MagicBoosterCell(1, 2), 0, 0, 0,
         {{1, 6}, {2, 1}, {7, 1}, {9, nCard}}},
        {"a card below the magic rows", 6, pSlots, 600, -1, 0, 0, 0, {{1, 6}, {2, 2}, {7, 1}, {9, nCard}}},
        {"a potion on a magic slot: no slot", 5, pSlots, 0, 1, 0, 0, 0, {{1, 5}, {2, -1}, {7, 1}, {9, nTemplate}}},
        {"a card on a worn piece's slot: no slot", 6, pEquipment, 0, 2, 0, 0, 0, {{1, 6}, {2, -1}, {3, 1}, {7, 1}, {9, nCard}}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a count of one proves this drop issued exactly one
        // command.
        m_path.Issued().clear();
        EXPECT_TRUE(pControl->DropOnControl(CellOf(c.nEntryId), 0, c.y, c.pTarget, c.nTargetCell, c.nColumn, c.nRow,
                                            c.bWhole))
            << c.szWhat;
        ASSERT_EQ(m_path.Issued().size(), 1u) << c.szWhat;
        EXPECT_EQ(m_path.Issued()[0].nType, CONTAINER_COMMAND_TAKE) << c.szWhat;
        EXPECT_EQ(m_path.Issued()[0].params, c.params) << c.szWhat;
        EXPECT_EQ(m_path.Issued()[0].pTarget, m_pChest.Get()) << c.szWhat;
    }
    m_path.Issued().clear();
    // The page shows two cells, 0 and 1, so index 2 is just past the end.
    EXPECT_FALSE(pControl->DropOnControl(2, 0, 0, pInventory, -1, 0, 0, 0)) << "no cell there";
    EXPECT_FALSE(pControl->DropOnControl(0, 0, 0, nullptr, -1, 0, 0, 0)) << "outside every control";
    EXPECT_TRUE(m_path.Issued().empty());

    EXPECT_TRUE(m_pArray->DispatchMessage(ITEMS_MSG_COMMAND, CONTAINER_TAKE_ALL_ID, 0));
    ASSERT_EQ(m_path.Issued().size(), 1u);
    EXPECT_EQ(m_path.Issued()[0].nType, CONTAINER_COMMAND_TAKE_ALL);
}

TEST_F(ContainerObjectControlTest, AShopShowsPricesAndOffersNoTakeAll)
{
    AddInventory();
    m_pShop->GetStock() = {Potion(8, 2)};
    // The factors differ from each other, so mixing up the buying and selling price would show in
    // the texts below.
    m_pShop->SetFactors(0, 150, 50);
    CContainerObjectControl* pShop = AddContainer(m_pShop.Get());
    ASSERT_TRUE(pShop->IsShop());
    ASSERT_EQ(pShop->GetCells().GetSize(), 1) << "the goods for sale";
    EXPECT_FALSE(DialogItem(CONTAINER_TAKE_ALL_ID)->IsVisible());
    // Called directly because a hidden button does not prove that the command itself is refused
    // for a shop.
    pShop->IssueTakeAll();
    EXPECT_TRUE(m_path.Issued().empty()) << "everything at once is never bought";

    const CInventoryItem potion = Potion(9);
    CSStringW strBuy = u"Potion";
    pShop->AppendPrice(potion, strBuy, true);
    // The expected text is built from the same price functions the page relies on. The test
    // therefore fixes which price is shown and in what format, but not the amount.
    const CSStringW strPrice = TranslateFormat("translateShopPriceFormat",
                                               SFormatArg::Int32(GetItemBuyPrice(potion, *m_pShop, 100)));
    // A price is set off from text already there by a line break. The empty string below gets the
    // price alone, with no leading break.
    EXPECT_EQ(strBuy, CSStringW(u"Potion\n") + strPrice.GetText());
    CSStringW strSell;
    pShop->AppendPrice(potion, strSell, false);
    EXPECT_EQ(strSell, TranslateFormat("translateShopPriceFormat",
                                       SFormatArg::Int32(GetItemSellPrice(potion, *m_pShop, 100))));

    // A dead trader is a body: its goods are not shown as for sale and carry no prices.
    auto* pBody = new CContainerObjectControl(m_pShop.Get(), true);
    EXPECT_FALSE(pBody->IsShop());
    CSStringW strNone;
    pBody->AppendPrice(potion, strNone, true);
    EXPECT_TRUE(strNone.IsEmpty());
    // This control was not added to m_pArray, so the test has to delete it.
    delete pBody;
}

TEST_F(ContainerObjectControlTest, ABodyShowsThePiecesItWearsFirstAndATakeNamesOneByItsSlot)
{
    CRef<CUnit> pKnight;
    pKnight.Attach(static_cast<CUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName("Knight"))));
    ASSERT_TRUE(pKnight);
    // The pieces go into slots 0 and 3. The slot number matters later, as a worn piece is named by
    // its slot and not by an entry of its own.
    ASSERT_NE(pKnight->CreateEquipmentFromBlock(GetUpdateIdByName("Sword"), nullptr, 0), nullptr);
    ASSERT_NE(pKnight->CreateEquipmentFromBlock(GetUpdateIdByName("Helmet"), nullptr, 3), nullptr);
    pKnight->GetLoot(0) = {Potion(1)};
    // Clears only the alive bit and keeps the unit's other flags.
    pKnight->SetFlags(pKnight->GetFlags() & ~OBJECT_FLAG_ALIVE);
    AddInventory();
    CContainerObjectControl* pControl = AddContainer(pKnight.Get(), true);

    // The sword can lie on the ground, so it can be taken; the helmet cannot.
    const CSArray<CInterfaceInventoryItem>& arrCells = pControl->GetAllCells();
    // Two cells out of three things carried: the sword, then the potion from the unit's loot. The
    // helmet is left out.
    ASSERT_EQ(arrCells.GetSize(), 2);
    EXPECT_EQ(arrCells[0].m_item.m_nTemplateId, GetUpdateIdByName("Sword"));
    EXPECT_EQ(arrCells[0].m_item.m_nEntryId, WornPieceReference(0));
    EXPECT_EQ(arrCells[1].m_item.m_nEntryId, 1);
    // Looks for the sword among the shown page's cells, because IssueTake() expects an index on
    // that page. It stays -1 if the sword is not there, which the next assertion catches.
    int nSwordCell = -1;
    for (int i = 0; i < pControl->GetCells().GetSize(); ++i)
        nSwordCell = pControl->GetCells()[i].m_item.m_nEntryId == WornPieceReference(0) ? i : nSwordCell;
    ASSERT_GE(nSwordCell, 0);
    ASSERT_TRUE(pControl->IssueTake(nSwordCell, -1, -1, -1, false));
    ASSERT_EQ(m_path.Issued().size(), 1u);
    // This also needs the reference for slot 0 to differ from 0. Otherwise the recorder would have
    // dropped parameter 1 and at() would throw.
    EXPECT_EQ(m_path.Issued()[0].params.at(1), WornPieceReference(0));

    // The same unit alive and not searched shows nothing it wears.
    pKnight->SetFlags(pKnight->GetFlags() | OBJECT_FLAG_ALIVE);
    // A second page on the same unit. The count of 0 covers the potion in its loot as well as the
    // worn pieces.
    EXPECT_EQ(AddContainer(pKnight.Get(), false)->GetAllCells().GetSize(), 0);
}

TEST_F(ContainerObjectControlTest, WithoutAnInventoryBesideItThePagesTakeTheRulesCounts)
{
    // No inventory control: the grid is not one square per pixel of its area.
    m_pChest->GetItems() = {Potion(1, 1, 1)};
    CContainerObjectControl* pControl = AddContainer(m_pChest.Get());
    const CUpdateInfo& rules = GetGameRulesParams();
    // Read from the loaded rules instead of written as numbers, so the test follows the demo's
    // templates when they change.
    EXPECT_EQ(pControl->GetLayout().nColumns, static_cast<int>(rules.GetWord(77)));
    EXPECT_EQ(pControl->GetLayout().nRows, static_cast<int>(rules.GetWord(78)));
}

TEST_F(ContainerObjectControlTest, AHorsesTitleShowsItsLoadAndBlinksForTwoSecondsWhenItCannotTakeMore)
{
    CRef<CUnit> pHorse;
    pHorse.Attach(static_cast<CUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName("Horse"))));
    ASSERT_TRUE(pHorse);
    // One stack of three in the bags: a single cell, but a load of 3. Against the capacity of 2
    // set below, the title shows a horse carrying more than it can.
    pHorse->GetLoot(1) = {Potion(1, 3, 1)};
    pHorse->GetStats().m_nCarryCapacity = 2;
    // Fixes the clock before the blinking starts, so that the steps below count from 100.
    m_host.m_nTime = 100;
    CContainerObjectControl* pControl = AddContainer(pHorse.Get());
    const CSStringW strShown = DialogItem(CONTAINER_TITLE_ID)->GetControlText();
    EXPECT_EQ(strShown, TranslateFormat("translateHorseNameWeightFormat",
                                         {SFormatArg::TextW(u"Horse"), SFormatArg::Int32(3), SFormatArg::Int32(2)}));
    ASSERT_EQ(pControl->GetCells().GetSize(), 1) << "the bags' items";

    // 60 steps of blinking, switching every 10.
    pControl->StartTitleBlink();
    std::vector<CSStringW> arrTitles;
    // Samples at steps 5, 15, 25 and so on to 65 fall in the middle of each ten-step phase, away
    // from the moments of switching. Samples 0 and 2 share a phase, sample 1 has the other, and
    // the last lies past step 60.
    for (uint32_t nStep = 5; nStep <= 65; nStep += 10) {
        m_host.m_nTime = 100 + nStep;
        // The title is brought up to date by the timer message, so moving the clock alone would
        // not be enough.
        m_pArray->DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
        arrTitles.push_back(DialogItem(CONTAINER_TITLE_ID)->GetControlText());
    }
    EXPECT_FALSE(arrTitles[0] == arrTitles[1]) << "the title switches every ten steps";
    EXPECT_TRUE(arrTitles[0] == arrTitles[2]);
    EXPECT_TRUE(arrTitles.back() == strShown) << "after 60 steps the plain title is back";
}

TEST_F(ContainerObjectControlTest, ATakeOntoAnItemItJoinsWaitsForTheQuestionAndOnlyAYesTakes)
{
    CEntryJoins joins;
    joins.m_setPairs = {{5, 77}};
    CInventoryStandIn* pInventory = AddInventory();
    CInterfaceInventoryItem onto;
    onto.m_item = Potion(77, 1, 1);
    pInventory->m_arrData = {onto};
    pInventory->RefreshCells(1);
    m_pChest->GetItems() = {Potion(5, 3)};
    CContainerObjectControl* pControl = AddContainer(m_pChest.Get());
    // No comes first: it must leave the page ready to ask again, since the second round repeats
    // the same drop and expects a new question.
    for (int nAnswer : {IDNO, IDYES}) {
        m_path.Issued().clear();
        ASSERT_TRUE(pControl->DropOnControl(0, 0, 0, pInventory, 0, 3, 1, 0));
        EXPECT_TRUE(m_path.Issued().empty()) << "the question comes first";
        CJoinItemsMessageBoxDialog* pBox = pControl->GetJoinQuestion().GetBox();
        ASSERT_NE(pBox, nullptr);
        // Answers the box as pressing its button would. The box is not used after this, and what
        // came of the answer is checked only after an update.
        pBox->WindowProc(DMSG_COMMAND, nAnswer, 0);
        WorldUpdate();
        EXPECT_FALSE(pControl->GetJoinQuestion().IsWaiting());
        if (nAnswer == IDNO) {
            EXPECT_TRUE(m_path.Issued().empty()) << "no takes nothing";
            continue;
        }
        ASSERT_EQ(m_path.Issued().size(), 1u);
        EXPECT_EQ(m_path.Issued()[0].nType, CONTAINER_COMMAND_TAKE);
        EXPECT_EQ(m_path.Issued()[0].params.at(3), 77) << "onto the item it joins";
    }
}

// A good the hero cannot pay for asks nothing before it would join: the take goes, and its refusal shows.
TEST_F(ContainerObjectControlTest, AGoodTooDearToBuyIsTakenWithoutTheJoinQuestion)
{
    // The pair would raise the question if the hero could pay, so a missing box below is due to
    // the price and not to items that do not join.
    CEntryJoins joins;
    joins.m_setPairs = {{8, 77}};
    CInventoryStandIn* pInventory = AddInventory();
    CInterfaceInventoryItem onto;
    onto.m_item = Potion(77, 1, 1);
    pInventory->m_arrData = {onto};
    pInventory->RefreshCells(1);
    // The template's own values: a price of 12.
    CInventoryItem good;
    good.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), -1, nullptr, 8, 0, 0);
    m_pShop->GetStock() = {good};
    // With no money at all, any price above 0 is too high.
    m_pHero->GetHeroItems().m_nMoney = 0;
    CContainerObjectControl* pControl = AddContainer(m_pShop.Get());
    ASSERT_TRUE(pControl->IsShop());
    ASSERT_TRUE(pControl->DropOnControl(0, 0, 0, pInventory, 0, 3, 1, 0));
    EXPECT_EQ(pControl->GetJoinQuestion().GetBox(), nullptr);
    ASSERT_EQ(m_path.Issued().size(), 1u);
    EXPECT_EQ(m_path.Issued()[0].nType, CONTAINER_COMMAND_TAKE);
    // The command still names the item it would join, just as it does after a yes.
    EXPECT_EQ(m_path.Issued()[0].params.at(3), 77);
}

// The pad context line each control of the hero screen writes for the item the pad focus rests on: which
// keys show for which item and state, and that an item the control has no keys for clears the line.
#include "HeroScreenFixture.h"
#include "../Game/PadHintPanel.h"
#include "gamecore/Interface/Hero/HeroDialog.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Interface/Inventory/PagedItemsControl.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Interface/Hero/HeroMoneyWeightControl.h"
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Closes the expected text of a focused item, including one with no keys of its own, so a cleared
// line still shows this key.
constexpr const char* HIDES = "translateXPadContextMsgBackHidesInfo";

// The panel's text, readable in a failure.
std::string Narrow(const CSStringW& strText)
{
    // Keeps the low byte of each character, which is enough for the plain ASCII keys compared
    // here; other characters would be garbled in the output.
    std::string str;
    for (const char16_t* p = strText.GetText(); *p; ++p)
        str += static_cast<char>(*p);
    return str;
}

// Adds a pad hint panel and a dressed hero to the hero screen. Tests refer to the items by entry
// id: potions 1 and 4 and blade 3 in the grid, and blade 11 worn in the sword slot.
class HeroPadContextTest : public CHeroScreenTest {
protected:
    void SetUp() override
    {
        CHeroScreenTest::SetUp();
        // After the screen's set-up, whose interface dialogs it replaces while it lives.
        m_pPanel = std::make_unique<CPadHintPanel>();
        g_bPadInfoSwitch = 1;
        CHeroItems& items = m_pHero->GetHeroItems();
        // The blade's template is 1 wide and 2 high, so at column 2 it stands between the potions
        // at columns 0 and 3 without overlapping either.
        items.m_aInventory = {Potions(1, 0, 0, 5), Equipment("Blade", 3, 2, 0), Potions(4, 3, 0, 2)};
        Wear(items, SWORD_SLOT, Equipment("Blade", 11));
    }
    void TearDown() override
    {
        // The panel goes before the base class is torn down, the reverse of SetUp, so the
        // interface dialogs it stood in for are back by then.
        m_pPanel.reset();
        CHeroScreenTest::TearDown();
    }
    // The cell id of the inventory entry.
    static int InventoryCellOf(const CItemsListControl& grid, int32_t nEntryId)
    {
        // Cell ids run on from HERO_INVENTORY_FIRST_CELL_ID in the order of the grid's cells, so
        // the index is the offset. An entry that no cell holds gives 0.
        for (int i = 0; i < grid.GetCells().GetSize(); ++i)
            if (grid.GetCells()[i].m_item.m_nEntryId == nEntryId)
                return HERO_INVENTORY_FIRST_CELL_ID + i;
        return 0;
    }

    std::unique_ptr<CPadHintPanel> m_pPanel;
    SHeroPurse m_purse{true, 0, 10, 100};
};

} // namespace

TEST_F(HeroPadContextTest, EachControlShowsTheKeysOfTheFocusedItem)
{
    auto* pMoney = AddControl(new CHeroMoneyWeightControl([this] { return m_purse; }));
    auto* pGrid = AddControl(new CHeroInventoryControl);
    auto* pEquipment = AddControl(new CHeroSubObjectsControl);
    // One focused item and the keys expected for it. The item is a function so that its cell is
    // looked up after fnArrange has run, when the grid may have been refreshed.
    struct SCase {
        const char* szWhat;
        std::function<void()> fnArrange;
        CItemsControl* pControl;
        std::function<int()> fnItem;
        std::vector<const char*> arrLines;
    };
    const auto none = [] {};
    // The cases share one screen and their changes add up, so the order matters. The gold is asked
    // about while it is 0 and then set to 40; the plain potion comes before the pair {1, 4} is
    // allowed to join, and the plain worn blade before {11, 3}. A join pair has a direction:
    // potion 1 joins into 4, so 1 gets the join key while 4 keeps the ordinary drop.
    const SCase aCases[] = {
        {"gold without gold", none, pMoney, [] { return HERO_GOLD_AREA_ID; }, {}},
        {"gold", [&] { m_purse.nGold = 40; WorldUpdate(); }, pMoney, [] { return HERO_GOLD_AREA_ID; },
         {"translateXPadContextMsgDropGold"}},
        {"arrange button", none, pMoney, [] { return HERO_AUTO_ARRANGE_ID; },
         {"translateXPadContextMsgAutoArrangeInventory"}},
        {"weight text", none, pMoney, [] { return HERO_WEIGHT_TEXT_ID; }, {}},
        {"a potion", none, pGrid, [&] { return InventoryCellOf(*pGrid, 1); },
         {"translateXPadContextMsgInventoryUsePotion", "translateXPadContextMsgInventoryDrop"}},
        {"a potion that joins another", [&] { m_joins.m_setItems.insert({1, 4}); }, pGrid,
         [&] { return InventoryCellOf(*pGrid, 1); },
         {"translateXPadContextMsgInventoryUsePotion", "translateXPadContextMsgInventoryDropJoin"}},
        {"the potion joined into, which joins nothing", none, pGrid, [&] { return InventoryCellOf(*pGrid, 4); },
         {"translateXPadContextMsgInventoryUsePotion", "translateXPadContextMsgInventoryDrop"}},
        {"an empty grid id", none, pGrid, [] { return HERO_INVENTORY_FIRST_CELL_ID + 99; }, {}},
        {"worn equipment", none, pEquipment, [] { return HERO_EQUIPMENT_FIRST_CELL_ID + SWORD_SLOT; },
         {"translateXPadContextMsgSubObjectMove", "translateXPadContextMsgSubObjectDrop"}},
        {"worn equipment that joins into the grid", [&] { m_joins.m_setItems.insert({11, 3}); }, pEquipment,
         [] { return HERO_EQUIPMENT_FIRST_CELL_ID + SWORD_SLOT; },
         {"translateXPadContextMsgSubObjectMove", "translateXPadContextMsgSubObjectDropJoin"}},
        {"an empty equipment slot", none, pEquipment, [] { return HERO_EQUIPMENT_FIRST_CELL_ID + 1; }, {}},
    };
    for (const SCase& c : aCases) {
        c.fnArrange();
        c.pControl->ShowPadContext(c.fnItem());
        std::vector<const char*> arrShown = c.arrLines;
        // A case with an empty list therefore expects this one line and nothing else, which is how
        // a cleared context looks.
        arrShown.push_back(HIDES);
        EXPECT_EQ(Narrow(m_pPanel->Text()), Narrow(CPadHintPanel::Lines(arrShown))) << c.szWhat;
    }
}

TEST_F(HeroPadContextTest, APadQuestionsLineStaysAboveTheFocusLinesUntilItIsAnswered)
{
    // Set before the screen is created, so the dialog opens with the pad already in use.
    m_host.m_bPad = 1;
    // A complete hero screen instead of the fixture's bare dialog, since the keys for scrolling,
    // changing tabs and closing are expected too. The factory makes the inventory control and
    // returns null for other kinds.
    CRef<CHeroDialog> pScreen(new CHeroDialog(HERO_TAB_INVENTORY, {}, [](int nKind) -> CItemsControl* {
        return nKind == HERO_CONTROL_INVENTORY ? new CHeroInventoryControl : nullptr;
    }));
    ASSERT_TRUE(CreateDialogFromResource(*pScreen, HERO_DIALOG_TEMPLATE, nullptr, 0, nullptr));
    ASSERT_TRUE(pScreen->OpenDialog(AcceptCreate, 1, 0, 0));
    auto* pGrid = dynamic_cast<CHeroInventoryControl*>(pScreen->GetControls().FindById(HERO_CONTROL_INVENTORY));
    ASSERT_NE(pGrid, nullptr);
    // Moves the pad focus to the cell that holds the entry and returns the cell's id, which
    // OnPadButton needs later.
    const auto focus = [&](int32_t nEntryId) {
        const int nId = InventoryCellOf(*pGrid, nEntryId);
        pGrid->SelectPadItem(*pGrid->GetDialogItem(nId), 0);
        return nId;
    };
    // The potion's own keys come first, then the screen's, and the line about hiding the info
    // last.
    const std::string strFocusLine = Narrow(CPadHintPanel::Lines(
        {"translateXPadContextMsgInventoryUsePotion", "translateXPadContextMsgInventoryDrop",
         "translateXPadContextMsgInventoryScroll", "translateXPadContextMsgSetInventoryDialogTab",
         "translateXPadContextMsgCloseInventoryDialog", HIDES}));
    const int nPotion = focus(1);
    EXPECT_EQ(Narrow(m_pPanel->Text()), strFocusLine);

    // Asking for the drop does not send it yet; the question takes the panel over in place of the
    // whole focus line.
    EXPECT_TRUE(pGrid->OnPadButton(nPotion, HERO_PAD_DROP));
    const std::string strQuestion = Narrow(CPadHintPanel::Lines({"translateXPadMsgInventoryConfirmDrop"}));
    EXPECT_EQ(Narrow(m_pPanel->Text()), strQuestion);
    focus(4);
    EXPECT_EQ(Narrow(m_pPanel->Text()), strQuestion) << "moving the focus keeps the question shown";

    // The cancel names the first potion's cell although the focus has moved to potion 4. Neither
    // potion joins anything here, so both have the same keys and strFocusLine fits the second one
    // as well.
    EXPECT_TRUE(pGrid->OnPadButton(nPotion, HERO_PAD_CANCEL));
    EXPECT_EQ(Narrow(m_pPanel->Text()), strFocusLine) << "the answer brings back the focused item's line";
    EXPECT_TRUE(m_path.m_arrIssued.empty()) << "a cancelled drop drops nothing";
    // This screen is not the fixture's m_pDialog, so TearDown does not close it and the test has
    // to.
    pScreen->Close();
}

// The goods beside the hero: a chest's piece is taken, a trader's bought, and Take all takes everything.
TEST_F(HeroPadContextTest, TheGoodsSayWhetherAPieceIsTakenOrBought)
{
    for (const char* szPartner : {"Chest", "Trader"}) {
        CRef<CStoreable> pPartner;
        pPartner.Attach(static_cast<CStoreable*>(CreateObjectFromParamsBound(GetUpdateIdByName(szPartner))));
        ASSERT_TRUE(pPartner) << szPartner;
        // A chest keeps its pieces in its items and a trader in its stock; both get the same
        // single potion, so the partner's kind is what makes the key differ.
        if (auto* pChest = dynamic_cast<CContainer*>(pPartner.Get()))
            pChest->GetItems() = {Potions(1, 0, 0, 1)};
        else
            static_cast<CShopUnit*>(pPartner.Get())->GetStock() = {Potions(1, 0, 0, 1)};
        auto* pGoods = AddControl(new CContainerObjectControl(pPartner.Get(), false));
        const bool bShop = std::string(szPartner) == "Trader";
        pGoods->ShowPadContext(CONTAINER_FIRST_CELL_ID);
        EXPECT_EQ(Narrow(m_pPanel->Text()),
                  Narrow(CPadHintPanel::Lines({bShop ? "translateXPadContextMsgContainerBuy" : "translateXPadContextMsgContainerTake", HIDES})))
            << szPartner;
        // Take all is checked for the chest alone, as the trader's goods are bought piece by piece
        // in this test.
        if (!bShop) {
            pGoods->ShowPadContext(CONTAINER_TAKE_ALL_ID);
            EXPECT_EQ(Narrow(m_pPanel->Text()), Narrow(CPadHintPanel::Lines({"translateXPadContextMsgContainerTakeAll", HIDES})));
        }
        // The control was built on the partner's raw pointer, so it goes before the partner is
        // released. It also clears the dialog for the next round, whose control uses the same cell
        // ids.
        RemoveControls();
        pPartner->ReleaseEntity(0);
    }
}

// The pad's line follows the world: once the gold is gone, the focused gold no longer offers dropping it.
TEST_F(HeroPadContextTest, TheFocusedItemsLineFollowsAChangeOfTheWorld)
{
    m_host.m_bPad = 1;
    m_purse.nGold = 40;
    auto* pMoney = AddControl(new CHeroMoneyWeightControl([this] { return m_purse; }));
    // The item has to be the selected one, not merely have its line shown, for a later refresh to
    // know which line to write again.
    pMoney->SelectPadItem(*pMoney->GetDialogItem(HERO_GOLD_AREA_ID), 0);
    pMoney->ShowPadContext(HERO_GOLD_AREA_ID);
    EXPECT_EQ(Narrow(m_pPanel->Text()), Narrow(CPadHintPanel::Lines({"translateXPadContextMsgDropGold", HIDES})));
    m_purse.nGold = 0;
    // Changing the purse writes nothing by itself. This advances the world step and sends the
    // dialog's timer message, which makes the control look at the gold again.
    WorldUpdate();
    EXPECT_EQ(Narrow(m_pPanel->Text()), Narrow(CPadHintPanel::Lines({HIDES}))) << "nothing to drop";
}

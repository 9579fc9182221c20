// The local hero's item controls on the trade screen: a drop on the own offer (or, from the equipment and
// the magic slots, on either offer) offers the item, the pad's confirm button offers one piece, and the
// steps that would give an item to the ground or elsewhere do nothing; moves within the hero's own
// controls stay, without join questions.
#include "gamecore/Interface/Trade/TradeItemSourceControls.h"

#include "../Game/PadHintPanel.h"
#include "../Hero/HeroScreenFixture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Trade/TradeCommands.h"
#include "gamecore/Interface/Trade/TradeContainerControl.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The hero screen's controls hosted by a trade screen of the hero's trade with player 1.
class TradeItemSourceControlsTest : public CHeroScreenTest {
protected:
    void SetUp() override
    {
        CHeroScreenTest::SetUp();
        m_pHero->SetFlags(m_pHero->GetFlags() | OBJECT_FLAG_ALIVE);
        m_pHero->GetStats().m_nCarryCapacity = 100;
        m_pHero->GetHeroItems().BeginTradeWithPlayer(1);
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
        m_pDialog.Attach(new CTradeInventoryDialog(m_pHero->m_Trade, nullptr));
        ASSERT_TRUE(CreateDialogFromResource(*m_pDialog, 15629, nullptr, 0, nullptr));
        for (int nCell = 0; nCell < MAGIC_SLOT_CELL_COUNT; ++nCell) {
            auto* pButton = new CSButton;
            ASSERT_TRUE(pButton->Create(CSStringW(u"C"), WS_VISIBLE | WS_POPUP, 0,
                                        {700 + 40 * (nCell % 4), 40 + 40 * (nCell / 4), 730 + 40 * (nCell % 4),
                                         70 + 40 * (nCell / 4)},
                                        m_pDialog.Get(), MAGIC_SLOT_FIRST_CELL_ID + nCell, nullptr));
        }
        ASSERT_TRUE(m_pDialog->OpenDialog(AcceptCreate, 1, 0, 0));
        m_pControls = &m_pDialog->GetControls();
        Items().m_aInventory = {Potions(1, 0, 0, 5), Equipment("Blade", 3, 2, 0)};
        m_pHero->GetMagicSlots().resize(MAGIC_SLOT_COUNT);
    }
    CHeroItems& Items() { return m_pHero->GetHeroItems(); }
    static int CellOf(const CItemsListControl& control, int32_t nEntryId)
    {
        for (int i = 0; i < control.GetCells().GetSize(); ++i)
            if (control.GetCells()[i].m_item.m_nEntryId == nEntryId)
                return i;
        return -1;
    }
    // Runs each action and checks the one command it issued, or that it issued none (type 0).
    struct SCase {
        const char* szWhat;
        std::function<void()> fnAction;
        int32_t nType;
        std::map<int, int32_t> params;
    };
    void Expect(std::initializer_list<SCase> cases)
    {
        for (const SCase& c : cases) {
            m_path.m_arrIssued.clear();
            c.fnAction();
            if (c.nType == 0) {
                EXPECT_TRUE(m_path.m_arrIssued.empty()) << c.szWhat;
                continue;
            }
            const SIssuedCommand issued = TakeIssued();
            EXPECT_EQ(issued.nType, c.nType) << c.szWhat;
            EXPECT_EQ(issued.params, c.params) << c.szWhat;
        }
    }

    CTradeContainerControl m_ownOffer{TRADE_SIDE_OWN, 2, 1};
    CTradeContainerControl m_partnerOffer{TRADE_SIDE_PARTNER, 2, 1};
};

} // namespace

TEST_F(TradeItemSourceControlsTest, TheInventoryOffersIntoTheOwnOfferAndGivesNothingElsewhere)
{
    auto* pEquipment = AddControl(new CTradeSubObjectsControl);
    auto* pGrid = AddControl(new CTradeInventoryControl);
    const int nPotions = CellOf(*pGrid, 1), nBlade = CellOf(*pGrid, 3);
    ASSERT_GE(nPotions, 0);
    ASSERT_GE(nBlade, 0);
    const int32_t nPotion = int32_t(GetUpdateIdByName("HealingPotion")), nBladeId = int32_t(GetUpdateIdByName("Blade"));
    const SInterfaceRect area = pGrid->GetCellArea();
    Expect({
        {"the whole stack on the own offer", [&] { pGrid->DropOnControl(nPotions, 0, 0, &m_ownOffer, -1, -1, -1, 1); },
         TRADE_COMMAND_OFFER, {{1, 1}, {TRADE_PARAM_WHOLE_STACK, 1}, {TRADE_PARAM_TEMPLATE, nPotion}}},
        {"on the partner's offer", [&] { pGrid->DropOnControl(nPotions, 0, 0, &m_partnerOffer, -1, -1, -1, 0); }, 0, {}},
        {"outside every control: not on the ground", [&] { pGrid->DropOnControl(nPotions, 1010, 10, nullptr, -1, -1, -1, 0); }, 0, {}},
        {"a right click drops nothing", [&] { pGrid->OnCellRightClick(nPotions); }, 0, {}},
        {"into an equipment slot", [&] { pGrid->DropOnControl(nBlade, 0, 0, pEquipment, 0, -1, -1, 0); },
         HERO_COMMAND_USE, {{1, 3}, {3, 1}, {9, nBladeId}}},
        {"a double click equips, with no slot chosen", [&] { pGrid->OnCellDoubleClick(nBlade); },
         HERO_COMMAND_USE, {{1, 3}, {2, -1}, {9, nBladeId}}},
        {"a double click on a potion uses nothing", [&] { pGrid->OnCellDoubleClick(nPotions); }, 0, {}},
        {"a move within the grid", [&] { pGrid->DropOnControl(nBlade, area.left + 5, area.top + 5, pGrid, -1, 5, 1, 0); },
         HERO_COMMAND_GRID_MOVE, {{1, 3}, {2, 5}, {3, 1}}},
        {"the pad offers one piece", [&] { pGrid->OnPadButton(HERO_INVENTORY_FIRST_CELL_ID + nPotions, TRADE_PAD_OFFER); },
         TRADE_COMMAND_OFFER, {{1, 1}, {TRADE_PARAM_TEMPLATE, nPotion}}},
    });
}

TEST_F(TradeItemSourceControlsTest, EquipmentAndMagicSlotsOfferOnEitherOfferAndMoveWithoutAQuestion)
{
    const CInventoryItem blade = Equipment("Blade", 7);
    Wear(Items(), 0, blade);
    CInventoryItem card = Equipment("FireCard", 21);
    card.m_nCount = 2;
    m_pHero->GetMagicSlots()[1].m_arrBoosters = {card};
    m_pHero->GetMagicSlots()[0].m_arrCards = {card};
    m_pHero->GetMagicSlots()[0].m_arrCards[0].m_nEntryId = 22;
    // Every slot pair would join: a trade moves without asking.
    m_joins.m_setPositions.insert({0, 1});
    auto* pEquipment = AddControl(new CTradeSubObjectsControl);
    auto* pSlots = AddControl(new CTradeMagicSlotsControl);
    ASSERT_TRUE(pEquipment->GetCells()[0].HasItem());
    const int nBooster = MagicBoosterCell(1, 0);
    ASSERT_TRUE(pSlots->GetCells()[nBooster].HasItem());
    ASSERT_TRUE(pSlots->GetCells()[0].HasItem());
    const int32_t nBladeId = int32_t(GetUpdateIdByName("Blade")), nCardId = int32_t(GetUpdateIdByName("FireCard"));
    Expect({
        {"the equipped blade on the partner's offer", [&] { pEquipment->DropOnControl(0, 0, 0, &m_partnerOffer, -1, -1, -1, 0); },
         TRADE_COMMAND_OFFER, {{1, 7}, {TRADE_PARAM_VALUE, 1}, {TRADE_PARAM_TEMPLATE, nBladeId}}},
        {"into another slot, at once", [&] { pEquipment->DropOnControl(0, 0, 0, pEquipment, 1, -1, -1, 0); },
         HERO_COMMAND_EQUIPMENT_MOVE, {{2, 1}}},
        {"outside every control: not on the ground", [&] { pEquipment->DropOnControl(0, 1010, 10, nullptr, -1, -1, -1, 0); }, 0, {}},
        {"a right click with Alt held takes the blade off, never drops it",
         [&] {
             m_host.m_bAlt = 1;
             pEquipment->OnCellRightClick(0);
             m_host.m_bAlt = 0;
         },
         HERO_COMMAND_TAKE_OFF, {{2, -1}, {3, -1}, {7, -1}}},
        {"a booster of row 1 on the own offer", [&] { pSlots->DropOnControl(nBooster, 0, 0, &m_ownOffer, -1, -1, -1, 1); },
         TRADE_COMMAND_OFFER,
         {{1, 21}, {2, 1}, {3, 2}, {TRADE_PARAM_WHOLE_STACK, 1}, {TRADE_PARAM_VALUE, 1}, {TRADE_PARAM_TEMPLATE, nCardId}}},
        {"the spell card of row 0", [&] { pSlots->DropOnControl(0, 0, 0, &m_partnerOffer, -1, -1, -1, 0); },
         TRADE_COMMAND_OFFER, {{1, 22}, {3, 1}, {TRADE_PARAM_VALUE, 1}, {TRADE_PARAM_TEMPLATE, nCardId}}},
        {"a right click takes the card out", [&] { pSlots->OnCellRightClick(0); }, MAGIC_SLOT_COMMAND_TAKE, {{3, -1}}},
        {"outside every control: not dropped", [&] { pSlots->DropOnControl(0, 1010, 10, nullptr, -1, -1, -1, 0); }, 0, {}},
    });
}

// The pad line on an inventory cell of the trade screen: the move into the offer while it may change,
// then what the hero screen offers for the item: here using the potion, then dropping it.
TEST_F(TradeItemSourceControlsTest, ThePadLineOnTheInventoryOffersTheTradeThenTheItemsOwnUse)
{
    AddControl(new CTradeSubObjectsControl);
    auto* pGrid = AddControl(new CTradeInventoryControl);
    const auto Line = [&](int32_t nEntryId) {
        std::vector<const char*> arrEntries;
        EXPECT_TRUE(pGrid->AddPadContext(HERO_INVENTORY_FIRST_CELL_ID + CellOf(*pGrid, nEntryId), m_pHero->m_Trade, arrEntries));
        return std::vector<std::string>(arrEntries.begin(), arrEntries.end());
    };
    using Line_t = std::vector<std::string>;
    EXPECT_EQ(Line(1), (Line_t{"translateXPadContextMsgInventoryMoveToTrade", "translateXPadContextMsgInventoryUsePotion",
                               "translateXPadContextMsgInventoryDrop"}));
}

// The trade screen's offers measure their grid against the hero inventory's squares: an offer area three
// squares wide and two high holds three columns and two rows, whatever counts the offer was made with.
TEST_F(TradeItemSourceControlsTest, AnOffersGridHoldsAsManySquaresAsItsAreaFits)
{
    auto* pGrid = AddControl(new CTradeInventoryControl);
    const SInterfaceRect area = pGrid->GetCellArea();
    const int nColumns = pGrid->GetLayout().nColumns, nRows = pGrid->GetLayout().nRows;
    // Three and two squares of the grid's size, rounded up to whole pixels.
    const int nWidth = (3 * area.Width() + nColumns - 1) / nColumns;
    const int nHeight = (2 * area.Height() + nRows - 1) / nRows;
    ASSERT_GT(area.Width(), nColumns);
    auto* pOfferArea = new CSStatic;
    ASSERT_TRUE(pOfferArea->Create(WS_VISIBLE | WS_POPUP, CSStringW(), {600, 400, 600 + nWidth, 400 + nHeight},
                                   m_pDialog.Get(), TradeOfferIds(TRADE_SIDE_OWN).nGrid, nullptr));
    auto* pOffer = AddControl(new CTradeContainerControl(TRADE_SIDE_OWN, 9, 9));
    EXPECT_EQ(pOffer->GetLayout().nColumns, 3);
    EXPECT_EQ(pOffer->GetLayout().nRows, 2);
}

// With the pad, a drop that waits for its confirmation holds the trade screen's pad: the stick leaves the
// selection on the item, B cancels the drop instead of closing the screen, and the item's own line comes
// back after the question's; a second Y drops the item.
TEST_F(TradeItemSourceControlsTest, ADropWaitingForItsConfirmationHoldsThePad)
{
    m_host.m_bPad = 1;
    CPadHintPanel panel;
    g_bPadInfoSwitch = 1;
    auto* pGrid = AddControl(new CTradeInventoryControl);
    const int nPotionCell = HERO_INVENTORY_FIRST_CELL_ID + CellOf(*pGrid, 1);
    ASSERT_GE(CellOf(*pGrid, 3), 0) << "the blade lies beside the potions, in the stick's way";
    const auto Press = [](int nCode) {
        const int32_t code[1] = {nCode};
        RouteInterfaceMessage(code, IMSG_PAD_DOWN, 0);
        RouteInterfaceMessage(code, IMSG_PAD_UP, 0);
    };
    const auto Selected = [&] {
        auto* pItem = dynamic_cast<CSDialogItem*>(m_pDialog->GetPadItem());
        return pItem ? pItem->GetId() : 0;
    };
    m_pDialog->SelectItem(m_pDialog->GetDlgItem(nPotionCell), 0);
    const CSStringW strItemLine = panel.Text();
    EXPECT_EQ(strItemLine, CPadHintPanel::Lines({"translateXPadContextMsgInventoryMoveToTrade",
                                                 "translateXPadContextMsgInventoryUsePotion",
                                                 "translateXPadContextMsgInventoryDrop",
                                                 "translateXPadContextMsgInventoryScroll",
                                                 "translateXPadContextMsgSetInventoryDialogTab",
                                                 "translateXPadContextMsgCloseInventoryDialog",
                                                 "translateXPadContextMsgBackHidesInfo"}));
    m_path.m_arrIssued.clear();
    Press(PAD_BUTTON_Y);
    EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({"translateXPadMsgInventoryConfirmDrop"}));
    Press(PAD_BUTTON_LEFT_STICK_RIGHT);
    EXPECT_EQ(Selected(), nPotionCell) << "the stick waits for the answer";
    EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({"translateXPadMsgInventoryConfirmDrop"})) << "the question stands";
    Press(PAD_BUTTON_B);
    EXPECT_TRUE(m_pDialog->IsCreated());
    auto* pTop = dynamic_cast<CSDialog*>(FindDialogAtPoint(512, 384));
    EXPECT_FALSE(pTop && pTop->IsMessageBox()) << "B answered the question: no close question";
    EXPECT_TRUE(m_path.m_arrIssued.empty()) << "nothing dropped";
    EXPECT_EQ(panel.Text(), strItemLine) << "the item's line is back";

    Press(PAD_BUTTON_LEFT_STICK_RIGHT);
    EXPECT_NE(Selected(), nPotionCell) << "the stick moves again";
    m_pDialog->SelectItem(m_pDialog->GetDlgItem(nPotionCell), 0);
    Press(PAD_BUTTON_Y);
    Press(PAD_BUTTON_Y);
    EXPECT_EQ(TakeIssued().nType, HERO_COMMAND_ENTRY_DROP);
}

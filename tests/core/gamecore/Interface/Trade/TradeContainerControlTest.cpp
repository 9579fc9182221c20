// The two trade offers on the trade screen: their pages (an item keeps its page and place, empty pages
// go), the total value over all pages, the partner's side emptied when the partner leaves, and the own
// side's take-backs as commands.
#include "TradeDialogFixture.h"

#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Hero/HeroMoneyWeightControl.h"
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Trade/TradeContainerControl.h"
#include "gamecore/Interface/Trade/TradeMoneyWeightControl.h"


namespace {

class TradeContainerControlTest : public CTradeDialogTest {
protected:
    // Offers on pages of 2 x 1 squares, and a stand-in for the inventory they give back to.
    void OpenWithOffers()
    {
        Open([](int nKind, int nSide) -> CItemsControl* {
            if (nKind == HERO_CONTROL_INVENTORY)
                return new CKindControl(nKind, nSide);
            return nKind == TRADE_OFFERS_CONTROL_ID ? new CTradeContainerControl(nSide, 2, 1) : nullptr;
        });
    }
    CTradeContainerControl& Offer(int nSide)
    {
        return *static_cast<CTradeContainerControl*>(m_pDialog->FindTradeContainer(nSide));
    }
    static std::vector<std::pair<int, int32_t>> PagesOf(const std::vector<SOfferPage>& arrPages)
    {
        std::vector<std::pair<int, int32_t>> arr;
        for (size_t nPage = 0; nPage < arrPages.size(); ++nPage)
            for (const CInventoryItem& item : arrPages[nPage].arrItems)
                arr.emplace_back(int(nPage) * 100 + item.m_nPosX, item.m_nEntryId);
        return arr;
    }
};

using Placed = std::vector<std::pair<int, int32_t>>;

} // namespace

TEST_F(TradeContainerControlTest, ItemsKeepTheirPageAndPlaceAndEmptyPagesGo)
{
    CInventoryItems arrOffer = {TradeGood("HealingPotion", 1, 1), TradeGood("Mandrake", 2, 2), TradeGood("HealingPotion", 1, 3)};
    arrOffer[2].m_nStackKey = 7;  // a different stack
    std::vector<SOfferPage> arrPages = LayoutOfferPages(arrOffer, 2, 1, {});
    EXPECT_EQ(PagesOf(arrPages), (Placed{{0, 1}, {1, 2}, {100, 3}})) << "page, column and entry";
    arrOffer.erase(arrOffer.begin() + 1);
    arrPages = LayoutOfferPages(arrOffer, 2, 1, arrPages);
    EXPECT_EQ(PagesOf(arrPages), (Placed{{0, 1}, {100, 3}})) << "the others keep page and place";
    arrOffer.erase(arrOffer.begin());
    arrPages = LayoutOfferPages(arrOffer, 2, 1, arrPages);
    EXPECT_EQ(PagesOf(arrPages), (Placed{{0, 3}})) << "the emptied first page went";
    arrOffer.push_back(TradeGood("Mandrake", 1, 4));
    EXPECT_EQ(PagesOf(LayoutOfferPages(arrOffer, 2, 1, arrPages)), (Placed{{0, 3}, {1, 4}})) << "the first room";
}

// A page emptied in the same change that brings a new item keeps its place for it: the new item takes
// the first room before empty pages go, so the items after it stay on their pages.
TEST_F(TradeContainerControlTest, ANewItemFillsAPageEmptiedInTheSameChange)
{
    CInventoryItems arrOffer = {TradeGood("HealingPotion", 1, 1), TradeGood("Mandrake", 1, 2), TradeGood("HealingPotion", 1, 3)};
    arrOffer[2].m_nStackKey = 7;
    std::vector<SOfferPage> arrPages = LayoutOfferPages(arrOffer, 2, 1, {});
    ASSERT_EQ(PagesOf(arrPages), (Placed{{0, 1}, {1, 2}, {100, 3}}));
    arrOffer = {arrOffer[2], TradeGood("Mandrake", 1, 4)};
    EXPECT_EQ(PagesOf(LayoutOfferPages(arrOffer, 2, 1, arrPages)), (Placed{{0, 4}, {100, 3}}));
}

// New items fill a page row by row from the top, each row from the left.
TEST_F(TradeContainerControlTest, NewItemsFillAPageRowByRow)
{
    CInventoryItems arrOffer = {TradeGood("HealingPotion", 1, 1), TradeGood("Mandrake", 1, 2), TradeGood("HealingPotion", 1, 3)};
    arrOffer[2].m_nStackKey = 7;
    const std::vector<SOfferPage> arrPages = LayoutOfferPages(arrOffer, 2, 2, {});
    ASSERT_EQ(arrPages.size(), 1u);
    std::vector<std::pair<int, int>> arrPlaces;
    for (const CInventoryItem& item : arrPages[0].arrItems)
        arrPlaces.emplace_back(item.m_nPosX, item.m_nPosY);
    EXPECT_EQ(arrPlaces, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}}));
}

TEST_F(TradeContainerControlTest, TheTotalCountsEveryPieceAndTheGoldsAmount)
{
    CInventoryItem gold;
    ASSERT_TRUE(BuildGoldItem(30, 9, gold));
    // Potions are worth 12, mandrake 4.
    EXPECT_EQ(OfferTotalValue({TradeGood("HealingPotion", 2, 1), TradeGood("Mandrake", 3, 2), gold}), 2 * 12 + 3 * 4 + 30);
    EXPECT_EQ(OfferTotalValue({}), 0);
}

TEST_F(TradeContainerControlTest, BothSidesShowTheirOffersAndTheOwnSideTakesBack)
{
    Trade(0).m_aOffer = {TradeGood("HealingPotion", 2, 5)};
    Trade(1).m_aOffer = {TradeGood("Mandrake", 1, 1), TradeGood("Mandrake", 1, 2), TradeGood("HealingPotion", 1, 3)};
    Trade(1).m_aOffer[1].m_nStackKey = 4;
    OpenWithOffers();
    ASSERT_NE(m_pDialog->FindTradeContainer(TRADE_SIDE_PARTNER), nullptr);
    Offer(0).Refresh(1);
    Offer(1).Refresh(1);
    EXPECT_EQ(Offer(0).GetCells().GetSize(), 1);
    EXPECT_EQ(Offer(1).GetPageCount(), 2) << "three items on pages of two";
    EXPECT_EQ(Text(1281), u"translateTradeTotalValue") << "formatted from the key";
    EXPECT_TRUE(IsEnabled(1275)) << "a next page";
    EXPECT_FALSE(IsEnabled(1274));
    m_pDialog->WindowProc(DMSG_COMMAND, 1275, 0);
    EXPECT_EQ(Offer(1).GetPage(), 1);
    EXPECT_EQ(Offer(1).GetCells().GetSize(), 1);

    Offer(0).OnCellDoubleClick(0);
    ASSERT_EQ(Types().back(), TRADE_COMMAND_TAKE_BACK);
    EXPECT_EQ(m_arrIssued.back()->GetParam(1), 5);
    EXPECT_EQ(m_arrIssued.back()->GetParam(2), -1) << "any free place";
    EXPECT_EQ(m_arrIssued.back()->GetParam(3), -1) << "no join";
    const size_t nIssued = m_arrIssued.size();
    Offer(1).OnCellDoubleClick(0);
    EXPECT_EQ(m_arrIssued.size(), nIssued) << "the partner's goods are not ours to take";

    // While the partner agrees nothing comes back, and the take-all button says so.
    Trade(1).m_bAgreed = 1;
    Offer(0).Refresh(1);
    EXPECT_FALSE(IsEnabled(1527));
    m_pDialog->WindowProc(DMSG_COMMAND, 1527, 0);
    EXPECT_EQ(m_arrIssued.size(), nIssued);
    Trade(1).m_bAgreed = 0;
    Offer(0).Refresh(1);
    EXPECT_TRUE(IsEnabled(1527));
    m_pDialog->WindowProc(DMSG_COMMAND, 1527, 0);
    EXPECT_EQ(Types().back(), TRADE_COMMAND_TAKE_ALL_BACK);

    Trade(1).m_bTradeEnded = 1;
    Offer(1).Refresh(1);
    EXPECT_EQ(Offer(1).GetCells().GetSize(), 0) << "a partner who left shows no goods";
}

// On a cell of the own offer the pad's line offers taking back while the offer may change, on the take-all
// button taking everything back, and on either the page keys while there are pages to turn; the
// partner's cells offer nothing to take.
TEST_F(TradeContainerControlTest, ThePadLineOffersTakingBackOnlyWhereTheOfferMayChange)
{
    Trade(0).m_aOffer = {TradeGood("HealingPotion", 2, 5)};
    Trade(1).m_aOffer = {TradeGood("Mandrake", 1, 1), TradeGood("Mandrake", 1, 2), TradeGood("HealingPotion", 1, 3)};
    Trade(1).m_aOffer[1].m_nStackKey = 4;
    OpenWithOffers();
    Offer(0).Refresh(1);
    Offer(1).Refresh(1);
    const auto Line = [&](int nSide, int nItemId) {
        std::vector<const char*> arrEntries;
        const bool bKnown = Offer(nSide).AddPadContext(nItemId, Trade(0), arrEntries);
        std::vector<std::string> arrLine(arrEntries.begin(), arrEntries.end());
        if (!bKnown)
            arrLine.push_back("not the control's");
        return arrLine;
    };
    using Line_t = std::vector<std::string>;
    const int nOwnCell = Offer(0).GetLayout().nFirstCellId;
    const int nTakeAll = TradeOfferIds(TRADE_SIDE_OWN).nTakeAll;
    EXPECT_TRUE(Offer(0).CanPadFocus(nOwnCell));
    EXPECT_TRUE(Offer(0).CanPadFocus(nTakeAll));
    EXPECT_FALSE(Offer(0).CanPadFocus(nOwnCell + 1)) << "no second cell";
    EXPECT_EQ(Line(0, nOwnCell), Line_t{"translateXPadContextMsgTradeTake"});
    EXPECT_EQ(Line(0, nTakeAll), Line_t{"translateXPadContextMsgTradeTakeAll"});
    EXPECT_EQ(Line(1, Offer(1).GetLayout().nFirstCellId), Line_t{"translateXPadContextMsgContainerScrollPage"});
    EXPECT_EQ(Line(0, TRADE_AGREE_ID), Line_t{"not the control's"});

    Trade(1).m_bAgreed = 1;
    EXPECT_EQ(Line(0, nOwnCell), Line_t{}) << "an agreement stands: nothing to take back";
    EXPECT_EQ(Line(0, nTakeAll), Line_t{});
}

// Pressing on an offered item shows the tab of its kind: a potion pressed on the magic tab brings the
// items tab back.
TEST_F(TradeContainerControlTest, APressOnAnOfferedItemShowsTheTabOfItsKind)
{
    Trade(1).m_aOffer = {TradeGood("HealingPotion", 1, 1)};
    OpenWithOffers();
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_MAGIC_TAB_BUTTON_ID, 0);
    ASSERT_EQ(m_pDialog->GetTab(), TRADE_TAB_MAGIC);
    Offer(1).Refresh(1);
    const CInterfaceItem* pCell = m_pDialog->GetDlgItem(Offer(1).GetLayout().nFirstCellId);
    ASSERT_NE(pCell, nullptr);
    const SInterfaceRect& rect = pCell->GetRect();
    const int32_t point[3] = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 0};
    RouteInterfaceMessage(point, IMSG_LBUTTONDOWN, 1);
    RouteInterfaceMessage(point, IMSG_LBUTTONUP, 0);
    EXPECT_EQ(m_pDialog->GetTab(), TRADE_TAB_ITEMS);
}

namespace {

// The own offer's cells and a stand-in inventory to drag them onto, with the hero's gold and weight
// strip beside them whose weight text can blink.
class TradeOfferDragTest : public TradeContainerControlTest {
protected:
    void OpenWithInventory()
    {
        OpenWithOffers();
        m_pInventory = new CKindControl(HERO_CONTROL_INVENTORY, 0);
        m_pInventory->SetArea({600, 500, 700, 600});
        m_pDialog->GetControls().Add(m_pInventory);
        m_pStrip = new CTradeMoneyWeightControl([] { return SHeroPurse{true, 40, 0, 100}; });
        m_pDialog->GetControls().Add(m_pStrip);
        m_pWeight = new CStaticBlink;
        ASSERT_TRUE(m_pWeight->Create(WS_VISIBLE | WS_POPUP, CSStringW(u"Weight"), {50, 700, 300, 720}, m_pDialog.Get(),
                                      HERO_WEIGHT_TEXT_ID, nullptr));
        Offer(0).Refresh(1);
        ASSERT_EQ(Offer(0).GetCells().GetSize(), 1);
    }
    // Presses on the own offer's first cell and lets go over the inventory, with the keys held.
    void DragFirstCellToInventory(uint32_t nKeys)
    {
        const CInterfaceItem* pCell = m_pDialog->GetDlgItem(Offer(0).GetLayout().nFirstCellId);
        ASSERT_NE(pCell, nullptr);
        const SInterfaceRect& rect = pCell->GetRect();
        const int32_t press[3] = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 0};
        RouteInterfaceMessage(press, IMSG_LBUTTONDOWN, MOUSE_FLAG_LBUTTON | nKeys);
        RouteMouseMove(press[0] + 20, press[1] + 20, MOUSE_FLAG_LBUTTON | nKeys);
        RouteMouseMove(650, 550, MOUSE_FLAG_LBUTTON | nKeys);
        const int32_t drop[3] = {650, 550, 0};
        RouteInterfaceMessage(drop, IMSG_LBUTTONUP, nKeys);
    }

    CKindControl* m_pInventory = nullptr;
    CTradeMoneyWeightControl* m_pStrip = nullptr;
    CStaticBlink* m_pWeight = nullptr;
};

} // namespace

// Dragging an offered stack onto the inventory takes one piece back, and the cell keeps showing the rest;
// with Ctrl held the whole stack comes back. A single piece goes as a whole.
TEST_F(TradeOfferDragTest, ADragTakesOnePieceBackUnlessCtrlTakesTheStack)
{
    struct SCase {
        const char* szWhat;
        int nCount;
        uint32_t nKeys;
        int32_t nWholeStack;
    };
    for (const SCase& c : {SCase{"one piece of three", 3, 0, 0}, SCase{"the stack with Ctrl", 3, MOUSE_FLAG_CONTROL, 1},
                           SCase{"a single piece", 1, 0, 0}}) {
        Trade(0).m_aOffer = {TradeGood("HealingPotion", c.nCount, 5)};
        OpenWithInventory();
        m_arrIssued.clear();
        DragFirstCellToInventory(c.nKeys);
        ASSERT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_TAKE_BACK})) << c.szWhat;
        EXPECT_EQ(m_arrIssued[0]->GetParam(1), 5) << c.szWhat;
        EXPECT_EQ(m_arrIssued[0]->GetParam(TRADE_PARAM_WHOLE_STACK), c.nWholeStack) << c.szWhat;
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
    }
}

// A double click on an offered stack takes one piece back, with Ctrl held the whole stack.
TEST_F(TradeOfferDragTest, ADoubleClickTakesTheStackBackWithCtrlHeld)
{
    for (const uint32_t nKeys : {0u, uint32_t(MOUSE_FLAG_CONTROL)}) {
        Trade(0).m_aOffer = {TradeGood("HealingPotion", 3, 5)};
        OpenWithInventory();
        m_arrIssued.clear();
        const SInterfaceRect& rect = m_pDialog->GetDlgItem(Offer(0).GetLayout().nFirstCellId)->GetRect();
        const int32_t click[3] = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 0};
        m_host.m_nMouseButtons = nKeys | MOUSE_FLAG_LBUTTON;
        RouteInterfaceMessage(click, IMSG_LBUTTONDOWN, nKeys | MOUSE_FLAG_LBUTTON);
        m_host.m_nMouseButtons = nKeys;
        RouteInterfaceMessage(click, IMSG_LBUTTONUP, nKeys);
        RouteInterfaceMessage(click, IMSG_LBUTTONDBLCLK, nKeys);
        m_host.m_nMouseButtons = 0;
        ASSERT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_TAKE_BACK})) << nKeys;
        EXPECT_EQ(m_arrIssued[0]->GetParam(TRADE_PARAM_WHOLE_STACK), nKeys ? 1 : 0) << nKeys;
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
    }
}

// A piece the hero could not carry stays offered: nothing is issued and the weight text blinks; with room
// to carry it the same drag takes it back.
TEST_F(TradeOfferDragTest, ATakeBackTheHeroCannotCarryStaysOfferedAndTheWeightBlinks)
{
    Trade(0).m_aOffer = {TradeGood("HealingPotion", 1, 5)};
    m_apHeroes[0]->GetStats().m_nCarryCapacity = 0;
    OpenWithInventory();
    m_arrIssued.clear();
    DragFirstCellToInventory(0);
    EXPECT_TRUE(m_arrIssued.empty());
    EXPECT_TRUE(m_pWeight->IsBlinking());

    m_apHeroes[0]->GetStats().m_nCarryCapacity = 100;
    DragFirstCellToInventory(0);
    EXPECT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_TAKE_BACK}));
}

// A piece taken back shows the tab of its kind: a potion taken back with the pad on the magic tab brings
// the items tab, where it lands.
TEST_F(TradeOfferDragTest, TakingBackShowsTheTabWhereThePieceLands)
{
    Trade(0).m_aOffer = {TradeGood("HealingPotion", 1, 5)};
    m_host.m_bPad = 1;
    OpenWithOffers();
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_MAGIC_TAB_BUTTON_ID, 0);
    ASSERT_EQ(m_pDialog->GetTab(), TRADE_TAB_MAGIC);
    Offer(0).Refresh(1);
    m_arrIssued.clear();
    m_pDialog->SelectItem(m_pDialog->GetDlgItem(Offer(0).GetLayout().nFirstCellId), 0);
    const int32_t confirm[1] = {PAD_BUTTON_A};
    RouteInterfaceMessage(confirm, IMSG_PAD_DOWN, 0);
    EXPECT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_TAKE_BACK}));
    EXPECT_EQ(m_pDialog->GetTab(), TRADE_TAB_ITEMS);
}

// With the pad, the confirm button on an own cell takes one piece back and on the take-all button
// everything; the d-pad's sideways pushes turn the pages of the offer under the pointer.
TEST_F(TradeContainerControlTest, ThePadTakesBackAndTurnsThePagesOfTheOfferUnderThePointer)
{
    Trade(0).m_aOffer = {TradeGood("HealingPotion", 2, 5)};
    Trade(1).m_aOffer = {TradeGood("Mandrake", 1, 1), TradeGood("Mandrake", 1, 2), TradeGood("HealingPotion", 1, 3)};
    Trade(1).m_aOffer[1].m_nStackKey = 4;
    m_host.m_bPad = 1;
    OpenWithOffers();
    Offer(0).Refresh(1);
    Offer(1).Refresh(1);
    const auto Press = [](int nCode) {
        const int32_t code[1] = {nCode};
        RouteInterfaceMessage(code, IMSG_PAD_DOWN, 0);
    };
    m_arrIssued.clear();
    m_pDialog->SelectItem(m_pDialog->GetDlgItem(Offer(0).GetLayout().nFirstCellId), 0);
    Press(PAD_BUTTON_A);
    ASSERT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_TAKE_BACK}));
    EXPECT_EQ(m_arrIssued[0]->GetParam(1), 5);
    EXPECT_EQ(m_arrIssued[0]->GetParam(TRADE_PARAM_WHOLE_STACK), 0) << "one piece: the pad holds no Ctrl";
    m_pDialog->SelectItem(m_pDialog->GetDlgItem(TradeOfferIds(TRADE_SIDE_OWN).nTakeAll), 0);
    Press(PAD_BUTTON_A);
    EXPECT_EQ(Types().back(), TRADE_COMMAND_TAKE_ALL_BACK);

    m_host.m_nCursorX = 200;
    m_host.m_nCursorY = 350;
    ASSERT_EQ(Offer(1).GetPage(), 0);
    Press(PAD_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(Offer(1).GetPage(), 1);
    Press(PAD_BUTTON_DPAD_LEFT);
    EXPECT_EQ(Offer(1).GetPage(), 0);

    // With the pointer on the offer's first cell the pad goes on at the cell there on the next page.
    const int nFirstCell = Offer(1).GetLayout().nFirstCellId;
    const SInterfaceRect rcCell = m_pDialog->GetDlgItem(nFirstCell)->GetRect();
    m_pDialog->SelectItem(m_pDialog->GetDlgItem(TradeOfferIds(TRADE_SIDE_OWN).nTakeAll), 0);
    m_host.m_nCursorX = (rcCell.left + rcCell.right) / 2;
    m_host.m_nCursorY = (rcCell.top + rcCell.bottom) / 2;
    Press(PAD_BUTTON_DPAD_RIGHT);
    ASSERT_EQ(Offer(1).GetPage(), 1);
    const auto* pFocus = dynamic_cast<const CSDialogItem*>(m_pDialog->GetPadItem());
    ASSERT_NE(pFocus, nullptr);
    EXPECT_EQ(pFocus->GetId(), nFirstCell) << "the page's item under the pointer";
}

// While the tip of an offered piece of equipment is open, the slot of the hero's equipment it would take
// is lit (a helmet's, a sword's); a potion lights none; the light goes out with the tip and with the screen.
TEST_F(TradeContainerControlTest, AnOfferedPiecesOpenTipLightsTheSlotItWouldTake)
{
    const auto Piece = [](const char* szTemplate, int32_t nEntryId) {
        const uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
        CInventoryItem item;
        item.SetEquipment(GetUpdateIdByName(szTemplate), block, nEntryId, 0, 0);
        return item;
    };
    Trade(1).m_aOffer = {Piece("Helmet", 1), Piece("Sword", 2), TradeGood("HealingPotion", 1, 3)};
    CKindControl* pEquipment = nullptr;
    Open([&](int nKind, int nSide) -> CItemsControl* {
        if (nKind == TRADE_OFFERS_CONTROL_ID)
            return new CTradeContainerControl(nSide, 6, 4);
        return nKind == HERO_CONTROL_EQUIPMENT ? pEquipment = new CKindControl(nKind, nSide) : nullptr;
    });
    ASSERT_NE(pEquipment, nullptr);
    // The slots' cells, held so that they can be looked at after the screen closed.
    std::vector<CRef<CSButton>> arrSlots;
    for (int nSlot = 0; nSlot < HERO_EQUIPMENT_SLOT_CELLS; ++nSlot) {
        auto* pCell = new CSButton;
        ASSERT_TRUE(pCell->Create(CSStringW(u"S"), WS_VISIBLE | WS_POPUP, 0, {40 * nSlot, 600, 40 * nSlot + 30, 630},
                                  m_pDialog.Get(), HERO_EQUIPMENT_FIRST_CELL_ID + nSlot, nullptr));
        pEquipment->AddDialogItem(pCell);
        arrSlots.emplace_back().Share(pCell);
    }
    CTradeContainerControl& offer = Offer(TRADE_SIDE_PARTNER);
    offer.Refresh(1);
    const auto LitSlots = [&] {
        std::vector<int> arrLit;
        for (int nSlot = 0; nSlot < HERO_EQUIPMENT_SLOT_CELLS; ++nSlot)
            if (arrSlots[size_t(nSlot)]->GetStateWord() & CTRL_HOVER)
                arrLit.push_back(nSlot);
        return arrLit;
    };
    const auto CellOf = [&](int32_t nEntryId) {
        for (int i = 0; i < offer.GetCells().GetSize(); ++i)
            if (offer.GetCells()[i].m_item.m_nEntryId == nEntryId)
                return i;
        return -1;
    };
    CItemsListControlToolTip tip;
    const struct {
        int32_t nEntry;
        std::vector<int> arrLit;
    } CASES[] = {{1, {1}}, {2, {0}}, {3, {}}};
    for (const auto& c : CASES) {
        ASSERT_GE(CellOf(c.nEntry), 0) << c.nEntry;
        offer.OnCellTooltipShown(tip, CellOf(c.nEntry));
        EXPECT_EQ(LitSlots(), c.arrLit) << "entry " << c.nEntry;
        offer.OnCellTooltipHidden(tip, CellOf(c.nEntry));
        EXPECT_EQ(LitSlots(), std::vector<int>{}) << "entry " << c.nEntry;
    }
    offer.OnCellTooltipShown(tip, CellOf(1));
    m_pDialog->DestroyWindow();
    m_pDialog.Release();
    EXPECT_EQ(LitSlots(), std::vector<int>{}) << "gone with the screen";
}

// The trade screen: the status it shows of both sides, the agree buttons it enables, the message it
// shows once when the partner leaves, the tabs' controls, the close question, what closing sends and the
// pad on the agree buttons.
#include "TradeDialogFixture.h"

#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Menu/PlayerProfileHost.h"
#include "gamecore/Interface/Trade/TradeMoneyWeightControl.h"
#include "gamecore/Interface/Trade/TradePadContext.h"
#include "../Game/PadHintPanel.h"
#include "../Hero/PageKeysGame.h"
#include "gamecore/Session/InterfaceHost.h"

#include <map>
#include <string>
#include <vector>

namespace {

using TradeInventoryDialogTest = CTradeDialogTest;

} // namespace

// The inventory and magic keys show the screen's items and magic tabs; other keys go on.
TEST_F(TradeInventoryDialogTest, ThePageKeysShowTheTabsOfTheirGoods)
{
    // The test's game must be installed before the screen opens and the keys are routed. It lives
    // on this stack frame, so the last line puts the previous interface back before the pointer
    // would dangle.
    CPageKeysGame game;
    IGameInterface* pPrevious = SetGameInterface(&game);
    Open();
    // The order of the cases matters. 'M' leaves the items tab, 'X' must then leave the magic tab
    // standing, and 'I' must come back to items, so each result depends on the tab the case before
    // it left.
    const struct {
        int nKey, nTab;
    } cases[] = {{'M', TRADE_TAB_MAGIC}, {'X', TRADE_TAB_MAGIC}, {'I', TRADE_TAB_ITEMS}};
    for (const auto& c : cases) {
        const int32_t key[2] = {c.nKey, c.nKey};
        const int nAnswer = RouteInterfaceMessage(key, IMSG_KEYDOWN, 0);
        // For 'X' only the unchanged tab is checked; whether the message was answered is left
        // open.
        if (c.nKey != 'X') {
            EXPECT_EQ(nAnswer, 1) << char(c.nKey);
        }
        EXPECT_EQ(m_pDialog->GetTab(), c.nTab) << char(c.nKey);
    }
    SetGameInterface(pPrevious);
}


TEST_F(TradeInventoryDialogTest, TheStatusFollowsBothSidesAndThePartnersLeavingIsToldOnce)
{
    Open();
    // Opening issues exactly one command. The size checks further down count it, so a size of 1
    // means that nothing was added since.
    EXPECT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_DIALOG_OPENED}));
    EXPECT_TRUE(Trade(0).m_strPartnerName == CSStringW(u"<<>Brun>")) << "the partner's name shown as typed";
    EXPECT_EQ(Text(TRADE_OWN_STATUS_ID), u"translateTradeYouDisagree");
    EXPECT_EQ(Text(TRADE_PARTNER_STATUS_ID), u"translateTradeRemotePlayerDisagrees");
    EXPECT_TRUE(Shown(TRADE_AGREE_ID));
    EXPECT_FALSE(Shown(TRADE_DISAGREE_ID));
    EXPECT_FALSE(IsEnabled(TRADE_AGREE_ID)) << "two empty offers: nothing to agree to";
    // The command goes straight to the window procedure, past the disabled button, so this checks
    // that the handler itself refuses an agreement over two empty offers.
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_AGREE_ID, 0);
    EXPECT_EQ(Types().size(), 1u) << "agreeing to nothing issues nothing";

    // A good in the partner's offer alone is enough to allow agreeing; the own offer stays empty
    // throughout this test.
    Trade(1).m_aOffer.push_back(TradeGood("Mandrake", 1, 1));
    Tick();
    EXPECT_TRUE(IsEnabled(TRADE_AGREE_ID));
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_AGREE_ID, 0);
    ASSERT_EQ(Types().back(), TRADE_COMMAND_AGREE);
    EXPECT_EQ(m_arrIssued.back()->GetParam(TRADE_PARAM_VALUE), 1);
    // The test writes both agreements into the trade states itself. The screen is only expected to
    // show them after the tick, when agree gives way to disagree.
    Trade(0).m_bAgreed = 1;
    Trade(1).m_bAgreed = 1;
    Tick();
    EXPECT_EQ(Text(TRADE_OWN_STATUS_ID), u"translateTradeYouAgree");
    EXPECT_EQ(Text(TRADE_PARTNER_STATUS_ID), u"translateTradeRemotePlayerAgrees");
    EXPECT_FALSE(Shown(TRADE_AGREE_ID));
    EXPECT_TRUE(Shown(TRADE_DISAGREE_ID));

    // Both agreements are taken back first and no exchange is marked as done, so the partner's
    // leaving counts as leaving before a deal.
    Trade(0).m_bAgreed = Trade(1).m_bAgreed = 0;
    Trade(1).m_bTradeEnded = 1;
    Tick();
    EXPECT_TRUE(MessageBoxShown()) << "the partner left before a deal";
    EXPECT_EQ(Text(TRADE_PARTNER_STATUS_ID), u"translateTradeRemotePlayerLeft");
    EXPECT_FALSE(Shown(TRADE_AGREE_ID));
    EXPECT_FALSE(Shown(TRADE_DISAGREE_ID));
    CloseMessageBox();
    // The ended flag is still set during this second tick, so the message has to be held back by
    // the screen's own memory of having shown it.
    Tick();
    EXPECT_FALSE(MessageBoxShown()) << "told once";
}

TEST_F(TradeInventoryDialogTest, ADealHidesTheButtonsAndTabsBuildTheirControls)
{
    Open();
    // Collects each control's kind and side in list order, so the comparisons below also fix the
    // order of the controls. The cast relies on every control of this screen being a CKindControl.
    const auto Kinds = [&] {
        std::vector<std::pair<int, int>> arrKinds;
        for (int i = 0; i < m_pDialog->GetControls().GetCount(); ++i) {
            auto* pControl = static_cast<CKindControl*>(m_pDialog->GetControls().GetAt(i));
            arrKinds.emplace_back(pControl->m_nKind, pControl->m_nSide);
        }
        return arrKinds;
    };
    using Kinds_t = std::vector<std::pair<int, int>>;
    // The two entries of kind 200 are the offers, side 0 and side 1. On a tab change the other
    // four go and the new tab's are appended, so the offers move from the end of the list to its
    // front.
    EXPECT_EQ(Kinds(), (Kinds_t{{5, 0}, {3, 0}, {6, 0}, {2, 0}, {200, 0}, {200, 1}}));
    CItemsControl* pOwnOffer = m_pDialog->FindTradeContainer(TRADE_SIDE_OWN);
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_MAGIC_TAB_BUTTON_ID, 0);
    EXPECT_EQ(Kinds(), (Kinds_t{{200, 0}, {200, 1}, {8, 0}, {9, 0}})) << "the offers stay";
    // The same pointer, not just an equal control: the offer is kept across the tab change and not
    // built again.
    EXPECT_EQ(m_pDialog->FindTradeContainer(TRADE_SIDE_OWN), pOwnOffer);
    EXPECT_EQ(static_cast<CKindControl*>(m_pDialog->FindTradeContainer(TRADE_SIDE_PARTNER))->m_nSide, 1);
    // The magic tab is showing at this point, so finding the potion's tab really has to switch
    // back to items.
    m_pDialog->SelectTabForItem(GetUpdateIdByName("HealingPotion"));
    EXPECT_EQ(m_pDialog->GetTab(), TRADE_TAB_ITEMS);

    Trade(0).m_bExchangeDone = 1;
    Tick();
    EXPECT_EQ(Text(TRADE_DEAL_MADE_ID), u"translateTradeDealMade");
    for (int nId : {TRADE_AGREE_ID, TRADE_DISAGREE_ID, TRADE_OWN_STATUS_ID, TRADE_PARTNER_STATUS_ID})
        EXPECT_FALSE(Shown(nId)) << nId;
    // A made deal and nothing left in the own offer: the screen closes without asking.
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_CLOSE_ID, 0);
    EXPECT_FALSE(MessageBoxShown());
    EXPECT_EQ(FindDialogOnStack(m_pDialog.Get()), -1);
    // Leaving comes before the closed notice, and nothing is taken back here. The next test has
    // goods in the own offer and no deal, and there one more command appears between these two.
    EXPECT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_DIALOG_OPENED, TRADE_COMMAND_LEAVE, TRADE_COMMAND_DIALOG_CLOSED}));
}

TEST_F(TradeInventoryDialogTest, ClosingBeforeADealAsksAndAYesLeavesAndTakesEverythingBack)
{
    Open();
    // A good in the own offer gives the closing something to take back, which the command list at
    // the end relies on.
    Trade(0).m_aOffer.push_back(TradeGood("HealingPotion", 1, 1));
    const int32_t escape[2] = {27, 27};
    EXPECT_EQ(RouteInterfaceMessage(escape, IMSG_KEYDOWN, 0), 1) << "the press is the screen's, not the game's";
    // The question is looked for only after the release, so the test does not say which half of
    // the key stroke brings it up.
    RouteInterfaceMessage(escape, IMSG_KEYUP, 0);
    EXPECT_TRUE(MessageBoxShown()) << "no deal is made: the screen asks";
    EXPECT_NE(FindDialogOnStack(m_pDialog.Get()), -1);
    // The player answers yes; the next tick closes.
    CloseMessageBox();
    // Asking to close a second time must bring the question again: the first box, put away without
    // a yes, neither closed the screen nor used the question up.
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_CLOSE_ID, 0);
    ASSERT_TRUE(MessageBoxShown());
    // The point is the middle of the 1024 by 768 screen, where the message box lies on top of the
    // trade screen.
    auto* pBox = dynamic_cast<CSDialog*>(FindDialogAtPoint(512, 384));
    pBox->WindowProc(DMSG_COMMAND, IDYES, 0);
    Tick();
    EXPECT_EQ(FindDialogOnStack(m_pDialog.Get()), -1);
    // The order is part of the check: the trade is left first, then the own offer is taken back,
    // and the closed notice comes last.
    EXPECT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_DIALOG_OPENED, TRADE_COMMAND_LEAVE,
                                              TRADE_COMMAND_TAKE_ALL_BACK, TRADE_COMMAND_DIALOG_CLOSED}));
}

TEST_F(TradeInventoryDialogTest, TheLocalHerosDeathClosesTheScreenWithoutAQuestion)
{
    Open();
    Trade(0).m_aOffer.push_back(TradeGood("HealingPotion", 1, 1));
    // Clears just the alive bit and keeps the hero's other flags. With goods on offer and no deal
    // made, a close by the player would ask, so the missing question below comes from the death.
    m_apHeroes[0]->SetFlags(m_apHeroes[0]->GetFlags() & ~OBJECT_FLAG_ALIVE);
    Tick();
    EXPECT_FALSE(MessageBoxShown());
    EXPECT_EQ(FindDialogOnStack(m_pDialog.Get()), -1);
}

TEST_F(TradeInventoryDialogTest, TheGoldStripAsksTheAmountAndOffersWhatTheDialogAnswered)
{
    Open();
    int* pAnswer = nullptr;
    int* pAmount = nullptr;
    int32_t nOfferedGold = 0;
    // The first function supplies the purse, with 40 gold in it. The second is called when the
    // strip opens its dialog, and keeps the two pointers through which the strip will read the
    // answer and the amount, so the test can answer in the dialog's place.
    auto* pStrip = new CTradeMoneyWeightControl(
        [] { return SHeroPurse{true, 40, 0, 100}; },
        [&](int* pA, int* pM, int32_t nGold) {
            pAnswer = pA;
            pAmount = pM;
            nOfferedGold = nGold;
            return CRef<CMoveMoneyDialog>(new CMoveMoneyDialog(pA, pM, nGold));
        });
    m_pDialog->GetControls().Add(pStrip);
    ASSERT_TRUE(pStrip->OpenMoveMoneyDialog());
    EXPECT_EQ(nOfferedGold, 40);
    *pAnswer = MOVE_MONEY_ANSWER_OK;
    *pAmount = 15;
    // Drops the command that opening issued, so the counts below start from zero.
    m_arrIssued.clear();
    // The answer is picked up by a refresh, not at the moment it is written: OK with 15 becomes
    // one offer of 15 gold pouches.
    pStrip->Refresh(1);
    ASSERT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_OFFER}));
    EXPECT_EQ(m_arrIssued[0]->GetParam(1), 15);
    EXPECT_EQ(m_arrIssued[0]->GetParam(TRADE_PARAM_TEMPLATE), int32_t(GetUpdateIdByName("GoldPouch")));
    // The answer must be used up by the first refresh; if it stayed, each later refresh would
    // offer the 15 again.
    pStrip->Refresh(1);
    EXPECT_EQ(Types().size(), 1u) << "one answer, one offer";

    // While an agreement stands no gold goes in.
    Trade(1).m_bAgreed = 1;
    // Whether the dialog opens is not checked here. What counts is that an OK for 5 leads to no
    // second offer, even though the partner's agreement alone stands.
    pStrip->OpenMoveMoneyDialog();
    *pAnswer = MOVE_MONEY_ANSWER_OK;
    *pAmount = 5;
    pStrip->Refresh(1);
    EXPECT_EQ(Types().size(), 1u);
}

TEST(MoveMoneyDialogTest, HalfTheGoldIsProposedAndOkNeedsAnAmount)
{
    // Half is rounded down: 11 proposes 5, while 1 proposes 0. With 0 proposed, OK has nothing to
    // offer and must leave both of the caller's variables untouched.
    const struct {
        int32_t nGold, nProposed;
        bool bOkWrites;
    } cases[] = {{11, 5, true}, {1, 0, false}, {0, 0, false}};
    for (const auto& c : cases) {
        int nAnswer = MOVE_MONEY_ANSWER_NONE, nAmount = 0;
        CRef<CMoveMoneyDialog> pDialog(new CMoveMoneyDialog(&nAnswer, &nAmount, c.nGold));
        // The creation message is sent by hand, without a real window; the proposed amount is
        // there once it has been handled.
        pDialog->WindowProc(DMSG_CREATE, 0, 0);
        EXPECT_EQ(pDialog->GetAmount(), c.nProposed) << c.nGold;
        pDialog->WindowProc(DMSG_COMMAND, IDOK, 0);
        EXPECT_EQ(nAnswer, c.bOkWrites ? MOVE_MONEY_ANSWER_OK : MOVE_MONEY_ANSWER_NONE) << c.nGold;
        EXPECT_EQ(nAmount, c.bOkWrites ? c.nProposed : 0) << c.nGold;
        // Moves the slider past the purse: with 11 gold the value sent is 21 and the amount
        // becomes 11; with no gold, 10 becomes 0.
        pDialog->WindowProc(DMSG_BAR_FINAL, MOVE_MONEY_SLIDER_ID, c.nGold + 10);
        EXPECT_EQ(pDialog->GetAmount(), c.nGold) << "kept within the purse";
    }
}

namespace {

// A running single-player game that pauses for the screen.
struct CPausingHost final : IPlayerProfileHost {
    void EnumeratePlayerProfiles(CSArray<SPlayerProfileEntry>&) override {}
    CSStringW GetLastPlayerName() override { return CSStringW(); }
    bool LoadPlayerProfile(const char*) override { return false; }
    bool CreatePlayerProfile(const CSStringW&) override { return false; }
    bool DeletePlayerProfile(const char*) override { return false; }
    bool CheckFreeDiskSpace(int) override { return true; }
    CSStringW GetUserFolder() override { return CSStringW(); }
    bool IsUserFolderMode() override { return false; }
    // The comma counts the call and then yields 1, so every request to pause is granted.
    bool PauseForDialog() override { return ++m_nPauses, 1; }
    void ResumeFromDialog() override { ++m_nResumes; }
    int m_nPauses = 0, m_nResumes = 0;
};

} // namespace

TEST_F(TradeInventoryDialogTest, TheGameWaitsWhileTheScreenIsOpenAndRunsBeforeTheCloseQuestion)
{
    CPausingHost host;
    // The host has to be in place before the screen opens, because the pause is requested during
    // opening and is counted right after it.
    IPlayerProfileHost* pPrevious = SetPlayerProfileHost(&host);
    Open();
    EXPECT_EQ(host.m_nPauses, 1);
    Trade(0).m_aOffer.push_back(TradeGood("HealingPotion", 1, 1));
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_CLOSE_ID, 0);
    EXPECT_TRUE(MessageBoxShown());
    EXPECT_EQ(host.m_nResumes, 1) << "resumed before asking";
    // The game already runs again since the question came up, so tearing the window down must not
    // resume it a second time. Pauses and resumes stay paired, one to one.
    m_pDialog->DestroyWindow();
    EXPECT_EQ(host.m_nResumes, 1) << "resumed once";
    SetPlayerProfileHost(pPrevious);
}

// The pad's confirm button on agree or disagree toggles the agreement while one may agree, and the pad
// moves to the other button; with nothing on offer it does nothing.
TEST_F(TradeInventoryDialogTest, ThePadConfirmsTheAgreementOnItsButtonsAndMovesToTheOther)
{
    Open();
    m_pDialog->SelectItem(m_pDialog->GetDlgItem(TRADE_AGREE_ID), 0);
    // The press is answered with 1 even though no command follows, so an agree button that cannot
    // act still keeps the press to itself.
    EXPECT_EQ(m_pDialog->OnXPadButtonDown(HERO_PAD_CONFIRM), 1);
    EXPECT_EQ(Types(), std::vector<int32_t>{TRADE_COMMAND_DIALOG_OPENED}) << "nothing offered: no agreement";

    // No tick runs between this change and the press, so the press has to judge the offers from
    // the trade state as it is now.
    Trade(0).m_aOffer = {TradeGood("HealingPotion", 1, 5)};
    m_pDialog->OnXPadButtonDown(HERO_PAD_CONFIRM);
    ASSERT_EQ(Types().back(), TRADE_COMMAND_AGREE);
    EXPECT_EQ(m_arrIssued.back()->GetParam(TRADE_PARAM_VALUE), 1);
    // The selection has moved although the test never sets the agreed flag: the press itself moves
    // the pad, without waiting for the trade state to change.
    auto* pSelected = dynamic_cast<CSDialogItem*>(m_pDialog->GetPadItem());
    ASSERT_NE(pSelected, nullptr);
    EXPECT_EQ(pSelected->GetId(), TRADE_DISAGREE_ID);
}

namespace {

// An offer that shows two cells side by side to the pad, whose line names the cell.
class CPadOffer final : public CKindControl, public ITradePadContext {
public:
    CPadOffer(int nKind, int nSide) : CKindControl(nKind, nSide) {}
    bool CanPadFocus(int nItemId) const override { return nItemId == LEFT_CELL || nItemId == RIGHT_CELL; }
    // The entries are string literals, so the pointers put into the list stay valid after the
    // call.
    bool AddPadContext(int nItemId, const STradeState&, std::vector<const char*>& arrEntries) const override
    {
        arrEntries.push_back(nItemId == LEFT_CELL ? "left cell" : "right cell");
        return true;
    }
    static constexpr int LEFT_CELL = 3001;
    static constexpr int RIGHT_CELL = 3002;
};

// A pad in use whose left stick the test holds.
class CStickHost final : public IInterfaceHost {
public:
    // The host installs itself on construction and puts the previous one back on destruction. Its
    // scope therefore decides from which point of a test the pad counts as in use.
    CStickHost() { m_pPrevious = SetInterfaceHost(this); }
    ~CStickHost() override { SetInterfaceHost(m_pPrevious); }
    uint32_t GetInterfaceTime() override { return 0; }
    uint32_t GetFrameCount() override { return 0; }
    void GetCursorPosition(int& nX8, int& nY8) override { nX8 = nY8 = 0; }
    bool IsPadInUse() override { return true; }
    void GetPadLeftStick(int& x, int& y) override
    {
        x = m_nX;
        y = m_nY;
    }
    int m_nX = 0, m_nY = 0;

private:
    IInterfaceHost* m_pPrevious = nullptr;
};

} // namespace

// The stick moves the selection between the cells the controls offer and the agree button (only while
// it can be pressed), in the stick's own direction when it is held; each selection shows its line: the
// control's entries or the agreement's, then the screen's scrolling, tab and close entries.
TEST_F(TradeInventoryDialogTest, TheStickMovesBetweenCellsAndTheAgreeButtonAndEachShowsItsPadLine)
{
    // Filled in by the factory while the screen opens, which is why the factory takes it by
    // reference. Just the own offer becomes a CPadOffer; the other controls are plain ones.
    CPadOffer* pOffer = nullptr;
    Open([&](int nKind, int nSide) -> CItemsControl* {
        if (nKind != TRADE_OFFERS_CONTROL_ID || nSide != TRADE_SIDE_OWN)
            return new CKindControl(nKind, nSide);
        return pOffer = new CPadOffer(nKind, nSide);
    });
    ASSERT_NE(pOffer, nullptr);
    // The cells span 100 to 140 and 300 to 340 across, both at height 500 to 540. The agree button
    // is then moved to 590, 490, so pushes to the right lead from the left cell to the right cell
    // and on to the button.
    for (const auto& [nId, nLeft] : {std::pair{CPadOffer::LEFT_CELL, 100}, std::pair{CPadOffer::RIGHT_CELL, 300}}) {
        auto* pCell = new CSButton;
        ASSERT_TRUE(pCell->Create(CSStringW(u"C"), WS_VISIBLE | WS_POPUP, 0, {nLeft, 500, nLeft + 40, 540}, m_pDialog.Get(),
                                  nId, nullptr));
        pOffer->AddDialogItem(pCell);
    }
    Item(TRADE_AGREE_ID).Move(590, 490);
    const auto Selected = [&] {
        auto* pItem = dynamic_cast<CSDialogItem*>(m_pDialog->GetPadItem());
        return pItem ? pItem->GetId() : 0;
    };
    const std::vector<const char*> arrScreenEntries = {"translateXPadContextMsgInventoryScroll",
                                                       "translateXPadContextMsgSetInventoryDialogTab",
                                                       "translateXPadContextMsgCloseInventoryDialog"};
    // A null first entry stands for a selection without a line of its own, leaving just the
    // screen's three entries.
    const auto Line = [&](const char* szFirst) {
        std::vector<std::string> arrLine;
        if (szFirst)
            arrLine.push_back(szFirst);
        arrLine.insert(arrLine.end(), arrScreenEntries.begin(), arrScreenEntries.end());
        return arrLine;
    };
    // Copied into strings so that the comparison is by text; comparing the raw pointers would
    // compare addresses.
    const auto Entries = [&] {
        const std::vector<const char*> arrEntries = m_pDialog->PadContextEntries();
        return std::vector<std::string>(arrEntries.begin(), arrEntries.end());
    };

    m_pDialog->SelectItem(m_pDialog->GetDlgItem(CPadOffer::LEFT_CELL), 0);
    EXPECT_EQ(Entries(), Line("left cell"));
    EXPECT_EQ(m_pDialog->OnXPadButtonDown(PAD_STICK_RIGHT), 1);
    EXPECT_EQ(Selected(), CPadOffer::RIGHT_CELL);
    EXPECT_EQ(Entries(), Line("right cell"));
    EXPECT_FALSE(m_pDialog->PadNavigate(PAD_STICK_RIGHT)) << "nothing to agree to: the button is no stop";

    Trade(0).m_aOffer = {TradeGood("HealingPotion", 1, 5)};
    // The tick lets the screen enable the agree button for the new offer before the stick tries to
    // reach it.
    Tick();
    // Uses the repeat of a held push instead of a first press, so both ways of moving are covered
    // by this test.
    m_pDialog->OnXPadButtonRepeat(PAD_STICK_RIGHT);
    EXPECT_EQ(Selected(), TRADE_AGREE_ID);
    EXPECT_EQ(Entries(), Line("translateXPadContextMsgAgreeDisagree"));
    // The pad is still on the agree button and no tick follows, so the line has to be worked out
    // from the present trade state each time it is asked for.
    Trade(0).m_bExchangeDone = 1;
    EXPECT_EQ(Entries(), Line(nullptr)) << "a made deal: nothing to agree to";

    // A held stick wins over the pushed code: left, though the push said right.
    CStickHost stick;
    // Pushed far to the left with no vertical part. From the agree button that leads back to the
    // right cell, while following the code passed below would lead the other way.
    stick.m_nX = -32767;
    EXPECT_TRUE(m_pDialog->PadNavigate(PAD_STICK_RIGHT));
    EXPECT_EQ(Selected(), CPadOffer::RIGHT_CELL);
}

// Each tab shows the picture its define names behind everything, centred; a tab whose define names no
// picture keeps the one shown.
TEST_F(TradeInventoryDialogTest, EachTabDrawsItsBackgroundFirstAndCentred)
{
    // The defines tie a control id to a picture: 1257 to template 4, shown on the items tab, and
    // 1259 to template 5, shown on the magic tab. They are registered before opening because the
    // first tab already draws its picture then.
    CRef<CDialogTemplateDefines> pDefines(new CDialogTemplateDefines);
    pDefines->m_nDialogId = TRADE_DIALOG_TEMPLATE;
    pDefines->m_arrItems = {{1257, 4, 0, 0}, {1259, 5, 0, 0}};
    InterfaceSet().mapDialogDefines.SetAt(TRADE_DIALOG_TEMPLATE, pDefines);
    Open();
    // Looked up anew for each check, so no pointer to the background is held across a tab change.
    const auto Background = [&] { return m_pDialog->GetDlgItem(ITEMS_DIALOG_BACKGROUND_ID); };
    ASSERT_NE(Background(), nullptr);
    EXPECT_EQ(Background()->GetTemplate(), GetInterfaceTemplate(4));
    EXPECT_EQ(m_pDialog->GetChild(0), Background()) << "drawn first";
    const SInterfaceRect rect = Background()->GetRect();
    // The two edges add up to the screen's width just when the picture is centred: one 400 wide
    // would span 312 to 712, and 312 + 712 = 1024. The same holds for the height and 768.
    EXPECT_EQ(rect.left + rect.right, 1024);
    EXPECT_EQ(rect.top + rect.bottom, 768);

    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_MAGIC_TAB_BUTTON_ID, 0);
    EXPECT_EQ(Background()->GetTemplate(), GetInterfaceTemplate(5));
    EXPECT_EQ(m_pDialog->GetChild(0), Background());
    // The registered defines are changed in place through the pointer kept here, and the next tab
    // change has to read them again.
    pDefines->m_arrItems = {{1257, 4, 0, 0}};
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_ITEMS_TAB_BUTTON_ID, 0);
    EXPECT_EQ(Background()->GetTemplate(), GetInterfaceTemplate(4));
    pDefines->m_arrItems = {};
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_MAGIC_TAB_BUTTON_ID, 0);
    EXPECT_EQ(Background()->GetTemplate(), GetInterfaceTemplate(4)) << "no picture named: the shown one stays";
    // The interface set is shared beyond this test, so the entry is removed to keep later screens
    // from finding these pictures.
    InterfaceSet().mapDialogDefines.RemoveKey(TRADE_DIALOG_TEMPLATE);
}

namespace {

// A goods control that records the pad buttons it is given and offers the pad one cell of its own.
class CPadGoods final : public CKindControl {
public:
    CPadGoods(int nKind, int nSide) : CKindControl(nKind, nSide) {}
    // Reports each button as handled, and the record lets the test see which control received it.
    bool OnPadButton(int, int nCode) override
    {
        m_arrCodes.push_back(nCode);
        return true;
    }
    bool CanPadFocus(int nItemId, int) override { return nItemId == m_nCell; }
    std::vector<int> m_arrCodes;
    int m_nCell = 0;
};

} // namespace

// With the pad, the right stick's sideways pushes turn the magic book's schools on the magic tab and
// scroll the inventory on the items tab; a new tab puts the pad on the first cell its goods offer.
TEST_F(TradeInventoryDialogTest, TheRightStickReachesTheTabsGoodsAndANewTabSelectsTheirFirstCell)
{
    CStickHost pad;
    // Keyed by the control's kind. The factory fills it while the screen opens and again when the
    // tab changes, so the magic book's entry appears only after the shoulder button is pressed.
    std::map<int, CPadGoods*> goods;
    Open([&](int nKind, int nSide) -> CItemsControl* {
        if (nKind != HERO_CONTROL_INVENTORY && nKind != HERO_CONTROL_MAGIC_INVENTORY)
            return new CKindControl(nKind, nSide);
        auto* pGoods = new CPadGoods(nKind, nSide);
        // Each kind gets its own cell id, so the id selected later tells which tab's goods the pad
        // has landed on.
        pGoods->m_nCell = nKind == HERO_CONTROL_INVENTORY ? 3500 : 2760;
        auto* pCell = new CSButton;
        EXPECT_TRUE(pCell->Create(CSStringW(u"C"), WS_VISIBLE | WS_POPUP, 0, {300, 300, 340, 340}, m_pDialog.Get(),
                                  pGoods->m_nCell, nullptr));
        pGoods->AddDialogItem(pCell);
        return goods[nKind] = pGoods;
    });
    ASSERT_TRUE(goods.count(HERO_CONTROL_INVENTORY));
    const int32_t right[1] = {PAD_BUTTON_RIGHT_STICK_RIGHT};
    RouteInterfaceMessage(right, IMSG_PAD_DOWN, 0);
    EXPECT_EQ(goods[HERO_CONTROL_INVENTORY]->m_arrCodes, std::vector<int>{PAD_BUTTON_RIGHT_STICK_RIGHT});

    // The right shoulder goes to the next tab, here from items to magic. The inventory's recorded
    // pointer is not used after this, since the items tab's controls leave the screen with their
    // tab.
    const int32_t nextTab[1] = {PAD_BUTTON_RIGHT_SHOULDER};
    RouteInterfaceMessage(nextTab, IMSG_PAD_DOWN, 0);
    ASSERT_EQ(m_pDialog->GetTab(), TRADE_TAB_MAGIC);
    ASSERT_TRUE(goods.count(HERO_CONTROL_MAGIC_INVENTORY));
    const auto* pSelected = dynamic_cast<const CSDialogItem*>(m_pDialog->GetPadItem());
    ASSERT_NE(pSelected, nullptr);
    EXPECT_EQ(pSelected->GetId(), 2760) << "the magic book's cell";
    const int32_t left[1] = {PAD_BUTTON_RIGHT_STICK_LEFT};
    RouteInterfaceMessage(left, IMSG_PAD_DOWN, 0);
    EXPECT_EQ(goods[HERO_CONTROL_MAGIC_INVENTORY]->m_arrCodes, std::vector<int>{PAD_BUTTON_RIGHT_STICK_LEFT});
}

// The pad's line on the gold offers it to the trade while the offer may change, then dropping it; on the
// arrange button, arranging. The gold takes the pad even while there is none to give.
TEST_F(TradeInventoryDialogTest, ThePadLineOnTheGoldOffersItToTheTrade)
{
    Open();
    // Captured by reference, so changing it changes the purse that the strip reads at its next
    // refresh.
    int32_t nGold = 40;
    auto* pStrip = new CTradeMoneyWeightControl([&] { return SHeroPurse{true, nGold, 0, 100}; });
    m_pDialog->GetControls().Add(pStrip);
    pStrip->Refresh(1);
    const auto Line = [&](int nItemId) {
        std::vector<const char*> arrEntries;
        // The own trade state is what is passed in, yet further down the partner's agreement alone
        // removes the offer entry, so the strip has to take both sides into account.
        pStrip->AddPadContext(nItemId, Trade(0), arrEntries);
        return std::vector<std::string>(arrEntries.begin(), arrEntries.end());
    };
    using Line_t = std::vector<std::string>;
    EXPECT_EQ(Line(HERO_GOLD_AREA_ID), (Line_t{"translateXPadContextMsgInventoryMoveToTrade", "translateXPadContextMsgDropGold"}));
    EXPECT_EQ(Line(HERO_AUTO_ARRANGE_ID), Line_t{"translateXPadContextMsgAutoArrangeInventory"});
    Trade(1).m_bAgreed = 1;
    EXPECT_EQ(Line(HERO_GOLD_AREA_ID), Line_t{"translateXPadContextMsgDropGold"}) << "an agreement stands";
    nGold = 0;
    // The strip is refreshed after the purse changes and before its line is read, as it was after
    // being added.
    pStrip->Refresh(1);
    EXPECT_EQ(Line(HERO_GOLD_AREA_ID), Line_t{});
    EXPECT_TRUE(pStrip->CanPadFocus(HERO_GOLD_AREA_ID));
}

// With the pad, the move-money dialog's line offers OK only while there is an amount to offer.
TEST_F(TradeInventoryDialogTest, WithThePadTheMoveMoneyLineOffersOkOnlyForAnAmount)
{
    CPadHintPanel panel;
    m_host.m_bPad = 1;
    int nAnswer = MOVE_MONEY_ANSWER_NONE, nAmount = 0;
    CRef<CMoveMoneyDialog> pDialog(new CMoveMoneyDialog(&nAnswer, &nAmount, 11));
    pDialog->WindowProc(DMSG_CREATE, 0, 0);
    // Half of 11 is 5, so the dialog starts with an amount and OK is on the line from the
    // beginning.
    EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({"translateDialogButtonXPadOK", "translateDialogButtonXPadCancel"}));
    // Pulling the slider down to 0 must take OK off the line at once, with no tick in between.
    pDialog->WindowProc(DMSG_BAR_FINAL, MOVE_MONEY_SLIDER_ID, 0);
    EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({"translateDialogButtonXPadCancel"}));
}

// With the pad, the amount of gold to offer follows the stick: with the slider selected the d-pad's and
// the left stick's sideways pushes step it, with nothing selected the right stick's do.
TEST_F(TradeInventoryDialogTest, WithThePadTheSticksStepTheAmountOfGold)
{
    m_host.m_bPad = 1;
    struct SCase {
        const char* szWhat;
        bool bSliderSelected;
        int nCode;
        int32_t nAmount;
    };
    // Every case starts from 5, half of the 11 gold, and one push is one step of 1: 6 to the
    // right, 4 to the left.
    const SCase CASES[] = {
        {"the d-pad right on the slider", true, PAD_BUTTON_DPAD_RIGHT, 6},
        {"the left stick left on the slider", true, PAD_BUTTON_LEFT_STICK_LEFT, 4},
        {"the right stick right with nothing selected", false, PAD_BUTTON_RIGHT_STICK_RIGHT, 6},
        {"the right stick left with nothing selected", false, PAD_BUTTON_RIGHT_STICK_LEFT, 4},
    };
    for (const SCase& c : CASES) {
        int nAnswer = MOVE_MONEY_ANSWER_NONE, nAmount = 0;
        CRef<CMoveMoneyDialog> pDialog(new CMoveMoneyDialog(&nAnswer, &nAmount, 11));
        ASSERT_TRUE(pDialog->Create({312, 309, 712, 459}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        auto* pSlider = new CSSliderCtrl;
        // The test creates the slider itself, under the id by which the dialog knows it, before
        // the dialog is opened.
        ASSERT_TRUE(pSlider->Create(nullptr, WS_VISIBLE | WS_POPUP, {332, 329, 692, 353}, pDialog.Get(), MOVE_MONEY_SLIDER_ID));
        ASSERT_TRUE(pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0));
        ASSERT_EQ(pDialog->GetAmount(), 5) << c.szWhat;
        // Selecting null leaves the pad on nothing, the state in which the right stick steps the
        // amount.
        pDialog->SelectItem(c.bSliderSelected ? pSlider : nullptr, 0);
        const int32_t code[1] = {c.nCode};
        RouteInterfaceMessage(code, IMSG_PAD_DOWN, 0);
        // The release is routed as well, so the expected amount covers a whole push: going down
        // and up again makes one step, not two.
        RouteInterfaceMessage(code, IMSG_PAD_UP, 0);
        EXPECT_EQ(pDialog->GetAmount(), c.nAmount) << c.szWhat;
        pDialog->WindowProc(DMSG_COMMAND, IDOK, 0);
        EXPECT_EQ(nAmount, c.nAmount) << c.szWhat << ": OK offers the amount shown";
    }
}

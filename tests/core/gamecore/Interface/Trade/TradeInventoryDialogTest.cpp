// The trade screen: the status it shows of both sides, the agree buttons it enables, the message it
// shows once when the partner leaves, the tabs' controls, the close question, what closing sends and the
// pad on the agree buttons.
#include "TradeDialogFixture.h"

#include "gamecore/Interface/Hero/HeroScreenKeys.h"
#include "gamecore/Interface/Menu/PlayerProfileHost.h"
#include "gamecore/Interface/Trade/TradeMoneyWeightControl.h"

namespace {

using TradeInventoryDialogTest = CTradeDialogTest;

} // namespace


TEST_F(TradeInventoryDialogTest, TheStatusFollowsBothSidesAndThePartnersLeavingIsToldOnce)
{
    Open();
    EXPECT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_DIALOG_OPENED}));
    EXPECT_TRUE(Trade(0).m_strPartnerName == CSStringW(u"<<>Brun>")) << "the partner's name shown as typed";
    EXPECT_EQ(Text(TRADE_OWN_STATUS_ID), u"translateTradeYouDisagree");
    EXPECT_EQ(Text(TRADE_PARTNER_STATUS_ID), u"translateTradeRemotePlayerDisagrees");
    EXPECT_TRUE(Shown(TRADE_AGREE_ID));
    EXPECT_FALSE(Shown(TRADE_DISAGREE_ID));
    EXPECT_FALSE(IsEnabled(TRADE_AGREE_ID)) << "two empty offers: nothing to agree to";
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_AGREE_ID, 0);
    EXPECT_EQ(Types().size(), 1u) << "agreeing to nothing issues nothing";

    Trade(1).m_aOffer.push_back(TradeGood("Mandrake", 1, 1));
    Tick();
    EXPECT_TRUE(IsEnabled(TRADE_AGREE_ID));
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_AGREE_ID, 0);
    ASSERT_EQ(Types().back(), TRADE_COMMAND_AGREE);
    EXPECT_EQ(m_arrIssued.back()->GetParam(TRADE_PARAM_VALUE), 1);
    Trade(0).m_bAgreed = 1;
    Trade(1).m_bAgreed = 1;
    Tick();
    EXPECT_EQ(Text(TRADE_OWN_STATUS_ID), u"translateTradeYouAgree");
    EXPECT_EQ(Text(TRADE_PARTNER_STATUS_ID), u"translateTradeRemotePlayerAgrees");
    EXPECT_FALSE(Shown(TRADE_AGREE_ID));
    EXPECT_TRUE(Shown(TRADE_DISAGREE_ID));

    Trade(0).m_bAgreed = Trade(1).m_bAgreed = 0;
    Trade(1).m_bTradeEnded = 1;
    Tick();
    EXPECT_TRUE(MessageBoxShown()) << "the partner left before a deal";
    EXPECT_EQ(Text(TRADE_PARTNER_STATUS_ID), u"translateTradeRemotePlayerLeft");
    EXPECT_FALSE(Shown(TRADE_AGREE_ID));
    EXPECT_FALSE(Shown(TRADE_DISAGREE_ID));
    CloseMessageBox();
    Tick();
    EXPECT_FALSE(MessageBoxShown()) << "told once";
}

TEST_F(TradeInventoryDialogTest, ADealHidesTheButtonsAndTabsBuildTheirControls)
{
    Open();
    const auto Kinds = [&] {
        std::vector<std::pair<int, int>> arrKinds;
        for (int i = 0; i < m_pDialog->GetControls().GetCount(); ++i) {
            auto* pControl = static_cast<CKindControl*>(m_pDialog->GetControls().GetAt(i));
            arrKinds.emplace_back(pControl->m_nKind, pControl->m_nSide);
        }
        return arrKinds;
    };
    using Kinds_t = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Kinds(), (Kinds_t{{5, 0}, {3, 0}, {6, 0}, {2, 0}, {200, 0}, {200, 1}}));
    CItemsControl* pOwnOffer = m_pDialog->FindTradeContainer(TRADE_SIDE_OWN);
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_MAGIC_TAB_BUTTON_ID, 0);
    EXPECT_EQ(Kinds(), (Kinds_t{{200, 0}, {200, 1}, {8, 0}, {9, 0}})) << "the offers stay";
    EXPECT_EQ(m_pDialog->FindTradeContainer(TRADE_SIDE_OWN), pOwnOffer);
    EXPECT_EQ(static_cast<CKindControl*>(m_pDialog->FindTradeContainer(TRADE_SIDE_PARTNER))->m_nSide, 1);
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
    EXPECT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_DIALOG_OPENED, TRADE_COMMAND_LEAVE, TRADE_COMMAND_DIALOG_CLOSED}));
}

TEST_F(TradeInventoryDialogTest, ClosingBeforeADealAsksAndAYesLeavesAndTakesEverythingBack)
{
    Open();
    Trade(0).m_aOffer.push_back(TradeGood("HealingPotion", 1, 1));
    m_pDialog->WindowProc(IMSG_KEYUP, 27, 0);
    EXPECT_TRUE(MessageBoxShown()) << "no deal is made: the screen asks";
    EXPECT_NE(FindDialogOnStack(m_pDialog.Get()), -1);
    // The player answers yes; the next tick closes.
    CloseMessageBox();
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_CLOSE_ID, 0);
    ASSERT_TRUE(MessageBoxShown());
    auto* pBox = dynamic_cast<CSDialog*>(FindDialogAtPoint(512, 384));
    pBox->WindowProc(DMSG_COMMAND, IDYES, 0);
    Tick();
    EXPECT_EQ(FindDialogOnStack(m_pDialog.Get()), -1);
    EXPECT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_DIALOG_OPENED, TRADE_COMMAND_LEAVE,
                                              TRADE_COMMAND_TAKE_ALL_BACK, TRADE_COMMAND_DIALOG_CLOSED}));
}

TEST_F(TradeInventoryDialogTest, TheLocalHerosDeathClosesTheScreenWithoutAQuestion)
{
    Open();
    Trade(0).m_aOffer.push_back(TradeGood("HealingPotion", 1, 1));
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
    m_arrIssued.clear();
    pStrip->Refresh(1);
    ASSERT_EQ(Types(), (std::vector<int32_t>{TRADE_COMMAND_OFFER}));
    EXPECT_EQ(m_arrIssued[0]->GetParam(1), 15);
    EXPECT_EQ(m_arrIssued[0]->GetParam(TRADE_PARAM_TEMPLATE), int32_t(GetUpdateIdByName("GoldPouch")));
    pStrip->Refresh(1);
    EXPECT_EQ(Types().size(), 1u) << "one answer, one offer";

    // While an agreement stands no gold goes in.
    Trade(1).m_bAgreed = 1;
    pStrip->OpenMoveMoneyDialog();
    *pAnswer = MOVE_MONEY_ANSWER_OK;
    *pAmount = 5;
    pStrip->Refresh(1);
    EXPECT_EQ(Types().size(), 1u);
}

TEST(MoveMoneyDialogTest, HalfTheGoldIsProposedAndOkNeedsAnAmount)
{
    const struct {
        int32_t nGold, nProposed;
        bool bOkWrites;
    } cases[] = {{11, 5, true}, {1, 0, false}, {0, 0, false}};
    for (const auto& c : cases) {
        int nAnswer = MOVE_MONEY_ANSWER_NONE, nAmount = 0;
        CRef<CMoveMoneyDialog> pDialog(new CMoveMoneyDialog(&nAnswer, &nAmount, c.nGold));
        pDialog->WindowProc(DMSG_CREATE, 0, 0);
        EXPECT_EQ(pDialog->GetAmount(), c.nProposed) << c.nGold;
        pDialog->WindowProc(DMSG_COMMAND, IDOK, 0);
        EXPECT_EQ(nAnswer, c.bOkWrites ? MOVE_MONEY_ANSWER_OK : MOVE_MONEY_ANSWER_NONE) << c.nGold;
        EXPECT_EQ(nAmount, c.bOkWrites ? c.nProposed : 0) << c.nGold;
        pDialog->WindowProc(DMSG_BAR_FINAL, MOVE_MONEY_SLIDER_ID, c.nGold + 10);
        EXPECT_EQ(pDialog->GetAmount(), c.nGold) << "kept within the purse";
    }
}

namespace {

// A running single-player game that pauses for the screen.
struct CPausingHost final : IPlayerProfileHost {
    void EnumeratePlayerProfiles(CSArray<SPlayerProfileEntry>&) override {}
    CSStringW GetLastPlayerName() override { return CSStringW(); }
    int LoadPlayerProfile(const char*) override { return 0; }
    int CreatePlayerProfile(const CSStringW&) override { return 0; }
    int DeletePlayerProfile(const char*) override { return 0; }
    int CheckFreeDiskSpace(int) override { return 1; }
    CSStringW GetUserFolder() override { return CSStringW(); }
    int IsUserFolderMode() override { return 0; }
    int PauseForDialog() override { return ++m_nPauses, 1; }
    void ResumeFromDialog() override { ++m_nResumes; }
    int m_nPauses = 0, m_nResumes = 0;
};

} // namespace

TEST_F(TradeInventoryDialogTest, TheGameWaitsWhileTheScreenIsOpenAndRunsBeforeTheCloseQuestion)
{
    CPausingHost host;
    IPlayerProfileHost* pPrevious = SetPlayerProfileHost(&host);
    Open();
    EXPECT_EQ(host.m_nPauses, 1);
    Trade(0).m_aOffer.push_back(TradeGood("HealingPotion", 1, 1));
    m_pDialog->WindowProc(DMSG_COMMAND, TRADE_CLOSE_ID, 0);
    EXPECT_TRUE(MessageBoxShown());
    EXPECT_EQ(host.m_nResumes, 1) << "resumed before asking";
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
    EXPECT_EQ(m_pDialog->OnXPadButtonDown(HERO_PAD_CONFIRM), 1);
    EXPECT_EQ(Types(), std::vector<int32_t>{TRADE_COMMAND_DIALOG_OPENED}) << "nothing offered: no agreement";

    Trade(0).m_aOffer = {TradeGood("HealingPotion", 1, 5)};
    m_pDialog->OnXPadButtonDown(HERO_PAD_CONFIRM);
    ASSERT_EQ(Types().back(), TRADE_COMMAND_AGREE);
    EXPECT_EQ(m_arrIssued.back()->GetParam(TRADE_PARAM_VALUE), 1);
    auto* pSelected = dynamic_cast<CSDialogItem*>(m_pDialog->GetPadItem());
    ASSERT_NE(pSelected, nullptr);
    EXPECT_EQ(pSelected->GetId(), TRADE_DISAGREE_ID);
}

// The trade screen of a game's trade between players 0 and 1: the status it shows of both sides, the
// agree buttons it enables, the message it shows once when the partner leaves, the tabs' controls, the
// close question and what closing sends. The order path records the commands; a test plays the turn by
// setting the trade state as the heroes' scripts would.
#include "TradeFixture.h"

#include "../Controls/ToolkitFixture.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Trade/TradeCommands.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"
#include "gamecore/Interface/Trade/TradeMoneyWeightControl.h"

namespace {

class CKindControl : public CItemsControl {
public:
    CKindControl(int nKind, int nSide) : m_nKind(nKind), m_nSide(nSide) {}
    int GetId() const override { return m_nKind; }
    int m_nKind, m_nSide;
};

class TradeInventoryDialogTest : public CToolkitTest, public IGamePlayers, public IPlayerOrderPath {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        ASSERT_EQ(LoadTradeParameters(), 1);
        m_apHeroes[0] = MakeTradeHero({TradeGood("HealingPotion", 3, 1)}, 40);
        m_apHeroes[1] = MakeTradeHero({TradeGood("Mandrake", 4, 1)}, 0);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(m_apHeroes[i]);
            m_apHeroes[i]->SetFlags(m_apHeroes[i]->GetFlags() | OBJECT_FLAG_ALIVE);
        }
        SetGamePlayers(this);
        m_pPreviousPath = SetPlayerOrderPath(this);
        GetSession().m_nLocalPlayer = 0;
        for (int i = 0; i < 2; ++i)
            m_apHeroes[i]->GetHeroItems().BeginTradeWithPlayer(1 - i);
    }
    void TearDown() override
    {
        if (m_pDialog)
            m_pDialog->DestroyWindow();
        m_pDialog.Release();
        SetPlayerOrderPath(m_pPreviousPath);
        SetGamePlayers(nullptr);
        GetSession().m_nLocalPlayer = -1;
        for (CRef<CHero>& pHero : m_apHeroes) {
            pHero->ReleaseEntity(0);
            pHero.Release();
        }
        FreeParameters();
        CToolkitTest::TearDown();
    }

    void Open()
    {
        m_pDialog = CRef<CTradeInventoryDialog>(new CTradeInventoryDialog(
            Trade(0), [](int nKind, int nSide) -> CItemsControl* { return new CKindControl(nKind, nSide); }));
        ASSERT_TRUE(m_pDialog->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        for (int nId : {TRADE_AGREE_ID, TRADE_DISAGREE_ID, TRADE_ITEMS_TAB_BUTTON_ID, TRADE_MAGIC_TAB_BUTTON_ID}) {
            auto* pButton = new CSButton;
            ASSERT_TRUE(pButton->Create(CSStringW(u"B"), WS_VISIBLE | WS_POPUP, 0, {10, 10, 40, 40}, m_pDialog.Get(),
                                        nId, nullptr));
        }
        for (int nId : {TRADE_OWN_STATUS_ID, TRADE_PARTNER_STATUS_ID, TRADE_DEAL_MADE_ID}) {
            auto* pText = new CSStatic;
            ASSERT_TRUE(pText->Create(WS_VISIBLE | WS_POPUP, CSStringW(u""), {50, 10, 400, 40}, m_pDialog.Get(), nId, nullptr));
        }
        ASSERT_TRUE(m_pDialog->OpenDialog(AcceptTemplateDialogCreate, 1, 0, 0));
    }
    void Tick() { m_pDialog->WindowProc(DMSG_TIMER, 0, 0); }
    STradeState& Trade(int i) { return m_apHeroes[i]->m_Trade; }
    CSDialogItem& Item(int nId) { return *dynamic_cast<CSDialogItem*>(m_pDialog->GetDlgItem(nId)); }
    std::u16string Text(int nId) { return std::u16string(Item(nId).GetControlText().GetView()); }
    bool Shown(int nId) { return Item(nId).IsVisible() != 0; }
    bool IsEnabled(int nId) { return (GetItemStateWord(Item(nId)) & CTRL_DISABLED) == 0; }
    std::vector<int32_t> Types() const
    {
        std::vector<int32_t> arrTypes;
        for (const CRef<CCommand>& pCommand : m_arrIssued)
            arrTypes.push_back(pCommand->GetType());
        return arrTypes;
    }
    static bool MessageBoxShown()
    {
        auto* pTop = dynamic_cast<CSDialog*>(FindDialogAtPoint(512, 384));
        return pTop && pTop->IsMessageBox();
    }
    static void CloseMessageBox()
    {
        if (auto* pTop = dynamic_cast<CSDialog*>(FindDialogAtPoint(512, 384)); pTop && pTop->IsMessageBox())
            pTop->DestroyWindow();
    }

    int GetSlotCount() const override { return 2; }
    CStoreable* GetHero(int nSlot) const override { return m_apHeroes[nSlot].Get(); }
    CSStringW GetPlayerName(int nSlot) const override { return CSStringW(nSlot == 0 ? u"Alda" : u"<Brun>"); }
    void IssuePlayerCommand(CCommand* pCommand, int) override
    {
        CRef<CCommand> pHeld;
        pHeld.Share(pCommand);
        m_arrIssued.push_back(std::move(pHeld));
    }

    CRef<CHero> m_apHeroes[2];
    CRef<CTradeInventoryDialog> m_pDialog;
    std::vector<CRef<CCommand>> m_arrIssued;
    IPlayerOrderPath* m_pPreviousPath = nullptr;
};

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

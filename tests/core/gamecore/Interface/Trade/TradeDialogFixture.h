/*
 * Runs the trade screen for player 0 with the fixture itself standing in as the player list and
 * the order path. SetUp loads the parameters, makes both heroes and starts the trade on each side;
 * Open then builds the dialog over player 0's trade state and fills it with items by id. Tests
 * write to Trade(i), drive the dialog with messages and read the items back by id, while issued
 * commands collect in m_arrIssued without being carried out.
 */
#pragma once
// The trade screen of a game's trade between players 0 and 1 on the toolkit's null device: the screen
// with its status items and buttons, item controls of a factory the test chooses, and an order path
// that records the commands. A test plays the turn by setting the trade state as the heroes' scripts
// would.
#include "TradeFixture.h"

#include "../Controls/ToolkitFixture.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Trade/MoveMoneyDialog.h"
#include "gamecore/Interface/Trade/TradeCommands.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"

#include <functional>


// The id is the kind alone, so controls of one kind for both sides share it and only m_nSide tells
// them apart.
class CKindControl : public CItemsControl {
public:
    CKindControl(int nKind, int nSide) : m_nKind(nKind), m_nSide(nSide) {}
    int GetId() const override { return m_nKind; }
    int m_nKind, m_nSide;
};

class CTradeDialogTest : public CToolkitTest, public IGamePlayers, public IPlayerOrderPath {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        // Must come before the heroes and goods, which look up their templates by name in these
        // parameters.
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
        // Each hero trades with the other's number: 0 with 1 and 1 with 0.
        for (int i = 0; i < 2; ++i)
            m_apHeroes[i]->GetHeroItems().BeginTradeWithPlayer(1 - i);
    }
    void TearDown() override
    {
        // A test may already have closed and released the screen, so the reference can be empty
        // here.
        if (m_pDialog)
            m_pDialog->DestroyWindow();
        m_pDialog.Release();
        SetPlayerOrderPath(m_pPreviousPath);
        SetGamePlayers(nullptr);
        GetSession().m_nLocalPlayer = -1;
        // The heroes go only after the player list is unset, so no lookup reaches a released hero,
        // and before the parameters they were made from are freed.
        for (CRef<CHero>& pHero : m_apHeroes) {
            pHero->ReleaseEntity(0);
            pHero.Release();
        }
        FreeParameters();
        CToolkitTest::TearDown();
    }

    // The screen with the template's items: status items, buttons, and each offer's grid area (a
    // 200 x 100 rectangle), cell and count models, title, total and page buttons. Without a factory
    // every control is a stand-in of its kind.
    void Open(TradeControlFactory fnMake = nullptr)
    {
        if (!fnMake)
            fnMake = [](int nKind, int nSide) -> CItemsControl* { return new CKindControl(nKind, nSide); };
        m_pDialog = CRef<CTradeInventoryDialog>(new CTradeInventoryDialog(Trade(0), std::move(fnMake)));
        ASSERT_TRUE(m_pDialog->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        // The buttons all share one rectangle, so tests press them by command id rather than by
        // pointer.
        for (int nId : {TRADE_AGREE_ID, TRADE_DISAGREE_ID, TRADE_ITEMS_TAB_BUTTON_ID, TRADE_MAGIC_TAB_BUTTON_ID, 1527,
                        1512, 1511, 1274, 1275, 1514, 1271}) {
            auto* pButton = new CSButton;
            ASSERT_TRUE(pButton->Create(CSStringW(u"B"), WS_VISIBLE | WS_POPUP, 0, {10, 10, 40, 40}, m_pDialog.Get(),
                                        nId, nullptr));
        }
        for (int nId : {TRADE_OWN_STATUS_ID, TRADE_PARTNER_STATUS_ID, TRADE_DEAL_MADE_ID, 1510, 1272, 1280, 1281, 1513,
                        1270}) {
            auto* pText = new CSStatic;
            ASSERT_TRUE(pText->Create(WS_VISIBLE | WS_POPUP, CSStringW(u""), {50, 10, 400, 40}, m_pDialog.Get(), nId, nullptr));
        }
        // The number is the area's top: 1179 spans y 100 to 200 and 1273 spans 300 to 400, so a
        // pointer at (200, 350) is over the second.
        for (const auto& [nId, nTop] : {std::pair{1179, 100}, std::pair{1273, 300}}) {
            auto* pArea = new CSStatic;
            ASSERT_TRUE(pArea->Create(WS_VISIBLE | WS_POPUP, CSStringW(u""), {100, nTop, 300, nTop + 100}, m_pDialog.Get(),
                                      nId, nullptr));
        }
        ASSERT_TRUE(m_pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0));
    }
    void Tick() { m_pDialog->WindowProc(DMSG_TIMER, 0, 0); }
    STradeState& Trade(int i) { return m_apHeroes[i]->m_Trade; }
    // The id must belong to an existing dialog item, as the cast's result is dereferenced
    // unchecked.
    CSDialogItem& Item(int nId) { return *dynamic_cast<CSDialogItem*>(m_pDialog->GetDlgItem(nId)); }
    std::u16string Text(int nId) { return std::u16string(Item(nId).GetControlText().GetView()); }
    bool Shown(int nId) { return Item(nId).IsVisible() != 0; }
    bool IsEnabled(int nId) { return (GetItemStateWord(Item(nId)) & CTRL_DISABLED) == 0; }
    // Keeps the order of issue, so back() is the latest command.
    std::vector<int32_t> Types() const
    {
        std::vector<int32_t> arrTypes;
        for (const CRef<CCommand>& pCommand : m_arrIssued)
            arrTypes.push_back(pCommand->GetType());
        return arrTypes;
    }
    // Probes (512, 384), the centre of the 1024 x 768 screen, so a box is found only if it covers
    // that point.
    static bool MessageBoxShown()
    {
        auto* pTop = dynamic_cast<CSDialog*>(FindDialogAtPoint(512, 384));
        return pTop && pTop->IsMessageBox();
    }
    static void CloseMessageBox()
    {
        // The type check keeps this from destroying the trade screen when no box is up.
        if (auto* pTop = dynamic_cast<CSDialog*>(FindDialogAtPoint(512, 384)); pTop && pTop->IsMessageBox())
            pTop->DestroyWindow();
    }

    int GetSlotCount() const override { return 2; }
    CStoreable* GetHero(int nSlot) const override { return m_apHeroes[nSlot].Get(); }
    CSStringW GetPlayerName(int nSlot) const override { return CSStringW(nSlot == 0 ? u"Alda" : u"<Brun>"); }
    // Takes its own reference, so the command can be inspected after the caller lets go; the
    // player number is ignored.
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


// The hero screen's tab switching: the controls each tab builds and keeps, the tab keys that switch or
// close, the pad's walk over open tabs, the command that ends a second party's display, and the pause
// of a single-player game while the screen is open, and the pad context line.
#include "gamecore/Interface/Hero/HeroDialog.h"

#include "../Controls/ControlsFixture.h"
#include "../Game/PadHintPanel.h"
#include "../Quests/QuestsFixture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Game/ScreenDisplayDialog.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Its id is the kind it was asked for, so a list of ids shows what a tab built. It also records
// tooltip refreshes and pad line requests, so tests can tell a kept control from a new one and see
// which item a pad line was asked for.
class CKindControl : public CItemsControl {
public:
    explicit CKindControl(int nKind) : m_nKind(nKind) {}
    int GetId() const override { return m_nKind; }
    void UpdateTooltips() override { ++m_nTooltipUpdates; }
    bool CanPadFocus(int, int) override { return true; }
    void ShowPadContext(int nId) override { m_arrPadContexts.push_back(nId); }
    int m_nKind;
    int m_nTooltipUpdates = 0;
    std::vector<int> m_arrPadContexts;
};

// A control whose one button drags.
class CDragControl final : public CKindControl {
public:
    static constexpr int BUTTON_ID = 4321;
    CDragControl() : CKindControl(HERO_CONTROL_INVENTORY) {}
    // The info is reset to its defaults even when the answer is no, and no second item is named,
    // so the button drags by itself.
    bool GetDragInfo(int nId, int, SDragInfo& info) override
    {
        info = SDragInfo{};
        return nId == BUTTON_ID;
    }
};

// The three lists grow together: entry i of each describes the same command. Targets are kept as
// bare pointers, so a test must hold the object itself for as long as it compares them.
class CCommandLog final : public IPlayerOrderPath {
public:
    // The type and target are copied out during the call, and the command pointer itself is not
    // kept.
    void IssuePlayerCommand(CCommand* pCommand, int bForce) override
    {
        m_arrTypes.push_back(pCommand->GetType());
        m_arrTargets.push_back(pCommand->GetTarget());
        m_arrForced.push_back(bForce);
    }
    std::vector<int32_t> m_arrTypes;
    std::vector<CStoreable*> m_arrTargets;
    std::vector<int> m_arrForced;
};

// Answers 1 to the create message and 0 to everything else, so the commands and keys sent in these
// tests are never claimed here.
int AcceptCreate(CSDialog*, int nMessage, int, int)
{
    return nMessage == DMSG_CREATE ? 1 : 0;
}

// Sends the player's orders to a log for the length of one test. Each dialog a test opens is held
// by a local reference in the test's own body.
class HeroDialogTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        m_pPrevious = SetPlayerOrderPath(&m_log);
    }
    void TearDown() override
    {
        // The log is a member of the fixture, so the previous path must be back before the fixture
        // goes; otherwise the global path would point at a dead object.
        SetPlayerOrderPath(m_pPrevious);
        CControlsTest::TearDown();
    }

    // Opens a 1024 by 768 screen whose controls all come from the factory below. The access is set
    // before the window is created, so no step of creating or opening runs without it.
    CRef<CHeroDialog> Open(int nTab, const SHeroSecondParty& party, const SHeroTabAccess& access = {})
    {
        CRef<CHeroDialog> pDialog(new CHeroDialog(nTab, party, [](int nKind) -> CItemsControl* {
            // The quests map is not made here: a kind without a control is skipped.
            return nKind == HERO_CONTROL_QUESTS_MAP ? nullptr : new CKindControl(nKind);
        }));
        pDialog->SetTabAccess(access);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A failed creation is reported and the dialog is still handed back.
        EXPECT_TRUE(pDialog->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        EXPECT_TRUE(pDialog->OpenDialog(AcceptCreate, 1, 0, 0));
        return pDialog;
    }

    // Keeps the order of the control list, so the tests that compare it check the order of the
    // controls as well as which ones exist.
    static std::vector<int> Kinds(CHeroDialog& dialog)
    {
        std::vector<int> arrKinds;
        for (int i = 0; i < dialog.GetControls().GetCount(); ++i)
            arrKinds.push_back(dialog.GetControls().GetAt(i)->GetId());
        return arrKinds;
    }

    CCommandLog m_log;
    IPlayerOrderPath* m_pPrevious = nullptr;
};

} // namespace

TEST_F(HeroDialogTest, SwitchingFromInventoryToMagicBesideAShopKeepsTheContainer)
{
    CRef<CStoreable> pShop(new CStoreable);
    // The inventory beside a shop builds 10, 5, 3, 6, 2 and the magic tab 10, 8, 9. Kind 10 is the
    // one in both lists: it is the container, which has to survive the switch.
    CRef<CHeroDialog> pDialog = Open(HERO_TAB_INVENTORY, {pShop.Get(), false, EHeroSecondParty::Shop});
    EXPECT_EQ(Kinds(*pDialog), (std::vector<int>{10, 5, 3, 6, 2}));
    EXPECT_EQ(pDialog->GetBackgroundDefine(), 1517);
    // The cast holds because the factory in Open makes nothing but CKindControl. The pointer is
    // taken before the switch so that the same object, and not just the same kind, can be looked
    // for afterwards.
    auto* pContainer = static_cast<CKindControl*>(pDialog->GetControls().FindById(HERO_CONTROL_CONTAINER));
    EXPECT_EQ(pDialog->WindowProc(DMSG_COMMAND, HERO_TAB_BUTTON_IDS[HERO_TAB_MAGIC], 0), 1);
    EXPECT_EQ(pDialog->GetCurrentTab(), HERO_TAB_MAGIC);
    EXPECT_EQ(Kinds(*pDialog), (std::vector<int>{10, 8, 9}));
    EXPECT_EQ(pDialog->GetControls().FindById(HERO_CONTROL_CONTAINER), pContainer);
    // Counted from the control's creation, so opening the screen and switching the tab give one
    // refresh together. A rebuilt container would also fail the pointer check above.
    EXPECT_EQ(pContainer->m_nTooltipUpdates, 1);
    EXPECT_EQ(pDialog->GetBackgroundDefine(), 1521);
    // The last tab is read through a free function, not from this dialog, so it is known outside
    // the screen.
    EXPECT_EQ(GetLastHeroTab(), HERO_TAB_MAGIC);
    // Quests: the map is not built, the log is.
    pDialog->SelectTab(HERO_TAB_QUESTS, 0, 0);
    // The container goes as well, since this tab has no use for it, and the refused map leaves no
    // null entry in the list.
    EXPECT_EQ(Kinds(*pDialog), (std::vector<int>{13}));
    pDialog->Close();
}

// The second argument of SelectTab makes the difference here: with 1 a request for the shown tab
// closes the screen, with 0 it changes nothing. The result is 1 while the screen stays and 0 once
// it has closed.
TEST_F(HeroDialogTest, TheKeyOfTheShownTabClosesAndAnotherSwitches)
{
    CRef<CHeroDialog> pDialog = Open(HERO_TAB_INVENTORY, {});
    // Without a second party, kind 7 takes the first place that the container, kind 10, has beside
    // a shop; the other four kinds are the same.
    EXPECT_EQ(Kinds(*pDialog), (std::vector<int>{7, 5, 3, 6, 2}));
    EXPECT_EQ(pDialog->SelectTab(HERO_TAB_MAGIC, 1, 0), 1);
    EXPECT_EQ(pDialog->GetCurrentTab(), HERO_TAB_MAGIC);
    // The tab button of the shown tab leaves it shown.
    EXPECT_EQ(pDialog->SelectTab(HERO_TAB_MAGIC, 0, 0), 1);
    EXPECT_TRUE(pDialog->IsCreated());
    EXPECT_EQ(pDialog->SelectTab(HERO_TAB_MAGIC, 1, 0), 0);
    EXPECT_FALSE(pDialog->IsCreated());
    EXPECT_TRUE(m_log.m_arrTypes.empty()) << "the hero alone: no second party to release";
}

TEST_F(HeroDialogTest, ThePadWalksOpenTabsAndLockedButtonsDoNothing)
{
    // The two mask values join to 0x4010, that is bits 4 and 14. With them inventory, reputation
    // and skills are the tabs left for the pad to reach.
    const SHeroTabAccess access{true, 0x4000 | 0x10, false};  // magic and quests locked
    CRef<CHeroDialog> pDialog = Open(HERO_TAB_INVENTORY, {}, access);
    // Button 9 goes from inventory to reputation, 15 from there to skills, and 8 back to
    // reputation. The locked magic and quests tabs are passed over, not stopped at.
    EXPECT_EQ(pDialog->OnXPadButtonDown(9), 1);
    EXPECT_EQ(pDialog->GetCurrentTab(), HERO_TAB_REPUTATION);
    EXPECT_EQ(pDialog->OnXPadButtonDown(15), 1);
    EXPECT_EQ(pDialog->GetCurrentTab(), HERO_TAB_SKILLS);
    EXPECT_EQ(pDialog->OnXPadButtonDown(8), 1);
    EXPECT_EQ(pDialog->GetCurrentTab(), HERO_TAB_REPUTATION);
    // A command for a locked tab's button can still arrive, so the lock has to hold in the command
    // path too and not just in the pad's walk.
    pDialog->WindowProc(DMSG_COMMAND, HERO_TAB_BUTTON_IDS[HERO_TAB_MAGIC], 0);
    EXPECT_EQ(pDialog->GetCurrentTab(), HERO_TAB_REPUTATION);
    // Button 11 closes the screen and still answers 1, as a handled button, unlike SelectTab,
    // which answers 0 when it closes.
    EXPECT_EQ(pDialog->OnXPadButtonDown(11), 1);
    EXPECT_FALSE(pDialog->IsCreated());
}

TEST_F(HeroDialogTest, ThePadContextLineFollowsTheTabAndKeepsAHigherPriority)
{
    m_host.m_bPad = 1;
    CRef<CHeroDialog> pDialog = Open(HERO_TAB_INVENTORY, {});
    {
        // The panel is made after the screen has opened, so the line has to be asked for again
        // with UpdatePadHints. It lives in this block alone and is gone before the dialog closes.
        CPadHintPanel panel;
        // This switch is a global that the back button below turns over, so the test sets its own
        // starting value.
        g_bPadInfoSwitch = 1;
        constexpr const char* SET_TAB = "translateXPadContextMsgSetInventoryDialogTab";
        constexpr const char* CLOSE = "translateXPadContextMsgCloseInventoryDialog";
        constexpr const char* HIDES = "translateXPadContextMsgBackHidesInfo";
        pDialog->UpdatePadHints();
        EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({"translateXPadContextMsgInventoryScroll", SET_TAB, CLOSE, HIDES}));
        EXPECT_EQ(pDialog->GetPadContextPriority(), 0);

        const char* szAccept = "translateXPadContextMsgAccept";
        // One text is shown at priority 1, above the 0 of the screen's own line. Until that
        // priority drops, the screen's own updates cannot replace the text.
        EXPECT_TRUE(pDialog->ShowPadContextLine(&szAccept, 1, 1));
        EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({szAccept})) << "a raised line shows as given";
        pDialog->SelectTab(HERO_TAB_MAGIC, 0, 0);
        EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({szAccept})) << "the screen's own line waits below it";

        panel.SetPresent(false);
        // With the panel absent the call fails and the priority falls to -1. That is below 0, so
        // the screen's own line is accepted again once the panel is back.
        EXPECT_FALSE(pDialog->ShowPadContextLine(&szAccept, 1, 1));
        EXPECT_EQ(pDialog->GetPadContextPriority(), -1);
        panel.SetPresent(true);
        // Selecting nothing makes the screen write its own line. Its first part is now the magic
        // tab's, because the tab changed while the raised line was showing.
        pDialog->SelectItem(nullptr, 0);
        EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({"translateXPadContextMsgMagicInventorySetSchool", SET_TAB, CLOSE, HIDES}));

        constexpr int PAD_BACK_BUTTON = 5;
        // The back button turns the switch from 1 to 0. The next update then shows a single text,
        // the one that offers to bring the information back.
        EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_BACK_BUTTON), 1);
        EXPECT_EQ(g_bPadInfoSwitch, 0);
        pDialog->UpdatePadHints();
        EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({"translateXPadContextMsgBackShowsInfo"}));
        EXPECT_EQ(panel.IsHighlighted(), 0) << "opening the screen spent the first, highlighted note";

        m_host.m_bPad = 0;
        // The panel is present here, so it is the missing pad alone that refuses the line.
        EXPECT_FALSE(pDialog->ShowPadContextLine(&szAccept, 1, 1)) << "no line without the pad";
    }
    pDialog->Close();
}

TEST_F(HeroDialogTest, WithoutAPadFocusTheQuestsMapWritesThePadLine)
{
    m_host.m_bPad = 1;
    CKindControl* pMap = nullptr;
    // The dialog is built by hand because the factory in Open makes no quests map. The map's
    // pointer is caught on the way out and used only while pDialog is held.
    CRef<CHeroDialog> pDialog(new CHeroDialog(HERO_TAB_QUESTS, {}, [&](int nKind) {
        auto* pControl = new CKindControl(nKind);
        if (nKind == HERO_CONTROL_QUESTS_MAP)
            pMap = pControl;
        return pControl;
    }));
    ASSERT_TRUE(pDialog->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    ASSERT_TRUE(pDialog->OpenDialog(AcceptCreate, 1, 0, 0));
    ASSERT_NE(pMap, nullptr);
    ASSERT_FALSE(pMap->m_arrPadContexts.empty()) << "showing the tab writes its line";
    // The id 0 means that no item has the pad focus; the map is still asked for a line.
    EXPECT_EQ(pMap->m_arrPadContexts.back(), 0);
    // Cleared so that the next check sees only what RefreshPadContext adds with the pad off.
    pMap->m_arrPadContexts.clear();
    m_host.m_bPad = 0;
    pDialog->RefreshPadContext();
    EXPECT_TRUE(pMap->m_arrPadContexts.empty()) << "no line without the pad";
    pDialog->Close();
}

TEST_F(HeroDialogTest, ADraggedItemsImageLivesInALayerRightAboveTheScreenUntilItCloses)
{
    CRef<CHeroDialog> pDialog(new CHeroDialog(HERO_TAB_INVENTORY, {}, [](int nKind) -> CItemsControl* {
        return nKind == HERO_CONTROL_INVENTORY ? new CDragControl : new CKindControl(nKind);
    }));
    ASSERT_TRUE(pDialog->Create({100, 50, 900, 650}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    ASSERT_TRUE(pDialog->OpenDialog(AcceptCreate, 1, 0, 0));
    CSDialog* pLayer = pDialog->GetDragLayer();
    ASSERT_NE(pLayer, pDialog.Get());
    CRef<CSDialog> pHeldLayer;
    // A reference of the test's own keeps the layer alive, because it is still examined after the
    // screen has closed it.
    pHeldLayer.Share(pLayer);
    EXPECT_EQ(pLayer->GetRect(), (SInterfaceRect{100, 50, 105, 55})) << "a small layer at the screen's top-left";
    pDialog->RaiseDragLayer();
    // Raising puts the layer exactly one place above the screen on the stack, so no other dialog
    // lies between them.
    EXPECT_EQ(FindDialogOnStack(pLayer), FindDialogOnStack(pDialog.Get()) + 1);
    EXPECT_EQ(InterfaceRoot().pActive.Get(), pDialog.Get()) << "the layer never takes the input";
    // The layer covers 100 to 105 by 50 to 55, so the point (101, 51) is inside it, and yet the
    // screen below is what the search finds.
    EXPECT_EQ(FindDialogAtPoint(101, 51), pDialog.Get()) << "nor the pointer";

    auto* pControl = pDialog->GetControls().FindById(HERO_CONTROL_INVENTORY);
    auto* pButton = new CSButton;
    ASSERT_TRUE(pButton->Create(CSStringW(u"B"), WS_VISIBLE | WS_POPUP, 0, {200, 200, 240, 240}, pDialog.Get(),
                                CDragControl::BUTTON_ID, nullptr));
    // The button is a child of the dialog and also belongs to the control. The control's
    // GetDragInfo is what allows the drag.
    pControl->AddDialogItem(pButton);
    pDialog->OnLButtonDown(210, 210, MOUSE_FLAG_LBUTTON);
    // The press at (210, 210) lands inside the button, and moving 30 pixels to the right with the
    // button held is what starts the drag.
    pDialog->OnMouseMove(240, 210, MOUSE_FLAG_LBUTTON);
    ASSERT_TRUE(pControl->IsDragging());
    EXPECT_NE(pLayer->GetDlgItem(DRAG_IMAGE_ID), nullptr) << "the image is the layer's";
    EXPECT_EQ(pDialog->GetDlgItem(DRAG_IMAGE_ID), nullptr);
    // The control finds the image under its usual id although the image is a child of the layer,
    // so code that asks the control need not know about the layer.
    EXPECT_EQ(pControl->GetDialogItem(DRAG_IMAGE_ID), pLayer->GetDlgItem(DRAG_IMAGE_ID));

    pDialog->Close();
    EXPECT_FALSE(pControl->IsDragging()) << "closing ends the drag";
    // A negative stack position means that the dialog is not on the stack.
    EXPECT_LT(FindDialogOnStack(pLayer), 0) << "the layer closes with the screen";
    EXPECT_EQ(pLayer->GetDlgItem(DRAG_IMAGE_ID), nullptr);
}

TEST_F(HeroDialogTest, SelectingNothingPutsThePadFocusUnderThePadPointerUnlessAListTookItAway)
{
    m_host.m_bPad = 1;
    CRef<CHeroDialog> pDialog = Open(HERO_TAB_INVENTORY, {});
    CItemsControl* pInventory = pDialog->GetControls().FindById(HERO_CONTROL_INVENTORY);
    ASSERT_NE(pInventory, nullptr);
    auto* pCell = new CSButton;
    ASSERT_TRUE(pCell->Create(CSStringW(u"C"), WS_VISIBLE | WS_POPUP, 0, {110, 110, 150, 150}, pDialog.Get(), 20, nullptr));
    pInventory->SetArea({100, 100, 300, 200});
    pInventory->AddDialogItem(pCell);
    // The pointer at (120, 120) lies inside both the cell, 110 to 150, and the control's area, so
    // the focus has a cell to land on.
    m_host.m_nCursorX = m_host.m_nCursorY = 120;
    constexpr int UNKNOWN_COMMAND = 9999;

    pDialog->SelectItem(nullptr, 0);
    // The focus is read after a message has gone through WindowProc. A command id meant to match
    // nothing is sent so that the command itself selects no item.
    pDialog->WindowProc(DMSG_COMMAND, UNKNOWN_COMMAND, 0);
    EXPECT_EQ(pDialog->GetPadItem(), pCell);

    // The pointer has not moved and is still over the cell. Only the dropped focus differs from
    // the step before, so the same message now leaves no pad item.
    pInventory->DropPadFocus();
    pDialog->WindowProc(DMSG_COMMAND, UNKNOWN_COMMAND, 0);
    EXPECT_EQ(pDialog->GetPadItem(), nullptr) << "a list's scrolling keeps the focus away";
    pDialog->Close();
}

TEST_F(HeroDialogTest, ClosingBesideASecondPartyIssuesItsRelease)
{
    struct SCase {
        const char* szWay;
        // A key's word comes as the message's second parameter, as the dialog receives it.
        int nMessage, nWParam, nLParam;
    };
    const SCase CASES[] = {{"close button", DMSG_COMMAND, HERO_DIALOG_CLOSE_ID, 0}, {"Escape", 257, 0, 27}};
    for (const SCase& c : CASES) {
        // Assigning an empty log clears the lists in place. The object keeps its address, so the
        // order path set in SetUp still reaches it.
        m_log = {};
        CRef<CStoreable> pChest(new CStoreable);
        CRef<CHeroDialog> pDialog = Open(HERO_TAB_MAGIC, {pChest.Get(), false, EHeroSecondParty::Container});
        // The magic tab has define 1523 beside a container but 1521 beside a shop, so the
        // background depends on the kind of second party as well as on the tab.
        EXPECT_EQ(pDialog->GetBackgroundDefine(), 1523) << c.szWay;
        pDialog->WindowProc(c.nMessage, c.nWParam, c.nLParam);
        EXPECT_FALSE(pDialog->IsCreated()) << c.szWay;
        // Comparing the whole list also catches a second release, which looking for the command
        // alone would let through.
        EXPECT_EQ(m_log.m_arrTypes, (std::vector<int32_t>{HERO_COMMAND_SCREEN_CLOSED})) << c.szWay;
        EXPECT_EQ(m_log.m_arrTargets, (std::vector<CStoreable*>{pChest.Get()})) << c.szWay;
        EXPECT_EQ(m_log.m_arrForced, (std::vector<int>{1})) << c.szWay << ": the release is forced";
    }
}

TEST_F(HeroDialogTest, ASinglePlayerGameWaitsWhileTheScreenIsOpen)
{
    struct SCase {
        const char* szWay;
        int nPauseAnswer;  // 0: a network game, which never pauses
        bool bFromOutside; // destroyed from outside (as closing every dialog does) instead of by Close
        int nResumes;
    };
    const SCase CASES[] = {{"closed", 1, false, 1}, {"destroyed from outside", 1, true, 1}, {"network game", 0, false, 0}};
    for (const SCase& c : CASES) {
        SCOPED_TRACE(c.szWay);
        CFakeQuestsGame game;
        game.m_nPauseAnswer = c.nPauseAnswer;
        // The game is a local of this pass, so the previous one must be put back before the pass
        // ends.
        IQuestsGame* pBefore = SetQuestsGame(&game);
        CRef<CHeroDialog> pDialog = Open(HERO_TAB_SKILLS, {});
        // The pause is requested once in a network game too. There the answer is 0, so
        // HasPausedGame is false and closing has nothing to resume.
        EXPECT_EQ(game.m_nPauseRequests, 1);
        EXPECT_EQ(pDialog->HasPausedGame(), c.nPauseAnswer != 0);
        EXPECT_EQ(game.m_nResumes, 0) << "the game waits while the screen is open";
        if (c.bFromOutside)
            pDialog->DestroyWindow();
        else
            pDialog->Close();
        EXPECT_EQ(game.m_nResumes, c.nResumes);
        // Released while the test's game is still set, so a second resume on letting the dialog go
        // would be counted.
        pDialog.Release();
        EXPECT_EQ(game.m_nResumes, c.nResumes) << "once";
        SetQuestsGame(pBefore);
    }
}

TEST_F(HeroDialogTest, TheScreenDisplayStepsAsideWhileTheScreenIsOpen)
{
    CRef<CScreenDisplayDialog> pHud(new CScreenDisplayDialog);
    ASSERT_TRUE(pHud->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    ASSERT_TRUE(pHud->OpenDialog(AcceptCreate, 0, 0, 0));
    ASSERT_TRUE(pHud->IsVisible());
    CRef<CHeroDialog> pDialog = Open(HERO_TAB_SKILLS, {});
    EXPECT_FALSE(pHud->IsVisible());
    pDialog->Close();
    EXPECT_TRUE(pHud->IsVisible());
    // The hero screen only hides the display and shows it again, so the test has to destroy it
    // itself.
    pHud->DestroyWindow();
}

TEST_F(HeroDialogTest, TheNextScreensQuestsPageStartsOnTheHeroAndAtTheTopOfTheLog)
{
    // The values are a centre of 5, 6, 0 and a zoom of 2. The centre must come back as -1 on each
    // axis, while the zoom is kept from one screen to the next.
    QuestsMapSavedState() = {5, 6, 0, 2.0f};
    QuestsLogSavedState().nScroll = -40;
    // The skills tab is used and the quests tab never shown, so the reset has to come from the
    // screen itself and not from the quests controls.
    CRef<CHeroDialog> pDialog = Open(HERO_TAB_SKILLS, {});
    pDialog->Close();
    pDialog.Release();
    EXPECT_EQ(QuestsMapSavedState().nCentreX, -1);
    EXPECT_EQ(QuestsMapSavedState().nCentreY, -1);
    EXPECT_EQ(QuestsMapSavedState().nCentreZ, -1);
    EXPECT_EQ(QuestsMapSavedState().fZoom, 2.0f) << "the zoom stays";
    EXPECT_EQ(QuestsLogSavedState().nScroll, 0);
    // The saved state is global, so the changed zoom is put back to its default for later tests.
    QuestsMapSavedState() = SQuestsMapSavedState();
}

TEST_F(HeroDialogTest, EachTabDrawsTheBackgroundItsDefineNamesFirstAndCentred)
{
    CRef<CDialogTemplateDefines> pDefines(new CDialogTemplateDefines);
    pDefines->m_nDialogId = HERO_DIALOG_TEMPLATE;
    // Define 1515 names template 4 and 1516 names template 5: the skills tab uses the first and
    // the inventory without a second party the second. The list must be registered before the
    // screen opens.
    pDefines->m_arrItems = {{1515, 4, 0, 0}, {1516, 5, 0, 0}};
    InterfaceSet().mapDialogDefines.SetAt(HERO_DIALOG_TEMPLATE, pDefines);
    CRef<CHeroDialog> pDialog = Open(HERO_TAB_SKILLS, {});
    // Looked up anew on each call, because a switch of tabs may replace the item and leave an
    // earlier pointer stale.
    const auto Background = [&] { return pDialog->GetDlgItem(ITEMS_DIALOG_BACKGROUND_ID); };
    ASSERT_NE(Background(), nullptr);
    EXPECT_EQ(Background()->GetTemplate(), GetInterfaceTemplate(4));
    EXPECT_EQ(pDialog->GetChild(0), Background()) << "drawn first";
    const SInterfaceRect rect = Background()->GetRect();
    // Equal margins make left plus right equal the screen's width whatever the picture's size: a
    // picture 800 wide would run from 112 to 912, which adds up to 1024.
    EXPECT_EQ(rect.left + rect.right, 1024);
    EXPECT_EQ(rect.top + rect.bottom, 768);

    pDialog->SelectTab(HERO_TAB_INVENTORY, 0, 0);
    EXPECT_EQ(Background()->GetTemplate(), GetInterfaceTemplate(5));
    // The quests tab's define names no template here: the picture shown stays.
    pDialog->SelectTab(HERO_TAB_QUESTS, 0, 0);
    // The define changes to 1524 even though no template is listed for it, so the define and the
    // picture shown can differ.
    EXPECT_EQ(pDialog->GetBackgroundDefine(), 1524);
    EXPECT_EQ(Background()->GetTemplate(), GetInterfaceTemplate(5));
    pDialog->Close();
    // The defines are shared by all dialogs of the process, so the entry is removed again.
    InterfaceSet().mapDialogDefines.RemoveKey(HERO_DIALOG_TEMPLATE);
}

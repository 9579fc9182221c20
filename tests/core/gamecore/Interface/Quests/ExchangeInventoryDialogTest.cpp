// The exchange between an account's characters: who takes part, the controls of each view (the shared
// inventory controls unless a factory stands in), stepping the two sides without ever showing one
// character twice, the school steps, the close request, the pad's walk over the cells and the view keys,
// and the rules script it loads and unloads.
#include "gamecore/Interface/Quests/ExchangeInventoryDialog.h"

#include "../Hero/PageKeysGame.h"
#include "QuestsFixture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Widgets/PadContextMessage.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "core/gamecore/Gameplay/Units/RulesScriptHost.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"

#include <gtest/gtest.h>

namespace {

// The game's rules unit in a temporary data folder, mounted but not loaded.
class CRulesUnitFolder final : public zctest::CScriptUnitTest {
public:
    // SetUp and TearDown are called by hand because this is a local helper inside another test,
    // which the test runner does not drive. The unit is written before the folder is mounted, and
    // nothing here loads the script: that is left to the dialog under test.
    void Prepare()
    {
        SetUp();
        ASSERT_TRUE(WriteForwardingUnit("Scripts/RPGCompute/RPGCompute.zco", 1, {}, {0xe8c, 1, 1, {2}}));
        Mount(Vfs("data"), "wd;zco");
    }
    void Finish()
    {
        // The script goes first, so it no longer runs when the base takes its data folder down.
        UnloadRulesScript();
        TearDown();
    }
    // Pure virtual in the test base class, so without this empty body the helper could not be
    // created.
    void TestBody() override {}
};

// A side control that remembers the character it shows.
class CSideProbe final : public CExchangeSideControl {
public:
    CSideProbe(int nKind, int nSide) : CExchangeSideControl(nSide), m_nKind(nKind) {}
    int GetId() const override { return m_nKind; }
    void ShowCharacter(int nIndex) override { m_nShown = nIndex; }
    int m_nKind;
    // No index into the records can be -1, so this value means that ShowCharacter has not been
    // called yet.
    int m_nShown = -1;
};

// Stands for the controls that belong to neither side, which the factory is asked for with a
// negative side.
class CPlainProbe final : public CItemsControl {
public:
    explicit CPlainProbe(int nKind) : m_nKind(nKind) {}
    int GetId() const override { return m_nKind; }
    int m_nKind;
};

// A list whose cells are the dialog's buttons from nFirstCell on, one per given cell.
class CCellsProbe final : public CItemsListControl {
public:
    // The layout comes from a static function because the base is built before the members of this
    // class exist.
    CCellsProbe(int nKind, int nFirstCell, int nCells) : CItemsListControl(Layout(nFirstCell)), m_nKind(nKind), m_nCells(nCells) {}
    int GetId() const override { return m_nKind; }
    // A template id of 0 makes a cell empty. The default empty cell of -1 matches no index, so all
    // cells are filled unless a test picks one. Both settings are read on each call, so a factory
    // can still change them after construction.
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override
    {
        arrCells.SetSize(m_nCells);
        for (int i = 0; i < m_nCells; ++i)
            arrCells[i].m_item.m_nTemplateId = i == m_nEmptyCell ? 0 : m_nTemplate;
    }
    // Every cell holds an item of the template but the empty one.
    uint32_t m_nTemplate = 1;
    int m_nEmptyCell = -1;
    // Records each code it is offered but reports only PAD_BUTTON_TAKEN as handled. Other codes
    // are thus left to the dialog, which lets a test check both ways from the same selected cell.
    bool OnPadButton(int nItemId, int nCode) override
    {
        m_arrPad.push_back({nItemId, nCode});
        return nCode == PAD_BUTTON_TAKEN;
    }
    static constexpr int PAD_BUTTON_TAKEN = 12;
    std::vector<std::pair<int, int>> m_arrPad;

private:
    static SLayout Layout(int nFirstCell)
    {
        SLayout layout;
        layout.bTemplateCells = 1;
        layout.nFirstCellId = nFirstCell;
        return layout;
    }
    int m_nKind;
    int m_nCells;
};

class ExchangeInventoryDialogTest : public CQuestsScreenTest {
protected:
    // Characters with these template ids; odd ids take part in the exchange.
    void FillTable(std::initializer_list<uint32_t> arrTemplates)
    {
        // Adds to the table and does not clear it, so a second call in the same test extends the
        // first.
        for (uint32_t nTemplate : arrTemplates) {
            CHeroGameplayData character;
            character.m_nTemplateId = nTemplate;
            m_table.m_aCharacters.push_back(character);
        }
    }
    SExchangeHost Host()
    {
        // Supplies the dialog with what it asks of its surroundings. Tests that need other
        // controls take this host and replace only fnMakeControl.
        SExchangeHost host;
        host.fnTakesPart = [](const CHeroGameplayData& c) { return (c.m_nTemplateId & 1) != 0; };
        host.fnName = [](const CHeroGameplayData& c) { return CSStringW::FromAnsi(std::to_string(c.m_nTemplateId).c_str()); };
        // The side decides which probe is made: 0 or 1 gives one that remembers its character, a
        // negative side a plain one. The probe answers with the kind it was asked for, so the
        // dialog can find it again by id.
        host.fnMakeControl = [](int nKind, int nSide) -> CItemsControl* {
            if (nSide < 0)
                return new CPlainProbe(nKind);
            return new CSideProbe(nKind, nSide);
        };
        // Only counts. The dialog asks to be closed and stays open, and the captured fixture has
        // to outlive it.
        host.fnCloseRequest = [this] { ++m_nCloseRequests; };
        return host;
    }
    CExchangeInventoryDialog& Open()
    {
        auto* pDialog = new CExchangeInventoryDialog(m_table, Host());
        OpenHost(pDialog);
        return *pDialog;
    }
    // Keeps the order in which the dialog holds its controls, so a comparison also notices a
    // duplicate or a control in the wrong place.
    std::vector<int> Kinds(CExchangeInventoryDialog& dialog)
    {
        std::vector<int> arrKinds;
        for (int i = 0; i < dialog.GetControls().GetCount(); ++i)
            arrKinds.push_back(dialog.GetControls().GetAt(i)->GetId());
        return arrKinds;
    }

    // The dialog works on this very table and not on a copy: its controls host is expected to
    // return the same address.
    SCharacterTable m_table;
    int m_nCloseRequests = 0;
};

} // namespace

TEST_F(ExchangeInventoryDialogTest, OnlyTakingPartCharactersAreListedAndAnAccountWithoutThemOpensNothing)
{
    // Both ids are even, so nobody takes part and no dialog is made. A missing table has to end
    // the same way.
    FillTable({2, 4});
    EXPECT_EQ(OpenExchangeDialog(&m_table, Host()), nullptr);
    EXPECT_EQ(OpenExchangeDialog(nullptr, Host()), nullptr);
    // The table now holds 2, 4, 3, 6 and 5. Only 3 and 5 remain, in the order of the table.
    FillTable({3, 6, 5});
    CExchangeInventoryDialog& dialog = Open();
    ASSERT_EQ(dialog.GetRecords().size(), 2u);
    EXPECT_EQ(dialog.GetRecords()[0]->m_nTemplateId, 3u);
    EXPECT_EQ(dialog.GetRecords()[1]->m_nTemplateId, 5u);
}

TEST_F(ExchangeInventoryDialogTest, ViewsRebuildOnlyTheControlsThatDifferAndTheCommonInventoryStays)
{
    FillTable({1, 3});
    CExchangeInventoryDialog& dialog = Open();
    // One 100 and one 101 for each of the two sides, followed by a single common inventory, 104.
    EXPECT_EQ(Kinds(dialog), (std::vector<int>{100, 100, 101, 101, 104}));
    EXPECT_EQ(dialog.GetBackgroundDefine(), 1253);
    // Remembered to compare the address after the switch. Finding the id again would not show
    // whether the control was kept or built anew.
    CItemsControl* pCommon = dialog.GetControls().FindById(EXCHANGE_CONTROL_COMMON);
    // Leaves the first school on purpose, so that school 0 after the switch shows a reset and not
    // just the starting value.
    dialog.StepSchool(1);
    // Command 1052 opens the magic view. The common inventory comes first in the new order because
    // it stayed while the other controls were removed, and the new ones were added behind it.
    EXPECT_EQ(dialog.WindowProc(DMSG_COMMAND, 1052, 0), 1);
    EXPECT_EQ(dialog.GetView(), EXCHANGE_VIEW_MAGIC);
    EXPECT_EQ(Kinds(dialog), (std::vector<int>{104, EXCHANGE_CONTROL_MAGIC_SCHOOLS, EXCHANGE_CONTROL_MAGIC,
                                               EXCHANGE_CONTROL_MAGIC}));
    EXPECT_EQ(dialog.GetControls().FindById(EXCHANGE_CONTROL_COMMON), pCommon);
    EXPECT_EQ(dialog.GetBackgroundDefine(), 1255);
    // Entering the magic view starts at the first school; the pad steps wrap.
    EXPECT_EQ(dialog.GetSchool(), 0);
    // The schools run from 0 to 4: one step back from 0 gives 4, and pad code 3 steps forward
    // again to 0.
    dialog.StepSchool(-1);
    EXPECT_EQ(dialog.GetSchool(), 4);
    dialog.OnXPadButtonDown(3);
    EXPECT_EQ(dialog.GetSchool(), 0);
    dialog.OnXPadButtonDown(14);
    EXPECT_EQ(dialog.GetView(), EXCHANGE_VIEW_INVENTORY);
}

TEST_F(ExchangeInventoryDialogTest, SidesStepPastEachOtherAndNeverShowOneCharacterTwice)
{
    // Three records for two sides. They start on 0 and 1, which leaves record 2 free to step to.
    FillTable({1, 3, 5});
    CExchangeInventoryDialog& dialog = Open();
    EXPECT_EQ(dialog.GetSideIndex(0), 0);
    EXPECT_EQ(dialog.GetSideIndex(1), 1);
    dialog.WindowProc(DMSG_COMMAND, 1193, 0);  // left, next: skips the right side's character
    EXPECT_EQ(dialog.GetSideIndex(0), 2);
    // Relies on the factory of Host() and on the left side's control coming first. The probe shows
    // that the control itself was told to show record 2, not only that the dialog's index moved.
    auto* pLeft = static_cast<CSideProbe*>(dialog.GetControls().GetAt(0));
    EXPECT_EQ(pLeft->m_nShown, 2);
    // This command stops at the end of the records and does not wrap, so the right side stays
    // where it is. The pad code below does wrap.
    dialog.WindowProc(DMSG_COMMAND, 1195, 0);  // right, next: 2 is taken and 3 is past the end
    EXPECT_EQ(dialog.GetSideIndex(1), 1);
    dialog.OnXPadButtonDown(9);  // the right side cycles: 2 is the left's, so it wraps to 0
    EXPECT_EQ(dialog.GetSideIndex(1), 0);
}

TEST_F(ExchangeInventoryDialogTest, WithoutAFactoryTheSharedControlsShowTheSidesCharacters)
{
    FillTable({1, 3, 5});
    SExchangeHost host = Host();
    host.fnMakeControl = nullptr;
    auto* pDialog = new CExchangeInventoryDialog(m_table, host);
    OpenHost(pDialog);
    CExchangeInventoryDialog& dialog = *pDialog;
    // The same kinds as with the factory, so the ids cannot tell the shared controls from the
    // probes. The casts below do that.
    EXPECT_EQ(Kinds(dialog), (std::vector<int>{100, 100, 101, 101, 104}));
    auto* pLeft = dynamic_cast<CInventoryControl*>(dialog.GetControls().GetAt(0));
    ASSERT_NE(pLeft, nullptr);
    EXPECT_EQ(pLeft->GetRecord(), dialog.GetRecords()[0]);
    EXPECT_NE(dynamic_cast<CCommonContainerControl*>(dialog.GetControls().FindById(EXCHANGE_CONTROL_COMMON)), nullptr);
    dialog.WindowProc(DMSG_COMMAND, 1193, 0);  // left, next: past the right side's character
    // The pointer taken before the step is still used: stepping gives the existing control another
    // record and does not replace the control.
    EXPECT_EQ(pLeft->GetRecord(), dialog.GetRecords()[2]);
    EXPECT_EQ(dialog.GetControlsHost().GetTable(), &m_table);
    dialog.WindowProc(DMSG_COMMAND, 1052, 0);
    // The controls host has to follow the dialog, or the shared controls would go on working with
    // the view that was left.
    EXPECT_EQ(dialog.GetControlsHost().GetView(), EXCHANGE_VIEW_MAGIC);
    EXPECT_NE(dynamic_cast<CMagicSchoolsControl*>(dialog.GetControls().FindById(EXCHANGE_CONTROL_MAGIC_SCHOOLS)), nullptr);
}

TEST_F(ExchangeInventoryDialogTest, WithOneCharacterOnlyTheLeftSideExistsAndThePadCyclesNothing)
{
    // The even id 2 takes no part, so record 0 is the only one and no right side is built.
    FillTable({1, 2});
    CExchangeInventoryDialog& dialog = Open();
    EXPECT_EQ(Kinds(dialog), (std::vector<int>{100, 101, 104}));
    EXPECT_EQ(dialog.GetBackgroundDefine(), 1252);
    // Neither the pad's cycling nor the right side's command 1195 may fail or move the left side
    // when there is no second character.
    dialog.OnXPadButtonDown(8);
    dialog.WindowProc(DMSG_COMMAND, 1195, 0);
    EXPECT_EQ(dialog.GetSideIndex(0), 0);
}

TEST_F(ExchangeInventoryDialogTest, EscapeTheCloseButtonAndThePadAllReturnToTheCharacterSelection)
{
    FillTable({1});
    CExchangeInventoryDialog& dialog = Open();
    // Key 27 is escape, 1417 the close button's command and 11 a pad code. Each must make one
    // request. The dialog does not close itself on any of them, so the same one can be asked three
    // times.
    dialog.OnKeyUp(27, 0);
    dialog.WindowProc(DMSG_COMMAND, 1417, 0);
    dialog.OnXPadButtonDown(11);
    EXPECT_EQ(m_nCloseRequests, 3);
}

TEST_F(ExchangeInventoryDialogTest, PadBackTogglesThePadInformation)
{
    FillTable({1});
    CExchangeInventoryDialog& dialog = Open();
    // The switch is global, so the test compares with the value it found instead of a fixed one,
    // and the second press puts it back for later tests.
    const int bBefore = g_bPadInfoSwitch;
    constexpr int PAD_BACK_BUTTON = 5;
    EXPECT_EQ(dialog.OnXPadButtonDown(PAD_BACK_BUTTON), 1);
    EXPECT_NE(g_bPadInfoSwitch, bBefore);
    dialog.OnXPadButtonDown(PAD_BACK_BUTTON);
    EXPECT_EQ(g_bPadInfoSwitch, bBefore);
    // The back button must not be taken for a wish to leave the exchange.
    EXPECT_EQ(m_nCloseRequests, 0);
}

TEST_F(ExchangeInventoryDialogTest, TheDialogUnloadsOnlyTheRulesScriptItLoaded)
{
    FillTable({1});
    {
        // The inner scope ends this folder and its script before the second half starts a rules
        // script of its own.
        CRulesUnitFolder folder;
        folder.Prepare();
        CExchangeInventoryDialog& dialog = Open();
        EXPECT_NE(GetRulesInstance(), nullptr) << "loaded for the weights and tooltips";
        dialog.DestroyWindow();
        // The dialog loaded the script, so closing the dialog has to unload it and clear the
        // temporary mark as well.
        EXPECT_EQ(GetRulesInstance(), nullptr);
        EXPECT_FALSE(IsRulesLoadTemporary());
        folder.Finish();
    }
    // Lets go of the first dialog before the same fixture opens a second one.
    m_pDialog.Release();
    CRulesScriptHost rules;
    rules.Start(1, {}, {0xe8d, 1, 1, {2}});
    // Kept as an address, so the check after closing notices a script that was unloaded and also
    // one that was replaced by another instance.
    SScriptInstance* pRunning = GetRulesInstance();
    CExchangeInventoryDialog& dialog = Open();
    dialog.DestroyWindow();
    EXPECT_EQ(GetRulesInstance(), pRunning) << "a rules script that ran before stays";
    rules.Stop();
}

TEST_F(ExchangeInventoryDialogTest, ThePadWalksTheShownCellsOfEveryControlAndHandsCodesToTheSelectedCellsControl)
{
    FillTable({1, 3});
    SExchangeHost host = Host();
    host.fnMakeControl = [](int nKind, int nSide) -> CItemsControl* {
        // Side 0 gets the cells 5000 and 5001, side 1 the cells 5100 and 5101. The buttons made
        // below must use the same ids.
        if (nKind == EXCHANGE_CONTROL_INVENTORY)
            return new CCellsProbe(nKind, 5000 + 100 * nSide, 2);
        return nSide < 0 ? static_cast<CItemsControl*>(new CPlainProbe(nKind)) : new CSideProbe(nKind, nSide);
    };
    // Set before the dialog is opened, because the first cell is selected during opening.
    m_host.m_bPad = 1;
    // Created step by step here: the window first, then the buttons, then OpenDialog. The cells'
    // buttons need the window as their parent and must be there when opening looks for the cell to
    // select.
    m_pDialog = CRef<CItemsControlsDialog>(new CExchangeInventoryDialog(m_table, host));
    ASSERT_TRUE(m_pDialog->Create({0, 0, 400, 400}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    // Left cells at x 10 and 60, right cells at x 210 and 260, all in one row.
    for (const int nFirst : {5000, 5100}) {
        for (int i = 0; i < 2; ++i) {
            // For example, the second right cell, 5101, gets 210 + 50 = 260.
            const int x = (nFirst == 5000 ? 10 : 210) + 50 * i;
            auto* pButton = new CSButton;
            ASSERT_TRUE(pButton->Create(CSStringW(u"C"), WS_VISIBLE | WS_POPUP, 0, {x, 100, x + 40, 140}, m_pDialog.Get(),
                                        nFirst + i, nullptr));
        }
    }
    ASSERT_TRUE(m_pDialog->OpenDialog(AcceptCreate, 1, 0, 0));
    auto& dialog = static_cast<CExchangeInventoryDialog&>(*m_pDialog);
    // Gives 0 when nothing is selected, an id that none of the buttons has.
    const auto selectedId = [&] {
        auto* pItem = dynamic_cast<CSDialogItem*>(dialog.GetPadItem());
        return pItem ? pItem->GetId() : 0;
    };
    EXPECT_EQ(selectedId(), 5000) << "the first inventory's first cell";

    // The steps run on from one another. Right leads from the left side's last cell to the right
    // side's first and stays on 5101, where the row ends. Up stays as well, since all cells lie in
    // one row. The walk ends on 5100.
    const struct {
        int nCode;
        int nSelected;
    } arrSteps[] = {{PAD_STICK_RIGHT, 5001}, {PAD_STICK_RIGHT, 5100}, {PAD_STICK_RIGHT, 5101},
                    {PAD_STICK_RIGHT, 5101}, {PAD_STICK_LEFT, 5100}, {PAD_STICK_UP, 5100}};
    for (const auto& step : arrSteps) {
        dialog.OnXPadButtonRepeat(step.nCode);
        EXPECT_EQ(selectedId(), step.nSelected) << step.nCode;
    }

    // Looked up through the cell's id, so this is the control that owns the cell selected at the
    // end of the walk.
    auto* pRight = static_cast<CCellsProbe*>(dialog.GetControls().FindControlOfItem(5100));
    ASSERT_NE(pRight, nullptr);
    dialog.OnXPadButtonDown(CCellsProbe::PAD_BUTTON_TAKEN);
    // The right control must get the code exactly once, together with the id of the selected cell.
    EXPECT_EQ(pRight->m_arrPad, (std::vector<std::pair<int, int>>{{5100, CCellsProbe::PAD_BUTTON_TAKEN}}));
    // A code the cell's control leaves is the dialog's: 14 switches the view.
    dialog.OnXPadButtonDown(14);
    EXPECT_EQ(dialog.GetView(), EXCHANGE_VIEW_MAGIC);
    // The cells went away with the inventory controls, so the selection must be dropped and not go
    // on pointing at one of them.
    EXPECT_EQ(selectedId(), 0) << "the magic view has no cells here";
}

TEST_F(ExchangeInventoryDialogTest, TheViewKeysSwitchViewsWhileThePlayersScreenAllowsThem)
{
    CPageKeysGame game;
    // The game object is local to this test while the interface is global, so the previous one is
    // kept and put back at the end.
    IGameInterface* pPrevious = SetGameInterface(&game);
    FillTable({1, 3});
    CExchangeInventoryDialog& dialog = Open();
    EXPECT_EQ(dialog.OnKeyDown('M', 0), 1);
    EXPECT_EQ(dialog.GetView(), EXCHANGE_VIEW_MAGIC);
    EXPECT_EQ(dialog.OnKeyDown('I', 0), 1);
    EXPECT_EQ(dialog.GetView(), EXCHANGE_VIEW_INVENTORY);
    m_player.SetLockBits(0x4000);  // the magic page is closed to the player
    // Sent from the inventory view, so a refused key shows in the view staying as it is.
    dialog.OnKeyDown('M', 0);
    EXPECT_EQ(dialog.GetView(), EXCHANGE_VIEW_INVENTORY);
    SetGameInterface(pPrevious);
}

TEST_F(ExchangeInventoryDialogTest, APressOnACommonItemShowsTheViewItBelongsTo)
{
    FillTable({1, 3});
    SExchangeHost host = Host();
    host.fnMakeControl = [](int nKind, int nSide) -> CItemsControl* {
        // Only the common inventory gets a cell, 6000, so that a press can hit an item. The other
        // kinds stay empty probes.
        if (nKind == EXCHANGE_CONTROL_COMMON) {
            auto* pCommon = new CCellsProbe(nKind, 6000, 1);
            pCommon->m_nTemplate = 5;  // no magic card
            return pCommon;
        }
        return nSide < 0 ? static_cast<CItemsControl*>(new CPlainProbe(nKind)) : new CSideProbe(nKind, nSide);
    };
    m_pDialog = CRef<CItemsControlsDialog>(new CExchangeInventoryDialog(m_table, host));
    ASSERT_TRUE(m_pDialog->Create({0, 0, 400, 400}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    auto* pButton = new CSButton;
    ASSERT_TRUE(pButton->Create(CSStringW(u"C"), WS_VISIBLE | WS_POPUP, 0, {10, 300, 50, 340}, m_pDialog.Get(), 6000, nullptr));
    ASSERT_TRUE(m_pDialog->OpenDialog(AcceptCreate, 1, 0, 0));
    auto& dialog = static_cast<CExchangeInventoryDialog&>(*m_pDialog);
    // The item belongs to the inventory view, so the test has to start from the other view for a
    // switch to be seen.
    dialog.SetView(EXCHANGE_VIEW_MAGIC);
    // The area reaches from 0 to 100 across and from 280 to 360 down. The press at (20, 310) lies
    // inside it and on the button, which covers 10 to 50 and 300 to 340. The press at (200, 200)
    // lies outside both.
    dialog.GetControls().FindById(EXCHANGE_CONTROL_COMMON)->SetArea({0, 280, 100, 360});
    dialog.OnLButtonDown(200, 200, 0);
    EXPECT_EQ(dialog.GetView(), EXCHANGE_VIEW_MAGIC) << "a press beside the cells";
    dialog.OnLButtonDown(20, 310, 0);
    EXPECT_EQ(dialog.GetView(), EXCHANGE_VIEW_INVENTORY);

    // The pad's stick onto the common item shows its view too.
    dialog.SetView(EXCHANGE_VIEW_MAGIC);
    m_host.m_bPad = 1;
    // Puts the cursor straight above the button: x 30 is within its 10 to 50 and y 200 is above
    // its top at 300, so the stick's way down leads to it.
    m_host.m_nCursorX = 30;
    m_host.m_nCursorY = 200;
    dialog.OnXPadButtonRepeat(PAD_STICK_DOWN);
    auto* pSelected = dynamic_cast<CSDialogItem*>(dialog.GetPadItem());
    ASSERT_NE(pSelected, nullptr);
    EXPECT_EQ(pSelected->GetId(), 6000);
    EXPECT_EQ(dialog.GetView(), EXCHANGE_VIEW_INVENTORY);
}

// A character's cell without an item is no stop for the stick: it goes on to the next item.
TEST_F(ExchangeInventoryDialogTest, TheStickPassesACharactersEmptyCell)
{
    FillTable({1});
    SExchangeHost host = Host();
    host.fnMakeControl = [](int nKind, int nSide) -> CItemsControl* {
        if (nKind != EXCHANGE_CONTROL_INVENTORY)
            return nSide < 0 ? static_cast<CItemsControl*>(new CPlainProbe(nKind)) : new CSideProbe(nKind, nSide);
        auto* pCells = new CCellsProbe(nKind, 5000, 3);
        // The middle cell has no item, yet its button 5001 is created below like the others. The
        // stick must therefore judge a cell by its item and not by its button.
        pCells->m_nEmptyCell = 1;
        return pCells;
    };
    m_host.m_bPad = 1;
    m_pDialog = CRef<CItemsControlsDialog>(new CExchangeInventoryDialog(m_table, host));
    ASSERT_TRUE(m_pDialog->Create({0, 0, 400, 400}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    for (int i = 0; i < 3; ++i) {
        auto* pButton = new CSButton;
        ASSERT_TRUE(pButton->Create(CSStringW(u"C"), WS_VISIBLE | WS_POPUP, 0, {10 + 50 * i, 100, 50 + 50 * i, 140},
                                    m_pDialog.Get(), 5000 + i, nullptr));
    }
    ASSERT_TRUE(m_pDialog->OpenDialog(AcceptCreate, 1, 0, 0));
    auto& dialog = static_cast<CExchangeInventoryDialog&>(*m_pDialog);
    const auto selectedId = [&] {
        auto* pItem = dynamic_cast<CSDialogItem*>(dialog.GetPadItem());
        return pItem ? pItem->GetId() : 0;
    };
    ASSERT_EQ(selectedId(), 5000);
    const int32_t right[1] = {PAD_STICK_RIGHT};
    // Sent through the interface's message routing, where the other tests call the dialog's
    // handler directly. The code travels as the first element of the array. From 5000 the stick
    // passes 5001 and stops on 5002.
    RouteInterfaceMessage(right, IMSG_PAD_DOWN, 0);
    EXPECT_EQ(selectedId(), 5002);
}

// With the pad the exchange opens on the topmost, then leftmost item of the first character's grid,
// whichever entry comes first.
TEST_F(ExchangeInventoryDialogTest, ThePadStartsOnTheTopLeftItemOfTheGrid)
{
    FillTable({1});
    SExchangeHost host = Host();
    host.fnMakeControl = [](int nKind, int nSide) -> CItemsControl* {
        // All three cells are filled, so only their places on the screen can decide which one is
        // selected.
        if (nKind == EXCHANGE_CONTROL_INVENTORY)
            return new CCellsProbe(nKind, 5000, 3);
        return nSide < 0 ? static_cast<CItemsControl*>(new CPlainProbe(nKind)) : new CSideProbe(nKind, nSide);
    };
    m_host.m_bPad = 1;
    m_pDialog = CRef<CItemsControlsDialog>(new CExchangeInventoryDialog(m_table, host));
    ASSERT_TRUE(m_pDialog->Create({0, 0, 400, 400}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    // Entry order: one low in the grid, then two on the top row, right before left.
    const SInterfaceRect arrPlaces[] = {{10, 200, 50, 240}, {110, 100, 150, 140}, {60, 100, 100, 140}};
    for (int i = 0; i < 3; ++i) {
        auto* pButton = new CSButton;
        ASSERT_TRUE(pButton->Create(CSStringW(u"C"), WS_VISIBLE | WS_POPUP, 0, arrPlaces[i], m_pDialog.Get(), 5000 + i, nullptr));
    }
    ASSERT_TRUE(m_pDialog->OpenDialog(AcceptCreate, 1, 0, 0));
    auto* pItem = dynamic_cast<CSDialogItem*>(static_cast<CExchangeInventoryDialog&>(*m_pDialog).GetPadItem());
    ASSERT_NE(pItem, nullptr);
    // The top row at y 100 rules out 5000, which lies at y 200. Of the two left, 5002 at x 60
    // comes before 5001 at x 110. Going by entry order would have given 5000, or 5001 within the
    // top row.
    EXPECT_EQ(pItem->GetId(), 5002);
}

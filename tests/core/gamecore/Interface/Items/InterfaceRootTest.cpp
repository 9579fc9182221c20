/*
 * Drives the global interface root with test dialogs that write the keys, clicks and destruction
 * they meet into a shared log. A test opens dialogs from the bottom of the stack upwards, sends
 * messages through the routing functions, and compares the answer, the log and the stack order.
 * Set loading is tried with small loader functions in place of a file reader. The root outlives
 * each test, so the fixture has to undo its changes to the stack, the loader, the set name and the
 * screen size.
 */
#include "gamecore/Interface/Items/InterfaceRoot.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "InterfaceFixtures.h"
#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

namespace {

class InterfaceRootTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Dialogs hold a pointer to m_arrLog and write to it when destroyed, so they must go here,
        // while the fixture's members still exist.
        CloseAllDialogs(1);
        SetInterfaceSetFileLoader(m_pfnPreviousLoader);
        // A name left behind would make the next test's load of the same set count as already
        // done, and its loader would not run.
        InterfaceRoot().strSetName = "";
        SetInterfaceScreenSize(0, 0, 0);
    }
    // A dialog on the stack (the stack holds its own reference).
    CTestDialog* Open(const char* szName, const SInterfaceRect& rect = {0, 0, 100, 100})
    {
        // The local reference ends with this function, so the returned raw pointer is good only
        // while the dialog stays on the stack.
        CRef<CTestDialog> pDialog(new CTestDialog(&m_arrLog, szName));
        pDialog->Place(rect);
        PushDialog(pDialog.Get());
        return pDialog.Get();
    }
    int Key(int nKey)
    {
        // Both parameters carry the same code, so the key tests do not depend on which of them
        // reaches the dialog.
        const int32_t arrParams[2] = {nKey, nKey};
        return RouteInterfaceMessage(arrParams, IMSG_KEYDOWN, 0);
    }
    int Click(int x, int y)
    {
        const int32_t arrParams[2] = {x, y};
        return RouteInterfaceMessage(arrParams, IMSG_LBUTTONDOWN, 1);
    }
    std::vector<const CInterfaceItem*> Stack() const
    {
        // Index 0 is the bottom of the stack and the last entry is the top. Raw pointers let tests
        // compare by identity.
        std::vector<const CInterfaceItem*> arrItems;
        for (const CRef<CInterfaceItem>& pEntry : InterfaceRoot().arrStack)
            arrItems.push_back(pEntry.Get());
        return arrItems;
    }

    CTestDialogs m_dialogs;
    CTestInterfaceHost m_game;
    std::vector<std::string> m_arrLog;
    // Runs while the fixture is constructed: the call returns the loader it replaces, so a test
    // starts with none and TearDown can put the old one back.
    InterfaceSetFileLoader m_pfnPreviousLoader = SetInterfaceSetFileLoader(nullptr);
};

TEST_F(InterfaceRootTest, KeysGoDownTheVisibleStackUntilOneIsTaken)
{
    CTestDialog* pBottom = Open("bottom");
    Open("middle")->m_bVisible = 0;
    Open("top");
    pBottom->m_nKeyAnswer = 1;

    // The top dialog refuses key 30, the hidden middle one is not asked and leaves no log line,
    // and the bottom one takes it.
    EXPECT_EQ(Key(30), 1);
    EXPECT_EQ(m_arrLog, (std::vector<std::string>{"top key 30", "bottom key 30"}));
    pBottom->m_nKeyAnswer = 0;
    EXPECT_EQ(Key(31), 0) << "what no dialog takes goes on to the game";
}

TEST_F(InterfaceRootTest, AnActiveDialogTakesEveryKeyEvenWhenItRefuses)
{
    CTestDialog* pBottom = Open("bottom");
    // The top dialog would take the key if the stack were walked, so the answer 0 below proves
    // that only the active dialog was asked.
    Open("top")->m_nKeyAnswer = 1;
    SetActiveDialog(pBottom, 0);
    m_arrLog.clear();
    EXPECT_EQ(Key(5), 0);
    EXPECT_EQ(m_arrLog, (std::vector<std::string>{"bottom key 5"}));
}

TEST_F(InterfaceRootTest, AnExclusiveActiveDialogGetsClicksOutsideIt)
{
    CTestDialog* pSmall = Open("small", {0, 0, 10, 10});
    Open("big", {100, 100, 200, 200});
    // The second argument makes the activation exclusive. The point (150, 150) lies outside
    // "small" and inside "big", yet "small" gets the click.
    SetActiveDialog(pSmall, 1);
    m_arrLog.clear();
    EXPECT_EQ(Click(150, 150), 1);
    EXPECT_EQ(m_arrLog, (std::vector<std::string>{"small click"}));
    // Still active but no longer exclusive: clicks go by position again, so "big" receives the
    // same point.
    SetActiveDialog(pSmall, 0);
    m_arrLog.clear();
    EXPECT_EQ(Click(150, 150), 1);
    EXPECT_EQ(m_arrLog, (std::vector<std::string>{"big click"}));
    EXPECT_EQ(Click(500, 500), 0) << "a click on no dialog goes on to the game";
}

TEST_F(InterfaceRootTest, RemovingAnActivatingDialogActivatesTheNextOne)
{
    CTestDialog* pFirst = Open("first");
    Open("plain");
    CTestDialog* pSecond = Open("second");
    pFirst->m_nStateWord = DIALOG_STATE_ACTIVATING;
    pSecond->m_nStateWord = DIALOG_STATE_ACTIVATING;
    SetActiveDialog(pSecond, 0);

    // The search for a successor passes over "plain", which lacks the activating bit, and finds
    // "first". The new activation is exclusive although the removed dialog's was not.
    RemoveDialog(pSecond);
    EXPECT_EQ(InterfaceRoot().pActive.Get(), pFirst);
    EXPECT_EQ(InterfaceRoot().bExclusive, 1);

    // "first" is still on the stack with its activating bit, so the empty active dialog below
    // depends on the removed dialog's own state word.
    CTestDialog* pPlain = Open("plain2");
    SetActiveDialog(pPlain, 0);
    RemoveDialog(pPlain);
    EXPECT_FALSE(InterfaceRoot().pActive) << "a dialog without the activating bit hands nothing on";
}

TEST_F(InterfaceRootTest, ADialogMayCloseItselfWhileItHandlesAKey)
{
    CTestDialog* pBottom = Open("bottom");
    CTestDialog* pTop = Open("top");
    // Each handler removes its own dialog in the middle of the walk, so routing must cope with a
    // stack that shrinks beneath it and still reach the dialog below.
    pTop->m_pfnOnKey = [](CTestDialog& self) { RemoveDialog(&self); };
    pBottom->m_pfnOnKey = [](CTestDialog& self) { RemoveDialog(&self); };
    EXPECT_EQ(Key(1), 0);
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(m_arrLog, (std::vector<std::string>{"top key 1", "top destroy", "bottom key 1", "bottom destroy"}));
}

TEST_F(InterfaceRootTest, StackReordering)
{
    CTestDialog* a = Open("a");
    CTestDialog* b = Open("b");
    CTestDialog* c = Open("c");
    // The stack starts as a, b, c from the bottom. Each step below works on the order left by the
    // step before, so the calls cannot be rearranged.
    BringDialogToFront(a);
    EXPECT_EQ(Stack(), (std::vector<const CInterfaceItem*>{b, c, a}));
    PushDialogToBack(c);
    EXPECT_EQ(Stack(), (std::vector<const CInterfaceItem*>{c, b, a}));
    MoveDialogAbove(c, b);
    EXPECT_EQ(Stack(), (std::vector<const CInterfaceItem*>{b, c, a}));
    MoveDialogBelow(a, b);
    EXPECT_EQ(Stack(), (std::vector<const CInterfaceItem*>{a, b, c}));
    CRef<CTestDialog> pOutside(new CTestDialog);
    MoveDialogAbove(c, pOutside.Get());
    EXPECT_EQ(Stack(), (std::vector<const CInterfaceItem*>{c, a, b})) << "a reference off the stack: the bottom";
    MoveDialogAbove(pOutside.Get(), a);
    EXPECT_EQ(Stack().size(), 3u) << "a dialog off the stack stays off it";
}

TEST_F(InterfaceRootTest, MessageBoxesBelowADialogAreRemoved)
{
    CTestDialog* pBox = Open("box");
    CTestDialog* pMenu = Open("menu");
    CTestDialog* pUpperBox = Open("upper");
    // This list is what makes a dialog count as a message box. Both boxes are in it, so only the
    // position relative to the menu decides which one goes.
    m_dialogs.m_arrMessageBoxes = {{pBox, 1}, {pUpperBox, 1}};
    RemoveMessageBoxesBelow(pMenu);
    EXPECT_EQ(Stack(), (std::vector<const CInterfaceItem*>{pMenu, pUpperBox}));
}

TEST_F(InterfaceRootTest, LoadingTheLoadedSetAgainClosesNothing)
{
    // The loader is a plain function pointer and its lambda can capture nothing, so the counter is
    // static. It is reset because it keeps its value if the test runs again in one process.
    static int s_nLoads;
    s_nLoads = 0;
    SetInterfaceSetFileLoader([](const char*) { return ++s_nLoads > 0; });
    ASSERT_EQ(LoadInterfaceSet("Interface\\GameInterface.dat"), 1);
    Open("dialog");
    EXPECT_EQ(LoadInterfaceSet("Interface\\GameInterface.dat"), 1);
    EXPECT_EQ(Stack().size(), 1u);
    EXPECT_EQ(s_nLoads, 1);
}

TEST_F(InterfaceRootTest, ASetLoadTakesWhetherTheDeviceMultisamples)
{
    SetInterfaceSetFileLoader([](const char*) { return true; });
    const int nPrevious = EngineSettings().m_nMultisampleType;
    const struct {
        // The names differ because loading the set that is already loaded returns early and would
        // not take the new setting.
        const char* szSet;
        int nMultisample;
        int bNoMultisampling;
    } arrCases[] = {{"Interface\\A.dat", 4, 0}, {"Interface\\B.dat", 0, 1}};
    for (const auto& c : arrCases) {
        EngineSettings().m_nMultisampleType = c.nMultisample;
        ASSERT_EQ(LoadInterfaceSet(c.szSet), 1);
        EXPECT_EQ(InterfaceRoot().bNoMultisampling, c.bNoMultisampling) << c.szSet;
    }
    EngineSettings().m_nMultisampleType = nPrevious;
}

TEST_F(InterfaceRootTest, AFailedSetLoadIsTriedAgain)
{
    static int s_nLoads;
    s_nLoads = 0;
    // The first call counts to 1 and fails, the second counts to 2 and succeeds.
    SetInterfaceSetFileLoader([](const char*) { return ++s_nLoads > 1; });
    EXPECT_EQ(LoadInterfaceSet("Interface\\GameInterface.dat"), 0);
    EXPECT_TRUE(InterfaceRoot().strSetName.IsEmpty());
    EXPECT_EQ(LoadInterfaceSet("Interface\\GameInterface.dat"), 1) << "the second call loads instead of claiming success";
    EXPECT_EQ(s_nLoads, 2);
}

TEST_F(InterfaceRootTest, SafeAreaOfTheInitialPercentages)
{
    SetInterfaceScreenSize(1024, 768, 1);
    // The values match margins of 5% of 1024 (51.2) and 10% of 768 (76.8), cut to 51 and 76 and
    // taken off both sides: 1024 - 51 = 973 and 768 - 76 = 692.
    EXPECT_EQ(ComputeSafeArea(), (SInterfaceRect{51, 76, 973, 692}));
    SetInterfaceSafeArea(1);
    EXPECT_EQ(GetInterfaceScreenRect(), (SInterfaceRect{51, 76, 973, 692}));
    SetInterfaceSafeArea(0);
    EXPECT_EQ(GetInterfaceScreenRect(), (SInterfaceRect{0, 0, 1024, 768}));
}

TEST_F(InterfaceRootTest, HoverLastsOnlyWhileUpdatedEveryFrame)
{
    CItemTemplate tmpl;
    tmpl.SetState(0, new CItemTemplate::CItemState);
    tmpl.SetState(LOOK_STATE_HOVER, new CItemTemplate::CItemState);
    CTestDialog* pDialog = Open("dialog");
    CRef<CTestControl> pControl(new CTestControl(pDialog));
    ASSERT_EQ(pControl->Create({10, 10, 20, 20}, &tmpl), 1);
    pDialog->m_arrChildren.push_back(pControl.Get());

    EXPECT_EQ(RouteMouseMove(15, 15, 0), 7);
    EXPECT_EQ(InterfaceRoot().pHover.Get(), pControl.Get());
    // The first call uses up the mark left by the mouse move. With no further move, the second
    // call finds the hover stale and reports its end with a 0.
    DropStaleHover();
    EXPECT_EQ(InterfaceRoot().pHover.Get(), pControl.Get()) << "updated during the frame";
    DropStaleHover();
    EXPECT_FALSE(InterfaceRoot().pHover) << "no update during this frame";
    ASSERT_EQ(m_dialogs.m_arrHover.size(), 2u);
    EXPECT_EQ(m_dialogs.m_arrHover[1], (std::pair<CInterfaceItem*, int>{pControl.Get(), 0}));
    // The control and its template are locals that go before TearDown closes the dialog, so the
    // dialog must give up the child first.
    pDialog->m_arrChildren.clear();
}

TEST_F(InterfaceRootTest, OtherMessagesAnswerOneAndKeysStoreTheirCode)
{
    const int32_t arrParams[3] = {0x1E, 65, 0};
    EXPECT_EQ(RouteInterfaceMessage(arrParams, IMSG_MOUSEMOVE, 0), 1);
    EXPECT_EQ(RouteInterfaceMessage(arrParams, 0x20C, 0), 1);
    // With an empty stack a key answers 0, but its code (the first parameter) and its repeat flag
    // are stored all the same.
    EXPECT_EQ(RouteInterfaceMessage(arrParams, IMSG_KEYDOWN, IKEY_REPEAT), 0);
    EXPECT_EQ(InterfaceRoot().nCurrentKeyCode, 0x1E);
    EXPECT_EQ(InterfaceRoot().nCurrentKeyRepeat, int(IKEY_REPEAT));
    EXPECT_EQ(RouteInterfaceMessage(arrParams, IMSG_XBUTTONDOWN, 0), 1) << "no dialog";
}

} // namespace

#include "gamecore/Interface/UserInterfaceStandIn.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "enginecore/Misc/Console.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

namespace {

constexpr int KEY_COMMAND_FAST_FORWARD = 246;

// Counts the fast-forwards the interface starts.
class CFastForwardCounter final : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int, const void*, int) override { return 0; }
    void LoadStartProfile() override {}
    void StartFastForward() override { ++m_nStarts; }

    int m_nStarts = 0;
};

class UserInterfaceStandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetGameInterface hands back the interface it replaces. TearDown puts that one back,
        // since m_game dies with the fixture.
        m_pPrevious = SetGameInterface(&m_game);
        GetSession().m_bGameRunning = 1;
    }
    void TearDown() override
    {
        SetGameInterface(m_pPrevious);
        GetSession() = SSession();
    }

    CFastForwardCounter m_game;
    IGameInterface* m_pPrevious = nullptr;
};

TEST_F(UserInterfaceStandInTest, TheFastForwardKeyStartsOneFastForwardAtTheNextPauseHandling)
{
    const struct {
        int bPressed, bNetwork, bRunning;
        int nHandled, nStarts;
    } CASES[] = {
        {1, 0, 1, 1, 1},
        {0, 0, 1, 0, 0},
        // Peers must run every tick together.
        {1, 1, 1, 0, 0},
        // The request waits for a running game.
        {1, 0, 0, 1, 0},
    };
    for (const auto& c : CASES) {
        // A new interface for each case, so a fast-forward request left waiting by one row cannot
        // start in the next.
        CUserInterfaceStandIn userInterface;
        GetSession().m_bNetworkGame = c.bNetwork;
        GetSession().m_bGameRunning = c.bRunning;
        m_game.m_nStarts = 0;
        EXPECT_EQ(userInterface.ProcessGameKeyCommand(c.bPressed, KEY_COMMAND_FAST_FORWARD), c.nHandled)
            << c.bPressed << c.bNetwork << c.bRunning;
        // Handled twice on purpose: the request is used up by the first call, so the count stays
        // at 1. In the last row the key is taken (1) but nothing starts, because the game is not
        // running.
        userInterface.PauseHandling();
        userInterface.PauseHandling();
        EXPECT_EQ(m_game.m_nStarts, c.nStarts) << c.bPressed << c.bNetwork << c.bRunning;
    }
}

TEST_F(UserInterfaceStandInTest, AVideoCutsceneHidesTheWorldUntilItCloses)
{
    CUserInterfaceStandIn userInterface;
    EXPECT_EQ(InterfaceSwitches().m_bWorldHidden, 0);
    // A film that cannot be opened still holds the screen until the next update closes it.
    userInterface.OpenVideoCutscene("Missing.bik", 0);
    EXPECT_EQ(InterfaceSwitches().m_bWorldHidden, 1);
    userInterface.CloseTopModalDialog();
    EXPECT_EQ(InterfaceSwitches().m_bWorldHidden, 0);
    EXPECT_EQ(userInterface.GetTopModalDialogType(), 0);
}

// A dialog that takes keys and counts what reaches it.
class CKeyDialog final : public CInterfaceItem {
public:
    int IsDialog() override { return 1; }
    // Only points inside the rectangle hit, which is what lets a mouse move elsewhere pass the
    // dialog by.
    int HitTest(int x, int y, int) override { return GetRect().Contains(x, y); }
    int OnKeyDown(int, uint32_t) override { return ++m_nKeys, 1; }
    int OnMouseMove(int, int, uint32_t) override { return ++m_nMoves, 1; }
    int m_nKeys = 0;
    int m_nMoves = 0;
};

TEST(UserInterfaceStandIn, InputReachesTheDialogStackAndWhatItLeavesGoesOn)
{
    CUserInterfaceStandIn ui;
    // The height comes first: 600, 800 gives the screen rectangle {0, 0, 800, 600} checked at the
    // end.
    ui.SetScreenSize(600, 800, 0);
    const int32_t arrKey[2] = {30, 65};
    EXPECT_EQ(ui.RouteInputMessage(IMSG_KEYDOWN, arrKey, 0), 0) << "no dialog: the game gets the key";

    CRef<CKeyDialog> pDialog(new CKeyDialog);
    pDialog->SetRect({0, 0, 100, 100}, 0);
    PushDialog(pDialog.Get());
    EXPECT_EQ(ui.RouteInputMessage(IMSG_KEYDOWN, arrKey, 0), 1);
    EXPECT_EQ(pDialog->m_nKeys, 1);
    // For a mouse move the two values are x and y. (50, 50) lies in the 100 x 100 dialog and (500,
    // 500) does not, so m_nMoves stops at 1.
    const int32_t arrInside[2] = {50, 50}, arrOutside[2] = {500, 500};
    EXPECT_EQ(ui.RouteInputMessage(IMSG_MOUSEMOVE, arrInside, 0), 1);
    EXPECT_EQ(ui.RouteInputMessage(IMSG_MOUSEMOVE, arrOutside, 0), 0) << "a move over no dialog goes on";
    EXPECT_EQ(pDialog->m_nMoves, 1);
    EXPECT_EQ(GetInterfaceScreenRect(), (SInterfaceRect{0, 0, 800, 600}));
    // The dialog stack is global, so a dialog left on it would take the input of later tests.
    RemoveDialog(pDialog.Get());
}

} // namespace

TEST_F(UserInterfaceStandInTest, TheRenderEffectLevelMovesTowardItsTargetByOneAndAHalfATick)
{
    CUserInterfaceStandIn ui;
    // The rows run on one interface, each starting where the last ended: 0 to 1.5, to 3, held at 3
    // for four ticks, then two steps down to 0. The next step would reach -1.5 but stops at the
    // target -1. With no ticks the target 100 changes nothing.
    const struct {
        int nTarget, nTicks;
        float fPercent;
    } CASES[] = {
        {3, 1, 1.5f}, {3, 1, 3.0f}, {3, 4, 3.0f}, {-1, 2, 0.0f}, {-1, 1, -1.0f}, {100, 0, -1.0f},
    };
    for (const auto& c : CASES) {
        ui.SetRenderEffectTarget(c.nTarget);
        for (int i = 0; i < c.nTicks; ++i)
            ui.UpdateTick();
        EXPECT_FLOAT_EQ(ui.GetRenderEffectPercent(), c.fPercent) << "case " << (&c - CASES);
        // The engine gets the percentage as a fraction, so 1.5 becomes 0.015.
        EXPECT_FLOAT_EQ(EngineVars().InterfaceFade, c.fPercent * 0.01f) << "case " << (&c - CASES);
    }
    EngineVars().InterfaceFade = 0.0f;
}

TEST_F(UserInterfaceStandInTest, TheRenderEffectStepIsTheConsolesFadeStep)
{
    CUserInterfaceStandIn ui;
    GetConsole().Execute("Interface.FadeStep 4", false, false);
    ui.SetRenderEffectTarget(10);
    ui.UpdateTick();
    EXPECT_FLOAT_EQ(ui.GetRenderEffectPercent(), 4.0f);
    // The step is a console variable that outlives the test. It goes back to 1.5, the step the
    // test of the effect level counts on.
    GetConsole().Execute("Interface.FadeStep 1.5", false, false);
    EngineVars().InterfaceFade = 0.0f;
}

TEST_F(UserInterfaceStandInTest, WithoutAScreenDisplayDialogThePlainLayoutClearsBothWords)
{
    CUserInterfaceStandIn ui;
    // Starts at -1, so both the 5 and the later 0 must have been written by the call. Layout 0
    // drops the second word even though 5 was passed with it.
    int nSecond = -1;
    ui.SetScreenDisplayLayout(2, 5);
    EXPECT_EQ(ui.GetScreenDisplayLayout(nSecond), 2);
    EXPECT_EQ(nSecond, 5);
    ui.SetScreenDisplayLayout(0, 5);
    EXPECT_EQ(ui.GetScreenDisplayLayout(nSecond), 0);
    EXPECT_EQ(nSecond, 0);
}

TEST_F(UserInterfaceStandInTest, AMessageBoxWithNoDialogToShowItIsConfirmedAtOnce)
{
    CUserInterfaceStandIn ui;
    // A result of -1 beforehand shows that ShowMessageBox itself set the confirmation.
    ui.SetMessageBoxResult(-1);
    ui.ShowMessageBox(u"Saved", 0x1000);
    EXPECT_EQ(ui.GetMessageBoxResult(), MESSAGE_BOX_CONFIRMED);
}

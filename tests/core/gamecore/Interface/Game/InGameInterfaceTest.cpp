#include "gamecore/Interface/Game/InGameInterface.h"

#include "gamecore/App/Hosts/GameCallbacks.h"
#include "gamecore/App/Network/GameOnlineSide.h"
#include "gamecore/Interface/Game/ScreenDisplayDialog.h"

#include "core/gamecore/Graph/DialogLines.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Widgets/SelectionProgress.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "../Controls/ToolkitFixture.h"
#include "../Items/InterfaceFixtures.h"
#include "common/ArchiveBytes.h"
#include "enginecore/Misc/Console.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Widgets/MeshPictureCache.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/NetworkLayerStandIn.h"

#include "../../Graph/PresentationTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Gives each test a running game and a shell that counts fast-forwards. A test may register a
// shell of its own over it, and TearDown brings back the one from before the test.
class InGameInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pPrevious = SetGameInterface(&m_game);
        GetSession().m_bGameRunning = 1;
    }
    void TearDown() override
    {
        SetGameInterface(m_pPrevious);
        // A new session wipes every field a test has set, such as the network flag, the rate or
        // the pause mode, so the tests need not undo them one by one.
        GetSession() = SSession();
    }

    CFastForwardCounter m_game;
    IGameInterface* m_pPrevious = nullptr;
};

TEST_F(InGameInterfaceTest, TheFastForwardKeyStartsOneFastForwardAtTheNextPauseHandling)
{
    const struct {
        int bPressed, bNetwork, bRunning;
        int nHandled, nStarts;
    } CASES[] = {
        {1, 0, 1, 1, 1},
        {0, 0, 1, 0, 0},
        // Peers must run every tick together: the key is an order of the turn instead.
        {1, 1, 1, 1, 0},
        // The request waits for a running game.
        {1, 0, 0, 1, 0},
    };
    for (const auto& c : CASES) {
        // A new interface for each case, because a request that waits for a running game would
        // otherwise start in the next case.
        CInGameInterface userInterface;
        GetSession().m_bNetworkGame = c.bNetwork;
        GetSession().m_bGameRunning = c.bRunning;
        m_game.m_nStarts = 0;
        EXPECT_EQ(userInterface.ProcessGameKeyCommand(c.bPressed, KEY_COMMAND_FAST_FORWARD), c.nHandled)
            << c.bPressed << c.bNetwork << c.bRunning;
        // Called twice to show that the request is used up: the first call starts the
        // fast-forward, and the second must leave the count at 1.
        userInterface.PauseHandling();
        userInterface.PauseHandling();
        EXPECT_EQ(m_game.m_nStarts, c.nStarts) << c.bPressed << c.bNetwork << c.bRunning;
    }
}

TEST_F(InGameInterfaceTest, AVideoCutsceneHidesTheWorldUntilItCloses)
{
    CInGameInterface userInterface;
    EXPECT_EQ(InterfaceSwitches().m_bWorldHidden, 0);
    // A film that cannot be opened still holds the screen until the next update closes it.
    userInterface.OpenVideoCutscene("Missing.bik", 0);
    EXPECT_EQ(InterfaceSwitches().m_bWorldHidden, 1);
    userInterface.CloseTopModalDialog();
    EXPECT_EQ(InterfaceSwitches().m_bWorldHidden, 0);
    // Type 0 means that no modal dialog is left.
    EXPECT_EQ(userInterface.GetTopModalDialogType(), 0);
}

// A dialog that takes keys and counts what reaches it.
class CKeyDialog final : public CInterfaceItem {
public:
    int IsDialog() override { return 1; }
    int HitTest(int x, int y, int) override { return GetRect().Contains(x, y); }
    // The comma operator counts the key and then returns 1, which reports it as taken. The move
    // handler below does the same.
    int OnKeyDown(int, uint32_t) override { return ++m_nKeys, 1; }
    int OnMouseMove(int, int, uint32_t) override { return ++m_nMoves, 1; }
    int m_nKeys = 0;
    int m_nMoves = 0;
};

// A plain TEST needs another suite name than the TEST_F cases here, since GoogleTest refuses one
// suite with two fixture classes.
TEST(InGameInterface, InputReachesTheDialogStackAndWhatItLeavesGoesOn)
{
    CInGameInterface ui;
    // The height comes first: 600 and 800 give the screen rectangle 800 wide and 600 high that is
    // checked below.
    ui.SetScreenSize(600, 800, 0);
    const int32_t arrKey[2] = {30, 65};
    EXPECT_EQ(ui.RouteInputMessage(IMSG_KEYDOWN, arrKey, 0), 0) << "no dialog: the game gets the key";

    CRef<CKeyDialog> pDialog(new CKeyDialog);
    pDialog->SetRect({0, 0, 100, 100}, 0);
    PushDialog(pDialog.Get());
    EXPECT_EQ(ui.RouteInputMessage(IMSG_KEYDOWN, arrKey, 0), 1);
    EXPECT_EQ(pDialog->m_nKeys, 1);
    const int32_t arrInside[2] = {50, 50}, arrOutside[2] = {500, 500};
    EXPECT_EQ(ui.RouteInputMessage(IMSG_MOUSEMOVE, arrInside, 0), 1);
    EXPECT_EQ(ui.RouteInputMessage(IMSG_MOUSEMOVE, arrOutside, 0), 0) << "a move over no dialog goes on";
    // Still 1 after two moves: the one at (500, 500) fails the dialog's hit test and never reaches
    // its handler.
    EXPECT_EQ(pDialog->m_nMoves, 1);
    EXPECT_EQ(GetInterfaceScreenRect(), (SInterfaceRect{0, 0, 800, 600}));
    // The dialog stack outlives this test, so the dialog has to be taken off it here.
    RemoveDialog(pDialog.Get());
}

} // namespace

TEST_F(InGameInterfaceTest, TheRenderEffectStepIsTheConsolesFadeStep)
{
    CInGameInterface ui;
    // Sets the step for the whole program. From level 0 toward target 10, one tick then gives 4.
    GetConsole().Execute("Interface.FadeStep 4", false, false);
    ui.SetRenderEffectTarget(10);
    ui.UpdateTick();
    EXPECT_FLOAT_EQ(ui.GetRenderEffectPercent(), 4.0f);
    // Back to the step of 1.5 that other tests in this program count on.
    GetConsole().Execute("Interface.FadeStep 1.5", false, false);
    // The tick writes the level to this engine variable, which is global, so it is cleared for the
    // tests that follow.
    EngineVars().InterfaceFade = 0.0f;
}

TEST_F(InGameInterfaceTest, TheRenderEffectLevelMovesTowardItsTargetByOneAndAHalfATick)
{
    CInGameInterface ui;
    // The rows run on one interface, each starting at the level the one before left. Toward -1 the
    // level goes 3, 1.5, 0 in two ticks, and the next tick stops at -1 instead of passing to -1.5.
    // The last row sets a target but runs no tick, so the level stays.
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
        // The engine variable holds the level as a fraction, the interface as a percentage: 1.5
        // percent is 0.015.
        EXPECT_FLOAT_EQ(EngineVars().InterfaceFade, c.fPercent * 0.01f) << "case " << (&c - CASES);
    }
    EngineVars().InterfaceFade = 0.0f;
}

TEST_F(InGameInterfaceTest, WithoutAScreenDisplayDialogThePlainLayoutClearsBothWords)
{
    CInGameInterface ui;
    int nSecond = -1;
    ui.SetScreenDisplayLayout(2, 5);
    EXPECT_EQ(ui.GetScreenDisplayLayout(nSecond), 2);
    EXPECT_EQ(nSecond, 5);
    // Layout 0 drops the second word even though 5 is passed with it.
    ui.SetScreenDisplayLayout(0, 5);
    EXPECT_EQ(ui.GetScreenDisplayLayout(nSecond), 0);
    EXPECT_EQ(nSecond, 0);
}

TEST_F(InGameInterfaceTest, AMessageBoxWithNoDialogToShowItIsConfirmedAtOnce)
{
    CInGameInterface ui;
    // Set to -1 first, so that the confirmed result can only come from the call that follows.
    ui.SetMessageBoxResult(-1);
    ui.ShowMessageBox(u"Saved", 0x1000);
    EXPECT_EQ(ui.GetMessageBoxResult(), MESSAGE_BOX_CONFIRMED);
}

namespace {

// Keeps the types of the orders the interface issues.
class COrderTypes final : public IPlayerOrderPath {
public:
    // Copies the type out at once and keeps no pointer to the command.
    void IssuePlayerCommand(CCommand* pCommand, int) override { m_arrTypes.push_back(pCommand->GetType()); }
    std::vector<int32_t> m_arrTypes;
};

// Keeps the messages the interface shows.
class CMessageLog final : public CInGameInterface {
public:
    // Takes the place of the base class's method, so in tests with this class the messages do not
    // reach the screen display's list.
    void AddScreenDisplayMessage(const CSStringW& strText, bool) override { m_arrMessages.emplace_back(strText.GetText()); }
    std::vector<std::u16string> m_arrMessages;
};

} // namespace

TEST_F(InGameInterfaceTest, SpeedKeysChangeTheRateWithinItsBoundsAndSayWhenItChanged)
{
    // Keys 243 and 244 move the rate by 5 and stop at 50 and at 5; key 245 sets it to 30. A null
    // message marks a case where the rate is already where the key would put it, and nothing may
    // be said then.
    const struct {
        int nKey, nRate, nNewRate;
        const char16_t* szMessage;
    } CASES[] = {
        {243, 30, 35, u"translateMessageSpeedUp"},
        {243, 50, 50, nullptr},
        {244, 30, 25, u"translateMessageSpeedDown"},
        {244, 5, 5, nullptr},
        {245, 40, 30, u"translateMessageSpeedDefault"},
        {245, 30, 30, nullptr},
    };
    for (const auto& c : CASES) {
        CMessageLog ui;
        GetSession().m_nGameRate = c.nRate;
        // The key counts as handled even when the rate stays the same.
        EXPECT_EQ(ui.ProcessGameKeyCommand(1, c.nKey), 1) << c.nKey << " at " << c.nRate;
        EXPECT_EQ(GetSession().m_nGameRate, c.nNewRate) << c.nKey << " at " << c.nRate;
        EXPECT_EQ(ui.m_arrMessages.size(), c.szMessage ? 1u : 0u) << c.nKey << " at " << c.nRate;
        if (c.szMessage && !ui.m_arrMessages.empty()) {
            EXPECT_EQ(ui.m_arrMessages[0], c.szMessage);
        }
    }
}

TEST_F(InGameInterfaceTest, InANetworkGameSpeedKeysAreOrdersAndFastForwardAsksForTheUsualSpeed)
{
    COrderTypes orders;
    IPlayerOrderPath* pPrevious = SetPlayerOrderPath(&orders);
    CMessageLog ui;
    GetSession().m_bNetworkGame = 1;
    for (int nKey : {243, 244, 245, 246})
        EXPECT_EQ(ui.ProcessGameKeyCommand(1, nKey), 1) << nKey;
    // No machine of a network game runs ahead alone: the fast-forward key asks for the usual speed (245).
    EXPECT_EQ(orders.m_arrTypes, (std::vector<int32_t>{243, 244, 245, 245}));
    // The keys left this machine's rate alone and showed no message; they only sent their orders.
    EXPECT_EQ(GetSession().m_nGameRate, GAME_RATE_DEFAULT);
    EXPECT_TRUE(ui.m_arrMessages.empty());
    // A game channel has no speed keys.
    GetSession().m_bChannelGame = 1;
    // Here the key is not even taken: the result is 0, and the list of orders stays at four.
    EXPECT_EQ(ui.ProcessGameKeyCommand(1, 243), 0);
    EXPECT_EQ(orders.m_arrTypes.size(), 4u);
    // The order log is a local of this test, so the path must stop pointing at it before the test
    // ends.
    SetPlayerOrderPath(pPrevious);
}

TEST_F(InGameInterfaceTest, ScreenLinesByNumberAndTheirTimes)
{
    CInGameInterface ui;
    // A time counts down by one with each tick, so 2 lasts for two ticks. A time of -1 does not
    // run out and is still -1 afterwards.
    ui.SetScreenDisplayLine(1, u"Too heavy", 2, {});
    ui.SetScreenDisplayLine(3, u"Subtitle", -1, {});
    int nTime = 0;
    EXPECT_EQ(std::u16string(ui.GetScreenDisplayLine(1, nTime).GetText()), u"Too heavy");
    EXPECT_EQ(nTime, 2);
    ui.UpdateTick();
    ui.UpdateTick();
    EXPECT_EQ(ui.GetScreenDisplayLine(1, nTime).GetLength(), 0) << "the title's time ran out";
    EXPECT_EQ(std::u16string(ui.GetScreenDisplayLine(3, nTime).GetText()), u"Subtitle");
    EXPECT_EQ(nTime, -1);
}

// The end of the world shows in the conversation text, and goes only while it is what that text shows;
// the HUD's target keeps its object word and values in the state a save carries.
TEST_F(InGameInterfaceTest, TheEndOfTheWorldNoticeAndTheHudTarget)
{
    CInGameInterface ui;
    const auto Line1 = [&ui] { return std::u16string(ui.GetState().m_lines.GetShown(SCREEN_ITEM_LINE1).GetText()); };
    ui.ShowEndOfWorldNotice(1);
    // Showing the notice twice must not stack it: the single call with 0 below takes it down.
    ui.ShowEndOfWorldNotice(1);
    EXPECT_EQ(Line1(), u"translateEndOfTheWorld") << "no language: the key";
    ui.ShowEndOfWorldNotice(0);
    EXPECT_EQ(Line1(), u"") << "stepping back takes it down";
    ui.SetScreenDisplayLine(0, u"Halt!", -1, {});
    ui.ShowEndOfWorldNotice(0);
    EXPECT_EQ(Line1(), u"Halt!") << "another text stays";

    SHudTarget target;
    target.m_strInfo = u"A wolf";
    target.m_nObject = 9;
    target.m_anValues[2] = 40;
    ui.SetHudTarget(target);
    EXPECT_EQ(ui.GetState().m_nHudTargetObject, 9);
    EXPECT_EQ(ui.GetState().m_anHudValues[2], 40);
    EXPECT_EQ(ui.GetHudTarget().m_strInfo, u"A wolf");
    // The reset must empty the target's text as well as its object word.
    ui.ResetAfterGame();
    EXPECT_TRUE(ui.GetHudTarget().m_strInfo.IsEmpty());
    EXPECT_EQ(ui.GetHudTarget().m_nObject, 0);
}

TEST_F(InGameInterfaceTest, AGameEndLetsTheCachedItemPicturesGo)
{
    c_D3DTEXTURE* pPicture = c_D3DTEXTURE::CreateTexture(MESH_PICTURE_SIZE, MESH_PICTURE_SIZE, GFXFMT_A8R8G8B8, 0, 0);
    ASSERT_NE(pPicture, nullptr);
    AddMeshPicture(SMeshPictureKey{}, pPicture, 0, 50);
    ASSERT_EQ(GetMeshPictureCount(), 1);
    CInGameInterface ui;
    ui.ResetAfterGame();
    EXPECT_EQ(GetMeshPictureCount(), 0);
    // The test deletes the picture itself, which is why the cache has to let go of its entry
    // before this line.
    delete pPicture;
}

// The cursor targets' kinds, orders, values and cursors are the state's fields a save carries.
TEST_F(InGameInterfaceTest, TheCursorTargetsAreKeptInTheSavedState)
{
    CInGameInterface ui;
    SCursorTargets targets;
    targets.m_nAimKind = 30;
    targets.m_nAimMarker = 37;
    targets.m_nPointerOrder = 100;
    targets.m_nPointerValue = 33;
    targets.m_nPointerMarker = 16;
    targets.m_bAlternateAim = 1;
    ui.SetCursorTargets(targets);
    // The aim's values are kept in the state's First fields and the pointer's in its Second
    // fields, so an aim marker of 37 is read back as the first cursor.
    const SGameInterfaceState& state = ui.GetState();
    EXPECT_EQ(state.m_nFirstKind, 30);
    EXPECT_EQ(state.m_nFirstCursor, 37);
    EXPECT_EQ(state.m_nSecondOrder, 100);
    EXPECT_EQ(state.m_nSecondValue, 33);
    EXPECT_EQ(state.m_nSecondCursor, 16);
    const SCursorTargets back = ui.GetCursorTargets();
    EXPECT_EQ(back.m_nPointerValue, 33);
    EXPECT_EQ(back.m_bAlternateAim, 1);
    ui.ResetAfterGame();
    // An order of -1 means none, so a target that was never set cannot be mistaken for one with
    // order 0.
    EXPECT_EQ(ui.GetCursorTargets().m_nPointerOrder, -1);
}

// A level that goes takes its objects with it: a cursor target in it is let go with the values kept
// beside it, a target in another level stays.
TEST_F(InGameInterfaceTest, ALevelUnloadLetsGoOfTheCursorTargetsInIt)
{
    CWorld here, there;
    CRef<CStoreable> pAimed, pPointed;
    // One object lies in each level, so unloading one level shows that the other level's target is
    // left alone.
    pAimed.Attach(new CStoreable);
    pPointed.Attach(new CStoreable);
    pAimed->SetLevel(&here);
    pPointed->SetLevel(&there);
    CInGameInterface ui;
    SCursorTargets targets;
    targets.m_pAimTarget = pAimed.Get();
    targets.m_nAimKind = 30;
    targets.m_nAimMarker = 37;
    targets.m_pPointerTarget = pPointed.Get();
    targets.m_nPointerOrder = 100;
    targets.m_nPointerValue = 33;
    targets.m_nPointerMarker = 16;
    ui.SetCursorTargets(targets);
    ui.OnLevelUnloaded(&here);
    SCursorTargets left = ui.GetCursorTargets();
    EXPECT_EQ(left.m_pAimTarget, nullptr);
    EXPECT_EQ(left.m_nAimKind, -1);
    EXPECT_EQ(left.m_nAimMarker, -1);
    EXPECT_EQ(left.m_pPointerTarget, pPointed.Get());
    EXPECT_EQ(left.m_nPointerValue, 33);
    ui.OnLevelUnloaded(&there);
    left = ui.GetCursorTargets();
    EXPECT_EQ(left.m_pPointerTarget, nullptr);
    EXPECT_EQ(left.m_nPointerOrder, -1);
    // The value goes back to 0, while the order and the marker go back to -1.
    EXPECT_EQ(left.m_nPointerValue, 0);
    EXPECT_EQ(left.m_nPointerMarker, -1);
    // Both levels are locals of this test, so the objects leave them before the scope ends.
    pAimed->SetLevel(nullptr);
    pPointed->SetLevel(nullptr);
}

TEST_F(InGameInterfaceTest, TheSavedStateComesBackAndAGameEndStartsItAgain)
{
    CArchiveBytes bytes;
    {
        CInGameInterface ui;
        ui.SetScreenDisplayLine(2, u"Line two", -1, {});
        ui.SetHeroDialogNotice(1);
        ui.SetRenderEffectTarget(60);
        // One tick toward 60 brings the level to 1.5. The save must carry this level and not just
        // the target, and loading must also set the engine's fade to 0.015 without a tick.
        ui.UpdateTick();
        // The custom rows are global and not part of the interface object, yet they travel in its
        // saved state. Command 30 is kept as row type 56, the number checked after the load.
        GetCustomCommandRows().SetCommand(1, 0, 30);
        ui.ShowScriptMessageBox(u"Open the gate?", 4, 12, 7);
        bytes.Write([&](CSArchive& a) {
            // Writer and reader set the same version word, because the loader chooses the stream's
            // layout by it.
            a.SetVersion((0x27u << 24) | (1u << 16));
            EXPECT_TRUE(ui.StoreInterfaceState(a));
        });
        // Clears the global rows, so the row found after the load must have come from the stream
        // and not from this first interface.
        ui.ResetAfterGame();
        EXPECT_TRUE(GetCustomCommandRows().GetRow(1).empty());
        EXPECT_EQ(ui.GetHeroDialogNotice(), 0);
    }
    CInGameInterface ui;
    bytes.Read([&](CSArchive& a) {
        a.SetVersion((0x27u << 24) | (1u << 16));
        EXPECT_TRUE(ui.LoadInterfaceState(a, 0));
    });
    int nTime = 0;
    EXPECT_EQ(std::u16string(ui.GetScreenDisplayLine(2, nTime).GetText()), u"Line two");
    EXPECT_EQ(ui.GetHeroDialogNotice(), 1);
    EXPECT_FLOAT_EQ(ui.GetRenderEffectPercent(), 1.5f);
    EXPECT_FLOAT_EQ(EngineVars().InterfaceFade, 0.015f);
    ASSERT_EQ(GetCustomCommandRows().GetRow(1).size(), 1u);
    EXPECT_EQ(GetCustomCommandRows().GetRow(1)[0].m_nType, 56);
    const SScriptQuestion& question = ui.GetState().m_question;
    EXPECT_EQ(question.m_nObject, 12);
    EXPECT_EQ(question.m_nValue, 7);
    EXPECT_EQ(std::u16string(question.m_strText.GetText()), u"Open the gate?");
    // Empties the global rows again for the tests that follow.
    ui.ResetAfterGame();
}

namespace {

// A shell whose hero walks forward while the key is held.
class CWalkingShell : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int, const void*, int) override { return 0; }
    void LoadStartProfile() override {}
    // Each call gives the next tick number, as if one tick had passed. The hero is present and
    // alive and looks along heading 40, the number the move order must carry.
    bool SampleHeroInput(SInputSample& sample) override
    {
        sample.m_nTick = ++m_nTick;
        sample.m_bHero = sample.m_bHeroAlive = 1;
        sample.m_nCameraHeading = 40;
        sample.m_bForward = m_bForward;
        return true;
    }
    int m_nTick = 0;
    int m_bForward = 0;
};

// Keeps the orders the interface issues with their direction parameter.
class COrderLog final : public IPlayerOrderPath {
public:
    void IssuePlayerCommand(CCommand* pCommand, int bForce) override
    {
        // One entry is the order's type, its value parameter and the force flag, so {14, 40, 0} is
        // order 14 with heading 40, not forced.
        m_arrOrders.push_back({pCommand->GetType(), pCommand->GetParam(COMMAND_PARAM_VALUE), bForce});
    }
    std::vector<std::vector<int32_t>> m_arrOrders;
};

} // namespace

TEST(InGameInterface, TheTickTurnsTheShellsInputIntoOrdersOnThePlayersPath)
{
    CWalkingShell shell;
    COrderLog orders;
    IGameInterface* pPreviousGame = SetGameInterface(&shell);
    IPlayerOrderPath* pPreviousPath = SetPlayerOrderPath(&orders);
    CInGameInterface ui;
    shell.m_bForward = 1;
    // Two ticks with the key held give one order of type 14 and not two; letting the key go gives
    // one of type 15. Orders are sent when the input changes.
    ui.UpdateTick();
    ui.UpdateTick();
    shell.m_bForward = 0;
    ui.UpdateTick();
    EXPECT_EQ(orders.m_arrOrders, (std::vector<std::vector<int32_t>>{{14, 40, 0}, {15, 0, 0}}));
    SetPlayerOrderPath(pPreviousPath);
    SetGameInterface(pPreviousGame);
}

namespace {

// A shell whose hero casts while m_bCasting is set.
class CCastingShell final : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int, const void*, int) override { return 0; }
    void LoadStartProfile() override {}
    // The tick number rises with each sample, while the cast lasts for as long as the test keeps
    // the flag set.
    bool SampleHeroInput(SInputSample& sample) override
    {
        sample.m_nTick = ++m_nTick;
        sample.m_bHero = sample.m_bHeroAlive = 1;
        sample.m_bCasting = m_bCasting;
        return true;
    }
    int m_nTick = 0;
    int m_bCasting = 0;
};

} // namespace

// With the pad, a cast that no spell of the command bar holds is let go: once for each cast, and never
// with the mouse and keyboard.
TEST(InGameInterface, WithThePadACastIsLetGoOnceAndWithTheMouseNever)
{
    CCastingShell shell;
    COrderLog orders;
    CTestInterfaceHost host;
    IGameInterface* pPreviousGame = SetGameInterface(&shell);
    IPlayerOrderPath* pPreviousPath = SetPlayerOrderPath(&orders);
    CInGameInterface ui;
    // Runs one tick for each listed state and counts the release orders. The interface and the
    // shell carry over between calls, so each list continues from the last state of the one before
    // it.
    const auto Casts = [&](int bPad, std::initializer_list<int> casting) {
        host.m_bPad = bPad != 0;
        orders.m_arrOrders.clear();
        for (const int bCasting : casting) {
            shell.m_bCasting = bCasting;
            ui.UpdateTick();
        }
        // Counts just the one order type, so that other orders the tick may issue do not disturb
        // the number.
        return int(std::count_if(orders.m_arrOrders.begin(), orders.m_arrOrders.end(),
                                 [](const std::vector<int32_t>& order) { return order[0] == ORDER_PAD_CAST_RELEASE; }));
    };
    EXPECT_EQ(Casts(0, {1, 1, 1, 0}), 0) << "the mouse";
    // The list before ended with 0, so this is a new cast.
    EXPECT_EQ(Casts(1, {1, 1, 1}), 1) << "one cast held over three ticks";
    // The 0 at the front ends the cast held so far; without it the two following ticks would still
    // belong to that cast and give no further order.
    EXPECT_EQ(Casts(1, {0, 1, 1}), 1) << "the next cast";
    SetPlayerOrderPath(pPreviousPath);
    SetGameInterface(pPreviousGame);
}

namespace {

// A shell whose bindings put the speed-up command on key 30 (press only) and the attack command on the
// left mouse button (press and release).
class CBindingShell final : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int, const void*, int) override { return 0; }
    void LoadStartProfile() override {}
    // The second number of a hit tells whether the command also runs on release: 0 for the speed
    // key, 1 for the attack button. Nothing is written when the caller has no room for a hit.
    int FindKeyActions(int nKey, int, SKeyActionHit* pHits, int nMax) override
    {
        if (nMax < 1)
            return 0;
        if (nKey == 30)
            pHits[0] = {243, 0};
        else if (nKey == 512)
            pHits[0] = {257, 1};
        else
            return 0;
        return 1;
    }
};

} // namespace

TEST_F(InGameInterfaceTest, KeysRunTheirBoundCommandsAndAPressOnlyKeysReleaseIsSwallowed)
{
    CBindingShell shell;
    SetGameInterface(&shell);
    CTestPresentationHost host;
    CMessageLog ui;
    GetSession().m_nGameRate = GAME_RATE_DEFAULT;
    const int32_t arrKey[2] = {30, 0};
    const int32_t arrOther[2] = {31, 0};
    const int32_t arrPointer[2] = {10, 10};
    // The steps form one sequence on one interface. The rate begins at 30, the first press makes
    // it 35, the repeat and the release leave it there, and the second press makes it 40. If the
    // release did not clear the held key, that second press would be swallowed too.
    const struct {
        int nMessage;
        const int32_t* pRecord;
        int nButtons;
        int nHandled, nRate;
        const char* szHeroAction;
    } STEPS[] = {
        {0x100, arrKey, 0, 1, 35, nullptr},
        // An auto-repeat of a consumed key is swallowed as well.
        {0x100, arrKey, 0x80, 1, 35, nullptr},
        {0x101, arrKey, 0, 1, 35, nullptr},
        {0x100, arrKey, 0, 1, 40, nullptr},
        {0x101, arrKey, 0, 1, 40, nullptr},
        {0x100, arrOther, 0, 0, 40, nullptr},
        // The attack button runs the hero's action on its target on press and on release: its release is
        // no consumed key.
        {0x201, arrPointer, 0, 1, 40, "hero 1"},
        {0x202, arrPointer, 0, 1, 40, "hero 0"},
    };
    for (const auto& step : STEPS) {
        // Cleared at each step, so a hero action is compared with the very message that caused it.
        host.m_arrLog.clear();
        EXPECT_EQ(ui.HandleGameInputMessage(step.nMessage, step.pRecord, step.nButtons), step.nHandled)
            << "step " << (&step - STEPS);
        EXPECT_EQ(GetSession().m_nGameRate, step.nRate) << "step " << (&step - STEPS);
        EXPECT_EQ(host.m_arrLog, step.szHeroAction ? std::vector<std::string>{step.szHeroAction} : std::vector<std::string>{})
            << "step " << (&step - STEPS);
    }
    GetSession().m_nGameRate = GAME_RATE_DEFAULT;
}

namespace {

// A shell with the autosave on every ten minutes; it counts the saves and pauses as the session does.
class CSaveShell final : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int, const void*, int) override { return 0; }
    void LoadStartProfile() override {}
    // Writes the mode straight into the session, so a test can read there what the interface asked
    // for.
    void SetPauseMode(int nMode) override { GetSession().m_nPauseMode = nMode; }
    void GetAutosaveSettings(int& bOn, int& nMinutes) override
    {
        bOn = 1;
        nMinutes = 10;
    }
    // The count goes up even when there is no room, so it tells how often a save was tried and not
    // how often one succeeded.
    bool AutoSave() override { return ++m_nAutoSaves, m_bRoom; }
    bool QuickSave() override { return ++m_nQuickSaves, m_bRoom; }
    int m_nAutoSaves = 0;
    int m_nQuickSaves = 0;
    bool m_bRoom = true;
};

} // namespace

TEST_F(InGameInterfaceTest, TheAutosaveMessageComesAfterTheIntervalAndTheSaveOnTheNextFrame)
{
    CSaveShell shell;
    SetGameInterface(&shell);
    CMessageLog ui;
    GetSession().m_nGameSeconds = 5;
    // The first call only starts the interval, at second 5. The ten minutes end at 5 + 600 = 605,
    // so second 604 must still be silent.
    ui.PauseHandling();
    EXPECT_EQ(GetSession().m_nAutosaveReminderTime, 5);
    GetSession().m_nGameSeconds = 604;
    ui.PauseHandling();
    EXPECT_TRUE(ui.m_arrMessages.empty());
    GetSession().m_nGameSeconds = 605;
    ui.PauseHandling();
    EXPECT_EQ(ui.m_arrMessages, (std::vector<std::u16string>{u"translateAutosaveMessage"}));
    EXPECT_EQ(shell.m_nAutoSaves, 0) << "the message shows before the save stalls the frame";
    ui.PauseHandling();
    EXPECT_EQ(shell.m_nAutoSaves, 1);
    EXPECT_EQ(GetSession().m_nAutosaveReminderTime, 605);
    // A fast-forward's skipped minute does not count toward the interval.
    GetSession().m_nGameSeconds = 700;
    // Moves the interval's start from 605 to 605 + 60 = 665, so the next message is due at second
    // 1265.
    ui.AddSkippedTime(60);
    EXPECT_EQ(GetSession().m_nAutosaveReminderTime, 665);
    // Without room on the disk the save is not made and the player is told.
    shell.m_bRoom = false;
    GetSession().m_nGameSeconds = 665 + 600;
    // The first call shows the message and the second one tries the save, so the notice about the
    // missing room comes last in the list.
    ui.PauseHandling();
    ui.PauseHandling();
    EXPECT_EQ(ui.m_arrMessages.back(), u"translateMessageNotEnoughDiskSpaceForSave");
    // A network game has no autosave.
    GetSession().m_bNetworkGame = 1;
    // Far beyond the interval, so only the network flag can hold the save back.
    GetSession().m_nGameSeconds = 10000;
    const int nSaves = shell.m_nAutoSaves;
    ui.PauseHandling();
    ui.PauseHandling();
    EXPECT_EQ(shell.m_nAutoSaves, nSaves);
}

// Adds nothing to the dialog fixture but a suite name of its own.
class PauseTextKeyTest : public CDialogTest {};

// The pause text over each kind of top dialog; the inventory's and the teleport choice's only where the
// language has them.
TEST_F(PauseTextKeyTest, ThePauseTextFollowsTheTopDialog)
{
    const struct {
        int nType;
        const char* szKey;
    } cases[] = {
        {0, "translatePauseMode"},
        {DIALOG_TYPE_VIDEO_CUTSCENE, nullptr},
        {200, "translatePausedInventoryMode"},
        {203, "translatePausedInventoryMode"},
        {204, nullptr},
        {102, "translatePauseMode"},
    };
    CLanguageFileWriter language;
    // The language has the inventory's text and no other. Types 200 and 203 therefore get their
    // own key, type 204 gets none, and the plain pause key is returned although the language has
    // no text for it.
    language.AddText("translatePausedInventoryMode", u"Paused (inventory)");
    MountDialogs(language);
    for (const auto& c : cases) {
        // A null key is compared as "none", so a row can also demand that no text is shown.
        const char* szKey = PauseTextKey(c.nType);
        EXPECT_STREQ(szKey ? szKey : "none", c.szKey ? c.szKey : "none") << c.nType;
    }
}

TEST_F(InGameInterfaceTest, ThePauseKeyTogglesTheSinglePlayerPauseAndThePauseTextFollowsIt)
{
    CSaveShell shell;
    SetGameInterface(&shell);
    CMessageLog ui;
    EXPECT_EQ(ui.ProcessGameKeyCommand(1, 242), 1);
    EXPECT_EQ(GetSession().m_nPauseMode, 1);
    // The key changes the mode at once, but the text follows at the next pause handling. With no
    // language loaded, the text is the key itself.
    ui.PauseHandling();
    EXPECT_EQ(std::u16string(ui.GetPauseText().GetText()), u"translatePauseMode");
    EXPECT_EQ(ui.ProcessGameKeyCommand(1, 242), 1);
    ui.PauseHandling();
    EXPECT_EQ(ui.GetPauseText().GetLength(), 0);
    // Input replay owns the pause; a network game's pause is the network layer's.
    GetSession().m_bInputReplay = 1;
    ui.ProcessGameKeyCommand(1, 242);
    EXPECT_EQ(GetSession().m_nPauseMode, 0);
    GetSession().m_bInputReplay = 0;
    GetSession().m_bNetworkGame = 1;
    ui.ProcessGameKeyCommand(1, 242);
    EXPECT_EQ(GetSession().m_nPauseMode, 0);
}

namespace {

// A network layer that keeps the short commands it is given and says whether the game stands paused.
class CShortCommandLayer final : public CNetworkLayerStandIn {
public:
    // Registers itself when it is made and puts the previous layer back when it goes, so the scope
    // of the variable decides how long a network layer is present.
    CShortCommandLayer() : m_pPrevious(SetNetworkLayer(this)) {}
    ~CShortCommandLayer() override { SetNetworkLayer(m_pPrevious); }
    bool SendShortCommand(const void* pData, uint32_t nLength) override
    {
        const auto* pBytes = static_cast<const uint8_t*>(pData);
        // Joins the bytes of all commands in one list, so two pause requests read as {0xFD, 0xFD}.
        m_arrSent.insert(m_arrSent.end(), pBytes, pBytes + nLength);
        return true;
    }
    bool IsPaused() const override { return m_bPaused; }
    std::vector<uint8_t> m_arrSent;
    int m_bPaused = 0;
    INetworkLayer* m_pPrevious;
};

} // namespace

TEST_F(InGameInterfaceTest, InANetworkGameThePauseKeyAsksTheHostOnceUntilItIsAnswered)
{
    CMessageLog ui;
    GetSession().m_bNetworkGame = 1;
    ui.ProcessGameKeyCommand(1, 242);
    EXPECT_EQ(GetSession().m_bNetworkPauseRequested, 0) << "no network game took the request: nothing waits";
    CShortCommandLayer layer;
    ui.ProcessGameKeyCommand(1, 242);
    // The first press marks the request as waiting, and this second one finds the mark and sends
    // nothing: one byte for two presses.
    ui.ProcessGameKeyCommand(1, 242);
    EXPECT_EQ(layer.m_arrSent, (std::vector<uint8_t>{0xFD}));
    EXPECT_EQ(GetSession().m_nPauseMode, 0) << "the host pauses the session, not this machine";
    // Plays the part of the host's answer by clearing the mark by hand.
    GetSession().m_bNetworkPauseRequested = 0;
    ui.ProcessGameKeyCommand(1, 242);
    EXPECT_EQ(layer.m_arrSent, (std::vector<uint8_t>{0xFD, 0xFD})) << "an answered request lets the key ask again";
    GetSession().m_bChannelGame = 1;
    ui.ProcessGameKeyCommand(1, 242);
    EXPECT_EQ(layer.m_arrSent.size(), 2u) << "a game channel has no pause";
}

// A paused network game takes every key command but the game menu, chat, players list and pause keys,
// and none of those it takes does anything.
TEST_F(InGameInterfaceTest, WhileANetworkGameIsPausedOnlyTheMenuChatPlayersAndPauseKeysRun)
{
    CShortCommandLayer layer;
    layer.m_bPaused = 1;
    COrderTypes orders;
    IPlayerOrderPath* pPrevious = SetPlayerOrderPath(&orders);
    CMessageLog ui;
    GetSession().m_bNetworkGame = 1;
    // A result of 1 says that the key was taken, which also keeps it from going on elsewhere. The
    // empty lists below show that it had no effect.
    for (int nKey : {243, 244, 245, 246, 241, 197})
        EXPECT_EQ(ui.ProcessGameKeyCommand(1, nKey), 1) << nKey;
    EXPECT_TRUE(orders.m_arrTypes.empty()) << "no speed order while paused";
    EXPECT_TRUE(layer.m_arrSent.empty());
    EXPECT_EQ(ui.ProcessGameKeyCommand(1, 242), 1);
    EXPECT_EQ(layer.m_arrSent, (std::vector<uint8_t>{0xFD})) << "the pause key still asks the host";
    SetPlayerOrderPath(pPrevious);
}

TEST_F(InGameInterfaceTest, TheQuickSaveKeySavesAndSaysWhetherItCould)
{
    CSaveShell shell;
    SetGameInterface(&shell);
    CMessageLog ui;
    ui.ProcessGameKeyCommand(1, 241);
    shell.m_bRoom = false;
    ui.ProcessGameKeyCommand(1, 241);
    // Both presses reached the shell; the second found no room and gave the other message.
    EXPECT_EQ(shell.m_nQuickSaves, 2);
    EXPECT_EQ(ui.m_arrMessages, (std::vector<std::u16string>{u"translateConsoleQuickSaveMessage",
                                                            u"translateMessageNotEnoughDiskSpaceForSave"}));
    GetSession().m_bChannelGame = 1;
    ui.ProcessGameKeyCommand(1, 241);
    EXPECT_EQ(shell.m_nQuickSaves, 2);
}

TEST_F(InGameInterfaceTest, MessagesGoToTheScreenDisplaysList)
{
    // Uses the plain interface, because the message log's override would keep the text from
    // reaching this list.
    CInGameInterface ui;
    // A line break in the text splits it into two entries of the list.
    ui.AddScreenDisplayMessage(u"one\ntwo");
    ASSERT_EQ(ui.GetMessages().GetLines().size(), 2u);
    EXPECT_EQ(std::u16string(ui.GetMessages().GetLines()[1].GetText()), u"two");
    ui.ResetAfterGame();
    EXPECT_TRUE(ui.GetMessages().GetLines().empty());
}

namespace {

// Keeps the question answers the interface issues: object, value, answer and the force flag.
class CAnswerLog final : public IPlayerOrderPath {
public:
    void IssuePlayerCommand(CCommand* pCommand, int bForce) override
    {
        // Order parameters 1, 2 and 3 hold the object, the value and the answer. Other order types
        // pass by unrecorded, so the ticks in a test may issue them freely.
        if (pCommand->GetType() == ORDER_QUESTION_ANSWER)
            m_arrAnswers.push_back({pCommand->GetParam(1), pCommand->GetParam(2), pCommand->GetParam(3), bForce});
    }
    std::vector<std::vector<int32_t>> m_arrAnswers;
};

// The in-game interface over the dialog toolkit, so its boxes really open.
class InGameMessageBoxTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        m_pPreviousPath = SetPlayerOrderPath(&m_answers);
    }
    void TearDown() override
    {
        SetPlayerOrderPath(m_pPreviousPath);
        // This fixture builds on the dialog toolkit and not on the one above, so it has to reset
        // the session itself. It also does not mark a game as running; a test that needs one sets
        // the flag.
        GetSession() = SSession();
        CToolkitTest::TearDown();
    }
    // The message box on top of the dialog stack, or null.
    static CMessageBoxDialog* TopBox()
    {
        // The last entry of the stack is the top. The result is a plain pointer that does not keep
        // the box alive, so a test fetches it again once a box has closed.
        const auto& stack = InterfaceRoot().arrStack;
        return stack.GetSize() ? dynamic_cast<CMessageBoxDialog*>(stack[stack.GetSize() - 1].Get()) : nullptr;
    }

    // The screen display's template without items of its own.
    void LoadBareScreenDisplay()
    {
        // The status and HUD text items that tests look up later are not in this template, so the
        // dialogs have to add them themselves.
        CDialogTemplateWriter writer;
        writer.Define("IDD_SCREEN_DISPLAY", SCREEN_DISPLAY_TEMPLATE);
        writer.BeginDialog("IDD_SCREEN_DISPLAY", 0, 0, 1024, 768, "WS_VISIBLE");
        writer.EndDialog();
        MountData();
        LoadTemplates(writer);
    }

    CAnswerLog m_answers;
    IPlayerOrderPath* m_pPreviousPath = nullptr;
};

} // namespace

TEST_F(InGameMessageBoxTest, APlainBoxAnswersIntoTheResultWordWhenThePlayerAnswers)
{
    CInGameInterface ui;
    ui.ShowMessageBox(u"Rest here?", MB_SET_YES_NO);
    // Opening the box must not block: the result word stays unanswered until the box gets its
    // command.
    EXPECT_EQ(ui.GetMessageBoxResult(), MESSAGE_BOX_NO_ANSWER);
    CMessageBoxDialog* pBox = TopBox();
    ASSERT_NE(pBox, nullptr);
    pBox->WindowProc(DMSG_COMMAND, IDNO, 0);
    EXPECT_EQ(ui.GetMessageBoxResult(), IDNO);
    EXPECT_EQ(TopBox(), nullptr);
    // The word can be cleared again, so that an old answer is not taken for the next box's.
    ui.SetMessageBoxResult(MESSAGE_BOX_NO_ANSWER);
    EXPECT_EQ(ui.GetMessageBoxResult(), MESSAGE_BOX_NO_ANSWER);
}

TEST_F(InGameMessageBoxTest, AScriptQuestionsAnswerIsAForcedOrderOfTheNextTick)
{
    CInGameInterface ui;
    ui.ShowScriptMessageBox(u"Open the gate?", MB_SET_YES_NO, 12, 7);
    CMessageBoxDialog* pBox = TopBox();
    ASSERT_NE(pBox, nullptr);
    ui.UpdateTick();
    EXPECT_TRUE(m_answers.m_arrAnswers.empty()) << "the box still waits";
    pBox->WindowProc(DMSG_COMMAND, IDYES, 0);
    EXPECT_TRUE(m_answers.m_arrAnswers.empty()) << "the answer goes with the tick";
    // Two ticks and still one order: the first sends the answer and clears the question, which
    // leaves the second nothing to send. The last number of the entry is the force flag.
    ui.UpdateTick();
    ui.UpdateTick();
    EXPECT_EQ(m_answers.m_arrAnswers, (std::vector<std::vector<int32_t>>{{12, 7, IDYES, 1}}));
    EXPECT_EQ(ui.GetState().m_question.m_nObject, 0);
}

TEST_F(InGameMessageBoxTest, AQuestionLeftOpenIsAnsweredUnansweredByTheNextOneOrWhenItsBoxGoes)
{
    CInGameInterface ui;
    ui.ShowScriptMessageBox(u"First?", MB_SET_YES_NO, 12, 1);
    // Asking again while the first question is open answers that one at once, without a tick, so
    // its object still gets an order.
    ui.ShowScriptMessageBox(u"Second?", MB_SET_YES_NO, 13, 2);
    EXPECT_EQ(m_answers.m_arrAnswers, (std::vector<std::vector<int32_t>>{{12, 1, MESSAGE_BOX_NO_ANSWER, 1}}));
    CMessageBoxDialog* pBox = TopBox();
    ASSERT_NE(pBox, nullptr);
    // Takes the box away without an answer. The next tick notices this and sends the order for
    // object 13 as unanswered.
    pBox->DestroyWindow();
    ui.UpdateTick();
    ASSERT_EQ(m_answers.m_arrAnswers.size(), 2u);
    EXPECT_EQ(m_answers.m_arrAnswers[1], (std::vector<int32_t>{13, 2, MESSAGE_BOX_NO_ANSWER, 1}));
}

TEST_F(InGameMessageBoxTest, AQuestionOpenInASaveIsAskedAgainOnLoad)
{
    CArchiveBytes bytes;
    {
        CInGameInterface ui;
        ui.ShowScriptMessageBox(u"Open the gate?", MB_SET_YES_NO | MB_PAUSE_GAME, 12, 7);
        bytes.Write([&](CSArchive& a) {
            a.SetVersion((0x27u << 24) | (1u << 16));
            EXPECT_TRUE(ui.StoreInterfaceState(a));
        });
        // Removes the first interface's box from the shared stack, so the box found after the load
        // must be a new one. No tick follows, so no unanswered order is sent for it.
        TopBox()->DestroyWindow();
    }
    CInGameInterface ui;
    bytes.Read([&](CSArchive& a) {
        a.SetVersion((0x27u << 24) | (1u << 16));
        EXPECT_TRUE(ui.LoadInterfaceState(a, 0));
    });
    CMessageBoxDialog* pBox = TopBox();
    ASSERT_NE(pBox, nullptr);
    // The question was asked with the pause flag as well, and the button set must come back
    // without it.
    EXPECT_EQ(pBox->GetButtonSet(), MB_SET_YES_NO);
    pBox->WindowProc(DMSG_COMMAND, IDNO, 0);
    ui.UpdateTick();
    // Object 12 and value 7 come from the stream, so the answer reaches the one who asked before
    // the save.
    EXPECT_EQ(m_answers.m_arrAnswers, (std::vector<std::vector<int32_t>>{{12, 7, IDNO, 1}}));
}

namespace {

// A shell whose hero is the sample the test sets.
class CHeroShell final : public CWalkingShell {
public:
    bool SampleHeroInput(SInputSample& sample) override
    {
        // Hands out the test's sample unchanged, with its tick number, so the hero's values stay
        // put between ticks until the test changes them.
        sample = m_hero;
        return true;
    }
    SInputSample m_hero;
};

} // namespace

TEST_F(InGameMessageBoxTest, TheScreenDisplayOpensFromItsTemplateWhileAGameRunsAndItsBarsFollowTheHero)
{
    CDialogTemplateWriter writer;
    // The numbers match the ids the HUD looks for. There is no upper bar in this template, so the
    // update also has to manage without one.
    writer.Define("IDD_SCREEN_DISPLAY", SCREEN_DISPLAY_TEMPLATE);
    writer.Define("IDC_HERO_FRAME", HUD_HERO_FRAME);
    writer.Define("IDC_HERO_LOWER", HUD_HERO_LOWER);
    writer.Define("IDC_HERO_MAGIC", HUD_HERO_MAGIC);
    writer.BeginDialog("IDD_SCREEN_DISPLAY", 0, 0, 1024, 768, "WS_VISIBLE");
    writer.GenericControl("", "IDC_HERO_FRAME", "Tex", "WS_VISIBLE", 10, 10, 200, 40);
    writer.GenericControl("", "IDC_HERO_LOWER", "Tex", "WS_VISIBLE", 20, 20, 180, 10);
    writer.GenericControl("", "IDC_HERO_MAGIC", "Tex", "WS_VISIBLE", 20, 30, 180, 10);
    writer.EndDialog();
    // Dialogs from templates read their pictures through the mounted data folder.
    MountData();
    LoadTemplates(writer);

    CHeroShell shell;
    IGameInterface* pPreviousGame = SetGameInterface(&shell);
    shell.m_hero.m_bHero = 1;
    shell.m_hero.m_nHitPoints = 30;
    shell.m_hero.m_nMaxHitPoints = 120;
    const TranslateFn pfnBefore = TranslateHook;
    // Answers just the format of the points and leaves other keys to the unchanged translation.
    // The hook is global, so the one from before is kept and put back below.
    TranslateHook = [](CSStringW& strText, const char* szKey) {
        if (std::string(szKey) != "translateHudPointsFormat")
            return TranslateKeyUnchanged(strText, szKey);
        strText = CSStringW(u"%d of %d");
        return 1;
    };
    CInGameInterface ui;
    // Looks through the whole stack by type, because the screen display need not be on top.
    const auto ScreenDisplay = []() -> CSDialog* {
        for (int i = 0; i < InterfaceRoot().arrStack.GetSize(); ++i)
            if (auto* pDialog = dynamic_cast<CScreenDisplayDialog*>(InterfaceRoot().arrStack[i].Get()))
                return pDialog;
        return nullptr;
    };
    // The session's running flag is still unset here, and a tick must not open the display without
    // it.
    ui.UpdateTick();
    EXPECT_EQ(ScreenDisplay(), nullptr) << "no game runs";

    GetSession().m_bGameRunning = 1;
    ui.UpdateTick();
    CSDialog* pDisplay = ScreenDisplay();
    ASSERT_NE(pDisplay, nullptr);
    // The point lies inside the lower bar as the template places it, x from 20 to 200 and y from
    // 20 to 30, so even a visible bar must not catch the pointer.
    EXPECT_EQ(pDisplay->HitTest(50, 25, 0), 0) << "the pointer goes through to the world";
    auto* pLower = dynamic_cast<CSelectionProgress*>(pDisplay->GetDlgItem(HUD_HERO_LOWER));
    ASSERT_NE(pLower, nullptr);
    // 30 of 120 points is 0.25; after the change below, 60 of 120 is 0.5. The same bar pointer is
    // read both times, so the tick updates the bar in place.
    EXPECT_FLOAT_EQ(pLower->GetEnd(), 0.25f);
    EXPECT_FALSE(pDisplay->GetDlgItem(HUD_HERO_MAGIC)->IsVisible()) << "a hero without magic";

    EXPECT_EQ(std::u16string(pLower->GetText().GetText()), u"30 of 120") << "the points are written over the bar";

    shell.m_hero.m_nHitPoints = 60;
    ui.UpdateTick();
    EXPECT_FLOAT_EQ(pLower->GetEnd(), 0.5f);
    EXPECT_EQ(std::u16string(pLower->GetText().GetText()), u"60 of 120");
    TranslateHook = pfnBefore;

    ui.ResetAfterGame();
    EXPECT_EQ(ScreenDisplay(), nullptr);
    SetGameInterface(pPreviousGame);
}

// A network game's wait (a pause, a stalled player, a joiner) stands on screen where a single-player
// game's pause text does, as the network layer words it, and goes when the layer clears it.
TEST_F(InGameMessageBoxTest, ANetworkGamesWaitIsShownWhereThePauseTextStands)
{
    LoadBareScreenDisplay();
    CHeroShell shell;
    IGameInterface* pPreviousGame = SetGameInterface(&shell);
    CInGameInterface ui;
    // The network layer has no direct link to this object; its texts arrive through the registered
    // user interface.
    IUserInterface* pPreviousUi = SetUserInterface(&ui);
    GetSession().m_bGameRunning = 1;
    GetSession().m_bNetworkGame = 1;
    CGameNetwork network;
    const auto Shown = [&ui] {
        // The pause handling settles the text and the tick brings it to the dialog, so both run
        // before the item is read.
        ui.PauseHandling();
        ui.UpdateTick();
        CScreenDisplayPauseDialog* pPause = nullptr;
        for (int i = 0; i < InterfaceRoot().arrStack.GetSize() && !pPause; ++i)
            pPause = dynamic_cast<CScreenDisplayPauseDialog*>(InterfaceRoot().arrStack[i].Get());
        EXPECT_NE(pPause, nullptr);
        auto* pItem = pPause ? dynamic_cast<CSStatic*>(pPause->GetDlgItem(SCREEN_ITEM_STATUS)) : nullptr;
        return pItem ? std::u16string(pItem->GetControlText().GetText()) : u"(no status item)";
    };
    EXPECT_EQ(Shown(), u"");
    network.ShowWaitingText(u"Waiting for Bob (28)");
    EXPECT_EQ(Shown(), u"Waiting for Bob (28)");
    // A pause the local player asked for is every peer's: only the layer's text shows.
    GetSession().m_nPauseMode = 1;
    network.ShowWaitingText(u"Bob paused the game");
    EXPECT_EQ(Shown(), u"Bob paused the game");
    network.ShowWaitingText(u"");
    EXPECT_EQ(Shown(), u"");

    // Takes the screen display off the shared stack while this interface is still registered.
    ui.ResetAfterGame();
    SetUserInterface(pPreviousUi);
    SetGameInterface(pPreviousGame);
}

// The network layer's status line stands in the third status text; the online service's welcome takes
// the HUD text line while it lasts, and what the player points at comes back after it.
TEST_F(InGameMessageBoxTest, TheLayersStatusAndTheServicesWelcomeShowOnTheScreenDisplay)
{
    LoadBareScreenDisplay();
    CHeroShell shell;
    IGameInterface* pPreviousGame = SetGameInterface(&shell);
    CInGameInterface ui;
    IUserInterface* pPreviousUi = SetUserInterface(&ui);
    GetSession().m_bGameRunning = 1;
    CGameNetwork network;
    CGameOnlineSide online;
    const auto Shown = [&ui](int nId) {
        ui.UpdateTick();
        CScreenDisplayDialog* pDisplay = nullptr;
        for (int i = 0; i < InterfaceRoot().arrStack.GetSize() && !pDisplay; ++i)
            pDisplay = dynamic_cast<CScreenDisplayDialog*>(InterfaceRoot().arrStack[i].Get());
        auto* pItem = pDisplay ? dynamic_cast<CSStatic*>(pDisplay->GetDlgItem(nId)) : nullptr;
        // A missing item gives a text of its own, so it cannot pass for an item that is empty.
        if (!pItem)
            return std::u16string(u"(no item)");
        const std::u16string text(pItem->GetControlText().GetView());
        if (nId != SCREEN_ITEM_HUD_TEXT)
            return text;
        // The HUD line's text stands behind its paragraph; the line is hidden while it has none.
        const size_t nParagraph = text.rfind(u'>');
        // Cuts off everything up to the last '>', so a line stored as markup followed by Chest
        // gives just "Chest". A text without markup is returned whole, and a hidden line counts as
        // empty.
        return pItem->IsVisible() ? (nParagraph == std::u16string::npos ? text : text.substr(nParagraph + 1)) : u"";
    };
    network.ShowStatusText(u"Host changed");
    EXPECT_EQ(Shown(SCREEN_ITEM_STATUS + 2), u"Host changed");
    network.ShowStatusText(nullptr);
    EXPECT_EQ(Shown(SCREEN_ITEM_STATUS + 2), u"Host changed") << "a null text changes nothing";
    // An empty text clears the line, unlike the null above, which leaves it alone.
    network.ShowStatusText(u"");
    EXPECT_EQ(Shown(SCREEN_ITEM_STATUS + 2), u"");

    SHudTarget target;
    target.m_strInfo = CSStringW(u"Chest");
    ui.SetHudTarget(target);
    EXPECT_EQ(Shown(SCREEN_ITEM_HUD_TEXT), u"Chest");
    online.ShowHintText(u"Welcome to Quellmoor");
    EXPECT_EQ(Shown(SCREEN_ITEM_HUD_TEXT), u"Welcome to Quellmoor");
    online.ShowHintText(u"");
    // The target is not set a second time: its text was kept while the welcome covered it.
    EXPECT_EQ(Shown(SCREEN_ITEM_HUD_TEXT), u"Chest");

    ui.ResetAfterGame();
    SetUserInterface(pPreviousUi);
    SetGameInterface(pPreviousGame);
}

// The screen display and its pause sub-dialog lie over the whole running world: the keys and pad buttons
// they took would never reach the game's key commands (the hero screen, the map, the game menu).
TEST_F(InGameMessageBoxTest, KeysAndPadButtonsPassTheScreenDisplayOnToTheGame)
{
    LoadBareScreenDisplay();
    CHeroShell shell;
    IGameInterface* pPreviousGame = SetGameInterface(&shell);
    CInGameInterface ui;
    GetSession().m_bGameRunning = 1;
    ui.UpdateTick();
    // Makes sure that both dialogs are open; on an empty stack the messages would go on to the
    // game in any case and prove nothing.
    ASSERT_EQ(InterfaceRoot().arrStack.GetSize(), 2) << "the screen display and its pause sub-dialog";

    const int32_t arrF1[2] = {59, 0x70};
    // The same two words serve for the key and the pad messages, and 0 means that no dialog took
    // the message.
    for (const int nMessage : {IMSG_KEYDOWN, IMSG_KEYUP, IMSG_PAD_DOWN, IMSG_PAD_UP})
        EXPECT_EQ(ui.RouteInputMessage(nMessage, arrF1, 0), 0) << nMessage;

    ui.ResetAfterGame();
    GetSession().m_bGameRunning = 0;
    SetGameInterface(pPreviousGame);
}

TEST_F(InGameInterfaceTest, AFilmThatAsksForAPauseHoldsOnlyARunningUnpausedGameAndLiftsItsOwnPause)
{
    CSaveShell shell;
    SetGameInterface(&shell);
    GetSession().m_bGameRunning = 1;
    // The third row opens the film on a game that is already paused: closing it must leave that
    // pause, since the film did not take it. The first row's pause is the film's own and ends with
    // it.
    struct Case {
        int bPauseGame, bNetwork, nPausedBefore, nPausedDuring, nPausedAfter;
    } cases[] = {{1, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {1, 0, 1, 1, 1},
                 // A network game's pause is every peer's: the film neither takes nor lifts it.
                 {1, 1, 0, 0, 0}, {1, 1, 1, 1, 1}};
    for (const Case& c : cases) {
        CInGameInterface ui;
        GetSession().m_bNetworkGame = c.bNetwork;
        GetSession().m_nPauseMode = c.nPausedBefore;
        // This film cannot be opened, yet it holds its pause until the dialog is closed, so the
        // test needs no video data.
        ui.OpenVideoCutscene("Missing.bik", c.bPauseGame);
        EXPECT_EQ(GetSession().m_nPauseMode, c.nPausedDuring) << c.bPauseGame << c.bNetwork << c.nPausedBefore;
        ui.CloseTopModalDialog();
        EXPECT_EQ(GetSession().m_nPauseMode, c.nPausedAfter) << c.bPauseGame << c.bNetwork << c.nPausedBefore;
    }
    GetSession().m_bNetworkGame = 0;
    GetSession().m_nPauseMode = 0;
    GetSession().m_bGameRunning = 0;
    // The shell is a local of this test and is taken out before it goes; TearDown then registers
    // the interface from before the test.
    SetGameInterface(nullptr);
}

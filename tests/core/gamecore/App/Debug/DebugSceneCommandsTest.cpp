// The debug commands on the scene around the local player: the sound environment, the local player's map
// signs and scripted camera moves, the edge bands' margins, with the gate and malformed lines.
#include "gamecore/App/Debug/DebugSceneCommands.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "core/gamecore/App/DebugHeroGame.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "core/gamecore/Gameplay/World/OpenedLevel.h"
#include "enginecore/Misc/Console.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Session/GameSound.h"
#include "gamecore/Session/Session.h"

namespace {

// The debug hero's game with a current level of 16 x 16 squares and the game camera.
class DebugSceneCommands : public CDebugHeroGameTest {
protected:
    void SetUp() override
    {
        // The base runs first, because it saves the session, marks a game as running, unlocks the
        // commands and makes the hero in slot 0; the level and camera are then added on top.
        CDebugHeroGameTest::SetUp();
        m_pLevel = Opened("Scene", 16, 16);
        SetCurrentLevel(m_pLevel.get());
        CreateGameCamera(64, 32);
        // The script environment belongs to the game sound and not to the session copy that the
        // base puts back, so it is remembered here and restored by hand.
        m_nEnvironment = GetGameSound().GetScriptEnvironment();
    }
    void TearDown() override
    {
        GetGameSound().SetScriptEnvironment(m_nEnvironment);
        DeleteGameCamera();
        // SetCurrentLevel was given a bare pointer while m_pLevel keeps the ownership, so the
        // current level is cleared before the fixture is destroyed and the world freed with it.
        SetCurrentLevel(nullptr);
        CDebugHeroGameTest::TearDown();
    }

    static void Run(const std::string& strLine) { GetConsole().Execute(strLine.c_str(), false, false); }
    // Runs the line with echo on and looks for szResult anywhere in the printed text, so a case
    // can give just the "-> 1" part and leave out the name and arguments.
    static bool Answers(const std::string& strLine, const char16_t* szResult)
    {
        return EchoConsoleLine(strLine).find(szResult) != std::u16string::npos;
    }

    std::unique_ptr<CWorld> m_pLevel;
    int m_nEnvironment = -1;
};

TEST_F(DebugSceneCommands, EveryCommandIsRegistered)
{
    const std::vector<SConsoleDecl> decls = DescribeDebugSceneCommands();
    for (const SConsoleDecl& decl : decls)
        EXPECT_GE(GetConsole().FindCommand(decl.m_szName), 0) << decl.m_szName;
    // The count is fixed on purpose: a command added to or dropped from the table fails here until
    // the number is changed with it.
    EXPECT_EQ(decls.size(), 20u);
}

TEST_F(DebugSceneCommands, TheLocalPlayersSignsAndCameraMovesStayInsideTheCurrentLevel)
{
    EXPECT_TRUE(Answers("Debug.AddPlayerMapSign 2 3 1 0", u"-> 1"));
    EXPECT_EQ(m_pLevel->GetMapSigns().GetSize(), 1);

    CGameCamera& camera = *GetGameCamera();
    // Squares run from 0 to 15 here, so x = 16 is the first one outside. The handler still answers
    // 1: the result says that the line was accepted, and only the hold shows whether the camera
    // was moved.
    EXPECT_TRUE(Answers("Debug.SetCamera 16 5 -1 64 -1 -1", u"-> 1"));
    EXPECT_EQ(camera.m_nHoldTicks, 0) << "a square beyond the level moves nothing";
    EXPECT_TRUE(Answers("Debug.SetCamera 4 5 -1 64 -1 -1", u"-> 1"));
    EXPECT_EQ(camera.m_nHoldTicks, INT_MAX) << "a negative time holds until released";
    // The fourth number is an angle with 256 steps to a full turn: 64 is a quarter, which the
    // camera keeps as pi / 2 radians.
    EXPECT_NEAR(camera.m_fYaw, 3.14159265f / 2.0f, 1e-4f);
    ReleaseCameraHold();
    // The longer form takes eight numbers. The last one arrives as the hold, 40 ticks, and the
    // move is a glide instead of a jump.
    EXPECT_TRUE(Answers("Debug.SetCameraEx 4 5 -1 64 -1 10 1 40", u"-> 1"));
    EXPECT_EQ(camera.m_nHoldTicks, 40);
    EXPECT_TRUE(camera.m_bGliding);
    ReleaseCameraHold();
}

TEST_F(DebugSceneCommands, MalformedLinesDoNothing)
{
    // The first four lines have too few numbers: three of four for the map sign, four of six and
    // six of eight for the cameras, two of three for the gate. The last line has a word where a
    // number belongs.
    const char* const LINES[] = {
        "Debug.AddPlayerMapSign 2 3 1", "Debug.SetCamera 4 5 -1 64", "Debug.SetCameraEx 4 5 -1 64 -1 -1",
        "Debug.OperateGate 1 0",        "Debug.SetStateAnimation x",
    };
    for (const char* szLine : LINES)
        EXPECT_TRUE(Answers(szLine, u"-> 0")) << szLine;
    EXPECT_EQ(m_pLevel->GetMapSigns().GetSize(), 0);
    EXPECT_EQ(GetGameCamera()->m_nHoldTicks, 0);
}

TEST_F(DebugSceneCommands, TheGateAndTheLocalPlayerHoldTheSoundEnvironment)
{
    EXPECT_TRUE(Answers("Debug.SetSoundEnvironment 3", u"-> 1"));
    EXPECT_EQ(GetGameSound().GetScriptEnvironment(), 3);

    // A network game shuts the gate although the commands were unlocked in SetUp. All four lines
    // answer 0, and the checks after the flag is cleared show that nothing was changed: the
    // environment is still 3 and not 5, with no sign and no camera hold.
    GetSession().m_bNetworkGame = 1;
    EXPECT_TRUE(Answers("Debug.SetSoundEnvironment 5", u"-> 0"));
    EXPECT_TRUE(Answers("Debug.AddPlayerMapSign 2 3 1 0", u"-> 0"));
    EXPECT_TRUE(Answers("Debug.SetCamera 4 5 -1 64 -1 -1", u"-> 0"));
    EXPECT_TRUE(Answers("Debug.IssueCommand142 1", u"-> 0"));
    GetSession().m_bNetworkGame = 0;
    EXPECT_EQ(GetGameSound().GetScriptEnvironment(), 3);
    EXPECT_EQ(m_pLevel->GetMapSigns().GetSize(), 0);
    EXPECT_EQ(GetGameCamera()->m_nHoldTicks, 0);

    // Without the local player's interface a running game keeps its sound environment.
    GetSession().m_nLocalPlayer = 5;
    // Slot 5 was given no player. The gate is open and the line well formed, so the answer is 1,
    // yet the 7 is not taken over and the 3 from above stays.
    EXPECT_TRUE(Answers("Debug.SetSoundEnvironment 7", u"-> 1"));
    EXPECT_EQ(GetGameSound().GetScriptEnvironment(), 3);
    // The base's TearDown ends the game before it restores the session, so the local player is
    // made slot 0 again for it.
    GetSession().m_nLocalPlayer = 0;
}

TEST_F(DebugSceneCommands, TheFadeSwitchAndCutsceneRequestsNeedTheGateAndTheLocalPlayer)
{
    EXPECT_TRUE(Answers("Debug.SetFade 1", u"-> 1"));
    EXPECT_EQ(GetPresentationState().m_bLevelFadeOn, 1);
    // The answer 1 only means that the request was let through; whether a film runs has to be
    // asked separately.
    EXPECT_TRUE(Answers("Debug.PlayCutscene NoSuchFilm 1 0", u"-> 1"));
    EXPECT_FALSE(IsVideoCutsceneRunning()) << "a film that does not exist plays nothing";

    GetSession().m_nLocalPlayer = 5;
    EXPECT_TRUE(Answers("Debug.PlayCutscene NoSuchFilm", u"-> 0")) << "only for the local player";
    GetSession().m_nLocalPlayer = 0;
    GetSession().m_bNetworkGame = 1;
    EXPECT_TRUE(Answers("Debug.SetFade 0", u"-> 0"));
    GetSession().m_bNetworkGame = 0;
    EXPECT_EQ(GetPresentationState().m_bLevelFadeOn, 1);
    // The fade switch is kept in the presentation state, which the session restore does not reach,
    // so it is reset here for the tests that follow.
    ResetPresentationState();
}

TEST_F(DebugSceneCommands, EdgeMarginsTakeTheirDefaultsWhenMissingOrNegative)
{
    // The two bands are shared state handed out by reference. These are copies, written back at
    // the end of the test.
    const SEdgeBand narrow = GetEdgeBand(), wide = GetWideEdgeBand();
    Run("Debug.SetLevelEdges 100 200");
    EXPECT_EQ(GetEdgeBand().nBottom, 100);
    EXPECT_EQ(GetWideEdgeBand().nLeft, 200);
    // Each line sets one side of both bands, the first number for the narrow one and the second
    // for the wide one. A missing or negative number gives the default, 640 narrow and 960 wide:
    // "LowY 6" leaves 6 and 960, "HighX -1 8" leaves 640 and 8.
    const struct {
        const char* szLine;
        int32_t SEdgeBand::*side;
        int32_t nNarrow, nWide;
    } CASES[] = {
        {"Debug.SetLevelEdgeLowX 5 7", &SEdgeBand::nLeft, 5, 7},
        {"Debug.SetLevelEdgeLowY 6", &SEdgeBand::nTop, 6, 960},
        {"Debug.SetLevelEdgeHighX -1 8", &SEdgeBand::nRight, 640, 8},
        {"Debug.SetLevelEdgeHighY -5", &SEdgeBand::nBottom, 640, 960},
    };
    for (const auto& c : CASES) {
        Run(c.szLine);
        EXPECT_EQ(GetEdgeBand().*c.side, c.nNarrow) << c.szLine;
        EXPECT_EQ(GetWideEdgeBand().*c.side, c.nWide) << c.szLine;
    }
    // The top was set by the second case and the right side by the third; the cases after them
    // must have left both as they were.
    EXPECT_EQ(GetEdgeBand().nTop, 6) << "one side changes alone";
    EXPECT_EQ(GetEdgeBand().nRight, 640);
    GetEdgeBand() = narrow;
    GetWideEdgeBand() = wide;
}

// The terrain picture goes to the debug folder only (the tests run without one: refused), and never for
// a level without a terrain or whose file name would lead out of the folder.
TEST_F(DebugSceneCommands, TheTerrainPictureNeedsTheDebugFolderATerrainAndANameInsideIt)
{
    CErrorCapture errors;
    EXPECT_TRUE(Answers("Debug.SaveTerrainPicture", u"-> 0"));
    EXPECT_TRUE(errors.Contains("No debug folder"));

    CTempDir folder;
    const std::string strFolder = folder.Path().string();
    // Called directly with a folder of its own, since the console command was just refused for
    // lack of one. The level's own name passes the name check, so the missing terrain is what gets
    // reported.
    EXPECT_FALSE(SaveLevelTerrainPicture(*m_pLevel, strFolder.c_str()));
    EXPECT_TRUE(errors.Contains("no terrain"));
    const CSStringA strName = m_pLevel->GetFileName();
    // One name for each way out: a step up, a root path, a drive letter, and a path that goes one
    // folder down but two up. This level has no terrain either, so the "leaves it" message also
    // shows that the name is checked before the terrain.
    for (const char* szName : {"..\\Escape.lnd", "\\Root.lnd", "C:\\Drive.lnd", "Levels\\..\\..\\Up.lnd"}) {
        // Without clearing, the message left by the previous name would satisfy the check for this
        // one.
        errors.Clear();
        m_pLevel->SetFileName(szName);
        EXPECT_FALSE(SaveLevelTerrainPicture(*m_pLevel, strFolder.c_str())) << szName;
        EXPECT_TRUE(errors.Contains("leaves it")) << szName;
    }
    m_pLevel->SetFileName(strName.GetText());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(DebugSceneCommands, CommandsOnThePointedUnitNeedOne)
{
    // These lines are well formed, so the 0 comes from the missing pointed unit. Such commands do
    // not fall back to the hero as Debug.RestoreUnit does.
    const char* const LINES[] = {"Debug.SetUnitFlag2000 1", "Debug.SetStateAnimation 1", "Debug.OperateGate 1 0 0"};
    for (const char* szLine : LINES)
        EXPECT_TRUE(Answers(szLine, u"-> 0")) << szLine;
}

}  // namespace

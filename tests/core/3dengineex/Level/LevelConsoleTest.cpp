/*
 * Checks the text commands that change the level and its horizon. Some tests call a handler with
 * its argument string, others run a whole line through the console. Effects are read back from the
 * global level manager, the horizon or a terrain, and refusals from the captured errors. The
 * fixture sets a temporary data folder, then creates the manager and the horizon, and undoes this
 * in reverse order.
 */
#include "../Renderer/RendererFixture.h"
#include "TerrainTables.h"

#include "3dengineex/Level/LevelConsole.h"
#include "3dengineex/Level/LevelHorizon.h"
#include "3dengineex/Level/LevelManager.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "enginecore/Misc/Console.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class LevelConsoleTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        SetEngineDataPaths(m_dir.Path().string().c_str());
        CreateLevelManager();
        CreateLevelHorizon();
    }
    void TearDown() override
    {
        DestroyLevelHorizon();
        DestroyLevelManager();
        SetEngineDataPaths("");
        CRendererTest::TearDown();
    }
    static int Run(const char* szLine) { return GetConsole().Execute(szLine, false, false); }

    CTempDir m_dir;
    CErrorCapture m_errors;
};

} // namespace

TEST_F(LevelConsoleTest, HandlersParseTheirArgumentsAndRefuseShortOnes)
{
    EXPECT_EQ(HorizonAddObject("Tree.vdf 1 2"), 0u);
    EXPECT_TRUE(m_errors.Contains("Bad number of arguments for Horizon.AddObject !"));
    // A name longer than the buffer is cut at its width instead of overrunning it.
    const std::string strLong = std::string(600, 'x') + " 1 2 3";
    EXPECT_EQ(HorizonAddObject(strLong.c_str()), 0u);
    // Well-formed arguments whose model cannot be loaded give HORIZON_NO_OBJECT, while arguments
    // that cannot be parsed give 0.
    EXPECT_EQ(HorizonAddObject("Missing.vdf 1 2 3"), HORIZON_NO_OBJECT);

    EXPECT_EQ(HorizonAddPentagram("1 2 3"), 0);
    EXPECT_TRUE(m_errors.Contains("Bad number of arguments for Horizon.AddPentagram !"));
    // Five points of four numbers each; the last is 5 5 9 1, hence the z of 9.
    EXPECT_EQ(HorizonAddPentagram("0 0 0 1 10 0 0 1 0 10 0 1 10 10 0 1 5 5 9 1"), 1);
    EXPECT_FLOAT_EQ(GetLevelHorizon()->m_arrPentagramPoints[4].z, 9.0f);
}

TEST_F(LevelConsoleTest, TheFogCommandsSetTheFogAndLockOutTheGamesOwnChanges)
{
    // Three numbers are not a colour: nothing changes and the fog stays unlocked.
    Run("Level.SetFogColor 0.1 0.2 0.3");
    // This start value must get through, which shows that the refused command did not lock the
    // fog.
    SetLevelFog(5, 6, 1, 0, 0);
    EXPECT_FLOAT_EQ(GetLevelManager()->m_fFogStart, 5.0f);
    Run("Level.SetFog 10 20 0.5 0.25 1");
    const c_LEVEL_MANAGER& manager = *GetLevelManager();
    EXPECT_FLOAT_EQ(manager.m_fFogStart, 10.0f);
    EXPECT_FLOAT_EQ(manager.m_fFogEnd, 20.0f);
    EXPECT_FLOAT_EQ(manager.m_fFogBase, 0.75f);
    EXPECT_EQ(manager.m_bFogEnabled, 1);
    // After an accepted command the same call is ignored: the start stays 10 and does not become
    // 1.
    SetLevelFog(1, 2, 1, 0, 0);
    EXPECT_FLOAT_EQ(manager.m_fFogStart, 10.0f);
}

TEST_F(LevelConsoleTest, StampCommandsAndFileNamesStayInsideTheirBounds)
{
    STestLevelTables tables(4, 4, FlatAltitude);
    const auto pTerrain = tables.Make();
    // Drops errors from setting up the terrain, so the counts below belong to the commands.
    m_errors.Clear();
    // A lone slot number is no request at all; a column outside the terrain changes nothing but is done.
    Run("DBG.AddStamp 3");
    EXPECT_EQ(m_errors.Count(), 0u);
    Run("DBG.SetStamp -1 0 2 0.5");
    EXPECT_EQ(m_errors.Count(), 0u);
    Run("DBG.SetStamp 1 1");
    EXPECT_TRUE(m_errors.Contains("Bad number of arguments for DBG.SetStamp !"));

    // These try to leave the data folder by a leading parent step, an absolute path, a drive
    // letter and parent steps behind backslashes. Each must give an empty path.
    for (const char* szName : {"../secret.hrz", "/etc/passwd", "C:\\x.hrz", "Levels\\..\\..\\up.hrz"}) {
        EXPECT_TRUE(ResolveLevelDataPath(szName).empty()) << szName;
    }
    EXPECT_EQ(ResolveLevelDataPath("Levels\\Demo.hrz"), m_dir.Path().string() + "/Levels/Demo.hrz");
}

TEST_F(LevelConsoleTest, BlendDumpsGoToTheDebugFolderAndMarksToTheFirstTerrain)
{
    STestLevelTables tables(4, 4, FlatAltitude);
    // 4 cells of 4 samples plus the closing edge make 17 a side, the size that appears in the
    // dump's file name.
    tables.arrBlend.assign(17 * 17, 0x01020304u);
    const auto pTerrain = tables.Make();
    m_errors.Clear();
    // Without a debug folder nothing is written, not even into the data folder.
    SetLevelDebugFolder("");
    Run("Level.DumpBlendMaps");
    EXPECT_TRUE(m_errors.Contains("No debug folder for the blend dump !"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "amap_17_17.raw"));
    CTempDir debug;
    SetLevelDebugFolder(debug.Path().string().c_str());
    Run("Level.DumpBlendMaps");
    EXPECT_TRUE(std::filesystem::exists(debug.Path() / "amap_17_17.raw"));
    // The folder setting outlives this test but the temporary folder does not, so it is cleared
    // again.
    SetLevelDebugFolder("");

    m_errors.Clear();
    // The value sets bits 0 and 32, so a parser limited to 32 bits would keep only 1.
    Run("Level.SetOverlayMarks 2 3 0x100000001");
    EXPECT_EQ(pTerrain->GetCellNode(2, 3)->m_nOverlayMarks, 0x100000001ull);
    Run("Level.SetOverlayMarks 2 3");
    EXPECT_TRUE(m_errors.Contains("Wrong params (expected 3 ints) !"));
    EXPECT_EQ(pTerrain->GetCellNode(2, 3)->m_nOverlayMarks, 0x100000001ull);
}

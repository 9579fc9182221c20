/*
 * Parses benchmark command lines, applies the graphics choices and checks which scripts are
 * accepted. The parsing tests work on plain strings, while the graphics test changes the global
 * settings and the registry store and has to put them back.
 */
#include "gamecore/App/Startup/BenchmarkOptions.h"

#include <gtest/gtest.h>

#include <string>

#include "common/TempDir.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryStore.h"

TEST(BenchmarkOptions, ModeReadsOnlyTheNumbersPresentAndNeverPastTheLine)
{
    SBenchmarkMode mode;
    EXPECT_TRUE(ParseBenchmarkMode("-BenchmarkMode 800 600", mode));
    EXPECT_EQ(mode.m_nWidth, 800);
    EXPECT_EQ(mode.m_nHeight, 600);
    // Only two numbers were given, so the detail level must keep the default of a fresh
    // SBenchmarkMode.
    EXPECT_EQ(mode.m_nDetailLevel, SBenchmarkMode().m_nDetailLevel);

    SBenchmarkMode atEnd;
    EXPECT_TRUE(ParseBenchmarkMode("-benchmarkmode", atEnd));  // nothing after the option
    EXPECT_EQ(atEnd.m_nWidth, SBenchmarkMode().m_nWidth);

    // Beyond the first 259 characters nothing is read.
    const std::string strLate = std::string(300, 'x') + " -benchmarkmode 1 2 3 4 5";
    EXPECT_FALSE(ParseBenchmarkMode(strLate.c_str(), atEnd));
}

TEST(BenchmarkOptions, ScriptPathIsBounded)
{
    CSStringA strScript;
    EXPECT_TRUE(ParseBenchmarkScript("-benchmarkscript Scripts\\Campaigns\\Benchmark\\a.zco", strScript));
    // The path comes back in lower case.
    EXPECT_STREQ(strScript, "scripts\\campaigns\\benchmark\\a.zco");
    const std::string strLong = "-benchmarkscript " + std::string(400, 'p');
    // An overlong path is still accepted, but cut to the maximum length.
    EXPECT_TRUE(ParseBenchmarkScript(strLong.c_str(), strScript));
    EXPECT_LE(strScript.GetLength(), MAX_BENCHMARK_LINE);
    // Unlike the mode option, which may stand alone, the script option fails without a value.
    EXPECT_FALSE(ParseBenchmarkScript("-benchmarkscript", strScript));
}

TEST(BenchmarkOptions, TheGraphicsChoicesReachTheSettingsTheDeviceIsMadeWith)
{
    CTempDir dir;
    // The store is shared by the whole process, so it is closed and reopened on a temporary folder
    // before anything is written.
    GetRegistryStore().Close();
    ASSERT_TRUE(GetRegistryStore().Open("", dir.Path().string()));
    // The list contains 4, the type requested below.
    GetGraphicsSettings().m_arrMultisampleFull = {0, 2, 4};
    const CSettings saved = GetCurrentSettings();

    SBenchmarkMode mode;
    mode.m_nDetailLevel = 1;
    mode.m_nMultisampleType = 4;
    ApplyBenchmarkGraphics(mode);
    // The choice is checked where it is stored, in the user's key, and again through the function
    // that reads the setting back.
    uint32_t nStored = 0;
    EXPECT_TRUE(OpenSettingsKey("Graphics").User().ReadDword("MultisampleType", nStored));
    EXPECT_EQ(nStored, 4u);
    EXPECT_EQ(ReadMultisampleSetting(1), 4);
    EXPECT_EQ(GetCurrentSettings().m_nDetailsLevel, 1);

    GetCurrentSettings() = saved;
    GetGraphicsSettings() = SGraphicsSettings();
    GetRegistryStore().Close();
}

TEST(BenchmarkOptions, TheDialogsChoiceMustBeAKnownScriptOfTheBenchmarkFolder)
{
    // The first path lies outside the benchmark folder; the second lies inside it but names no
    // known script. A refused choice must also leave the global script name empty.
    for (const char* szScript : {"Scripts\\Campaigns\\Campaign.zco", "Scripts\\Campaigns\\Benchmark\\Missing.zco"}) {
        EXPECT_FALSE(AcceptBenchmarkConfig(szScript, SBenchmarkMode())) << szScript;
        EXPECT_TRUE(s_strBenchmarkScript.IsEmpty()) << szScript;
    }
    EXPECT_FALSE(AcceptBenchmarkConfig(nullptr, SBenchmarkMode()));
}

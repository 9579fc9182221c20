/*
 * Checks how graphics settings pass between the settings store, the adapter's mode list and the
 * engine's own settings. A test writes a machine hive into a temporary directory, opens the store
 * on it, calls the settings functions and then looks at the shared GetGraphicsSettings() state,
 * the engine's globals or the user key. Opening a store wipes the shared state, so display modes
 * must be enumerated afterwards. Tests that look at engine settings also need InitEngineSettings
 * first and FreeEngineSettings last.
 */
#include "gamecore/Graph/GraphicsSettings.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "3dengineex/Renderer/StencilShadows.h"
#include "common/TempDir.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// One duplicate (800 x 600) and one mode that is too small (320 x 200) shrink these six entries to
// four.
const std::vector<SDisplayMode> STANDARD_MODES = {{640, 480}, {800, 600}, {800, 600}, {320, 200}, {1024, 768},
                                                  {1920, 1080}};

// Accepts 8 as well as 2 and 4 and ignores the flag, so a difference between full-screen and
// windowed results must come from the settings.
bool TwoAndFour(int nType, bool)
{
    return nType == 2 || nType == 4 || nType == 8;
}

class GraphicsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { OpenStore(""); }
    void TearDown() override
    {
        GetRegistryStore().Close();
        GetGraphicsSettings() = SGraphicsSettings();
    }
    // A fresh store; szMachine holds lines of the machine hive's "Graphics" key.
    void OpenStore(const char* szMachine)
    {
        GetRegistryStore().Close();
        // The stream is a temporary, closed at the end of this statement, so the hive is complete
        // on disk before Open reads it. Opening it truncates the file, which drops the machine
        // values of an earlier case.
        std::ofstream(m_dir.Path() / CRegistryStore::MACHINE_HIVE_FILE)
            << "[Software\\Ostrel Works\\Quellmoor\\Graphics]\n" << szMachine;
        GetRegistryStore().Open("", m_dir.Path().string());
        // This replaces m_arrModes too, so modes enumerated before this call are lost. The desktop
        // size has to be set again after it, because windowed modes are checked against it.
        GetGraphicsSettings() = SGraphicsSettings();
        GetGraphicsSettings().m_nDesktopWidth = 1920;
        GetGraphicsSettings().m_nDesktopHeight = 1080;
    }
    uint32_t UserValue(const char* szName)
    {
        // Stays 0xDEAD when the user key lacks the value, which keeps a missing value apart from a
        // stored 0. A value found only in the machine hive counts as missing here.
        uint32_t n = 0xDEAD;
        OpenSettingsKey("Graphics").User().ReadDword(szName, n);
        return n;
    }

    CTempDir m_dir;
};

TEST_F(GraphicsSettingsTest, ModeListKeepsLargeEnoughModesOnceInAdapterOrder)
{
    ASSERT_EQ(EnumerateDisplayModes(STANDARD_MODES, TwoAndFour), 1);
    const auto& arrModes = GetGraphicsSettings().m_arrModes;
    ASSERT_EQ(arrModes.size(), 4u);
    EXPECT_EQ(arrModes[1].m_nWidth, 800);
    EXPECT_EQ(arrModes[3].m_nWidth, 1920);
    EXPECT_EQ(GetMultisampleTypes(1), (std::vector<int>{0, 2, 4, 8}));
    // Windowed multisampling is off unless the settings enable it.
    EXPECT_EQ(GetMultisampleTypes(0), (std::vector<int>{0}));
    // Of the four modes only 640 x 480 and 800 x 600 are narrower than 1024; 1024 x 768 equals the
    // limit's width and is not counted.
    EXPECT_EQ(FilterDisplayModes(0, 1024, 800), 2);
    EXPECT_EQ(FilterDisplayModes(1, 0, 0), 4);
    EXPECT_EQ(EnumerateDisplayModes({{320, 240}}, TwoAndFour), 0);
}

TEST_F(GraphicsSettingsTest, StartModeRoundTripsThroughTheSettingsStore)
{
    EnumerateDisplayModes(STANDARD_MODES, TwoAndFour);
    // Nothing stored: 1024 x 768 full screen, written back.
    ASSERT_EQ(InitVideoMode("", GAME_KIND_NONE), 1);
    EXPECT_EQ(GetGraphicsSettings().m_mode.m_nWidth, 1024);
    EXPECT_EQ(GetGraphicsSettings().m_mode.m_bFullScreen, 1);
    EXPECT_EQ(UserValue("Width"), 1024u);
    EXPECT_EQ(UserValue("FullScreen"), 1u);

    WriteVideoModeSettings(800, 600, 0);
    // Cleared so that the 800 x 600 checked below can only have come from the store.
    GetGraphicsSettings().m_mode = SVideoMode();
    ASSERT_EQ(InitVideoMode("", GAME_KIND_NONE), 1);
    EXPECT_EQ(GetGraphicsSettings().m_mode.m_nWidth, 800);
    EXPECT_EQ(GetGraphicsSettings().m_mode.m_bFullScreen, 0);
    EXPECT_EQ(UserValue("Width"), 800u);

    // Without 1024 x 768 the adapter's first mode is taken.
    EnumerateDisplayModes({{1280, 720}, {1920, 1080}}, TwoAndFour);
    OpenStore("");
    EnumerateDisplayModes({{1280, 720}, {1920, 1080}}, TwoAndFour);
    ASSERT_EQ(InitVideoMode(nullptr, GAME_KIND_NONE), 1);
    EXPECT_EQ(GetGraphicsSettings().m_mode.m_nWidth, 1280);
}

TEST_F(GraphicsSettingsTest, CommandLineOptionsChooseTheMode)
{
    EnumerateDisplayModes(STANDARD_MODES, TwoAndFour);
    // A usable stored mode that no case expects, so a result taken from the store instead of the
    // command line would show.
    WriteVideoModeSettings(1920, 1080, 1);
    const struct {
        const char* szLine;
        int nRead;
        SVideoMode mode;
    } CASES[] = {
        {"-Renderer 800,600,0", 1, {800, 600, 0}},
        {"-game x -renderer=640,480,1 -nosound", 1, {640, 480, 1}},
        // The separator is required; nothing after the option reads nothing (and no stored mode).
        {"-renderer", 0, {}},
        {"-renderer 800,600", 0, {}},
        {"-safemode", 1, {640, 480, 0}},
    };
    for (const auto& c : CASES) {
        // No case expects this mode, so a call that reports success without setting the mode fails
        // the checks.
        GetGraphicsSettings().m_mode = SVideoMode{1, 1, 1};
        EXPECT_EQ(ReadVideoModeSettings(c.szLine, GAME_KIND_NONE), c.nRead) << c.szLine;
        if (c.nRead) {
            EXPECT_EQ(GetGraphicsSettings().m_mode.m_nWidth, c.mode.m_nWidth) << c.szLine;
            EXPECT_EQ(GetGraphicsSettings().m_mode.m_nHeight, c.mode.m_nHeight) << c.szLine;
            EXPECT_EQ(GetGraphicsSettings().m_mode.m_bFullScreen, c.mode.m_bFullScreen) << c.szLine;
        }
    }
    // The settings are not reset between cases, so these two checks see what the last case,
    // -safemode, left behind. Adding a case after it could change them.
    EXPECT_EQ(GetGraphicsSettings().m_nMultisampleOverride, 0);
    EXPECT_EQ(GetGraphicsSettings().m_bSkipMenuScene, 1);
    // A windowed mode as large as the desktop is refused, and start-up falls back.
    ASSERT_EQ(InitVideoMode("-renderer 1920,1080,0", GAME_KIND_NONE), 1);
    // The fallback is the 1024 x 768 default, not the 1920 x 1080 full-screen mode stored above.
    EXPECT_EQ(GetGraphicsSettings().m_mode.m_nWidth, 1024);
    EXPECT_EQ(GetGraphicsSettings().m_mode.m_bFullScreen, 1);
}

TEST_F(GraphicsSettingsTest, SafeModeWithout640x480TakesTheFirstModeWindowed)
{
    EnumerateDisplayModes({{800, 600}, {1024, 768}}, TwoAndFour);
    // The option matches in capitals too. With GAME_KIND_STILL the menu scene is not skipped,
    // unlike the -safemode case with GAME_KIND_NONE.
    ASSERT_EQ(ReadVideoModeSettings("-SAFEMODE", GAME_KIND_STILL), 1);
    EXPECT_EQ(GetGraphicsSettings().m_mode.m_nWidth, 800);
    EXPECT_EQ(GetGraphicsSettings().m_mode.m_bFullScreen, 0);
    EXPECT_EQ(GetGraphicsSettings().m_bSkipMenuScene, 0);
}

TEST_F(GraphicsSettingsTest, MultisampleSettingTakesTheGreatestSupportedTypeNotAboveIt)
{
    // With 0, 2, 4 and 8 available, 7 falls to 4, 1 falls to 0 and 9 falls to 8; a missing value
    // gives 2. Windowed mode stays at 0 until the machine key enables it, as in the third case.
    const struct {
        const char* szMachine;
        int nFull, nWindowed;
    } CASES[] = {
        {"\"MultisampleType\" dword 7\n", 4, 0},
        {"\"MultisampleType\" dword 1\n", 0, 0},
        {"\"MultisampleType\" dword 9\n\"EnableMultisampleInWindowedMode\" dword 1\n", 8, 8},
        {"", 2, 0},
    };
    for (const auto& c : CASES) {
        OpenStore(c.szMachine);
        EnumerateDisplayModes(STANDARD_MODES, TwoAndFour);
        EXPECT_EQ(ReadMultisampleSetting(1), c.nFull) << c.szMachine;
        EXPECT_EQ(ReadMultisampleSetting(0), c.nWindowed) << c.szMachine;
    }
}

// The detail level also picks the particle budget: detail 1 and 2 their presets, any other the third.
TEST_F(GraphicsSettingsTest, ShadowsFollowTheDetailLevelUnlessStored)
{
    InitEngineSettings();
    // Levels 2 and 3 get a particle budget of 3000, level 1 gets 1500, and 0 and 5 get 800. Level
    // 5 shows that the budget is chosen apart from the picture: it has the 2048 shadow map and 512
    // reflection map of level 2 but the budget of level 0.
    const struct {
        const char* szMachine;
        int nDetail, bShadows, nProfile, nParticleBudget, nShadowMap, bCheaperPasses, nReflectionMap;
    } CASES[] = {
        {"\"DSettings\" dword 5\n", 5, 1, 2, 800, 2048, 0, 512},
        {"\"DSettings\" dword 0\n", 0, 0, 0, 800, 128, 0, 256},
        {"\"DSettings\" dword 1\n", 1, 1, 1, 1500, 1024, 0, 256},
        // The software rasteriser's level: the high level's picture with cheaper passes.
        {"\"DSettings\" dword 3\n", 3, 1, 2, 3000, 1024, 1, 256},
        // A value that exists only in the machine key counts (and the level before leaves nothing behind).
        {"\"DSettings\" dword 2\n\"Shadows\" dword 0\n", 2, 0, 2, 3000, 2048, 0, 512},
    };
    for (const auto& c : CASES) {
        OpenStore(c.szMachine);
        ApplyGraphicsSettings(1);
        int nMultisample, bHdr, nDetail, bShadows;
        LoadGraphicsSettings(1, &nMultisample, &bHdr, &nDetail, &bShadows);
        EXPECT_EQ(nDetail, c.nDetail);
        EXPECT_EQ(bShadows, c.bShadows) << c.szMachine;
        EXPECT_EQ(EngineSettings().m_bDynamicShadows, c.bShadows) << c.szMachine;
        EXPECT_EQ(EngineSettings().m_nShaderProfile, c.nProfile) << c.szMachine;
        EXPECT_EQ(ParticleLoad().nBudget, c.nParticleBudget) << c.szMachine;
        EXPECT_EQ(EngineSettings().m_nShadowMapSize, c.nShadowMap) << c.szMachine;
        EXPECT_EQ(EngineSettings().m_bReflectVisibleWaterOnly, c.bCheaperPasses) << c.szMachine;
        EXPECT_EQ(EngineSettings().m_bSoftwareDepthOfField, c.bCheaperPasses) << c.szMachine;
        EXPECT_EQ(EngineSettings().m_arrMapSizes[0], c.nReflectionMap) << c.szMachine;
        // A missing "Shadows" is not written.
        EXPECT_EQ(UserValue("Shadows"), 0xDEADu);
    }
    // TearDown does not reset the particle state, so it is put back here for later tests.
    ParticleLoad() = SParticleLoadState();
    // The arguments follow the order of LoadGraphicsSettings: multisample type, HDR, detail,
    // shadows. The loop has just shown "Shadows" missing from the user key, so the 1 read below
    // comes from this call.
    SaveGraphicsSettings(4, 1, 0, 1);
    EXPECT_EQ(UserValue("MultisampleType"), 4u);
    EXPECT_EQ(UserValue("Shadows"), 1u);
    FreeEngineSettings();
}

// A level the settings do not name follows the render device once it is made: a software rasteriser
// draws the software rasteriser's set and nothing is written; another device the high level, written.
TEST_F(GraphicsSettingsTest, AMissingDetailLevelFollowsTheRenderDevice)
{
    InitEngineSettings();
    const struct {
        const char* szMachine;
        bool bSoftwareRasteriser;
        int nDetail, nShadowMap, bSoftwareDepthOfField;
        uint32_t nWritten;
    } CASES[] = {
        {"", true, 3, 1024, 1, 0xDEAD},
        {"", false, 2, 2048, 0, 2},
        {"\"DSettings\" dword 2\n", true, 2, 2048, 0, 0xDEAD},
        {"\"DSettings\" dword 1\n", true, 1, 1024, 0, 0xDEAD},
    };
    for (const auto& c : CASES) {
        OpenStore(c.szMachine);
        ApplyGraphicsSettings(1);
        // Before the device nothing is written.
        EXPECT_EQ(UserValue("DSettings"), 0xDEADu) << c.szMachine;
        // Has to follow ApplyGraphicsSettings, which reads the stored level. A level named in the
        // machine key wins over the device: 2 stays 2 on a software rasteriser, and the user key
        // stays empty.
        ApplyRenderDeviceDetailLevel(c.bSoftwareRasteriser);
        EXPECT_EQ(EngineSettings().m_nShadowMapSize, c.nShadowMap) << c.szMachine << c.bSoftwareRasteriser;
        EXPECT_EQ(EngineSettings().m_bSoftwareDepthOfField, c.bSoftwareDepthOfField) << c.szMachine;
        EXPECT_EQ(EngineSettings().m_bDynamicShadows, 1) << c.szMachine;
        EXPECT_EQ(UserValue("DSettings"), c.nWritten) << c.szMachine << c.bSoftwareRasteriser;
        // A later device (a restart) reads the same level at once.
        int nMultisample, bHdr, nDetail, bShadows;
        // In the first case 3 comes back although the store holds no level, so the choice is
        // remembered outside the store.
        LoadGraphicsSettings(1, &nMultisample, &bHdr, &nDetail, &bShadows);
        EXPECT_EQ(nDetail, c.nDetail) << c.szMachine << c.bSoftwareRasteriser;
    }
    ParticleLoad() = SParticleLoadState();
    FreeEngineSettings();
}

// "HighQualityShadows" switches the engine's high-quality shadows on; a zero value later in the same run
// does not switch them off again.
TEST_F(GraphicsSettingsTest, HighQualityShadowsOnlySwitchOn)
{
    InitEngineSettings();
    // This engine global outlives the fixture, so its value is kept and put back at the end.
    const int nSaved = s_bHighQualityShadows;
    s_bHighQualityShadows = 0;
    // The order of the entries matters: the third repeats the first but expects 1, because
    // OpenStore does not clear the flag set by the second.
    for (const auto& [szMachine, bExpected] : {std::pair<const char*, int>{"\"HighQualityShadows\" dword 0\n", 0},
                                               {"\"HighQualityShadows\" dword 1\n", 1},
                                               {"\"HighQualityShadows\" dword 0\n", 1}}) {
        OpenStore(szMachine);
        int nMultisample, bHdr, nDetail, bShadows;
        LoadGraphicsSettings(1, &nMultisample, &bHdr, &nDetail, &bShadows);
        EXPECT_EQ(s_bHighQualityShadows, bExpected) << szMachine;
    }
    s_bHighQualityShadows = nSaved;
    FreeEngineSettings();
}

} // namespace

/*
 * These tests follow a settings record through storing, applying, console editing and resetting. A
 * recording target takes the place of the engine and turns each call into a line of text, so a
 * test can compare what was driven, and in what order, with plain strings. The current settings,
 * the profile session and the target are global, so the fixture resets them on both sides of each
 * test. The storage and script tests work on the file system and settings store that the base
 * fixture prepares.
 */
#include "gamecore/App/Startup/Settings.h"

#include "common/ErrorCapture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Saves/PlayerProfiles.h"
#include "gamecore/Session/SettingsKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Records what applied settings drive.
class CRecordingTarget : public CSettingsTarget {
public:
    // Only the red value is recorded; a wrong green or blue value would not be noticed here.
    void SetGamma(float fRed, float, float) override { m_arrCalls.push_back("gamma " + std::to_string(fRed)); }
    void SetViewDistance(float fFar, float fNear, float fBeyond) override
    {
        // The casts cut off fractions, so the expected strings hold whole numbers, and a
        // difference of less than one unit can go unseen.
        m_arrCalls.push_back("view " + std::to_string(int(fFar)) + " " + std::to_string(int(fNear)) + " " +
                             std::to_string(int(fBeyond)));
    }
    void SetDetailDistance(float fStart, float fEnd) override
    {
        m_arrCalls.push_back("detail " + std::to_string(int(fStart)) + " " + std::to_string(int(fEnd)));
    }
    void SetSoundVolume(int nCategory, int nVolume) override
    {
        m_arrCalls.push_back("volume " + std::to_string(nCategory) + " " + std::to_string(nVolume));
    }
    void SetVoiceVolume(int nVolume) override { m_arrCalls.push_back("voice " + std::to_string(nVolume)); }
    // The message is stored without a prefix, so expected messages are compared exactly as the
    // engine would print them.
    void PrintEngineMessage(const char* szText) override { m_arrCalls.push_back(szText); }
    // Matches a whole recorded line and ignores its position and how often it occurs. Where order
    // or extra calls matter, compare m_arrCalls itself.
    bool Called(const std::string& strCall) const
    {
        for (const std::string& str : m_arrCalls) {
            if (str == strCall)
                return true;
        }
        return false;
    }

    std::vector<std::string> m_arrCalls;
};

class Settings : public CVfsTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the resets in between run while
        // its environment exists.
        CVfsTest::SetUp();
        CMouseKbd::ResetState();
        ResetProfileSession();
        GetCurrentSettings() = CSettings();
        SetSettingsTarget(&m_target);
    }
    void TearDown() override
    {
        // The target is detached before the fixture goes away, because the global would otherwise
        // keep pointing at the destroyed m_target.
        SetSettingsTarget(nullptr);
        ResetProfileSession();
        GetCurrentSettings() = CSettings();
        CVfsTest::TearDown();
    }

    CRecordingTarget m_target;
};

TEST_F(Settings, GraphicsPartIsStoredPerMachineAtItsOffsets)
{
    CSettings settings;
    // Nothing has been stored yet, so the read reports false and the stored details level falls
    // back to 2.
    EXPECT_FALSE(ReadCommonGraphicsOptions(settings));
    EXPECT_EQ(GetStoredDetailsLevel(), 2);

    settings.m_fGammaTotal = 1.25f;
    settings.m_nDetailsLevel = 1;
    settings.m_fViewDistance = 0.5f;
    settings.m_nRenderSwitchC = 7;
    ASSERT_TRUE(WriteCommonGraphicsOptions(settings));
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(OpenSettingsKey("Graphics").ReadBinary("CommonGraphicsOptions", arrBytes));
    // The stored value is a fixed layout of 96 bytes: gamma as a float at offset 4, the details
    // level at 8 and m_nRenderSwitchC at 44. Moving a field would make values that are already
    // stored read back wrongly, and these checks catch that.
    ASSERT_EQ(arrBytes.size(), 96u);
    float fGamma = 0;
    // Copying the four bytes avoids reading a float through a byte pointer, which the language's
    // aliasing and alignment rules do not allow.
    std::memcpy(&fGamma, &arrBytes[4], 4);
    EXPECT_EQ(fGamma, 1.25f);
    EXPECT_EQ(arrBytes[8], 1);
    EXPECT_EQ(arrBytes[44], 7);
    EXPECT_EQ(GetStoredDetailsLevel(), 1);

    CSettings readBack;
    EXPECT_TRUE(ReadCommonGraphicsOptions(readBack));
    EXPECT_EQ(readBack.m_fViewDistance, 0.5f);

    // A value of the wrong size gives the defaults.
    OpenSettingsKey("Graphics").WriteBinary("CommonGraphicsOptions", arrBytes.data(), 95);
    // One byte short of 96 is enough to reject the whole value. readBack held gamma 1.25 and
    // switch 7 from the good read, so the 1.0 and 0 below show that a failed read overwrites the
    // record with defaults and does not leave it as it was.
    EXPECT_FALSE(ReadCommonGraphicsOptions(readBack));
    EXPECT_EQ(readBack.m_fGammaTotal, 1.0f);
    EXPECT_EQ(readBack.m_nRenderSwitchC, 0);
}

TEST_F(Settings, ApplyDrivesTheEngineWithDerivedValues)
{
    CSettings settings;
    settings.m_fViewDistance = 1.0f;
    settings.m_fDetailDistance = 2.0f;
    // Volumes run from 0 to 256, so this one is above the range and the next below it. They are
    // expected to reach the target as 256 and 0, with a message that names the category and the
    // rejected value.
    settings.m_arrVolumes[SOUND_VOLUME_GENERIC] = 300;
    settings.m_arrVolumes[SOUND_VOLUME_FX] = -5;
    settings.m_fMouseSensitivity = 2.5f;
    // A list of ten entries gives the repair something to do; the validity check at the end of the
    // test looks at the result in the current settings.
    settings.m_arrKeyBinding.SetSize(10);
    // With false the record is applied without regard to what is current. The generic volume
    // drives two calls, category 0 and the voice volume, both with the clamped 256.
    ApplySettings(settings, false);
    EXPECT_TRUE(m_target.Called("view 1300 1125 1400"));
    EXPECT_TRUE(m_target.Called("detail 500 700"));
    EXPECT_TRUE(m_target.Called("volume 0 256"));
    EXPECT_TRUE(m_target.Called("voice 256"));
    EXPECT_TRUE(m_target.Called("volume 2 0"));
    EXPECT_TRUE(m_target.Called("Wrong sound volume [0 300]"));
    EXPECT_EQ(CMouseKbd::s_fMouseSensitivity, 2.5f);

    // Only what changed is applied, and the record becomes current with repaired key lists.
    m_target.m_arrCalls.clear();
    settings.m_fDetailDistance = 0.0f;
    ApplySettings(settings, true);
    // The whole list is compared, so order counts and an extra call fails the test. A detail
    // distance of 0 gives 150 and 210, where 2 gave 500 and 700. The local record still holds 300
    // and -5, so both are reported again, yet only category 2 is sent on; no gamma, view or voice
    // call may appear.
    EXPECT_EQ(m_target.m_arrCalls, (std::vector<std::string>{"detail 150 210", "Wrong sound volume [0 300]",
                                                             "Wrong sound volume [2 -5]", "volume 2 0"}));
    EXPECT_TRUE(IsKeyBindingListValid(GetCurrentSettings().m_arrKeyBinding));
    // The current settings keep the clamped volume, not the 300 that was passed in.
    EXPECT_EQ(GetCurrentSettings().m_arrVolumes[SOUND_VOLUME_GENERIC], 256);
}

TEST_F(Settings, ConsoleCommandSetsFieldsAndKeys)
{
    struct Case {
        const char* szLine;
        const char* szField;
        float fExpected;
    };
    // The rows run in order on the same current settings. The last one relies on this: an unknown
    // name must change nothing, so autosave is still the 0 set two rows earlier.
    const Case cases[] = {
        {"GammaTotal 1.5", "gamma", 1.5f},
        {"autosave 0", "autosave", 0},
        {"MusicVolume 77", "music", 77},
        {"Unknown 5", "autosave", 0},
    };
    CSettings& current = GetCurrentSettings();
    for (const Case& c : cases) {
        SettingsConsoleCommand(c.szLine);
        const std::string strField = c.szField;
        // A field name other than gamma or music reads the autosave value, so a row for another
        // setting needs its own branch here.
        const float fValue = strField == "gamma" ? current.m_fGammaTotal
                             : strField == "music" ? float(current.m_arrVolumes[SOUND_VOLUME_MUSIC])
                                                   : float(current.m_nAutoSave);
        EXPECT_EQ(fValue, c.fExpected) << c.szLine;
    }

    // Key 256 is refused and the whole command has no effect on the key: action 3 keeps 209.
    SettingsConsoleCommand("KeyBinding 3 256 0");
    EXPECT_EQ(current.m_arrKeyBinding[3].m_nKey, 209) << "key out of range";
    SettingsConsoleCommand("AltKeyBinding 3 512 0");
    EXPECT_EQ(current.m_arrAltKeyBinding[3].m_nKey, 0) << "mouse buttons cannot be set";
    // Action 53 is given key 59 with modifier 56 first, then action 3 asks for the same pair. The
    // checks show that a pair already in use does not stop the second binding.
    SettingsConsoleCommand("KeyBinding 53 59 56");
    SettingsConsoleCommand("KeyBinding 3 59 56");
    EXPECT_EQ(current.m_arrKeyBinding[3].m_nKey, 59);
    EXPECT_EQ(current.m_arrKeyBinding[3].m_nModifier, 56);
}

TEST_F(Settings, PlayerScriptMaySetOnlyTheGroupsBeingReset)
{
    // The script tries to set one control option and two graphics options. Each ResetSettings call
    // below opens a different group, so the same three lines have different effects.
    WriteHostFile("data/Players/player_init.con",
                  "Settings.Set AutoSave 0\nSettings.Set GammaTotal 2\nSettings.Set DetailsLevel 7\n");
    Mount(Vfs("data"));
    CSettings settings;
    // Gamma starts at a known 1, so if the script's 2 got through, the check after the first reset
    // would show it.
    settings.m_fGammaTotal = 1.0f;
    ResetSettings(settings, false, true, false, false, false);
    EXPECT_EQ(settings.m_nAutoSave, 0) << "controls were reset, so the script may set them";
    EXPECT_EQ(settings.m_fGammaTotal, 1.0f) << "graphics were not reset";
    // The limit lasts only for the reset. Afterwards all groups are open again, so later
    // Settings.Set commands are not held to the groups of the last reset.
    EXPECT_EQ(GetOpenSettingsGroups(), SETTINGS_GROUP_ALL);

    // Now the graphics group is the one being reset, so the script's gamma of 2 is let through.
    // Its details level of 7 is let through as well, but ends up as 2.
    ResetSettings(settings, true, false, false, false, false);
    EXPECT_EQ(settings.m_fGammaTotal, 2.0f);
    EXPECT_EQ(settings.m_nDetailsLevel, 2) << "clamped after the script";
}

} // namespace

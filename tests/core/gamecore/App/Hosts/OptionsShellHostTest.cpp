/*
 * Checks the options host through three things: the calls a recording settings target receives,
 * the settings record it edits, and the global engine, sound and network voice values. The fixture
 * installs the recorder before each test and uninstalls it afterwards; a test that needs real
 * effects calls the engine target directly or installs it instead. Engine settings are shared by
 * the whole process, so tests that write them take a copy first and put it back as their last
 * step.
 */
#include "gamecore/App/Hosts/OptionsShellHost.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "core/gamecore/App/ProfileFixture.h"
#include "gamecore/App/Game/WorldConfig.h"
#include "gamecore/App/Input/KeyBindings.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/App/Startup/EngineSettingsTarget.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Sound/SoundEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Records what the options drive through the settings target.
class COptionsRecordingTarget : public CSettingsTarget {
public:
    // Keeps the red value alone. std::to_string prints a float with six decimals, so 2.0f is
    // recorded as "gamma 2.000000" and expectations must spell it that way.
    void SetGamma(float fRed, float, float) override { m_arrCalls.push_back("gamma " + std::to_string(fRed)); }
    void SetRendererDetail(bool bOn, float fFactorA, float) override
    {
        m_arrCalls.push_back("hdr " + std::to_string(int(bOn)) + " " + std::to_string(fFactorA));
    }
    void SetQualityLevel(int nLevel) override { m_arrCalls.push_back("quality " + std::to_string(nLevel)); }
    void SetSoundVolume(int nCategory, int nVolume) override
    {
        m_arrCalls.push_back("volume " + std::to_string(nCategory) + " " + std::to_string(nVolume));
    }
    // Compares whole texts, at any position in the list: it shows that a call was made, not when
    // or how often.
    bool Called(const std::string& strCall) const
    {
        return std::find(m_arrCalls.begin(), m_arrCalls.end(), strCall) != m_arrCalls.end();
    }

    std::vector<std::string> m_arrCalls;
};

class OptionsShellHost : public CProfileTest {
protected:
    void SetUp() override
    {
        CProfileTest::SetUp();
        SetSettingsTarget(&m_target);
    }
    // The target goes out first: m_target dies with the fixture, and a pointer left installed
    // would dangle.
    void TearDown() override
    {
        SetSettingsTarget(nullptr);
        CProfileTest::TearDown();
    }

    COptionsRecordingTarget m_target;
    COptionsShellHost m_host;
};

TEST_F(OptionsShellHost, ApplyingDrivesTheTargetAndMakesTheRecordCurrent)
{
    // A copy, so the edits stay local until ApplyOptions takes them over.
    CSettings settings = GetCurrentSettings();
    settings.m_fGammaTotal = 2.0f;
    settings.m_arrVolumes[SOUND_VOLUME_MUSIC] = 40;
    settings.m_nAutoSaveMin = 9;
    m_host.ApplyOptions(settings);
    EXPECT_TRUE(m_target.Called("gamma 2.000000"));
    EXPECT_TRUE(m_target.Called("volume 1 40"));
    // Only what changed is applied.
    EXPECT_FALSE(m_target.Called("volume 0 256"));
    EXPECT_FLOAT_EQ(GetCurrentSettings().m_fGammaTotal, 2.0f);
    EXPECT_EQ(GetCurrentSettings().m_nAutoSaveMin, 9);

    // Emptied because the comparison below covers the full list in order and must see the preview
    // calls alone.
    m_target.m_arrCalls.clear();
    m_host.PreviewGamma(0.5f);
    // Mode 3 reaches the target as HDR on with factor 0.3.
    m_host.PreviewHdrMode(3);
    m_host.PreviewVolume(0, 12);
    m_host.PreviewQualityLevel(1);
    EXPECT_EQ(m_target.m_arrCalls, (std::vector<std::string>{"gamma 0.500000", "hdr 1 0.300000", "volume 0 12", "quality 1"}));
}

TEST_F(OptionsShellHost, DefaultsResetOneGroupAndTheGraphicsComeFromTheBuiltInValues)
{
    // Gamma has three possible sources here: 2.5 on disk, 3.0 in the edited record and 1.0 built
    // in. A result of 1.0 shows that neither of the others was used.
    CSettings stored;
    stored.m_fGammaTotal = 2.5f;
    ASSERT_TRUE(WriteCommonGraphicsOptions(stored));
    CSettings settings = GetCurrentSettings();
    settings.m_fGammaTotal = 3.0f;
    settings.m_nQualityLevel = 0;
    settings.m_arrVolumes[SOUND_VOLUME_GENERIC] = 10;
    settings.m_nAutoSaveMin = 20;

    m_host.ResetOptionsGroup(settings, OPTIONS_GROUP_GRAPHICS);
    EXPECT_FLOAT_EQ(settings.m_fGammaTotal, 1.0f);
    EXPECT_EQ(settings.m_nQualityLevel, 4);
    EXPECT_EQ(settings.m_arrVolumes[SOUND_VOLUME_GENERIC], 10);
    EXPECT_EQ(settings.m_nAutoSaveMin, 20);

    // Auto-save falls from 20 to 5, while the volume keeps its 10 through both resets because it
    // belongs to neither group.
    m_host.ResetOptionsGroup(settings, OPTIONS_GROUP_INTERFACE);
    EXPECT_EQ(settings.m_nAutoSaveMin, 5);
    EXPECT_EQ(settings.m_arrVolumes[SOUND_VOLUME_GENERIC], 10);
}

TEST_F(OptionsShellHost, TheEngineTargetSetsTheEngineAndSoundValues)
{
    const SEngineSettings savedEngine = EngineSettings();
    const int nSavedMusic = XACT::GetCategoryVolume(1);
    CEngineSettingsTarget& target = EngineSettingsTarget();

    // Both factors are equal, so the two checks below show that each tone array is written, not
    // which factor goes to which.
    target.SetRendererDetail(true, 0.7f, 0.7f);
    EXPECT_EQ(EngineSettings().m_bHdr, 1);
    EXPECT_FLOAT_EQ(EngineSettings().m_arrHdrToneValues[4], 0.7f);
    EXPECT_FLOAT_EQ(EngineSettings().m_arrStandardToneValues[4], 0.7f);
    target.SetRendererDetail(false, 0.0f, 0.0f);
    EXPECT_EQ(EngineSettings().m_bHdr, 0);
    target.SetDetailDistance(150.0f, 210.0f);
    EXPECT_FLOAT_EQ(EngineSettings().m_fDetailFadeStart, 150.0f);
    EXPECT_FLOAT_EQ(EngineSettings().m_fDetailFadeEnd, 210.0f);
    target.SetSoundVolume(1, 40);
    EXPECT_EQ(XACT::GetCategoryVolume(1), 40);
    // Other players' voices follow the master volume, clamped, also in a session made later.
    for (const auto& [nSet, nKept] : {std::pair{64, 64}, std::pair{300, SOUND_VOLUME_MAX}, std::pair{-1, 0}}) {
        target.SetVoiceVolume(nSet);
        EXPECT_EQ(GetNetworkVoiceVolume(), nKept) << nSet;
    }
    // Leaves the voice volume at its maximum instead of the 0 from the last row.
    target.SetVoiceVolume(SOUND_VOLUME_MAX);
    // The table holds one default per category, in index order; a sixth category needs a sixth
    // entry, or the index runs past the end.
    for (int i = 0; i < SOUND_VOLUME_COUNT; ++i)
        EXPECT_EQ(target.GetDefaultSoundVolume(i), (std::vector<int>{255, 128, 255, 255, 200})[size_t(i)]);

    // The volume comes first and the category second here, the reverse of SetSoundVolume on the
    // target.
    XACT::SetCategoryVolume(nSavedMusic, 1);
    EngineSettings() = savedEngine;
}

TEST_F(OptionsShellHost, AViewDistanceChosenDuringAScriptsOverrideTakesEffectWhenItEnds)
{
    const SEngineSettings savedEngine = EngineSettings();
    // Replaces the recorder for this test, since the distances are read from the engine itself;
    // TearDown uninstalls either one.
    SetSettingsTarget(&EngineSettingsTarget());
    m_host.PreviewViewDistance(1.0f);
    EXPECT_FLOAT_EQ(EngineSettings().m_fViewDistance, 1300.0f);

    SetViewDistancePercent(50);
    EXPECT_FLOAT_EQ(EngineSettings().m_fViewDistanceOption, 0.5f);
    // The choice made under the override is remembered, not dropped: the option stays at 0.5 now
    // and becomes 0.25 once the override is lifted.
    m_host.PreviewViewDistance(0.25f);
    EXPECT_FLOAT_EQ(EngineSettings().m_fViewDistanceOption, 0.5f) << "the script's distance holds";
    SetViewDistancePercent(VIEW_DISTANCE_NO_OVERRIDE);
    EXPECT_FLOAT_EQ(EngineSettings().m_fViewDistanceOption, 0.25f);
    // The two checked points, 1.0 giving 1300 and 0.25 giving 850, both fit 700 + 600 * option.
    EXPECT_FLOAT_EQ(EngineSettings().m_fViewDistance, 850.0f);
    EngineSettings() = savedEngine;
}

TEST_F(OptionsShellHost, TheKeyCaptureReadsTheInputLayersLastKey)
{
    m_host.SetLastKeyCode(513);
    EXPECT_EQ(m_host.GetLastKeyCode(), 513);
    EXPECT_EQ(CMouseKbd::s_nLastKeyCode, 513);
    EXPECT_STREQ(m_host.GetActionTextKey(0), GetShortcutAction(0).m_szTextKey);
    // The count is one past the last valid index and yields an empty text, not a null pointer.
    EXPECT_STREQ(m_host.GetActionTextKey(SHORTCUT_ACTION_COUNT), "");
    EXPECT_TRUE(m_host.FormatBindingText(0, SOptionsBinding{}).IsEmpty());
}

} // namespace

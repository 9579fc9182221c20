/*
 * Checks how options turn into the distances, quality levels and paths of the shared
 * EngineSettings. The setters store what follows directly from an option, while
 * UpdateEngineSettings works out the dependent distances, so tests that write a field call it
 * before reading those. The fixture initialises and frees the settings around each test.
 */
#include "3dengineex/D3DInterface/EngineSettings.h"

#include "3dengineex/D3DInterface/EngineMessages.h"
#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CEngineSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { InitEngineSettings(); }
    void TearDown() override { FreeEngineSettings(); }
};

TEST_F(CEngineSettingsTest, ViewDistanceOptionAndItsClamp)
{
    // The range is 700 + 600 x option, with negative options held at 0: option 1 gives 1300.
    // Fading starts 175 before the range and ends 100 after it.
    const struct {
        float fOption, fRange, fFadeStart, fFadeEnd;
    } arrCases[] = {{-2.0f, 700, 525, 800}, {1.0f, 1300, 1125, 1400}, {3.0f, 2500, 2325, 2600}};
    for (const auto& c : arrCases) {
        SetViewDistance(c.fOption);
        EXPECT_FLOAT_EQ(EngineSettings().m_fViewDistance, c.fRange);
        EXPECT_FLOAT_EQ(EngineSettings().m_fViewFadeStart, c.fFadeStart);
        EXPECT_FLOAT_EQ(EngineSettings().m_fViewFadeEnd, c.fFadeEnd);
    }
    SetViewDistance(4.0f);
    UpdateEngineSettings();
    // Option 4 would give 3100, but the range stops at 2500; the far detail distance is half of
    // it.
    EXPECT_FLOAT_EQ(EngineSettings().m_fViewDistance, 2500.0f);
    EXPECT_FLOAT_EQ(EngineSettings().m_fFarDetailDistance, 1250.0f);
}

TEST_F(CEngineSettingsTest, DetailDistanceAndQualityLevels)
{
    SetDetailDistance(2.0f);
    EXPECT_FLOAT_EQ(EngineSettings().m_fDetailFadeStart, 500.0f);
    EXPECT_FLOAT_EQ(EngineSettings().m_fDetailFadeEnd, 700.0f);
    SetDetailDistance(0.0f);
    EXPECT_FLOAT_EQ(EngineSettings().m_fDetailFadeStart, 150.0f);
    EXPECT_FLOAT_EQ(EngineSettings().m_fDetailFadeEnd, 210.0f);

    s_bEngineMessages = 1;
    ClearEngineMessages();
    // The stored quality runs against the level, as 4 minus the level held to 0..4: -3 gives 4 and
    // 7 gives 0.
    SetQualityLevel(-3);
    EXPECT_EQ(EngineSettings().m_nBaseQuality, 4);
    EXPECT_EQ(EngineSettings().m_nBumpQuality, 4);
    EXPECT_EQ(EngineSettings().m_nTerraQuality, 4);
    EXPECT_EQ(GetEngineMessageCount(), 3);
    // The three messages came from three changed qualities; repeating the level changes none and
    // prints nothing.
    SetQualityLevel(-3);
    EXPECT_EQ(GetEngineMessageCount(), 3);
    SetQualityLevel(7);
    EXPECT_EQ(EngineSettings().m_nBaseQuality, 0);
    EXPECT_EQ(EngineSettings().m_bTexturesNeedReload, 1);
    EngineSettings().m_bTexturesNeedReload = 0;
    s_bEngineMessages = 0;
}

TEST_F(CEngineSettingsTest, DerivedDistancesAndMargins)
{
    EngineSettings().m_fViewDistance = 1200.0f;
    EngineSettings().m_fDistantLandRange = 800.0f;
    UpdateEngineSettings();
    // Near detail is a quarter of the 1200 range, and this scaled distance three quarters.
    EXPECT_FLOAT_EQ(EngineSettings().m_fNearDetailDistance, 300.0f);
    EXPECT_FLOAT_EQ(EngineSettings().m_arrScaledDistances[2], 900.0f);
    // Distant land gets its range less the view distance: 800 - 1200 is negative and is held at 1,
    // while 4000 - 1200 gives 2800.
    EXPECT_FLOAT_EQ(EngineSettings().m_fDistantLandDistance, 1.0f);
    EXPECT_NEAR(EngineSettings().m_fVisibilityMargin, 731.37f, 0.05f);
    EXPECT_NEAR(EngineSettings().m_fTerrainMargin, 313.44f, 0.05f);
    EngineSettings().m_fDistantLandRange = 4000.0f;
    UpdateEngineSettings();
    EXPECT_FLOAT_EQ(EngineSettings().m_fDistantLandDistance, 2800.0f);
}

TEST_F(CEngineSettingsTest, PresetsAndBaseOrientation)
{
    ApplyQualityPresetLow();
    EXPECT_EQ(EngineSettings().m_nShadowMapSize, 128);
    EXPECT_EQ(EngineSettings().m_arrReducedBufferSize[0], 320);
    EXPECT_EQ(EngineSettings().m_nBaseQuality, 1);
    ApplyQualityPresetHigh();
    EXPECT_EQ(EngineSettings().m_nShadowMapSize, 2048);
    EXPECT_EQ(EngineSettings().m_arrReducedBufferSize[0], 320); // High leaves it alone
    EXPECT_EQ(EngineSettings().m_nShaderProfile, 2);
    // A point (x, y, z) becomes (-x, z, y).
    EXPECT_NEAR(EngineSettings().m_arrBaseOrientation[0][0], -1.0f, 1e-6f);
    // The two ones mirror each other across the diagonal, so the swap of y and z reads the same by
    // rows or columns.
    EXPECT_NEAR(EngineSettings().m_arrBaseOrientation[1][2], 1.0f, 1e-6f);
    EXPECT_NEAR(EngineSettings().m_arrBaseOrientation[2][1], 1.0f, 1e-6f);
}

TEST_F(CEngineSettingsTest, DataPaths)
{
    CErrorCapture errors;
    SetEngineDataPaths("/data");
    char szPath[DATA_PATH_MAX] = "unchanged";
    BuildDataPath("sub/", "a.dds", DATA_TEXTURES, szPath);
    EXPECT_STREQ(szPath, "/data/textures/sub/a.dds");
    // A path with a drive is taken as it stands, whatever the data kind.
    BuildDataPath(nullptr, "C:\\x.dds", DATA_MUSIC, szPath);
    EXPECT_STREQ(szPath, "C:\\x.dds");
    std::strcpy(szPath, "unchanged");
    // 11 is not a known kind: the call reports once and leaves the buffer alone, which the
    // refilled text shows.
    BuildDataPath(nullptr, "a.dds", 11, szPath);
    EXPECT_STREQ(szPath, "unchanged");
    EXPECT_EQ(errors.Count(), 1u);
    BuildDataPath(nullptr, "m.xwb", DATA_SOUND_BANKS, szPath);
    EXPECT_STREQ(szPath, "/data/XACT/Win/m.xwb");
}

} // namespace

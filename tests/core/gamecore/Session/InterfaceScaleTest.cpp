/*
 * Checks how the interface scale is worked out from the screen size and the settings, then how it
 * is kept and applied. The first two tests call pure functions with tables of cases. The other two
 * go through process-wide state, the current scale and the registry store, so they put it back or
 * close it at their end.
 */
#include "gamecore/Session/InterfaceScale.h"

#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "common/TempDir.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

namespace {

TEST(InterfaceScale, TheScaleRuleFollowsTheScreenTheCapAndForcedValues)
{
    // The base is 1024 x 768. A cap of 1600 allows 1600 / 1024 = 1.5625, while a cap of 500 counts
    // as 640 and gives 0.625. Forced values replace the screen only as a pair: 1280 with 960 gives
    // 1.25, 1280 with 0 is ignored. The smaller axis ratio decides, and an empty screen gives 1.
    const struct {
        int nWidth, nHeight;
        SInterfaceScaleSettings settings;
        float sx, sy;
    } CASES[] = {
        {1280, 1024, {}, 1.0f, 1.0f},
        {1600, 1200, {1600, 0, 0}, 1.5625f, 1.5625f},
        {1600, 1200, {500, 0, 0}, 0.625f, 0.625f},
        {800, 600, {}, 600.0f / 768.0f, 600.0f / 768.0f},
        {640, 480, {1280, 1280, 960}, 1.25f, 1.25f},
        {640, 480, {1024, 1280, 0}, 0.625f, 0.625f},
        {600, 1024, {}, 600.0f / 1024.0f, 600.0f / 1024.0f},
        {0, 0, {}, 1.0f, 1.0f},
    };
    for (const auto& c : CASES) {
        float sx = 0, sy = 0;
        ComputeInterfaceScale(c.nWidth, c.nHeight, c.settings, sx, sy);
        EXPECT_FLOAT_EQ(sx, c.sx) << c.nWidth << "x" << c.nHeight << " max " << c.settings.nMaxInterfaceWidth;
        EXPECT_FLOAT_EQ(sy, c.sy) << c.nWidth << "x" << c.nHeight << " max " << c.settings.nMaxInterfaceWidth;
    }
}

TEST(InterfaceScale, RoundingTakesHalvesAwayFromZero)
{
    // 2.5 becomes 3 and -2.5 becomes -3, while -2.4 becomes -2.
    const struct {
        int nValue;
        float fFactor;
        int nResult;
    } CASES[] = {{5, 0.5f, 3}, {-5, 0.5f, -3}, {-24, 0.1f, -2}, {0, 1.3f, 0}, {8, 1.25f, 10}, {1, 1.25f, 1}, {3, 0.5f, 2}};
    for (const auto& c : CASES)
        EXPECT_EQ(RoundInterfaceScaled(c.nValue, c.fFactor), c.nResult) << c.nValue << " x " << c.fFactor;
}

TEST(InterfaceScale, SettingTheScaleFixesTheFactorAndTheParticleScale)
{
    SetInterfaceScale(1.25f, 1.0f);
    EXPECT_FLOAT_EQ(GetInterfaceFactor(), 1.25f);
    EXPECT_EQ(ScaleToScreenX(8), 10);
    EXPECT_EQ(ScaleToScreenY(8), 8);
    EXPECT_EQ(ScaleToInterface(8), 10);
    float sx = 0, sy = 0;
    GetInterfaceParticleScale(sx, sy);
    EXPECT_FLOAT_EQ(sx, 1.25f);
    EXPECT_FLOAT_EQ(sy, 1.0f);
    // The common factor does not drop below 1, although the axes are set to 0.75.
    SetInterfaceScale(0.75f, 0.75f);
    EXPECT_FLOAT_EQ(GetInterfaceFactor(), 1.0f);
    // The scale outlives the test, so it goes back to 1 for those that run later.
    SetInterfaceScale(1.0f, 1.0f);
}

TEST(InterfaceScale, StoredSettingsAreReadAndMissingOnesWrittenWithTheirDefaults)
{
    CTempDir dir;
    GetRegistryStore().Close();
    GetRegistryStore().Open("", dir.Path().string());
    OpenSettingsKey("Interface").WriteDword("MaxInterfaceWidth", 1600);
    float sx = 0, sy = 0;
    LoadInterfaceScaling(1600, 1200, sx, sy);
    EXPECT_FLOAT_EQ(sx, 1.5625f);
    // Starts at a value that is not the default, so the 0 must come from the store.
    uint32_t nForced = 99;
    EXPECT_TRUE(OpenSettingsKey("Interface").User().ReadDword("ForceScaleX", nForced));
    EXPECT_EQ(nForced, 0u);
    GetRegistryStore().Close();
}

} // namespace

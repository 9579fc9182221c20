/*
 * Checks how the time of day becomes sun angles, day amount, sky, fog, rain and wind. The first
 * tests call the pure curve functions; the fixture's tests fill the host's day-state sources, run
 * ApplySkyBoxDayState and UpdateDayState, and read the results back from the level manager, the
 * sky box and the last frame record. A day is measured both in ticks and on a scale of 256 steps,
 * and several expected values depend on the rounding between the two.
 */
#include "gamecore/Graph/DayState.h"

#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "common/ErrorCapture.h"
#include "core/3dengineex/D3DInterface/NullInterfaceFixture.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Graph/InterpDayState.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "PresentationTestHost.h"

#include <cmath>
#include <vector>

namespace {

// The start-up day cycle: 108000 ticks, dawn at 60 and dusk at 205 of 256.
constexpr int32_t DAY = 108000;
// Integer division drops the fraction: dawn is 25312 instead of 25312.5. Turned back, 25312 * 256
// / 108000 is 59.998, which truncates to 59. Dusk goes the same way, from 205 to 204.
constexpr int32_t DAWN_TICK = DAY * 60 / 256;
constexpr int32_t DUSK_TICK = DAY * 205 / 256;

// Rounds to the nearest tick, so the time read back is off by far less than the 0.01 that the noon
// test allows.
int32_t TickOf(float fTime)
{
    return int32_t(std::lround(double(fTime) * DAY / 256.0));
}

// Day and night share one shape: the azimuth runs from 64 over 128 steps and the elevation is 10
// plus a sine arch of height 30. Night lasts 256 - 145 = 111 steps and wraps past midnight, so
// time 0 lies 256 - 205 = 51 steps into it, giving an azimuth of about 122.8.
TEST(DayState, SunFollowsTheDayCurveAndTheNightCurve)
{
    const struct {
        float t;
        float fAzimuth, fElevation;
    } cases[] = {
        {132.5f, 128.0f, 40.0f},                        // noon: half of the day's 145
        {60.0f, 64.0f, 10.0f},                          // dawn
        {205.0f, 64.0f, 10.0f},                         // dusk starts the night curve
        {0.0f, 64.0f + 51.0f * 128.0f / 111.0f, 10.0f + 30.0f * std::sin(51.0f * 3.14159265f / 111.0f)},
    };
    for (const auto& c : cases) {
        float fAzimuth = 0, fElevation = 0;
        ComputeSunAngles(c.t, 60, 205, fAzimuth, fElevation);
        EXPECT_NEAR(fAzimuth, c.fAzimuth, 1e-3f) << c.t;
        EXPECT_NEAR(fElevation, c.fElevation, 1e-3f) << c.t;
    }
}

// A twilight of 6 is centred on dawn and on dusk, so the ramps run from 57 to 63 and from 202 to
// 208. At 62 the amount is (62 - 57) / 6 = 5/6.
TEST(DayState, DayAmountRampsAcrossTwilight)
{
    const struct {
        float t;
        float s;
    } cases[] = {{30, 0}, {56.9f, 0}, {57, 0}, {60, 0.5f}, {62, 5.0f / 6.0f}, {63, 1}, {132.5f, 1},
                 {205, 0.5f}, {208, 0}, {250, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(ComputeDayAmount(c.t, 60, 205, 6), c.s, 1e-5f) << c.t;
}

class DayStateFrame : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        CreateLevelManager();
        SetSkyBoxDayStateReady(true);
        // Every value of a key is first set to its time divided by 256, so a blended value tells
        // the time it was taken at: 0.5 means noon. The time itself and the fog range are then
        // overwritten with usable numbers.
        for (float fTime : {0.0f, 128.0f, 256.0f}) {
            CInterpDayState key;
            for (float& f : key.m_afValues)
                f = fTime / 256.0f;
            key.m_afValues[DAY_STATE_TIME] = fTime;
            key.m_afValues[DAY_STATE_FOG_START] = 100.0f;
            key.m_afValues[DAY_STATE_FOG_END] = 900.0f;
            m_arrKeys.push_back(key);
        }
        for (int i = 0; i < 11; ++i)
            m_arrNames.emplace_back(i == 7 ? "Sky\\Sun.dds" : "<none>");
        SDayStateSources& s = m_host.m_dayState;
        s.m_nDayLength = DAY;
        s.m_nDawnTick = DAWN_TICK;
        s.m_nDuskTick = DUSK_TICK;
        // The sources only point into the two vectors, so they are set after the vectors are full;
        // a later push could move the elements and leave the pointers dangling.
        s.m_levelKeys = {m_arrKeys.data(), int(m_arrKeys.size())};
        s.m_levelSky = {m_arrNames.data(), int(m_arrNames.size())};
    }
    void TearDown() override
    {
        // The console variables are global, so a switch set by one test would otherwise still hold
        // in the next.
        PresentationVars() = SPresentationVars();
        SetSkyBoxDayStateReady(false);
        DestroyLevelManager();
        CNullInterfaceTest::TearDown();
    }

    std::vector<CInterpDayState> m_arrKeys;
    std::vector<CSStringA> m_arrNames;
    CTestPresentationHost m_host;
};

TEST_F(DayStateFrame, NoonGivesTheNoonKeyFullDayAndNoMoon)
{
    // Three whole days are added to show that only the tick within the day counts.
    m_host.m_dayState.m_nDayTick = 3 * DAY + TickOf(128.0f);
    ApplySkyBoxDayState();
    UpdateDayState();
    const SDayStateFrame& frame = GetLastDayStateFrame();
    EXPECT_NEAR(frame.m_fTime, 128.0f, 0.01f);
    // Dawn and dusk go through whole ticks and back: 60 and 205 come out one step lower.
    EXPECT_EQ(frame.m_nDawn, 59);
    EXPECT_EQ(frame.m_nDusk, 204);
    EXPECT_FLOAT_EQ(frame.m_fDayAmount, 1.0f);
    EXPECT_FLOAT_EQ(GetStarsFactor(), 0.0f);
    EXPECT_NEAR(GetSunAmbient()->x, 0.5f, 1e-4f);
    EXPECT_NEAR(GetSkyCenterColor()->z, 0.5f, 1e-4f);
    EXPECT_NEAR(GetLevelFogColor()->y, 0.5f, 1e-4f);
    EXPECT_EQ(GetLevelManager()->m_bFogEnabled, 1);
    c_SKYBOX* pSky = GetLevelSkyBox();
    ASSERT_NE(pSky, nullptr);
    EXPECT_FLOAT_EQ(pSky->m_fSunMoonMorph, 1.0f);
    EXPECT_FLOAT_EQ(GetCloudsMorphFactor(), 0.0f);
    EXPECT_NEAR(pSky->m_vRainColor.w, 0.5f, 1e-4f);
}

TEST_F(DayStateFrame, NightWithRainWindAndTheFogSwitchOff)
{
    SDayStateSources& s = m_host.m_dayState;
    s.m_nDayTick = TickOf(20.0f);
    // A rain percentage above 100 is capped, so 250 gives an intensity of 1 and not 2.5.
    s.m_nRainPercent = 250;
    s.m_nWindStrength = 50;
    s.m_nWindDirection = 64;
    CmdSetFogFromDayState(0);
    ApplySkyBoxDayState();
    UpdateDayState();
    EXPECT_FLOAT_EQ(GetLastDayStateFrame().m_fMoonAmount, 1.0f);
    EXPECT_FLOAT_EQ(GetStarsFactor(), 1.0f);
    const c_LEVEL_MANAGER& manager = *GetLevelManager();
    EXPECT_EQ(manager.m_bFogEnabled, 0);
    // The switch turns the fog off but must leave a valid range behind, with the end beyond the
    // start.
    EXPECT_GT(manager.m_fFogEnd, manager.m_fFogStart);
    EXPECT_FLOAT_EQ(GetLevelSkyBox()->m_fRainIntensity, 1.0f);
    EXPECT_FLOAT_EQ(GetLevelSkyBox()->m_fSunMoonMorph, 0.0f);
    // The direction byte is divided by 255, not 256, so 64 is slightly more than a quarter turn
    // and the result is about -3.148.
    EXPECT_NEAR(GetLevelWindDirection(), -(64.0f / 255.0f * 2.0f * 3.14159265f + 3.14159265f / 2.0f), 1e-4f);
    EXPECT_FLOAT_EQ(GetLevelSwayStrength(), 10.0f);

    // A level without sky has neither rain nor wind.
    s.m_bNoSky = 1;
    UpdateDayState();
    EXPECT_EQ(GetLevelSkyBox()->m_fRainIntensity, 0.0f);
    EXPECT_EQ(GetLevelSwayStrength(), 0.0f);
}

TEST_F(DayStateFrame, WorldKeysBlendFromThePreviousOnesOverTheTransition)
{
    CInterpDayState target, previous;
    target.m_afValues[DAY_STATE_AMBIENT] = 1.0f;
    previous.m_afValues[DAY_STATE_AMBIENT] = 0.0f;
    SDayStateSources& s = m_host.m_dayState;
    s.m_bWorldKeys = 1;
    s.m_aWorldKeys[0] = {&target, 1};
    s.m_aWorldKeys[1] = {&previous, 1};
    s.m_nKeysLength = 40;
    // The target's weight is 1 - m_nKeysElapsed / 40, so the value behaves as the time left: 30
    // gives 0.25 and 0 gives the target alone.
    const struct {
        int nElapsed;
        float fAmbient;
    } cases[] = {{30, 0.25f}, {10, 0.75f}, {0, 1.0f}};
    for (const auto& c : cases) {
        s.m_nKeysElapsed = c.nElapsed;
        UpdateDayState();
        EXPECT_NEAR(GetSunAmbient()->x, c.fAmbient, 1e-5f) << c.nElapsed;
    }
}

TEST_F(DayStateFrame, SkyListsOfAnotherLengthAreReportedAndKeepTheSkyBox)
{
    ApplySkyBoxDayState();
    c_SKYBOX* pBefore = GetLevelSkyBox();
    ASSERT_NE(pBefore, nullptr);
    m_arrNames.pop_back();
    // The view holds its own length, so it must be set again after the pop to show 10 names
    // instead of 11.
    m_host.m_dayState.m_levelSky = {m_arrNames.data(), int(m_arrNames.size())};
    CErrorCapture errors;
    ApplySkyBoxDayState();
    EXPECT_TRUE(errors.Contains("GameRenderer"));
    EXPECT_EQ(GetLevelSkyBox(), pBefore);
}

TEST_F(DayStateFrame, WithoutALevelNothingChanges)
{
    m_host.m_bLevel = false;
    // The frame record outlives a test, so the step count is compared with its value before the
    // calls, not with zero.
    const int nSteps = GetLastDayStateFrame().m_nSteps;
    UpdateDayState();
    ApplySkyBoxDayState();
    EXPECT_EQ(GetLastDayStateFrame().m_nSteps, nSteps);
    EXPECT_EQ(GetLevelSkyBox(), nullptr);
}

TEST_F(DayStateFrame, FogAndColourCommandsReadTheirNumbers)
{
    const struct {
        const char* szText;
        int nResult;
        int bEnabled;
        float fStart, fEnd;
    } cases[] = {
        {"100 900", 1, 1, 100, 900}, {"20 9000", 1, 1, 20, 5000}, {"-5 900", 1, 0, 40960, 81920}, {"-1 900", 1, 0, 40960, 81920},
        {"100 0", 1, 0, 40960, 81920}, {"100", 0, -1, 0, 0}, {"100 900 0.5", 0, -1, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case starts from the same enabled fog, so a result cannot be left over from the
        // case before.
        SetLevelFog(1, 2, 0, 1, 0);
        EXPECT_EQ(CmdSetFog(c.szText), c.nResult) << c.szText;
        // A -1 marks text with the wrong count of numbers; the command returns 0 and there is no
        // fog state to compare.
        if (c.bEnabled < 0)
            continue;
        const c_LEVEL_MANAGER& manager = *GetLevelManager();
        EXPECT_EQ(manager.m_bFogEnabled, c.bEnabled) << c.szText;
        EXPECT_EQ(manager.m_fFogEnd, c.fEnd) << c.szText;
    }
    EXPECT_EQ(CmdSetColour("255 0"), 0);
    // Channels are limited to 0..255 and then divided by 255: 300 gives 1, 51 gives 0.2 and -4
    // gives 0.
    EXPECT_EQ(CmdSetColour("300 51 -4"), 1);
    EXPECT_FLOAT_EQ(GetLevelFogColor()->x, 1.0f);
    EXPECT_FLOAT_EQ(GetLevelFogColor()->y, 0.2f);
    EXPECT_FLOAT_EQ(GetLevelFogColor()->z, 0.0f);
}

} // namespace

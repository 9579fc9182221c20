/*
 * Tests the wave field and the rain ripples as plain objects, then the water system that runs them
 * on worker threads and copies finished maps into textures. A request sets a counter to ten and
 * each upload takes one off, so a simulation nobody asks for comes to rest. A ready flag hands a
 * finished step to the upload, and a copying flag makes a step back off while a copy runs. The
 * test that drives rounds by hand stops the wave thread first. Teardown destroys the system before
 * the null interface goes.
 */
#include "3dengineex/WaterWaves/WaterWaves.h"

#include "../D3DInterface/NullInterfaceFixture.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/WaterWaves/RainRipples.h"
#include "3dengineex/WaterWaves/WaterFFT.h"
#include "platform/thread/WorkerThread.h"

#include <cstring>

namespace {

TEST(WaterFFT, AFlatFieldGivesTheUprightNormalTexel)
{
    CWater water;
    water.Step(1.5f);
    EXPECT_EQ(water.m_bReady, 1);
    for (int i : {0, 77, WAVE_GRID * WAVE_GRID - 1}) {
        EXPECT_EQ(water.GetNormalMap()[i], 0x7BFF) << i;
        const uint16_t nBump = water.GetBumpMap()[i];
        // A flat field favours neither axis, so both bytes must match; the bound of 253 leaves a
        // little room for rounding.
        EXPECT_EQ(nBump & 0xFF, nBump >> 8);
        EXPECT_GE(nBump & 0xFF, 253);
    }
}

TEST(WaterFFT, TheSpectrumIsZeroAtTheOriginAndAcrossTheWind)
{
    // The Phillips formula divides by the fourth power of the wave number, so the origin needs its
    // own zero. In the second call the wave lies at right angles to the wind (1, 0), where the dot
    // product is 0.
    EXPECT_EQ(PhillipsSpectrum(0, 0, 10, 1, 0, 0), 0.0f);
    EXPECT_EQ(PhillipsSpectrum(0, 0.5f, 10, 1, 0, 0), 0.0f);
    EXPECT_GT(PhillipsSpectrum(0.5f, 0, 10, 1, 0, 0), 0.0f);
    // A wind makes waves: the field is no longer flat.
    CWater water;
    const float afWind[2] = {1, 0};
    // The spectrum has to be built before Step; without it the field stays flat, as in the test
    // above.
    water.InitSpectrum(20.0f, afWind);
    water.Step(3.0f);
    int nTilted = 0;
    for (int i = 0; i < WAVE_GRID * WAVE_GRID; ++i)
        nTilted += water.GetNormalMap()[i] != 0x7BFF;
    EXPECT_GT(nTilted, WAVE_GRID * WAVE_GRID / 2);
}

TEST(RainRipples, DropsStayOffTheBorder)
{
    SRainRipples ripples;
    ripples.Init();
    // Height left by Init would hide where drops land; after this, a non-zero cell comes from
    // AddDrop.
    for (std::vector<int32_t>& arrHeights : ripples.m_arrHeights)
        std::fill(arrHeights.begin(), arrHeights.end(), 0);
    for (int i = 0; i < 5000; ++i)
        ripples.AddDrop();
    const std::vector<int32_t>& H = ripples.m_arrHeights[ripples.m_nCurrent];
    int nDrops = 0;
    for (int y = 0; y < RIPPLE_GRID; ++y) {
        for (int x = 0; x < RIPPLE_GRID; ++x) {
            const int32_t h = H[size_t(y * RIPPLE_GRID + x)];
            const bool bBorder = x == 0 || y == 0 || x == RIPPLE_GRID - 1 || y == RIPPLE_GRID - 1;
            EXPECT_TRUE(!bBorder || h == 0) << x << ", " << y;
            EXPECT_LT(h, 1000);
            nDrops += h != 0;
        }
    }
    // Shows that drops really land, so the border check above does not pass on an empty field.
    EXPECT_GT(nDrops, 1000);
}

TEST(RainRipples, SlopesWrapInTheBumpMapsLowBytes)
{
    SRainRipples ripples;
    ripples.Init();
    std::vector<int32_t>& H = ripples.m_arrHeights[ripples.m_nCurrent];
    std::fill(H.begin(), H.end(), 0);
    H[10 * RIPPLE_GRID + 10] = 300;  // dx = 300 - 0, dy = 300 - 0
    ripples.BuildNormals();
    // The slope is masked, not clamped: 300 & 0xFF is 44 (0x2C), so both bytes together give
    // 0x2C2C.
    EXPECT_EQ(ripples.m_arrBumpMap[10 * RIPPLE_GRID + 10], uint16_t((300 & 0xFF) | (300 & 0xFF) << 8));
    EXPECT_EQ(ripples.m_arrNormalMap[0], 0x7BFF);
}

TEST(RainRipples, TheClockStepsEvery62AndAHalfMillisecondsAndStartsAgainFarBehind)
{
    SRainRipples ripples;
    ripples.Init();
    ripples.Update(1000);  // the first round starts the clock
    EXPECT_EQ(ripples.m_nLastStepTime, 1000u);
    // Lowered by hand, so the flag shows whether a later Update built the maps.
    ripples.m_bReady = 0;
    ripples.Update(1060);  // under one step: nothing, not even the maps
    EXPECT_EQ(ripples.m_nLastStepTime, 1000u);
    EXPECT_EQ(ripples.m_bReady, 0);
    // Each step moves the clock by 62.5 ms with the fraction cut, so it stops at 1124 and the last
    // 6 ms wait for the next call.
    ripples.Update(1130);  // two steps: 1062, then 1124
    EXPECT_EQ(ripples.m_nLastStepTime, 1124u);
    EXPECT_EQ(ripples.m_bReady, 1);
    // 65 * 63 = 4095 ms is about 65.5 steps. Catching up in steps of 62 would end at 5216, so
    // landing exactly on 5219 proves the restart.
    ripples.Update(1124 + 65 * 63);  // more than 64 steps behind: the clock starts again
    EXPECT_EQ(ripples.m_nLastStepTime, 1124u + 65 * 63);
}

class WaterWavesTest : public CNullInterfaceTest {
protected:
    void TearDown() override
    {
        // The threads and textures of the system must go while the interface still exists.
        DestroyWaterSystem();
        CNullInterfaceTest::TearDown();
    }
};

TEST_F(WaterWavesTest, RequestsKeepASimulationGoingForTenUploads)
{
    CreateWaterSystem();
    SWaterTextures* pSystem = GetWaterSystem();
    ASSERT_NE(pSystem, nullptr);
    ASSERT_NE(pSystem->WaveNormalMap, nullptr);
    ASSERT_NE(pSystem->RippleBumpMap, nullptr);
    EXPECT_TRUE(pSystem->pWaveThread && pSystem->pWaveThread->IsRunning());
    RequestWaterWavesUpdate();
    EXPECT_EQ(pSystem->waves.nRequest.load(), 10);
    // Waves and ripples have separate counters; asking for one must not wake the other.
    EXPECT_EQ(pSystem->ripples.nRequest.load(), 0);
    for (int i = 0; i < 10; ++i)
        UploadWaterTextures();
    EXPECT_EQ(pSystem->waves.nRequest.load(), 0);
    // Lost device: requests cleared and refused until the reset.
    RequestRainRipplesUpdate();
    DisableWaterUpdates();
    EXPECT_EQ(pSystem->ripples.nRequest.load(), 0);
    RequestRainRipplesUpdate();
    EXPECT_EQ(pSystem->ripples.nRequest.load(), 0);
    EnableWaterUpdates();
    RequestRainRipplesUpdate();
    EXPECT_EQ(pSystem->ripples.nRequest.load(), 10);
}

TEST_F(WaterWavesTest, AStepBacksOffWhileTheCopyRunsAndAFinishedStepIsCopied)
{
    CreateWaterSystem();
    SWaterTextures& system = *GetWaterSystem();
    // The rounds are driven here; the threads stay idle without a request until this one.
    system.pWaveThread->Stop();
    system.waves.nRequest.store(10);
    system.waves.nCopying.store(1);
    EXPECT_FALSE(RunWaveRound(system));
    // A refused round must not leave its busy flag raised.
    EXPECT_EQ(system.waves.nBusy.load(), 0);
    system.waves.nCopying.store(0);
    EXPECT_TRUE(RunWaveRound(system));
    EXPECT_EQ(system.pWater->m_bReady, 1);
    UploadWaterTextures();
    // The copy lowers the flag, so one finished step is not copied twice.
    EXPECT_EQ(system.pWater->m_bReady, 0);
    SGfxLockedRect locked;
    ASSERT_EQ(system.WaveNormalMap->m_pTexture->LockRect(0, locked, nullptr, GFXLOCK_READONLY), GFX_OK);
    uint16_t nTexel = 0;
    std::memcpy(&nTexel, locked.pBits, 2);
    system.WaveNormalMap->m_pTexture->UnlockRect(0);
    // No level manager: the spectrum was never built, the field is flat.
    EXPECT_EQ(nTexel, 0x7BFF);
}

TEST_F(WaterWavesTest, DestroyingJoinsBothThreadsAndCallsWithoutASystemAreReported)
{
    CreateWaterSystem();
    RequestWaterWavesUpdate();
    RequestRainRipplesUpdate();
    // Requests are still pending here, so the threads may be in the middle of a round when they
    // are told to stop.
    DestroyWaterSystem();
    EXPECT_EQ(GetWaterSystem(), nullptr);
    // Leaves only the reports of the three calls below, one from each.
    m_errors.Clear();
    UploadWaterTextures();
    RequestWaterWavesUpdate();
    EXPECT_FALSE(CheckWaterSystem());
    EXPECT_EQ(m_errors.Count(), 3u);
    EXPECT_TRUE(m_errors.Contains("There is no water system !"));
}

} // namespace

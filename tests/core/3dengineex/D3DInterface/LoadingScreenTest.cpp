#include "3dengineex/D3DInterface/LoadingScreen.h"

#include "NullInterfaceFixture.h"
#include "platform/clock/FakeClock.h"

namespace {

using CLoadingScreenTest = CNullInterfaceTest;

}  // namespace

TEST(LoadingScreenLayout, TheVirtualScreenKeepsItsShapeOnWideScreens)
{
    const struct {
        int nWidth, nHeight;
        float sx, sy, ox;
    } arrCases[] = {
        {1024, 768, 1.0f, 1.0f, 0.0f},
        {1680, 1050, 1399.65f / 1024.0f, 1050.0f / 768.0f, 140.175f},
        {1280, 1024, 1.25f, 1024.0f / 768.0f, 0.0f},
    };
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.nWidth);
        const SLoadingScreenScale scale = GetLoadingScreenScale(c.nWidth, c.nHeight);
        EXPECT_NEAR(scale.sx, c.sx, 1e-4f);
        EXPECT_NEAR(scale.sy, c.sy, 1e-4f);
        EXPECT_NEAR(scale.ox, c.ox, 1e-3f);
    }
    EXPECT_FLOAT_EQ(GetLoadingBarFraction(500), 0.5f);
    EXPECT_FLOAT_EQ(GetLoadingBarFraction(1500), 1.0f);
    EXPECT_FLOAT_EQ(GetLoadingBarFraction(-20), 0.0f);
}

TEST(LoadingScreenTips, AChangeNeverShowsTheSameTipAgain)
{
    // Every generator state: a step of count - 1 would come back to the shown tip.
    for (int nCount : {2, 3, 35}) {
        for (int nShown = 0; nShown < nCount; ++nShown) {
            for (uint32_t nSeed = 0; nSeed < 200; ++nSeed) {
                uint32_t nRandom = nSeed;
                const int nTip = NextLoadingTip(nShown, nCount, nRandom);
                EXPECT_NE(nTip, nShown) << nCount << " " << nSeed;
                EXPECT_GE(nTip, 0);
                EXPECT_LT(nTip, nCount);
            }
        }
    }
}

// Two overlapping phases keep the screen up until both are left; the main thread's open scene is closed
// for the screen's frames and open again after the last phase.
TEST_F(CLoadingScreenTest, OverlappingPhasesKeepTheScreenUntilBothAreLeft)
{
    StartLoadingScreen();
    m_pInterface->BeginScene();
    EnterLoadingScreen();
    EXPECT_EQ(GetLoadingScreenFrames(), 1);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Present), 1);
    EXPECT_EQ(m_pInterface->GetStateCache().m_nSceneDepth.load(), 0);
    SetLoadingProgress(40);
    EXPECT_EQ(GetLoadingScreenProgress(), 400);
    EnterLoadingScreen();
    EXPECT_EQ(GetLoadingScreenCount(), 2);
    EXPECT_EQ(GetLoadingScreenProgress(), 0);
    LeaveLoadingScreen(0);
    EXPECT_EQ(GetLoadingScreenCount(), 1);
    EXPECT_EQ(m_pInterface->GetStateCache().m_nSceneDepth.load(), 0);
    LeaveLoadingScreen(0);
    EXPECT_EQ(GetLoadingScreenCount(), 0);
    EXPECT_EQ(m_pInterface->GetStateCache().m_nSceneDepth.load(), 1);
    // A leave without a phase changes nothing.
    LeaveLoadingScreen(0);
    EXPECT_EQ(GetLoadingScreenCount(), 0);
    m_pInterface->EndScene();
    StopLoadingScreen();
}

// Stopping during a phase ends the phase first; afterwards nothing draws.
TEST_F(CLoadingScreenTest, StoppingEndsTheActivePhaseFirst)
{
    StartLoadingScreen();
    EnterLoadingScreen();
    StopLoadingScreen();
    EXPECT_EQ(GetLoadingScreenCount(), 0);
    const int nPresents = m_pDevice->CountCalls(EGfxCall::Present);
    EnterLoadingScreen();
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Present), nPresents);
}

// A phase left with the wait keeps the screen a second longer on the host clock (so a run whose clock
// hurries loses no wall time to it); without the wait it goes at once.
TEST_F(CLoadingScreenTest, ALeaveThatWaitsKeepsTheScreenASecondOfTheHostClock)
{
    CFakeClock clock;
    CScopedHostClock useClock(clock);
    StartLoadingScreen();
    for (const auto& [nWait, nWaitedMs] : {std::pair{1, 1000u}, std::pair{0, 0u}}) {
        SCOPED_TRACE(nWait);
        EnterLoadingScreen();
        const uint64_t nBefore = clock.Now();
        LeaveLoadingScreen(nWait);
        EXPECT_EQ(clock.Now() - nBefore, uint64_t(nWaitedMs) * 1000000u);
        EXPECT_EQ(GetLoadingScreenCount(), 0);
    }
    StopLoadingScreen();
}

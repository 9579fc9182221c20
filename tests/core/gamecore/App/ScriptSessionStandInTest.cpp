// The session's script side: the demo campaign unit (written in C, built as the demo data build builds
// it) started and ticked as the game's world tick does.
#include "gamecore/App/ScriptSessionStandIn.h"

#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "tools/zco/CUnitCompiler.h"
#include "tools/zco/ScriptApiHeader.h"
#include "tools/zco/ZcoConverter.h"

#include <gtest/gtest.h>

using namespace zctest;

namespace {
constexpr SGuid GUID_DEMO_CAMPAIGN = {0x5e1f0c3a, 0x6d2b, 0x4c1e, {0x9a, 0x7f, 0x3b, 0x2d, 0x1c, 0x0e, 0x00, 0x01}};

class ScriptSessionStandIn : public CScriptUnitTest {
protected:
    void TearDown() override
    {
        // The session is a local variable of the test and is already destroyed here, so the global
        // pointer to it must be cleared. Doing it in TearDown also covers a test that an ASSERT
        // ended early.
        SetScriptSession(nullptr);
        CScriptUnitTest::TearDown();
    }
};
}  // namespace

TEST_F(ScriptSessionStandIn, DemoCampaignDrivesTimersAttributesWeatherAndDayCycle)
{
    // The steps depend on each other: the API header is written to the folder that the compiler
    // call receives, and the resulting object file is then converted into the unit that the
    // campaign loads.
    ASSERT_TRUE(WriteScriptApiHeader(Host("ScriptApi.h").c_str()));
    ASSERT_TRUE(CompileCUnit(QM_DEMO_SOURCE_DIR "/Scripts/Campaign.c", Host("Campaign.o").c_str(), Host(".").c_str()))
        << "gcc -m32 (gcc-multilib)";
    ASSERT_TRUE(ConvertObjectFileToZco(Host("Campaign.o").c_str(), Host("data/Scripts/Campaign.zco").c_str(),
                                       GUID_DEMO_CAMPAIGN, SCRIPT_KIND_CAMPAIGN));
    CFileManager::Unmount();
    Mount(Vfs("data"), "wd;zco");

    CScriptSessionStandIn session;
    // The session is registered before the campaign starts, so that it is in place when the script
    // first runs.
    SetScriptSession(&session);
    CCampaignScriptObject* pCampaign = session.StartCampaign("Scripts\\Campaign.zco", "Demo", 0);
    ASSERT_NE(pCampaign, nullptr);
    ASSERT_NE(pCampaign->GetInstance(), nullptr);
    // Being a reference, it shows the current values after each later tick.
    const SSessionEnvironment& env = session.GetEnvironment();
    EXPECT_EQ(env.m_nDayLength, 900);
    // 900 * 64 / 256 = 225.
    EXPECT_EQ(env.m_nDayClock, 225) << "morning: 64/256 of the day";
    EXPECT_EQ(env.m_nWindTarget, 30);
    EXPECT_EQ(pCampaign->GetTimerPeriod(0), 30);

    // Three seconds: the one-second timer has fired at ticks 1, 31 and 61 (rain, snow, rain).
    for (int i = 0; i < 90; ++i)
        session.TickScripts();
    int32_t nSeconds = 0;
    EXPECT_TRUE(pCampaign->GetAttributeInt("Seconds", nSeconds));
    EXPECT_EQ(nSeconds, 3);
    EXPECT_EQ(env.m_nRainTarget, 40);
    EXPECT_EQ(env.m_nSnowTarget, 0);
    // 90 ticks make 30 steps, just enough to climb from 0 to the target of 30.
    EXPECT_EQ(env.m_nWind, 30) << "eased one step every third tick";
    EXPECT_EQ(env.m_nDayClock, 225 + 90);
    // This is tick 91, the timer's fourth firing (1 + 3 * 30), which turns the weather from rain
    // back to snow.
    session.TickScripts();
    EXPECT_TRUE(pCampaign->GetAttributeInt("Seconds", nSeconds));
    EXPECT_EQ(nSeconds, 4);
    EXPECT_EQ(env.m_nSnowTarget, 20);
    session.EndScripts();
}

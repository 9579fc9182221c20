/*
 * Checks how cue names turn into cue indices and waves: a lookup before and after start-up, the
 * fallback for a name that is not found, and a name of 5000 characters. The tests that look into
 * the banks start the engine through the shared fixture first.
 */
#include "gamecore/Sound/CueReference.h"

#include "core/gamecore/Sound/SoundTestFixture.h"

#include <string>

namespace {

class CueReferenceTest : public CSoundTest {};

TEST_F(CueReferenceTest, FindsCuesInAnyCaseAndFallsBack)
{
    ASSERT_EQ(Start(), 1);
    CWave* pLower = CreateWave("step", 0);
    ASSERT_NE(pLower, nullptr);
    EXPECT_EQ(pLower->m_nCueIndex, XACT::FindCue("STEP", 0));
    // The longer of the two variations (120 ms) plus a quarter second.
    EXPECT_NEAR(pLower->m_fCueLength, 0.37f, 0.001f);
    pLower->Release();

    EXPECT_EQ(CreateWave("Missing", 0), nullptr);
    // With 1 as the second argument a missing name still yields a wave. It takes the default
    // effect cue's index, keeps the name asked for and gets a length of 1 second.
    CWave* pFallback = CreateWave("Missing", 1);
    ASSERT_NE(pFallback, nullptr);
    EXPECT_EQ(pFallback->m_nCueIndex, XACT::GetDefaultFxCue());
    EXPECT_STREQ(pFallback->m_strName.GetText(), "Missing");
    EXPECT_FLOAT_EQ(pFallback->m_fCueLength, 1.0f);
    pFallback->Release();
}

TEST_F(CueReferenceTest, LongNamesHaveNoFixedLimit)
{
    ASSERT_EQ(Start(), 1);
    const std::string strLong(5000, 'x');
    EXPECT_EQ(XACT::FindCue(strLong.c_str(), 0), SOUND_INDEX_NONE);
    GetConsole().Execute("Sound.Verbose 1", false, false);
    EXPECT_EQ(XACT::FindTrackCue(strLong.c_str()), XACT::GetDefaultTrackCue());
    GetConsole().Execute("Sound.Verbose 0", false, false);
}

TEST_F(CueReferenceTest, NothingIsFoundBeforeStartUp)
{
    EXPECT_EQ(XACT::FindCue("Step", 1), SOUND_INDEX_NONE);
    EXPECT_EQ(CreateWave("Step", 1), nullptr);
    EXPECT_FLOAT_EQ(XACT::GetCueLength("Step"), 1.0f);
}

} // namespace

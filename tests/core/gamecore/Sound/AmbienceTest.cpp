/*
 * Checks one ambience slot as it fades in, changes its cue, fades out and falls silent indoors.
 * SetAmbience states the wish, and each Step moves the slot towards it and then runs a sound
 * frame, so results show only after a step.
 */
#include "gamecore/Sound/Ambience.h"

#include "core/gamecore/Sound/SoundTestFixture.h"
#include "gamecore/Sound/CueReference.h"

namespace {

class AmbienceTest : public CSoundTest {
protected:
    void SetUp() override
    {
        CSoundTest::SetUp();
        ASSERT_EQ(Start(), 1);
    }
    void TearDown() override
    {
        // The slot outlives the test, so its level and its cue are both cleared before the sound
        // system goes down.
        ResetAmbience();
        SetAmbience(0, "", 0, 0.0f);
        CSoundTest::TearDown();
    }
    void Step()
    {
        UpdateAmbience(0, 0, 0, 0, false, false);
        Frame();
    }
    const char* PlayingCue() const
    {
        // Gives a name only while exactly one sound plays, so a match also shows that no second
        // loop is running.
        const CSArray<CRef<WAVESound>>& arrPlaying = GetPlayingList();
        return arrPlaying.GetSize() == 1 ? arrPlaying[0]->GetWave()->m_strName.GetText() : "";
    }
};

TEST_F(AmbienceTest, FadesInAndSwitchesCueOnlyAfterTheOldLoopStopped)
{
    SetAmbience(0, "Wind_Loop", 100, 10.0f);
    Step();
    EXPECT_NEAR(GetAmbienceLevel(0), 0.85333335f, 1e-6f);
    EXPECT_TRUE(IsAmbiencePlaying(0));
    EXPECT_STREQ(PlayingCue(), "Wind_Loop");
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_FLOAT_EQ(GetAmbienceLevel(0), 10.0f);
    EXPECT_EQ(GetPlayingList()[0]->GetParams().m_nVolume, 10);

    SetAmbience(0, "Fire_Loop", 100, 10.0f);
    // A change of cue takes two steps: this one stops the old loop and leaves nothing playing, the
    // next starts the new one.
    Step();
    EXPECT_FALSE(IsAmbiencePlaying(0));
    EXPECT_EQ(GetPlayingList().GetSize(), 0);
    Step();
    EXPECT_STREQ(PlayingCue(), "Fire_Loop");

    SetAmbience(0, "Fire_Loop", 0, 10.0f);
    for (int i = 0; i < 7; ++i)
        Step();
    EXPECT_FLOAT_EQ(GetAmbienceLevel(0), 0.0f);
    EXPECT_EQ(GetPlayingList().GetSize(), 0);
}

TEST_F(AmbienceTest, InteriorLevelsSilenceAmbience)
{
    SetAmbience(0, "Wind_Loop", 100, 10.0f);
    Step();
    // The fifth argument marks an interior. The level falls to 0 in a single update, without a
    // fade.
    UpdateAmbience(0, 0, 0, 0, true, false);
    EXPECT_FLOAT_EQ(GetAmbienceLevel(0), 0.0f);
    EXPECT_FALSE(IsAmbiencePlaying(0));
}

} // namespace

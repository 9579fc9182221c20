/*
 * Follows music from a request to the cue that sounds: a new track waits behind the fading old
 * one, a looped track starts again when its cue ends, and an unknown name falls back to the
 * default. The tests step time by hand in milliseconds, so a fade can be checked at exact moments.
 */
#include "gamecore/Sound/MusicTrack.h"

#include "core/gamecore/Sound/SoundTestFixture.h"
#include "platform/audio/AudioEngine.h"

namespace {

class MusicTrackTest : public CSoundTest {
protected:
    void SetUp() override
    {
        CSoundTest::SetUp();
        ASSERT_EQ(Start(), 1);
        XACT::SetCategoryVolume(256, SOUND_SLOT_MUSIC);
    }
    void TearDown() override
    {
        // The music request is not a member of the fixture, so it is cleared here to keep it out
        // of the next test.
        ResetMusicRequest();
        CSoundTest::TearDown();
    }
    uint16_t CueOf(const char* szName)
    {
        CSoundLock lock;
        return XACT::GetEngine()->GetCueIndex(szName);
    }
};

TEST_F(MusicTrackTest, NewTrackWaitsForTheOldOneToFadeOverFiveSeconds)
{
    XACT::PlayTrack("Track_Meadow", 1, 0);
    Frame();
    CAudioCue* pOld = XACT::GetTrackCue();
    ASSERT_NE(pOld, nullptr);
    EXPECT_TRUE(pOld->GetState() & AUDIO_CUE_PLAYING);

    XACT::PlayTrack("RPGMainMenu", 1, 0);
    EXPECT_EQ(XACT::GetFadingTrackCue(), pOld);
    CAudioCue* pNew = XACT::GetTrackCue();
    ASSERT_NE(pNew, nullptr);
    EXPECT_FALSE(pNew->GetState() & AUDIO_CUE_PLAYING);
    EXPECT_EQ(XACT::IsTrackPlaying(), 1); // still coming up
    Frame(2500);
    // The factor falls in a straight line from 100 over 5000 ms: 50 at 2500 ms and 5.2 at 4740 ms.
    // At 4760 ms it would be 4.8, and by then the old cue is already dropped and the new one
    // starts, a little before the full five seconds.
    EXPECT_NEAR(pOld->GetVariable(AUDIO_CUE_VOLUME_FACTOR), 50.0f, 0.5f);
    Frame(2240);
    ASSERT_EQ(XACT::GetFadingTrackCue(), pOld);
    EXPECT_NEAR(pOld->GetVariable(AUDIO_CUE_VOLUME_FACTOR), 5.2f, 0.1f);
    Frame(20);
    EXPECT_EQ(XACT::GetFadingTrackCue(), nullptr);
    EXPECT_TRUE(pNew->GetState() & AUDIO_CUE_PLAYING);
}

TEST_F(MusicTrackTest, LoopedTrackRestartsWithoutFadeWhenItEnds)
{
    XACT::PlayTrack("Track_Meadow", 1, 0);
    Frame();
    CAudioCue* pFirst = XACT::GetTrackCue();
    Run(2900);
    EXPECT_EQ(XACT::GetTrackCue(), pFirst);
    Run(300);
    // The 3 s cue ended; a new one plays (it may reuse the old one's memory).
    CAudioCue* pSecond = XACT::GetTrackCue();
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(XACT::GetFadingTrackCue(), nullptr);
    EXPECT_TRUE(pSecond->GetState() & AUDIO_CUE_PLAYING);
    EXPECT_EQ(XACT::IsTrackPlaying(), 1);
}

TEST_F(MusicTrackTest, UnknownTrackPlaysTheDefault)
{
    m_world.m_arrMessages.clear();
    XACT::SetCategoryVolume(256, SOUND_SLOT_MUSIC);
    GetConsole().Execute("Sound.Verbose 1", false, false);
    XACT::PlayTrack("NoSuchTrack", 0, 0);
    GetConsole().Execute("Sound.Verbose 0", false, false);
    ASSERT_NE(XACT::GetTrackCue(), nullptr);
    EXPECT_EQ(XACT::GetTrackCue()->GetCueIndex(), CueOf("RPGDEFAULT"));
    bool bLogged = false;
    for (const std::string& strLine : m_world.m_arrMessages)
        bLogged |= strLine == "CUE_TRACK not found: [NOSUCHTRACK]";
    EXPECT_TRUE(bLogged);
}

TEST_F(MusicTrackTest, RequestsPlayInGameAndTheMenuTrackOutside)
{
    // No game is running and nothing was requested, so the update picks the menu track.
    UpdateMusicRequest();
    ASSERT_NE(XACT::GetTrackCue(), nullptr);
    EXPECT_EQ(XACT::GetTrackCue()->GetCueIndex(), CueOf("RPGMAINMENU"));

    m_world.m_bGameRunning = true;
    RequestMusicTrack("Track_Meadow");
    RequestMusicTrack("Track_Meadow");
    EXPECT_EQ(IsMusicPlaying(), 1);
    UpdateMusicRequest();
    EXPECT_EQ(XACT::GetTrackCue()->GetCueIndex(), CueOf("TRACK_MEADOW"));
    EXPECT_EQ(XACT::GetTrackMode(), 2);
    // Cancelling takes effect at once: the track cue is gone without another update or frame, and
    // without a fade.
    CancelMusicRequest();
    EXPECT_EQ(IsMusicPlaying(), 0);
    EXPECT_EQ(XACT::GetTrackCue(), nullptr);
}

} // namespace

/*
 * Checks the calls that start, pause and stop waves, mostly through the list of playing sounds and
 * the 1 or 0 that a play call returns. An accepted sound is listed at once, while one that ends by
 * itself leaves the list as frames run, so tests that need time to pass call Frame or Run. The
 * test world decides where an emitter is and whether it still asks for its loop.
 */
#include "gamecore/Sound/SoundPlay.h"

#include "core/gamecore/Sound/SoundTestFixture.h"
#include "gamecore/Sound/CueReference.h"
#include "platform/audio/AudioEngine.h"

namespace {

class SoundPlayTest : public CSoundTest {
protected:
    void SetUp() override
    {
        CSoundTest::SetUp();
        ASSERT_EQ(Start(), 1);
        m_pStep = CreateWave("Step", 0);
        m_pFire = CreateWave("Fire_Loop", 0);
        ASSERT_TRUE(m_pStep && m_pFire);
    }
    void TearDown() override
    {
        // The waves are released while the engine still runs; the base class shuts it down
        // afterwards.
        m_pStep->Release();
        m_pFire->Release();
        CSoundTest::TearDown();
    }
    int PlayingCount() const { return GetPlayingList().GetSize(); }

    CWave* m_pStep = nullptr;
    CWave* m_pFire = nullptr;
};

TEST_F(SoundPlayTest, DistanceRuleWithDefaultDistances)
{
    struct SCase {
        int nDistance;
        int nExpected;
    };
    // Maximum 0 selects 1600; with the margin of 256 a sound 1856 away is too far.
    for (const SCase& c : {SCase{1856, 0}, SCase{1855, 1}, SCase{0, 1}}) {
        CGameSoundObject* pEmitter = AddEmitter(c.nDistance, 0, 0);
        // No frame runs in this loop, so sounds from earlier cases stay listed; only the
        // difference tells about this case.
        const int nBefore = PlayingCount();
        EXPECT_EQ(XACT::PlayWaveAtObject(m_pStep, pEmitter, SOUND_SLOT_FX, XACT::GetDefaultPlayParams()), c.nExpected)
            << c.nDistance;
        EXPECT_EQ(PlayingCount() - nBefore, c.nExpected) << c.nDistance;
    }
    // An emitter that is not in the world counts as infinitely far.
    CGameSoundObject* pGone = AddEmitter(0, 0, 0);
    // The object itself stays alive, held by the fixture; it is the world's GetEmitterPosition
    // that now fails for it.
    m_world.m_places.erase(pGone);
    EXPECT_EQ(XACT::PlayWaveAtObject(m_pStep, pGone, SOUND_SLOT_FX, XACT::GetDefaultPlayParams()), 0);
    // A point at the origin always plays, without a place.
    EXPECT_EQ(XACT::PlayWaveAtPosition(m_pStep, 0, 0, 0, SOUND_SLOT_FX, XACT::GetDefaultPlayParams()), 1);
    EXPECT_FALSE(GetPlayingList()[PlayingCount() - 1]->IsPositional());
}

TEST_F(SoundPlayTest, OneLoopPerEmitterAndCue)
{
    CGameSoundObject* pFirst = AddEmitter(100, 0, 0);
    CGameSoundObject* pSecond = AddEmitter(-100, 0, 0);
    EXPECT_EQ(XACT::PlayLoopedWave(m_pFire, pFirst, XACT::GetDefaultPlayParams()), 1);
    EXPECT_EQ(XACT::PlayLoopedWave(m_pFire, pFirst, XACT::GetDefaultPlayParams()), 0);
    // A different wave object with the same cue name is refused as well: a running loop is
    // recognised by its cue, not by the address of the wave.
    CWave* pSameName = CreateWave("Fire_Loop", 0);
    EXPECT_EQ(XACT::PlayLoopedWave(pSameName, pFirst, XACT::GetDefaultPlayParams()), 0);
    pSameName->Release();
    EXPECT_EQ(XACT::PlayLoopedWave(m_pFire, pSecond, XACT::GetDefaultPlayParams()), 1);
    EXPECT_EQ(PlayingCount(), 2);
    // The loop keeps playing while its emitter requests sound, and ends when it stops asking.
    Run(3000);
    EXPECT_EQ(PlayingCount(), 2);
    // GetRequestedSounds now answers 0 for the first emitter, and 100 ms, five frames, are enough
    // for its loop to end.
    m_world.m_places[pFirst].nRequested = 0;
    Run(100);
    ASSERT_EQ(PlayingCount(), 1);
    EXPECT_EQ(GetPlayingList()[0]->GetEmitter(), pSecond);
}

TEST_F(SoundPlayTest, OneShotEndsAndLeavesTheList)
{
    XACT::PlayWaveAtPosition(m_pStep, 100, 0, 0, SOUND_SLOT_FX, XACT::GetDefaultPlayParams());
    Frame();
    ASSERT_EQ(PlayingCount(), 1);
    EXPECT_TRUE(GetPlayingList()[0]->IsPlaying());
    // 20 frames of 20 ms, longer than the cue lasts.
    Run(400);
    EXPECT_EQ(PlayingCount(), 0);
}

TEST_F(SoundPlayTest, MutedSlotSkipsAndReportsSuccess)
{
    // At volume 0 the play call answers 1 but lists nothing, so a caller doesn't take a muted slot
    // for a failure.
    XACT::SetCategoryVolume(0, SOUND_SLOT_MUSIC);
    EXPECT_EQ(XACT::PlayWaveAtPosition(m_pStep, 0, 0, 0, SOUND_SLOT_MUSIC, XACT::GetDefaultPlayParams()), 1);
    EXPECT_EQ(PlayingCount(), 0);
}

TEST_F(SoundPlayTest, PauseSkipsInterfaceSoundsAndResumesOnce)
{
    CWave* pClick = CreateWave("UI_Click", 0);
    XACT::PlayLoopedWave(m_pFire, AddEmitter(10, 0, 0), XACT::GetDefaultPlayParams());
    XACT::PlayInterfaceWave(pClick);
    XACT::PlayLoopedInterfaceWave(pClick);
    ASSERT_EQ(PlayingCount(), 2); // a looped interface cue waits while the same reference plays
    Frame();
    XACT::PauseAllWaves(1);
    // Pauses don't nest: after two of them, a single PauseAllWaves(0) resumes the loop.
    XACT::PauseAllWaves(1);
    EXPECT_TRUE(GetPlayingList()[0]->IsPaused());
    EXPECT_FALSE(GetPlayingList()[1]->IsPaused());
    Run(500);
    ASSERT_EQ(PlayingCount(), 1); // the click ended; the paused loop stays
    XACT::PauseAllWaves(0);
    EXPECT_FALSE(GetPlayingList()[0]->IsPaused());
    XACT::PlayLoopedInterfaceWave(pClick);
    EXPECT_EQ(PlayingCount(), 2);
    XACT::StopLoopedInterface(pClick);
    EXPECT_EQ(PlayingCount(), 1);
    // The remaining loop belongs to an emitter and so has a place; this call leaves it alone, and
    // StopAllWaves then takes it.
    XACT::StopPlacelessWaves();
    EXPECT_EQ(PlayingCount(), 1);
    XACT::StopAllWaves();
    EXPECT_EQ(PlayingCount(), 0);
    pClick->Release();
}

TEST_F(SoundPlayTest, ListenerFrontLosesTheTopAxis)
{
    const float afFront[3] = {0.6f, 0.6f, 0.5f};
    const float afTop[3] = {0.0f, 0.0f, 1.0f};
    XACT::SetListener(10, 20, 30, afFront, afTop);
    int x, y, z;
    XACT::GetListenerPosition(x, y, z);
    EXPECT_EQ(x + y + z, 60);
    // The effect placed in 3D sits at its point; the distance variable follows the listener.
    XACT::PlayWaveAtPosition(m_pStep, 310, 420, 30, SOUND_SLOT_FX, XACT::GetDefaultPlayParams());
    Frame();
    CAudioCue* pCue = GetPlayingList()[0]->GetCue();
    ASSERT_NE(pCue, nullptr);
    EXPECT_FALSE(pCue->GetPlacement().bAtListener);
    EXPECT_FLOAT_EQ(pCue->GetPlacement().afPosition[0], 310.0f);
    // From the listener at (10, 20, 30) to (310, 420, 30) the offset is (300, 400, 0), which is
    // 500 long.
    EXPECT_FLOAT_EQ(pCue->GetVariable(AUDIO_CUE_DISTANCE), 500.0f);
}

} // namespace

/*
 * Watches single playing sounds: how distance and volume reach the cue, when a far sound is
 * dropped, what a save of the playing list holds, and how instances are pooled. The fixture starts
 * the engine and keeps one wave that the tests play at points or at emitters. New sounds join the
 * end of the shared playing list, and the volume factor of their cue shows what was really sent.
 */
#include "gamecore/Sound/SoundInstance.h"

#include "core/gamecore/Sound/SoundTestFixture.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Sound/CueReference.h"
#include "platform/audio/AudioEngine.h"

#include <vector>

// Reading the saved emitter references back may have to create the objects, which needs their
// class registered under its id.
REGISTER_STOREABLE_CLASS(CTestEmitter, CTestEmitter::CLASS_ID);

namespace {

class SoundInstanceTest : public CSoundTest {
protected:
    void SetUp() override
    {
        CSoundTest::SetUp();
        ASSERT_EQ(Start(), 1);
        m_pFire = CreateWave("Fire_Loop", 0);
        ASSERT_NE(m_pFire, nullptr);
    }
    void TearDown() override
    {
        m_pFire->Release();
        CSoundTest::TearDown();
    }
    // Returns a borrowed pointer to the newest entry of the playing list; it is good only while
    // the sound stays in the list. The sound must really have been added, since the last entry is
    // taken without a check.
    WAVESound* PlayAt(int x, int nMin, int nMax, int nVolume = 255)
    {
        SWavePlayParams params;
        params.m_nMinDistance = nMin;
        params.m_nMaxDistance = nMax;
        params.m_nVolume = nVolume;
        XACT::PlayWaveAtPosition(m_pFire, x, 0, 0, SOUND_SLOT_FX, params);
        return GetPlayingList()[GetPlayingList().GetSize() - 1].Get();
    }
    float SentFactor(WAVESound* pSound) { return pSound->GetCue()->GetVariable(AUDIO_CUE_VOLUME_FACTOR); }

    CWave* m_pFire = nullptr;
};

TEST_F(SoundInstanceTest, VolumeFadesWithDistance)
{
    WAVESound* pSound = PlayAt(1056, 512, 1600);
    Frame();
    // At 1056 the sound is halfway between 512 and 1600: (1600 - 1056) / (1600 - 512) = 544 / 1088
    // = 0.5. Volume 255 counts as 255 / 256 and the factor is in percent, so about 49.8 is sent.
    EXPECT_NEAR(SentFactor(pSound), 255.0f / 256.0f * 0.5f * 100.0f, 0.01f);
}

TEST_F(SoundInstanceTest, SmallVolumeChangesAreNotSent)
{
    WAVESound* pSound = PlayAt(0, 0, 1600);
    Frame();
    pSound->SetVolume(0.50f);
    EXPECT_FLOAT_EQ(SentFactor(pSound), 50.0f);
    // The change is measured from the value last sent, not the one last set: 0.57 is 0.07 from
    // 0.50 and is held back, while 0.58 is 0.08 away and goes out, though it is only 0.01 above
    // the call before.
    pSound->SetVolume(0.57f);
    EXPECT_FLOAT_EQ(SentFactor(pSound), 50.0f);
    pSound->SetVolume(0.58f);
    EXPECT_FLOAT_EQ(SentFactor(pSound), 58.0f);
}

TEST_F(SoundInstanceTest, FarInstanceStopsOnlyBeyondTheMargin)
{
    // Both start near; then one moves to 1600 + 512 away, the other one unit further.
    CGameSoundObject* pNear = AddEmitter(100, 0, 0);
    CGameSoundObject* pFar = AddEmitter(100, 0, 0);
    SWavePlayParams params;
    params.m_nMaxDistance = 1600;
    XACT::PlayWaveAtObject(m_pFire, pNear, SOUND_SLOT_FX, params);
    XACT::PlayWaveAtObject(m_pFire, pFar, SOUND_SLOT_FX, params);
    Frame();
    // The margin's edge still counts as inside: 2112 keeps playing and 2113 is stopped in the next
    // frame.
    m_world.m_places[pNear].x = 2112;
    m_world.m_places[pFar].x = 2113;
    Frame();
    ASSERT_EQ(GetPlayingList().GetSize(), 1);
    EXPECT_EQ(GetPlayingList()[0]->GetEmitter(), pNear);
}

TEST_F(SoundInstanceTest, SaveRecordsTheEmittersAndLoadingRestoresNothing)
{
    CGameSoundObject* pFirst = AddEmitter(10, 0, 0);
    CGameSoundObject* pSecond = AddEmitter(20, 0, 0);
    XACT::PlayLoopedWave(m_pFire, pFirst, XACT::GetDefaultPlayParams());
    XACT::PlayWaveAtPosition(m_pFire, 5, 5, 0, SOUND_SLOT_FX, XACT::GetDefaultPlayParams());
    XACT::PlayLoopedWave(m_pFire, pSecond, XACT::GetDefaultPlayParams());
    ASSERT_EQ(GetPlayingList().GetSize(), 3);

    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE, -1, 256));
        XACT::SaveState(archive);
        // Written right behind the state, so that finding it after LoadState proves that loading
        // consumed exactly the bytes that saving wrote, although it restores no sound.
        const int32_t nMarker = 0x5A5A;
        archive.Write(&nMarker, 4);
        ASSERT_EQ(archive.Close(), 1);
    }
    XACT::StopAllWaves();
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        int32_t nCount = 0;
        // The state is a count and then one object reference for each playing sound. The middle
        // sound was played at a point and has no emitter, so its reference reads as null.
        archive.Read(&nCount, 4);
        EXPECT_EQ(nCount, 3);
        CSObject* apRefs[3] = {};
        std::vector<CGameSoundObject*> arrCreated; // the reader holds their creation references
        for (CSObject*& pRef : apRefs) {
            archive.ReadObjectRef(pRef);
            if (pRef && archive.LastRefCreatedObject())
                arrCreated.push_back(static_cast<CGameSoundObject*>(pRef));
        }
        EXPECT_NE(apRefs[0], nullptr);
        EXPECT_EQ(apRefs[1], nullptr);
        EXPECT_NE(apRefs[2], nullptr);
        for (CGameSoundObject* pCreated : arrCreated)
            pCreated->Release();
    }
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        XACT::LoadState(archive);
        int32_t nMarker = 0;
        archive.Read(&nMarker, 4);
        EXPECT_EQ(nMarker, 0x5A5A);
        EXPECT_TRUE(archive.IsOk());
    }
    EXPECT_EQ(GetPlayingList().GetSize(), 0);
    ThreadFree(pData);
}

TEST_F(SoundInstanceTest, The257thInstanceOpensASecondPoolBlock)
{
    const int nBlocks = XACT::GetSoundPoolBlockCount();
    std::vector<WAVESound*> arrSounds;
    for (int i = 0; i < 257; ++i)
        arrSounds.push_back(CreateSoundInstance(m_pFire, nullptr, 0, 0, 0, XACT::GetDefaultPlayParams(), SOUND_SLOT_FX));
    // A block holds 256 instances, so 257 alive at once need at least two. Blocks opened before
    // this test may still be there, hence the comparison with the earlier count as well.
    EXPECT_GE(XACT::GetSoundPoolBlockCount(), std::max(nBlocks, 2));
    for (WAVESound* pSound : arrSounds)
        pSound->Release();
}

} // namespace

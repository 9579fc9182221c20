/*
 * Follows a sound pack set from acquisition to purge: its slots are filled from the definitions
 * installed by the fixture, RequestPackSound marks slots in an SSoundPackState, and TickPackState
 * turns the marks into playing sounds. Sets and packs are cached beyond a single test, so the
 * tests release the sets they acquire and TearDown empties both caches.
 */
#include "gamecore/Sound/SoundPacks.h"

#include "core/gamecore/Sound/SoundTestFixture.h"
#include "gamecore/Sound/CueReference.h"

namespace {

class SoundPacksTest : public CSoundTest {
protected:
    void SetUp() override
    {
        CSoundTest::SetUp();
        ASSERT_EQ(Start(), 1);
        m_pPrevious = SetSoundDefinitions(&m_definitions);
    }
    void TearDown() override
    {
        // Sets refer to packs, so they go first; both go before the definitions that filled them
        // are swapped back.
        PurgeSoundPacksSets(true);
        FreeAllSoundPacks();
        SetSoundDefinitions(m_pPrevious);
        CSoundTest::TearDown();
    }
    CTestDefinitions m_definitions;
    ISoundDefinitions* m_pPrevious = nullptr;
};

// Id 9 lists 5, 0, 7. Id 0 has no entry, so slot 1 is null but keeps its place and slot 2 still
// means id 7.
TEST_F(SoundPacksTest, CompoundEntryFillsSlotsAndEmptySlotsPlayNothing)
{
    SSoundPackState state;
    state.m_pSet = AcquireSoundPacksSet(9);
    ASSERT_EQ(state.m_pSet->m_arrPacks.GetSize(), 3);
    EXPECT_NE(state.m_pSet->m_arrPacks[0].Get(), nullptr);
    EXPECT_EQ(state.m_pSet->m_arrPacks[1].Get(), nullptr);
    EXPECT_NE(state.m_pSet->m_arrPacks[2].Get(), nullptr);
    RequestPackSound(1, state);
    EXPECT_EQ(state.m_nRequested, 0u);
    ReleaseSoundPacksSet(state.m_pSet);
}

TEST_F(SoundPacksTest, OneShotsPlayWithScaledVolumeAndStaleRequestsAreDropped)
{
    CGameSoundObject* pObject = AddEmitter(100, 0, 0);
    SSoundPackState state;
    state.m_pSet = AcquireSoundPacksSet(9);
    m_world.m_nTurn = 100;
    RequestPackSound(0, state);
    EXPECT_TRUE(TakePackTickRequest());
    // The cue's own volume of 200 is scaled by 64 of 256: 200 * 64 / 256 = 50.
    TickPackState(state, pObject, 64);
    ASSERT_EQ(GetPlayingList().GetSize(), 1);
    EXPECT_EQ(GetPlayingList()[0]->GetParams().m_nVolume, 50);
    EXPECT_EQ(state.m_nRequested, 0u);

    // Asked for in turn 100 but ticked in turn 131, this request is 31 turns old: it is cleared
    // without a second sound.
    RequestPackSound(0, state);
    m_world.m_nTurn = 131;
    TickPackState(state, pObject, 256);
    EXPECT_EQ(GetPlayingList().GetSize(), 1);
    EXPECT_EQ(state.m_nRequested, 0u);
    ReleaseSoundPacksSet(state.m_pSet);
}

TEST_F(SoundPacksTest, LoopRequestKeepsOneLoopUntilCleared)
{
    CGameSoundObject* pObject = AddEmitter(100, 0, 0);
    SSoundPackState state;
    state.m_pSet = AcquireSoundPacksSet(9);
    RequestPackSound(2, state, true);
    EXPECT_TRUE(state.HasLoopingSound());
    for (int i = 0; i < 5; ++i)
        TickPackState(state, pObject, 256);
    EXPECT_EQ(GetPlayingList().GetSize(), 1);
    state.ClearLoopingSounds();
    EXPECT_FALSE(state.HasLoopingSound());
    ReleaseSoundPacksSet(state.m_pSet);
}

TEST_F(SoundPacksTest, SharedSetSurvivesTwentyPurgeRoundsAfterItsLastUser)
{
    // Earlier tests in the same process may leave sets and packs that other objects still use; only
    // what this test adds is counted.
    PurgeSoundPacksSets(true);
    FreeAllSoundPacks();
    // The baseline for the counts below: id 9 adds one set and two packs, since its empty slot
    // needs none.
    const int nSetsBefore = GetCachedSoundPacksSetCount();
    const int nPacksBefore = GetCachedSoundPackCount();
    CSoundPacksSet* pFirst = AcquireSoundPacksSet(9);
    CSoundPacksSet* pSecond = AcquireSoundPacksSet(9);
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(pFirst->m_nUseCount, 2);
    ReleaseSoundPacksSet(pFirst);
    ReleaseSoundPacksSet(pSecond);
    EXPECT_EQ(pSecond, nullptr);
    // An unused set is still cached after 19 rounds of SOUND_PACK_PURGE_INTERVAL calls; the 20th
    // round drops it.
    const int nCalls = 19 * SOUND_PACK_PURGE_INTERVAL; // 19 rounds
    for (int i = 0; i < nCalls; ++i)
        PurgeSoundPacksSets(false);
    EXPECT_EQ(GetCachedSoundPacksSetCount(), nSetsBefore + 1);
    for (int i = 0; i < SOUND_PACK_PURGE_INTERVAL; ++i)
        PurgeSoundPacksSets(false);
    EXPECT_EQ(GetCachedSoundPacksSetCount(), nSetsBefore);
    // The packs outlive the set for a while, then go too.
    EXPECT_EQ(GetCachedSoundPackCount(), nPacksBefore + 2);
    for (int i = 0; i < 62 * SOUND_PACK_PURGE_INTERVAL; ++i)
        PurgeSoundPacks();
    EXPECT_EQ(GetCachedSoundPackCount(), nPacksBefore);
}

TEST_F(SoundPacksTest, PackWithTwoWavesNeverPicksTheSameTwice)
{
    CSoundPack* pPack = GetSoundPack(5);
    CRef<CWave> pOther(CreateWave("Bell", 0));
    pPack->m_arrWaves.Add(pOther);
    // Starting from null makes the first comparison check that a wave is returned at all.
    CWave* pLast = nullptr;
    for (int i = 0; i < 50; ++i) {
        CWave* pPick = PickPackWave(pPack);
        EXPECT_NE(pPick, pLast);
        pLast = pPick;
    }
}

} // namespace

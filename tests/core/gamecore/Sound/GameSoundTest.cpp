/*
 * Exercises the game sound as the game drives it: start-up under the settings key, delayed waves
 * that fire by turn number and survive a save, level changes, and a swap of the installed sound
 * object. The fixture's world supplies the turn, the levels and the emitters, and the tests change
 * it by hand between updates. What happened is read from the shared playing list and from the XACT
 * state, so the sound is shut down after each test.
 */
#include "gamecore/Sound/GameSound.h"

#include "core/gamecore/Sound/SilentGameSound.h"
#include "core/gamecore/Sound/SoundTestFixture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Session/SettingsKey.h"
#include "gamecore/Sound/CueReference.h"
#include "platform/registry/RegistryKeyPair.h"

namespace {

class GameSoundTest : public CSoundTest {
protected:
    void SetUp() override
    {
        CSoundTest::SetUp();
        CFileManager::Mount(Vfs(m_dir.File("data")).c_str(), Vfs(m_dir.File("user")).c_str(), nullptr);
        OpenSettingsKey("Sound").WriteString("Device", "null");
    }
    void TearDown() override
    {
        // Some tests have already shut the sound down by now and one never starts it, so this call
        // has to bear having nothing to stop.
        ShutdownGameSound();
        CSoundTest::TearDown();
    }
};

TEST_F(GameSoundTest, StartsWithEnableSoundWrittenWhenMissingAndStopsCleanly)
{
    ASSERT_TRUE(InitGameSound());
    uint32_t nEnable = 0;
    EXPECT_TRUE(OpenSettingsKey("Sound").ReadDword("EnableSound", nEnable));
    EXPECT_EQ(nEnable, 1u);
    EXPECT_TRUE(XACT::IsInitialized());
    EXPECT_FALSE(XACT::IsNullMode());
    ShutdownGameSound();
    EXPECT_FALSE(XACT::IsInitialized());
}

TEST_F(GameSoundTest, EnableSoundZeroRunsInNullMode)
{
    OpenSettingsKey("Sound").WriteDword("EnableSound", 0);
    ASSERT_TRUE(InitGameSound());
    EXPECT_TRUE(XACT::IsNullMode());
    // Null mode still reports the wave as played (1), but nothing reaches the playing list.
    EXPECT_EQ(GetGameSound().PlayNamedWave(SOUND_SLOT_FX, "Step", 0), 1);
    UpdateGameSound();
    EXPECT_EQ(GetPlayingList().GetSize(), 0);
}

TEST_F(GameSoundTest, DelayedWavesPlayWhenTheirTurnComesAndTravelWithTheGame)
{
    ASSERT_TRUE(InitGameSound());
    // The wave is asked for on turn 10 with a delay of 5, so it is due on turn 15: the update on
    // turn 14 must leave the list empty and the one on turn 15 must fill it.
    m_world.m_nTurn = 10;
    IGameSound& sound = GetGameSound();
    sound.PlayNamedWave(SOUND_SLOT_FX, "Step", 5);
    sound.SetScriptEnvironment(3);

    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE, -1, 256));
        sound.SaveState(archive);
        ASSERT_EQ(archive.Close(), 1);
    }
    // Overwrites the saved 3, so that the 3 expected after loading can come only from the archive.
    sound.SetScriptEnvironment(-1);
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        ASSERT_TRUE(sound.LoadState(archive));
    }
    EXPECT_EQ(sound.GetScriptEnvironment(), 3);
    // The bytes outlive both archives, which share them through pData and nSize, so they are freed
    // only after the last read.
    ThreadFree(pData);

    m_world.m_nTurn = 14;
    UpdateGameSound();
    EXPECT_EQ(GetPlayingList().GetSize(), 0);
    m_world.m_nTurn = 15;
    UpdateGameSound();
    EXPECT_EQ(GetPlayingList().GetSize(), 1);
    sound.StopAllGameSounds();
    EXPECT_EQ(GetPlayingList().GetSize(), 0);
    EXPECT_EQ(sound.GetScriptEnvironment(), -1);
}

TEST_F(GameSoundTest, DamagedStateIsRefused)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE, -1, 256));
        const int32_t anWords[] = {1, 0, 5, 0x7FFFFFFF};
        archive.Write(anWords, sizeof(anWords));
        ASSERT_EQ(archive.Close(), 1);
    }
    CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
    EXPECT_FALSE(GetGameSound().LoadState(archive));
    ThreadFree(pData);
}

TEST_F(GameSoundTest, LevelChangesKeepMoveOrStopSounds)
{
    ASSERT_TRUE(InitGameSound());
    // Levels are only compared here; two distinct addresses stand for two levels.
    int anLevels[2];
    CWorld* pLevelA = reinterpret_cast<CWorld*>(&anLevels[0]);
    CWorld* pLevelB = reinterpret_cast<CWorld*>(&anLevels[1]);
    CGameSoundObject* pInA = AddEmitter(10, 0, 0);
    CGameSoundObject* pInB = AddEmitter(20, 0, 0);
    m_world.m_mapLevels[pInA] = pLevelA;
    m_world.m_mapLevels[pInB] = pLevelB;
    CWave* pFire = CreateWave("Fire_Loop", 0);
    XACT::PlayLoopedWave(pFire, pInA, XACT::GetDefaultPlayParams());
    XACT::PlayLoopedWave(pFire, pInB, XACT::GetDefaultPlayParams());
    XACT::PlayWaveAtPosition(pFire, 1500, 0, 0, SOUND_SLOT_FX, XACT::GetDefaultPlayParams());
    XACT::PlayWaveAtPosition(pFire, 0, 0, 0, SOUND_SLOT_FX, XACT::GetDefaultPlayParams());
    ASSERT_EQ(GetPlayingList().GetSize(), 4);

    // Of the four sounds only the one at level B's emitter goes. The two at points belong to no
    // emitter and stay, which leaves 3.
    StopLevelSounds(pLevelB);
    ASSERT_EQ(GetPlayingList().GetSize(), 3);
    EXPECT_EQ(GetPlayingList()[0]->GetEmitter(), pInA);

    // Level A stays in reach of the new level: its emitter's sound stays, the point moves.
    m_world.m_pReachLevel = pLevelA;
    UpdateLevelSounds(pLevelA, pLevelB, false);
    ASSERT_EQ(GetPlayingList().GetSize(), 3);
    int x, y, z;
    // The point started at x 1500 and is expected at 500, so the change of level shifted it by
    // -1000.
    GetPlayingList()[1]->GetPosition(x, y, z);
    EXPECT_EQ(x, 500);
    // With no level in reach the two point sounds are dropped, and only the emitter in level A,
    // now the new level, keeps its sound. A null new level then clears that one too.
    m_world.m_pReachLevel = nullptr;
    UpdateLevelSounds(pLevelB, pLevelA, false);
    ASSERT_EQ(GetPlayingList().GetSize(), 1);
    EXPECT_FALSE(GetPlayingList()[0]->HasExplicitPosition());
    UpdateLevelSounds(pLevelA, nullptr, false);
    EXPECT_EQ(GetPlayingList().GetSize(), 0);
    pFire->Release();
}

TEST_F(GameSoundTest, TheShellReachesTheInstalledSound)
{
    class CCountingSound : public CSilentGameSound {
    public:
        bool Init() override { return ++m_nInits > 0; }
        void Shutdown() override { ++m_nShutdowns; }
        int m_nInits = 0;
        int m_nShutdowns = 0;
    } counting;
    IGameSound* pPrevious = SetGameSound(&counting);
    EXPECT_TRUE(InitGameSound());
    ShutdownGameSound();
    // Put back before the checks, because counting lives on this stack frame and TearDown calls
    // ShutdownGameSound once more.
    SetGameSound(pPrevious);
    EXPECT_EQ(counting.m_nInits, 1);
    EXPECT_EQ(counting.m_nShutdowns, 1);
    EXPECT_FALSE(XACT::IsInitialized());
}

} // namespace

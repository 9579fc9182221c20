/*
 * Drives the XACT layer from start-up to shutdown in normal, null and threaded runs, over bank
 * files that a test may first remove or overwrite, and checks its volumes and reverb. In the
 * volume and reverb tests time moves by the frames the test steps, so a cross-fade can be checked
 * at an exact millisecond. The helpers take the sound lock and read what the engine itself holds,
 * which shows that a value set through XACT has arrived there.
 */
#include "gamecore/Sound/SoundEngine.h"

#include "gamecore/Sound/CueReference.h"
#include "core/gamecore/Sound/SoundTestFixture.h"
#include "platform/audio/AudioEngine.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class SoundEngineTest : public CSoundTest {
protected:
    // Gives the value the engine holds for the row at this moment, which during a cross-fade lies
    // between two presets.
    float Reverb(int nRow)
    {
        CSoundLock lock;
        return XACT::GetEngine()->GetGlobalVariable(XACT::GetReverbVariableIndex(nRow));
    }
    // The reverb the output holds.
    SAudioReverbParameters AppliedReverb()
    {
        CSoundLock lock;
        SAudioReverbParameters parameters;
        EXPECT_TRUE(XACT::GetEngine()->GetAppliedReverb(parameters));
        return parameters;
    }
    float CategoryVolume(int nSlot)
    {
        CSoundLock lock;
        return XACT::GetEngine()->GetCategoryVolume(XACT::GetCategoryHandle(nSlot));
    }
    // Environment e's preset of row r is 10 * e + r (within the row's range for the rows used).
    void WriteEnvironmentFile()
    {
        // Only the reflections delay, row 0, is written: 0, 30, 70 and 410 for environments 0, 3,
        // 7 and 41. Other environments and rows have no key here and fall back to defaults. The
        // tests call this before Start, so that the presets are in place when the engine comes up.
        std::ofstream file(SoundFile("EAXConfig.cfg"));
        file << "{\n\"__TokenID__\" \"INT\" <\"-1\">\n";
        for (int e : {0, 3, 7, 41}) {
            file << "{\n\"__TokenID__\" \"INT\" <\"" << e << "\">\n";
            file << "\"EAX_REFLECTIONSDELAY\" \"FLOAT\" <\"" << 10 * e << "\">\n";
            file << "}\n";
        }
        file << "}\n";
    }
};

TEST_F(SoundEngineTest, StartsOnTheDemoBanksAndStopsCleanly)
{
    CErrorCapture errors;
    ASSERT_EQ(Start(), 1);
    EXPECT_TRUE(XACT::IsInitialized());
    EXPECT_FALSE(XACT::IsNullMode());
    EXPECT_NE(XACT::GetDefaultFxCue(), SOUND_INDEX_NONE);
    EXPECT_NE(XACT::GetDefaultTrackCue(), SOUND_INDEX_NONE);
    for (int nSlot = 0; nSlot < SOUND_CATEGORIES; ++nSlot)
        EXPECT_NE(XACT::GetCategoryHandle(nSlot), SOUND_INDEX_NONE) << nSlot;
    for (int nRow = 0; nRow < SOUND_REVERB_VARIABLES; ++nRow)
        EXPECT_NE(XACT::GetReverbVariableIndex(nRow), SOUND_INDEX_NONE) << nRow;
    EXPECT_EQ(errors.Count(), 0u);
    XACT::Shutdown();
    EXPECT_FALSE(XACT::IsInitialized());
    EXPECT_EQ(XACT::GetEngine(), nullptr);
}

TEST_F(SoundEngineTest, StartsWithThePumpThreadAndStopsIt)
{
    CErrorCapture errors;
    // Init is called directly here to ask for the pump thread with its second argument, so the
    // mount and the null device have to be set up by hand before it.
    CFileManager::Mount(Vfs(m_dir.File("data")).c_str(), Vfs(m_dir.File("user")).c_str(), nullptr);
    XACT::SetOutputDevice("null");
    ASSERT_EQ(XACT::Init(1, true), 1);
    EXPECT_TRUE(XACT::HasPumpThread());
    // While the thread runs the wait leaves the pumping to it, so only the thread can deliver the banks'
    // notifications; a wait that ends without them is reported.
    XACT::WaitForWaveBanks();
    // Compared with an empty list rather than by count, so that a failure prints the reports
    // themselves.
    EXPECT_EQ(errors.Reports(), std::vector<std::string>());
    XACT::Shutdown();
    EXPECT_FALSE(XACT::HasPumpThread());
    EXPECT_FALSE(XACT::IsInitialized());
}

TEST_F(SoundEngineTest, NullModeAcceptsEveryCueAndPlaysNothing)
{
    ASSERT_EQ(Start(0), 1);
    EXPECT_TRUE(XACT::IsNullMode());
    // The second argument is 0, with which a normal run returns null for a missing name; null mode
    // gives a wave with cue index 0 instead.
    CWave* pWave = CreateWave("NoSuchCue", 0);
    ASSERT_NE(pWave, nullptr);
    EXPECT_EQ(pWave->m_nCueIndex, 0);
    EXPECT_EQ(XACT::PlayWaveAtPosition(pWave, 5000, 0, 0, SOUND_SLOT_FX, XACT::GetDefaultPlayParams()), 1);
    EXPECT_EQ(XACT::PlayLoopedWave(pWave, nullptr, XACT::GetDefaultPlayParams()), 1);
    EXPECT_EQ(GetPlayingList().GetSize(), 0);
    Frame();
    pWave->Release();
}

TEST_F(SoundEngineTest, MissingOrDamagedFilesAreReported)
{
    {
        // The damage adds up from block to block: the settings file stays away while fx.xwb is
        // spoiled, and the sound bank goes last. The first two blocks shut down and unmount, so
        // that the next Start opens the changed files afresh.
        std::filesystem::remove(SoundFile("sounds.xgs"));
        CErrorCapture errors;
        ASSERT_EQ(Start(), 1);
        EXPECT_TRUE(errors.Contains("Failed to open global settings !"));
        EXPECT_TRUE(errors.Contains("Cannot find [Global] XACT category !"));
        XACT::Shutdown();
        CFileManager::Unmount();
    }
    {
        std::ofstream(SoundFile("fx.xwb"), std::ios::binary) << "QMSB\x01\x00\x00\x00\x09";
        CErrorCapture errors;
        ASSERT_EQ(Start(), 1);
        EXPECT_TRUE(errors.Contains("Failed to create inmemory bank"));
        // The damaged bank counts as prepared: the wait ends and its cues play nothing.
        XACT::WaitForWaveBanks();
        CWave* pStep = CreateWave("Step", 0);
        ASSERT_NE(pStep, nullptr);
        XACT::PlayWaveAtPosition(pStep, 0, 0, 0, SOUND_SLOT_FX, XACT::GetDefaultPlayParams());
        EXPECT_EQ(GetPlayingList().GetSize(), 0);
        pStep->Release();
        XACT::Shutdown();
        CFileManager::Unmount();
    }
    {
        std::filesystem::remove(SoundFile("sounds.xsb"));
        CErrorCapture errors;
        // Only the missing sound bank makes Start fail; without the settings file or with a
        // damaged wave bank it still returned 1.
        EXPECT_EQ(Start(), 0);
        EXPECT_TRUE(errors.Contains("Cannot open sounds.xsb sound bank file !"));
        EXPECT_FALSE(XACT::IsInitialized());
        EXPECT_EQ(CreateWave("Step", 1), nullptr);
    }
}

TEST_F(SoundEngineTest, VolumesAreClampedAndReachTheCategories)
{
    ASSERT_EQ(Start(), 1);
    // Volumes run from 0 to 256, so 300 is cut to 256 and -4 is raised to 0.
    XACT::SetCategoryVolume(300, SOUND_SLOT_FX);
    EXPECT_EQ(XACT::GetCategoryVolume(SOUND_SLOT_FX), 256);
    XACT::SetCategoryVolume(-4, SOUND_SLOT_UNITTALK);
    EXPECT_EQ(XACT::GetCategoryVolume(SOUND_SLOT_UNITTALK), 0);
    XACT::SetCategoryVolume(200, SOUND_SLOT_MUSIC);
    m_world.m_bConversation = true;
    // A conversation lowers music to a quarter: 200 * 25 / 100 = 50. The next frame sends it to
    // the category as a fraction of 256.
    EXPECT_EQ(XACT::GetCategoryVolume(SOUND_SLOT_MUSIC), 50);
    Frame();
    EXPECT_FLOAT_EQ(CategoryVolume(SOUND_SLOT_FX), 1.0f);
    EXPECT_FLOAT_EQ(CategoryVolume(SOUND_SLOT_MUSIC), 50.0f / 256.0f);
    // Global 128 halves the others.
    XACT::SetCategoryVolume(128, SOUND_SLOT_GLOBAL);
    EXPECT_EQ(XACT::GetEffectiveVolume(SOUND_SLOT_FX), 128);
}

TEST_F(SoundEngineTest, BackgroundMutesAndForegroundRestores)
{
    ASSERT_EQ(Start(), 1);
    Frame();
    m_world.m_bForeground = false;
    Frame();
    for (int nSlot = 0; nSlot < SOUND_CATEGORIES; ++nSlot)
        EXPECT_FLOAT_EQ(CategoryVolume(nSlot), 0.0f) << nSlot;
    m_world.m_bForeground = true;
    m_world.m_bConversation = true;
    Frame();
    EXPECT_FLOAT_EQ(CategoryVolume(SOUND_SLOT_FX), 178.0f / 256.0f);
    // The quarter is taken in whole numbers: 178 * 25 / 100 gives 44, not 44.5, before the
    // division by 256.
    EXPECT_FLOAT_EQ(CategoryVolume(SOUND_SLOT_MUSIC), float(178 * 25 / 100) / 256.0f);
}

TEST_F(SoundEngineTest, EnvironmentCrossFadesOver1500Ms)
{
    WriteEnvironmentFile();
    ASSERT_EQ(Start(), 1);
    EXPECT_FLOAT_EQ(XACT::GetReverbPreset(0, 7), 70.0f);
    EXPECT_FLOAT_EQ(XACT::GetReverbPreset(1, 7), 40.0f); // no key: the default
    XACT::SetTargetEnvironment(3);
    // Longer than the 1500 ms fade, so environment 3 has settled at 30 and the next fade starts
    // from a known value.
    Run(2000);
    EXPECT_FLOAT_EQ(Reverb(0), 30.0f);
    XACT::SetTargetEnvironment(7);
    // A frame of 0 ms lets the engine take up the new target without time passing, so the fade
    // starts at exactly 30. After 750 ms, half of the fade, the value is 30 + (70 - 30) / 2 = 50.
    Frame(0);
    EXPECT_FLOAT_EQ(Reverb(0), 30.0f);
    Frame(750);
    EXPECT_NEAR(Reverb(0), 50.0f, 0.01f);
    Frame(750);
    EXPECT_FLOAT_EQ(Reverb(0), 70.0f);
}

// The environment's reflections delay (ms) reaches the output's reverb (s) with the pump's next round.
TEST_F(SoundEngineTest, TheFadingEnvironmentReachesTheOutputsReverb)
{
    WriteEnvironmentFile();
    ASSERT_EQ(Start(), 1);
    XACT::SetTargetEnvironment(3);
    Run(2000);
    EXPECT_FLOAT_EQ(AppliedReverb().fReflectionsDelay, 0.030f);
    XACT::SetTargetEnvironment(7);
    Frame(0);
    Frame(750);
    // The frame before moved the fade to 50 ms; this one adds no time and only gives the pump a
    // round to pass the value on, as 0.050 s.
    Frame(0);
    EXPECT_NEAR(AppliedReverb().fReflectionsDelay, 0.050f, 0.0001f);
    Run(1000);
    EXPECT_FLOAT_EQ(AppliedReverb().fReflectionsDelay, 0.070f);
}

// Asked for a device that does not exist, sound plays on the null output and the game says so once.
TEST_F(SoundEngineTest, WithoutAnAudioDeviceTheGameSaysOnceThatSoundRunsSilent)
{
    CFileManager::Mount(Vfs(m_dir.File("data")).c_str(), Vfs(m_dir.File("user")).c_str(), nullptr);
    XACT::SetOutputDevice("Quellmoor test: no such device");
    testing::internal::CaptureStdout();
    ASSERT_EQ(XACT::Init(1, false), 1);
    XACT::Shutdown();
    // The second start meets the same missing device but must not print the line again, so the
    // note that it was said has to outlast Shutdown.
    ASSERT_EQ(XACT::Init(1, false), 1);
    const std::string strOut = testing::internal::GetCapturedStdout();
    const std::string strLine = "Quellmoor: no audio device was found; sound runs silent.\n";
    EXPECT_EQ(strOut, strLine);
    CSoundLock lock;
    EXPECT_TRUE(XACT::GetEngine()->IsNullOutput());
}

TEST_F(SoundEngineTest, ForcedEnvironmentHoldsEnvironmentZeroThenAppliesWithoutBlocking)
{
    WriteEnvironmentFile();
    ASSERT_EQ(Start(), 1);
    XACT::SetForcedEnvironment(50);
    Frame();
    EXPECT_FLOAT_EQ(Reverb(0), 0.0f);
    // Environment 0 is held for 1000 ms: at 999 ms the value is still 0, and one more millisecond
    // applies the forced preset in full, with no cross-fade.
    Frame(999);
    EXPECT_FLOAT_EQ(Reverb(0), 0.0f);
    Frame(1);
    EXPECT_FLOAT_EQ(Reverb(0), 300.0f); // environment 41's 410, clamped to the row's maximum
    // Numbers outside the range are brought back into it: the 50 above ended at environment 41,
    // and -5 ends at environment 0. The 1100 ms run covers the 1000 ms hold.
    XACT::SetForcedEnvironment(-5);
    Run(1100);
    EXPECT_FLOAT_EQ(Reverb(0), 0.0f);
}

} // namespace

/*
 * Plays cues on the null output with a clock that the tests move by hand, so that seconds of sound
 * pass at once. The fixture loads settings, a wave bank and a cue bank; a test then prepares a cue
 * by index, plays it and advances the clock, and DoWork moves the voices on and hands
 * notifications to the recorder. Some tests load their own cue bank to reach damaged or absent
 * waves. The last ones check how reverb variables turn into effect properties, and that opening
 * the default devices prints nothing.
 */
#include "platform/audio/AudioEngine.h"

#include "platform/audio/AudioCaptureDevice.h"
#include "platform/audio/AudioLibraryLog.h"
#include "platform/audio/AudioReport.h"
#include "platform/audio/AudioTestSupport.h"
#include "common/PlatformReportCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Milliseconds. Time stands still until a test adds to this, and SetUp sets it back to 1000 for
// each fixture test.
uint32_t CTestAudioClock::s_nNow = 0;

namespace {

struct SEvent {
    int nType;
    // Recorded for comparing addresses; the cue may already be destroyed when a test looks at the
    // event.
    CAudioCue* pCue;
    int nBank;
};

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CTestAudioClock::s_nNow = 1000;
        SAudioEngineSettings settings;
        settings.szDevice = "null";
        settings.pfnClock = CTestAudioClock::Now;
        ASSERT_TRUE(m_engine.Init(settings));
        // Set before the wave bank is made, so that the bank's own notification is recorded too.
        m_engine.SetNotificationHandler(Record, this);
        CMemoryDataSource global(MakeTestSettings().Build());
        ASSERT_TRUE(m_engine.LoadGlobalSettings(global, "settings"));
        ASSERT_TRUE(m_engine.CreateWaveBank(0, MakeSource(MakeTestWaves()), "waves"));
        // This source and the settings' one end with SetUp, so the engine must have taken what it
        // needs when the calls return.
        CMemoryDataSource cues(MakeTestCues().Build());
        ASSERT_TRUE(m_engine.CreateSoundBank(cues, "cues"));
    }

    static void Record(void* pContext, int nType, CAudioCue* pCue, int nBank)
    {
        static_cast<AudioEngineTest*>(pContext)->m_arrEvents.push_back({nType, pCue, nBank});
    }

    // Moves time in steps of 50 ms with one DoWork after each, as a running game would. A span
    // that is no multiple of 50 is rounded up: 120 would take three steps, 150 ms.
    void Advance(uint32_t nMs)
    {
        for (uint32_t i = 0; i < nMs; i += 50) {
            CTestAudioClock::s_nNow += 50;
            m_engine.DoWork();
        }
    }

    CAudioEngine m_engine;
    std::vector<SEvent> m_arrEvents;
};

TEST_F(AudioEngineTest, LooksUpCuesCategoriesAndVariablesByName)
{
    EXPECT_EQ(m_engine.GetCueIndex("HUM"), 1);
    EXPECT_EQ(m_engine.GetCueIndex("NONE"), AUDIO_INDEX_NONE);
    EXPECT_EQ(m_engine.GetCategory("FX"), 1);
    const uint16_t nSpeed = m_engine.GetGlobalVariableIndex("SpeedOfSound");
    ASSERT_NE(nSpeed, AUDIO_INDEX_NONE);
    EXPECT_FLOAT_EQ(m_engine.GetGlobalVariable(nSpeed), 343.5f);
    EXPECT_NEAR(m_engine.GetCueLength(0), 0.5f, 0.001f);
}

TEST_F(AudioEngineTest, WaveBankPreparedIsNotifiedByTheNextWork)
{
    // The bank was created in SetUp, yet nothing has arrived: the handler is called from DoWork,
    // not from CreateWaveBank.
    EXPECT_TRUE(m_arrEvents.empty());
    m_engine.DoWork();
    ASSERT_EQ(m_arrEvents.size(), 1u);
    EXPECT_EQ(m_arrEvents[0].nType, AUDIO_NOTIFY_WAVE_BANK_PREPARED);
    EXPECT_EQ(m_arrEvents[0].nBank, 0);
}

TEST_F(AudioEngineTest, OneShotsOfPcmAndVorbisPlayTheirLengthThenStop)
{
    for (const char* szCue : {"SHOT", "OGGSHOT"}) {
        // Delivers the pending wave bank notification before the list is cleared; otherwise it
        // would be counted with the play and stop events below.
        m_engine.DoWork();
        m_arrEvents.clear();
        CAudioCue* pCue = m_engine.PrepareCue(m_engine.GetCueIndex(szCue), 0);
        ASSERT_NE(pCue, nullptr) << szCue;
        EXPECT_EQ(pCue->GetState(), AUDIO_CUE_PREPARED);
        ASSERT_TRUE(pCue->Play());
        // The two checks, at 400 and 700 ms, enclose the end of the wave: one that ended too early
        // or ran on too long would fail.
        Advance(400);
        EXPECT_EQ(pCue->GetState(), AUDIO_CUE_PLAYING) << szCue;
        Advance(300);
        EXPECT_EQ(pCue->GetState(), AUDIO_CUE_STOPPED) << szCue;
        ASSERT_EQ(m_arrEvents.size(), 2u);
        EXPECT_EQ(m_arrEvents[0].nType, AUDIO_NOTIFY_CUE_PLAY);
        EXPECT_EQ(m_arrEvents[1].nType, AUDIO_NOTIFY_CUE_STOP);
        EXPECT_EQ(m_arrEvents[1].pCue, pCue);
        m_engine.DestroyCue(pCue);
    }
}

TEST_F(AudioEngineTest, LoopedCueKeepsPlayingAndPauses)
{
    CAudioCue* pCue = m_engine.PrepareCue(m_engine.GetCueIndex("HUM"), 0);
    ASSERT_NE(pCue, nullptr);
    pCue->Play();
    Advance(2000);
    EXPECT_EQ(pCue->GetState(), AUDIO_CUE_PLAYING);
    EXPECT_TRUE(pCue->Pause(true));
    Advance(1000);
    // Pausing adds a bit to the state and leaves the playing bit set, so test for bits rather than
    // equality when a cue may be paused.
    EXPECT_EQ(pCue->GetState(), AUDIO_CUE_PLAYING | AUDIO_CUE_PAUSED);
    EXPECT_TRUE(pCue->Pause(false));
    EXPECT_EQ(pCue->GetState(), AUDIO_CUE_PLAYING);
}

TEST_F(AudioEngineTest, LongStallsAreCaughtUpWithoutHarm)
{
    CAudioCue* pLoop = m_engine.PrepareCue(m_engine.GetCueIndex("HUM"), 0);
    CAudioCue* pShot = m_engine.PrepareCue(m_engine.GetCueIndex("OGGSHOT"), 0);
    ASSERT_TRUE(pLoop && pShot);
    pLoop->Play();
    pShot->Play();
    for (int i = 0; i < 6; ++i) {
        // Stalls of 1900, 2600 and so on up to 5400 ms, 21.9 s in all, each followed by a single
        // DoWork. The loop must survive running dry, and the one-shot must still reach its end.
        CTestAudioClock::s_nNow += 1900 + 700 * i;
        m_engine.DoWork();
    }
    EXPECT_EQ(pLoop->GetState(), AUDIO_CUE_PLAYING);
    EXPECT_EQ(pShot->GetState(), AUDIO_CUE_STOPPED);
}

TEST_F(AudioEngineTest, GainFollowsCategoryCueAndVolumeFactor)
{
    CAudioCue* pCue = m_engine.PrepareCue(0, 0);
    ASSERT_NE(pCue, nullptr);
    m_engine.SetCategoryVolume(1, 0.5f);
    // The factor is a percentage: 0.5 of the category times 50 / 100 gives 0.25. GetGain shows
    // both changes without a DoWork in between.
    pCue->SetVariable(CAudioCue::GetVariableIndex("CueVolumeFactor"), 50.0f);
    EXPECT_FLOAT_EQ(pCue->GetGain(), 0.25f);
    // Index 7 is no category of the test settings, so the call reports failure.
    EXPECT_FALSE(m_engine.SetCategoryVolume(7, 1.0f));
}

TEST_F(AudioEngineTest, DestroyedCueGetsNoLateNotification)
{
    CAudioCue* pCue = m_engine.PrepareCue(0, 0);
    pCue->Play();
    m_engine.DestroyCue(pCue);
    m_arrEvents.clear();
    m_engine.DoWork();
    // The wave bank's notification may still arrive here, so the list need not be empty; it must
    // just not name the destroyed cue.
    for (const SEvent& event : m_arrEvents)
        EXPECT_NE(event.pCue, pCue);
    EXPECT_EQ(m_engine.GetCueInstanceCount(), 0);
}

TEST_F(AudioEngineTest, CueOfAMissingWaveBankIsRefused)
{
    CSoundBankWriter cues;
    // The last two arguments are the wave bank and the wave in it. Only bank 0 exists, so bank 3
    // cannot be found. The cue bank itself still loads; the refusal comes when the cue is
    // prepared.
    cues.AddCue("Far", 1, false, 3, 0);
    CMemoryDataSource source(cues.Build());
    ASSERT_TRUE(m_engine.CreateSoundBank(source, "cues"));
    EXPECT_EQ(m_engine.PrepareCue(0, 0), nullptr);
}

TEST_F(AudioEngineTest, DamagedVorbisWaveIsRefusedWithoutCrash)
{
    CSoundBankWriter waves;
    SSoundBankWave wave;
    wave.nFormat = SOUND_BANK_WAVE_VORBIS;
    wave.nChannels = 1;
    wave.nSampleRate = TEST_RATE;
    wave.nFrames = 1000;
    // One byte repeated is no Vorbis stream. CreateWaveBank still accepts the bank, and the wave
    // is refused only when a cue needs it.
    std::vector<uint8_t> arrJunk(4000, 0x4F);
    waves.AddRawWave(wave, arrJunk);
    std::vector<uint8_t> arrOgg = EncodeVorbis(SynthesizeTone(300.0f, 300, TEST_RATE), 1, TEST_RATE);
    // Spoils every seventh byte of the second half, leaving the headers at the front whole.
    for (size_t i = arrOgg.size() / 2; i < arrOgg.size(); i += 7)
        arrOgg[i] ^= 0x5A;
    // 300 ms of tone are three tenths of a second's frames; the count must agree with the encoded
    // length.
    wave.nFrames = TEST_RATE * 3 / 10;
    waves.AddRawWave(wave, arrOgg);
    ASSERT_TRUE(m_engine.CreateWaveBank(1, MakeSource(waves), "bad waves"));
    CSoundBankWriter cues;
    cues.AddCue("Junk", 1, false, 1, 0);
    cues.AddCue("Torn", 1, false, 1, 1);
    CMemoryDataSource source(cues.Build());
    ASSERT_TRUE(m_engine.CreateSoundBank(source, "cues"));
    EXPECT_EQ(m_engine.PrepareCue(0, 0), nullptr);
    // A stream damaged behind its headers is refused or ends early; it never crashes.
    if (CAudioCue* pCue = m_engine.PrepareCue(1, 0)) {
        pCue->Play();
        Advance(1000);
        EXPECT_EQ(pCue->GetState(), AUDIO_CUE_STOPPED);
    }
    // The bank holds two cues, 0 and 1, so an index five past Torn's names none.
    EXPECT_EQ(m_engine.PrepareCue(m_engine.GetCueIndex("TORN") + 5, 0), nullptr);
}

// Damage past the buffers a voice fills when it starts is found while the cue plays, long after it was
// prepared: the report then names the wave and its bank.
TEST_F(AudioEngineTest, AWaveDamagedPastItsStartIsSaidWithItsBankWhilePlaying)
{
    // The last pages stay whole, so the stream opens and finds its length.
    std::vector<uint8_t> arrOgg = EncodeVorbis(SynthesizeTone(300.0f, 6000, TEST_RATE), 1, TEST_RATE);
    // Spoils the stretch from 50 to 55 percent of the bytes, roughly the third second of a
    // six-second tone.
    for (size_t i = arrOgg.size() / 2; i < arrOgg.size() * 11 / 20; i += 7)
        arrOgg[i] ^= 0x5A;
    SSoundBankWave wave;
    wave.nFormat = SOUND_BANK_WAVE_VORBIS;
    wave.nChannels = 1;
    wave.nSampleRate = TEST_RATE;
    wave.nFrames = TEST_RATE * 6;
    CSoundBankWriter waves;
    waves.AddRawWave(wave, arrOgg);
    ASSERT_TRUE(m_engine.CreateWaveBank(1, MakeSource(waves), "Sounds\\Torn.xwb"));
    CSoundBankWriter cues;
    cues.AddCue("Torn", 1, false, 1, 0);
    CMemoryDataSource source(cues.Build());
    ASSERT_TRUE(m_engine.CreateSoundBank(source, "cues"));

    // Starts before PrepareCue, so the count of 0 after it proves that preparing did not meet the
    // damage.
    CPlatformReportCapture reports(AudioReportHook());
    CAudioCue* pCue = m_engine.PrepareCue(0, 0);
    ASSERT_NE(pCue, nullptr);
    EXPECT_EQ(reports.Count(), 0u);
    ASSERT_TRUE(pCue->Play());
    // Longer than the whole 6 s wave. The 130 calls of DoWork in this span must yield one report,
    // not one each.
    Advance(6500);
    EXPECT_EQ(pCue->GetState(), AUDIO_CUE_STOPPED);
    ASSERT_EQ(reports.Count(), 1u);
    EXPECT_TRUE(reports.Contains("wave 0 of Sounds\\Torn.xwb: a Vorbis wave is damaged")) << reports.Reports()[0];
}

} // namespace

namespace {

// Settings that define every reverb variable at its start value, besides the test's own.
CSoundBankWriter MakeReverbSettings()
{
    CSoundBankWriter writer = MakeTestSettings();
    for (const SReverbVariable& row : REVERB_VARIABLES)
        writer.AddVariable(row.szVariable, row.fStart, row.fMin, row.fMax);
    return writer;
}

TEST_F(AudioEngineTest, ReverbVariablesReachTheOutputWithTheNextWork)
{
    // Loads a second set over the one from SetUp, as only this one defines the reverb variables.
    CMemoryDataSource global(MakeReverbSettings().Build());
    ASSERT_TRUE(m_engine.LoadGlobalSettings(global, "settings"));
    SAudioReverbParameters applied;
    ASSERT_TRUE(m_engine.GetAppliedReverb(applied));
    EXPECT_FLOAT_EQ(applied.fDecayTime, 1.0f);
    EXPECT_FLOAT_EQ(applied.fLateReverbDelay, 0.040f);

    m_engine.SetGlobalVariable(m_engine.GetGlobalVariableIndex("MSREVERB_DecayTime"), 2.5f);
    m_engine.SetGlobalVariable(m_engine.GetGlobalVariableIndex("MSREVERB_Wet2DryMix"), 50.0f);
    m_engine.SetGlobalVariable(m_engine.GetGlobalVariableIndex("MSREVERB_ReverbGain"), -6.0f);
    ASSERT_TRUE(m_engine.GetAppliedReverb(applied));
    // Still the old value: setting a variable just stores it, and the next DoWork passes all three
    // changes on together.
    EXPECT_FLOAT_EQ(applied.fDecayTime, 1.0f);
    m_engine.DoWork();
    ASSERT_TRUE(m_engine.GetAppliedReverb(applied));
    EXPECT_FLOAT_EQ(applied.fDecayTime, 2.5f);
    EXPECT_FLOAT_EQ(applied.fWetGain, 0.5f);
    // -6 dB as a linear gain: 10 to the power of -6 / 20 is about 0.501.
    EXPECT_NEAR(applied.fLateReverbGain, 0.501f, 0.001f);
    // A cue still plays through the reverb's send.
    CAudioCue* pCue = m_engine.PrepareCue(m_engine.GetCueIndex("SHOT"), 0);
    ASSERT_NE(pCue, nullptr);
    EXPECT_TRUE(pCue->Play());
    Advance(600);
    EXPECT_EQ(pCue->GetState(), AUDIO_CUE_STOPPED);
}

// Each variable in its unit (dB, ms, steps, percent) becomes the EFX property in its own.
TEST(AudioReverb, VariablesBecomeTheEffectsProperties)
{
    struct SCase {
        const char* szVariable;
        float fValue;
        // Pointer to the one member that the row checks, so a single loop can cover fields of
        // different names.
        float SAudioReverbParameters::*pField;
        float fExpected;
    };
    // Gains in dB become 10^(dB / 20), so -20 gives 0.1. The equalizer gains count steps with 8 as
    // 0 dB: 2 means -6 dB, or 0.501187. Several rows test the limits of the property: a decay of
    // 30 s is cut to 20, a reference of 500 Hz is raised to 1000, and 10 dB of reflections, 3.162,
    // stops at 3.16.
    const SCase CASES[] = {
        {"MSREVERB_Density", 50, &SAudioReverbParameters::fDensity, 0.5f},
        {"MSREVERB_LateDiffusion", 3, &SAudioReverbParameters::fDiffusion, 0.2f},
        {"MSREVERB_RoomFilterMain", -20, &SAudioReverbParameters::fGain, 0.1f},
        {"MSREVERB_RoomFilterHighFrequency", -6, &SAudioReverbParameters::fGainHF, 0.501187f},
        {"MSREVERB_LowEQGain", 8, &SAudioReverbParameters::fGainLF, 1.0f},
        {"MSREVERB_LowEQGain", 12, &SAudioReverbParameters::fGainLF, 1.0f}, // EFX cannot boost
        {"MSREVERB_DecayTime", 30, &SAudioReverbParameters::fDecayTime, 20.0f},
        {"MSREVERB_HighEQGain", 2, &SAudioReverbParameters::fDecayHFRatio, 0.501187f},
        {"MSREVERB_ReflectionsGain", 10, &SAudioReverbParameters::fReflectionsGain, 3.16f},
        {"MSREVERB_ReflectionsDelay", 300, &SAudioReverbParameters::fReflectionsDelay, 0.3f},
        {"MSREVERB_ReverbGain", 20, &SAudioReverbParameters::fLateReverbGain, 10.0f},
        {"MSREVERB_ReverbDelay", 85, &SAudioReverbParameters::fLateReverbDelay, 0.085f},
        {"MSREVERB_RoomFilterFrequency", 500, &SAudioReverbParameters::fHFReference, 1000.0f},
        {"MSREVERB_LowEQCutoff", 9, &SAudioReverbParameters::fLFReference, 500.0f},
        {"MSREVERB_Wet2DryMix", 25, &SAudioReverbParameters::fWetGain, 0.25f},
    };
    for (const SCase& testCase : CASES) {
        float afValues[REVERB_VARIABLE_COUNT];
        // The converter reads values by position, so each must stand at its variable's index in
        // REVERB_VARIABLES. All but the tested one keep their start values.
        for (int i = 0; i < REVERB_VARIABLE_COUNT; ++i)
            afValues[i] = std::string(REVERB_VARIABLES[i].szVariable) == testCase.szVariable ? testCase.fValue
                                                                                               : REVERB_VARIABLES[i].fStart;
        EXPECT_NEAR(ConvertReverbVariables(afValues).*testCase.pField, testCase.fExpected, 0.0001f)
            << testCase.szVariable << " " << testCase.fValue;
    }
}

// Where no card exists, OpenAL and ALSA would print their errors while the default outputs are tried.
TEST(AudioLibraries, TheDefaultOutputsOpenWithoutTheLibrariesMessages)
{
    // Must come before the engine below opens a device, since the libraries may print while they
    // start.
    if (!QuietAudioLibraries())
        GTEST_SKIP() << "ALSOFT_LOGLEVEL asks for the libraries' messages";
    testing::internal::CaptureStderr();
    {
        // The inner block closes both devices before the captured text is read, so messages
        // printed on closing count as well.
        CAudioEngine engine;
        EXPECT_TRUE(engine.Init(SAudioEngineSettings()));
        CAudioCaptureDevice capture;
        EXPECT_TRUE(capture.Open(nullptr, SWaveFormat(), 1024, nullptr));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace

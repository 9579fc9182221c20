#pragma once
// Banks and a fake clock for the audio layer's tests.
#include "platform/io/DataSource.h"
#include "tools/media/SoundBankWriter.h"

#include <cstdint>
#include <memory>

constexpr int TEST_RATE = 22050;

// A millisecond clock the test moves.
struct CTestAudioClock {
    static uint32_t s_nNow;
    static uint32_t Now() { return s_nNow; }
};

inline std::unique_ptr<IDataSource> MakeSource(const CSoundBankWriter& writer)
{
    return std::make_unique<CMemoryDataSource>(writer.Build());
}

// Categories "Global", "FX" and the variable "SpeedOfSound".
inline CSoundBankWriter MakeTestSettings()
{
    CSoundBankWriter writer;
    writer.AddCategory("Global", 1.0f);
    writer.AddCategory("FX", 1.0f);
    writer.AddVariable("SpeedOfSound", 343.5f, 0.0f, 1000.0f);
    return writer;
}

// Wave 0: a 500 ms PCM tone; wave 1: the same as Vorbis.
inline CSoundBankWriter MakeTestWaves()
{
    CSoundBankWriter writer;
    const auto arrTone = SynthesizeTone(440.0f, 500, TEST_RATE);
    writer.AddPcmWave(1, TEST_RATE, arrTone);
    writer.AddVorbisWave(EncodeVorbis(arrTone, 1, TEST_RATE));
    return writer;
}

// Cues "SHOT" (PCM, FX), "HUM" (PCM, FX, looped), "OGGSHOT" (Vorbis, FX), all in wave bank 0.
inline CSoundBankWriter MakeTestCues()
{
    CSoundBankWriter writer;
    writer.AddCue("Shot", 1, false, 0, 0);
    writer.AddCue("Hum", 1, true, 0, 0);
    writer.AddCue("OggShot", 1, false, 0, 1);
    return writer;
}

#pragma once
// Builds bank files in the audio layer's format (platform/audio/SoundBankFile.h): categories,
// variables, cues and waves, the waves taken from PCM samples, 16-bit PCM WAV files or Ogg Vorbis
// streams. Tests and the demo data make their banks with it; qmsoundbank builds one from a
// description file.
#include "platform/audio/SoundBankFile.h"

#include <cstdint>
#include <string>
#include <vector>

class CSoundBankWriter {
public:
    void AddCategory(const char* szName, float fVolume);
    void AddVariable(const char* szName, float fStart, float fMin, float fMax);
    // A cue playing one wave of one wave bank; returns its index.
    int AddCue(const char* szName, uint8_t nCategory, bool bLoop, uint8_t nWaveBank, uint16_t nWave);
    // A cue with every field given.
    int AddCue(const SSoundBankCue& cue);
    // Interleaved 16-bit samples; returns the wave's index.
    int AddPcmWave(int nChannels, int nSampleRate, const std::vector<int16_t>& arrSamples);
    // A whole Ogg Vorbis stream; -1 when it does not decode.
    int AddVorbisWave(const std::vector<uint8_t>& arrOgg);
    // A ".wav" (16-bit PCM) or ".ogg" file; -1 when it cannot be read.
    int AddWaveFile(const char* szPath);
    // Raw wave entry and data, for tests that need damaged entries.
    int AddRawWave(const SSoundBankWave& wave, const std::vector<uint8_t>& arrData);

    // The file's bytes.
    std::vector<uint8_t> Build() const;
    bool WriteFile(const char* szPath) const;

private:
    struct SPendingWave {
        SSoundBankWave wave;
        std::vector<uint8_t> arrData;
    };
    SSoundBankTables m_tables;
    std::vector<SPendingWave> m_arrWaves;
};

// A sine tone, mono 16-bit, with a short fade at both ends so that it starts and ends cleanly.
std::vector<int16_t> SynthesizeTone(float fFrequency, int nMilliseconds, int nSampleRate, float fAmplitude = 0.5f);
// Encodes interleaved 16-bit samples into an Ogg Vorbis stream; empty on failure.
std::vector<uint8_t> EncodeVorbis(const std::vector<int16_t>& arrSamples, int nChannels, int nSampleRate);
// Reads a 16-bit PCM WAV file; false when it is not one.
bool ReadPcmWaveFile(const char* szPath, int& nChannels, int& nSampleRate, std::vector<int16_t>& arrSamples);
// Builds a bank from a description (one entry per line, "#" comments):
//   category NAME VOLUME | variable NAME START MIN MAX | wave FILE | tone HZ MS [vorbis]
//   cue NAME CATEGORY LOOP VOLUME MIN MAX BANK:WAVE[:WEIGHT]...
// Relative wave files are taken from szBaseFolder. False (with the line in strError) on a bad line.
bool BuildSoundBankFromDescription(const char* szText, const char* szBaseFolder, CSoundBankWriter& writer,
                                   std::string& strError);

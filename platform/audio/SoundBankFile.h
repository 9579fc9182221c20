#pragma once
// The layer's own bank format. One file kind serves as global settings (categories and variables),
// sound bank (cues) and wave bank (waves); a file holds whichever sections it needs. Little-endian:
//
//   header   "QMSB", u32 version (1), u32 section count, then per section: u32 kind, u32 offset, u32 size
//   kind 1   categories: u32 count; per category: name, f32 volume (0..1)
//   kind 2   variables:  u32 count; per variable: name, f32 start value, f32 minimum, f32 maximum
//   kind 3   cues:       u32 count; per cue: name, u8 category index (0xFF none), u8 flags (1 loop),
//                        f32 volume (0..1), f32 minimum distance, f32 maximum distance,
//                        u16 variation count (1..64); per variation: u8 wave bank, u16 wave, u16 weight
//   kind 4   waves:      u32 count; per wave: u8 format (1 PCM 16-bit, 2 Ogg Vorbis), u8 channels (1..2),
//                        u32 sample rate (1000..192000), u32 frames, u32 data offset, u32 data size
//   name     u8 length, that many characters (no terminator)
//
// Wave data lies anywhere in the file at its offset; it is read from the file while it plays. Cue
// names are stored in upper case and looked up in upper case. A cue plays one of its variations, picked
// by weight. The parser checks every count, offset and size against the file and refuses the file
// whole when anything is out of place.
#include "platform/io/DataSource.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t SOUND_BANK_VERSION = 1;
constexpr uint32_t SOUND_BANK_SECTION_CATEGORIES = 1;
constexpr uint32_t SOUND_BANK_SECTION_VARIABLES = 2;
constexpr uint32_t SOUND_BANK_SECTION_CUES = 3;
constexpr uint32_t SOUND_BANK_SECTION_WAVES = 4;
constexpr uint8_t SOUND_BANK_CUE_LOOP = 0x01;
constexpr uint8_t SOUND_BANK_WAVE_PCM16 = 1;
constexpr uint8_t SOUND_BANK_WAVE_VORBIS = 2;
constexpr uint8_t SOUND_BANK_NO_CATEGORY = 0xFF;
constexpr int SOUND_BANK_MAX_VARIATIONS = 64;

struct SSoundBankCategory {
    std::string strName;
    float fVolume = 1.0f;
};

struct SSoundBankVariable {
    std::string strName;
    float fStart = 0.0f;
    float fMin = 0.0f;
    float fMax = 0.0f;
};

struct SSoundBankVariation {
    uint8_t nWaveBank = 0;
    uint16_t nWave = 0;
    uint16_t nWeight = 1;
};

struct SSoundBankCue {
    std::string strName;
    uint8_t nCategory = SOUND_BANK_NO_CATEGORY;
    uint8_t nFlags = 0;
    float fVolume = 1.0f;
    float fMinDistance = 0.0f;
    float fMaxDistance = 0.0f;
    std::vector<SSoundBankVariation> arrVariations;
};

struct SSoundBankWave {
    uint8_t nFormat = SOUND_BANK_WAVE_PCM16;
    uint8_t nChannels = 1;
    uint32_t nSampleRate = 22050;
    uint32_t nFrames = 0;
    uint32_t nDataOffset = 0;
    uint32_t nDataSize = 0;
};

// The tables of one bank file; the wave data stays in the file.
struct SSoundBankTables {
    std::vector<SSoundBankCategory> arrCategories;
    std::vector<SSoundBankVariable> arrVariables;
    std::vector<SSoundBankCue> arrCues;
    std::vector<SSoundBankWave> arrWaves;
};

// Reads the tables of a bank file; false (with a report naming szWhat) when the file is damaged.
bool ReadSoundBankTables(IDataSource& source, const char* szWhat, SSoundBankTables& tablesOut);
// Upper-case copy of a cue name (ASCII letters only), as names are stored and looked up.
std::string SoundBankUpperName(const char* szName);

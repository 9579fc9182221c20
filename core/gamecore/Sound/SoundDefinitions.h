#pragma once
// Sound definitions in the params table. An object's params name a sound template (their word 4); the
// template is plain, one definition for one sound slot, or compound, a list of sound templates, one per
// slot (0 for an empty slot), in its int list. Word 0 of a sound template says which:
//   plain:    word 0 = 0, word 1 the cue name (text), words 2..6 volume (0..255), minimum and maximum
//             distance (world units; maximum 0 takes the play defaults), play flags and the kept byte;
//   compound: word 0 = 1, the int list the slots' template ids.
// The tools write these words and the sound subsystem reads them through CParamsSoundDefinitions,
// its definitions unless a test installs others.
#include "gamecore/Sound/SoundPacks.h"

constexpr int SOUND_PARAMS_WORD_KIND = 0;
constexpr int SOUND_PARAMS_WORD_CUE = 1;
constexpr int SOUND_PARAMS_WORD_VOLUME = 2;
constexpr int SOUND_PARAMS_WORD_MIN_DISTANCE = 3;
constexpr int SOUND_PARAMS_WORD_MAX_DISTANCE = 4;
constexpr int SOUND_PARAMS_WORD_FLAGS = 5;
constexpr int SOUND_PARAMS_WORD_BYTE = 6;
constexpr int32_t SOUND_PARAMS_KIND_PLAIN = 0;
constexpr int32_t SOUND_PARAMS_KIND_COMPOUND = 1;
// More slots than the masks hold are not read.
constexpr int SOUND_PARAMS_MAX_SLOTS = 32;

class CParamsSoundDefinitions : public ISoundDefinitions {
public:
    // False for an id without a template, a plain template without a cue name, or another kind.
    bool GetEntry(uint32_t nParamsId, SSoundParamsEntry& entryOut) override;
};

/*
 * Synthesises tones into four wave banks, defines the cues that play them, and writes these with
 * the global settings as six files. A cue points at a wave by numbers, the bank and the place in
 * that bank, so the order of the calls that add waves is part of the data. All the waves and cues
 * are built before the first file is written.
 */
#include "tools/lib/DemoSoundBanks.h"

#include "platform/audio/ReverbVariables.h"
#include "tools/media/SoundBankWriter.h"

#include <filesystem>

namespace {
// The same rate goes to the synthesis and to the wave entry; if the two differed, pitch and length
// would change on playback.
constexpr int RATE = 22050;

// The values are places in MakeSettings' list of names, so the two must keep one order.
enum EDemoCategory : uint8_t { GLOBAL, MUSIC, FX, UNITTALK, ENVIRONMENT };
enum EDemoBank : uint8_t { BANK_FX, BANK_FXFAST, BANK_MUSIC, BANK_UNITTALK };

CSoundBankWriter MakeSettings()
{
    CSoundBankWriter writer;
    for (const char* szName : {"Global", "Music", "FX", "UnitTalk", "Environment"})
        writer.AddCategory(szName, 1.0f);
    // The numbers are start, minimum and maximum, in the order the reverb loop below passes them.
    writer.AddVariable("SpeedOfSound", 343.5f, 0.0f, 1000000.0f);
    for (const SReverbVariable& variable : REVERB_VARIABLES)
        writer.AddVariable(variable.szVariable, variable.fStart, variable.fMin, variable.fMax);
    return writer;
}

// A tune of a few notes, one after the other.
std::vector<int16_t> Tune(std::initializer_list<float> notes, int nNoteMs)
{
    // The notes join without a pause, so the length is their count times nNoteMs: three of 1000 ms
    // make 3 s.
    std::vector<int16_t> arrTune;
    for (float fNote : notes) {
        const std::vector<int16_t> arrNote = SynthesizeTone(fNote, nNoteMs, RATE, 0.3f);
        arrTune.insert(arrTune.end(), arrNote.begin(), arrNote.end());
    }
    return arrTune;
}

SSoundBankCue Cue(const char* szName, uint8_t nCategory, bool bLoop, std::vector<SSoundBankVariation> arrVariations)
{
    SSoundBankCue cue;
    cue.strName = szName;
    cue.nCategory = nCategory;
    cue.nFlags = bLoop ? SOUND_BANK_CUE_LOOP : 0;
    cue.arrVariations = std::move(arrVariations);
    return cue;
}
} // namespace

bool WriteDemoSoundBanks(const char* szDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(szDataFolder) / "XACT" / "Win";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    CSoundBankWriter fx;        // 0 default, 1 step a, 2 step b, 3 fire, 4 bell (Vorbis)
    fx.AddPcmWave(1, RATE, SynthesizeTone(220.0f, 200, RATE));
    fx.AddPcmWave(1, RATE, SynthesizeTone(150.0f, 120, RATE));
    fx.AddPcmWave(1, RATE, SynthesizeTone(170.0f, 120, RATE));
    fx.AddPcmWave(1, RATE, SynthesizeTone(90.0f, 1000, RATE, 0.2f));
    // Vorbis waves share the numbering with PCM ones: the bell is wave 4, after four PCM waves.
    fx.AddVorbisWave(EncodeVorbis(SynthesizeTone(880.0f, 600, RATE), 1, RATE));
    CSoundBankWriter fxFast;    // 0 click, 1 wind, 2 select, 3 scroll, 4 open/close, 5 slider step, 6 slider loop
    fxFast.AddPcmWave(1, RATE, SynthesizeTone(1200.0f, 40, RATE));
    fxFast.AddPcmWave(1, RATE, SynthesizeTone(60.0f, 1500, RATE, 0.1f));
    fxFast.AddPcmWave(1, RATE, SynthesizeTone(900.0f, 30, RATE));
    fxFast.AddPcmWave(1, RATE, SynthesizeTone(700.0f, 25, RATE));
    fxFast.AddPcmWave(1, RATE, SynthesizeTone(500.0f, 60, RATE));
    fxFast.AddPcmWave(1, RATE, SynthesizeTone(1000.0f, 20, RATE));
    fxFast.AddPcmWave(1, RATE, SynthesizeTone(400.0f, 300, RATE, 0.2f));
    CSoundBankWriter music;     // 0 default, 1 main menu, 2 meadow
    music.AddPcmWave(1, RATE, Tune({262.0f, 330.0f, 392.0f}, 1000));
    music.AddPcmWave(1, RATE, Tune({392.0f, 330.0f, 262.0f}, 1000));
    music.AddPcmWave(1, RATE, Tune({294.0f, 370.0f, 440.0f}, 1000));
    CSoundBankWriter talk;      // 0 hello
    talk.AddPcmWave(1, RATE, Tune({200.0f, 260.0f}, 250));

    // A variation starts with bank and wave: {BANK_FXFAST, 6, 1} is the slider loop, the seventh
    // wave added to fxFast. A wave inserted earlier in a bank shifts the later numbers, and the
    // cues here must follow.
    CSoundBankWriter cues;
    cues.AddCue(Cue("XXXDEFAULT", FX, false, {{BANK_FX, 0, 1}}));
    cues.AddCue(Cue("RPGDEFAULT", MUSIC, false, {{BANK_MUSIC, 0, 1}}));
    cues.AddCue(Cue("UI_Click", GLOBAL, false, {{BANK_FXFAST, 0, 1}}));
    cues.AddCue(Cue("UI_Select", GLOBAL, false, {{BANK_FXFAST, 2, 1}}));
    cues.AddCue(Cue("UI_Scroll", GLOBAL, false, {{BANK_FXFAST, 3, 1}}));
    cues.AddCue(Cue("UI_OpenClose", GLOBAL, false, {{BANK_FXFAST, 4, 1}}));
    cues.AddCue(Cue("UI_SliderStep", GLOBAL, false, {{BANK_FXFAST, 5, 1}}));
    cues.AddCue(Cue("UI_SliderLoop", GLOBAL, true, {{BANK_FXFAST, 6, 1}}));
    cues.AddCue(Cue("Step", FX, false, {{BANK_FX, 1, 1}, {BANK_FX, 2, 1}}));
    cues.AddCue(Cue("Fire_Loop", FX, true, {{BANK_FX, 3, 1}}));
    cues.AddCue(Cue("Bell", FX, false, {{BANK_FX, 4, 1}}));
    cues.AddCue(Cue("RPGMainMenu", MUSIC, false, {{BANK_MUSIC, 1, 1}}));
    cues.AddCue(Cue("Track_Meadow", MUSIC, false, {{BANK_MUSIC, 2, 1}}));
    cues.AddCue(Cue("Voice_Hello", UNITTALK, false, {{BANK_UNITTALK, 0, 1}}));
    // Category and bank are independent: the wind's wave lies in the fxfast bank, while its cue
    // belongs to the environment category.
    cues.AddCue(Cue("Wind_Loop", ENVIRONMENT, true, {{BANK_FXFAST, 1, 1}}));
    // What the demo's world objects sound with: impacts, a cry of pain and a battle shout.
    cues.AddCue(Cue("Impact", FX, false, {{BANK_FX, 4, 1}}));
    // This cue and the next reuse the hello wave under FX, so they belong to the effects and not
    // to the unit talk category.
    cues.AddCue(Cue("Pain", FX, false, {{BANK_UNITTALK, 0, 1}}));
    cues.AddCue(Cue("Shout", FX, false, {{BANK_UNITTALK, 0, 1}}));

    // A null writer stands for the settings, which are made just below. The other entries point at
    // the local writers, which must live until the loop ends.
    const std::pair<const char*, const CSoundBankWriter*> aFiles[] = {
        {"sounds.xgs", nullptr}, {"sounds.xsb", &cues}, {"fx.xwb", &fx},
        {"fxfast.xwb", &fxFast}, {"music.xwb", &music}, {"unittalk.xwb", &talk}};
    const CSoundBankWriter settings = MakeSettings();
    for (const auto& [szName, pWriter] : aFiles) {
        const std::string strPath = (folder / szName).string();
        // The first failure ends the loop, so files earlier in the list may already be replaced
        // while later ones are untouched.
        if (!(pWriter ? pWriter : &settings)->WriteFile(strPath.c_str())) {
            strError = strPath;
            return false;
        }
    }
    return true;
}

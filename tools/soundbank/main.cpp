// qmsoundbank: builds a bank file (global settings, sound bank or wave bank) from a description.
//   qmsoundbank description.txt output.bank
// The description lists categories, variables, waves (WAV or Ogg Vorbis files, or synthesised tones)
// and cues, one per line; see tools/media/SoundBankWriter.h.
#include "tools/media/SoundBankWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qmsoundbank description.txt output.bank\n");
        return 2;
    }
    std::ifstream file(argv[1]);
    if (!file) {
        std::fprintf(stderr, "qmsoundbank: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    CSoundBankWriter writer;
    std::string strError;
    const std::string strBase = std::filesystem::path(argv[1]).parent_path().string();
    if (!BuildSoundBankFromDescription(text.str().c_str(), strBase.c_str(), writer, strError)) {
        std::fprintf(stderr, "qmsoundbank: %s: %s\n", argv[1], strError.c_str());
        return 1;
    }
    if (!writer.WriteFile(argv[2])) {
        std::fprintf(stderr, "qmsoundbank: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

// quellmoor_demodata: writes the binary files of the demo data set into a data folder: the parameter
// file "Parameters/Quellmoor.par" and the English language file "Language/English.lan".
//   quellmoor_demodata datafolder
#include "tools/lib/LanguageFileWriter.h"
#include "tools/lib/ParWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Fixed, so every build of the demo set carries the same parameter-file record and network peers
// built apart still agree on the game data.
constexpr SGuid DEMO_PAR_GUID = {0x5145444Du, 0x4D4Fu, 0x5041u, {0x52, 0x41, 0x4D, 0x53, 0x00, 0x00, 0x00, 0x01}};

struct SText {
    const char* m_szKey;
    const char16_t* m_szText;
};

// The console's messages carry their own line ends where the console adds none ("%s" is wide text).
constexpr SText DEMO_TEXTS[] = {
    {"translateMainWndTitle", u"Quellmoor"},
    {"translateErrorInitializeD3D2", u"The graphics device could not be started."},
    {"translateErrorInitializeProcessorSSE", u"This processor lacks the SSE instructions the game needs."},
    {"translateConsoleUnknownCommand", u"Unknown command"},
    {"translateConsoleBadFile", u"Cannot read the console script %s\n"},
    {"translateConsoleReadFile", u"Ran %s\n"},
    {"translateConsoleNotEnoughArg", u"Not enough arguments"},
    {"translateConsoleBadArg", u"Bad argument"},
    {"translateConsoleValNotInRange", u"Value not in range"},
};

bool WriteLanguageFile(const std::string& strPath)
{
    CLanguageFileWriter writer;
    for (const SText& text : DEMO_TEXTS)
        writer.AddText(text.m_szKey, text.m_szText);
    return writer.WriteFile(strPath);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quellmoor_demodata datafolder\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder / "Parameters", error);
    std::filesystem::create_directories(folder / "Language", error);

    const std::string strPar = (folder / "Parameters" / "Quellmoor.par").string();
    if (!WriteDemoParFile(strPar.c_str(), DEMO_PAR_GUID)) {
        std::fprintf(stderr, "quellmoor_demodata: cannot write %s\n", strPar.c_str());
        return 1;
    }
    const std::string strLanguage = (folder / "Language" / "English.lan").string();
    if (!WriteLanguageFile(strLanguage)) {
        std::fprintf(stderr, "quellmoor_demodata: cannot write %s\n", strLanguage.c_str());
        return 1;
    }
    return 0;
}

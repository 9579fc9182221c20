#pragma once
// What the tests that run the game program read and write around it: its output files and the paths of
// its settings hive.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The file system's form of a host path, escaped for a quoted string of a settings hive.
inline std::string HivePath(const std::filesystem::path& path)
{
    std::string strPath;
    for (char c : path.string())
        strPath += c == '/' ? std::string("\\\\") : std::string(1, c);
    return strPath;
}

// The settings hive's lines of a player who turned the intro off. The runs that test a later screen start
// without it: a first start would otherwise play its film and picture (several seconds of frames) before
// it asks who plays.
inline const char* const NO_INTRO_SETTINGS = "[Software\\Ostrel Works\\Quellmoor\\Interface]\n\"ShowIntro\" dword 0\n";

#pragma once
// Whole host files as byte strings, for tests that build or damage stored forms by hand.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadHostFile(const std::string& strPath)
{
    std::ifstream input(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

inline void WriteHostFile(const std::string& strPath, const std::string& strBytes)
{
    // A fresh file each time: rewriting a truncated one makes some file systems flush it to disk.
    std::remove(strPath.c_str());
    std::ofstream(strPath, std::ios::binary).write(strBytes.data(), std::streamsize(strBytes.size()));
}

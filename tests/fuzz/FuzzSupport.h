#pragma once
// Shared by the fuzz targets: reports of bad input are expected by the thousand and dropped; only a
// crash or a sanitizer finding counts.
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline void IgnoreFuzzReport(const char*, ...) {}

// A data folder of this fuzzing run's own, made on first use, for the readers that take a file by name.
inline const std::string& FuzzDataFolder()
{
    static const std::string s_strFolder = [] {
        char szTemplate[] = "/tmp/quellmoor-fuzz-XXXXXX";
        const char* szMade = mkdtemp(szTemplate);
        return std::string(szMade ? szMade : ".");
    }();
    return s_strFolder;
}

// Writes the input as the file strRelative of the fuzz data folder (making its folders); its host path.
inline std::string WriteFuzzFile(const std::string& strRelative, const uint8_t* pData, size_t nSize)
{
    const std::filesystem::path path = std::filesystem::path(FuzzDataFolder()) / strRelative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(pData),
                                                                   std::streamsize(nSize));
    return path.string();
}

// Hands fnRead an archive over a copy of the input, as the loaders read a file's bytes.
template <class FnRead> void ReadFuzzArchive(const uint8_t* pData, size_t nSize, FnRead fnRead)
{
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    uint8_t* pBlock = arrBytes.data();
    int nBlockSize = static_cast<int>(arrBytes.size());
    CSArchive archive;
    archive.Attach(new CSBuffer(&pBlock, &nBlockSize, STREAM_READ));
    fnRead(archive);
}

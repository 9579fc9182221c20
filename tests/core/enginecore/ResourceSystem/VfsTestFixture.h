#pragma once
// A fresh, unmounted file system over a temporary folder and an in-memory settings store, with
// helpers to lay out host files and archives.
#include "common/TempDir.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

// True when the file system has an entry of the name.
inline bool IsRegistered(const char* szName)
{
    CFileManager::CWDEntry entry;
    return CFileManager::GetEntry(szName, entry) == 1;
}

class CVfsTest : public ::testing::Test {
protected:
    // Seconds between 1601-01-01 and 1970-01-01.
    static constexpr int64_t EPOCH_DIFFERENCE = 11644473600LL;

    void SetUp() override
    {
        CFileManager::Unmount();
        GetRegistryStore().Open("", "");
    }
    void TearDown() override
    {
        CFileManager::Unmount();
        GetRegistryStore().Close();
    }

    // Host path of a file in the temporary folder.
    std::string Host(const std::string& strRelative) const { return m_dir.File(strRelative); }
    // The same in the file system's form ("\" separators), as settings and sources hold it.
    std::string Vfs(const std::string& strRelative) const { return ToVfs(Host(strRelative)); }
    static std::string ToVfs(std::string strPath)
    {
        for (char& c : strPath)
            c = c == '/' ? '\\' : c;
        return strPath;
    }

    // Writes a host file (making its folders); nUnixTime > 0 sets its last-write time.
    std::string WriteHostFile(const std::string& strRelative, const std::string& strBytes, int64_t nUnixTime = 0) const
    {
        const std::filesystem::path path = m_dir.Path() / strRelative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << strBytes;
        if (nUnixTime > 0)
            SetUnixTime(path.string(), nUnixTime);
        return path.string();
    }
    static void SetUnixTime(const std::string& strPath, int64_t nUnixTime)
    {
        const timespec times[2] = {{nUnixTime, 0}, {nUnixTime, 0}};
        utimensat(AT_FDCWD, strPath.c_str(), times, 0);
    }
    static uint64_t FileTimeOf(int64_t nUnixTime) { return uint64_t(nUnixTime + EPOCH_DIFFERENCE) * 10000000ULL; }
    static std::string ReadHostFile(const std::string& strPath)
    {
        std::ifstream file(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // Mounts the given sources with the user folder "user" of the temporary folder and, by default, the
    // start-up list of data-file extensions.
    void Mount(const std::string& strSources, const char* szExtensions = "wd;lnd;zco;par;sav;rpl")
    {
        CFileManager::Mount(strSources.c_str(), Vfs("user").c_str(), szExtensions);
    }

    CTempDir m_dir;
};

// nSize bytes of a pattern that repeats only after long runs, so misplaced blocks show.
inline std::string BytePattern(int nSize)
{
    std::string strBytes(nSize, 0);
    for (int i = 0; i < nSize; ++i)
        strBytes[i] = char((i * 13 + i / 97) & 0xFF);
    return strBytes;
}

// Everything a file still delivers, read in odd-sized pieces (any file class with Read(buffer, count)).
template <class TFile> std::string ReadAll(TFile& file)
{
    std::string strOut;
    char buffer[3000];
    int nGot = 0;
    while ((nGot = file.Read(buffer, int(sizeof(buffer)))) > 0)
        strOut.append(buffer, nGot);
    return strOut;
}

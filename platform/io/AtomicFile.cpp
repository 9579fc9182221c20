/*
 * Replaces a file by filling a sibling temporary file and renaming it over the target;
 * WriteFileAtomically runs the whole sequence and ends in CommitAtomicFile, which can also be
 * called alone.
 */
#include "platform/io/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

std::string AtomicTempPath(const std::string& strFile)
{
    return strFile + ".tmp";
}

bool CommitAtomicFile(const std::string& strTemp, const std::string& strFile)
{
    if (rename(strTemp.c_str(), strFile.c_str()) == 0)
        return true;
    // unlink may overwrite errno, so the reason rename failed is saved around it.
    const int nError = errno;
    unlink(strTemp.c_str());
    errno = nError;
    return false;
}

bool WriteFileAtomically(const std::string& strFile, const std::string& strBytes)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(strFile).parent_path();
    // An error here is not checked: if the folder is still missing, open below fails and reports
    // it.
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);

    const std::string strTemp = AtomicTempPath(strFile);
    const int nFile = open(strTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (nFile < 0)
        return false;
    size_t nDone = 0;
    while (nDone < strBytes.size()) {
        const ssize_t nWritten = write(nFile, strBytes.data() + nDone, strBytes.size() - nDone);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            break;
        // A short write continues where it stopped: 4 of 10 bytes written leaves 6 to write from
        // offset 4.
        nDone += size_t(nWritten);
    }
    bool bOk = nDone == strBytes.size() && fsync(nFile) == 0;
    // close stands first so that the descriptor is released even when bOk is already false.
    bOk = close(nFile) == 0 && bOk;
    if (!bOk) {
        const int nError = errno;
        unlink(strTemp.c_str());
        errno = nError;
        return false;
    }
    return CommitAtomicFile(strTemp, strFile);
}

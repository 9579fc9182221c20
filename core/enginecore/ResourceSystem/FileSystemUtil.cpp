#include "enginecore/ResourceSystem/FileSystemUtil.h"

#include <sys/stat.h>

#include <string>

int s_bFileSystemInitialized = 0;

int CreateFolderPath(const char* szPath)
{
    if (!szPath)
        return 0;
    const std::string strPath(szPath);
    size_t nFrom = strPath[0] == '/' ? 1 : 0;
    if (strPath.rfind("//", 0) == 0) {
        // Network form "//server/share/...": the server and the share are not ours to create.
        const size_t nServerEnd = strPath.find('/', 2);
        if (nServerEnd == std::string::npos || nServerEnd == 2 || strPath.size() == nServerEnd + 1 ||
            strPath[nServerEnd + 1] == '/')
            return 0;
        const size_t nShareEnd = strPath.find('/', nServerEnd + 1);
        if (nShareEnd == std::string::npos)
            return 1;
        nFrom = nShareEnd + 1;
    }
    for (size_t nSep = strPath.find('/', nFrom); nSep != std::string::npos; nSep = strPath.find('/', nSep + 1)) {
        // An existing folder (or any other failure) is found out when the file itself is opened.
        mkdir(strPath.substr(0, nSep).c_str(), 0777);
    }
    return 1;
}

uint64_t GetLooseFileTime(const char* szPath)
{
    struct stat info;
    if (!szPath || stat(szPath, &info) != 0)
        return 0;
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr int64_t EPOCH_DIFFERENCE = 11644473600LL;
    const int64_t nSeconds = int64_t(info.st_mtim.tv_sec) + EPOCH_DIFFERENCE;
    return uint64_t(nSeconds) * 10000000ULL + uint64_t(info.st_mtim.tv_nsec) / 100;
}

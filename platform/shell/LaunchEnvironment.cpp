/*
 * Answers start-up questions about the desktop with constants, checks and launches web addresses,
 * and finds folders on disk. OpenUrlOnDesktop applies IsOpenableUrl itself, so its callers need
 * not. The folder functions report failure as an empty string, which FindFolderHolding also
 * accepts as a start and answers with an empty result.
 */
#include "platform/shell/LaunchEnvironment.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace {

constexpr size_t MAX_URL_LENGTH = 2048;

bool HasPrefixNoCase(const char* szText, const char* szPrefix)
{
    return strncasecmp(szText, szPrefix, std::strlen(szPrefix)) == 0;
}

} // namespace

int QueryParentalAccess()
{
    return 1;
}

bool IsRemoteSession()
{
    return false;
}

bool IsMediaCenterHost()
{
    return false;
}

bool IsOpenableUrl(const char* szUrl)
{
    if (!szUrl)
        return false;
    size_t nPrefix = 0;
    if (HasPrefixNoCase(szUrl, "http://"))
        nPrefix = 7;
    else if (HasPrefixNoCase(szUrl, "https://"))
        nPrefix = 8;
    else
        return false;
    const size_t nLength = strnlen(szUrl, MAX_URL_LENGTH + 1);
    if (nLength <= nPrefix || nLength > MAX_URL_LENGTH)
        return false;
    // Read as unsigned, since bytes from 0x80 up could be negative as plain char and be refused as
    // below the blank.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szUrl); *p; ++p) {
        if (*p <= ' ' || *p == 0x7F)
            return false;
    }
    return true;
}

bool OpenUrlOnDesktop(const char* szUrl)
{
    if (!IsOpenableUrl(szUrl))
        return false;
    // The address is one argument of the opener; no shell ever sees it.
    char szOpener[] = "xdg-open";
    // posix_spawnp takes non-const arguments, hence the writable copy.
    std::string strUrl(szUrl);
    char* apArguments[] = {szOpener, strUrl.data(), nullptr};
    pid_t nPid = 0;
    return posix_spawnp(&nPid, szOpener, nullptr, nullptr, apArguments, environ) == 0;
}

std::string GetExecutableFolder()
{
    char szPath[4096];
    // readlink writes no terminator, so one byte is kept free for it.
    const ssize_t nLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    if (nLength <= 0)
        return std::string();
    szPath[nLength] = 0;
    char* pSlash = std::strrchr(szPath, '/');
    if (!pSlash)
        return std::string();
    *pSlash = 0;
    // For a program directly in the root, cutting at the slash leaves nothing, and the folder is
    // "/".
    return szPath[0] ? std::string(szPath) : std::string("/");
}

std::string FindFolderHolding(const std::string& strFolder, const char* szFileName, int nLevels)
{
    std::string strCandidate = strFolder;
    // The start folder counts as level 0: "/opt/game/bin" with nLevels 1 tests that folder and
    // "/opt/game". The root is not tried as a parent.
    for (int i = 0; i <= nLevels && !strCandidate.empty(); ++i) {
        struct stat info;
        const std::string strFile = strCandidate + "/" + szFileName;
        if (stat(strFile.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            return strCandidate;
        const size_t nSlash = strCandidate.find_last_of('/');
        if (nSlash == std::string::npos || nSlash == 0)
            break;
        strCandidate.resize(nSlash);
    }
    return std::string();
}

/*
 * Provides the process-level services around start-up: the compiled-in version as text, UTC to
 * local time, a lock file that admits one running copy, and the check that the settings hold a
 * data path. The lock's whole state is one descriptor, filled by AcquireSingleInstance and emptied
 * by ReleaseSingleInstance. EnforceSingleInstance and CheckInstallation end the process on
 * failure, while the functions they build on only return a result.
 */
#include "enginecore/Misc/SystemInfo.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/StringA.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/MessageBox.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

// The version is compiled in; the build may pass its own numbers.
#ifndef QM_VERSION_MAJOR
#define QM_VERSION_MAJOR 1
#endif
#ifndef QM_VERSION_MINOR
#define QM_VERSION_MINOR 0
#endif
#ifndef QM_VERSION_BUILD
#define QM_VERSION_BUILD 0
#endif
#ifndef QM_VERSION_REVISION
#define QM_VERSION_REVISION 0
#endif

int s_bEntryReached;

namespace {

bool RegisterSystemConsoleVariables()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("System.EntryReached", s_bEntryReached, 0, "set once the program's entry ran"),
    };
    return RegisterConsoleDecls(decls);
}

// Exists for its initialiser, which registers the variable during static initialisation without a
// call from start-up code.
[[maybe_unused]] const bool s_bSystemConsoleVariablesRegistered = RegisterSystemConsoleVariables();

constexpr char kInstanceLockName[] = "Quellmoor";
// -1 while no lock is held; 0 is a valid descriptor, so the tests compare with 0 instead of
// testing for non-zero.
int s_nInstanceLockFd = -1;

bool IsFolder(const char* szPath)
{
    struct stat info {};
    return stat(szPath, &info) == 0 && S_ISDIR(info.st_mode);
}

// The runtime folder belongs to the user; the temporary folder is shared by every user of the machine,
// so there the lock's name carries the user id (one user's lock never stops another user's game). A
// runtime folder named but gone (its login session ended) counts as none.
std::string InstanceLockPath(const char* szFolder)
{
    if (szFolder != nullptr && szFolder[0] != 0)
        return std::string(szFolder) + "/" + kInstanceLockName;
    const char* szRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (szRuntime != nullptr && szRuntime[0] == '/' && IsFolder(szRuntime))
        return std::string(szRuntime) + "/" + kInstanceLockName;
    // A relative value is ignored, since the lock's place would then depend on the current folder.
    // With TMPDIR unset, user 1000 gets "/tmp/Quellmoor-1000".
    const char* szTemp = std::getenv("TMPDIR");
    const std::string strTemp = (szTemp != nullptr && szTemp[0] == '/') ? szTemp : "/tmp";
    return strTemp + "/" + kInstanceLockName + "-" + std::to_string(getuid());
}

}  // namespace

void FormatVersionString(CSStringA& strOut, uint16_t nMajor, uint16_t nMinor, uint16_t nBuild, uint16_t nRevision)
{
    char szText[32];
    if (nBuild == 0 && nRevision == 0)
        std::snprintf(szText, sizeof(szText), "%u.%u", nMajor, nMinor);
    else if (nRevision == 0)
        std::snprintf(szText, sizeof(szText), "%u.%u.%u", nMajor, nMinor, nBuild);
    else
        std::snprintf(szText, sizeof(szText), "%u.%u.%u.%u", nMajor, nMinor, nBuild, nRevision);
    strOut = szText;
}

int GetExeVersionString(CSStringA& strOut)
{
    FormatVersionString(strOut, QM_VERSION_MAJOR, QM_VERSION_MINOR, QM_VERSION_BUILD, QM_VERSION_REVISION);
    return 1;
}

int SystemTimeToLocal(SCalendarTime& out, const SCalendarTime& in)
{
    // Checked first because timegm would carry month 13 into the next January rather than refuse
    // it. The weekday is not read; the output's weekday comes from the local date.
    if (in.nMonth < 1 || in.nMonth > 12 || in.nDay < 1 || in.nDay > 31 || in.nHour > 23 || in.nMinute > 59 ||
        in.nSecond > 59 || in.nMilliseconds > 999)
        return 0;
    std::tm utc{};
    utc.tm_year = in.nYear - 1900;
    utc.tm_mon = in.nMonth - 1;
    utc.tm_mday = in.nDay;
    utc.tm_hour = in.nHour;
    utc.tm_min = in.nMinute;
    utc.tm_sec = in.nSecond;
    const time_t nSeconds = timegm(&utc);
    std::tm local{};
    if (localtime_r(&nSeconds, &local) == nullptr)
        return 0;
    // Written only after the last possible failure, and the input's date is already copied, so out
    // and in may be the same object.
    out.nYear = static_cast<uint16_t>(local.tm_year + 1900);
    out.nMonth = static_cast<uint16_t>(local.tm_mon + 1);
    out.nDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    out.nDay = static_cast<uint16_t>(local.tm_mday);
    out.nHour = static_cast<uint16_t>(local.tm_hour);
    out.nMinute = static_cast<uint16_t>(local.tm_min);
    out.nSecond = static_cast<uint16_t>(local.tm_sec);
    out.nMilliseconds = in.nMilliseconds;
    return 1;
}

void KeepSystemAwake()
{
}

bool AcquireSingleInstance(const char* szFolder)
{
    // A second acquire with another folder could lock another file and overwrite the descriptor
    // already held.
    if (s_nInstanceLockFd >= 0)
        return false;
    const std::string strPath = InstanceLockPath(szFolder);
    // O_CLOEXEC keeps programs started from this process from inheriting the descriptor, which
    // would hold the lock after this process ended.
    const int fd = open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Not another copy's doing: say what failed, so the refusal that follows is not misread.
        REPORT_ERROR("Cannot open the instance lock %s: %s", strPath.c_str(), std::strerror(errno));
        return false;
    }
    // LOCK_NB refuses at once instead of waiting for the other copy. The lock decides, not the
    // file's existence, so a file left behind by an ended process blocks nothing.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    s_nInstanceLockFd = fd;
    return true;
}

void ReleaseSingleInstance()
{
    if (s_nInstanceLockFd < 0)
        return;
    close(s_nInstanceLockFd);  // closing the descriptor drops the lock
    s_nInstanceLockFd = -1;
}

void EnforceSingleInstance()
{
    // _Exit runs no exit handlers or static destructors, unlike the exit in CheckInstallation. A
    // lock file that cannot be opened ends the process here too.
    if (!AcquireSingleInstance())
        std::_Exit(EXIT_FAILURE);
}

bool IsInstallationPresent(CRegistryStore& store)
{
    return CFileManager::OpenSettingsKey(store).ValueExists("DataPath");
}

void ShowInstallationError()
{
    ShowErrorBox("Error", "Game isn't properly installed.\nPlease reinstall program.");
}

void CheckInstallation()
{
    if (IsInstallationPresent(GetRegistryStore()))
        return;
    ShowInstallationError();
    std::exit(EXIT_FAILURE);
}

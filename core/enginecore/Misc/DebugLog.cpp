/*
 * Writes the program's diagnostic logs into one folder, with the computer name at the front of
 * each file name. The trace logs keep their file open between lines, while the debug and
 * missing-texture logs are opened and closed for each report. One mutex guards the cached names
 * and the open files. Functions ending in Locked expect the caller to hold it, and since it is not
 * recursive they must not call the public functions that take it. SetLogFolder has to come first,
 * because without a folder the paths are empty and nothing is written to file.
 */
#include "enginecore/Misc/DebugLog.h"

#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace {

constexpr size_t PATH_CHARS = 512;

// Reports may come from any thread; this keeps the cached names and the log files consistent.
std::mutex s_logLock;
char s_szLogFolder[PATH_CHARS];
char s_szDebugLogPath[PATH_CHARS];
char s_szMissingTexturePath[PATH_CHARS];
char s_szComputerName[16];
// Atomic because it is raised and read without holding s_logLock.
std::atomic<int> s_nReportedErrors = 0;
FILE* s_pTraceFile = nullptr;
FILE* s_pTraceErrorFile = nullptr;

const char* ComputerNameLocked()
{
    if (!s_szComputerName[0]) {
        char szHost[256] = "";
        if (gethostname(szHost, sizeof(szHost) - 1) != 0 || !szHost[0])
            std::strcpy(szHost, "unknown");
        // The name is cut to 15 characters, leaving one byte for the terminator.
        const size_t nLength = std::min(std::strlen(szHost), sizeof(s_szComputerName) - 1);
        std::memcpy(s_szComputerName, szHost, nLength);
        s_szComputerName[nLength] = 0;
    }
    return s_szComputerName;
}

// "<folder>/<computer><separator><suffix>". Without a folder, or when the path does not fit, it comes
// out empty, so that no file lands in whatever the working folder is, nor one of a cut-off name.
void BuildPathLocked(char* szPath, size_t nChars, const char* szSeparator, const char* szSuffix)
{
    const int nLength = s_szLogFolder[0]
        ? std::snprintf(szPath, nChars, "%s/%s%s%s", s_szLogFolder, ComputerNameLocked(), szSeparator, szSuffix)
        : -1;
    // snprintf returns the length the whole text needs, so a result of nChars or more means the
    // path was cut.
    if (nLength < 0 || size_t(nLength) >= nChars)
        szPath[0] = 0;
}

// Builds a log's path on first use and deletes the file found there, so each run starts a new log.
const char* LogPathLocked(char* szCache, const char* szName)
{
    if (!szCache[0]) {
        BuildPathLocked(szCache, PATH_CHARS, ".", szName);
        if (szCache[0])
            std::remove(szCache);
    }
    return szCache;
}

// Takes the file pointer by reference so that the opened file stays in the caller's static for
// later lines. A failed open leaves it null, and the next line tries again.
void AppendTraceText(FILE*& pFile, const char* szName, const char* szFormat, va_list args)
{
    std::lock_guard<std::mutex> lock(s_logLock);
    if (!pFile) {
        char szPath[260];
        BuildPathLocked(szPath, sizeof(szPath), "", szName);
        pFile = std::fopen(szPath, "w");
        if (!pFile)
            return;
    }
    char szText[2048];
    std::vsnprintf(szText, sizeof(szText), szFormat, args);
    std::fprintf(pFile, "%s", szText);
    // Flushed after each text, so what was logged is not left in the stdio buffer if the program
    // dies.
    std::fflush(pFile);
}

} // namespace

void SetLogFolder(const char* szFolder)
{
    std::lock_guard<std::mutex> lock(s_logLock);
    // A null folder keeps the current one, yet the logs below are still reset.
    if (szFolder) {
        std::snprintf(s_szLogFolder, sizeof(s_szLogFolder), "%s", szFolder);
        // The engine writes folders with backslashes; the host wants slashes.
        for (char* p = s_szLogFolder; *p; ++p)
            if (*p == '\\')
                *p = '/';
        const size_t nLength = std::strlen(s_szLogFolder);
        // One trailing slash is dropped, so "logs\" becomes "logs"; a lone "/" is kept because it
        // names the root.
        if (nLength > 1 && s_szLogFolder[nLength - 1] == '/')
            s_szLogFolder[nLength - 1] = 0;
    }
    // Every log follows the folder: each starts anew there with its next line.
    s_szDebugLogPath[0] = 0;
    s_szMissingTexturePath[0] = 0;
    for (FILE** ppFile : {&s_pTraceFile, &s_pTraceErrorFile}) {
        if (*ppFile)
            std::fclose(*ppFile);
        *ppFile = nullptr;
    }
}

void LogMissingTexture(const char* szName)
{
    // This switch is tested for the missing-texture log alone; the other logs here do not look at
    // it.
    if (!s_bEnableLog)
        return;
    std::lock_guard<std::mutex> lock(s_logLock);
    FILE* pFile = std::fopen(LogPathLocked(s_szMissingTexturePath, "missing_textures.log"), "a");
    if (!pFile)
        return;
    std::fprintf(pFile, "Missing texture: [%s]\n", szName ? szName : "");
    std::fclose(pFile);
}

void TraceLog(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    // The name brings its own dash and the separator is empty, giving "<computer>-Trace.txt"
    // beside "<computer>.debug.log".
    AppendTraceText(s_pTraceFile, "-Trace.txt", szFormat, args);
    va_end(args);
}

void TraceErrorLog(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    AppendTraceText(s_pTraceErrorFile, "-TraceError.txt", szFormat, args);
    va_end(args);
}

void DebugPrintDiscard(const char* szFormat, ...)
{
    // The text is formatted into a local buffer and dropped; nothing is printed.
    char szText[1024];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
}

const char* LogComputerName()
{
    std::lock_guard<std::mutex> lock(s_logLock);
    // The pointer stays usable after the lock is released: the name lives in a static buffer that
    // is not rewritten once filled.
    return ComputerNameLocked();
}

const char* DebugLogPath()
{
    std::lock_guard<std::mutex> lock(s_logLock);
    // Asking for the path has an effect: the first call after the folder is set deletes the debug
    // log found there.
    return LogPathLocked(s_szDebugLogPath, "debug.log");
}

void AppendDebugLogReport(const char* szFile, int nLine, const char* szFormat, va_list args)
{
    // Counted before the file is opened, so a report that cannot be written still shows up in the
    // summary.
    ++s_nReportedErrors;
    std::lock_guard<std::mutex> lock(s_logLock);
    FILE* pFile = std::fopen(LogPathLocked(s_szDebugLogPath, "debug.log"), "a");
    if (!pFile)
        return;
    std::fprintf(pFile, "\n ERROR AT : [%s][%s][%i]: ", ComputerNameLocked(), szFile ? szFile : "", nLine);
    if (szFormat)
        std::vfprintf(pFile, szFormat, args);
    else
        std::fputs("Internal error !", pFile);
    std::fflush(pFile);
    std::fclose(pFile);
}

int GetReportedErrorCount()
{
    return s_nReportedErrors.load();
}

void PrintErrorSummary(const char* szProgram)
{
    const int nCount = GetReportedErrorCount();
    if (nCount == 0)
        return;
    const char* szLog = DebugLogPath();
    // A count of 1 reads "1 error was reported", a count of 3 "3 errors were reported".
    const char* szWere = nCount == 1 ? " was" : "s were";
    if (szLog[0])
        std::fprintf(stderr, "%s: %d error%s reported, see %s\n", szProgram, nCount, szWere, szLog);
    else
        std::fprintf(stderr, "%s: %d error%s reported (no log folder was set)\n", szProgram, nCount, szWere);
}

/*
 * Turns a fatal signal into a text report on disk and then lets the signal end the process.
 * InstallCrashHandlers does the preparation that must not wait for a crash: the paths, the
 * unwinder and the alternate stack. CrashSignalHandler then writes the report, tells standard
 * error and leaves the marker, in that order, because the last two look at whether the report file
 * got opened. CrashReportPrint opens that file on demand, and the descriptor, paths and last
 * module name are shared through s_report. A later run picks the marker up through
 * TakeLastRunCrash.
 */
#include "platform/crash/CrashReport.h"

#include "platform/shell/XdgFolders.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int MAX_PATH_TEXT = 260;
constexpr int MAX_PRINT = 260;
constexpr int MAX_STACK = 64;
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};

const char SEPARATOR[] = "------------------------------------------------------------------\r\n";

struct SExceptionName {
    uint32_t nCode;
    const char* szName;
};

const SExceptionName EXCEPTION_NAMES[] = {
    {0xC0000005, "EXCEPTION_ACCESS_VIOLATION"},      {0xC000008C, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {0x80000003, "EXCEPTION_BREAKPOINT"},            {0x80000002, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0xC000008D, "EXCEPTION_FLT_DENORMAL_OPERAND"},  {0xC000008E, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "EXCEPTION_FLT_INEXACT_RESULT"},    {0xC0000090, "EXCEPTION_FLT_INVALID_OPERATION"},
    {0xC0000091, "EXCEPTION_FLT_OVERFLOW"},          {0xC0000092, "EXCEPTION_FLT_STACK_CHECK"},
    {0xC0000093, "EXCEPTION_FLT_UNDERFLOW"},         {0x80000001, "EXCEPTION_GUARD_PAGE"},
    {0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION"},   {0xC0000006, "EXCEPTION_IN_PAGE_ERROR"},
    {0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO"},    {0xC0000095, "EXCEPTION_INT_OVERFLOW"},
    {0xC0000026, "EXCEPTION_INVALID_DISPOSITION"},   {0xC0000025, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {0xC0000096, "EXCEPTION_PRIV_INSTRUCTION"},      {0x80000004, "EXCEPTION_SINGLE_STEP"},
    {0xC00000FD, "EXCEPTION_STACK_OVERFLOW"},
};

struct SReportState {
    char szFolder[MAX_PATH_TEXT] = {};
    char szPath[MAX_PATH_TEXT] = {};
    // Left beside the report by a crash, so that the next start can say so.
    char szMarker[MAX_PATH_TEXT] = {};
    char szLastModule[MAX_PATH_TEXT] = {};
    int hFile = -1;
    bool bInstalled = false;
};

SReportState s_report;
// The alternate signal stack: a stack overflow leaves no room on the faulting stack.
alignas(16) char s_aAltStack[64 * 1024];

void BuildReportPath()
{
    char szComputer[64] = {};
    // The buffer starts zeroed and its last byte is kept out of the call, so a name that fills the
    // rest is still terminated.
    if (gethostname(szComputer, sizeof(szComputer) - 1) != 0 || !szComputer[0])
        std::strcpy(szComputer, "computer");
    const char* szFolder = s_report.szFolder;
    // Declared outside the branch because szFolder points into it until both paths are formatted.
    std::string strFallback;
    if (!szFolder[0]) {
        strFallback = GetStateFolder();
        szFolder = strFallback.c_str();
    }
    const size_t nLength = std::strlen(szFolder);
    // Adds a slash where the folder lacks one: "/tmp/logs" and "/tmp/logs/" on host "box" both
    // give "/tmp/logs/box.err".
    const char* szSeparator = (nLength > 0 && szFolder[nLength - 1] != '/') ? "/" : "";
    std::snprintf(s_report.szPath, sizeof(s_report.szPath) - 1, "%s%s%s.err", szFolder, szSeparator, szComputer);
    std::snprintf(s_report.szMarker, sizeof(s_report.szMarker) - 1, "%s%s%s.crashed", szFolder, szSeparator,
                  szComputer);
}

// Creates the folders above a file path by cutting it at one slash after another: "/a/b/x.err"
// makes "/a", then "/a/b". The scan starts at the second character, so the path must not be empty,
// which OpenReport checks.
void MakeFolder(const char* szPath)
{
    char szFolder[MAX_PATH_TEXT];
    std::snprintf(szFolder, sizeof(szFolder), "%s", szPath);
    for (char* p = szFolder + 1; *p; ++p) {
        if (*p != '/')
            continue;
        *p = 0;
        // The result is ignored because an existing folder fails here too; a folder that is really
        // missing shows when OpenReport opens the file.
        mkdir(szFolder, 0700);
        *p = '/';
    }
}

void WriteText(const char* szText, size_t nLength)
{
    // write may take part of the text, so the loop goes on from where it stopped; on an error the
    // rest is dropped.
    while (s_report.hFile >= 0 && nLength > 0) {
        const ssize_t nWritten = write(s_report.hFile, szText, nLength);
        if (nWritten <= 0)
            return;
        szText += nWritten;
        nLength -= size_t(nWritten);
    }
}

void WriteText(const char* szText)
{
    WriteText(szText, std::strlen(szText));
}

// Local time in the form of asctime without its line end.
void WriteTime(time_t nTime)
{
    std::tm local{};
    char szTime[64];
    if (localtime_r(&nTime, &local) && std::strftime(szTime, sizeof(szTime), "%a %b %e %H:%M:%S %Y", &local))
        WriteText(szTime);
    WriteText("\r\n");
}

void OpenReport()
{
    if (!s_report.szPath[0])
        return;
    MakeFolder(s_report.szPath);
    s_report.hFile = open(s_report.szPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (s_report.hFile < 0)
        return;
    WriteText("******************************************************************\r\n");
    char szExe[MAX_PATH_TEXT] = {};
    // readlink adds no terminator, so one byte is held back and the zero is set by hand. On
    // failure szExe stays empty and the program's file time is left out.
    const ssize_t nLength = readlink("/proc/self/exe", szExe, sizeof(szExe) - 1);
    if (nLength > 0)
        szExe[nLength] = 0;
    WriteText(szExe);
    WriteText("\r\n");
    struct stat info;
    if (nLength > 0 && stat(szExe, &info) == 0)
        WriteTime(info.st_mtime);
    WriteTime(time(nullptr));
    WriteText(SEPARATOR);
}

// The module's link stamp stands in as its file's last-write time.
uint32_t ModuleTimestamp(const char* szModule)
{
    struct stat info;
    // A module with no file behind its name, such as the vDSO, gets 0.
    return stat(szModule, &info) == 0 ? uint32_t(info.st_mtime) : 0;
}

void WriteRegisters(const ucontext_t* pContext)
{
    const greg_t* r = pContext->uc_mcontext.gregs;
    CrashReportPrint("Registers: RAX = 0x%016llx RBX = 0x%016llx RCX = 0x%016llx RDX = 0x%016llx\r\n",
                     (unsigned long long)r[REG_RAX], (unsigned long long)r[REG_RBX],
                     (unsigned long long)r[REG_RCX], (unsigned long long)r[REG_RDX]);
    CrashReportPrint("Registers: RSI = 0x%016llx RDI = 0x%016llx RBP = 0x%016llx RSP = 0x%016llx\r\n",
                     (unsigned long long)r[REG_RSI], (unsigned long long)r[REG_RDI],
                     (unsigned long long)r[REG_RBP], (unsigned long long)r[REG_RSP]);
    // CS, GS and FS are packed into one slot, 16 bits apiece from the bottom: 0x0000002B00630033
    // gives CS 0x0033, GS 0x0063 and FS 0x002B.
    const unsigned long long nSegments = (unsigned long long)r[REG_CSGSFS];
    CrashReportPrint("Registers: RIP = 0x%016llx CS  = 0x%04llx GS  = 0x%04llx FS  = 0x%04llx Flg = 0x%08llx\r\n",
                     (unsigned long long)r[REG_RIP], nSegments & 0xFFFF, (nSegments >> 16) & 0xFFFF,
                     (nSegments >> 32) & 0xFFFF, (unsigned long long)r[REG_EFL]);
}

void WriteReport(int nSignal, const siginfo_t* pInfo, const ucontext_t* pContext)
{
    const uint32_t nCode = GetCrashExceptionCode(nSignal, pInfo ? pInfo->si_code : 0);
    CrashReportPrint("Unhandled Exception\r\n  Code: %x\r\n", nCode);
    const char* szName = GetCrashExceptionName(nCode);
    if (szName)
        CrashReportPrint("  Description: %s\r\n", szName);
    else
        CrashReportPrint("  Description unavailable\r\n");
    // This is the instruction that was executing, not the memory address it tried to reach;
    // without a context it stays null and the registers are left out.
    void* pFaultAddress = pContext ? reinterpret_cast<void*>(pContext->uc_mcontext.gregs[REG_RIP]) : nullptr;
    CrashReportPrint("Exception address: 0x%016llx\r\n", (unsigned long long)(uintptr_t)pFaultAddress);
    if (pContext)
        WriteRegisters(pContext);
    CrashReportPrint("\r\nCall stack:\r\n");
    CrashReportPrint("%s", SEPARATOR);

    void* apFrames[MAX_STACK];
    const int nFrames = backtrace(apFrames, MAX_STACK);
    // The walk starts at the faulting instruction; the handler's own frames come before it.
    int nFirst = 0;
    for (int i = 0; i < nFrames; ++i) {
        // Index 0 is a return address inside the handler's own code, so nFirst == 0 can double as
        // "not found" below.
        if (apFrames[i] == pFaultAddress) {
            nFirst = i;
            break;
        }
    }
    // When the walk missed the faulting instruction, that address is written by itself and the
    // first two walked frames are skipped: of 10 frames, indexes 2 to 9 follow. With two frames or
    // fewer, none are left.
    if (nFirst == 0 && pFaultAddress) {
        WriteCrashStack(&pFaultAddress, 1);
        // Frames up to and including the signal trampoline belong to the handler.
        nFirst = nFrames > 2 ? 2 : nFrames;
    }
    WriteCrashStack(apFrames + nFirst, nFrames - nFirst);
    CrashReportPrint("%s", SEPARATOR);
}

// Tells the user where the report is; only write() here, as in the rest of the handler's work.
void SayWhereTheReportIs(int nSignal)
{
    char szText[MAX_PATH_TEXT + 128];
    const int nLength = s_report.hFile >= 0
        ? std::snprintf(szText, sizeof(szText), "Fatal signal %d: crash report written to %s\n", nSignal, s_report.szPath)
        : std::snprintf(szText, sizeof(szText), "Fatal signal %d: no crash report could be written to %s\n",
                        nSignal, s_report.szPath);
    if (nLength > 0 && write(STDERR_FILENO, szText, std::strlen(szText)) < 0)
        return;
}

// The marker holds the report's path; only open() and write() here.
void LeaveCrashMarker()
{
    // No marker without an open report, since it would point the next start at a file that was not
    // written.
    if (s_report.hFile < 0 || !s_report.szMarker[0])
        return;
    const int hMarker = open(s_report.szMarker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (hMarker < 0)
        return;
    // A marker without the path still says that the run crashed.
    [[maybe_unused]] const ssize_t nWritten = write(hMarker, s_report.szPath, std::strlen(s_report.szPath));
    close(hMarker);
}

void CrashSignalHandler(int nSignal, siginfo_t* pInfo, void* pContext)
{
    WriteReport(nSignal, pInfo, static_cast<const ucontext_t*>(pContext));
    SayWhereTheReportIs(nSignal);
    LeaveCrashMarker();
    // The default action ends the process as the signal would have.
    signal(nSignal, SIG_DFL);
    // The signal is blocked while its handler runs, so this stays pending and strikes when the
    // handler returns. Without it, a signal sent by kill would be swallowed and the process would
    // carry on.
    raise(nSignal);
}

} // namespace

void InstallCrashHandlers()
{
    if (s_report.bInstalled)
        return;
    s_report.bInstalled = true;
    // Everything that allocates is done now: a handler must not touch the heap.
    BuildReportPath();
    // The first stack walk loads the unwinder; that must not happen inside a handler.
    void* apWarmUp[2];
    backtrace(apWarmUp, 2);

    stack_t altStack{};
    altStack.ss_sp = s_aAltStack;
    altStack.ss_size = sizeof(s_aAltStack);
    sigaltstack(&altStack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = CrashSignalHandler;
    // SA_SIGINFO supplies the sub-code and register context WriteReport reads, SA_ONSTACK selects
    // the stack set up above, and SA_RESETHAND restores the default action as the handler is
    // entered.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int nSignal : CRASH_SIGNALS)
        sigaction(nSignal, &action, nullptr);
}

void SetCrashReportFolder(const char* szFolder)
{
    std::snprintf(s_report.szFolder, sizeof(s_report.szFolder), "%s", szFolder ? szFolder : "");
    // An open report is closed so that the next print opens the new path and writes a header
    // there. A null or empty folder brings back the state folder.
    if (s_report.hFile >= 0) {
        close(s_report.hFile);
        s_report.hFile = -1;
    }
    BuildReportPath();
}

std::string TakeLastRunCrash()
{
    if (!s_report.szMarker[0])
        BuildReportPath();
    const char* szMarker = s_report.szMarker;
    FILE* pMarker = std::fopen(szMarker, "rb");
    if (!pMarker)
        return std::string();
    char szText[MAX_PATH_TEXT] = {};
    const size_t nRead = std::fread(szText, 1, sizeof(szText) - 1, pMarker);
    std::fclose(pMarker);
    // Removed before returning, so one crash is announced once; a marker that turned out empty
    // falls back to the current report path.
    std::remove(szMarker);
    return nRead > 0 ? std::string(szText, nRead) : std::string(GetCrashReportPath());
}

const char* GetCrashReportPath()
{
    if (!s_report.szPath[0])
        BuildReportPath();
    return s_report.szPath;
}

// SIGABRT has no case, so it comes back as its own number, 6, and WriteReport finds no name for
// it. A SIGFPE from an integer division by zero carries FPE_INTDIV and becomes 0xC0000094, while
// one with an unlisted sub-code becomes 0xC0000090.
uint32_t GetCrashExceptionCode(int nSignal, int nSubCode)
{
    switch (nSignal) {
    case SIGSEGV:
        return 0xC0000005;
    case SIGBUS:
        return nSubCode == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
        return (nSubCode == ILL_PRVOPC || nSubCode == ILL_PRVREG) ? 0xC0000096 : 0xC000001D;
    case SIGTRAP:
        return nSubCode == TRAP_TRACE ? 0x80000004 : 0x80000003;
    case SIGFPE:
        switch (nSubCode) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
        }
    default:
        return uint32_t(nSignal);
    }
}

const char* GetCrashExceptionName(uint32_t nCode)
{
    for (const SExceptionName& entry : EXCEPTION_NAMES) {
        if (entry.nCode == nCode)
            return entry.szName;
    }
    return nullptr;
}

void CrashReportPrint(const char* szFormat, ...)
{
    if (s_report.hFile < 0)
        OpenReport();
    if (s_report.hFile < 0)
        return;
    char szText[MAX_PRINT];
    va_list args;
    va_start(args, szFormat);
    const int nLength = std::vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
    if (nLength > 0)
        WriteText(szText, std::strlen(szText));
    // Pushes the text to the disk after each print, so the lines written so far do not depend on
    // the report being finished.
    fdatasync(s_report.hFile);
}

void WriteCrashStack(void* const* ppAddresses, int nCount)
{
    s_report.szLastModule[0] = 0;
    for (int i = 0; i < nCount; ++i) {
        Dl_info info{};
        if (!dladdr(ppAddresses[i], &info) || !info.dli_fname)
            return;
        const uintptr_t nBase = reinterpret_cast<uintptr_t>(info.dli_fbase);
        if (strcasecmp(info.dli_fname, s_report.szLastModule) != 0) {
            std::snprintf(s_report.szLastModule, sizeof(s_report.szLastModule), "%s", info.dli_fname);
            CrashReportPrint("Module: %s    Base: 0x%016llx    Timestamp: %08x\r\n", info.dli_fname,
                             (unsigned long long)nBase, ModuleTimestamp(info.dli_fname));
        }
        // The offset in the module is what "addr2line -e <module> <offset>" takes.
        const uintptr_t nAddress = reinterpret_cast<uintptr_t>(ppAddresses[i]);
        // For example, base 0x7f0000000000 and address 0x7f0000001234 give offset 0x1234.
        CrashReportPrint("0x%016llX    offset 0x%llx\r\n", (unsigned long long)nAddress,
                         (unsigned long long)(nAddress - nBase));
    }
}

/*
 * Crashes forked children on purpose and reads what the crash handlers left behind: the report
 * file, the line on standard error and the note for the next start. CrashChild sets the folder and
 * installs the handlers inside the child, so neither reaches the test process. The parent
 * therefore sets the same folder itself before it asks for the report's path. Other tests call the
 * signal mapping and the stack writer directly, without a crash.
 */
#include "platform/crash/CrashReport.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string ReadFileText(const std::string& strPath)
{
    // Binary mode keeps the \r\n line ends the tests search for. A file that cannot be opened
    // gives an empty string.
    std::ifstream file(strPath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

size_t CountOf(const std::string& strText, const std::string& strPart)
{
    size_t nCount = 0;
    // The search moves on by one character, so overlapping matches count too. The rule lines are
    // searched with their \r\n, which makes each line match once.
    for (size_t n = strText.find(strPart); n != std::string::npos; n = strText.find(strPart, n + 1))
        ++nCount;
    return nCount;
}

// Runs fnCrash in a child with the handlers installed, its standard error into strErrorFile when one is
// given; returns the signal that ended the child.
template <class F> int CrashChild(const std::string& strFolder, F fnCrash, const std::string& strErrorFile = "")
{
    const pid_t nPid = fork();
    if (nPid == 0) {
        if (!strErrorFile.empty())
            dup2(open(strErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        SetCrashReportFolder(strFolder.c_str());
        InstallCrashHandlers();
        fnCrash();
        // _exit ends the child without running the exit handlers or flushing the output buffers it
        // inherited from the test runner.
        _exit(0);
    }
    int nStatus = 0;
    waitpid(nPid, &nStatus, 0);
    // 0 stands for a child that was not ended by a signal, such as one whose fnCrash returned.
    return WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0;
}

// The fault is the point: the undefined-behaviour checker must let the access happen.
__attribute__((noinline, no_sanitize_undefined)) void WriteThroughNull()
{
    // volatile keeps the compiler from dropping the store.
    volatile int* pNull = nullptr;
    *pNull = 1;
}

// What addr2line says of an offset in a module: function names (inlined callers too) and source lines.
std::string Addr2Line(const std::string& strModule, const std::string& strOffset)
{
    // The quotes keep a module path with spaces in one piece.
    const std::string strCommand = "addr2line -f -i -C -e '" + strModule + "' " + strOffset;
    FILE* pPipe = popen(strCommand.c_str(), "r");
    if (!pPipe)
        return "";
    std::string strText;
    char szLine[512];
    // A line longer than the buffer arrives in pieces, which are simply joined again.
    while (std::fgets(szLine, sizeof(szLine), pPipe))
        strText += szLine;
    pclose(pPipe);
    return strText;
}

} // namespace

TEST(CrashReport, ACrashAppendsAReportAndTheSignalStillEndsTheProcess)
{
    CTempDir dir;
    const std::string strFolder = dir.File("_Debug_");
    EXPECT_EQ(CrashChild(strFolder, WriteThroughNull), SIGSEGV);
    EXPECT_EQ(CrashChild(strFolder, [] { abort(); }), SIGABRT);

    SetCrashReportFolder(strFolder.c_str());
    const std::string strReport = ReadFileText(GetCrashReportPath());
    // Two children crashed into the same folder, so two opening lines prove that the second report
    // was appended and did not replace the first.
    EXPECT_EQ(CountOf(strReport, "******************************************************************\r\n"), 2u);
    EXPECT_NE(strReport.find("Unhandled Exception\r\n  Code: c0000005\r\n  Description: EXCEPTION_ACCESS_VIOLATION\r\n"),
              std::string::npos);
    // An abort has no exception name.
    EXPECT_NE(strReport.find("  Code: 6\r\n  Description unavailable\r\n"), std::string::npos);
    EXPECT_EQ(CountOf(strReport, "\r\nCall stack:\r\n"), 2u);
    // Three rule lines in each of the two reports.
    EXPECT_EQ(CountOf(strReport, "------------------------------------------------------------------\r\n"), 6u);
    EXPECT_NE(strReport.find("Module: "), std::string::npos);
    EXPECT_NE(strReport.find("test_platform"), std::string::npos);
}

// The start after a crash hears of it once, with the report's path; a run that ended well leaves nothing.
TEST(CrashReport, TheNextStartHearsOnceThatTheLastRunCrashedAndWhereItsReportIs)
{
    CTempDir dir;
    const std::string strFolder = dir.File("state");
    // This child installs the handlers and ends through _exit(0), which must not count as a crash.
    EXPECT_EQ(CrashChild(strFolder, [] {}), 0);
    SetCrashReportFolder(strFolder.c_str());
    EXPECT_EQ(TakeLastRunCrash(), "");
    EXPECT_EQ(CrashChild(strFolder, WriteThroughNull), SIGSEGV);
    SetCrashReportFolder(strFolder.c_str());
    EXPECT_EQ(TakeLastRunCrash(), GetCrashReportPath());
    EXPECT_EQ(TakeLastRunCrash(), "") << "said once";
}

TEST(CrashReport, SignalsMapToTheProgramsExceptionCodes)
{
    struct Case {
        int nSignal;
        int nSubCode;
        const char* szName;
    };
    // The signal alone does not decide the name: SIGFPE gives integer division or invalid
    // operation depending on the sub-code. A null name means the code must have none.
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, "EXCEPTION_ACCESS_VIOLATION"},
        {SIGFPE, FPE_INTDIV, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_FLTINV, "EXCEPTION_FLT_INVALID_OPERATION"},
        {SIGILL, ILL_ILLOPC, "EXCEPTION_ILLEGAL_INSTRUCTION"},
        {SIGBUS, BUS_ADRALN, "EXCEPTION_DATATYPE_MISALIGNMENT"},
        {SIGTRAP, TRAP_BRKPT, "EXCEPTION_BREAKPOINT"},
        {SIGABRT, 0, nullptr},
    };
    for (const Case& c : cases) {
        const char* szName = GetCrashExceptionName(GetCrashExceptionCode(c.nSignal, c.nSubCode));
        if (c.szName)
            EXPECT_STREQ(szName, c.szName) << c.nSignal;
        else
            EXPECT_EQ(szName, nullptr);
    }
}

TEST(CrashReport, AStackAddressOutsideEveryModuleEndsTheWalk)
{
    CTempDir dir;
    SetCrashReportFolder(dir.Path().c_str());
    // The third address is as good as the first, but it stands behind 0x10, which belongs to no
    // module. One module line and one frame line show that the walk stopped there and did not skip
    // the bad entry.
    void* apStack[] = {reinterpret_cast<void*>(&ReadFileText), reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(&ReadFileText)};
    WriteCrashStack(apStack, 3);
    const std::string strReport = ReadFileText(GetCrashReportPath());
    EXPECT_EQ(CountOf(strReport, "Module: "), 1u);
    EXPECT_EQ(CountOf(strReport, "\r\n0x"), 1u);
    // The folder setting outlives this test, so it is cleared for those that follow.
    SetCrashReportFolder(nullptr);
}

TEST(CrashReport, StandardErrorSaysWhereAndAddr2LineFindsTheFaultFromTheReport)
{
    CTempDir dir;
    const std::string strFolder = dir.File("state");
    const std::string strErrors = dir.File("stderr.txt");
    EXPECT_EQ(CrashChild(strFolder, WriteThroughNull, strErrors), SIGSEGV);

    SetCrashReportFolder(strFolder.c_str());
    const std::string strPath = GetCrashReportPath();
    // The child wrote this path and the parent worked it out on its own from the same folder; the
    // two must agree.
    EXPECT_NE(ReadFileText(strErrors).find("crash report written to " + strPath + "\n"), std::string::npos)
        << ReadFileText(strErrors);

    // The first frame of the stack is the faulting instruction: its module and its offset there.
    const std::string strReport = ReadFileText(strPath);
    std::smatch match;
    // The first group is the module's path, the second the offset. A dot does not match a line
    // end, so the path cannot run into the next line. Only the entry directly below the call stack
    // heading fits, so a handler's own frame in first place would fail the lookup below.
    const std::regex frame("Call stack:\r\n-+\r\nModule: (.+)    Base: 0x[0-9a-f]+    Timestamp: [0-9a-f]+\r\n"
                           "0x[0-9A-F]+    offset (0x[0-9a-f]+)\r\n");
    ASSERT_TRUE(std::regex_search(strReport, match, frame)) << strReport;
    // The lookup takes the offset and not the absolute address, because a module's load address
    // can differ from run to run. WriteThroughNull is noinline, so it keeps a function name of its
    // own to find.
    EXPECT_NE(Addr2Line(match[1], match[2]).find("WriteThroughNull"), std::string::npos)
        << Addr2Line(match[1], match[2]);
    SetCrashReportFolder(nullptr);
}

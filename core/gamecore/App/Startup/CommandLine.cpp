/*
 * Joins the process arguments into one text and answers questions about it by searching for option
 * names. ParseCommandLine is the step with lasting effects: it sets global switches, the clock
 * choice and session fields, then has the clock calibrated. The other functions just return what
 * they find, so they may be called again at later moments. Since a match may lie inside a longer
 * word, no option name should be contained in another one.
 */
#include "gamecore/App/Startup/CommandLine.h"

#include "enginecore/Misc/Clock.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/StdLib/StrUtil.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/ScriptRuntime/ScriptDebuggerSnapshot.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"

#include <cstring>

int s_bDumpScriptApi = 0;

namespace {

bool IsBlank(char c)
{
    // The terminating zero is not a blank, so a loop that skips blanks stops at the end of the
    // text.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of an option found at pMatch: after the option, blanks are skipped and the value runs to
// the next blank or the end.
CSStringA ValueAfter(const char* pMatch, size_t nOptionLength)
{
    // For "-addmod  Foo -demo" and length 7, pValue moves over two blanks to "F" and pEnd stops
    // after "Foo". With nothing behind the option both stop at the end, which gives an empty
    // value.
    const char* pValue = pMatch + nOptionLength;
    while (IsBlank(*pValue))
        ++pValue;
    const char* pEnd = pValue;
    while (*pEnd && !IsBlank(*pEnd))
        ++pEnd;
    return CSStringA(pValue, int(pEnd - pValue));
}

} // namespace

bool HasOption(const char* szCommandLine, const char* szOption)
{
    return szCommandLine && StrStrNoCaseA(szCommandLine, szOption) != nullptr;
}

bool IsDemoRun(const char* szCommandLine)
{
    return HasOption(szCommandLine, "-demo");
}

CSStringA BuildCommandLine(int nArgs, const char* const* ppArgs)
{
    CSStringA strLine;
    for (int i = 0; i < nArgs; ++i) {
        if (i > 0)
            strLine += " ";
        const bool bQuote = std::strpbrk(ppArgs[i], " \t") != nullptr;
        if (bQuote)
            strLine += "\"";
        strLine += ppArgs[i];
        if (bQuote)
            strLine += "\"";
    }
    return strLine;
}

CSStringA ExtractSaveName(const char* szCommandLine)
{
    // The outer blanks go first, because a quote is looked for just at the very ends.
    CSStringA strName(szCommandLine);
    strName.TrimLeft();
    strName.TrimRight();
    if (strName.GetLength() > 0 && strName[0] == '"')
        strName = strName.MidToEnd(1);
    // The length is tested again because the step above may have emptied the name: a lone quote is
    // already gone here.
    if (strName.GetLength() > 0 && strName[strName.GetLength() - 1] == '"')
        strName.DropRight(1);
    return strName;
}

void ParseCommandLine(const char* szCommandLine)
{
    if (HasOption(szCommandLine, "-enablelog"))
        s_bEnableLog = 1;
    if (HasOption(szCommandLine, "-enableerror"))
        s_bEnableErrorBox = 1;
    if (HasOption(szCommandLine, "-cpu_UseOneProcessor"))
        UseOneProcessor();
    if (HasOption(szCommandLine, "-cpu_UsePerformanceCounter"))
        UsePerformanceCounterClock();
    if (HasOption(szCommandLine, "-cpu_UseRDTSC"))
        UseRdtscClock();
    if (HasOption(szCommandLine, "-cpu_UseTickCount"))
        UseTickCountClock();
    // These tests run in code order, not in the order of the line: with both switches given,
    // SetFixBadRtc(1) is called last.
    if (HasOption(szCommandLine, "-cpu_FixBadRTC_0"))
        SetFixBadRtc(0);
    if (HasOption(szCommandLine, "-cpu_FixBadRTC_1"))
        SetFixBadRtc(1);
    if (HasOption(szCommandLine, "-network"))
        GetSession().m_bNetworkAtStart = 1;
    // A match proves the pointer is not null, so ExtractSaveName can build its string from it.
    if (HasOption(szCommandLine, ".QuellmoorSave"))
        GetSession().m_strLoadGameAtStart = ExtractSaveName(szCommandLine);
    if (HasOption(szCommandLine, "-ZarnoCdbg")) {
        s_bScriptDebugger = 1;
        CreateDebuggerSemaphore();
    }
    if (HasOption(szCommandLine, "-dumpscriptapi"))
        s_bDumpScriptApi = 1;
    // Before the clock is calibrated: the calibration measures the clock that will be read.
    if (HasOption(szCommandLine, "-hurry"))
        HurryMainLoop();
    GetRtcPerMs();
}

CSArray<CSStringA> ParseAddModNames(const char* szCommandLine)
{
    constexpr char OPTION[] = "-addmod";
    CSArray<CSStringA> arrNames;
    const char* pMatch = szCommandLine ? StrStrNoCaseA(szCommandLine, OPTION) : nullptr;
    while (pMatch) {
        // sizeof counts the terminating zero, hence 8 - 1 = 7 characters to step over.
        const CSStringA strName = ValueAfter(pMatch, sizeof(OPTION) - 1);
        const int nLength = strName.GetLength();
        if (nLength > MAX_MOD_NAME)
            REPORT_ERROR("Mod name too long (%d characters, at most %d): not added", nLength, MAX_MOD_NAME);
        else if (nLength > 0 && !IsSafeRelativeName(strName))
            REPORT_ERROR("Mod name %s leaves the Mods folder: not added", strName.GetText());
        else if (nLength > 0)
            arrNames.Add(strName);
        // Starting one character further on keeps the same match from being found forever. A mod
        // named twice is added twice.
        pMatch = StrStrNoCaseA(pMatch + 1, OPTION);
    }
    return arrNames;
}

CSStringA GetOptionValue(const char* szCommandLine, const char* szOption)
{
    const char* pMatch = szCommandLine ? StrStrNoCaseA(szCommandLine, szOption) : nullptr;
    return pMatch ? ValueAfter(pMatch, std::strlen(szOption)) : CSStringA();
}

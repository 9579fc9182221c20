/*
 * Keeps the table of named console entries and runs an entry with a text argument. RunCommand has
 * the argument parsed by the entry's value type, then either calls the entry's handler or reads
 * and writes its variable, and on request echoes the outcome. Registration stores heap copies that
 * the console owns until Clear, and a name can be taken once, without regard to case. Output goes
 * through one function pointer, and while that is null the print methods do nothing.
 */
#include "enginecore/Misc/Console.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ConsoleReference.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/StringW.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

// Zero until something sets it; it is the variable behind the "Console.HistorySize" entry declared
// further down.
int CConsole::s_nHistorySize;

namespace {

// Output buffers of messages and echo lines: MAX_LINE characters and the terminator.
constexpr int LINE_BUFFER = CConsole::MAX_LINE + 1;

// The two failures are kept apart because ParseArgument prints a different message for each.
enum class EParseResult { Ok, BadArgument, NotInRange };

EParseResult ParseInt(const char* szText, const CConsoleCmd& cmd, UConsoleValue& value)
{
    // Base 0 lets the prefix choose the base: "0x10" is 16 and "010" is 8. Anything left after the
    // number, even a trailing space, makes the argument bad.
    char* pEnd = nullptr;
    const long long nValue = std::strtoll(szText, &pEnd, 0);
    if (*pEnd)
        return EParseResult::BadArgument;
    const SConsoleRange range = cmd.GetRange();
    // The range is kept in unsigned words, so the casts bring back the sign: a minimum of
    // 0xFFFFFFFF means -1. A number too large for 64 bits is clamped by strtoll and still falls
    // outside the range.
    if (nValue < int32_t(range.m_nMin) || nValue > int32_t(range.m_nMax))
        return EParseResult::NotInRange;
    value.m_nInt = int32_t(nValue);
    return EParseResult::Ok;
}

// The unsigned conversion keeps its 32-bit meaning: "-1" is the largest value, as typed lines and
// scripts written for 32-bit conversions expect.
EParseResult ParseUInt(const char* szText, const CConsoleCmd& cmd, UConsoleValue& value)
{
    char* pEnd = nullptr;
    const unsigned long long nValue = std::strtoull(szText, &pEnd, 0);
    if (*pEnd)
        return EParseResult::BadArgument;
    // strtoull skips leading white space itself, so the same characters are skipped here to find
    // the sign.
    while (*szText == ' ' || (*szText >= '\t' && *szText <= '\r'))
        ++szText;
    const bool bNegative = *szText == '-';
    // For "-1" strtoull returns 2^64 - 1; negating it gives the magnitude 1, which fits 32 bits,
    // and negating that in 32 bits gives 0xFFFFFFFF. "4294967296" has a magnitude above UINT32_MAX
    // and is out of range.
    const unsigned long long nMagnitude = bNegative ? 0 - nValue : nValue;
    if (nMagnitude > UINT32_MAX)
        return EParseResult::NotInRange;
    const uint32_t n32 = bNegative ? 0 - uint32_t(nMagnitude) : uint32_t(nMagnitude);
    const SConsoleRange range = cmd.GetRange();
    if (n32 < range.m_nMin || n32 > range.m_nMax)
        return EParseResult::NotInRange;
    value.m_nUInt = n32;
    return EParseResult::Ok;
}

EParseResult ParseFloat(const char* szText, const CConsoleCmd& cmd, UConsoleValue& value)
{
    char* pEnd = nullptr;
    const float fValue = float(std::strtod(szText, &pEnd));
    if (*pEnd)
        return EParseResult::BadArgument;
    const SConsoleRange range = cmd.GetRange();
    // For a float entry the range words hold float bit patterns, so 0x3F800000 is the bound 1.0; a
    // numeric conversion would give a huge number instead.
    if (fValue < std::bit_cast<float>(range.m_nMin) || fValue > std::bit_cast<float>(range.m_nMax))
        return EParseResult::NotInRange;
    value.m_fFloat = fValue;
    return EParseResult::Ok;
}

// Echo form of a value of the given type; nothing for none and unknown types.
void FormatValue(char* pBuffer, uint32_t nType, UConsoleValue value)
{
    // pBuffer must have room for LINE_BUFFER characters, since the formats below are given that
    // size.
    pBuffer[0] = 0;
    switch (nType) {
    case CONSOLE_TYPE_INT:
        StrFormat(pBuffer, LINE_BUFFER, "%i", value.m_nInt);
        break;
    case CONSOLE_TYPE_UINT:
        StrFormat(pBuffer, LINE_BUFFER, "%u", value.m_nUInt);
        break;
    case CONSOLE_TYPE_FLOAT:
        StrFormat(pBuffer, LINE_BUFFER, "%f", double(value.m_fFloat));
        break;
    case CONSOLE_TYPE_TEXT:
        StrFormat(pBuffer, LINE_BUFFER, "\"%s\"", value.m_szText ? value.m_szText : "");
        break;
    default:
        break;
    }
}

// Calls a handler by the signature its type word names; false for a signature no builder makes and
// for a handler bound to an object (no registration binds one).
bool CallHandler(const CConsoleCmd& cmd, UConsoleValue argument, UConsoleValue& result)
{
    if (cmd.GetObject())
        return false;
    void (*pfn)() = cmd.GetHandler();
    // The low byte holds the signature: the high digit is the result (1 none, 2 int, 3 unsigned)
    // and the low digit the argument (1 none, 2 int, 3 unsigned, 4 float, 5 text). So 0x25 takes a
    // text and returns an int. Flags above the byte are masked off. The pointer must be cast back
    // to the handler's exact type, because a call through another function type is undefined.
    switch (cmd.GetType() & 0xFF) {
    case 0x11:
        reinterpret_cast<CConsoleCmd::ProcNoArgFn>(pfn)();
        return true;
    case 0x12:
        reinterpret_cast<CConsoleCmd::ProcIntFn>(pfn)(argument.m_nInt);
        return true;
    case 0x14:
        reinterpret_cast<CConsoleCmd::ProcFloatFn>(pfn)(argument.m_fFloat);
        return true;
    case 0x15:
        reinterpret_cast<CConsoleCmd::ProcStringFn>(pfn)(argument.m_szText);
        return true;
    case 0x21:
        result.m_nInt = reinterpret_cast<CConsoleCmd::IntFuncNoArgFn>(pfn)();
        return true;
    case 0x22:
        result.m_nInt = reinterpret_cast<CConsoleCmd::IntFuncIntFn>(pfn)(argument.m_nInt);
        return true;
    case 0x23:
        result.m_nInt = reinterpret_cast<CConsoleCmd::IntFuncUIntFn>(pfn)(argument.m_nUInt);
        return true;
    case 0x25:
        result.m_nInt = reinterpret_cast<CConsoleCmd::IntFuncStringFn>(pfn)(argument.m_szText);
        return true;
    case 0x35:
        result.m_nUInt = reinterpret_cast<CConsoleCmd::UIntFuncStringFn>(pfn)(argument.m_szText);
        return true;
    default:
        return false;
    }
}

// Values of these types fit the one 32-bit word that RunCommand reads and writes for a variable.
bool IsStoredValueType(uint32_t nType)
{
    return nType == CONSOLE_TYPE_INT || nType == CONSOLE_TYPE_UINT || nType == CONSOLE_TYPE_FLOAT;
}

} // namespace

CConsole::CConsole() : m_queue([](const CRef<CNCmd>* pElement, const CRef<CNCmd>& value) {
    // Entries due at the same tick keep the order they were queued in.
    return (*pElement)->m_nDueTick < value->m_nDueTick;
})
{
    m_strHistoryValue = "History";
    LoadHistory();
}

CConsole::~CConsole()
{
    Clear();
}

void CConsole::Clear()
{
    // The entries were allocated by Register. The list is emptied right after, so the destructor's
    // call following an explicit Clear deletes nothing twice.
    for (CConsoleCmd* pCmd : m_arrCommands)
        delete pCmd;
    m_arrCommands.RemoveAll();
    m_queue.RemoveAll();
    m_bQueueFullReported = false;
    m_arrRefusedScripts.RemoveAll();
    // From here on the console is silent until an output function is set again.
    m_pfnOutput = nullptr;
    m_arrHistory.RemoveAll();
}

CConsole& GetConsole()
{
    // Constructed on the first call, so static initialisers of other files can use the console
    // whatever order they run in.
    static CConsole s_console;
    return s_console;
}

// ---- registration ----

int CConsole::Register(const CConsoleCmd& cmd)
{
    if (cmd.GetName().IsEmpty()) {
        REPORT_ERROR("A console entry without a name cannot be registered");
        return 0;
    }
    // A taken name is refused without a report here, and the earlier entry stays in force.
    if (FindCommand(cmd.GetName()) >= 0)
        return 0;
    // The console keeps its own copy, so the caller's entry may be a temporary.
    return AddCommand(new CConsoleCmd(cmd));
}

bool CConsole::RegisterTable(const CConsoleCmd* pCmds, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        // Entries ahead of the refused one stay registered: if the third of five fails, the first
        // two remain and the last two are not tried. A duplicate name counts as a refusal.
        if (!Register(pCmds[i])) {
            REPORT_ERROR("Console entry \"%s\" was refused; the rest of its table is not registered",
                         pCmds[i].GetName().GetText());
            return false;
        }
    }
    return true;
}

// Returns the index of the entry, or -1. AddCommand keeps names unique without regard to case, so
// at most one entry matches.
int CConsole::FindCommand(const char* szName) const
{
    for (int i = m_arrCommands.GetSize() - 1; i >= 0; --i) {
        if (m_arrCommands[i]->GetName().CompareNoCase(szName) == 0)
            return i;
    }
    return -1;
}

// Takes ownership of pCmd in every case: on a duplicate name or a failed Add it is deleted, so a
// caller must not touch it after a 0.
int CConsole::AddCommand(CConsoleCmd* pCmd)
{
    if (FindCommand(pCmd->GetName()) >= 0 || m_arrCommands.Add(pCmd) < 0) {
        delete pCmd;
        return 0;
    }
    return 1;
}

// ---- one command ----

bool CConsole::ParseArgument(const CConsoleCmd& cmd, const char* szArgument, bool& bHasValue, UConsoleValue& value)
{
    bHasValue = true;
    value.m_szText = nullptr;
    const uint32_t nValueType = cmd.GetValueType();
    // The order of the cases matters for an empty argument: an entry that takes no value succeeds,
    // one with a default uses it, a handler without a default fails with a message, and what
    // remains is a variable that is to be read.
    if (!*szArgument) {
        if (nValueType == CONSOLE_TYPE_NONE)
            return true;
        if (cmd.GetType() & CONSOLE_DEFAULT_ARGUMENT) {
            // A 32-bit field cannot hold a text: a text handler's default is the empty text.
            if (nValueType == CONSOLE_TYPE_TEXT)
                value.m_szText = "";
            else
                value.m_nUInt = cmd.GetDefaultArgument();
            return true;
        }
        if (cmd.IsHandler()) {
            PrintMessage("translateConsoleNotEnoughArg");
            return false;
        }
        // Tells RunCommand to leave the variable as it is and report its present value.
        bHasValue = false;
        return true;
    }
    if (cmd.GetType() & CONSOLE_NO_ARGUMENT) {
        PrintMessage("translateConsoleBadArg");
        return false;
    }

    EParseResult eResult = EParseResult::Ok;
    switch (nValueType) {
    case CONSOLE_TYPE_INT:
        eResult = ParseInt(szArgument, cmd, value);
        break;
    case CONSOLE_TYPE_UINT:
        eResult = ParseUInt(szArgument, cmd, value);
        break;
    case CONSOLE_TYPE_FLOAT:
        eResult = ParseFloat(szArgument, cmd, value);
        break;
    case CONSOLE_TYPE_TEXT:
        // The text is not copied, so it is valid just as long as the caller's line.
        value.m_szText = szArgument;
        break;
    default:
        break;
    }
    if (eResult == EParseResult::BadArgument)
        PrintMessage("translateConsoleBadArg");
    else if (eResult == EParseResult::NotInRange)
        PrintMessage("translateConsoleValNotInRange");
    return eResult == EParseResult::Ok;
}

int CConsole::RunCommand(const CConsoleCmd& cmd, const char* szArgument, bool bEcho)
{
    // An argument that starts with "//" is a comment: the entry is not run at all, and the line
    // still counts as done.
    if (szArgument[0] == '/' && szArgument[1] == '/')
        return 1;
    bool bHasValue = true;
    UConsoleValue argument;
    if (!ParseArgument(cmd, szArgument, bHasValue, argument))
        return 0;

    UConsoleValue result;
    result.m_szText = nullptr;
    if (cmd.IsHandler()) {
        if (!CallHandler(cmd, argument, result)) {
            REPORT_ERROR("Console command \"%s\" has a form that cannot be called (type 0x%X)",
                         cmd.GetName().GetText(), cmd.GetType());
            return 0;
        }
    } else if (cmd.GetType() & CONSOLE_BIT_VARIABLE) {
        uint32_t& nWord = *static_cast<uint32_t*>(cmd.GetVariable());
        // Any non-zero argument sets the masked bits and zero clears them, while the other bits of
        // the word stay. With mask 0x4 and word 0x3, "1" gives 0x7 and "0" then gives 0x3 again.
        if (bHasValue)
            nWord = argument.m_nUInt ? (nWord | cmd.GetBitMask()) : (nWord & ~cmd.GetBitMask());
        result.m_nUInt = (nWord & cmd.GetBitMask()) ? 1 : 0;
    } else {
        // A text argument lives only while the line runs, so no variable can keep one.
        if (!IsStoredValueType(cmd.GetValueType())) {
            REPORT_ERROR("Console variable \"%s\" has no storable type (type 0x%X)", cmd.GetName().GetText(),
                         cmd.GetType());
            return 0;
        }
        // The word is moved as raw bits whatever the type, so the float 1.0 is stored as
        // 0x3F800000. ParseArgument has already checked the range, so a refused value does not
        // reach the variable.
        uint32_t& nWord = *static_cast<uint32_t*>(cmd.GetVariable());
        if (bHasValue)
            nWord = argument.m_nUInt;
        result.m_nUInt = nWord;
    }
    // With an echo the return value is that of the print, so it is 0 when no output function is
    // set, although the entry has run.
    return bEcho ? PrintResult(cmd, argument, result) : 1;
}

int CConsole::PrintResult(const CConsoleCmd& cmd, UConsoleValue argument, UConsoleValue result)
{
    if (!m_pfnOutput)
        return 0;
    char szArgument[LINE_BUFFER];
    char szResult[LINE_BUFFER];
    if (!cmd.IsHandler()) {
        FormatValue(szResult, cmd.GetValueType(), result);
        return Print("%s = %s\n", cmd.GetName().GetText(), szResult);
    }
    // A handler that takes no argument shows empty brackets. Otherwise the value actually passed
    // is shown, including a default filled in by ParseArgument: a handler called with 3 that
    // returns 5 prints "name(3) -> 5".
    const bool bNoArgument = (cmd.GetType() & CONSOLE_NO_ARGUMENT) != 0;
    FormatValue(szArgument, bNoArgument ? CONSOLE_TYPE_NONE : cmd.GetValueType(), argument);
    FormatValue(szResult, cmd.GetResultType(), result);
    return Print("%s(%s) -> %s\n", cmd.GetName().GetText(), szArgument, szResult);
}

// ---- output ----

int CConsole::Print(const char* szFormat, ...)
{
    if (!m_pfnOutput)
        return 0;
    char szText[LINE_BUFFER];
    va_list args;
    va_start(args, szFormat);
    StrFormatV(szText, LINE_BUFFER, szFormat, args);
    va_end(args);
    char16_t szWide[LINE_BUFFER];
    AnsiToWide(szWide, LINE_BUFFER, szText);
    // The text lives in this call's stack buffer, so an output function that keeps it has to copy
    // it.
    m_pfnOutput(szWide);
    return 1;
}

void CConsole::PrintMessage(const char* szKey)
{
    if (!m_pfnOutput)
        return;
    CSStringW strText;
    TranslateHook(strText, szKey);
    // The line break is added here; PrintMessageFormat adds none to its text.
    strText += u"\n";
    m_pfnOutput(strText.GetText());
}

void CConsole::PrintMessageFormat(const char* szKey, const char* szArgument)
{
    if (!m_pfnOutput)
        return;
    CSStringW strFormat;
    TranslateHook(strFormat, szKey);
    // The format comes from a language file: its conversions are checked against the one argument.
    const CSStringW strArgument = CSStringW::FromAnsi(szArgument);
    // The argument refers to strArgument's characters, so that string must outlive both formatting
    // passes.
    const SFormatArg arg = SFormatArg::TextW(strArgument.GetText());
    // The first pass has no buffer and just measures the text; the second writes it into a buffer
    // of that length. A length of zero or less prints nothing.
    const int nLength = StrFormatChecked(static_cast<char16_t*>(nullptr), 0, strFormat.GetText(), &arg, 1);
    CSStringW strText;
    char16_t* pText = nLength > 0 ? strText.GetBuffer(nLength) : nullptr;
    if (!pText)
        return;
    // The size passed here counts the terminator, which nLength leaves out.
    StrFormatChecked(pText, nLength + 1, strFormat.GetText(), &arg, 1);
    strText.SetLength(nLength);
    m_pfnOutput(strText.GetText());
}

// ---- the console's own entries ----

namespace {

// "Console.Help name": the entry's help line and, for a variable, the values it accepts.
int PrintHelp(const char* szName)
{
    CConsole& console = GetConsole();
    // A null name is treated like an unknown one and is shown as empty quotes.
    const int nIndex = szName ? console.FindCommand(szName) : -1;
    if (nIndex < 0)
        return console.Print("No console entry is named \"%s\"\n", szName ? szName : "");
    const CConsoleCmd& cmd = console.GetCommand(nIndex);
    // A handler's help line carries no list of values, so the description is built for variables
    // alone; an empty one drops the brackets.
    const std::string strValues = cmd.IsHandler() ? std::string() : DescribeConsoleValues(cmd);
    if (strValues.empty())
        return console.Print("%s: %s\n", cmd.GetName().GetText(), cmd.GetHelp().GetText());
    return console.Print("%s: %s (%s)\n", cmd.GetName().GetText(), cmd.GetHelp().GetText(), strValues.c_str());
}

bool RegisterConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Console.HistorySize", CConsole::s_nHistorySize, 50, "typed lines kept in the history"),
        ConsoleCommand("Console.Help", PrintHelp, "prints what a console entry does and the values it takes"),
    };
    return RegisterConsoleDecls(decls);
}

// The initialiser exists for its side effect: it registers the entries before main starts using
// the console.
[[maybe_unused]] const bool s_bConsoleEntriesRegistered = RegisterConsoleEntries();

} // namespace

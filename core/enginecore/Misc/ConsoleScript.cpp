// Script lines: '@' followed by a file name and arguments runs the file's lines one by one, with the
// markers %1 .. %32 replaced by the arguments.
#include "enginecore/Misc/Console.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/ResourceSystem/WDFile.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// Read, text, and the script bit that the streams ignore.
constexpr int SCRIPT_OPEN_MODE = STREAM_READ | STREAM_TEXT | 0x10;

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Number of the argument marker at p ("%1" .. "%32"), 0 when none starts there; nLength gets its
// length. The longest marker wins, so "%12" is argument 12 and never argument 1 followed by "2".
int MarkerAt(const char* p, int& nLength)
{
    if (p[0] != '%' || p[1] < '1' || p[1] > '9')
        return 0;
    const int nFirst = p[1] - '0';
    if (IsDigit(p[2]) && nFirst * 10 + (p[2] - '0') <= CConsole::MAX_SCRIPT_ARGUMENT) {
        nLength = 3;
        return nFirst * 10 + (p[2] - '0');
    }
    nLength = 2;
    return nFirst;
}

bool ContainsName(const CSArray<CSStringA>& arrNames, const char* szName)
{
    for (const CSStringA& strName : arrNames) {
        if (strcasecmp(strName, szName) == 0)
            return true;
    }
    return false;
}

} // namespace

int CConsole::ExecuteScriptLine(const char* szLine, bool bEcho)
{
    const char* pName = szLine + 1;
    const char* pNameEnd = pName;
    while (*pNameEnd && !IsSpace(*pNameEnd))
        ++pNameEnd;
    m_arrScriptArguments.RemoveAll();
    SplitScriptArguments(pNameEnd);
    return RunScriptFile(CSStringA(pName, int(pNameEnd - pName)), pName, bEcho);
}

void CConsole::SplitScriptArguments(const char* szText)
{
    const char* p = szText;
    for (;;) {
        while (IsSpace(*p))
            ++p;
        if (!*p)
            return;
        if (*p == '"') {
            const char* pClose = std::strchr(p + 1, '"');
            if (!pClose) { // an unpaired mark keeps the rest of the line, mark included
                m_arrScriptArguments.Add(CSStringA(p));
                return;
            }
            m_arrScriptArguments.Add(CSStringA(p + 1, int(pClose - p - 1)));
            p = pClose + 1;
            continue;
        }
        const char* pEnd = p;
        while (*pEnd && !IsSpace(*pEnd))
            ++pEnd;
        m_arrScriptArguments.Add(CSStringA(p, int(pEnd - p)));
        p = pEnd;
    }
}

bool CConsole::MayStartScript(const CSStringA& strName)
{
    // A script that started itself, directly or through others, would run itself again at every such
    // line: two such lines alone make 2^depth runs.
    const bool bRunning = ContainsName(m_arrRunningScripts, strName);
    if (!bRunning && m_arrRunningScripts.GetSize() < MAX_SCRIPT_DEPTH)
        return true;
    if (ContainsName(m_arrRefusedScripts, strName))
        return false;
    m_arrRefusedScripts.Add(strName);
    if (bRunning)
        REPORT_ERROR("Console script %s is already running; not run again from itself", strName.GetText());
    else
        REPORT_ERROR("Console script %s is nested more than %d deep; not run", strName.GetText(), MAX_SCRIPT_DEPTH);
    return false;
}

int CConsole::RunScriptFile(const char* szName, const char* szCommandText, bool bEcho)
{
    const CSStringA strName = ToVfsPath(szName);
    if (!MayStartScript(strName))
        return 0;
    CSWDFile file(szName, SCRIPT_OPEN_MODE);
    if (!file.IsOk()) {
        if (bEcho)
            PrintMessageFormat("translateConsoleBadFile", szName);
        return 0;
    }

    // Longer lines arrive in pieces of MAX_LINE characters, each run on its own.
    char szLine[MAX_LINE + 1];
    m_arrRunningScripts.Add(strName);
    for (;;) {
        file.ReadLine(szLine, MAX_LINE + 1);
        if (!file.IsOk())
            break;
        RunScriptLine(szLine, bEcho);
    }
    m_arrRunningScripts.RemoveAt(m_arrRunningScripts.GetSize() - 1);

    if (file.GetState() & STREAM_ERROR)
        return 0;
    if (bEcho)
        PrintMessageFormat("translateConsoleReadFile", szCommandText);
    return 1;
}

void CConsole::RunScriptLine(char* szLine, bool bEcho)
{
    size_t nLength = std::strlen(szLine);
    while (nLength > 0 && (szLine[nLength - 1] == '\r' || szLine[nLength - 1] == '\n'))
        --nLength;
    while (nLength > 0 && IsSpace(szLine[nLength - 1]))
        --nLength;
    szLine[nLength] = 0;
    const char* pText = szLine;
    while (IsSpace(*pText))
        ++pText;
    if (pText[0] == '/' && pText[1] == '/')
        return;

    // One pass over the line: text that an argument brings in is never scanned for markers again.
    CSStringA strLine;
    const char* pCopied = pText;
    for (const char* p = pText; *p;) {
        int nMarkerLength = 0;
        const int nArgument = MarkerAt(p, nMarkerLength);
        if (!nArgument) {
            ++p;
            continue;
        }
        strLine += CSStringA(pCopied, int(p - pCopied));
        if (nArgument <= m_arrScriptArguments.GetSize())
            strLine += m_arrScriptArguments[nArgument - 1];
        p += nMarkerLength;
        pCopied = p;
    }
    strLine += pCopied;
    Execute(strLine, false, bEcho);
}

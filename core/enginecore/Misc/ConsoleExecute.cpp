// The line grammar of the console: blank and comment lines, then by the first character a script line
// ('@'), a delayed line (a digit or '+' with a ':' later) or a command line.
#include "enginecore/Misc/Console.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Copies szText into szOut (LINE_BUFFER bytes) without leading and trailing blanks.
void CopyTrimmed(char* szOut, const char* szText)
{
    szText = CConsole::SkipBlanks(szText);
    size_t nLength = std::strlen(szText);
    while (nLength > 0 && IsBlank(szText[nLength - 1]))
        --nLength;
    std::memmove(szOut, szText, nLength);
    szOut[nLength] = 0;
}

// A name is matched as a whole word: what follows it must end the word.
bool EndsCommandName(char c)
{
    return c == 0 || c == ' ' || c == '\t' || c == '\n' || c == '(' || c == '=';
}

} // namespace

const char* CConsole::SkipBlanks(const char* szText)
{
    while (IsBlank(*szText))
        ++szText;
    return szText;
}

int CConsole::Execute(const char* szLine, bool bAddToHistory, bool bEcho)
{
    if (!szLine)
        return 1;
    const char* pText = SkipBlanks(szLine);
    if (!*pText || (pText[0] == '/' && pText[1] == '/'))
        return 1;

    char szWork[MAX_LINE + 1];
    const size_t nLength = std::min<size_t>(std::strlen(pText), MAX_LINE);
    std::memcpy(szWork, pText, nLength);
    szWork[nLength] = 0;

    if (bAddToHistory)
        AddHistory(szLine);
    if (szWork[0] == '@')
        return ExecuteScriptLine(szWork, bEcho);
    if (std::isdigit(static_cast<unsigned char>(szWork[0])) || szWork[0] == '+')
        return ExecuteDelayedLine(szWork, bEcho);
    return ExecuteCommandLine(szWork, bEcho);
}

const CConsoleCmd* CConsole::MatchCommand(const char* szLine) const
{
    for (int i = m_arrCommands.GetSize() - 1; i >= 0; --i) {
        const CSStringA& strName = m_arrCommands[i]->GetName();
        const int nLength = strName.GetLength();
        if (strncasecmp(szLine, strName, nLength) == 0 && EndsCommandName(szLine[nLength]))
            return m_arrCommands[i];
    }
    return nullptr;
}

int CConsole::ExecuteCommandLine(const char* szLine, bool bEcho)
{
    const CConsoleCmd* pCmd = MatchCommand(szLine);
    if (!pCmd) {
        if (m_pfnUnknownCommand && m_pfnUnknownCommand(szLine))
            return 1;
        if (bEcho)
            PrintMessage("translateConsoleUnknownCommand");
        return 0;
    }

    // Forms: name value; name = value (variables); name(value) (handlers). One stripping at most.
    char szArgument[MAX_LINE + 1];
    CopyTrimmed(szArgument, szLine + pCmd->GetName().GetLength());
    const size_t nLength = std::strlen(szArgument);
    if (pCmd->IsHandler() && nLength >= 2 && szArgument[0] == '(' && szArgument[nLength - 1] == ')') {
        szArgument[nLength - 1] = 0;
        CopyTrimmed(szArgument, szArgument + 1);
    } else if (!pCmd->IsHandler() && szArgument[0] == '=') {
        CopyTrimmed(szArgument, szArgument + 1);
    }
    return RunCommand(*pCmd, szArgument, bEcho);
}

/*
 * Renders the console's entries as text for people. FormatConsoleReference collects pointers to
 * the registered entries, sorts them by group and name, and writes a Markdown table for each
 * group, taking the values column from DescribeConsoleValues. The pointers refer to the console's
 * own entries, so the table must not change while the page is built.
 */
#include "enginecore/Misc/ConsoleReference.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "enginecore/Misc/Console.h"

namespace {

const char* ValueTypeName(uint32_t nValueType)
{
    switch (nValueType) {
    case CONSOLE_TYPE_INT: return "int";
    case CONSOLE_TYPE_UINT: return "unsigned";
    case CONSOLE_TYPE_FLOAT: return "number";
    case CONSOLE_TYPE_TEXT: return "text";
    default: return "";
    }
}

std::string RangeText(const CConsoleCmd& cmd)
{
    // The bounds are untyped bits, so the value type chooses how to read them: 0xFFFFFFFF prints
    // as -1 for an int and as 4294967295 for an unsigned.
    const SConsoleRange range = cmd.GetRange();
    char szText[96];
    if (cmd.GetValueType() == CONSOLE_TYPE_FLOAT)
        std::snprintf(szText, sizeof(szText), "%g to %g", double(std::bit_cast<float>(range.m_nMin)),
                      double(std::bit_cast<float>(range.m_nMax)));
    else if (cmd.GetValueType() == CONSOLE_TYPE_UINT)
        std::snprintf(szText, sizeof(szText), "%u to %u", range.m_nMin, range.m_nMax);
    else
        std::snprintf(szText, sizeof(szText), "%d to %d", int32_t(range.m_nMin), int32_t(range.m_nMax));
    return szText;
}

// A table cell: a bar would end the cell and a line break the row.
std::string Cell(const char* szText)
{
    std::string strCell;
    for (const char* p = szText; *p; ++p) {
        if (*p == '|')
            strCell += "\\|";
        else
            strCell += *p == '\n' || *p == '\r' ? ' ' : *p;
    }
    return strCell;
}

std::string GroupOf(const char* szName)
{
    // "Console.Help" gives "Console"; a name without a dot gives an empty group, which sorts
    // before the others.
    const char* pDot = std::strchr(szName, '.');
    return pDot ? std::string(szName, pDot) : std::string();
}

} // namespace

std::string DescribeConsoleValues(const CConsoleCmd& cmd)
{
    const uint32_t nValueType = cmd.GetValueType();
    // A handler shows just its argument type, even if its declaration narrowed the range.
    if (nValueType == CONSOLE_TYPE_NONE || nValueType == CONSOLE_TYPE_TEXT || cmd.IsHandler())
        return ValueTypeName(nValueType);
    return RangeText(cmd);
}

std::string FormatConsoleReference(const CConsole& console)
{
    std::vector<const CConsoleCmd*> arrEntries;
    for (int i = 0; i < console.GetCommandCount(); ++i)
        arrEntries.push_back(&console.GetCommand(i));
    // Comparing groups before names gathers the dotless names at the top; sorted by full name
    // alone, they would fall between the groups and split the "Without a group" table.
    std::sort(arrEntries.begin(), arrEntries.end(), [](const CConsoleCmd* a, const CConsoleCmd* b) {
        const std::string strGroupA = GroupOf(a->GetName()), strGroupB = GroupOf(b->GetName());
        const int nGroup = strcasecmp(strGroupA.c_str(), strGroupB.c_str());
        return nGroup != 0 ? nGroup < 0 : strcasecmp(a->GetName(), b->GetName()) < 0;
    });

    std::string strPage = "# Console reference\n\n"
                          "Every console variable and command of the game, as its declaration describes it. This page "
                          "is generated (`build/core/gamecore/quellmoor -dumpconsole > docs/console.md`); a test "
                          "checks that it matches the declarations. Type a line into the console or put it in a "
                          "start-up script (`data/Parameters/*.con`): `Name` asks a variable's value, `Name value` "
                          "sets it or calls a command; `Console.Help Name` prints one entry.\n";
    // A start value meant to match no real group. An empty string would equal the group of dotless
    // names, and their table would then lack its heading.
    std::string strGroup = "\x01";
    for (const CConsoleCmd* pCmd : arrEntries) {
        const std::string strEntryGroup = GroupOf(pCmd->GetName());
        // Groups that differ only in case share one table, headed by the spelling of its first
        // entry. This relies on the sort ignoring case too.
        if (strcasecmp(strEntryGroup.c_str(), strGroup.c_str()) != 0) {
            strGroup = strEntryGroup;
            strPage += "\n## " + (strGroup.empty() ? std::string("Without a group") : strGroup) + "\n\n";
            strPage += "| name | kind | values | what it does |\n|---|---|---|---|\n";
        }
        const std::string strValues = DescribeConsoleValues(*pCmd);
        strPage += "| `" + Cell(pCmd->GetName()) + "` | " + (pCmd->IsHandler() ? "command" : "variable") + " | " +
                   Cell(strValues.c_str()) + " | " + Cell(pCmd->GetHelp()) + " |\n";
    }
    return strPage;
}

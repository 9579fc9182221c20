/*
 * Checks how command-line text is turned into mod names, option values, a save name and switches.
 * Most cases call one parsing function directly and compare the text it returns. The last two run
 * ParseCommandLine and read the global switches it sets, so they reset those globals themselves.
 * CErrorCapture collects the reports that refused names raise, so a case can count them.
 */
#include "gamecore/App/Startup/CommandLine.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/ScriptRuntime/ScriptDebuggerSnapshot.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Ends every name with a bar, so one string comparison covers number, order and content: no names
// give "", one empty name would give "|".
std::string Join(const CSArray<CSStringA>& arrNames)
{
    std::string strJoined;
    for (const CSStringA& strName : arrNames)
        strJoined += std::string(strName.GetText()) + "|";
    return strJoined;
}

} // namespace

TEST(CommandLine, AddModTakesEveryNameInOrder)
{
    struct Case {
        const char* szLine;
        const char* szNames;
    };
    const Case cases[] = {
        {"-addmod One.wd -window -ADDMOD   Two.wd", "One.wd|Two.wd|"},
        {"-enablelog -addmod", ""},
        {"-addmod\tTabbed.wd", "Tabbed.wd|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Join(ParseAddModNames(c.szLine)), c.szNames) << c.szLine;
}

TEST(CommandLine, AnOverlongModNameIsReportedAndSkipped)
{
    CErrorCapture errors;
    // One character over the limit is refused, exactly MAX_MOD_NAME is taken, and the option after
    // the refused one is still read.
    const std::string strLine = "-addmod " + std::string(MAX_MOD_NAME + 1, 'm') + " -addmod ok.wd";
    EXPECT_EQ(Join(ParseAddModNames(strLine.c_str())), "ok.wd|");
    EXPECT_EQ(errors.Count(), 1u);
    const std::string strLongest = "-addmod " + std::string(MAX_MOD_NAME, 'm');
    EXPECT_EQ(ParseAddModNames(strLongest.c_str()).GetSize(), 1);
}

TEST(CommandLine, AModNameThatLeavesTheModsFolderIsReportedAndSkipped)
{
    CErrorCapture errors;
    // Four refusals: climbing out with forward slashes, an absolute path, Sub\..\..\x.wd, which
    // goes one folder down and two up, and a drive letter.
    const char* const szLine = "-addmod ../../../../elsewhere/evil.wd -addmod /tmp/evil.wd -addmod Sub\\..\\..\\x.wd "
                               "-addmod C:\\evil.wd -addmod Sub\\ok.wd";
    EXPECT_EQ(Join(ParseAddModNames(szLine)), "Sub\\ok.wd|");
    EXPECT_EQ(errors.Count(), 4u);
}

TEST(CommandLine, AnOptionsValueIsTheWordAfterItsFirstOccurrence)
{
    struct Case {
        const char* szLine;
        const char* szValue;
    };
    const Case cases[] = {
        {"-join 127.0.0.1 -running", "127.0.0.1"},
        {"-window -JOIN\t10.0.0.2", "10.0.0.2"},
        {"-join 1.2.3.4 -join 5.6.7.8", "1.2.3.4"},
        {"-join", ""},
        {"-host", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetOptionValue(c.szLine, "-join").GetText(), c.szValue) << c.szLine;
    EXPECT_STREQ(GetOptionValue(nullptr, "-join").GetText(), "");
}

TEST(CommandLine, SaveNamesLoseOnePairOfQuotes)
{
    EXPECT_STREQ(ExtractSaveName("  \"/saves/My Game.QuellmoorSave\"  "), "/saves/My Game.QuellmoorSave");
    EXPECT_STREQ(ExtractSaveName("-network a.QuellmoorSave"), "-network a.QuellmoorSave");
    const char* apArgs[] = {"/saves/My Game.QuellmoorSave"};
    // The argument holds a space, so it comes back in quotes, the form ExtractSaveName strips
    // above.
    EXPECT_STREQ(BuildCommandLine(1, apArgs), "\"/saves/My Game.QuellmoorSave\"");
}

TEST(CommandLine, OptionsMatchAsCaseInsensitiveSubstrings)
{
    const int bLog = s_bEnableLog;
    s_bEnableLog = 0;
    ParseCommandLine("x-ENABLELOGx");
    EXPECT_EQ(s_bEnableLog, 1);
    s_bEnableLog = bLog;
    // The option must lie within the line, not the line within the option.
    EXPECT_FALSE(HasOption("-network", "-networks"));
}

TEST(CommandLine, ScriptDebuggerOptionTurnsOnTheSwitchTheScriptRuntimeReads)
{
    s_bScriptDebugger = 0;
    ParseCommandLine("-zarnocdbg");
    EXPECT_EQ(s_bScriptDebugger, 1);
    EXPECT_NE(GetDebuggerSemaphore(), nullptr);
    s_bScriptDebugger = 0;
}

/*
 * Runs console scripts from a mounted data folder and checks which handlers they call and what the
 * console prints. A test writes its script files, mounts the folder and then executes an "@path"
 * line; the Say handler appends its argument to s_arrCalls, and the output hook collects the text
 * that TakeOutput returns and empties. Both stores are static, so a test with several runs clears
 * the calls between them. Error reports are counted separately, from the point where a
 * CErrorCapture is created.
 */
#include "enginecore/Misc/Console.h"

#include "ConsoleTestSupport.h"
#include "common/ErrorCapture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/Misc/Translator.h"
#include "tools/lib/WdArchiveWriter.h"

#include <string>
#include <vector>

namespace {

// Joins the file system fixture with the captured console. GoogleTest builds a new fixture object
// for each test, so the console starts without entries and the CConsoleCapture constructor empties
// the static call list and output.
class ConsoleScriptTest : public CVfsTest, public CConsoleCapture {
protected:
    void SetUp() override
    {
        // This override hides the base version, so the file system part is set up only because of
        // this explicit call.
        CVfsTest::SetUp();
        CConsoleCmd table[2];
        table[0].InitProcString("Say", &Record);
        table[1].InitIntVar("Foo", &m_nFoo);
        ASSERT_TRUE(m_console.RegisterTable(table, 2));
    }

    // Writes loose files below the data folder, then mounts it.
    void MountScripts(const std::vector<std::pair<std::string, std::string>>& arrFiles)
    {
        for (const auto& [strName, strText] : arrFiles)
            WriteHostFile("data/" + strName, strText);
        Mount(Vfs("data"));
    }

    int m_nFoo = 0;
};

TEST_F(ConsoleScriptTest, ArgumentsReplaceTheirMarkers)
{
    // The script mixes both line endings, a comment, an empty line and a line with blanks on both
    // sides. Only the five Say lines may produce calls. In the last one the first percent sign
    // stays as text, %1 is replaced and %0 is no marker, so alpha gives "%alpha %0".
    MountScripts({{"Scripts/args.con", "// a comment\r\n"
                                       "Say [%1]\r\n"
                                       "\r\n"
                                       "   Say [%2]   \n"
                                       "Say [%3%32]\n"
                                       "Say %12|%1|%10\n"
                                       "Say %%1 %0"}});
    // A marker without an argument becomes empty text: with two arguments "[%3%32]" gives "[]",
    // and with twelve it gives "[a3]", as %32 is read as argument 32. In the last case the
    // unclosed quote keeps its mark and takes the rest of the line as one argument.
    struct Case {
        const char* szLine;
        std::vector<std::string> arrCalls;
    } const cases[] = {
        {"@Scripts\\args.con alpha \"b c\"", {"[alpha]", "[b c]", "[]", "|alpha|", "%alpha %0"}},
        // Two-digit markers are never read as argument 1 followed by a digit.
        {"@scripts\\ARGS.con a1 a2 a3 a4 a5 a6 a7 a8 a9 a10 a11 a12",
         {"[a1]", "[a2]", "[a3]", "a12|a1|a10", "%a1 %0"}},
        // Text an argument brings in is not scanned for markers again.
        {"@Scripts\\args.con %2 x", {"[%2]", "[x]", "[]", "|%2|", "%%2 %0"}},
        {"@Scripts\\args.con \"open quote", {"[\"open quote]", "[]", "[]", "|\"open quote|", "%\"open quote %0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLine);
        // The list is shared by all cases, so calls left from the previous one would fail the
        // comparison below.
        s_arrCalls.clear();
        EXPECT_EQ(m_console.Execute(c.szLine, false, false), 1);
        EXPECT_EQ(s_arrCalls, c.arrCalls);
    }
}

TEST_F(ConsoleScriptTest, MissingScriptIsReportedAndTheCallerGoesOn)
{
    MountScripts({{"Scripts/outer.con", "Say first\n@Scripts\\missing.con\nSay second\n"}});
    // The outer script counts as run, with result 1, although a line inside it failed.
    EXPECT_EQ(m_console.Execute("@Scripts\\outer.con  x", false, true), 1);
    EXPECT_EQ(s_arrCalls, (std::vector<std::string>{"first", "second"}));
    // Without a translation the message is its bare key, which has no line end, so the next echo
    // follows directly on it. The message about the script that was read comes after the output of
    // its lines.
    EXPECT_EQ(TakeOutput(), "Say(\"first\") -> \ntranslateConsoleBadFileSay(\"second\") -> \ntranslateConsoleReadFile");

    // Executed directly, a missing script and an "@" without a name both give 0, and with echo off
    // neither prints.
    EXPECT_EQ(m_console.Execute("@Scripts\\missing.con", false, false), 0);
    EXPECT_EQ(m_console.Execute("@", false, false), 0);
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(ConsoleScriptTest, TranslatedMessageIsAFormatForTheFileName)
{
    // The hook is process-wide, so it is kept here and put back at the end. The checks in between
    // are EXPECT, which go on after a failure, so the restoring line is still reached.
    const TranslateFn pfnPrevious = TranslateHook;
    // Static storage lets the lambda use the pointer without a capture, and a lambda without
    // captures is what converts to a plain function pointer.
    static const char16_t* s_szBadFile;
    TranslateHook = [](CSStringW& strText, const char* szKey) {
        strText = std::string(szKey) == "translateConsoleBadFile" ? s_szBadFile : u"?";
        return 1;
    };
    s_szBadFile = u"Cannot open [%s]\n";
    // The message names the script alone; the arguments a and b are not part of it.
    EXPECT_EQ(m_console.Execute("@Scripts\\missing.con a b", false, true), 0);
    EXPECT_EQ(TakeOutput(), "Cannot open [Scripts\\missing.con]\n");

    // A language file's format cannot make the console read arguments it was not given.
    s_szBadFile = u"%d|%s|%n";
    CErrorCapture errors;
    EXPECT_EQ(m_console.Execute("@Scripts\\missing.con", false, true), 0);
    // The three conversions all come out empty and leave just the two bars, and the mismatch is
    // reported as an error.
    EXPECT_EQ(TakeOutput(), "||");
    EXPECT_GE(errors.Count(), 1u);
    TranslateHook = pfnPrevious;
}

TEST_F(ConsoleScriptTest, OverlongScriptLineRunsAsTwoLines)
{
    // The line has 4 + 255 + 45 = 304 characters. Say receives the first 255 y's, and the
    // remaining 45 run as a line of their own, which is an unknown command. The script as a whole
    // still returns 1.
    const std::string strTail(45, 'y');
    MountScripts({{"Scripts/long.con", "Say " + std::string(255, 'y') + strTail + "\n"}});
    EXPECT_EQ(m_console.Execute("@Scripts\\long.con", false, true), 1);
    EXPECT_EQ(s_arrCalls, (std::vector<std::string>{std::string(255, 'y')}));
    EXPECT_NE(TakeOutput().find("translateConsoleUnknownCommand"), std::string::npos);
}

TEST_F(ConsoleScriptTest, AScriptAlreadyRunningIsRefusedAndReportedOnce)
{
    // Two lines that run the script itself (in another spelling), and a second script that runs the
    // first: without the refusal, 2^32 runs.
    MountScripts({{"Scripts/self.con", "Say self\n@scripts/SELF.con\n@Scripts\\self.con\n@Scripts\\other.con\n"},
                  {"Scripts/other.con", "Say other\n@Scripts\\self.con\n"}});
    CErrorCapture errors;
    EXPECT_EQ(m_console.Execute("@Scripts\\self.con", false, false), 1);
    EXPECT_EQ(s_arrCalls, (std::vector<std::string>{"self", "other"}));
    // Three lines are refused, two in self.con and one in other.con, yet they make a single
    // report.
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(errors.Contains("already running"));

    // Once the script has ended it runs again.
    s_arrCalls.clear();
    EXPECT_EQ(m_console.Execute("@Scripts\\self.con", false, false), 1);
    EXPECT_EQ(s_arrCalls, (std::vector<std::string>{"self", "other"}));
    // The second run meets the same three refusals and adds no report.
    EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(ConsoleScriptTest, AChainOfDistinctScriptsStopsAtTheDepthLimit)
{
    std::vector<std::pair<std::string, std::string>> arrScripts;
    // Script number i says i and then starts number i + 1. There are five more scripts than the
    // limit allows, so the chain ends at the limit and not at a missing file.
    for (int i = 0; i < CConsole::MAX_SCRIPT_DEPTH + 5; ++i)
        arrScripts.emplace_back("Scripts/s" + std::to_string(i) + ".con",
                                "Say " + std::to_string(i) + "\n@Scripts\\s" + std::to_string(i + 1) + ".con\n");
    MountScripts(arrScripts);
    CErrorCapture errors;
    EXPECT_EQ(m_console.Execute("@Scripts\\s0.con", false, false), 1);
    // One call for each permitted level: s0 up to MAX_SCRIPT_DEPTH - 1.
    EXPECT_EQ(s_arrCalls.size(), size_t(CConsole::MAX_SCRIPT_DEPTH));
    EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(ConsoleScriptTest, StartUpScriptsRunFromTheDataFolders)
{
    WriteHostFile("data/Parameters/autoexecCommon.con", "Say common\nFoo 5\n");
    WriteHostFile("data/Parameters/autoexecGame.con", "Say game\n");
    // The second half of the scripts goes into an archive in the same folder, so loose and packed
    // files are both found through one mount. The archive is closed before the folder is mounted.
    CWdArchiveWriter writer;
    ASSERT_TRUE(writer.Open(Host("data/Scripts.wd").c_str(), true));
    const std::string strCommon2 = "Say common2\r\nFoo = 6\r\n";
    const std::string strGame2 = "Say game2\r\n";
    SWdEntryOptions text;
    text.bText = true;
    ASSERT_TRUE(writer.AddEntry("Parameters\\autoexecCommon2.con", strCommon2.data(), int(strCommon2.size()), text));
    ASSERT_TRUE(writer.AddEntry("Parameters\\autoexecGame2.con", strGame2.data(), int(strGame2.size()), text));
    ASSERT_TRUE(writer.Close());
    Mount(Vfs("data"));

    for (const char* szLine : {"@Parameters\\autoexecCommon.con", "@Parameters\\autoexecCommon2.con",
                               "@Parameters\\autoexecGame.con", "@Parameters\\autoexecGame2.con"}) {
        EXPECT_EQ(m_console.Execute(szLine, false, true), 1) << szLine;
    }
    EXPECT_EQ(s_arrCalls, (std::vector<std::string>{"common", "common2", "game", "game2"}));
    // The loose script sets 5 with "Foo 5" and the packed one, run later, sets 6 with "Foo = 6".
    // The value 6 shows that the form with an equals sign assigns too.
    EXPECT_EQ(m_nFoo, 6);
}

} // namespace

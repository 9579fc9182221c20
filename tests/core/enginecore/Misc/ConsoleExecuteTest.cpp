/*
 * Tests how the console splits a typed line into name and argument and hands it to a variable or
 * handler. The second argument of Execute enters the line in the history, and the third allows
 * printed output. Handlers note their arguments in s_arrCalls, variables are checked directly, and
 * the result tells whether the line was accepted. Lines that match no entry go to a hook before
 * being reported as unknown.
 */
#include "enginecore/Misc/Console.h"

#include "ConsoleTestSupport.h"

#include <string>

namespace {

class ConsoleExecuteTest : public CConsoleTestBase {
protected:
    // Foo is a prefix of FooBar on purpose: a search that compared just the beginning of a name
    // would mix them up.
    ConsoleExecuteTest()
    {
        CConsoleCmd table[4];
        table[0].InitIntVar("Foo", &m_nFoo);
        table[1].InitIntVar("FooBar", &m_nFooBar);
        table[2].InitIntFuncInt("Twice", &Twice);
        table[3].InitProcString("Say", &Record);
        EXPECT_TRUE(m_console.RegisterTable(table, 4));
    }

    int m_nFoo = 0;
    int m_nFooBar = 0;
};

TEST_F(ConsoleExecuteTest, CommandFormsReachTheRightArgument)
{
    struct Case {
        const char* szLine;
        int nResult;
        int nFoo;
        const char* szCall;
    } const cases[] = {
        {"Foo 5", 1, 5, nullptr},
        {"  foo = 6  ", 1, 6, nullptr},
        {"Foo\t7", 1, 7, nullptr},
        {"Foo=8", 1, 8, nullptr},
        {"Foo (9)", 0, 8, nullptr},      // parentheses belong to handlers
        {"Twice(4)", 1, 8, "4"},
        {"twice 3", 1, 8, "3"},
        {"Twice ( 2 )", 1, 8, "2"},
        {"Twice = 5", 0, 8, nullptr},    // an equals sign belongs to variables
        {"Twice(6", 0, 8, nullptr},      // unclosed
        {"Say (a b)", 1, 8, "a b"},
        {"Say \"q\"", 1, 8, "\"q\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLine);
        // Calls are cleared for each line, but m_nFoo carries over. After "Foo=8" the expected
        // value therefore stays 8 in the later rows, which shows that refused lines and handler
        // calls leave it alone.
        s_arrCalls.clear();
        EXPECT_EQ(m_console.Execute(c.szLine, false, false), c.nResult);
        EXPECT_EQ(m_nFoo, c.nFoo);
        EXPECT_EQ(s_arrCalls, c.szCall ? std::vector<std::string>{c.szCall} : std::vector<std::string>{});
    }
}

TEST_F(ConsoleExecuteTest, NamesMatchOnlyAsWholeWords)
{
    EXPECT_EQ(m_console.Execute("FooBar 3", false, false), 1);
    EXPECT_EQ(m_console.Execute("foo 2", false, false), 1);
    EXPECT_EQ(m_nFooBar, 3);
    EXPECT_EQ(m_nFoo, 2);
    // "FooB" extends one name and abbreviates the other, and must match neither.
    EXPECT_EQ(m_console.Execute("FooB 1", false, true), 0);
    EXPECT_EQ(TakeOutput(), "translateConsoleUnknownCommand\n");
    // A variable's name without a value prints the current value and counts as success.
    EXPECT_EQ(m_console.Execute("Foo", false, true), 1);
    EXPECT_EQ(TakeOutput(), "Foo = 2\n");
}

TEST_F(ConsoleExecuteTest, UnknownLinesGoToTheHookFirst)
{
    // Static because the hook captures nothing and could not reach locals of the test otherwise.
    static std::string s_strOffered;
    static int s_nAnswer;
    m_console.SetUnknownCommandHook([](const char* szLine) {
        s_strOffered = szLine;
        return s_nAnswer;
    });
    s_nAnswer = 1;
    // The hook gets the line without its leading blanks. Its nonzero answer claims the line, so
    // Execute succeeds and the unknown-command message is not printed.
    EXPECT_EQ(m_console.Execute("  Sword#3 here", false, true), 1);
    EXPECT_EQ(s_strOffered, "Sword#3 here");
    EXPECT_EQ(TakeOutput(), "");

    s_nAnswer = 0;
    EXPECT_EQ(m_console.Execute("Nothing", false, false), 0);
    EXPECT_EQ(TakeOutput(), "");
    // When the hook declines, the line fails either way; the third argument decides just whether
    // the message is shown.
    EXPECT_EQ(m_console.Execute("Nothing", false, true), 0);
    EXPECT_EQ(TakeOutput(), "translateConsoleUnknownCommand\n");
}

TEST_F(ConsoleExecuteTest, BlankAndCommentLinesDoNothing)
{
    for (const char* szLine : {"", "   \t ", "  // Foo 5", "//"}) {
        // Both flags are on, so the empty output and history checked below come from the line
        // being skipped, not from a flag.
        EXPECT_EQ(m_console.Execute(szLine, true, true), 1) << szLine;
    }
    EXPECT_EQ(m_nFoo, 0);
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_TRUE(m_console.GetHistory().IsEmpty());
}

TEST_F(ConsoleExecuteTest, LongLineRunsCutButEntersHistoryWhole)
{
    const std::string strText(300, 'x');
    const std::string strLine = "  Say " + strText;
    EXPECT_EQ(m_console.Execute(strLine.c_str(), true, false), 1);
    ASSERT_EQ(s_arrCalls.size(), 1u);
    // The limit applies after leading blanks are removed. "Say " uses 4 of the MAX_LINE
    // characters, leaving MAX_LINE - 4 for the argument. The history still keeps the full 306
    // characters, blanks included.
    EXPECT_EQ(s_arrCalls[0], strText.substr(0, CConsole::MAX_LINE - 4));
    ASSERT_EQ(m_console.GetHistory().GetSize(), 1);
    EXPECT_EQ(std::string(m_console.GetHistory()[0].GetText()), strLine);
}

} // namespace

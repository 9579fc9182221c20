/*
 * Tests declaration tables that tie a console name to a variable or function, along with its
 * default, range and help text. Registering a table writes each accepted entry's default into its
 * variable, after which the console applies the range to typed values. Refused names must leave
 * their variables untouched, and the two registration calls differ in what they do after a
 * refusal. The last test reads help text through the global console.
 */
#include "enginecore/Misc/ConsoleDecl.h"

#include "ConsoleTestSupport.h"
#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int s_nLevel;
float s_fScale;
int s_bSwitch;
int s_nCalls;
void CountCall()
{
    ++s_nCalls;
}

class ConsoleDeclTest : public CConsoleCapture, public ::testing::Test {};

TEST_F(ConsoleDeclTest, RegistrationWritesDefaultsAndTheConsoleKeepsRanges)
{
    // Start values differ from the defaults, and 99 and -1 even lie outside the ranges, so a
    // default that was not written would be noticed.
    s_nLevel = 99;
    s_fScale = -1.0f;
    const SConsoleDecl decls[] = {
        ConsoleVar("T.Level", s_nLevel, 3, 0, 10, "level"),
        ConsoleVar("T.Scale", s_fScale, 0.5f, 0.0f, 2.0f, "scale"),
        ConsoleVar("T.Switch", s_bSwitch, 1, 0, 1, "switch"),
        ConsoleCommand("T.Call", CountCall, "call"),
    };
    ASSERT_TRUE(RegisterConsoleDecls(decls, m_console));
    EXPECT_EQ(s_nLevel, 3);
    EXPECT_EQ(s_fScale, 0.5f);
    EXPECT_EQ(s_bSwitch, 1);

    struct Case {
        const char* szLine;
        bool bTaken;
    } const cases[] = {
        {"T.Level 10", true},   {"T.Level 11", false}, {"T.Level -1", false}, {"T.Scale 2", true},
        {"T.Scale 2.5", false}, {"T.Switch 0", true},  {"T.Switch 2", false},
    };
    // Execute gives nonzero for an accepted line. Both limits are inclusive: level 10 passes while
    // 11 and -1 fail.
    for (const Case& c : cases)
        EXPECT_EQ(m_console.Execute(c.szLine, false, false) != 0, c.bTaken) << c.szLine;
    // The refused lines came after the accepted ones, so these values also prove that a refusal
    // neither stores nor clamps: scale stays at 2.0 after "T.Scale 2.5".
    EXPECT_EQ(s_nLevel, 10);
    EXPECT_EQ(s_fScale, 2.0f);
    EXPECT_EQ(s_bSwitch, 0);

    s_nCalls = 0;
    m_console.Execute("T.Call", false, false);
    EXPECT_EQ(s_nCalls, 1);
    EXPECT_STREQ(m_console.GetCommand(m_console.FindCommand("T.Level")).GetHelp().GetText(), "level");
}

TEST_F(ConsoleDeclTest, ARefusedEntryLeavesItsStorageAlone)
{
    // Both entries of the second table write to nSecond, so its value tells which of them was
    // registered: 7 for T.Taken, 5 for T.Other.
    int nFirst = 0, nSecond = 0;
    const SConsoleDecl first[] = {ConsoleVar("T.Taken", nFirst, 1, 0, 9, "first")};
    const SConsoleDecl second[] = {ConsoleVar("T.Taken", nSecond, 7, 0, 9, "second"),
                                   ConsoleVar("T.Other", nSecond, 5, 0, 9, "other")};
    ASSERT_TRUE(RegisterConsoleDecls(first, m_console));
    {
        // The inner block ends this capture before the next one starts, so each sees just its own
        // call's errors.
        CErrorCapture errors;
        EXPECT_FALSE(RegisterConsoleDecls(second, m_console));
        EXPECT_EQ(errors.Count(), 1u);
    }
    EXPECT_EQ(nSecond, 0);
    EXPECT_LT(m_console.FindCommand("T.Other"), 0); // the table stops at the refusal

    CErrorCapture errors;
    // Unlike RegisterConsoleDecls, this call carries on past a refusal and returns how many
    // entries were registered: T.Taken fails again, T.Other succeeds, giving 1. Its second
    // argument opens the error message.
    EXPECT_EQ(RegisterConsoleDeclsEach(second, "Engine variable", m_console), 1);
    EXPECT_TRUE(errors.Contains("Engine variable [T.Taken] is already registered !"));
    EXPECT_EQ(nSecond, 5); // only the entry that was taken wrote its default
}

TEST_F(ConsoleDeclTest, AnAliasSharesTheStorageButNotTheDefault)
{
    float fValue = 0.0f;
    const SConsoleDecl original = ConsoleVar("T.Original", fValue, 4.0f, 0.0f, 8.0f, "original");
    // The alias drops the default, so registering it doesn't write to the shared variable a second
    // time.
    const SConsoleDecl decls[] = {original, original.Alias("T.Alias")};
    ASSERT_TRUE(RegisterConsoleDecls(decls, m_console));
    m_console.Execute("T.Alias 6", false, false);
    EXPECT_EQ(fValue, 6.0f);
    EXPECT_FALSE(decls[1].m_bHasDefault);
}

TEST(ConsoleHelpTest, HelpShowsTheTextAndTheRange)
{
    CConsole& console = GetConsole();
    // Static so that the lambda, which captures nothing, can still append to it. It outlives the
    // test, hence the clear that follows.
    static std::u16string s_strOutput;
    s_strOutput.clear();
    console.SetOutputHook([](const char16_t* szText) { s_strOutput += szText; });
    console.Execute("Console.Help Console.HistorySize", false, false);
    console.Execute("Console.Help No.Such.Entry", false, false);
    console.SetOutputHook(nullptr);
    const std::string strOutput(s_strOutput.begin(), s_strOutput.end());
    EXPECT_NE(strOutput.find("Console.HistorySize: typed lines kept in the history (-2147483648 to 2147483647)"),
              std::string::npos)
        << strOutput;
    EXPECT_NE(strOutput.find("No console entry is named \"No.Such.Entry\""), std::string::npos) << strOutput;
}

} // namespace

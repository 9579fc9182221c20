/*
 * Checks the console's registration, argument parsing, variables and handlers. Most tests build
 * descriptors bound to fixture members or recording handlers and pass them straight to
 * ParseArgument or RunCommand, which need no registration first. They then compare three things:
 * the return value, the variable or the recorded calls, and the text taken from the output hook.
 * TakeOutput empties its buffer, so each comparison covers just the output since the previous one.
 * One test looks at the process-wide console instead, to see that static registration reached this
 * binary.
 */
#include "enginecore/Misc/Console.h"

#include "ConsoleNames.h"
#include "ConsoleTestSupport.h"
#include "common/ErrorCapture.h"
#include "enginecore/Misc/SystemInfo.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/Stream.h"

namespace {

class ConsoleTest : public CConsoleTestBase {
protected:
    // Starts at a value other than zero, so a query that prints 7 has really read the variable.
    int m_nValue = 7;
    unsigned m_nUValue = 0;
    float m_fValue = 0;
};

TEST_F(ConsoleTest, RegistrationRefusesNamesPresentInAnyCase)
{
    int nOther = 0;
    CConsoleCmd cmd;
    EXPECT_EQ(m_console.Register(cmd.InitIntVar("Engine.Speed", &m_nValue)), 1);
    // The refused entry leaves the first one in place: the count stays 1 and the entry still
    // points at m_nValue, not at nOther.
    EXPECT_EQ(m_console.Register(cmd.InitIntVar("ENGINE.speed", &nOther)), 0);
    ASSERT_EQ(m_console.GetCommandCount(), 1);
    EXPECT_EQ(m_console.GetCommand(0).GetVariable(), &m_nValue);
    EXPECT_EQ(m_console.FindCommand("engine.SPEED"), 0);
    // The part before the dot is not enough for a match; a lookup needs the whole name and gives
    // -1 otherwise.
    EXPECT_EQ(m_console.FindCommand("Engine"), -1);

    // A table stops at its first refusal.
    CConsoleCmd table[3];
    // A is registered before the refusal and stays. The second entry repeats engine.speed in
    // another case, so B is not reached, and the stop makes one error report.
    table[0].InitIntVar("A", &nOther);
    table[1].InitIntVar("engine.speed", &nOther);
    table[2].InitIntVar("B", &nOther);
    CErrorCapture errors;
    EXPECT_FALSE(m_console.RegisterTable(table, 3));
    EXPECT_GE(m_console.FindCommand("A"), 0);
    EXPECT_EQ(m_console.FindCommand("B"), -1);
    EXPECT_EQ(errors.Count(), 1u);

    // A descriptor whose name could not be built is never registered.
    EXPECT_EQ(m_console.Register(CConsoleCmd().InitIntVar("", &nOther)), 0);
    EXPECT_EQ(errors.Count(), 2u);
}

// Static registration records must survive linking the libraries into an executable.
TEST(ConsoleRegistrationTest, StaticTablesAreRegisteredInThisBinary)
{
    ExpectConsoleHoldsExactly({&CORE_CONSOLE_NAMES});
    // Beyond the names, each of these entries must point at the very variable the engine uses, or
    // a console assignment would change something else.
    struct Case {
        const char* szName;
        int* pnTarget;
    } const cases[] = {
        {"Console.HistorySize", &CConsole::s_nHistorySize},
        {"Stream.DefaultBufferSize", &s_nDefaultStreamBufferSize},
        {"Stream.BufferGrowStep", &s_nDefaultBufferGrowStep},
        {"System.EntryReached", &s_bEntryReached},
    };
    for (const Case& c : cases) {
        const int nIndex = GetConsole().FindCommand(c.szName);
        // FindCommand gives -1 for an unknown name, so this must stop the test before the index is
        // used.
        ASSERT_GE(nIndex, 0) << c.szName;
        EXPECT_EQ(GetConsole().GetCommand(nIndex).GetVariable(), c.pnTarget) << c.szName;
    }
}

TEST_F(ConsoleTest, ArgumentsParseWithRangeChecks)
{
    CConsoleCmd intVar, narrowVar, uintVar, floatVar;
    intVar.InitIntVar("i", &m_nValue);
    // Both ends of the range are included: the cases accept 50 and refuse 51 and 0.
    narrowVar.InitIntVar("n", &m_nValue).SetIntRange(1, 50);
    uintVar.InitUIntVar("u", &m_nUValue);
    floatVar.InitFloatVar("f", &m_fValue).SetFloatRange(-1.0f, 2000.0f);
    struct Case {
        const CConsoleCmd& cmd;
        const char* szArgument;
        bool bOk;
        // The expected value as raw bits, so one column serves int, unsigned and float. 1e3 is
        // compared as the bit pattern of 1000.0f. Refused cases carry a 0 that is not compared.
        uint32_t nBits;
        const char* szMessage;
    } const cases[] = {
        {intVar, "0x10", true, 16, ""},
        {intVar, "010", true, 8, ""},
        {intVar, " -42", true, uint32_t(-42), ""},
        {intVar, "5abc", false, 0, "translateConsoleBadArg\n"},
        {intVar, "abc", false, 0, "translateConsoleBadArg\n"},
        {intVar, "2147483648", false, 0, "translateConsoleValNotInRange\n"},
        {narrowVar, "50", true, 50, ""},
        {narrowVar, "51", false, 0, "translateConsoleValNotInRange\n"},
        {narrowVar, "0", false, 0, "translateConsoleValNotInRange\n"},
        {uintVar, "4294967295", true, 0xFFFFFFFF, ""},
        {uintVar, "-1", true, 0xFFFFFFFF, ""},
        {uintVar, "4294967296", false, 0, "translateConsoleValNotInRange\n"},
        {floatVar, "1e3", true, std::bit_cast<uint32_t>(1000.0f), ""},
        {floatVar, "2000.5", false, 0, "translateConsoleValNotInRange\n"},
        {floatVar, "1.5x", false, 0, "translateConsoleBadArg\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szArgument);
        bool bHasValue = false;
        UConsoleValue value;
        EXPECT_EQ(m_console.ParseArgument(c.cmd, c.szArgument, bHasValue, value), c.bOk);
        // The value is compared after a success only, since it has no initial value here.
        if (c.bOk) {
            EXPECT_TRUE(bHasValue);
            EXPECT_EQ(value.m_nUInt, c.nBits);
        }
        EXPECT_EQ(TakeOutput(), c.szMessage);
    }
}

TEST_F(ConsoleTest, VariablesAssignQueryAndEcho)
{
    CConsoleCmd intVar, floatVar, percentVar;
    intVar.InitIntVar("Engine.PresentAtStart", &m_nValue).SetIntRange(1, 50);
    floatVar.InitFloatVar("Camera.Fov", &m_fValue);
    // Building the descriptor turns the doubled percent sign into one, so the stored name is
    // "Odd%s.Name". The echo further down must print that name unchanged.
    percentVar.InitIntVar("Odd%%s.Name", &m_nValue);

    // An empty argument is a query: it prints the value and changes nothing.
    EXPECT_EQ(m_console.RunCommand(intVar, "", true), 1);
    EXPECT_EQ(TakeOutput(), "Engine.PresentAtStart = 7\n");
    EXPECT_EQ(m_console.RunCommand(intVar, "12", true), 1);
    EXPECT_EQ(m_nValue, 12);
    EXPECT_EQ(TakeOutput(), "Engine.PresentAtStart = 12\n");
    // A refused value leaves the variable at 12 and prints the range message in place of the echo.
    EXPECT_EQ(m_console.RunCommand(intVar, "51", true), 0);
    EXPECT_EQ(m_nValue, 12);
    EXPECT_EQ(TakeOutput(), "translateConsoleValNotInRange\n");
    // An argument that starts with a comment counts as success, but it neither assigns nor prints,
    // unlike an empty one.
    EXPECT_EQ(m_console.RunCommand(intVar, "// 3", true), 1);
    EXPECT_EQ(m_nValue, 12);
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_EQ(m_console.RunCommand(intVar, "3", false), 1);
    EXPECT_EQ(m_nValue, 3);
    EXPECT_EQ(TakeOutput(), "");

    EXPECT_EQ(m_console.RunCommand(floatVar, "1e3", true), 1);
    EXPECT_EQ(TakeOutput(), "Camera.Fov = 1000.000000\n");
    // A name is never read as a format.
    EXPECT_EQ(m_console.RunCommand(percentVar, "", true), 1);
    EXPECT_EQ(TakeOutput(), "Odd%s.Name = 3\n");

    // Echo needs an output hook; without one the line still takes effect.
    m_console.SetOutputHook(nullptr);
    // The result 0 tells that the echo could not be printed, not that the assignment failed: the
    // variable is 4 afterwards.
    EXPECT_EQ(m_console.RunCommand(intVar, "4", true), 0);
    EXPECT_EQ(m_nValue, 4);
}

TEST_F(ConsoleTest, BitVariableControlsOnlyItsMask)
{
    // Bits 0x101 lie outside the mask 0x30 and must survive every step. Reading gives 0, as 0x101
    // & 0x30 is 0. Any nonzero argument such as 5 sets the whole mask, 0x101 | 0x30 = 0x131, and
    // reads back as 1. Then 0 clears the mask and leaves 0x101.
    uint32_t nWord = 0x101;
    CConsoleCmd bits;
    bits.InitUIntVar("Debug.ShowGrid", reinterpret_cast<unsigned*>(&nWord)).SetBitMask(0x30);
    EXPECT_EQ(m_console.RunCommand(bits, "", true), 1);
    EXPECT_EQ(TakeOutput(), "Debug.ShowGrid = 0\n");
    EXPECT_EQ(m_console.RunCommand(bits, "5", true), 1);
    EXPECT_EQ(nWord, 0x131u);
    EXPECT_EQ(TakeOutput(), "Debug.ShowGrid = 1\n");
    EXPECT_EQ(m_console.RunCommand(bits, "0", true), 1);
    EXPECT_EQ(nWord, 0x101u);
}

TEST_F(ConsoleTest, HandlersAreCalledAndEchoArgumentAndResult)
{
    CConsoleCmd record, twice, noArg, refusing, withDefault, textDefault;
    record.InitProcString("Say", &Record);
    twice.InitIntFuncInt("Twice", &Twice);
    noArg.InitProcNoArg("Ping", [] { Record("ping"); });
    // Without SetNoArgument a handler that takes no argument ignores one, as Ping does; with it
    // the line is refused and the handler is not called.
    refusing.InitProcNoArg("Strict", [] { Record("strict"); }).SetNoArgument();
    withDefault.InitIntFuncInt("TwiceOr", &Twice).SetDefaultArgument(21);
    // A numeric default does not reach a text handler: SayOr is called with an empty string, not
    // with "5".
    textDefault.InitProcString("SayOr", &Record).SetDefaultArgument(5);

    EXPECT_EQ(m_console.RunCommand(record, "hello there", true), 1);
    EXPECT_EQ(TakeOutput(), "Say(\"hello there\") -> \n");
    EXPECT_EQ(m_console.RunCommand(twice, "5", true), 1);
    EXPECT_EQ(TakeOutput(), "Twice(5) -> 10\n");
    EXPECT_EQ(m_console.RunCommand(noArg, "ignored", true), 1);
    EXPECT_EQ(TakeOutput(), "Ping() -> \n");
    EXPECT_EQ(m_console.RunCommand(withDefault, "", true), 1);
    EXPECT_EQ(TakeOutput(), "TwiceOr(21) -> 42\n");
    EXPECT_EQ(m_console.RunCommand(textDefault, "", true), 1);
    EXPECT_EQ(TakeOutput(), "SayOr(\"\") -> \n");

    // Twice has no default, so an empty argument is refused before the handler runs.
    EXPECT_EQ(m_console.RunCommand(twice, "", true), 0);
    EXPECT_EQ(TakeOutput(), "translateConsoleNotEnoughArg\n");
    EXPECT_EQ(m_console.RunCommand(refusing, "x", true), 0);
    EXPECT_EQ(TakeOutput(), "translateConsoleBadArg\n");
    EXPECT_EQ(m_console.RunCommand(record, "//not run", true), 1);

    // The order of the successful calls. The two refused lines and the commented one left no
    // entry.
    EXPECT_EQ(s_arrCalls, (std::vector<std::string>{"hello there", "5", "ping", "21", ""}));
}

} // namespace

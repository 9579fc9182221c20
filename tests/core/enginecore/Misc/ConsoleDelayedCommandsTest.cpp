/*
 * Tests console lines with a time prefix, which wait in a queue until Tick reaches their due tick.
 * The prefix "due,interval,repeats:" ends at a colon, and the rest is the command to run. Mark
 * records its text with the tick it ran on, so the expected lists show both time and order. The
 * cases cover relative and repeated lines, refusals, lines that queue further lines, and the
 * prefix parser by itself.
 */
#include "enginecore/Misc/Console.h"

#include "ConsoleTestSupport.h"
#include "common/ErrorCapture.h"

#include <string>
#include <vector>

namespace {

class ConsoleDelayedCommandsTest : public CConsoleTestBase {
protected:
    ConsoleDelayedCommandsTest()
    {
        // The handlers below capture nothing and find their console through this pointer, so it
        // must be set before a line runs.
        s_pConsole = &m_console;
        CConsoleCmd table[2];
        table[0].InitProcString("Mark", [](const char* szText) {
            s_arrCalls.push_back(std::string(szText) + "@" + std::to_string(s_pConsole->GetCurrentTick()));
        });
        // Executes its argument as a line of its own, which lets a queued line add another while
        // the queue is being worked through.
        table[1].InitProcString("Run", [](const char* szLine) { s_pConsole->Execute(szLine, false, false); });
        EXPECT_TRUE(m_console.RegisterTable(table, 2));
    }

    // Ticks one at a time so that each due line runs on its own tick; if the tick has already been
    // reached, nothing happens.
    void TickTo(uint32_t nTick)
    {
        while (m_console.GetCurrentTick() < nTick)
            m_console.Tick();
    }

    static inline CConsole* s_pConsole = nullptr;
};

TEST_F(ConsoleDelayedCommandsTest, RelativeLinesCountFromTheCurrentAndTheLastDueTick)
{
    // One '+' counts from the current tick, 100 + 30 = 130. Two count from the last due tick, 130
    // + 10 = 140. The hexadecimal 0x8c is also 140, and lines due together run in the order they
    // were queued.
    TickTo(100);
    EXPECT_EQ(m_console.Execute("+30:Mark a", false, true), 1);
    EXPECT_EQ(m_console.Execute("++10:Mark b", false, true), 1);
    EXPECT_EQ(m_console.Execute("0x8c:Mark c", false, true), 1); // absolute 140, after b
    TickTo(200);
    EXPECT_EQ(s_arrCalls, (std::vector<std::string>{"a@130", "b@140", "c@140"}));
    EXPECT_EQ(m_console.GetQueuedCount(), 0);
}

// A count of 3 with interval 10 runs at 5, 15 and 25. A count of 0 with an interval repeats
// without end, so the expected list stops at 45 just because ticking stops at 50. Without an
// interval the count is ignored.
TEST_F(ConsoleDelayedCommandsTest, RepeatsRunIntervalTicksApart)
{
    struct Case {
        const char* szLine;
        std::vector<std::string> arrCalls;
    } const cases[] = {
        {"5,10,3:Mark r", {"r@5", "r@15", "r@25"}},
        {"5,10,1:Mark r", {"r@5"}},
        {"5:Mark r", {"r@5"}},
        {"5, 10 ,0:Mark r", {"r@5", "r@15", "r@25", "r@35", "r@45"}},
        {"5,,2:Mark r", {"r@5"}},  // no interval: once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLine);
        CConsole console;
        s_pConsole = &console;
        // Each case gets a fresh console starting from an empty queue and its own tick count. Mark
        // is copied over, and s_pConsole already points here so that it reads the right tick.
        console.RegisterTable(&m_console.GetCommand(0), 1);
        s_arrCalls.clear();
        EXPECT_EQ(console.Execute(c.szLine, false, false), 1);
        while (console.GetCurrentTick() < 50)
            console.Tick();
        EXPECT_EQ(s_arrCalls, c.arrCalls);
    }
}

TEST_F(ConsoleDelayedCommandsTest, MalformedOrLateLinesAreRefused)
{
    TickTo(9);
    EXPECT_EQ(m_console.Execute("5:Mark late", false, true), 0);
    EXPECT_EQ(TakeOutput(), "It's too late\n");
    // Malformed prefixes are refused without a message even with output on, unlike a late line.
    // They include a missing due tick, trailing characters, a fourth field, a third '+', and
    // numbers too large, such as 5000000000, which exceeds 32 bits.
    for (const char* szLine : {"+,5:Mark x", "5x:Mark x", "5,10,3,4:Mark x", "+++5:Mark x", "5000000000:Mark x",
                               "10,0x80000000:Mark x", "12 13:Mark x"}) {
        EXPECT_EQ(m_console.Execute(szLine, false, true), 0) << szLine;
    }
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_EQ(m_console.GetQueuedCount(), 0);

    // Without a ':' a leading digit or '+' is an ordinary command line.
    EXPECT_EQ(m_console.Execute("+5 Mark", false, true), 0);
    EXPECT_EQ(TakeOutput(), "translateConsoleUnknownCommand\n");
}

// Both lines are due at 20, the tick already reached. The next Tick moves to 21 and must still run
// them, so the due test can't be plain equality. Tick returns true when it ran something and false
// once nothing was due.
TEST_F(ConsoleDelayedCommandsTest, LinesQueuedForTheCurrentTickAreRun)
{
    TickTo(20);
    EXPECT_EQ(m_console.Execute("+0:Mark now", false, false), 1);
    EXPECT_EQ(m_console.Execute("20:Mark abs", false, false), 1);
    EXPECT_TRUE(m_console.Tick());
    EXPECT_EQ(s_arrCalls, (std::vector<std::string>{"now@21", "abs@21"}));
    EXPECT_EQ(m_console.GetQueuedCount(), 0);
    EXPECT_FALSE(m_console.Tick());
}

TEST_F(ConsoleDelayedCommandsTest, LineQueuedByARunForTheSameTickRunsInThatPass)
{
    // The first colon ends the prefix, so "Run +0:Mark inner" is the command. When it runs at tick
    // 3 it queues the inner line behind "outer", which is already waiting, hence the order outer,
    // inner.
    EXPECT_EQ(m_console.Execute("3:Run +0:Mark inner", false, false), 1);
    EXPECT_EQ(m_console.Execute("3:Mark outer", false, false), 1);
    TickTo(3);
    EXPECT_EQ(s_arrCalls, (std::vector<std::string>{"outer@3", "inner@3"}));
    EXPECT_EQ(m_console.GetQueuedCount(), 0);
}

TEST_F(ConsoleDelayedCommandsTest, LinesThatQueueThemselvesAgainStayWithinTheQueueBound)
{
    // "Again +N" queues itself twice, N ticks on: "+0" would run again in the same pass for ever, "+1"
    // would double the queue every tick.
    CConsoleCmd again;
    again.InitProcString("Again", [](const char* szSpec) {
        // Rebuilds the line that was just run: "+1" becomes "+1:Again +1".
        const std::string strLine = std::string(szSpec) + ":Again " + szSpec;
        s_pConsole->Execute(strLine.c_str(), false, false);
        s_pConsole->Execute(strLine.c_str(), false, false);
    });
    ASSERT_TRUE(m_console.Register(again));
    CErrorCapture errors;
    for (const char* szLine : {"+0:Again +0", "+1:Again +1"}) {
        SCOPED_TRACE(szLine);
        EXPECT_EQ(m_console.Execute(szLine, false, false), 1);
        // Unbounded doubling would reach 2^20, over a million lines, within these 20 ticks.
        for (int i = 0; i < 20; ++i) {
            m_console.Tick();
            EXPECT_LE(m_console.GetQueuedCount(), CConsole::MAX_QUEUED_LINES);
        }
    }
    // The full queue is reported the first time only.
    EXPECT_EQ(errors.Count(), 1u);
}

// A missing due tick gives -1, a missing interval or count gives 0. Numbers follow C prefixes, so
// 0x10 is 16 and 010 is 8. The stop position shows how far parsing got: "1,2,3,4" stops at index
// 5, the third comma, while "5a" counts as no number and stops at 0.
TEST(ConsoleTimeSpecTest, FieldsAndStopPositions)
{
    struct Case {
        const char* szText;
        int64_t nDue, nInterval, nRepeat;
        int nStop;
    } const cases[] = {
        {"5", 5, 0, 0, 1},
        {"5,10,3", 5, 10, 3, 6},
        {"0x10 , 010", 16, 8, 0, 10},
        {",7", -1, 7, 0, 2},
        {"5,,2", 5, 0, 2, 4},
        {"5a", -1, 0, 0, 0},
        {"1,2,3,4", 1, 2, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szText);
        int64_t nDue = 0, nInterval = 0, nRepeat = 0;
        const char* pStop = CConsole::ParseTimeSpec(c.szText, nDue, nInterval, nRepeat);
        EXPECT_EQ(nDue, c.nDue);
        EXPECT_EQ(nInterval, c.nInterval);
        EXPECT_EQ(nRepeat, c.nRepeat);
        EXPECT_EQ(pStop - c.szText, c.nStop);
    }
}

} // namespace

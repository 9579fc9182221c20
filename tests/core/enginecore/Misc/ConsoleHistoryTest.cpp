/*
 * Tests the list of typed lines and its copy in the registry store. In memory the oldest entry
 * comes first; in the store the lines are joined with ';', newest first, so saving and loading
 * each reverse the order. A line executed with the history flag is saved at once, and a new
 * console loads what is stored. The store must be open for that, so the fixture opens it for each
 * test and closes it afterwards.
 */
#include "enginecore/Misc/Console.h"

#include "ConsoleTestSupport.h"
#include "platform/registry/RegistryStore.h"

#include <string>
#include <vector>

namespace {

constexpr const char* CONSOLE_KEY = "Software\\Ostrel Works\\Quellmoor\\Console";

class ConsoleHistoryTest : public CConsoleTestBase {
protected:
    void SetUp() override { GetRegistryStore().Open("", ""); }
    void TearDown() override
    {
        // The size is static and shared between consoles, so a test that changes it would
        // otherwise affect the next one.
        CConsole::s_nHistorySize = 50;
        GetRegistryStore().Close();
    }

    static std::vector<std::string> Entries(const CConsole& console)
    {
        std::vector<std::string> arrEntries;
        for (const CSStringA& str : console.GetHistory())
            arrEntries.emplace_back(str.GetText());
        return arrEntries;
    }
    // Returns false when no value is stored, which lets a test tell "nothing written" from an
    // empty string.
    static bool ReadStored(std::string& strText)
    {
        return GetRegistryStore().OpenUserKey(CONSOLE_KEY, false).ReadString("History", strText);
    }
};

// Duplicates are found regardless of case. The old entry goes and the new spelling is kept, so
// "FOO 1" ends up last.
TEST_F(ConsoleHistoryTest, RepeatedLineMovesToTheEnd)
{
    m_console.AddHistory("Foo 1");
    m_console.AddHistory("Bar");
    m_console.AddHistory("FOO 1");
    EXPECT_EQ(Entries(m_console), (std::vector<std::string>{"Bar", "FOO 1"}));
}

TEST_F(ConsoleHistoryTest, SavedNewestFirstAndLoadedOldestFirst)
{
    std::string strStored;
    m_console.SaveHistory();
    EXPECT_FALSE(ReadStored(strStored)); // an empty history writes nothing

    // None of these names is registered: a line enters the history even when its command is
    // unknown.
    for (const char* szLine : {"a", "b", "c"})
        m_console.Execute(szLine, true, false);
    ASSERT_TRUE(ReadStored(strStored));
    EXPECT_EQ(strStored, "c;b;a");

    CConsole reloaded;
    EXPECT_EQ(Entries(reloaded), (std::vector<std::string>{"a", "b", "c"}));

    // Empty pieces are skipped; a line holding ';' comes back as two entries.
    GetRegistryStore().OpenUserKey(CONSOLE_KEY, true).WriteString("History", "x y;;w;u;v");
    // Loading replaces the entries in memory, so the earlier a, b and c must be gone.
    reloaded.LoadHistory();
    EXPECT_EQ(Entries(reloaded), (std::vector<std::string>{"v", "u", "w", "x y"}));

    // A stored history longer than the history size loads only its newest entries.
    CConsole::s_nHistorySize = 2;
    reloaded.LoadHistory();
    EXPECT_EQ(Entries(reloaded), (std::vector<std::string>{"w", "x y"}));
}

TEST_F(ConsoleHistoryTest, HistorySizeLimitsWhatIsSaved)
{
    struct Case {
        int nSize;
        const char* szStored;
    } const cases[] = {{2, "c;b"}, {0, ""}, {-3, ""}, {10, "c;b;a"}};
    // Filled while the size is still at its usual value, so each case below limits the saving of
    // the same three lines.
    for (const char* szLine : {"a", "b", "c"})
        m_console.AddHistory(szLine);
    // A size of 0 or less overwrites the stored text with an empty string instead of leaving the
    // old one. The last case gets "c;b;a" back, which shows that saving with a small size drops
    // nothing from memory.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSize);
        CConsole::s_nHistorySize = c.nSize;
        m_console.SaveHistory();
        std::string strStored = "unset";
        ASSERT_TRUE(ReadStored(strStored));
        EXPECT_EQ(strStored, c.szStored);
    }
}

TEST_F(ConsoleHistoryTest, ClosedStoreKeepsTheHistoryInMemory)
{
    GetRegistryStore().Close();
    m_console.AddHistory("kept");
    EXPECT_EQ(Entries(m_console), (std::vector<std::string>{"kept"}));
    // With the store closed there is nothing to read, yet loading still clears the entries in
    // memory.
    m_console.LoadHistory();
    EXPECT_TRUE(m_console.GetHistory().IsEmpty());
}

} // namespace

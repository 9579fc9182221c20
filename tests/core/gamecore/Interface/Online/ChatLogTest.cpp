// The chat history and its log files: the switch, the buffer's size, one file a run with its sessions,
// continuation lines, the first free number, and the oldest file replaced when every number is taken.
#include "gamecore/Interface/Online/ChatLog.h"

#include "common/ErrorCapture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"

#include <gtest/gtest.h>

namespace {

// tm_mon counts from 0 and tm_year from 1900, so 11 and 126 print as month 12 of 2026. With a
// clock that never moves, every line gets the stamp 07:05:03 and the tests can compare a whole
// file as text.
std::tm FixedTime()
{
    std::tm time{};
    time.tm_mday = 9;
    time.tm_mon = 11;
    time.tm_year = 126;
    time.tm_hour = 7;
    time.tm_min = 5;
    time.tm_sec = 3;
    return time;
}

class ChatLog : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        WriteHostFile("data/readme.txt", "x");
        Mount(Vfs("data"));
    }
    // The two zeros are fixed text, so this and LogExists work for the numbers 1 to 9 only. The
    // test that fills every number spells its three digits out instead.
    std::string LogOnDisk(int nNumber) const
    {
        return ReadHostFile(Host("user/NetworkChats/Chat00" + std::to_string(nNumber) + ".txt"));
    }
    bool LogExists(int nNumber) const
    {
        return std::filesystem::exists(Host("user/NetworkChats/Chat00" + std::to_string(nNumber) + ".txt"));
    }

    // The test framework builds a new fixture for each test, so each test is one run of the log
    // with no file chosen yet. The log exists before SetUp mounts anything.
    CChatLog m_log{FixedTime};
};

} // namespace

TEST_F(ChatLog, WithTheSwitchOffLinesReachOnlyTheHistory)
{
    m_log.BeginSession(u"Market");
    m_log.AddLine(u"Ann: hello", false);
    // Having nothing to write counts as success. No file is made and no number is taken, which is
    // why the name below is still empty.
    EXPECT_TRUE(m_log.Save());
    ASSERT_EQ(m_log.GetHistory().size(), 1u);
    EXPECT_EQ(m_log.GetHistory()[0], u"Ann: hello");
    EXPECT_FALSE(LogExists(1));
    EXPECT_TRUE(m_log.GetFileName().empty());
}

TEST_F(ChatLog, ARunWritesItsSessionsIntoOneFileWithContinuationLinesIndented)
{
    m_log.BeginSession(u"Market");
    // The doubled backslash puts a backslash and the letter n into the text, not a line break. The
    // log splits the line there and indents the second part by five spaces, and it drops the
    // colour tags.
    m_log.AddLine(u"<0xFFFF0000>Ann<*>: hello\\nthere", true);
    ASSERT_TRUE(m_log.Save());
    m_log.BeginSession(u"Guild");
    m_log.AddLine(u"Bob: hi", true);
    ASSERT_TRUE(m_log.Save());
    // The name is relative and uses a backslash, while the helpers look for the same file under
    // the user folder on the host.
    EXPECT_EQ(m_log.GetFileName(), "NetworkChats\\Chat001.txt");
    EXPECT_EQ(LogOnDisk(1),
              "Session Start:  09/12/2026  07:05:03\r\n"
              "Session ZarnoNet Channel:  Market\r\n"
              "[07:05:03] Ann: hello\r\n"
              "     there\r\n"
              "\r\n"
              "Session Start:  09/12/2026  07:05:03\r\n"
              "Session ZarnoNet Channel:  Guild\r\n"
              "[07:05:03] Bob: hi\r\n");
}

TEST_F(ChatLog, TheThirtySecondLineWritesTheBufferIntoTheFirstFreeNumber)
{
    // These files are written to the host after SetUp has mounted the file system, so it is
    // mounted again before the log looks for a free number.
    WriteHostFile("user/NetworkChats/Chat001.txt", "older");
    WriteHostFile("user/NetworkChats/Chat002.txt", "older");
    Mount(Vfs("data"));
    // Counting from 1 adds one line less than SAVE_AT_LINES. The single line after the loop is the
    // one that reaches the limit and saves without a call to Save.
    for (size_t i = 1; i < CChatLog::SAVE_AT_LINES; ++i)
        m_log.AddLine(u"line", true);
    EXPECT_FALSE(LogExists(3));
    m_log.AddLine(u"line", true);
    EXPECT_TRUE(LogExists(3));
    EXPECT_EQ(m_log.GetBufferedCount(), 0u);
    EXPECT_EQ(LogOnDisk(1), "older");
}

TEST_F(ChatLog, WithEveryNumberTakenTheOldestFileIsReplacedAndSaid)
{
    // Number 500 gets 1800000000 - 100000 = 1799900000, and the others get 1800000001 to
    // 1800000999. The oldest is neither the first nor the last number, so a choice made by number
    // would fail here.
    const int64_t nNow = 1800000000;
    for (int nNumber = 1; nNumber <= CChatLog::MAX_LOG_NUMBER; ++nNumber) {
        char szName[40];
        std::snprintf(szName, sizeof szName, "user/NetworkChats/Chat%03d.txt", nNumber);
        // Number 500 is the oldest; the newest is 999.
        WriteHostFile(szName, "kept", nNumber == 500 ? nNow - 100000 : nNow + nNumber);
    }
    Mount(Vfs("data"));
    CErrorCapture errors;
    m_log.AddLine(u"new", true);
    ASSERT_TRUE(m_log.Save());
    EXPECT_EQ(m_log.GetFileName(), "NetworkChats\\Chat500.txt");
    // Replacing a file is reported as one error although Save succeeds.
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_EQ(ReadHostFile(Host("user/NetworkChats/Chat999.txt")), "kept");
    EXPECT_EQ(ReadHostFile(Host("user/NetworkChats/Chat500.txt")), "[07:05:03] new\r\n");
}

TEST_F(ChatLog, LaterSavesAppendOnlyTheirOwnLinesToWhatTheFileHolds)
{
    m_log.AddLine(u"first", true);
    ASSERT_TRUE(m_log.Save());
    // What the file holds now stays: a save adds its lines, it does not write the run again.
    WriteHostFile("user/NetworkChats/Chat001.txt", "kept\r\n");
    m_log.AddLine(u"second", true);
    ASSERT_TRUE(m_log.Save());
    EXPECT_EQ(LogOnDisk(1), "kept\r\n[07:05:03] second\r\n");
    // The buffer is empty after the save before it, so this one succeeds and leaves the file as it
    // is.
    EXPECT_TRUE(m_log.Save());
    EXPECT_EQ(LogOnDisk(1), "kept\r\n[07:05:03] second\r\n");
}

TEST_F(ChatLog, DeletingTheLogsKeepsTheRunsNumberForItsNextLines)
{
    m_log.AddLine(u"first", true);
    ASSERT_TRUE(m_log.Save());
    m_log.DeleteLogs();
    EXPECT_FALSE(LogExists(1));
    m_log.AddLine(u"second", true);
    ASSERT_TRUE(m_log.Save());
    EXPECT_EQ(LogOnDisk(1), "[07:05:03] second\r\n");
}

TEST_F(ChatLog, ALogThatCannotBeWrittenKeepsItsLinesForTheNextSave)
{
    // A plain file under the folder's name keeps the folder from being made, so the save fails and
    // the line stays in the buffer. Once the file is removed, the next save writes that line once.
    WriteHostFile("user/NetworkChats", "a file where the folder should be");
    CErrorCapture errors;
    m_log.AddLine(u"kept", true);
    EXPECT_FALSE(m_log.Save());
    EXPECT_EQ(m_log.GetBufferedCount(), 1u);
    std::filesystem::remove(Host("user/NetworkChats"));
    EXPECT_TRUE(m_log.Save());
    EXPECT_EQ(LogOnDisk(1), "[07:05:03] kept\r\n");
}

/*
 * Checks seeding the session words and moving them through a CSBuffer in both directions. The
 * words are global, so the fixture copies them aside before each test and puts them back
 * afterwards. The tests that use a stream share m_pData and m_nSize, which the buffer reads or
 * fills through their addresses.
 */
#include "enginecore/Misc/SessionWords.h"

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

namespace {

class SessionWordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < SESSION_WORD_COUNT; ++i)
            m_arrSaved[i] = s_arrSessionWords[i];
    }
    void TearDown() override
    {
        for (int i = 0; i < SESSION_WORD_COUNT; ++i)
            s_arrSessionWords[i] = m_arrSaved[i];
        // Covers memory the test got from MEM_ALLOC as well as memory the write buffer left in
        // m_pData. A test that uses no stream leaves the pointer null.
        if (m_pData)
            ThreadFree(m_pData);
    }

    uint8_t* m_pData = nullptr;
    int m_nSize = 0;

private:
    int32_t m_arrSaved[SESSION_WORD_COUNT] = {};
};

}  // namespace

TEST_F(SessionWordsTest, SeedingDrawsFiveClassicValues)
{
    SeedSessionWords(1);
    // These are the first five results of the Microsoft C runtime's rand() after srand(1).
    const int32_t arrExpected[SESSION_WORD_COUNT] = {41, 18467, 6334, 26500, 19169};
    for (int i = 0; i < SESSION_WORD_COUNT; ++i)
        EXPECT_EQ(s_arrSessionWords[i], arrExpected[i]);
    // The game's random seed shares storage with word 0, so changing one changes the other.
    EXPECT_EQ(&s_nGameRandomSeed, &s_arrSessionWords[0]);
}

TEST_F(SessionWordsTest, WriteThenReadRestoresTheWords)
{
    const int32_t arrWords[SESSION_WORD_COUNT] = {0x01020304, -1, 7, INT32_MIN, 0};
    for (int i = 0; i < SESSION_WORD_COUNT; ++i)
        s_arrSessionWords[i] = arrWords[i];
    {
        CSBuffer out(&m_pData, &m_nSize, STREAM_WRITE, -1, 64);
        ASSERT_EQ(WriteSessionWords(out), 1);
        out.Close();
    }
    // Five words of four bytes each, with no header or count in front.
    ASSERT_EQ(m_nSize, 20);
    EXPECT_EQ(m_pData[0], 0x04);  // little-endian, first word first
    EXPECT_EQ(m_pData[3], 0x01);
    EXPECT_EQ(m_pData[4], 0xFF);

    // Overwritten so that the values compared below can only have come from the stream.
    for (int32_t& nWord : s_arrSessionWords)
        nWord = 99;
    CSBuffer in(&m_pData, &m_nSize, STREAM_READ);
    ASSERT_EQ(ReadSessionWords(in), 1);
    for (int i = 0; i < SESSION_WORD_COUNT; ++i)
        EXPECT_EQ(s_arrSessionWords[i], arrWords[i]);
}

TEST_F(SessionWordsTest, ShortStreamIsReportedAndChangesNothing)
{
    SeedSessionWords(5);
    const int32_t nFirst = s_arrSessionWords[0];
    // Twelve bytes hold three of the five words. The first word must still keep its seeded value,
    // so words may not be stored one by one as they are read.
    m_nSize = 12;
    m_pData = static_cast<uint8_t*>(MEM_ALLOC(m_nSize));
    CErrorCapture errors;
    CSBuffer in(&m_pData, &m_nSize, STREAM_READ);
    EXPECT_EQ(ReadSessionWords(in), 0);
    EXPECT_GE(errors.Count(), 1u);
    EXPECT_EQ(s_arrSessionWords[0], nFirst);
}

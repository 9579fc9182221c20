// The command bar's list: entries kept in key order, a second unit's entry only clearing the marks it
// does not share, and the stored form without the arguments and, in old archives, without the value.
#include "gamecore/Gameplay/Units/CommandInfo.h"

#include <gtest/gtest.h>

#include <vector>

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"

namespace {

CCommandInfo Entry(int32_t nType, int32_t nArgA, int32_t nFlags, int32_t nDisabled)
{
    CCommandInfo entry;
    entry[COMMAND_INFO_TYPE] = nType;
    entry[COMMAND_INFO_ARG_A] = nArgA;
    entry[COMMAND_INFO_FLAGS] = nFlags;
    entry[COMMAND_INFO_DISABLED] = nDisabled;
    return entry;
}

// The entry stored, then read back from an archive of the version.
CCommandInfo RoundTrip(const CCommandInfo& entry, uint32_t nVersion)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        entry.Store(archive);
        archive.Close();
    }
    EXPECT_EQ(nSize, 8 * 4) << "eight words";
    CCommandInfo loaded;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        archive.SetVersion(nVersion);
        loaded.Load(archive);
    }
    ThreadFree(pData);
    return loaded;
}

} // namespace

TEST(CommandInfoTest, EntriesStayInKeyOrderAndASharedCommandKeepsOnlyTheMarksAllShare)
{
    CCommandInfoArray arr;
    arr.AddOrMerge(Entry(47, 2, 0, 1));
    arr.AddOrMerge(Entry(33, 0, 1, 1));
    arr.AddOrMerge(Entry(47, 0, 0, 0));
    ASSERT_EQ(arr.GetSize(), 3);
    EXPECT_EQ(arr[0][COMMAND_INFO_TYPE], 33);
    EXPECT_EQ(arr[1][COMMAND_INFO_ARG_A], 0);
    EXPECT_EQ(arr[2][COMMAND_INFO_ARG_A], 2);
    EXPECT_EQ(arr.Find(47, 2, 0), 2);
    EXPECT_EQ(arr.Find(47, 1, 0), -1);

    // Another unit offers 33 refused but usable: it stays refused, and becomes usable.
    arr.AddOrMerge(Entry(33, 0, 1, 0));
    ASSERT_EQ(arr.GetSize(), 3);
    EXPECT_EQ(arr[0][COMMAND_INFO_FLAGS], 1);
    EXPECT_EQ(arr[0][COMMAND_INFO_DISABLED], 0);
    // A disabled offer never disables what another unit can use.
    arr.AddOrMerge(Entry(33, 0, 1, 1));
    EXPECT_EQ(arr[0][COMMAND_INFO_DISABLED], 0);
}

TEST(CommandInfoTest, TheStoredFormDropsTheArgumentsAndOldArchivesTheValue)
{
    CCommandInfo entry = Entry(47, 2, 3, 1);
    entry[COMMAND_INFO_ARG_B] = 900;
    entry[COMMAND_INFO_ACTIVE] = 1;
    entry[COMMAND_INFO_VALUE] = 640;
    entry[COMMAND_INFO_PRIORITY] = 7;
    entry[COMMAND_INFO_GROUP] = 12;
    entry[COMMAND_INFO_EXTRA] = 5;
    const CCommandInfo now = RoundTrip(entry, COMMAND_INFO_VERSION_VALUE);
    for (int nWord = 0; nWord < COMMAND_INFO_WORDS; ++nWord) {
        const bool bArgument = nWord == COMMAND_INFO_ARG_A || nWord == COMMAND_INFO_ARG_B;
        EXPECT_EQ(now[nWord], bArgument ? 0 : entry[nWord]) << "word " << nWord;
    }
    // An older archive holds seven words: the value reads as 0 and the words after it stay in place.
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        for (int32_t nValue : {47, 3, 1, 1, 7, 12, 5})
            archive.WriteI32(nValue);
        archive.Close();
    }
    CCommandInfo old;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        archive.SetVersion((27u << 24) | (1u << 16));
        old.Load(archive);
        EXPECT_TRUE(archive.IsOk());
    }
    ThreadFree(pData);
    EXPECT_EQ(old[COMMAND_INFO_VALUE], 0);
    EXPECT_EQ(old[COMMAND_INFO_PRIORITY], 7);
    EXPECT_EQ(old[COMMAND_INFO_GROUP], 12);
    EXPECT_EQ(old[COMMAND_INFO_EXTRA], 5);
}

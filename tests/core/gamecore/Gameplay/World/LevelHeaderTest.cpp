/*
 * Checks the defaults of a level header, the sorted order of markers, and the cache file that
 * holds the headers and markers of several levels. The cache tests write bytes from built levels
 * and read them through ReadCache; WriteCache then turns the entries back into levels so that both
 * byte arrays can be compared.
 */
#include "gamecore/Gameplay/World/LevelHeader.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/ErrorCapture.h"
#include "tools/lib/LevelWriter.h"

namespace {

bool ReadCache(CSArchive& archive, void* p)
{
    return ReadLevelHeaderCacheFile(archive, *static_cast<CLevelHeaderCacheArray*>(p));
}

bool WriteCache(const CLevelHeaderCacheArray& arrCache, std::vector<uint8_t>& arrOut)
{
    std::vector<std::pair<const char*, const SLevelFile*>> arrLevels;
    // Sized in full before the loop, because arrLevels keeps pointers to the elements and a
    // growing vector would move them.
    std::vector<SLevelFile> arrFiles(static_cast<size_t>(arrCache.GetSize()));
    for (int i = 0; i < arrCache.GetSize(); ++i) {
        arrFiles[i].header = arrCache[i].m_header;
        arrFiles[i].arrMarkers = arrCache[i].m_arrMarkers;
        // The text belongs to arrCache, which therefore has to stay unchanged until the content is
        // written.
        arrLevels.emplace_back(arrCache[i].m_strFileName.GetText(), &arrFiles[i]);
    }
    // The 7 must match the value the round-trip test passes to its first write, or the bytes would
    // differ.
    return WriteLevelHeaderCacheContent(arrLevels, 7, arrOut);
}

} // namespace

TEST(LevelHeaderTest, ConstructedHeaderHasTheFreshVersion)
{
    CLevelHeader header;
    EXPECT_EQ(header.m_nVersion, 20044);
    EXPECT_TRUE(header.m_strDisplayName.IsEmpty());
}

TEST(LevelHeaderTest, MarkersSortByNameWithoutCaseThenByNumber)
{
    CLevelMarkersArray arrMarkers;
    arrMarkers.InsertSorted(CLevelMarker("Gate", 0));
    // Goes in front of the "Gate" already there: the names are equal without case, so -1 against 0
    // decides.
    arrMarkers.InsertSorted(CLevelMarker("gate", -1));
    arrMarkers.InsertSorted(CLevelMarker("Alpha", 5));
    arrMarkers.InsertSorted(CLevelMarker("GATE", 0));
    ASSERT_EQ(arrMarkers.GetSize(), 4);
    EXPECT_STREQ(arrMarkers[0].m_strName, "Alpha");
    EXPECT_EQ(arrMarkers[1].m_nNumber, -1);
    // An equal marker goes before the one already there.
    EXPECT_STREQ(arrMarkers[2].m_strName, "GATE");
    EXPECT_STREQ(arrMarkers[3].m_strName, "Gate");
    // A marker that is not in the array gives -1, not the place where it would be inserted.
    EXPECT_EQ(arrMarkers.Find(CLevelMarker("Beta", 0)), -1);
    EXPECT_EQ(arrMarkers.Find(CLevelMarker("ALPHA", 5)), 0);
}

TEST(LevelHeaderTest, HeaderCacheReadsAndWritesBackByteForByte)
{
    CLevelFileBuilder north(8, 8), south(4, 8);
    north.Marker("Start", 0, 1, 2, 3).Header().m_strDisplayName = u"North";
    south.Neighbour(4, "Levels\\North.lnd");
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(WriteLevelHeaderCacheContent({{"Levels\\North.lnd", &north.Level()}, {"Levels\\South.lnd", &south.Level()}},
                                             7, arrBytes));
    CLevelHeaderCacheArray arrCache;
    ASSERT_TRUE(ReadFromBytes(arrBytes, &ReadCache, &arrCache));
    ASSERT_EQ(arrCache.GetSize(), 2);
    // File names are also found without regard to case.
    EXPECT_EQ(arrCache.Find(CLevelHeaderCache("levels\\south.LND")), 1);
    EXPECT_EQ(arrCache[0].m_arrMarkers.GetSize(), 1);

    std::vector<uint8_t> arrAgain;
    ASSERT_TRUE(WriteCache(arrCache, arrAgain));
    EXPECT_EQ(arrAgain, arrBytes);
}

TEST(LevelHeaderTest, DamagedHeaderCacheFailsWithAReport)
{
    CLevelFileBuilder level(8, 8);
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(WriteLevelHeaderCacheContent({{"a.lnd", &level.Level()}}, 7, arrBytes));
    // Cuts into the end of the only entry. The read must then leave the array empty, not holding a
    // half-read level.
    arrBytes.resize(arrBytes.size() - 3);
    CErrorCapture errors;
    CLevelHeaderCacheArray arrCache;
    EXPECT_FALSE(ReadFromBytes(arrBytes, &ReadCache, &arrCache));
    EXPECT_EQ(arrCache.GetSize(), 0);
    EXPECT_GE(errors.Count(), 1u);
}

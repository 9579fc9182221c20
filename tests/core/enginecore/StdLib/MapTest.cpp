/*
 * Pins down the bucket layout, iteration order, key comparison and stored form of the hash maps.
 * Iteration goes through the buckets in ascending order and through each chain from its head,
 * where new keys are placed, so the expected key lists follow from the hash and the insertion
 * order. Store writes pairs in that same order and Load inserts them one by one, which is why a
 * loaded map has its chains reversed.
 */
#include "enginecore/StdLib/Map.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/ErrorCapture.h"
#include "core/enginecore/StdLib/ContainerArchive.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

namespace {

using CIntMap = CMap<int, int, int, int>;
using CStringMap = CMap<CSStringA, const char*, CSStringA, const char*>;

// Lists keys in iteration order without sorting, so comparisons also check the bucket and chain
// positions.
template <class MAP> std::vector<int> Keys(const MAP& map)
{
    std::vector<int> arrKeys;
    for (const auto& assoc : map)
        arrKeys.push_back(assoc.key);
    return arrKeys;
}

TEST(Map, IntegerKeysGoToBucketKeyShiftedBy4AndNewKeysLeadTheirChain)
{
    CIntMap map;
    for (int nKey : {16, 0, 1, 272, 256, -17})
        map[nKey] = nKey * 10;
    // Buckets: 16 -> 1; 0, 1, 272 -> 0; 256 -> 16; -17 (>> 4 = -2, 0xFFFFFFFE % 17) -> 16.
    EXPECT_EQ(Keys(map), (std::vector<int>{272, 1, 0, 16, -17, 256}));
    // The key is shifted while signed and then made unsigned before the modulo, which keeps
    // buckets of negative keys within 0 to 16.
    for (const auto& assoc : map)
        EXPECT_EQ(assoc.nBucket, static_cast<int>(static_cast<unsigned>(assoc.key >> 4) % 17u));

    map.SetAt(1, 5); // an existing key keeps its place and gets the new value
    EXPECT_EQ(Keys(map), (std::vector<int>{272, 1, 0, 16, -17, 256}));
    int nValue = 0;
    EXPECT_TRUE(map.Lookup(1, nValue));
    EXPECT_EQ(nValue, 5);
    EXPECT_FALSE(map.Lookup(2, nValue));
}

TEST(Map, RemovalAndBucketCount)
{
    CSMap<int, int, int, int> map(3);
    map.InitHashTable(5);
    // Multiples of 16 give bucket i % 5, so each of the 5 chains gets 4 keys. Key 5 * 16 shares
    // bucket 0 with 0, 10 * 16 and 15 * 16, and removing it must leave its neighbours linked.
    for (int i = 0; i < 20; ++i)
        map[i * 16] = i;
    EXPECT_EQ(map.GetCount(), 20);
    EXPECT_TRUE(map.RemoveKey(5 * 16));
    EXPECT_FALSE(map.RemoveKey(5 * 16));
    EXPECT_FALSE(map.HasKey(5 * 16));
    EXPECT_TRUE(map.HasKey(10 * 16));
    EXPECT_EQ(map.GetCount(), 19);
    for (int i = 0; i < 20; ++i)
        map.RemoveKey(i * 16);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.begin(), map.end());
    map[7] = 1; // usable again after the last removal freed everything
    EXPECT_EQ(map.GetCount(), 1);
    map.RemoveAll();
    EXPECT_EQ(map.GetHashTableSize(), 5);

    CErrorCapture capture;
    // The bucket count can be set while the map is empty, as above. With an entry present the call
    // is refused, reports one error and keeps the 5 buckets.
    map[1] = 1;
    map.InitHashTable(11);
    EXPECT_EQ(map.GetHashTableSize(), 5);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(Map, StringKeysIgnoreCaseAndValuesAreShared)
{
    CStringMap map;
    map.SetAt("Strength", "10");
    map.SetAt("STRENGTH", "12");
    EXPECT_EQ(map.GetCount(), 1);
    CSStringA strValue;
    ASSERT_TRUE(map.Lookup("strength", strValue));
    EXPECT_STREQ(strValue.GetText(), "12");
    EXPECT_EQ(strValue.GetBody(), map.FindValue("Strength")->GetBody()) << "lookup shares the body";
    EXPECT_TRUE(map.HasKey("sTrEnGtH"));
    EXPECT_FALSE(map.HasKey("Strengt"));

    CStringMap copy;
    copy = map;
    EXPECT_TRUE(copy.HasKey("strength"));

    CSMap<CSStringW, const char16_t*, int, int> wide;
    wide[u"Key"] = 3;
    EXPECT_TRUE(wide.HasKey(u"kEY"));
}

TEST(Map, GuidKeys)
{
    CSMap<SGuid, const SGuid&, int, int> map;
    SGuid a{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    SGuid b = a;
    // The last bytes differ by one, 11 against 12, so the hash of b is one higher. The final check
    // expects a first in the walk.
    b.abData4[7] = 12;
    map[a] = 1;
    map[b] = 2;
    ASSERT_EQ(map.GetCount(), 2);
    EXPECT_EQ(*map.FindValue(b), 2);
    EXPECT_EQ(map.begin()->nBucket, static_cast<int>(HashGuidKey(a) % 17));
}

TEST(MapStoredForm, WalksBucketsAndIsRebuiltWithReversedChains)
{
    CIntMap map;
    for (int nKey : {16, 0, 1, 272})
        map[nKey] = nKey + 1;
    const std::vector<uint8_t> bytes = StoreToBytes(map);
    // The count comes first, then key and value pairs: bucket 0 with 272, 1, 0, then bucket 1 with
    // 16.
    EXPECT_EQ(bytes, Words({4, 272, 273, 1, 2, 0, 1, 16, 17}));

    CIntMap loaded;
    // This entry must be gone after loading, since Load replaces the contents and does not merge.
    loaded[5] = 5;
    LoadFromBytes(loaded, bytes);
    EXPECT_EQ(loaded.GetCount(), 4);
    EXPECT_FALSE(loaded.HasKey(5));
    EXPECT_EQ(Keys(loaded), (std::vector<int>{0, 1, 272, 16}));
    for (const auto& assoc : loaded)
        EXPECT_EQ(assoc.value, assoc.key + 1);
}

TEST(MapStoredForm, StringPairsRoundTripAndLaterDuplicatesWin)
{
    CStringMap map;
    map.SetAt("Name", "Hero");
    map.SetAt("Title", "");
    CStringMap loaded;
    LoadFromBytes(loaded, StoreToBytes(map));
    CSStringA strValue;
    ASSERT_TRUE(loaded.Lookup("name", strValue));
    EXPECT_STREQ(strValue.GetText(), "Hero");
    ASSERT_TRUE(loaded.Lookup("TITLE", strValue));
    EXPECT_STREQ(strValue.GetText(), "");

    // Each string is a length word followed by its characters. The pairs are k with a and K with
    // b; the keys are equal without case, so one entry remains, holding the later value.
    LoadFromBytes(loaded, Words({2, 1}) + Chars("k") + Words({1}) + Chars("a") + Words({1}) + Chars("K") +
                              Words({1}) + Chars("b"));
    EXPECT_EQ(loaded.GetCount(), 1);
    ASSERT_TRUE(loaded.Lookup("k", strValue));
    EXPECT_STREQ(strValue.GetText(), "b");
}

TEST(MapStoredForm, CorruptOrShortDataIsReported)
{
    struct Case {
        const char* szName;
        std::vector<uint8_t> bytes;
        bool bKnownLength;
        int nExpectedCount;
    };
    // A count that cannot fit a known length is refused before any pair is read. With unknown
    // length, pairs are added until data runs out: the words 1, 2, 3, 4 give two entries, while 1,
    // 2, 3 give one because the second key has no value. The earlier entry 77 is dropped in each
    // case.
    const Case arrCases[] = {
        {"negative count", Words({-1}), true, 0},
        {"count beyond the data", Words({100000, 1, 2}), true, 0},
        {"count beyond any sane size", Words({0x7FFFFFFF, 1, 2}), false, 0},
        {"unknown length, data ends early", Words({0x00FFFFFF, 1, 2, 3, 4}), false, 2},
        {"pair cut short", Words({2, 1, 2, 3}), false, 1},
        {"no count", {}, true, 0},
    };
    for (const Case& c : arrCases) {
        CErrorCapture capture;
        CIntMap map;
        map[77] = 1;
        EXPECT_FALSE(LoadFromBytes(map, c.bytes, c.bKnownLength)) << c.szName << ": the read behind the map fails too";
        EXPECT_EQ(map.GetCount(), c.nExpectedCount) << c.szName;
        EXPECT_GE(capture.Count(), 1u) << c.szName;
    }
}

} // namespace

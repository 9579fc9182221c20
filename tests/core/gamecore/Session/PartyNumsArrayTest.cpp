/*
 * Checks a set of party numbers: its order, its overlap test and its use as key and value of a
 * map. Two helpers convert between number lists and sets so that results compare as plain vectors.
 * Add keeps the given order, while the sorted edits and the copy constructor work towards
 * ascending numbers, and several tests depend on that difference.
 */
#include "gamecore/Session/PartyNumsArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"

namespace {

CPartyNumsArray Set(std::initializer_list<int> numbers)
{
    // The copy constructor sorts, so the order given here reaches the caller only if the return
    // does not run it.
    CPartyNumsArray set;
    for (int n : numbers)
        set.Add(n);
    return set;
}

std::vector<int> Numbers(const CPartyNumsArray& set) { return std::vector<int>(set.begin(), set.end()); }

} // namespace

TEST(PartyNumsArray, CopiesSortAndEditsKeepOrder)
{
    const CPartyNumsArray unsorted = Set({5, 1, 3});
    // Copying sorts the new set and leaves the source alone, as the assignment below shows.
    EXPECT_EQ(Numbers(CPartyNumsArray(unsorted)), (std::vector<int>{1, 3, 5}));
    CPartyNumsArray assigned;
    assigned = unsorted;
    EXPECT_EQ(Numbers(assigned), (std::vector<int>{5, 1, 3})) << "assignment copies as it is";

    CPartyNumsArray set = Set({2, 8});
    EXPECT_TRUE(set.AddSorted(5));
    // A number already present is refused, which keeps the set free of duplicates.
    EXPECT_FALSE(set.AddSorted(5));
    EXPECT_TRUE(set.AddSorted(-1));
    EXPECT_TRUE(set.RemoveSorted(8));
    EXPECT_FALSE(set.RemoveSorted(8));
    EXPECT_EQ(Numbers(set), (std::vector<int>{-1, 2, 5}));
}

TEST(PartyNumsArray, QuicksortSortsAnyInput)
{
    for (int nRound = 0; nRound < 50; ++nRound) {
        CPartyNumsArray set;
        // Counts run from 0 to 16 and the values from -5 to 5. More than 11 numbers must therefore
        // contain duplicates, and the empty and the single set are covered too.
        const int nCount = nRound % 17;
        for (int i = 0; i < nCount; ++i)
            set.Add((i * 7919 + nRound * 31) % 11 - 5);
        std::vector<int> expected = Numbers(set);
        std::sort(expected.begin(), expected.end());
        set.Sort();
        EXPECT_EQ(Numbers(set), expected) << nRound;
    }
}

TEST(PartyNumsArray, IntersectsSharedNumbersAndTheEverybodySet)
{
    // The everybody mark works one way. In the first set it matches anything, even an empty second
    // set. In the second set it is an ordinary number, so {3} does not meet it, but a first set
    // that holds the mark too does.
    struct Case {
        CPartyNumsArray a, b;
        bool bExpected;
    } const cases[] = {
        {Set({1, 4, 9}), Set({2, 9}), true},
        {Set({1, 4}), Set({2, 3, 5}), false},
        {Set({CPartyNumsArray::ANY_PARTY}), Set({700}), true},
        {Set({CPartyNumsArray::ANY_PARTY}), Set({}), true},
        {Set({3}), Set({CPartyNumsArray::ANY_PARTY}), false},
        {Set({}), Set({CPartyNumsArray::ANY_PARTY}), false},
        {Set({3, CPartyNumsArray::ANY_PARTY}), Set({CPartyNumsArray::ANY_PARTY}), true},
        {Set({}), Set({}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPartyNumsArray::Intersects(c.a, c.b), c.bExpected) << ::testing::PrintToString(Numbers(c.a));
}

TEST(PartyNumsArray, MapHashesSetsAndRoundTripsThroughAnArchive)
{
    EXPECT_EQ(MapKeyHash(Set({})), 0u) << "an empty key goes to bucket 0";
    // The hash is multiplied by 33 before each number is added: 1 * 33 + 2 = 35.
    EXPECT_EQ(MapKeyHash(Set({1, 2})), 1u * 33 + 2);
    EXPECT_FALSE(Set({1, 2}) == Set({1, 2, 3}));

    CPartyNumsMap map;
    map[Set({1, 2})] = Set({7});
    map[Set({3})] = Set({8, 9});
    // An empty set has to survive the trip both as key and as value.
    map[Set({})] = Set({});
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        map.Store(archive);
        archive.Close();
    }
    CPartyNumsMap loaded;
    // An entry that is not in the archive, to show whether loading starts from an empty map.
    loaded[Set({99})] = Set({99});
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        loaded.Load(archive);
        EXPECT_TRUE(archive.IsOk());
    }
    ThreadFree(pData);
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(Numbers(*loaded.FindValue(Set({3}))), (std::vector<int>{8, 9}));
    EXPECT_EQ(loaded.FindValue(Set({99})), nullptr) << "loading empties the map first";
}

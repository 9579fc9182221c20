/*
 * Tests arrays kept in order by a less-than function that takes an element pointer and a value.
 * Insertion and searches use the same function, so elements it cannot tell apart count as equal.
 */
#include "enginecore/StdLib/SortArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/enginecore/StdLib/ContainerArchive.h"

namespace {

// PairLess ignores nTag, so the tag reveals the order among equal keys.
struct SPair {
    int nKey;
    int nTag;
};

bool PairLess(const SPair* pElement, const SPair& value) { return pElement->nKey < value.nKey; }

TEST(SortArray, FindReturnsTheFirstOfEqualElementsOrMinusOne)
{
    CSortArray<SPair> arr(PairLess);
    EXPECT_EQ(arr.Find({1, 0}), -1);
    for (SPair p : {SPair{5, 0}, SPair{1, 0}, SPair{5, 1}, SPair{3, 0}, SPair{5, 2}, SPair{9, 0}})
        arr.InsertSorted(p);
    // Equal keys stay in insertion order.
    std::vector<int> arrTags;
    for (const SPair& p : arr)
        arrTags.push_back(p.nKey * 10 + p.nTag);
    EXPECT_EQ(arrTags, (std::vector<int>{10, 30, 50, 51, 52, 90}));
    // The tag 9 does not matter: key 5 occupies indexes 2 to 4, and the first is returned.
    EXPECT_EQ(arr.Find({5, 9}), 2);
    EXPECT_EQ(arr.Find({4, 0}), -1);
    EXPECT_EQ(arr.Find({10, 0}), -1);
    EXPECT_EQ(arr.LowerBound({5, 0}), 2);
    EXPECT_EQ(arr.UpperBound({5, 0}), 5);
    // The first equal element, tag 0, is removed, so tag 1 moves to index 2.
    EXPECT_TRUE(arr.RemoveSorted({5, 0}));
    EXPECT_EQ(arr[2].nTag, 1);
}

TEST(SortArray, ValueArraysUseOperatorLessAndAddUniqueSkipsDuplicates)
{
    CValueSortArray<int> arr;
    for (int n : {4, 2, 4, 8, 2})
        arr.AddUnique(n);
    EXPECT_EQ(std::vector<int>(arr.begin(), arr.end()), (std::vector<int>{2, 4, 8}));
    // For a duplicate the index of the existing element is returned.
    EXPECT_EQ(arr.AddUnique(8), 2);

    CSSortArray<int> plain([](const int* p, const int& v) { return *p > v; }); // descending
    for (int n : {1, 3, 2})
        plain.InsertSorted(n);
    EXPECT_EQ(std::vector<int>(plain.begin(), plain.end()), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(plain.Find(1), 2);
}

TEST(SortArray, LoadingKeepsTheStoredOrder)
{
    CValueSortArray<int> arr;
    // Load does not sort, so the order is whatever the data holds.
    LoadFromBytes(arr, Words({3, 0, 9, 1, 5}));
    EXPECT_EQ(std::vector<int>(arr.begin(), arr.end()), (std::vector<int>{9, 1, 5}));
}

} // namespace

#include "enginecore/StdLib/ArrayPerm.h"

#include <gtest/gtest.h>

#include "core/enginecore/StdLib/ContainerArchive.h"
#include "enginecore/StdLib/StringA.h"

namespace {

// Sets the array arena switch for one scope.
struct SArenaSwitch {
    SArenaSwitch() { s_bArrayArena = true; }
    ~SArenaSwitch() { s_bArrayArena = false; }
};

TEST(ArrayPerm, LoadingUnderTheSwitchBorrowsExactlyTheCountFromTheArena)
{
    CArrayPerm<int> arr;
    {
        SArenaSwitch arena;
        LoadFromBytes(arr, Words({3, 0, 4, 5, 6}));
    }
    ASSERT_EQ(arr.GetSize(), 3);
    EXPECT_TRUE(arr.IsArenaStorage());
    EXPECT_EQ(arr.GetCapacity(), 3);
    EXPECT_EQ(arr[2], 6);

    // Growing moves the elements to a block of the array's own; the arena block is left alone.
    arr.Add(7);
    EXPECT_FALSE(arr.IsArenaStorage());
    EXPECT_EQ(std::vector<int>(arr.begin(), arr.end()), (std::vector<int>{4, 5, 6, 7}));

    // An array that already has storage keeps it.
    {
        SArenaSwitch arena;
        LoadFromBytes(arr, Words({2, 0, 1, 2}));
    }
    EXPECT_FALSE(arr.IsArenaStorage());
    EXPECT_EQ(arr.GetSize(), 2);

    CArrayPerm<int> plain;
    LoadFromBytes(plain, Words({1, 0, 1}));
    EXPECT_FALSE(plain.IsArenaStorage());
}

TEST(ArrayPerm, ArenaStorageIsNeverFreedByTheArray)
{
    SArenaSwitch arena;
    CArrayPerm<CSStringA> strings;
    strings.SetSizeArena(2);
    ASSERT_TRUE(strings.IsArenaStorage());
    strings[0] = "kept";
    CArrayPerm<CSStringA> copy;
    copy.Assign(strings);
    EXPECT_FALSE(copy.IsArenaStorage());
    EXPECT_STREQ(copy[0].GetText(), "kept");
    strings.RemoveAll(); // releases the elements; freeing the arena block would corrupt the allocator
    EXPECT_EQ(strings.GetData(), nullptr);
    EXPECT_FALSE(strings.IsArenaStorage());

    CArrayPerm<double> aligned; // the arena cannot align 8-byte elements
    aligned.SetSizeArena(4);
    EXPECT_FALSE(aligned.IsArenaStorage());
    EXPECT_EQ(aligned.GetSize(), 4);

    CValueSortArrayPerm<int> sorted;
    for (int n : {3, 1, 2})
        sorted.InsertSorted(n);
    EXPECT_EQ(sorted.Find(2), 1);
}

} // namespace

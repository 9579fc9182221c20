/*
 * Checks bit and 4-bit cell grids through single cells, through the exact words they store, and
 * through loading damaged data. The stored form is width, words per row and row count, followed by
 * the rows' words, and the loader has to check that header before it trusts it.
 */
#include "enginecore/StdLib/BitArray2.h"

#include <gtest/gtest.h>

#include "common/ErrorCapture.h"
#include "core/enginecore/StdLib/ContainerArchive.h"

namespace {

TEST(BitArray2, CellsPackLowBitsFirstAndRowsTakeWholeWords)
{
    CDynamicBitArray2 bits;
    ASSERT_TRUE(bits.Create(33, 2));
    EXPECT_EQ(bits.GetWordsPerRow(), 2);
    bits.Set(0, 0, 1);
    bits.Set(31, 0, 1);
    bits.Set(32, 1, 1);
    bits.Set(33, 1, 1);  // outside: ignored
    bits.Set(-1, 0, 1);  // outside: ignored
    EXPECT_EQ(bits.Get(31, 0), 1u);
    EXPECT_EQ(bits.Get(32, 0), 0u);
    EXPECT_EQ(bits.Get(32, 1), 1u);
    EXPECT_EQ(bits.Get(0, 2), 0u);
    // Cells 0 and 31 of row 0 give 0x80000001; cell 32 of row 1 is bit 0 of that row's second
    // word.
    EXPECT_EQ(StoreToBytes(bits), Words({33, 2, 2, static_cast<int32_t>(0x80000001u), 0, 0, 1}));
    bits.Set(31, 0, 0);
    EXPECT_EQ(bits.Get(31, 0), 0u);
    EXPECT_EQ(bits.Get(0, 0), 1u);

    CDynamic4BitArray2 cells;
    ASSERT_TRUE(cells.Create(9, 1));
    EXPECT_EQ(cells.GetWordsPerRow(), 2);
    cells.Set(1, 0, 0x1A); // cut to 4 bits
    cells.Set(8, 0, 0xF);
    EXPECT_EQ(cells.Get(1, 0), 0xAu);
    // A word holds eight cells: cell 1 fills bits 4 to 7, giving 0xA0, and cell 8 opens the second
    // word.
    EXPECT_EQ(StoreToBytes(cells), Words({9, 2, 1, 0xA0, 0xF}));
}

TEST(BitArray2, StoredFormRoundTripsAndCopiesAreDeep)
{
    CDynamic4BitArray2 cells;
    cells.Create(20, 3);
    // Sums reach 21, which is stored as 5, so the comparison below masks with 15.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
            cells.Set(x, y, static_cast<unsigned>(x + y));
    CDynamic4BitArray2 loaded;
    LoadFromBytes(loaded, StoreToBytes(cells));
    ASSERT_EQ(loaded.GetWidth(), 20);
    ASSERT_EQ(loaded.GetRows(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(loaded.Get(x, y), static_cast<unsigned>((x + y) & 15));

    CDynamic4BitArray2 copy(loaded);
    loaded.Set(0, 0, 9);
    EXPECT_EQ(copy.Get(0, 0), 0u);
}

TEST(BitArray2, CorruptHeadersAreRefusedAndShortDataKeepsWhatCame)
{
    struct Case {
        const char* szName;
        std::vector<uint8_t> bytes;
        int nExpectedRows;
    };
    const Case arrCases[] = {
        {"rows shorter than the width", Words({64, 1, 1, -1}), 0},
        {"negative rows", Words({8, 1, -2}), 0},
        {"words beyond the data", Words({32, 1, 0x1000000, 5}), 0},
        {"header cut short", Words({32, 1}), 0},
    };
    for (const Case& c : arrCases) {
        CErrorCapture capture;
        CDynamicBitArray2 bits;
        // Starts with rows in place, so zero rows afterwards shows that the refused load cleared
        // them.
        bits.Create(4, 4);
        EXPECT_FALSE(LoadFromBytes(bits, c.bytes)) << c.szName << ": the read behind the cells fails too";
        EXPECT_EQ(bits.GetRows(), c.nExpectedRows) << c.szName;
        EXPECT_EQ(bits.Get(70, 0), 0u) << c.szName;
        EXPECT_GE(capture.Count(), 1u) << c.szName;
    }

    CErrorCapture capture;
    CDynamicBitArray2 bits;
    // Three rows are announced, but the third has only two of its four bytes.
    EXPECT_FALSE(LoadFromBytes(bits, Words({32, 1, 3, 7, 8}) + std::vector<uint8_t>{1, 2}, false));
    ASSERT_EQ(bits.GetRows(), 3);
    EXPECT_EQ(bits.GetData()[1], 8u);
    EXPECT_EQ(bits.GetData()[2], 0u) << "a partly read word is not kept";
    EXPECT_EQ(capture.Count(), 1u);
}

} // namespace

/*
 * Checks the block copy, the row copy and the clear against byte patterns. Destinations are filled
 * with a guard byte first, so a test sees both that the right bytes arrived and that those around
 * them were left alone. Sizes and offsets are varied together to cover many alignments.
 */
#include "enginecore/Misc/FastCopy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kGuard = 0xCD;

// The second term keeps the pattern from repeating every 256 bytes: byte 0 is 0 and byte 256 is
// 1792 + 1, which is 1 in eight bits. A copy displaced by 256 bytes is therefore noticed.
std::vector<uint8_t> Pattern(size_t nSize)
{
    std::vector<uint8_t> arr(nSize);
    for (size_t i = 0; i < nSize; ++i)
        arr[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return arr;
}

}  // namespace

TEST(FastCopy, CopiesEverySizeAndAlignmentExactly)
{
    // The sizes include zero and both neighbours of 8192.
    const size_t arrSizes[] = {0, 1, 31, 8191, 8192, 8193, 8192 + 31, 70001};
    const size_t arrOffsets[] = {0, 1, 3, 8, 15, 16};
    for (size_t nSize : arrSizes)
        for (size_t nDestOffset : arrOffsets)
            for (size_t nSourceOffset : {size_t{0}, size_t{5}}) {
                const std::vector<uint8_t> source = Pattern(nSize + 64);
                // With the largest offset of 16, 48 of the 64 spare bytes remain behind the copied
                // range as guards.
                std::vector<uint8_t> dest(nSize + 64, kGuard);
                FastCopy(dest.data() + nDestOffset, source.data() + nSourceOffset, nSize);
                ASSERT_EQ(std::memcmp(dest.data() + nDestOffset, source.data() + nSourceOffset, nSize), 0)
                    << nSize << " at " << nDestOffset;
                for (size_t i = 0; i < nDestOffset; ++i)
                    ASSERT_EQ(dest[i], kGuard);
                for (size_t i = nDestOffset + nSize; i < dest.size(); ++i)
                    ASSERT_EQ(dest[i], kGuard) << nSize << " at " << nDestOffset;
            }
}

TEST(FastCopy, StridedCopiesRowsBetweenPitches)
{
    struct Case {
        size_t nRows, nRowLength, nSourcePitch, nDestPitch, nDestOffset;
    } cases[] = {
        {4, 64, 64, 64, 0},     // contiguous
        {5, 64, 100, 96, 0},    // streaming rows
        {5, 64, 100, 96, 4},    // unaligned destination: plain copy
        {3, 96, 96, 104, 0},    // pitch keeps rows off 16-byte boundaries
        {7, 20, 33, 24, 1},     // short rows
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> source = Pattern(c.nRows * c.nSourcePitch);
        // The spare 64 bytes cover the alignment step of at most 15 and the largest offset of 4.
        std::vector<uint8_t> storage(c.nRows * c.nDestPitch + 64, kGuard);
        // Moves up to the next 16-byte boundary: a remainder of 5 adds 11, and the outer modulo
        // turns 16 into 0 for an address that is already aligned.
        uint8_t* pAligned = storage.data() + ((16 - reinterpret_cast<uintptr_t>(storage.data()) % 16) % 16);
        uint8_t* pDest = pAligned + c.nDestOffset;
        FastCopyStrided(pDest, source.data(), c.nRows, c.nRowLength, c.nSourcePitch, c.nDestPitch);
        for (size_t nRow = 0; nRow < c.nRows; ++nRow) {
            ASSERT_EQ(std::memcmp(pDest + nRow * c.nDestPitch, source.data() + nRow * c.nSourcePitch, c.nRowLength), 0)
                << "row " << nRow;
            // Checks the bytes between the end of a row and the start of the next. The last row
            // has no next one and is left out, and a contiguous copy has no gap to check.
            for (size_t i = c.nRowLength; i < c.nDestPitch && nRow + 1 < c.nRows; ++i)
                ASSERT_EQ(pDest[nRow * c.nDestPitch + i], kGuard) << "gap of row " << nRow;
        }
    }
}

TEST(FastCopy, ClearZeroesExactlyTheRange)
{
    for (size_t nSize : {size_t{0}, size_t{1}, size_t{1023}, size_t{1024}, size_t{1024 + 63}, size_t{65536 + 7}})
        for (size_t nOffset : {size_t{0}, size_t{3}, size_t{8}}) {
            std::vector<uint8_t> arr(nSize + 32, kGuard);
            FastClear(arr.data() + nOffset, nSize);
            // Every byte is checked, so one position too few or too many at either end fails.
            for (size_t i = 0; i < arr.size(); ++i)
                ASSERT_EQ(arr[i], (i >= nOffset && i < nOffset + nSize) ? 0 : kGuard) << nSize << " at " << i;
        }
}

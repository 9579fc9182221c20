/*
 * Exercises CSBuffer as a stream over a block that the test reaches through a pointer and a size
 * variable. The buffer is given the addresses of both, so a write can replace the block and update
 * the size, and the tests inspect those variables after Flush or Close. Blocks that were written
 * to are released by the test with ThreadFree once the buffer's scope has ended.
 */
#include "enginecore/StdLib/Buffer.h"

#include "enginecore/Misc/MemAlloc.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
std::string Bytes(const uint8_t* pData, int nSize)
{
    return std::string(reinterpret_cast<const char*>(pData), nSize);
}
}  // namespace

TEST(Buffer, EmptyBlockGrowsInSteps)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSBuffer buffer(&pData, &nSize, STREAM_WRITE);
        const std::string strChunk(1000, 'q');
        buffer.Write(strChunk.data(), 100).Flush();
        const uint8_t* pFirst = pData;
        ASSERT_NE(pFirst, nullptr);
        // 100 + 1000 + 948 makes exactly 2048 bytes, so the block must not have moved yet.
        buffer.Write(strChunk.data(), 1000).Write(strChunk.data(), 948).Flush();
        EXPECT_EQ(nSize, 2048);
        EXPECT_EQ(pData, pFirst) << "2048 bytes fit the first step";
        buffer.Write("z", 1).Flush();
        EXPECT_NE(pData, pFirst) << "byte 2049 needs a second step";
        EXPECT_EQ(buffer.Close(), 1);
    }
    EXPECT_EQ(nSize, 2049);
    EXPECT_EQ(pData[0], 'q');
    EXPECT_EQ(pData[2048], 'z');
    ThreadFree(pData);
}

TEST(Buffer, FixedBlockCannotGrow)
{
    uint8_t* pData = static_cast<uint8_t*>(MEM_ALLOC(4));
    std::memcpy(pData, "abcd", 4);
    int nSize = 4;
    CErrorCapture errors;
    {
        // With STREAM_SEEKABLE writing starts at offset 0, so XY replaces ab. The next four bytes
        // would need offsets 2 to 5 of a 4-byte block that cannot grow; nothing of them is stored
        // and cd survives.
        CSBuffer buffer(&pData, &nSize, STREAM_WRITE | STREAM_SEEKABLE, -1, 0);
        buffer.Write("XY", 2).Flush();
        EXPECT_EQ(buffer.GetState(), STREAM_OK) << "overwriting inside the block";
        buffer.Write("0123", 4).Flush();
        EXPECT_EQ(buffer.GetState(), STREAM_ERROR);
        EXPECT_EQ(buffer.Close(), 0);
    }
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_EQ(Bytes(pData, nSize), "XYcd");
    ThreadFree(pData);
}

TEST(Buffer, AppendKeepsExistingBytes)
{
    uint8_t* pData = static_cast<uint8_t*>(MEM_ALLOC(3));
    std::memcpy(pData, "abc", 3);
    int nSize = 3;
    {
        // Without STREAM_SEEKABLE writing continues behind the 3 existing bytes, and 3 + 23 = 26
        // bytes force the block to grow.
        CSBuffer buffer(&pData, &nSize, STREAM_WRITE, -1, 16);
        buffer.Write("defghijklmnopqrstuvwxyz", 23);
        EXPECT_EQ(buffer.Close(), 1);
    }
    EXPECT_EQ(Bytes(pData, nSize), "abcdefghijklmnopqrstuvwxyz");
    ThreadFree(pData);
}

TEST(Buffer, ReadHonoursTheLengthAndRejectsNullBindings)
{
    uint8_t aBytes[] = {'h', 'e', 'l', 'l', 'o'};
    uint8_t* pData = aBytes;
    int nSize = 5;
    CSBuffer buffer(&pData, &nSize, STREAM_READ, 3);
    char aOut[8] = {};
    EXPECT_EQ(buffer.Read(aOut, 8), 3);
    EXPECT_EQ(std::string(aOut), "hel");

    // A length that overstates the block never reads past it.
    CSBuffer overstated(&pData, &nSize, STREAM_READ | STREAM_SEEKABLE, 100);
    // Offset 50 lies inside the claimed 100 bytes but beyond the 5 real ones; the result is end of
    // stream, not an error.
    overstated.Seek(50, 0);
    EXPECT_EQ(overstated.Read(aOut, 8), 0);
    EXPECT_EQ(overstated.GetState(), STREAM_EOF);

    CSBuffer unbound;
    EXPECT_FALSE(unbound.Attach(nullptr, &nSize, STREAM_READ));
    EXPECT_EQ(unbound.GetState(), STREAM_ERROR);
    CSBuffer nosize;
    EXPECT_FALSE(nosize.Attach(&pData, nullptr, STREAM_READ));
}

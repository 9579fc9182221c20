#include "3dengineex/Interpolators/MatrixInterpolator.h"

#include "enginecore/Parser/ParserReadBinary.h"
#include "enginecore/Parser/ParserWriteBinary.h"
#include "tools/lib/AnimationFileWriter.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes the chunk into node section 0 of a file and loads it back into the interpolator.
class CMatrixInterpolatorTest : public ::testing::Test {
protected:
    bool LoadChunk(const SAnimationChunkDesc& chunk, c_MATRIX_INTERPOLATOR& interpolator)
    {
        const std::string strPath = m_dir.File("node.bin");
        {
            c_PARSER_WRITE_BINARY writer(strPath.c_str());
            writer.BeginSection(0);
            WriteAnimationChunk(writer, chunk);
            writer.PutInt("After", 7);
            writer.EndSection();
        }
        c_PARSER_READ_BINARY reader(strPath.c_str(), nullptr);
        reader.BeginSection(0);
        const bool bOk = interpolator.Load(reader);
        // The reader is back in the node section whatever the chunk held.
        int32_t nAfter = 0;
        EXPECT_TRUE(reader.GetInt("After", &nAfter, 0));
        EXPECT_EQ(nAfter, 7);
        return bOk;
    }
    static SAnimationChunkDesc Chunk(std::initializer_list<SAnimationKeyDesc> arrKeys, int nVersion = 1)
    {
        SAnimationChunkDesc chunk;
        chunk.nVersion = nVersion;
        chunk.arrKeys = arrKeys;
        return chunk;
    }
    static float Tx(const c_MATRIX& m) { return m.m[3][0]; }

    CTempDir m_dir;
};

TEST_F(CMatrixInterpolatorTest, TimesReduceByTheDurationAndInterpolateBetweenKeys)
{
    c_MATRIX_INTERPOLATOR interpolator;
    ASSERT_TRUE(LoadChunk(Chunk({AnimationKey(0, 0, 0, 0), AnimationKey(10, 10, 0, 0), AnimationKey(20, 30, 0, 0)}),
                          interpolator));
    EXPECT_EQ(interpolator.GetDuration(), 20);
    EXPECT_EQ(interpolator.GetKeyCount(), 3);
    struct Case {
        int32_t nTime;
        float fX;
    } const arrCases[] = {
        {25, 5.0f},       // reduced to 5: halfway between the first two keys
        {20, 0.0f},       // reduced to 0: the first key
        {15, 20.0f},      // halfway between the last two
        {9, 9.0f},        // x = 0.9
        {-1, 7.0f},       // sign bit cleared: 2147483647 mod 20 = 7
    };
    for (const Case& c : arrCases) {
        c_MATRIX m;
        interpolator.Evaluate(c.nTime, m);
        SCOPED_TRACE(c.nTime);
        EXPECT_FLOAT_EQ(Tx(m), c.fX);
        EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);
        EXPECT_FLOAT_EQ(Tx(interpolator.GetCurrent()), Tx(m));
    }
}

TEST_F(CMatrixInterpolatorTest, AFactorNearAKeySnapsToIt)
{
    c_MATRIX_INTERPOLATOR interpolator;
    // Keys 100000 frames apart: one frame after a key is a factor of 0.00001.
    ASSERT_TRUE(LoadChunk(Chunk({AnimationKey(0, 0, 0, 0), AnimationKey(100000, 1000, 0, 0),
                                 AnimationKey(100001, 5000, 0, 0)}),
                          interpolator));
    c_MATRIX m;
    interpolator.Evaluate(1, m);
    EXPECT_EQ(Tx(m), 0.0f);
    interpolator.Evaluate(99999, m);
    EXPECT_EQ(Tx(m), 1000.0f);
}

// Keys further apart than a 32-bit difference holds still interpolate between them.
TEST_F(CMatrixInterpolatorTest, KeysFurtherApartThanAWordHoldsInterpolate)
{
    c_MATRIX_INTERPOLATOR interpolator;
    ASSERT_TRUE(LoadChunk(Chunk({AnimationKey(-2000000000, 0, 0, 0), AnimationKey(2000000000, 4000, 0, 0)}),
                          interpolator));
    c_MATRIX m;
    interpolator.Evaluate(0, m);
    EXPECT_FLOAT_EQ(Tx(m), 2000.0f);
}

TEST_F(CMatrixInterpolatorTest, RepeatedTimesAnswerTheSameThroughTheCache)
{
    c_MATRIX_INTERPOLATOR interpolator;
    ASSERT_TRUE(LoadChunk(Chunk({AnimationKey(0, 0, 0, 0), AnimationKey(10, 10, 0, 0), AnimationKey(20, 0, 0, 0)}),
                          interpolator));
    // Six distinct times overflow the four entries; going back over them mixes hits, evictions and the
    // end keys, which never enter the cache.
    const int32_t arrTimes[] = {1, 2, 3, 4, 5, 0, 12, 5, 4, 1, 20, 3, 2, 12};
    for (int32_t t : arrTimes) {
        c_MATRIX m;
        interpolator.Evaluate(t, m);
        const int32_t r = t % 20;
        EXPECT_FLOAT_EQ(Tx(m), r <= 10 ? float(r) : float(20 - r)) << t;
    }
}

TEST_F(CMatrixInterpolatorTest, VersionZeroDropsTheFourthColumn)
{
    SAnimationKeyDesc key0 = AnimationKey(0, 1, 2, 3, 0.5f);
    SAnimationKeyDesc key1 = AnimationKey(10, 4, 5, 6, 1.0f);
    SAnimationChunkDesc v1 = Chunk({key0, key1}, 1);
    for (SAnimationKeyDesc* pKey : {&key0, &key1}) {
        for (int nRow = 0; nRow < 4; ++nRow)
            pKey->arrMatrix[nRow * 4 + 3] = nRow == 3 ? 2.0f : 0.5f;
    }
    SAnimationChunkDesc v0 = Chunk({key0, key1}, 0);
    c_MATRIX_INTERPOLATOR a, b;
    ASSERT_TRUE(LoadChunk(v1, a));
    ASSERT_TRUE(LoadChunk(v0, b));
    EXPECT_EQ(b.GetVersion(), 0);
    for (int32_t t : {0, 3, 7}) {
        c_MATRIX ma, mb;
        a.Evaluate(t, ma);
        b.Evaluate(t, mb);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(ma.m[i / 4][i % 4], mb.m[i / 4][i % 4]) << t << " " << i;
        EXPECT_EQ(mb.m[0][3], 0.0f);
        EXPECT_EQ(mb.m[3][3], 1.0f);
    }
}

TEST_F(CMatrixInterpolatorTest, ZeroDurationAndRefusedChunksYieldTheIdentity)
{
    struct Case {
        const char* szName;
        SAnimationChunkDesc chunk;
        bool bLoads;
    };
    SAnimationChunkDesc allAtZero = Chunk({AnimationKey(0, 5, 5, 5), AnimationKey(0, 9, 9, 9)});
    SAnimationChunkDesc noFrames = Chunk({AnimationKey(0, 5, 5, 5)});
    noFrames.nDeclaredFrames = 0;
    SAnimationChunkDesc negative = noFrames;
    negative.nDeclaredFrames = -3;
    SAnimationChunkDesc shortData = Chunk({AnimationKey(0, 5, 5, 5), AnimationKey(10, 9, 9, 9)});
    shortData.nDataBytes = 60;
    SAnimationChunkDesc hugeCount = shortData;
    hugeCount.nDeclaredFrames = 0x7FFFFFFF;
    const Case arrCases[] = {
        {"all keys at time 0", allAtZero, true},
        {"no frames", noFrames, false},
        {"negative frames", negative, false},
        {"data shorter than the frames", shortData, false},
        {"a count no data can hold", hugeCount, false},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        CErrorCapture errors;
        c_MATRIX_INTERPOLATOR interpolator;
        EXPECT_EQ(LoadChunk(c.chunk, interpolator), c.bLoads);
        EXPECT_EQ(errors.Count() > 0, !c.bLoads);
        EXPECT_EQ(interpolator.GetDuration(), 0);
        for (int32_t t : {0, 5, 13}) {
            c_MATRIX m;
            interpolator.Evaluate(t, m);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(m.m[i / 4][i % 4], (i % 5 == 0) ? 1.0f : 0.0f);
        }
    }
}

TEST_F(CMatrixInterpolatorTest, AMissingChunkIsReportedAndLeavesTheReaderInTheNode)
{
    const std::string strPath = m_dir.File("bare.bin");
    {
        c_PARSER_WRITE_BINARY writer(strPath.c_str());
        writer.BeginSection(0);
        writer.PutInt("NumFrames", 3);
        writer.EndSection();
    }
    c_PARSER_READ_BINARY reader(strPath.c_str(), nullptr);
    reader.BeginSection(0);
    CErrorCapture errors;
    c_MATRIX_INTERPOLATOR interpolator;
    EXPECT_FALSE(interpolator.Load(reader));
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_EQ(interpolator.GetKeyCount(), 0);
    int32_t nFrames = 0;
    EXPECT_TRUE(reader.GetInt("NumFrames", &nFrames, 0));
}

}  // namespace

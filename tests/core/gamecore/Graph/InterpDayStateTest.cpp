/*
 * Checks that a day-state key survives storing and restoring, and that sampling a row of keys
 * blends them by time. The stored order differs from the index order, so one test reads the raw
 * bytes before it restores the same stream. The sampling tests build their keys with KeyAt, where
 * one number fills the key apart from its time, so a single compared value shows how two keys were
 * mixed.
 */
#include "gamecore/Graph/InterpDayState.h"

#include "common/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

CInterpDayState KeyAt(float fTime, float fValue)
{
    CInterpDayState key;
    for (float& f : key.m_afValues)
        f = fValue;
    // Written after the fill, which covers this slot too; the other way round the time would be
    // lost.
    key.m_afValues[DAY_STATE_TIME] = fTime;
    return key;
}

TEST(InterpDayState, StoredFormPutsTheCloudColoursLastAndReadsBackIntoIndexOrder)
{
    CInterpDayState key;
    // Each value equals its own index, so a value that lands in the wrong place tells where it
    // came from.
    for (int i = 0; i < DAY_STATE_VALUES; ++i)
        key.m_afValues[i] = float(i);
    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) { EXPECT_TRUE(key.Store(archive)); });
    ASSERT_GE(bytes.Size(), DAY_STATE_STORED_BYTES);
    float afStored[DAY_STATE_VALUES];
    // Taken from the end of the stream, so whatever the archive writes ahead of the values does
    // not shift the positions.
    std::memcpy(afStored, bytes.Data() + bytes.Size() - DAY_STATE_STORED_BYTES, DAY_STATE_STORED_BYTES);
    // Both edges of each moved block are tested: index 13 is stored at 7 and index 41 at 35, six
    // places earlier, while 7 to 12 go to 36 to 41.
    const struct {
        int nPosition;
        float fValue;
    } cases[] = {{0, 0}, {6, 6}, {7, 13}, {35, 41}, {36, 7}, {41, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(afStored[c.nPosition], c.fValue) << "stored position " << c.nPosition;

    CInterpDayState back;
    bytes.Read([&](CSArchive& archive) { EXPECT_TRUE(back.Restore(archive)); });
    for (int i = 0; i < DAY_STATE_VALUES; ++i)
        EXPECT_EQ(back.m_afValues[i], float(i)) << i;
}

TEST(InterpDayState, ShortStreamFailsTheRestore)
{
    CArchiveBytes bytes;
    bytes.Write([](CSArchive& archive) {
        // Ten floats are 40 bytes, less than the 42 positions the stored form has at least.
        for (int i = 0; i < 10; ++i)
            archive.WriteF32(1.0f);
    });
    CInterpDayState key;
    bytes.Read([&](CSArchive& archive) { EXPECT_FALSE(key.Restore(archive)); });
}

TEST(InterpDayState, SamplingBlendsNeighboursAndHoldsTheEnds)
{
    const CInterpDayState keys[] = {KeyAt(64, 0.0f), KeyAt(128, 1.0f), KeyAt(192, 0.5f)};
    // Time 96 is (96 - 64) / 64 = half way from 0 to 1, and 160 is half way from 1 down to 0.5.
    // Times 0 and 250 lie outside the keys and take the nearest one; they do not wrap round the
    // day.
    const struct {
        float fTime;
        float fValue;
    } cases[] = {{0, 0.0f}, {64, 0.0f}, {96, 0.5f}, {128, 1.0f}, {160, 0.75f}, {192, 0.5f}, {250, 0.5f}};
    for (const auto& c : cases) {
        CInterpDayState out;
        SampleDayState(out, keys, 3, c.fTime);
        EXPECT_FLOAT_EQ(out.m_afValues[DAY_STATE_AMBIENT], c.fValue) << c.fTime;
        EXPECT_FLOAT_EQ(out.m_afValues[DAY_STATE_SNOW_DIFFUSE_ALPHA], c.fValue) << c.fTime;
    }
}

TEST(InterpDayState, SingleKeyEveryTimeAndNoKeyZeros)
{
    const CInterpDayState single = KeyAt(100, 0.25f);
    for (float fTime : {0.0f, 100.0f, 255.0f}) {
        CInterpDayState out;
        SampleDayState(out, &single, 1, fTime);
        EXPECT_EQ(out.m_afValues[DAY_STATE_FOG_END], 0.25f) << fTime;
    }
    // Starts at 9 so that zeros can come only from the call, which has to clear the time as well.
    CInterpDayState out = KeyAt(1, 9.0f);
    SampleDayState(out, nullptr, 0, 50.0f);
    for (float f : out.m_afValues)
        EXPECT_EQ(f, 0.0f);
}

TEST(InterpDayState, KeysOfOneTimeGiveTheLaterKey)
{
    // The span between these keys is 64 - 64 = 0, so a plain blend would divide by zero.
    const CInterpDayState keys[] = {KeyAt(64, 0.0f), KeyAt(64, 1.0f)};
    CInterpDayState out;
    SampleDayState(out, keys, 2, 64.0f);
    EXPECT_EQ(out.m_afValues[DAY_STATE_DIFFUSE], 1.0f);
}

} // namespace

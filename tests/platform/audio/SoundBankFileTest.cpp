/*
 * Builds sound banks in memory with CSoundBankWriter and parses the bytes back through
 * ReadSoundBankTables. One full bank is compared field by field, then copies of it are damaged one
 * at a time, and last come whole banks with unusable entries. Every refusal must make the parse
 * return false, and the damage cases also demand a report and an empty cue table.
 */
#include "platform/audio/SoundBankFile.h"

#include "platform/audio/AudioReport.h"
#include "platform/audio/AudioTestSupport.h"
#include "common/PlatformReportCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

bool Parse(const std::vector<uint8_t>& arrBytes, SSoundBankTables& tables)
{
    // The source is gone once this returns, so the tables must stand without it.
    CMemoryDataSource source(arrBytes);
    return ReadSoundBankTables(source, "test.xwb", tables);
}

CSoundBankWriter MakeFullBank()
{
    // The settings come first because the cue's nCategory is an index: Global is 0 and FX is 1.
    CSoundBankWriter writer = MakeTestSettings();
    writer.AddPcmWave(1, TEST_RATE, SynthesizeTone(200.0f, 100, TEST_RATE));
    SSoundBankCue cue;
    cue.strName = "step";
    cue.nCategory = 1;
    cue.fVolume = 0.75f;
    cue.fMinDistance = 512;
    cue.fMaxDistance = 1600;
    // The last two numbers are nWave and nWeight. {2, 5, 1} names wave 5 although this bank stores
    // a single wave, and the bank must still parse.
    cue.arrVariations = {{0, 0, 3}, {2, 5, 1}};
    writer.AddCue(cue);
    return writer;
}

TEST(SoundBankFileTest, ReadsWhatTheWriterWrote)
{
    SSoundBankTables tables;
    ASSERT_TRUE(Parse(MakeFullBank().Build(), tables));
    ASSERT_EQ(tables.arrCategories.size(), 2u);
    EXPECT_EQ(tables.arrCategories[1].strName, "FX");
    ASSERT_EQ(tables.arrVariables.size(), 1u);
    EXPECT_FLOAT_EQ(tables.arrVariables[0].fMax, 1000.0f);
    ASSERT_EQ(tables.arrCues.size(), 1u);
    EXPECT_EQ(tables.arrCues[0].strName, "STEP");
    EXPECT_FLOAT_EQ(tables.arrCues[0].fMaxDistance, 1600.0f);
    ASSERT_EQ(tables.arrCues[0].arrVariations.size(), 2u);
    EXPECT_EQ(tables.arrCues[0].arrVariations[1].nWave, 5);
    EXPECT_EQ(tables.arrCues[0].arrVariations[0].nWeight, 3);
    ASSERT_EQ(tables.arrWaves.size(), 1u);
    // 100 ms at 22050 Hz is 2205 mono frames, which is TEST_RATE / 10.
    EXPECT_EQ(tables.arrWaves[0].nFrames, uint32_t(TEST_RATE / 10));
}

TEST(SoundBankFileTest, RefusesDamagedFilesWithAReport)
{
    const std::vector<uint8_t> arrGood = MakeFullBank().Build();
    struct SCase {
        const char* szWhat;
        size_t nOffset;  // byte to change (SIZE_MAX: cut the file to nValue bytes)
        uint32_t nValue;
    };
    const SCase aCases[] = {
        {"bad magic", 0, 'X'},
        {"unknown version", 4, 9},
        {"too many sections", 8, 200},
        {"section past the end", 16, 0xFF},
        {"cut inside the tables", SIZE_MAX, 40},
        {"cut inside the wave data", SIZE_MAX, uint32_t(arrGood.size() - 10)},
        {"empty file", SIZE_MAX, 0},
    };
    for (const SCase& c : aCases) {
        CPlatformReportCapture reports(AudioReportHook());
        // A fresh copy for each case, so the damages do not add up.
        std::vector<uint8_t> arrBad = arrGood;
        if (c.nOffset == SIZE_MAX)
            arrBad.resize(c.nValue);
        else
            arrBad[c.nOffset] = uint8_t(c.nValue);
        SSoundBankTables tables;
        EXPECT_FALSE(Parse(arrBad, tables)) << c.szWhat;
        EXPECT_NE(reports.Count(), 0u) << c.szWhat;
        // Even the cut of the last 10 bytes, far behind the file's start, must leave no cues.
        EXPECT_TRUE(tables.arrCues.empty()) << c.szWhat;
    }
}

TEST(SoundBankFileTest, RefusesOutOfRangeEntries)
{
    CPlatformReportCapture reports(AudioReportHook());
    SSoundBankWave wave;
    wave.nChannels = 6;
    CSoundBankWriter channels;
    channels.AddRawWave(wave, std::vector<uint8_t>(16));
    SSoundBankTables tables;
    EXPECT_FALSE(Parse(channels.Build(), tables));

    CSoundBankWriter frames;
    // Back to one channel, so the refusal below cannot come from the channel count.
    wave.nChannels = 1;
    wave.nFrames = 1000; // 2000 bytes claimed, 16 stored
    frames.AddRawWave(wave, std::vector<uint8_t>(16));
    EXPECT_FALSE(Parse(frames.Build(), tables));

    CSoundBankWriter variations;
    SSoundBankCue cue;
    // The cue gets a name but no variations, which is enough for the bank to be refused.
    cue.strName = "EMPTY";
    variations.AddCue(cue);
    EXPECT_FALSE(Parse(variations.Build(), tables));
}

} // namespace

#include "platform/audio/WaveDecoder.h"

#include "AudioTestSupport.h"
#include "common/PlatformReportCapture.h"
#include "platform/audio/AudioReport.h"

#include <gtest/gtest.h>

namespace {

// Decodes the whole wave; the frames it gave, -1 once it failed.
int64_t DecodeAll(CWaveDecoder& decoder)
{
    std::vector<int16_t> arrSamples(1024);
    int64_t nTotal = 0;
    for (;;) {
        const int nGot = decoder.Read(arrSamples.data(), 1024);
        if (nGot < 0)
            return -1;
        if (nGot == 0)
            return nTotal;
        nTotal += nGot;
    }
}

// A Vorbis wave that is cut or whose later pages are damaged decodes short (libogg drops pages that
// fail their checksum without an error); that must be reported, not played as a shorter or silent sound.
// The table entry a bank gives a Vorbis stream (its length as the stream declares it).
SSoundBankWave VorbisEntry(const std::vector<uint8_t>& arrOgg)
{
    CSoundBankWriter writer;
    writer.AddVorbisWave(arrOgg);
    CMemoryDataSource source(writer.Build());
    SSoundBankTables tables;
    EXPECT_TRUE(ReadSoundBankTables(source, "waves", tables));
    SSoundBankWave wave = tables.arrWaves.empty() ? SSoundBankWave() : tables.arrWaves[0];
    // Placed anew by the bank that takes it.
    wave.nDataOffset = wave.nDataSize = 0;
    return wave;
}

// A Vorbis wave that is cut or whose later pages are damaged decodes short (libogg drops pages that
// fail their checksum without an error); that must be reported, not played as a shorter or silent sound.
TEST(WaveDecoder, VorbisWaveThatEndsShortOfItsLengthIsReported)
{
    const std::vector<uint8_t> arrOgg = EncodeVorbis(SynthesizeTone(440.0f, 1000, TEST_RATE), 1, TEST_RATE);
    const SSoundBankWave entry = VorbisEntry(arrOgg);
    ASSERT_GT(entry.nFrames, uint32_t(TEST_RATE / 2));
    std::vector<uint8_t> arrTorn = arrOgg;
    for (size_t i = arrTorn.size() * 2 / 3; i < arrTorn.size(); i += 7)
        arrTorn[i] ^= 0x5A;
    const struct {
        const char* szCase;
        std::vector<uint8_t> arrData;
        bool bDamaged;
    } arrCases[] = {{"whole", arrOgg, false}, {"torn", arrTorn, true}, {"cut", {arrOgg.begin(), arrOgg.begin() + long(arrOgg.size() / 2)}, true}};
    for (const auto& c : arrCases) {
        CPlatformReportCapture reports(AudioReportHook());
        CSoundBankWriter writer;
        writer.AddRawWave(entry, c.arrData);
        CMemoryDataSource source(writer.Build());
        SSoundBankTables tables;
        ASSERT_TRUE(ReadSoundBankTables(source, "waves", tables)) << c.szCase;
        CWaveDecoder decoder;
        const bool bOpened = decoder.Open(&source, tables.arrWaves.at(0));
        ASSERT_TRUE(bOpened || c.bDamaged) << c.szCase;
        const int64_t nFrames = bOpened ? DecodeAll(decoder) : -1;
        if (c.bDamaged) {
            // Refused at the start or ended early: either way said.
            EXPECT_LT(nFrames, int64_t(entry.nFrames)) << c.szCase;
            EXPECT_EQ(reports.Count(), 1u) << c.szCase;
        } else {
            EXPECT_EQ(nFrames, int64_t(entry.nFrames));
            EXPECT_EQ(reports.Count(), 0u) << reports.Reports().at(0);
            // A rewound wave plays its full length again without a report.
            ASSERT_TRUE(decoder.Rewind());
            EXPECT_EQ(DecodeAll(decoder), int64_t(entry.nFrames));
            EXPECT_EQ(reports.Count(), 0u);
        }
    }
}

} // namespace

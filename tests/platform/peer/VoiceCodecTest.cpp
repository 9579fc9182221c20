// Opus voice frames: a generated tone survives encoding and decoding at its own pitch, a lost frame is
// concealed, and a damaged frame is reported and gives silence.
#include "common/PlatformReportCapture.h"
#include "common/ToneSignal.h"
#include "platform/peer/PeerReport.h"
#include "platform/peer/VoiceCodec.h"

#include <gtest/gtest.h>

TEST(VoiceCodec, AToneComesBackAtItsPitchAndALostFrameIsConcealed)
{
    CVoiceEncoder encoder;
    CVoiceDecoder decoder;
    ASSERT_TRUE(encoder.Init(16000));
    ASSERT_TRUE(decoder.Init());
    constexpr int FRAMES = 50;
    const std::vector<int16_t> arrTone = MakeTone(440, VOICE_SAMPLE_RATE, FRAMES * VOICE_FRAME_SAMPLES);
    std::vector<int16_t> arrOut;
    for (int f = 0; f < FRAMES; ++f) {
        const std::vector<uint8_t> arrPacket = encoder.Encode(arrTone.data() + f * VOICE_FRAME_SAMPLES);
        ASSERT_FALSE(arrPacket.empty());
        EXPECT_LT(arrPacket.size(), size_t(VOICE_FRAME_SAMPLES)); // compressed
        int16_t arrFrame[VOICE_FRAME_SAMPLES];
        // Frame 30 is lost on the way.
        ASSERT_TRUE(f == 30 ? decoder.Decode(nullptr, 0, arrFrame) : decoder.Decode(arrPacket.data(), arrPacket.size(), arrFrame));
        arrOut.insert(arrOut.end(), arrFrame, arrFrame + VOICE_FRAME_SAMPLES);
    }
    // Past the codec's start-up, the tone dominates its neighbours by far.
    const std::vector<int16_t> arrSettled(arrOut.begin() + 10 * VOICE_FRAME_SAMPLES, arrOut.end());
    const double dTone = PowerAt(arrSettled, 440, VOICE_SAMPLE_RATE);
    EXPECT_GT(dTone, 100 * PowerAt(arrSettled, 1000, VOICE_SAMPLE_RATE));
    EXPECT_GT(dTone, 100 * PowerAt(arrSettled, 200, VOICE_SAMPLE_RATE));
    EXPECT_GT(dTone, 0.25 * PowerAt(std::vector<int16_t>(arrTone.begin() + 10 * VOICE_FRAME_SAMPLES, arrTone.end()), 440, VOICE_SAMPLE_RATE));
}

TEST(VoiceCodec, ADamagedFrameIsReportedAndGivesSilence)
{
    CVoiceDecoder decoder;
    ASSERT_TRUE(decoder.Init());
    CPlatformReportCapture reports(PeerReportHook());
    int16_t arrFrame[VOICE_FRAME_SAMPLES];
    std::fill(std::begin(arrFrame), std::end(arrFrame), int16_t(1234));
    // A code-3 frame header that claims more frames than its one byte can hold, and an oversized frame.
    const uint8_t arrDamaged[] = {0xFF};
    const std::vector<uint8_t> arrHuge(MAX_VOICE_PACKET + 1, 0x11);
    EXPECT_FALSE(decoder.Decode(arrDamaged, sizeof(arrDamaged), arrFrame));
    EXPECT_EQ(arrFrame[0], 0);
    EXPECT_FALSE(decoder.Decode(arrHuge.data(), arrHuge.size(), arrFrame));
    EXPECT_EQ(reports.Count(), 2u);
}

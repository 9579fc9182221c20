#include "platform/audio/AudioCaptureDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

uint32_t s_nNow = 0;
uint32_t Now()
{
    return s_nNow;
}

TEST(AudioCaptureDeviceTest, NullCaptureDeliversSilenceAtItsRateUpToItsBuffer)
{
    SWaveFormat format;
    format.nChannels = 2;
    format.nSampleRate = 22050;
    format.nBitsPerSample = 16;
    CAudioCaptureDevice device;
    ASSERT_TRUE(device.Open("null", format, 4410, Now));
    EXPECT_TRUE(device.IsNullCapture());
    EXPECT_EQ(device.GetAvailableFrames(), 0);
    ASSERT_TRUE(device.Start());
    s_nNow += 100;
    EXPECT_EQ(device.GetAvailableFrames(), 2205);
    std::vector<int16_t> arrSamples(4410 * 2, 7);
    EXPECT_EQ(device.Read(arrSamples.data(), 1000), 1000);
    EXPECT_EQ(arrSamples[0], 0);
    EXPECT_EQ(arrSamples[1999], 0);
    EXPECT_EQ(arrSamples[2000], 7);
    // A long wait keeps no more than the buffer; what came before a stop stays readable.
    s_nNow += 5000;
    ASSERT_TRUE(device.Stop());
    EXPECT_EQ(device.GetAvailableFrames(), 4410);
    s_nNow += 1000;
    EXPECT_EQ(device.GetAvailableFrames(), 4410);
}

// The tone capture stands in for a microphone: a 440 Hz tone at a quarter of full scale on every channel,
// its phase running on from one read to the next.
TEST(AudioCaptureDeviceTest, ToneCaptureDeliversASteadyToneAtItsRate)
{
    SWaveFormat format;
    format.nChannels = 2;
    format.nSampleRate = 8000;
    format.nBitsPerSample = 16;
    CAudioCaptureDevice device;
    ASSERT_TRUE(device.Open("tone", format, 8000, Now));
    EXPECT_TRUE(device.IsToneCapture());
    ASSERT_TRUE(device.Start());
    s_nNow += 1000;
    std::vector<int16_t> arrSamples(8000 * 2);
    ASSERT_EQ(device.Read(arrSamples.data(), 4000), 4000);
    ASSERT_EQ(device.Read(arrSamples.data() + 8000, 4000), 4000);
    int nPeak = 0, nRisingZeros = 0;
    for (size_t i = 0; i + 2 < arrSamples.size(); i += 2) {
        EXPECT_EQ(arrSamples[i], arrSamples[i + 1]);
        nPeak = std::max(nPeak, int(arrSamples[i]));
        nRisingZeros += arrSamples[i] < 0 && arrSamples[i + 2] >= 0;
    }
    EXPECT_NEAR(nPeak, 32767 / 4, 2);
    // 440 periods in the second, over both reads.
    EXPECT_NEAR(nRisingZeros, 440, 1);
}

TEST(AudioCaptureDeviceTest, FormatsItCannotRecordAreRefused)
{
    CAudioCaptureDevice device;
    SWaveFormat format;
    format.nBitsPerSample = 24;
    EXPECT_FALSE(device.Open("null", format, 1024, Now));
    format.nBitsPerSample = 16;
    format.nChannels = 3;
    EXPECT_FALSE(device.Open("null", format, 1024, Now));
    format.nChannels = 2;
    EXPECT_FALSE(device.Open("null", format, 0, Now));
    EXPECT_FALSE(device.Start());
    EXPECT_EQ(device.Read(nullptr, 10), 0);
}

} // namespace

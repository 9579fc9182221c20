#pragma once
// Voice frames compressed with Opus: 16 kHz mono, 20 ms (320 samples of 16 bits) per frame, tuned for
// speech. One encoder per speaker, one decoder per remote speaker (a decoder keeps the state of one
// stream, and a lost frame is concealed from it).
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int VOICE_SAMPLE_RATE = 16000;
constexpr int VOICE_FRAME_SAMPLES = 320;
// Largest encoded frame the codec is asked for (speech at the bit rates used here stays far below).
constexpr int MAX_VOICE_PACKET = 400;

struct OpusEncoder;
struct OpusDecoder;

class CVoiceEncoder {
public:
    // False when the codec refuses the settings.
    bool Init(int nBitsPerSecond);
    ~CVoiceEncoder();
    // One frame of VOICE_FRAME_SAMPLES samples; empty when encoding failed (reported).
    std::vector<uint8_t> Encode(const int16_t* pFrame);

private:
    OpusEncoder* m_pEncoder = nullptr;
};

class CVoiceDecoder {
public:
    bool Init();
    ~CVoiceDecoder();
    // One received frame into VOICE_FRAME_SAMPLES samples; a null or empty frame stands for a lost one
    // and is concealed. False when the frame is damaged (reported; the output is silence).
    bool Decode(const uint8_t* pFrame, size_t nLength, int16_t* pSamples);

private:
    OpusDecoder* m_pDecoder = nullptr;
};

#pragma once
// A source fed with blocks of 16-bit mono samples as they arrive (voice chat): each block is queued on
// an OpenAL source of the output the audio engine opened, played in the order given, and its buffer
// reused once played. The source restarts when it ran dry and new samples come. At most
// AUDIO_STREAM_MAX_BLOCKS wait to play: a block beyond that is dropped, so a stalled output does not
// grow the delay without bound.
//
// Threads: like the engine, not locked; the caller holds its lock around every call.
#include <cstdint>
#include <vector>

constexpr int AUDIO_STREAM_MAX_BLOCKS = 32;

class CAudioStream {
public:
    CAudioStream() = default;
    ~CAudioStream();
    CAudioStream(const CAudioStream&) = delete;
    CAudioStream& operator=(const CAudioStream&) = delete;

    // A source at the listener for samples at nSampleRate; false (reported) when the engine's output
    // is not open or has no source left.
    bool Open(int nSampleRate);
    void Close();
    bool IsOpen() const { return m_nSource != 0; }
    // Queues one block and starts the source when it is not playing; false when dropped.
    bool Queue(const int16_t* pSamples, int nSamples);
    // 0..1.
    void SetGain(float fGain);
    // Blocks queued and not yet played.
    int GetPendingBlocks() const;

private:
    void ReclaimPlayed();

    unsigned m_nSource = 0;
    int m_nSampleRate = 0;
    std::vector<unsigned> m_arrFreeBuffers;
    std::vector<unsigned> m_arrAllBuffers;
};

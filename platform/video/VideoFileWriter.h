#pragma once
// Writes an AVI video file of uncompressed 24-bit frames through the video module's encoder
// (VideoCodec.h): the screen capture's film. Frames come as bottom-up rows of blue, green, red
// bytes, each row padded to a stride, as the capture composes them; every frame is a key frame. A file
// that cannot be created or written is reported through the video layer's report hook. One owner
// thread.
#include <cstdint>
#include <memory>

class CVideoFileWriter {
public:
    CVideoFileWriter();
    ~CVideoFileWriter();
    CVideoFileWriter(const CVideoFileWriter&) = delete;
    CVideoFileWriter& operator=(const CVideoFileWriter&) = delete;

    // Creates szPath (a host path) for frames of nWidth × nHeight at nFrameRate per second; false
    // (reported) when it cannot.
    bool Open(const char* szPath, int nWidth, int nHeight, int nFrameRate);
    // Appends one frame of nHeight rows of nStride bytes, the bottom row first; false (reported) when
    // the write failed.
    bool WriteFrame(const uint8_t* pBottomUpRows, int nStride);
    // Finishes the file (its index) and closes it; false when finishing failed. Safe when not open.
    bool Close();
    bool IsOpen() const { return m_pState != nullptr; }
    int GetFramesWritten() const { return m_nFrames; }

private:
    struct SState;

    std::unique_ptr<SState> m_pState;
    int m_nFrames = 0;
};

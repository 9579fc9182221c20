#pragma once
// Where a decoded video frame goes: a texture of the device layer, or (tests, tools) a plain pixel
// buffer. The video layer does not know the device; the device layer implements this for its
// textures. A target is locked for one copy and unlocked after it, on the thread that copies.
#include <cstdint>
#include <vector>

enum class EVideoPixelFormat {
    X8R8G8B8, // 32-bit words, blue in the low byte
    R5G6B5,   // 16-bit words
    Other,    // anything else: nothing is written
};

// A locked target: its size, layout and first row (the top row of the picture).
struct SVideoTargetLock {
    uint8_t* pPixels = nullptr;
    int nPitch = 0;
    int nWidth = 0;
    int nHeight = 0;
    EVideoPixelFormat eFormat = EVideoPixelFormat::Other;
};

class IVideoFrameTarget {
public:
    virtual ~IVideoFrameTarget() = default;
    // Locks the pixels; false when they cannot be locked (nothing is then written).
    virtual bool Lock(SVideoTargetLock& lockOut) = 0;
    virtual void Unlock() = 0;
};

// A plain pixel buffer in memory.
class CVideoPixelBuffer : public IVideoFrameTarget {
public:
    CVideoPixelBuffer(int nWidth, int nHeight, EVideoPixelFormat eFormat);
    bool Lock(SVideoTargetLock& lockOut) override;
    void Unlock() override {}
    // The 32-bit word (X8R8G8B8) or 16-bit word (R5G6B5) of a pixel.
    uint32_t GetPixel(int x, int y) const;
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

private:
    int m_nWidth;
    int m_nHeight;
    EVideoPixelFormat m_eFormat;
    int m_nPitch;
    std::vector<uint8_t> m_arrPixels;
};

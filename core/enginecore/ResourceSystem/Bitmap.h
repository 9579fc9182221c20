#pragma once
#include <cstdint>

// A picture placed at a screen position (the splash picture of start-up). It owns a 32-bit pixel array in
// the image readers' layout; drawing it into a window is the window layer's job.
class CSBitmap {
public:
    CSBitmap() = default;
    virtual ~CSBitmap();
    CSBitmap(const CSBitmap&) = delete;
    CSBitmap& operator=(const CSBitmap&) = delete;

    // Takes ownership of a MemAlloc pixel block (freeing the one held); position back to 0, 0. Null
    // pixels just release the held picture.
    void Attach(uint32_t* pPixels, int nWidth, int nHeight);
    // Gives the pixel block back to the caller, leaving the bitmap empty.
    uint32_t* Detach();

    bool IsEmpty() const { return m_pPixels == nullptr; }
    const uint32_t* GetPixels() const { return m_pPixels; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetX() const { return m_nX; }
    int GetY() const { return m_nY; }
    void SetPosition(int nX, int nY);

private:
    uint32_t* m_pPixels = nullptr;
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

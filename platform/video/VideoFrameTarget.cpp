/*
 * Keeps a picture in a zero-filled byte vector with no padding between rows; Lock hands out a
 * pointer into that vector, and GetPixel reads the words back.
 */
#include "platform/io/LittleEndian.h"
#include "platform/video/VideoFrameTarget.h"

#include <cstring>

namespace {
int BytesPerPixel(EVideoPixelFormat eFormat)
{
    return eFormat == EVideoPixelFormat::R5G6B5 ? 2 : 4;
}
} // namespace

// m_arrPixels is sized from m_nPitch, so m_nPitch must stay declared before it.
CVideoPixelBuffer::CVideoPixelBuffer(int nWidth, int nHeight, EVideoPixelFormat eFormat)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_eFormat(eFormat), m_nPitch(nWidth * BytesPerPixel(eFormat)),
      m_arrPixels(size_t(m_nPitch) * size_t(nHeight), 0)
{
}

bool CVideoPixelBuffer::Lock(SVideoTargetLock& lockOut)
{
    lockOut.pPixels = m_arrPixels.data();
    lockOut.nPitch = m_nPitch;
    lockOut.nWidth = m_nWidth;
    lockOut.nHeight = m_nHeight;
    lockOut.eFormat = m_eFormat;
    return true;
}

uint32_t CVideoPixelBuffer::GetPixel(int x, int y) const
{
    // In an R5G6B5 buffer 10 pixels wide, pixel (3, 2) is at byte 2 * 20 + 3 * 2 = 46.
    const uint8_t* p = m_arrPixels.data() + size_t(y) * size_t(m_nPitch) + size_t(x) * size_t(BytesPerPixel(m_eFormat));
    if (m_eFormat == EVideoPixelFormat::R5G6B5)
        return LoadLE16(p);
    uint32_t nWord;
    std::memcpy(&nWord, p, 4);
    return nWord;
}

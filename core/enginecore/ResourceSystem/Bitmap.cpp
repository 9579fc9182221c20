/*
 * Manages the lifetime of one pixel block, with Attach doing the releasing and resetting for the
 * other methods.
 */
#include "enginecore/ResourceSystem/Bitmap.h"

#include "enginecore/Misc/MemAlloc.h"

CSBitmap::~CSBitmap()
{
    Attach(nullptr, 0, 0);
}

void CSBitmap::Attach(uint32_t* pPixels, int nWidth, int nHeight)
{
    if (m_pPixels != nullptr && m_pPixels != pPixels)
        ThreadFree(m_pPixels);
    m_pPixels = pPixels;
    m_nX = 0;
    m_nY = 0;
    m_nWidth = pPixels ? nWidth : 0;
    m_nHeight = pPixels ? nHeight : 0;
}

uint32_t* CSBitmap::Detach()
{
    uint32_t* pPixels = m_pPixels;
    // Cleared first, so that Attach resets the fields without freeing the block being handed over.
    m_pPixels = nullptr;
    Attach(nullptr, 0, 0);
    return pPixels;
}

void CSBitmap::SetPosition(int nX, int nY)
{
    m_nX = nX;
    m_nY = nY;
}

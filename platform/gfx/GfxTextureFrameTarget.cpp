/*
 * Locks level 0 of a texture and describes its memory, pitch, size and format to the caller, who
 * pairs each successful Lock with an Unlock.
 */
#include "platform/gfx/GfxTextureFrameTarget.h"

namespace {
EVideoPixelFormat VideoFormatOf(uint32_t nFormat)
{
    switch (nFormat) {
    case GFXFMT_X8R8G8B8:
        return EVideoPixelFormat::X8R8G8B8;
    case GFXFMT_R5G6B5:
        return EVideoPixelFormat::R5G6B5;
    default:
        return EVideoPixelFormat::Other;
    }
}
} // namespace

bool CGfxTextureFrameTarget::Lock(SVideoTargetLock& lockOut)
{
    const CGfxSurface* pLevel = m_texture.Level(0);
    SGfxLockedRect locked;
    // On either failure lockOut is left untouched, so its fields mean nothing unless Lock returned
    // true.
    if (!pLevel || m_texture.LockRect(0, locked, nullptr, 0) != GFX_OK)
        return false;
    const SGfxSurfaceDesc& desc = pLevel->GetDesc();
    lockOut.pPixels = static_cast<uint8_t*>(locked.pBits);
    lockOut.nPitch = locked.nPitch;
    lockOut.nWidth = int(desc.nWidth);
    lockOut.nHeight = int(desc.nHeight);
    lockOut.eFormat = VideoFormatOf(desc.nFormat);
    return true;
}

void CGfxTextureFrameTarget::Unlock()
{
    // Must name the level that Lock took.
    m_texture.UnlockRect(0);
}

/*
 * The rendered preview is read back into m_pPreviewCopy, changed there if a halo or tint is
 * wanted, and copied row by row into the button's texture. Postprocess runs these steps: it moves
 * the locked copy into a packed buffer, lets ApplyPreviewHalo work on that, writes it back and
 * hands over to CopySurfacePixels. That function locks both surfaces itself, so the copy has to be
 * unlocked before it is called.
 */
#include "3dengineex/Renderer/PreviewPostprocess.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int PREVIEW_N = PREVIEW_SIZE;

// Positions outside the picture count as uncovered, which lets BuildCoverageMask ask for all four
// neighbours of a border pixel without tests of its own.
bool Covered(const uint32_t* pPixels, int x, int y)
{
    return x >= 0 && x < PREVIEW_N && y >= 0 && y < PREVIEW_N && (pPixels[y * PREVIEW_N + x] >> 24) != 0;
}

// 255 where the pixel or one of its four direct neighbours is covered: the silhouette grown by one.
void BuildCoverageMask(const uint32_t* pPixels, uint8_t* pMask)
{
    for (int y = 0; y < PREVIEW_N; ++y) {
        for (int x = 0; x < PREVIEW_N; ++x) {
            const bool bNear = Covered(pPixels, x, y) || Covered(pPixels, x - 1, y) || Covered(pPixels, x + 1, y) ||
                               Covered(pPixels, x, y - 1) || Covered(pPixels, x, y + 1);
            pMask[y * PREVIEW_N + x] = bNear ? 255 : 0;
        }
    }
}

// Each value becomes the mean of its neighbours inside the picture (8, 5 on an edge, 3 in a corner),
// rounded down; the value itself does not count.
void BlurMask(const uint8_t* pFrom, uint8_t* pTo)
{
    // The two masks must not overlap: each result needs the old values of neighbours that have
    // already been written to pTo.
    for (int y = 0; y < PREVIEW_N; ++y) {
        for (int x = 0; x < PREVIEW_N; ++x) {
            int nSum = 0, nCount = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx || dy) && nx >= 0 && nx < PREVIEW_N && ny >= 0 && ny < PREVIEW_N) {
                        nSum += pFrom[ny * PREVIEW_N + nx];
                        ++nCount;
                    }
                }
            }
            // Even a corner has 3 neighbours, so the divisor is never 0. With three of eight
            // neighbours at 255 the result is 765 / 8 = 95.
            pTo[y * PREVIEW_N + x] = uint8_t(nSum / nCount);
        }
    }
}

// White gives 177 + 75 + 24 = 276, limited to 255. The tint then scales that grey per channel with
// a shift by 8, so a tint channel of 255 yields 254 at most. The pixel's own alpha is dropped and
// the result is opaque.
uint32_t TintedGrey(uint32_t nPixel, uint32_t nTint)
{
    const uint32_t r = (nPixel >> 16) & 0xFF, g = (nPixel >> 8) & 0xFF, b = nPixel & 0xFF;
    // The weights add up to more than 256, so light colours reach the limit.
    const uint32_t u = std::min<uint32_t>(255, (g * 178 >> 8) + (r * 76 >> 8) + (b * 25 >> 8));
    const uint32_t tr = (nTint >> 16) & 0xFF, tg = (nTint >> 8) & 0xFF, tb = nTint & 0xFF;
    return 0xFF000000u | (u * tr >> 8) << 16 | (u * tg >> 8) << 8 | (u * tb >> 8);
}

// The 64 rows of 256 bytes between a locked surface (at its pitch) and a packed buffer.
void CopyRows(uint32_t* pPacked, const SGfxLockedRect& locked, bool bIntoSurface)
{
    // The surface's pitch may be larger than the 256 bytes of a row, so the rows cannot be moved
    // as one block.
    for (int y = 0; y < PREVIEW_N; ++y) {
        uint8_t* pRow = static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch;
        if (bIntoSurface)
            std::memcpy(pRow, pPacked + y * PREVIEW_N, PREVIEW_N * 4);
        else
            std::memcpy(pPacked + y * PREVIEW_N, pRow, PREVIEW_N * 4);
    }
}

} // namespace

void ApplyPreviewHalo(uint32_t* pPixels, uint32_t nHaloColour, int nBlurPasses, uint32_t nTint)
{
    // One allocation holds both masks, and the blur passes alternate between its halves.
    std::vector<uint8_t> arrMasks(size_t(2 * PREVIEW_N * PREVIEW_N));
    uint8_t* pMask = arrMasks.data();
    uint8_t* pSpare = pMask + PREVIEW_N * PREVIEW_N;
    BuildCoverageMask(pPixels, pMask);
    for (int nPass = 0; nPass < nBlurPasses; ++nPass) {
        BlurMask(pMask, pSpare);
        // After the swap pMask is the newest result whatever the number of passes. With none it
        // stays the grown silhouette, a hard ring one pixel wide.
        std::swap(pMask, pSpare);
    }
    const uint32_t nHalo = nHaloColour & 0xFFFFFF;
    for (int i = 0; i < PREVIEW_N * PREVIEW_N; ++i) {
        // The picture's own alpha decides here, not the mask, so the blur never eats into the
        // model. Far from the model the mask is 0 and the pixel stays fully transparent, though
        // its colour bits still become the halo colour.
        if ((pPixels[i] >> 24) == 0)
            pPixels[i] = uint32_t(pMask[i]) << 24 | nHalo;
        else if (nTint != PREVIEW_NO_TINT)
            pPixels[i] = TintedGrey(pPixels[i], nTint);
    }
}

bool CopySurfacePixels(CGfxSurface* pDestination, CGfxSurface* pSource)
{
    if (!pDestination || !pSource) {
        REPORT_ERROR(nullptr);
        return false;
    }
    SGfxLockedRect source, destination;
    if (pSource->LockRect(source, nullptr, 0) != GFX_OK) {
        REPORT_ERROR(nullptr);
        return false;
    }
    if (pDestination->LockRect(destination, nullptr, 0) != GFX_OK) {
        REPORT_ERROR(nullptr);
        // The source is already locked at this point and has to be released before leaving.
        pSource->UnlockRect();
        return false;
    }
    // Rows of width x 4 bytes fit only two A8R8G8B8 surfaces, the source at least as large.
    const SGfxSurfaceDesc& to = pDestination->GetDesc();
    const SGfxSurfaceDesc& from = pSource->GetDesc();
    // The descriptions are compared while both surfaces are locked, so a mismatch must not return
    // early: both unlocks below have to run in either case.
    const bool bFits = to.nFormat == GFXFMT_A8R8G8B8 && from.nFormat == GFXFMT_A8R8G8B8 &&
                       from.nWidth >= to.nWidth && from.nHeight >= to.nHeight;
    if (!bFits) {
        REPORT_ERROR(nullptr);
    } else {
        // The destination's size sets the extent. A 64 x 64 destination takes the top left quarter
        // of a 128 x 128 source, without scaling.
        for (uint32_t y = 0; y < to.nHeight; ++y)
            std::memcpy(static_cast<uint8_t*>(destination.pBits) + size_t(y) * destination.nPitch,
                        static_cast<const uint8_t*>(source.pBits) + size_t(y) * source.nPitch, size_t(to.nWidth) * 4);
    }
    pSource->UnlockRect();
    pDestination->UnlockRect();
    return bFits;
}

void c_RENDERER::Postprocess(c_D3DTEXTURE* pDestination, uint32_t nHaloColour, int nBlurPasses, uint32_t nTint)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // Done ahead of the checks, so it also happens when the call is then rejected.
    if (pInterface)
        pInterface->InvalidateStateCache(0);
    // ApplyPreviewHalo and CopyRows work with a fixed 64 x 64 picture, so a null texture or one of
    // another size is turned away.
    if (!pDestination || pDestination->m_nWidth != PREVIEW_N || pDestination->m_nHeight != PREVIEW_N) {
        REPORT_ERROR("Size is unequal !");
        return;
    }
    if (!pInterface || !m_pPreviewTarget || !m_pPreviewTarget->m_pTexture)
        return;
    CGfxSurface* pPreview = m_pPreviewTarget->m_pTexture->GetSurfaceLevel(0);
    // Each surface is fetched only if the one before it was found, so testing pCopy alone covers
    // all three.
    CGfxSurface* pTarget = pPreview && pDestination->m_pTexture ? pDestination->m_pTexture->GetSurfaceLevel(0) : nullptr;
    CGfxSurface* pCopy = pTarget && m_pPreviewCopy ? m_pPreviewCopy->GetSurfaceLevel(0) : nullptr;
    if (!pCopy) {
        REPORT_ERROR(nullptr);
    } else {
        if (pInterface->GetRenderTargetData(pPreview, pCopy) != GFX_OK)
            REPORT_ERROR(nullptr);
        SGfxLockedRect locked;
        // A halo colour of 0 means no halo only when there is no tint either. With a tint set the
        // picture work runs and the halo is black.
        if (nHaloColour == 0 && nTint == PREVIEW_NO_TINT) {
            CopySurfacePixels(pTarget, pCopy);
        } else if (pCopy->LockRect(locked, nullptr, 0) != GFX_OK) {
            REPORT_ERROR("Cannot lock surface !");
        } else {
            std::vector<uint32_t> arrPixels(size_t(PREVIEW_N * PREVIEW_N));
            CopyRows(arrPixels.data(), locked, false);
            ApplyPreviewHalo(arrPixels.data(), nHaloColour, nBlurPasses, nTint);
            CopyRows(arrPixels.data(), locked, true);
            // CopySurfacePixels locks this surface again as its source, so this lock must end
            // first.
            pCopy->UnlockRect();
            CopySurfacePixels(pTarget, pCopy);
        }
    }
    // Every path after the surfaces were fetched ends here, and the pointers passed may be null
    // when a fetch failed.
    ReleaseSurface(pPreview);
    ReleaseSurface(pTarget);
    ReleaseSurface(pCopy);
}

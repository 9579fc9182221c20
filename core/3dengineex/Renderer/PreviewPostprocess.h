#pragma once
// The model previews of the interface's buttons: after a preview frame is drawn into the renderer's
// 64 x 64 preview target, c_RENDERER::Postprocess brings the picture into the button's texture and on
// the way can ring the model's silhouette with a soft halo and turn the model into a tinted grey
// picture. The picture work runs on the processor over a copy (PreviewPostprocess.cpp).
//
// Threads: main thread, after the preview frame's commit and scene.
#include <cstdint>

class CGfxSurface;

constexpr int PREVIEW_SIZE = 64;
// A tint colour of all bits set: the model keeps its colours.
constexpr uint32_t PREVIEW_NO_TINT = 0xFFFFFFFF;

// The halo and tint over a 64 x 64 A8R8G8B8 picture (rows of 64 pixels), in place. A pixel is covered
// when its alpha is not 0. Uncovered pixels become the halo colour (low 24 bits) with the blurred,
// one-pixel-grown coverage mask as alpha; covered pixels become an opaque tinted grey unless the tint is
// PREVIEW_NO_TINT.
void ApplyPreviewHalo(uint32_t* pPixels, uint32_t nHaloColour, int nBlurPasses, uint32_t nTint);
// Copies the source's rows into the destination (as many rows as it is high, width x 4 bytes each).
// A destination that is not A8R8G8B8, or a source of another format or smaller than the destination, is
// reported and nothing is copied. False when nothing was copied.
bool CopySurfacePixels(CGfxSurface* pDestination, CGfxSurface* pSource);

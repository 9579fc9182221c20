#pragma once
// The preview picture of a save: the world's picture scaled so that its longer side is 384 pixels, each
// pixel a weighted 3x3 average of the source, every pixel opaque, encoded as PNG (libpng).
#include <cstdint>

constexpr int SAVE_PREVIEW_SIZE = 384;

// The PNG of the world as the game camera sees it, without the interface (the back buffer when there
// is no world to draw) in a new block (ThreadFree); a capture that fails gives a black picture. 0 with a null block when there is no screen or the encoder fails.
int SaveScreenshotPng(uint8_t*& pPng, int& nPngSize);
// The PNG of a w x h picture of 0xAARRGGBB pixels, scaled as a preview.
int EncodePreviewPng(const uint32_t* pPixels, int nWidth, int nHeight, uint8_t*& pPng, int& nPngSize);

#pragma once
// Writes short video clips with FFmpeg's own encoders, through the video module, for tests, benchmarks
// and the demo data: every frame one solid colour (picked per frame by the caller), MPEG-4 in an AVI
// container unless the caller names another container and encoder (FFmpeg's names: "matroska", "ffv1").
#include <cstdint>
#include <functional>

// 0xRRGGBB of a frame.
using ClipColourFn = std::function<uint32_t(int nFrame)>;

struct SVideoClipKind {
    const char* szContainer = "avi";
    const char* szEncoder = "mpeg4";
};

// False when the encoder or the file cannot be made.
bool WriteVideoClip(const char* szPath, int nWidth, int nHeight, int nFrames, int nFramesPerSecond,
                    const ClipColourFn& fnColour, const SVideoClipKind& kind = {});

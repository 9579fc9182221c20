#pragma once
// Writes short video clips with FFmpeg's own encoders, for tests, benchmarks and the demo data: every
// frame one solid colour (picked per frame by the caller), MPEG-4 in an AVI container.
#include <cstdint>
#include <functional>

// 0xRRGGBB of a frame.
using ClipColourFn = std::function<uint32_t(int nFrame)>;

// False when the encoder or the file cannot be made.
bool WriteVideoClip(const char* szPath, int nWidth, int nHeight, int nFrames, int nFramesPerSecond,
                    const ClipColourFn& fnColour);

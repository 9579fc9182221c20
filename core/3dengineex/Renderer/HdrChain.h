#pragma once
// The high-dynamic-range chain that turns the scene target into the picture on screen: a bright pass
// into a half-size target, an optional luminance measurement that adapts the exposure, a separable
// Gaussian bloom (horizontal then vertical) and the composite of scene and bloom with exposure, gamma,
// defog, glow, saturation, the interface fade and optional depth of field; or, when only distortion
// particles ask for post-processing, one distortion pass. Drawn with the techniques of "vpost.efx"
// (CameraPostprocess.h).
//
// Threads: main thread, at the end of the frame commit.
#include "platform/gfx/GfxTypes.h"

class c_D3DTEXTURE;
class c_ENTITY_CAMERA;

constexpr int BLOOM_TAPS = 16;

// What a luminance measurement makes of the exposure: the values the composite uses this frame and the
// cutoff the bright pass of later frames uses (set A).
struct SHdrAdaptation {
    float fLuminance = 0.0f;
    float fExposure = 0.0f;
    float fGlow = 0.0f;
    float fCutoff = 0.0f;
};

// The bloom kernel for a target N texels across: entry 0 the centre weight, 1..7 the weights at +i/N,
// 8..14 at -i/N (the offset in w), 15 zero. The weights are a Gaussian of deviation 3 texels, doubled.
void BuildBloomTable(float arrTable[BLOOM_TAPS][4], int nTexels);
// The adaptation for the sum of the 16 x 16 luminance texels (the sum starts from 1, so L > 0).
SHdrAdaptation AdaptExposure(float fTexelSum);
// The chain's targets.
struct SHdrTargets {
    c_D3DTEXTURE* pScene = nullptr;     // T0, the scene in the HDR format
    c_D3DTEXTURE* pHalf1 = nullptr;     // T1 and T2: half size, the bright pass and the bloom
    c_D3DTEXTURE* pHalf2 = nullptr;
    c_D3DTEXTURE* pLuminance = nullptr; // T3, may be null
    // Half size in the HDR format, may be null: with it, depth of field blurs the scene into it once and
    // the composite reads one texel of it, instead of 25 texels of T0 for every pixel.
    c_D3DTEXTURE* pOutOfFocus = nullptr;
};

// The chain into the current target over the frame viewport the composite covers. Nothing without the
// post effect or T0, T1 or T2.
void RenderHDRChain(c_ENTITY_CAMERA* pCamera, const SHdrTargets& targets, const SGfxViewport& viewport);

#pragma once
// The camera's post-processing: the shared resources of "vpost.efx" (techniques, parameters, the noise
// shader "noise.psh", the pencil texture and the 16 x 16 luminance read-back texture), the camera's
// screen effect (a copy, a blur or a distortion of the video target) and its overlays (tinted noise,
// two scrolling layers, film grain, a fade and letterbox bars). The HDR chain (HdrChain.h) draws with
// the same resources.
//
// Threads: main thread only, inside the frame commit (drawing) or at the renderer's start-up, effect
// reload and teardown (loading and release).
#include "platform/gfx/GfxTypes.h"

#include <cstdint>

class c_D3DTEXTURE;
class c_ENTITY_CAMERA;
class CGfxShader;
class CGfxTexture;
struct SEffectHolder;

enum EVpostTechnique {
    VPOST_SIMPLE, VPOST_BLUR, VPOST_DISSORT, VPOST_HDR_BASE, VPOST_HDR_BASE_DOF, VPOST_HDR_LDR, VPOST_HDRX,
    VPOST_HDRY, VPOST_PRTDIS, VPOST_HDR_BASE_DRM, VPOST_HDR_BASE_DOF_DRM, VPOST_PRTDIS_DRM, VPOST_LUMINANCE,
    // Depth of field at half resolution: the out-of-focus scene into a half-size target, and the
    // composites that read it.
    VPOST_OUT_OF_FOCUS, VPOST_HDR_BASE_DOF_HALF, VPOST_HDR_BASE_DOF_HALF_DRM,
    VPOST_TECHNIQUES
};

enum EVpostParameter {
    VP_RENDERTARGET_TEXTURE, VP_COLOR, VP_RENDERTARGET_SIZE, VP_DISSORT_TEXTURE, VP_DISSORT_SCALE,
    VP_DISSORT_COLOR, VP_HDR_TEXTURE_A, VP_HDR_TEXTURE_B, VP_HDR_TEXTURE_AP, VP_HDR_TEXTURE_BP,
    VP_HDR_BLUR_OFFSET, VP_EXPOSURE_LEVEL, VP_GAMMA_CTRL, VP_HDR_DEFOG, VP_HDR_CUTOFF, VP_BLOOM_TABLE,
    VP_GLOW_MULL, VP_HDR_SATURATION, VP_DREAMLAND_FACTOR, VP_PENCIL_TEXTURE, VPOST_PARAMETERS
};

// The shared resources; handles are 0 where the effect lacks them.
struct SVpostResources {
    SEffectHolder* pEffect = nullptr;
    int arrTechniques[VPOST_TECHNIQUES] = {};
    int arrParameters[VPOST_PARAMETERS] = {};
    CGfxShader* pNoiseShader = nullptr;
    c_D3DTEXTURE* pPencil = nullptr;
    // 16 x 16 R32F in system memory: the HDR chain's luminance measurement is copied here to be read.
    CGfxTexture* pLuminanceReadback = nullptr;
};

// A pre-transformed vertex of the screen quads (FVF XYZRHW | DIFFUSE | TEX1, 28 bytes).
struct SScreenQuadVertex {
    float x, y, z, rhw;
    uint32_t nColour;
    float u, v;
};
static_assert(sizeof(SScreenQuadVertex) == 28);

const SVpostResources& GetVpostResources();
void LoadVpostEffect();
void ReleaseVpostEffect();

// Six vertices (two triangles) over the viewport, fBorder pixels beyond each edge, texture coordinates
// 0..1 plus (fOffsetU, fOffsetV).
void BuildScreenQuad(const SGfxViewport& viewport, float fBorder, uint32_t nColour, float fOffsetU, float fOffsetV,
                     SScreenQuadVertex arrOut[6]);
// Runs every pass of the technique over the vertices (a triangle list from memory); false when the
// technique cannot be begun.
bool DrawVpostTechnique(int nTechnique, const void* pVertices, uint32_t nTriangles, uint32_t nFvf, uint32_t nStride);
// Parameter setters that ignore a missing handle.
void SetVpostVector(EVpostParameter eParameter, float x, float y, float z, float w);
void SetVpostFloat(EVpostParameter eParameter, float fValue);
void SetVpostTexture(EVpostParameter eParameter, c_D3DTEXTURE* pTexture);

// Draws the camera's screen effect from the scene target into the current target; nothing without the
// effect or the target.
void RenderCameraScreenEffect(const SGfxViewport& viewport, c_ENTITY_CAMERA* pCamera, c_D3DTEXTURE* pSceneTarget);
// Draws the camera's overlays over the renderer's current viewport.
void RenderCameraOverlays(c_ENTITY_CAMERA* pCamera);
// A colour r, g, b, a in 0..1 as 0xAARRGGBB, each component x 255 cut to an integer and kept in 0..255.
uint32_t PackColourARGB(float r, float g, float b, float a);

#pragma once
// Light sprites: an object without a mesh file, named "HLGH::texture:width:length:offset", drawn as light
// shafts, a star of eight textured quads about the level's sun direction, brightest seen face-on and
// black seen edge-on. Every entity showing one adds an instance per frame; the frame commit draws them
// all with "hlight.efx", batched by texture, 31 sprites (48 vertices each) per draw call at most.
//
// Threads: main thread (instances added while entities update in the commit, drawn later in it).
#include "3dengineex/MeshManager/SpriteObject.h"

#include <cstdint>

constexpr const char* HLIGHT_PREFIX = "HLGH::";
constexpr int HLIGHT_VERTICES_PER_SPRITE = 48;

// One sprite of one frame (32 bytes): sizes already scaled by the entity.
struct SHLightInstance {
    c_D3DTEXTURE* pTexture;
    int32_t nUnused;  // always -1
    float x, y, z;
    float fZero;
    float fWidth, fLength;
};

// A sprite vertex (FVF XYZ | DIFFUSE | TEX1, 24 bytes): the grey level in the colour bytes, alpha 0.
struct SHLightVertex {
    float x, y, z;
    uint32_t nColour;
    float u, v;
};
static_assert(sizeof(SHLightVertex) == 24);

class c_OBJECT_HLIGHT : public c_OBJECT_SPRITE {
public:
    // Reads the texture, width, length and offset from the name; a damaged name is reported (sizes not
    // read stay 0).
    explicit c_OBJECT_HLIGHT(const char* szName);
    // Adds this frame's instance for an entity drawn by the matrix, when its box is in view.
    void RenderStamp(const c_MATRIX& mWorld) override;
    int GetWidth() const { return m_nWidth; }
    int GetLength() const { return m_nLength; }
    float GetOffset() const { return m_fOffset; }

private:
    int32_t m_nWidth = 0;
    int32_t m_nLength = 0;
    float m_fOffset = 0.0f;
};

// At renderer set-up: the effect, then the vertex buffer. LoadHLightEffect also on effect reload.
void InitHLights();
void LoadHLightEffect();
void HLightsOnResetDevice();
void ReleaseHLights();
// The instance list of the frame.
void ClearHLights();
void AddHLightInstance(const SHLightInstance& instance);
int GetHLightCount();
// Draws every instance (frame commit).
void RenderHLights();
// Draw calls made by RenderHLights since the buffer was made (tests, statistics).
int GetHLightDrawCount();
// The 48 vertices of one sprite seen from a point, with the sun along vSun.
void BuildHLightVertices(const SHLightInstance& instance, const c_VECTOR& vSun, const c_VECTOR& vCamera,
                         SHLightVertex arrOut[HLIGHT_VERTICES_PER_SPRITE]);

#pragma once
// The water surfaces and grass (or lava) settings that many cells share: each distinct setting is kept
// once in a process-wide cache of counted records, and every cell points at its shared record.
// Main thread only (level loading and editing); counts are plain integers.
#include "enginecore/StdLib/StringA.h"

#include <cstdint>

class c_D3DTEXTURE;

// The parameters of a water surface as the caller passes them; type 0 and 2 are water, 1 lava.
struct STerrainWaterKey {
    int m_nType = 0;
    float m_fParam = 0.0f;
    float m_vParams[4] = {};
    float m_fParamA = 0.0f;
    float m_fParamB = 0.0f;
    int m_nParamA = 0;
    int m_nParamB = 0;
    uint16_t m_nParamC = 0;
};

struct STerrainWaterSurface {
    int m_nRefs = 0;
    CSStringA m_strTexture1;
    CSStringA m_strTexture2;
    c_D3DTEXTURE* m_pTexture1 = nullptr;
    c_D3DTEXTURE* m_pTexture2 = nullptr;
    STerrainWaterKey m_key;

    // The shared record for the key and names with one more use (a new one when none matches).
    static STerrainWaterSurface* Acquire(const STerrainWaterKey& key, const char* szName1, const char* szName2);
    // One use less; the last use frees the record and releases its textures.
    static void Release(STerrainWaterSurface* pSurface);
    static int GetCachedCount();
};

// The grass or lava setting of a cell, as the caller passes it.
struct STerrainGrassKey {
    int m_nTextureA = 0;
    int m_bLava = 0;
    uint32_t m_nLavaColorA = 0;  // byte 0 red, byte 1 green, byte 2 blue
    uint32_t m_nLavaColorB = 0;
    float m_fFlowDirection = 0.0f;  // turns
    float m_fFlowSpeed = 0.0f;
    float m_fDensityA = 0.0f;
    int m_nTextureB = 0;
    float m_fDensityB = 0.0f;
};

struct STerrainGrassDef {
    int m_nRefs = 0;
    STerrainGrassKey m_key;

    static STerrainGrassDef* Acquire(const STerrainGrassKey& key);
    static void Release(STerrainGrassDef* pDef);
    static int GetCachedCount();
};

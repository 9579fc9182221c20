#pragma once
// The terrain node of one level: the engine's own copy of the ground layers a level hands it square by
// square (water, grass or liquid, the sixteen texture-layer weights, local fog), kept per terrain square
// until the terrain renderer draws from it. The node is made when a level's terrain slot is built and
// dropped when the slot is released; it moves with the level's offset to the current level.
//
// This holds the layers as records and draws nothing yet: the renderer reads them from here.
#include <cstdint>

#include "enginecore/StdLib/StringA.h"

// The water of one square as the level's pool describes it.
struct SLevelTerrainWater {
    uint16_t nDepth = 0;
    uint32_t color = 0;   // 0x00BBGGRR as the level stores it
    float fSurface = 0;
    CSStringA strTexture1;
    CSStringA strTexture2;
};

// The grass or liquid of one square: two texture slots with their values, or one liquid slot.
struct SLevelTerrainGrass {
    int nSlot1 = -1; // -1: none
    int nSlot2 = -1;
    float fValue1 = 0;
    float fValue2 = 0;
    float fAlpha = 0;
    bool bLiquid = false;
};

// The local fog of one square: the level's fog record's values in the node's order.
struct SLevelTerrainFog {
    uint32_t nValue = 0;
    float fValue1 = -1.0f;
    int32_t nValue2 = 0;
    float fValue2 = 0.0f;
};

struct SLevelTerrainSquare {
    bool bWater = false;
    SLevelTerrainWater water;
    SLevelTerrainGrass grass;
    SLevelTerrainFog fog;
    float afWeights[16] = {};
};

class c_LEVEL_TERRAIN {
public:
    // A grid of nWidth x nHeight terrain squares for the level file szFileName, every square bare.
    c_LEVEL_TERRAIN(int nWidth, const char* szFileName, int nHeight);
    ~c_LEVEL_TERRAIN();
    c_LEVEL_TERRAIN(const c_LEVEL_TERRAIN&) = delete;
    c_LEVEL_TERRAIN& operator=(const c_LEVEL_TERRAIN&) = delete;

    // Square operations; squares outside the grid are ignored (queries answer a bare square).
    void SetWater(int x, int y, const SLevelTerrainWater& water);
    void ClearWater(int x, int y);
    bool HasWater(int x, int y) const;
    void SetGrass(int x, int y, const SLevelTerrainGrass& grass);
    void ClearGrass(int x, int y);
    // Values 0, -1.0, 0, 0.0 clear the fog of the square.
    void SetFog(int x, int y, const SLevelTerrainFog& fog);
    void SetLayerWeight(int x, int y, int nLayer, float fWeight);
    // The nodes must be rebuilt from the squares.
    void MarkChanged() { ++m_nChanges; }
    // The node's origin in render units (40 per terrain square).
    void SetOrigin(float fX, float fY);

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    const CSStringA& GetFileName() const { return m_strFileName; }
    // The square's layers; a bare square outside the grid.
    const SLevelTerrainSquare& GetSquare(int x, int y) const;
    int GetChangeCount() const { return m_nChanges; }
    float GetOriginX() const { return m_fOriginX; }
    float GetOriginY() const { return m_fOriginY; }

private:
    SLevelTerrainSquare* At(int x, int y);

    int m_nWidth = 0;
    int m_nHeight = 0;
    CSStringA m_strFileName;
    SLevelTerrainSquare* m_pSquares = nullptr;
    int m_nChanges = 0;
    float m_fOriginX = 0;
    float m_fOriginY = 0;
};

#pragma once
// Synthetic level tables for terrain tests: a W x H cell level whose altitudes, colours and blend words
// come from functions of the sample, owned by the fixture and lent to the terrain.
#include "3dengineex/Level/LevelTerrain.h"

#include <functional>
#include <memory>
#include <vector>

struct STestLevelTables {
    int nWidth = 0, nHeight = 0;
    std::vector<uint16_t> arrAltitudes;
    std::vector<uint32_t> arrColors;
    std::vector<uint32_t> arrBlend;
    std::vector<uint32_t> arrTextureSets;
    std::vector<uint16_t> arrBorderRow;
    std::vector<CSStringA> arrNames;

    // Altitudes from fnAltitude(sample x, sample y); colours and blend words left out unless filled.
    STestLevelTables(int W, int H, const std::function<uint16_t(int, int)>& fnAltitude) : nWidth(W), nHeight(H)
    {
        arrAltitudes.resize(size_t(16 * W * H));
        for (int y = 0; y < 4 * H; ++y)
            for (int x = 0; x < 4 * W; ++x)
                arrAltitudes[size_t(y * 4 * W + x)] = fnAltitude(x, y);
        for (int i = 0; i < 20; ++i)
            arrNames.push_back(CSStringA(""));
    }
    STerrainTables Tables() const
    {
        STerrainTables tables;
        tables.pAltitudes = arrAltitudes.data();
        tables.pColors = arrColors.empty() ? nullptr : arrColors.data();
        tables.pBlend = arrBlend.empty() ? nullptr : arrBlend.data();
        tables.pTextureSets = arrTextureSets.empty() ? nullptr : arrTextureSets.data();
        tables.pBorderRow = arrBorderRow.empty() ? nullptr : arrBorderRow.data();
        return tables;
    }
    std::unique_ptr<c_LEVEL_TERRAIN> Make(const char* szName = "Levels\\Test.lnd") const
    {
        return std::make_unique<c_LEVEL_TERRAIN>(nWidth, szName, nHeight, arrNames.data(), int(arrNames.size()),
                                                 Tables(), 0);
    }
};

inline uint16_t FlatAltitude(int, int)
{
    return 4096;
}

// The ray from (x, y, z) along (dx, dy, dz) that the terrain's queries take.
inline SRay Ray(float x, float y, float z, float dx, float dy, float dz)
{
    return {{dx, dy, dz, 0.0f}, {x, y, z, 1.0f}};
}

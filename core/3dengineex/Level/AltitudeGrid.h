#pragma once
// The altitude addressing of a level's tables, shared by the terrain and its distant-land pieces: a grid
// of nSamplesX x nSamplesY raw samples, row-major, plus an optional run just past the last row (shared
// with the level below) and one just past the last column.
#include <algorithm>
#include <cstdint>

struct SAltitudeGrid {
    const uint16_t* pSamples = nullptr;
    const uint16_t* pExtraRow = nullptr;     // nSamplesX + 1 samples, or null
    const uint16_t* pExtraColumn = nullptr;  // nSamplesY + 1 samples, or null
    int nSamplesX = 0, nSamplesY = 0;

    // The sample at (row i, column j): the extra runs where they reach, else the grid clamped; without
    // a grid the height 0 (raw 4096).
    uint16_t At(int i, int j) const
    {
        if (pExtraRow && i == nSamplesY && j >= 0 && j <= nSamplesX)
            return pExtraRow[j];
        if (pExtraColumn && j == nSamplesX && i >= 0 && i <= nSamplesY)
            return pExtraColumn[i];
        if (!pSamples || nSamplesX <= 0 || nSamplesY <= 0)
            return 4096;
        return pSamples[std::clamp(j, 0, nSamplesX - 1) + int64_t(std::clamp(i, 0, nSamplesY - 1)) * nSamplesX];
    }
};

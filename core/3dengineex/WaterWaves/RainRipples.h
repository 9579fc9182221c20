#pragma once
// Rain ripples on water: a 256 x 256 torus of integer heights stepped by a two-buffer ripple rule with a
// random drop per step, advanced in fixed 62.5 ms steps of the engine clock (at most 64 made up, else it
// starts again), and turned into a normal map (R5G6B5) and a slope map (V8U8). One instance, owned by
// the ripple thread while it steps and by the main thread while it copies (see WaterWaves.h).
#include <cstdint>
#include <vector>

constexpr int RIPPLE_GRID = 256;

struct SRainRipples {
    // Clears the field, then one drop, four steps and the maps.
    void Init();
    // Overwrites a random cell off the border of the current buffer with a random height below 1000.
    void AddDrop();
    void Step();
    void BuildNormals();
    // One round of the thread at engine time nNowMs.
    void Update(uint32_t nNowMs);

    std::vector<int32_t> m_arrHeights[2];
    int m_nCurrent = 0;
    uint32_t m_nLastStepTime = 0;
    std::vector<uint16_t> m_arrBumpMap, m_arrNormalMap;
    int m_bReady = 0;
    // The drops' generator (the classic one, a state of its own).
    uint32_t m_nRandomState = 1;
};

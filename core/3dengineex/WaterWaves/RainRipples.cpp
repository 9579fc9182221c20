/*
 * Simulates raindrop rings on a wrapping height grid and turns the heights into the texels of two
 * maps. Update paces the work by the clock: every step adds one drop and lets Step swap the roles
 * of the two height buffers, and BuildNormals then rebuilds both maps once and raises the ready
 * flag. Init has to run first, because it sizes the buffers that the other methods index.
 */
#include "3dengineex/WaterWaves/RainRipples.h"

#include "3dengineex/WaterWaves/WaterFFT.h"
#include "enginecore/Misc/CrtRandom.h"

#include <cmath>

namespace {

constexpr int RIPPLE_N = RIPPLE_GRID;
constexpr int MASK = RIPPLE_N - 1;
constexpr uint32_t STEP_MS_TIMES_2 = 125;  // 62.5 ms
constexpr float STEPS_PER_MS = 0.016f;
constexpr float MAX_CATCH_UP = 64.0f;

} // namespace

void SRainRipples::Init()
{
    for (std::vector<int32_t>& arrHeights : m_arrHeights)
        arrHeights.assign(size_t(RIPPLE_N) * RIPPLE_N, 0);
    m_arrBumpMap.assign(size_t(RIPPLE_N) * RIPPLE_N, 0);
    m_arrNormalMap.assign(size_t(RIPPLE_N) * RIPPLE_N, 0);
    m_nCurrent = 0;
    m_nLastStepTime = 0;
    m_bReady = 0;
    AddDrop();
    for (int i = 0; i < 4; ++i)
        Step();
    BuildNormals();
}

void SRainRipples::AddDrop()
{
    const int r1 = StepRandomState(m_nRandomState), r2 = StepRandomState(m_nRandomState);
    const int r3 = StepRandomState(m_nRandomState);
    // The remainders 0..253 become cells 1..254. The drop lands in the buffer the next Step
    // overwrites, where it counts as the older height: 800 on a flat field turns into -800, then
    // -750 after damping.
    const int nColumn = r1 % 254 + 1, nRow = r2 % 254 + 1;
    m_arrHeights[m_nCurrent][size_t(nRow * RIPPLE_N + nColumn)] = r3 % 1000;
}

void SRainRipples::Step()
{
    std::vector<int32_t>& D = m_arrHeights[m_nCurrent];
    const std::vector<int32_t>& S = m_arrHeights[1 - m_nCurrent];
    for (int y = 0; y < RIPPLE_N; ++y) {
        for (int x = 0; x < RIPPLE_N; ++x) {
            int32_t nSum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy)
                        nSum += S[size_t(((y + dy) & MASK) * RIPPLE_N + ((x + dx) & MASK))];
            int32_t& d = D[size_t(y * RIPPLE_N + x)];
            // A quarter of the eight neighbours' sum is twice their mean; subtracting the cell's
            // older height makes the ring travel outwards.
            d = (nSum >> 2) - d;
            // Takes off a sixteenth. The shift rounds down, so 15 stays 15 while -1 goes to 0.
            d -= d >> 4;
        }
    }
    m_nCurrent = 1 - m_nCurrent;
}

void SRainRipples::BuildNormals()
{
    const std::vector<int32_t>& H = m_arrHeights[m_nCurrent];
    for (int y = 0; y < RIPPLE_N; ++y) {
        for (int x = 0; x < RIPPLE_N; ++x) {
            const int32_t h = H[size_t(y * RIPPLE_N + x)];
            const int32_t dx = h - H[size_t(y * RIPPLE_N + ((x + 1) & MASK))];
            const int32_t dy = h - H[size_t(((y + 1) & MASK) * RIPPLE_N + x)];
            // The low byte of each slope in two's complement: dx = -3 and dy = 5 give 0x05FD.
            m_arrBumpMap[size_t(y * RIPPLE_N + x)] = uint16_t((dx & 0xFF) | (dy & 0xFF) << 8);
            // nz is 33 * 33, so a height difference of 33 tilts the normal by 45 degrees, and the
            // length below cannot be zero.
            const float nx = -33.0f * float(dx), ny = -33.0f * float(dy), nz = 1089.0f;
            const float r = 1.0f / std::sqrt(nx * nx + ny * ny + nz * nz);
            uint8_t nHeight = 0;
            PackWaterNormal(nx * r, ny * r, nz * r, m_arrNormalMap[size_t(y * RIPPLE_N + x)], nHeight);
        }
    }
    m_bReady = 1;
}

void SRainRipples::Update(uint32_t nNowMs)
{
    const auto restart = [&] {
        AddDrop();
        Step();
        BuildNormals();
        m_nLastStepTime = nNowMs;
    };
    if (m_nLastStepTime == 0) {
        restart();
        return;
    }
    // The unsigned difference survives a wrap of the clock. 62 ms gives 0.992 and waits; 200 ms
    // gives 3.2 and makes three steps.
    const float n = float(nNowMs - m_nLastStepTime) * STEPS_PER_MS;
    if (n < 1.0f)
        return;
    if (n > MAX_CATCH_UP) {
        restart();
        return;
    }
    for (int i = 0; i < int(n); ++i) {
        // Steps of 62.5 ms: the half-millisecond carries in the doubled clock.
        m_nLastStepTime = uint32_t((uint64_t(m_nLastStepTime) * 2 + STEP_MS_TIMES_2) / 2);
        AddDrop();
        Step();
    }
    BuildNormals();
}

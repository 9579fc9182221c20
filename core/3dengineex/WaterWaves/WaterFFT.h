#pragma once
// The ocean-wave field: a wind-driven Phillips spectrum on a 128 x 128 grid, advanced in time and turned
// into heights by an unnormalised inverse two-dimensional FFT (FFTW 2), then into a normal map (R5G6B5)
// and a bump map (V8U8: the normal's height byte twice). One instance, owned by the wave thread while it
// steps and by the main thread while it copies the results (see WaterWaves.h).
#include <cstdint>
#include <vector>

constexpr int WAVE_GRID = 128;
constexpr float WAVE_PATCH_SIZE = 233.0f;

// Draws standard normal deviates by the polar method over a classic generator state; the second value
// of each pair is kept for the next call.
class CGaussianRandom {
public:
    explicit CGaussianRandom(uint32_t nSeed) : m_nState(nSeed) {}
    float Next();

private:
    uint32_t m_nState;
    bool m_bHaveSpare = false;
    float m_fSpare = 0.0f;
};

// The spectrum at wave vector (kx, ky) for wind speed V and unit direction (wx, wy), with the directional
// term (f + (k . w)(1 - f))^2.
float PhillipsSpectrum(float kx, float ky, float V, float wx, float wy, float f);

class CWater {
public:
    CWater();
    virtual ~CWater();
    CWater(const CWater&) = delete;
    CWater& operator=(const CWater&) = delete;

    // Initial amplitudes and angular frequencies for a wind of speed V and direction w.
    void InitSpectrum(float fWindSpeed, const float afWindDirection[2]);
    // The field at t seconds into the two texel maps; sets m_bReady.
    void Step(float t);

    const uint16_t* GetNormalMap() const { return m_arrNormalMap.data(); }
    const uint16_t* GetBumpMap() const { return m_arrBumpMap.data(); }

    int m_bReady = 0;

private:
    std::vector<float> m_arrOmega;
    std::vector<double> m_arrGrid;  // re, im per point
    std::vector<float> m_arrGauss;  // two deviates per point
    std::vector<float> m_arrH0;     // re, im per point
    std::vector<uint16_t> m_arrNormalMap, m_arrBumpMap;
    // The FFTW 2 plan (fftwnd_plan: FFTW's plan type has no name to declare here).
    void* m_pPlan = nullptr;
};

// A unit normal (each component -1..1) as the three 0..254 bytes of the maps, and the packed texels.
void PackWaterNormal(float nx, float ny, float nz, uint16_t& nNormalTexel, uint8_t& nHeight);

/*
 * Builds a wind-shaped wave spectrum and turns it into texels for any given time. The constructor
 * draws a fixed set of random deviates, InitSpectrum scales them into amplitudes for a wind, and
 * Step rotates those amplitudes to time t, transforms them to heights and packs the normals. Step
 * leaves the amplitudes alone, so times may come in any order without drift; before the first
 * InitSpectrum they are zero and the water is flat.
 */
#include "3dengineex/WaterWaves/WaterFFT.h"

#include "enginecore/Misc/CrtRandom.h"

#include <fftw.h>

#include <array>
#include <cmath>

namespace {

constexpr int WAVE_N = WAVE_GRID;
constexpr float GRAVITY = 9.81f;
constexpr double FOUR_PI = 12.566370614358;

fftwnd_plan Plan(void* p)
{
    return static_cast<fftwnd_plan>(p);
}

// The normal's component as a byte 0..254.
int NormalByte(float f)
{
    return int((f + 1.0f) * 127.0f);
}

} // namespace

float CGaussianRandom::Next()
{
    if (m_bHaveSpare) {
        m_bHaveSpare = false;
        return m_fSpare;
    }
    float x = 0, y = 0, s = 0;
    // Draws points in the square -1..1 until one falls inside the unit circle; zero is refused
    // too, since the logarithm and the division by s need s > 0.
    do {
        x = float(StepRandomState(m_nState)) / 16383.5f - 1.0f;
        y = float(StepRandomState(m_nState)) / 16383.5f - 1.0f;
        s = x * x + y * y;
    } while (s >= 1.0f || s == 0.0f);
    // For s = 0.5 the factor is about 1.665; x and y scaled by it are two independent deviates.
    const float f = std::sqrt(-2.0f * std::log(s) / s);
    m_fSpare = f * y;
    m_bHaveSpare = true;
    return f * x;
}

float PhillipsSpectrum(float kx, float ky, float V, float wx, float wy, float f)
{
    const float k2 = kx * kx + ky * ky;
    // The zero wave vector has no direction and would divide by zero below.
    if (k2 == 0.0f)
        return 0.0f;
    // V squared over gravity (1 / 9.81 = 0.10193679): the wave length scale the wind can raise.
    const float Lw = V * V * 0.10193679f;
    const float l = 0.001f * Lw;
    const float d = f + (kx * wx + ky * wy) * (1.0f - f);
    // With f = 0 the squared dot product over k^6 equals the squared cosine to the wind over k^4,
    // so waves across the wind vanish. The last factor fades waves much shorter than l.
    return 7.75e-5f * std::exp(-1.0f / (k2 * Lw * Lw)) / (k2 * k2 * k2) * d * d * std::exp(-k2 * l * l);
}

void PackWaterNormal(float nx, float ny, float nz, uint16_t& nNormalTexel, uint8_t& nHeight)
{
    const int cx = NormalByte(nx), cy = NormalByte(ny), cz = NormalByte(nz);
    // The flat normal (0, 0, 1) gives bytes 127, 127, 254 and the texel 0x7BFF.
    nNormalTexel = uint16_t((cx >> 3) << 11 | (cy >> 2) << 5 | (cz >> 3));
    nHeight = uint8_t(cz);
}

CWater::CWater()
    : m_arrOmega(WAVE_N * WAVE_N), m_arrGrid(2 * WAVE_N * WAVE_N), m_arrGauss(2 * WAVE_N * WAVE_N), m_arrH0(2 * WAVE_N * WAVE_N), m_arrNormalMap(WAVE_N * WAVE_N),
      m_arrBumpMap(WAVE_N * WAVE_N)
{
    m_pPlan = fftwnd_create_plan(2, std::array<int, 2>{WAVE_N, WAVE_N}.data(), FFTW_BACKWARD, FFTW_ESTIMATE | FFTW_IN_PLACE);
    // The constant seed gives the same deviates for every instance, so a change of wind reshapes
    // the same sea.
    CGaussianRandom gauss(1);
    for (float& g : m_arrGauss)
        g = gauss.Next();
}

CWater::~CWater()
{
    if (m_pPlan)
        fftwnd_destroy_plan(Plan(m_pPlan));
}

void CWater::InitSpectrum(float fWindSpeed, const float afWindDirection[2])
{
    for (int i = 0; i < WAVE_N; ++i) {
        for (int j = 0; j < WAVE_N; ++j) {
            const size_t p = size_t(i * WAVE_N + j);
            // Column 64 is frequency zero: j = 65 gives about 0.054 and j = 0 about -3.45.
            const float kx = float((j - WAVE_N / 2) * FOUR_PI / WAVE_PATCH_SIZE);
            const float ky = float((i - WAVE_N / 2) * FOUR_PI / WAVE_PATCH_SIZE);
            const float a = std::sqrt(PhillipsSpectrum(kx, ky, fWindSpeed, afWindDirection[0], afWindDirection[1], 0.0f));
            m_arrH0[2 * p] = a * m_arrGauss[2 * p];
            m_arrH0[2 * p + 1] = a * m_arrGauss[2 * p + 1];
            // Deep-water dispersion: the angular frequency is the root of gravity times the wave
            // number.
            m_arrOmega[p] = std::sqrt(GRAVITY * std::sqrt(kx * kx + ky * ky));
        }
    }
}

void CWater::Step(float t)
{
    for (int i = 0; i < WAVE_N; ++i) {
        for (int j = 0; j < WAVE_N; ++j) {
            // The partner q lies in the same row with the column mirrored, so 0 pairs with 127.
            // Point p turns by +theta and q by -theta, and the two are added.
            const size_t p = size_t(i * WAVE_N + j), q = size_t(i * WAVE_N + (WAVE_N - 1 - j));
            const float theta = m_arrOmega[p] * t, c = std::cos(theta), s = std::sin(theta);
            const float ar = m_arrH0[2 * p], ai = m_arrH0[2 * p + 1], br = m_arrH0[2 * q], bi = m_arrH0[2 * q + 1];
            m_arrGrid[2 * p] = double(ar * c - ai * s + br * c + bi * s);
            m_arrGrid[2 * p + 1] = double(ar * s + ai * c - br * s + bi * c);
        }
    }
    if (m_pPlan)
        fftwnd_one(Plan(m_pPlan), reinterpret_cast<fftw_complex*>(m_arrGrid.data()), nullptr);
    std::vector<float> arrHeights(size_t(WAVE_N) * WAVE_N);
    // The spectrum is centred on N / 2, which flips the sign of every other output cell; this
    // undoes it. It is a pass of its own because the slopes below need corrected neighbours.
    for (int i = 0; i < WAVE_N; ++i)
        for (int j = 0; j < WAVE_N; ++j)
            arrHeights[size_t(i * WAVE_N + j)] = float((i + j) % 2 ? -m_arrGrid[2 * size_t(i * WAVE_N + j)] : m_arrGrid[2 * size_t(i * WAVE_N + j)]);
    const float d = WAVE_PATCH_SIZE / float(WAVE_N);
    for (int i = 0; i < WAVE_N; ++i) {
        for (int j = 0; j < WAVE_N; ++j) {
            const float h = arrHeights[size_t(i * WAVE_N + j)];
            // Neighbours wrap round the edge, so the maps tile without a seam.
            const float h1 = arrHeights[size_t(i * WAVE_N + (j + 1) % WAVE_N)], h2 = arrHeights[size_t(((i + 1) % WAVE_N) * WAVE_N + j)];
            const float nx = -d * (h1 - h), ny = -d * (h2 - h), nz = d * d;
            // About 12 bits of the reciprocal square root are all the bytes keep.
            const float r = 1.0f / std::sqrt(nx * nx + ny * ny + nz * nz);
            uint8_t nHeight = 0;
            PackWaterNormal(nx * r, ny * r, nz * r, m_arrNormalMap[size_t(i * WAVE_N + j)], nHeight);
            m_arrBumpMap[size_t(i * WAVE_N + j)] = uint16_t(nHeight | nHeight << 8);
        }
    }
    m_bReady = 1;
}

#pragma once
// A generated sine tone and the power of one frequency in a signal (Goertzel), for tests of audio
// that passes through a codec.
#include <cmath>
#include <cstdint>
#include <vector>

inline std::vector<int16_t> MakeTone(double dFrequency, int nSampleRate, size_t nSamples)
{
    std::vector<int16_t> arr(nSamples);
    for (size_t i = 0; i < nSamples; ++i)
        arr[i] = int16_t(8000 * std::sin(2 * M_PI * dFrequency * double(i) / nSampleRate));
    return arr;
}

inline double PowerAt(const std::vector<int16_t>& arrSamples, double dFrequency, int nSampleRate)
{
    const double dCoefficient = 2 * std::cos(2 * M_PI * dFrequency / nSampleRate);
    double s1 = 0, s2 = 0;
    for (int16_t nSample : arrSamples) {
        const double s0 = nSample + dCoefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - dCoefficient * s1 * s2;
}

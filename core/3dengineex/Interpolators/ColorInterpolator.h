#pragma once
// c_COLOR_INTERPOLATOR: a colour animated over time from timed colour keys (light entities use it for
// their light colour). The colour twin of the matrix interpolator, without cache or snapping, and with a
// fractional time for the interpolation factor. An interpolator starts not ready; whoever fills it with
// SetKeys makes it ready. Threads: used by one thread at a time.
#include "enginecore/Misc/Math3D.h"
#include "enginecore/Misc/TemporaryBuffer.h"

#include <cstdint>
#include <memory>

#pragma pack(push, 1)
struct SColorKey {
    int32_t nTime;
    c_VECTOR vColor;
};
#pragma pack(pop)
static_assert(sizeof(SColorKey) == 20);

class c_COLOR_INTERPOLATOR {
public:
    c_COLOR_INTERPOLATOR() = default;
    c_COLOR_INTERPOLATOR(const c_COLOR_INTERPOLATOR&) = delete;
    c_COLOR_INTERPOLATOR& operator=(const c_COLOR_INTERPOLATOR&) = delete;

    // A new interpolator with this one's duration, flag, colour and keys.
    std::unique_ptr<c_COLOR_INTERPOLATOR> Clone() const;
    // Takes the keys (ascending times) and the period they repeat with (0: the colour never changes)
    // and makes the interpolator ready. False (reported, nothing changed) for no keys, keys out of order,
    // a negative duration, or when the array cannot grow.
    bool SetKeys(const SColorKey* pKeys, int nCount, int32_t nDuration);
    // The current colour (reported while not ready, returned anyway).
    c_VECTOR GetColor() const;

    int32_t GetDuration() const { return m_nDuration; }
    int IsNotReady() const { return m_bNotReady; }

private:
    friend void EvaluateColorInterpolator(c_COLOR_INTERPOLATOR& interpolator, float fTime);

    int32_t m_nDuration = 0;
    int32_t m_bNotReady = 1;
    c_VECTOR m_vColor{1, 1, 1, 1};
    CTemporaryBuffer<SColorKey> m_keys{16};
};

// Moves the current colour to time fTime (seconds or frames, as the keys are), wrapped by the duration.
void EvaluateColorInterpolator(c_COLOR_INTERPOLATOR& interpolator, float fTime);

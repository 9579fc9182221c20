/*
 * Samples a list of day-state keys at a time of day and moves single keys to and from a stream.
 * SampleDayState picks the neighbouring pair and Blend mixes it. Store and Restore walk the same
 * order table, so a change to that table changes the stored form for both.
 */
#include "gamecore/Graph/InterpDayState.h"

#include "enginecore/StdLib/Stream.h"

namespace {

// The stored order: the cloud colours (7-12) were appended after the rest.
constexpr int STORED_ORDER[DAY_STATE_VALUES] = {0,  1,  2,  3,  4,  5,  6,  13, 14, 15, 16, 17, 18, 19,
                                               20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                                               34, 35, 36, 37, 38, 39, 40, 41, 7,  8,  9,  10, 11, 12};

} // namespace

void CInterpDayState::Blend(const CInterpDayState& from, const CInterpDayState& to, float fTime, CInterpDayState& out)
{
    const float fSpan = to.m_afValues[DAY_STATE_TIME] - from.m_afValues[DAY_STATE_TIME];
    // Keys at 100 and 200 with time 150 give f = 0.5. There is no clamp here; SampleDayState
    // passes only times between the two keys.
    const float f = fSpan != 0.0f ? (fTime - from.m_afValues[DAY_STATE_TIME]) / fSpan : 1.0f;
    for (int i = 1; i < DAY_STATE_VALUES; ++i)
        out.m_afValues[i] = from.m_afValues[i] * (1.0f - f) + to.m_afValues[i] * f;
}

bool CInterpDayState::Store(CSStream& stream) const
{
    for (int nIndex : STORED_ORDER) {
        if (!stream.WriteF32(m_afValues[nIndex]))
            return false;
    }
    return true;
}

bool CInterpDayState::Restore(CSStream& stream)
{
    // A failed read leaves the values read before it in place.
    for (int nIndex : STORED_ORDER) {
        if (!stream.ReadF32(m_afValues[nIndex]))
            return false;
    }
    return true;
}

void SampleDayState(CInterpDayState& out, const CInterpDayState* pKeys, int nKeys, float fTime)
{
    out = CInterpDayState();
    if (nKeys <= 0)
        return;
    for (int i = 0; i + 1 < nKeys; ++i) {
        const CInterpDayState& first = pKeys[i];
        const CInterpDayState& second = pKeys[i + 1];
        if (first.m_afValues[DAY_STATE_TIME] <= fTime && fTime <= second.m_afValues[DAY_STATE_TIME]) {
            // Blend skips the key time, so the result carries the first key's time, not fTime.
            out = first;
            CInterpDayState::Blend(first, second, fTime, out);
            return;
        }
    }
    out = fTime < pKeys[0].m_afValues[DAY_STATE_TIME] ? pKeys[0] : pKeys[nKeys - 1];
}

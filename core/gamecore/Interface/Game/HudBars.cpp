/*
 * Turns a value and its borrowed part into two adjoining spans, as fractions of the maximum; a
 * value above the maximum is not clamped and ends past 1.
 */
#include "gamecore/Interface/Game/HudBars.h"

#include <algorithm>

namespace {

SBarSpan Span(float fFrom, float fTo, bool bExtend = false)
{
    return {true, fFrom, fTo, bExtend};
}

} // namespace

SHudBar ComputeTwoLayerBar(int nPrimary, int nSecondary, int nMaximum)
{
    const float fMax = static_cast<float>(std::max(nMaximum, 1));
    const float fPrimary = static_cast<float>(nPrimary) / fMax;
    SHudBar bar;
    if (nSecondary > 0 && nPrimary > 0) {
        if (nSecondary < nPrimary) {
            // With P 80, S 30 and M 100 the split is 0.5: lower 0 to 0.5, upper 0.5 to 0.8.
            const float fSplit = static_cast<float>(nPrimary - nSecondary) / fMax;
            bar.m_lower = Span(0.0f, fSplit, true);
            bar.m_upper = Span(fSplit, fPrimary);
        } else {
            bar.m_upper = Span(0.0f, fPrimary);
        }
    } else {
        bar.m_lower = Span(0.0f, fPrimary);
    }
    bar.m_lower.m_bVisible = nSecondary == 0 || nSecondary < nPrimary;
    bar.m_upper.m_bVisible = nSecondary > 0;
    return bar;
}

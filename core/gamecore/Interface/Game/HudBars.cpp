#include "gamecore/Interface/Game/HudBars.h"

#include <algorithm>
#include <cmath>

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

SHudBar ComputeActionBar(int nMaximum, int nCharge, int nSecond)
{
    const float fMax = static_cast<float>(std::max(nMaximum, 1));
    const float fCharge = static_cast<float>(nCharge) / fMax;
    SHudBar bar;
    if (nCharge > 0) {
        if (nSecond > 0 && nCharge < nSecond) {
            bar.m_lower = Span(0.0f, fCharge, true);
            bar.m_upper = Span(fCharge, static_cast<float>(nSecond) / fMax);
        } else {
            bar.m_lower = Span(0.0f, fCharge);
        }
    } else {
        bar.m_upper = Span(0.0f, static_cast<float>(nSecond) / fMax);
    }
    bar.m_lower.m_bVisible = nCharge > 0;
    bar.m_upper.m_bVisible = nCharge == 0 || nCharge < nSecond;
    return bar;
}

void GetSpanPixels(const SBarSpan& span, int nLeft, int nWidth, int& nFrom, int& nTo)
{
    nFrom = nLeft + static_cast<int>(std::lround(span.m_fFrom * static_cast<float>(nWidth)));
    nTo = nLeft + static_cast<int>(std::lround(span.m_fTo * static_cast<float>(nWidth)));
    if (span.m_bExtend && span.m_fTo > 0.0f)
        ++nTo;
}

/*
 * Turns reports of weighted steps into a done fraction and a redraw. Weights must be set before
 * their steps are reported, since a report divides by the total at that moment. The current
 * progress, the step count and the listener are shared by all progress objects.
 */
#include "gamecore/Session/GameLoadProgress.h"

#include <algorithm>
#include <utility>

namespace {

CRef<CGameLoadProgress> s_pCurrent;
int s_nStepsReported = 0;
std::function<void()> s_fnStepListener;

} // namespace

CGameLoadProgress::CGameLoadProgress(const char* szBackground) : m_strBackground(szBackground ? szBackground : "") {}

void CGameLoadProgress::SetCaption(const CSStringW& strCaption)
{
    m_strCaption = strCaption;
}

void CGameLoadProgress::Redraw()
{
    ++m_nRedraws;
}

float CGameLoadProgress::SetLoadStepWeight(const char* szStep, float fWeight, float fDivisor)
{
    if (!szStep)
        return fWeight;
    // The divisor spreads one weight over repeated reports: weight 10, divisor 5 and a final total
    // of 40 add 2/40 = 0.05 per report, 0.25 after five.
    m_mapWeights.SetAt(szStep, fWeight / std::max(fDivisor, 0.0001f));
    m_fTotal += fWeight;
    return fWeight;
}

void CGameLoadProgress::AdvanceStep(const char* szStep)
{
    if (szStep && s_fnStepListener)
        s_fnStepListener();
    float fWeight = 0.0f;
    if (!szStep || m_fTotal <= 0.0f || !m_mapWeights.Lookup(szStep, fWeight))
        return;
    ++s_nStepsReported;
    m_fFraction = std::min(m_fFraction + fWeight / m_fTotal, 1.0f);
    Redraw();
}

CGameLoadProgress* GetGameLoadProgress()
{
    return s_pCurrent.Get();
}

void SetGameLoadProgress(CGameLoadProgress* pProgress)
{
    s_pCurrent.Share(pProgress);
}

int GetLoadProgressStepCount()
{
    return s_nStepsReported;
}

void SetLoadStepListener(std::function<void()> fnListener)
{
    s_fnStepListener = std::move(fnListener);
}

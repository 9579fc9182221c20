#pragma once
// The progress of a running load: the steps it will report with their relative weights, the total of
// the weights and the fraction done (0 to 1). Whoever loads (a saved game, a campaign start, levels
// coming near the hero) makes one current; the level readers report each finished step by name, and the
// screen that shows the progress redraws. The session holds the current one; the load-progress dialog
// draws it. Main thread only.
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

#include <functional>

class CGameLoadProgress : public CSRefBase {
public:
    // The name of the screen's background picture.
    explicit CGameLoadProgress(const char* szBackground);

    // The text shown over the progress.
    virtual void SetCaption(const CSStringW& strCaption);
    // Draws the progress now.
    virtual void Redraw();

    // Stores weight / max(divisor, 0.0001) for the step and adds the undivided weight to the total;
    // returns the weight.
    float SetLoadStepWeight(const char* szStep, float fWeight, float fDivisor);
    // A finished step adds its share of the total to the fraction (at most 1) and redraws; a step the
    // progress does not hold changes nothing.
    void AdvanceStep(const char* szStep);

    float GetTotalWeight() const { return m_fTotal; }
    float GetFraction() const { return m_fFraction; }
    int GetRedrawCount() const { return m_nRedraws; }
    const CSStringA& GetBackground() const { return m_strBackground; }
    const CSStringW& GetCaption() const { return m_strCaption; }

protected:
    ~CGameLoadProgress() override = default;

private:
    CSStringA m_strBackground;
    CSStringW m_strCaption;
    CMap<CSStringA, const char*, float, float> m_mapWeights;
    float m_fTotal = 0.0f;
    float m_fFraction = 0.0f;
    int m_nRedraws = 0;
};

// The load progress of the running load, or null.
CGameLoadProgress* GetGameLoadProgress();
// Makes the progress current (a reference is taken; the previous one is released); null for none.
void SetGameLoadProgress(CGameLoadProgress* pProgress);
// Steps reported to load progresses in this run.
int GetLoadProgressStepCount();
// Hears every step reported to the current progress, held by it or not: a player joining a network game
// tells the host that its load goes on. Empty: none.
void SetLoadStepListener(std::function<void()> fnListener);

/*
 * Drives the loading screen from one shared progress object, set at the start of a load and
 * cleared at its end. Without that object captions and screen updates are skipped, though steps
 * are still reported.
 */
#include "gamecore/App/LoadProgress.h"

#include "3dengineex/D3DInterface/LoadingScreen.h"
#include "gamecore/Gameplay/World/LevelLoadSteps.h"
#include "gamecore/Session/GameLoadProgress.h"

void BeginLoadProgress(const char* szBackground, int nLevels)
{
    CRef<CGameLoadProgress> progress(new CGameLoadProgress(szBackground));
    if (nLevels > 0)
        SetLevelStepWeights(progress.Get(), nLevels);
    // Uses the total of the weights set before it, so the level weights must come first: at a
    // total of 30 this step is given 30 too.
    progress->SetLoadStepWeight(LOAD_STEP_VISIBLE_OBJECTS, progress->GetTotalWeight(), 1.0f);
    SetGameLoadProgress(progress.Get());
    EnterLoadingScreen();
}

void SetLoadProgressCaption(const CSStringW& strCaption)
{
    if (CGameLoadProgress* pProgress = GetGameLoadProgress()) {
        pProgress->SetCaption(strCaption);
        pProgress->Redraw();
    }
}

void AdvanceLoadProgress(const char* szStep)
{
    ReportLoadStep(szStep);
    if (const CGameLoadProgress* pProgress = GetGameLoadProgress())
        SetLoadingProgress(int(pProgress->GetFraction() * 100.0f));
}

void EndLoadProgress()
{
    if (GetGameLoadProgress())
        LeaveLoadingScreen(0);
    SetGameLoadProgress(nullptr);
}

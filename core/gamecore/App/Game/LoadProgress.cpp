#include "gamecore/App/Game/LoadProgress.h"

#include "gamecore/Gameplay/World/LevelLoadSteps.h"
#include "gamecore/Interface/Menu/GameLoadProgressDialog.h"

void BeginLoadProgress(const char* szBackground, int nLevels)
{
    // The level layout where the dialog templates hold it, else the loading screen.
    CRef<CGameLoadProgress> progress(new CGameLoadProgressDialog(1, 0, szBackground));
    PrepareLevelLoadProgress(*progress, nLevels);
    SetGameLoadProgress(progress.Get());
}

void SetLoadProgressCaption(const CSStringW& strCaption)
{
    if (CGameLoadProgress* pProgress = GetGameLoadProgress())
        pProgress->SetCaption(strCaption);
}

void AdvanceLoadProgress(const char* szStep)
{
    ReportLoadStep(szStep);
}

void EndLoadProgress()
{
    // The progress closes what it showed as it goes.
    SetGameLoadProgress(nullptr);
}

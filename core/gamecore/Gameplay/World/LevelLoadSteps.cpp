/*
 * Keeps one table of named, weighted load steps, used both to register them with a progress object
 * and to advance the running load. Registration comes first; loading code then reports single
 * steps or whole stages, and the step name ties the two together.
 */
#include "gamecore/Gameplay/World/LevelLoadSteps.h"

#include "gamecore/Session/GameLoadProgress.h"

namespace {

struct SLevelLoadStep {
    const char* szName;
    float fWeight;
    ELevelLoadStage eStage;
};

// The weights add up to 25: 0.5 for the header, 10.5 for the terrain tables, 4 for the objects and
// 10 for the level manager.
const SLevelLoadStep LEVEL_LOAD_STEPS[] = {
    {"m_levelHeader", 0.5f, LEVEL_LOAD_HEADER},
    {"m_arrAltitudes", 1.0f, LEVEL_LOAD_TERRAIN_TABLES},
    {"m_arrWater", 1.0f, LEVEL_LOAD_TERRAIN_TABLES},
    {"m_arrTerrainFog", 1.0f, LEVEL_LOAD_TERRAIN_TABLES},
    {"m_arrColors", 1.0f, LEVEL_LOAD_TERRAIN_TABLES},
    {"m_arrPassableTerrain", 0.5f, LEVEL_LOAD_TERRAIN_TABLES},
    {"m_arrDisabledTerrain", 0.5f, LEVEL_LOAD_TERRAIN_TABLES},
    {"m_arrStepSounds", 0.5f, LEVEL_LOAD_TERRAIN_TABLES},
    {"m_arrTextures", 1.0f, LEVEL_LOAD_TERRAIN_TABLES},
    {"m_arrTexturesAlpha", 1.0f, LEVEL_LOAD_TERRAIN_TABLES},
    {"m_arrTexturesSet", 1.0f, LEVEL_LOAD_TERRAIN_TABLES},
    {"m_arrGrasses", 1.0f, LEVEL_LOAD_TERRAIN_TABLES},
    {"m_arrStamps", 1.0f, LEVEL_LOAD_TERRAIN_TABLES},
    {"m_arrObjectsLists", 4.0f, LEVEL_LOAD_OBJECTS},
    {LOAD_STEP_LEVEL_MANAGER, 6.0f, LEVEL_LOAD_LEVEL_MANAGER},
    {LOAD_STEP_LEVEL_MANAGER_WATER, 2.0f, LEVEL_LOAD_LEVEL_MANAGER},
    {LOAD_STEP_LEVEL_MANAGER_GRASS, 1.0f, LEVEL_LOAD_LEVEL_MANAGER},
    {LOAD_STEP_LEVEL_MANAGER_FOG, 1.0f, LEVEL_LOAD_LEVEL_MANAGER},
};

} // namespace

void SetLevelStepWeights(CGameLoadProgress* pProgress, int nCount)
{
    if (!pProgress)
        return;
    for (const SLevelLoadStep& step : LEVEL_LOAD_STEPS)
        pProgress->SetLoadStepWeight(step.szName, step.fWeight, static_cast<float>(nCount));
}

void PrepareLevelLoadProgress(CGameLoadProgress& progress, int nLevels)
{
    if (nLevels > 0)
        SetLevelStepWeights(&progress, nLevels);
    // Must follow the level steps, because it takes the total as it stands: a total of 25 gives
    // this step 25 as well, half of the new sum.
    progress.SetLoadStepWeight(LOAD_STEP_VISIBLE_OBJECTS, progress.GetTotalWeight(), 1.0f);
}

void ReportLoadStep(const char* szStep)
{
    if (CGameLoadProgress* pProgress = GetGameLoadProgress())
        pProgress->AdvanceStep(szStep);
}

void ReportLoadStage(ELevelLoadStage eStage)
{
    // The terrain stage advances twelve steps in one call.
    for (const SLevelLoadStep& step : LEVEL_LOAD_STEPS) {
        if (step.eStage == eStage)
            ReportLoadStep(step.szName);
    }
}

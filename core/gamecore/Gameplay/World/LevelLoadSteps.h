#pragma once
// The steps of reading a level, named after what they fill, as the running load's progress counts them:
// the header, the terrain tables (read in one block), the object cells and the level manager's parts.
class CGameLoadProgress;

enum ELevelLoadStage {
    LEVEL_LOAD_HEADER,
    LEVEL_LOAD_TERRAIN_TABLES,
    LEVEL_LOAD_OBJECTS,
    LEVEL_LOAD_LEVEL_MANAGER,
};

// Registers every step for nCount levels about to load: a step keeps its weight / nCount, the total
// grows by the whole weight (25 per level). Nothing without a progress.
void SetLevelStepWeights(CGameLoadProgress* pProgress, int nCount);
// The running load's progress advances by one step (nothing without one, or for a step it lacks).
void ReportLoadStep(const char* szStep);
// Every step of a stage.
void ReportLoadStage(ELevelLoadStage eStage);

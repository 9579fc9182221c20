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

// The level manager's steps: the terrain slot is built, then its water, grass and fog are handed over.
constexpr const char* LOAD_STEP_LEVEL_MANAGER = "c_LEVEL_MANAGER";
constexpr const char* LOAD_STEP_LEVEL_MANAGER_WATER = "c_LEVEL_MANAGER_WATER";
constexpr const char* LOAD_STEP_LEVEL_MANAGER_GRASS = "c_LEVEL_MANAGER_GRASS";
constexpr const char* LOAD_STEP_LEVEL_MANAGER_FOG = "c_LEVEL_MANAGER_FOG";

// The step of a load that makes the visible objects' entities, after the levels are in.
constexpr const char* LOAD_STEP_VISIBLE_OBJECTS = "CreateVisibleObjectsOnLoad";

// Registers every step for nCount levels about to load: a step keeps its weight / nCount, the total
// grows by the whole weight (25 per level). Nothing without a progress.
void SetLevelStepWeights(CGameLoadProgress* pProgress, int nCount);
// A new load's steps: those of nLevels level loads (none for 0), then LOAD_STEP_VISIBLE_OBJECTS,
// weighing as much as everything registered before it.
void PrepareLevelLoadProgress(CGameLoadProgress& progress, int nLevels);
// The running load's progress advances by one step (nothing without one, or for a step it lacks).
void ReportLoadStep(const char* szStep);
// Every step of a stage.
void ReportLoadStage(ELevelLoadStage eStage);

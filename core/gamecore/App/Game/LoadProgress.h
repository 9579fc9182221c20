#pragma once
// The load-progress screen that a load drives: one current progress, made when a load begins, fed by
// the level readers' steps, ended when the load is done. Main thread only.
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/World/LevelLoadSteps.h"

// A new progress with the background picture replaces the current one. With nLevels above 0 the steps
// of that many level loads are registered; then the step "CreateVisibleObjectsOnLoad", weighing as much
// as everything registered before it.
void BeginLoadProgress(const char* szBackground, int nLevels);
void SetLoadProgressCaption(const CSStringW& strCaption);
// A finished step of the running load (an unknown step, or no load, changes nothing).
void AdvanceLoadProgress(const char* szStep);
// The current progress goes; none is left.
void EndLoadProgress();

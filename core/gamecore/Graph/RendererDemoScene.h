#pragma once
// A showcase of the renderer drawn into every world frame beside the level's own terrain and objects: a
// ground grid and axes as line sets around a centre (where the unit the game camera follows stood in the
// first frame), the demo level's models placed around it and drawn through the material shaders, an
// animated figure, two raw debug meshes drawn with the demo's "debug.efx" (beside the centre), and a line
// of text in the default font; what the data lacks is left out. It is part of the scripted demo's picture
// ("Presentation.RendererShowcase"), never of a player's game. Made on the render device by the first
// frame that shows it, dropped before the device; main thread only.
#include "enginecore/Misc/Math3D.h"

// Builds the scene on the current device (after the engine start). PrepareRendererDemoFrame calls it
// on the first frame that shows the showcase, so a player's game never pays for the scene.
void CreateRendererDemoScene();
void DestroyRendererDemoScene();
// Whether the scene is built, so that frames draw it.
bool IsRendererDemoSceneBuilt();
// Queues the scene for the frame; the first call places it around vCentre (engine units), where it stays.
// Called between c_RENDERER::PrepareFrame and CommitFrame.
void PrepareRendererDemoFrame(int nFrame, const c_VECTOR& vCentre);

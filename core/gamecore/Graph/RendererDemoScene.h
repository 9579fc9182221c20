#pragma once
// What the game frame shows while the world's own drawing (terrain, characters) is not built: a ground
// grid and axes as line sets around a centre (the unit the game camera follows), the demo level's models
// placed around it and drawn through the material shaders, two raw debug meshes drawn with the demo's
// "debug.efx" (beside the centre), and a line of text in the default font. Made with the
// render device, dropped before it; main thread only.
#include "enginecore/Misc/Math3D.h"

// Builds the scene on the current device (after the engine start).
void CreateRendererDemoScene();
void DestroyRendererDemoScene();
// Moves the scene to its centre (engine units) for the frame; called between c_RENDERER::PrepareFrame and
// CommitFrame.
void PrepareRendererDemoFrame(int nFrame, const c_VECTOR& vCentre);

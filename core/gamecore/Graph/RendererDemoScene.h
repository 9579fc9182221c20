#pragma once
// What the game frame shows while the world's own drawing (terrain, characters) is not built: a camera
// over the origin, a ground grid and axes as line sets, the demo level's models placed around the origin
// and drawn through the material shaders, two raw debug meshes drawn with the demo's "debug.efx", and a
// line of text in the default font. Made with the render device, dropped before it; main thread only.
class CRendererDemoScene;

// Builds the scene on the current device (after the engine start).
void CreateRendererDemoScene();
void DestroyRendererDemoScene();
// Hands the frame its camera; called between c_RENDERER::PrepareFrame and CommitFrame.
void PrepareRendererDemoFrame(int nFrame);

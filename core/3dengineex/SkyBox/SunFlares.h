#pragma once
// The sun flares: a chain of additive screen quads along the line from the sun's place on the screen
// through the screen centre to the mirrored point. Their brightness follows how much of the sun is really
// seen: each frame a dim copy of the first flare is drawn under the renderer's occlusion query, the count
// of its visible pixels becomes a visibility of 0..1, and the sky box smooths it over time (half a second
// closes the gap) before it scales the flares. The flare list is the level manager's.
//
// Main thread, inside the frame commit, after rain and snow.
#include <cstdint>

class c_SKYBOX;

// The pass for a frame.
void RenderSunFlares(c_SKYBOX* pSky);
// The visibility a pixel count means for a query quad of half extents hw, hh: 0 below 2 pixels, else the
// count over 93 % of the quad's area, at most 1.
float SunVisibilityFromPixels(uint32_t nPixels, float hw, float hh);
// One smoothing step of the stored visibility towards the measured one at tick nNow (milliseconds).
void StepSunVisibility(c_SKYBOX& sky, float fMeasured, uint32_t nNow);
// Flare quads drawn since start.
int GetSunFlareDrawCount();

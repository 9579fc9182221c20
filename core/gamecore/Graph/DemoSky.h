#pragma once
// The day state's stand-in for the sky: until the day cycle applies each level's sky textures and
// colours, the level manager gets one sky box with the demo's sky textures and fixed daylight colours.
// Made after the engine start (the sky box needs the device), main thread only.
void CreateDemoSky();

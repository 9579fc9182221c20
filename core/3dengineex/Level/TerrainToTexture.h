#pragma once
// The picture of a whole level terrain seen from straight above (the world map's level images): drawn
// through "terraintotexture.efx" into a square map target of the map render size, then read back and
// scaled into the caller's texture (c_LEVEL_TERRAIN::RenderToTexture). The effect and the two textures
// are shared by every terrain, counted like the terrain render state; they are loaded by the first
// picture, so that games that draw none never look for them.
//
// Threads: the main thread, outside the render worker's terrain updates (the terrain's lock is held
// while its nodes are drawn).

// One more user (the effect, the map target and its read-back copy are made by the first picture).
void InitTerrainToTexture();
// One user less; the last drops the effect and releases both textures.
void ReleaseTerrainToTexture();
// Runs release and set-up again with the count held at 1 (effect reload).
void ReloadTerrainToTexture();

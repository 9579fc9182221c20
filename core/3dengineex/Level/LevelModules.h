#pragma once
// The level manager and the terrains as engine modules: InstallLevelModules creates the level manager,
// sets the device-module rows of the level manager (frame update) and the terrains (default-pool buffers
// around device resets) and installs the level's frame passes, through which the renderer's frame commit
// reaches the terrain; it runs before c_D3DINTERFACE::InitEngine. Terrains made before the device
// existed get their buffers, textures and effect with RestoreLevelTerrainsOnDevice after InitEngine.
// UninstallLevelModules releases the terrains' resources, destroys the level manager and puts the
// stand-in passes back, before the device goes.
void InstallLevelModules();
void RestoreLevelTerrainsOnDevice();
// Once the data folder is known: the particle shaders and the level's sun flares.
void LoadLevelDataResources();
void UninstallLevelModules();
// Loads the effects of every engine module again (material shaders, renderer passes, terrain, sky,
// particles, terrain and text marks, horizon) under the interface lock; the interface's frame update
// runs it when an effect-relevant setting changed.
void ReloadEffects();

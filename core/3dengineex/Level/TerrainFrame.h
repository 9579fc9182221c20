#pragma once
// The terrains' side of the device: around a device reset the default-pool buffers of every terrain go
// and come back; an effect reload reloads the shared terrain effect.
// Main thread, while the render worker is idle.
void TerrainsOnLostDevice();
void TerrainsOnResetDevice();
void ReloadTerrainEffects();

#pragma once
// The terrains' side of the device: around a device reset the default-pool buffers of every terrain go
// and come back; an effect reload reloads the shared terrain effect. The terrains' water waves too.
// Main thread, while the render worker is idle.
#include "enginecore/Misc/Math3D.h"

struct STerrainWaterKey;

// One default water wave: (direction x, direction y, speed, height) and its length.
struct STerrainWaveRecord {
    c_VECTOR vWave;
    float fLength;
};
// The three default waves the water passes move the water by.
const STerrainWaveRecord (&GetTerrainWaveRecords())[3];
// A water surface as a new one starts: type 0, wave scale 0.0013, no flow, alphas 0.2 and 0.8, colours
// -1 (none) and no flags; the waves above are the fixed defaults that go with it.
void InitTerrainWaterDefaults(STerrainWaterKey& key);

void TerrainsOnLostDevice();
void TerrainsOnResetDevice();
void ReloadTerrainEffects();

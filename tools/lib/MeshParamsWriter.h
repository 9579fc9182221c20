#pragma once
// Builds mesh parameter files ("Parameters\MeshParams.dat" and its changes file) for tests and the
// demo data through the store's own write code, so that what this writes is what the game reads.
#include <cstdint>
#include <vector>

#include "gamecore/Graph/MeshParamsStore.h"

// A record of a model with one box (x0..x1, y0..y1, 0..nHeight) and slots of the given kinds at the
// given points, bounds completed.
CGameMeshParams MakeMeshParams(const char* szName, int16_t nHalfWidth, int16_t nHalfDepth, int16_t nHeight,
                               std::initializer_list<CGameMeshParams::SSlot> slots = {});
// The contents of a main file or a changes file of the store.
bool WriteMeshParamsContent(const CMeshParamsStore& store, bool bChanges, std::vector<uint8_t>& arrOut);
// Adds to the store, for every unit template of the loaded parameters and every look of its variant
// list (or none, for a template without one), the record of the pair ("#unit#look#"): its footprint
// model's record under the pair's name.
// Templates whose model has no record in the store get none.
void AddUnitLookMeshParams(CMeshParamsStore& store);
// Fills a store with the records of the demo's models and, for the loaded parameters, of its units'
// looks (AddUnitLookMeshParams).
void AddDemoMeshParams(CMeshParamsStore& store);
// Writes the demo's "MeshParams.dat" at szHostPath for the demo's parameters, which it loads.
bool WriteDemoMeshParamsFile(const char* szHostPath);

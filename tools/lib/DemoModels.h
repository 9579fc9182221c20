#pragma once
// The demo's models: procedural object files in "Models/" (one per model name of the demo's world
// objects, a house, a wall, a shield, a lamp, a notice board playing a film and the default object
// "Special/DefaultMesh.vdf"), the jointed character bodies and the horse (DemoHumanoid.h, DemoHorse.h),
// their 32-bit DDS textures in "textures/" (wood, stone, leaves, metal, roof tiles, cloth, gold, skin,
// hair, eyes) and the shadow cache of every rigid part in "_MeshCache_/".
// Models are built with y up, the axes of model files.
#include <string>
#include <vector>

// The model file names written (relative to "Models/").
const std::vector<std::string>& DemoModelNames();
// Writes every model and texture below the data folder; false with the failing path in strError.
bool WriteDemoModels(const std::string& strDataFolder, std::string& strError);

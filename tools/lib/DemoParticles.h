#pragma once
// The demo's particle effects in "Particles/": fire, smoke, a spell trail, hit sparks and rain, the
// pointer's glow and the map signs with the hero's arrow, written in the three revisions of the particle
// file.
#include <string>
#include <vector>

// The file names written (relative to "Particles/").
const std::vector<std::string>& DemoParticleNames();
// Writes every effect below the data folder; false with the failing path in strError.
bool WriteDemoParticles(const std::string& strDataFolder, std::string& strError);

#pragma once
// The demo humanoid's rag doll: its physics description "physic/RagDoll/Humanoid.ODE" (a torso, a head,
// two arms and two legs, named after the bones they drive, joined at the neck and shoulders by
// six-axis joints and at the hips by hinges) and the force definitions "physic/RagDollForceDef.txt"
// (the humanoid's locator list and one force set, "Humanoid").
//
// The bodies are described in physics space, z up: a model point (x, y, z) of the figure (y up) is the
// physics point (-x, z, y), a proper turn that whoever drives the doll applies to the model too.
#include "tools/lib/PhysicsDescriptionWriter.h"

#include <string>
#include <vector>

// The description's name as a look names it, below the physics folder.
constexpr const char* DEMO_RAG_DOLL_NAME = "RagDoll/Humanoid.ODE";

// The records of the description.
std::vector<SPhysicsRecordDesc> DemoRagDollRecords();
// The force definition text.
std::string DemoRagDollForceDefs();
// Writes both files below the data folder; false with the failed path in strError.
bool WriteDemoRagDoll(const std::string& strDataFolder, std::string& strError);

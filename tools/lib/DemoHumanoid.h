#pragma once
// The demo's skinned humanoid: "Models/Humanoid/Humanoid.vdf" (a cloth body and metal head and arms,
// skinned to nine bones with bind matrices and weights that blend the hip joints) and one animation tree
// per move in the same folder, every tree with the same skeleton: the names of DemoHumanoidAnimations.
// A locator "RightTool" at the right hand carries what the figure holds.
#include <string>
#include <vector>

// "Idle.ani", "Walk.ani", ... in the order the demo plays them.
const std::vector<std::string>& DemoHumanoidAnimations();
// Writes the model and its animations below the data folder; false with the failed path in strError.
bool WriteDemoHumanoid(const std::string& strDataFolder, std::string& strError);

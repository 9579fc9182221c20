#pragma once
// The demo's skinned humanoid: "Models/Humanoid/Humanoid.vdf" (a cloth body and metal head and arms,
// skinned to nine bones with bind matrices and weights that blend the hip joints) and one animation tree
// per move in the same folder, every tree with the same skeleton: the names of DemoHumanoidAnimations.
// A locator "RightTool" at the right hand carries what the figure holds; a jaw bone "jaw_dawn"
// follows the lip-sync data file that is written with it.
#include <string>
#include <vector>

// The speech of the lip-sync data file ("XACT/Win/LipSync/data.lipsync") that the figure mouths.
constexpr const char* DEMO_HUMANOID_SPEECH = "Greeting";

// Bind position of a bone ("Hips", "Head", ...) in model space; false for a bone the figure lacks.
bool GetDemoHumanoidJoint(const std::string& strBone, float arrOut[3]);

// "Idle.ani", "Walk.ani", ... in the order the demo plays them.
const std::vector<std::string>& DemoHumanoidAnimations();
// Writes the model and its animations below the data folder; false with the failed path in strError.
bool WriteDemoHumanoid(const std::string& strDataFolder, std::string& strError);

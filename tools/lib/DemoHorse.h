#pragma once
// The demo's horse: "Character/Horse.vdf", a chestnut trunk, neck, head and four legs with a dark mane,
// tail, hooves and saddle, rigid on the bones of its own skeleton, and its flat tree of its moves at the
// frames the mount's animation table plays (standing, grazing, walk, trot and gallop, rearing, falling),
// DEMO_HORSE_ANIMATION. It faces -z, as units do; a rider sits at its "PLACE1" bone.
#include <string>

#include "tools/lib/DemoFigure.h"

// The horse's model as its template names it (below "Models\").
constexpr const char* DEMO_HORSE_MODEL = "Character\\Horse.vdf";
// The horse's tree as an animation set names it (below "Models\").
constexpr const char* DEMO_HORSE_ANIMATION = "Character\\Horse.ani";

SDemoFigureModel DemoHorseModel();
// Writes its tree below the data folder; false with the failed path in strError.
bool WriteDemoHorseTree(const std::string& strDataFolder, std::string& strError);

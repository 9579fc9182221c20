#pragma once
// The hero screen's skill pictures in the demo interface: numbered series under
// "textures/Interface/Skills/" of the data folder. "SkillButton<n>.dds" (n = 0..DEMO_SKILL_BUTTONS - 1)
// is the button of skill n + 2, each a tile of its own hue and mark; "SkillLevel<l>.dds"
// (l = 0..DEMO_SKILL_LEVELS - 1) is a level icon, l of its five pips lit. The interface set names the
// first of each series as its templates' picture; the skills page finds the others by their numbers.
#include <cstdint>
#include <string>

constexpr int DEMO_SKILL_BUTTONS = 38;
constexpr int DEMO_SKILL_LEVELS = 6;
constexpr int DEMO_SKILL_BUTTON_SIDE = 40;
constexpr int DEMO_SKILL_LEVEL_WIDTH = 100;
constexpr int DEMO_SKILL_LEVEL_HEIGHT = 40;
// The set's names of the series' first pictures.
constexpr const char* DEMO_SKILL_BUTTON_PICTURE = "Interface\\Skills\\SkillButton0.dds";
constexpr const char* DEMO_SKILL_LEVEL_PICTURE = "Interface\\Skills\\SkillLevel0.dds";

// The texel (x, y) of button picture n and of level picture l, as A8R8G8B8.
uint32_t DemoSkillButtonTexel(int n, int x, int y);
uint32_t DemoSkillLevelTexel(int nLevel, int x, int y);
// Writes both series; false with the failing path in strError.
bool WriteDemoSkillPictures(const std::string& strDataFolder, std::string& strError);

#pragma once
// The pictures of the HUD's right column of buttons in the demo interface, under
// "textures/Interface/Hud/" of the data folder: from the top the hero's skills (a gold star), his
// inventory (a leather bag), his magic (a blue flame) and his quests (a written scroll), the first three
// the pages the hero screen's page buttons of the same ids open. Each is a dark tile with a rim and its
// mark, sized as the button.
#include <cstdint>
#include <string>

constexpr int DEMO_HUD_BUTTONS = 4;
constexpr int DEMO_HUD_BUTTON_WIDTH = 32;
constexpr int DEMO_HUD_BUTTON_HEIGHT = 40;

// The set's name of the picture of button n (0 the top one).
std::string DemoHudButtonPicture(int n);
// The texel (x, y) of picture n, as A8R8G8B8.
uint32_t DemoHudButtonTexel(int n, int x, int y);
// Writes the four pictures; false with the failing path in strError.
bool WriteDemoHudPictures(const std::string& strDataFolder, std::string& strError);

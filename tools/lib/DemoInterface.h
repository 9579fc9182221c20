#pragma once
// The demo data's interface: the interface set files "Interface\GameInterface.dat" and
// "Interface\GameInterfaceX.dat" (the fonts, the panel texture and the templates of the standard
// controls, the screen display's texts, the world labels and floating numbers and the text styles) and
// the dialog templates "Interface\Dialogs.rc" / "Interface\DialogsResource.h" (the screen display's HUD
// panels), with the skills page's numbered pictures (DemoSkillPictures.h).
#include <cstdint>
#include <string>

// The panel texture "Interface\DemoPanels.dds" (64 x 32): a framed panel in the left half, white in the
// right half for fills; the texel at (x, y) as A8R8G8B8.
constexpr int DEMO_PANEL_TEXTURE_WIDTH = 64;
constexpr int DEMO_PANEL_TEXTURE_HEIGHT = 32;
uint32_t DemoPanelTexel(int x, int y);

// The drop-down button's picture "Interface\ComboArrow.dds" (16 x 16): a light arrow pointing down on the
// panels' dark ground inside their rim; the texel as A8R8G8B8.
constexpr int DEMO_COMBO_ARROW_SIDE = 16;
uint32_t DemoComboArrowTexel(int x, int y);

// The round map's mask "Interface\MapMask.dds" (256 x 256): white, opaque inside the circle that the
// map dialog's 200 x 200 template leaves above its buttons, clear outside; the texel as A8R8G8B8.
constexpr int DEMO_MAP_MASK_SIDE = 256;
uint32_t DemoMapMaskTexel(int x, int y);

bool WriteDemoInterface(const std::string& strDataFolder, std::string& strError);

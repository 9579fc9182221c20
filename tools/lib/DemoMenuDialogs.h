#pragma once
// The demo data's front-end screens: the templates of the player selection, the main screen (in both
// the usual and the user-folder form), the save and load dialog (of the front end and of a running game,
// each with its pad form), the single-player game's menu and the exit slide show, written beside
// the HUD's into "Interface\Dialogs.rc", and the slide show's pictures.
#include <cstdint>

class CDialogTemplateWriter;

void AddDemoMenuDialogs(CDialogTemplateWriter& dialogs);
// The benchmark configuration: the benchmark and detail lists, the shader test, the display mode,
// the windowed box, the multisample list, start and cancel.
void AddBenchmarkConfigDialog(CDialogTemplateWriter& dialogs);

// The exit slide show's pictures "textures\Interface\Bkg\BkgSlideShow<n>.dds", n from 0.
constexpr int DEMO_SLIDE_COUNT = 2;
constexpr int DEMO_SLIDE_WIDTH = 1024;
constexpr int DEMO_SLIDE_HEIGHT = 768;
// The show's next button covers this square of every slide (slide pixels): the slide draws it, since the
// show's button itself shows nothing, and a player who clicks must see where.
constexpr int DEMO_SLIDE_NEXT_LEFT = 607;
constexpr int DEMO_SLIDE_NEXT_TOP = 667;
constexpr int DEMO_SLIDE_NEXT_SIDE = 64;
// The texel at (x, y) of slide nSlide as A8R8G8B8: the march at dusk (0) and at night (1), with a framed
// arrow on the next button's square.
uint32_t DemoSlideTexel(int nSlide, int x, int y);
// The front end's picture "textures\Interface\Bkg\BkgFrontEnd.dds" behind its screens, as large as a
// slide: the same march in the morning.
uint32_t DemoFrontEndTexel(int x, int y);

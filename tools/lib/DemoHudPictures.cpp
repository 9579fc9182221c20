/*
 * Computes small button pictures texel by texel from formulas and saves them as DDS files. The
 * writer makes the folder, then hands each picture's index to a helper whose texel callback draws
 * the rim first and otherwise picks a mark by that index. The mark functions share centred
 * coordinates in units of the button's width, v growing downwards, and apart from the star's
 * yes-or-no test return the tile colour outside their shape.
 */
#include "tools/lib/DemoHudPictures.h"

#include "tools/lib/DdsWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr uint32_t HUD_RIM = 0xFFC8B078;
constexpr uint32_t HUD_TILE = 0xFF1C2230;
constexpr uint32_t STAR = 0xFFF0C040;
constexpr uint32_t BAG = 0xFFA06830;
constexpr uint32_t BAG_STRAP = 0xFF603818;
constexpr uint32_t FLAME = 0xFF4880F0;
constexpr uint32_t FLAME_CORE = 0xFFC0E0FF;
constexpr uint32_t SCROLL = 0xFFE8D8A8;
constexpr uint32_t INK = 0xFF403020;

bool IsStar(double u, double v)
{
    // Five points: the radius swings between 0.16 and 0.38 with the angle.
    const double fAngle = std::atan2(u, -v), fRadius = std::hypot(u, v);
    // 0 at a point's tip, 1 in the notch 36 degrees away; negating v above puts one tip straight
    // up.
    const double fPoint = std::fabs(std::remainder(fAngle, 2.0 * M_PI / 5.0)) / (M_PI / 5.0);
    return fRadius < 0.38 - 0.22 * fPoint;
}

uint32_t BagTexel(double u, double v)
{
    // A round body below a strap's loop.
    if (std::hypot(u, (v - 0.08) * 1.1) < 0.3)
        return std::fabs(v + 0.08) < 0.03 ? BAG_STRAP : BAG;
    // Only the ring's upper half is kept, so the loop ends just above the body, whose top is near
    // v = -0.19.
    const double fLoop = std::hypot(u, (v + 0.2) * 1.3);
    return fLoop < 0.16 && fLoop > 0.1 && v < -0.2 ? BAG_STRAP : HUD_TILE;
}

uint32_t FlameTexel(double u, double v)
{
    // A drop whose tip points up: narrow at the top, round below.
    const double fHalfWidth = v > 0.1 ? std::sqrt(std::max(0.0, 0.09 - (v - 0.1) * (v - 0.1))) : 0.3 * (v + 0.35) / 0.45;
    // Both width formulas give 0.3 at v = 0.1, so the outline has no step there.
    if (v < -0.35 || std::fabs(u) > fHalfWidth)
        return HUD_TILE;
    return std::fabs(u) < fHalfWidth * 0.4 && v > 0.0 ? FLAME_CORE : FLAME;
}

uint32_t ScrollTexel(double u, double v)
{
    // A sheet with rolled ends and three lines of writing.
    if (std::fabs(u) > 0.3 || std::fabs(v) > 0.34)
        return HUD_TILE;
    if (std::fabs(v) > 0.28)
        return BAG;
    // Multiples of 0.14 within 0.2 are -0.14, 0 and 0.14, hence three lines.
    const bool bLine = std::fabs(u) < 0.2 && std::fabs(std::remainder(v, 0.14)) < 0.025 && std::fabs(v) < 0.2;
    return bLine ? INK : SCROLL;
}

bool WriteHudPicture(const std::filesystem::path& path, int n, std::string& strError)
{
    const std::vector<uint8_t> arrFile = BuildTexelDds(DEMO_HUD_BUTTON_WIDTH, DEMO_HUD_BUTTON_HEIGHT,
                                                       [n](int x, int y) { return DemoHudButtonTexel(n, x, y); });
    std::ofstream file(path, std::ios::binary);
    if (!file.write(reinterpret_cast<const char*>(arrFile.data()), std::streamsize(arrFile.size()))) {
        strError = path.string();
        return false;
    }
    return true;
}

} // namespace

std::string DemoHudButtonPicture(int n)
{
    // The file name must match the one WriteDemoHudPictures builds.
    return "Interface\\Hud\\HudButton" + std::to_string(n) + ".dds";
}

uint32_t DemoHudButtonTexel(int n, int x, int y)
{
    constexpr int W = DEMO_HUD_BUTTON_WIDTH, H = DEMO_HUD_BUTTON_HEIGHT;
    if (std::min({x, y, W - 1 - x, H - 1 - y}) < 2)
        return HUD_RIM;
    // Marks are drawn in a square of the button's width, centred.
    const double u = (x + 0.5) / W - 0.5, v = (y + 0.5 - (H - W) / 2.0) / W - 0.5;
    switch (n) {
    case 0: return IsStar(u, v) ? STAR : HUD_TILE;
    case 1: return BagTexel(u, v);
    case 2: return FlameTexel(u, v);
    default: return ScrollTexel(u, v);
    }
}

bool WriteDemoHudPictures(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "textures" / "Interface" / "Hud";
    std::error_code error;
    // The error goes unchecked: without the folder, the first picture's write fails and reports
    // its path.
    std::filesystem::create_directories(folder, error);
    for (int n = 0; n < DEMO_HUD_BUTTONS; ++n)
        if (!WriteHudPicture(folder / ("HudButton" + std::to_string(n) + ".dds"), n, strError))
            return false;
    return true;
}

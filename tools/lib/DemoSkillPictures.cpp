/*
 * Paints two series of small pictures from formulas and saves each picture as a DDS file. A texel
 * depends only on the picture's number and its coordinates; WriteDemoSkillPictures binds the
 * number in a lambda, which WriteDds hands to BuildTexelDds. The first failed file ends the run,
 * and those written before it remain.
 */
#include "tools/lib/DemoSkillPictures.h"

#include "tools/lib/DdsWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr uint32_t RIM = 0xFF202830;
constexpr uint32_t TILE = 0xFF2A2A34;
constexpr uint32_t PIP_LIT = 0xFFE8C050;
constexpr uint32_t PIP_DARK = 0xFF505060;
constexpr int LEVEL_PIPS = 5;

// A saturated colour of the hue (0..1).
uint32_t HueColour(double fHue)
{
    // The hue circle has six sectors, and each channel is the same ramp shifted by its offset,
    // kept within 64 to 240. Hue 0 gives red 240, green 64 and blue 64: 0xFFF04040.
    const double h = fHue * 6.0;
    const auto channel = [&](double fOffset) {
        const double f = std::clamp(std::fabs(std::fmod(h + fOffset, 6.0) - 3.0) - 1.0, 0.0, 1.0);
        return uint32_t(std::lround(64.0 + f * 176.0));
    };
    return 0xFF000000u | channel(0.0) << 16 | channel(4.0) << 8 | channel(2.0);
}

bool WriteDds(const std::filesystem::path& path, int nWidth, int nHeight, const std::function<uint32_t(int, int)>& fnTexel,
              std::string& strError)
{
    const std::vector<uint8_t> arrFile = BuildTexelDds(nWidth, nHeight, fnTexel);
    std::ofstream file(path, std::ios::binary);
    if (!file.write(reinterpret_cast<const char*>(arrFile.data()), std::streamsize(arrFile.size()))) {
        strError = path.string();
        return false;
    }
    return true;
}

} // namespace

uint32_t DemoSkillButtonTexel(int n, int x, int y)
{
    constexpr int S = DEMO_SKILL_BUTTON_SIDE;
    if (std::min({x, y, S - 1 - x, S - 1 - y}) < 2)
        return RIM;
    // Each button its hue, and one of four marks, so that neighbours differ at a glance.
    const double u = (x + 0.5) / S - 0.5, v = (y + 0.5) / S - 0.5;
    // u and v are measured from the tile's middle and stay just under 0.5 in size. The disc's 0.09
    // is a squared radius of 0.3, or 12 of the 40 texels.
    bool bMark = false;
    switch (n % 4) {
    case 0: bMark = u * u + v * v < 0.09; break;
    case 1: bMark = std::fabs(u) < 0.3 && std::fabs(v) < 0.3; break;
    case 2: bMark = std::fabs(u) + std::fabs(v) < 0.34; break;
    default: bMark = std::fabs(u) < 0.1 || std::fabs(v) < 0.1; break;
    }
    // Without the cast the integer division would give 0 for each n below 38. The hue stays below
    // 1, where it would meet the first button's again.
    return bMark ? HueColour(double(n) / DEMO_SKILL_BUTTONS) : TILE;
}

uint32_t DemoSkillLevelTexel(int nLevel, int x, int y)
{
    // Five square pips in a row across the middle.
    constexpr int PIP = 14, GAP = 5;
    // The pips and gaps take 90 of 100 texels, so LEFT is 5, TOP is 13 and the pips start at x 5,
    // 24, 43, 62 and 81.
    constexpr int LEFT = (DEMO_SKILL_LEVEL_WIDTH - LEVEL_PIPS * PIP - (LEVEL_PIPS - 1) * GAP) / 2;
    constexpr int TOP = (DEMO_SKILL_LEVEL_HEIGHT - PIP) / 2;
    const int nPip = (x - LEFT) / (PIP + GAP);
    const int nInPip = (x - LEFT) % (PIP + GAP);
    // Integer division truncates towards zero, so x = 0 gives pip 0 with remainder -5; only the
    // test against LEFT keeps it out of the first pip.
    if (x < LEFT || nPip >= LEVEL_PIPS || nInPip >= PIP || y < TOP || y >= TOP + PIP)
        return 0;
    return nPip < nLevel ? PIP_LIT : PIP_DARK;
}

bool WriteDemoSkillPictures(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "textures" / "Interface" / "Skills";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (int n = 0; n < DEMO_SKILL_BUTTONS; ++n)
        if (!WriteDds(folder / ("SkillButton" + std::to_string(n) + ".dds"), DEMO_SKILL_BUTTON_SIDE, DEMO_SKILL_BUTTON_SIDE,
                      [n](int x, int y) { return DemoSkillButtonTexel(n, x, y); }, strError))
            return false;
    for (int l = 0; l < DEMO_SKILL_LEVELS; ++l)
        if (!WriteDds(folder / ("SkillLevel" + std::to_string(l) + ".dds"), DEMO_SKILL_LEVEL_WIDTH, DEMO_SKILL_LEVEL_HEIGHT,
                      [l](int x, int y) { return DemoSkillLevelTexel(l, x, y); }, strError))
            return false;
    return true;
}

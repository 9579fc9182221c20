#include "tools/lib/DemoVideo.h"

#include "tools/lib/BmpWriter.h"
#include "tools/media/VideoClipWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int INTRO_FILM_FRAMES = 25;
constexpr int INTRO_PICTURE_WIDTH = 256;
constexpr int INTRO_PICTURE_HEIGHT = 192;

uint32_t Mix(uint32_t a, uint32_t b, int nPart, int nWhole)
{
    uint32_t mixed = 0;
    for (int nShift = 0; nShift <= 16; nShift += 8) {
        const int ca = int(a >> nShift & 0xFF), cb = int(b >> nShift & 0xFF);
        mixed |= uint32_t(ca + (cb - ca) * nPart / nWhole) << nShift;
    }
    return mixed;
}

// Night blue, then the red of dawn, then the day's sky.
uint32_t IntroFilmColour(int nFrame)
{
    constexpr uint32_t NIGHT = 0x101838u, DAWN = 0xD06030u, DAY = 0x80B0E0u;
    constexpr int HALF = INTRO_FILM_FRAMES / 2;
    return nFrame < HALF ? Mix(NIGHT, DAWN, nFrame, HALF) : Mix(DAWN, DAY, nFrame - HALF, INTRO_FILM_FRAMES - 1 - HALF);
}

// The march at sunrise: a sky warming towards the horizon, the sun half risen behind two dark hills.
std::vector<uint32_t> IntroPicturePixels()
{
    const int W = INTRO_PICTURE_WIDTH, H = INTRO_PICTURE_HEIGHT;
    std::vector<uint32_t> arrPixels(size_t(W) * size_t(H));
    const int nHorizon = H * 2 / 3, nSunX = W * 5 / 8, nSunRadius = H / 8;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int nHill = nHorizon - (H / 10) * (x < W / 2 ? x : W - x) / (W / 2) + ((x * 7) % 5);
            const int dx = x - nSunX, dy = y - nHorizon;
            uint32_t colour = Mix(0x304870u, 0xF0A050u, std::min(y, nHorizon), nHorizon);
            if (dx * dx + dy * dy <= nSunRadius * nSunRadius)
                colour = 0xFFE8A0u;
            if (y >= nHill)
                colour = Mix(0x302818u, 0x141008u, y - nHill, H - nHill + 1);
            arrPixels[size_t(y) * size_t(W) + size_t(x)] = colour;
        }
    return arrPixels;
}

} // namespace

bool WriteDemoVideo(const char* szDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(szDataFolder) / "Videos";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string strClip = (folder / "Intro.avi").string();
    if (!WriteVideoClip(strClip.c_str(), 64, 48, 10, 10, [](int n) { return n < 5 ? 0xE02010u : 0x1020E0u; })) {
        strError = strClip;
        return false;
    }
    // The intro's first item: the intro names its films ".wd1", a name whose format nothing defines, so
    // the film is an MPEG-4 AVI that the video layer recognises by its content. Two and a half seconds
    // of night brightening through dawn into day.
    const std::filesystem::path introFolder = std::filesystem::path(szDataFolder) / "Video";
    std::filesystem::create_directories(introFolder, error);
    const std::string strIntro = (introFolder / "Intro0.wd1").string();
    if (!WriteVideoClip(strIntro.c_str(), 128, 96, INTRO_FILM_FRAMES, 10, IntroFilmColour)) {
        strError = strIntro;
        return false;
    }
    // The intro's second item, a picture that fades in and out: a warm sky over a dark horizon.
    const std::filesystem::path pictureFolder = std::filesystem::path(szDataFolder) / "textures" / "Interface";
    std::filesystem::create_directories(pictureFolder, error);
    const std::string strPicture = (pictureFolder / "Intro1.bmp").string();
    SBmpLayout layout;
    layout.nWidth = INTRO_PICTURE_WIDTH;
    layout.nHeight = INTRO_PICTURE_HEIGHT;
    const std::vector<uint32_t> arrPixels = IntroPicturePixels();
    const std::vector<uint8_t> arrBmp = BuildBmp(layout, arrPixels.data(), {});
    std::ofstream picture(strPicture, std::ios::binary);
    picture.write(reinterpret_cast<const char*>(arrBmp.data()), std::streamsize(arrBmp.size()));
    if (!picture) {
        strError = strPicture;
        return false;
    }
    // The film a model shows on its screen: a slow cycle of warm colours, a frame every tenth of a second.
    const std::filesystem::path screenFolder = std::filesystem::path(szDataFolder) / "textures" / "Films";
    std::filesystem::create_directories(screenFolder, error);
    const std::string strScreen = (screenFolder / "Screen.avi").string();
    if (!WriteVideoClip(strScreen.c_str(), 64, 64, 40, 10, [](int n) { return n < 20 ? 0xF0A020u + uint32_t(n) * 0x000300u : 0x20A0F0u; })) {
        strError = strScreen;
        return false;
    }
    const std::string strSubtitles = (folder / "Intro.abc").string();
    std::ofstream file(strSubtitles, std::ios::binary);
    file << "00:00:00:20 00:00:00:50 Welcome//home\r\n\r\n00:00:00:50 00:00:00:80 Onward\n";
    if (!file) {
        strError = strSubtitles;
        return false;
    }
    return true;
}

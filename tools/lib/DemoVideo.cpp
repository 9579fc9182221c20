#include "tools/lib/DemoVideo.h"

#include "tools/lib/BmpWriter.h"
#include "tools/media/VideoClipWriter.h"

#include <filesystem>
#include <fstream>
#include <vector>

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
    // the film is an MPEG-4 AVI that the video layer recognises by its content. Half a second of dusk
    // brightening into day.
    const std::filesystem::path introFolder = std::filesystem::path(szDataFolder) / "Video";
    std::filesystem::create_directories(introFolder, error);
    const std::string strIntro = (introFolder / "Intro0.wd1").string();
    if (!WriteVideoClip(strIntro.c_str(), 64, 48, 5, 10, [](int n) { return 0x202040u + uint32_t(n) * 0x202010u; })) {
        strError = strIntro;
        return false;
    }
    // The intro's second item, a picture that fades in and out: a warm sky over a dark horizon.
    const std::filesystem::path pictureFolder = std::filesystem::path(szDataFolder) / "textures" / "Interface";
    std::filesystem::create_directories(pictureFolder, error);
    const std::string strPicture = (pictureFolder / "Intro1.bmp").string();
    SBmpLayout layout;
    layout.nWidth = 64;
    layout.nHeight = 48;
    std::vector<uint32_t> arrPixels(size_t(layout.nWidth) * size_t(layout.nHeight));
    for (int y = 0; y < layout.nHeight; ++y)
        for (int x = 0; x < layout.nWidth; ++x)
            arrPixels[size_t(y) * size_t(layout.nWidth) + size_t(x)] =
                y < 32 ? 0xE0A040u + uint32_t(y) * 0x000101u : 0x201810u;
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

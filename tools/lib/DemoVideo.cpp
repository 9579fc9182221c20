#include "tools/lib/DemoVideo.h"

#include "tools/media/VideoClipWriter.h"

#include <filesystem>
#include <fstream>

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
    const std::string strSubtitles = (folder / "Intro.abc").string();
    std::ofstream file(strSubtitles, std::ios::binary);
    file << "00:00:00:20 00:00:00:50 Welcome//home\r\n\r\n00:00:00:50 00:00:00:80 Onward\n";
    if (!file) {
        strError = strSubtitles;
        return false;
    }
    return true;
}

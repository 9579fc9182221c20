// qmbaregl [frames [width height]]: the bare GL program the game's memory is measured against. It makes
// the game's window and GL device the way the game does (headless on SDL's offscreen driver when there
// is no display), then only clears and presents, and prints its peak resident memory.
#include "platform/gfx/GlGfxDevice.h"
#include "platform/window/AppWindow.h"
#include "platform/window/VideoSystem.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int DEFAULT_FRAMES = 150;
constexpr int DEFAULT_WIDTH = 1024;
constexpr int DEFAULT_HEIGHT = 768;

int Argument(int argc, char** argv, int nIndex, int nDefault)
{
    return argc > nIndex ? std::max(1, std::atoi(argv[nIndex])) : nDefault;
}

} // namespace

int main(int argc, char** argv)
{
    const int nFrames = Argument(argc, argv, 1, DEFAULT_FRAMES);
    const int nWidth = Argument(argc, argv, 2, DEFAULT_WIDTH), nHeight = Argument(argc, argv, 3, DEFAULT_HEIGHT);
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    CAppWindow window;
    if (!StartVideo() || !window.Create(nWidth, nHeight, false)) {
        std::fprintf(stderr, "qmbaregl: no video driver or window\n");
        return 1;
    }
    SGfxPresentParams params;
    params.nWidth = uint32_t(nWidth);
    params.nHeight = uint32_t(nHeight);
    std::string strReason;
    std::unique_ptr<CGfxDevice> pDevice(CreateGlGfxDevice(window.GetSdlWindow(), params, strReason));
    if (!pDevice) {
        std::fprintf(stderr, "qmbaregl: no OpenGL device: %s\n", strReason.c_str());
        return 1;
    }
    for (int i = 0; i < nFrames; ++i) {
        pDevice->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF204060u, 1.0f, 0);
        pDevice->Present();
    }
    pDevice.reset();
    window.Destroy();
    StopVideo();
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("qmbaregl: %d frames of %d x %d, peak resident %.1f MiB.\n", nFrames, nWidth, nHeight,
                double(usage.ru_maxrss) / 1024.0);
    return 0;
}

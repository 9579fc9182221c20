/*
 * Starts and stops SDL video and answers questions about the driver and its display modes.
 * StartVideo picks a driver, records in s_video whether it is headless, and on a real display
 * points ShowErrorBox at an SDL box. StopVideo undoes these steps and clears the state, so video
 * can be started again. The mode query depends on that state and falls back to a fixed list.
 */
#include "platform/window/VideoSystem.h"

#include "platform/window/MessageBox.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>

namespace {

struct SVideoState {
    bool bStarted = false;
    bool bHeadless = false;
};

SVideoState s_video;

bool HasDisplay()
{
    // A variable that is set but empty counts as no display.
    const char* szX11 = std::getenv("DISPLAY");
    const char* szWayland = std::getenv("WAYLAND_DISPLAY");
    return (szX11 && *szX11) || (szWayland && *szWayland);
}

bool IsHeadlessDriver(const char* szDriver)
{
    return szDriver && (!std::strcmp(szDriver, "offscreen") || !std::strcmp(szDriver, "dummy"));
}

bool TryDriver(const char* szDriver)
{
    // A null name lets SDL choose, and SDL then follows SDL_VIDEODRIVER itself.
    return SDL_VideoInit(szDriver) == 0;
}

void SdlErrorBox(const char* szCaption, const char* szText)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, szCaption, szText, nullptr) != 0)
        HeadlessErrorBox(szCaption, szText);
}

} // namespace

unsigned SoftwareRasterThreadsFor(unsigned nHardwareThreads)
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1. 2 stays
    // 2, and 16 becomes 4.
    return std::clamp(nHardwareThreads, 1u, SOFTWARE_RASTER_THREADS);
}

void ApplySoftwareRasterThreadDefault()
{
    const std::string strThreads = std::to_string(SoftwareRasterThreadsFor(std::thread::hardware_concurrency()));
    // The last argument 0 keeps a value already in the environment.
    setenv("LP_NUM_THREADS", strThreads.c_str(), 0);
}

bool StartVideo()
{
    if (s_video.bStarted)
        return true;
    ApplySoftwareRasterThreadDefault();
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        return false;
    const char* szForced = std::getenv("SDL_VIDEODRIVER");
    bool bStarted = false;
    if ((szForced && *szForced) || HasDisplay())
        bStarted = TryDriver(nullptr);
    // Also reached when a forced driver or the real display failed to start, so such a run goes on
    // headless.
    if (!bStarted)
        bStarted = TryDriver("offscreen") || TryDriver("dummy");
    if (!bStarted) {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        return false;
    }
    s_video.bStarted = true;
    // Judged by the driver that really started: SDL_VIDEODRIVER=dummy is headless even on a
    // machine with a display.
    s_video.bHeadless = IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    if (!s_video.bHeadless)
        s_pErrorBox = SdlErrorBox;
    return true;
}

void StopVideo()
{
    if (!s_video.bStarted)
        return;
    // A box that someone else installed since the start is left in place.
    if (s_pErrorBox == SdlErrorBox)
        s_pErrorBox = HeadlessErrorBox;
    SDL_VideoQuit();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    s_video = SVideoState();
}

bool IsVideoStarted()
{
    return s_video.bStarted;
}

bool IsHeadlessVideo()
{
    return s_video.bHeadless;
}

const char* GetVideoDriverName()
{
    const char* szDriver = s_video.bStarted ? SDL_GetCurrentVideoDriver() : nullptr;
    return szDriver ? szDriver : "";
}

void GetDisplayModes(std::vector<SVideoDisplayMode>& arrModes, SVideoDisplayMode& desktop)
{
    arrModes.clear();
    SDL_DisplayMode mode{};
    if (IsVideoStarted() && !IsHeadlessVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        desktop = {mode.w, mode.h};
        const int nModes = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < nModes; ++i) {
            if (SDL_GetDisplayMode(0, i, &mode) == 0)
                arrModes.push_back({mode.w, mode.h});
        }
    }
    // With no modes listed, the desktop size read above is replaced too, so size and list belong
    // together.
    if (!arrModes.empty())
        return;
    static const SVideoDisplayMode s_arrVirtual[] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},
                                                     {1280, 1024}, {1600, 900},  {1920, 1080}};
    arrModes.assign(std::begin(s_arrVirtual), std::end(s_arrVirtual));
    desktop = {1920, 1080};
}

#pragma once
#include <vector>

// The window system behind the program's windows (SDL video). Without a display (no X11 or Wayland
// display named in the environment) it runs headless on SDL's offscreen driver, or its dummy driver
// where offscreen is not available; an explicit SDL_VIDEODRIVER is honoured.

// Starts the video subsystem once; false when no driver at all can start.
bool StartVideo();
// The software rasteriser's thread count (Mesa's llvmpipe reads "LP_NUM_THREADS" when the GL driver
// starts): one per hardware thread takes more processor time for each frame than a few, and beyond a
// few no frame comes sooner, so without a count of the user's own it is the hardware's up to
// SOFTWARE_RASTER_THREADS. StartVideo applies it before any window has a GL context.
constexpr unsigned SOFTWARE_RASTER_THREADS = 4;
unsigned SoftwareRasterThreadsFor(unsigned nHardwareThreads);
void ApplySoftwareRasterThreadDefault();
// Stops it (windows must be destroyed first).
void StopVideo();
bool IsVideoStarted();
// True when no real display is used.
bool IsHeadlessVideo();
// Name of the driver in use; empty before StartVideo.
const char* GetVideoDriverName();

struct SVideoDisplayMode {
    int m_nWidth = 0;
    int m_nHeight = 0;
};
// The first display's modes (largest first, as SDL lists them; a mode per refresh rate) and its desktop
// size. Headless, or when the display lists nothing, a virtual 1920 x 1080 desktop with the usual modes
// up to that size.
void GetDisplayModes(std::vector<SVideoDisplayMode>& arrModes, SVideoDisplayMode& desktop);

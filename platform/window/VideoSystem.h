#pragma once

// The window system behind the program's windows (SDL video). Without a display (no X11 or Wayland
// display named in the environment) it runs headless on SDL's offscreen driver, or its dummy driver
// where offscreen is not available; an explicit SDL_VIDEODRIVER is honoured.

// Starts the video subsystem once; false when no driver at all can start.
bool StartVideo();
// Stops it (windows must be destroyed first).
void StopVideo();
bool IsVideoStarted();
// True when no real display is used.
bool IsHeadlessVideo();
// Name of the driver in use; empty before StartVideo.
const char* GetVideoDriverName();

#pragma once
// The OpenGL 3.3 core device, on a context that SDL makes for a window (a real display, or the
// offscreen driver on EGL and Mesa when headless). It draws into its own framebuffer object, the back
// buffer, and Present copies that to the window: so the back buffer can be read after a present, and a
// screenshot holds the window's contents only.
//
// Resources live in memory (GfxResources.h) and are mirrored into GL objects when a draw first needs
// them, on the thread that owns the context; a resource released on another thread queues its GL objects
// for deletion there. Loader threads may therefore create and fill textures without a context of their own.
//
// Draws take pre-transformed vertices (GFXFVF_XYZRHW with diffuse and up to three texture-coordinate
// pairs) with pixel shaders translated from assembly (ShaderAsm.h), or the fixed texture-times-diffuse
// stage without one. The pixel grid follows the other device's convention (pixel centres on integers).
#include "platform/gfx/GfxDevice.h"

#include <string>
#include <string_view>

struct SDL_Window;

// Makes the GL device for the window, or null with the reason in strReason when no GL 3.3 core context
// can be made.
CGfxDevice* CreateGlGfxDevice(SDL_Window* pWindow, const SGfxPresentParams& params, std::string& strReason);

// Whether a GL renderer string names one of Mesa's software rasterisers ("llvmpipe (LLVM 15.0.6, 256
// bits)", "softpipe").
bool IsSoftwareRendererName(std::string_view strRenderer);

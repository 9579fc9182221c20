#pragma once
// The OpenGL device (llvmpipe when headless) on a small window for benchmarks that draw real pixels.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "platform/gfx/GlGfxDevice.h"
#include "platform/window/AppWindow.h"
#include "platform/window/VideoSystem.h"

#include <cstdlib>
#include <string>

// The GL device on a small window; null when this machine makes no GL context.
class CGlSession {
public:
    explicit CGlSession(int nEdge = 256)
    {
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!StartVideo() || !m_window.Create(nEdge, nEdge, false))
            return;
        SetGfxDeviceFactory([](void* hWnd, const SGfxPresentParams& params) {
            std::string strReason;
            return CreateGlGfxDevice(static_cast<SDL_Window*>(hWnd), params, strReason);
        });
        InitEngineSettings();
        m_bReady = c_D3DINTERFACE::Create(m_window.GetSdlWindow(), nEdge, nEdge, 0) != 0;
    }
    ~CGlSession()
    {
        c_D3DINTERFACE::Destroy();
        SetGfxDeviceFactory(nullptr);
        m_window.Destroy();
        StopVideo();
    }
    bool IsReady() const { return m_bReady; }

private:
    CAppWindow m_window;
    bool m_bReady = false;
};

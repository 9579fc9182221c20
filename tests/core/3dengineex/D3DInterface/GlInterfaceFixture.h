#pragma once
// The interface on the OpenGL device, on a small window of the offscreen driver when there is no
// display. A machine without a GL 3.3 context skips the test with the reason.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "platform/gfx/GlGfxDevice.h"
#include "platform/window/AppWindow.h"
#include "platform/window/VideoSystem.h"

#include "common/GlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

class CGlInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* szReason = GlTestSkipReason())
            GTEST_SKIP() << szReason;
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!StartVideo())
            GTEST_SKIP() << "no video driver";
        if (!m_window.Create(m_nWidth, m_nHeight, false))
            GTEST_SKIP() << "no window";
        SetGfxDeviceFactory([](void* hWnd, const SGfxPresentParams& params) {
            std::string strReason;
            return CreateGlGfxDevice(static_cast<SDL_Window*>(hWnd), params, strReason);
        });
        InitEngineSettings();
        if (!c_D3DINTERFACE::Create(m_window.GetSdlWindow(), m_nWidth, m_nHeight, 0))
            GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        m_pInterface = GetD3DInterface();
    }
    void TearDown() override
    {
        c_D3DINTERFACE::Destroy();
        SetGfxDeviceFactory(nullptr);
        FreeEngineSettings();
        m_window.Destroy();
        StopVideo();
    }

    // The window's size; a derived fixture may set another before SetUp.
    int m_nWidth = 64, m_nHeight = 32;
    CErrorCapture m_errors;
    CTempDir m_dir;
    CAppWindow m_window;
    c_D3DINTERFACE* m_pInterface = nullptr;
};

// Reads the back buffer into 32-bit pixels, top row first.
inline std::vector<uint32_t> ReadBackBuffer(c_D3DINTERFACE& owner)
{
    std::vector<uint32_t> arrPixels(size_t(owner.m_nWidth) * owner.m_nHeight);
    EXPECT_EQ(owner.CaptureScreen(owner.m_nHeight - 1, owner.m_nWidth - 1, arrPixels.data()), 1);
    return arrPixels;
}

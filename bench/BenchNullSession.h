#pragma once
// The device layer on the null device (not recording, so a long run keeps no call list) for the length
// of a benchmark, with the engine settings; torn down in reverse order.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "platform/gfx/NullGfxDevice.h"

class CNullSession {
public:
    explicit CNullSession(int nWidth = 64, int nHeight = 64)
    {
        SetGfxDeviceFactory([](void*, const SGfxPresentParams& params) -> CGfxDevice* {
            auto* pDevice = new CNullGfxDevice(params);
            pDevice->SetRecording(false);
            return pDevice;
        });
        InitEngineSettings();
        static int s_nWindow;
        c_D3DINTERFACE::Create(&s_nWindow, nWidth, nHeight, 0);
    }
    ~CNullSession()
    {
        c_D3DINTERFACE::Destroy();
        SetGfxDeviceFactory(nullptr);
    }
    CNullSession(const CNullSession&) = delete;
    CNullSession& operator=(const CNullSession&) = delete;
};

#pragma once
// Creates the interface object on a recording null device for a test, and destroys it afterwards.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "common/ErrorCapture.h"
#include "platform/gfx/NullGfxDevice.h"

#include <gtest/gtest.h>

class CNullInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetGfxDeviceFactory([](void*, const SGfxPresentParams& params) -> CGfxDevice* {
            auto* pDevice = new CNullGfxDevice(params);
            if (s_nMaxPrimitiveCount) {
                SGfxCaps caps = pDevice->GetCaps();
                caps.nMaxPrimitiveCount = s_nMaxPrimitiveCount;
                pDevice->SetCaps(caps);
            }
            return pDevice;
        });
        InitEngineSettings();
        static int s_nWindow;
        ASSERT_EQ(c_D3DINTERFACE::Create(&s_nWindow, 64, 32, 0), 1);
        m_pInterface = GetD3DInterface();
        m_pDevice = static_cast<CNullGfxDevice*>(m_pInterface->GetDevice());
        m_pDevice->ClearCalls();
    }
    void TearDown() override
    {
        c_D3DINTERFACE::Destroy();
        SetGfxDeviceFactory(nullptr);
        FreeEngineSettings();
    }

    // A fixture that sets this before SetUp gets a device that draws at most that many primitives at once.
    static inline uint32_t s_nMaxPrimitiveCount = 0;
    CErrorCapture m_errors;
    c_D3DINTERFACE* m_pInterface = nullptr;
    CNullGfxDevice* m_pDevice = nullptr;
};

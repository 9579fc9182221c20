#pragma once
// The engine as the mesh benchmarks run it: the null device (not recording), the engine settings with the
// data folder given, a 64 x 64 device, the shader manager without preloading and the mesh manager; and
// the tear-down in reverse order.
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "platform/gfx/NullGfxDevice.h"

inline void StartNullMeshEngine(const char* szDataFolder)
{
    SetGfxDeviceFactory([](void*, const SGfxPresentParams& params) -> CGfxDevice* {
        auto* pDevice = new CNullGfxDevice(params);
        pDevice->SetRecording(false);
        return pDevice;
    });
    InitEngineSettings();
    SetEngineDataPaths(szDataFolder);
    static int s_nWindow;
    c_D3DINTERFACE::Create(&s_nWindow, 64, 64, 0);
    EngineSettings().m_bShaderPreload = 0;
    InitShaderManager();
    c_MESH_MANAGER::Init();
}

inline void StopNullMeshEngine()
{
    c_MESH_MANAGER::Destroy();
    DestroyShaderManager();
    ReleaseRawMeshDeclarations();
    ReleaseAllEffects();
    c_D3DINTERFACE::Destroy();
    SetGfxDeviceFactory(nullptr);
    FreeEngineSettings();
}

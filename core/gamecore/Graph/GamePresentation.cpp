#include "gamecore/Graph/GamePresentation.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Level/LevelModules.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/RendererModules.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "gamecore/Graph/RendererDemoScene.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/window/AppWindow.h"

#include <cstdio>
#include <string>

int s_nStartupWidth = 1024;
int s_nStartupHeight = 768;
int s_bStartupFullScreen = 0;
int s_bCameraTrackStopsWorld = 0;
int s_ptRendererCursor[2] = {-1, -1};
int s_bRendererInputReleased = 0;

namespace {

int s_nRenderedFrames = 0;

// The engine's data folders lie under the file system's first data folder (known once it is mounted);
// names built on it map back to file-system names.
void ApplyEngineDataRoot()
{
    std::string strRoot = CFileManager::GetDataFolder().GetText();
    while (!strRoot.empty() && (strRoot.back() == '\\' || strRoot.back() == '/'))
        strRoot.pop_back();
    SetEngineDataPaths(strRoot.c_str());
}
CTranslator::CDialogLines s_arrConversationLines;

} // namespace

bool LoadGraphicsSettings()
{
    return true;
}

bool InitVideoMode(const char*)
{
    return s_nStartupWidth > 0 && s_nStartupHeight > 0;
}

bool CreateRenderDevice(CAppWindow* pWindow, int nWidth, int nHeight, int bFullScreen, int)
{
    if (nWidth <= 0 || nHeight <= 0)
        return false;
    InitEngineSettings();
    ApplyEngineDataRoot();
    if (!c_D3DINTERFACE::Create(pWindow ? pWindow->GetSdlWindow() : nullptr, nWidth, nHeight, bFullScreen)) {
        c_D3DINTERFACE::Destroy();
        return false;
    }
    InstallRendererModules();
    InstallLevelModules();
    c_D3DINTERFACE::InitEngine();
    s_nRenderedFrames = 0;
    return true;
}

void ReleaseRenderDevice(int)
{
    // The last frame drawn stays in the back buffer until the device goes.
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && s_nRenderedFrames > 0) {
        const std::string strPath = pInterface->SaveScreenshotTo(ToHostPath(GetOutputFolder().GetText()).GetText());
        if (!strPath.empty())
            std::printf("Quellmoor: last frame saved to %s\n", strPath.c_str());
    }
    DestroyRendererDemoScene();
    UninstallLevelModules();
    c_D3DINTERFACE::Destroy();
    FreeEngineSettings();
}

int CheckRenderDevice()
{
    return GetD3DInterface() ? 1 : 0;
}

int IsRenderDeviceLost()
{
    const c_D3DINTERFACE* pInterface = GetD3DInterface();
    return pInterface ? pInterface->m_bDeviceLost : 0;
}

int IsPresentPaced()
{
    const c_D3DINTERFACE* pInterface = GetD3DInterface();
    return pInterface && pInterface->GetDevice() && pInterface->GetDevice()->IsPresentPaced() ? 1 : 0;
}

void InitEngineSubsystems(int)
{
    ApplyEngineDataRoot();
    if (GetD3DInterface()) {
        PreloadMaterialShaders();
        // Terrains of levels loaded before the data folder was known get their textures and effect now.
        RestoreLevelTerrainsOnDevice();
        CreateRendererDemoScene();
    }
}

CTranslator::CDialogLines& GetCurrentConversationLines()
{
    return s_arrConversationLines;
}

int FindDisplayModeIndex(int, int nWidth, int nHeight)
{
    return (nWidth > 0 && nHeight > 0) ? 0 : -1;
}

void ApplySkyBoxDayState()
{
}

void ShowResizeSplash()
{
}

void SaveDisplayModeSettings()
{
}

void StopAsyncTextureLoading()
{
}

void FlushAsyncTextureRequests()
{
}

void CollectLoadedTextures()
{
}

int IsFullScreen()
{
    const c_D3DINTERFACE* pInterface = GetD3DInterface();
    return pInterface ? pInterface->m_bFullScreen : 0;
}

void RenderGameFrame()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    ++s_nRenderedFrames;
    if (!pInterface->FrameUpdate(-1))
        return;
    pInterface->BeginFrame(1);
    if (c_RENDERER* pRenderer = GetRenderer()) {
        pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        PrepareRendererDemoFrame(s_nRenderedFrames);
        for (c_LEVEL_TERRAIN* pTerrain : GetLevelTerrainList())
            pRenderer->AddTerrain(pTerrain);
        pRenderer->CommitFrame(1);
    }
    pInterface->EndFrame();
    pInterface->PresentFrame();
}

int GetRenderedFrameCount()
{
    return s_nRenderedFrames;
}

void UpdateCameraSmoothing()
{
}

void TickGameCamera()
{
}

void TickGameRenderer()
{
}

void TickChatDialog()
{
}

void TickConversation()
{
}

void UpdateConversation()
{
}

void UpdateChatDialogs()
{
}

void UpdateCameraInput()
{
}

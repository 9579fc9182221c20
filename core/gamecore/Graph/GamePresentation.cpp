#include "gamecore/Graph/GamePresentation.h"

#include "gamecore/App/DebugText.h"

#include <chrono>
#include <cstdio>
#include <thread>

int s_nStartupWidth = 1024;
int s_nStartupHeight = 768;
int s_bStartupFullScreen = 0;
int s_bCameraTrackStopsWorld = 0;
int s_ptRendererCursor[2] = {-1, -1};
int s_bRendererInputReleased = 0;

namespace {

// The null device presents at the display rate, as a device waiting for the vertical blank does.
constexpr std::chrono::microseconds NULL_FRAME_TIME(16667);

struct SNullDevice {
    bool bCreated = false;
    std::chrono::steady_clock::time_point lastPresent;
    int nWidth = 0;
    int nHeight = 0;
    int bFullScreen = 0;
    int nFrames = 0;
};

SNullDevice s_device;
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

bool CreateRenderDevice(CAppWindow*, int nWidth, int nHeight, int bFullScreen, int)
{
    if (nWidth <= 0 || nHeight <= 0)
        return false;
    if (!s_device.bCreated)
        std::printf("Quellmoor: no renderer yet; running with a null render device (%dx%d).\n", nWidth, nHeight);
    s_device = SNullDevice{true, {}, nWidth, nHeight, bFullScreen, 0};
    return true;
}

void ReleaseRenderDevice(int)
{
    s_device.bCreated = false;
}

int CheckRenderDevice()
{
    return 1;
}

int IsRenderDeviceLost()
{
    return 0;
}

void InitEngineSubsystems(int)
{
    DebugTextInit();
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

int GetScreenWidth()
{
    return s_device.bCreated ? s_device.nWidth : 0;
}

int GetScreenHeight()
{
    return s_device.bCreated ? s_device.nHeight : 0;
}

int IsFullScreen()
{
    return s_device.bCreated ? s_device.bFullScreen : 0;
}

void RenderGameFrame()
{
    if (!s_device.bCreated)
        return;
    ++s_device.nFrames;
    const auto nextPresent = s_device.lastPresent + NULL_FRAME_TIME;
    if (std::chrono::steady_clock::now() < nextPresent)
        std::this_thread::sleep_until(nextPresent);
    s_device.lastPresent = std::chrono::steady_clock::now();
}

int GetRenderedFrameCount()
{
    return s_device.nFrames;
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

#pragma once
// The game presentation as the shell drives it: graphics settings and video mode, the render device,
// the engine subsystems, the game frame and the per-frame and per-tick steps of camera, conversations
// and chat. The device is the engine's interface object (D3DInterface.h): OpenGL on the window, or the
// null device when no GL context can be made.

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/Misc/Translator.h"

class CAppWindow;

// The start-up video mode (the benchmark options may overwrite it before the window is created).
extern int s_nStartupWidth;
extern int s_nStartupHeight;
extern int s_bStartupFullScreen;
// Non-zero while a playing camera track stops the world.
extern int s_bCameraTrackStopsWorld;
// The game renderer's remembered cursor (-1, -1: unknown) and released-input mark.
extern int s_ptRendererCursor[2];
extern int s_bRendererInputReleased;

// Reads the Graphics settings into the engine settings; false on failure.
bool LoadGraphicsSettings();
// The start-up mode from the settings and the "-safemode" and "-renderer" options; false on failure.
bool InitVideoMode(const char* szCommandLine);
// Creates the render device for the window; false on failure.
bool CreateRenderDevice(CAppWindow* pWindow, int nWidth, int nHeight, int bFullScreen, int nFlags);
// Releases the engine subsystems and the device.
void ReleaseRenderDevice(int nFlags);
// Non-zero when the device is usable (a lost device is restored here when possible).
int CheckRenderDevice();
// Non-zero while the device is lost.
int IsRenderDeviceLost();
// Non-zero when presenting waits for the display's refresh.
int IsPresentPaced();
// Cursors, particles, camera, physics, level manager, textures, water, renderer; the shell then sizes the
// debug text grid.
void InitEngineSubsystems(int nFlags);
// Index of a display mode in the mode list; -1 when absent.
int FindDisplayModeIndex(int bFullScreen, int nWidth, int nHeight);
void ApplySkyBoxDayState();
void ShowResizeSplash();
void SaveDisplayModeSettings();
void StopAsyncTextureLoading();
void FlushAsyncTextureRequests();
void CollectLoadedTextures();
// Full-screen flag of the device (0 without a device); its size is GetScreenWidth, GetScreenHeight.
int IsFullScreen();
// One game frame.
void RenderGameFrame();
// Frames rendered since the device was created.
int GetRenderedFrameCount();
void UpdateCameraSmoothing();
void TickGameCamera();
void TickGameRenderer();
void TickChatDialog();
void TickConversation();
// The lines of the conversation being played; start-up hands this list to the translator, which fills
// it when a conversation is selected.
CTranslator::CDialogLines& GetCurrentConversationLines();
void UpdateConversation();
void UpdateChatDialogs();
void UpdateCameraInput();

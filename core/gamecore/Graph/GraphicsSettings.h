#pragma once
// The game's graphics settings: the display modes and multisample types the machine offers, the video
// mode the game starts in (settings store, "-safemode", "-renderer w,h,full"), and the options that feed
// the engine settings before the device is made. All values live in the "Graphics" key of the settings
// store as 32-bit values; a missing value gets its default written to the user key. Main thread only.
#include <vector>

struct SDisplayMode {
    int m_nWidth = 0;
    int m_nHeight = 0;
};

struct SVideoMode {
    int m_nWidth = 1024;
    int m_nHeight = 768;
    int m_bFullScreen = 1;
};

struct SGraphicsSettings {
    // Modes at least 640 x 480, in the adapter's order, without duplicates; the filtered copy.
    std::vector<SDisplayMode> m_arrModes;
    std::vector<SDisplayMode> m_arrFiltered;
    // 0 (no multisampling), then the supported types 1..16 ascending.
    std::vector<int> m_arrMultisampleFull;
    std::vector<int> m_arrMultisampleWindow;
    // Replaces "MultisampleType" when 0 or above ("-safemode" sets 0).
    int m_nMultisampleOverride = -1;
    // A windowed mode must be smaller than the desktop.
    int m_nDesktopWidth = 0;
    int m_nDesktopHeight = 0;
    // The start-up mode InitVideoMode chose.
    SVideoMode m_mode;
    // "-safemode" skips the menu scene and the intro videos.
    int m_bSkipMenuScene = 0;
    int m_bSkipIntroVideos = 0;
    // Set once a render device exists (ApplyRenderDeviceDetailLevel): whether its driver draws on the
    // processor. A missing "DSettings" follows it.
    int m_bRenderDeviceKnown = 0;
    int m_bSoftwareRasteriser = 0;
    // The frame last drawn is saved as a picture when the render device goes (at a screen-mode change and
    // at exit) only when asked: "-lastframe" or the scripted demo on the command line, or the "Graphics"
    // value "SaveLastFrame".
    int m_bSaveLastFrame = 0;
};

SGraphicsSettings& GetGraphicsSettings();

// Whether the adapter draws multisample type nType (1..16) windowed or full screen.
using MultisampleCheckFn = bool (*)(int nType, bool bWindowed);
// Fills the mode list from the adapter's modes and both multisample lists; 1 when a mode was found.
int EnumerateDisplayModes(const std::vector<SDisplayMode>& arrAdapterModes, MultisampleCheckFn pfnCheck);
// Index of the mode in the list, or -1; a windowed mode counts only when smaller than the desktop.
int FindDisplayModeIndex(int nWidth, int nHeight, int bFullScreen);
const std::vector<int>& GetMultisampleTypes(int bFullScreen);
// The greatest supported type not above the setting (0 windowed unless enabled there).
int ReadMultisampleSetting(int bFullScreen);
// "DSettings": 0 low, 1 medium, DETAIL_SOFTWARE_RASTERISER the high picture with the passes a software
// rasteriser pays most for made cheaper, any other value high.
constexpr int DETAIL_SOFTWARE_RASTERISER = 3;

// Multisample type, HDR switch, detail level and shadow switch; high-quality shadows go straight into the
// engine settings (only ever switched on here). A missing "DSettings" reads as high and waits for the
// render device: on a software rasteriser it reads as DETAIL_SOFTWARE_RASTERISER and is never written
// (the level follows the device), on any other device the default is written.
void LoadGraphicsSettings(int bFullScreen, int* pnMultisample, int* pbHdr, int* pnDetail, int* pbShadows);
// "DSettings" alone, read as LoadGraphicsSettings reads it.
int ReadDetailLevel();
void SaveGraphicsSettings(int nMultisample, int bHdr, int nDetail, int bShadows);
// Stores "MultisampleType" alone (a benchmark's choice).
void SaveMultisampleSetting(int nMultisample);
// Rebuilds the filtered list (all, or modes smaller than the given size); its length.
int FilterDisplayModes(int bAll, int nMaxWidth, int nMaxHeight);
// The mode from the command line or the settings into the current mode; 1 when one was found.
int ReadVideoModeSettings(const char* szCommandLine, int nGameKind);
void WriteVideoModeSettings(int nWidth, int nHeight, int bFullScreen);
// The start-up mode: the one read when the list offers it, else 1024 x 768 (or the first mode) full
// screen, written back; 0 only without any mode.
int InitVideoMode(const char* szCommandLine, int nGameKind);
// The engine's quality preset of a "DSettings" detail level.
void ApplyDetailLevelPreset(int nDetail);
// The engine settings of a device: multisampling, quality preset, shadows and HDR.
void ApplyGraphicsSettings(int bFullScreen);
// Once the render device is made, before its renderer: a detail level the settings do not name follows
// the device, and its preset replaces the one chosen before the device.
void ApplyRenderDeviceDetailLevel(bool bSoftwareRasteriser);

#pragma once
// The 3D engine's process-wide settings: data folders, quality presets, view and detail distances,
// texture quality levels and the values derived from the view distance once per frame. One record,
// valid from its first use with its defaults; the main thread writes it and every engine thread reads it
// without locks. Many fields are console variables as well ("Engine.*").
#include "enginecore/StdLib/StringA.h"

struct SEngineSettings {
    // Console entries get their defaults from the settings' console description.
    SEngineSettings();

    // ---- distances (world units) ----
    float m_fViewDistanceOption = 1.0f;
    float m_fViewDistance;
    float m_fViewFadeStart;
    float m_fViewFadeEnd;
    float m_fNearDetailDistance;
    float m_fFarDetailDistance;
    float m_fDetailFadeStart = 500.0f;
    float m_fDetailFadeEnd = 700.0f;
    float m_arrScaledDistances[3];
    float m_fScaledDistanceBase = 900.0f;
    float m_fDistantLandRange;
    float m_fDistantLandLimit = 5120.0f;
    float m_fDistantLandDistance = 4500.0f;
    float m_fVisibilityMargin = 700.0f;
    float m_fTerrainMargin = 300.0f;
    float m_fVisibilityMarginBase = 700.0f;
    float m_fTerrainMarginBase = 300.0f;
    float m_arrTiltAngles[2]; // degrees
    float m_fLastViewScale = 0.0f;

    // ---- quality ----
    int m_nShaderProfile = -1; // 2, 1, 0 from the presets; -1 not set
    int m_nBaseQuality;        // top mip levels skipped for ordinary textures, bump maps, terrain
    int m_nBumpQuality;
    int m_nTerraQuality;
    int m_bTexturesNeedReload = 0;
    int m_nShadowMapSize;
    int m_arrMapSizes[2] = {512, 512};
    // Side of the level pictures the terrain renders for the map.
    int m_nMapRenderSize;
    int m_nSmallMapSize = 256;
    int m_arrReducedBufferSize[2] = {512, 512};
    int m_bSkyDetail = 1;
    int m_bSimpleShading;
    float m_fTerrainDetailFactor = 1.0f;
    float m_arrShadingFactors[3];
    int m_bBorderPass;
    int m_bShadowMapPass;
    int m_bLightMapPass;
    int m_bDepthOfField;
    int m_bDistortionParticles;
    int m_bMultiProcessor = 1;

    // ---- device, effect and renderer switches ----
    int m_nMultisampleType = 0;
    int m_bExtendedPixelProfile = 1;
    int m_bHardwareDepthTexture = 0;
    int m_bInstancing;
    int m_bHdr = 1;
    int m_nHdrFormat = 113;
    int m_nScreenWidth = 1024;
    int m_nScreenHeight = 768;
    int m_nEffectBeginFlags = 0;
    int m_nMaxAnisotropy;
    int m_bDynamicShadows;
    int m_bDynamicShadowsActive;
    int m_bDynamicLights;
    int m_bRememberedDynamicShadows = 0;
    int m_bRememberedDynamicLights = 0;
    int m_bObjectShadows;
    int m_bPartialPrecision;
    int m_bNoPreshader;
    int m_bBlueBump = 0;
    int m_bShaderPreload;
    int m_bObjectReflections;
    // Water groups whose water the previous frame did not show get no reflection at all (not even the
    // mirrored sky): the software rasteriser's pass set.
    int m_bReflectVisibleWaterOnly = 0;
    // The software rasteriser's pass set's depth of field: only for a camera given a focus distance (and the
    // distortion particles' haze), not in every frame as "Engine.DepthOfField" asks, which the low and medium
    // presets clear too; and blurred once into a half-size target, which the composite reads, instead of 25
    // lookups of the full-size scene for every pixel (read when the renderer makes its targets).
    int m_bSoftwareDepthOfField = 0;
    int m_bNoBufferDraws;  // the buffer draws refuse to draw
    int m_bNoPointerDraws; // the user-pointer draws refuse to draw
    float m_fFarDepth;     // depth range of the depth quads

    // Tone values of the post-processing: the active set and the two it is chosen from (the settings code
    // writes the fifth value of both).
    float m_arrToneValues[5] = {2.0f, 1.1f, 0.0f, 1.0f, 1.0f};
    float m_arrHdrToneValues[5];
    float m_arrStandardToneValues[5];

    // Row-major, row vectors: a point (x, y, z) becomes (-x, z, y).
    float m_arrBaseOrientation[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    // The level manager's sun, in radians; 0, 0 without a level manager (set by the level manager).
    float m_fSunAzimuth = 0.0f;
    float m_fSunElevation = 0.0f;
};

// The one settings record of the 3D engine.
SEngineSettings& EngineSettings();
// Beyond this distance ("Engine.ObjectDetailDistance") objects draw with their far shading.
inline float ObjectDetailDistance()
{
    return EngineSettings().m_arrScaledDistances[0];
}

// Data folder kinds of BuildDataPath.
enum EDataFolder {
    DATA_TEXTURES, DATA_LEVELS, DATA_EFFECTS, DATA_MODELS, DATA_EDITOR_TERRAINS, DATA_VERTEX_SHADERS,
    DATA_PIXEL_SHADERS, DATA_PHYSICS, DATA_SCALERS, DATA_SOUND_BANKS, DATA_MUSIC, DATA_FOLDER_KINDS
};
constexpr int DATA_PATH_MAX = 512;

// (Re)creates the settings marker and sets the distances of a new device.
void InitEngineSettings();
// Frees the marker (device shutdown).
void FreeEngineSettings();
bool AreEngineSettingsInitialized();
// Builds the data folders from the data root (without a trailing separator).
void SetEngineDataPaths(const char* szRoot);
// The data root as given to SetEngineDataPaths.
const char* GetEngineDataRoot();
// szOut (DATA_PATH_MAX) = folder of the kind + szSub + szName, or szName itself when absolute ("C:...").
void BuildDataPath(const char* szSub, const char* szName, int nKind, char* szOut);
CSStringA GetTexturePathString(const char* szName);
// True when the second character is ':' (a drive letter): such names are used as they are.
bool IsAbsoluteDataPath(const char* szName);

void ApplyQualityPresetHigh();
void ApplyQualityPresetMedium();
void ApplyQualityPresetLow();
// The high preset's picture with the passes a software rasteriser pays most for made cheaper: a shadow map
// and reflection maps of half the side, reflections only of water on screen, and depth of field only where
// a camera focuses, at half resolution.
void ApplyQualityPresetSoftware();
// Whether depth of field blurs every frame, focus or not: "Engine.DepthOfField", unless the software
// rasteriser's pass set is in use.
bool DepthOfFieldEveryFrame();
void ApplyStandardRangeSettings();
void SetViewDistance(float fOption);
void SetDetailDistance(float fOption);
void SetQualityLevel(int nLevel);
// Once per frame: tone values, clamps, derived distances and margins.
void UpdateEngineSettings();

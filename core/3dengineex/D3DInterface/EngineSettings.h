#pragma once
// The 3D engine's process-wide settings: data folders, quality presets, view and detail distances,
// texture quality levels and the values derived from the view distance once per frame. Plain globals,
// valid from process start with their defaults; the main thread writes them and every engine thread reads
// them without locks. Most are console variables as well ("Engine.*").
#include "enginecore/StdLib/StringA.h"

// ---- distances (world units) ----
extern float s_fViewDistanceOption;
extern float s_fViewDistance;
extern float s_fViewFadeStart;
extern float s_fViewFadeEnd;
extern float s_fNearDetailDistance;
extern float s_fFarDetailDistance;
extern float s_fDetailFadeStart;
extern float s_fDetailFadeEnd;
extern float s_arrScaledDistances[3];
extern float s_fScaledDistanceBase;
extern float s_fDistantLandRange;
extern float s_fDistantLandLimit;
extern float s_fDistantLandDistance;
extern float s_fVisibilityMargin;
extern float s_fTerrainMargin;
extern float s_fVisibilityMarginBase;
extern float s_fTerrainMarginBase;
extern float s_arrTiltAngles[2];  // degrees
extern float s_fLastViewScale;

// ---- quality ----
extern int s_nShaderProfile;  // 2, 1, 0 from the presets; -1 not set
extern int BaseQuality;       // top mip levels skipped for ordinary textures, bump maps, terrain
extern int BumpQuality;
extern int TerraQuality;
extern int s_bTexturesNeedReload;
extern int s_nShadowMapSize;
extern int s_arrMapSizes[2];
// Side of the level pictures the terrain renders for the map.
extern int s_nMapRenderSize;
extern int s_nSmallMapSize;
extern int s_arrReducedBufferSize[2];
extern int s_bSkyDetail;
extern int s_bSimpleShading;
extern float s_fTerrainDetailFactor;
extern float s_arrShadingFactors[3];
extern int s_bBorderPass;
extern int s_bShadowMapPass;
extern int s_bLightMapPass;
extern int s_bDepthOfField;
extern int s_bDistortionParticles;
extern int s_bMultiProcessor;

// ---- device, effect and renderer switches ----
extern int s_nMultisampleType;
extern int s_bExtendedPixelProfile;
extern int s_bHardwareDepthTexture;
extern int s_bInstancing;
extern int s_bHdr;
extern int s_nHdrFormat;
extern int s_nScreenWidth;
extern int s_nScreenHeight;
extern int s_nEffectBeginFlags;
extern int s_nMaxAnisotropy;
extern int s_bDynamicShadows;
extern int s_bDynamicShadowsActive;
extern int s_bDynamicLights;
extern int s_bRememberedDynamicShadows;
extern int s_bRememberedDynamicLights;
extern int s_bObjectShadows;
extern int s_bPartialPrecision;
extern int s_bNoPreshader;
extern int s_bBlueBump;
extern int s_bShaderPreload;
extern int s_bObjectReflections;
extern int s_bNoBufferDraws;   // the buffer draws refuse to draw
extern int s_bNoPointerDraws;  // the user-pointer draws refuse to draw
extern float s_fFarDepth;      // depth range of the depth quads (0.93)

// Tone values of the post-processing: the active set and the two it is chosen from (the settings code
// writes the fifth value of both).
extern float s_arrToneValues[5];
extern float s_arrHdrToneValues[5];
extern float s_arrStandardToneValues[5];

// Row-major, row vectors: a point (x, y, z) becomes (-x, z, y).
extern float s_arrBaseOrientation[4][4];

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
void ApplyStandardRangeSettings();
void SetViewDistance(float fOption);
void SetDetailDistance(float fOption);
void SetQualityLevel(int nLevel);
// Once per frame: tone values, clamps, derived distances and margins.
void UpdateEngineSettings();
// The level manager's sun, in radians; 0, 0 without a level manager (set by the level manager).
extern float s_fSunAzimuth;
extern float s_fSunElevation;

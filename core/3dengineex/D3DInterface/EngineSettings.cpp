#include "3dengineex/D3DInterface/EngineSettings.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineMessages.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleCmd.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

float s_fViewDistanceOption = 1.0f;
float s_fViewDistance = 1200.0f;
float s_fViewFadeStart = 1050.0f;
float s_fViewFadeEnd = 1300.0f;
float s_fNearDetailDistance = 300.0f;
float s_fFarDetailDistance = 800.0f;
float s_fDetailFadeStart = 500.0f;
float s_fDetailFadeEnd = 700.0f;
float s_arrScaledDistances[3] = {500.0f, 650.0f, 900.0f};
float s_fScaledDistanceBase = 900.0f;
float s_fDistantLandRange = 4000.0f;
float s_fDistantLandLimit = 5120.0f;
float s_fDistantLandDistance = 4500.0f;
float s_fVisibilityMargin = 700.0f;
float s_fTerrainMargin = 300.0f;
float s_fVisibilityMarginBase = 700.0f;
float s_fTerrainMarginBase = 300.0f;
float s_arrTiltAngles[2] = {35.0f, 20.0f};
float s_fLastViewScale = 0.0f;

int s_nShaderProfile = -1;
int BaseQuality = 0;
int BumpQuality = 0;
int TerraQuality = 0;
int s_bTexturesNeedReload = 0;
int s_nShadowMapSize = 2048;
int s_arrMapSizes[2] = {512, 512};
int s_nMapRenderSize = 256;
int s_nSmallMapSize = 256;
int s_arrReducedBufferSize[2] = {512, 512};
int s_bSkyDetail = 1;
int s_bSimpleShading = 0;
float s_fTerrainDetailFactor = 1.0f;
float s_arrShadingFactors[3] = {0.7f, 1.0f, 1.0f};
int s_bBorderPass = 1;
int s_bShadowMapPass = 0;
int s_bLightMapPass = 0;
int s_bDepthOfField = 0;
int s_bDistortionParticles = 1;
int s_bMultiProcessor = 1;
namespace {
// Written by the presets and read by nothing in the engine; kept so that the presets stay complete.
int s_arrPresetOnlyFlags[2] = {1, 1};
} // namespace

int s_nMultisampleType = 0;
int s_bExtendedPixelProfile = 1;
int s_bHardwareDepthTexture = 0;
int s_bInstancing = 1;
int s_bHdr = 1;
int s_nHdrFormat = 113;
int s_nScreenWidth = 1024;
int s_nScreenHeight = 768;
int s_nEffectBeginFlags = 0;
int s_nMaxAnisotropy = 1;
int s_bDynamicShadows = 1;
int s_bDynamicShadowsActive = 1;
int s_bDynamicLights = 1;
int s_bRememberedDynamicShadows = 0;
int s_bRememberedDynamicLights = 0;
int s_bObjectShadows = 1;
int s_bPartialPrecision = 0;
int s_bNoPreshader = 0;
int s_bBlueBump = 0;
int s_bShaderPreload = 1;
int s_bObjectReflections = 1;
int s_bNoBufferDraws = 0;
int s_bNoPointerDraws = 0;
float s_fFarDepth = 0.93f;
float s_fSunAzimuth = 0.0f;
float s_fSunElevation = 0.0f;

float s_arrHdrToneValues[5] = {1.3f, 1.1f, 0.0f, 0.0f, 0.14f};
float s_arrStandardToneValues[5] = {1.3f, 1.0f, 0.0f, 0.0f, 0.15f};
float s_arrToneValues[5] = {2.0f, 1.1f, 0.0f, 1.0f, 1.0f};
float s_arrBaseOrientation[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

namespace {

std::unique_ptr<char> s_pMarker;
char s_arrRoot[DATA_PATH_MAX];
char s_arrFolders[DATA_FOLDER_KINDS][DATA_PATH_MAX];

// Rotation about an axis through the origin, row-vector convention.
void AxisRotation(const float arrAxis[3], float fAngle, float out[4][4])
{
    const float c = std::cos(fAngle), s = std::sin(fAngle), t = 1.0f - c;
    const float x = arrAxis[0], y = arrAxis[1], z = arrAxis[2];
    const float m[4][4] = {{t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0},
                           {t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0},
                           {t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0},
                           {0, 0, 0, 1}};
    std::memcpy(out, m, sizeof(m));
}

void Multiply(const float a[4][4], const float b[4][4], float out[4][4])
{
    float r[4][4] = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i][j] += a[i][k] * b[k][j];
    std::memcpy(out, r, sizeof(r));
}

void CopyTones(const float arrFrom[5])
{
    std::copy(arrFrom, arrFrom + 5, s_arrToneValues);
}

// The largest extent of the unit cube (-1..1) turned by M.
float RotatedCubeExtent(const float m[4][4])
{
    float fLargest = 0.0f;
    for (int nAxis = 0; nAxis < 3; ++nAxis) {
        float fMin = 1e30f, fMax = -1e30f;
        for (int nCorner = 0; nCorner < 8; ++nCorner) {
            const float p[3] = {nCorner & 1 ? 1.0f : -1.0f, nCorner & 2 ? 1.0f : -1.0f, nCorner & 4 ? 1.0f : -1.0f};
            const float v = p[0] * m[0][nAxis] + p[1] * m[1][nAxis] + p[2] * m[2][nAxis] + m[3][nAxis];
            fMin = std::min(fMin, v);
            fMax = std::max(fMax, v);
        }
        fLargest = std::max(fLargest, fMax - fMin);
    }
    return fLargest;
}

void UpdateMargins()
{
    constexpr float DEGREES = 3.14159265358979f / 180.0f;
    const float a = s_arrTiltAngles[0] * DEGREES, b = s_arrTiltAngles[1] * DEGREES;
    const float p = s_fSunAzimuth, e = s_fSunElevation;
    const float arrAxisX[3] = {1, 0, 0}, arrAxisY[3] = {0, 1, 0};
    float x[4][4], y[4][4], m[4][4];
    AxisRotation(arrAxisX, -a * std::cos(p) - b * std::cos(e), x);
    AxisRotation(arrAxisY, -a * std::sin(p) - b * std::sin(e), y);
    Multiply(y, x, m);
    const float k = float(RotatedCubeExtent(m) * 0.37509377344336087);
    s_fVisibilityMargin = k * s_fVisibilityMarginBase;
    s_fTerrainMargin = k * s_fTerrainMarginBase;
}

bool RegisterEngineSettingsConsoleEntries()
{
    CConsoleCmd cmds[16];
    cmds[0].InitIntVar("Engine.MaxAnisotrophy", &s_nMaxAnisotropy);
    cmds[1].InitIntVar("Engine.NoBufferDraws", &s_bNoBufferDraws);
    cmds[2].InitIntVar("Engine.NoPointerDraws", &s_bNoPointerDraws);
    cmds[3].InitIntVar("Engine.DynamicShadows", &s_bDynamicShadows);
    cmds[4].InitIntVar("Engine.DynamicLights", &s_bDynamicLights);
    cmds[5].InitIntVar("Engine.ObjectShadows", &s_bObjectShadows);
    cmds[6].InitIntVar("Engine.PartialPrecision", &s_bPartialPrecision);
    cmds[7].InitIntVar("Engine.NoPreshader", &s_bNoPreshader);
    cmds[8].InitIntVar("Engine.ShaderPreload", &s_bShaderPreload);
    cmds[9].InitIntVar("Engine.ObjectReflections", &s_bObjectReflections);
    cmds[10].InitFloatVar("Engine.ViewDistance", &s_fViewDistance);
    cmds[11].InitFloatVar("Engine.NearDetailDistance", &s_fNearDetailDistance);
    cmds[12].InitFloatVar("Engine.FarDetailDistance", &s_fFarDetailDistance);
    cmds[13].InitFloatVar("Engine.DistantLandRange", &s_fDistantLandRange);
    cmds[14].InitFloatVar("Engine.FarDepth", &s_fFarDepth);
    cmds[15].InitIntVar("Engine.SampleTextureSkip", &s_nSampleTextureSkip);
    return GetConsole().RegisterTable(cmds, int(std::size(cmds)));
}

[[maybe_unused]] const bool s_bEngineSettingsConsoleRegistered = RegisterEngineSettingsConsoleEntries();

} // namespace

void InitEngineSettings()
{
    s_pMarker = std::make_unique<char>(0);
    const float arrAxisY[3] = {0, 1, 0}, arrAxisX[3] = {1, 0, 0};
    float r1[4][4], r2[4][4];
    AxisRotation(arrAxisY, 3.14159265358979f, r1);
    AxisRotation(arrAxisX, 3.14159265358979f / 2.0f, r2);
    Multiply(r1, r2, s_arrBaseOrientation);
    s_fViewDistanceOption = 1.0f;
    s_fViewDistance = 1300.0f;
    s_fViewFadeStart = 1125.0f;
    s_fViewFadeEnd = 1400.0f;
    s_bRememberedDynamicShadows = s_bDynamicShadows;
    s_bRememberedDynamicLights = s_bDynamicLights;
    s_bMultiProcessor = std::thread::hardware_concurrency() > 1 ? 1 : 0;
}

void FreeEngineSettings()
{
    s_pMarker.reset();
}

bool AreEngineSettingsInitialized()
{
    return s_pMarker != nullptr;
}

void SetEngineDataPaths(const char* szRoot)
{
    if (!s_pMarker)
        REPORT_ERROR(nullptr);
    static const struct {
        int nKind;
        const char* szFormat;
    } s_arrFolderFormats[] = {
        {DATA_TEXTURES, "%s/textures/"}, {DATA_LEVELS, "%s/levels/"}, {DATA_EFFECTS, "%s/efx/"},
        {DATA_MODELS, "%s/Models/"}, {DATA_PHYSICS, "%s/physic/"}, {DATA_EDITOR_TERRAINS, "%s/editor/terrains/"},
        {DATA_VERTEX_SHADERS, "%s/efx/vs/"}, {DATA_PIXEL_SHADERS, "%s/efx/ps/"}, {DATA_SCALERS, "%s/Scalers/"},
        {DATA_MUSIC, "%s/XACT/Music/"}, {DATA_SOUND_BANKS, "%s/XACT/Win/"},
    };
    std::snprintf(s_arrRoot, sizeof(s_arrRoot), "%s", szRoot ? szRoot : "");
    for (const auto& folder : s_arrFolderFormats)
        std::snprintf(s_arrFolders[folder.nKind], DATA_PATH_MAX, folder.szFormat, s_arrRoot);
}

const char* GetEngineDataRoot()
{
    return s_arrRoot;
}

bool IsAbsoluteDataPath(const char* szName)
{
    return szName && szName[0] && szName[1] == ':';
}

void BuildDataPath(const char* szSub, const char* szName, int nKind, char* szOut)
{
    if (!s_pMarker)
        REPORT_ERROR(nullptr);
    if (!szName)
        szName = "";
    if (IsAbsoluteDataPath(szName)) {
        std::snprintf(szOut, DATA_PATH_MAX, "%s", szName);
        return;
    }
    if (nKind < 0 || nKind >= DATA_FOLDER_KINDS) {
        REPORT_ERROR(nullptr);
        return;
    }
    if (szSub)
        std::snprintf(szOut, DATA_PATH_MAX, "%s%s%s", s_arrFolders[nKind], szSub, szName);
    else
        std::snprintf(szOut, DATA_PATH_MAX, "%s%s", s_arrFolders[nKind], szName);
}

CSStringA GetTexturePathString(const char* szName)
{
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, szName, DATA_TEXTURES, szPath);
    return CSStringA(szPath);
}

namespace {

struct SPreset {
    float fNear, fFar;
    int nProfile, nBase, nBump, nTerra, bPresetOnly0, nMap, bSimple;
    float fTerrainDetail, arrShading[3];
    int bBorder, bLightMap, nDepthOfField, nDistortion, nReducedWidth, nReducedHeight, nShadowMap;
};

// -1: the preset leaves the setting as it is.
void ApplyPreset(const SPreset& preset)
{
    s_fNearDetailDistance = preset.fNear;
    s_fFarDetailDistance = preset.fFar;
    s_nShaderProfile = preset.nProfile;
    BaseQuality = preset.nBase;
    BumpQuality = preset.nBump;
    TerraQuality = preset.nTerra;
    s_bSkyDetail = 1;
    s_arrPresetOnlyFlags[0] = preset.bPresetOnly0;
    s_arrMapSizes[0] = s_arrMapSizes[1] = preset.nMap;
    s_nSmallMapSize = 256;
    s_bSimpleShading = preset.bSimple;
    s_fTerrainDetailFactor = preset.fTerrainDetail;
    s_arrPresetOnlyFlags[1] = 1;
    std::copy(preset.arrShading, preset.arrShading + 3, s_arrShadingFactors);
    s_bBorderPass = preset.bBorder;
    s_bShadowMapPass = 0;
    s_bLightMapPass = preset.bLightMap;
    if (preset.nDepthOfField >= 0)
        s_bDepthOfField = preset.nDepthOfField;
    if (preset.nDistortion >= 0)
        s_bDistortionParticles = preset.nDistortion;
    if (preset.nReducedWidth >= 0) {
        s_arrReducedBufferSize[0] = preset.nReducedWidth;
        s_arrReducedBufferSize[1] = preset.nReducedHeight;
    }
    s_nShadowMapSize = preset.nShadowMap;
}

} // namespace

void ApplyQualityPresetHigh()
{
    ApplyPreset({300, 600, 2, 0, 0, 0, 1, 512, 0, 1.0f, {0.7f, 1.0f, 1.0f}, 1, 1, -1, -1, -1, -1, 2048});
}

void ApplyQualityPresetMedium()
{
    ApplyPreset({300, 600, 1, 0, 1, 0, 1, 256, 0, 0.5f, {0.5f, 0.7f, 1.0f}, 0, 0, 0, -1, -1, -1, 1024});
}

void ApplyQualityPresetLow()
{
    ApplyPreset({250, 500, 0, 1, 1, 1, 0, 256, 1, 0.5f, {0.5f, 0.7f, 1.0f}, 0, 0, 0, 0, 320, 240, 128});
}

void ApplyStandardRangeSettings()
{
    CopyTones(s_arrStandardToneValues);
}

void SetViewDistance(float fOption)
{
    if (fOption < 0.0f)
        fOption = 0.0f;
    s_fViewDistanceOption = fOption;
    const float fRange = 700.0f + 600.0f * fOption;
    s_fViewDistance = fRange;
    s_fViewFadeStart = fRange - 175.0f;
    s_fViewFadeEnd = fRange + 100.0f;
}

void SetDetailDistance(float fOption)
{
    const float c = 0.3f + 0.7f * std::clamp(fOption, 0.0f, 1.0f);
    s_fDetailFadeStart = 500.0f * c;
    s_fDetailFadeEnd = 700.0f * c;
}

void SetQualityLevel(int nLevel)
{
    const int q = 4 - std::clamp(nLevel, 0, 4);
    const struct {
        int* pSetting;
        const char* szMessage;
    } arrLevels[] = {{&BaseQuality, "BaseQuality: %i"}, {&TerraQuality, "TerraQuality: %i"},
                     {&BumpQuality, "BumpQuality: %i"}};
    for (const auto& level : arrLevels) {
        if (*level.pSetting == q)
            continue;
        *level.pSetting = q;
        s_bTexturesNeedReload = 1;
        PrintEngineMessage(level.szMessage, q);
    }
}

void UpdateEngineSettings()
{
    CopyTones(s_bHdr ? s_arrHdrToneValues : s_arrStandardToneValues);
    s_fViewDistance = std::clamp(s_fViewDistance, 600.0f, 2500.0f);
    const float s = s_fViewDistance * (1.0f / 1200.0f);
    if (std::fabs(s - s_fLastViewScale) > 0.0001f) {
        s_fNearDetailDistance = 300.0f * s;
        s_fFarDetailDistance = 600.0f * s;
        s_fViewFadeStart = 1000.0f * s;
        s_fViewFadeEnd = 1250.0f * s;
        s_arrScaledDistances[0] = 500.0f * s;
        s_arrScaledDistances[1] = 650.0f * s;
        s_arrScaledDistances[2] = s * s_fScaledDistanceBase;
        s_fLastViewScale = s;
    }
    s_fDistantLandDistance =
        std::max(1.0f, std::min(std::max(s_fDistantLandRange - 1200.0f, 1.0f), s_fDistantLandLimit - 500.0f));
    UpdateMargins();
}

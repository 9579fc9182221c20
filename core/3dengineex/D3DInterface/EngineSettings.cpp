/*
 * Holds the engine's one settings record, fills its defaults from the table that also registers
 * its console entries, and turns options and quality presets into derived numbers.
 * InitEngineSettings sets a marker that the path functions test; SetEngineDataPaths then fills the
 * folder prefixes that BuildDataPath puts before names. Presets and option setters write the
 * record directly, and UpdateEngineSettings afterwards clamps the view distance, rescales what
 * depends on it and picks the tone set. Nothing here takes a lock around the record.
 */
#include "3dengineex/D3DInterface/EngineSettings.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineMessages.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Only its presence counts, not the byte it holds: InitEngineSettings allocates it, and a null
// pointer means the settings are not initialised.
std::unique_ptr<char> s_pMarker;
char s_arrRoot[DATA_PATH_MAX];
char s_arrFolders[DATA_FOLDER_KINDS][DATA_PATH_MAX];

// Rotation about an axis through the origin, row-vector convention.
void AxisRotation(const float arrAxis[3], float fAngle, float out[4][4])
{
    // The axis must have unit length, or the result is no pure rotation. A positive angle about X
    // takes +Y towards +Z: at a quarter turn the second row is (0, 0, 1).
    const float c = std::cos(fAngle), s = std::sin(fAngle), t = 1.0f - c;
    const float x = arrAxis[0], y = arrAxis[1], z = arrAxis[2];
    const float m[4][4] = {{t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0},
                           {t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0},
                           {t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0},
                           {0, 0, 0, 1}};
    std::memcpy(out, m, sizeof(m));
}

// With row vectors the product applies a first, then b. The sum is built in a local array, so out
// may be either input.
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
    std::copy(arrFrom, arrFrom + 5, EngineSettings().m_arrToneValues);
}

// The largest extent of the unit cube (-1..1) turned by M.
float RotatedCubeExtent(const float m[4][4])
{
    float fLargest = 0.0f;
    for (int nAxis = 0; nAxis < 3; ++nAxis) {
        float fMin = 1e30f, fMax = -1e30f;
        for (int nCorner = 0; nCorner < 8; ++nCorner) {
            // The low three bits of the corner number choose the signs: corner 5 is binary 101 and
            // gives (1, -1, 1).
            const float p[3] = {nCorner & 1 ? 1.0f : -1.0f, nCorner & 2 ? 1.0f : -1.0f, nCorner & 4 ? 1.0f : -1.0f};
            const float v = p[0] * m[0][nAxis] + p[1] * m[1][nAxis] + p[2] * m[2][nAxis] + m[3][nAxis];
            fMin = std::min(fMin, v);
            fMax = std::max(fMax, v);
        }
        // The matrix's last row shifts both ends alike and cancels out here. An unturned cube
        // gives 2 on each axis; 45 degrees about one axis gives 2.83 on the other two.
        fLargest = std::max(fLargest, fMax - fMin);
    }
    return fLargest;
}

// Scales both margins by how far a cube spreads along the axes once tilted by the sun's angles.
// Unturned, the extent is 2 and k about 0.75; at an extent of 2.83 k is about 1.06. Points turn
// about Y first, then about X.
void UpdateMargins()
{
    constexpr float DEGREES = 3.14159265358979f / 180.0f;
    const float a = EngineSettings().m_arrTiltAngles[0] * DEGREES, b = EngineSettings().m_arrTiltAngles[1] * DEGREES;
    // The tilts are converted from degrees above, but the sun's azimuth and elevation go straight
    // into cos and sin, so they are radians.
    const float p = EngineSettings().m_fSunAzimuth, e = EngineSettings().m_fSunElevation;
    const float arrAxisX[3] = {1, 0, 0}, arrAxisY[3] = {0, 1, 0};
    float x[4][4], y[4][4], m[4][4];
    AxisRotation(arrAxisX, -a * std::cos(p) - b * std::cos(e), x);
    AxisRotation(arrAxisY, -a * std::sin(p) - b * std::sin(e), y);
    Multiply(y, x, m);
    const float k = float(RotatedCubeExtent(m) * 0.37509377344336087);
    EngineSettings().m_fVisibilityMargin = k * EngineSettings().m_fVisibilityMarginBase;
    EngineSettings().m_fTerrainMargin = k * EngineSettings().m_fTerrainMarginBase;
}

// Written by the presets and read by nothing in the engine; kept so that the presets stay complete.
int s_arrPresetOnlyFlags[2] = {1, 1};

constexpr float MAX_DISTANCE = 100000.0f;

// Every console entry whose storage is a field of the record.
std::vector<SConsoleDecl> DescribeEngineSettings(SEngineSettings& s)
{
    // These five entries are named locals because each goes into the list twice, once under its
    // own name and once through Alias. A row in this list serves both the constructor's defaults
    // and the console registration.
    const SConsoleDecl nearDetail = ConsoleVar("Engine.NearDetailDistance", s.m_fNearDetailDistance, 300.0f,
                                               "distance where objects leave their finest detail");
    const SConsoleDecl farDetail = ConsoleVar("Engine.FarDetailDistance", s.m_fFarDetailDistance, 800.0f,
                                              "distance where objects take their coarsest detail");
    const SConsoleDecl hdrTone1 = ConsoleVar("Engine.PostSetA1", s.m_arrHdrToneValues[0], 1.3f, "HDR tone value 1");
    const SConsoleDecl hdrTone4 = ConsoleVar("Engine.PostSetA4", s.m_arrHdrToneValues[3], 0.0f, "HDR tone value 4");
    const SConsoleDecl hdrTone5 = ConsoleVar("Engine.PostSetA5", s.m_arrHdrToneValues[4], 0.14f, "HDR tone value 5");
    return {
        ConsoleVar("Engine.MaxAnisotrophy", s.m_nMaxAnisotropy, 1, "anisotropic filtering of textures"),
        ConsoleVar("Engine.NoBufferDraws", s.m_bNoBufferDraws, 0, "1 skips every draw from vertex buffers"),
        ConsoleVar("Engine.NoPointerDraws", s.m_bNoPointerDraws, 0, "1 skips every draw from memory"),
        ConsoleVar("Engine.DynamicShadows", s.m_bDynamicShadows, 1, "objects cast shadows"),
        ConsoleVar("Engine.DynamicLights", s.m_bDynamicLights, 1, "lights other than the sun light objects"),
        ConsoleVar("Engine.ObjectShadows", s.m_bObjectShadows, 1, "objects receive shadows"),
        ConsoleVar("Engine.PartialPrecision", s.m_bPartialPrecision, 0, "shaders compute at half precision"),
        ConsoleVar("Engine.NoPreshader", s.m_bNoPreshader, 0, "1 computes constant expressions per pixel"),
        ConsoleVar("Engine.ShaderPreload", s.m_bShaderPreload, 1, "effects compile at start-up, not on first use"),
        ConsoleVar("Engine.ObjectReflections", s.m_bObjectReflections, 1, "water reflects objects"),
        ConsoleVar("Engine.ViewDistance", s.m_fViewDistance, 1200.0f,
                   "how far the world is drawn (clamped to 600-2500 each frame)"),
        nearDetail,
        farDetail,
        ConsoleVar("Engine.DistantLandRange", s.m_fDistantLandRange, 4000.0f, "how far distant land is drawn"),
        ConsoleVar("Engine.DetailFadeStart", s.m_fDetailFadeStart, 500.0f,
                   "distance where grass starts to fade out (the detail distance option sets it)"),
        ConsoleVar("Engine.DetailFadeEnd", s.m_fDetailFadeEnd, 700.0f,
                   "distance where grass has gone (the detail distance option sets it)"),
        ConsoleVar("Engine.FarDepth", s.m_fFarDepth, 0.93f, "depth the depth quads are drawn at"),
        ConsoleVar("Engine.SampleTextureSkip", s_nSampleTextureSkip, 6,
                   "mip levels skipped when a texture's sample is read"),
        ConsoleVar("Engine.LowPresetShadingSwitch", s.m_bSimpleShading, 0, "the low preset's simple shading"),
        ConsoleVar("Engine.ViewFadeStart", s.m_fViewFadeStart, 1050.0f,
                   "distance where the world starts to fade into fog"),
        ConsoleVar("Engine.ViewFadeEnd", s.m_fViewFadeEnd, 1300.0f, "distance where the world has faded into fog"),
        nearDetail.Alias("Engine.LodDistance1"),
        farDetail.Alias("Engine.LodDistance2"),
        hdrTone1,
        ConsoleVar("Engine.PostSetA2", s.m_arrHdrToneValues[1], 1.1f, "HDR tone value 2"),
        ConsoleVar("Engine.PostSetA3", s.m_arrHdrToneValues[2], 0.0f, "HDR tone value 3"),
        hdrTone4,
        hdrTone5,
        ConsoleVar("Engine.PostSetB1", s.m_arrStandardToneValues[0], 1.3f, "standard tone value 1"),
        ConsoleVar("Engine.PostSetB2", s.m_arrStandardToneValues[1], 1.0f, "standard tone value 2"),
        ConsoleVar("Engine.PostSetB3", s.m_arrStandardToneValues[2], 0.0f, "standard tone value 3"),
        ConsoleVar("Engine.PostSetB4", s.m_arrStandardToneValues[3], 0.0f, "standard tone value 4"),
        ConsoleVar("Engine.PostSetB5", s.m_arrStandardToneValues[4], 0.15f, "standard tone value 5"),
        ConsoleVar("Engine.ShadowAngle1", s.m_arrTiltAngles[0], 35.0f,
                   "degrees the shadow view tilts with the sun's azimuth"),
        ConsoleVar("Engine.ShadowAngle2", s.m_arrTiltAngles[1], 20.0f,
                   "degrees the shadow view tilts with the sun's elevation"),
        ConsoleVar("Engine.LightmapSwitch", s.m_bLightMapPass, 0, "the light-map pass runs"),
        ConsoleVar("Engine.ShadowMapSize", s.m_nShadowMapSize, 2048, "side of the shadow map in texels"),
        ConsoleVar("Engine.DrawConstA", s.m_arrShadingFactors[0], 0.7f, "shading factor 1"),
        ConsoleVar("Engine.DrawConstB", s.m_arrShadingFactors[1], 1.0f, "shading factor 2"),
        ConsoleVar("Engine.DrawConstC", s.m_arrShadingFactors[2], 1.0f, "shading factor 3"),
        ConsoleVar("Engine.HardwareInstancing", s.m_bInstancing, 1, "repeated meshes draw as instances"),
        ConsoleVar("Engine.BorderSwitch", s.m_bBorderPass, 1, "the level-border pass runs"),
        ConsoleVar("Engine.ShadowsActive", s.m_bDynamicShadowsActive, 1, "shadows are drawn this session"),
        ConsoleVar("Engine.ShadowPassSwitch", s.m_bShadowMapPass, 0, "the shadow-map pass runs"),
        ConsoleVar("Engine.DepthOfField", s.m_bDepthOfField, 0, "far things blur"),
        ConsoleVar("Engine.ObjectDetailDistance", s.m_arrScaledDistances[0], 500.0f,
                   "distance beyond which objects draw with their far shading"),
        ConsoleVar("Engine.ReflectionDistance", s.m_arrScaledDistances[1], 650.0f, "distance objects are reflected to"),
        ConsoleVar("Engine.WaterDistance", s.m_arrScaledDistances[2], 900.0f, "distance water is drawn to"),
        ConsoleVar("Engine.BaseQuality", s.m_nBaseQuality, 0, "top mip levels skipped for textures"),
        ConsoleVar("Engine.BumpQuality", s.m_nBumpQuality, 0, "top mip levels skipped for bump maps"),
        ConsoleVar("Engine.TerraQuality", s.m_nTerraQuality, 0, "top mip levels skipped for terrain textures"),
        ConsoleVar("Engine.TerrainQualityFactor", s.m_fTerrainDetailFactor, 1.0f, "the preset's terrain detail factor"),
        ConsoleVar("Engine.MapTextureSize", s.m_nMapRenderSize, 256,
                   "side in texels of the level pictures the terrain renders for the map"),
        ConsoleVar("Engine.DistortionParticlesSwitch", s.m_bDistortionParticles, 1,
                   "heat particles distort what lies behind them"),
        hdrTone1.Alias("Engine.PostSetA1Alt"),
        hdrTone4.Alias("Engine.PostSetA4Alt"),
        hdrTone5.Alias("Engine.PostSetA5Alt"),
    };
}

bool RegisterEngineSettingsConsoleEntries()
{
    // Calling EngineSettings() builds the record on first use, so its constructor has run before
    // registration, whatever order the static initialisers of different files take.
    return RegisterConsoleDecls(DescribeEngineSettings(EngineSettings()));
}

[[maybe_unused]] const bool s_bEngineSettingsConsoleRegistered = RegisterEngineSettingsConsoleEntries();

} // namespace

SEngineSettings::SEngineSettings()
{
    // Describes *this because calling EngineSettings() would re-enter the initialisation of the
    // static object that is being constructed. The list also holds s_nSampleTextureSkip, which
    // lives outside the record.
    ApplyConsoleDefaults(DescribeEngineSettings(*this));
}

SEngineSettings& EngineSettings()
{
    static SEngineSettings s_settings;
    return s_settings;
}

// Has to run before the path functions, which report an error while the marker is missing. The
// view values replace the table's defaults and equal those of SetViewDistance(1): 700 + 600 =
// 1300, fading from 1125 to 1400.
void InitEngineSettings()
{
    s_pMarker = std::make_unique<char>(0);
    const float arrAxisY[3] = {0, 1, 0}, arrAxisX[3] = {1, 0, 0};
    float r1[4][4], r2[4][4];
    AxisRotation(arrAxisY, 3.14159265358979f, r1);
    AxisRotation(arrAxisX, 3.14159265358979f / 2.0f, r2);
    // Half a turn about Y comes first, then a quarter turn about X: apart from rounding, +Z ends
    // at +Y, +Y at +Z and +X at -X.
    Multiply(r1, r2, EngineSettings().m_arrBaseOrientation);
    EngineSettings().m_fViewDistanceOption = 1.0f;
    EngineSettings().m_fViewDistance = 1300.0f;
    EngineSettings().m_fViewFadeStart = 1125.0f;
    EngineSettings().m_fViewFadeEnd = 1400.0f;
    EngineSettings().m_bRememberedDynamicShadows = EngineSettings().m_bDynamicShadows;
    EngineSettings().m_bRememberedDynamicLights = EngineSettings().m_bDynamicLights;
    // hardware_concurrency() may return 0 when the count is unknown, which is treated as one
    // processor.
    EngineSettings().m_bMultiProcessor = std::thread::hardware_concurrency() > 1 ? 1 : 0;
}

void FreeEngineSettings()
{
    s_pMarker.reset();
}

bool AreEngineSettingsInitialized()
{
    return s_pMarker != nullptr;
}

// Builds each prefix from the stored copy of the root, so "data" gives "data/textures/" and
// "data/efx/vs/". The formats bring the slash after the root. A null root counts as empty, and a
// missing marker is reported without stopping the work.
void SetEngineDataPaths(const char* szRoot)
{
    if (!s_pMarker)
        REPORT_ERROR(nullptr);
    static const struct {
        int nKind;
        const char* szFormat;
    } s_arrFolderFormats[] = {
        {DATA_TEXTURES, "%s/textures/"},     {DATA_LEVELS, "%s/levels/"},
        {DATA_EFFECTS, "%s/efx/"},           {DATA_MODELS, "%s/Models/"},
        {DATA_PHYSICS, "%s/physic/"},        {DATA_EDITOR_TERRAINS, "%s/editor/terrains/"},
        {DATA_VERTEX_SHADERS, "%s/efx/vs/"}, {DATA_PIXEL_SHADERS, "%s/efx/ps/"},
        {DATA_SCALERS, "%s/Scalers/"},       {DATA_MUSIC, "%s/XACT/Music/"},
        {DATA_SOUND_BANKS, "%s/XACT/Win/"},
    };
    std::snprintf(s_arrRoot, sizeof(s_arrRoot), "%s", szRoot ? szRoot : "");
    for (const auto& folder : s_arrFolderFormats)
        std::snprintf(s_arrFolders[folder.nKind], DATA_PATH_MAX, folder.szFormat, s_arrRoot);
}

const char* GetEngineDataRoot()
{
    return s_arrRoot;
}

// Recognises a drive prefix only: "c:/x" is absolute, "/x" is not. Testing the first character
// keeps an empty string from being read past its end.
bool IsAbsoluteDataPath(const char* szName)
{
    return szName && szName[0] && szName[1] == ':';
}

// szOut must hold DATA_PATH_MAX characters; longer paths are cut. With the root "data",
// DATA_TEXTURES, szSub "ui/" and the name "a.dds" the result is "data/textures/ui/a.dds", so szSub
// brings its own slash. A drive path ignores kind and sub-folder.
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
    // An unknown kind leaves szOut untouched, so a caller that may pass one has to fill the buffer
    // beforehand.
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

// The presets fill this by position, so moving a field shifts the values in the brace lists below.
// nReducedHeight counts only when nReducedWidth is not negative.
struct SPreset {
    float fNear, fFar;
    int nProfile, nBase, nBump, nTerra, bPresetOnly0, nMap, bSimple;
    float fTerrainDetail, arrShading[3];
    int bBorder, bLightMap, nDepthOfField, nDistortion, nReducedWidth, nReducedHeight, nShadowMap;
};

// -1: the preset leaves the setting as it is.
void ApplyPreset(const SPreset& preset)
{
    EngineSettings().m_fNearDetailDistance = preset.fNear;
    EngineSettings().m_fFarDetailDistance = preset.fFar;
    EngineSettings().m_nShaderProfile = preset.nProfile;
    EngineSettings().m_nBaseQuality = preset.nBase;
    EngineSettings().m_nBumpQuality = preset.nBump;
    EngineSettings().m_nTerraQuality = preset.nTerra;
    EngineSettings().m_bSkyDetail = 1;
    s_arrPresetOnlyFlags[0] = preset.bPresetOnly0;
    EngineSettings().m_arrMapSizes[0] = EngineSettings().m_arrMapSizes[1] = preset.nMap;
    EngineSettings().m_nSmallMapSize = 256;
    EngineSettings().m_bSimpleShading = preset.bSimple;
    EngineSettings().m_fTerrainDetailFactor = preset.fTerrainDetail;
    s_arrPresetOnlyFlags[1] = 1;
    std::copy(preset.arrShading, preset.arrShading + 3, EngineSettings().m_arrShadingFactors);
    EngineSettings().m_bBorderPass = preset.bBorder;
    EngineSettings().m_bShadowMapPass = 0;
    EngineSettings().m_bLightMapPass = preset.bLightMap;
    if (preset.nDepthOfField >= 0)
        EngineSettings().m_bDepthOfField = preset.nDepthOfField;
    if (preset.nDistortion >= 0)
        EngineSettings().m_bDistortionParticles = preset.nDistortion;
    if (preset.nReducedWidth >= 0) {
        EngineSettings().m_arrReducedBufferSize[0] = preset.nReducedWidth;
        EngineSettings().m_arrReducedBufferSize[1] = preset.nReducedHeight;
    }
    EngineSettings().m_nShadowMapSize = preset.nShadowMap;
    // ApplyQualityPresetSoftware sets these two after this call; clearing them here lets a later
    // preset switch them off again.
    EngineSettings().m_bReflectVisibleWaterOnly = 0;
    EngineSettings().m_bSoftwareDepthOfField = 0;
}

} // namespace

void ApplyQualityPresetHigh()
{
    // The -1 values leave depth of field, distortion particles and the reduced buffer size alone:
    // after the low preset that size is still 320 x 240.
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

// Starting from the high preset each time keeps the halvings from piling up: the shadow map ends
// at 1024 and the first map size at 256, while the second stays 512.
void ApplyQualityPresetSoftware()
{
    ApplyQualityPresetHigh();
    EngineSettings().m_nShadowMapSize /= 2;
    EngineSettings().m_arrMapSizes[0] /= 2;
    EngineSettings().m_bReflectVisibleWaterOnly = 1;
    EngineSettings().m_bSoftwareDepthOfField = 1;
}

bool DepthOfFieldEveryFrame()
{
    return EngineSettings().m_bDepthOfField && !EngineSettings().m_bSoftwareDepthOfField;
}

// Lasts until the next UpdateEngineSettings, which picks the tone set again by m_bHdr.
void ApplyStandardRangeSettings()
{
    CopyTones(EngineSettings().m_arrStandardToneValues);
}

// An option of 0 gives a range of 700, 1 gives 1300 and 3 gives 2500, the most
// UpdateEngineSettings lets through. If the scale changes, that function also replaces the fade
// distances written here.
void SetViewDistance(float fOption)
{
    if (fOption < 0.0f)
        fOption = 0.0f;
    EngineSettings().m_fViewDistanceOption = fOption;
    const float fRange = 700.0f + 600.0f * fOption;
    EngineSettings().m_fViewDistance = fRange;
    EngineSettings().m_fViewFadeStart = fRange - 175.0f;
    EngineSettings().m_fViewFadeEnd = fRange + 100.0f;
}

void SetDetailDistance(float fOption)
{
    // An option of 0 still leaves 30 percent, a fade from 150 to 210; 0.5 gives a factor of 0.65,
    // so 325 to 455.
    const float c = 0.3f + 0.7f * std::clamp(fOption, 0.0f, 1.0f);
    EngineSettings().m_fDetailFadeStart = 500.0f * c;
    EngineSettings().m_fDetailFadeEnd = 700.0f * c;
}

// Turns a level, where higher is finer, into mip levels to skip, where higher is coarser: level 4
// gives 0, level 1 gives 3, and 9 is clamped to 4.
void SetQualityLevel(int nLevel)
{
    const int q = 4 - std::clamp(nLevel, 0, 4);
    const struct {
        int* pSetting;
        const char* szMessage;
    } arrLevels[] = {{&EngineSettings().m_nBaseQuality, "EngineSettings().m_nBaseQuality: %i"},
                     {&EngineSettings().m_nTerraQuality, "EngineSettings().m_nTerraQuality: %i"},
                     {&EngineSettings().m_nBumpQuality, "EngineSettings().m_nBumpQuality: %i"}};
    for (const auto& level : arrLevels) {
        // A setting already at this value is passed over, so choosing the same level again
        // requests no reload and prints nothing.
        if (*level.pSetting == q)
            continue;
        *level.pSetting = q;
        EngineSettings().m_bTexturesNeedReload = 1;
        PrintEngineMessage(level.szMessage, q);
    }
}

void UpdateEngineSettings()
{
    CopyTones(EngineSettings().m_bHdr ? EngineSettings().m_arrHdrToneValues : EngineSettings().m_arrStandardToneValues);
    EngineSettings().m_fViewDistance = std::clamp(EngineSettings().m_fViewDistance, 600.0f, 2500.0f);
    const float s = EngineSettings().m_fViewDistance * (1.0f / 1200.0f);
    // The scale is 1 at 1200 and stays between 0.5 and about 2.08 through the clamp. A view
    // distance of 1300 gives 1.083: detail at 325 and 650, fading from 1083 to 1354. Values a
    // preset or the console writes to these fields last until the scale changes.
    if (std::fabs(s - EngineSettings().m_fLastViewScale) > 0.0001f) {
        EngineSettings().m_fNearDetailDistance = 300.0f * s;
        EngineSettings().m_fFarDetailDistance = 600.0f * s;
        EngineSettings().m_fViewFadeStart = 1000.0f * s;
        EngineSettings().m_fViewFadeEnd = 1250.0f * s;
        EngineSettings().m_arrScaledDistances[0] = 500.0f * s;
        EngineSettings().m_arrScaledDistances[1] = 650.0f * s;
        EngineSettings().m_arrScaledDistances[2] = s * EngineSettings().m_fScaledDistanceBase;
        EngineSettings().m_fLastViewScale = s;
    }
    // A range of 4000 asks for 2800, and a limit of 3000 cuts that to 2500. The outer maximum is
    // applied last, so even a limit below 500 leaves 1 and not a negative distance.
    EngineSettings().m_fDistantLandDistance =
        std::max(1.0f, std::min(std::max(EngineSettings().m_fDistantLandRange - 1200.0f, 1.0f),
                                EngineSettings().m_fDistantLandLimit - 500.0f));
    UpdateMargins();
}

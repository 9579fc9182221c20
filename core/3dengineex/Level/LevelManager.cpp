/*
 * Keeps one level-wide state for sun, sky, clouds, wind, fog and camera, and opens it to the
 * engine through free functions. CreateLevelManager must run first; without a manager most
 * accessors report an error and return a neutral value. Colour setters mostly clamp to 0..1, while
 * the fog getters turn stored distances into factors for squared distances, scaled by the current
 * view distance. UpdateLevelManager advances the wind time, then updates the sky box.
 */
#include "3dengineex/Level/LevelManager.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/RagDoll.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Parser/Parser.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

c_LEVEL_MANAGER* s_pLevelManager = nullptr;
// Kept outside the manager so that the offsets survive its destruction and return with the next
// one.
int s_arrSavedHorizonOffsets[3] = {};
// Also outside the manager: a lock stays in force when the manager is recreated.
int s_bFogLocked = 0;
// Target for the getters that return a pointer, so they give a readable zero vector when there is
// no manager.
const c_VECTOR s_vZero{};

// The instance, or null after a report naming the caller's line.
#define LEVEL_MANAGER_OR(neutral)      \
    c_LEVEL_MANAGER* pManager = s_pLevelManager; \
    if (!pManager) {                   \
        REPORT_ERROR(nullptr);         \
        return neutral;                \
    }

float Clamp01(float f)
{
    return std::clamp(f, 0.0f, 1.0f);
}

void CopyClamped(c_VECTOR& out, const c_VECTOR& v)
{
    out = {Clamp01(v.x), Clamp01(v.y), Clamp01(v.z), Clamp01(v.w)};
}

// Fog distances follow the view distance: the stored values are for a view of 1400.
float FogScale()
{
    // With a view distance of 700 the scale is 0.5, so a stored fog end of 1000 takes effect at
    // 500.
    return EngineSettings().m_fViewDistance / 1400.0f;
}

} // namespace

c_LEVEL_MANAGER* GetLevelManager()
{
    return s_pLevelManager;
}

void CreateLevelManager()
{
    // Destroying the previous manager first also saves its offsets, which the lines below then
    // restore.
    DestroyLevelManager();
    s_pLevelManager = new c_LEVEL_MANAGER();
    s_pLevelManager->m_iHorizonOffsetX = s_arrSavedHorizonOffsets[0];
    s_pLevelManager->m_iHorizonOffsetY = s_arrSavedHorizonOffsets[1];
    s_pLevelManager->m_iHorizonOffsetZ = s_arrSavedHorizonOffsets[2];
}

void DestroyLevelManager()
{
    c_LEVEL_MANAGER* pManager = s_pLevelManager;
    if (!pManager)
        return;
    // The terrain and flare releases reach the manager through s_pLevelManager, so the pointer may
    // be cleared only after both have run.
    ReleaseLevelManagerTerrains();
    s_arrSavedHorizonOffsets[0] = pManager->m_iHorizonOffsetX;
    s_arrSavedHorizonOffsets[1] = pManager->m_iHorizonOffsetY;
    s_arrSavedHorizonOffsets[2] = pManager->m_iHorizonOffsetZ;
    ReleaseSunFlares();
    delete pManager;
    s_pLevelManager = nullptr;
}

void ReleaseLevelManagerTerrains()
{
    const std::vector<c_LEVEL_TERRAIN*>& arrTerrains = GetLevelTerrainList();
    // Leftover terrains are reported, but their resources are still released.
    if (!arrTerrains.empty())
        REPORT_ERROR("There are unreleased terrains on list !");
    for (size_t i = 0; i < arrTerrains.size(); ++i)
        arrTerrains[i]->ReleaseResources();
    ReleaseLevelSkyBox();
    UnspawnEntities();
    // At the device's release the mesh manager has already gone with what it held.
    if (c_MESH_MANAGER::IsRunning())
        c_MESH_MANAGER::ReleaseUnused();
}

void RebuildLevelTerrains()
{
    const std::vector<c_LEVEL_TERRAIN*>& arrTerrains = GetLevelTerrainList();
    for (size_t i = 0; i < arrTerrains.size(); ++i)
        arrTerrains[i]->RestoreResources();
}

void UpdateLevelManager()
{
    const c_D3DINTERFACE* pInterface = GetD3DInterface();
    UpdateLevelManagerAt(pInterface ? uint32_t(pInterface->m_nTimeMs) : 0u);
    if (s_pLevelManager && s_pLevelManager->m_pSkyBox)
        s_pLevelManager->m_pSkyBox->Update();
    DrawRagDollWorlds();
}

c_SKYBOX* GetLevelSkyBox()
{
    LEVEL_MANAGER_OR(nullptr);
    return pManager->m_pSkyBox;
}

c_SKYBOX* CreateLevelSkyBox()
{
    LEVEL_MANAGER_OR(nullptr);
    delete pManager->m_pSkyBox;
    pManager->m_pSkyBox = new c_SKYBOX();
    return pManager->m_pSkyBox;
}

void ReleaseLevelSkyBox()
{
    // The empty argument turns the macro's return into a plain one, as a void function needs.
    LEVEL_MANAGER_OR();
    delete pManager->m_pSkyBox;
    pManager->m_pSkyBox = nullptr;
}

// Without a manager or sky box this does nothing and reports nothing.
void MarkLevelSkyBoxDirty()
{
    if (!s_pLevelManager || !s_pLevelManager->m_pSkyBox)
        return;
    s_pLevelManager->m_pSkyBox->m_bCubeMapDirty = 1;
    s_pLevelManager->m_pSkyBox->m_bCubeMapUsed = 1;
}

// Wind time advances by elapsed seconds times the strength held to 5..15: 16 ms at strength 10
// adds 0.16. Even a calm level therefore keeps moving, at the rate of strength 5.
void UpdateLevelManagerAt(uint32_t nClockMs)
{
    LEVEL_MANAGER_OR();
    const uint32_t t = nClockMs % 108000u;
    // A stored clock of 0 counts as no previous update. When the clock wraps, the unsigned
    // subtraction underflows: from 107990 to 10 gives 4294859316, which the test below turns into
    // 0. Gaps above 65535 ms are dropped likewise, so the wind never jumps.
    uint32_t e = pManager->m_uLastClock == 0 ? 0 : t - pManager->m_uLastClock;
    if (e > 65535)
        e = 0;
    pManager->m_uLastClock = t;
    pManager->m_fWindTime += float(e) * 0.001f * std::clamp(pManager->m_fWindStrength, 5.0f, 15.0f);
    if (std::fabs(pManager->m_fWindTime) > 10000.0f)
        pManager->m_fWindTime = 0.0f;
}

void SetLevelCamera(c_ENTITY_CAMERA* pCamera)
{
    LEVEL_MANAGER_OR();
    pManager->m_pCamera = pCamera;
}

c_ENTITY_CAMERA* GetLevelCamera()
{
    LEVEL_MANAGER_OR(nullptr);
    return pManager->m_pCamera;
}

// The angles come in units of 1/255 turn and are stored in radians. Azimuth 0 with elevation 0
// points along -y, azimuth 63.75 along +x, and elevation 63.75 straight up along +z.
void SetSunAngles(float fAzimuth, float fElevation)
{
    LEVEL_MANAGER_OR();
    const float a = float(double(fAzimuth) * 6.283185307179586 * double(0.003921569f));
    const float b = float(double(fElevation) * 6.283185307179586 * double(0.003921569f));
    c_VECTOR v{std::sin(a) * std::cos(b), -std::cos(a) * std::cos(b), std::sin(b), 0.0f};
    const float fLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (fLength > 0.0f) {
        v.x /= fLength;
        v.y /= fLength;
        v.z /= fLength;
    }
    pManager->m_vSunDirection = v;
    pManager->m_fSunAzimuth = a;
    pManager->m_fSunElevation = b;
}

// The pointer leads into the manager: it shows later SetSunAngles calls and must not be kept past
// DestroyLevelManager.
const c_VECTOR* GetSunDirection()
{
    LEVEL_MANAGER_OR(&s_vZero);
    return &pManager->m_vSunDirection;
}

const c_VECTOR* GetSunAmbient()
{
    LEVEL_MANAGER_OR(&s_vZero);
    return &pManager->m_vSunAmbient;
}

const c_VECTOR* GetSunDiffuse()
{
    LEVEL_MANAGER_OR(&s_vZero);
    return &pManager->m_vSunDiffuse;
}

void SetSunAmbient(const c_VECTOR& v)
{
    LEVEL_MANAGER_OR();
    CopyClamped(pManager->m_vSunAmbient, v);
}

void SetSunDiffuse(const c_VECTOR& v)
{
    LEVEL_MANAGER_OR();
    CopyClamped(pManager->m_vSunDiffuse, v);
}

void SetLevelWindDirection(float fRadians)
{
    LEVEL_MANAGER_OR();
    pManager->m_fWindDirection = fRadians;
}

float GetLevelWindDirection()
{
    LEVEL_MANAGER_OR(0.0f);
    return pManager->m_fWindDirection;
}

void SetLevelWindStrength(float fStrength)
{
    LEVEL_MANAGER_OR();
    // Strengths above 15 no longer speed up the wind time, but GetLevelSwayStrength still returns
    // them up to 40.
    pManager->m_fWindStrength = std::clamp(fStrength, 0.0f, 40.0f);
}

float GetLevelSwayStrength()
{
    LEVEL_MANAGER_OR(0.0f);
    return pManager->m_fWindStrength;
}

float GetWindTime()
{
    LEVEL_MANAGER_OR(0.0f);
    return pManager->m_fWindTime;
}

void SetLevelFog(float fStart, float fEnd, float fMaximum, int bEnabled, float fValue)
{
    LEVEL_MANAGER_OR();
    if (s_bFogLocked)
        return;
    fStart = std::max(fStart, 0.0f);
    fEnd = std::max(fEnd, 1.0f);
    // GetLevelFogFactors divides by the squared gap between start and end, so start must stay
    // below end. Start 500 with end 300 becomes 299; the minimum end of 1 leaves room for a start
    // of 0.
    if (fStart >= fEnd)
        fStart = std::max(fEnd - 1.0f, 0.0f);
    pManager->m_fFogStart = fStart;
    pManager->m_fFogEnd = fEnd;
    pManager->m_fFogMaximum = Clamp01(fMaximum);
    pManager->m_bFogEnabled = bEnabled;
    // Stored inverted: a value of 0.25 gives a base of 0.75, the visibility before the fog starts.
    pManager->m_fFogBase = 1.0f - Clamp01(fValue);
}

void SetLevelFogColor(const c_VECTOR& v)
{
    LEVEL_MANAGER_OR();
    if (!s_bFogLocked)
        CopyClamped(pManager->m_vFogColor, v);
}

void SetLevelFogLock(int bLocked)
{
    s_bFogLocked = bLocked;
}

const c_VECTOR* GetLevelFogColor()
{
    LEVEL_MANAGER_OR(&s_vZero);
    return &pManager->m_vFogColor;
}

// The result is the fog's enabled value as passed to SetLevelFog; no other flag is mixed in.
int GetLevelFlags()
{
    LEVEL_MANAGER_OR(0);
    return pManager->m_bFogEnabled;
}

// Visibility is (squared distance - x) * y + z, which spares a square root. At view distance 1400,
// start 400 and end 4400 give x = 160000 and y = -1/16000000.
c_VECTOR GetLevelFogFactors()
{
    // The extra parentheses keep the commas of the braces from splitting the macro argument.
    LEVEL_MANAGER_OR((c_VECTOR{0, 0, 0, 0}));
    // With these factors visibility is 1 at any distance.
    if (!pManager->m_bFogEnabled)
        return {0.0f, 0.0f, 1.0f, 0.0f};
    const float s = pManager->m_fFogStart * FogScale();
    const float e = pManager->m_fFogEnd * FogScale();
    return {s * s, -1.0f / ((e - s) * (e - s)), pManager->m_fFogBase, 0.0f};
}

c_VECTOR GetDistantFogFactors()
{
    LEVEL_MANAGER_OR((c_VECTOR{0, 1, 1, 1}));
    if (!pManager->m_bFogEnabled)
        return {0.0f, 0.0f, 1.0f, 0.0f};
    c_VECTOR v = GetLevelFogFactors();
    // The w factor is the fade per unit of distance beyond the view range. A limit of 10000 and a
    // maximum of 0.5 give 1/5000 = 0.0002. A maximum near 0 turns this fade off, and products
    // below 1 are capped at w = 1, which also avoids dividing by zero when the maximum is 1.
    const float d = 1.0f - pManager->m_fFogMaximum;
    if (std::fabs(pManager->m_fFogMaximum) < 0.0001f)
        v.w = 0.0f;
    else if (TerrainSettings().FogDistanceLimit * d < 1.0f)
        v.w = 1.0f;
    else
        v.w = 1.0f / (TerrainSettings().FogDistanceLimit * d);
    return v;
}

float IsBeyondLevelFog(float fDistance)
{
    LEVEL_MANAGER_OR(0.0f);
    return fDistance > pManager->m_fFogEnd * FogScale() ? 1.0f : 0.0f;
}

// Takes a squared distance. Something is hidden once the distant fade h reaches the fourth power
// of the fog visibility g. With the fog off, g is 1 and h is 0, so nothing is hidden.
bool IsHiddenByDistantFog(int64_t nDistanceSq)
{
    LEVEL_MANAGER_OR(false);
    const c_VECTOR f = GetDistantFogFactors();
    const float q = float(nDistanceSq);
    const float E = EngineSettings().m_fViewDistance + 100.0f;
    // The fade grows from the edge E, and the lower bound of 1 keeps the square root valid inside
    // it. For view distance 1400 and w = 0.0002, distance 2500 gives sqrt(6250000 - 2250000) =
    // 2000 and h = 0.4.
    const float h = std::min(1.0f, f.w * std::sqrt(std::max(q - E * E, 1.0f)));
    // Fog stops thickening at E. With start 400, end 4400 and base 1, g is about 0.87 there and
    // its fourth power about 0.57: distance 2500 (h = 0.4) stays visible, 3500 (h = 0.63) is
    // hidden.
    const float g = std::clamp(std::max(std::min(q, E * E) - f.x, 0.0f) * f.y + f.z, 0.0f, 1.0f);
    return g * g * g * g - h < 0.0001f;
}

// The fade band runs from 175 before the view distance to 100 past it, the same outer edge as in
// IsHiddenByDistantFog. View distance 1400 gives x = 1225 * 1225 and y = 1 / (275 * 275); y is
// positive here, unlike the fog's.
c_VECTOR GetViewRangeFadeFactors()
{
    LEVEL_MANAGER_OR((c_VECTOR{0, 0, 0, 0}));
    const float a = EngineSettings().m_fViewDistance - 175.0f;
    const float b = EngineSettings().m_fViewDistance + 100.0f;
    return {a * a, 1.0f / ((b - a) * (b - a)), 1.0f, 1.0f};
}

// Same layout as GetViewRangeFadeFactors, with the band taken from the settings. Start and end
// must differ, because their gap is the divisor: 50 and 150 give 2500 and 1/10000.
c_VECTOR GetDetailFadeFactors()
{
    LEVEL_MANAGER_OR((c_VECTOR{0, 0, 0, 0}));
    const float n = EngineSettings().m_fDetailFadeStart;
    const float f = EngineSettings().m_fDetailFadeEnd;
    return {n * n, 1.0f / ((f - n) * (f - n)), 1.0f, 1.0f};
}

float GetCloudsDensity()
{
    LEVEL_MANAGER_OR(0.0f);
    return pManager->m_fCloudsDensity;
}

void SetCloudsAmbient(const c_VECTOR& v)
{
    LEVEL_MANAGER_OR();
    CopyClamped(pManager->m_vCloudsAmbient, v);
}

const c_VECTOR* GetCloudsAmbient()
{
    LEVEL_MANAGER_OR(&s_vZero);
    return &pManager->m_vCloudsAmbient;
}

void SetCloudsDiffuse(const c_VECTOR& v)
{
    LEVEL_MANAGER_OR();
    CopyClamped(pManager->m_vCloudsDiffuse, v);
}

const c_VECTOR* GetCloudsDiffuse()
{
    LEVEL_MANAGER_OR(&s_vZero);
    return &pManager->m_vCloudsDiffuse;
}

void SetSkyCenterColor(const c_VECTOR& v)
{
    LEVEL_MANAGER_OR();
    CopyClamped(pManager->m_vSkyCenterColor, v);
}

const c_VECTOR* GetSkyCenterColor()
{
    LEVEL_MANAGER_OR(&s_vZero);
    return &pManager->m_vSkyCenterColor;
}

void SetCloudsMorphFactor(float f)
{
    LEVEL_MANAGER_OR();
    pManager->m_fCloudsMorphFactor = f;
}

float GetCloudsMorphFactor()
{
    LEVEL_MANAGER_OR(0.0f);
    return pManager->m_fCloudsMorphFactor;
}

void SetStarsFactor(float f)
{
    LEVEL_MANAGER_OR();
    pManager->m_fStarsFactor = Clamp01(f);
}

float GetStarsFactor()
{
    LEVEL_MANAGER_OR(0.0f);
    return pManager->m_fStarsFactor;
}

void SetGrassFumeColor(const c_VECTOR& v)
{
    LEVEL_MANAGER_OR();
    CopyClamped(pManager->m_vGrassFumeColor, v);
}

const c_VECTOR* GetGrassFumeColor()
{
    LEVEL_MANAGER_OR(&s_vZero);
    return &pManager->m_vGrassFumeColor;
}

void SetLevelDarkeningColor(const c_VECTOR& v)
{
    LEVEL_MANAGER_OR();
    // Stored unclamped, unlike the sun, fog, cloud and sky colours, so components outside 0..1 are
    // kept.
    pManager->m_vDarkeningColor = v;
}

const c_VECTOR* GetLevelDarkeningColor()
{
    LEVEL_MANAGER_OR(&s_vZero);
    return &pManager->m_vDarkeningColor;
}

void ReleaseSunFlares()
{
    c_LEVEL_MANAGER* pManager = GetLevelManager();
    if (!pManager)
        return;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    for (SSunFlare& flare : pManager->m_arrSunFlares)
        if (flare.pTexture && pInterface)
            pInterface->ReleaseTexture(flare.pTexture, 1);
    // The list is emptied even without an interface, so no flare keeps a texture pointer
    // afterwards.
    pManager->m_arrSunFlares.clear();
}

void LoadSunFlares()
{
    c_LEVEL_MANAGER* pManager = GetLevelManager();
    if (!pManager)
        return;
    // Releasing first lets a repeated load replace the flares instead of adding duplicates.
    ReleaseSunFlares();
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, "Sun_Moon/flares.cfg", DATA_TEXTURES, szPath);
    std::unique_ptr<c_PARSER> pParser(CreateTextReadParser(szPath));
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // Chunks are read from 0 up to the first missing number: with chunks 0, 1 and 3 only two
    // flares load. A chunk that exists but cannot be opened is reported and skipped.
    for (int32_t nChunk = 0; pParser && pParser->HasSection(nChunk); ++nChunk) {
        if (!pParser->BeginSection(nChunk)) {
            REPORT_ERROR(nullptr);
            continue;
        }
        char szName[512] = {};
        SSunFlare flare;
        pParser->GetString("Name", szName, sizeof(szName), 1);
        pParser->GetFloat("InRange", &flare.fSize, 1);
        pParser->GetFloat("OutRange", &flare.fPosition, 1);
        flare.strName = szName;
        // Without an interface the flare is still listed, with a null texture that
        // ReleaseSunFlares passes over.
        flare.pTexture = pInterface ? pInterface->LoadTexture(szName, 1, 1, 0, 1, 0, 0) : nullptr;
        pManager->m_arrSunFlares.push_back(flare);
        pParser->EndSection();
    }
}

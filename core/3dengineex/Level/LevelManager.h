#pragma once
// The level manager: the one object that holds the outdoor state of the shown level that is not terrain
// (sun, wind, fog, sky and cloud colours, grass fume colour, the level camera and the horizon map
// offsets). Every render pass reads its outdoor parameters through the free functions below; the day
// state code writes them once per frame.
//
// Threads: main thread, except that the water-wave thread reads the wind and the render worker reads the
// camera, both single words and without a lock. Every function reports a call without an instance and
// answers its neutral value (null, 0, a shared zero vector, or the factor values given below).
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <string>
#include <vector>

class c_ENTITY_CAMERA;
class c_SKYBOX;

class c_D3DTEXTURE;

// One flare of the sun's chain: its texture, its half size as a fraction of the viewport and where its
// centre lies on the line from the sun (0) through the screen centre (0.5) to the mirrored point (1).
struct SSunFlare {
    std::string strName;
    float fSize = 0.0f;
    float fPosition = 0.0f;
    c_D3DTEXTURE* pTexture = nullptr;
};

class c_LEVEL_MANAGER {
public:
    c_ENTITY_CAMERA* m_pCamera = nullptr;
    c_VECTOR m_vSunAmbient{0.3f, 0.3f, 0.3f, 0.0f};
    c_VECTOR m_vSunDiffuse{1.0f, 1.0f, 1.0f, 0.0f};
    c_VECTOR m_vSunDirection{0.0f, 0.0f, -1.0f, 0.0f};
    float m_fSunAzimuth = 0.0f;
    float m_fSunElevation = -1.5707964f;
    float m_fWindDirection = 0.0f;
    float m_fWindStrength = 0.0f;
    c_VECTOR m_vFogColor{};
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 1.0f;
    float m_fFogMaximum = 1.0f;
    float m_fFogBase = 1.0f;
    int m_bFogEnabled = 0;
    float m_fCloudsDensity = 1.0f;
    c_VECTOR m_vCloudsAmbient{};
    c_VECTOR m_vCloudsDiffuse{};
    c_VECTOR m_vSkyCenterColor{};
    float m_fCloudsMorphFactor = 0.0f;
    c_VECTOR m_vGrassFumeColor{};
    // The colour the fog map is multiplied by: white keeps the fog's own colour.
    c_VECTOR m_vDarkeningColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fWindTime = 0.0f;
    uint32_t m_uLastClock = 0;
    float m_fStarsFactor = 0.0f;
    int m_bHorizonEnabled = 1;
    int m_iHorizonOffsetX = 0;
    int m_iHorizonOffsetY = 0;
    int m_iHorizonOffsetZ = 0;
    c_SKYBOX* m_pSkyBox = nullptr;
    std::vector<SSunFlare> m_arrSunFlares;
};

// The instance, or null.
c_LEVEL_MANAGER* GetLevelManager();

// ---- lifecycle ----
// Destroys any instance, then makes one with the defaults (the horizon offsets survive re-creation).
void CreateLevelManager();
// Releases the terrains still listed and frees the instance, keeping its horizon offsets.
void DestroyLevelManager();
// Reports terrains still listed, then releases the resources of every listed terrain, the sky box, the
// entities' spawned marks and the meshes nothing uses (the end of a game, the manager's destruction).
void ReleaseLevelManagerTerrains();
// Restores the resources of every listed terrain.
void RebuildLevelTerrains();

// ---- per frame (main thread) ----
// Advances the wind time by the engine clock (milliseconds, modulo 108000) and updates the sky box.
void UpdateLevelManager();
void UpdateLevelManagerAt(uint32_t nClockMs);

// ---- sky ----
// The level's sky box, or null.
c_SKYBOX* GetLevelSkyBox();
// Replaces the sky box by a new one (the old one is deleted); the new one, or null without an instance.
c_SKYBOX* CreateLevelSkyBox();
// Deletes the sky box; the next day-state sky makes a new one.
void ReleaseLevelSkyBox();
// The sky box's cube map must be rendered again (device reset, effect reload).
void MarkLevelSkyBoxDirty();

// ---- sun flares ----
// Reads "Sun_Moon/flares.cfg" of the textures folder (a text key file: chunks 0, 1, ... up to the first
// missing one, each with Name, InRange (the size) and OutRange (the axis position)) into the level
// manager's list, loading each texture; the old list is released first.
void LoadSunFlares();
void ReleaseSunFlares();

// ---- camera ----
void SetLevelCamera(c_ENTITY_CAMERA* pCamera);
c_ENTITY_CAMERA* GetLevelCamera();

// ---- sun: angles in 1/255 of a turn ----
void SetSunAngles(float fAzimuth, float fElevation);
const c_VECTOR* GetSunDirection();
const c_VECTOR* GetSunAmbient();
const c_VECTOR* GetSunDiffuse();
void SetSunAmbient(const c_VECTOR& v);
void SetSunDiffuse(const c_VECTOR& v);

// ---- wind ----
void SetLevelWindDirection(float fRadians);
float GetLevelWindDirection();
// Clamped to 0..40.
void SetLevelWindStrength(float fStrength);
float GetLevelSwayStrength();
float GetWindTime();

// ---- fog ----
// start, end, maximum, enabled and v (the fog base is 1 - v); nothing while the fog lock is set.
void SetLevelFog(float fStart, float fEnd, float fMaximum, int bEnabled, float fValue);
void SetLevelFogColor(const c_VECTOR& v);
// The console's fog commands apply their values and then lock out the game's own fog changes.
void SetLevelFogLock(int bLocked);
const c_VECTOR* GetLevelFogColor();
int GetLevelFlags();
c_VECTOR GetLevelFogFactors();
c_VECTOR GetDistantFogFactors();
float IsBeyondLevelFog(float fDistance);
bool IsHiddenByDistantFog(int64_t nDistanceSq);
c_VECTOR GetViewRangeFadeFactors();
c_VECTOR GetDetailFadeFactors();

// ---- sky colours ----
float GetCloudsDensity();
void SetCloudsAmbient(const c_VECTOR& v);
const c_VECTOR* GetCloudsAmbient();
void SetCloudsDiffuse(const c_VECTOR& v);
const c_VECTOR* GetCloudsDiffuse();
void SetSkyCenterColor(const c_VECTOR& v);
const c_VECTOR* GetSkyCenterColor();
void SetCloudsMorphFactor(float f);
float GetCloudsMorphFactor();
void SetStarsFactor(float f);
float GetStarsFactor();
void SetGrassFumeColor(const c_VECTOR& v);
const c_VECTOR* GetGrassFumeColor();
void SetLevelDarkeningColor(const c_VECTOR& v);
const c_VECTOR* GetLevelDarkeningColor();

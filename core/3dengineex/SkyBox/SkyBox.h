#pragma once
// The sky of the current level: a hemispherical dome around the camera shaded by "sky.efx" (clouds, sun
// or moon, stars, fog haze), and the 128 x 128 sky cube map that water, distant land and the material
// shaders bind as their sky reflection.
//
// Two owners: each level's c_SKYBOX (made by the level manager, fed by the day-state code) holds the
// sky's textures, colours and the values of its last cube-map rendering; the process-wide sky resources
// (the effect with its handles, the dome vertex buffer, the cube map) are shared by every sky box and
// the shader manager through a hold count.
//
// The cube map is re-rendered only when an input moved past its threshold since the last rendering and
// something bound the cube map since the previous update, so the slow drift of the day cycle does not
// cost six extra scenes a frame.
//
// Threads: main thread only (level manager update, frame commit, device loss).
#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/StringA.h"

#include <cstdint>

class c_D3DTEXTURE;
class c_D3DCUBEMAP;
class CGfxBuffer;
struct SEffectHolder;

// Console values of the sky ("Sky.*"); read at each use.
struct SSkyVariables {
    // Every field is a console variable and takes its default from the sky's console description.
    SSkyVariables();

    float fDomeRadius;  // in units of the camera's far distance
    float fAzimuthStep; // degrees; steps below 1 are raised to 1
    float fPolarStep;   // degrees; steps below 1 are raised to 1
    float fFogHazePower;
    float fFogHazeFactor;
    float fCloudsPhasePower;
    float fFogMorphPower;
};
SSkyVariables& SkyVars();

enum ESkyTechnique {
    SKY_RENDER_MAIN, SKY_RENDER_MAIN_RESTORE, SKY_RENDER_DEBUG, SKY_RENDER_DEBUG_RESTORE, SKY_RENDER_RAIN,
    SKY_RENDER_SNOW, SKY_RENDER_SNOW_RESTORE, SKY_TECHNIQUES
};

enum ESkyParameter {
    SKY_SKYBOX_TEXTURE, SKY_SUN_TEXTURE, SKY_MOON_TEXTURE, SKY_STARS_TEXTURE, SKY_STARS_MAP, SKY_CLOUDS_FROM,
    SKY_CLOUDS_TO, SKY_HORIZON_FROM, SKY_HORIZON_FROM_BUMP, SKY_HORIZON_TO, SKY_HORIZON_TO_BUMP, SKY_OBJECT_MATRIX,
    SKY_CAMERA_PROJECTION, SKY_INVERTED_CAMERA, SKY_MORPH_FACTOR, SKY_WORLD_AMBIENT, SKY_WORLD_DIFFUSE,
    SKY_WORLD_FOG_COLOR, SKY_WORLD_SUN_DIRECTION, SKY_TIME_FACTOR, SKY_WIND_DIRECTION, SKY_CLOUDS_DENSITY,
    SKY_FOG_HAZE_POWER, SKY_FOG_HAZE_FACTOR, SKY_CLOUDS_PHASE_POWER, SKY_FOG_MORPH_POWER, SKY_CLOUDS_MORPH_FACTOR,
    SKY_CLOUDS_AMBIENT, SKY_CLOUDS_DIFFUSE, SKY_CENTER_COLOR, SKY_STARS_FACTOR, SKY_BOX_SCALE, SKY_OBSERVER,
    SKY_VIEW_DIRECTION, SKY_VIEWPORT_SIZE, SKY_LCONST_A, SKY_LCONST_B, SKY_LCONST_C, SKY_SHADOW_MATRIX,
    SKY_SHADOW_VECTOR, SKY_SHADOW_TEXTURE, SKY_SHADOWMAP_SIZE, SKY_SHADOW_LIGHT_MATRIX, SKY_SHADOW_TRAPEZOID,
    SKY_COLOR_FADE, SKY_BOX_COLOR, SKY_SUN_MOON_MORPH, SKY_PARAMETERS
};

// The shared sky resources.
struct SSkyResources {
    int nRefs = 0;
    SEffectHolder* pEffect = nullptr;
    int arrTechniques[SKY_TECHNIQUES] = {};
    int arrParameters[SKY_PARAMETERS] = {};
    CGfxBuffer* pDome = nullptr;
    int nDomeVertices = 0;  // N: the ground square's six vertices start here
    c_D3DCUBEMAP* pCubeMap = nullptr;
    int bEffectLost = 0;
};
SSkyResources& GetSkyResources();
// Cube-map renderings since the process started (statistics).
int GetSkyCubeMapRenderCount();

// The inputs whose change re-renders the cube map.
struct SSkySnapshot {
    c_VECTOR vAmbient{}, vDiffuse{}, vFog{}, vSunDirection{}, vCloudsAmbient{}, vCloudsDiffuse{};
    float fMorph = 0, fSunMoonMorph = 0, fCloudsDensity = 0, fFogHazePower = 0, fFogHazeFactor = 0,
          fCloudsMorph = 0, fCloudsPhasePower = 0, fFogMorphPower = 0;
    c_VECTOR vColorFade{}, vSkyBoxColor{};
};

// What the last cube-map rendering was drawn with.
struct SSkyCubeParameters {
    c_VECTOR vSunPoint{}, vFog{}, vAmbient{}, vDiffuse{}, vSunDirection{}, vDrift{}, vCloudsAmbient{},
        vCloudsDiffuse{}, vSkyCenter{};
    float fCloudsDensity = 0, fTimeFactor = 0, fMorph = 0, fSunMoonMorph = 0, fFogHazePower = 0, fFogHazeFactor = 0,
          fCloudsPhasePower = 0, fCloudsMorph = 0, fFogMorphPower = 0;
    c_VECTOR vColorFade{}, vSkyBoxColor{};
};

class c_SKYBOX {
public:
    c_SKYBOX();
    virtual ~c_SKYBOX();
    c_SKYBOX(const c_SKYBOX&) = delete;
    c_SKYBOX& operator=(const c_SKYBOX&) = delete;

    // Per frame (level manager): cloud drift, change detection, the cube map when due.
    void Update();
    void Render(const c_MATRIX& mView, const c_MATRIX& mProjection, int bReflection);
    void RenderCubeMap();
    // Nonzero (and the snapshot refreshed) when an input moved past its threshold.
    int UpdateParameters();
    void OnLostDevice();
    // The sky cube map for a reader that binds it (marks it used), or null.
    c_D3DCUBEMAP* UseCubeMap();
    // How the ground's cloud shadows move: the clouds' drift (x, y, 0, 0).
    c_VECTOR GetCloudsFactors() const { return {m_vDrift.x, m_vDrift.y, 0.0f, 0.0f}; }

    void SetSunTexture(const char* szName);
    void SetMoonTexture(const char* szName);
    void SetCloudsTextureFrom(const char* szName);
    void SetCloudsTextureTo(const char* szName);
    void SetWeatherTexture(const char* szName);
    // Clamped to 0..1; the level's clouds morph factor becomes 1 - value.
    void SetMorphFactor(float fValue);
    void SetSnowColours(const c_VECTOR& vFirst, const c_VECTOR& vSecond);

    SSkySnapshot m_snapshot;
    c_VECTOR m_vSunPoint{};
    int m_bCubeMapUsed = 1;
    SSkyCubeParameters m_cube;
    c_D3DTEXTURE* m_pSunTexture = nullptr;
    c_D3DTEXTURE* m_pMoonTexture = nullptr;
    c_D3DTEXTURE* m_pCloudsFrom = nullptr;
    c_D3DTEXTURE* m_pCloudsTo = nullptr;
    // The sun flares' state: the last occlusion count taken over, the smoothed visibility (0..1) and the
    // tick count of its last step (0: none yet); the day flag (1 by day, 0 by night) gates them.
    uint32_t m_nSunPixels = 0;
    float m_fSunVisibility = 0.0f;
    uint32_t m_nSunVisibilityTime = 0;
    float m_fDayFlag = 1.0f;
    c_MATRIX m_mView{}, m_mProjection{}, m_mObject{};
    c_D3DTEXTURE* m_pStarsTexture = nullptr;
    c_D3DTEXTURE* m_pStarsMap = nullptr;
    float m_fMorphFactor = 0.0f;
    float m_fSunMoonMorph = 0.0f;
    uint32_t m_nLastUpdate = 0;
    c_VECTOR m_vDrift{};
    int m_bCubeMapDirty = 1;
    float m_arrSnowCamera[3] = {};
    float m_fSnowCameraMoved = 0.0f;
    c_VECTOR m_vColorFade{};
    c_VECTOR m_vSkyBoxColor{};
    CSStringA m_strWeatherTexture;
    c_D3DTEXTURE* m_pWeatherTexture = nullptr;
    c_VECTOR m_vRainColor{};
    c_VECTOR m_arrSnowColors[2]{};
    float m_fSnowIntensity = 0.0f;
    float m_fRainIntensity = 0.0f;
    uint32_t m_nLastRainTime = 0;

private:
    SSkySnapshot CurrentInputs() const;
    SSkyCubeParameters CurrentParameters(float fTimeFactor) const;
    void SetParameters(const SSkyCubeParameters& values, float fStarsFactor, float fBoxScaleW);
    void SetMatrices();
    // Runs the main technique's passes; bGround: the ground square after the dome.
    void DrawPasses(bool bGround);
    void DrawSunQuad();
    void ReplaceTexture(c_D3DTEXTURE*& pTexture, const char* szName);
};

// 0xAARRGGBB of a colour vector (components x 255, clamped), alpha 255.
uint32_t PackOpaqueColour(const c_VECTOR& v);
// Draws the sky of a frame: black without alpha in a dungeon or interior, the clouds ambient colour with
// the sky switched off, else the sky box (null: nothing).
void RenderSky(int bReflection, c_SKYBOX* pSkyBox, c_MATRIX mView, c_MATRIX mProjection);
// Where the level's sun direction meets the unit sky sphere (w 0), or zero.
c_VECTOR GetSunSkyPoint();
void LoadSkyEffect();
// One hold more or less on the shared resources; the first builds them, the last releases them.
void AcquireSkyResources();
void ReleaseSkyResources();
// After a device reset: tells the sky effect of the reset when the sky boxes told it of the loss.
void SkyEffectOnResetDevice();
// Binds a texture (or none) to a parameter of the sky effect; nothing for handle 0 or without the effect.
void SetSkyEffectTexture(int nParameter, c_D3DTEXTURE* pTexture);
// Builds the dome and ground square into the shared vertex buffer (replacing any previous one).
void BuildSkyDome();
// The dome's ring and segment counts for the current steps (steps below 1 degree count as 1).
void GetSkyDomeGrid(int& nRings, int& nSegments);

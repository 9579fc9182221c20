/*
 * Draws the sky: a dome, a sun quad and a flat ground square around the camera, and the same sky
 * into a cube map that other code can sample. The effect, vertex buffer and cube map are shared by
 * all sky boxes and counted by reference, while textures, morph factors and wind drift belong to
 * the individual box. Update compares the weather inputs with a stored snapshot and re-renders the
 * cube map when they have moved far enough and somebody has asked for it. RenderSky is the frame's
 * entry and picks between a plain clear and the box's Render. Matrices and effect parameters must
 * be set before DrawPasses runs, because the passes read them from the box and the effect.
 */
#include "3dengineex/SkyBox/SkyBox.h"

#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/SkyBox/SkyBoxRain.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/Matrix.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxResources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr const char* SKY_EFFECT = "sky.efx";
constexpr float DEGREES = PI / 180.0f;
constexpr uint32_t DOME_FVF = GFXFVF_XYZ | GFXFVF_TEX1;
// Five floats a vertex: position and one texture coordinate pair. BuildSkyDome divides by the same
// five to count vertices, so a new vertex element must change the format, this stride and that
// division together.
constexpr uint32_t DOME_STRIDE = 20;
// Two triangles, stored behind the dome's vertices in the same buffer.
constexpr int GROUND_VERTICES = 6;

SSkyResources s_resources;
int s_nCubeMapRenders = 0;

struct STechniqueName {
    const char* szName;
    bool bRequired;
};
// Positions must follow the technique enum: LoadSkyEffect stores entry i at arrTechniques[i], and
// the drawing code reads it back by enum value. A technique without the required flag may be
// missing and is then stored as 0.
const STechniqueName SKYBOX_TECHNIQUES[SKY_TECHNIQUES] = {
    {"RenderMain", true},  {"RenderMain_Restore", false}, {"RenderDebug", true},      {"RenderDebug_Restore", false},
    {"RenderRain", true},  {"RenderSnow", true},          {"RenderSnowRestore", true},
};

// Same order as ESkyParameter. A name inserted here without its enum value would shift all later
// handles and send values to the wrong parameters.
const char* const SKYBOX_PARAMETERS[SKY_PARAMETERS] = {
    "IN_SkyboxTexture", "IN_SunTexture", "IN_MoonTexture", "IN_StarsTexture", "IN_StarsMap",
    "IN_CloudsTextureFrom", "IN_CloudsTextureTo", "IN_HorizonMapFrom", "IN_HorizonMapFromBump", "IN_HorizonMapTo",
    "IN_HorizonMapToBump", "IN_ObjectMatrix", "IN_CameraProjectionMatrix", "IN_InvertedCameraMatrix",
    "IN_MorphFactor", "IN_WorldAmbient", "IN_WorldDiffuse", "IN_WorldFogColor", "IN_WorldSunDirection",
    "IN_TimeFactor", "IN_WindDirection", "IN_CloudsDensity", "IN_FogHazePower", "IN_FogHazeFactor",
    "IN_CloudsPhasePower", "IN_FogMorphPower", "IN_CloudsMorphFactor", "IN_CloudsAmbient", "IN_CloudsDiffuse",
    "IN_SkyCenterColor", "IN_StarsFactor", "IN_BoxScale", "IN_ObserverPosition", "IN_ViewDirection",
    "IN_ViewportSize", "IN_LConstA", "IN_LConstB", "IN_LConstC", "IN_ShadowMatrix", "IN_ShadowVector",
    "IN_ShadowTexture", "IN_ShadowmapSize", "IN_ShadowLightMatrix", "IN_ShadowTrapezoidalMatrix",
    "IN_SkyboxColorFade", "IN_SkyBoxColor", "IN_SkySunMoonMorph",
};

// One table serves both the console registration and the constructor's defaults, so a default is
// written down once. The dome entries matter when the dome is built; the haze, cloud and fog
// entries are read again for each sky drawn.
std::vector<SConsoleDecl> DescribeSkyVariables(SSkyVariables& v)
{
    return {
        ConsoleVar("Sky.DomeRadius", v.fDomeRadius, 1.0f, "sky dome radius in far distances"),
        ConsoleVar("Sky.DomeAzimuthStep", v.fAzimuthStep, 5.0f, "degrees between the dome's columns"),
        ConsoleVar("Sky.DomePolarStep", v.fPolarStep, 4.0f, "degrees between the dome's rows"),
        ConsoleVar("Sky.FogHazePower", v.fFogHazePower, 5.0f, "how sharply haze thins upwards"),
        ConsoleVar("Sky.FogHazeFactor", v.fFogHazeFactor, 1.3f, "strength of the haze"),
        ConsoleVar("Sky.CloudsPhasePower", v.fCloudsPhasePower, 1.5f, "how sharply clouds light up"),
        ConsoleVar("Sky.FogMorphPower", v.fFogMorphPower, 2.0f, "how fast fog colours morph"),
    };
}

int RegisterSkyVariables()
{
    return RegisterConsoleDeclsEach(DescribeSkyVariables(SkyVars()), "Engine variable") +
           RegisterConsoleDeclsEach(DescribeRainVariables(RainVars()), "Engine variable");
}

// The initialiser does the work: the variables are registered during static initialisation, before
// any sky box exists. SkyVars keeps its object in a function static, so it is constructed on this
// first use whatever the initialisation order.
[[maybe_unused]] const int s_nSkyVariablesRefused = RegisterSkyVariables();

SEffectHolder* Effect()
{
    return s_resources.pEffect;
}

int Parameter(ESkyParameter e)
{
    return s_resources.arrParameters[e];
}

// A handle of 0 means the effect lacks the parameter, and the value is then dropped. The four
// floats are read from x onwards, so x, y, z and w must stay adjacent.
void SetVector(ESkyParameter e, const c_VECTOR& v)
{
    if (Parameter(e))
        EffectSetVector(Effect(), Parameter(e), &v.x, 4);
}

void SetFloat(ESkyParameter e, float f)
{
    if (Parameter(e))
        EffectSetVector(Effect(), Parameter(e), &f, 1);
}

void SetMatrix(ESkyParameter e, const c_MATRIX& m)
{
    if (Parameter(e))
        EffectSetMatrix(Effect(), Parameter(e), m);
}

// Turns a missing level value into a zero vector, so callers can copy colours and directions
// without testing for null.
c_VECTOR Or(const c_VECTOR* p)
{
    return p ? *p : c_VECTOR{};
}

// The steps in whole degrees: a step below 1 would truncate to 0 and never end the ring loop.
float DomeStep(float fStep)
{
    return std::isfinite(fStep) ? std::max(fStep, 1.0f) : 1.0f;
}

// Converts polar angles in degrees to a point, with phi measured down from the zenith (z up). The
// texture coordinates come from the direction alone, not the radius; the zenith, phi 0, lands at
// (0.5, 0.5).
void PushDomeVertex(std::vector<float>& arrOut, float r, float fPhi, float fTheta)
{
    const float f = fPhi * DEGREES, g = fTheta * DEGREES;
    const float x = std::sin(f) * std::cos(g), y = std::sin(f) * std::sin(g), z = std::cos(f);
    // The clamp keeps asin from returning NaN when rounding pushes y just past 1.
    arrOut.insert(arrOut.end(), {r * x, r * y, r * z, 0.5f + std::atan2(x, z) / (2.0f * PI),
                                 0.5f + std::asin(std::clamp(y, -1.0f, 1.0f)) / PI});
}

float TimeFactor(float fModulo)
{
    // Takes the remainder as an integer before converting, so the float keeps its precision
    // however long the engine runs. At 110000 ms the remainder is 2000, giving 2.0 seconds. At
    // 60000 ms a modulo of 50 gives 10.0, while a modulo of 150 changes nothing because the input
    // stays below 108.
    return std::fmod(float(uint32_t(GetEngineTimeMs()) % 108000u) * 0.001f, fModulo);
}

// True when one component differs by more than the limit; a difference equal to the limit does not
// count. w takes part only on request, as for the fade and box colours.
bool Differs(const c_VECTOR& a, const c_VECTOR& b, float fLimit, bool bWithW)
{
    return std::fabs(a.x - b.x) > fLimit || std::fabs(a.y - b.y) > fLimit || std::fabs(a.z - b.z) > fLimit ||
           (bWithW && std::fabs(a.w - b.w) > fLimit);
}

// Applies the states of a technique's passes without geometry. Used after drawing with the
// optional restore technique, whose handle is 0 when it is absent or failed validation; nothing
// happens then.
void RunPassesWithoutDrawing(int nTechnique)
{
    uint32_t nPasses = 0;
    if (!nTechnique || EffectBegin(Effect(), nTechnique, nPasses) != GFX_OK)
        return;
    // Dereferenced only after EffectBegin has succeeded.
    CGfxEffect& effect = *Effect()->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        effect.CommitChanges();
        effect.EndPass();
    }
    effect.End();
}

// Through the cache: the device hears of it only when the cull mode was another.
void SetCullNone(c_D3DINTERFACE& owner)
{
    owner.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
}

// Also clears the index buffer, since dome and ground are drawn without indices. Whoever draws
// from another vertex source must call this again before the next dome or ground draw.
void BindDome(c_D3DINTERFACE& owner)
{
    owner.SetFVF(DOME_FVF);
    owner.SetIndices(nullptr);
    owner.SetStreamSource(0, s_resources.pDome, 0, DOME_STRIDE);
}

// Uniform scale with no translation; Render writes the camera position into row 3 afterwards.
c_MATRIX Scaling(float s)
{
    c_MATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = s;
    m.m[3][3] = 1.0f;
    return m;
}

// Cube faces in drawing order: face number, look target and up vector.
struct SCubeFace {
    uint32_t nFace;
    c_VECTOR vTarget, vUp;
};
// Faces 2 and 3 look along the y axis, which is also their up vector. The 0.0001 in z tilts the
// view slightly so the two are not parallel; otherwise the cross product in the look-at matrix
// would be zero and leave no valid right axis.
const SCubeFace CUBE_FACES[6] = {
    {4, {0, 0, -1, 0}, {0, -1, 0, 0}},      {0, {-1, 0, 0, 0}, {0, -1, 0, 0}}, {2, {0, -1, 0.0001f, 0}, {0, 1, 0, 0}},
    {1, {1, 0, 0, 0}, {0, -1, 0, 0}},       {3, {0, 1, 0.0001f, 0}, {0, 1, 0, 0}}, {5, {0, 0, 1, 0}, {0, -1, 0, 0}},
};

} // namespace

SSkyVariables::SSkyVariables()
{
    ApplyConsoleDefaults(DescribeSkyVariables(*this));
}

SSkyVariables& SkyVars()
{
    static SSkyVariables s_skyVars;
    return s_skyVars;
}

SSkyResources& GetSkyResources()
{
    return s_resources;
}

int GetSkyCubeMapRenderCount()
{
    return s_nCubeMapRenders;
}

// ---- shared resources ----

void LoadSkyEffect()
{
    // Handles belong to the effect they were looked up in, so techniques and parameters are all
    // fetched again whenever the effect is loaded.
    s_resources.pEffect = LoadEffect(SKY_EFFECT);
    for (int i = 0; i < SKY_TECHNIQUES; ++i) {
        const STechniqueName& t = SKYBOX_TECHNIQUES[i];
        const int nTechnique = GetEffectTechnique(s_resources.pEffect, t.szName, t.bRequired ? 1 : 0, SKY_EFFECT);
        // A required technique keeps whatever handle was found. An optional one must also
        // validate, or it is stored as 0 and skipped when its passes would run.
        s_resources.arrTechniques[i] =
            t.bRequired || (nTechnique && ValidateEffectTechnique(nTechnique, s_resources.pEffect, SKY_EFFECT))
                ? nTechnique
                : 0;
    }
    // An effect that reports itself as flat colour is not expected to have these parameters, so
    // the missing ones stay 0 without an error report.
    const bool bStandIn = s_resources.pEffect && s_resources.pEffect->m_pEffect &&
                          s_resources.pEffect->m_pEffect->IsFlatColour();
    for (int i = 0; i < SKY_PARAMETERS; ++i) {
        s_resources.arrParameters[i] = GetEffectParameter(s_resources.pEffect, SKYBOX_PARAMETERS[i], 0);
        if (!s_resources.arrParameters[i] && !bStandIn)
            REPORT_ERROR("FXShadcer: Required parameter not found [%s] in sky.efx !", SKYBOX_PARAMETERS[i]);
    }
}

// Counts rows and columns with the same loop conditions as BuildSkyDome, so the two must change
// together. With the default steps of 4 and 5 degrees, phi runs 0 to 84 for 22 rings and theta 0
// to 355 for 72 segments, which makes 22 * 72 * 4 = 6336 dome vertices.
void GetSkyDomeGrid(int& nRings, int& nSegments)
{
    const float a = DomeStep(SkyVars().fAzimuthStep), p = DomeStep(SkyVars().fPolarStep);
    const int s = int(p), t = int(a);
    nRings = 0;
    for (int phi = 0; float(phi) <= 90.0f - p; phi += s)
        ++nRings;
    nSegments = 0;
    for (int theta = 0; float(theta) <= 360.0f - a; theta += t)
        ++nSegments;
}

// Builds the dome in its own space, centred on the origin, and replaces the previous buffer. New
// console values for radius or steps show only after this has run again.
void BuildSkyDome()
{
    const float r = SkyVars().fDomeRadius;
    const float a = DomeStep(SkyVars().fAzimuthStep), p = DomeStep(SkyVars().fPolarStep);
    // The loops advance by the whole part of the step while a cell spans the full step. A step of
    // 4.5 thus moves on by 4 and neighbouring cells overlap instead of leaving gaps.
    const int s = int(p), t = int(a);
    std::vector<float> arrVertices;
    for (int phi = 0; float(phi) <= 90.0f - p; phi += s) {
        for (int theta = 0; float(theta) <= 360.0f - a; theta += t) {
            // This order lets the whole dome be one triangle strip. A cell ends on the two points
            // the next one starts with, so the joining triangles have no area. The jump to the
            // next ring is flat in the same way when the last column closes at 360 degrees, as
            // with a 5 degree step.
            PushDomeVertex(arrVertices, r, float(phi), float(theta));
            PushDomeVertex(arrVertices, r, float(phi) + p, float(theta));
            PushDomeVertex(arrVertices, r, float(phi), float(theta) + a);
            PushDomeVertex(arrVertices, r, float(phi) + p, float(theta) + a);
        }
    }
    // Taken before the ground is appended: the count is both the length of the strip and the index
    // of the first ground vertex.
    s_resources.nDomeVertices = int(arrVertices.size() / 5);
    // The square reaches 1.5 radii from the centre at z = 0, so its edges lie beyond the dome's
    // rim.
    const float h = 1.5f * r;
    const float arrGround[GROUND_VERTICES][2] = {{-h, h}, {h, h}, {h, -h}, {-h, h}, {h, -h}, {-h, -h}};
    for (const auto& corner : arrGround)
        arrVertices.insert(arrVertices.end(), {corner[0], corner[1], 0.0f, 0.0f, 0.0f});

    // The old buffer is released before the new one is created, and the pointer is cleared so that
    // a failed creation cannot leave it dangling.
    if (s_resources.pDome)
        s_resources.pDome->Release();
    s_resources.pDome = nullptr;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    const uint32_t nBytes = uint32_t(arrVertices.size() * sizeof(float));
    if (!pInterface || pInterface->GetDevice()->CreateVertexBuffer(nBytes, 0, DOME_FVF, &s_resources.pDome) != GFX_OK ||
        !s_resources.pDome) {
        REPORT_ERROR(nullptr);
        s_resources.pDome = nullptr;
        return;
    }
    void* pData = nullptr;
    if (s_resources.pDome->Lock(0, 0, &pData, 0) != GFX_OK || !pData) {
        REPORT_ERROR(nullptr);
        return;
    }
    std::copy(arrVertices.begin(), arrVertices.end(), static_cast<float*>(pData));
    s_resources.pDome->Unlock();
}

void AcquireSkyResources()
{
    // Only the first user loads anything; later boxes just raise the count. Each call needs one
    // matching ReleaseSkyResources.
    if (++s_resources.nRefs != 1)
        return;
    LoadSkyEffect();
    BuildSkyDome();
    CreateRainSnowBuffers();
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        s_resources.pCubeMap = pInterface->CreateCubeMap();
}

void ReleaseSkyResources()
{
    // A release without a matching acquire returns early, so the count does not go below zero. The
    // teardown runs when the last user leaves.
    if (s_resources.nRefs <= 0 || --s_resources.nRefs != 0)
        return;
    s_resources.pEffect = nullptr;
    ReleaseRainSnowBuffers();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (pInterface && s_resources.pCubeMap)
        pInterface->ReleaseCubeMap(s_resources.pCubeMap);
    s_resources.pCubeMap = nullptr;
    if (pInterface)
        pInterface->InvalidateStateCache(0);
    if (s_resources.pDome)
        s_resources.pDome->Release();
    s_resources.pDome = nullptr;
    s_resources.nDomeVertices = 0;
}

void SkyEffectOnResetDevice()
{
    // The shared flag makes this a single reset however many boxes exist. The holder's own m_bLost
    // is checked as well, so an effect that was not marked lost is left alone.
    if (!s_resources.bEffectLost)
        return;
    SEffectHolder* pEffect = Effect();
    if (pEffect && pEffect->m_pEffect && pEffect->m_bLost) {
        pEffect->m_pEffect->OnResetDevice();
        pEffect->m_bLost = 0;
    }
    s_resources.bEffectLost = 0;
}

void SetSkyEffectTexture(int nParameter, c_D3DTEXTURE* pTexture)
{
    if (nParameter && Effect() && Effect()->m_pEffect)
        EffectSetTexture(Effect(), nParameter, pTexture);
}

// Finds where the sun direction meets the unit sphere. For a unit direction, b = -8, c = 15 and D
// = 4, so t = min(3, 5) = 3 and the result is 4d - 3d = d. A zero direction skips the
// normalisation and gives the zero vector.
c_VECTOR GetSunSkyPoint()
{
    c_VECTOR d = Or(GetSunDirection());
    d.w = 0.0f;
    const float fLength = VectorLength3(d);
    if (fLength > 0.0f)
        d = {d.x / fLength, d.y / fLength, d.z / fLength, 0.0f};
    // The ray from 4d towards the centre, against the unit sphere.
    const c_VECTOR o{4.0f * d.x, 4.0f * d.y, 4.0f * d.z, 0.0f};
    const float b = 2.0f * -(o.x * d.x + o.y * d.y + o.z * d.z);
    const float c = o.x * o.x + o.y * o.y + o.z * o.z - 1.0f;
    const float D = b * b - 4.0f * c;
    if (D < 0.0f)
        return {};
    // The smaller root is the nearer crossing. For a discriminant close to zero both roots are
    // taken as one.
    const float t = D < 0.0001f ? -b / 2.0f : std::min((-b - std::sqrt(D)) / 2.0f, (-b + std::sqrt(D)) / 2.0f);
    return {o.x - t * d.x, o.y - t * d.y, o.z - t * d.z, 0.0f};
}

// ---- the sky box ----

c_SKYBOX::c_SKYBOX()
{
    AcquireSkyResources();
    if (c_D3DINTERFACE* pInterface = GetD3DInterface()) {
        m_pStarsTexture = pInterface->LoadTexture("stars/stars.dds", 0, 0, 0, 1, 0, 0);
        m_pStarsMap = pInterface->LoadTexture("stars/smap.dds", 0, 0, 0, 1, 0, 0);
    }
    m_cube = CurrentParameters(TimeFactor(50.0f));
}

c_SKYBOX::~c_SKYBOX()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // The box's own textures go first, then its share of the common resources. Pointers are
    // cleared even when there is no interface to release them through.
    for (c_D3DTEXTURE** ppTexture : {&m_pWeatherTexture, &m_pSunTexture, &m_pMoonTexture, &m_pCloudsFrom, &m_pCloudsTo,
                                     &m_pStarsTexture, &m_pStarsMap}) {
        if (pInterface && *ppTexture)
            pInterface->ReleaseTexture(*ppTexture, 1);
        *ppTexture = nullptr;
    }
    ReleaseSkyResources();
}

// Collects the values that decide whether the cube map is out of date. Wind drift is left out, so
// moving clouds alone do not cause a new render.
SSkySnapshot c_SKYBOX::CurrentInputs() const
{
    SSkySnapshot now;
    now.vAmbient = Or(GetSunAmbient());
    now.vDiffuse = Or(GetSunDiffuse());
    now.vFog = Or(GetLevelFogColor());
    now.vSunDirection = Or(GetSunDirection());
    now.vCloudsAmbient = Or(GetCloudsAmbient());
    now.vCloudsDiffuse = Or(GetCloudsDiffuse());
    now.fMorph = m_fMorphFactor;
    now.fSunMoonMorph = m_fSunMoonMorph;
    now.fCloudsDensity = GetCloudsDensity();
    now.fFogHazePower = SkyVars().fFogHazePower;
    now.fFogHazeFactor = SkyVars().fFogHazeFactor;
    now.fCloudsMorph = GetCloudsMorphFactor();
    now.fCloudsPhasePower = SkyVars().fCloudsPhasePower;
    now.fFogMorphPower = SkyVars().fFogMorphPower;
    now.vColorFade = m_vColorFade;
    now.vSkyBoxColor = m_vSkyBoxColor;
    return now;
}

// Compares with the last accepted snapshot, not with the previous frame, so slow changes add up. A
// morph factor rising by 0.01 a frame passes the 0.125 limit on the thirteenth frame. Returns 1
// and takes the new snapshot only when a limit was passed.
int c_SKYBOX::UpdateParameters()
{
    const SSkySnapshot now = CurrentInputs();
    const SSkySnapshot& old = m_snapshot;
    const float arrNow[] = {now.fMorph, now.fSunMoonMorph, now.fCloudsDensity, now.fFogHazePower,
                            now.fFogHazeFactor, now.fCloudsMorph, now.fCloudsPhasePower, now.fFogMorphPower};
    const float arrOld[] = {old.fMorph, old.fSunMoonMorph, old.fCloudsDensity, old.fFogHazePower,
                            old.fFogHazeFactor, old.fCloudsMorph, old.fCloudsPhasePower, old.fFogMorphPower};
    bool bChanged = false;
    for (size_t i = 0; i < std::size(arrNow); ++i)
        bChanged = bChanged || std::fabs(arrNow[i] - arrOld[i]) > 0.125f;
    // Colours may move by 0.1 per component, the sun direction by just 0.06, since a small turn
    // visibly shifts the sun.
    bChanged = bChanged || Differs(now.vAmbient, old.vAmbient, 0.1f, false) ||
               Differs(now.vDiffuse, old.vDiffuse, 0.1f, false) || Differs(now.vFog, old.vFog, 0.1f, false) ||
               Differs(now.vCloudsAmbient, old.vCloudsAmbient, 0.1f, false) ||
               Differs(now.vCloudsDiffuse, old.vCloudsDiffuse, 0.1f, false) ||
               Differs(now.vSunDirection, old.vSunDirection, 0.06f, false) ||
               Differs(now.vColorFade, old.vColorFade, 0.1f, true) ||
               Differs(now.vSkyBoxColor, old.vSkyBoxColor, 0.1f, true);
    if (!bChanged)
        return 0;
    m_snapshot = now;
    return 1;
}

void c_SKYBOX::Update()
{
    const uint32_t nNow = uint32_t(GetEngineTimeMs());
    // Zero marks the first update, which then sees no elapsed time instead of the whole engine
    // time.
    if (m_nLastUpdate == 0)
        m_nLastUpdate = nNow;
    // The subtraction is unsigned, so the difference stays right when the 32-bit millisecond clock
    // wraps.
    const float dt = float(nNow - m_nLastUpdate);
    m_nLastUpdate = nNow;
    const float w = GetLevelWindDirection(), s = GetLevelSwayStrength();
    // Drift adds up over time, so a change of wind bends the path without making the clouds jump.
    // With 16 ms, strength 1 and direction 0, x grows by 0.16. The fmod bounds the sum so that
    // small steps are not lost to float rounding.
    m_vDrift.x = std::fmod(m_vDrift.x + dt * s * std::cos(w) * 0.01f, 100000.0f);
    m_vDrift.y = std::fmod(m_vDrift.y + dt * s * std::sin(w) * 0.01f, 100000.0f);
    if (UpdateParameters())
        m_bCubeMapDirty = 1;
    // Six faces are costly, so they are drawn only when the contents are stale and UseCubeMap was
    // called since the last update. While nobody asks, the dirty flag stays set and the render
    // waits.
    if (m_bCubeMapDirty && m_bCubeMapUsed) {
        RenderCubeMap();
        m_bCubeMapDirty = 0;
    }
    // Users must ask again before the next update, or the cube map is no longer refreshed.
    m_bCubeMapUsed = 0;
    TrackSnowCamera(this);
    if (m_fRainIntensity > 0.0001f)
        m_nLastRainTime = nNow;
}

// Fetching the map is also the request to keep it current; the refresh comes with the next Update,
// not in this call. The map is shared between boxes and is null if it could not be created.
c_D3DCUBEMAP* c_SKYBOX::UseCubeMap()
{
    m_bCubeMapUsed = 1;
    return s_resources.pCubeMap;
}

// Gathers one consistent set of inputs for a sky draw. The caller supplies the time factor,
// because the screen and the cube map wrap it differently.
SSkyCubeParameters c_SKYBOX::CurrentParameters(float fTimeFactor) const
{
    SSkyCubeParameters c;
    c.vSunPoint = GetSunSkyPoint();
    c.vFog = Or(GetLevelFogColor());
    c.vAmbient = Or(GetSunAmbient());
    c.vDiffuse = Or(GetSunDiffuse());
    c.vSunDirection = Or(GetSunDirection());
    c.vDrift = m_vDrift;
    c.vCloudsAmbient = Or(GetCloudsAmbient());
    c.vCloudsDiffuse = Or(GetCloudsDiffuse());
    c.vSkyCenter = Or(GetSkyCenterColor());
    c.fCloudsDensity = GetCloudsDensity();
    c.fTimeFactor = fTimeFactor;
    c.fMorph = m_fMorphFactor;
    c.fSunMoonMorph = m_fSunMoonMorph;
    c.fFogHazePower = SkyVars().fFogHazePower;
    c.fFogHazeFactor = SkyVars().fFogHazeFactor;
    c.fCloudsPhasePower = SkyVars().fCloudsPhasePower;
    c.fCloudsMorph = GetCloudsMorphFactor();
    c.fFogMorphPower = SkyVars().fFogMorphPower;
    c.vColorFade = m_vColorFade;
    c.vSkyBoxColor = m_vSkyBoxColor;
    return c;
}

// Sends everything except the matrices, so the cube map can call it once and change just the
// matrices for its faces.
void c_SKYBOX::SetParameters(const SSkyCubeParameters& v, float fStarsFactor, float fBoxScaleW)
{
    SetSkyEffectTexture(Parameter(SKY_SUN_TEXTURE), m_pSunTexture);
    SetSkyEffectTexture(Parameter(SKY_MOON_TEXTURE), m_pMoonTexture);
    SetSkyEffectTexture(Parameter(SKY_STARS_TEXTURE), m_pStarsTexture);
    SetSkyEffectTexture(Parameter(SKY_STARS_MAP), m_pStarsMap);
    SetSkyEffectTexture(Parameter(SKY_CLOUDS_FROM), m_pCloudsFrom);
    SetSkyEffectTexture(Parameter(SKY_CLOUDS_TO), m_pCloudsTo);
    SetFloat(SKY_MORPH_FACTOR, v.fMorph);
    SetVector(SKY_WORLD_AMBIENT, v.vAmbient);
    SetVector(SKY_WORLD_DIFFUSE, v.vDiffuse);
    SetVector(SKY_WORLD_FOG_COLOR, v.vFog);
    SetVector(SKY_WORLD_SUN_DIRECTION, v.vSunDirection);
    SetFloat(SKY_TIME_FACTOR, v.fTimeFactor);
    SetVector(SKY_WIND_DIRECTION, v.vDrift);
    SetFloat(SKY_CLOUDS_DENSITY, v.fCloudsDensity);
    SetFloat(SKY_FOG_HAZE_POWER, v.fFogHazePower);
    SetFloat(SKY_FOG_HAZE_FACTOR, v.fFogHazeFactor);
    SetFloat(SKY_CLOUDS_PHASE_POWER, v.fCloudsPhasePower);
    SetFloat(SKY_FOG_MORPH_POWER, v.fFogMorphPower);
    SetFloat(SKY_CLOUDS_MORPH_FACTOR, v.fCloudsMorph);
    SetVector(SKY_CLOUDS_AMBIENT, v.vCloudsAmbient);
    SetVector(SKY_CLOUDS_DIFFUSE, v.vCloudsDiffuse);
    SetVector(SKY_CENTER_COLOR, v.vSkyCenter);
    SetFloat(SKY_STARS_FACTOR, fStarsFactor);
    SetVector(SKY_BOX_SCALE, {1.0f, 1.0f, 1.0f, fBoxScaleW});
    SetVector(SKY_COLOR_FADE, v.vColorFade);
    SetVector(SKY_BOX_COLOR, v.vSkyBoxColor);
    SetFloat(SKY_SUN_MOON_MORPH, v.fSunMoonMorph);
}

// Reads the three matrix members, which the caller must have filled in first. For the cube map
// this runs again for each face.
void c_SKYBOX::SetMatrices()
{
    c_MATRIX mViewProjection;
    MatrixMultiply(mViewProjection, m_mProjection, m_mView);
    SetMatrix(SKY_OBJECT_MATRIX, m_mObject);
    SetMatrix(SKY_CAMERA_PROJECTION, mViewProjection);
}

// Builds a square that always faces the viewer, centred on m_vSunPoint with sides of SkyParam.
void c_SKYBOX::DrawSunQuad()
{
    c_MATRIX mInverse = m_mView;
    InvertMatrix4x4(mInverse);
    const float h = 0.5f * EngineVars().SkyParam;
    // The first two rows of the inverted view are the camera's right and up axes in world space.
    // Scaled by half the side, they lead from the centre to the corners.
    const c_VECTOR R{mInverse.m[0][0] * h, mInverse.m[0][1] * h, mInverse.m[0][2] * h, 0};
    const c_VECTOR U{mInverse.m[1][0] * h, mInverse.m[1][1] * h, mInverse.m[1][2] * h, 0};
    const c_VECTOR P = m_vSunPoint;
    const auto corner = [&](float r, float u, float tu, float tv) {
        return std::array<float, 5>{P.x + r * R.x + u * U.x, P.y + r * R.y + u * U.y, P.z + r * R.z + u * U.z, tu, tv};
    };
    const std::array<float, 5> arrQuad[6] = {corner(1, -1, 0, 0), corner(-1, -1, 0, 1), corner(-1, 1, 1, 1),
                                             corner(1, -1, 0, 0), corner(1, 1, 1, 0),   corner(-1, 1, 1, 1)};
    c_D3DINTERFACE& owner = *GetD3DInterface();
    owner.SetFVF(DOME_FVF);
    owner.DrawPrimitiveUP(GFXPT_TRIANGLELIST, 2, arrQuad, DOME_STRIDE);
}

// Runs the main technique, choosing the geometry by pass number; a reordered technique in the
// effect would therefore need changes here. bGround governs the ground in the dome passes, but not
// the one drawn after the sun.
void c_SKYBOX::DrawPasses(bool bGround)
{
    c_D3DINTERFACE& owner = *GetD3DInterface();
    uint32_t nPasses = 0;
    if (EffectBegin(Effect(), s_resources.arrTechniques[SKY_RENDER_MAIN], nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *Effect()->m_pEffect;
    const int N = s_resources.nDomeVertices;
    const auto drawGround = [&] {
        BindDome(owner);
        owner.DrawPrimitive(GFXPT_TRIANGLELIST, uint32_t(N), 2);
    };
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        effect.CommitChanges();
        // The sun comes first, then pass 0 is opened again to lay the ground over whatever part of
        // the sun hangs below the horizon. Passes cannot nest, so pass 1 is closed before that,
        // and the shared EndPass at the end of the loop closes the reopened pass 0.
        if (p == 1) {
            DrawSunQuad();
            effect.EndPass();
            effect.BeginPass(0);
            effect.CommitChanges();
            // Binds the buffer again, because the sun quad was drawn from its own memory.
            drawGround();
        } else if (p != 3) {
            // A strip of N vertices has N - 2 triangles. Without this test an empty dome would
            // turn -2 into a huge unsigned count.
            if (N >= 3) {
                BindDome(owner);
                owner.DrawPrimitive(GFXPT_TRIANGLESTRIP, 0, uint32_t(N - 2));
            }
            if (bGround)
                drawGround();
        }
        effect.EndPass();
    }
    effect.End();
}

void c_SKYBOX::Render(const c_MATRIX& mView, const c_MATRIX& mProjection, int bReflection)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // The level's camera; a game that hands the renderer its own frame camera instead has the dome
    // around that one.
    const c_ENTITY_CAMERA* pCamera = GetLevelManager() ? GetLevelCamera() : nullptr;
    // The frame camera is consulted only while the renderer is inside its commit.
    if (!pCamera && GetRenderer() && GetRenderer()->IsInsideCommit())
        pCamera = GetRenderer()->GetFrameCamera();
    if (!pInterface || !pCamera || !Effect() || !Effect()->m_pEffect)
        return;
    m_mView = mView;
    m_mProjection = mProjection;
    // The dome is scaled by the far distance and centred on the camera, so the viewer can never
    // get nearer to it. With a radius of 1 and a far distance of 5000 it lies 5000 units away.
    m_mObject = Scaling(pCamera->m_fFar);
    m_mObject.m[3][0] = pCamera->m_vPosition.x;
    m_mObject.m[3][1] = pCamera->m_vPosition.y;
    m_mObject.m[3][2] = pCamera->m_vPosition.z;
    m_vSunPoint = GetSunSkyPoint();
    // The dome is seen from inside, and the sun and ground have their own winding, so culling is
    // off for all of them.
    SetCullNone(*pInterface);
    SetMatrices();
    SetParameters(CurrentParameters(TimeFactor(150.0f)), GetStarsFactor(), bReflection ? 1.0f : 4.0f);
    DrawPasses(true);
    RunPassesWithoutDrawing(s_resources.arrTechniques[SKY_RENDER_MAIN_RESTORE]);
    pInterface->SetPixelShader(nullptr);
    pInterface->SetVertexShader(nullptr);
}

// Draws the sky into the six faces and then puts back the target, depth surface and viewport it
// found. Update calls it, which may be inside or outside a scene.
void c_SKYBOX::RenderCubeMap()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !s_resources.pCubeMap || !Effect() || !Effect()->m_pEffect)
        return;
    ++s_nCubeMapRenders;
    // Scenes do not nest, so one is opened here only if none is running, and the same flag decides
    // whether it is closed.
    const bool bOwnScene = pInterface->GetStateCache().m_nSceneDepth.load() == 0;
    if (bOwnScene)
        pInterface->BeginScene();
    // Unbinds the textures so that the cube map is not still bound for sampling while its faces
    // are the render target.
    for (uint32_t nStage = 0; nStage < 8; ++nStage)
        pInterface->SetTexture(nStage, nullptr);
    SGfxViewport savedViewport;
    pInterface->GetViewport(savedViewport);
    CGfxSurface* pSavedTarget = nullptr;
    CGfxSurface* pSavedDepth = nullptr;
    pInterface->GetRenderTarget(&pSavedTarget);
    pInterface->GetDepthStencilSurface(&pSavedDepth);
    ApplyDefaultRenderStates();

    c_MATRIX mProjection{};
    // Ones on the diagonal give a 90 degree square view, so six faces cover all directions without
    // gaps. The depth terms put the near plane at 1 and the far plane at infinity: depth is 1 -
    // 1/distance, so the dome at 256 units gets about 0.996.
    mProjection.m[0][0] = mProjection.m[1][1] = 1.0f;
    mProjection.m[2][2] = mProjection.m[2][3] = mProjection.m[3][2] = -1.0f;
    m_cube = CurrentParameters(TimeFactor(50.0f));
    SetCullNone(*pInterface);
    // Stars are switched off in the cube map by a factor of 0.
    SetParameters(m_cube, 0.0f, 4.0f);
    const c_RENDERER* pRenderer = GetRenderer();
    CGfxCubeTexture* pCube = s_resources.pCubeMap->m_pCubeTexture;
    for (const SCubeFace& face : CUBE_FACES) {
        CGfxSurface* pSurface = pCube ? pCube->Face(face.nFace, 0) : nullptr;
        if (!pSurface) {
            REPORT_ERROR("Cannot get cube surface !");
            continue;
        }
        pInterface->SetRenderTarget(pSurface);
        pInterface->SetDepthStencilSurface(nullptr);
        pInterface->Clear(GFXCLEAR_TARGET, 0);
        // In a dungeon the faces are just cleared, which leaves a black cube map.
        if (pRenderer && pRenderer->IsDungeon())
            continue;
        MatrixLookAtRH(m_mView, c_VECTOR{}, face.vTarget, face.vUp);
        m_mProjection = mProjection;
        m_mObject = Scaling(256.0f);
        SetMatrices();
        DrawPasses(false);
    }
    RunPassesWithoutDrawing(s_resources.arrTechniques[SKY_RENDER_MAIN_RESTORE]);
    pInterface->SetPixelShader(nullptr);
    pInterface->SetVertexShader(nullptr);
    pInterface->SetRenderTarget(pSavedTarget);
    pInterface->SetDepthStencilSurface(pSavedDepth);
    // The viewport follows the render target, since setting a target resets the viewport in
    // Direct3D 9.
    pInterface->SetViewport(savedViewport);
    // The getters handed out references, which are given back once the surfaces are bound again.
    if (pSavedTarget)
        pSavedTarget->Release();
    if (pSavedDepth)
        pSavedDepth->Release();
    if (bOwnScene)
        pInterface->EndScene();
}

void c_SKYBOX::OnLostDevice()
{
    // Set before the early return, so that every box redraws its cube map even when another box
    // has already passed the loss on to the shared effect.
    m_bCubeMapDirty = 1;
    if (s_resources.bEffectLost)
        return;
    SEffectHolder* pEffect = Effect();
    if (pEffect && pEffect->m_pEffect && !pEffect->m_bLost) {
        pEffect->m_pEffect->OnLostDevice();
        pEffect->m_bLost = 1;
    }
    s_resources.bEffectLost = 1;
}

// Swaps one of the box's textures through a reference to the member. A null or empty name just
// removes the old texture. The same name is loaded again, as nothing is compared here.
void c_SKYBOX::ReplaceTexture(c_D3DTEXTURE*& pTexture, const char* szName)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (pInterface && pTexture)
        pInterface->ReleaseTexture(pTexture, 1);
    pTexture = nullptr;
    if (pInterface && szName && *szName)
        pTexture = pInterface->LoadTexture(szName, 0, 0, 0, 1, 0, 0);
    // Marks the map as used too, so the next Update redraws it even if nobody has asked for it.
    m_bCubeMapUsed = m_bCubeMapDirty = 1;
}

void c_SKYBOX::SetSunTexture(const char* szName)
{
    ReplaceTexture(m_pSunTexture, szName);
}

void c_SKYBOX::SetMoonTexture(const char* szName)
{
    ReplaceTexture(m_pMoonTexture, szName);
}

void c_SKYBOX::SetCloudsTextureFrom(const char* szName)
{
    ReplaceTexture(m_pCloudsFrom, szName);
}

void c_SKYBOX::SetCloudsTextureTo(const char* szName)
{
    ReplaceTexture(m_pCloudsTo, szName);
}

void c_SKYBOX::SetWeatherTexture(const char* szName)
{
    const char* szNew = szName ? szName : "";
    // An unchanged name returns at once, so this can be called repeatedly without reloading. The
    // cube map is not marked dirty, because SetParameters does not use this texture.
    if (m_strWeatherTexture == szNew)
        return;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (pInterface && m_pWeatherTexture)
        pInterface->ReleaseTexture(m_pWeatherTexture, 1);
    m_pWeatherTexture = nullptr;
    m_strWeatherTexture = "";
    if (!*szNew)
        return;
    m_strWeatherTexture = szNew;
    if (pInterface)
        m_pWeatherTexture = pInterface->LoadTexture(szNew, 0, 1, 0, 1, 0, 0);
}

void c_SKYBOX::SetMorphFactor(float fValue)
{
    const float f = std::clamp(fValue, 0.0f, 1.0f);
    m_fMorphFactor = f;
    // The clouds' factor runs the opposite way: a morph of 0.25 gives them 0.75. Without a level
    // manager only the box's own factor changes.
    if (GetLevelManager())
        SetCloudsMorphFactor(1.0f - f);
}

void c_SKYBOX::SetSnowColours(const c_VECTOR& vFirst, const c_VECTOR& vSecond)
{
    m_arrSnowColors[0] = vFirst;
    m_arrSnowColors[1] = vSecond;
}

// ---- the frame's sky ----

uint32_t PackOpaqueColour(const c_VECTOR& v)
{
    // Clamps before scaling, so a bright colour cannot spill into the neighbouring byte, and
    // truncates instead of rounding: (1, 0.5, 0) becomes 0xFFFF7F00. w is ignored and alpha is
    // always full.
    const auto byte = [](float f) { return uint32_t(std::clamp(f, 0.0f, 1.0f) * 255.0f); };
    return 0xFF000000u | byte(v.x) << 16 | byte(v.y) << 8 | byte(v.z);
}

void RenderSky(int bReflection, c_SKYBOX* pSkyBox, c_MATRIX mView, c_MATRIX mProjection)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pInterface)
        return;
    // Dungeons and interiors get a black background, and this test comes before the sky box
    // setting.
    if (pRenderer && (pRenderer->IsDungeon() || pRenderer->m_bInterior)) {
        pInterface->Clear(GFXCLEAR_TARGET, 0);
        return;
    }
    if (!EngineVars().SkyBoxEnabled) {
        // With the sky box disabled, the clouds' ambient colour fills the background, or opaque
        // black if there is none.
        pInterface->Clear(GFXCLEAR_TARGET, PackOpaqueColour(Or(GetCloudsAmbient())));
        return;
    }
    // Nothing is cleared on this path, so without a box the target keeps its contents.
    if (pSkyBox)
        pSkyBox->Render(mView, mProjection, bReflection);
}

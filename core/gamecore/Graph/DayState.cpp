/*
 * Turns the game's day clock into light, fog, sky and wind settings for the level manager.
 * UpdateDayState fetches the sources from the presentation host, works out time, sun angles and
 * day amount into the shared s_frame, then samples the day-state keys and applies them; the sky
 * box step reads s_frame back, so it must be filled first. ApplySkyBoxDayState runs separately and
 * picks the textures, whose day and night slots must agree with the morph factor UpdateDayState
 * sets. Times here are in 256ths of a day, with K for dawn and J for dusk.
 */
#include "gamecore/Graph/DayState.h"

#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Graph/CutsceneData.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Graph/InterpDayState.h"
#include "gamecore/Graph/PresentationConsole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Required length of a sky name list; the indices below point into such a list.
constexpr int SKY_TEXTURE_NAMES = 11;
constexpr int SKY_CLOUDS_DAY = 4;
constexpr int SKY_CLOUDS_NIGHT = 5;
constexpr int SKY_WEATHER = 6;
constexpr int SKY_SUN = 7;
constexpr int SKY_MOON = 8;
// The fog while the day state does not give it: far away and switched off.
constexpr float NO_FOG_START = 40960.0f;
constexpr float NO_FOG_END = 81920.0f;
constexpr int FOG_LIMIT = 5000;

// Written by UpdateDayState and read by ApplyKey and ApplySkyBox in the same call; it keeps its
// last values when there is no current level.
SDayStateFrame s_frame;
// Levels load before the engine knows its data folder; their sky waits for the engine's start.
bool s_bSkyReady = false;

c_VECTOR KeyColour(const CInterpDayState& key, int nFirst, float fAlpha)
{
    const float* p = key.m_afValues + nFirst;
    return {p[0], p[1], p[2], fAlpha};
}

c_VECTOR KeyColour4(const CInterpDayState& key, int nFirst)
{
    return KeyColour(key, nFirst, key.m_afValues[nFirst + 3]);
}

// Time of day in 256ths: the cut-scene's override when set, else the day clock's position.
float TimeOfDay(const SDayStateSources& sources)
{
    // A negative override means none is set, so 0 is a valid forced time.
    const float fOverride = GetTimeOfDayOverride();
    if (fOverride >= 0.0f)
        return fOverride;
    if (sources.m_nDayLength <= 0)
        return 0.0f;
    // The remainder keeps the result below 256: tick 1500 of a 1200-tick day gives 300 / 1200 *
    // 256 = 64.
    return float(sources.m_nDayTick % sources.m_nDayLength) / float(sources.m_nDayLength) * 256.0f;
}

int PointOfDay(int32_t nTick, int32_t nDayLength)
{
    // Widened to 64 bits because tick * 256 leaves 32 bits from tick 8388608 on. The result is cut
    // to a whole step (100 of 1000 gives 25) and is not wrapped, so a running tick must be reduced
    // to one day first.
    return nDayLength > 0 ? int(int64_t(nTick) * 256 / nDayLength) : 0;
}

bool IsSkyTransitionRunning(const SDayStateSources& sources)
{
    // An elapsed count of 0 means no transition, and the first world set alone is used.
    return sources.m_bWorldSky && sources.m_nSkyElapsed > 0;
}

void SampleKeys(CInterpDayState& out, const SDayStateKeys& keys, float fTime)
{
    SampleDayState(out, keys.m_pKeys, keys.m_nCount, fTime);
}

// The world configuration's keys (blended over its transition) or the current level's.
CInterpDayState CurrentKey(const SDayStateSources& sources, float fTime)
{
    CInterpDayState key;
    if (!sources.m_bWorldKeys) {
        SampleKeys(key, sources.m_levelKeys, fTime);
        return key;
    }
    SampleKeys(key, sources.m_aWorldKeys[0], fTime);
    if (sources.m_nKeysElapsed > 0 && sources.m_nKeysLength > 0) {
        CInterpDayState second;
        SampleKeys(second, sources.m_aWorldKeys[1], fTime);
        // The two samples get times 0 and 1 so that the elapsed share lies between them: 30 of 120
        // ticks blends at 0.25. The first sample also receives the result.
        key.m_afValues[DAY_STATE_TIME] = 0.0f;
        second.m_afValues[DAY_STATE_TIME] = 1.0f;
        CInterpDayState::Blend(key, second, float(sources.m_nKeysElapsed) / float(sources.m_nKeysLength), key);
    }
    return key;
}

float WeatherAmount(const SDayStateSources& sources, int32_t nPercent)
{
    // Rain and snow stop while the hero is in a house, whatever the percentage; otherwise 35 gives
    // 0.35 and anything above 100 gives 1.
    if (sources.m_bNoSky || nPercent <= 0 || sources.m_bHeroInHouse)
        return 0.0f;
    return std::min(1.0f, float(nPercent) * 0.01f);
}

void ApplySkyBox(c_SKYBOX& sky, const CInterpDayState& key, const SDayStateSources& sources, float t)
{
    sky.SetMorphFactor(s_frame.m_fDayAmount);
    // Switches hard at dawn and dusk, unlike the day amount above, which ramps through twilight.
    // Dawn itself counts as day, dusk itself as night.
    sky.m_fSunMoonMorph = (s_frame.m_nDawn <= t && t < s_frame.m_nDusk) ? 1.0f : 0.0f;
    // The sun flares shine by day only.
    sky.m_fDayFlag = sky.m_fSunMoonMorph;
    sky.m_vRainColor = KeyColour4(key, DAY_STATE_RAIN_COLOUR);
    sky.m_vSkyBoxColor = KeyColour4(key, DAY_STATE_SKY_BOX_COLOUR);
    // Both snow colours share the ambient's red, green and blue; the second one differs by its
    // alpha.
    sky.SetSnowColours(KeyColour4(key, DAY_STATE_SNOW_AMBIENT),
                       KeyColour(key, DAY_STATE_SNOW_AMBIENT, key.m_afValues[DAY_STATE_SNOW_DIFFUSE_ALPHA]));
    sky.m_fRainIntensity = WeatherAmount(sources, sources.m_nRainPercent);
    sky.m_fSnowIntensity = WeatherAmount(sources, sources.m_nSnowPercent);
}

void ApplyWind(const SDayStateSources& sources)
{
    if (sources.m_bNoSky || sources.m_nWindStrength <= 0) {
        SetLevelWindDirection(0.0f);
        SetLevelWindStrength(0.0f);
        return;
    }
    constexpr float PI = std::numbers::pi_v<float>;
    // 0..255 covers a full turn, offset by a quarter turn and negated: 0 gives -pi/2 and 51 gives
    // -0.9 pi.
    SetLevelWindDirection(-(float(sources.m_nWindDirection) * (1.0f / 255.0f) * 2.0f * PI + PI * 0.5f));
    SetLevelWindStrength(float(sources.m_nWindStrength) * PresentationVars().WindSwayFactor);
}

void ApplyFog(const CInterpDayState& key)
{
    const float* v = key.m_afValues;
    if (PresentationVars().bFogFromDayState)
        SetLevelFog(v[DAY_STATE_FOG_START], v[DAY_STATE_FOG_END], v[DAY_STATE_FOG_MAXIMUM], 1, v[DAY_STATE_FOG_VALUE]);
    else
        SetLevelFog(NO_FOG_START, NO_FOG_END, 0.0f, 0, 0.0f);
}

void ApplyKey(const CInterpDayState& key, const SDayStateSources& sources, float t)
{
    SetSunAmbient(KeyColour(key, DAY_STATE_AMBIENT, 1.0f));
    SetSunDiffuse(KeyColour(key, DAY_STATE_DIFFUSE, 1.0f));
    SetCloudsAmbient(KeyColour(key, DAY_STATE_CLOUDS_AMBIENT, 1.0f));
    SetCloudsDiffuse(KeyColour(key, DAY_STATE_CLOUDS_DIFFUSE, 1.0f));
    SetSkyCenterColor(KeyColour(key, DAY_STATE_SKY_CENTRE, 1.0f));
    // The azimuth is mirrored about 128, half a turn; s_frame keeps the value from before this
    // step.
    SetSunAngles(128.0f - s_frame.m_fSunAzimuth, s_frame.m_fSunElevation);
    SetGrassFumeColor(KeyColour(key, DAY_STATE_GRASS_FUME, 1.0f));
    SetStarsFactor(s_frame.m_fMoonAmount);
    c_SKYBOX* pSky = GetLevelSkyBox();
    if (pSky)
        ApplySkyBox(*pSky, key, sources, t);
    SetLevelFogColor(KeyColour(key, DAY_STATE_FOG_COLOUR, 1.0f));
    // The fade colour is the fog colour, with the presentation's level fade as its alpha.
    if (pSky)
        pSky->m_vColorFade = KeyColour(key, DAY_STATE_FOG_COLOUR, GetPresentationState().m_fLevelFade);
    ApplyFog(key);
    ApplyWind(sources);
}

const CSStringA& NameAt(const SSkyTextureNames& names, int nIndex)
{
    // No range check here: ApplySkyBoxDayState verifies the list length before it asks for a name.
    return names.m_pNames[nIndex];
}

// "<none>" fills the unused entries of a level's list.
const char* TextureName(const CSStringA& strName)
{
    return strName.CompareNoCase("<none>") == 0 ? "" : strName.GetText();
}

} // namespace

void ComputeSunAngles(float t, int K, int J, float& fAzimuth, float& fElevation)
{
    // d is the time since the current half of the cycle began and fSpan the length of that half.
    // With K = 64 and J = 192 the night lasts 128 steps, so t = 32 gives d = 32 + 256 - 192 = 96:
    // three quarters along the night azimuth, with elevation at the base plus sin(135 degrees) =
    // 0.71 of the amplitude. At t = 128 the day is half over and the sine peaks at 1.
    const SPresentationVars& v = PresentationVars();
    float d = 0.0f;
    float fSpan = float(K - J + 256);
    bool bNight = true;
    if (t < float(K)) {
        d = t + 256.0f - float(J);
    } else if (t >= float(J)) {
        d = t - float(J);
    } else {
        d = t - float(K);
        fSpan = float(std::max(J - K, 1));
        bNight = false;
    }
    const float fStart = bNight ? v.NightAzimuthStart : v.SunAzimuthStart;
    const float fSpanConstant = bNight ? v.NightAzimuthSpan : v.SunAzimuthSpan;
    const float fBase = bNight ? v.NightElevationBase : v.SunElevationBase;
    const float fAmplitude = bNight ? v.NightElevationAmplitude : v.SunElevationAmplitude;
    fAzimuth = fStart + d * fSpanConstant / fSpan;
    fElevation = fBase + fAmplitude * std::sin(d * std::numbers::pi_v<float> / fSpan);
}

float ComputeDayAmount(float t, int K, int J, int nTwilight)
{
    const float W = float(nTwilight);
    // Half the band lies on either side. With K = 64, J = 192 and a width of 16, t = 60 gives (60
    // - 56) / 16 = 0.25 and t = 188 gives 1 - (188 - 184) / 16 = 0.75.
    const int X = int(W * 0.5f);
    float s = 1.0f;
    if (t < float(K - X) || t > float(J + X))
        s = 0.0f;
    else if (float(K + X) < t && t < float(J - X))
        s = 1.0f;
    else if (std::fabs(t - float(K)) <= float(X))
        s = (t - float(K - X)) / W;
    else if (std::fabs(t - float(J)) <= float(X))
        s = 1.0f - (t - float(J - X)) / W;
    return std::clamp(s, 0.0f, 1.0f);
}

void UpdateDayState()
{
    IPresentationWorld* pHost = GetPresentationWorld();
    SDayStateSources sources;
    if (!pHost || !pHost->GetDayStateSources(sources))
        return;
    const float t = TimeOfDay(sources);
    s_frame.m_fTime = t;
    s_frame.m_nDawn = PointOfDay(sources.m_nDawnTick, sources.m_nDayLength);
    s_frame.m_nDusk = PointOfDay(sources.m_nDuskTick, sources.m_nDayLength);
    const int K = s_frame.m_nDawn, J = s_frame.m_nDusk;
    ComputeSunAngles(t, K, J, s_frame.m_fSunAzimuth, s_frame.m_fSunElevation);
    const float fRamp = ComputeDayAmount(t, K, J, sources.m_nTwilightWidth);
    if (IsSkyTransitionRunning(sources) && sources.m_nSkyLength > 0) {
        // In a transition the morph factor carries its progress instead of the daylight: 30 of 120
        // gives 0.25. ApplySkyBoxDayState has then put the new clouds in the slot that otherwise
        // holds the day clouds, so the factor rises towards the new set.
        s_frame.m_fDayAmount = float(sources.m_nSkyElapsed) / float(sources.m_nSkyLength);
        // The day amount is taken by the transition, so the moon and stars follow a plain day or
        // night switch without twilight.
        s_frame.m_fMoonAmount = (t < float(K) || t > float(J)) ? 1.0f : 0.0f;
    } else {
        s_frame.m_fDayAmount = fRamp;
        s_frame.m_fMoonAmount = 1.0f - fRamp;
    }
    ApplyKey(CurrentKey(sources, t), sources, t);
    ++s_frame.m_nSteps;
}

void SetSkyBoxDayStateReady(bool bReady)
{
    // Sets the flag and nothing else; a sky that was held back needs another ApplySkyBoxDayState
    // call.
    s_bSkyReady = bReady;
}

void ApplySkyBoxDayState()
{
    if (!s_bSkyReady)
        return;
    IPresentationWorld* pHost = GetPresentationWorld();
    SDayStateSources sources;
    const bool bLevel = pHost && pHost->GetDayStateSources(sources);
    // The world configuration's names do not need a current level, so its sky is applied even when
    // the host returns false.
    if (!bLevel && !sources.m_bWorldSky)
        return;
    const bool bTransition = IsSkyTransitionRunning(sources);
    SSkyTextureNames oldSet = sources.m_levelSky;
    SSkyTextureNames newSet = sources.m_levelSky;
    if (sources.m_bWorldSky) {
        oldSet = sources.m_aWorldSky[0];
        newSet = bTransition ? sources.m_aWorldSky[1] : sources.m_aWorldSky[0];
    }
    // Checked before the sky box is created, so a wrong list leaves the present sky as it was.
    if (oldSet.m_nCount != SKY_TEXTURE_NAMES || newSet.m_nCount != SKY_TEXTURE_NAMES) {
        REPORT_ERROR("GameRenderer: sky texture lists hold %d and %d names where the sky needs %d", oldSet.m_nCount,
                     newSet.m_nCount, SKY_TEXTURE_NAMES);
        return;
    }
    CreateLevelSkyBox();
    c_SKYBOX* pSky = GetLevelSkyBox();
    if (!pSky)
        return;
    bool bNight = false, bDay = false;
    // In a transition both cloud slots hold the same time of day, night or day, from the new and
    // the old set. Without one both flags stay false, and the slots hold the day and night clouds
    // of one set.
    if (bTransition && bLevel && sources.m_nDayLength > 0) {
        const int T = PointOfDay(sources.m_nDayTick % sources.m_nDayLength, sources.m_nDayLength);
        const int K = PointOfDay(sources.m_nDawnTick, sources.m_nDayLength);
        const int J = PointOfDay(sources.m_nDuskTick, sources.m_nDayLength);
        bNight = T < K || T > J;
        bDay = !bNight;
    }
    pSky->SetCloudsTextureFrom(TextureName(NameAt(newSet, bNight ? SKY_CLOUDS_NIGHT : SKY_CLOUDS_DAY)));
    pSky->SetCloudsTextureTo(TextureName(NameAt(oldSet, bDay ? SKY_CLOUDS_DAY : SKY_CLOUDS_NIGHT)));
    // Sun, moon and weather have a single slot each, so they stay with the old set while a
    // transition runs.
    pSky->SetSunTexture(TextureName(NameAt(oldSet, SKY_SUN)));
    pSky->SetMoonTexture(TextureName(NameAt(oldSet, SKY_MOON)));
    pSky->SetWeatherTexture(TextureName(NameAt(oldSet, SKY_WEATHER)));
}

const SDayStateFrame& GetLastDayStateFrame()
{
    return s_frame;
}

int CmdSetFog(const char* szText)
{
    int nStart = 0, nEnd = 0;
    float fThird = 0.0f, fFourth = 0.0f;
    // Exactly two numbers are accepted: "100 2000" passes, while "100 2000 0.5" reads three and is
    // refused. %i also takes hexadecimal, so "0x64" is 100.
    if (!szText || std::sscanf(szText, "%i %i %f %f", &nStart, &nEnd, &fThird, &fFourth) != 2)
        return 0;
    // A start below -1 becomes -1 and so switches the fog off; 9000 becomes 5000.
    nStart = std::clamp(nStart, -1, FOG_LIMIT);
    nEnd = std::clamp(nEnd, 0, FOG_LIMIT);
    if (nStart == -1 || nEnd == 0)
        SetLevelFog(NO_FOG_START, NO_FOG_END, 0.0f, 0, 0.0f);
    else
        // Only two numbers reach here, so the fog's fifth value has no input: it stays 0.
        SetLevelFog(float(nStart), float(nEnd), 0.0f, 1, 0.0f);
    return 1;
}

void CmdSetFogFromDayState(int nValue)
{
    // Takes effect at the next UpdateDayState, when ApplyFog reads the variable.
    PresentationVars().bFogFromDayState = nValue;
}

int CmdSetColour(const char* szText)
{
    int anColour[3] = {};
    if (!szText || std::sscanf(szText, "%d %d %d", &anColour[0], &anColour[1], &anColour[2]) != 3)
        return 0;
    // Out-of-range parts are clamped, not refused: 300 becomes 1.0, 51 becomes 0.2.
    const auto Component = [](int n) { return float(std::clamp(n, 0, 255)) * (1.0f / 255.0f); };
    SetLevelFogColor({Component(anColour[0]), Component(anColour[1]), Component(anColour[2]), 1.0f});
    return 1;
}

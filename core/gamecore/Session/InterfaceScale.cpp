/*
 * Derives the scale factors from the screen size and the stored settings, keeps them in one shared
 * record and converts lengths with them. LoadInterfaceScaling only computes: its results take
 * effect once they are passed to SetInterfaceScale, and until then the factors are 1.
 */
#include "gamecore/Session/InterfaceScale.h"

#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "gamecore/Session/SettingsKey.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr float DESIGN_WIDTH = 1024.0f;
constexpr float DESIGN_HEIGHT = 768.0f;
constexpr int MIN_INTERFACE_WIDTH = 640;
// Screens narrower than 3:4 (width over height) take their scale from the width.
constexpr float PORTRAIT_RATIO = 0.75f;

struct SInterfaceScale {
    float sx = 1.0f;
    float sy = 1.0f;
    float fFactor = 1.0f;
};

SInterfaceScale& Scale()
{
    static SInterfaceScale s_scale;
    return s_scale;
}

} // namespace

SInterfaceScaleSettings ReadInterfaceScaleSettings()
{
    CRegistryKeyPair key = OpenSettingsKey("Interface");
    SInterfaceScaleSettings settings;
    if (!key.IsOpen())
        return settings;
    settings.nMaxInterfaceWidth = int32_t(key.ReadDwordOrDefault("MaxInterfaceWidth", 1024));
    settings.nForceScaleX = int32_t(key.ReadDwordOrDefault("ForceScaleX", 0));
    settings.nForceScaleY = int32_t(key.ReadDwordOrDefault("ForceScaleY", 0));
    return settings;
}

void ComputeInterfaceScale(int nWidth, int nHeight, const SInterfaceScaleSettings& settings, float& sx, float& sy)
{
    // One forced value alone is ignored. Forced values skip the cap and may differ: 2048 and 768
    // give 2.0 and 1.0.
    if (settings.nForceScaleX != 0 && settings.nForceScaleY != 0) {
        sx = float(settings.nForceScaleX) / DESIGN_WIDTH;
        sy = float(settings.nForceScaleY) / DESIGN_HEIGHT;
        return;
    }
    // The default of 1024 caps the scale at 1, so larger screens do not enlarge the interface; the
    // lowest cap is 640 / 1024 = 0.625.
    const float fCap = float(std::max(settings.nMaxInterfaceWidth, MIN_INTERFACE_WIDTH)) / DESIGN_WIDTH;
    // A screen without a size yet keeps the design scale rather than dividing by zero.
    float s = 1.0f;
    // 800 x 600 takes its height, 600 / 768 = 0.78; 600 x 1000 has ratio 0.6 and takes its width,
    // 600 / 1024 = 0.59.
    if (nWidth > 0 && nHeight > 0)
        s = float(nWidth) / float(nHeight) >= PORTRAIT_RATIO ? float(nHeight) / DESIGN_HEIGHT
                                                             : float(nWidth) / DESIGN_WIDTH;
    sx = sy = std::min(s, fCap);
}

void LoadInterfaceScaling(int nWidth, int nHeight, float& sx, float& sy)
{
    ComputeInterfaceScale(nWidth, nHeight, ReadInterfaceScaleSettings(), sx, sy);
}

void SetInterfaceScale(float sx, float sy)
{
    // Testing for equality first also keeps two zero factors from dividing 0 by 0.
    Scale() = {sx, sy, sx == sy ? 1.0f : sx / sy};
    SetInterfaceParticleScale(sx, sy);
}

float GetInterfaceScaleX()
{
    return Scale().sx;
}

float GetInterfaceScaleY()
{
    return Scale().sy;
}

float GetInterfaceFactor()
{
    return Scale().fFactor;
}

int RoundInterfaceScaled(int nValue, float fFactor)
{
    // The cast cuts toward zero, then the remainder decides: 2.5 is cut to 2 and becomes 3, -2.5
    // becomes -3.
    const float p = float(nValue) * fFactor;
    const float t = float(int64_t(p));
    if (p > 0.0f)
        return int(p - t >= 0.5f ? t + 1.0f : t);
    return int(t - p >= 0.5f ? t - 1.0f : t);
}

int ScaleToScreenX(int nValue)
{
    return RoundInterfaceScaled(nValue, Scale().sx);
}

int ScaleToScreenY(int nValue)
{
    return RoundInterfaceScaled(nValue, Scale().sy);
}

int ScaleFromScreenX(int nValue)
{
    // Rounding makes the way back inexact: at scale 0.5, 5 goes to 3 on screen and returns as 6.
    return Scale().sx > 0.0f ? RoundInterfaceScaled(nValue, 1.0f / Scale().sx) : nValue;
}

int ScaleFromScreenY(int nValue)
{
    return Scale().sy > 0.0f ? RoundInterfaceScaled(nValue, 1.0f / Scale().sy) : nValue;
}

int ScaleToInterface(int nValue)
{
    return RoundInterfaceScaled(nValue, Scale().fFactor);
}

/*
 * Measures how many screen pixels a small height covers at the hero's focus, then turns the
 * crosshair's distance from the middle row into an angle step. UpdateAimCorrection fetches the
 * hero's camera input, has ComputeAimCorrection work on it and hands the result to the camera. The
 * projection goes through the shared draw matrix, which is saved and restored around it.
 */
#include "gamecore/Graph/AimCorrection.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Graph/MarkerEffects.h"
#include "gamecore/Session/HeroCameraInput.h"
#include "gamecore/Session/PresentationWorld.h"

#include <cmath>

namespace {

constexpr float AIM_WORLD_UNITS_PER_SQUARE = 256.0f;
// The height between the two projected points, in camera units.
constexpr float AIM_PROBE_HEIGHT = 0.125f;
// Direction steps (256 to a turn) in a radian.
constexpr double AIM_STEPS_PER_RADIAN = 256.0 / 6.283185307179586;

// The screen row of a point fHeight camera units above the view position, the draw matrix unturned.
float ScreenRowAbove(const int (&anPosition)[3], float fHeight)
{
    SetDrawMatrixAngles(0, 0, 0);
    SetDrawMatrixPosition(float(anPosition[0]) / AIM_WORLD_UNITS_PER_SQUARE,
                          float(anPosition[1]) / AIM_WORLD_UNITS_PER_SQUARE,
                          float(anPosition[2]) / AIM_WORLD_UNITS_PER_SQUARE + fHeight);
    UpdateDrawWorldViewProj();
    c_VECTOR vPoint{0.0f, 0.0f, 0.0f, 1.0f};
    ProjectDrawPointToScreen(vPoint, 1);
    return vPoint.y;
}

} // namespace

uint8_t ComputeAimCorrection(const SHeroCameraInput& in, int nCrosshairY)
{
    if (IsFirstPersonView())
        return 0;
    const float fFocus = float(HeroFocusHeightNow(in));
    // ScreenRowAbove overwrites the draw matrix, so the caller's is kept across both projections.
    PushDrawMatrix();
    const float fRowA = ScreenRowAbove(in.m_vViewPosition, fFocus);
    const float fRowB = ScreenRowAbove(in.m_vViewPosition, fFocus + AIM_PROBE_HEIGHT);
    PopDrawMatrix();
    const float fPixels = std::fabs(fRowB - fRowA);
    // Also keeps the division below away from zero.
    if (fPixels < 1.0f)
        return 0;
    // With a screen height of 1080, row 480 and 30 pixels between the points, this is -60 * 0.125
    // / 30 = -0.25; at distance 4 the angle is about -2.54 steps, cut to -2 and stored as 254.
    const double fOff = double(nCrosshairY - GetScreenHeight() / 2) * AIM_PROBE_HEIGHT / fPixels;
    const CGameCamera* pCamera = GetGameCamera();
    const double fAngle = std::atan2(fOff, pCamera ? double(pCamera->m_fDistance) : 0.0);
    return static_cast<uint8_t>(static_cast<int>(std::trunc(fAngle * AIM_STEPS_PER_RADIAN)) & 0xFF);
}

void UpdateAimCorrection(int bSpell)
{
    IPresentationWorld* pHost = GetPresentationWorld();
    SHeroCameraInput in;
    const bool bHero = pHost && pHost->GetHeroCameraInput(in) && in.m_bHasLocalHero;
    // Without a hero 0 is stored, so no earlier correction lingers.
    SetCameraAimCorrection(bHero ? ComputeAimCorrection(in, MarkerScreenPosY(bSpell)) : 0);
}

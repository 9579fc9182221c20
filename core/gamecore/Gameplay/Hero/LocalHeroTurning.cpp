#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"

namespace {

// Beyond this many direction steps the hero turns fast; a fast turn ends within the second.
constexpr int FULL_TURN_STEPS = 100;
constexpr int FAST_TURN_END = 20;
constexpr float FAST_TURN_RATE = 15.0f;
constexpr float STEERED_TURN_RATE = 7.5f;
constexpr float NORMAL_TURN_SHARE = 0.25f;
// The turn lean's bound, and the share of it a slow turner keeps.
constexpr int TURN_LEAN_LIMIT = 35;
constexpr int SLOW_TURN_LEAN_LIMIT = 7;
// The share of the way to its target each lean moves in a tick.
constexpr float TURN_LEAN_SMOOTHING = 0.05f;
constexpr float PITCH_LEAN_SMOOTHING = 0.08f;
constexpr int PITCH_LEAN_LIMIT = 20;
// A camera pitch byte of this much looks level.
constexpr int LEVEL_PITCH = 64;
// Beyond this many direction steps from the hero's facing the camera looks from behind it.
constexpr int BEHIND_STEPS = 60;

// A direction byte as a signed step count (the steps above 127 counted back from 255).
int SignedHeading(uint8_t n)
{
    return n > 127 ? int(n) - 255 : int(n);
}

float TurnRate(const SLocalHeroSteering& steering, int d, bool bSlow, int nSlowCount, bool bSteered)
{
    float fRate = steering.bFastTurn ? FAST_TURN_RATE : bSteered ? STEERED_TURN_RATE : NORMAL_TURN_SHARE * float(d);
    if (fRate < 1.0f)
        fRate = std::ceil(fRate);
    if (bSlow)
        fRate -= fRate * float(std::max(nSlowCount - 2, 0)) / 12.0f * 0.75f;
    return fRate;
}

} // namespace

uint8_t TurnHeadingStep(uint8_t nHeading, SLocalHeroSteering& steering, float& fTurn, bool bSlow, int nSlowCount,
                        bool bSteered)
{
    const int8_t nSigned = static_cast<int8_t>(static_cast<uint8_t>(nHeading - steering.nWanted));
    int d = std::abs(int(nSigned));
    if (d > FULL_TURN_STEPS)
        steering.bFastTurn = 1;
    else if (d < FAST_TURN_END)
        steering.bFastTurn = 0;
    d = std::min(d, FULL_TURN_STEPS);
    const float fRate = TurnRate(steering, d, bSlow, nSlowCount, bSteered);
    if (d == 0 || fRate == 0.0f)
        return nHeading;
    if (d <= 1 || fRate >= float(d) || (steering.bFastTurn && d <= FAST_TURN_END)) {
        nHeading = steering.nWanted;
        steering.bFastTurn = 0;
        fTurn = 0;
    } else {
        const int nStep = int(fRate);
        const int nAmount = std::min(d, bSlow ? SLOW_TURN_LEAN_LIMIT : TURN_LEAN_LIMIT);
        if (nSigned <= 0) {
            nHeading = static_cast<uint8_t>(nHeading + nStep);
            fTurn = float(nAmount);
        } else {
            nHeading = static_cast<uint8_t>(nHeading - nStep);
            fTurn = -float(nAmount);
        }
    }
    steering.nLastOut = nHeading;
    return nHeading;
}

void LeanIntoTurn(SLocalHeroSteering& steering, float fTurn, bool bSlow, int8_t& nTurnLean, int8_t& nPitchLean)
{
    steering.fPitchLean -= steering.fPitchLean * PITCH_LEAN_SMOOTHING;
    steering.fTurnLean += (fTurn - steering.fTurnLean) * TURN_LEAN_SMOOTHING;
    nTurnLean = bSlow ? 0 : static_cast<int8_t>(steering.fTurnLean);
    nPitchLean = bSlow ? 0 : static_cast<int8_t>(steering.fPitchLean);
}

void LeanWhileStanding(SLocalHeroSteering& steering, uint8_t nCameraHeading, uint8_t nCameraPitch, bool bSlow,
                       int8_t& nTurnLean, int8_t& nPitchLean)
{
    if (bSlow) {
        steering.fTurnLean -= steering.fTurnLean * TURN_LEAN_SMOOTHING;
        steering.fPitchLean -= steering.fPitchLean * PITCH_LEAN_SMOOTHING;
        nTurnLean = nPitchLean = 0;
        return;
    }
    const int nDiff = SignedHeading(nCameraHeading) - SignedHeading(steering.nWanted);
    const int nFolded = nDiff > 64 ? nDiff - 128 : nDiff < -64 ? nDiff + 128 : nDiff;
    const int nTurnGoal = std::clamp(nFolded, -TURN_LEAN_LIMIT, TURN_LEAN_LIMIT);
    int nPitchGoal = int(nCameraPitch) - LEVEL_PITCH;
    if (std::abs(nDiff) > BEHIND_STEPS)
        nPitchGoal = -nPitchGoal;
    nPitchGoal = std::clamp(nPitchGoal, -PITCH_LEAN_LIMIT, PITCH_LEAN_LIMIT);
    steering.fTurnLean += (float(nTurnGoal) - steering.fTurnLean) * TURN_LEAN_SMOOTHING;
    steering.fPitchLean += (float(nPitchGoal) - steering.fPitchLean) * PITCH_LEAN_SMOOTHING;
    nTurnLean = static_cast<int8_t>(steering.fTurnLean);
    nPitchLean = static_cast<int8_t>(steering.fPitchLean);
}

#pragma once
// The aim correction of the crosshair: the crosshair need not sit in the middle of the screen, so a shot
// or spell aimed by the camera's pitch alone would pass above or below what it covers. The correction is
// the angle, seen from the camera's distance, by which the crosshair lies off the middle at the depth of
// the hero's focus: two points an eighth of a camera unit apart in height at the hero's view position
// give the screen's pixels per camera unit there. Main thread only.
#include <cstdint>

struct SHeroCameraInput;

// The correction byte (256 steps to a turn, taken modulo 256) for the crosshair at screen row
// nCrosshairY: 0 in first-person view (the crosshair stands in the middle) and when the two points lie
// less than a pixel apart (the view looks along the height).
uint8_t ComputeAimCorrection(const SHeroCameraInput& input, int nCrosshairY);
// The markers step's correction for the crosshair it drew (bSpell: the spell's position), stored for the
// camera's aim elevation; without a game there is none (0).
void UpdateAimCorrection(int bSpell);

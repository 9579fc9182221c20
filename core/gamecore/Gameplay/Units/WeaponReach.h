#pragma once
// Whether a melee strike reaches its target and whether a shot can be made: reach by distance and the
// combined radii, strike height, facing (a rider strikes sideways), and the shot's distance band and
// elevation. Integer arithmetic on world units and direction bytes, as every peer must agree.
#include <cstdint>

class CStoreable;
class CUnit;

// Answers of the reach and shot tests.
enum EReachAnswer : int {
    REACH_NONE = 0,
    REACH_TOO_CLOSE = 1,
    REACH_SHOT_BLOCKED = 2,
    REACH_BAD_ELEVATION = 3,
    REACH_NOT_FACING = 4,
    REACH_IN_FRONT = 5,
};
// Margin a swing adds to the reach, in world units.
constexpr int32_t REACH_SWING_MARGIN = 32;
// Animations of a rider's strikes to the right and to the left.
constexpr int16_t ANIM_RIDER_STRIKE_RIGHT = 126;
constexpr int16_t ANIM_RIDER_STRIKE_LEFT = 127;
// Shot animations: level, upward, downward.
constexpr int16_t ANIM_SHOT_LEVEL = 147;
constexpr int16_t ANIM_SHOT_UP = 149;
constexpr int16_t ANIM_SHOT_DOWN = 150;

// The attacker (at its position moved by dx, dy) reaches the target with reach nReach: 0, 4 or 5; the
// angle between the facing and the target (or the rider's strike side) goes to *pAngle when given.
int IsAttackInReach(const CStoreable* pTarget, const CUnit* pAttacker, int32_t nReach, bool bSwing,
                    int32_t dx, int32_t dy, int* pAngle);
// The height difference from attacker to target at planar distance nDistance lies in the strike window:
// 1.42 times the distance each way, never narrower than -96..128.
bool IsWithinStrikeHeight(const CStoreable* pTarget, const CStoreable* pAttacker, int32_t nDistance);
// The shot answer for a distance and elevation: 0 beyond nMax, 1 closer than nMin, 3 outside -48..48
// when the missile's launch mode checks it; the shot animation for the elevation goes to nAnimOut.
int ClassifyShot(int32_t nDistance, int32_t nMin, int32_t nMax, int8_t nElevation, bool bCheckElevation,
                 int16_t& nAnimOut);

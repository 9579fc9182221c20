#pragma once
// The rules of steered riding that the mount's own controller and the local player's riding controller
// share: turn rates by pace, the slowing of a stop, the pace limit of the ground ahead, the choice of a
// side to swerve to, the sway of the pace and the probe of the way ahead for a mount's footprint. Each
// controller keeps its own riding state and calls these with it. Main thread only.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"

class CUnitBase;
class CWorld;

// Words of the game rules that tune riding.
enum ERidingRule {
    RULE_TURN_REVERSE = 39,
    RULE_TURN_AT_REST = 40,
    RULE_TURN_AT_REST_NETWORK = 41,
    RULE_TURN_AT_GALLOP = 42,
    RULE_TURN_AT_GALLOP_NETWORK = 43,
    RULE_TURN_MIN_STRENGTH = 44,
    RULE_STAND_TURN_RISE_FRAMES = 45,
    RULE_STAND_TURN_START_PERCENT = 46,
    RULE_STOP_FREE_DISTANCE = 47,
    RULE_PROBE_AT_REST = 48,
    RULE_PROBE_AT_GALLOP = 49,
    RULE_SIDE_BLOCK_FREE_DISTANCE = 50,
    RULE_SWERVE_AFTER_FRAMES = 51,
    RULE_SWERVE_PROBE_ANGLE = 52,
    RULE_SWERVE_STEPS = 53,
    RULE_AUTO_TURN_FRAMES = 54,
    RULE_SIDE_BLOCK_FRAMES = 55,
    RULE_PROBE_STEP = 56,
    RULE_AVOID_SEARCH = 57,
    RULE_AUTO_TURN_PACE = 58,
    RULE_SLOW_DOWN_STEP = 59,
    RULE_CLIMB_LIMIT = 60,
    // The steepest ground a mount rides onto: the rise per 128 units of run (0: no limit).
    RULE_SLOPE_LIMIT = 61,
    RULE_SLOPE_EASY = 62,
    RULE_SLOPE_STEEP = 63,
    RULE_JUMP_PACE = 64,
    // The highest obstacle a jump clears, above the ground at the take-off, and the farthest ahead an
    // obstacle may stand for the mount to jump it.
    RULE_JUMP_HEIGHT = 66,
    RULE_JUMP_REACH = 67,
    // A landing mount drops onto the ground once its jump height comes this close to it.
    RULE_JUMP_LANDING_SNAP = 70,
};

// The mount's jump animation: its length is the jump's frames.
constexpr int ANIM_MOUNT_JUMP = 10;

// A jump the mount can make: its frames and the heights of the take-off and the landing.
struct SMountJump {
    uint8_t nFrames = 0;
    int32_t nStartZ = 0;
    int32_t nEndZ = 0;
};

// A stop runs this many frames when the mount has no stopping animation.
constexpr uint8_t STOP_TURNS_WITHOUT_ANIMATION = 10;
// The pace sways after this many ride frames.
constexpr int SWAY_AFTER_FRAMES = 30;
constexpr int32_t FRAME_COUNTER_WRAP = 1000000;
constexpr uint8_t RIDE_FRAMES_MAX = 100;

int RidingRule(int nWord);

// Frames to wait before the next speed change toward a wanted speed (percent).
int32_t SpeedChangeDelay(int32_t nWanted);
// The rider's limit of its mount's pace (percent): the rules' answer when they give one, 100 without a
// rider or an answer.
int32_t GetRiderPaceLimit(const CUnitBase& mount);

// -1, 0 or 1 by the sign of n: which way a turn or swerve goes.
inline int SignOf(int n)
{
    return (n > 0) - (n < 0);
}

// Hundredths of a direction step a steered mount turns per frame at the speed percent (riding backwards
// the reverse rate; a stop turns at least as at speed 30).
int SteerTurnRate(bool bReverse, int nSpeed, bool bStopping);
// Adds rate x strength (at least the rule's minimum strength) to the fraction; the whole steps turned.
int AdvanceTurnFraction(uint8_t& nFraction, int nRate, int nStrength);
// The counters of a riding frame: the jump's frames left go down, the ride frames up to their cap.
void CountRideFrame(uint8_t& nJumpLeft, uint8_t& nRideFrames);
// One frame of an automatic turn: the heading one step toward its side, its frames counted down.
void StepAutoTurn(uint8_t& nHeading, int8_t& nAutoTurn);
// The distance of a stopping frame: shrinking linearly to the stop's end, at least 2.
int32_t StoppingDistance(int32_t nDistance, int nStopLength, int nStopCount);
// The frames a stop of the mount runs: those of its stopping gait cycle (GetGaitAnimation), else
// STOP_TURNS_WITHOUT_ANIMATION.
uint8_t MountStopLength(const CUnitBase& mount);
// The distance of a jumping frame for the mount's walk and run speeds.
int32_t JumpDistance(const CUnitBase& mount);
// How far ahead the way is probed at the speed percent.
int32_t ProbeDistance(int nSpeed);
// The pace limit (percent) from the ground value of the first point ahead; during an automatic turn
// no more than the rule allows.
uint8_t PaceLimitFromGround(int32_t nGround, int nAutoTurn);
// The side to swerve to from the free distances straight ahead, on the plus and on the minus side (the
// probe's length marks a free side); 0 for none.
int ChooseSwerveSide(int32_t nFreeAhead, int32_t nPlus, int32_t nMinus, int32_t nProbe, int nAutoTurn);
// Turns the heading toward the side and starts the automatic turn and, close to the obstacle, the
// side-turn block.
void ApplySwerve(int nSide, int32_t nFreeAhead, uint8_t& nHeading, int8_t& nAutoTurn, int16_t& nSideTurn);
// The length of a swayed step of nDistance (two thirds of it, moved by three waves of the seed).
int32_t SwayedStepLength(int32_t nSeed, int32_t nFrameCounter, int32_t nDistance);

// The level that holds the point seen from the mount's level: its own, or a neighbour with a walking
// map (converted gets the point in its frame); null beyond them or on a blocked square.
CWorld* MountLevelOfPoint(CWorld& own, const CSPoint3D& point, CSPoint3D& converted);
// Whether the mount's footprint fits at the point: in a level, no more than the climb limit above the
// ground it stands on now, clear of other units (the mount and its rider excepted). pGround gets the
// rise of the ground there.
bool IsMountPointFree(const CUnitBase& mount, const CSPoint3D& point, int32_t nGroundNow, int32_t* pGround);
// Whether the ground ahead of the point along the direction (sampled every 16 units up to 127) rises or
// falls no more steeply than the slope rule allows; true without a limit.
bool IsSlopePassable(const CUnitBase& mount, const CSPoint3D& point, uint8_t nDirection);
// The mount pushes the units on foot that its footprint now overlaps out to the edge of it, where the
// ground there lets them stand.
void ResolveMountOverlap(CUnitBase& mount);
// The free distance along the direction from the point (probing up to nLength in the rule's steps);
// with bOneStep only whether the point itself is free (its length or 0). pGround gets the ground value
// of the first point.
int32_t ProbeMountWay(const CUnitBase& mount, const CSPoint3D& from, uint8_t nDirection, int32_t nLength,
                      bool bOneStep, int32_t* pGround);
// Plans a jump from the point (at the ground height nStartZ) over the obstacle nFreeAhead further along
// the direction: the mount needs its jump animation, the obstacle (a unit's top, else the ground) must
// lie within the jump's reach and below the height it clears, and the landing point must be free.
bool PlanMountJump(const CUnitBase& mount, const CSPoint3D& from, int32_t nStartZ, uint8_t nDirection,
                   int32_t nFreeAhead, SMountJump& jump);
// Moves the whole riding chain the unit belongs to (its mounts below, its riders above) into the level
// at the point; the bottom mount takes the facing of pMountDir (null: keeps its own), the riders keep
// theirs and sit on again.
void MoveRidingChainIntoLevel(CUnitBase& unit, CWorld* pLevel, const CSPoint3D& point, const uint8_t* pMountDir);
// The height at frame nLeft of the jump's frames still to run: from the take-off to the landing.
int32_t JumpHeight(const SMountJump& jump, int nLeft);
// The same, snapped to the ground height nGround once it comes within the landing rule of it.
int32_t JumpHeightOverGround(const SMountJump& jump, int nLeft, int32_t nGround);

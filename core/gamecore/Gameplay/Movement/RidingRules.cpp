/*
 * Works out how a ridden mount turns, paces, stops, jumps and finds its way, with most of its
 * tuning numbers read through RidingRule. The small functions keep no state: headings, counters
 * and fractions belong to the caller and are passed in, some by reference to be advanced.
 * ProbeMountWay measures the free way from IsMountPointFree and IsSlopePassable, which look points
 * up through MountLevelOfPoint so that neighbouring levels count too. ChooseSwerveSide,
 * ApplySwerve and PlanMountJump work from such free distances. Only ResolveMountOverlap and
 * MoveRidingChainIntoLevel move units.
 */
#include "gamecore/Gameplay/Movement/RidingRules.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

int RidingRule(int nWord)
{
    return GetGameRulesParams().GetInt(nWord);
}

// A wanted pace of 74 gives 2, 75 to 94 give 1, and 95 or more gives 0.
int32_t SpeedChangeDelay(int32_t nWanted)
{
    return nWanted < 75 ? 2 : nWanted < 95 ? 1 : 0;
}

int32_t GetRiderPaceLimit(const CUnitBase& mount)
{
    CUnitBase* pRider = mount.GetRider();
    // The class test must come before the cast to CUnit below; a mount without such a rider has
    // the full pace.
    if (!pRider || !IsClassIdOf(pRider->GetClassId(), CLASS_ID_UNIT))
        return 100;
    int32_t anOut[5] = {};
    GetMagicRules().RidingAnswers(*static_cast<CUnit*>(pRider), anOut);
    // An answer of 0 or less means no limit, which is also the result when the zeroed slot is left
    // untouched. The result lies between 1 and 100.
    return anOut[1] > 0 ? std::min<int32_t>(anOut[1], 100) : 100;
}

// Blends linearly between the rate at rest and the rate at gallop: with 40 and 20, speed 50 gives
// 30. Riding in reverse has one fixed rate, whatever the speed or kind of game.
int SteerTurnRate(bool bReverse, int nSpeed, bool bStopping)
{
    if (bReverse)
        return RidingRule(RULE_TURN_REVERSE);
    const bool bNetwork = GetSession().m_bNetworkGame != 0;
    const int nAtRest = RidingRule(bNetwork ? RULE_TURN_AT_REST_NETWORK : RULE_TURN_AT_REST);
    const int nAtGallop = RidingRule(bNetwork ? RULE_TURN_AT_GALLOP_NETWORK : RULE_TURN_AT_GALLOP);
    // A stopping mount is treated as having at least speed 30, so its turn rate no longer moves
    // toward the rate at rest as it slows further.
    if (bStopping)
        nSpeed = std::max(nSpeed, 30);
    nSpeed = std::clamp(nSpeed, 0, 100);
    return nAtRest + (nAtGallop - nAtRest) * nSpeed / 100;
}

// Adds up hundredths of a heading step and returns the whole steps, keeping the rest for the next
// call. With fraction 80, rate 150 and strength 100 the sum is 230: two steps are returned and 30
// stays. A weak strength is raised to the rule's minimum.
int AdvanceTurnFraction(uint8_t& nFraction, int nRate, int nStrength)
{
    const int nSum = nFraction + std::max(nRate, 0) * std::max(nStrength, RidingRule(RULE_TURN_MIN_STRENGTH)) / 100;
    nFraction = static_cast<uint8_t>(nSum % 100);
    return nSum / 100;
}

// Both counters stop at their ends, 0 and RIDE_FRAMES_MAX, instead of wrapping round in their
// bytes.
void CountRideFrame(uint8_t& nJumpLeft, uint8_t& nRideFrames)
{
    if (nJumpLeft)
        --nJumpLeft;
    if (nRideFrames < RIDE_FRAMES_MAX)
        ++nRideFrames;
}

// Turns one heading step toward the sign of nAutoTurn and brings the counter one nearer to 0. From
// heading 0 and counter -3 it goes to 255 and -2; the turn ends when the counter is 0.
void StepAutoTurn(uint8_t& nHeading, int8_t& nAutoTurn)
{
    const int nSide = SignOf(nAutoTurn);
    nHeading = static_cast<uint8_t>(nHeading + nSide);
    nAutoTurn = static_cast<int8_t>(nAutoTurn - nSide);
}

int32_t StoppingDistance(int32_t nDistance, int nStopLength, int nStopCount)
{
    if (nStopLength <= 0)
        return 2;
    // The distance shrinks evenly to a floor of 2: for 60 over 10 frames, frame 4 gives 36 and
    // frame 10 gives 2. A count past the length also ends at the floor.
    return std::max(2, nDistance * (nStopLength - nStopCount) / nStopLength);
}

uint8_t MountStopLength(const CUnitBase& mount)
{
    const int nFrames = mount.GetFullLength(mount.GetGaitAnimation());
    // The length is capped at 255 because it is kept in a byte.
    return nFrames > 0 ? static_cast<uint8_t>(std::min(nFrames, 255)) : STOP_TURNS_WITHOUT_ANIMATION;
}

// This is the way covered in one frame of a jump, so PlanMountJump multiplies it by the frame
// count. Walk 20, run 60 and a jump pace of 50 give 40.
int32_t JumpDistance(const CUnitBase& mount)
{
    const int32_t nWalk = static_cast<int32_t>(mount.GetParamsWord(PARAMS_WORD_UNIT_WALK_SPEED));
    const int32_t nRun = static_cast<int32_t>(mount.GetParamsWord(PARAMS_WORD_UNIT_RUN_SPEED));
    return nWalk + (nRun - nWalk) * RidingRule(RULE_JUMP_PACE) / 100;
}

int32_t ProbeDistance(int nSpeed)
{
    const int32_t nAtRest = RidingRule(RULE_PROBE_AT_REST);
    // Grows linearly with the speed: 100 at rest and 300 at gallop give 200 at speed 50. A
    // negative speed counts as 0, while one above 100 reaches past the gallop value.
    return nAtRest + std::max(nSpeed, 0) * (RidingRule(RULE_PROBE_AT_GALLOP) - nAtRest) / 100;
}

uint8_t PaceLimitFromGround(int32_t nGround, int nAutoTurn)
{
    const int nEasy = RidingRule(RULE_SLOPE_EASY), nSteep = RidingRule(RULE_SLOPE_STEEP);
    int nLimit = 100;
    // The limit falls from 100 at the easy rise to 0 at the steep one: with 20 and 60, a rise of
    // 30 gives 75. When the steep value is not above the easy one, the limit is 0 at once, which
    // also avoids dividing by zero.
    if (nGround > nEasy)
        nLimit = nSteep > nEasy ? std::clamp((nSteep - nGround) * 100 / (nSteep - nEasy), 0, 100) : 0;
    if (nAutoTurn != 0)
        nLimit = std::min(nLimit, RidingRule(RULE_AUTO_TURN_PACE));
    return static_cast<uint8_t>(std::clamp(nLimit, 0, 100));
}

// Returns 1, -1 or 0 for no swerve. A side free over the whole probe beats one that is not; when
// both are, a running automatic turn keeps its side, otherwise the longer side wins and a tie goes
// to -1.
int ChooseSwerveSide(int32_t nFreeAhead, int32_t nPlus, int32_t nMinus, int32_t nProbe, int nAutoTurn)
{
    const bool bPlusFree = nPlus >= nProbe, bMinusFree = nMinus >= nProbe;
    if (bPlusFree && (!bMinusFree || nAutoTurn > 0))
        return 1;
    if (bMinusFree && (!bPlusFree || nAutoTurn < 0))
        return -1;
    if (bPlusFree && bMinusFree)
        return nPlus > nMinus ? 1 : -1;
    // When neither side is fully free, the side of the running turn gets a quarter extra, which
    // keeps the mount from swinging to and fro: 80 counts as 100 and beats 90. The true distance
    // must still be longer than the way ahead.
    if ((nAutoTurn > 0 ? nPlus + nPlus / 4 : nPlus) > nMinus && nPlus > nFreeAhead)
        return 1;
    if ((nAutoTurn < 0 ? nMinus + nMinus / 4 : nMinus) > nPlus && nMinus > nFreeAhead)
        return -1;
    return 0;
}

void ApplySwerve(int nSide, int32_t nFreeAhead, uint8_t& nHeading, int8_t& nAutoTurn, int16_t& nSideTurn)
{
    if (nSide == 0)
        return;
    nHeading = static_cast<uint8_t>(nHeading + nSide * RidingRule(RULE_SWERVE_STEPS));
    // The clamps keep the products inside the signed byte and, below, the 16-bit word, so a large
    // rule value cannot flip the side. The counter takes the sign of nSide, so StepAutoTurn goes
    // on turning the same way.
    nAutoTurn = static_cast<int8_t>(std::clamp(nSide * RidingRule(RULE_AUTO_TURN_FRAMES), -127, 127));
    if (nFreeAhead < RidingRule(RULE_SIDE_BLOCK_FREE_DISTANCE))
        nSideTurn = static_cast<int16_t>(std::clamp(nSide * RidingRule(RULE_SIDE_BLOCK_FRAMES), -32767, 32767));
}

int32_t SwayedStepLength(int32_t nSeed, int32_t nFrameCounter, int32_t nDistance)
{
    const int32_t t = std::abs(nSeed % 21);
    // t lies between 0 and 20 even for a negative seed, so the periods stay positive (at least
    // 600, 150 and 250) and can divide. Seed 25 gives t = 4 and periods of 680, 390 and 290
    // frames.
    const int32_t anPeriods[3] = {600 + 20 * t, 450 - 15 * t, 250 + 10 * t};
    uint8_t anPhase[3];
    for (int i = 0; i < 3; ++i)
        anPhase[i] = static_cast<uint8_t>((nFrameCounter % anPeriods[i]) * 256 / anPeriods[i]);
    const int64_t a = SinTable256(anPhase[0]) + int64_t{CosTable256(anPhase[1])} * SinTable256(anPhase[2]) / 65536;
    // Without sway the step is two thirds of nDistance, and each 65536 in a adds a fifteenth of
    // it: for 300 the step is 200 at a = 0 and 220 at a = 65536.
    return static_cast<int32_t>((a * nDistance / 65536 + 10 * int64_t{nDistance}) * 2 / 3 / 10);
}

// The point is in the frame of own, while converted is in the frame of the returned level and must
// be used with that level only. Null covers a point outside, a level without a passability map and
// blocked ground alike.
CWorld* MountLevelOfPoint(CWorld& own, const CSPoint3D& point, CSPoint3D& converted)
{
    CWorld* pLevel = nullptr;
    if (!own.FindLevelAt(converted, point, pLevel, true) || !pLevel || !pLevel->HasPassabilityMap())
        return nullptr;
    return IsPointPassable(*pLevel, converted.x, converted.y) ? pLevel : nullptr;
}

namespace {

// The first unit other than the mount and its rider whose footprint overlaps the mount's at the point of
// the level (in its frame).
const CUnitBase* FindMountBlocker(const CUnitBase& mount, const CWorld& level, const CSPoint3D& at)
{
    const CUnitBase* pBlocker = nullptr;
    const int cx = at.x >> OBJECT_CELL_SHIFT, cy = at.y >> OBJECT_CELL_SHIFT;
    // Only the point's cell and its direct neighbours are searched, clipped to the level's edges.
    const int nMinX = std::max(0, cx - 1), nMaxX = std::min(level.GetCellCountX() - 1, cx + 1);
    const int nMinY = std::max(0, cy - 1), nMaxY = std::min(level.GetCellCountY() - 1, cy + 1);
    VisitWalkingUnits(level, nMinX, nMaxX, nMinY, nMaxY, [&](CUnitBase& unit) {
        // The mount and its rider would otherwise block their own way.
        if (&unit == &mount || &unit == mount.GetRider())
            return false;
        const CSPoint3D& other = unit.GetPosition();
        // Units that just touch, at a distance equal to the sum of the radii, do not block.
        if (ApproxLength2D(std::abs(at.x - other.x), std::abs(at.y - other.y)) >= mount.GetRadius() + unit.GetRadius())
            return false;
        pBlocker = &unit;
        return true;
    });
    return pBlocker;
}

} // namespace

bool IsMountPointFree(const CUnitBase& mount, const CSPoint3D& point, int32_t nGroundNow, int32_t* pGround)
{
    CSPoint3D at;
    const CWorld* pLevel = mount.GetLevel() ? MountLevelOfPoint(*mount.GetLevel(), point, at) : nullptr;
    if (!pLevel)
        return false;
    int bInWater = 0;
    const int32_t nRise = pLevel->GetSurfaceHeight(at.x, at.y, bInWater) - nGroundNow;
    // Only climbing is limited here; ground lower than nGroundNow passes at any depth. pGround is
    // written once this test has passed, even if a unit then blocks the point, and is left alone
    // on an earlier failure.
    if (nRise > RidingRule(RULE_CLIMB_LIMIT))
        return false;
    if (pGround)
        *pGround = nRise;
    return !FindMountBlocker(mount, *pLevel, at);
}

bool IsSlopePassable(const CUnitBase& mount, const CSPoint3D& point, uint8_t nDirection)
{
    constexpr int32_t SLOPE_SAMPLE_STEP = 16;
    constexpr int32_t SLOPE_SAMPLE_REACH = 127;
    constexpr int32_t SLOPE_RUN = 128;
    const int32_t nLimit = RidingRule(RULE_SLOPE_LIMIT);
    CSPoint3D at;
    // A limit of 0 or less switches the slope test off. A point off the passable ground also
    // passes, since refusing it is the work of IsMountPointFree.
    const CWorld* pLevel = nLimit > 0 && mount.GetLevel() ? MountLevelOfPoint(*mount.GetLevel(), point, at) : nullptr;
    if (!pLevel)
        return true;
    int bInWater = 0;
    int64_t nPrevious = pLevel->GetSurfaceHeight(at.x, at.y, bInWater);
    // Each sample against the one before: the steepest stretch counts, not the average over the reach.
    for (int32_t d = SLOPE_SAMPLE_STEP; d <= SLOPE_SAMPLE_REACH; d += SLOPE_SAMPLE_STEP) {
        CSPoint3D sample;
        OffsetByDirection(sample, point, nDirection, d);
        const CWorld* pSampleLevel = MountLevelOfPoint(*mount.GetLevel(), sample, at);
        // Beyond the mapped ground the probe itself stops; the slope is judged on what lies before.
        if (!pSampleLevel)
            break;
        const int64_t nHeight = pSampleLevel->GetSurfaceHeight(at.x, at.y, bInWater);
        // The limit is the height change over 128 units, up or down alike. With a limit of 64, a
        // step of 16 units may change the height by 8, and 9 fails.
        if (std::abs(nHeight - nPrevious) * SLOPE_RUN > int64_t{nLimit} * SLOPE_SAMPLE_STEP)
            return false;
        nPrevious = nHeight;
    }
    return true;
}

void ResolveMountOverlap(CUnitBase& mount)
{
    CWorld* pLevel = mount.GetLevel();
    if (!pLevel)
        return;
    const CSPoint3D& centre = mount.GetPosition();
    const int cx = centre.x >> OBJECT_CELL_SHIFT, cy = centre.y >> OBJECT_CELL_SHIFT;
    std::vector<CRef<CUnitBase>> arrOverlapped;
    VisitWalkingUnits(*pLevel, std::max(0, cx - 1), std::min(pLevel->GetCellCountX() - 1, cx + 1), std::max(0, cy - 1),
                      std::min(pLevel->GetCellCountY() - 1, cy + 1), [&](CUnitBase& unit) {
                          const CSPoint3D& other = unit.GetPosition();
                          // Riders and ridden mounts are left out, so a push does not separate a
                          // riding pair.
                          if (&unit != &mount && !unit.GetMount() && !unit.GetRider() &&
                              ApproxLength2D(std::abs(centre.x - other.x), std::abs(centre.y - other.y)) <
                                  mount.GetRadius() + unit.GetRadius())
                              arrOverlapped.emplace_back().Share(&unit);
                          return false;
                      });
    // Pushed after the visit: a moved unit changes the cell lists being walked.
    for (CRef<CUnitBase>& pUnit : arrOverlapped) {
        const CSPoint3D& other = pUnit->GetPosition();
        // Two units on the same spot have no direction between them, so the other is pushed
        // sideways, a quarter turn from the mount's yaw.
        const uint8_t nAway = other.x == centre.x && other.y == centre.y
                                  ? static_cast<uint8_t>(mount.GetYaw() + 64)
                                  : GetAngleFromTo(other.x, other.y, centre.x, centre.y);
        CSPoint3D place;
        OffsetByDirection(place, centre, nAway, mount.GetRadius() + pUnit->GetRadius());
        // When the place at the rim is impassable, the unit stays where it is, still overlapping.
        if (!IsPointPassable(*pLevel, place.x, place.y))
            continue;
        pUnit->SetPosition(place, pUnit->GetDirection());
        pUnit->FitToGround(0);
    }
}

// Returns how far the way is free: 0 when the start itself is blocked, otherwise at least 1. The
// climb at every sample is measured from the mount's present height, and pGround gets the rise at
// the start point only.
int32_t ProbeMountWay(const CUnitBase& mount, const CSPoint3D& from, uint8_t nDirection, int32_t nLength,
                      bool bOneStep, int32_t* pGround)
{
    const int32_t nGroundNow = mount.GetPosition().z;
    if (!IsMountPointFree(mount, from, nGroundNow, pGround) || !IsSlopePassable(mount, from, nDirection))
        return 0;
    // In this mode only from is tested, and the whole length is reported as free.
    if (bOneStep)
        return std::max(nLength, 1);
    const int32_t nStep = std::max(1, RidingRule(RULE_PROBE_STEP));
    int32_t nFree = 1;
    // The last free sample is the result: with a step of 20 and a block at 60 it is 40. nLength
    // itself is reached only when it is a multiple of the step.
    for (int32_t s = nStep; s <= nLength; s += nStep) {
        CSPoint3D point;
        OffsetByDirection(point, from, nDirection, s);
        if (!IsMountPointFree(mount, point, nGroundNow, nullptr) || !IsSlopePassable(mount, point, nDirection))
            break;
        nFree = s;
    }
    return nFree;
}

bool PlanMountJump(const CUnitBase& mount, const CSPoint3D& from, int32_t nStartZ, uint8_t nDirection,
                   int32_t nFreeAhead, SMountJump& jump)
{
    const int32_t nClears = RidingRule(RULE_JUMP_HEIGHT);
    // A jump height rule of 0 or less switches jumping off, and an obstacle beyond the reach is
    // left for a later call. On every false return jump stays untouched.
    if (nClears <= 0 || nFreeAhead > RidingRule(RULE_JUMP_REACH) || !mount.HasAnimation(ANIM_MOUNT_JUMP) ||
        !mount.GetLevel())
        return false;
    const int nFrames = std::clamp(mount.GetFullLength(ANIM_MOUNT_JUMP), 1, 255);
    // The obstacle: the first point past the free distance.
    CSPoint3D obstacle, at;
    // One probe step past the free distance is the sample at which ProbeMountWay stopped: 40 free
    // with a step of 20 looks at 60.
    OffsetByDirection(obstacle, from, nDirection, nFreeAhead + std::max(1, RidingRule(RULE_PROBE_STEP)));
    const CWorld* pLevel = MountLevelOfPoint(*mount.GetLevel(), obstacle, at);
    if (!pLevel)
        return false;
    int bInWater = 0;
    int32_t nTop = pLevel->GetSurfaceHeight(at.x, at.y, bInWater);
    // A unit standing there raises the obstacle to its own top if that is higher than the ground.
    if (const CUnitBase* pBlocker = FindMountBlocker(mount, *pLevel, at))
        nTop = std::max(nTop, pBlocker->GetPosition().z + pBlocker->GetMeshHeight());
    if (nTop - nStartZ > nClears)
        return false;
    CSPoint3D landing;
    OffsetByDirection(landing, from, nDirection, nFrames * JumpDistance(mount));
    // The landing point must pass the same climb limit and blocker tests as a ridden step,
    // measured from the take-off height.
    if (!IsMountPointFree(mount, landing, nStartZ, nullptr))
        return false;
    const CWorld* pLanding = MountLevelOfPoint(*mount.GetLevel(), landing, at);
    jump.nFrames = static_cast<uint8_t>(nFrames);
    jump.nStartZ = nStartZ;
    jump.nEndZ = pLanding ? pLanding->GetSurfaceHeight(at.x, at.y, bInWater) : nStartZ;
    return true;
}

int32_t JumpHeight(const SMountJump& jump, int nLeft)
{
    if (jump.nFrames == 0)
        return jump.nEndZ;
    // The height runs in a straight line from start to end as nLeft falls. From 100 to 140 over 20
    // frames, 5 frames left give 130; a count outside the range is held at the nearer end.
    return jump.nEndZ + (jump.nStartZ - jump.nEndZ) * std::clamp(nLeft, 0, int{jump.nFrames}) / jump.nFrames;
}

int32_t JumpHeightOverGround(const SMountJump& jump, int nLeft, int32_t nGround)
{
    const int32_t z = JumpHeight(jump, nLeft);
    // The snap works from above and below the ground: with a snap of 16, height 130 over ground
    // 120 gives 120.
    return std::abs(z - nGround) <= RidingRule(RULE_JUMP_LANDING_SNAP) ? nGround : z;
}

void MoveRidingChainIntoLevel(CUnitBase& unit, CWorld* pLevel, const CSPoint3D& point, const uint8_t* pMountDir)
{
    // A riding chain is short; the bounds keep a damaged (cyclic) chain from looping.
    constexpr int MAX_CHAIN = 8;
    CUnitBase* pBottom = &unit;
    for (int i = 0; i < MAX_CHAIN && pBottom->GetMount(); ++i)
        pBottom = pBottom->GetMount();
    CUnitBase* pUnit = pBottom;
    for (int i = 0; i < MAX_CHAIN && pUnit; ++i, pUnit = pUnit->GetRider()) {
        // The reference keeps the unit alive while it belongs to no level.
        CRef<CStoreable> hold;
        hold.Share(pUnit);
        const uint8_t* pFrom = pUnit == pBottom && pMountDir ? pMountDir : pUnit->GetDirection();
        // The facing is copied first, because pFrom may point into the unit itself, which is about
        // to be removed and placed again.
        const uint8_t anDir[3] = {pFrom[0], pFrom[1], pFrom[2]};
        pUnit->RemoveFromLevel(0);
        pUnit->PlaceInLevel(pLevel, point, anDir, 0, 0, 0);
    }
    // Riders are fitted to their mounts in a second pass, bottom up, once the whole chain is in
    // the new level; in the first pass a unit above could still be in the old one.
    pUnit = pBottom->GetRider();
    for (int i = 0; i < MAX_CHAIN && pUnit; ++i, pUnit = pUnit->GetRider())
        pUnit->SyncRiderToMount();
}

#include "gamecore/Gameplay/Movement/UnitHorse.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/StoredValue.h"
#include "gamecore/Gameplay/Units/RidingCounts.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

REGISTER_STOREABLE_CLASS(CUnitHorse, CUnitHorse::CLASS_ID);

namespace {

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
    RULE_CLIMB_LIMIT = 60,
    RULE_SLOPE_EASY = 62,
    RULE_SLOPE_STEEP = 63,
    RULE_JUMP_PACE = 64,
};

// A stop runs this many turns when the mount has no stopping animation.
constexpr uint8_t STOP_TURNS_WITHOUT_ANIMATION = 10;
// The pace sways after this many ride frames.
constexpr int SWAY_AFTER_FRAMES = 30;
constexpr int32_t FRAME_COUNTER_WRAP = 1000000;
constexpr uint8_t RIDE_FRAMES_MAX = 100;
// Jump turns a replayed record in flight stands for.
constexpr uint8_t REPLAY_JUMP_TURNS = 30;
// The riding flags a made-up record takes from the nearer record, and the bits it takes from the newer.
constexpr int32_t MOUNT_INTERPOLATED_FLAGS[] = {MOUNT_REPLAY_STEERED, MOUNT_REPLAY_STOPPING, MOUNT_REPLAY_REVERSE,
                                                MOUNT_REPLAY_JUMPING};
constexpr int32_t MOUNT_REPLAY_PACE_BITS = 0xFFFF;
// Orders the rider of a replayed mount executes: riding backwards, riding on at a full pace.
constexpr int32_t ORDER_RIDE_BACK = 21;
constexpr int32_t ORDER_RIDE_PACE = 17;
// Archive forms that hold the frame counter and random value, and the side block and avoidance.
constexpr uint32_t VERSION_RIDING_SWAY = (4u << 24) | (1u << 16);
constexpr uint32_t VERSION_RIDING_SIDES = (13u << 24) | (1u << 16);

int Rule(int nWord)
{
    return GetGameRulesParams().GetInt(nWord);
}

bool IsNetworkGame()
{
    return GetSession().m_bNetworkGame != 0;
}

int Sign(int n)
{
    return (n > 0) - (n < 0);
}

// The level that holds the point: the mount's own, or a neighbour with a walking map (the point converted
// into its frame); null beyond them.
CWorld* LevelOfPoint(CWorld& own, const CSPoint3D& point, CSPoint3D& converted)
{
    CWorld* pLevel = nullptr;
    if (!own.FindLevelAt(converted, point, pLevel, true) || !pLevel || !pLevel->HasPassabilityMap())
        return nullptr;
    return IsPointPassable(*pLevel, converted.x, converted.y) ? pLevel : nullptr;
}

// Moves a unit into another level at the point, keeping it alive across the move.
void MoveIntoLevel(CUnitBase& unit, CWorld* pLevel, const CSPoint3D& point, const uint8_t (&anDir)[3])
{
    CRef<CStoreable> hold;
    hold.Share(&unit);
    unit.RemoveFromLevel(0);
    unit.PlaceInLevel(pLevel, point, anDir, 0, 0, 0);
}

bool HasStoredForm(const CSArchive& archive, uint32_t nVersion)
{
    return ((archive.GetVersion() >> 16) & 0xFF) != 0 && IsArchiveVersionAtLeast(archive, nVersion);
}

} // namespace

SHeroReplay InterpolateMountReplay(const SHeroReplay& newer, const SHeroReplay& older, int32_t i, int32_t g)
{
    return InterpolateRecord(newer, older, i, g, MOUNT_REPLAY_PACE_BITS, MOUNT_INTERPOLATED_FLAGS);
}

// ---- stored form ----

void CUnitHorse::Store(CSArchive& archive)
{
    CUnitLand::Store(archive);
    for (uint8_t nValue : {m_bSteered, m_bReverse, m_nRideFrames, m_nJumpLength, m_nJumpLeft, m_nHeading,
                           static_cast<uint8_t>(m_nTurnInput), m_nTurnFraction, m_bStopping, m_nStopLength,
                           m_nStopCount, static_cast<uint8_t>(m_nAutoTurn), m_bTurningInPlace, m_nTargetFacing,
                           m_nGallopPercent})
        archive.WriteU8(nValue);
    for (int32_t nValue : {m_nJumpStartZ, m_nJumpEndZ, m_nFrameCounter, m_nRandom})
        archive.WriteI32(nValue);
    archive.WriteU16(static_cast<uint16_t>(m_nSideTurn));
    archive.WriteU16(static_cast<uint16_t>(m_nAvoid));
    m_replays.Store(archive);
}

void CUnitHorse::Load(CSArchive& archive)
{
    CUnitLand::Load(archive);
    uint8_t nTurnInput = 0, nAutoTurn = 0;
    for (uint8_t* pValue : {&m_bSteered, &m_bReverse, &m_nRideFrames, &m_nJumpLength, &m_nJumpLeft, &m_nHeading,
                            &nTurnInput, &m_nTurnFraction, &m_bStopping, &m_nStopLength, &m_nStopCount, &nAutoTurn,
                            &m_bTurningInPlace, &m_nTargetFacing, &m_nGallopPercent})
        archive.ReadU8(*pValue);
    m_nTurnInput = static_cast<int8_t>(std::clamp<int>(static_cast<int8_t>(nTurnInput), -1, 1));
    m_nAutoTurn = static_cast<int8_t>(nAutoTurn);
    m_nGallopPercent = std::min<uint8_t>(m_nGallopPercent, 100);
    archive.ReadI32(m_nJumpStartZ);
    archive.ReadI32(m_nJumpEndZ);
    m_nFrameCounter = m_nRandom = 0;
    if (HasStoredForm(archive, VERSION_RIDING_SWAY)) {
        archive.ReadI32(m_nFrameCounter);
        archive.ReadI32(m_nRandom);
    }
    m_nSideTurn = m_nAvoid = 0;
    if (HasStoredForm(archive, VERSION_RIDING_SIDES)) {
        uint16_t nSide = 0, nAvoid = 0;
        archive.ReadU16(nSide);
        archive.ReadU16(nAvoid);
        m_nSideTurn = static_cast<int16_t>(nSide);
        m_nAvoid = static_cast<int16_t>(nAvoid);
    }
    if (m_replays.LoadIncoming(archive) && HasStoredForm(archive, VERSION_RIDING_SIDES))
        m_replays.LoadQueue(archive);
}

// ---- the ground controller's operations ----

void CUnitHorse::SetOwner(CUnitBase* pOwner)
{
    m_nRandom = SetOwnerAndDraw(pOwner) & 0x7FFF;
}

int CUnitHorse::UpdateTurn()
{
    if (!m_bSteered && !m_bTurningInPlace)
        return CUnitLand::UpdateTurn();
    if (IsRiddenByHeroInNetworkGame())
        return 1;
    return m_bTurningInPlace ? StandingTurnStep() : SteeredStep();
}

void CUnitHorse::TurnTo(uint8_t nDirection)
{
    if (m_bSteered)
        ResetSteering();
    else
        CUnitLand::Halt();
    const uint8_t nFacing = GetOwner() ? GetOwner()->GetYaw() : 0;
    const int nOldSide = Sign(static_cast<int8_t>(static_cast<uint8_t>(m_nTargetFacing - nFacing)));
    const int nNewSide = Sign(static_cast<int8_t>(static_cast<uint8_t>(nDirection - nFacing)));
    if (!m_bTurningInPlace || nOldSide != nNewSide) {
        // A turn toward the other side starts slowly again.
        m_nStopCount = 0;
        m_nTurnFraction = 0;
        m_nRideFrames = 0;
    }
    m_nTargetFacing = nDirection;
    m_bTurningInPlace = 1;
}

void CUnitHorse::Stop()
{
    if (m_bSteered) {
        if (m_bReverse)
            Halt();
        else
            StartStop();
    } else if (m_bTurningInPlace) {
        EndStandingTurn();
    } else {
        CUnitLand::Stop();
    }
}

void CUnitHorse::Halt()
{
    if (m_bSteered) {
        m_bSteered = m_bReverse = 0;
        m_nJumpLength = m_nJumpLeft = m_nHeading = m_nTurnFraction = m_bStopping = m_nStopLength = m_nStopCount = 0;
        m_nTurnInput = m_nAutoTurn = 0;
        m_nSideTurn = m_nAvoid = 0;
        m_nGallopPercent = 100;
        m_nJumpStartZ = m_nJumpEndZ = 0;
        m_nRideFrames = 0;
    } else if (m_bTurningInPlace) {
        EndStandingTurn();
    } else {
        CUnitLand::Halt();
    }
}

int CUnitHorse::IsActive() const
{
    return m_bSteered || m_bTurningInPlace || CUnitLand::IsActive();
}

int CUnitHorse::IsMoving() const
{
    return m_bSteered ? m_nAvoid == 0 : CUnitLand::IsMoving();
}

int CUnitHorse::IsTurning() const
{
    return m_bTurningInPlace || (m_bSteered && m_nAvoid != 0) || CUnitLand::IsTurning();
}

void CUnitHorse::GetTarget(int32_t& x, int32_t& y, uint8_t& nDirection) const
{
    CUnitLand::GetTarget(x, y, nDirection);
    if (m_bTurningInPlace)
        nDirection = m_nTargetFacing;
}

void CUnitHorse::ResetRoute(int nValue)
{
    if (!m_bSteered)
        CUnitLand::ResetRoute(nValue);
    m_replays.Clear();
}

// ---- steering ----

void CUnitHorse::Steer(uint8_t nDirection, int bReverse)
{
    if (!m_bSteered) {
        CUnitLand::Halt();
        m_nTurnInput = m_nAutoTurn = 0;
        m_nTurnFraction = m_nJumpLength = m_nJumpLeft = m_nRideFrames = 0;
        m_nSideTurn = m_nAvoid = 0;
        m_nGallopPercent = 100;
        m_nJumpStartZ = m_nJumpEndZ = 0;
    }
    m_bReverse = bReverse ? 1 : 0;
    m_bTurningInPlace = 0;
    m_bSteered = 1;
    m_nHeading = nDirection;
    m_bStopping = 0;
}

void CUnitHorse::SetSteerTurn(int nTurn)
{
    if (!m_bSteered)
        return;
    nTurn = Sign(m_bReverse ? -nTurn : nTurn);
    if (nTurn != m_nTurnInput)
        m_nTurnFraction = 0;
    m_nTurnInput = static_cast<int8_t>(nTurn);
}

void CUnitHorse::ResetSteering()
{
    Halt();
    m_replays.Clear();
}

int CUnitHorse::IsRiddenByHeroInNetworkGame() const
{
    return IsNetworkGame() && GetOwner() && IsHeroObject(GetOwner()->GetRider());
}

int CUnitHorse::GetSteerTurnState(int& bAutomatic) const
{
    bAutomatic = 0;
    if (!m_bSteered || m_nJumpLeft)
        return 0;
    if (m_nAvoid != 0 || m_nAutoTurn != 0) {
        bAutomatic = 1;
        return 1;
    }
    return IsTurnInputFree() ? 1 : 0;
}

int CUnitHorse::GetSteerTurnDirection() const
{
    if (m_nAvoid > 0)
        return static_cast<int8_t>(static_cast<uint8_t>(m_nAvoid - 1 - m_nHeading)) >= 0 ? 1 : -1;
    if (m_nAvoid < 0)
        return m_nAvoid == -1 ? 1 : -1;
    if (IsTurnInputFree())
        return m_nTurnInput;
    return Sign(m_nAutoTurn);
}

void CUnitHorse::StartStop()
{
    if (m_bStopping)
        return;
    m_nStopLength = STOP_TURNS_WITHOUT_ANIMATION;
    m_nStopCount = 0;
    m_bStopping = 1;
}

// ---- steered riding ----

int CUnitHorse::SteeredStep()
{
    CUnitBase& owner = *GetOwner();
    if (m_nJumpLeft)
        --m_nJumpLeft;
    if (m_nRideFrames < RIDE_FRAMES_MAX)
        ++m_nRideFrames;
    if (m_nAvoid != 0 && ContinueAvoidance())
        return 1;
    TurnHeading();
    m_nSideTurn = static_cast<int16_t>(m_nSideTurn - Sign(m_nSideTurn));
    const int32_t nDistance = StepDistance();
    if (nDistance < 0)
        return 0;
    CSPoint3D point;
    OffsetByDirection(point, owner.GetPosition(), static_cast<uint8_t>(m_nHeading + (m_bReverse ? 128 : 0)),
                      2 * nDistance / 3);
    const int nWay = ReactToWayAhead(point, nDistance);
    if (nWay != 1)
        return nWay == 2 ? 1 : 0;
    if (++m_nFrameCounter > FRAME_COUNTER_WRAP)
        m_nFrameCounter = 0;
    const CSPoint3D swayed = SwayedPoint(point, nDistance);
    if (swayed.x != point.x || swayed.y != point.y) {
        const int32_t nGroundNow = owner.GetPosition().z;
        if (IsPointFree(swayed, nGroundNow, nullptr))
            point = swayed;
    }
    CSPoint3D converted;
    CWorld* pLevel = owner.GetLevel() ? LevelOfPoint(*owner.GetLevel(), point, converted) : nullptr;
    if (!pLevel) {
        Halt();
        return 0;
    }
    MoveOwner(pLevel, converted);
    ++GetRidingCounts().m_nSteeredTurns;
    return 1;
}

void CUnitHorse::TurnHeading()
{
    if (!IsTurnInputFree() || m_nJumpLeft) {
        if (m_nAutoTurn != 0) {
            const int nSide = Sign(m_nAutoTurn);
            m_nHeading = static_cast<uint8_t>(m_nHeading + nSide);
            m_nAutoTurn = static_cast<int8_t>(m_nAutoTurn - nSide);
        }
        return;
    }
    int nRate = Rule(RULE_TURN_REVERSE);
    if (!m_bReverse) {
        const int nAtRest = Rule(IsNetworkGame() ? RULE_TURN_AT_REST_NETWORK : RULE_TURN_AT_REST);
        const int nAtGallop = Rule(IsNetworkGame() ? RULE_TURN_AT_GALLOP_NETWORK : RULE_TURN_AT_GALLOP);
        int nSpeed = GetOwner()->GetSpeedPercent();
        if (m_bStopping)
            nSpeed = std::max(nSpeed, 30);
        nSpeed = std::clamp(nSpeed, 0, 100);
        nRate = nAtRest + (nAtGallop - nAtRest) * nSpeed / 100;
    }
    // The mount's turn strength is full; weaker steering never turns slower than the rule's minimum.
    constexpr int TURN_STRENGTH = 100;
    int nFraction = m_nTurnFraction + std::max(nRate, 0) * std::max(TURN_STRENGTH, Rule(RULE_TURN_MIN_STRENGTH)) / 100;
    const int nSteps = nFraction / 100;
    m_nTurnFraction = static_cast<uint8_t>(nFraction % 100);
    m_nHeading = static_cast<uint8_t>(m_nHeading + nSteps * m_nTurnInput);
}

int32_t CUnitHorse::StepDistance()
{
    const CUnitBase& owner = *GetOwner();
    if (m_nJumpLeft) {
        const int32_t nWalk = static_cast<int32_t>(owner.GetParamsWord(PARAMS_WORD_UNIT_WALK_SPEED));
        const int32_t nRun = static_cast<int32_t>(owner.GetParamsWord(PARAMS_WORD_UNIT_RUN_SPEED));
        return nWalk + (nRun - nWalk) * Rule(RULE_JUMP_PACE) / 100;
    }
    int32_t nDistance = GetSpeed();
    if (!m_bStopping)
        return nDistance;
    ++m_nStopCount;
    if (m_nStopCount >= m_nStopLength) {
        Halt();
        return -1;
    }
    return std::max(2, nDistance * (m_nStopLength - m_nStopCount) / m_nStopLength);
}

int CUnitHorse::ReactToWayAhead(const CSPoint3D& point, int32_t /*nDistance*/)
{
    if (m_nJumpLeft)
        return 1;
    const int nSpeed = std::max<int>(GetOwner()->GetSpeedPercent(), 0);
    const int32_t nProbe = Rule(RULE_PROBE_AT_REST) + nSpeed * (Rule(RULE_PROBE_AT_GALLOP) - Rule(RULE_PROBE_AT_REST)) / 100;
    const uint8_t nDirection = static_cast<uint8_t>(m_nHeading + (m_bReverse ? 128 : 0));
    int32_t nGround = 0;
    const int32_t nFree = ProbePath(point, nDirection, nProbe, false, &nGround);
    const int nEasy = Rule(RULE_SLOPE_EASY), nSteep = Rule(RULE_SLOPE_STEEP);
    int nLimit = 100;
    if (nGround > nEasy)
        nLimit = nSteep > nEasy ? std::clamp((nSteep - nGround) * 100 / (nSteep - nEasy), 0, 100) : 0;
    if (m_nAutoTurn != 0)
        nLimit = std::min(nLimit, Rule(RULE_AUTO_TURN_PACE));
    m_nGallopPercent = static_cast<uint8_t>(std::clamp(nLimit, 0, 100));
    if (nFree == 0) {
        // Blocked at once: at the start a way out is searched, later the mount stands.
        if (m_nRideFrames == 1 && !m_bStopping && !m_bReverse) {
            StartAvoidance();
            return 2;
        }
        Halt();
        return 0;
    }
    if (nFree < nProbe && !m_bStopping && !m_bReverse) {
        if (m_nRideFrames > Rule(RULE_SWERVE_AFTER_FRAMES)) {
            const int32_t nPlus = ProbePath(point, static_cast<uint8_t>(nDirection + Rule(RULE_SWERVE_PROBE_ANGLE)), nProbe, false, nullptr);
            const int32_t nMinus = ProbePath(point, static_cast<uint8_t>(nDirection - Rule(RULE_SWERVE_PROBE_ANGLE)), nProbe, false, nullptr);
            ChooseSwerve(nFree, nPlus, nMinus, nProbe);
        }
        if (nFree <= Rule(RULE_STOP_FREE_DISTANCE))
            m_nGallopPercent = 0;
    }
    return 1;
}

void CUnitHorse::ChooseSwerve(int32_t nFreeAhead, int32_t nPlus, int32_t nMinus, int32_t nProbe)
{
    const bool bPlusFree = nPlus >= nProbe, bMinusFree = nMinus >= nProbe;
    int nSide = 0;
    if (bPlusFree && (!bMinusFree || m_nAutoTurn > 0))
        nSide = 1;
    else if (bMinusFree && (!bPlusFree || m_nAutoTurn < 0))
        nSide = -1;
    else if (bPlusFree && bMinusFree)
        nSide = nPlus > nMinus ? 1 : -1;
    else if ((m_nAutoTurn > 0 ? nPlus + nPlus / 4 : nPlus) > nMinus && nPlus > nFreeAhead)
        nSide = 1;
    else if ((m_nAutoTurn < 0 ? nMinus + nMinus / 4 : nMinus) > nPlus && nMinus > nFreeAhead)
        nSide = -1;
    if (nSide == 0)
        return;
    m_nHeading = static_cast<uint8_t>(m_nHeading + nSide * Rule(RULE_SWERVE_STEPS));
    m_nAutoTurn = static_cast<int8_t>(std::clamp(nSide * Rule(RULE_AUTO_TURN_FRAMES), -127, 127));
    if (nFreeAhead < Rule(RULE_SIDE_BLOCK_FREE_DISTANCE))
        m_nSideTurn = static_cast<int16_t>(std::clamp(nSide * Rule(RULE_SIDE_BLOCK_FRAMES), -32767, 32767));
}

CSPoint3D CUnitHorse::SwayedPoint(const CSPoint3D& point, int32_t nDistance) const
{
    if (m_nRideFrames <= SWAY_AFTER_FRAMES || m_bStopping || m_bReverse || m_nJumpLeft)
        return point;
    const int32_t t = m_nRandom % 21;
    const int32_t anPeriods[3] = {600 + 20 * t, 450 - 15 * t, 250 + 10 * t};
    uint8_t anPhase[3];
    for (int i = 0; i < 3; ++i)
        anPhase[i] = static_cast<uint8_t>((m_nFrameCounter % anPeriods[i]) * 256 / anPeriods[i]);
    const int64_t a = SinTable256(anPhase[0]) + int64_t{CosTable256(anPhase[1])} * SinTable256(anPhase[2]) / 65536;
    const int64_t nLength = (a * nDistance / 65536 + 10 * int64_t{nDistance}) * 2 / 3 / 10;
    CSPoint3D swayed;
    OffsetByDirection(swayed, GetOwner()->GetPosition(), m_nHeading, static_cast<int32_t>(nLength));
    return swayed;
}

void CUnitHorse::MoveOwner(const CSPoint3D& point)
{
    MoveOwner(GetOwner()->GetLevel(), point);
}

void CUnitHorse::MoveOwner(CWorld* pLevel, const CSPoint3D& point)
{
    CUnitBase& owner = *GetOwner();
    CUnitBase* pRider = owner.GetRider();
    const uint8_t anDir[3] = {m_nHeading, owner.GetDirection()[1], owner.GetDirection()[2]};
    if (pLevel == owner.GetLevel()) {
        owner.SetPosition(point, anDir);
    } else {
        // Into the neighbour level: mount and rider go together.
        MoveIntoLevel(owner, pLevel, point, anDir);
        if (pRider)
            MoveIntoLevel(*pRider, pLevel, point, pRider->GetDirection());
    }
    owner.FitToGround(0);
    if (pRider)
        pRider->SyncRiderToMount();
}

// ---- the way ahead ----

bool CUnitHorse::IsPointFree(const CSPoint3D& point, int32_t nGroundNow, int32_t* pGround) const
{
    const CUnitBase& owner = *GetOwner();
    CSPoint3D at;
    const CWorld* pLevel = owner.GetLevel() ? LevelOfPoint(*owner.GetLevel(), point, at) : nullptr;
    if (!pLevel)
        return false;
    int bInWater = 0;
    const int32_t nRise = pLevel->GetSurfaceHeight(at.x, at.y, bInWater) - nGroundNow;
    if (nRise > Rule(RULE_CLIMB_LIMIT))
        return false;
    if (pGround)
        *pGround = nRise;
    const int cx = at.x >> OBJECT_CELL_SHIFT, cy = at.y >> OBJECT_CELL_SHIFT;
    const int nMinX = std::max(0, cx - 1), nMaxX = std::min(pLevel->GetCellCountX() - 1, cx + 1);
    const int nMinY = std::max(0, cy - 1), nMaxY = std::min(pLevel->GetCellCountY() - 1, cy + 1);
    return !VisitWalkingUnits(*pLevel, nMinX, nMaxX, nMinY, nMaxY, [&](CUnitBase& unit) {
        if (&unit == &owner || &unit == owner.GetRider())
            return false;
        const CSPoint3D& other = unit.GetPosition();
        return ApproxLength2D(std::abs(at.x - other.x), std::abs(at.y - other.y)) < owner.GetRadius() + unit.GetRadius();
    });
}

int32_t CUnitHorse::ProbePath(const CSPoint3D& from, uint8_t nDirection, int32_t nLength, bool bOneStep,
                              int32_t* pGround) const
{
    const int32_t nGroundNow = GetOwner()->GetPosition().z;
    if (!IsPointFree(from, nGroundNow, pGround))
        return 0;
    if (bOneStep)
        return std::max(nLength, 1);
    const int32_t nStep = std::max(1, Rule(RULE_PROBE_STEP));
    int32_t nFree = 1;
    for (int32_t s = nStep; s <= nLength; s += nStep) {
        CSPoint3D point;
        OffsetByDirection(point, from, nDirection, s);
        if (!IsPointFree(point, nGroundNow, nullptr))
            break;
        nFree = s;
    }
    return nFree;
}

void CUnitHorse::StartAvoidance()
{
    const CSPoint3D& at = GetOwner()->GetPosition();
    const uint8_t nBase = static_cast<uint8_t>(m_nHeading + (m_bReverse ? 128 : 0));
    const int32_t nStep = std::max(GetSpeed(), 1);
    for (int k = 0; k <= 128; k += 16) {
        for (int nSide : {1, -1}) {
            if (k == 0 && nSide < 0)
                continue;
            const uint8_t nDirection = static_cast<uint8_t>(nBase + nSide * k);
            CSPoint3D point;
            OffsetByDirection(point, at, nDirection, nStep);
            if (ProbePath(point, nDirection, Rule(RULE_AVOID_SEARCH), false, nullptr) >= Rule(RULE_AVOID_SEARCH)) {
                m_nAvoid = static_cast<int16_t>(nDirection + 1);
                return;
            }
        }
    }
    m_nAvoid = -1;
}

int CUnitHorse::ContinueAvoidance()
{
    CUnitBase& owner = *GetOwner();
    const int32_t nStep = std::max(GetSpeed(), 1);
    const auto isFree = [&](uint8_t nDirection) {
        CSPoint3D point;
        OffsetByDirection(point, owner.GetPosition(), nDirection, nStep);
        return ProbePath(point, nDirection, nStep, true, nullptr) != 0;
    };
    if (m_nAvoid < 0) {
        // No way out was found: turn on the spot, one way and then the other, until the way is clear.
        const uint8_t nNext = static_cast<uint8_t>(m_nHeading + (m_nAvoid == -1 ? 1 : -1));
        if (!isFree(nNext)) {
            m_nAvoid = m_nAvoid == -1 ? -2 : 0;
            return m_nAvoid != 0;
        }
        m_nHeading = nNext;
        MoveOwner(owner.GetPosition());
        CSPoint3D ahead;
        OffsetByDirection(ahead, owner.GetPosition(), m_nHeading, nStep);
        if (ProbePath(ahead, m_nHeading, Rule(RULE_AVOID_SEARCH) / 2, false, nullptr) >= Rule(RULE_AVOID_SEARCH) / 2)
            m_nAvoid = 0;
        return 1;
    }
    const uint8_t nTarget = static_cast<uint8_t>(m_nAvoid - 1);
    const int nSide = Sign(static_cast<int8_t>(static_cast<uint8_t>(nTarget - m_nHeading)));
    const uint8_t nNext = static_cast<uint8_t>(m_nHeading + nSide);
    if (nSide == 0 || !isFree(nNext)) {
        m_nAvoid = 0;
        return 0;
    }
    m_nHeading = nNext;
    MoveOwner(owner.GetPosition());
    if (m_nHeading == nTarget)
        m_nAvoid = 0;
    return 1;
}

// ---- turning on the spot ----

int CUnitHorse::StandingTurnStep()
{
    CUnitBase& owner = *GetOwner();
    const int nRate = std::max(GetTurnRate(), 1);
    int nSteps = nRate;
    const int nRiseFrames = Rule(RULE_STAND_TURN_RISE_FRAMES);
    if (m_nStopCount < nRiseFrames) {
        const int nStart = Rule(RULE_STAND_TURN_START_PERCENT);
        const int nPercent = (100 - nStart) * m_nStopCount / nRiseFrames + nStart;
        ++m_nStopCount;
        const int nFraction = m_nTurnFraction + nRate * nPercent;
        nSteps = nFraction / 100;
        m_nTurnFraction = static_cast<uint8_t>(nFraction % 100);
    }
    const uint8_t nFacing = owner.GetYaw();
    const int nLeft = static_cast<int8_t>(static_cast<uint8_t>(m_nTargetFacing - nFacing));
    const bool bReaches = std::abs(nLeft) <= nSteps;
    const uint8_t nNext = bReaches ? m_nTargetFacing : static_cast<uint8_t>(nFacing + Sign(nLeft) * nSteps);
    CSPoint3D ahead;
    OffsetByDirection(ahead, owner.GetPosition(), nNext, owner.GetRadius());
    if (nNext != nFacing && ProbePath(ahead, nNext, 1, true, nullptr) == 0) {
        // The turn would push the mount into something: it stands as it is.
        EndStandingTurn();
        return 0;
    }
    m_nHeading = nNext;
    MoveOwner(owner.GetPosition());
    if (bReaches)
        EndStandingTurn();
    return bReaches ? 0 : 1;
}

// ---- movement records of a hero's mount ----

int32_t CUnitHorse::RiderPlacementCount() const
{
    const CUnitBase* pRider = GetOwner() ? GetOwner()->GetRider() : nullptr;
    return IsHeroObject(pRider) ? static_cast<const CHero*>(pRider)->GetPlacementCount() : -1;
}

void CUnitHorse::QueueMountReplay(CCommand* pCommand)
{
    m_replays.Queue(pCommand, RiderPlacementCount());
}

SHeroReplay CUnitHorse::PresentRecord() const
{
    const CUnitBase& owner = *GetOwner();
    SHeroReplay present = ReplayRecordOf(owner);
    present.nState = owner.GetGaitFlags() | (static_cast<uint8_t>(owner.GetSpeedPercent()) << 8) |
                     (m_bSteered ? MOUNT_REPLAY_STEERED : 0) | (m_bStopping ? MOUNT_REPLAY_STOPPING : 0) |
                     (m_bReverse ? MOUNT_REPLAY_REVERSE : 0) | (m_nJumpLeft ? MOUNT_REPLAY_JUMPING : 0);
    return present;
}

void CUnitHorse::ApplyReplay()
{
    m_replays.Apply(RiderPlacementCount(), [this] { return PresentRecord(); },
                    [this](const CCommand& record) { return ApplyReplayRecord(record); });
}

int CUnitHorse::ApplyReplayRecord(const CCommand& record)
{
    const SHeroReplay replay = ReadHeroReplay(record);
    if (RiderPlacementCount() != replay.nPlacement)
        return 0;
    CUnitBase& owner = *GetOwner();
    CUnitBase* pRider = owner.GetRider();
    // A record naming another level moves the mount only once the rider's own record took it there.
    if (CWorld* pLevel = GetReplayLevel(replay); pLevel && pLevel == owner.GetLevel()) {
        owner.SetPosition(replay.position, replay.anDir);
        pRider->SyncRiderToMount();
    }
    owner.SetGaitFlags(static_cast<uint8_t>(replay.nState & 0xFF));
    owner.SetSpeedPercent(static_cast<int8_t>((replay.nState >> 8) & 0xFF));
    owner.UpdateMoveSpeed();
    m_bSteered = (replay.nState & MOUNT_REPLAY_STEERED) ? 1 : 0;
    if (!(replay.nState & MOUNT_REPLAY_STOPPING))
        m_bStopping = 0;
    m_bReverse = (replay.nState & MOUNT_REPLAY_REVERSE) ? 1 : 0;
    m_nJumpLength = m_nJumpLeft = (replay.nState & MOUNT_REPLAY_JUMPING) ? REPLAY_JUMP_TURNS : 0;
    m_nHeading = replay.anDir[0];
    if (m_bSteered && !m_bStopping && owner.IsOnGround()) {
        // The rider's own actions follow the ride: backwards, or on at a full pace.
        CRef<CCommand> pOrder(new CCommand(m_bReverse ? ORDER_RIDE_BACK : ORDER_RIDE_PACE));
        if (!m_bReverse)
            pOrder->SetValue(100);
        pRider->IssueCommand(pOrder.Get(), 0, 0, 0);
    }
    return 1;
}

/*
 * Moves a mount by steered riding, by a turn on the spot, or by the ground controller's routes
 * when neither is on. A steered turn goes through SteeredStep: turn the heading, find the
 * distance, probe the way, sway the point, then MoveOwner, which also brings the rider along. The
 * distance, the probe and the level lookup can each end the ride through Halt. For a hero's mount
 * in a network game UpdateTurn skips these steps, and records from QueueMountReplay, applied in
 * ApplyReplay, set place, gait and riding state. m_nHeading is where the mount faces; riding
 * backwards moves it 128 units of direction away.
 */
#include "gamecore/Gameplay/Movement/UnitHorse.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Movement/RidingRules.h"
#include "gamecore/Gameplay/StoredValue.h"
#include "gamecore/Gameplay/Units/RidingCounts.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"
#include "physiclib/Wraper/HeroPhysicsState.h"

REGISTER_STOREABLE_CLASS(CUnitHorse, CUnitHorse::CLASS_ID);

namespace {

// Jump turns a replayed record in flight stands for.
constexpr uint8_t REPLAY_JUMP_TURNS = 30;
// The riding flags a made-up record takes from the nearer record, and the bits it takes from the newer.
constexpr int32_t MOUNT_INTERPOLATED_FLAGS[] = {MOUNT_REPLAY_STEERED, MOUNT_REPLAY_STOPPING, MOUNT_REPLAY_REVERSE,
                                                MOUNT_REPLAY_JUMPING};
// These bits hold the gait flags (0 to 7) and the speed percentage (8 to 15), as PresentRecord
// packs them.
constexpr int32_t MOUNT_REPLAY_PACE_BITS = 0xFFFF;
// Orders the rider of a replayed mount executes: riding backwards, riding on at a full pace.
constexpr int32_t ORDER_RIDE_BACK = 21;
constexpr int32_t ORDER_RIDE_PACE = 17;
// Archive forms that hold the frame counter and random value, and the side block and avoidance.
constexpr uint32_t VERSION_RIDING_SWAY = (4u << 24) | (1u << 16);
constexpr uint32_t VERSION_RIDING_SIDES = (13u << 24) | (1u << 16);

bool IsNetworkGame()
{
    return GetSession().m_bNetworkGame != 0;
}

bool HasStoredForm(const CSArchive& archive, uint32_t nVersion)
{
    // An archive of kind 0 fails here whatever its version, so its optional fields are never read.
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
    // Load reads these bytes in exactly this order. The signed ones travel as raw bytes and get
    // their sign back there.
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
    // The byte 255 becomes -1 again, and a stored 5 is cut to 1. TurnHeading multiplies by this
    // value, so it must stay a plain sign.
    m_nTurnInput = static_cast<int8_t>(std::clamp<int>(static_cast<int8_t>(nTurnInput), -1, 1));
    m_nAutoTurn = static_cast<int8_t>(nAutoTurn);
    m_nGallopPercent = std::min<uint8_t>(m_nGallopPercent, 100);
    archive.ReadI32(m_nJumpStartZ);
    archive.ReadI32(m_nJumpEndZ);
    // Zeroed first, so that an archive without these fields does not leave values from before the
    // load.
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
    // The queue follows the waiting records in the archive, so it is read only after those loaded.
    if (m_replays.LoadIncoming(archive) && HasStoredForm(archive, VERSION_RIDING_SIDES))
        m_replays.LoadQueue(archive);
}

// ---- the ground controller's operations ----

void CUnitHorse::SetOwner(CUnitBase* pOwner)
{
    // Keeps the low 15 bits, which makes the value 0 to 32767 and never negative.
    m_nRandom = SetOwnerAndDraw(pOwner) & 0x7FFF;
}

int CUnitHorse::UpdateTurn()
{
    if (!m_bSteered && !m_bTurningInPlace)
        return CUnitLand::UpdateTurn();
    // The replay records move such a mount, so a step here would move it a second time. Returning
    // 1 still reports it as busy.
    if (IsRiddenByHeroInNetworkGame())
        return 1;
    return m_bTurningInPlace ? StandingTurnStep() : SteeredStep();
}

void CUnitHorse::TurnTo(uint8_t nDirection)
{
    // Ending a ride this way also drops the waiting replay records, which Halt alone would keep.
    if (m_bSteered)
        ResetSteering();
    else
        CUnitLand::Halt();
    const uint8_t nFacing = GetOwner() ? GetOwner()->GetYaw() : 0;
    // The byte difference read as signed gives the shorter way round: target 10 from facing 250 is
    // +16, not -240. The old side must be worked out before m_nTargetFacing is overwritten below.
    const int nOldSide = SignOf(static_cast<int8_t>(static_cast<uint8_t>(m_nTargetFacing - nFacing)));
    const int nNewSide = SignOf(static_cast<int8_t>(static_cast<uint8_t>(nDirection - nFacing)));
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
    // Riding forwards slows down over several turns, while riding backwards ends at once.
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
        // The heading is zeroed as well, so a step that calls Halt has to return without moving
        // the mount any further.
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
    // During avoidance the mount turns on the spot, so it counts as turning and not as moving.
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
    // A steered mount has no route to reset, because Steer halted the ground controller when the
    // ride began. The records are dropped in both cases.
    if (!m_bSteered)
        CUnitLand::ResetRoute(nValue);
    m_replays.Clear();
    const CUnitBase* pRider = GetOwner() ? GetOwner()->GetRider() : nullptr;
    if (CLocalHorseCtrl* pRiding = GetLocalHorseCtrl(pRider))
        pRiding->ResetFromUnit();
}

// ---- steering ----

void CUnitHorse::Steer(uint8_t nDirection, int bReverse)
{
    // Only the first call starts afresh. Later calls during a ride keep the turn input, the ride
    // frames and a jump under way, and just change heading and direction of travel.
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
    // Steering again during a stop cancels it, and the next StartStop counts from zero.
    m_bStopping = 0;
}

void CUnitHorse::SetSteerTurn(int nTurn)
{
    if (!m_bSteered)
        return;
    // Riding backwards mirrors the input: a turn of 1 is kept as -1.
    nTurn = SignOf(m_bReverse ? -nTurn : nTurn);
    // The part of a step gathered for one side must not count toward the other, while repeating
    // the same input keeps it.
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

int CUnitHorse::IsPlayerControlled() const
{
    // Outside a network game the mount rides by its own steering and keeps its own gait.
    if (!IsRiddenByHeroInNetworkGame())
        return 0;
    const CLocalHorseCtrl* pLocal = GetLocalHorseCtrl(GetOwner()->GetRider());
    // The local controller has to be riding this very mount, not merely exist.
    return pLocal && pLocal->GetUnit() == GetOwner();
}

int CUnitHorse::GetSteerTurnState(int& bAutomatic) const
{
    bAutomatic = 0;
    if (!m_bSteered || m_nJumpLeft)
        return 0;
    // Turns the mount makes by itself come before the rider's input.
    if (m_nAvoid != 0 || m_nAutoTurn != 0) {
        bAutomatic = 1;
        return 1;
    }
    return IsTurnInputFree() ? 1 : 0;
}

int CUnitHorse::GetSteerTurnDirection() const
{
    // A positive m_nAvoid is the wanted direction plus one, leaving 0 for no avoidance. With 65
    // and heading 60 the difference is 4, so the turn is 1.
    if (m_nAvoid > 0)
        return static_cast<int8_t>(static_cast<uint8_t>(m_nAvoid - 1 - m_nHeading)) >= 0 ? 1 : -1;
    // Without a known way out, -1 turns up and -2 turns down, as ContinueAvoidance does.
    if (m_nAvoid < 0)
        return m_nAvoid == -1 ? 1 : -1;
    if (IsTurnInputFree())
        return m_nTurnInput;
    return SignOf(m_nAutoTurn);
}

float CUnitHorse::GetDrawDirection() const
{
    const float fFacing = CUnitLand::GetDrawDirection();
    if (!IsTurnInputFree() || m_nJumpLeft || GetSession().m_bTickInput)
        return fFacing;
    constexpr float HUNDREDTHS = 0.01f;
    // Draws the part of a turn step not yet in the heading, so turning looks smooth: a fraction of
    // 50 with input -1 draws half a unit less.
    return fFacing + static_cast<float>(m_nTurnInput * m_nTurnFraction) * HUNDREDTHS;
}

void CUnitHorse::StartStop()
{
    // A repeated request must not restart the count, or the mount would never come to a stand.
    if (m_bStopping)
        return;
    m_nStopLength = GetOwner() ? MountStopLength(*GetOwner()) : STOP_TURNS_WITHOUT_ANIMATION;
    m_nStopCount = 0;
    m_bStopping = 1;
}

// ---- steered riding ----

int CUnitHorse::SteeredStep()
{
    CUnitBase& owner = *GetOwner();
    // Has to run before the way is probed, since ReactToWayAhead takes ride frame 1 as the start
    // of the ride.
    CountRideFrame(m_nJumpLeft, m_nRideFrames);
    // A result of 0 means the avoidance is over, and the ride goes on within the same turn.
    if (m_nAvoid != 0 && ContinueAvoidance())
        return 1;
    TurnHeading();
    // The side turn fades by one each turn, from -3 to -2 for example. It is done before the
    // probe, which may set a new one.
    m_nSideTurn = static_cast<int16_t>(m_nSideTurn - SignOf(m_nSideTurn));
    const int32_t nDistance = StepDistance();
    if (nDistance < 0)
        return 0;
    CSPoint3D point;
    // The step covers two thirds of the distance, rounded down: 30 gives 20 and 10 gives 6. This
    // point is both the start of the probe and the place the mount goes to unless it sways.
    OffsetByDirection(point, owner.GetPosition(), static_cast<uint8_t>(m_nHeading + (m_bReverse ? 128 : 0)),
                      2 * nDistance / 3);
    const int nWay = ReactToWayAhead(point, nDistance);
    // 1 lets the step go on, 2 means avoidance has just begun and uses up this turn, and 0 means
    // the mount was halted.
    if (nWay != 1)
        return nWay == 2 ? 1 : 0;
    if (++m_nFrameCounter > FRAME_COUNTER_WRAP)
        m_nFrameCounter = 0;
    const CSPoint3D swayed = SwayedPoint(point, nDistance);
    if (swayed.x != point.x || swayed.y != point.y) {
        const int32_t nGroundNow = owner.GetPosition().z;
        // Sway is optional: if the swayed point is blocked, the straight one already probed is
        // kept.
        if (IsPointFree(swayed, nGroundNow, nullptr))
            point = swayed;
    }
    CSPoint3D converted;
    CWorld* pLevel = owner.GetLevel() ? MountLevelOfPoint(*owner.GetLevel(), point, converted) : nullptr;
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
    // While the rider's input does not count, or in the air, only the automatic turn changes the
    // heading.
    if (!IsTurnInputFree() || m_nJumpLeft) {
        StepAutoTurn(m_nHeading, m_nAutoTurn);
        return;
    }
    // The mount's turn strength is full; weaker steering never turns slower than the rule's minimum.
    constexpr int TURN_STRENGTH = 100;
    const int nRate = SteerTurnRate(m_bReverse, GetOwner()->GetSpeedPercent(), m_bStopping);
    const int nSteps = AdvanceTurnFraction(m_nTurnFraction, nRate, TURN_STRENGTH);
    // Whole steps go into the heading and the rest waits in m_nTurnFraction. The byte wraps, so
    // 254 plus 3 is heading 1.
    m_nHeading = static_cast<uint8_t>(m_nHeading + nSteps * m_nTurnInput);
}

int32_t CUnitHorse::StepDistance()
{
    const CUnitBase& owner = *GetOwner();
    // A jump keeps its own distance, and a stop under way does not count on until it is over.
    if (m_nJumpLeft)
        return JumpDistance(owner);
    int32_t nDistance = GetSpeed();
    if (!m_bStopping)
        return nDistance;
    ++m_nStopCount;
    // With a length of 10, counts 1 to 9 ride on ever closer to the end and the tenth halts. The
    // -1 tells SteeredStep that the ride has ended, which a distance of 0 would not.
    if (m_nStopCount >= m_nStopLength) {
        Halt();
        return -1;
    }
    return StoppingDistance(nDistance, m_nStopLength, m_nStopCount);
}

int CUnitHorse::ReactToWayAhead(const CSPoint3D& point, int32_t /*nDistance*/)
{
    // In the air nothing ahead is probed, so obstacles neither halt nor turn the mount.
    if (m_nJumpLeft)
        return 1;
    const int32_t nProbe = ProbeDistance(GetOwner()->GetSpeedPercent());
    const uint8_t nDirection = static_cast<uint8_t>(m_nHeading + (m_bReverse ? 128 : 0));
    int32_t nGround = 0;
    const int32_t nFree = ProbePath(point, nDirection, nProbe, false, &nGround);
    // Set anew from the ground at every probe, so the zero for a near obstacle has to come after
    // this line.
    m_nGallopPercent = PaceLimitFromGround(nGround, m_nAutoTurn);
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
        // The gait is tested first because TryJumpObstacle changes the mount when it succeeds. The
        // step then goes on as the first one of the jump.
        if ((GetOwner()->GetGaitFlags() & GAIT_GALLOP) && TryJumpObstacle(point, nDirection, nFree))
            return 1;
        if (m_nRideFrames > RidingRule(RULE_SWERVE_AFTER_FRAMES)) {
            // Both sides are measured from the same point and over the same length, so that their
            // free distances can be compared with the one straight ahead.
            const int32_t nPlus = ProbePath(point, static_cast<uint8_t>(nDirection + RidingRule(RULE_SWERVE_PROBE_ANGLE)), nProbe, false, nullptr);
            const int32_t nMinus = ProbePath(point, static_cast<uint8_t>(nDirection - RidingRule(RULE_SWERVE_PROBE_ANGLE)), nProbe, false, nullptr);
            ApplySwerve(ChooseSwerveSide(nFree, nPlus, nMinus, nProbe, m_nAutoTurn), nFree, m_nHeading, m_nAutoTurn,
                        m_nSideTurn);
        }
        // This takes the gallop away but still allows the present step.
        if (nFree <= RidingRule(RULE_STOP_FREE_DISTANCE))
            m_nGallopPercent = 0;
    }
    return 1;
}

CSPoint3D CUnitHorse::SwayedPoint(const CSPoint3D& point, int32_t nDistance) const
{
    // Returning the point unchanged is how SteeredStep learns that there is no sway.
    if (m_nRideFrames <= SWAY_AFTER_FRAMES || m_bStopping || m_bReverse || m_nJumpLeft)
        return point;
    const int32_t nLength = SwayedStepLength(m_nRandom, m_nFrameCounter, nDistance);
    CSPoint3D swayed;
    // Measured from where the mount stands, not from the given point, so the swayed length
    // replaces the straight step. The plain heading is right because riding backwards has already
    // returned.
    OffsetByDirection(swayed, GetOwner()->GetPosition(), m_nHeading, nLength);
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
    // Only the facing comes from the heading; the two tilts are carried over.
    const uint8_t anDir[3] = {m_nHeading, owner.GetDirection()[1], owner.GetDirection()[2]};
    // Place and level are kept from before the move, since the ridden distance is measured from
    // them afterwards.
    const CSPoint3D from = owner.GetPosition();
    CWorld* pFromLevel = owner.GetLevel();
    if (pLevel == pFromLevel)
        owner.SetPosition(point, anDir);
    else
        MoveRidingChainIntoLevel(owner, pLevel, point, anDir);
    // Only the local hero's riding is counted. Across levels a plain difference of coordinates
    // would mean nothing, so the world measures it.
    if (IsHeroObject(pRider) && static_cast<CHero*>(pRider)->GetLocalHeroCtrl())
        AddHeroRiddenDistance(pLevel == pFromLevel ? GetLength2D(point.x - from.x, point.y - from.y)
                                                   : CWorld::GetExactDistance(pFromLevel, from, point, pLevel));
    // In the air the mount clears what stands below it; on the ground it pushes it aside.
    if (m_nJumpLeft) {
        JumpHeightStep();
    } else {
        ResolveMountOverlap(owner);
        owner.FitToGround(0);
    }
    // The rider follows last, after the jump height, the overlap and the ground fit have settled
    // where the mount is.
    if (pRider)
        pRider->SyncRiderToMount();
}

bool CUnitHorse::TryJumpObstacle(const CSPoint3D& point, uint8_t nDirection, int32_t nFree)
{
    CUnitBase& owner = *GetOwner();
    SMountJump jump;
    // A refused plan leaves the mount untouched, and the caller goes on to try a swerve.
    if (!PlanMountJump(owner, point, owner.GetPosition().z, nDirection, nFree, jump))
        return false;
    // Both counts start equal: the length stays as the jump's full span, and what is left tells
    // how far along it is.
    m_nJumpLength = m_nJumpLeft = jump.nFrames;
    m_nJumpStartZ = jump.nStartZ;
    m_nJumpEndZ = jump.nEndZ;
    // The mount leaves the ground level: no forward tilt while in the air.
    const uint8_t anDir[3] = {owner.GetDirection()[0], 0, owner.GetDirection()[2]};
    owner.SetPosition(owner.GetPosition(), anDir);
    owner.SetFlags(owner.GetFlags() | OBJECT_FLAG_DIRECTION_CHANGED);
    return true;
}

void CUnitHorse::JumpHeightStep()
{
    CUnitBase& owner = *GetOwner();
    CSPoint3D at = owner.GetPosition();
    // Only the height changes here; MoveOwner has already set the place on the ground.
    at.z = JumpHeight({m_nJumpLength, m_nJumpStartZ, m_nJumpEndZ}, m_nJumpLeft);
    owner.SetPosition(at, owner.GetDirection());
}

// ---- the way ahead ----

bool CUnitHorse::IsPointFree(const CSPoint3D& point, int32_t nGroundNow, int32_t* pGround) const
{
    return IsMountPointFree(*GetOwner(), point, nGroundNow, pGround);
}

int32_t CUnitHorse::ProbePath(const CSPoint3D& from, uint8_t nDirection, int32_t nLength, bool bOneStep,
                              int32_t* pGround) const
{
    return ProbeMountWay(*GetOwner(), from, nDirection, nLength, bOneStep, pGround);
}

void CUnitHorse::StartAvoidance()
{
    const CSPoint3D& at = GetOwner()->GetPosition();
    const uint8_t nBase = static_cast<uint8_t>(m_nHeading + (m_bReverse ? 128 : 0));
    // At least 1, so that a standing mount still probes from a point ahead of it.
    const int32_t nStep = std::max(GetSpeed(), 1);
    // Directions are tried from the nearest outwards: 0, +16, -16, +32 and so on up to 128, and
    // the first clear one wins.
    for (int k = 0; k <= 128; k += 16) {
        for (int nSide : {1, -1}) {
            if (k == 0 && nSide < 0)
                continue;
            const uint8_t nDirection = static_cast<uint8_t>(nBase + nSide * k);
            CSPoint3D point;
            OffsetByDirection(point, at, nDirection, nStep);
            if (ProbePath(point, nDirection, RidingRule(RULE_AVOID_SEARCH), false, nullptr) >= RidingRule(RULE_AVOID_SEARCH)) {
                // Direction 0 is stored as 1 and 255 as 256, which is why the field is wider than
                // a byte.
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
            // Blocked one way, the mount tries the other from the next turn on. Blocked there too,
            // the avoidance ends and normal riding takes over at once.
            m_nAvoid = m_nAvoid == -1 ? -2 : 0;
            return m_nAvoid != 0;
        }
        m_nHeading = nNext;
        // Moving to its own place makes the new heading take effect and still settles overlap,
        // ground and rider.
        MoveOwner(owner.GetPosition());
        CSPoint3D ahead;
        OffsetByDirection(ahead, owner.GetPosition(), m_nHeading, nStep);
        // Half the distance that StartAvoidance asked for is enough to ride on.
        if (ProbePath(ahead, m_nHeading, RidingRule(RULE_AVOID_SEARCH) / 2, false, nullptr) >= RidingRule(RULE_AVOID_SEARCH) / 2)
            m_nAvoid = 0;
        return 1;
    }
    const uint8_t nTarget = static_cast<uint8_t>(m_nAvoid - 1);
    // The shorter way round again: from heading 250 to target 4 is +10, so the side is 1.
    const int nSide = SignOf(static_cast<int8_t>(static_cast<uint8_t>(nTarget - m_nHeading)));
    const uint8_t nNext = static_cast<uint8_t>(m_nHeading + nSide);
    // Once the target is reached or the next step is blocked, the steered step takes over in the
    // same turn.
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
    // At least one step a turn, since a rate of 0 would never reach the target.
    const int nRate = std::max(GetTurnRate(), 1);
    int nSteps = nRate;
    const int nRiseFrames = RidingRule(RULE_STAND_TURN_RISE_FRAMES);
    // The turn speeds up over the first frames, counted in m_nStopCount, which TurnTo set to zero.
    // With no rise frames this block, and its division, is skipped.
    if (m_nStopCount < nRiseFrames) {
        const int nStart = RidingRule(RULE_STAND_TURN_START_PERCENT);
        // With a start of 20 percent and 8 rise frames, count 4 gives 80 * 4 / 8 + 20 = 60
        // percent. At rate 3 that makes 180 hundredths: one step now and 80 kept.
        const int nPercent = (100 - nStart) * m_nStopCount / nRiseFrames + nStart;
        ++m_nStopCount;
        const int nFraction = m_nTurnFraction + nRate * nPercent;
        nSteps = nFraction / 100;
        m_nTurnFraction = static_cast<uint8_t>(nFraction % 100);
    }
    const uint8_t nFacing = owner.GetYaw();
    const int nLeft = static_cast<int8_t>(static_cast<uint8_t>(m_nTargetFacing - nFacing));
    // The last step lands exactly on the target instead of swinging past it.
    const bool bReaches = std::abs(nLeft) <= nSteps;
    const uint8_t nNext = bReaches ? m_nTargetFacing : static_cast<uint8_t>(nFacing + SignOf(nLeft) * nSteps);
    CSPoint3D ahead;
    OffsetByDirection(ahead, owner.GetPosition(), nNext, owner.GetRadius());
    // Early frames may yield no whole step. The facing is then unchanged and the probe is skipped,
    // so that the turn is not given up.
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
    // The records belong to the rider, so its placement count is the one compared; -1 means no
    // hero rides.
    return IsHeroObject(pRider) ? static_cast<const CHero*>(pRider)->GetPlacementCount() : -1;
}

void CUnitHorse::QueueMountReplay(CCommand* pCommand)
{
    // Outside a network game the mount rides by its own steering; replaying the rider's records as well
    // would move it twice.
    if (!IsRiddenByHeroInNetworkGame())
        return;
    m_replays.Queue(pCommand, RiderPlacementCount());
}

SHeroReplay CUnitHorse::PresentRecord() const
{
    const CUnitBase& owner = *GetOwner();
    SHeroReplay present = ReplayRecordOf(owner);
    // The percentage is cut to a byte before the shift so that a negative one cannot fill the
    // flags above it: -50 becomes 0xCE00.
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
    // Checked again here because the rider may have got off or been placed anew since the record
    // was queued.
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
    // The signed cast undoes the packing: 0xCE is -50 again. The speed is worked out after both
    // gait and percentage are set.
    owner.SetSpeedPercent(static_cast<int8_t>((replay.nState >> 8) & 0xFF));
    owner.UpdateMoveSpeed();
    m_bSteered = (replay.nState & MOUNT_REPLAY_STEERED) ? 1 : 0;
    // A record can end a stop but does not begin one here, so the stop's length and count stay
    // those of StartStop.
    if (!(replay.nState & MOUNT_REPLAY_STOPPING))
        m_bStopping = 0;
    m_bReverse = (replay.nState & MOUNT_REPLAY_REVERSE) ? 1 : 0;
    // The record tells that the mount is in the air but not how far along, so each such record
    // sets a full count, and one without the flag ends the jump.
    m_nJumpLength = m_nJumpLeft = (replay.nState & MOUNT_REPLAY_JUMPING) ? REPLAY_JUMP_TURNS : 0;
    m_nHeading = replay.anDir[0];
    if (m_bSteered && !m_bStopping && owner.IsOnGround()) {
        // The rider's own actions follow the ride: backwards, or on at a full pace.
        CRef<CCommand> pOrder(new CCommand(m_bReverse ? ORDER_RIDE_BACK : ORDER_RIDE_PACE));
        // Only riding on carries a pace; the backward order goes out without a value.
        if (pOrder && !m_bReverse)
            pOrder->SetValue(100);
        pRider->IssueCommand(pOrder.Get(), 0, 0, 0);
    }
    return 1;
}
